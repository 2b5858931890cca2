/*
 * Turns a line-based tuner stream, read live from a serial port or replayed from a recording, into
 * records for listeners, and turns tuner commands into text lines for the receiver. Open prepares
 * the source and starts a reader thread, which parses each line and hands the record to Deliver to
 * be logged, folded into the state and passed on. State shared with that thread is guarded by
 * lock_; listeners are copied under it and called after its release, so they may call the getters.
 * Close stops and joins the reader before the source is released.
 */
#include "platform/tmc_tuner.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/clock.h"

namespace plat {
namespace {

// A recorded file is read whole; a larger one is refused rather than half replayed.
constexpr int64_t kMaxRecordingSize = 64 * 1024 * 1024;
// The longest stream line kept; longer ones are dropped up to their end.
constexpr size_t kMaxLineLength = 255;
// Every wait of the reader is at most this long, so that Close never waits longer.
constexpr uint32_t kWaitSlice = 50;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Takes digits only: no sign, no blanks. Ten digits hold 4294967295, and even ten nines fit in 64
// bits, so one range check after the loop is enough. out is untouched on failure.
bool ParseDecimal(std::string_view text, uint32_t max, uint32_t& out)
{
    if (text.empty() || text.size() > 10)
        return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + uint64_t(c - '0');
    }
    if (v > max)
        return false;
    out = uint32_t(v);
    return true;
}

// Needed because lines are split at the line feed alone and still carry their carriage return.
std::string_view StripLineEnd(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    return line;
}

} // namespace

// out is replaced only on success, and then keeps the time it came with, since stream lines carry
// none. ParseRecordedLine relies on this.
bool ParseTunerLine(std::string_view line, TunerRecord& out)
{
    line = StripLineEnd(line);
    if (line.empty())
        return false;
    TunerRecord r;
    r.time = out.time;
    if (line[0] == '$') {
        // Printable ASCII only. The casts keep bytes above 0x7F from comparing as negative where
        // char is signed.
        for (char c : line)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
                return false;
        r.kind = TunerRecord::Kind::Sentence;
        r.sentence = std::string(line);
        out = std::move(r);
        return true;
    }
    if (line.size() < 3 || line[1] != ' ')
        return false;
    const std::string_view rest = line.substr(2);
    uint32_t v = 0;
    switch (line[0]) {
    case 'R': {
        // Four blocks of four characters and three blanks between them: 4 * 4 + 3 = 19.
        if (rest.size() != 19)
            return false;
        for (int b = 0; b < 4; ++b) {
            // Blocks start at 0, 5, 10 and 15, with the blanks at 4, 9 and 14.
            const std::string_view block = rest.substr(size_t(b) * 5, 4);
            if (b < 3 && rest[size_t(b) * 5 + 4] != ' ')
                return false;
            // A block that was not received sets its bit, the first block being bit 0: "1234 ----
            // 5678 9ABC" gives damaged = 2.
            if (block == "----") {
                r.damaged |= uint8_t(1u << b);
                continue;
            }
            uint32_t word = 0;
            for (char c : block) {
                const int d = HexDigit(c);
                if (d < 0)
                    return false;
                // "1A2F" grows as 0x1, 0x1A, 0x1A2, 0x1A2F.
                word = word << 4 | uint32_t(d);
            }
            r.blocks[b] = uint16_t(word);
        }
        r.kind = TunerRecord::Kind::Group;
        break;
    }
    case 'F':
        if (!ParseDecimal(rest, 0xFFFF, v))
            return false;
        r.kind = TunerRecord::Kind::Frequency;
        r.value = uint16_t(v);
        break;
    case 'Q':
        // The same 0 to 10 scale that GetRdsHealth computes, so GetQuality can return either.
        if (!ParseDecimal(rest, 10, v))
            return false;
        r.kind = TunerRecord::Kind::Quality;
        r.value = uint16_t(v);
        break;
    default:
        return false;
    }
    out = std::move(r);
    return true;
}

// The inverse of ParseTunerLine, without a line end; callers add their own. Damaged blocks are
// written as dashes whatever value they hold, so the damage survives a round trip.
std::string FormatTunerLine(const TunerRecord& record)
{
    char text[32];
    switch (record.kind) {
    case TunerRecord::Kind::Group: {
        std::string line = "R";
        for (int b = 0; b < 4; ++b) {
            if (record.damaged & (1u << b))
                line += " ----";
            else {
                std::snprintf(text, sizeof text, " %04X", unsigned(record.blocks[b]));
                line += text;
            }
        }
        return line;
    }
    case TunerRecord::Kind::Frequency:
        std::snprintf(text, sizeof text, "F %u", unsigned(record.value));
        return text;
    case TunerRecord::Kind::Quality:
        std::snprintf(text, sizeof text, "Q %u", unsigned(record.value));
        return text;
    case TunerRecord::Kind::Sentence:
        return record.sentence;
    }
    return {};
}

// An empty result means that the command is unknown or its arguments are refused; ControlTuner
// uses this as its only argument check.
std::string FormatTunerCommand(int32_t command, int32_t a, int32_t b)
{
    char text[32];
    switch (command) {
    case kTunerCommandTune:
        // Limits b to 1 to 65535, which lets ControlTuner store it in 16 bits without loss.
        if (a != 0 || b <= 0 || b > 0xFFFF)
            return {};
        std::snprintf(text, sizeof text, "T %d", int(b));
        return text;
    case kTunerCommandStepUp:
        return "U";
    case kTunerCommandStepDown:
        return "D";
    case kTunerCommandSeekUp:
    case kTunerCommandSeekDown:
        std::snprintf(text, sizeof text, "%s %d", command == kTunerCommandSeekUp ? "SU" : "SD", a == 1 ? 1 : 0);
        return text;
    case kTunerCommandSetPi:
        // Only the low 16 bits count: b = -1 gives "P FFFF".
        std::snprintf(text, sizeof text, "P %04X", unsigned(uint16_t(b)));
        return text;
    case kTunerCommandScan:
        std::snprintf(text, sizeof text, "S %d", a == 1 ? 1 : 0);
        return text;
    default:
        return {};
    }
}

// A stream line with a decimal time in front: "1500 F 9580" gives time 1500 and frequency 9580.
// Empty lines and those starting with # give no record.
bool ParseRecordedLine(std::string_view line, TunerRecord& out)
{
    line = StripLineEnd(line);
    if (line.empty() || line[0] == '#')
        return false;
    const size_t space = line.find(' ');
    if (space == std::string_view::npos)
        return false;
    uint32_t time = 0;
    if (!ParseDecimal(line.substr(0, space), 0xFFFFFFFFu, time))
        return false;
    TunerRecord r;
    // Set before the call, because ParseTunerLine carries the time over into its result.
    r.time = time;
    if (!ParseTunerLine(line.substr(space + 1), r))
        return false;
    out = std::move(r);
    return true;
}

std::string FormatRecordedLine(const TunerRecord& record)
{
    return std::to_string(record.time) + " " + FormatTunerLine(record);
}

TmcTuner::TmcTuner() : stop_(Event::Create(true, false)) {}

// The reader thread works on this object through a plain pointer, so it must have ended before the
// members go.
TmcTuner::~TmcTuner()
{
    Close();
    StopLogging();
}

// The reader copies the raw listener once when it starts, so a new one counts from the next Open;
// the others are looked up at each event.
void TmcTuner::SetListeners(TunerListeners listeners)
{
    std::lock_guard<std::mutex> guard(lock_);
    listeners_ = std::move(listeners);
}

void TmcTuner::SetSimulationFile(const std::wstring& devicePath)
{
    std::lock_guard<std::mutex> guard(lock_);
    simulationFile_ = devicePath;
}

void TmcTuner::SetReplayPacing(bool paced)
{
    std::lock_guard<std::mutex> guard(lock_);
    paced_ = paced;
}

// Port 0 replays the simulation file, other ports are serial devices. The new source is built in
// locals, so one that cannot be opened leaves the tuner closed and port_ as it was, for Reopen.
bool TmcTuner::Open(int32_t port, uint32_t baudRate, const wchar_t* prefix)
{
    Close();
    std::unique_ptr<SerialDevice> serial;
    std::string text;
    if (port == 0) {
        std::wstring path;
        {
            std::lock_guard<std::mutex> guard(lock_);
            path = simulationFile_;
        }
        std::unique_ptr<File> file = File::Open(path, Access::Read, Disposition::OpenExisting);
        if (!file)
            return false;
        const int64_t size = file->Size();
        if (size < 0 || size > kMaxRecordingSize)
            return false;
        text.resize(size_t(size));
        if (size > 0 && file->Read(text.data(), text.size()) != size)
            return false;
    } else {
        serial = SerialDevice::Open(prefix, port);
        if (!serial)
            return false;
        serial->Configure(baudRate, true);
        // Bounds each read, so that the reader gets back to checking stop_ even when the line is
        // silent.
        serial->SetReadTimeout(kWaitSlice);
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        port_ = port;
        baudRate_ = baudRate;
        prefix_ = prefix ? prefix : L"";
        replayText_ = std::move(text);
        serial_ = std::move(serial);
        replayEnded_ = false;
        open_ = true;
        // -1 stands for no quality reported yet; GetQuality then falls back to the health of the
        // groups.
        quality_ = -1;
        healthBits_ = 0;
        healthCount_ = 0;
    }
    // Close has just set this event; without the reset the new reader would end at once.
    stop_->Reset();
    // Must come before the thread starts, or it could overwrite the receiving status set by the
    // first group.
    SetStatus(kTunerNoRds);
    reader_ = Thread::Start([this]() -> uint32_t {
        Reader();
        return 0;
    });
    if (!reader_) {
        Close();
        return false;
    }
    return true;
}

// May be called repeatedly: without a reader or an open source it reports nothing.
void TmcTuner::Close()
{
    stop_->Set();
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (serial_)
            serial_->Interrupt();
    }
    // Joined without lock_, which the reader takes in Deliver and elsewhere; holding it here would
    // deadlock.
    if (reader_) {
        reader_->Join();
        reader_.reset();
    }
    bool wasOpen = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        wasOpen = open_;
        open_ = false;
        // Only after the join, since the reader uses the device through a plain pointer.
        serial_.reset();
        replayText_.clear();
    }
    if (wasOpen)
        SetStatus(kTunerClosed);
}

bool TmcTuner::Reopen()
{
    int32_t port;
    uint32_t baudRate;
    std::wstring prefix;
    {
        // Copied out because Open takes lock_ itself and overwrites these members.
        std::lock_guard<std::mutex> guard(lock_);
        if (port_ < 0)
            return false;
        port = port_;
        baudRate = baudRate_;
        prefix = prefix_;
    }
    return Open(port, baudRate, prefix.empty() ? nullptr : prefix.c_str());
}

bool TmcTuner::IsOpen() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return open_;
}

bool TmcTuner::ReplayEnded() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return replayEnded_;
}

// Returns 0 when the command is taken and -1 when it is refused, the tuner is closed or the write
// falls short. During a replay no receiver answers, so tune and step change the frequency and
// notify the listener here.
int32_t TmcTuner::ControlTuner(int32_t command, int32_t a, int32_t b)
{
    const std::string line = FormatTunerCommand(command, a, b);
    if (line.empty())
        return -1;
    std::function<void(uint16_t)> notify;
    uint16_t frequency = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!open_)
            return -1;
        if (serial_) {
            // The receiver answers with its own stream (a new frequency, other groups).
            const std::string sent = line + "\r\n";
            // Written under lock_, so that two commands cannot mix and Close cannot release the
            // device during the write.
            if (serial_->Write(sent.data(), sent.size()) != int32_t(sent.size()))
                return -1;
        }
        switch (command) {
        case kTunerCommandTune:
            frequency_ = uint16_t(b);
            break;
        case kTunerCommandStepUp:
        case kTunerCommandStepDown:
            if (serial_)
                return 0;
            // The replay has no other station: only its frequency follows the step.
            if (frequency_ < kTunerBandLow || frequency_ > kTunerBandHigh)
                frequency_ = command == kTunerCommandStepUp ? kTunerBandLow : kTunerBandHigh;
            else if (command == kTunerCommandStepUp)
                frequency_ = frequency_ == kTunerBandHigh ? kTunerBandLow : uint16_t(frequency_ + 1);
            else
                frequency_ = frequency_ == kTunerBandLow ? kTunerBandHigh : uint16_t(frequency_ - 1);
            break;
        case kTunerCommandSetPi:
            piCode_ = uint16_t(b);
            return 0;
        default:
            // A seek or scan of the replay finds its one recorded station again.
            return 0;
        }
        // A live receiver reports its frequency in its stream, and Deliver notifies the listener
        // then.
        if (serial_)
            return 0;
        frequency = frequency_;
        notify = listeners_.frequency;
    }
    if (notify)
        notify(frequency);
    return 0;
}

uint16_t TmcTuner::GetTunerFrequency() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return frequency_;
}

// The share of undamaged groups among the last 32 at most, in tenths rounded down; 0 before the
// first group. With three groups and bits 101, the mask is 7, two are good, and 2 * 10 / 3 gives
// 6.
int32_t TmcTuner::GetRdsHealth() const
{
    std::lock_guard<std::mutex> guard(lock_);
    if (healthCount_ == 0)
        return 0;
    // A full history needs its own case: shifting a 32-bit value by 32 is undefined.
    const uint32_t mask = healthCount_ >= 32 ? 0xFFFFFFFFu : (1u << healthCount_) - 1;
    const int32_t good = __builtin_popcount(healthBits_ & mask);
    return good * 10 / int32_t(healthCount_);
}

int32_t TmcTuner::GetQuality() const
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (quality_ >= 0)
            return quality_;
    }
    // Called after the guard's scope has ended, because it locks the same non-recursive mutex.
    return GetRdsHealth();
}

int32_t TmcTuner::GetStatus() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return status_;
}

uint16_t TmcTuner::GetPiCode() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return piCode_;
}

// The file is opened before lock_ is taken, so a slow card does not hold up the reader. A log
// already running is replaced, and times count from here.
bool TmcTuner::StartLogging(const std::wstring& devicePath)
{
    std::unique_ptr<File> file = File::Open(devicePath, Access::Write, Disposition::CreateAlways);
    if (!file)
        return false;
    std::lock_guard<std::mutex> guard(lock_);
    log_ = std::move(file);
    logStart_ = GetTickCount64();
    return true;
}

void TmcTuner::StopLogging()
{
    std::lock_guard<std::mutex> guard(lock_);
    log_.reset();
}

bool TmcTuner::IsLogging() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return log_ != nullptr;
}

// Tells the listener about changes only. It runs on the reader thread as well as on the thread
// calling Open or Close.
void TmcTuner::SetStatus(int32_t status)
{
    std::function<void(int32_t)> notify;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (status_ == status)
            return;
        status_ = status;
        notify = listeners_.status;
    }
    if (notify)
        notify(status);
}

void TmcTuner::Log(const TunerRecord& record)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!log_)
        return;
    TunerRecord stamped = record;
    // Stamped with the time since logging began, even for replayed records, so the log is itself a
    // recording that starts near 0.
    stamped.time = uint32_t(GetTickCount64() - logStart_);
    const std::string line = FormatRecordedLine(stamped) + "\r\n";
    if (log_->Write(line.data(), line.size()) != int64_t(line.size()))
        log_.reset(); // a full card ends the log, not the reception
}

// State is updated before listeners run, so a getter called from one already sees this record.
// Frequency and quality records do not reach the record listener.
void TmcTuner::Deliver(const TunerRecord& record)
{
    Log(record);
    TunerListeners listeners;
    {
        std::lock_guard<std::mutex> guard(lock_);
        switch (record.kind) {
        case TunerRecord::Kind::Group:
            // The newest group is bit 0, and the oldest falls off the top after 32. A group with
            // any damaged block counts as bad.
            healthBits_ = healthBits_ << 1 | (record.damaged == 0 ? 1u : 0u);
            healthCount_ = std::min<uint32_t>(healthCount_ + 1, 32);
            break;
        case TunerRecord::Kind::Frequency:
            frequency_ = record.value;
            break;
        case TunerRecord::Kind::Quality:
            quality_ = record.value;
            break;
        default:
            break;
        }
        listeners = listeners_;
    }
    // Even a damaged group counts as reception; the damage shows in the health instead.
    if (record.kind == TunerRecord::Kind::Group)
        SetStatus(kTunerReceiving);
    if (record.kind == TunerRecord::Kind::Frequency && listeners.frequency)
        listeners.frequency(record.value);
    if ((record.kind == TunerRecord::Kind::Group || record.kind == TunerRecord::Kind::Sentence) && listeners.record)
        listeners.record(record);
}

void TmcTuner::Reader()
{
    std::string text;
    bool paced = true;
    SerialDevice* serial = nullptr;
    std::function<void(const uint8_t*, size_t)> raw;
    {
        std::lock_guard<std::mutex> guard(lock_);
        text.swap(replayText_);
        paced = paced_;
        serial = serial_.get();
        raw = listeners_.raw;
    }
    if (!serial) {
        const uint64_t start = GetTickCount64();
        size_t pos = 0;
        while (pos < text.size() && !stop_->IsSet()) {
            // The last line may lack a line feed; it then ends with the text, and pos moves past
            // the size, which ends the loop.
            size_t end = text.find('\n', pos);
            if (end == std::string::npos)
                end = text.size();
            const std::string_view line(text.data() + pos, end - pos);
            pos = end + 1;
            TunerRecord record;
            if (!ParseRecordedLine(line, record))
                continue;
            if (paced) {
                // Bounded slices: a Close during a long pause in the recording ends the wait.
                for (;;) {
                    const uint64_t now = GetTickCount64();
                    // Times are measured from the start of the replay, not from the previous
                    // record, so delays in listeners do not add up. A record that is already due
                    // goes out at once.
                    if (now >= start + record.time)
                        break;
                    const uint64_t left = start + record.time - now;
                    if (WaitForObject(stop_.get(), uint32_t(std::min<uint64_t>(left, kWaitSlice))) == kWaitObject0)
                        return;
                }
            }
            if (raw) {
                // Rebuilt without the recorded time, so that raw listeners get the line form a
                // receiver would send.
                const std::string bytes = FormatTunerLine(record) + "\r\n";
                raw(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            }
            Deliver(record);
        }
        std::lock_guard<std::mutex> guard(lock_);
        replayEnded_ = true;
        return;
    }
    std::string line;
    bool dropping = false;
    uint8_t buffer[256];
    while (!stop_->IsSet()) {
        const int32_t n = serial->Read(buffer, sizeof buffer);
        // A failed read ends the thread and reports the closed status, but open_ stays set until
        // Close or the next Open.
        if (n < 0) {
            SetStatus(kTunerClosed);
            return;
        }
        if (n == 0)
            continue;
        if (raw)
            raw(buffer, size_t(n));
        // A read may end in mid-line, so line and dropping carry over to the next one.
        for (int32_t i = 0; i < n; ++i) {
            const char c = char(buffer[i]);
            if (c == '\n') {
                TunerRecord record;
                if (!dropping && ParseTunerLine(line, record))
                    Deliver(record);
                line.clear();
                dropping = false;
            } else if (!dropping) {
                line += c;
                // The 256th character discards the line; the rest is skipped up to the line feed
                // so that its tail is not parsed as a line of its own.
                if (line.size() > kMaxLineLength) {
                    line.clear();
                    dropping = true;
                }
            }
        }
    }
}

} // namespace plat
