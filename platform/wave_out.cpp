#include "platform/wave_out.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>

namespace plat {
namespace {

std::atomic<uint32_t> g_masterVolume{0xFFFFFFFFu};

uint32_t& FlagsOf(WaveHeader& header)
{
    return header.flags;
}

uint32_t LoadFlags(WaveHeader& header)
{
    return std::atomic_ref<uint32_t>(FlagsOf(header)).load();
}

void StoreFlags(WaveHeader& header, uint32_t flags)
{
    std::atomic_ref<uint32_t>(FlagsOf(header)).store(flags);
}

// Scales the 16-bit words of a volume word: a x b / 65535 per channel.
uint32_t CombineVolumes(uint32_t a, uint32_t b)
{
    const uint32_t left = (a & 0xFFFFu) * (b & 0xFFFFu) / 0xFFFFu;
    const uint32_t right = (a >> 16) * (b >> 16) / 0xFFFFu;
    return left | (right << 16);
}

class Device final : public WaveSource {
public:
    Device(const WaveFormat& format, std::shared_ptr<Event> callback) : format_(format), callback_(std::move(callback))
    {}

    size_t Pull(uint8_t* out, size_t size) override
    {
        size_t copied = 0;
        bool finished = false;
        uint32_t volume = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (paused_)
                return 0;
            volume = CombineVolumes(volume_, g_masterVolume.load());
            while (copied < size && !queue_.empty()) {
                WaveHeader& header = *queue_.front();
                const size_t take = std::min<size_t>(size - copied, header.bufferLength - offset_);
                if (take > 0)
                    std::memcpy(out + copied, header.data + offset_, take);
                copied += take;
                offset_ += static_cast<uint32_t>(take);
                if (offset_ >= header.bufferLength) {
                    MarkDone(header);
                    queue_.pop_front();
                    offset_ = 0;
                    finished = true;
                }
            }
        }
        ApplyVolume(out, copied, volume);
        if (finished && callback_)
            callback_->Set();
        return copied;
    }

    uint32_t Write(WaveHeader& header)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const uint32_t flags = LoadFlags(header);
            if (!(flags & kWaveHeaderPrepared))
                return kWaveUnprepared;
            if (flags & kWaveHeaderInQueue)
                return kMmInvalidParam;
            StoreFlags(header, (flags & ~kWaveHeaderDone) | kWaveHeaderInQueue);
            queue_.push_back(&header);
        }
        if (stream_)
            stream_->Written();
        return kMmNoError;
    }

    void Reset()
    {
        bool any = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (WaveHeader* header : queue_)
                MarkDone(*header);
            any = !queue_.empty();
            queue_.clear();
            offset_ = 0;
            paused_ = false;
        }
        if (any && callback_)
            callback_->Set();
    }

    void SetPaused(bool paused)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            paused_ = paused;
        }
        // Unpaced sinks take what was queued meanwhile.
        if (!paused && stream_)
            stream_->Written();
    }

    bool Playing()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return !queue_.empty();
    }

    void SetVolume(uint32_t volume)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        volume_ = volume;
    }
    uint32_t GetVolume()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return volume_;
    }

    const WaveFormat format_;
    const std::shared_ptr<Event> callback_;
    std::unique_ptr<WaveStream> stream_; // set once after open, dropped at close

private:
    static void MarkDone(WaveHeader& header)
    {
        StoreFlags(header, (LoadFlags(header) & ~kWaveHeaderInQueue) | kWaveHeaderDone);
    }

    void ApplyVolume(uint8_t* data, size_t size, uint32_t volume) const
    {
        if (volume == 0xFFFFFFFFu || size == 0)
            return;
        const uint32_t left = volume & 0xFFFFu;
        const uint32_t right = format_.channels > 1 ? volume >> 16 : left;
        const size_t bytes = format_.bitsPerSample / 8;
        for (size_t i = 0, sample = 0; i + bytes <= size; i += bytes, ++sample) {
            const int64_t gain = (format_.channels > 1 && sample % 2 == 1) ? right : left;
            if (bytes == 1) {
                const int64_t value = (static_cast<int64_t>(data[i]) - 128) * gain / 0xFFFF;
                data[i] = static_cast<uint8_t>(value + 128);
            } else {
                const int16_t raw = static_cast<int16_t>(data[i] | (data[i + 1] << 8));
                const auto value = static_cast<uint16_t>(static_cast<int16_t>(raw * gain / 0xFFFF));
                data[i] = static_cast<uint8_t>(value & 0xFF);
                data[i + 1] = static_cast<uint8_t>(value >> 8);
            }
        }
    }

    std::mutex mutex_; // guards queue_, offset_, volume_, paused_
    bool paused_ = false;
    std::deque<WaveHeader*> queue_;
    uint32_t offset_ = 0; // bytes of the front buffer already pulled
    uint32_t volume_ = 0xFFFFFFFFu;
};

struct Devices {
    std::mutex mutex; // guards byHandle, next, sink, defaultChosen
    std::map<WaveOutHandle, std::shared_ptr<Device>> byHandle;
    WaveOutHandle next = 1;
    std::shared_ptr<WaveSink> sink;
};

// Never destroyed: a paced sink may still pull while the process ends.
Devices& Registry()
{
    static Devices* const devices = new Devices;
    return *devices;
}

std::shared_ptr<Device> Find(WaveOutHandle handle)
{
    Devices& devices = Registry();
    std::lock_guard<std::mutex> lock(devices.mutex);
    auto found = devices.byHandle.find(handle);
    return found == devices.byHandle.end() ? nullptr : found->second;
}

bool Supported(const WaveFormat& format)
{
    return format.formatTag == kWaveFormatPcm && (format.channels == 1 || format.channels == 2) &&
           (format.bitsPerSample == 8 || format.bitsPerSample == 16) && format.samplesPerSec >= 1000 &&
           format.samplesPerSec <= 192000 && format.blockAlign == format.channels * format.bitsPerSample / 8;
}

class NullStream final : public WaveStream {
public:
    explicit NullStream(WaveSource& source) : source_(source) {}
    void Written() override
    {
        uint8_t scratch[4096];
        while (source_.Pull(scratch, sizeof scratch) > 0) {
        }
    }

private:
    WaveSource& source_;
};

class NullSink final : public WaveSink {
public:
    std::unique_ptr<WaveStream> Open(const WaveFormat&, WaveSource& source) override
    {
        return std::make_unique<NullStream>(source);
    }
};

void PutLe16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void PutLe32(std::vector<uint8_t>& out, uint32_t value)
{
    PutLe16(out, value & 0xFFFF);
    PutLe16(out, value >> 16);
}

} // namespace

class WavFileStream final : public WaveStream {
public:
    WavFileStream(WavFileSink& sink, std::filesystem::path file, const WaveFormat& format, WaveSource& source)
        : sink_(sink), file_(std::move(file)), format_(format), source_(source)
    {}
    ~WavFileStream() override
    {
        std::vector<uint8_t> image;
        const auto dataSize = static_cast<uint32_t>(samples_.size());
        image.insert(image.end(), {'R', 'I', 'F', 'F'});
        PutLe32(image, 36 + dataSize + (dataSize & 1));
        image.insert(image.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        PutLe32(image, 16);
        PutLe16(image, format_.formatTag);
        PutLe16(image, format_.channels);
        PutLe32(image, format_.samplesPerSec);
        PutLe32(image, format_.avgBytesPerSec);
        PutLe16(image, format_.blockAlign);
        PutLe16(image, format_.bitsPerSample);
        image.insert(image.end(), {'d', 'a', 't', 'a'});
        PutLe32(image, dataSize);
        image.insert(image.end(), samples_.begin(), samples_.end());
        if (dataSize & 1)
            image.push_back(0);
        std::ofstream out(file_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        out.close();
        if (out)
            sink_.Completed(file_);
    }
    void Written() override
    {
        uint8_t chunk[4096];
        for (size_t got; (got = source_.Pull(chunk, sizeof chunk)) > 0;)
            samples_.insert(samples_.end(), chunk, chunk + got);
    }

private:
    WavFileSink& sink_;
    const std::filesystem::path file_;
    const WaveFormat format_;
    WaveSource& source_;
    std::vector<uint8_t> samples_;
};

WavFileSink::WavFileSink(std::filesystem::path folder, std::string prefix)
    : folder_(std::move(folder)), prefix_(std::move(prefix))
{}

std::unique_ptr<WaveStream> WavFileSink::Open(const WaveFormat& format, WaveSource& source)
{
    uint32_t number = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        number = next_++;
    }
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04u", static_cast<unsigned>(number));
    return std::make_unique<WavFileStream>(*this, folder_ / (prefix_ + digits + ".wav"), format, source);
}

std::vector<std::filesystem::path> WavFileSink::Files() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return files_;
}

void WavFileSink::Completed(const std::filesystem::path& file)
{
    std::lock_guard<std::mutex> lock(mutex_);
    files_.push_back(file);
}

WaveFormat MakePcmFormat(uint32_t samplesPerSec, uint16_t channels, uint16_t bitsPerSample)
{
    WaveFormat format;
    format.formatTag = kWaveFormatPcm;
    format.channels = channels;
    format.samplesPerSec = samplesPerSec;
    format.bitsPerSample = bitsPerSample;
    format.blockAlign = static_cast<uint16_t>(channels * bitsPerSample / 8);
    format.avgBytesPerSec = samplesPerSec * format.blockAlign;
    format.extraSize = 0;
    return format;
}

uint32_t WaveHeaderFlags(const WaveHeader& header)
{
    return LoadFlags(const_cast<WaveHeader&>(header));
}

std::shared_ptr<WaveSink> NullWaveSink()
{
    return std::make_shared<NullSink>();
}

std::shared_ptr<WaveSink> SetWaveSink(std::shared_ptr<WaveSink> sink)
{
    Devices& devices = Registry();
    std::lock_guard<std::mutex> lock(devices.mutex);
    std::swap(devices.sink, sink);
    return sink;
}

std::shared_ptr<WaveSink> CurrentWaveSink()
{
    {
        Devices& devices = Registry();
        std::lock_guard<std::mutex> lock(devices.mutex);
        if (devices.sink)
            return devices.sink;
    }
    // The default is chosen outside the lock: starting SDL's audio may take a while.
    std::shared_ptr<WaveSink> chosen = SdlWaveSink();
    if (!chosen)
        chosen = NullWaveSink();
    Devices& devices = Registry();
    std::lock_guard<std::mutex> lock(devices.mutex);
    if (!devices.sink)
        devices.sink = chosen;
    return devices.sink;
}

uint32_t WaveOutOpen(WaveOutHandle& out, uint32_t deviceId, const WaveFormat& format, std::shared_ptr<Event> callback)
{
    out = 0;
    if (deviceId != 0 && deviceId != 0xFFFFFFFFu) // device 0 or the mapper
        return kMmBadDeviceId;
    if (!Supported(format))
        return kWaveBadFormat;
    auto device = std::make_shared<Device>(format, std::move(callback));
    std::shared_ptr<WaveSink> sink = CurrentWaveSink();
    device->stream_ = sink->Open(format, *device);
    if (!device->stream_)
        return kMmNoDriver;
    {
        Devices& devices = Registry();
        std::lock_guard<std::mutex> lock(devices.mutex);
        out = devices.next++;
        if (devices.next == 0)
            devices.next = 1;
        devices.byHandle.emplace(out, device);
    }
    if (device->callback_)
        device->callback_->Set();
    return kMmNoError;
}

uint32_t WaveOutPrepareHeader(WaveOutHandle device, WaveHeader& header)
{
    if (!Find(device))
        return kMmInvalidHandle;
    if (!header.data && header.bufferLength > 0)
        return kMmInvalidParam;
    const uint32_t flags = LoadFlags(header);
    if (flags & kWaveHeaderInQueue)
        return kWaveStillPlaying;
    StoreFlags(header, flags | kWaveHeaderPrepared);
    return kMmNoError;
}

uint32_t WaveOutUnprepareHeader(WaveOutHandle device, WaveHeader& header)
{
    if (!Find(device))
        return kMmInvalidHandle;
    const uint32_t flags = LoadFlags(header);
    if (flags & kWaveHeaderInQueue)
        return kWaveStillPlaying;
    StoreFlags(header, flags & ~kWaveHeaderPrepared);
    return kMmNoError;
}

uint32_t WaveOutWrite(WaveOutHandle device, WaveHeader& header)
{
    std::shared_ptr<Device> found = Find(device);
    return found ? found->Write(header) : kMmInvalidHandle;
}

uint32_t WaveOutReset(WaveOutHandle device)
{
    std::shared_ptr<Device> found = Find(device);
    if (!found)
        return kMmInvalidHandle;
    found->Reset();
    return kMmNoError;
}

uint32_t WaveOutGetNumDevs()
{
    return 1;
}

uint32_t WaveOutPause(WaveOutHandle device)
{
    std::shared_ptr<Device> found = Find(device);
    if (!found)
        return kMmInvalidHandle;
    found->SetPaused(true);
    return kMmNoError;
}

uint32_t WaveOutRestart(WaveOutHandle device)
{
    std::shared_ptr<Device> found = Find(device);
    if (!found)
        return kMmInvalidHandle;
    found->SetPaused(false);
    return kMmNoError;
}

uint32_t WaveOutSetVolume(WaveOutHandle device, uint32_t volume)
{
    if (device == 0) {
        g_masterVolume = volume;
        return kMmNoError;
    }
    std::shared_ptr<Device> found = Find(device);
    if (!found)
        return kMmInvalidHandle;
    found->SetVolume(volume);
    return kMmNoError;
}

uint32_t WaveOutGetVolume(WaveOutHandle device, uint32_t& volume)
{
    if (device == 0) {
        volume = g_masterVolume;
        return kMmNoError;
    }
    std::shared_ptr<Device> found = Find(device);
    if (!found)
        return kMmInvalidHandle;
    volume = found->GetVolume();
    return kMmNoError;
}

uint32_t WaveOutClose(WaveOutHandle device)
{
    std::shared_ptr<Device> found;
    {
        Devices& devices = Registry();
        std::lock_guard<std::mutex> lock(devices.mutex);
        auto it = devices.byHandle.find(device);
        if (it == devices.byHandle.end())
            return kMmInvalidHandle;
        if (it->second->Playing())
            return kWaveStillPlaying;
        found = it->second;
        devices.byHandle.erase(it);
    }
    // Dropping the stream waits for a paced sink's pull to end; no lock is held for it.
    found->stream_.reset();
    if (found->callback_)
        found->callback_->Set();
    return kMmNoError;
}

} // namespace plat
