#pragma once
// The core's maker of the current position's target: the GPS position object asks it for a
// coordinate result element over the matched road and a core target that takes it.
#include <functional>
#include <memory>

#include "navilib/target.h"
#include "poi/place_result_items.h"
#include "positioning/gps_position.h"
#include "positioning/gps_target.h"

// The coordinate element as the position object fills it.
class GpsCoordinateElement : public IPositionResultItem {
public:
    GpsCoordinateElement() : item_(new CoordinateResultItem) {}
    void Filter(const six::IntfPtr<IComponentContext>& context) override;
    // The road's first point becomes the position.
    void SetMapObject(const MapObjectPtr& object) override;
    void SetName(const std::wstring& name) override;
    const six::RefCntPtr<CoordinateResultItem>& Item() const { return item_; }

private:
    six::RefCntPtr<CoordinateResultItem> item_;
};

// A core target whose chain is the last element added once it is finished.
class GpsPositionTarget : public IPositionTarget {
public:
    explicit GpsPositionTarget(std::shared_ptr<ITarget> target) : target_(std::move(target)) {}
    void AddResultItem(const six::RefCntPtr<IPositionResultItem>& item) override;
    void Finish() override;
    const std::shared_ptr<ITarget>& GetTarget() const { return target_; }

private:
    std::shared_ptr<ITarget> target_;
    ResultItemPtr chain_;
};

class CoreGpsTargetMaker : public IGpsTargetMaker {
public:
    // targets: the core's target factory; empty targets make no position target.
    explicit CoreGpsTargetMaker(std::function<std::shared_ptr<ITarget>()> targets) : targets_(std::move(targets)) {}
    six::RefCntPtr<IPositionResultItem> CreateCoordinateResultItem() override;
    six::RefCntPtr<IPositionTarget> CreateTarget() override;

private:
    std::function<std::shared_ptr<ITarget>()> targets_;
};

// The core target behind a position, made by the core's maker; empty without a position, when
// no target could be made, or when another maker made it.
std::shared_ptr<ITarget> GetPositionTarget(IGPSPosition* position);
