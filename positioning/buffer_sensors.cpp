/*
 * Feeds the GPS sensor base class from sources other than a device: a recorded file replayed at a
 * chosen speed, or text appended by the program. The base class supplies the reader and the lock;
 * the classes here supply the hooks for reading, waiting and configuration. The simulation waits
 * after each fix to keep its pace and starts over at the end of the file. The text sensor reads
 * while text is pending and pauses briefly after each read. Shared state is guarded by
 * sensorLock_, but no wait happens under a guard taken here.
 */
#include "positioning/buffer_sensors.h"

#include <algorithm>
#include <new>

#include "platform/clock.h"
#include "platform/file.h"
#include "platform/text.h"

SimulationSensorImpl::SimulationSensorImpl(const std::wstring& configPath)
    : GpsSensorImpl(configPath), pacingEvent_(plat::Event::Create(false, false))
{}

SimulationSensorImpl::~SimulationSensorImpl() = default;

void SimulationSensorImpl::Stop()
{
    // Signalled before StopReader, so that a wait in OnFix ends at once instead of running out its
    // delay.
    pacingEvent_->Set();
    StopReader();
}

void SimulationSensorImpl::SetFileHandle(std::unique_ptr<plat::File> file)
{
    MutexGuard guard(sensorLock_);
    file_ = std::move(file);
}

void SimulationSensorImpl::SetFileName(const std::wstring& name)
{
    MutexGuard guard(sensorLock_);
    fileName_ = name;
}

void SimulationSensorImpl::SetFilePosition(int32_t offset)
{
    MutexGuard guard(sensorLock_);
    if (!file_)
        pendingPosition_ = offset;
    else
        file_->Seek(offset, plat::SeekOrigin::Begin);
}

int32_t SimulationSensorImpl::GetFilePosition()
{
    MutexGuard guard(sensorLock_);
    if (!file_)
        return pendingPosition_;
    return static_cast<int32_t>(file_->Tell());
}

bool SimulationSensorImpl::Open()
{
    MutexGuard guard(sensorLock_);
    // A file that is already there, for instance from SetFileHandle, is kept, and fileName_ is not
    // looked at.
    if (!file_) {
        file_ = plat::File::Open(fileName_, plat::Access::Read, plat::Disposition::OpenExisting);
        if (!file_) {
            NotifyListeners(this->states_, static_cast<uint32_t>(kSensorStateFileNotOpened));
            return false;
        }
        if (pendingPosition_ != 0) {
            // Takes sensorLock_ a second time on this thread, so the lock has to be re-entrant.
            SetFilePosition(pendingPosition_);
            // Used once: a later reopening starts at the beginning unless a position is set again.
            pendingPosition_ = 0;
        }
    }
    return true;
}

bool SimulationSensorImpl::Close()
{
    MutexGuard guard(sensorLock_);
    file_.reset();
    return true;
}

bool SimulationSensorImpl::IsOpen()
{
    MutexGuard guard(sensorLock_);
    return file_ != nullptr;
}

int32_t SimulationSensorImpl::Read(uint8_t* buffer, int32_t size)
{
    MutexGuard guard(sensorLock_);
    if (!file_)
        return -1;
    const int64_t n = file_->Read(buffer, static_cast<size_t>(std::min(size, kChunkSize)));
    if (n < 0)
        return -1;
    // At the end of the file the replay rewinds. The parser is reset as well, so that an
    // unfinished sentence at the end is not joined to the first bytes. This pass still returns 0.
    if (n == 0 && file_->Tell() >= file_->Size()) {
        SetFilePosition(0);
        protocol_.Reset();
    }
    return static_cast<int32_t>(n);
}

void SimulationSensorImpl::OnStart()
{
    paceStart_ = plat::GetTickCount();
}

// Returns the milliseconds left of one fix interval. Speed 2.7 counts as 2 and gives 500, so with
// 120 elapsed 380 remain; speed 0.5 gives 2000; zero or a negative speed keeps 1000. A used up
// interval gives 0.
uint32_t SimulationSensorImpl::PaceDelay(float speed, uint32_t elapsed)
{
    // Speeds from 1 on count by their integer part; a speed between 0 and 1 slows the
    // replay down instead of dividing by a zero integer part.
    double interval = 1000.0;
    // The upper limit keeps the conversion to int32_t in range.
    if (speed >= 1.0f)
        interval = 1000.0 / static_cast<double>(static_cast<int32_t>(std::min(speed, 1.0e9f)));
    else if (speed > 0.0f)
        interval = 1000.0 / static_cast<double>(speed);
    // A tiny speed gives a huge interval; 4.0e9 still fits into uint32_t.
    const double delay = std::min(interval, 4.0e9) - static_cast<double>(elapsed);
    return delay > 0.0 ? static_cast<uint32_t>(delay) : 0u;
}

void SimulationSensorImpl::OnFix()
{
    const int32_t elapsed = static_cast<int32_t>(plat::GetTickCount() - paceStart_);
    const uint32_t delay = PaceDelay(speed_, elapsed > 0 ? static_cast<uint32_t>(elapsed) : 0u);
    // Kept below kInfinite, so that a long delay can never turn into an endless wait.
    plat::WaitForObject(pacingEvent_.get(), std::min(delay, plat::kInfinite - 1));
    // The next interval is measured from the end of this wait.
    OnStart();
}

std::vector<SensorConfigSection> SimulationSensorImpl::Sections() const
{
    return {{PosNames::kDefaultParser, ConfigType::Parser, 0},
            {PosNames::kDefaultSimulation, ConfigType::Simulation, 0}};
}

bool SimulationSensorImpl::OnGetOther(PosConfigRecord& record)
{
    // A wrong section and a record of another type both end as null and raise the same error.
    auto* config = IsSection(record, ConfigType::Simulation, PosNames::kDefaultSimulation)
                       ? dynamic_cast<SimulationConfig*>(&record)
                       : nullptr;
    if (!config) {
        RaiseSensorError(kSensorWrongSection);
        return false;
    }
    config->filePosition.Set(GetFilePosition());
    config->demoFileName.SetText(fileName_);
    config->speed.Set(GetSpeed());
    return true;
}

bool SimulationSensorImpl::OnSetOther(const PosConfigRecord& record)
{
    const auto* config = IsSection(record, ConfigType::Simulation, PosNames::kDefaultSimulation)
                             ? dynamic_cast<const SimulationConfig*>(&record)
                             : nullptr;
    if (!config) {
        RaiseSensorError(kSensorWrongSection);
        return false;
    }
    // Only valid fields are applied. With a file open, the position moves that file, while a new
    // name has no effect before the next Open.
    if (config->filePosition.IsValid())
        SetFilePosition(config->filePosition.Value());
    if (config->demoFileName.IsValid())
        SetFileName(config->demoFileName.Value());
    if (config->speed.IsValid())
        SetSpeed(config->speed.Value());
    return true;
}

TextBufferSensorImpl::TextBufferSensorImpl(const std::wstring& configPath)
    : GpsSensorImpl(configPath), dataEvent_(plat::Event::Create(true, false)),
      pauseEvent_(plat::Event::Create(false, false))
{}

void TextBufferSensorImpl::Stop()
{
    // Ends the pause in AfterRead early; the wait in CanRead is limited to 100 ms anyway.
    pauseEvent_->Set();
    StopReader();
}

bool TextBufferSensorImpl::AppendText(const std::wstring& text)
{
    MutexGuard guard(sensorLock_);
    pending_ += text;
    // Appending empty text to an empty buffer must not wake the reader.
    if (!pending_.empty())
        dataEvent_->Set();
    return true;
}

size_t TextBufferSensorImpl::PendingCount()
{
    MutexGuard guard(sensorLock_);
    return pending_.size();
}

int32_t TextBufferSensorImpl::Read(uint8_t* buffer, int32_t size)
{
    MutexGuard guard(sensorLock_);
    // One byte is reserved for the terminating zero, so a size of 1 leaves no room for text.
    if (size <= 1)
        return -1;
    // More text than one buffer holds is taken in buffer-sized parts, so a long append is
    // parsed over several passes instead of blocking the sensor.
    const size_t taken = std::min(pending_.size(), static_cast<size_t>(size - 1));
    const std::string bytes = plat::WideToCodePage(std::wstring_view(pending_).substr(0, taken));
    std::copy(bytes.begin(), bytes.end(), buffer);
    buffer[bytes.size()] = 0;
    pending_.erase(0, taken);
    if (pending_.empty())
        dataEvent_->Reset();
    return static_cast<int32_t>(taken);
}

void TextBufferSensorImpl::AfterRead()
{
    plat::WaitForObject(pauseEvent_.get(), 10);
}

bool TextBufferSensorImpl::CanRead()
{
    plat::WaitForObject(dataEvent_.get(), 100);
    MutexGuard guard(sensorLock_);
    // The buffer decides, not the outcome of the wait: after a timeout with nothing pending the
    // answer is false.
    return !pending_.empty();
}

std::vector<SensorConfigSection> TextBufferSensorImpl::Sections() const
{
    return {{PosNames::kDefaultParser, ConfigType::Parser, 0}};
}

six::RefCntPtr<ISimulationSensor> CreateSimulationSensor(const std::wstring& configPath)
{
    // If the object cannot be allocated, the caller gets an empty pointer instead of an exception,
    // so the result has to be checked.
    return six::RefCntPtr<ISimulationSensor>(new (std::nothrow) SimulationSensorImpl(configPath));
}

six::RefCntPtr<ITextBufferSensor> CreateTextBufferSensor(const std::wstring& configPath)
{
    return six::RefCntPtr<ITextBufferSensor>(new (std::nothrow) TextBufferSensorImpl(configPath));
}
