/*
 * Checks the Blowfish cipher against published vectors, and the five-bit text code declared beside
 * it. A cipher test fills a context with Init from a key and an initial vector, then sends buffers
 * through Encrypt and Decrypt, which work in place and take the mode with the call, so one context
 * serves several modes. The text code has two steps on one buffer: CodeTextEncode turns bytes into
 * values from 0 to 31, and CodeTextApplyAlphabet then replaces the values by characters.
 */
#include "navilib/blowfish.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Takes two digits per byte, so "4EF9" gives 0x4E and 0xF9. An odd last digit is dropped by the
// loop's condition, and std::stoi throws on a pair that does not start with a hex digit.
std::vector<uint8_t> Hex(const std::string& text)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Writes capital letters, because the results are compared as text with vectors in capitals.
std::string ToHex(const uint8_t* bytes, size_t count)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

// Init wants a vector even where the expected result does not depend on it: ECB does not chain,
// and the key length test compares only p and s.
const uint8_t kZeroVector[8] = {};

// The published ECB vectors of the cipher's author: key, plain, cipher.
TEST(BlowfishTest, PublishedEcbVectors)
{
    const char* const kVectors[][3] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    };
    for (const auto& vector : kVectors) {
        const std::vector<uint8_t> key = Hex(vector[0]);
        std::vector<uint8_t> block = Hex(vector[1]);
        BlowfishCipher context;
        BlowfishCipher::Init(context, key.data(), key.size(), kZeroVector);
        BlowfishCipher::Encrypt(context, block.data(), block.size(), BlowfishCipher::kEcb);
        EXPECT_EQ(ToHex(block.data(), 8), vector[2]) << vector[0];
        // The mode is given as the number 0 here and has to undo what kEcb did.
        BlowfishCipher::Decrypt(context, block.data(), block.size(), 0);
        EXPECT_EQ(ToHex(block.data(), 8), vector[1]);
    }
}

// The published chaining vectors: 16-byte key, "7654321 Now is the time for " (its whole
// blocks).
TEST(BlowfishTest, PublishedCbcAndCfbVectors)
{
    const std::vector<uint8_t> key = Hex("0123456789ABCDEFF0E1D2C3B4A59687");
    const std::vector<uint8_t> iv = Hex("FEDCBA9876543210");
    const std::string plain = "7654321 Now is the time for ";
    BlowfishCipher context;
    BlowfishCipher::Init(context, key.data(), key.size(), iv.data());
    struct Case {
        int32_t mode;
        const char* cipher;
    };
    for (const Case& c : {Case{BlowfishCipher::kCbc, "6B77B4D63006DEE605B156E27403979358DEB9E7154616D9"},
                          Case{BlowfishCipher::kCfb, "E73214A2822139CAF26ECF6D2EB9E76E3DA3DE04D1517200"}}) {
        // The text has 28 bytes: three whole blocks make 24, and the last four, "for ", are left
        // over.
        std::vector<uint8_t> buffer(plain.begin(), plain.end());
        BlowfishCipher::Encrypt(context, buffer.data(), buffer.size(), c.mode);
        EXPECT_EQ(ToHex(buffer.data(), 24), c.cipher);
        EXPECT_EQ(std::string(buffer.begin() + 24, buffer.end()), "for ") << "a tail stays plain";
        // The chain restarts at the initial vector with every call.
        std::vector<uint8_t> again(plain.begin(), plain.end());
        BlowfishCipher::Encrypt(context, again.data(), again.size(), c.mode);
        EXPECT_EQ(again, buffer);
        BlowfishCipher::Decrypt(context, buffer.data(), buffer.size(), c.mode);
        EXPECT_EQ(std::string(buffer.begin(), buffer.end()), plain);
    }
}

TEST(BlowfishTest, KeyLengthEdges)
{
    std::vector<uint8_t> longKey(60);
    // The bytes past the 56th differ from those at the start (byte 56 is 393 mod 256 = 137, byte 0
    // is 1), so a key schedule that used them or wrapped at another length would not match the
    // 56-byte one.
    for (size_t i = 0; i < longKey.size(); ++i)
        longKey[i] = static_cast<uint8_t>(i * 7 + 1);
    BlowfishCipher a;
    BlowfishCipher b;
    BlowfishCipher::Init(a, longKey.data(), 60, kZeroVector);
    BlowfishCipher::Init(b, longKey.data(), 56, kZeroVector);
    EXPECT_EQ(std::memcmp(a.p, b.p, sizeof a.p), 0);
    EXPECT_EQ(std::memcmp(a.s, b.s, sizeof a.s), 0);

    // A one-byte key repeats into every position of the words.
    const uint8_t one = 0x5A;
    const uint8_t four[4] = {0x5A, 0x5A, 0x5A, 0x5A};
    BlowfishCipher::Init(a, &one, 1, kZeroVector);
    BlowfishCipher::Init(b, four, 4, kZeroVector);
    EXPECT_EQ(std::memcmp(a.p, b.p, sizeof a.p), 0);
}

TEST(BlowfishTest, OnlyWholeBlocksChange)
{
    const uint8_t key[3] = {1, 2, 3};
    BlowfishCipher context;
    BlowfishCipher::Init(context, key, 3, kZeroVector);
    // The rule holds for each mode number tried, 7 included: of 13 bytes the first 8 change and
    // the last 5 stay.
    for (int32_t mode : {0, 1, 2, 7}) {
        std::vector<uint8_t> buffer(13, 0x42);
        BlowfishCipher::Encrypt(context, buffer.data(), 13, mode);
        EXPECT_NE(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 8), std::vector<uint8_t>(8, 0x42));
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + 8, buffer.end()), std::vector<uint8_t>(5, 0x42));
        // Seven bytes are less than one block, so both calls leave them alone.
        std::vector<uint8_t> small(7, 0x42);
        BlowfishCipher::Encrypt(context, small.data(), 7, mode);
        BlowfishCipher::Decrypt(context, small.data(), 7, mode);
        EXPECT_EQ(small, std::vector<uint8_t>(7, 0x42));
    }
}

TEST(CodeTextTest, LengthsAndValues)
{
    // The length is the bit count divided by five, rounded up: 3 bytes are 24 bits and need 5
    // values, 4 bytes are 32 bits and need 7.
    const size_t kLengths[] = {0, 2, 4, 5, 7};
    for (size_t n = 0; n < 5; ++n)
        EXPECT_EQ(CodeTextLength(n), kLengths[n]);

    uint8_t zeros[8] = {};
    // Eight bytes are 64 bits: twelve full values and a thirteenth that holds the last four bits.
    uint8_t values[13];
    ASSERT_TRUE(CodeTextEncode(zeros, 8, values));
    ASSERT_TRUE(CodeTextApplyAlphabet(values, 13, kCodeTextAlphabet));
    EXPECT_EQ(std::string(values, values + 13), "1111111111111");

    const uint8_t ff = 0xFF;
    uint8_t two[2];
    ASSERT_TRUE(CodeTextEncode(&ff, 1, two));
    // The first five one-bits give 31. The three left over move to the top of the second value and
    // zeros fill it up: 11100 is 28.
    EXPECT_EQ(two[0], 31);
    EXPECT_EQ(two[1], 28);

    const uint8_t group[5] = {0x08, 0x86, 0x42, 0x98, 0xE8}; // 00001 00010 00011 ... 01000
    uint8_t eight[8];
    ASSERT_TRUE(CodeTextEncode(group, 5, eight));
    for (uint8_t i = 0; i < 8; ++i)
        EXPECT_EQ(eight[i], i + 1);
    ASSERT_TRUE(CodeTextApplyAlphabet(eight, 8, kCodeTextAlphabet));
    EXPECT_EQ(std::string(eight, eight + 8), "23456789");

    // A null input, an empty input and a null output are each refused, so encoding nothing counts
    // as a failure even though its text length is 0.
    EXPECT_FALSE(CodeTextEncode(nullptr, 1, two));
    EXPECT_FALSE(CodeTextEncode(&ff, 0, two));
    EXPECT_FALSE(CodeTextEncode(&ff, 1, nullptr));
}

TEST(CodeTextTest, AlphabetStopsAtAValueAbove31)
{
    EXPECT_EQ(std::string(kCodeTextAlphabet).size(), 32u);
    // The values are replaced in order up to the first one above 31. On false the buffer is
    // therefore half converted: 0 and 9 have become '1' and 'A', while 32 and the valid 31 after
    // it are unchanged.
    uint8_t values[4] = {0, 9, 32, 31};
    EXPECT_FALSE(CodeTextApplyAlphabet(values, 4, kCodeTextAlphabet));
    EXPECT_EQ(values[0], '1');
    EXPECT_EQ(values[1], 'A');
    EXPECT_EQ(values[2], 32);
    EXPECT_EQ(values[3], 31);
    EXPECT_FALSE(CodeTextApplyAlphabet(values, 0, kCodeTextAlphabet));
    EXPECT_FALSE(CodeTextApplyAlphabet(values, 4, nullptr));
}

} // namespace
