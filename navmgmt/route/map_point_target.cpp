#include "navmgmt/route/map_point_target.h"

#include <new>
#include <string>

#include "navmgmt/frame/nav_access.h"
#include "mapdata/map_object.h"
#include "poi/result_item.h"

namespace navmgmt {

TargetPtr MapPointTarget()
{
    const std::shared_ptr<CNavSessionState> session = Session();
    const six::RefCntPtr<NaviLibCoreImpl> core = Core();
    const MapObjectPtr object = session ? session->GetCentreObject() : MapObjectPtr();
    if (!object || !core)
        return {};
    TargetPtr target = ::CreateTarget(core->GetContext());
    six::RefCntPtr<ResultItemImpl> element(new (std::nothrow) ResultItemImpl(kResultObject));
    if (!target || !element)
        return {};
    const std::wstring name = object->GetName();
    element->SetName(name.c_str());
    element->SetMapObject(object);
    GeoRect box;
    object->GetBoundingRect(box);
    element->Values().SetPoint(ResultAttributePosition, (box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2);
    target->SetResultChain(MakeResultItemPtr(element));
    target->SetName(name.c_str());
    return target;
}

} // namespace navmgmt
