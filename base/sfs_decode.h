#pragma once
// The small algorithms the archive format rests on: the pair of name hashes by which
// directory entries are found, and the two block decoders. They keep no shared state (the
// inflater is per thread), so several threads decode at once.
#include <cstddef>
#include <cstdint>

constexpr uint32_t kSfsBlockSize = 32768;

// The blocks of the data stream that count bytes from stream offset start lie in, in order:
// step(block, offset in the block, bytes in the block) for each, until one returns false.
// Reading and writing a member both walk its bytes so.
template <class Step> bool SfsWalkBlocks(uint64_t start, uint32_t count, Step step)
{
    uint64_t block = start / kSfsBlockSize;
    uint32_t offset = static_cast<uint32_t>(start % kSfsBlockSize);
    while (count > 0) {
        const uint32_t chunk = count < kSfsBlockSize - offset ? count : kSfsBlockSize - offset;
        if (!step(block, offset, chunk))
            return false;
        count -= chunk;
        ++block;
        offset = 0;
    }
    return true;
}

// Hash 1 and hash 2 of an 8-bit name (already upper-cased and in the code page) up to its
// terminating zero; both 0 for a null name.
void SFS_HashName(const char* name, uint32_t& hash1, uint32_t& hash2);

// Decoder results: bytes produced, or one of these.
constexpr int32_t kSfsDecodeNoMemory = -1;
constexpr int32_t kSfsDecodeInvalid = -2;

// Method 1 payload into out (at most outSize bytes). A payload that would produce more
// than outSize bytes is invalid.
int32_t SfsLzssDecode(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize);
// Payload of any other method: a u16 method word, then the data as is (word 0) or a raw
// deflate stream (word 8). A stream that would produce more than outSize bytes or runs
// past the end of the payload is invalid.
int32_t SfsDeflateFrameDecode(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize);
