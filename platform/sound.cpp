/*
 * Checks WAV images held in memory, generates short beep tones, and plays both on device 0 through
 * one blocking path. PlaySoundImage has ParseWaveImage validate the image and point at its sample
 * bytes, while MessageBeep fills a buffer of its own; both then call PlayPcm, which queues a
 * single header and waits for its done flag. The sample bytes must stay alive until PlayPcm
 * returns.
 */
#include "platform/sound.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

namespace plat {
namespace {

uint16_t Le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Le32(const uint8_t* p)
{
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would run
    // into the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Plays one buffer of samples and waits until the output marked it done.
bool PlayPcm(const WaveFormat& format, const uint8_t* samples, uint32_t size)
{
    auto done = Event::Create(false, false);
    WaveOutHandle device = 0;
    if (WaveOutOpen(device, 0, format, done) != kMmNoError)
        return false;
    WaveHeader header;
    header.data = samples;
    header.bufferLength = size;
    bool played = WaveOutPrepareHeader(device, header) == kMmNoError && WaveOutWrite(device, header) == kMmNoError;
    if (played) {
        // The playing time plus a margin: a sink that stops taking samples must not hang us.
        const uint64_t playMs = format.avgBytesPerSec ? uint64_t{size} * 1000 / format.avgBytesPerSec : 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(playMs + 5000);
        // The header's flag decides, not the event, so a wake for another reason just loops. The
        // 100 ms limit on each wait keeps the deadline checked even if no signal comes.
        while (!(WaveHeaderFlags(header) & kWaveHeaderDone)) {
            if (std::chrono::steady_clock::now() >= deadline) {
                WaveOutReset(device);
                played = false;
                break;
            }
            WaitForObject(done.get(), 100);
        }
    }
    WaveOutUnprepareHeader(device, header);
    WaveOutClose(device);
    return played;
}

} // namespace

bool ParseWaveImage(const uint8_t* image, size_t size, WaveImage& out)
{
    // A refused image can leave out partly filled, so its fields count only after true.
    out = WaveImage{};
    if (!image || size < 12 || std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0)
        return false;
    // The RIFF size may not claim more than the image holds; chunks are read within it.
    const uint64_t riffEnd = uint64_t{Le32(image + 4)} + 8;
    // The sum is 64-bit: a claimed size of 0xFFFFFFFF would wrap to 7 in 32 bits and pass. Bytes
    // after riffEnd are ignored.
    if (riffEnd > size)
        return false;
    bool haveFormat = false;
    bool haveData = false;
    uint64_t pos = 12;
    // The two chunks may come in either order, and others are skipped. The walk stops once both
    // are found, so later chunks go unchecked.
    while (pos + 8 <= riffEnd && !(haveFormat && haveData)) {
        const uint8_t* chunk = image + pos;
        const uint64_t length = Le32(chunk + 4);
        if (pos + 8 + length > riffEnd)
            return false;
        const uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16)
                return false;
            out.format.formatTag = Le16(body);
            out.format.channels = Le16(body + 2);
            out.format.samplesPerSec = Le32(body + 4);
            out.format.avgBytesPerSec = Le32(body + 8);
            out.format.blockAlign = Le16(body + 12);
            out.format.bitsPerSample = Le16(body + 14);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            out.samples = body;
            out.size = static_cast<uint32_t>(length);
            haveData = true;
        }
        // A 5-byte chunk moves pos by 8 + 5 + 1 = 14.
        pos += 8 + length + (length & 1); // chunks are padded to even sizes
    }
    if (!haveFormat || !haveData)
        return false;
    const WaveFormat& f = out.format;
    if (f.formatTag != kWaveFormatPcm || (f.channels != 1 && f.channels != 2) ||
        (f.bitsPerSample != 8 && f.bitsPerSample != 16) || f.samplesPerSec < 1000 || f.samplesPerSec > 192000 ||
        f.blockAlign != f.channels * f.bitsPerSample / 8)
        return false;
    // Played with its own byte rate, whatever the header claims.
    out.format = MakePcmFormat(f.samplesPerSec, f.channels, f.bitsPerSample);
    // Drops a trailing partial frame: 10 bytes of 16-bit stereo, 4 bytes a frame, become 8.
    out.size -= out.size % out.format.blockAlign;
    return true;
}

bool PlaySoundImage(const uint8_t* image, size_t size)
{
    WaveImage wave;
    if (!ParseWaveImage(image, size, wave))
        return false;
    // An image without one whole frame counts as played, and no device is opened.
    if (wave.size == 0)
        return true;
    return PlayPcm(wave.format, wave.samples, wave.size);
}

bool MessageBeep(uint32_t type)
{
    constexpr uint32_t kRate = 22050;
    constexpr uint32_t kMs = 120;
    double pitch = 880.0;
    switch (type) {
    case kBeepHand:
        pitch = 440.0;
        break;
    case kBeepQuestion:
        pitch = 660.0;
        break;
    case kBeepExclamation:
        pitch = 988.0;
        break;
    case kBeepAsterisk:
        pitch = 1319.0;
        break;
    default:
        break;
    }
    // 22050 * 120 / 1000 gives 2646 samples, and each fade lasts 110: sample 55 is at half level,
    // the last at 1/110.
    const uint32_t count = kRate * kMs / 1000;
    const uint32_t fade = kRate / 200; // 5 ms ramps, so the tone does not click
    std::vector<uint8_t> samples(count * 2);
    for (uint32_t i = 0; i < count; ++i) {
        double level = 0.25;
        if (i < fade)
            level *= static_cast<double>(i) / fade;
        else if (count - i < fade)
            level *= static_cast<double>(count - i) / fade;
        const double value = level * std::sin(2.0 * 3.14159265358979 * pitch * i / kRate);
        // Going through int16_t keeps the two's complement bits of negative values: -2 becomes
        // 0xFFFE, stored as FE FF.
        const auto word = static_cast<uint16_t>(static_cast<int16_t>(std::lround(value * 32767.0)));
        samples[2 * i] = static_cast<uint8_t>(word & 0xFF);
        samples[2 * i + 1] = static_cast<uint8_t>(word >> 8);
    }
    return PlayPcm(MakePcmFormat(kRate, 1, 16), samples.data(), static_cast<uint32_t>(samples.size()));
}

} // namespace plat
