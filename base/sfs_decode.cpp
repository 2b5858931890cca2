#include "base/sfs_decode.h"

#include <array>
#include <cstring>
#include <zlib.h>

namespace {

constexpr std::array<uint32_t, 256> MakeHashTable(uint32_t polynomial)
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 0x80000000u) ? (c << 1) ^ polynomial : c << 1;
        table[i] = c & 0x7FFFFFFFu;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kHashTable1 = MakeHashTable(0x23788D5Eu);
constexpr std::array<uint32_t, 256> kHashTable2 = MakeHashTable(0x9434182Eu);

constexpr size_t kLzssWindow = 4096;
constexpr size_t kLzssStart = 4078;
constexpr size_t kDeflateWindowBits = 15; // 32768-byte window, as the producer's

} // namespace

void SFS_HashName(const char* name, uint32_t& hash1, uint32_t& hash2)
{
    uint32_t h1 = 0;
    uint32_t h2 = 0;
    if (name) {
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
            h1 = kHashTable1[h1 >> 24] ^ ((h1 << 8) | *p);
            h2 = kHashTable2[h2 >> 24] ^ ((h2 << 8) | *p);
        }
    }
    hash1 = h1;
    hash2 = h2;
}

int32_t SfsLzssDecode(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize)
{
    uint8_t window[kLzssWindow] = {};
    size_t r = kLzssStart;
    size_t i = 0;
    size_t o = 0;
    while (i < inSize) {
        const unsigned flags = in[i++];
        for (int bit = 0; bit < 8 && i < inSize; ++bit) {
            if (flags & (1u << bit)) {
                if (o >= outSize)
                    return kSfsDecodeInvalid;
                const uint8_t c = in[i++];
                out[o++] = c;
                window[r] = c;
                r = (r + 1) & (kLzssWindow - 1);
            } else {
                if (inSize - i < 2)
                    return static_cast<int32_t>(o); // a lone trailing byte ends the payload
                const unsigned b0 = in[i];
                const unsigned b1 = in[i + 1];
                i += 2;
                const size_t p = b0 | ((b1 & 0xF0u) << 4);
                const size_t length = (b1 & 0x0Fu) + 3;
                if (length > outSize - o)
                    return kSfsDecodeInvalid;
                for (size_t k = 0; k < length; ++k) {
                    const uint8_t c = window[(p + k) & (kLzssWindow - 1)];
                    out[o++] = c;
                    window[r] = c;
                    r = (r + 1) & (kLzssWindow - 1);
                }
            }
        }
    }
    return static_cast<int32_t>(o);
}

int32_t SfsDeflateFrameDecode(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize)
{
    if (inSize < 2)
        return kSfsDecodeInvalid;
    const unsigned method = in[0] | (in[1] << 8);
    in += 2;
    inSize -= 2;
    if (method == 0) {
        if (inSize > outSize)
            return kSfsDecodeInvalid;
        if (inSize)
            std::memcpy(out, in, inSize);
        return static_cast<int32_t>(inSize);
    }
    if (method != 8)
        return kSfsDecodeInvalid;

    // One inflater per thread, reset for each block instead of rebuilt.
    struct Inflater {
        z_stream stream{};
        int state = inflateInit2(&stream, -static_cast<int>(kDeflateWindowBits));
        ~Inflater()
        {
            if (state == Z_OK)
                inflateEnd(&stream);
        }
    };
    thread_local Inflater inflater;
    if (inflater.state != Z_OK)
        return inflater.state == Z_MEM_ERROR ? kSfsDecodeNoMemory : kSfsDecodeInvalid;
    z_stream& stream = inflater.stream;
    if (inflateReset(&stream) != Z_OK)
        return kSfsDecodeInvalid;
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = static_cast<uInt>(inSize);
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(outSize);
    const int status = inflate(&stream, Z_FINISH);
    const size_t produced = outSize - stream.avail_out;
    stream.next_in = nullptr;
    stream.next_out = nullptr;
    // Anything short of the stream's end means it ran past the payload or the block.
    if (status == Z_STREAM_END)
        return static_cast<int32_t>(produced);
    return status == Z_MEM_ERROR ? kSfsDecodeNoMemory : kSfsDecodeInvalid;
}
