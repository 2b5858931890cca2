#include "navilib/tmc_manager_impl.h"

#include <algorithm>

#include "base/component_error.h"
#include "base/ini_file.h"
#include "navilib/component_context_impl.h"
#include "navilib/navilib_core_impl.h"
#include "platform/text.h"
#include "tmc/tmc_tables.h"

namespace {

// The worker ends after this long without work; the next post starts it again.
constexpr uint32_t kWorkerIdleMs = 5000;

// The programme service name is sent as 8 characters, a shorter one padded with spaces.
std::wstring StationName(const std::string& serviceName)
{
    std::wstring name = plat::CodePageToWide(serviceName);
    while (!name.empty() && name.back() == L' ')
        name.pop_back();
    return name;
}

} // namespace

TMCManagerImpl::TMCManagerImpl(const CoreContext& context, const std::wstring& naviLibIniPath)
    : BasicComp(context), iniPath_(naviLibIniPath), worker_(std::make_unique<JobQueueThread>(kWorkerIdleMs))
{
    ListenerList::Create(statusList);
    ListenerList::Create(stationList);
    if (context)
        context->GetTunerDriver(true, driver_);
    if (six::RefCntPtr<Onboard::IOnboardServer> server = Server())
        server->GetTmcEngine(engine_);
    if (driver_) {
        status_ = driver_->GetStatus();
        ConnectListener(driver_->statusList, this, &TMCManagerImpl::OnTunerStatus);
        ConnectListener(driver_->frequencyList, this, &TMCManagerImpl::OnTunerFrequency);
    }
}

TMCManagerImpl::~TMCManagerImpl()
{
    // A queued initialisation must not run on a half-destroyed manager.
    worker_.reset();
    {
        MutexGuard tuner(tunerLock_);
        StopTuner();
    }
    // The reader and the decoding jobs call in on their threads.
    DisconnectAll();
    ListenerList::Delete(statusList);
    ListenerList::Delete(stationList);
}

six::RefCntPtr<Onboard::IOnboardServer> TMCManagerImpl::Server()
{
    auto* context = dynamic_cast<ComponentContextImpl*>(GetContext().Get());
    NaviLibCoreImpl* core = context ? context->GetCoreImpl() : nullptr;
    return core ? core->GetOnboardServer() : six::RefCntPtr<Onboard::IOnboardServer>();
}

six::RefCntPtr<Onboard::ITmcEngine> TMCManagerImpl::Engine()
{
    MutexGuard guard(lock_);
    return mapChanging_ ? six::RefCntPtr<Onboard::ITmcEngine>() : engine_;
}

void TMCManagerImpl::Keep(const Command& command)
{
    // A later command of the same kind replaces the earlier one: only its last word counts.
    auto same = std::find_if(pending_.begin(), pending_.end(),
                             [&](const Command& held) { return held.command == command.command; });
    if (same != pending_.end())
        pending_.erase(same);
    pending_.push_back(command);
}

int32_t TMCManagerImpl::ControlTuner(int32_t command, int32_t a, int32_t b)
{
    const Command c{command, a, b};
    bool forward = false;
    bool initialise = false;
    {
        MutexGuard guard(lock_);
        last_ = c;
        if (command == plat::kTunerCommandSetPi)
            pi_ = b;
        else if (command == plat::kTunerCommandTune)
            frequency_ = b;
        forward = running_;
        if (!forward) {
            Keep(c);
            // The caller is the interface thread: the tuner is opened on the worker.
            initialise = portKnown_ && engine_ && !mapChanging_ && !initPosted_;
            if (initialise)
                initPosted_ = true;
        }
    }
    if (forward && driver_) {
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
        initPosted_ = false;
    }
    return 0;
}

void TMCManagerImpl::InitialiseTuner()
{
    MutexGuard tuner(tunerLock_);
    bool start = false;
    {
        MutexGuard guard(lock_);
        initPosted_ = false;
        start = portKnown_ && !running_ && engine_ && !mapChanging_;
    }
    if (start)
        StartTuner();
}

void TMCManagerImpl::StopTuner()
{
    bool wasRunning = false;
    {
        MutexGuard guard(lock_);
        wasRunning = running_;
        running_ = false;
    }
    if (wasRunning && driver_)
        driver_->Close();
    if (wasRunning)
        NotifyStatus();
}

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
        port = port_;
        log = log_;
        prefix = prefix_;
        simulating = simulating_;
        simulationPath = simulationPath_;
    }
    // The decoders listen before the first group arrives. A replay and a logged receiver are
    // read as their raw stream, a receiver otherwise through its groups.
    StartJobs(port == 0 || log);
    driver_->SetSimulationFile(simulating ? simulationPath : std::wstring(kRdsSimulationPath));
    if (!driver_->Open(port, kTunerBaudRate, prefix.empty() ? nullptr : prefix.c_str(), log))
        return false;
    // Commands that come while these are applied join the list; the tuner counts as running
    // only once the list is empty, so none is applied out of its order.
    for (;;) {
        std::vector<Command> commands;
        {
            MutexGuard guard(lock_);
            if (pending_.empty()) {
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
    if (job.Get() != decodingJob_.Get()) {
        if (decodingJob_)
            DisconnectListener(decodingJob_->OutputList(), this);
        if (job)
            ConnectListener(job->OutputList(), this, &TMCManagerImpl::OnDecodedData);
    }
    decodingJob_ = job;
    tunerJob_ = tunerJob;
}

bool TMCManagerImpl::OpenTuner(uint16_t port, bool log, const wchar_t* prefix)
{
    MutexGuard tuner(tunerLock_);
    StopTuner();
    {
        MutexGuard guard(lock_);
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
    if (path.empty())
        return false;
    MutexGuard tuner(tunerLock_);
    StopTuner();
    {
        MutexGuard guard(lock_);
        portKnown_ = true;
        port_ = 0;
        log_ = false;
        prefix_.clear();
        simulating_ = true;
        simulationPath_ = path;
    }
    return StartTuner();
}

bool TMCManagerImpl::HasTuner()
{
    {
        MutexGuard guard(lock_);
        if (simulating_)
            return false;
    }
    return driver_ && driver_->IsOpen();
}

void TMCManagerImpl::GetStatus(int32_t& status, int32_t& count)
{
    MutexGuard guard(lock_);
    status = status_;
    count = count_;
}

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

void TMCManagerImpl::SetMapChanging(bool changing)
{
    six::RefCntPtr<Onboard::ITmcEngine> engine;
    if (!changing)
        if (six::RefCntPtr<Onboard::IOnboardServer> server = Server())
            server->GetTmcEngine(engine);
    six::RefCntPtr<Onboard::ITmcEngine> dropped;
    {
        MutexGuard guard(lock_);
        mapChanging_ = changing;
        dropped.Swap(engine_);
        engine_ = engine;
    }
}

// The messages on the route are kept by the message side; the tuner has no per-route state.
void TMCManagerImpl::OnGuidanceState(bool) {}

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
        notified_ = record;
    }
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
    NotifyListeners(stationList, static_cast<const TmcStationRecord*>(&record));
}

void TMCManagerImpl::OnTunerStatus(int32_t status)
{
    six::RefCntPtr<Onboard::ITmcEngine> engine = Engine();
    const int32_t count = engine ? int32_t(engine->GetMessageCount()) : 0;
    {
        MutexGuard guard(lock_);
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
    if (!data || data->kind != Onboard::TmcDecodedData::Kind::Station)
        return;
    const std::wstring name = StationName(data->stationName);
    {
        MutexGuard guard(lock_);
        if (name == stationName_ && data->pi == pi_)
            return;
        stationName_ = name;
        pi_ = data->pi;
    }
    NotifyStation();
}

six::RefCntPtr<ICoreTmcManager> CreateTMCManagerImpl(const CoreContext& context, const std::wstring& naviLibIniPath)
{
    return six::RefCntPtr<ICoreTmcManager>(new (std::nothrow) TMCManagerImpl(context, naviLibIniPath));
}
