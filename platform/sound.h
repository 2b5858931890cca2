#pragma once
// The memory sound player and the message beep: complete WAV images played synchronously on
// the wave output (platform/wave_out.h), under its whole-output volume.
#include <cstddef>
#include <cstdint>

#include "platform/wave_out.h"

namespace plat {

struct WaveImage {
    WaveFormat format;
    const uint8_t* samples = nullptr; // inside the image
    uint32_t size = 0;                // whole frames only
};

// Reads a WAV image: "RIFF" ... "WAVE" with a "fmt " chunk of PCM that the wave output plays
// and a "data" chunk, every chunk inside the image. Images come from archives and files:
// anything else (a cut image, a chunk running past the end, another format) gives false.
bool ParseWaveImage(const uint8_t* image, size_t size, WaveImage& out);

// Plays a complete WAV image from memory on device 0 and returns once it has been played;
// false for an image that ParseWaveImage refuses or when the device does not open.
bool PlaySoundImage(const uint8_t* image, size_t size);

// Beep kinds, as the device numbers them.
enum : uint32_t {
    kBeepOk = 0x00,
    kBeepHand = 0x10,
    kBeepQuestion = 0x20,
    kBeepExclamation = 0x30,
    kBeepAsterisk = 0x40,
};
// A short generated tone whose pitch depends on the kind, played like a sound image.
bool MessageBeep(uint32_t type);

} // namespace plat
