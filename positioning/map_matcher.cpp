/*
 * Puts a lock around MapMatcherCore and ties it to the map engine's open and close events and to
 * the configuration manager. ProcessSamples runs the core and copies its result into position_ and
 * lastSample_, which GetStatus later reports together with the core's current paths. Settings
 * arrive by direct calls or through OnSet. CreateMapMatcher makes the object and connects the
 * engine's events, and the destructor undoes both registrations.
 */
#include "positioning/map_matcher.h"

#include <new>

#include "positioning/pos_config_record.h"

namespace {

// Null unless type, name and actual class all fit, so OnGet may cast the record statically after
// this check.
const MapMatcherConfig* AsMatcherConfig(const PosConfigRecord& record)
{
    if (record.GetType() != ConfigType::MapMatcher || record.GetName() != PosNames::kDefaultMapMatcher)
        return nullptr;
    return dynamic_cast<const MapMatcherConfig*>(&record);
}

} // namespace

MapMatcher::MapMatcher(six::IntfPtr<IRetrievalEngine> engine, int32_t mode) : engine_(std::move(engine))
{
    // The core starts without a route planner; SetRouteSource hands one in later.
    if (engine_)
        core_ = std::make_unique<MapMatcherCore>(engine_, RoutePlannerPtr(), mode);
}

MapMatcher::~MapMatcher()
{
    // Before the lock: a reset running on another thread waits for the lock, and the
    // disconnection waits for that reset.
    DisconnectAll();
    MutexGuard guard(lock_);
    core_.reset();
    if (config_) {
        config_->RemoveListener(PosNames::kDefaultMapMatcher, ConfigType::MapMatcher, this);
        config_ = {};
    }
}

void MapMatcher::OnMapEvent()
{
    MutexGuard guard(lock_);
    if (core_)
        core_->Reset();
}

bool MapMatcher::ProcessSamples(const std::vector<GpsData>& samples)
{
    MutexGuard guard(lock_);
    if (!core_)
        return false;
    const bool result = core_->ProcessSamples(samples);
    // Copied after a false result too, because the core may already have put the earlier samples
    // of the batch into its history.
    core_->GetPosition(position_);
    core_->GetLastSample(lastSample_);
    return result;
}

bool MapMatcher::GetStatus(MatchStatus& out)
{
    MutexGuard guard(lock_);
    out = MatchStatus();
    out.position = position_;
    if (core_) {
        for (const auto& path : core_->GetAreaSegments().GetPaths()) {
            std::vector<GeoPoint> points;
            for (const LinkSegment& s : path) {
                // Neighbouring segments share a point, so the start is taken from the first one
                // alone: a path of three segments gives four points.
                if (points.empty())
                    points.push_back(s.start);
                points.push_back(s.end);
            }
            out.paths.push_back(std::move(points));
        }
    }
    out.candidates = lastSample_.candidates;
    // False means that the last sample left no candidates; the position and the paths are filled
    // in either case.
    return !out.candidates.empty();
}

void MapMatcher::SetRoute(RouteItemSequencePtr route)
{
    MutexGuard guard(lock_);
    if (core_)
        core_->SetRoute(std::move(route));
}

void MapMatcher::SetRouteSource(RoutePlannerPtr routeSource)
{
    MutexGuard guard(lock_);
    if (core_)
        core_->SetRouteSource(std::move(routeSource));
}

void MapMatcher::SetIgnoreOneWay(bool ignore)
{
    MutexGuard guard(lock_);
    if (core_)
        core_->SetIgnoreOneWay(ignore);
}

void MapMatcher::LoadSettings(const std::wstring& iniPath)
{
    MutexGuard guard(lock_);
    if (core_)
        core_->LoadSettings(iniPath);
}

bool MapMatcher::SetWeights(int32_t set, const MatchWeights& weights)
{
    return core_ ? core_->SetWeights(set, weights) : false;
}

bool MapMatcher::SetConfiguration(six::RefCntPtr<PosConfigManager> manager)
{
    MutexGuard guard(lock_);
    if (!manager)
        return false;
    // A manager given before would otherwise call a matcher that has gone.
    if (config_ && config_.Get() != manager.Get())
        config_->RemoveListener(PosNames::kDefaultMapMatcher, ConfigType::MapMatcher, this);
    config_ = manager;
    // The manager calls back at once; the lock is re-entrant on this thread.
    config_->AddListener(PosNames::kDefaultMapMatcher, ConfigType::MapMatcher, 0, this, true);
    return true;
}

// Clears the core alone. position_ and lastSample_ keep the last match until ProcessSamples runs
// again.
void MapMatcher::Reset()
{
    MutexGuard guard(lock_);
    if (core_)
        core_->Reset();
}

bool MapMatcher::GetIgnoreOneWay()
{
    MutexGuard guard(lock_);
    return core_ ? core_->GetIgnoreOneWay() : false;
}

int32_t MapMatcher::GetGpsMode()
{
    MutexGuard guard(lock_);
    return core_ ? core_->GetGpsMode() : 1;
}

bool MapMatcher::OnGet(PosConfigRecord& record)
{
    if (!AsMatcherConfig(record))
        return false;
    auto& config = static_cast<MapMatcherConfig&>(record);
    config.ignoreOneWay.Set(GetIgnoreOneWay() ? 1 : 0);
    config.gpsMode.Set(GetGpsMode());
    return true;
}

bool MapMatcher::OnSet(const PosConfigRecord& record)
{
    const MapMatcherConfig* config = AsMatcherConfig(record);
    if (!config)
        return false;
    MutexGuard guard(lock_);
    // Each valid field is applied on its own, but the result is true when both are valid: a record
    // that carries just the GPS mode takes effect and still returns false.
    const bool ignoreSet = config->ignoreOneWay.IsValid();
    const bool modeSet = config->gpsMode.IsValid();
    if (ignoreSet && core_)
        core_->SetIgnoreOneWay(config->ignoreOneWay.Value() > 0);
    if (modeSet && core_)
        core_->SetGpsMode(config->gpsMode.Value());
    return ignoreSet && modeSet;
}

bool MapMatcher::OnLoaded(const std::wstring&, const std::wstring&)
{
    return true;
}

MapMatcherPtr CreateMapMatcher(six::IntfPtr<IRetrievalEngine> engine, int32_t mode)
{
    // The engine is passed as a copy because its listener lists are needed below.
    MapMatcher* matcher = new (std::nothrow) MapMatcher(engine, mode);
    if (!matcher)
        return {};
    MapMatcherPtr out(matcher);
    if (out && engine) {
        // The lists get the bare pointer, so the matcher must leave them before it goes;
        // DisconnectAll in the destructor does that.
        ConnectListener(engine->GetOpenedListeners(), matcher, &MapMatcher::OnMapEvent);
        ConnectListener(engine->GetClosedListeners(), matcher, &MapMatcher::OnMapEvent);
    }
    return out;
}
