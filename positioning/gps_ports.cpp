/*
 * Finds the serial port of a GPS receiver by listening for "$GP". The candidates come from the GPS
 * driver's registry settings or, when these name no port, from the serial port list filtered by
 * driver names. One probe thread per candidate then tries the baud rates in turn and reports to
 * the detector through events that the probes share. The detector's own thread collects these
 * events, stops the probes and sets a success or failure event, for which Run keeps its caller
 * waiting. Probes must be joined before they or the events go away, because their threads use
 * both.
 */
#include "positioning/gps_ports.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <filesystem>

#include "platform/clock.h"
#include "base/system.h"
#include "platform/registry.h"
#include "platform/serial_port.h"
#include "platform/text.h"

namespace {

const wchar_t kGpsDriverKey[] = L"\\System\\CurrentControlSet\\GPS Intermediate Driver";

// The search is case-sensitive and finds a name at any position, so "Serial" matches the key
// "Serial2" but "SERIAL" does not. Empty names are passed over because an empty string is found in
// every text and would match all ports.
bool MatchesAny(const std::vector<std::wstring>& names, const std::wstring& key, const std::wstring& friendly)
{
    for (const std::wstring& name : names)
        if (!name.empty() && (key.find(name) != std::wstring::npos || friendly.find(name) != std::wstring::npos))
            return true;
    return false;
}

// Here case does not matter, unlike in ParseComPortName. The length test comes first and guards
// the three index reads.
bool IsComPrefix(const std::wstring& prefix)
{
    return prefix.size() == 3 && std::towupper(prefix[0]) == L'C' && std::towupper(prefix[1]) == L'O' &&
           std::towupper(prefix[2]) == L'M';
}

} // namespace

GpsPortKinds GpsPortKinds::Defaults(const std::wstring& extraGpsNames)
{
    GpsPortKinds kinds;
    kinds.serial = {L"serial", L"Serial"};
    kinds.bluetooth = {L"BT", L"Bt", L"Bluetooth", L"BlueTooth", L"BLUETOOTH", L"bluetooth"};
    // These names only rule out ports that matched a serial name. "S2410 IRDA2410" below contains
    // "IR" and is still accepted, because BuildCandidatePorts tests the GPS names first.
    kinds.excluded = {L"Ir", L"IR", L"USB", L"usb", L"BTIB", L"BtIB", L"Data", L"Cmd"};
    kinds.gps = {L"GPS", L"Gps", L"NAVI", L"Navi", L"S2410 IRDA2410"};
    size_t start = 0;
    // With "A||BC" the pieces are "A", an empty one that is skipped, and "BC". The last piece has
    // no separator after it and runs to the end of the text; start then becomes 6, past the size
    // of 5, and the loop ends.
    while (start <= extraGpsNames.size()) {
        size_t end = extraGpsNames.find(L'|', start);
        if (end == std::wstring::npos)
            end = extraGpsNames.size();
        if (end > start)
            kinds.gps.push_back(extraGpsNames.substr(start, end - start));
        start = end + 1;
    }
    return kinds;
}

// Reading stops at the first character that is no digit, so "COM7:" gives 7. "COM:" has no digits
// and gives -1, as does "COM100000", since numbers must stay below 100000.
int32_t ParseComPortName(const std::wstring& text)
{
    if (text.size() < 4 || text.compare(0, 3, L"COM") != 0)
        return -1;
    size_t i = 3;
    int64_t number = 0;
    // The limit is tested before each digit is added, so the number cannot grow beyond 999999,
    // however long the text is.
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9' && number < 100000)
        number = number * 10 + (text[i++] - L'0');
    if (i == 3 || number >= 100000)
        return -1;
    return static_cast<int32_t>(number);
}

// Rebuilds the list from nothing. Clearing the map invalidates the cursor, so it has to be set
// again at the end; iteration then restarts at the lowest port number.
void SerialPortList::Refresh()
{
    ports_.clear();
    for (const plat::SerialPortEntry& entry : plat::ListSerialPorts()) {
        // When two entries carry the same number, the first one is kept.
        if (!IsComPrefix(entry.prefix) || ports_.count(entry.number))
            continue;
        std::wstring keyName;
        std::wstring friendly;
        std::wstring keyPath;
        if (plat::RegReadString(L"\\Drivers\\Active\\" + plat::SerialPortName(L"COM", entry.number), L"Key", keyPath) &&
            !keyPath.empty()) {
            const size_t slash = keyPath.find_last_of(L'\\');
            // A key path ending in "\Serial2" gives the key name "Serial2"; a path without a
            // backslash is taken whole.
            keyName = slash == std::wstring::npos ? keyPath : keyPath.substr(slash + 1);
            // The result is not tested, because a driver without a friendly name is still listed
            // under its key name.
            plat::RegReadString(keyPath, L"FriendlyName", friendly);
        } else {
            // Without an active driver key the host device's file name stands in, so "/dev/ttyS0"
            // becomes "ttyS0" and the friendly name stays empty.
            keyName = plat::Utf8ToWide(std::filesystem::path(entry.hostPath).filename().string());
        }
        ports_.emplace(entry.number, std::make_pair(keyName, friendly));
    }
    cursor_ = ports_.begin();
}

// Advancing an iterator that is already at the end is undefined behaviour, so a further call there
// does nothing.
void SerialPortList::Next()
{
    if (cursor_ != ports_.end())
        ++cursor_;
}

int32_t SerialPortList::GetPort() const
{
    return cursor_ == ports_.end() ? -1 : cursor_->first;
}

std::wstring SerialPortList::GetKeyName() const
{
    return cursor_ == ports_.end() ? L"" : cursor_->second.first;
}

std::wstring SerialPortList::GetFriendlyName() const
{
    return cursor_ == ports_.end() ? L"" : cursor_->second.second;
}

// Port 4 with the prefix "COM" and the key name "Serial2" gives "COM4: Serial2" when there is no
// friendly name. A null prefix counts as empty, and the text is cut to 260 characters.
std::wstring SerialPortList::GetDisplayText(const wchar_t* prefix) const
{
    if (cursor_ == ports_.end())
        return L"";
    const std::wstring& name = cursor_->second.second.empty() ? cursor_->second.first : cursor_->second.second;
    std::wstring text = std::wstring(prefix ? prefix : L"") + std::to_wstring(cursor_->first) + L": " + name;
    if (text.size() > 260)
        text.resize(260);
    return text;
}

// Appends one port number on success and leaves the vector as it was on failure.
// BuildCandidatePorts relies on this when it goes on to scan the port list.
bool GetGpsDriverPort(std::vector<int32_t>& out)
{
    const std::wstring root = kGpsDriverKey;
    std::wstring enabled;
    // The registry stand-in keeps no empty keys: the driver counts as configured when the
    // values below can be read; an unreadable "IsEnabled" counts as 1.
    int32_t isEnabled = 1;
    if (plat::RegReadString(root, L"IsEnabled", enabled)) {
        wchar_t* end = nullptr;
        // Base 0 also accepts hexadecimal text, so "0x1" enables the driver just as "1" does. When
        // no digits can be read, end stays at the start of the text and the default of 1 holds.
        const long value = std::wcstol(enabled.c_str(), &end, 0);
        if (end != enabled.c_str())
            isEnabled = static_cast<int32_t>(value);
    }
    std::wstring port;
    if (isEnabled == 1) {
        if (!plat::RegReadString(root + L"\\Multiplexer", L"DriverInterface", port))
            return false;
    } else {
        std::wstring driver;
        // CurrentDriver names the subkey that holds CommPort. The left side of the "or" runs
        // first, so driver is filled before the second path is built from it.
        if (!plat::RegReadString(root + L"\\Drivers", L"CurrentDriver", driver) ||
            !plat::RegReadString(root + L"\\Drivers\\" + driver, L"CommPort", port))
            return false;
    }
    const int32_t number = ParseComPortName(port);
    if (number < 0)
        return false;
    out.push_back(number);
    return true;
}

// A port named by the GPS driver ends the search at once. Otherwise a GPS name is enough to accept
// a port whatever the bluetooth flag says, while a serial name needs the right kind and no
// excluded name. The result holds at least one port.
bool BuildCandidatePorts(std::vector<int32_t>& out, bool bluetooth, const GpsPortKinds& kinds)
{
    if (GetGpsDriverPort(out))
        return true;
    for (SerialPortList list; list.GetPort() != -1; list.Next()) {
        const std::wstring key = list.GetKeyName();
        const std::wstring friendly = list.GetFriendlyName();
        bool candidate = MatchesAny(kinds.gps, key, friendly);
        if (!candidate && MatchesAny(kinds.serial, key, friendly)) {
            const bool isBluetooth = MatchesAny(kinds.bluetooth, key, friendly);
            // A port with the key "Serial2" and the friendly name "BT Serial" is accepted in a
            // Bluetooth search and dropped in the other one.
            candidate = bluetooth == isBluetooth && !MatchesAny(kinds.excluded, key, friendly);
        }
        if (candidate)
            out.push_back(list.GetPort());
    }
    // Port 1 goes last as an extra candidate when Bluetooth is not wanted: {4} becomes {4, 1}, and
    // {1, 4} stays as it is. The step after this one gives port 1 to an empty list in both kinds
    // of search.
    if (!bluetooth && !out.empty() && std::find(out.begin(), out.end(), 1) == out.end())
        out.push_back(1);
    if (out.empty())
        out.push_back(1);
    return true;
}

// Probe.

NmeaPortProbe::NmeaPortProbe(int32_t port, plat::Event* found, plat::Event* gaveUp, plat::Event* openFailed,
                             int32_t rounds)
    : found_(found), gaveUp_(gaveUp), openFailed_(openFailed), rounds_(rounds)
{
    settings_.portNumber = port;
}

// The thread works on this object's members, so it must have ended before they are destroyed.
NmeaPortProbe::~NmeaPortProbe()
{
    Stop();
}

bool NmeaPortProbe::Start()
{
    started_ = CNavWorkerThread::Start(&NmeaPortProbe::ThreadJob, this);
    // A thread that did not start will not set this flag itself, and the detector would go on
    // waiting for the probe until its budget ran out.
    if (!started_)
        ended_ = true;
    return started_;
}

uint32_t NmeaPortProbe::ThreadJob(void* self)
{
    auto* probe = static_cast<NmeaPortProbe*>(self);
    const int32_t result = probe->DetectNmeaPort();
    // The event is set before ended_. In the other order the detector could see that all probes
    // had ended with no event pending, and give up although a port was found.
    if (result == kProbeNmeaDetected)
        probe->found_->Set();
    probe->ended_ = true;
    return static_cast<uint32_t>(result);
}

void NmeaPortProbe::Stop()
{
    // The flag is set before the read is interrupted, so the woken thread finds the request.
    stop_ = true;
    port_.Interrupt();
    // The thread sees the request within one wait slice and closes the port itself, so the
    // port is never closed under a read.
    if (started_) {
        Join();
        started_ = false;
    }
}

// Runs through all baud rates once per round and gives each up to 6 seconds. A port that cannot be
// opened ends the whole probe, not just the trial at this rate.
int32_t NmeaPortProbe::DetectNmeaPort()
{
    if (bauds_.empty())
        return kProbeNothingFound;
    for (int32_t round = 0; round < rounds_; ++round) {
        for (int32_t baud : bauds_) {
            status_ = kProbeTrying;
            settings_.baudRate = baud;
            baudRate_ = baud;
            // Text received at the previous rate must not join with the new bytes.
            received_.clear();
            if (stop_) {
                status_ = kProbeFailed;
                return kProbeStopped;
            }
            if (!port_.Open(settings_)) {
                status_ = kProbeFailed;
                openFailed_->Set();
                return kProbeOpenFailed;
            }
            const uint64_t start = plat::GetTickCount64();
            while (plat::GetTickCount64() - start < kTrialMilliseconds) {
                if (stop_) {
                    status_ = kProbeFailed;
                    port_.Close();
                    return kProbeStopped;
                }
                std::array<uint8_t, 32> bytes{};
                int32_t n = 0;
                if (port_.WaitForData())
                    n = port_.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
                // A silent port gets the wake-up bytes after each wait that brings no data, until
                // the trial time is over.
                if (n <= 0) {
                    port_.Write(kWakeUp, sizeof(kWakeUp));
                    continue;
                }
                for (int32_t i = 0; i < n; ++i)
                    received_.push_back(static_cast<wchar_t>(bytes[static_cast<size_t>(i)]));
                // The search covers all text of this trial, so a "$G" at the end of one read and a
                // "P" at the start of the next are still found.
                if (received_.find(L"$GP") != std::wstring::npos) {
                    DebugTrace("NMEA detected on port %d\n", settings_.portNumber);
                    // The status is stored before ThreadJob signals the find, because the detector
                    // picks the port by this status when the event wakes it.
                    status_ = kProbeFound;
                    port_.Close();
                    return kProbeNmeaDetected;
                }
            }
            status_ = kProbeGaveUp;
            port_.Close();
            gaveUp_->Set();
        }
    }
    return kProbeNothingFound;
}

// Detector.

NmeaPortDetector::NmeaPortDetector()
    : foundEvent_(plat::Event::Create(false, false)), successEvent_(plat::Event::Create(false, false)),
      failureEvent_(plat::Event::Create(false, false)), stopEvent_(plat::Event::Create(false, false)),
      probeFoundEvent_(plat::Event::Create(false, false)), gaveUpEvent_(plat::Event::Create(false, false)),
      openFailedEvent_(plat::Event::Create(false, false))
{}

// The detector's thread has to be gone before the probes are stopped here, since it works on the
// same probe list.
NmeaPortDetector::~NmeaPortDetector()
{
    Cancel();
    Join();
    StopAllProbes();
}

void NmeaPortDetector::Cancel()
{
    if (stopEvent_)
        stopEvent_->Set();
}

// Ports do not count, because the probes run side by side: 3 rates in 2 rounds make 36000 ms for
// one port or for ten.
uint32_t NmeaPortDetector::Budget() const
{
    return static_cast<uint32_t>(bauds_.size()) * static_cast<uint32_t>(rounds_) * NmeaPortProbe::kTrialMilliseconds;
}

bool NmeaPortDetector::Run(GpsDetectionListener* listener, const std::vector<int32_t>& ports,
                           const std::vector<int32_t>& bauds)
{
    if (!foundEvent_ || !successEvent_ || !failureEvent_ || !stopEvent_ || !probeFoundEvent_ || !gaveUpEvent_ ||
        !openFailedEvent_)
        return false;
    bauds_.insert(bauds_.end(), bauds.begin(), bauds.end());
    std::vector<int32_t> seen;
    for (int32_t port : ports) {
        // A repeated port gets no second probe, as two threads would compete for the same device.
        if (std::find(seen.begin(), seen.end(), port) != seen.end())
            continue;
        seen.push_back(port);
        auto probe = std::make_unique<NmeaPortProbe>(port, probeFoundEvent_.get(), gaveUpEvent_.get(),
                                                     openFailedEvent_.get(), rounds_);
        probe->SetBaudRates(bauds_);
        probes_.push_back(std::move(probe));
    }
    if (probes_.empty())
        return false;
    // With 3 ports, 2 rates and 2 rounds, a port is worth 33 percent and each of its 4 trials 8.
    // The early return for an empty probe list keeps the divisor above zero.
    stepPerPort_ = 100 / static_cast<int32_t>(probes_.size());
    const int32_t trials = static_cast<int32_t>(bauds_.size()) * rounds_;
    stepPerBaud_ = trials > 0 ? stepPerPort_ / trials : 0;
    // Listener and progress are set before the thread starts, because the thread uses both.
    listener_ = listener;
    progress_ = 0;
    if (listener_)
        listener_->SetProgress(0);
    // A thread that cannot start is never waited for.
    if (!CNavWorkerThread::Start(&NmeaPortDetector::ThreadJob, this)) {
        probes_.clear();
        return false;
    }
    // The loop ends within its budget; the found wait and the probes' stops add little.
    const uint32_t limit =
        Budget() +
        static_cast<uint32_t>(probes_.size()) * static_cast<uint32_t>(waitFactor_) * static_cast<uint32_t>(rounds_) +
        10000u;
    // Failure stands first, so success is reported as kWaitObject0 + 1, the value compared in the
    // return statement.
    plat::WaitObject* ends[] = {failureEvent_.get(), successEvent_.get()};
    uint32_t result = plat::WaitForObjects(ends, limit);
    // The second wait may be unlimited because DetectionThread sets one of the two events
    // whichever way its loop ends.
    if (result == plat::kWaitTimeout) {
        Cancel();
        result = plat::WaitForObjects(ends, plat::kInfinite);
    }
    Join();
    StopAllProbes();
    return result == plat::kWaitObject0 + 1;
}

uint32_t NmeaPortDetector::ThreadJob(void* self)
{
    static_cast<NmeaPortDetector*>(self)->DetectionThread();
    return 0;
}

// The loop's return value is not used; a find is passed on through foundEvent_. The probes are
// stopped before the outcome is signalled, so their ports are closed by then.
void NmeaPortDetector::DetectionThread()
{
    DetectionLoop();
    StopAllProbes();
    const uint32_t wait =
        static_cast<uint32_t>(probes_.size()) * static_cast<uint32_t>(waitFactor_) * static_cast<uint32_t>(rounds_);
    if (plat::WaitForObject(foundEvent_.get(), wait) == plat::kWaitObject0)
        successEvent_->Set();
    else
        failureEvent_->Set();
}

// Runs on the detector's thread, so the listener must accept calls from a thread other than the
// one that called Run.
void NmeaPortDetector::AddProgress(int32_t step)
{
    progress_ = std::min(progress_ + step, 100);
    if (listener_)
        listener_->SetProgress(progress_);
}

// Only sets the stop event; the loop then ends at its next wait.
bool NmeaPortDetector::CheckCancel()
{
    if (listener_ && listener_->IsCancelled()) {
        stopEvent_->Set();
        return true;
    }
    return false;
}

int32_t NmeaPortDetector::DetectionLoop()
{
    constexpr uint32_t kSlice = 250; // how often a cancel request is looked for
    // Old signals are cleared before the probes start, since a reset after that could wipe out a
    // quick find.
    foundEvent_->Reset();
    probeFoundEvent_->Reset();
    // The stop event is not reset: a cancel that came before the loop still counts.
    for (auto& probe : probes_)
        probe->Start();
    const uint32_t budget = Budget();
    if (budget == 0)
        return -1;
    const uint64_t start = plat::GetTickCount64();
    for (;;) {
        const uint64_t elapsed = plat::GetTickCount64() - start;
        if (elapsed >= budget)
            return -1;
        // Every probe has ended and what they signalled is counted: nothing more can come.
        if (std::all_of(probes_.begin(), probes_.end(), [](const auto& p) { return p->HasEnded(); }) &&
            !probeFoundEvent_->IsSet() && !gaveUpEvent_->IsSet() && !openFailedEvent_->IsSet())
            return -1;
        plat::WaitObject* events[] = {stopEvent_.get(), probeFoundEvent_.get(), gaveUpEvent_.get(),
                                      openFailedEvent_.get()};
        // The elapsed time is below the budget here, so the subtraction cannot wrap. With 100 ms
        // left the wait is 100 ms, not 250.
        const uint32_t wait = std::min<uint32_t>(kSlice, static_cast<uint32_t>(budget - elapsed));
        switch (plat::WaitForObjects(events, wait)) {
        case plat::kWaitObject0:
            return 35;
        case plat::kWaitObject0 + 1:
            // The event does not tell which probe set it, so the status decides. If two ports were
            // found, the one earlier in the candidate order wins.
            for (auto& probe : probes_) {
                if (probe->GetStatus() == kProbeFound) {
                    foundPort_ = probe->GetPort();
                    foundBaud_ = probe->GetBaudRate();
                    foundEvent_->Set();
                    AddProgress(100);
                    return 1;
                }
            }
            break;
        case plat::kWaitObject0 + 2:
            AddProgress(stepPerBaud_);
            CheckCancel();
            break;
        case plat::kWaitObject0 + 3:
            // A port that failed to open makes no further trials, so its full share is added at
            // once.
            AddProgress(stepPerPort_);
            CheckCancel();
            break;
        case plat::kWaitTimeout:
            CheckCancel();
            break;
        default:
            DebugTrace(" in WAIT_FAILED ");
            return -1;
        }
    }
}

// May be called repeatedly, as Stop joins a started thread only once.
void NmeaPortDetector::StopAllProbes()
{
    for (auto& probe : probes_)
        probe->Stop();
}
