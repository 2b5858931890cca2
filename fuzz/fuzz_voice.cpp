// Members of voice archives: WAV images as the sound output parses them, and Ogg Vorbis
// streams decoded from memory block by block as the recorded-sound voice hands them over.
// Input: a byte (bit 7: Ogg; low 7 bits: the block length in KB less one), then the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sound.h"
#include "speech/ogg_player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    const uint8_t* file = data + 1;
    const uint32_t length = static_cast<uint32_t>(size - 1);
    if (!(mode & 0x80)) {
        plat::WaveImage image;
        plat::ParseWaveImage(file, length, image);
        return 0;
    }
    static std::vector<uint8_t> pcm(OggPlayer::kPcmCapacity);
    const uint32_t blockLength = ((mode & 0x7F) + 1u) * 1024u;
    OggMemoryDecoder decoder(OggPlayer::kPcmCapacity);
    // Each block is a copy of its own, as the voice reuses one buffer.
    std::vector<uint8_t> block;
    for (uint32_t offset = 0; offset < length;) {
        const uint32_t n = std::min(blockLength, length - offset);
        block.assign(file + offset, file + offset + n);
        if (offset == 0 && !decoder.Open(block.data(), n, length))
            return 0;
        const uint8_t* next = block.data();
        for (int calls = 0; calls < 64; ++calls) {
            int32_t used = 0;
            bool full = false;
            if (!decoder.Decode(next, n, pcm.data(), used, full) || !full)
                break;
            next = nullptr;
        }
        offset += n;
    }
    decoder.Close();
    return 0;
}
