/*
 * Feeds the trip logbook from the core's events. A GPS position is wrapped in a view that
 * translates it into the logbook's own records when asked, while guidance and destination events
 * pass straight through. In the other direction the logbook asks a routing source, which looks the
 * routing up anew on each request.
 */
#include "navilib/core_log_facility.h"

#include "navilib/component_context_impl.h"
#include "navilib/navilib_core_impl.h"

namespace {

// Needs a position that is not null, since its methods use it unchecked; OnPosition sees to that.
class LogPositionView final : public ILogPosition {
public:
    explicit LogPositionView(six::IntfPtr<IGPSPosition> position) : position_(std::move(position)) {}
    int32_t GetFixClass() override { return position_->GetFixClass(); }
    LogPositionSummary GetGPSInfo() override
    {
        LogPositionSummary out;
        // Without GPS info the summary goes out with its default values; the road names below work
        // alike.
        if (const GPSInfo* info = position_->GetGPSInfo()) {
            out.longitude = info->longitude;
            out.latitude = info->latitude;
            out.speed = info->speed;
        }
        return out;
    }
    LogRoadNames GetRoadInfo() override
    {
        LogRoadNames out;
        if (const GPSRoadInfo* road = position_->GetRoadInfo()) {
            out.street = road->roadName;
            out.secondStreet = road->alternativeName;
            out.place = road->areaName;
        }
        return out;
    }

private:
    six::IntfPtr<IGPSPosition> position_;
};

class LogRoutingView final : public ILogRouting {
public:
    explicit LogRoutingView(six::RefCntPtr<ICoreRouting> routing) : routing_(std::move(routing)) {}
    bool IsGuidanceActive() override { return routing_->IsGuidanceActive(); }

private:
    six::RefCntPtr<ICoreRouting> routing_;
};

// Reaches the core through the context, so the logbook may outlive it.
class LogRoutingSource final : public ILogRoutingSource {
public:
    explicit LogRoutingSource(CoreContext context) : context_(std::move(context)) {}
    std::shared_ptr<ILogRouting> GetExistingRouting() override
    {
        // A context of another kind fails the cast and counts as having no core, so the answer is
        // null.
        auto* context = dynamic_cast<ComponentContextImpl*>(context_.Get());
        NaviLibCoreImpl* core = context ? context->GetCoreImpl() : nullptr;
        // The false asks for the routing without making one, so logging does not bring it into
        // being.
        six::RefCntPtr<ICoreRouting> routing = core ? core->GetRouting(false) : six::RefCntPtr<ICoreRouting>();
        return routing ? std::make_shared<LogRoutingView>(routing) : nullptr;
    }

private:
    CoreContext context_;
};

} // namespace

CoreLogFacility::CoreLogFacility(const CoreContext& context)
    : log_(std::make_unique<LogFacilityImpl>(context, std::make_shared<LogRoutingSource>(context)))
{}

CoreLogFacility::~CoreLogFacility()
{
    // Runs before log_ is destroyed, so that no event reaches a logbook that is gone.
    DisconnectAll();
}

void CoreLogFacility::OnPosition(six::IntfPtr<IGPSPosition> position)
{
    if (!position)
        return;
    six::RefCntPtr<ILogPosition> view(new (std::nothrow) LogPositionView(std::move(position)));
    // When the allocation fails, this position is skipped and the logbook goes on with the next.
    if (view)
        log_->OnPosition(six::IntfPtr<ILogPosition>(view));
}

void CoreLogFacility::OnGuidanceState(bool active)
{
    log_->OnGuidanceState(active);
}

void CoreLogFacility::OnDestinationReached()
{
    log_->OnDestinationReached();
}
