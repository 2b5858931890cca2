/*
 * Encrypts and decrypts buffers in place with Blowfish and turns bytes into code text. Init must
 * fill a context first, because the block functions take their subkeys and boxes from it;
 * afterwards the context is only read, and the chaining state lives in locals of each call.
 * Encrypt and Decrypt load a block, run it through the rounds with the chaining of the mode and
 * store it back. Code text takes two steps: CodeTextEncode yields numbers from 0 to 31, which
 * CodeTextApplyAlphabet then turns into characters.
 */
#include "navilib/blowfish.h"

#include <cstring>

BlowfishCipher& BlowfishCipher::Init(BlowfishCipher& context, const uint8_t* key, size_t keyLength,
                                     const uint8_t* initialVector)
{
    std::memcpy(context.initialVector, initialVector, kBlockBytes);
    uint8_t keyBytes[kMaxKeyBytes];
    if (keyLength > kMaxKeyBytes)
        keyLength = kMaxKeyBytes;
    std::memcpy(keyBytes, key, keyLength);
    std::memcpy(context.p, kInitialP, sizeof context.p);
    std::memcpy(context.s, kInitialS, sizeof context.s);

    size_t next = 0;
    // The key bytes repeat in a circle over the 18 entries: with a 5-byte key the first word takes
    // bytes 0, 1, 2, 3 and the second takes 4, 0, 1, 2.
    for (uint32_t& entry : context.p) {
        uint32_t word = 0;
        for (int i = 0; i < 4; ++i) {
            word = (word << 8) | keyBytes[next];
            next = (next + 1) % keyLength;
        }
        entry ^= word;
    }
    uint32_t left = 0;
    uint32_t right = 0;
    // The block is not reset between steps: each result is encrypted again with the entries
    // replaced so far, so the order, p before s, and the carried halves decide the final tables.
    // Nine encryptions fill p, 512 fill s.
    for (int i = 0; i < kRounds + 2; i += 2) {
        EncryptBlock(context, left, right);
        context.p[i] = left;
        context.p[i + 1] = right;
    }
    for (auto& box : context.s) {
        for (int i = 0; i < 256; i += 2) {
            EncryptBlock(context, left, right);
            box[i] = left;
            box[i + 1] = right;
        }
    }
    return context;
}

uint32_t BlowfishCipher::F(const BlowfishCipher& context, uint32_t x)
{
    const uint32_t a = x >> 24;
    const uint32_t b = (x >> 16) & 0xFF;
    const uint32_t c = (x >> 8) & 0xFF;
    const uint32_t d = x & 0xFF;
    // The sums wrap at 32 bits, and the order of add, xor, add must stay, as regrouping them gives
    // another result.
    return ((context.s[0][a] + context.s[1][b]) ^ context.s[2][c]) + context.s[3][d];
}

void BlowfishCipher::EncryptBlock(const BlowfishCipher& context, uint32_t& left, uint32_t& right)
{
    uint32_t l = left;
    uint32_t r = right;
    for (int i = 0; i < kRounds; ++i) {
        l ^= context.p[i];
        r ^= F(context, l);
        const uint32_t t = l;
        l = r;
        r = t;
    }
    // The loop swaps after its last round too; this swap undoes that one before the two remaining
    // subkeys go in.
    const uint32_t t = l;
    l = r;
    r = t;
    r ^= context.p[kRounds];
    l ^= context.p[kRounds + 1];
    left = l;
    right = r;
}

void BlowfishCipher::DecryptBlock(const BlowfishCipher& context, uint32_t& left, uint32_t& right)
{
    uint32_t l = left;
    uint32_t r = right;
    // The same rounds with the subkeys from 17 down to 2, then 1 and 0 below, undo EncryptBlock; F
    // itself needs no inverse.
    for (int i = kRounds + 1; i > 1; --i) {
        l ^= context.p[i];
        r ^= F(context, l);
        const uint32_t t = l;
        l = r;
        r = t;
    }
    const uint32_t t = l;
    l = r;
    r = t;
    r ^= context.p[1];
    l ^= context.p[0];
    left = l;
    right = r;
}

void BlowfishCipher::LoadBlock(const uint8_t* bytes, uint32_t& left, uint32_t& right)
{
    // Each byte is widened before its shift; as a plain int, a byte of 0x80 or more moved up by 24
    // would reach the sign bit.
    left = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
    right = (uint32_t{bytes[4]} << 24) | (uint32_t{bytes[5]} << 16) | (uint32_t{bytes[6]} << 8) | bytes[7];
}

void BlowfishCipher::StoreBlock(uint32_t left, uint32_t right, uint8_t* bytes)
{
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(left >> (24 - 8 * i));
        bytes[4 + i] = static_cast<uint8_t>(right >> (24 - 8 * i));
    }
}

void BlowfishCipher::Encrypt(const BlowfishCipher& context, uint8_t* buffer, size_t length, int32_t mode)
{
    uint32_t chainLeft = 0;
    uint32_t chainRight = 0;
    LoadBlock(context.initialVector, chainLeft, chainRight);
    for (size_t block = 0; block < length / kBlockBytes; ++block) {
        uint8_t* bytes = buffer + block * kBlockBytes;
        uint32_t left = 0;
        uint32_t right = 0;
        LoadBlock(bytes, left, right);
        if (mode == kCbc) {
            left ^= chainLeft;
            right ^= chainRight;
            EncryptBlock(context, left, right);
            chainLeft = left;
            chainRight = right;
        } else if (mode == kCfb) {
            EncryptBlock(context, chainLeft, chainRight);
            left ^= chainLeft;
            right ^= chainRight;
            chainLeft = left;
            chainRight = right;
        } else {
            EncryptBlock(context, left, right);
        }
        StoreBlock(left, right, bytes);
    }
}

void BlowfishCipher::Decrypt(const BlowfishCipher& context, uint8_t* buffer, size_t length, int32_t mode)
{
    uint32_t chainLeft = 0;
    uint32_t chainRight = 0;
    LoadBlock(context.initialVector, chainLeft, chainRight);
    for (size_t block = 0; block < length / kBlockBytes; ++block) {
        uint8_t* bytes = buffer + block * kBlockBytes;
        uint32_t left = 0;
        uint32_t right = 0;
        LoadBlock(bytes, left, right);
        // The chain needs the ciphertext, and left and right are about to become plaintext.
        const uint32_t keptLeft = left;
        const uint32_t keptRight = right;
        if (mode == kCbc) {
            DecryptBlock(context, left, right);
            left ^= chainLeft;
            right ^= chainRight;
            chainLeft = keptLeft;
            chainRight = keptRight;
        } else if (mode == kCfb) {
            // CFB runs the cipher forwards here too: this rebuilds the mask that Encrypt xored in,
            // and a second xor removes it.
            EncryptBlock(context, chainLeft, chainRight);
            left ^= chainLeft;
            right ^= chainRight;
            chainLeft = keptLeft;
            chainRight = keptRight;
        } else {
            DecryptBlock(context, left, right);
        }
        StoreBlock(left, right, bytes);
    }
}

size_t CodeTextLength(size_t byteCount)
{
    // Rounds up: 1 byte gives 12 / 5 = 2 characters, 4 bytes give 36 / 5 = 7.
    return (byteCount * 8 + 4) / 5;
}

bool CodeTextEncodeGroup(const uint8_t* group, uint8_t* values)
{
    uint64_t bits = 0;
    for (int i = 0; i < 5; ++i)
        bits = (bits << 8) | group[i];
    // The shifts run from 35 down to 0: the bytes FF 00 00 00 00 give 31, 28 and six zeros.
    for (int i = 0; i < 8; ++i)
        values[i] = static_cast<uint8_t>((bits >> (35 - 5 * i)) & 0x1F);
    return true;
}

bool CodeTextEncode(const uint8_t* bytes, size_t count, uint8_t* values)
{
    if (bytes == nullptr || values == nullptr || count == 0)
        return false;
    const size_t groups = count / 5;
    for (size_t g = 0; g < groups; ++g)
        CodeTextEncodeGroup(bytes + g * 5, values + g * 8);
    const size_t tail = count % 5;
    if (tail > 0) {
        uint8_t group[5] = {};
        std::memcpy(group, bytes + groups * 5, tail);
        // A group writes eight values, but the output has room only for the tail's share, hence
        // the local buffer. 7 bytes yield 8 + 4 = 12 values, the missing low bits being zero.
        uint8_t tailValues[8];
        CodeTextEncodeGroup(group, tailValues);
        std::memcpy(values + groups * 8, tailValues, CodeTextLength(tail));
    }
    return true;
}

bool CodeTextApplyAlphabet(uint8_t* values, size_t count, const char* alphabet)
{
    if (values == nullptr || alphabet == nullptr || count == 0)
        return false;
    for (size_t i = 0; i < count; ++i) {
        // Tested before it serves as an index, so the alphabet needs 32 characters. With
        // kCodeTextAlphabet, 0 becomes '1', 9 becomes 'A' and 31 becomes 'Z'.
        if (values[i] > 31)
            return false;
        values[i] = static_cast<uint8_t>(alphabet[values[i]]);
    }
    return true;
}
