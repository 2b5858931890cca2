/*
 * Adapts the core's events to the POI warner's interface and gives the warner a link back to the
 * core. Map frames, routes and advices are converted here to what the warner takes; its questions
 * about guidance, TMC and the ini path go through the link, which answers empty or false without a
 * core.
 */
#include "navilib/core_poi_warner.h"

#include "mapview/drawing_surface.h"
#include "navilib/navilib_core_impl.h"

namespace {

// Reaches the core through the context at each call, so a warner kept past the core finds
// nothing instead of a dead core.
class CorePoiWarnerLink : public IPoiWarnerCore {
public:
    explicit CorePoiWarnerLink(const CoreContext& context) : context_(context) {}

    std::wstring GetNaviLibIniPath() override
    {
        NaviLibCoreImpl* core = Core();
        return core ? core->GetNaviLibIniPath() : std::wstring();
    }
    bool IsGuidanceActive() override
    {
        NaviLibCoreImpl* core = Core();
        six::RefCntPtr<ICoreRouting> routing = core ? core->GetRouting(false) : six::RefCntPtr<ICoreRouting>();
        return routing && routing->IsGuidanceActive();
    }
    std::shared_ptr<ITmcManager> GetTmcManager() override
    {
        NaviLibCoreImpl* core = Core();
        return core ? core->GetTMCManager(false) : nullptr;
    }

private:
    // Also null when the context's core is of another class, so each caller tests the result.
    NaviLibCoreImpl* Core() { return context_ ? dynamic_cast<NaviLibCoreImpl*>(context_->GetCore()) : nullptr; }

    CoreContext context_;
};

} // namespace

CorePoiWarner::CorePoiWarner(const CoreContext& context)
    : warner_(std::make_unique<POIWarnerImpl>(context, std::make_shared<CorePoiWarnerLink>(context)))
{}

CorePoiWarner::~CorePoiWarner()
{
    // The sources' threads call the members: no call may run once the warner goes.
    DisconnectAll();
}

void CorePoiWarner::SetMapControl(const six::RefCntPtr<ICoreMapControl>& control)
{
    if (!control) {
        warner_->SetMapControl(nullptr);
        return;
    }
    // The warner takes a shared_ptr, but the control counts its own references. The deleter
    // therefore holds one and gives it up when the last shared_ptr goes, instead of deleting the
    // control.
    six::RefCntPtr<ICoreMapControl> keep = control;
    warner_->SetMapControl(std::shared_ptr<IMapControl>(static_cast<IMapControl*>(control.Get()),
                                                        [keep](IMapControl*) mutable { keep.Reset(); }));
}

void CorePoiWarner::OnDrawMap(void* canvas)
{
    // The canvas arrives untyped and must really be a DrawingSurface, as the cast checks nothing.
    warner_->OnDrawMap(static_cast<DrawingSurface*>(canvas));
}

void CorePoiWarner::OnRoute(const RouteResult*, bool)
{
    warner_->OnRoute();
}

void CorePoiWarner::OnAdvice(const AdviceIteratorPtr& advice)
{
    warner_->OnAdvice(AdviceRouteLinks(advice));
}
