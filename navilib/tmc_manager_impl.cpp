/*
 * Joins the tuner driver, the traffic message engine and the onboard server to the application.
 * Tuner commands are kept until the tuner runs and are then replayed in order, while messages and
 * route reports become records kept by id, which the application reads or is told of through the
 * worker. The tuner lock serialises opening and closing and is taken before the state lock, which
 * guards tuner, station and engine fields; the message lock guards records, route and position.
 * Listeners, the driver and the server are called without the state and message locks, since their
 * callbacks take them.
 */
#include "navilib/tmc_manager_impl.h"

#include <algorithm>

#include "base/component_error.h"
#include "base/ini_file.h"
#include "navilib/component_context_impl.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/routing_impl.h"
#include "navilib/traffic_route_observer.h"
#include "routing/position_info.h"
#include "platform/text.h"
#include "tmc/tmc_tables.h"

namespace {

// The worker ends after this long without work; the next post starts it again.
constexpr uint32_t kWorkerIdleMs = 5000;

// The programme service name is sent as 8 characters, a shorter one padded with spaces.
std::wstring StationName(const std::string& serviceName)
{
    // "RADIO 1 " becomes "RADIO 1"; a name of spaces only becomes empty.
    std::wstring name = plat::CodePageToWide(serviceName);
    while (!name.empty() && name.back() == L' ')
        name.pop_back();
    return name;
}

// Edges that only touch count as overlapping: x ranges 0 to 2 and 2 to 5 meet, as 0 <= 5 and 2 <=
// 2. Both rectangles need x1 <= x2 and y1 <= y2.
bool Overlaps(const GeoRect& a, const GeoRect& b)
{
    return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

} // namespace

// Between the records and the manager: records keep only a weak reference, and a call that
// got one finishes before the manager goes (Detach waits for it).
class TMCManagerImpl::MessageSource final : public ITmcMessageSource {
public:
    explicit MessageSource(TMCManagerImpl* manager) : manager_(manager) {}
    void Detach()
    {
        MutexGuard guard(lock_);
        manager_ = nullptr;
    }
    int32_t LookUpSignId(int32_t messageId) override
    {
        // The manager takes its message lock inside this call, so this lock comes first. Code
        // holding the message lock must not call into the source or Detach, or the two orders
        // could deadlock.
        MutexGuard guard(lock_);
        return manager_ ? manager_->LookUpSignId(messageId) : -1;
    }
    int32_t MeasureDistance(const TmcMessageInfo& message) override
    {
        MutexGuard guard(lock_);
        return manager_ ? manager_->MeasureDistance(message) : -1;
    }

private:
    CountedMutex lock_; // the manager pointer, for the length of each call
    TMCManagerImpl* manager_;
};

TMCManagerImpl::TMCManagerImpl(const CoreContext& context, const std::wstring& naviLibIniPath)
    : BasicComp(context), iniPath_(naviLibIniPath), worker_(std::make_unique<JobQueueThread>(kWorkerIdleMs))
{
    // The lists exist before any connection is made, because a callback may notify them at once.
    ListenerList::Create(statusList);
    ListenerList::Create(stationList);
    ListenerList::Create(applicationList);
    source_ = std::make_shared<MessageSource>(this);
    if (context)
        context->GetTunerDriver(true, driver_);
    if (six::RefCntPtr<Onboard::IOnboardServer> server = Server()) {
        server->GetTmcEngine(engine_);
        listenedServer_ = server;
        ConnectListener(server->trafficOnRouteList, this, &TMCManagerImpl::OnTrafficOnRoute);
        ConnectListener(server->trafficOffRouteList, this, &TMCManagerImpl::OnTrafficOffRoute);
        ConnectListener(server->positionList, this, &TMCManagerImpl::OnPosition);
        ConnectListener(server->routeCalculatedList, this, &TMCManagerImpl::OnRouteCalculated);
    }
    if (engine_) {
        // Kept apart from engine_, which SetMapChanging drops and replaces.
        listenedEngine_ = engine_;
        ConnectListener(engine_->messageAddedList, this, &TMCManagerImpl::OnMessageAdded);
        ConnectListener(engine_->messageRemovedList, this, &TMCManagerImpl::OnMessageRemoved);
        ConnectListener(engine_->messageChangedList, this, &TMCManagerImpl::OnMessageChanged);
    }
    if (driver_) {
        // Read before connecting, so that OnTunerStatus compares the first report with the
        // driver's real status.
        status_ = driver_->GetStatus();
        ConnectListener(driver_->statusList, this, &TMCManagerImpl::OnTunerStatus);
        ConnectListener(driver_->frequencyList, this, &TMCManagerImpl::OnTunerFrequency);
    }
}

TMCManagerImpl::~TMCManagerImpl()
{
    // Records held elsewhere answer -1 from here on.
    source_->Detach();
    source_.reset();
    // A queued initialisation must not run on a half-destroyed manager.
    worker_.reset();
    {
        // Stopping comes before the disconnect and the deletion of the lists, as it still reports
        // the closed tuner through statusList.
        MutexGuard tuner(tunerLock_);
        StopTuner();
    }
    // The reader and the decoding jobs call in on their threads.
    DisconnectAll();
    ListenerList::Delete(statusList);
    ListenerList::Delete(stationList);
    ListenerList::Delete(applicationList);
}

// Empty when the context is of another class or has no core or server yet; callers test the result
// each time.
six::RefCntPtr<Onboard::IOnboardServer> TMCManagerImpl::Server()
{
    auto* context = dynamic_cast<ComponentContextImpl*>(GetContext().Get());
    NaviLibCoreImpl* core = context ? context->GetCoreImpl() : nullptr;
    return core ? core->GetOnboardServer() : six::RefCntPtr<Onboard::IOnboardServer>();
}

// Empty during a map change. The caller gets a reference of its own, so it can use the engine
// after the lock is released, even if SetMapChanging drops engine_ meanwhile.
six::RefCntPtr<Onboard::ITmcEngine> TMCManagerImpl::Engine()
{
    MutexGuard guard(lock_);
    return mapChanging_ ? six::RefCntPtr<Onboard::ITmcEngine>() : engine_;
}

// The caller holds lock_. The replacing command goes to the end: Tune 1, SetPi 2, Tune 3 leaves
// SetPi 2, Tune 3.
void TMCManagerImpl::Keep(const Command& command)
{
    // A later command of the same kind replaces the earlier one: only its last word counts.
    auto same = std::find_if(pending_.begin(), pending_.end(),
                             [&](const Command& held) { return held.command == command.command; });
    if (same != pending_.end())
        pending_.erase(same);
    pending_.push_back(command);
}

// Sends the command on when the tuner runs, otherwise keeps it for StartTuner and answers 0. A
// negative result comes from the driver, after a second attempt.
int32_t TMCManagerImpl::ControlTuner(int32_t command, int32_t a, int32_t b)
{
    const Command c{command, a, b};
    bool forward = false;
    bool initialise = false;
    {
        MutexGuard guard(lock_);
        // Station code and frequency are noted even when the command has to wait, so
        // GetStationInfo and SaveState already know the wanted station.
        last_ = c;
        if (command == plat::kTunerCommandSetPi)
            pi_ = b;
        else if (command == plat::kTunerCommandTune)
            frequency_ = b;
        forward = running_;
        if (!forward) {
            // Keeping the command under the same lock that read running_ matters: StartTuner sets
            // running_ under it only when the list is empty, so a command is either seen there or
            // forwarded.
            Keep(c);
            // The caller is the interface thread: the tuner is opened on the worker.
            initialise = portKnown_ && engine_ && !mapChanging_ && !initPosted_;
            // One queued initialisation is enough, as it replays the whole list; the flag stops
            // further commands from posting more.
            if (initialise)
                initPosted_ = true;
        }
    }
    if (forward && driver_) {
        // Called without lock_, so a stop can come between the check above and this call; a
        // failure is therefore looked at again below.
        const int32_t result = driver_->ControlTuner(command, a, b);
        if (result >= 0)
            return result;
        {
            MutexGuard guard(lock_);
            if (!running_) {
                // Stopped meanwhile: the command waits for the next start.
                Keep(c);
                return 0;
            }
        }
        // Refused, or it met the tuner closed by a re-initialisation that has opened it again.
        return driver_->ControlTuner(command, a, b);
    }
    if (initialise && !worker_->Post([this] { InitialiseTuner(); })) {
        MutexGuard guard(lock_);
        // The job was not taken, so the flag is cleared and a later command can try again.
        initPosted_ = false;
    }
    return 0;
}

// Runs on the worker. It may have waited for an OpenTuner on another thread, so the conditions are
// tested anew once the tuner lock is held.
void TMCManagerImpl::InitialiseTuner()
{
    MutexGuard tuner(tunerLock_);
    bool start = false;
    {
        MutexGuard guard(lock_);
        // Cleared before the start: a command arriving during it may post another job, which then
        // finds the tuner running and does nothing.
        initPosted_ = false;
        start = portKnown_ && !running_ && engine_ && !mapChanging_;
    }
    if (start)
        StartTuner();
}

// The caller holds tunerLock_. Does nothing when the tuner is not running, so it may be called
// before every start.
void TMCManagerImpl::StopTuner()
{
    bool wasRunning = false;
    {
        MutexGuard guard(lock_);
        wasRunning = running_;
        // Cleared before the driver closes, so that commands from now on are kept for the next
        // start instead of being sent to a closed tuner.
        running_ = false;
    }
    if (wasRunning && driver_)
        driver_->Close();
    if (wasRunning)
        NotifyStatus();
}

// The caller holds tunerLock_ and has stopped the tuner. False means there is no driver or it did
// not open; running_ then stays false and the kept commands wait for the next attempt.
bool TMCManagerImpl::StartTuner()
{
    if (!driver_)
        return false;
    uint16_t port = 0;
    bool log = false;
    bool simulating = false;
    std::wstring prefix;
    std::wstring simulationPath;
    {
        MutexGuard guard(lock_);
        // The settings are copied so that the driver is opened without lock_, which its callbacks
        // need.
        port = port_;
        log = log_;
        prefix = prefix_;
        simulating = simulating_;
        simulationPath = simulationPath_;
    }
    // The decoders listen before the first group arrives. A replay and a logged receiver are
    // read as their raw stream, a receiver otherwise through its groups.
    StartJobs(port == 0 || log);
    // Set at every start, so the path of an earlier simulation does not linger after OpenTuner has
    // ended it.
    driver_->SetSimulationFile(simulating ? simulationPath : std::wstring(kRdsSimulationPath));
    if (!driver_->Open(port, kTunerBaudRate, prefix.empty() ? nullptr : prefix.c_str(), log))
        return false;
    // Commands that come while these are applied join the list; the tuner counts as running
    // only once the list is empty, so none is applied out of its order.
    for (;;) {
        // Example: Tune is swapped out and applied while SetPi arrives and is kept; the second
        // pass applies SetPi, and the third finds nothing and ends the loop.
        std::vector<Command> commands;
        {
            MutexGuard guard(lock_);
            if (pending_.empty()) {
                // Test and flag share one hold of the lock. Released in between, a command could
                // be kept after the last look at the list and stay there until the next start.
                running_ = true;
                break;
            }
            commands.swap(pending_);
        }
        for (const Command& c : commands)
            driver_->ControlTuner(c.command, c.a, c.b);
    }
    NotifyStatus();
    return true;
}

// Reached only through StartTuner, whose tuner lock also guards the job members. Without a server
// or engine the earlier jobs stay as they are.
void TMCManagerImpl::StartJobs(bool stream)
{
    six::RefCntPtr<Onboard::IOnboardServer> server = Server();
    if (!server || !Engine())
        return;
    six::RefCntPtr<Onboard::ITmcDecodingJob> job;
    six::RefCntPtr<Onboard::ITunerJob> tunerJob;
    if (stream) {
        server->StartTunerJob(tunerJob);
        server->StartTmcStreamJob(job);
    } else {
        server->StartTmcEventJob(job);
    }
    // The server may hand back the job already listened to; connecting again would be a second
    // connection to the same list, so only a different job is switched over.
    if (job.Get() != decodingJob_.Get()) {
        if (decodingJob_)
            DisconnectListener(decodingJob_->OutputList(), this);
        if (job)
            ConnectListener(job->OutputList(), this, &TMCManagerImpl::OnDecodedData);
    }
    // In event mode tunerJob is empty, which lets go of the job that read the raw stream.
    decodingJob_ = job;
    tunerJob_ = tunerJob;
}

// The settings outlive the call: ReinitTuner and a start triggered by a command open the tuner
// with them again, even when this attempt fails.
bool TMCManagerImpl::OpenTuner(uint16_t port, bool log, const wchar_t* prefix)
{
    MutexGuard tuner(tunerLock_);
    StopTuner();
    {
        MutexGuard guard(lock_);
        // From here on ControlTuner may start the tuner by itself; before a port or a simulation
        // is known it only keeps commands.
        portKnown_ = true;
        port_ = port;
        log_ = log;
        // "COM" names the standard ports, as no prefix does.
        prefix_ = prefix && std::wstring_view(prefix) != L"COM" ? prefix : L"";
        // The receiver the GPS manager opens ends a simulation.
        simulating_ = false;
    }
    return StartTuner();
}

// Closes and reopens the tuner with the stored settings, so a running simulation starts again as a
// simulation. During a map change there is no engine and nothing happens.
void TMCManagerImpl::ReinitTuner()
{
    if (!Engine())
        return;
    MutexGuard tuner(tunerLock_);
    StopTuner();
    bool known = false;
    {
        MutexGuard guard(lock_);
        known = portKnown_;
    }
    if (known)
        StartTuner();
}

bool TMCManagerImpl::StartSimulation(const std::wstring& path)
{
    // Rejected before the tuner is stopped, so an empty path leaves the current reception running.
    if (path.empty())
        return false;
    MutexGuard tuner(tunerLock_);
    StopTuner();
    {
        MutexGuard guard(lock_);
        portKnown_ = true;
        // Port 0 stands for a replay, which makes StartTuner read the raw stream and hand the
        // driver this path.
        port_ = 0;
        log_ = false;
        prefix_.clear();
        simulating_ = true;
        simulationPath_ = path;
    }
    return StartTuner();
}

// Tells of a real receiver: a replay answers false although the driver is open.
bool TMCManagerImpl::HasTuner()
{
    {
        MutexGuard guard(lock_);
        if (simulating_)
            return false;
    }
    return driver_ && driver_->IsOpen();
}

// The count was taken at the last change of status, not at this call.
void TMCManagerImpl::GetStatus(int32_t& status, int32_t& count)
{
    MutexGuard guard(lock_);
    status = status_;
    count = count_;
}

// Later sources override earlier ones: first the remembered values, then the driver's tuned
// frequency, then code and name from the engine. A zero frequency or code counts as unknown and
// leaves the earlier value in place.
void TMCManagerImpl::GetStationInfo(int32_t& frequency, int32_t& quality, std::wstring& name, int32_t& pi)
{
    bool running = false;
    {
        MutexGuard guard(lock_);
        frequency = frequency_;
        name = stationName_;
        pi = pi_;
        running = running_;
    }
    quality = 0;
    if (driver_ && running) {
        if (const uint16_t tuned = driver_->GetTunerFrequency())
            frequency = tuned;
        // Held within 0 to 10: a reading of 14 gives 10, one of -3 gives 0. A stopped tuner has
        // quality 0.
        quality = std::clamp(driver_->GetQuality(), 0, 10);
    }
    // The engine's station is the one its messages came from.
    if (six::RefCntPtr<Onboard::ITmcEngine> engine = Engine()) {
        if (const uint16_t decoded = engine->GetPi()) {
            pi = decoded;
            name = StationName(engine->GetStationName());
        }
    }
}

void TMCManagerImpl::SetLanguage(int32_t language)
{
    if (six::RefCntPtr<Onboard::IOnboardServer> server = Server())
        server->SetTmcLanguage(language);
}

void TMCManagerImpl::SaveState()
{
    // Copied first, so that the file is written without holding up the tuner's callbacks on lock_.
    int32_t frequency = 0;
    int32_t pi = 0;
    {
        MutexGuard guard(lock_);
        frequency = frequency_;
        pi = pi_;
    }
    // Each write replaces the file only once it is complete.
    if (!IniSetInt(kStateSection, L"LastKnownFreq", frequency, iniPath_) ||
        !IniSetInt(kStateSection, L"LastKnownPiCode", pi, iniPath_))
        RaiseComponentError(kTmcComponent, kTmcStateNotSaved, 2, iniPath_);
}

// With true the engine is let go and Engine() answers empty; with false the server is asked for
// its present engine. The tuner is not touched here, which is left to ReinitTuner.
void TMCManagerImpl::SetMapChanging(bool changing)
{
    six::RefCntPtr<Onboard::ITmcEngine> engine;
    if (!changing)
        if (six::RefCntPtr<Onboard::IOnboardServer> server = Server())
            server->GetTmcEngine(engine);
    // Declared outside the locked block, so the old engine's reference is released only after
    // lock_ is free.
    six::RefCntPtr<Onboard::ITmcEngine> dropped;
    {
        MutexGuard guard(lock_);
        mapChanging_ = changing;
        dropped.Swap(engine_);
        engine_ = engine;
    }
}

void TMCManagerImpl::OnGuidanceState(bool active)
{
    // The start of guidance needs nothing here; its end clears the route, and MeasureDistance
    // falls back to the straight line.
    if (active)
        return;
    MutexGuard guard(messageLock_);
    ForgetRouteLocked();
    route_.Reset();
}

// The caller holds messageLock_. Records of messages that were on the route get decision 2, the
// value for a message off the route, and keep their state.
void TMCManagerImpl::ForgetRouteLocked()
{
    const std::set<uint32_t> was = std::move(onRoute_);
    onRoute_.clear();
    // With this mark gone, a later removal of such a message is no longer posted to the
    // application.
    collided_.clear();
    for (uint32_t id : was) {
        auto record = records_.find(id);
        if (record != records_.end())
            ReplaceLocked(id, record->second->state, 2);
    }
}

// Clears the old route's collisions and switches the observer off before a new calculation.
// ApplyTrafficMode switches it on again, and messages on the new route then arrive as fresh
// collisions.
void TMCManagerImpl::PrepareGuidedCalculation()
{
    {
        MutexGuard guard(messageLock_);
        ForgetRouteLocked();
    }
    if (six::RefCntPtr<Onboard::IOnboardServer> server = Server())
        server->SetTrafficAvoidanceMode(Onboard::kTrafficOff);
}

void TMCManagerImpl::ApplyTrafficMode()
{
    // Read into a local first, so messageLock_ is free when the observer reports back through
    // OnTrafficOnRoute.
    const int32_t mode = GetRecalculationMode();
    // The observer reports the messages already on the route as it is switched on.
    if (six::RefCntPtr<Onboard::IOnboardServer> server = Server())
        server->SetTrafficAvoidanceMode(mode);
}

int32_t TMCManagerImpl::GetRecalculationMode()
{
    MutexGuard guard(messageLock_);
    return recalculationMode_;
}

void TMCManagerImpl::SetRecalculationMode(int32_t mode)
{
    MutexGuard guard(messageLock_);
    // Only stored: the server learns of it through ApplyTrafficMode, and records already made keep
    // their state.
    recalculationMode_ = mode;
}

int32_t TMCManagerImpl::EventCategory(uint16_t event)
{
    // The event numbering's groups: traffic problems and queues up to 199, road and weather
    // conditions 1000 to 1299, everything else blocks or narrows the road.
    if (event >= 1 && event < 200)
        return kTmcJam;
    // Examples at the borders: 199 is a jam and 200 an obstruction, 1299 is weather and 1300 an
    // obstruction again, as is 0.
    if (event >= 1000 && event < 1300)
        return kTmcWeather;
    return kTmcObstruction;
}

// State 0 is avoided and 1 included, as SetAvoidance sets them. Mode 1 follows the message's
// detour flag, mode 2 starts with every message included, and other modes give 2.
int32_t TMCManagerImpl::StateForModeLocked(bool detour) const
{
    if (recalculationMode_ == 1)
        return detour ? 0 : 1;
    return recalculationMode_ == 2 ? 1 : 2;
}

// Gives 2 off the route; on it, 0 when the message asks for a detour and 1 when not. The id must
// already be in onRoute_ when a collision is recorded.
int32_t TMCManagerImpl::DecisionLocked(uint32_t id, bool detour) const
{
    if (!onRoute_.count(id))
        return 2;
    return detour ? 0 : 1;
}

// The caller holds messageLock_ and stores the result in records_. Besides building the record,
// this updates signs_, where LookUpSignId finds the sign later.
TmcMessageInfoPtr TMCManagerImpl::MakeRecordLocked(const TmcMessage& m)
{
    auto record = std::make_shared<TmcMessageInfo>();
    record->state = StateForModeLocked(m.flag);
    record->messageId = int32_t(m.id);
    record->country = m.country;
    record->eventText = m.eventText;
    record->countryCode = m.countryCode;
    record->roadClass = m.roadClass;
    record->decision = DecisionLocked(m.id, m.flag);
    record->textKind = 0; // our messages always have a location
    record->roadNumber = m.roadNumber;
    for (size_t i = 0; i < 4; ++i)
        record->locationTexts[i] = m.locationTexts[i];
    record->locationText = m.locationText;
    record->detour = m.flag;
    record->rect = GeoRect{m.rect[0], m.rect[1], m.rect[2], m.rect[3]};
    record->eventCode = m.event;
    record->flags = m.flag ? 1 : 0;
    record->source = source_;
    // The update class groups the events a driver sees under one sign (queues, closures,
    // roadworks, ...): it names the message's sign and its picture.
    if (m.updateClass > 0) {
        // Update class 7 gives sign 7 and the picture "7.png".
        signs_[int32_t(m.id)] = m.updateClass;
        record->signPictures = {SignPictureName(m.updateClass)};
    } else {
        // A changed message may have lost its class; without this the sign of its earlier version
        // would remain.
        signs_.erase(int32_t(m.id));
    }
    return record;
}

// The caller holds messageLock_. A held record is never edited but replaced by a changed copy,
// because the application may be reading the old one without a lock. An unknown id gives null.
TmcMessageInfoPtr TMCManagerImpl::ReplaceLocked(uint32_t id, int32_t state, int32_t decision)
{
    auto held = records_.find(id);
    if (held == records_.end())
        return nullptr;
    auto record = std::make_shared<TmcMessageInfo>(*held->second);
    record->state = state;
    record->decision = decision;
    held->second = record;
    return record;
}

void TMCManagerImpl::PostEntries(std::vector<TmcMessageEntry> entries)
{
    // Nothing to tell, so the worker is not woken.
    if (entries.empty())
        return;
    // The application list is told on the worker, never on the engine's or server's thread.
    worker_->Post([this, entries = std::move(entries)] { NotifyListeners(applicationList, &entries); });
}

void TMCManagerImpl::OnMessageAdded(const TmcMessage* message)
{
    if (!message)
        return;
    // Copied, so the message can be kept beyond this call. Nothing is posted: the application
    // hears of a message only once it touches the route.
    auto kept = std::make_shared<const TmcMessage>(*message);
    MutexGuard guard(messageLock_);
    engineMessages_[message->id] = kept;
    // The observer may have found it on the route already.
    records_[message->id] = MakeRecordLocked(*kept);
}

// Entry kind 1 tells the application that a message has gone, kind 0 that it is on the route or
// has changed there.
void TMCManagerImpl::OnMessageRemoved(const TmcMessage* message)
{
    if (!message)
        return;
    std::vector<TmcMessageEntry> entries;
    {
        MutexGuard guard(messageLock_);
        auto record = records_.find(message->id);
        // The observer may have told us it left the route first: what counts is that the
        // application was told of the collision.
        onRoute_.erase(message->id);
        // Example: message 12 came onto the route, left it and is now removed. It is no longer in
        // onRoute_, but collided_ still holds it, so the entry is posted. This needs the record
        // and therefore precedes its erasure.
        if (record != records_.end() && collided_.erase(message->id))
            entries.push_back({1, record->second});
        if (record != records_.end())
            records_.erase(record);
        engineMessages_.erase(message->id);
        signs_.erase(int32_t(message->id));
    }
    PostEntries(std::move(entries));
}

void TMCManagerImpl::OnMessageChanged(const TmcMessageChange* change)
{
    if (!change || !change->after)
        return;
    const TmcMessage& message = *change->after;
    std::vector<TmcMessageEntry> entries;
    {
        MutexGuard guard(messageLock_);
        // The engine's shared copy is kept as it is; the record is rebuilt from it, since texts,
        // event and area may all have changed.
        engineMessages_[message.id] = change->after;
        TmcMessageInfoPtr record = MakeRecordLocked(message);
        records_[message.id] = record;
        if (onRoute_.count(message.id))
            entries.push_back({0, record});
    }
    PostEntries(std::move(entries));
}

void TMCManagerImpl::OnTrafficOnRoute(uint32_t id)
{
    // Looked up in two holds of messageLock_, because the engine is asked in between and must not
    // be called under it.
    std::shared_ptr<const TmcMessage> message;
    {
        MutexGuard guard(messageLock_);
        auto known = engineMessages_.find(id);
        if (known != engineMessages_.end())
            message = known->second;
    }
    // Reported before the added list reached us: the engine has it.
    if (!message)
        if (six::RefCntPtr<Onboard::ITmcEngine> engine = Engine())
            message = engine->GetMessage(id);
    if (!message)
        return;
    std::vector<TmcMessageEntry> entries;
    {
        MutexGuard guard(messageLock_);
        // Does not overwrite: if the added or changed report came in meanwhile, its message stays.
        engineMessages_.emplace(id, message);
        // Must come before the record is made or replaced, or DecisionLocked would still answer 2.
        onRoute_.insert(id);
        collided_.insert(id);
        auto held = records_.find(id);
        TmcMessageInfoPtr record = held == records_.end()
                                       ? (records_[id] = MakeRecordLocked(*message))
                                       : ReplaceLocked(id, held->second->state, DecisionLocked(id, message->flag));
        entries.push_back({0, record});
    }
    PostEntries(std::move(entries));
}

void TMCManagerImpl::OnTrafficOffRoute(uint32_t id)
{
    MutexGuard guard(messageLock_);
    // Not on the route as far as we know, for instance because ForgetRouteLocked has already dealt
    // with it. collided_ is left alone, so that a later removal is still told.
    if (!onRoute_.erase(id))
        return;
    auto held = records_.find(id);
    if (held != records_.end())
        ReplaceLocked(id, held->second->state, 2);
}

void TMCManagerImpl::OnPosition(const PositionInfo* position)
{
    if (!position)
        return;
    MutexGuard guard(messageLock_);
    hasPosition_ = true;
    position_ = position->matchedPosition;
}

void TMCManagerImpl::OnRouteCalculated(const RouteResult* route, bool)
{
    RouteItemSequencePtr items = route ? route->GetObject() : RouteItemSequencePtr();
    // The manager walks its own copy, made before the lock is taken. A missing route gives an
    // empty copy, which clears the old one.
    RouteItemSequencePtr copy = items ? items->Clone() : RouteItemSequencePtr();
    MutexGuard guard(messageLock_);
    route_ = std::move(copy);
}

// Null for an unknown id. The record remains valid for its holder after the message changes or
// goes.
TmcMessageInfoPtr TMCManagerImpl::GetMessage(int32_t id)
{
    MutexGuard guard(messageLock_);
    auto held = records_.find(uint32_t(id));
    return held == records_.end() ? nullptr : held->second;
}

// Null means there is no engine; an empty list means that no message matches the mask.
std::unique_ptr<TmcMessageList> TMCManagerImpl::GetMessageList(int32_t mask)
{
    if (!Engine())
        return nullptr;
    std::vector<TmcMessageInfoPtr> list;
    {
        MutexGuard guard(messageLock_);
        for (const auto& [id, record] : records_) {
            // Being on the route takes the place of the event's own category: event 101 counts as
            // a jam elsewhere, but as kTmcOnRoute here.
            const int32_t category = onRoute_.count(id) ? kTmcOnRoute : EventCategory(record->eventCode);
            if (category & mask)
                list.push_back(record);
        }
    }
    return std::make_unique<TmcMessageList>(std::move(list));
}

// Null when no messages are held at all, an empty list when none fits. An empty set of event codes
// matches nothing.
std::unique_ptr<ITmcMessageIterator> TMCManagerImpl::GetMessagesInRect(const GeoRect& rect,
                                                                       const std::set<uint16_t>& eventCodes)
{
    std::vector<TmcMessageInfoPtr> list;
    {
        MutexGuard guard(messageLock_);
        if (records_.empty())
            return nullptr;
        for (const auto& [id, record] : records_)
            if (eventCodes.count(record->eventCode) && Overlaps(record->rect, rect))
                list.push_back(record);
    }
    return std::make_unique<TmcMessageList>(std::move(list));
}

bool TMCManagerImpl::SetAvoidance(int32_t id, bool avoid)
{
    {
        MutexGuard guard(messageLock_);
        // Single messages can be chosen only in mode 2, and only while their record exists.
        if (recalculationMode_ != 2 || !records_.count(uint32_t(id)))
            return false;
    }
    six::RefCntPtr<Onboard::IOnboardServer> server = Server();
    const bool changed =
        server && (avoid ? server->AvoidTrafficMessage(uint32_t(id)) : server->RestoreTrafficMessage(uint32_t(id)));
    MutexGuard guard(messageLock_);
    // Looked up again, since the message may have been removed while the server worked without the
    // lock. A record already in the wanted state is not replaced.
    auto held = records_.find(uint32_t(id));
    if (held != records_.end() && held->second->state != (avoid ? 0 : 1))
        ReplaceLocked(uint32_t(id), avoid ? 0 : 1, held->second->decision);
    return changed;
}

bool TMCManagerImpl::AvoidMessage(int32_t id)
{
    return SetAvoidance(id, true);
}

bool TMCManagerImpl::IncludeMessage(int32_t id)
{
    return SetAvoidance(id, false);
}

// Does nothing when there is no core or routing, or when the routing is of another class.
void TMCManagerImpl::RecalculateAroundMessages(IRouteCalculationDrawer* progress)
{
    auto* context = dynamic_cast<ComponentContextImpl*>(GetContext().Get());
    NaviLibCoreImpl* core = context ? context->GetCoreImpl() : nullptr;
    six::RefCntPtr<ICoreRouting> routing = core ? core->GetRouting(false) : six::RefCntPtr<ICoreRouting>();
    if (auto* impl = dynamic_cast<RoutingImpl*>(routing.Get()))
        impl->RecalculateForTraffic(progress);
}

void TMCManagerImpl::SetSignId(int32_t messageId, int32_t signId)
{
    MutexGuard guard(messageLock_);
    // A negative sign removes the entry, after which LookUpSignId answers -1.
    if (signId < 0)
        signs_.erase(messageId);
    else
        signs_[messageId] = signId;
}

std::wstring TMCManagerImpl::SignPictureName(int32_t signId)
{
    return std::to_wstring(signId) + L".png";
}

int32_t TMCManagerImpl::LookUpSignId(int32_t messageId)
{
    MutexGuard guard(messageLock_);
    auto sign = signs_.find(messageId);
    return sign == signs_.end() ? -1 : sign->second;
}

// Metres from the last known position to the message, along the route if the message lies on it
// and otherwise in a straight line; -1 before the first position arrives.
int32_t TMCManagerImpl::MeasureDistance(const TmcMessageInfo& message)
{
    MutexGuard guard(messageLock_);
    if (!hasPosition_)
        return -1;
    const uint32_t id = uint32_t(message.messageId);
    auto known = engineMessages_.find(id);
    if (onRoute_.count(id) && route_ && known != engineMessages_.end()) {
        // Along the route: from the item nearest the position to the first the message covers.
        RouteItemSequencePtr walk = route_->Clone();
        std::vector<std::pair<GeoPoint, uint32_t>> items;
        int32_t hit = -1;
        for (bool more = walk && walk->IsValid(); more; more = walk->Next()) {
            const RouteItem& item = walk->Current();
            // The index is taken before the item is added, so it is the current item's own; hit <
            // 0 keeps the first match.
            for (const AvoidedLink& link : known->second->links)
                if (hit < 0 && Onboard::MessageLinkMatches(link.link, item))
                    hit = int32_t(items.size());
            items.push_back({GeoPoint{item.x, item.y}, item.length});
        }
        if (hit >= 0) {
            size_t nearest = 0;
            double best = -1;
            for (size_t i = 0; i < items.size(); ++i) {
                // Used only to compare the items with each other; the result is summed from their
                // lengths.
                const double d = FlatDistance(position_, items[i].first.x, items[i].first.y);
                if (best < 0 || d < best) {
                    best = d;
                    nearest = i;
                }
            }
            // With lengths 100, 200, 50 and 80, nearest 1 and hit 3 give 200 + 50 = 250. When the
            // nearest item is the hit or lies beyond it, the loop adds nothing and the result is
            // 0.
            double metres = 0;
            for (size_t i = nearest; i < size_t(hit); ++i)
                metres += items[i].second;
            return int32_t(metres);
        }
    }
    // The middle of the message's rectangle stands for its place, also when no route item matches
    // its links.
    const float x = (message.rect.x1 + message.rect.x2) / 2, y = (message.rect.y1 + message.rect.y2) / 2;
    return int32_t(GeoDistance(position_.x, position_.y, x, y));
}

void TMCManagerImpl::NotifyStatus()
{
    TmcStatusRecord record;
    {
        MutexGuard guard(lock_);
        record.status = status_;
        record.count = count_;
        record.tunerState = running_ ? 1 : 0;
        // Only a change is reported (closing the tuner may report its status twice).
        if (record.status == notified_.status && record.count == notified_.count &&
            record.tunerState == notified_.tunerState)
            return;
        // Noted under the lock that made the comparison, so two threads arriving together do not
        // both report the same change.
        notified_ = record;
    }
    // Sent from a copy after the lock is released, so a listener can call GetStatus.
    NotifyListeners(statusList, static_cast<const TmcStatusRecord*>(&record));
}

void TMCManagerImpl::NotifyStation()
{
    TmcStationRecord record;
    {
        MutexGuard guard(lock_);
        record.frequency = frequency_;
        record.name = stationName_;
        record.pi = pi_;
    }
    // Unlike the status there is no comparison here; callers decide whether the news is worth
    // sending.
    NotifyListeners(stationList, static_cast<const TmcStationRecord*>(&record));
}

void TMCManagerImpl::OnTunerStatus(int32_t status)
{
    six::RefCntPtr<Onboard::ITmcEngine> engine = Engine();
    // The engine is asked before lock_ is taken; without one, as during a map change, the count is
    // 0.
    const int32_t count = engine ? int32_t(engine->GetMessageCount()) : 0;
    {
        MutexGuard guard(lock_);
        // A repeated status ends here and leaves the stored count as it was.
        if (status == status_)
            return;
        status_ = status;
        count_ = count;
    }
    NotifyStatus();
}

void TMCManagerImpl::OnTunerFrequency(uint16_t frequency)
{
    {
        MutexGuard guard(lock_);
        frequency_ = frequency;
    }
    NotifyStation();
}

void TMCManagerImpl::OnDecodedData(const Onboard::TmcDecodedData* data)
{
    // Only station data matters here; other decoded kinds are ignored.
    if (!data || data->kind != Onboard::TmcDecodedData::Kind::Station)
        return;
    const std::wstring name = StationName(data->stationName);
    {
        MutexGuard guard(lock_);
        // The station is decoded over and over, so listeners hear of it only when name or code
        // differs. The name is compared without its padding, as it is stored.
        if (name == stationName_ && data->pi == pi_)
            return;
        stationName_ = name;
        pi_ = data->pi;
    }
    NotifyStation();
}

six::RefCntPtr<ICoreTmcManager> CreateTMCManagerImpl(const CoreContext& context, const std::wstring& naviLibIniPath)
{
    // If there is no memory for the object, the returned pointer is empty instead of an exception
    // being thrown.
    return six::RefCntPtr<ICoreTmcManager>(new (std::nothrow) TMCManagerImpl(context, naviLibIniPath));
}
