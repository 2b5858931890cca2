#pragma once
// The Blowfish block cipher over caller-owned memory, and the code text that shows a short
// byte string in a 32-character alphabet a person can read out. Neither keeps global state
// nor allocates.
#include <cstddef>
#include <cstdint>

struct BlowfishCipher {
    static constexpr int kRounds = 16;
    static constexpr size_t kMaxKeyBytes = 56;
    static constexpr size_t kBlockBytes = 8;

    enum Mode : int32_t { kEcb = 0, kCbc = 1, kCfb = 2 }; // any other value is ECB

    uint8_t initialVector[kBlockBytes];
    uint32_t p[kRounds + 2];
    uint32_t s[4][256];

    // Keys beyond 56 bytes are cut; a key of 0 bytes is not supported.
    static BlowfishCipher& Init(BlowfishCipher& context, const uint8_t* key, size_t keyLength,
                                const uint8_t* initialVector);
    static void EncryptBlock(const BlowfishCipher& context, uint32_t& left, uint32_t& right);
    static void DecryptBlock(const BlowfishCipher& context, uint32_t& left, uint32_t& right);
    static uint32_t F(const BlowfishCipher& context, uint32_t x);
    // Big-endian halves: byte 0 is the top byte of the left half.
    static void LoadBlock(const uint8_t* bytes, uint32_t& left, uint32_t& right);
    static void StoreBlock(uint32_t left, uint32_t right, uint8_t* bytes);
    // In place over the whole 8-byte blocks of the buffer; a shorter tail stays as it is. Every
    // call starts its chain at the context's initial vector.
    static void Encrypt(const BlowfishCipher& context, uint8_t* buffer, size_t length, int32_t mode);
    static void Decrypt(const BlowfishCipher& context, uint8_t* buffer, size_t length, int32_t mode);

    static const uint32_t kInitialP[kRounds + 2];
    static const uint32_t kInitialS[4][256];
};

// The code text alphabet: 1 to 9, then A to Z without I, L and O.
constexpr char kCodeTextAlphabet[] = "123456789ABCDEFGHJKMNPQRSTUVWXYZ";

// Characters for a tail of byteCount bytes: ceil(byteCount * 8 / 5).
size_t CodeTextLength(size_t byteCount);
// 40 bits, big-endian, into eight 5-bit values from the top.
bool CodeTextEncodeGroup(const uint8_t* group, uint8_t* values);
// values needs (count / 5) * 8 + CodeTextLength(count % 5) bytes. False for missing buffers or
// a count of 0.
bool CodeTextEncode(const uint8_t* bytes, size_t count, uint8_t* values);
// Replaces each value by its alphabet character; stops with false at a value above 31, the
// values before it already replaced.
bool CodeTextApplyAlphabet(uint8_t* values, size_t count, const char* alphabet);
