/*
 * Reads bytes from a receiver in a loop, feeds them to a protocol parser and hands each complete
 * fix to the listeners. If automatic detection is enabled, the loop first lets DetectFormat choose
 * the parser from the incoming data, which needs the path given to SetConfigPath. Other threads
 * steer the loop through a stop event, a resume event and a suspend flag. ArmReaderStop belongs
 * before the start of a run, so that a stop asked before the loop begins is still obeyed.
 */
#include "positioning/gps_sensor.h"

#include <algorithm>
#include <vector>

#include "base/ini_file.h"
#include "platform/clock.h"

SensorSource::SensorSource()
{
    ListenerList::Create(samples_);
    ListenerList::Create(states_);
}

SensorSource::~SensorSource()
{
    ListenerList::Delete(samples_);
    ListenerList::Delete(states_);
}

GpsSensorReader::GpsSensorReader()
    : resumeEvent_(plat::Event::Create(false, false)), stopEvent_(plat::Event::Create(true, false))
{
    ListenerList::Create(readerSamples_);
    ListenerList::Create(readerStates_);
}

GpsSensorReader::~GpsSensorReader()
{
    ListenerList::Delete(readerSamples_);
    ListenerList::Delete(readerStates_);
}

void GpsSensorReader::RaiseSensorError(int32_t code, int32_t severity)
{
    RaiseComponentError(kComponentPositioningSensors, code, severity, L"");
}

// The hdop mark tells listeners that there is no receiver data; they get this sample when the
// reader stops or reopens.
GpsData GpsSensorReader::NoDataSample()
{
    GpsData sample;
    sample.hdop = GpsData::kHdopNoData;
    return sample;
}

bool GpsSensorReader::SetConfigPath(const std::wstring& path)
{
    RaiseSensorError(kSensorSuccess, kSeverityInformation);
    configPath_ = path;
    if (path.empty()) {
        RaiseSensorError(kSensorNoConfigPath);
        return false;
    }
    std::wstring format;
    IniGetString(format, PosNames::kDefaultParser, L"ParserFormat1", path, L"NMEA");
    protocol_.SetFormat(path, format);
    // Drops what was parsed under the previous format.
    protocol_.Reset();
    return true;
}

void GpsSensorReader::StopReader()
{
    // Counted before the signal: a read loop that clears the signal as it begins sees the count.
    ++stops_;
    stopEvent_->Set();
    // A suspended loop waits on this event without a time limit and would not notice the stop
    // event alone.
    resumeEvent_->Set();
}

// If 3 stops were counted when arming and StopReader makes it 4, RunReadLoop sees the difference
// and sets the stop signal again after its reset. Stops from before the arming are ignored.
void GpsSensorReader::ArmReaderStop()
{
    armedStops_ = stops_.load();
    armed_ = true;
}

bool GpsSensorReader::StopAskedSinceArmed() const
{
    return armed_ && stops_ != armedStops_;
}

void GpsSensorReader::SetSuspended(bool suspend)
{
    // The lock keeps flag and event together when two threads suspend and resume at the same time.
    MutexGuard guard(suspendLock_);
    suspended_ = suspend;
    if (!suspend)
        resumeEvent_->Set();
}

void GpsSensorReader::NotifySample(const GpsData& sample)
{
    // Listeners get a pointer to this local copy, which is gone after the call, so they must copy
    // what they want to keep.
    const GpsData copy = sample;
    NotifyListeners(readerSamples_, &copy);
}

void GpsSensorReader::NotifyState(uint32_t state)
{
    NotifyListeners(readerStates_, state);
}

// Closes the port and leaves the opening to the caller's next turn. True means that a stop came
// within the 2 second pause and the caller has to end.
bool GpsSensorReader::Reopen()
{
    Close();
    protocol_.Reset();
    NotifyState(kSensorStateReopening);
    NotifySample(NoDataSample());
    OnStart();
    return plat::WaitForObject(stopEvent_.get(), 2000) == plat::kWaitObject0;
}

bool GpsSensorReader::DetectFormat()
{
    NmeaFormatDetector detector;
    if (!detector.Configure(configPath_))
        return false;
    const uint32_t start = plat::GetTickCount();
    std::vector<uint8_t> store; // every byte read so far, for the chosen parser
    std::vector<uint8_t> buffer(kReadBufferSize);
    for (;;) {
        const int32_t timeout = autoDetectTimeout_;
        // The limit is in seconds, so 30 allows 30000 ms; a negative value switches it off. The
        // unsigned difference stays right when the tick counter wraps.
        if (timeout >= 0 && static_cast<int64_t>(plat::GetTickCount() - start) > int64_t{timeout} * 1000)
            return false;
        if (stopEvent_->IsSet()) {
            NotifySample(NoDataSample());
            Close();
            return false;
        }
        if (!Open()) {
            RaiseSensorError(kSensorOpenFailed);
            // Waiting on the stop event spaces out the attempts and still lets a stop end the
            // pause early.
            plat::WaitForObject(stopEvent_.get(), 1000);
            continue;
        }
        if (!CanRead())
            continue;
        buffer[0] = 0;
        // The cap keeps the copy below within the buffer.
        const int32_t n = std::min(Read(buffer.data(), kReadBufferSize), kReadBufferSize);
        if (n < 0) {
            RaiseSensorError(kSensorReadFailed);
            if (Reopen())
                return false;
            continue;
        }
        if (n == 0)
            continue;
        AfterRead();
        store.insert(store.end(), buffer.begin(), buffer.begin() + n);
        if (!detector.Feed(buffer.data(), static_cast<size_t>(n)))
            continue;
        six::RefCntPtr<NmeaParser> parser;
        detector.GetResult(parser);
        if (!parser) {
            NotifySample(NoDataSample());
            NotifyState(kSensorStateNoFirstFix);
            return false;
        }
        protocol_.SetParser(parser);
        // The chosen parser gets the stored bytes from the beginning, so a fix received during
        // detection is not lost.
        protocol_.Feed(store.data(), store.size());
        if (protocol_.IsComplete()) {
            GpsData fix;
            protocol_.BuildPositionFromFields(fix);
            NotifySample(fix);
            return true;
        }
    }
}

// Ends on a stop or when detection fails; open and read errors only lead to another attempt.
void GpsSensorReader::RunReadLoop()
{
    // A stop left from an earlier run must not end this one; a stop for this run, come before
    // it began, must: it would otherwise be lost until the stopper asks again.
    stopEvent_->Reset();
    if (StopAskedSinceArmed())
        stopEvent_->Set();
    // The arming holds for one run.
    armed_ = false;
    if (autoDetectEnabled_ && !DetectFormat()) {
        NotifyState(kSensorStateNoFirstFix);
        RaiseSensorError(kSensorNoFirstFix);
        return;
    }
    protocol_.Reset();
    OnStart();
    std::vector<uint8_t> buffer(kReadBufferSize);
    for (;;) {
        if (stopEvent_->IsSet()) {
            NotifySample(NoDataSample());
            Close();
            return;
        }
        if (!Open()) {
            RaiseSensorError(kSensorOpenFailed);
            plat::WaitForObject(stopEvent_.get(), 1000);
            continue;
        }
        if (suspended_) {
            // A sentence half read before the pause must not be joined with data that arrives
            // after it.
            protocol_.Reset();
            plat::WaitForObject(resumeEvent_.get(), plat::kInfinite);
            OnStart();
            continue;
        }
        if (!CanRead())
            continue;
        buffer[0] = 0;
        const int32_t n = std::min(Read(buffer.data(), kReadBufferSize), kReadBufferSize);
        // CanRead has just reported data, so zero bytes count as a failure here, unlike in
        // DetectFormat.
        if (n <= 0) {
            RaiseSensorError(kSensorReadFailed);
            if (Reopen())
                return;
            continue;
        }
        protocol_.WriteRawLog(buffer.data(), static_cast<size_t>(n));
        protocol_.Feed(buffer.data(), static_cast<size_t>(n));
        AfterRead();
        if (protocol_.IsComplete()) {
            OnFix();
            GpsData fix;
            // The fix is built before the reset clears the parsed fields. When a read completes no
            // fix, there is no reset and the next bytes continue the same data.
            protocol_.BuildPositionFromFields(fix);
            protocol_.Reset();
            NotifySample(fix);
        }
    }
}
