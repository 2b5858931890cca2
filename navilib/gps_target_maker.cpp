/*
 * Builds a core target for the current position: a coordinate element collects the filter, map
 * object and name, then a target takes the element's item as its chain and hands it to the core
 * target in Finish. GetPositionTarget gets that core target back out.
 */
#include "navilib/gps_target_maker.h"

#include <new>

void GpsCoordinateElement::Filter(const six::IntfPtr<IComponentContext>& context)
{
    if (item_)
        item_->SetFilter(context);
}

void GpsCoordinateElement::SetMapObject(const MapObjectPtr& object)
{
    if (item_)
        item_->SetMapObjectWithPosition(object);
}

void GpsCoordinateElement::SetName(const std::wstring& name)
{
    if (item_)
        item_->SetName(name.c_str());
}

void GpsPositionTarget::AddResultItem(const six::RefCntPtr<IPositionResultItem>& item)
{
    // An element of another class, or one without an item, leaves chain_ as it was.
    auto* element = dynamic_cast<GpsCoordinateElement*>(item.Get());
    if (element && element->Item())
        chain_ = MakeResultItemPtr(element->Item());
}

void GpsPositionTarget::Finish()
{
    if (target_ && chain_)
        target_->SetResultChain(chain_);
}

six::RefCntPtr<IPositionResultItem> CoreGpsTargetMaker::CreateCoordinateResultItem()
{
    auto* element = new (std::nothrow) GpsCoordinateElement;
    // Callers get an element with an item or an empty pointer, nothing in between.
    if (element && !element->Item()) {
        delete element;
        element = nullptr;
    }
    return six::RefCntPtr<IPositionResultItem>(element);
}

six::RefCntPtr<IPositionTarget> CoreGpsTargetMaker::CreateTarget()
{
    std::shared_ptr<ITarget> target = targets_ ? targets_() : nullptr;
    if (!target)
        return {};
    return six::RefCntPtr<IPositionTarget>(new (std::nothrow) GpsPositionTarget(std::move(target)));
}

std::shared_ptr<ITarget> GetPositionTarget(IGPSPosition* position)
{
    if (!position)
        return nullptr;
    const six::RefCntPtr<IPositionTarget> target = position->GetTarget();
    const auto* made = dynamic_cast<const GpsPositionTarget*>(target.Get());
    return made ? made->GetTarget() : nullptr;
}
