#pragma once
// Wave output with the device's calls: open device 0 for a PCM format with an event that is
// set whenever a buffer has been played (and at open and close), prepare and write buffers
// whose done flag tells when they were played, volume words per opened device and for the
// whole output, and close with its "still playing" result.
//
// Where the samples go is the installed sink: SDL2 audio by default (SDL chooses its driver),
// a null sink that stands in for a missing sound device, or a WAV-file sink that records every
// opened stream. Volumes are applied to the samples here, never to the host's mixer.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/sync.h"

namespace plat {

// Results of the wave output calls, as the device numbers them.
constexpr uint32_t kMmNoError = 0;
constexpr uint32_t kMmError = 1;
constexpr uint32_t kMmBadDeviceId = 2;
constexpr uint32_t kMmInvalidHandle = 5;
constexpr uint32_t kMmNoDriver = 6;
constexpr uint32_t kMmInvalidParam = 11;
constexpr uint32_t kWaveBadFormat = 32;
constexpr uint32_t kWaveStillPlaying = 33;
constexpr uint32_t kWaveUnprepared = 34;

constexpr uint16_t kWaveFormatPcm = 1;

struct WaveFormat {
    uint16_t formatTag = kWaveFormatPcm;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0; // bytes per frame: channels x bits / 8
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};

// A PCM format as the players build it.
WaveFormat MakePcmFormat(uint32_t samplesPerSec, uint16_t channels, uint16_t bitsPerSample);

// Header flags.
enum : uint32_t {
    kWaveHeaderDone = 0x01,
    kWaveHeaderPrepared = 0x02,
    kWaveHeaderInQueue = 0x10,
};

// One buffer handed to the output. The output changes `flags` while the buffer is queued,
// on its own thread: read them with WaveHeaderFlags.
struct WaveHeader {
    const uint8_t* data = nullptr;
    uint32_t bufferLength = 0;
    uint32_t flags = 0;
};
uint32_t WaveHeaderFlags(const WaveHeader& header);

// 0 is no device; as the target of a volume call it is device 0's whole output.
using WaveOutHandle = uint32_t;

// PCM with 1 or 2 channels of 8 or 16 bits is supported (kWaveBadFormat otherwise); only
// device 0 exists. The callback event is set at open, after each played buffer and at close.
uint32_t WaveOutOpen(WaveOutHandle& out, uint32_t deviceId, const WaveFormat& format, std::shared_ptr<Event> callback);
uint32_t WaveOutPrepareHeader(WaveOutHandle device, WaveHeader& header);
// kWaveStillPlaying while the buffer is queued.
uint32_t WaveOutUnprepareHeader(WaveOutHandle device, WaveHeader& header);
// Queues a prepared buffer (kWaveUnprepared otherwise); it is played after those before it.
uint32_t WaveOutWrite(WaveOutHandle device, WaveHeader& header);
// Marks every queued buffer done without playing the rest of it; a paused device plays again.
uint32_t WaveOutReset(WaveOutHandle device);
// Number of wave-output devices: device 0 is always there (the null sink stands in for sound).
uint32_t WaveOutGetNumDevs();
// While paused the device hands no samples to its sink; written buffers stay queued.
uint32_t WaveOutPause(WaveOutHandle device);
uint32_t WaveOutRestart(WaveOutHandle device);
// Volume word: left channel in the low 16 bits, right in the high 16 bits, 0xFFFF full.
// Mono uses the left word. A device's samples are scaled by its own and the whole output's.
uint32_t WaveOutSetVolume(WaveOutHandle device, uint32_t volume);
uint32_t WaveOutGetVolume(WaveOutHandle device, uint32_t& volume);
// kWaveStillPlaying while buffers are queued (the device stays open then).
uint32_t WaveOutClose(WaveOutHandle device);

// The queued samples of one open device, volume applied.
class WaveSource {
public:
    // Copies up to size bytes of the queued buffers in order and marks the buffers it used up
    // as done; returns the count copied (0 when nothing is queued).
    virtual size_t Pull(uint8_t* out, size_t size) = 0;

protected:
    ~WaveSource() = default;
};

// One opened stream of a sink. Paced sinks pull from the source on their own thread; the
// others take everything queued when told that samples were written.
class WaveStream {
public:
    virtual ~WaveStream() = default; // no pull runs once it has returned
    virtual void Written() {}
};

class WaveSink {
public:
    virtual ~WaveSink() = default;
    // A stream of the format reading the source, or nullptr when there is no device for it.
    virtual std::unique_ptr<WaveStream> Open(const WaveFormat& format, WaveSource& source) = 0;
};

// Takes the samples at once and discards them: the output of a machine without sound.
std::shared_ptr<WaveSink> NullWaveSink();
// SDL2 audio at the device's pace; nullptr when SDL's audio cannot start.
std::shared_ptr<WaveSink> SdlWaveSink();

// Records each opened stream into its own WAV file "<prefix><n>.wav" (n from 1, four digits) in
// a host folder, in the stream's format with the volumes applied; the file is complete when
// the device is closed.
class WavFileSink : public WaveSink {
public:
    WavFileSink(std::filesystem::path folder, std::string prefix = "sound");
    std::unique_ptr<WaveStream> Open(const WaveFormat& format, WaveSource& source) override;
    // The files completed so far, in the order their devices were closed.
    std::vector<std::filesystem::path> Files() const;

private:
    friend class WavFileStream;
    void Completed(const std::filesystem::path& file);

    const std::filesystem::path folder_;
    const std::string prefix_;
    mutable std::mutex mutex_; // guards next_ and files_
    uint32_t next_ = 1;
    std::vector<std::filesystem::path> files_;
};

// Installs the sink for devices opened from now on; nullptr restores the default (SDL2 audio,
// or the null sink when it cannot start). Returns the sink installed before.
std::shared_ptr<WaveSink> SetWaveSink(std::shared_ptr<WaveSink> sink);
std::shared_ptr<WaveSink> CurrentWaveSink();

} // namespace plat
