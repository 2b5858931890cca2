#pragma once
// The POI warner as the core makes and wires it: the onboard server's positions, routes and
// advices and the map control's frames reach the warner of the POI folder, which reaches the
// core's routing and TMC manager through the core, without making either.
#include <memory>

#include "navilib/core_components.h"
#include "poi/poi_warner.h"

class CorePoiWarner : public ICorePoiWarner {
public:
    explicit CorePoiWarner(const CoreContext& context);
    ~CorePoiWarner() override;

    bool IsActive() override { return warner_->IsActive(); }
    void SetActive(bool active) override { warner_->SetActive(active); }
    void SetMapControl(const six::RefCntPtr<ICoreMapControl>& control) override;
    // The map control's frame canvas.
    void OnDrawMap(void* canvas) override;
    void OnPosition(const PositionInfo* position) override { warner_->OnPosition(position); }
    void OnRoute(const RouteResult* route, bool recalculated) override;
    void OnAdvice(const AdviceIteratorPtr& advice) override;

    POIWarnerImpl& Warner() { return *warner_; }

private:
    std::unique_ptr<POIWarnerImpl> warner_;
};

// The route's links at the junction of the advice's current manoeuvre; empty without one.
RouteItemSequencePtr AdviceRouteLinks(const AdviceIteratorPtr& advice);
