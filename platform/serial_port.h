#pragma once
// Serial ports. The device names ports "COM" + number + ":"; here each port number of a
// prefix maps to a host terminal device:
//   COM1 to COM9   -> /dev/ttyS0 to /dev/ttyS8
//   COM10 to COM19 -> /dev/ttyUSB0 to /dev/ttyUSB9
//   COM20 to COM29 -> /dev/ttyACM0 to /dev/ttyACM9
//   COM30 to COM39 -> /dev/rfcomm0 to /dev/rfcomm9
// Other numbers and prefixes map to nothing unless an entry is added (tests add their
// pseudo-terminals). An added entry stands for its port even while its device is missing.
// Ports are opened in raw mode for this process alone.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// prefix + decimal number + ":"; a null or empty prefix counts as "COM".
std::wstring SerialPortName(const wchar_t* prefix, int32_t number);
// The host device of a port: an added entry first, else the fixed mapping; empty for none.
std::string SerialPortHostPath(const wchar_t* prefix, int32_t number);
// Adds or replaces an entry (the prefix compares without case); an empty host path removes it.
void SetSerialPortHostPath(const std::wstring& prefix, int32_t number, const std::string& hostPath);

struct SerialPortEntry {
    std::wstring prefix;
    int32_t number = 0;
    std::string hostPath;
};
// The ports whose host device exists now, added entries included, ordered by prefix and number.
std::vector<SerialPortEntry> ListSerialPorts();

// Which devices of the fixed mapping the host has: its own /dev unless another list is
// installed. Tests and scripted runs install theirs, so that what they find never depends on
// the ports of the machine that runs them; added entries are looked up on the host as ever.
class SerialHostDevices {
public:
    virtual ~SerialHostDevices() = default;
    // True when the host has the terminal device at path, as "/dev/ttyS0".
    virtual bool Has(const std::string& path) const = 0;
};
// The caller keeps devices alive until it installs another; nullptr goes back to the host's
// own. Returns the list installed before.
const SerialHostDevices* SetSerialHostDevices(const SerialHostDevices* devices);

class SerialDevice {
public:
    // The rates a port accepts; Configure leaves the rate for any other value.
    static bool IsSupportedBaudRate(uint32_t baudRate);

    // nullptr when the port has no device, is missing, is used by another, or is no terminal.
    static std::unique_ptr<SerialDevice> Open(const wchar_t* prefix, int32_t number);
    ~SerialDevice();
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;

    // Raw 8 data bits, no parity, one stop bit, no flow control; the rate when supported.
    // The request-to-send line follows rts, the data-terminal-ready line is held off; a
    // device without modem lines (a pseudo-terminal) is accepted.
    bool Configure(uint32_t baudRate, bool rts);
    // How long Read waits for the first byte.
    void SetReadTimeout(uint32_t milliseconds) { readTimeout_ = milliseconds; }
    // Bytes already received, or waits up to the read time-out for the first; 0 when none
    // came or the device was interrupted; -1 when the device failed or hung up.
    int32_t Read(void* buffer, size_t size);
    // Bytes written, -1 on failure.
    int32_t Write(const void* bytes, size_t count);
    // True when bytes can be read within the time; false on time-out or interruption.
    bool WaitForData(uint32_t milliseconds);
    // Wakes a Read or WaitForData of another thread; every later one returns at once until
    // ClearInterrupt.
    void Interrupt();
    void ClearInterrupt();
    uint32_t BaudRate() const;

private:
    SerialDevice(int fd, int wakeFd) : fd_(fd), wakeFd_(wakeFd) {}
    // 1 readable, 0 time-out or interrupted, -1 failure.
    int Poll(uint32_t milliseconds);

    int fd_;
    int wakeFd_; // eventfd: readable while interrupted
    uint32_t readTimeout_ = 5000;
};

} // namespace plat
