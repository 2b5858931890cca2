#pragma once
// A serial port with the state of its last operation, as the serial sensor and the GPS port
// detection use it. Only the thread that opened the port reads, writes and closes it;
// Interrupt may come from any thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace plat {
class SerialDevice;
}

struct SerialSettings {
    int32_t portNumber = 1;
    int32_t timeOut = 5; // seconds a read waits for its first byte
    int32_t baudRate = 4800;
    std::wstring portPrefix = L"COM";
};

enum SerialPortState : int32_t {
    kPortOk = 0,
    kPortClosed = 1,
    kPortShort = 2,    // a read delivered no byte or a write was short
    kPortOverlong = 3, // a read reported more bytes than requested
    kPortCallFailed = 4,
};

enum SerialReadMode : int32_t {
    kReadModePlain = 1,
    kReadModeWaitForEvent = 2, // waits for a received character before reading
};

class SerialPort {
public:
    // How long one WaitForData waits; the caller checks for a stop in between.
    static constexpr uint32_t kWaitSliceMilliseconds = 200;

    SerialPort();
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // OpenPort, then Configure; true once the port is open whatever Configure yields.
    bool Open(const SerialSettings& settings);
    // Only from the closed state; null prefix: "COM". Read modes other than 1 and 2 fail.
    bool OpenPort(int32_t number, const wchar_t* prefix);
    bool Configure(const SerialSettings& settings);
    bool SetTimeouts(int32_t seconds);
    bool EnableCommEvents();
    // True when a character arrived within one wait slice; false on time-out, interruption
    // or failure.
    bool WaitForData();
    // Bytes read (0 when none came within the time-out); -1 closed or failed.
    int32_t Read(uint8_t* buffer, int32_t size);
    bool Write(const uint8_t* bytes, int32_t count);
    bool Close();
    // Wakes a Read or WaitForData blocked on another thread; a port opened later starts
    // interrupted until ClearInterrupt.
    void Interrupt();
    void ClearInterrupt();

    int32_t GetState() const { return state_; }
    int32_t GetReadMode() const { return readMode_; }
    void SetReadMode(int32_t mode) { readMode_ = mode; }
    void SetRts(int32_t rts) { rts_ = rts; }
    // The device's rate (0 when closed or unknown).
    uint32_t GetBaudRate() const;

private:
    std::mutex deviceLock_; // guards the pointer against Interrupt; the device is used unlocked
    std::unique_ptr<plat::SerialDevice> device_;
    std::atomic<int32_t> rts_{0};
    std::atomic<int32_t> state_{kPortClosed};
    std::atomic<int32_t> readMode_{kReadModePlain};
    std::atomic<bool> interrupted_{false};
};
