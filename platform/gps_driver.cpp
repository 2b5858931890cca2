/*
 * Delivers NMEA sentences from gpsd through the driver device interface. WaitForData reads the
 * socket and gathers sentences in a bounded buffer, ReadText hands that text over and empties it,
 * and Release ends a wait from another thread. The address and opener are shared settings, copied
 * under their lock at each open, so a change affects later opens only.
 */
#include "platform/gps_driver.h"

#include <atomic>
#include <cstring>
#include <gps.h>
#include <mutex>

#include "platform/text.h"

namespace plat {
namespace {

std::mutex g_settingsLock;
GpsdAddress g_address;    // guarded by g_settingsLock
GpsDriverOpener g_opener; // guarded by g_settingsLock

// Keeps the newest whole sentences within the limit.
void TrimToLimit(std::string& text, size_t limit)
{
    // Drops whole lines from the front: with limit 10, two 6-byte lines (12 bytes) shrink to the
    // second. A last line that is too long by itself keeps only its final limit bytes.
    while (text.size() > limit) {
        const size_t next = text.find('\n');
        if (next == std::string::npos || next + 1 >= text.size()) {
            text.erase(0, text.size() - limit);
            return;
        }
        text.erase(0, next + 1);
    }
}

class GpsdDevice final : public IGpsDriverDevice {
public:
    ~GpsdDevice() override
    {
        if (open_) {
            gps_stream(&data_, WATCH_DISABLE, nullptr);
            gps_close(&data_);
        }
    }

    bool Connect(const GpsdAddress& address)
    {
        const std::string port = std::to_string(address.port);
        if (gps_open(address.host.c_str(), port.c_str(), &data_) != 0)
            return false;
        // Set before the stream request, so the destructor also closes a connection whose request
        // failed.
        open_ = true;
        return gps_stream(&data_, WATCH_ENABLE | WATCH_NMEA, nullptr) == 0;
    }

    bool WaitForData() override
    {
        bool received = false;
        // The exchange consumes the request: one Release ends one wait, even if it came before the
        // wait began. The result is then true, possibly with no text.
        while (!released_.exchange(false)) {
            // Short slices, so that Release from another thread is seen soon.
            if (!gps_waiting(&data_, received ? 0 : 50000)) {
                if (received)
                    return true;
                continue;
            }
            char line[4097] = {}; // one line of gpsd, sentences are far shorter
            const int n = gps_read(&data_, line, sizeof line - 1);
            if (n < 0)
                return false;
            if (line[0] != '$' && line[0] != '!')
                continue; // gpsd's own reports
            size_t length = std::strlen(line);
            while (length > 0 && (line[length - 1] == '\r' || line[length - 1] == '\n'))
                --length;
            std::lock_guard lock(textLock_);
            text_.append(line, length);
            text_ += "\r\n";
            // One byte less than the block, leaving room for ReadText's terminating zero.
            TrimToLimit(text_, kGpsDriverBlockSize - 1);
            received = true;
        }
        return true;
    }

    bool GetBlockSize(uint32_t& size) override
    {
        size = kGpsDriverBlockSize;
        return true;
    }

    bool ReadText(char* buffer, uint32_t size) override
    {
        if (size == 0)
            return false;
        std::lock_guard lock(textLock_);
        // The caller's buffer may be smaller than a block; size 1 trims everything and yields an
        // empty string.
        TrimToLimit(text_, size - 1);
        std::memcpy(buffer, text_.data(), text_.size());
        buffer[text_.size()] = '\0';
        text_.clear();
        return true;
    }

    void Release() override { released_ = true; }

private:
    gps_data_t data_{};
    bool open_ = false;
    std::atomic<bool> released_{false};
    std::mutex textLock_;
    std::string text_; // guarded by textLock_
};

} // namespace

void SetGpsdAddress(const GpsdAddress& address)
{
    std::lock_guard lock(g_settingsLock);
    g_address = address;
}

GpsdAddress GetGpsdAddress()
{
    std::lock_guard lock(g_settingsLock);
    return g_address;
}

void SetGpsDriverOpener(GpsDriverOpener opener)
{
    std::lock_guard lock(g_settingsLock);
    g_opener = std::move(opener);
}

std::unique_ptr<IGpsDriverDevice> OpenGpsDriverDevice(const std::wstring& deviceName)
{
    GpsDriverOpener opener;
    GpsdAddress address;
    {
        std::lock_guard lock(g_settingsLock);
        opener = g_opener;
        address = g_address;
    }
    // Called after the lock is released, so an opener may use the settings functions without
    // deadlock. It receives every device name, unchecked.
    if (opener)
        return opener(deviceName);
    if (ToUpperWide(deviceName) != L"GPS1:")
        return nullptr;
    auto device = std::make_unique<GpsdDevice>();
    if (!device->Connect(address))
        return nullptr;
    return device;
}

} // namespace plat
