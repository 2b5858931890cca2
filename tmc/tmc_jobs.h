#pragma once
// The jobs the onboard server runs for the TMC subsystem, each on a thread of its own: the
// event-driven decoding job (RDS groups from the tuner driver's group list), the stream
// decoding job (the driver's raw byte stream, cut into lines and parsed here) and the tuner
// job, which opens the receiver again after it failed. Run blocks until Cancel; every wait
// is bounded, so a run ends promptly after Cancel, also one that comes before Run.
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "tmc/rds_decoder.h"
#include "tmc/tmc_interfaces.h"
#include "tmc/tuner_driver.h"

// Events of a decoding job's tuner list.
constexpr uint32_t kTunerEventNoData = 1;    // no group for a while
constexpr uint32_t kTunerEventReceiving = 2; // groups again

class TmcDecoderJob : public Onboard::ITmcDecodingJob, public ListenerTarget {
public:
    // stream: read the raw byte stream instead of the group events.
    TmcDecoderJob(six::IntfPtr<ITunerDriver> driver, bool stream);
    ~TmcDecoderJob() override;

    void Run() override;
    void Cancel() override;
    void SetTableNumber(int32_t number) override { table_ = number; }
    ListenerSlot& OutputList() override { return output_; }
    ListenerSlot& TunerList() override { return tuner_; }

    // Milliseconds without a group before kTunerEventNoData.
    void SetSilenceLimit(uint32_t milliseconds) { silenceLimit_ = milliseconds; }
    bool IsStream() const { return stream_; }

private:
    void OnGroup(const plat::TunerRecord* group);
    void OnRawData(const TunerRawData* data);
    void Queue(const plat::TunerRecord& group);

    six::IntfPtr<ITunerDriver> driver_;
    const bool stream_;
    std::atomic<int32_t> table_{-1};
    std::atomic<uint32_t> silenceLimit_{10000};
    std::shared_ptr<plat::Event> cancel_;
    std::shared_ptr<plat::Event> work_;
    std::mutex lock_;
    std::deque<plat::TunerRecord> queue_;
    std::string line_; // the stream's unfinished line
    bool dropping_ = false;
    ListenerSlot output_;
    ListenerSlot tuner_;
    RdsDecoder decoder_;
};

class TmcTunerMonitor final : public Onboard::ITunerJob {
public:
    explicit TmcTunerMonitor(six::IntfPtr<ITunerDriver> driver);
    ~TmcTunerMonitor() override;

    void Run() override;
    void Cancel() override;
    void OnTunerEvent(uint32_t event) override;

    uint32_t GetLastEvent() const { return lastEvent_; }
    uint32_t GetReopenCount() const { return reopens_; }

private:
    six::IntfPtr<ITunerDriver> driver_;
    std::shared_ptr<plat::Event> cancel_;
    std::shared_ptr<plat::Event> check_;
    std::atomic<uint32_t> lastEvent_{0};
    std::atomic<uint32_t> reopens_{0};
};

six::RefCntPtr<Onboard::ITmcDecodingJob> CreateTmcEventJob(six::IntfPtr<ITunerDriver> driver);
six::RefCntPtr<Onboard::ITmcDecodingJob> CreateTmcStreamJob(six::IntfPtr<ITunerDriver> driver);
six::RefCntPtr<Onboard::ITunerJob> CreateTmcTunerJob(six::IntfPtr<ITunerDriver> driver);
