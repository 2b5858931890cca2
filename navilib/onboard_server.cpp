/*
 * Runs the onboard side of navigation over one open map: it builds positioning, planner, route
 * tracker, traffic observer and advice around a retrieval engine and links them through listener
 * lists. Open closes the previous map, opens the new one through the drawer or directly through
 * the engine, then the street index and the traffic tables; Reset takes it down again. Decoding
 * jobs feed the traffic engine and are unlinked while its tables are closed or exchanged.
 * serverLock_ guards the route and the advice service, tmcLock_ the traffic tables, and where both
 * are held serverLock_ is taken first.
 */
#include "navilib/onboard_server.h"

#include <cmath>
#include <limits>

#include "base/component_error.h"
#include "base/sfs.h"
#include "mapdata/map_drawer.h"
#include "mapdata/retrieval_engine.h"
#include "routing/position_info.h"

namespace Onboard {
namespace {

constexpr int32_t kSeverityError = 2;
// The archive layer's code for archive files that are still open.
constexpr int32_t kArchiveFilesOpen = -18;

void Raise(int32_t code)
{
    RaiseComponentError(kServerComponent, code, kSeverityError, L"");
}

// Degrees of longitude are not scaled by latitude, so the result serves to compare distances, not
// as a length. Coordinates are widened before subtracting; differences of 3 and 4 give 5.
double PlaneDistance(const GeoPoint& a, const GeoPoint& b)
{
    const double dx = double(a.x) - double(b.x);
    const double dy = double(a.y) - double(b.y);
    return std::sqrt(dx * dx + dy * dy);
}

// The point of segment a-b nearest to p, in the plane of degrees.
GeoPoint NearestOnSegment(const GeoPoint& p, const GeoPoint& a, const GeoPoint& b)
{
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    const double squared = dx * dx + dy * dy;
    // t is the foot of the perpendicular as a fraction of the segment. For a (0,0), b (10,0) and p
    // (3,4), t is 30 / 100 = 0.3 and the result (3,0); for p (12,5), t is 1.2, cut to 1, which
    // gives b. A segment of no length has t 0 and yields a, avoiding a division by zero.
    double t = squared > 0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / squared : 0.0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return GeoPoint{float(a.x + t * dx), float(a.y + t * dy)};
}

// An item's own geometry is preferred; without it the sequence is asked for the shape of the
// item's link. The result may still be empty, which callers must expect.
std::vector<GeoPoint> ShapeOfCurrent(IRouteItemSequence& items)
{
    const RouteItem& item = items.Current();
    if (!item.geometry.empty())
        return item.geometry;
    std::vector<GeoPoint> shape;
    items.GetShape(LinkPoint{GeoPoint{item.x, item.y}, int32_t(item.linkId)}, shape);
    return shape;
}

// Empty for a null drawer as well as for one that has no engine to give yet.
six::IntfPtr<IRetrievalEngine> EngineOf(const six::IntfPtr<IMapDrawer>& drawer)
{
    six::IntfPtr<IRetrievalEngine> engine;
    if (drawer)
        drawer->GetRetrievalEngine(engine, 0, nullptr);
    return engine;
}

} // namespace

// The lock lets one thread cancel while the calculating thread polls this flag.
bool CalculationProgress::IsCancelled()
{
    MutexGuard guard(lock_);
    return cancel_;
}

void CalculationProgress::SetProgress(int32_t percent)
{
    MutexGuard guard(lock_);
    percent_ = percent;
}

void CalculationProgress::SetCancel(bool cancel)
{
    MutexGuard guard(lock_);
    cancel_ = cancel;
}

int32_t CalculationProgress::GetProgress()
{
    MutexGuard guard(lock_);
    return percent_;
}

// Trims a destination list by the position and the route: the points that the route has
// already passed up to its item nearest to the position go, and of the rest the point
// nearest to the position comes first. Returns the point on the route nearest to the
// position, from which the caller may make a destination.
GeoPoint TrimDestinationList(std::vector<RoutePointListPtr>& list, const PositionInfo& position,
                             const RouteResult& route)
{
    const GeoPoint& at = position.matchedPosition;
    // Without a usable route the position itself is returned, and nearestItem stays 0, so no entry
    // is dropped on account of the route.
    GeoPoint nearest = at;
    size_t nearestItem = 0;
    RouteItemSequencePtr items = route.GetObject();
    if (items && items->IsValid()) {
        std::vector<GeoPoint> shape = ShapeOfCurrent(*items);
        // An item without any shape is measured by its own coordinates, so there is always a first
        // distance to beat.
        const GeoPoint first = shape.empty() ? GeoPoint{items->Current().x, items->Current().y} : shape.front();
        double best = PlaneDistance(at, first);
        nearest = first;
        size_t index = 0;
        // The test comes after the body because the sequence already stands on its first item;
        // that item's shape was fetched above and is not fetched again.
        for (bool more = true; more; more = items->Next(), ++index) {
            if (index > 0)
                shape = ShapeOfCurrent(*items);
            for (size_t i = 1; i < shape.size(); ++i) {
                const GeoPoint p = NearestOnSegment(at, shape[i - 1], shape[i]);
                const double d = PlaneDistance(at, p);
                // On equal distances the later item wins. If the position is nearest to the joint
                // between items 2 and 3, nearestItem becomes 3, and a destination on item 2's link
                // can count as passed.
                if (d <= best) {
                    best = d;
                    nearest = p;
                    nearestItem = index;
                }
            }
        }
    }
    size_t entry = 0;
    // The loop above has moved its sequence to the end, so the route is asked for one again; the
    // count relies on it starting at the first item.
    if (RouteItemSequencePtr walk = route.GetObject()) {
        // Entries are matched in list order, at most one per item. With nearestItem 3, passed
        // links 10, 11, 12 and entries on 11, 12, 20, entry ends at 2 and the one on 20 stays. An
        // entry that does not match, or is null, holds back all those after it.
        for (size_t i = 0; i < nearestItem && entry < list.size() && walk->IsValid(); ++i) {
            if (list[entry] && list[entry]->GetLink() == int32_t(walk->Current().linkId))
                ++entry;
            walk->Next();
        }
    }
    list.erase(list.begin(), list.begin() + std::ptrdiff_t(entry));
    if (list.size() >= 2) {
        size_t best = 0;
        double bestDistance = std::numeric_limits<double>::max();
        for (size_t i = 0; i < list.size(); ++i) {
            // A null entry gets the best distance so far, which fails the strict comparison, so it
            // is never chosen. On a tie the earlier entry stays.
            const double d = list[i] ? PlaneDistance(at, list[i]->GetPosition()) : bestDistance;
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        // The entries before the nearest are removed, not moved behind it: distances 5, 2, 3 leave
        // the entries at 2 and 3.
        list.erase(list.begin(), list.begin() + std::ptrdiff_t(best));
    }
    return nearest;
}

// The base class makes the lists so that they exist before the derived constructor runs and are
// deleted only after the derived destructor and its members are done.
IOnboardServer::IOnboardServer()
{
    for (ListenerSlot* slot : {&adviceList, &positionList, &recalculationStartedList, &recalculationFinishedList,
                               &routeCalculatedList, &trafficOnRouteList, &trafficOffRouteList})
        ListenerList::Create(*slot);
}

IOnboardServer::~IOnboardServer()
{
    for (ListenerSlot* slot : {&adviceList, &positionList, &recalculationStartedList, &recalculationFinishedList,
                               &routeCalculatedList, &trafficOnRouteList, &trafficOffRouteList})
        ListenerList::Delete(*slot);
}

// config_ reads the member datasets_, as the parameter has been moved from by then; datasets_ must
// therefore be declared before config_.
OnboardServer::OnboardServer(six::IntfPtr<IRetrievalEngine> engine, six::RefCntPtr<IDatasets> datasets,
                             ServerParts parts)
    : parts_(std::move(parts)), engine_(std::move(engine)), datasets_(std::move(datasets)), config_(datasets_.Get())
{
    requestEvent_ = plat::Event::Create(false, false);
    stopEvent_ = plat::Event::Create(false, false);
    failedEvent_ = plat::Event::Create(false, false);
    readyEvent_ = plat::Event::Create(false, false);
    // A missing engine is reported but does not stop construction, since a drawer may still
    // deliver one when its map opens.
    if (!engine_)
        Raise(kServerNoRetrievalEngine);
    else
        BuildComponents();
    mapPath_ = MapFilePath();
    // Connected last, because a database change runs Open, which uses what was set up above.
    ConnectListener(config_.DatabaseChangeList(), this, &OnboardServer::OnDatabaseChange);
}

// EngineOf reads the drawer before the body moves it into drawer_, so drawer_ is still empty while
// the other constructor runs.
OnboardServer::OnboardServer(six::IntfPtr<IMapDrawer> drawer, six::RefCntPtr<IDatasets> datasets, ServerParts parts)
    : OnboardServer(EngineOf(drawer), std::move(datasets), std::move(parts))
{
    drawer_ = std::move(drawer);
    // A drawer may hand out its engine only later; the components then stay unbuilt.
    if (!engine_)
        engine_ = EngineOf(drawer_);
}

OnboardServer::~OnboardServer()
{
    // Position events arrive on the positioning thread: no member may run once we go.
    DisconnectAll();
    // Set before the request thread is stopped, so that the stop need not wait for a whole
    // calculation.
    progress_.SetCancel(true); // a background calculation ends soon
    StopRequestThread();
    if (drawer_)
        drawer_->Close();
    // With false, archives are not unmounted, so a refused unmount cannot open the map again
    // during destruction.
    Reset(false);
    advice_.reset();
    // Only a stream job can be linked to the tuner, as starting an event job drops the tuner
    // first. The link goes before either end is stopped.
    if (streamJob_ && tunerJob_)
        DisconnectListener(streamJob_->TunerList(), tunerJob_.Get());
    eventHolder_.Stop();
    streamHolder_.Stop();
    tunerHolder_.Stop();
    positioning_.Reset();
}

const ComponentError* OnboardServer::GetLastError()
{
    return GetLastComponentError();
}

std::wstring OnboardServer::MapFilePath() const
{
    return config_.GetMapPath();
}

// Runs again when a drawer hands out a different engine. Each part is built after those it is
// given: the observer takes the planner and the traffic engine, which may be empty.
void OnboardServer::BuildComponents()
{
    // Otherwise a rebuild could leave the server listening to the old positioning system as well
    // as the new one.
    if (positioning_)
        DisconnectListener(positioning_->PositionListeners(), this);
    std::wstring iniPath;
    if (datasets_ && datasets_->GetPositioningConfigPath())
        iniPath = datasets_->GetPositioningConfigPath();
    if (parts_.createPositioningSystem)
        positioning_ = parts_.createPositioningSystem(engine_, iniPath);
    else
        positioning_ = datasets_ ? CreatePositioningSystem(engine_, iniPath) : CreatePositioningSystem(engine_);
    if (parts_.createStreetIndex)
        streetIndex_ = parts_.createStreetIndex(engine_);
    planner_ = CreateRoutePlanner(engine_);
    if (parts_.createTmcEngine)
        tmcEngine_ = parts_.createTmcEngine();
    tracker_ = std::make_unique<RouteTracker>();
    observer_ = std::make_unique<TrafficRouteObserver>(planner_, tmcEngine_);
    // The observer learns the remaining items before the server acts on the progress.
    ConnectListener(tracker_->ProgressList(), observer_.get(), &TrafficRouteObserver::OnRouteProgress);
    ConnectListener(tracker_->ProgressList(), this, &OnboardServer::OnRouteProgress);
    ConnectListener(tracker_->OffRouteList(), this, &OnboardServer::OnOffRoute);
    ConnectListener(observer_->OnRouteList(), this, &OnboardServer::OnTrafficOnRoute);
    ConnectListener(observer_->OffRouteList(), this, &OnboardServer::OnTrafficOffRoute);
    // Connected after all other parts exist, because positions arrive on a thread of their own and
    // may come at once.
    if (positioning_)
        ConnectListener(positioning_->PositionListeners(), this, &OnboardServer::OnPosition);
}

void OnboardServer::OnDatabaseChange(bool* accepted)
{
    // Open takes serverLock_ again on this thread, so the mutex must let its owner lock it twice.
    // The null path means the one the configuration now names.
    MutexGuard guard(serverLock_);
    *accepted = Open(nullptr);
}

bool OnboardServer::IsOpen()
{
    return engine_ && engine_->IsOpen();
}

bool OnboardServer::Open(const wchar_t* mapPath)
{
    // Close returns false when the map's archive could not be released; Reset has then tried to
    // open the map again, and this call gives up.
    if (IsOpen() && !Close()) {
        Raise(kServerCloseFailed);
        return false;
    }
    // Set only after Close, since a Close that fails opens the map again from the configuration,
    // which must still name the old path. A null path leaves the configured one in force.
    if (mapPath)
        config_.SetDatabasePath(mapPath);
    if (!config_.HasDatabasePath()) {
        Raise(kServerNoDatabase);
        return false;
    }
    if (!engine_ && !drawer_) {
        Raise(kServerNoRetrievalEngine);
        return false;
    }
    const int32_t openOption = datasets_ ? datasets_->GetUserValue() : 0;
    const std::wstring mapFile = MapFilePath();
    if (!(drawer_ ? drawer_->Open(mapFile, openOption) : engine_->Open(mapFile, openOption)))
        return false;
    // A drawer hands out its engine only once a map is open, and may hand out a new one for
    // each map: the components are built over the engine of the open map.
    if (drawer_) {
        six::IntfPtr<IRetrievalEngine> engine = EngineOf(drawer_);
        if (!engine) {
            Raise(kServerNoRetrievalEngine);
            return false;
        }
        // The same engine as before keeps its components; only a different one makes them anew.
        if (engine.Get() != engine_.Get()) {
            engine_ = engine;
            BuildComponents();
        }
    }
    {
        // Reset drops the advice service, so each open makes a new one. The lock keeps the
        // guidance setters and getters from seeing it half exchanged.
        MutexGuard guard(serverLock_);
        advice_ = std::make_unique<AdviceService>(engine_, &config_, parts_.createAdvisor);
    }
    if (streetIndex_) {
        if (streetIndex_->IsOpen())
            streetIndex_->Close();
        // A street index that does not open fails the whole call, unlike the traffic tables below.
        if (!streetIndex_->Open(mapFile))
            return false;
    }
    // The folder is remembered and the jobs are linked only when the tables opened; OpenTmcTables
    // compares this folder on the next open.
    if (OpenTmcTables()) {
        tmcFolder_ = config_.GetTmcFolder();
        ConnectDecodingJobs();
    }
    // Reached only after a full open, so Reset looks for the archive of the last map that opened
    // completely.
    mapPath_ = mapFile;
    return true;
}

bool OnboardServer::OpenTmcTables()
{
    MutexGuard guard(tmcLock_);
    if (!tmcEngine_)
        return false;
    if (tmcEngine_->IsOpen())
        tmcEngine_->Close();
    bool opened = false;
    // A changed folder keeps the language in use and unlinks the jobs first, so no decoded data
    // reaches the engine during the exchange; Open links them again on success.
    if (!tmcFolder_.empty() && tmcFolder_ != config_.GetTmcFolder()) {
        DisconnectDecodingJobs();
        opened = tmcEngine_->Open(config_.GetTmcFolder(), NavigationServerConfig::GetProgramTmcFolder(), engine_,
                                  streetIndex_, tmcLanguage_);
    } else {
        // -1 means no language chosen yet. If the configuration says 3 and the tables open, 3 is
        // stored and later opens use it without asking the configuration; after a failure it stays
        // -1.
        const int32_t language = tmcLanguage_ == -1 ? config_.GetLanguage() : tmcLanguage_;
        opened = tmcEngine_->Open(config_.GetTmcFolder(), NavigationServerConfig::GetProgramTmcFolder(), engine_,
                                  streetIndex_, language);
        if (opened)
            tmcLanguage_ = language;
    }
    // A job that keeps running across a map change must learn the number of the new tables.
    for (ITmcDecodingJob* job : {eventJob_.Get(), streamJob_.Get()})
        if (job && opened)
            job->SetTableNumber(tmcEngine_->GetTableNumber());
    // A map without traffic tables still opens: the caller sees the real result, Open does not.
    return opened;
}

bool OnboardServer::Close()
{
    if (drawer_)
        drawer_->Close();
    return Reset(true);
}

// Returns false only when the archive still has open files. Everything that reads the map is
// closed before the unmount is tried, as an open file would make it fail.
bool OnboardServer::Reset(bool reopen)
{
    MutexGuard guard(serverLock_);
    currentRoute_ = RouteResult(kRouteStatusNone);
    plannerAttached_ = false;
    if (positioning_) {
        // Positioning lets go of the planner and the route before the engine and planner under
        // them close.
        positioning_->SetRouteSource(RoutePlannerPtr());
        positioning_->SetRoute(currentRoute_);
        positioning_->ResetMatcher();
    }
    advice_.reset();
    if (engine_)
        engine_->Close();
    if (streetIndex_)
        streetIndex_->Close();
    if (planner_)
        planner_->Close();
    if (tmcEngine_) {
        MutexGuard tmcGuard(tmcLock_);
        DisconnectDecodingJobs();
        tmcEngine_->Close();
    }
    if (reopen && !mapPath_.empty()) {
        six::RefCntPtr<SfsArchiveSet> archives = SfsArchiveSet::GetDefault();
        // Unmounting is tried only when the map lies in an archive. A failure for any other reason
        // than open files is passed over, and the close counts as done.
        if (archives && archives->Exists(mapPath_) && !archives->UnmountAll()) {
            const ComponentError* error = GetLastComponentError();
            if (error && error->GetCode() == kArchiveFilesOpen) {
                // Released so that this guard is not held through the whole reopening. The result
                // of Open is not used: false already tells the caller that the close did not
                // succeed.
                guard.Unlock();
                Open(nullptr);
                return false;
            }
        }
    }
    return true;
}

bool OnboardServer::SetTmcLanguage(int32_t language)
{
    MutexGuard guard(tmcLock_);
    // With no map open the language is only stored, unchecked; the next OpenTmcTables uses it.
    if (!IsOpen()) {
        tmcLanguage_ = language;
        return true;
    }
    if (language == tmcLanguage_)
        return true;
    if (!tmcEngine_)
        return false;
    // Unlinked before the tables close, so that no job delivers into a closed engine.
    DisconnectDecodingJobs();
    if (tmcEngine_->IsOpen())
        tmcEngine_->Close();
    const std::wstring folder = config_.GetTmcFolder();
    const std::wstring programFolder = NavigationServerConfig::GetProgramTmcFolder();
    // If the new language does not open, the old one is opened again. Asking for 5 while 3 is in
    // use then returns false with tmcLanguage_ still 3, and the jobs are linked in either case.
    bool result = tmcEngine_->Open(folder, programFolder, engine_, streetIndex_, language);
    if (result)
        tmcLanguage_ = language;
    else
        tmcEngine_->Open(folder, programFolder, engine_, streetIndex_, tmcLanguage_);
    ConnectDecodingJobs();
    return result;
}

void OnboardServer::ConnectDecodingJobs()
{
    if (!tmcEngine_)
        return;
    for (ITmcDecodingJob* job : {eventJob_.Get(), streamJob_.Get()})
        if (job) {
            // Never twice: a job already linked is linked once.
            DisconnectListener(job->OutputList(), tmcEngine_.Get());
            ConnectListener(job->OutputList(), tmcEngine_.Get(), &ITmcEngine::OnDecodedData);
        }
}

void OnboardServer::DisconnectDecodingJobs()
{
    if (!tmcEngine_)
        return;
    for (ITmcDecodingJob* job : {eventJob_.Get(), streamJob_.Get()})
        if (job)
            DisconnectListener(job->OutputList(), tmcEngine_.Get());
}

// Keeps at most one of the two decoding jobs alive: the other kind is shut down before the wanted
// one is made. Asking for a job that already runs changes nothing about it.
void OnboardServer::StartDecodingJob(six::RefCntPtr<ITmcDecodingJob>& job, JobHolder<ITmcDecodingJob>& holder,
                                     six::RefCntPtr<ITmcDecodingJob>& other, JobHolder<ITmcDecodingJob>& otherHolder,
                                     bool stopTuner, const std::function<six::RefCntPtr<ITmcDecodingJob>()>& create)
{
    // Links go first, then the holder stops, and only then are the references dropped, so the job
    // outlives everything that works with it.
    if (other) {
        if (tmcEngine_)
            DisconnectListener(other->OutputList(), tmcEngine_.Get());
        if (tunerJob_)
            DisconnectListener(other->TunerList(), tunerJob_.Get());
        otherHolder.Stop();
        otherHolder.Set(six::RefCntPtr<ITmcDecodingJob>());
        other.Reset();
    }
    if (stopTuner && tunerJob_) {
        tunerHolder_.Stop();
        tunerHolder_.Set(six::RefCntPtr<ITunerJob>());
        tunerJob_.Reset();
    }
    if (job)
        return;
    if (create)
        job = create();
    if (!tmcEngine_ || !job) {
        // Without an engine the job still runs, feeding the tuner job; Open cannot link it
        // later, as the engine is made only once.
        Raise(kServerNoTmcJob);
    } else if (tmcEngine_->IsOpen()) {
        // When the tables are still closed the number is left out here; OpenTmcTables hands it
        // over once they open.
        job->SetTableNumber(tmcEngine_->GetTableNumber());
    }
    if (!job)
        return;
    holder.Set(job);
    // Both links are made before the holder starts, so the job's first output already has its
    // listeners.
    if (tmcEngine_)
        ConnectListener(job->OutputList(), tmcEngine_.Get(), &ITmcEngine::OnDecodedData);
    if (tunerJob_)
        ConnectListener(job->TunerList(), tunerJob_.Get(), &ITunerJob::OnTunerEvent);
    holder.Start();
}

// An event job does not run beside a tuner job, so the tuner is stopped here even when the event
// job already exists.
void OnboardServer::StartTmcEventJob(six::RefCntPtr<ITmcDecodingJob>& out)
{
    StartDecodingJob(eventJob_, eventHolder_, streamJob_, streamHolder_, true, parts_.createEventJob);
    out = eventJob_;
}

// The tuner is left running, because a stream job feeds it.
void OnboardServer::StartTmcStreamJob(six::RefCntPtr<ITmcDecodingJob>& out)
{
    StartDecodingJob(streamJob_, streamHolder_, eventJob_, eventHolder_, false, parts_.createStreamJob);
    out = streamJob_;
}

void OnboardServer::StartTunerJob(six::RefCntPtr<ITunerJob>& out)
{
    if (!tunerJob_ && parts_.createTunerJob) {
        tunerJob_ = parts_.createTunerJob();
        if (tunerJob_) {
            tunerHolder_.Set(tunerJob_);
            tunerHolder_.Start();
            // Whichever of stream job and tuner starts second makes the link between them: this
            // line when it is the tuner, StartDecodingJob when it is the stream job.
            if (streamJob_)
                ConnectListener(streamJob_->TunerList(), tunerJob_.Get(), &ITunerJob::OnTunerEvent);
        }
    }
    out = tunerJob_;
}

void OnboardServer::GetDatabaseList(std::shared_ptr<DatabaseList>& out, bool refresh)
{
    out = config_.GetDatabaseList(refresh);
}

// The advice service exists only between a successful opening of the map and the next Reset, so
// settings made outside that span are refused with false.
bool OnboardServer::SetGuidanceSettings(const GuidanceSettings& settings)
{
    MutexGuard guard(serverLock_);
    return advice_ && advice_->SetGuidanceSettings(settings);
}

bool OnboardServer::SetAdviceVariant(int32_t value)
{
    MutexGuard guard(serverLock_);
    return advice_ && advice_->SetAdviceVariant(value);
}

int32_t OnboardServer::GetAdviceVariant()
{
    MutexGuard guard(serverLock_);
    // 0 is also the answer without an advice service; HasAdviceService tells the two cases apart.
    return advice_ ? advice_->GetAdviceVariant() : 0;
}

bool OnboardServer::HasAdviceService()
{
    MutexGuard guard(serverLock_);
    return advice_ != nullptr;
}

RouteResult OnboardServer::GetCurrentRoute()
{
    MutexGuard guard(serverLock_);
    // The copy is made under the lock, so the caller keeps a consistent result even if the route
    // changes right after.
    return currentRoute_;
}

six::RefCntPtr<IOnboardServer> CreateIOnboardServer(const six::IntfPtr<IMapDrawer>& drawer,
                                                    const six::RefCntPtr<IDatasets>& datasets, ServerParts parts)
{
    // nothrow covers only the memory of the server object, for which an empty pointer comes back;
    // allocations inside the constructor can still throw.
    auto* server = new (std::nothrow) OnboardServer(drawer, datasets, std::move(parts));
    return six::RefCntPtr<IOnboardServer>(server);
}

// Without a drawer, Open and Close work directly on the given engine, and the components built at
// construction serve every map.
six::RefCntPtr<IOnboardServer> CreateIOnboardServer(const six::IntfPtr<IRetrievalEngine>& engine,
                                                    const six::RefCntPtr<IDatasets>& datasets, ServerParts parts)
{
    auto* server = new (std::nothrow) OnboardServer(engine, datasets, std::move(parts));
    return six::RefCntPtr<IOnboardServer>(server);
}

} // namespace Onboard
