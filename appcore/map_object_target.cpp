/*
 * Builds a target whose result chain is a single object element carrying the map object, its name
 * and its position; a missing object, target or element gives an empty result.
 */
#include "appcore/map_object_target.h"

#include <new>
#include <string>

#include "navilib/navilib_core_impl.h"
#include "poi/result_item.h"

TargetPtr MakeMapObjectTarget(NaviLibCoreImpl& core, const MapObjectPtr& object)
{
    if (!object)
        return {};
    TargetPtr made = ::CreateTarget(core.GetContext());
    if (!made)
        return {};
    six::RefCntPtr<ResultItemImpl> element(new (std::nothrow) ResultItemImpl(kResultObject));
    if (!element)
        return {};
    const std::wstring name = object->GetName();
    element->SetName(name.c_str());
    element->SetMapObject(object);
    GeoRect box;
    object->GetBoundingRect(box);
    // A box from (100, 40) to (300, 80) gives (200, 60).
    element->Values().SetPoint(ResultAttributePosition, (box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2);
    made->SetResultChain(MakeResultItemPtr(element));
    made->SetName(name.c_str());
    return made;
}
