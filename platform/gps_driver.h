#pragma once
// The device's GPS driver "GPS1:": whole blocks of NMEA text on request. Here the driver is
// a client of the gpsd daemon (address below), which watches the receiver and passes its
// NMEA sentences on. Tests install an opener of their own to drive a fake driver.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace plat {

// The driver's four control requests.
class IGpsDriverDevice {
public:
    virtual ~IGpsDriverDevice() = default;
    // Request 0: blocks until new text arrived or Release was called; false when the
    // connection failed.
    virtual bool WaitForData() = 0;
    // Request 1: the size of the block that ReadText fills (text and terminating zero).
    virtual bool GetBlockSize(uint32_t& size) = 0;
    // Request 2: the text received since the last call, at most size - 1 bytes (the oldest
    // whole sentences are dropped first) and a terminating zero. False when size is 0.
    virtual bool ReadText(char* buffer, uint32_t size) = 0;
    // Request 3: releases a WaitForData of another thread (or the next one).
    virtual void Release() = 0;
};

constexpr uint32_t kGpsDriverBlockSize = 2048;

struct GpsdAddress {
    std::string host = "localhost";
    uint16_t port = 2947;
};
void SetGpsdAddress(const GpsdAddress& address);
GpsdAddress GetGpsdAddress();

using GpsDriverOpener = std::function<std::unique_ptr<IGpsDriverDevice>(const std::wstring& deviceName)>;
// Replaces how devices are opened; an empty opener restores the gpsd client.
void SetGpsDriverOpener(GpsDriverOpener opener);
// "GPS1:" (without case) through the installed opener; nullptr when it cannot be opened.
std::unique_ptr<IGpsDriverDevice> OpenGpsDriverDevice(const std::wstring& deviceName);

} // namespace plat
