/*
 * Checks the hash against known digests, at the sizes where padding changes, with refused
 * arguments and with input cut into pieces. Hash sends text through Update and Final and returns
 * the digest as hex text, so a mismatch prints readably. The last test goes below the class and
 * runs the portable and the hardware block routine on the same data.
 */
#include "base/sha1.h"
#include "base/sha1_blocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>
#include <string_view>

namespace {

// Reads kDigestSize bytes, high half first, so the byte 0xDA becomes "da".
std::string ToHex(const uint8_t* digest)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < Sha1::kDigestSize; ++i) {
        text.push_back(kDigits[digest[i] >> 4]);
        text.push_back(kDigits[digest[i] & 15]);
    }
    return text;
}

// Feeds the text in pieces of the given size to cross the 64-byte block edges unevenly.
std::string Hash(std::string_view text, size_t piece = 0)
{
    Sha1 sha;
    // One more than the length takes the text in a single call and keeps the step above zero.
    // Empty text makes no Update call, so its digest comes from Final alone.
    if (piece == 0)
        piece = text.size() + 1;
    for (size_t pos = 0; pos < text.size(); pos += piece) {
        const size_t n = std::min(piece, text.size() - pos);
        EXPECT_TRUE(sha.Update(text.data() + pos, static_cast<int64_t>(n)));
    }
    uint8_t digest[Sha1::kDigestSize];
    EXPECT_TRUE(sha.Final(digest));
    return ToHex(digest);
}

TEST(Sha1Test, PublishedVectors)
{
    struct Case {
        std::string text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hash(c.text), c.digest) << c.text.size();
        // A million bytes in pieces of 1 would be a million calls; the long text gets one piece
        // size of its own below.
        if (c.text.size() > 1000)
            continue;
        for (size_t piece : {1, 7, 63, 64, 65})
            EXPECT_EQ(Hash(c.text, piece), c.digest) << c.text.size() << " in pieces of " << piece;
    }
    // 4099 is 64 * 64 + 3, so each piece starts three bytes further into a block than the one
    // before.
    EXPECT_EQ(Hash(std::string(1000000, 'a'), 4099), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(Sha1Test, PaddingAtTheBlockEdges)
{
    // 55 bytes leave room for the length in the last block, 56 need a block of their own.
    EXPECT_EQ(Hash(std::string(55, 'a')), "c1c8bbdc22796e28c0e15163d20899b65621d65a");
    // 56 bytes, the 0x80 mark and the 8 length bytes make 65, one more than a block holds.
    EXPECT_EQ(Hash(std::string(56, 'a')), "c2db330f6083854c99d4b5bfb6e8f29f201be699");
    // Here the data fills its block, and the padding is a whole block by itself.
    EXPECT_EQ(Hash(std::string(64, 'a')), "0098ba824b5c16427bd7a1122a5a442a25ec644d");
}

TEST(Sha1Test, RefusedArguments)
{
    Sha1 sha;
    EXPECT_FALSE(sha.Update(nullptr, 3));
    EXPECT_FALSE(sha.Update("abc", -1));
    EXPECT_TRUE(sha.Update("x", 0));
    // A refused Final must not finish the hash: the next one still has to work, and its digest of
    // empty input shows that the refused updates added nothing.
    EXPECT_FALSE(sha.Final(nullptr));
    uint8_t digest[Sha1::kDigestSize];
    ASSERT_TRUE(sha.Final(digest));
    EXPECT_EQ(ToHex(digest), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(ToHex(sha.Digest()), ToHex(digest));
}

TEST(Sha1Test, HardwareAndPortableBlocksAgree)
{
    // The fixed seed repeats the same bytes in each run.
    std::mt19937 random(7);
    std::vector<uint8_t> data(64 * 40);
    for (uint8_t& b : data)
        b = static_cast<uint8_t>(random());
    for (size_t blocks : {1, 2, 3, 17, 40}) {
        // The standard SHA-1 starting state. Both routines change their state in place, so each
        // gets its own copy.
        uint32_t portable[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
        uint32_t hardware[5];
        std::memcpy(hardware, portable, sizeof(hardware));
        Sha1BlocksPortable(portable, data.data(), blocks);
        if (!Sha1BlocksHardware(hardware, data.data(), blocks))
            GTEST_SKIP() << "no SHA instructions on this processor";
        EXPECT_EQ(std::memcmp(portable, hardware, sizeof(portable)), 0) << blocks << " blocks";
    }
}

} // namespace
