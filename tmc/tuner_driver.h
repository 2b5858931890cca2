#pragma once
// The TMC tuner driver: the receiver of the platform layer with listener lists, RDS logging,
// simulation and the data connection through which the GPS sentences of a combined GPS and
// TMC receiver reach the positioning system.
#include <cstdint>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "platform/tmc_tuner.h"
#include "positioning/data_connection.h"

// Event of the raw data list.
struct TunerRawData {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
};

class ITunerDriver {
public:
    ITunerDriver();
    virtual ~ITunerDriver();
    ITunerDriver(const ITunerDriver&) = delete;
    ITunerDriver& operator=(const ITunerDriver&) = delete;

    // Port 0 replays the simulation file; log: every record also goes to the RDS log.
    virtual bool Open(int32_t port, uint32_t baudRate, const wchar_t* prefix, bool log) = 0;
    virtual void Close() = 0;
    virtual bool Reopen() = 0;
    virtual bool IsOpen() = 0;
    // True when the receiver was opened and has failed since (not closed by Close).
    virtual bool HasFailed() = 0;
    virtual int32_t ControlTuner(int32_t command, int32_t a, int32_t b) = 0;
    virtual uint16_t GetTunerFrequency() = 0;
    virtual int32_t GetRdsHealth() = 0;
    // Reception quality 0 to 10.
    virtual int32_t GetQuality() = 0;
    virtual int32_t GetStatus() = 0;
    virtual void SetSimulationFile(const std::wstring& devicePath) = 0;
    virtual void SetReplayPacing(bool paced) = 0;
    virtual bool StartLogging(const std::wstring& devicePath) = 0;
    virtual void StopLogging() = 0;
    virtual six::IntfPtr<IDataConnection> GetDataConnection() = 0;

    // Notified on the receiver's thread without the driver's lock. Events: int32_t status,
    // uint16_t frequency, const plat::TunerRecord* group, const TunerRawData* bytes.
    ListenerSlot statusList;
    ListenerSlot frequencyList;
    ListenerSlot rdsList;
    ListenerSlot rawDataList;
};

constexpr wchar_t kRdsLogPath[] = L"\\My Documents\\LOG.RDS";
constexpr wchar_t kRdsSimulationPath[] = L"\\My Documents\\SIMULATE.RDS";

// The GPS sentences of the receiver as a byte source. Read waits a bounded time.
class TunerDataConnection final : public IDataConnection {
public:
    int32_t Read(uint8_t* buffer, int32_t size) override;
    void Push(const std::string& bytes);
    void Clear();

private:
    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<uint8_t> bytes_;
};

class TmcTunerDriver final : public ITunerDriver {
public:
    TmcTunerDriver();
    ~TmcTunerDriver() override;

    bool Open(int32_t port, uint32_t baudRate, const wchar_t* prefix, bool log) override;
    void Close() override;
    bool Reopen() override;
    bool IsOpen() override;
    bool HasFailed() override;
    int32_t ControlTuner(int32_t command, int32_t a, int32_t b) override;
    uint16_t GetTunerFrequency() override;
    int32_t GetRdsHealth() override;
    int32_t GetQuality() override;
    int32_t GetStatus() override;
    void SetSimulationFile(const std::wstring& devicePath) override;
    void SetReplayPacing(bool paced) override;
    bool StartLogging(const std::wstring& devicePath) override;
    void StopLogging() override;
    six::IntfPtr<IDataConnection> GetDataConnection() override;

private:
    std::mutex lock_;
    bool wanted_ = false; // opened and not closed since
    plat::TmcTuner tuner_;
    six::RefCntPtr<TunerDataConnection> connection_;
};

// A new driver with RDS logging and simulation.
void CreateTmcTunerDriver(six::IntfPtr<ITunerDriver>& out);
