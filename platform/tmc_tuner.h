#pragma once
// The TMC receiver: an RDS tuner whose byte stream may also carry the GPS sentences of a
// combined receiver. There is no tuner hardware here: port 0 replays a recorded file (the
// simulation file), other ports read the receiver's line stream from a serial port. Every
// received record can be logged to a file in the recorded form, which replays as it was.
//
// Stream lines (ASCII, ended by LF, a CR before it ignored):
//   "R AAAA BBBB CCCC DDDD"  one RDS group, four blocks in hex; "----" for a block that
//                            could not be corrected
//   "F nnnn"                 tuned frequency in units of 100 kHz (decimal)
//   "Q n"                    reception quality 0 to 10
//   "$..."                   a GPS sentence, passed on as it is
// Command lines the program sends a receiver (ended by CR LF): see FormatTunerCommand.
// Recorded file: one stream line per line, each behind the milliseconds since the start
// of the recording and a space ("1200 R 1234 8000 0000 0000"); "#" lines are comments.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "platform/serial_port.h"
#include "platform/sync.h"
#include "platform/thread.h"

namespace plat {

struct TunerRecord {
    enum class Kind : uint8_t { Group, Frequency, Quality, Sentence };
    Kind kind = Kind::Group;
    uint32_t time = 0;       // milliseconds since the start of a recording
    uint16_t blocks[4] = {}; // a group's blocks A to D
    uint8_t damaged = 0;     // bit n: block n could not be corrected
    uint16_t value = 0;      // frequency or quality
    std::string sentence;    // without the line end
};

// One stream line (without its end); false for anything else.
bool ParseTunerLine(std::string_view line, TunerRecord& out);
std::string FormatTunerLine(const TunerRecord& record);
// One line of a recorded file; false for comments, empty and damaged lines.
bool ParseRecordedLine(std::string_view line, TunerRecord& out);
std::string FormatRecordedLine(const TunerRecord& record);

// What the tuner reports, on its reader thread.
struct TunerListeners {
    std::function<void(int32_t status)> status;
    std::function<void(uint16_t frequency)> frequency;
    std::function<void(const TunerRecord& record)> record; // groups and sentences
    std::function<void(const uint8_t* bytes, size_t size)> raw;
};

// Status values.
constexpr int32_t kTunerClosed = 0;
constexpr int32_t kTunerNoRds = 1;     // open, no group received yet or for a while
constexpr int32_t kTunerReceiving = 2; // groups arrive

// Tuner commands (a and b as ControlTuner takes them). A serial receiver is sent each as a
// command line (tmc/FORMATS.md); the replay has one recorded station and applies them itself.
constexpr int32_t kTunerCommandTune = 1;      // a = 0: tune to the frequency b
constexpr int32_t kTunerCommandStepUp = 16;   // one channel (100 kHz) up
constexpr int32_t kTunerCommandStepDown = 17; // one channel down
constexpr int32_t kTunerCommandSeekUp = 48;   // the next station up; a = 1: only TMC stations
constexpr int32_t kTunerCommandSeekDown = 49; // the next station down; a = 1: only TMC stations
constexpr int32_t kTunerCommandSetPi = 80;    // b: the station's programme identification
constexpr int32_t kTunerCommandScan = 81;     // restart the station scan; a = 1: only TMC stations

// The FM band the channel steps stay in, in units of 100 kHz (a step past one end wraps).
constexpr uint16_t kTunerBandLow = 875;
constexpr uint16_t kTunerBandHigh = 1080;

// The command line a serial receiver is sent for the command (without its line end); empty
// for a command or arguments it does not take.
std::string FormatTunerCommand(int32_t command, int32_t a, int32_t b);

class TmcTuner {
public:
    TmcTuner();
    ~TmcTuner();
    TmcTuner(const TmcTuner&) = delete;
    TmcTuner& operator=(const TmcTuner&) = delete;

    // Set before Open; the listeners are called on the reader thread.
    void SetListeners(TunerListeners listeners);
    // The recorded file port 0 replays (a device path).
    void SetSimulationFile(const std::wstring& devicePath);
    // Replays in the recorded time (the default) or as fast as the listeners take it.
    void SetReplayPacing(bool paced);

    // Port 0: replay of the simulation file; else the serial port prefix + number at the
    // rate (a null prefix or "COM" the standard ports). False when it cannot be opened.
    bool Open(int32_t port, uint32_t baudRate, const wchar_t* prefix);
    // Stops the reader (it ends within a bounded time) and closes the port.
    void Close();
    // Closes and opens the last port again.
    bool Reopen();
    bool IsOpen() const;
    // True once a replay has reached the end of its file.
    bool ReplayEnded() const;

    // 0 done, -1 when the tuner is closed or the command unknown.
    int32_t ControlTuner(int32_t command, int32_t a, int32_t b);
    uint16_t GetTunerFrequency() const;
    // Share of undamaged groups among the last 32, 0 to 10.
    int32_t GetRdsHealth() const;
    // The reception quality the receiver reported last (0 to 10); the RDS health until then.
    int32_t GetQuality() const;
    int32_t GetStatus() const;
    uint16_t GetPiCode() const;

    // Logs every record to the file (created anew); false when it cannot be created.
    bool StartLogging(const std::wstring& devicePath);
    void StopLogging();
    bool IsLogging() const;

private:
    void Reader();
    void Deliver(const TunerRecord& record);
    void Log(const TunerRecord& record);
    void SetStatus(int32_t status);

    mutable std::mutex lock_;
    TunerListeners listeners_;
    std::wstring simulationFile_ = L"\\My Documents\\SIMULATE.RDS";
    bool paced_ = true;
    int32_t port_ = -1;
    uint32_t baudRate_ = 38400;
    std::wstring prefix_;
    bool open_ = false;
    bool replayEnded_ = false;
    std::string replayText_;
    std::unique_ptr<SerialDevice> serial_;
    std::shared_ptr<Event> stop_;
    std::shared_ptr<Thread> reader_;
    int32_t status_ = kTunerClosed;
    uint16_t frequency_ = 0;
    uint16_t piCode_ = 0;
    int32_t quality_ = -1;
    uint32_t healthBits_ = 0;  // 1 per undamaged group, newest in bit 0
    uint32_t healthCount_ = 0; // groups in healthBits_, at most 32
    std::unique_ptr<File> log_;
    uint64_t logStart_ = 0;
};

} // namespace plat
