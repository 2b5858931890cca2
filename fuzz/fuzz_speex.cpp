// The speech engine's Speex audio: narrowband frames in one bit stream decoded into a buffer
// of a chosen size. Input: the buffer's capacity in frames, then the stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/speex_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::vector<int16_t> out(static_cast<size_t>(data[0] % 64) * plat::kSpeexFrameSamples + data[0] / 64);
    plat::DecodeSpeex(data + 1, static_cast<uint32_t>(size - 1), out.data(), static_cast<uint32_t>(out.size()),
                      nullptr);
    return 0;
}
