#pragma once
// The small algorithms the archive format rests on: the pair of name hashes by which
// directory entries are found, and the two block decoders. They keep no shared state (the
// inflater is per thread), so several threads decode at once.
#include <cstddef>
#include <cstdint>

constexpr uint32_t kSfsBlockSize = 32768;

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
