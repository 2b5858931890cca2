/*
 * Puts listener lists and a byte queue in front of the platform tuner. The constructor hangs
 * callbacks on tuner_: status, frequency, group and raw data events go to the four listener lists,
 * while sentences go into connection_, from which another thread can read them. Open, Close and
 * Reopen drive the tuner and keep wanted_, by which HasFailed tells a lost receiver from one
 * closed on purpose. The tuning, status and logging calls pass straight to the tuner.
 */
#include "tmc/tuner_driver.h"

#include <chrono>

namespace {

constexpr size_t kMaxBufferedBytes = 64 * 1024;
constexpr auto kReadWait = std::chrono::milliseconds(100);

} // namespace

ITunerDriver::ITunerDriver()
{
    for (ListenerSlot* slot : {&statusList, &frequencyList, &rdsList, &rawDataList})
        ListenerList::Create(*slot);
}

ITunerDriver::~ITunerDriver()
{
    for (ListenerSlot* slot : {&statusList, &frequencyList, &rdsList, &rawDataList})
        ListenerList::Delete(*slot);
}

// Waits up to kReadWait only when nothing is queued, then takes what is there without waiting for
// size bytes to arrive. 0 means no data in that time or an unusable buffer, not the end of the
// stream.
int32_t TunerDataConnection::Read(uint8_t* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return 0;
    std::unique_lock<std::mutex> guard(lock_);
    if (bytes_.empty())
        ready_.wait_for(guard, kReadWait, [this] { return !bytes_.empty(); });
    int32_t n = 0;
    while (n < size && !bytes_.empty()) {
        buffer[n++] = bytes_.front();
        bytes_.pop_front();
    }
    return n;
}

void TunerDataConnection::Push(const std::string& bytes)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Nobody reads: the oldest sentences go first.
        while (!bytes_.empty() && bytes_.size() + bytes.size() > kMaxBufferedBytes)
            bytes_.pop_front();
        // A block larger than the limit by itself empties the queue and is still inserted whole.
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    }
    ready_.notify_all();
}

void TunerDataConnection::Clear()
{
    std::lock_guard<std::mutex> guard(lock_);
    bytes_.clear();
}

TmcTunerDriver::TmcTunerDriver() : connection_(new TunerDataConnection)
{
    plat::TunerListeners listeners;
    listeners.status = [this](int32_t status) { NotifyListeners(statusList, status); };
    listeners.frequency = [this](uint16_t frequency) { NotifyListeners(frequencyList, frequency); };
    listeners.record = [this](const plat::TunerRecord& record) {
        if (record.kind == plat::TunerRecord::Kind::Sentence)
            connection_->Push(record.sentence + "\r\n");
        else
            NotifyListeners(rdsList, &record);
    };
    listeners.raw = [this](const uint8_t* bytes, size_t size) {
        // The struct lives only for this notification, so a listener must not keep the pointer to
        // it.
        const TunerRawData data{bytes, size};
        NotifyListeners(rawDataList, &data);
    };
    tuner_.SetListeners(std::move(listeners));
}

TmcTunerDriver::~TmcTunerDriver()
{
    // connection_ is declared after tuner_ and would be destroyed before it, so the tuner is
    // closed here while everything its callbacks use still exists.
    tuner_.Close();
    tuner_.StopLogging();
}

bool TmcTunerDriver::Open(int32_t port, uint32_t baudRate, const wchar_t* prefix, bool log)
{
    if (log)
        tuner_.StartLogging(kRdsLogPath);
    else
        tuner_.StopLogging();
    // Bytes left from an earlier receiver must not run into the first sentence of the new one.
    connection_->Clear();
    const bool opened = tuner_.Open(port, baudRate, prefix);
    std::lock_guard<std::mutex> guard(lock_);
    wanted_ = opened;
    return opened;
}

void TmcTunerDriver::Close()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Cleared before the tuner closes, or HasFailed could see the closed status with wanted_
        // still set and report a failure.
        wanted_ = false;
    }
    tuner_.Close();
}

bool TmcTunerDriver::Reopen()
{
    const bool opened = tuner_.Reopen();
    std::lock_guard<std::mutex> guard(lock_);
    wanted_ = opened;
    return opened;
}

bool TmcTunerDriver::IsOpen()
{
    return tuner_.IsOpen();
}

bool TmcTunerDriver::HasFailed()
{
    std::lock_guard<std::mutex> guard(lock_);
    return wanted_ && tuner_.GetStatus() == plat::kTunerClosed;
}

int32_t TmcTunerDriver::ControlTuner(int32_t command, int32_t a, int32_t b)
{
    return tuner_.ControlTuner(command, a, b);
}
uint16_t TmcTunerDriver::GetTunerFrequency()
{
    return tuner_.GetTunerFrequency();
}
int32_t TmcTunerDriver::GetRdsHealth()
{
    return tuner_.GetRdsHealth();
}
int32_t TmcTunerDriver::GetQuality()
{
    return tuner_.GetQuality();
}
int32_t TmcTunerDriver::GetStatus()
{
    return tuner_.GetStatus();
}
void TmcTunerDriver::SetSimulationFile(const std::wstring& devicePath)
{
    tuner_.SetSimulationFile(devicePath);
}
void TmcTunerDriver::SetReplayPacing(bool paced)
{
    tuner_.SetReplayPacing(paced);
}
bool TmcTunerDriver::StartLogging(const std::wstring& devicePath)
{
    return tuner_.StartLogging(devicePath);
}
void TmcTunerDriver::StopLogging()
{
    tuner_.StopLogging();
}

six::IntfPtr<IDataConnection> TmcTunerDriver::GetDataConnection()
{
    return six::IntfPtr<IDataConnection>(connection_);
}

void CreateTmcTunerDriver(six::IntfPtr<ITunerDriver>& out)
{
    out = six::IntfPtr<ITunerDriver>(six::RefCntPtr<TmcTunerDriver>(new (std::nothrow) TmcTunerDriver));
}
