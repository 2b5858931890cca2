/*
 * Moves samples from a sensor through the map matcher to the listeners and the matched log.
 * SensorThread runs the sensor's loop and queues its samples; the positioning thread takes the
 * queue in batches, has the matcher process them, publishes the result as a snapshot and notifies
 * the listeners. Control starts, suspends and stops this chain, and OnSet brings in the sensor
 * kind, the connection and the log templates. Shared state is split over several locks; where two
 * are nested, matcherLock_ comes before snapshotLock_ and sensorsLock_ before pathLock_.
 */
#include "positioning/positioning_system.h"

#include <new>
#include <span>

#include "base/component_error.h"
#include "base/geo.h"
#include "base/system.h"
#include "platform/text.h"
#include "positioning/log_names.h"
#include "positioning/pos_config_names.h"

namespace {

// How long Stop waits for a run to end before it gives the sensor its stop again.
constexpr uint32_t kStopRepeatMs = 1000;
// How long a replay's sample waits at most for a positioning thread that has not begun its
// pass, and how often it looks for a stop meanwhile.
constexpr uint32_t kStepWaitMs = 5000;
constexpr uint32_t kStepPollMs = 50;
// A replay held at a point stops at the first sample this near it (the recording writes a
// leg's end to a tenth of a metre).
constexpr double kHoldRadiusMetres = 3.0;

void RaisePosSysError(int32_t code, int32_t severity)
{
    RaiseComponentError(kComponentPositioningSystem, code, severity, {});
}

// Both must match, and the name exactly: a positioner record under another section name is not
// meant for this object.
bool IsObject(const PosConfigRecord& record, const wchar_t* name, int32_t type)
{
    return record.GetType() == type && record.GetName() == name;
}

} // namespace

// ---- sensor thread -------------------------------------------------------------------------

PositioningSystem::SensorThread::SensorThread(size_t queueLimit)
    : idleWaitMs(kStepWaitMs), doneEvent(plat::Event::Create(true, true)), dataEvent(plat::Event::Create(false, false)),
      stateEvent(plat::Event::Create(false, false)), takenEvent(plat::Event::Create(false, false)),
      releaseEvent(plat::Event::Create(false, false)), queue(queueLimit)
{}

// Takes the object off the sensor's lists, so that no later sample calls into it. It does not end
// a run; Stop must have done that before.
PositioningSystem::SensorThread::~SensorThread()
{
    DisconnectAll();
}

// Refused while a run is in progress. current is a plain pointer that keeps nothing alive: the
// sensor slots of PositioningSystem hold the reference, and ReleaseSensor clears current before
// the slot.
bool PositioningSystem::SensorThread::Attach(GpsSensor* sensor, bool steppedReplay)
{
    if (!doneEvent->IsSet() || !sensor)
        return false;
    DisconnectAll();
    current = sensor;
    stepped = steppedReplay;
    ConnectListener(sensor->SampleList(), this, &SensorThread::OnSample);
    ConnectListener(sensor->StateList(), this, &SensorThread::OnState);
    return true;
}

// Ends an earlier run first, so that one sensor loop runs at a time. With no sensor attached
// nothing starts and doneEvent stays set.
void PositioningSystem::SensorThread::Start()
{
    Stop();
    if (!current)
        return;
    stopping = false;
    // Must come before the thread starts. Done later, it could wipe out the end of a run that was
    // over at once, and Stop would then wait without end.
    doneEvent->Reset();
    GpsSensor* sensor = current;
    // A stop given before the new thread reaches the sensor's loop ends it at once instead of
    // waiting for the stop's next round.
    sensor->ArmStop();
    // The thread holds its own share of the event, so it can still report its end whatever happens
    // to this object's member.
    std::shared_ptr<plat::Event> done = doneEvent;
    thread = plat::Thread::Start([sensor, done]() -> uint32_t {
        sensor->Run();
        ClearComponentError();
        done->Set();
        return 0;
    });
    // No thread will report an end, so the event is set here; otherwise the next Stop would never
    // leave its loop.
    if (!thread)
        doneEvent->Set();
}

// Must not be called on the sensor thread, which would wait for its own end. stopping stays set
// until the next Start.
void PositioningSystem::SensorThread::Stop()
{
    // Set before the events, so that an OnSample woken by them sees it and leaves its wait loops.
    stopping = true;
    takenEvent->Set();
    releaseEvent->Set();
    // A read loop clears the stops of earlier runs when it begins; an armed sensor keeps one
    // given since its start, and for any other the stop is given again until the run ends.
    while (plat::WaitForObject(doneEvent.get(), 0) == plat::kWaitTimeout) {
        if (current)
            current->Stop();
        // Returns as soon as the run ends; after 1000 ms without an end the loop gives the stop
        // once more.
        plat::WaitForObject(doneEvent.get(), kStopRepeatMs);
    }
    if (thread) {
        thread->Join();
        thread.reset();
    }
}

// Called through the sensor's sample list. For a stepped replay it returns only when the drive may
// go on, which is what paces the replay.
void PositioningSystem::SensorThread::OnSample(const GpsData* sample)
{
    // Reset before the push: done afterwards, it could erase the signal of a pass that has already
    // taken this sample, and the wait below would run to its limit.
    takenEvent->Reset();
    queue.Push(*sample);
    dataEvent->Set();
    // A replay goes on in its own time: a positioning thread that falls behind slows the
    // drive down instead of taking several of its seconds in one pass, whose guidance would
    // miss what was due in between. A pass is waited for however long it takes; a thread that
    // takes nothing only for a while, so that a stopped consumer cannot hold the replay.
    if (!stepped)
        return;
    waitingForPass = true;
    // With idleWaitMs at 5000 and steps of 50, an idle positioning thread is waited for during 100
    // rounds. The flags are read again in each round, and inPass extends the wait beyond the
    // limit.
    for (uint32_t waited = 0; !stopping && (waited < idleWaitMs || inPass); waited += kStepPollMs)
        if (plat::WaitForObject(takenEvent.get(), kStepPollMs) == plat::kWaitObject0)
            break;
    waitingForPass = false;
    // Held, the drive goes no further than this position however long the hold lasts.
    if (!hold || !sample->HasPosition())
        return;
    // The point is copied under holdLock, so both coordinates come from the same HoldReplayAt call
    // and the distance is worked out without the lock.
    if (holdAtPoint) {
        GeoPoint point;
        {
            std::lock_guard<std::mutex> lock(holdLock);
            point = holdPoint;
        }
        if (GeoDistance(sample->longitude, sample->latitude, point.x, point.y) > kHoldRadiusMetres)
            return;
    }
    holding = true;
    // The flags decide and releaseEvent only shortens the wait: a missed signal costs one step of
    // 50 ms.
    while (hold && !stopping)
        plat::WaitForObject(releaseEvent.get(), kStepPollMs);
    holding = false;
}

// Only the latest state is kept. Two changes before the positioning thread wakes reach the
// listeners as one, the later.
void PositioningSystem::SensorThread::OnState(uint32_t state)
{
    MutexGuard guard(queue.Lock());
    lastState = state;
    stateEvent->Set();
}

// ---- construction --------------------------------------------------------------------------

PositioningSystem::PositioningSystem(six::IntfPtr<IRetrievalEngine> engine, std::wstring iniPath, size_t queueLimit)
    : sensorThread_(queueLimit), stopEvent_(plat::Event::Create(true, false)), iniPath_(std::move(iniPath))
{
    ListenerList::Create(positionListeners_);
    ListenerList::Create(statusListeners_);
    ListenerList::Create(stateListeners_);
    RaisePosSysError(kPosSysSuccess, kSeverityInformation);

    MapMatcherPtr matcher = CreateMapMatcher(engine, 0);
    if (!matcher)
        RaisePosSysError(kPosSysMatcherNotCreated, kSeverityError);
    {
        MutexGuard guard(matcherLock_);
        matcher_ = matcher;
    }
    // Called outside the block above, because it takes matcherLock_ itself.
    UpdateSnapshot();

    config_ = CreatePosConfigManager();
    // Without a manager construction ends here and config_ stays empty, which is why later uses
    // test it first.
    if (!config_) {
        RaisePosSysError(kPosSysNoConfigManager, kSeverityError);
        return;
    }
    std::wstring path;
    {
        std::lock_guard<std::mutex> lock(pathLock_);
        // The default name serves this load only and is not stored, so that IniPath can still turn
        // it into an absolute path and report it.
        path = iniPath_.empty() ? std::wstring(PosNames::kIniFileName) : iniPath_;
    }
    config_->Load(path, PosNames::kRootSection);
    config_->AddListener(PosNames::kDefaultPositioner, ConfigType::Positioner, 0, this, true);
    config_->AddListener(ConfigType::Sensor, 0, this, true);
    if (matcher) {
        MutexGuard guard(matcherLock_);
        matcher_->SetConfiguration(config_);
    }
}

// The order matters. The threads are stopped first, then the manager and the sensor lose their
// ways back into this object, and the listener lists go last because a running pass notifies
// through them.
PositioningSystem::~PositioningSystem()
{
    CloseMatchedLog();
    StopAll();
    if (config_) {
        // The manager may outlive this object through GetConfiguration.
        config_->RemoveListener(PosNames::kDefaultPositioner, ConfigType::Positioner, this);
        config_->RemoveListener(ConfigType::Sensor, this);
    }
    sensorThread_.DisconnectAll();
    {
        MutexGuard guard(matcherLock_);
        matcher_ = {};
        routeSource_.reset();
    }
    ListenerList::Delete(stateListeners_);
    ListenerList::Delete(statusListeners_);
    ListenerList::Delete(positionListeners_);
}

PositioningSystemPtr CreatePositioningSystem(six::IntfPtr<IRetrievalEngine> engine)
{
    return CreatePositioningSystem(std::move(engine), std::wstring());
}

// A failed allocation gives an empty pointer instead of an exception, so callers have to test the
// result.
PositioningSystemPtr CreatePositioningSystem(six::IntfPtr<IRetrievalEngine> engine, const std::wstring& iniPath)
{
    PositioningSystem* system = new (std::nothrow) PositioningSystem(std::move(engine), iniPath);
    return system ? PositioningSystemPtr(system) : PositioningSystemPtr();
}

// ---- matcher -------------------------------------------------------------------------------

void PositioningSystem::UpdateSnapshot()
{
    // Matcher lock before snapshot lock, as in ProcessBatch; the opposite order in one place could
    // block both threads for good.
    MutexGuard guard(matcherLock_);
    std::lock_guard<std::mutex> lock(snapshotLock_);
    hasMatcher_ = static_cast<bool>(matcher_);
    // A copy, so readers never touch the matcher's own record. Without a matcher a default
    // PositionInfo replaces the old position.
    snapshot_ = matcher_ ? *matcher_->GetPositionRecord() : PositionInfo();
}

// Gives the last published copy, which may be older than the pass now running. Without a matcher
// it returns false and leaves out unchanged.
bool PositioningSystem::GetPosition(PositionInfo& out)
{
    {
        // Never the matcher lock: a listener may hold locks of its own that the caller holds.
        std::lock_guard<std::mutex> lock(snapshotLock_);
        if (hasMatcher_) {
            out = snapshot_;
        } else {
            RaisePosSysError(kPosSysNoMatcher, kSeverityError);
            return false;
        }
    }
    RaisePosSysError(kPosSysSuccess, kSeverityWarning);
    return true;
}

void PositioningSystem::SetRoute(const RouteResult& route)
{
    MapMatcherPtr matcher;
    {
        MutexGuard guard(matcherLock_);
        // Only the pointer is taken under the lock; the call below runs outside it, so
        // matcherLock_ is not held while the matcher waits for its own lock.
        matcher = matcher_;
    }
    // The matcher guards its route with its own lock.
    if (matcher)
        matcher->SetRoute(route.GetObject());
}

void PositioningSystem::SetRouteSource(RoutePlannerPtr source)
{
    MapMatcherPtr matcher;
    {
        MutexGuard guard(matcherLock_);
        // Remembered here as well, because SetMapData builds a new matcher that needs it again.
        routeSource_ = source;
        matcher = matcher_;
    }
    if (matcher)
        matcher->SetRouteSource(source);
}

// Holds matcherLock_ throughout the change, so a batch meets either the old matcher or the new one
// fully set up. If creation fails matcher_ is left empty: batches are then dropped and GetPosition
// returns false.
void PositioningSystem::SetMapData(int32_t mode, six::IntfPtr<IRetrievalEngine> engine)
{
    {
        MutexGuard guard(matcherLock_);
        MapMatcherPtr matcher = CreateMapMatcher(std::move(engine), mode);
        matcher_ = matcher;
        if (matcher_) {
            if (config_)
                matcher_->SetConfiguration(config_);
            // Only a matcher of mode 0 gets the route source; under another mode it stays stored
            // for a later switch back.
            if (mode == 0 && routeSource_)
                matcher_->SetRouteSource(routeSource_);
        }
    }
    UpdateSnapshot();
}

// Leaves the snapshot alone, so GetPosition goes on giving the last position until the next batch.
void PositioningSystem::ResetMatcher()
{
    MutexGuard guard(matcherLock_);
    if (matcher_)
        matcher_->Reset();
}

std::wstring PositioningSystem::GetMatcherVersion()
{
    MutexGuard guard(matcherLock_);
    return matcher_ ? matcher_->GetVersion() : std::wstring();
}

// Filled by SetUpSensor and cleared by ReleaseSensor; a simulation sensor stores no version.
std::wstring PositioningSystem::GetSensorVersion()
{
    std::lock_guard<std::mutex> lock(pathLock_);
    return sensorVersion_;
}

// Needs no lock, because config_ is set in the constructor and not replaced afterwards. It may be
// empty.
six::RefCntPtr<PosConfigManager> PositioningSystem::GetConfiguration()
{
    return config_;
}

// ---- positioning thread --------------------------------------------------------------------

uint32_t PositioningSystem::ThreadJob(void* self)
{
    static_cast<PositioningSystem*>(self)->ThreadLoop();
    return 0;
}

void PositioningSystem::ThreadLoop()
{
    const uint32_t self = plat::CurrentThreadId();
    // The order gives the indices tested below: 0 for data, 1 for state. stopEvent_ is not among
    // them, so whoever sets it has to set stateEvent too, or the thread sleeps on.
    plat::WaitObject* const wakers[] = {sensorThread_.dataEvent.get(), sensorThread_.stateEvent.get()};
    while (plat::WaitForObject(stopEvent_.get(), 0) == plat::kWaitTimeout) {
        const uint32_t woken = plat::WaitForObjects(std::span<plat::WaitObject* const>(wakers), plat::kInfinite);
        // A stop wakes the thread through the state event; it has no state to tell.
        if (stopEvent_->IsSet())
            break;
        if (woken == plat::kWaitObject0 + 1) {
            uint32_t state;
            {
                MutexGuard guard(sensorThread_.queue.Lock());
                state = sensorThread_.lastState;
            }
            NotifyListeners(stateListeners_, state);
            continue;
        }
        if (woken != plat::kWaitObject0)
            break;
        // Set before the queue is emptied, so that a stepped replay sees the pass under way and
        // does not give up after idleWaitMs.
        sensorThread_.inPass = true;
        // May be empty: when a second sample arrives just before the queue is taken, one pass
        // takes both and the signal left over finds nothing.
        const std::vector<GpsData> batch = sensorThread_.queue.TakeAll();
        if (!batch.empty())
            ProcessBatch(batch);
        sensorThread_.inPass = false;
        sensorThread_.SamplesTaken();
    }
    // Only its own id: a thread started after a stop from a listener keeps its id.
    uint32_t expected = self;
    threadId_.compare_exchange_strong(expected, 0);
}

// Runs on the positioning thread. Without a matcher the batch is lost, and neither the listeners
// nor the log hear of it.
void PositioningSystem::ProcessBatch(const std::vector<GpsData>& batch)
{
    PositionInfo position;
    MatchStatus status;
    {
        MutexGuard guard(matcherLock_);
        if (!matcher_)
            return;
        matcher_->ProcessSamples(batch);
        position = *matcher_->GetPositionRecord();
        matcher_->GetStatus(status);
        // Both events then tell the same position.
        status.position = position;
        // Published while the matcher lock is still held. Otherwise SetMapData could change the
        // matcher in between and have its fresh snapshot overwritten by a position of the old one.
        std::lock_guard<std::mutex> lock(snapshotLock_);
        snapshot_ = position;
    }
    // Outside the matcher lock: listeners take locks of their own (the server's) and a thread
    // holding those may be asking for the position.
    const PositionInfo* positionEvent = &position;
    // The listeners get pointers to locals that end with this call, so data to be kept has to be
    // copied.
    NotifyListeners(positionListeners_, positionEvent);
    const MatchStatus* statusEvent = &status;
    NotifyListeners(statusListeners_, statusEvent);
    WriteMatchedLog(position);
}

// ---- sensors -------------------------------------------------------------------------------

std::wstring PositioningSystem::IniPath()
{
    // Not a recursive lock, so a caller must not hold pathLock_ already.
    std::lock_guard<std::mutex> lock(pathLock_);
    // Resolved once and stored, so a later change of the working directory does not move the file.
    if (iniPath_.empty()) {
        iniPath_ = GetAbsolutePath(PosNames::kIniFileName);
        RaisePosSysError(kPosSysDefaultIniPath, kSeverityWarning);
    }
    return iniPath_;
}

template <class Sensor, class Factory>
bool PositioningSystem::SetUpSensor(six::RefCntPtr<Sensor>& slot, int32_t failure, Factory make, bool configFirst)
{
    {
        // A filled slot counts as success, and its sensor runs on untouched.
        std::lock_guard<std::mutex> lock(sensorsLock_);
        if (slot)
            return true;
    }
    const std::wstring path = IniPath();
    six::RefCntPtr<Sensor> sensor = make(path);
    if (!sensor) {
        RaisePosSysError(failure, kSeverityError);
        return false;
    }
    // Decided at compile time. Only the simulation resets the matcher, so that a replay does not
    // continue from the drive before it; the other sensors record their version.
    if constexpr (std::is_same_v<Sensor, ISimulationSensor>) {
        ResetMatcher();
    } else {
        std::lock_guard<std::mutex> lock(pathLock_);
        sensorVersion_ = sensor->GetVersion();
    }
    // configFirst is true only for the parser serial sensor, which gets the configuration before
    // its lists are connected; the others get it afterwards but still before the run starts.
    if (configFirst && config_)
        sensor->AttachConfig(config_);
    sensorThread_.Attach(sensor.Get(), std::is_same_v<Sensor, ISimulationSensor>);
    if (!configFirst && config_)
        sensor->AttachConfig(config_);
    {
        // The slot is filled before Start, because the sensor thread works with a plain pointer
        // and the local reference ends with this function.
        std::lock_guard<std::mutex> lock(sensorsLock_);
        slot = sensor;
    }
    sensorThread_.Start();
    return true;
}

template <class Sensor> bool PositioningSystem::ReleaseSensor(six::RefCntPtr<Sensor>& slot)
{
    // Declared outside the blocks, so this reference outlasts the one in the slot and is given up
    // only after the locks are released.
    six::RefCntPtr<Sensor> sensor;
    {
        std::lock_guard<std::mutex> lock(sensorsLock_);
        sensor = slot;
    }
    if (!sensor)
        return false;
    if (config_)
        sensor->DetachConfig();
    // Releasing a sensor that is not the running one leaves the thread alone. The run must be over
    // before current is cleared, because Stop reaches the sensor through it.
    if (sensorThread_.current == sensor.Get()) {
        sensorThread_.Stop();
        sensorThread_.DisconnectAll();
        sensorThread_.current = nullptr;
    }
    sensorThread_.stateEvent->Set();
    {
        std::lock_guard<std::mutex> lock(sensorsLock_);
        slot = {};
        std::lock_guard<std::mutex> paths(pathLock_);
        sensorVersion_.clear();
    }
    return true;
}

void PositioningSystem::CreateTextBufferSensor(six::RefCntPtr<ITextBufferSensor>& out)
{
    // The leading :: picks the free function, which the method of the same name would otherwise
    // hide. When creation fails, the slot and so out stay empty.
    SetUpSensor(
        textBuffer_, kPosSysTextBufferMissing, [](const std::wstring& path) { return ::CreateTextBufferSensor(path); },
        false);
    std::lock_guard<std::mutex> lock(sensorsLock_);
    out = textBuffer_;
}

bool PositioningSystem::ReleaseTextBufferSensor()
{
    return ReleaseSensor(textBuffer_);
}

// The first filled slot wins in this order, whatever sensorKind_ says; the result is empty when
// there is no sensor.
six::RefCntPtr<GpsSensor> PositioningSystem::ActiveSensor()
{
    std::lock_guard<std::mutex> lock(sensorsLock_);
    if (simulation_)
        return simulation_;
    if (serial_)
        return serial_;
    if (textBuffer_)
        return textBuffer_;
    if (parserSerial_)
        return parserSerial_;
    return gpsDriver_;
}

// Only stores the choice; a running sensor stays until the next StartSensors. An unknown number is
// stored too and becomes kSensorNone there.
bool PositioningSystem::SetSensorKind(int32_t kind)
{
    sensorKind_ = kind;
    if (kind == kSensorNone) {
        RaisePosSysError(kPosSysNoSensor, kSeverityWarning);
        return false;
    }
    return true;
}

// Begins with a full stop, so a sensor of the earlier kind is gone before the new one is made.
bool PositioningSystem::StartSensors()
{
    StopAll();
    bool made = false;
    switch (sensorKind_.load()) {
    case kSensorSerial:
        made = SetUpSensor(
            serial_, kPosSysSerialNotCreated, [](const std::wstring& p) { return CreateSerialSensor(p); }, false);
        break;
    case kSensorTextBuffer: {
        six::RefCntPtr<ITextBufferSensor> unused;
        CreateTextBufferSensor(unused);
        made = static_cast<bool>(unused);
        break;
    }
    case kSensorParserSerial: {
        six::IntfPtr<IDataConnection> connection;
        {
            std::lock_guard<std::mutex> lock(connectionLock_);
            connection = connection_;
        }
        if (!connection) {
            RaisePosSysError(kPosSysParserSerialNotCreated, kSeverityError);
            break;
        }
        made = SetUpSensor(
            parserSerial_, kPosSysParserSerialNotCreated,
            [&connection](const std::wstring& p) { return CreateParserSerialSensor(p, connection); }, true);
        break;
    }
    case kSensorSimulation:
        made = SetUpSensor(
            simulation_, kPosSysSimulationNotCreated, [](const std::wstring& p) { return CreateSimulationSensor(p); },
            false);
        break;
    case kSensorGpsDriver:
        made = SetUpSensor(
            gpsDriver_, kPosSysGpsDriverNotCreated, [](const std::wstring& p) { return CreateGpsDriverSensor(p); },
            false);
        break;
    default:
        sensorKind_ = kSensorNone;
        break;
    }
    (void)made;
    six::RefCntPtr<GpsSensor> sensor = ActiveSensor();
    // Also reached when a sensor could not be created; its own error has then been raised already.
    if (sensorKind_ == kSensorNone || !sensor) {
        RaisePosSysError(kPosSysNoSensor, kSeverityWarning);
        return static_cast<bool>(sensor);
    }
    // A restart from a listener: the positioning thread goes on instead of ending.
    if (threadId_ != 0 && threadId_ == plat::CurrentThreadId())
        stopEvent_->Reset();
    // Zero means that no loop is running: none was started yet, or ThreadLoop has cleared its id
    // at the end.
    if (threadId_ == 0) {
        // A thread that stopped itself from a listener ends on its own; wait for it here.
        if (positioningThread_.GetThreadId() != plat::CurrentThreadId())
            positioningThread_.Join();
        // Comes after the join, or the old thread could miss its stop and go on.
        stopEvent_->Reset();
        if (!positioningThread_.Start(&PositioningSystem::ThreadJob, this)) {
            RaisePosSysError(kPosSysThreadNotStarted, kSeverityError);
            return false;
        }
        threadId_ = positioningThread_.GetThreadId();
        RaisePosSysError(kPosSysSuccess, kSeverityInformation);
    }
    // A suspend given earlier, even with no sensor there, carries over to the new one.
    sensor->Suspend(suspendState_);
    return true;
}

// Called from a listener on the positioning thread it returns false: the thread cannot join
// itself, and its loop ends once the listener has returned.
bool PositioningSystem::StopAll()
{
    ReleaseSensor(textBuffer_);
    ReleaseSensor(simulation_);
    ReleaseSensor(serial_);
    ReleaseSensor(parserSerial_);
    ReleaseSensor(gpsDriver_);
    // Set before stateEvent. A thread woken by the state event looks at stopEvent_, and finding it
    // unset would go back to a wait without limit. ReleaseSensor's own stateEvent may already be
    // used up, so it is set again below.
    stopEvent_->Set();
    sensorThread_.Stop();
    sensorThread_.stateEvent->Set();
    RaisePosSysError(kPosSysSuccess, kSeverityInformation);
    CloseMatchedLog();
    if (threadId_ != 0 && threadId_ == plat::CurrentThreadId())
        return false;
    if (positioningThread_.GetThreadId() != plat::CurrentThreadId())
        positioningThread_.Join();
    return true;
}

void PositioningSystem::HoldReplay(bool hold)
{
    // Cleared before hold is set, so a plain hold does not wait for an old point.
    sensorThread_.holdAtPoint = false;
    sensorThread_.hold = hold;
    if (!hold)
        sensorThread_.releaseEvent->Set();
}

void PositioningSystem::HoldReplayAt(const GeoPoint& point)
{
    {
        std::lock_guard<std::mutex> lock(sensorThread_.holdLock);
        sensorThread_.holdPoint = point;
    }
    // hold comes last, because OnSample tests it first and then needs the point and holdAtPoint to
    // be in place.
    sensorThread_.holdAtPoint = true;
    sensorThread_.hold = true;
}

bool PositioningSystem::Control(int32_t command)
{
    switch (command) {
    case kPosSysStart: {
        // Sensors before the log, since StartSensors goes through StopAll, which closes the log.
        // The log is opened even when no sensor started; true needs both.
        const bool started = StartSensors();
        const bool logging = OpenMatchedLog();
        return started && logging;
    }
    case kPosSysSuspend:
    case kPosSysResume: {
        // Stored before the sensor is looked for, so the command still counts for the next start
        // when false is returned.
        suspendState_ = command == kPosSysSuspend;
        six::RefCntPtr<GpsSensor> sensor = ActiveSensor();
        if (!sensor) {
            RaisePosSysError(kPosSysNoActiveSensor, kSeverityError);
            return false;
        }
        sensor->Suspend(suspendState_);
        return true;
    }
    case kPosSysStop:
        // Ends a hold as well, so that a later replay does not start out held.
        HoldReplay(false);
        return StopAll();
    default:
        RaisePosSysError(kPosSysUnknownCommand, kSeverityWarning);
        return false;
    }
}

bool PositioningSystem::AppendSensorText(const std::wstring& text)
{
    if (sensorKind_ != kSensorTextBuffer) {
        RaisePosSysError(kPosSysNotTextBuffer, kSeverityWarning);
        return false;
    }
    six::RefCntPtr<ITextBufferSensor> sensor;
    {
        // The sensor is used through a copied reference, so a release in the meantime cannot take
        // it away during the append.
        std::lock_guard<std::mutex> lock(sensorsLock_);
        sensor = textBuffer_;
    }
    if (!sensor) {
        RaisePosSysError(kPosSysTextBufferMissing, kSeverityError);
        return false;
    }
    sensor->AppendText(text);
    return true;
}

// ---- logs ----------------------------------------------------------------------------------

bool PositioningSystem::StartMatchedLog(std::wstring path)
{
    ResolveLogPath(path, PosNames::kMatchedLogPrefix);
    {
        std::lock_guard<std::mutex> lock(pathLock_);
        matchedLogPath_ = path;
    }
    // Set after the path, so that an OpenMatchedLog that sees the flag finds the path in place.
    // The file itself is opened by the next kPosSysStart.
    matchedLogEnabled_ = true;
    return true;
}

bool PositioningSystem::StopMatchedLog()
{
    {
        std::lock_guard<std::mutex> lock(pathLock_);
        matchedLogPath_.clear();
    }
    // Ends the writing at once, while a file already open stays open until CloseMatchedLog.
    matchedLogEnabled_ = false;
    return true;
}

std::wstring PositioningSystem::GetMatchedLogPath()
{
    std::lock_guard<std::mutex> lock(pathLock_);
    return matchedLogPath_;
}

bool PositioningSystem::IsMatchedLogOpen()
{
    MutexGuard guard(logLock_);
    return static_cast<bool>(logFile_);
}

// The raw log is kept by the sensor, so one must be active now; unlike the matched log it cannot
// be asked for in advance.
bool PositioningSystem::StartGpsLog(std::wstring path)
{
    if (sensorKind_ == kSensorNone) {
        RaisePosSysError(kPosSysNoSensor, kSeverityWarning);
        return false;
    }
    ResolveLogPath(path, PosNames::kGpsLogPrefix);
    six::RefCntPtr<GpsSensor> sensor = ActiveSensor();
    if (!sensor) {
        RaisePosSysError(kPosSysNoActiveSensor, kSeverityError);
        return false;
    }
    sensor->StartRawLog(path);
    return true;
}

bool PositioningSystem::StopGpsLog()
{
    six::RefCntPtr<GpsSensor> sensor = ActiveSensor();
    if (!sensor) {
        RaisePosSysError(kPosSysNoActiveSensor, kSeverityError);
        return false;
    }
    sensor->StopRawLog();
    return true;
}

bool PositioningSystem::OpenMatchedLog()
{
    CloseMatchedLog();
    if (!matchedLogEnabled_)
        return true;
    const std::wstring path = GetMatchedLogPath();
    // CreateAlways empties an existing file, so each start begins the log at this path anew.
    std::unique_ptr<plat::File> file = plat::File::Open(path, plat::Access::Write, plat::Disposition::CreateAlways);
    if (!file) {
        // Logging then stays off until StartMatchedLog is called again, and later starts do not
        // try this path.
        matchedLogEnabled_ = false;
        RaisePosSysError(kPosSysMatchedLogNotOpened, kSeverityWarning);
        return false;
    }
    // File and writer change under one lock, so WriteMatchedLog on the positioning thread does not
    // meet a new file with an old writer.
    MutexGuard guard(logLock_);
    logFile_ = std::move(file);
    logWriter_ = std::make_unique<NmeaProtocol>();
    logWriter_->SetParser(six::RefCntPtr<NmeaParser>(new NmeaParser));
    logWriter_->ApplyConfig(logFormat_);
    return true;
}

void PositioningSystem::CloseMatchedLog()
{
    MutexGuard guard(logLock_);
    logFile_.reset();
    logWriter_.reset();
}

void PositioningSystem::WriteMatchedLog(const PositionInfo& position)
{
    if (!matchedLogEnabled_)
        return;
    MutexGuard guard(logLock_);
    if (!logFile_ || !logWriter_)
        return;
    // The matched position with its course and speed, in the fix's sentences.
    GpsData matched = position.gps;
    // Only these four fields are replaced; the others stay those of the fix.
    matched.longitude = position.matchedPosition.x;
    matched.latitude = position.matchedPosition.y;
    matched.course = position.matchedCourse;
    matched.speed = position.matchedSpeed;
    std::wstring text;
    logWriter_->FormatSentences(matched, text);
    std::wstring lines;
    lines.reserve(text.size());
    // Drops a carriage return only when a line feed follows it; one standing alone is kept.
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n'))
            lines.push_back(text[i]);
    const std::string bytes = plat::WideToCodePage(lines);
    logFile_->Write(bytes.data(), bytes.size());
}

// A valid first text begins a new set and resets the old templates. Without it valid texts replace
// only their own slots: a record with just the third text valid changes inputs[2] and nothing
// else.
void PositioningSystem::ApplyLogTemplates(const PositionerConfig& config)
{
    MutexGuard guard(logLock_);
    if (config.matchedPositionLogs[0].IsValid())
        logFormat_.Reset();
    for (int32_t i = 0; i < kConfigTextCount; ++i)
        if (config.matchedPositionLogs[static_cast<size_t>(i)].IsValid())
            logFormat_.inputs[static_cast<size_t>(i)].SetText(
                config.matchedPositionLogs[static_cast<size_t>(i)].Value());
    // A log already open gets a new parser with the new templates, and its next position is
    // written with them.
    if (logWriter_) {
        logWriter_->SetParser(six::RefCntPtr<NmeaParser>(new NmeaParser));
        logWriter_->ApplyConfig(logFormat_);
    }
}

// ---- configuration -------------------------------------------------------------------------

bool PositioningSystem::OnGet(PosConfigRecord& record)
{
    if (IsObject(record, PosNames::kDefaultPositioner, ConfigType::Positioner)) {
        // Name and type are plain values that a record of another class could carry too, so the
        // class is tested before the members are used.
        auto* config = dynamic_cast<PositionerConfig*>(&record);
        if (!config)
            return false;
        config->sensorSelection.Set(sensorKind_);
        std::lock_guard<std::mutex> lock(connectionLock_);
        config->connectionSettings = connection_;
        return true;
    }
    if (IsObject(record, PosNames::kDefaultSensor, ConfigType::Sensor))
        return true;
    RaisePosSysError(kPosSysUnknownConfig, kSeverityWarning);
    return false;
}

bool PositioningSystem::OnSet(const PosConfigRecord& record)
{
    if (IsObject(record, PosNames::kDefaultPositioner, ConfigType::Positioner)) {
        const auto* config = dynamic_cast<const PositionerConfig*>(&record);
        if (!config)
            return false;
        // An invalid selection keeps the current kind, whereas the connection below is taken over
        // even when it is empty. A running sensor is not touched; both count from the next
        // StartSensors.
        if (config->sensorSelection.IsValid())
            SetSensorKind(config->sensorSelection.Value());
        {
            std::lock_guard<std::mutex> lock(connectionLock_);
            connection_ = config->connectionSettings;
        }
        ApplyLogTemplates(*config);
        return true;
    }
    if (IsObject(record, PosNames::kDefaultSensor, ConfigType::Sensor))
        return true;
    RaisePosSysError(kPosSysUnknownConfig, kSeverityWarning);
    return false;
}

bool PositioningSystem::OnLoaded(const std::wstring&, const std::wstring&)
{
    return true;
}
