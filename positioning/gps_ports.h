#pragma once
// Finding the GPS receiver: the device's serial port list, the port kinds by their drivers'
// names, the port of the GPS driver, the candidate ports and the parallel detection that
// listens on every candidate for NMEA sentences.
//
// Only ports on the configured allow-list are ever opened: a probe writes wake-up bytes,
// which must never reach a modem or another device that is no GPS receiver.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/worker_thread.h"
#include "platform/sync.h"
#include "positioning/serial_port.h"

// The port kind names by which ports are classified (substrings of the key or friendly name).
struct GpsPortKinds {
    std::vector<std::wstring> serial;
    std::vector<std::wstring> bluetooth;
    std::vector<std::wstring> excluded;
    std::vector<std::wstring> gps;

    // The built-in names; the extra GPS names ("|"-separated, empty pieces skipped) follow them.
    static GpsPortKinds Defaults(const std::wstring& extraGpsNames);
};

// "COM" + number (+ ":"): the number; -1 for any other text.
int32_t ParseComPortName(const std::wstring& text);

// The "COM" ports whose devices exist, by number. The key name is the last part of the
// driver's registry key ("\Drivers\Active\COM<n>:" value "Key"), else the host device's name;
// the friendly name is that driver key's "FriendlyName", empty when it has none.
class SerialPortList {
public:
    SerialPortList() { Refresh(); }
    void Refresh();
    void Next();
    // -1 past the end.
    int32_t GetPort() const;
    std::wstring GetKeyName() const;
    std::wstring GetFriendlyName() const;
    // "<prefix><n>: <friendly name or key name>"; empty past the end.
    std::wstring GetDisplayText(const wchar_t* prefix) const;
    size_t Size() const { return ports_.size(); }

private:
    std::map<int32_t, std::pair<std::wstring, std::wstring>> ports_;
    std::map<int32_t, std::pair<std::wstring, std::wstring>>::const_iterator cursor_;
};

// The port through which programs read the GPS driver (or the receiver's port when the driver
// is disabled), from the driver's registry settings; false when they name none.
bool GetGpsDriverPort(std::vector<int32_t>& out);

bool BuildCandidatePorts(std::vector<int32_t>& out, bool bluetooth, const GpsPortKinds& kinds);

class GpsDetectionListener {
public:
    virtual ~GpsDetectionListener() = default;
    virtual bool IsCancelled() = 0;
    virtual void SetProgress(int32_t percent) = 0;
    virtual void ReviewCandidates(std::vector<int32_t>& ports) = 0;
};

// Results of a probe's trial.
enum NmeaProbeResult : int32_t {
    kProbeNmeaDetected = 1,
    kProbeStopped = 27,
    kProbeNothingFound = 28,
    kProbeOpenFailed = 29,
};

enum NmeaProbeStatus : int32_t {
    kProbeIdle = 0,
    kProbeFailed = 1,
    kProbeTrying = 2,
    kProbeGaveUp = 3,
    kProbeFound = 4,
};

// One candidate port, tried at each baud rate in turn on a thread of its own.
class NmeaPortProbe : public CNavWorkerThread {
public:
    static constexpr uint32_t kTrialMilliseconds = 6000;
    static constexpr uint8_t kWakeUp[5] = {0xFF, 0x56, 0x56, 0x56, 0x56};

    NmeaPortProbe(int32_t port, plat::Event* found, plat::Event* gaveUp, plat::Event* openFailed, int32_t rounds);
    ~NmeaPortProbe() override;

    virtual bool Start();
    // Asks the thread to end, wakes its read and waits for it; the thread closes its port.
    virtual void Stop();
    virtual void SetBaudRates(const std::vector<int32_t>& rates) { bauds_ = rates; }
    virtual int32_t GetPort() const { return settings_.portNumber; }
    virtual int32_t GetBaudRate() const { return baudRate_; }
    virtual int32_t GetStatus() const { return status_; }
    bool HasEnded() const { return ended_; }

    int32_t DetectNmeaPort();

private:
    static uint32_t ThreadJob(void* self);

    plat::Event* found_;
    plat::Event* gaveUp_;
    plat::Event* openFailed_;
    std::atomic<int32_t> status_{kProbeIdle};
    std::atomic<int32_t> baudRate_{0};
    std::atomic<bool> stop_{false};
    std::atomic<bool> ended_{false};
    std::vector<int32_t> bauds_;
    int32_t rounds_;
    SerialSettings settings_;
    SerialPort port_;
    std::wstring received_;
    bool started_ = false;
};

// One detection run over the candidate ports.
class NmeaPortDetector : public CNavWorkerThread {
public:
    NmeaPortDetector();
    ~NmeaPortDetector() override;

    // True when a port delivered "$GP"; the caller's thread waits at most the detection
    // budget and a little more.
    virtual bool Run(GpsDetectionListener* listener, const std::vector<int32_t>& ports,
                     const std::vector<int32_t>& bauds);
    virtual int32_t GetFoundPort() const { return foundPort_; }
    virtual int32_t GetFoundBaudRate() const { return foundBaud_; }
    virtual void SetRounds(int32_t rounds) { rounds_ = rounds <= 0 ? 1 : rounds; }
    virtual int32_t GetRounds() const { return rounds_; }
    virtual void SetWaitFactor(int32_t factor) { waitFactor_ = factor < 0 ? 1 : factor; }
    virtual int32_t GetWaitFactor() const { return waitFactor_; }
    // Ends a running detection from another thread.
    void Cancel();

private:
    static uint32_t ThreadJob(void* self);
    void DetectionThread();
    int32_t DetectionLoop();
    void StopAllProbes();
    void AddProgress(int32_t step);
    // True when the listener asked to cancel.
    bool CheckCancel();
    uint32_t Budget() const;

    std::shared_ptr<plat::Event> foundEvent_;
    std::shared_ptr<plat::Event> successEvent_;
    std::shared_ptr<plat::Event> failureEvent_;
    std::shared_ptr<plat::Event> stopEvent_;
    std::shared_ptr<plat::Event> probeFoundEvent_;
    std::shared_ptr<plat::Event> gaveUpEvent_;
    std::shared_ptr<plat::Event> openFailedEvent_;
    std::vector<std::unique_ptr<NmeaPortProbe>> probes_; // the detector's thread only, then Run after it
    std::vector<int32_t> bauds_;
    int32_t foundPort_ = 0;
    int32_t foundBaud_ = 0;
    int32_t rounds_ = 1;
    int32_t waitFactor_ = 1;
    GpsDetectionListener* listener_ = nullptr;
    int32_t progress_ = 0;
    int32_t stepPerBaud_ = 0;
    int32_t stepPerPort_ = 0;
};
