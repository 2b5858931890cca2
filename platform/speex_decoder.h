#pragma once
// The Speex decoder of the speech engine's compressed audio: narrowband Speex frames packed
// one after another into one bit stream (as libspeex's encoder writes them, ended by its
// terminator or by the end of the data), decoded to 16-bit mono samples at 8000 Hz.
#include <cstdint>

namespace plat {

constexpr uint32_t kSpeexFrameSamples = 160;
constexpr uint32_t kSpeexSampleRate = 8000;

// Decodes the frames of in into out (capacity in samples); the count of samples written, or
// -1 when the data is not Speex, or when out cannot hold the next frame (what fitted is
// written). userData is unused; the signature is the engine's decoder call.
int32_t DecodeSpeex(const uint8_t* in, uint32_t inSize, int16_t* out, uint32_t outCapacity, void* userData);

} // namespace plat
