/*
 * Wraps a platform serial device and records in state_ how the last operation ended. A port goes
 * from closed through OpenPort and Configure to reads and writes, and Close returns it to closed.
 * The mutex covers replacing, removing and interrupting the device, while reads run outside it so
 * that Interrupt can get through.
 */
#include "positioning/serial_port.h"

#include "base/system.h"
#include "platform/serial_port.h"
#include "platform/thread.h"

SerialPort::SerialPort() = default;
SerialPort::~SerialPort()
{
    Close();
}

bool SerialPort::Open(const SerialSettings& settings)
{
    if (!OpenPort(settings.portNumber, settings.portPrefix.c_str()))
        return false;
    // The result is dropped: a port that refused its settings stays open, and GetState then tells
    // kPortCallFailed.
    Configure(settings);
    return true;
}

bool SerialPort::OpenPort(int32_t number, const wchar_t* prefix)
{
    if (state_ != kPortClosed)
        return false;
    if (readMode_ != kReadModePlain && readMode_ != kReadModeWaitForEvent)
        return false;
    std::unique_ptr<plat::SerialDevice> device = plat::SerialDevice::Open(prefix, number);
    if (!device)
        return false;
    // Taken after the device is opened, so a slow opening does not hold up Interrupt.
    std::lock_guard lock(deviceLock_);
    device_ = std::move(device);
    // Hands on an interrupt that came before there was a device; under the lock none can slip in
    // between.
    if (interrupted_)
        device_->Interrupt();
    state_ = kPortOk;
    return true;
}

bool SerialPort::Configure(const SerialSettings& settings)
{
    if (state_ == kPortClosed)
        return false;
    if (!device_->Configure(static_cast<uint32_t>(settings.baudRate), rts_ != 0)) {
        state_ = kPortCallFailed;
        return false;
    }
    state_ = kPortOk;
    if (readMode_ == kReadModeWaitForEvent)
        return SetTimeouts(settings.timeOut) && EnableCommEvents();
    return SetTimeouts(settings.timeOut);
}

bool SerialPort::SetTimeouts(int32_t seconds)
{
    if (state_ == kPortClosed)
        return false;
    // Seconds to milliseconds: 5 gives 5000, zero or less gives 0.
    device_->SetReadTimeout(seconds > 0 ? static_cast<uint32_t>(seconds) * 1000u : 0u);
    state_ = kPortOk;
    return true;
}

bool SerialPort::EnableCommEvents()
{
    if (state_ == kPortClosed)
        return false;
    state_ = kPortOk;
    return true;
}

bool SerialPort::WaitForData()
{
    // A bounded wait, so that a silent receiver cannot keep the sensor from its stop check.
    return state_ != kPortClosed && device_->WaitForData(kWaitSliceMilliseconds);
}

int32_t SerialPort::Read(uint8_t* buffer, int32_t size)
{
    if (state_ == kPortClosed)
        return -1;
    // Clears up to four leading bytes, so that a read that brings nothing does not leave old data
    // at the front.
    for (int32_t i = 0; i < 4 && i < size; ++i)
        buffer[i] = 0;
    if (readMode_ != kReadModePlain && readMode_ != kReadModeWaitForEvent) {
        state_ = kPortCallFailed;
        return -1;
    }
    const int32_t n = device_->Read(buffer, static_cast<size_t>(size));
    if (n < 0) {
        DebugTrace("\nReadFile(0x%p, 0x%p, %d, %d, %d) returned 0x0:\nLastError: %d\nThreadID: 0x%X\n",
                   static_cast<void*>(device_.get()), static_cast<void*>(buffer), size, n, 0, 0,
                   plat::CurrentThreadId());
        state_ = kPortCallFailed;
        return -1;
    }
    // Time-out rather than failure: the port remains usable, but the state is no longer kPortOk.
    if (n == 0) {
        state_ = kPortShort;
        return 0;
    }
    state_ = kPortOk;
    return n;
}

bool SerialPort::Write(const uint8_t* bytes, int32_t count)
{
    if (state_ == kPortClosed)
        return false;
    const int32_t n = device_->Write(bytes, static_cast<size_t>(count));
    if (n < 0) {
        state_ = kPortCallFailed;
        return false;
    }
    state_ = n == count ? kPortOk : kPortShort;
    return n == count;
}

bool SerialPort::Close()
{
    if (state_ == kPortClosed)
        return true;
    // Interrupt tests and uses the pointer under this lock, so the device cannot vanish during its
    // call. The interrupted flag outlives the close.
    std::lock_guard lock(deviceLock_);
    device_.reset();
    state_ = kPortClosed;
    return true;
}

void SerialPort::Interrupt()
{
    std::lock_guard lock(deviceLock_);
    interrupted_ = true;
    if (device_)
        device_->Interrupt();
}

void SerialPort::ClearInterrupt()
{
    std::lock_guard lock(deviceLock_);
    interrupted_ = false;
    if (device_)
        device_->ClearInterrupt();
}

uint32_t SerialPort::GetBaudRate() const
{
    return state_ == kPortClosed ? 0 : device_->BaudRate();
}
