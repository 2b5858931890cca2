/*
 * Turns control calls into settings and start or stop commands for the positioning system, and
 * turns the positions coming back into position objects for listeners. Start, SetActive and the
 * RDS replay all end in StartLocked, while a demo file goes through the simulation sensor in
 * StartReplay. The methods named Locked expect the caller to hold controlLock_, which is recursive
 * because StopSimulation can start another replay while holding it. Positions take the other way
 * in: OnPosition classifies the fix, updates the gradient, stores the new object under
 * managerLock_ and notifies after releasing it. setting_, running_, simulating_ and rdsSimulation_
 * together tell what a stop has to bring back.
 */
#include "positioning/gps_manager.h"

#include <cmath>
#include <algorithm>
#include <cwctype>

#include "base/geo.h"
#include "base/ini_profile_reader.h"
#include "base/path_functions.h"
#include "base/services/navilib_core.h"
#include "base/system.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "positioning/log_names.h"
#include "positioning/positioning_system.h"

namespace {

// How often a wait for a replay's hold looks.
constexpr uint32_t kHoldPollMs = 20;

bool EqualNoCase(const std::wstring& a, const std::wstring& b)
{
    // The loop indexes b by the length of a, so unequal lengths must be ruled out first.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towupper(a[i]) != std::towupper(b[i]))
            return false;
    return true;
}

bool HasRdsExtension(const std::wstring& path)
{
    const size_t dot = path.find_last_of(L'.');
    const size_t slash = path.find_last_of(L"\\/");
    // The dot must come after the last slash, so a folder such as "\a.rds\track" does not count as
    // an RDS file.
    return dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash) &&
           EqualNoCase(path.substr(dot + 1), L"rds");
}

// "|"-separated port numbers; pieces that are no number are skipped.
std::vector<int32_t> ParsePortList(const std::wstring& text)
{
    std::vector<int32_t> ports;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'|', start);
        if (end == std::wstring::npos)
            end = text.size();
        const std::wstring piece = text.substr(start, end - start);
        wchar_t* stop = nullptr;
        const long value = std::wcstol(piece.c_str(), &stop, 10);
        // wcstol reads leading digits, so "1|x|7b" gives 1 and 7. Values of 0 or less and 65535 or
        // more are dropped; 65535 is the number DetectReceiver takes as "no port given".
        if (stop != piece.c_str() && value > 0 && value < 65535)
            ports.push_back(static_cast<int32_t>(value));
        // After the last piece this is one past the text's length, which ends the loop. Empty text
        // gives an empty list.
        start = end + 1;
    }
    return ports;
}

} // namespace

// Port setting.

GpsPortSetting::GpsPortSetting(int32_t type, uint16_t gps, uint16_t tmc, uint16_t baud, const wchar_t* prefix)
    : connectionType(type), gpsPort(gps), tmcPort(tmc), baudRate(baud)
{
    SetPrefix(prefix);
}

void GpsPortSetting::SetPrefix(const wchar_t* prefix)
{
    if (!prefix)
        prefix = L"COM";
    size_t i = 0;
    for (; i < 3 && prefix[i]; ++i)
        portPrefix[i] = prefix[i];
    // Fills the rest of the array with zeros, the fourth element included, so the text is
    // terminated and nothing of a longer earlier prefix stays: "BT" over "COM" gives B, T, 0, 0.
    for (; i < 4; ++i)
        portPrefix[i] = 0;
}

uint16_t GpsPortSetting::EffectiveTmcPort() const
{
    if (tmcPort != 0)
        return tmcPort;
    // The chosen port never equals the GPS port: GPS on 1 gives 2, GPS on 3 gives 1. A TMC port
    // that was set is returned above without this comparison.
    return gpsPort == 1 ? 2 : 1;
}

bool GpsPortSetting::operator==(const GpsPortSetting& other) const
{
    // The prefixes are wrapped in strings to compare their text; == on the arrays themselves would
    // compare addresses.
    return connectionType == other.connectionType && gpsPort == other.gpsPort && tmcPort == other.tmcPort &&
           baudRate == other.baudRate && std::wstring(portPrefix) == std::wstring(other.portPrefix);
}

Positioning::IGPSManager::IGPSManager()
{
    // The slots are made in the base class, so they exist before the derived constructor connects
    // to the server's positions and go only after the derived destructor has disconnected.
    ListenerList::Create(positionListeners);
    ListenerList::Create(simulationStateListeners);
}

Positioning::IGPSManager::~IGPSManager()
{
    ListenerList::Delete(positionListeners);
    ListenerList::Delete(simulationStateListeners);
}

// Manager.

GPSManagerImpl::GPSManagerImpl(const six::IntfPtr<IComponentContext>& context)
    : BasicComp(context), fixEvent_(plat::Event::Create(false, false))
{
    // Without an open library the members keep their defaults: no logs, no probe ports and a null
    // serverPositions_, which the destructor tests before disconnecting.
    if (IsNaviLibOpen(GetContext())) {
        std::shared_ptr<INaviLibCore> core = GetNaviLibCore();
        const std::wstring ini = core ? core->GetNaviLibIniPath() : std::wstring();
        std::wstring extraNames;
        std::wstring probePorts;
        if (six::RefCntPtr<IniProfileReader> reader = IniProfileReader::GetInstance(); reader && !ini.empty()) {
            reader->Open(ini, L"");
            autoLog_ = reader->GetInt(ini, L"GPS", L"AutoLog", 0) != 0;
            matchedLog_ = reader->GetInt(ini, L"GPS", L"MatchedLog", 0) != 0;
            reader->GetString(extraNames, ini, L"GPS", L"OptCFNames", L"");
            reader->GetString(probePorts, ini, L"GPS", L"ProbePorts", L"");
            reader->Close(ini);
        }
        kinds_ = GpsPortKinds::Defaults(extraNames);
        probePorts_ = ParsePortList(probePorts);
        if (core)
            core->GetTMCManager(true);
        serverPositions_ = GetContext()->GetServerPositionList();
        // From here on OnPosition may run on the positioning thread, even before this constructor
        // ends. The event, the lock and the gradient fields it uses are initialised by then.
        if (serverPositions_)
            ConnectListener(*serverPositions_, this, &GPSManagerImpl::OnPosition);
        if (six::RefCntPtr<PositioningSystem> positioning = GetPositioning()) {
            if (six::RefCntPtr<PosConfigManager> config = positioning->GetConfiguration())
                config->Load(PosNames::kIniFileName, PosNames::kRootSection);
        }
    }
    DebugTrace("Constructor GPSManagerImpl\n");
}

GPSManagerImpl::~GPSManagerImpl()
{
    // Positions arrive on another thread: no call may reach this object once it goes.
    if (serverPositions_)
        DisconnectListener(*serverPositions_, this);
    DisconnectAll();
    if (IsNaviLibOpen(GetContext())) {
        if (six::RefCntPtr<PositioningSystem> positioning = GetPositioning()) {
            positioning->StopGpsLog();
            positioning->StopMatchedLog();
        }
    }
    DebugTrace("Destructor GPSManagerImpl\n");
    MutexGuard guard(managerLock_);
    position_.Reset();
}

six::RefCntPtr<PositioningSystem> GPSManagerImpl::GetPositioning()
{
    // Fetched anew for each call and empty when there is no context, so callers test the result
    // before using it.
    six::RefCntPtr<PositioningSystem> positioning;
    if (GetContext())
        GetContext()->GetPositioningSystem(positioning);
    return positioning;
}

std::shared_ptr<ITmcManager> GPSManagerImpl::GetTmcManager()
{
    std::shared_ptr<INaviLibCore> core = GetNaviLibCore();
    return core ? core->GetTMCManager(true) : nullptr;
}

void GPSManagerImpl::ReinitTuner()
{
    if (std::shared_ptr<ITmcManager> tmc = GetTmcManager())
        tmc->ReinitTuner();
}

bool GPSManagerImpl::OpenTuner(uint16_t port)
{
    std::shared_ptr<ITmcManager> tmc = GetTmcManager();
    // The prefix comes from setting_, not from a parameter, so StartLocked must store the new
    // setting before it opens the tuner.
    return tmc && tmc->OpenTuner(port, autoLog_, setting_.portPrefix);
}

bool GPSManagerImpl::Check(const six::RefCntPtr<PositioningSystem>& positioning)
{
    // Meant to be asked right after a failed call, as in "!call && !Check(...)": the operation is
    // given up only for a severe error, and a lesser failure lets it go on.
    return !CheckError(positioning->GetLastError());
}

void GPSManagerImpl::NotifySimulationState(int32_t state)
{
    // Listeners receive the address of this parameter, which is gone once the method returns; one
    // that needs the state later must copy the value.
    const int32_t* value = &state;
    NotifyListeners(simulationStateListeners, value);
}

void GPSManagerImpl::SetPositionObject(const GPSPositionPtr& position)
{
    {
        // The lock covers only the swap. Notifying outside it lets a listener's work, on whatever
        // thread it calls GetPosition or HasFix, go on without waiting for the whole round of
        // listeners.
        MutexGuard guard(managerLock_);
        position_ = position;
    }
    six::IntfPtr<IGPSPosition> reference(position);
    six::IntfHolder<IGPSPosition>* holder = reference.GetHolder();
    NotifyListeners(positionListeners, holder);
}

void GPSManagerImpl::StartLogs(const six::RefCntPtr<PositioningSystem>& positioning, bool matched)
{
    // Each start calls this twice: with matched true before the positioning system starts, and
    // with false once it has started. Each log has its own flag from the settings.
    if (matched) {
        if (matchedLog_)
            positioning->StartMatchedLog(MakeLogName(GetContext(), L"GPS_Matched_Log_"));
    } else if (autoLog_) {
        positioning->StartGpsLog(MakeLogName(GetContext(), L"GPS_Log_"));
    }
}

void GPSManagerImpl::GetGpsState(six::RefCntPtr<IGpsState>& out)
{
    MutexGuard guard(managerLock_);
    out = position_;
}

six::IntfPtr<IGPSPosition> GPSManagerImpl::GetPosition()
{
    MutexGuard guard(managerLock_);
    // The reference is taken under the lock, so the caller's object stays alive when OnPosition
    // replaces the current one.
    return six::IntfPtr<IGPSPosition>(position_);
}

bool GPSManagerImpl::HasFix()
{
    MutexGuard guard(managerLock_);
    return position_ && position_->GetFixClass() == kGpsValidFix;
}

void GPSManagerImpl::GetCurrentPosition(PositionInfo& out)
{
    MutexGuard guard(managerLock_);
    if (position_)
        position_->CopyPositionInfo(out);
}

void GPSManagerImpl::ReleasePosition()
{
    MutexGuard guard(managerLock_);
    position_.Reset();
}

void GPSManagerImpl::Start(const GpsPortSetting& setting)
{
    std::lock_guard control(controlLock_);
    // Only this public entry forgets the configured replay. StartLocked leaves it alone, since an
    // RDS replay and SetActive also pass through there.
    configuredReplay_.clear();
    StartLocked(setting);
}

void GPSManagerImpl::SetConfiguredReplay(const std::wstring& path)
{
    std::lock_guard control(controlLock_);
    configuredReplay_ = path;
}

void GPSManagerImpl::StartLocked(const GpsPortSetting& setting)
{
    // Stored before any test, so the setting is kept even when nothing can be started now, and a
    // later SetActive(true) uses it. A setting of type kGpsConnectionNone is stored and starts
    // nothing.
    setting_ = setting;
    if (setting.connectionType < kGpsConnectionSerial || setting.connectionType > kGpsConnectionDriverTmc)
        return;
    if (!IsNaviLibOpen(GetContext()))
        return;
    six::RefCntPtr<PositioningSystem> positioning = GetPositioning();
    if (!positioning)
        return;
    six::RefCntPtr<PosConfigManager> config = positioning->GetConfiguration();
    if (!config)
        return;

    SensorConfig sensor;
    sensor.SetDefaults();
    if (!config->Set(sensor) && !Check(positioning))
        return;
    SerialConnectionConfig serial;
    serial.baudRate.Set(setting.baudRate);
    serial.port.Set(setting.gpsPort);
    serial.portPrefix.SetText(setting.portPrefix);
    if (!config->Set(serial) && !Check(positioning))
        return;

    // Drops the object without notifying the position listeners. HasFix then gives false until
    // OnPosition stores a valid fix.
    ReleasePosition();
    if (!positioning->Control(kPosSysStop) && !Check(positioning))
        return;
    if (simulating_) {
        NotifySimulationState(kSimulationEnded);
        simulating_ = false;
    }
    ReinitTuner();

    PositionerConfig positioner;
    switch (setting.connectionType) {
    case kGpsConnectionSerial:
        positioner.sensorSelection.Set(kSensorSerial);
        break;
    // GPS data comes through the tuner's data connection here, so a tuner that does not open ends
    // the start. In the two TMC cases below the GPS has a source of its own, and the result of
    // OpenTuner is ignored.
    case kGpsConnectionTuner: {
        positioner.sensorSelection.Set(kSensorParserSerial);
        six::IntfPtr<IDataConnection> connection;
        GetContext()->GetTunerDataConnection(true, connection);
        positioner.connectionSettings = connection;
        if (!OpenTuner(setting.gpsPort))
            return;
        break;
    }
    case kGpsConnectionSerialTmc:
        positioner.sensorSelection.Set(kSensorSerial);
        // With GPS on port 1 and no TMC port set, this opens port 2.
        OpenTuner(setting.EffectiveTmcPort());
        break;
    case kGpsConnectionDriverTmc:
        positioner.sensorSelection.Set(kSensorGpsDriver);
        OpenTuner(setting.EffectiveTmcPort());
        break;
    }
    if (!config->Set(positioner) && !Check(positioning))
        return;
    StartLogs(positioning, true);
    if (!positioning->Control(kPosSysStart) && !Check(positioning))
        return;
    StartLogs(positioning, false);
    running_ = true;
}

bool GPSManagerImpl::StartSimulation(const std::wstring& path)
{
    return StartReplay(path, false);
}

bool GPSManagerImpl::StartReplay(const std::wstring& path, bool held)
{
    std::lock_guard control(controlLock_);
    if (!IsNaviLibOpen(GetContext()))
        return false;
    if (HasRdsExtension(path)) {
        // A path that already names the replay file is not copied, since source and target would
        // be the same file.
        if (!EqualNoCase(path, kRdsReplayPath)) {
            ReinitTuner();
            // Device paths never leave the device root; a file that cannot be copied starts
            // no replay of an older recording.
            // A copy a kill stopped earlier left its file beside the replay: only this copies there.
            plat::RemoveStaleCopies(DirectoryOfPath(kRdsReplayPath));
            if (!plat::CopyFile(path, kRdsReplayPath, false))
                return false;
        }
        // Saved only when no RDS replay is running. A second one in a row would otherwise save the
        // first one's tuner setting with port 0, and StopSimulation would bring that back instead
        // of the receiver.
        if (!simulating_ || !rdsSimulation_)
            settingBeforeRds_ = setting_;
        StartLocked(GpsPortSetting(kGpsConnectionTuner, 0, 0, 38400, L"COM"));
        // Set after StartLocked, which clears simulating_ and reports the end of a replay that was
        // running before.
        simulating_ = true;
        rdsSimulation_ = true;
        return true;
    }
    six::RefCntPtr<PositioningSystem> positioning = GetPositioning();
    if (!positioning)
        return false;
    if (!positioning->Control(kPosSysStop) && !Check(positioning))
        return false;
    ReinitTuner();
    running_ = false;
    // Asked before the start, so that the hold is in place when the first position comes. The call
    // is made with false as well, so a new replay does not depend on what was asked for the last
    // one.
    positioning->HoldReplay(held);
    NotifySimulationState(kSimulationSettingUp);

    // Listeners have been told that a simulation is being set up, so each failure from here on
    // must also send the failed state. The returns above come before that notice and send none.
    auto failed = [&] {
        NotifySimulationState(kSimulationFailed);
        return false;
    };
    six::RefCntPtr<PosConfigManager> config = positioning->GetConfiguration();
    if (!config)
        return failed();
    PositionerConfig positioner;
    positioner.sensorSelection.Set(kSensorSimulation);
    if (!config->Set(positioner) && !Check(positioning))
        return failed();
    SimulationConfig simulation;
    simulation.demoFileName.SetText(path);
    if (!config->Set(simulation) && !Check(positioning))
        return failed();
    StartLogs(positioning, true);
    if (!positioning->Control(kPosSysStart) && !Check(positioning))
        return failed();
    StartLogs(positioning, false);
    if (rdsSimulation_) {
        // A demo file replaces a running RDS replay: its stop restores what was before that.
        setting_ = settingBeforeRds_;
        rdsSimulation_ = false;
    }
    // StopSimulation compares this with the configured replay to decide what to start next.
    simulationFile_ = path;
    NotifySimulationState(kSimulationStarted);
    simulating_ = true;
    return true;
}

uint32_t GPSManagerImpl::StartSimulationAndWait(const std::wstring& path, uint32_t milliseconds, bool held)
{
    // Reset before the start, so a fix from earlier does not count, while one that arrives between
    // the start and the wait stays signalled. The result of StartReplay is not looked at; the
    // control lock is free again during the wait.
    fixEvent_->Reset();
    StartReplay(path, held);
    return plat::WaitForObject(fixEvent_.get(), milliseconds);
}

void GPSManagerImpl::HoldSimulation(bool hold)
{
    // No control lock: a hold is asked from the positioning thread, which a start or stop
    // under that lock may be waiting for.
    if (six::RefCntPtr<PositioningSystem> positioning = GetPositioning())
        positioning->HoldReplay(hold);
}

void GPSManagerImpl::HoldSimulationAt(const GeoPoint& point)
{
    if (six::RefCntPtr<PositioningSystem> positioning = GetPositioning())
        positioning->HoldReplayAt(point);
}

bool GPSManagerImpl::WaitForSimulationHeld(uint32_t milliseconds)
{
    six::RefCntPtr<PositioningSystem> positioning = GetPositioning();
    if (!positioning)
        return true;
    const uint32_t start = plat::GetTickCount();
    while (positioning->IsReplayHoldAsked() && !positioning->IsReplayHeld()) {
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to
        // 0x00000010 it gives 32. The hold is tested before the time, so one reached during the
        // last sleep still counts, and a time of 0 only looks once.
        if (plat::GetTickCount() - start >= milliseconds)
            return false;
        plat::Sleep(kHoldPollMs);
    }
    return true;
}

bool GPSManagerImpl::SetActive(bool active)
{
    std::lock_guard control(controlLock_);
    return SetActiveLocked(active);
}

bool GPSManagerImpl::SetActiveLocked(bool active)
{
    if (!IsNaviLibOpen(GetContext()))
        return false;
    if (active) {
        if (!running_)
            StartLocked(setting_);
        return true;
    }
    // Nothing to stop. A demo replay runs with running_ false, which is why StopSimulation sets
    // the flag before it calls here.
    if (!running_)
        return true;
    six::RefCntPtr<PositioningSystem> positioning = GetPositioning();
    if (positioning && !positioning->Control(kPosSysStop) && !Check(positioning))
        return false;
    ReinitTuner();
    // Listeners get an object of class kGpsNoData, so they do not go on showing the last place. It
    // is sent after the stop, so that a position still on its way does not replace it.
    GPSPositionPtr empty(new (std::nothrow) GPSPositionImpl(GetContext(), kGpsNoData, PositionInfo(), 0));
    SetPositionObject(empty);
    running_ = false;
    // Clearing the flag here also keeps the restart in StopSimulation from reporting the end a
    // second time in StartLocked.
    if (simulating_) {
        NotifySimulationState(kSimulationEnded);
        simulating_ = false;
    }
    return true;
}

bool GPSManagerImpl::StopSimulation()
{
    std::lock_guard control(controlLock_);
    if (!simulating_)
        return false;
    // With "loop" configured, stopping "route" starts "loop" again, while stopping "loop" itself
    // goes on below and brings the receiver back.
    if (!rdsSimulation_ && !configuredReplay_.empty() && !EqualNoCase(simulationFile_, configuredReplay_)) {
        // A replay over the configured one (a simulated route): that one comes back rather
        // than a receiver that was never started.
        running_ = true;
        SetActiveLocked(false);
        running_ = false;
        return StartSimulation(configuredReplay_);
    }
    running_ = true;
    SetActiveLocked(false);
    if (rdsSimulation_) {
        // The replay ran through the receiver start with its own setting: the receiver comes
        // back with the setting stored before it.
        setting_ = settingBeforeRds_;
        rdsSimulation_ = false;
    }
    // SetActiveLocked(true) starts the receiver only when this flag is false, so it is cleared
    // whatever the stop above returned.
    running_ = false;
    const bool result = SetActiveLocked(true);
    simulating_ = false;
    return result;
}

void GPSManagerImpl::SetSimulationSpeed(float speed)
{
    std::lock_guard control(controlLock_);
    six::RefCntPtr<PositioningSystem> positioning = GetPositioning();
    if (!simulating_ || !IsNaviLibOpen(GetContext()) || !positioning || !positioning->GetConfiguration())
        return;
    SimulationConfig simulation;
    simulation.speed.Set(speed);
    if (!positioning->GetConfiguration()->Set(simulation))
        Check(positioning);
}

float GPSManagerImpl::GetSimulationSpeed()
{
    std::lock_guard control(controlLock_);
    six::RefCntPtr<PositioningSystem> positioning = GetPositioning();
    // -1 stands for no running replay, here and in GetSimulationPosition.
    if (!simulating_ || !IsNaviLibOpen(GetContext()) || !positioning || !positioning->GetConfiguration())
        return -1.0f;
    SimulationConfig simulation;
    if (!positioning->GetConfiguration()->Get(simulation))
        Check(positioning);
    return simulation.speed.Value();
}

void GPSManagerImpl::SetSimulationPosition(int32_t position)
{
    std::lock_guard control(controlLock_);
    six::RefCntPtr<PositioningSystem> positioning = GetPositioning();
    if (!simulating_ || !IsNaviLibOpen(GetContext()) || !positioning || !positioning->GetConfiguration())
        return;
    SimulationConfig simulation;
    simulation.filePosition.Set(position);
    if (!positioning->GetConfiguration()->Set(simulation))
        Check(positioning);
}

int32_t GPSManagerImpl::GetSimulationPosition()
{
    std::lock_guard control(controlLock_);
    six::RefCntPtr<PositioningSystem> positioning = GetPositioning();
    if (!simulating_ || !IsNaviLibOpen(GetContext()) || !positioning || !positioning->GetConfiguration())
        return -1;
    SimulationConfig simulation;
    if (!positioning->GetConfiguration()->Get(simulation))
        Check(positioning);
    return simulation.filePosition.Value();
}

bool GPSManagerImpl::Suspend(bool suspend)
{
    std::lock_guard control(controlLock_);
    if (!IsNaviLibOpen(GetContext()))
        return false;
    six::RefCntPtr<PositioningSystem> positioning = GetPositioning();
    if (!positioning || !positioning->GetConfiguration())
        return false;
    PositionerConfig positioner;
    if (!positioning->GetConfiguration()->Get(positioner) && !Check(positioning))
        return false;
    // With no sensor selected there is nothing to suspend or resume, which counts as success.
    if (positioner.sensorSelection.Value() == kSensorNone)
        return true;
    // running_ and simulating_ stay as they are, so a resume carries on with the same receiver or
    // replay. A failure that is not severe is returned as true.
    if (!positioning->Control(suspend ? kPosSysSuspend : kPosSysResume))
        return Check(positioning);
    return true;
}

bool GPSManagerImpl::DetectReceiver(GpsPortSetting& out, int32_t connectionType, GpsDetectionListener* listener,
                                    bool bluetooth, uint16_t port, const wchar_t* prefix)
{
    // Held through the whole probing, so other control calls wait until detection ends.
    std::lock_guard control(controlLock_);
    std::vector<int32_t> candidates;
    const bool given = port != 65535;
    if (given)
        candidates.push_back(port);
    else
        BuildCandidatePorts(candidates, bluetooth, kinds_);
    if (candidates.empty())
        return false;
    if (listener)
        listener->ReviewCandidates(candidates);
    // Probing writes wake-up bytes: only ports on the allow-list are opened.
    if (!(given && bluetooth)) {
        // Candidates 1, 2 and 7 with "1|7" as ProbePorts leave 1 and 7; an empty ProbePorts leaves
        // none. A given Bluetooth port is exempt because it is taken over below without probing.
        std::erase_if(candidates, [&](int32_t p) {
            return std::find(probePorts_.begin(), probePorts_.end(), p) == probePorts_.end();
        });
        if (candidates.empty())
            return false;
    }
    // Found rates are stored in 16 bits, so an entry here must not exceed 65535: 57600 fits,
    // 115200 would not.
    const std::vector<int32_t> bauds = {38400, 4800, 9600, 19200, 57600};
    // Stops the receiver so that its port is free for probing. The returns above leave it running;
    // after this point it stays stopped until the caller starts it again.
    SetActiveLocked(false);
    if (given && bluetooth) {
        out.gpsPort = static_cast<uint16_t>(candidates.empty() ? port : candidates[0]);
        if (prefix)
            out.SetPrefix(prefix);
        out.baudRate = 38400;
    } else {
        NmeaPortDetector detector;
        detector.SetRounds(1);
        if (!detector.Run(listener, candidates, bauds))
            return false;
        out.gpsPort = static_cast<uint16_t>(detector.GetFoundPort());
        out.baudRate = static_cast<uint16_t>(detector.GetFoundBaudRate());
    }
    DebugTrace(L"GPS detected on:\nPort: %ls%d:\nBaud: \tCBR_%d\n", prefix ? prefix : L"", out.gpsPort, out.baudRate);
    switch (connectionType) {
    case kGpsConnectionTuner:
        // Replaces the rate found by probing: a tuner detected at 4800 is still reported with
        // 38400.
        out.baudRate = 38400;
        out.connectionType = kGpsConnectionTuner;
        break;
    case kGpsConnectionSerialTmc:
        out.connectionType = kGpsConnectionSerialTmc;
        // Filled in only when the current setting names no TMC port: GPS found on 1 gives 2, on 4
        // gives 1. Otherwise out keeps the TMC port the caller passed in.
        if (setting_.tmcPort == 0)
            out.tmcPort = out.gpsPort == 1 ? 2 : 1;
        break;
    default:
        out.connectionType = kGpsConnectionSerial;
        break;
    }
    return true;
}

void GPSManagerImpl::OnPosition(const PositionInfo* position)
{
    // Runs on the positioning thread and must not take controlLock_: a stop holds that lock while
    // it waits for this thread.
    if (!position)
        return;
    const int32_t fixClass = ClassifyFix(*position);
    if (fixClass == kGpsValidFix)
        UpdateGradient(position->matchedPosition, WholeMetres(position->gps.altitude));
    // Positions without a valid fix carry the last gradient on. If the allocation fails, the
    // previous object stays current and no listener is called.
    GPSPositionPtr object(new (std::nothrow) GPSPositionImpl(GetContext(), fixClass, *position, gradient_));
    if (object)
        SetPositionObject(object);
    if (fixClass == kGpsValidFix)
        fixEvent_->Set();
}

int32_t GPSManagerImpl::ClassifyFix(const PositionInfo& position)
{
    double h = position.gps.hdop;
    // A non-negative HDOP at exactly 0/0 is treated as no fix. This must come before the dead
    // reckoning test, which overrides it: HDOP 1.2 at 0/0 gives kGpsNoFix, but kGpsValidFix when
    // dead reckoned.
    if (h >= 0.0 && position.gps.longitude == 0.0f && position.gps.latitude == 0.0f)
        h = -1.0;
    if (position.deadReckoned == 1)
        h = 0.0;
    // The HDOP truncated toward zero: -2 (no data) covers (-3, -2]; any value >= 0 is a fix.
    // Compared as a float, so a damaged value never overflows an integer.
    if (h >= 0.0)
        return kGpsValidFix;
    if (h <= -2.0 && h > -3.0)
        return kGpsNoData;
    return kGpsNoFix;
}

void GPSManagerImpl::UpdateGradient(const GeoPoint& point, int32_t altitude)
{
    // A longitude of exactly 0 marks that there is no reference point yet; the first point only
    // sets it.
    if (lastPoint_.x == 0.0f) {
        lastPoint_ = point;
        lastAltitude_ = altitude;
        return;
    }
    const double d = FlatDistance(lastPoint_, point.x, point.y);
    const double delta = static_cast<double>(altitude) - static_cast<double>(lastAltitude_);
    // Leaves the reference where it is, so short steps add up: at distances of 20, 40 and 60 from
    // it, only the third is evaluated.
    if (d < 50.0)
        return;
    // Moved before the checks below, so a stretch that is rejected is not measured again with the
    // next point.
    lastPoint_ = point;
    lastAltitude_ = altitude;
    if (std::fabs(delta) < 0.4) {
        gradient_ = 0;
        return;
    }
    // Longer gaps and larger height jumps keep the old gradient. A rise of 6 over 120 gives 5
    // percent; a fall of 8 over 150 gives -5.33, truncated to -5; 70 over 60 is above 100 percent
    // and is ignored.
    if (d <= 500.0 && std::fabs(delta) <= 100.0) {
        const double g = delta / d * 100.0;
        if (g > -100.0 && g < 100.0)
            gradient_ = static_cast<int32_t>(g);
    }
}
