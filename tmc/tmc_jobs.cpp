/*
 * Turns the tuner driver's output into decoded TMC data on the thread that calls Run. Listener
 * calls put groups into a bounded queue under lock_ and signal work_; the run loop swaps the queue
 * out, decodes without the lock and notifies the output list. The stream form first cuts the raw
 * bytes into lines, then feeds the same queue. The loop also measures silence for the tuner list,
 * and the tuner monitor reopens a driver that has failed.
 */
#include "tmc/tmc_jobs.h"

#include <array>
#include <vector>

#include "platform/clock.h"

namespace {

// The longest wait of a run between two looks at its cancel event and its silence.
constexpr uint32_t kWaitSlice = 100;
constexpr size_t kMaxQueuedGroups = 4096;
constexpr size_t kMaxLineLength = 255;

} // namespace

TmcDecoderJob::TmcDecoderJob(six::IntfPtr<ITunerDriver> driver, bool stream)
    : driver_(std::move(driver)), stream_(stream), cancel_(plat::Event::Create(true, false)),
      work_(plat::Event::Create(false, false))
{
    ListenerList::Create(output_);
    ListenerList::Create(tuner_);
}

TmcDecoderJob::~TmcDecoderJob()
{
    // Groups arrive on the receiver's thread.
    DisconnectAll();
    ListenerList::Delete(output_);
    ListenerList::Delete(tuner_);
}

void TmcDecoderJob::Cancel()
{
    cancel_->Set();
}

void TmcDecoderJob::Queue(const plat::TunerRecord& group)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Dropping before adding keeps the queue at 4096 groups or fewer.
        if (queue_.size() >= kMaxQueuedGroups)
            queue_.pop_front(); // a stalled decoder loses the oldest groups, not memory
        queue_.push_back(group);
    }
    // Signalled after the lock is released, so the woken run does not block on it. The run takes
    // the whole queue at once, so several groups may share one signal.
    work_->Set();
}

void TmcDecoderJob::OnGroup(const plat::TunerRecord* group)
{
    if (group)
        Queue(*group);
}

void TmcDecoderJob::OnRawData(const TunerRawData* data)
{
    if (!data || !data->bytes)
        return;
    // Collected first and queued after the block: Queue takes lock_ itself, and a std::mutex
    // locked twice by one thread would deadlock.
    std::vector<plat::TunerRecord> groups;
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (size_t i = 0; i < data->size; ++i) {
            const char c = char(data->bytes[i]);
            if (c == '\n') {
                plat::TunerRecord record;
                // Only a complete line is parsed; the rest of a block waits in line_ for the next
                // call.
                if (!dropping_ && plat::ParseTunerLine(line_, record) && record.kind == plat::TunerRecord::Kind::Group)
                    groups.push_back(record);
                line_.clear();
                dropping_ = false;
            } else if (!dropping_) {
                line_ += c;
                // A line of 255 characters is still parsed. The 256th discards it, and the bytes
                // up to the next newline are skipped, so its tail is not taken for a line.
                if (line_.size() > kMaxLineLength) {
                    line_.clear();
                    dropping_ = true;
                }
            }
        }
    }
    for (const plat::TunerRecord& g : groups)
        Queue(g);
}

void TmcDecoderJob::Run()
{
    if (driver_) {
        if (stream_)
            ConnectListener(driver_->rawDataList, this, &TmcDecoderJob::OnRawData);
        else
            ConnectListener(driver_->rdsList, this, &TmcDecoderJob::OnGroup);
    }
    // Silence counts from the start of the run, so a receiver that never delivers is reported too.
    uint64_t lastGroup = plat::GetTickCount64();
    bool silent = false;
    std::array<plat::WaitObject*, 2> objects{cancel_.get(), work_.get()};
    while (plat::WaitForObjects(objects, kWaitSlice) != plat::kWaitObject0) {
        std::deque<plat::TunerRecord> groups;
        {
            std::lock_guard<std::mutex> guard(lock_);
            groups.swap(queue_);
        }
        // Read once per pass: a number set meanwhile applies from the next batch.
        decoder_.SetTableNumber(table_);
        std::vector<Onboard::TmcDecodedData> out;
        for (const plat::TunerRecord& g : groups) {
            decoder_.Decode(g, out);
            if (cancel_->IsSet())
                break;
        }
        // The items live only for this pass, so a listener must copy what it keeps.
        for (const Onboard::TmcDecodedData& d : out)
            NotifyListeners(output_, &d);
        const uint64_t now = plat::GetTickCount64();
        // Any group ends the silence, even one that decodes to nothing. The flag lets each change
        // be reported once: with the default limit, no data after about 10 seconds, then receiving
        // at the next group.
        if (!groups.empty()) {
            lastGroup = now;
            if (silent) {
                silent = false;
                NotifyListeners(tuner_, kTunerEventReceiving);
            }
        } else if (!silent && now - lastGroup >= silenceLimit_) {
            silent = true;
            NotifyListeners(tuner_, kTunerEventNoData);
        }
    }
    if (driver_) {
        DisconnectListener(driver_->rawDataList, this);
        DisconnectListener(driver_->rdsList, this);
    }
    // Ready for the next run; a Cancel that came before this run has been taken by it.
    cancel_->Reset();
}

TmcTunerMonitor::TmcTunerMonitor(six::IntfPtr<ITunerDriver> driver)
    : driver_(std::move(driver)), cancel_(plat::Event::Create(true, false)), check_(plat::Event::Create(false, false))
{}

TmcTunerMonitor::~TmcTunerMonitor()
{
    DisconnectAll();
}

void TmcTunerMonitor::Cancel()
{
    cancel_->Set();
}

void TmcTunerMonitor::OnTunerEvent(uint32_t event)
{
    lastEvent_ = event;
    // This only shortens the wait: Run looks at the driver after each slice anyway.
    if (event == kTunerEventNoData)
        check_->Set();
}

void TmcTunerMonitor::Run()
{
    std::array<plat::WaitObject*, 2> objects{cancel_.get(), check_.get()};
    for (;;) {
        const uint32_t r = plat::WaitForObjects(objects, kWaitSlice);
        if (r == plat::kWaitObject0)
            break;
        // A receiver that failed (its port went away) is opened again; a silent one is left:
        // the station may simply send no TMC.
        if (driver_ && driver_->HasFailed() && driver_->Reopen())
            ++reopens_;
    }
    cancel_->Reset();
}

six::RefCntPtr<Onboard::ITmcDecodingJob> CreateTmcEventJob(six::IntfPtr<ITunerDriver> driver)
{
    return six::RefCntPtr<Onboard::ITmcDecodingJob>(new (std::nothrow) TmcDecoderJob(std::move(driver), false));
}

six::RefCntPtr<Onboard::ITmcDecodingJob> CreateTmcStreamJob(six::IntfPtr<ITunerDriver> driver)
{
    return six::RefCntPtr<Onboard::ITmcDecodingJob>(new (std::nothrow) TmcDecoderJob(std::move(driver), true));
}

six::RefCntPtr<Onboard::ITunerJob> CreateTmcTunerJob(six::IntfPtr<ITunerDriver> driver)
{
    return six::RefCntPtr<Onboard::ITunerJob>(new (std::nothrow) TmcTunerMonitor(std::move(driver)));
}
