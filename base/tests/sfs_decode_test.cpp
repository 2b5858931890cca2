/*
 * Tests the pure decoding steps below the file system: hashing member names, unpacking LZSS and
 * deflate blocks, and splitting a stream range into blocks. Small inputs are written out byte by
 * byte so that the expected output can be worked out by hand, while larger ones come from the
 * archive writer and must decode to the original data. Decoders return the number of bytes
 * produced or kSfsDecodeInvalid, and must stay within the output size they are given.
 */
#include "base/sfs_decode.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "base/tests/sfs_test_fixture.h"
#include "tools/sfs/sfs_writer.h"

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> list)
{
    std::vector<uint8_t> out;
    for (int v : list)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}

TEST(SfsNameHash, KnownValues)
{
    // Short names stay readable in both hashes, first character highest: A gives 0x41 and ABC
    // gives 0x414243. The longer MAPINFO.TXT makes the two values differ.
    struct Case {
        const char* name;
        uint32_t h1, h2;
    } cases[] = {
        {"A", 0x00000041, 0x00000041},
        {"ABC", 0x00414243, 0x00414243},
        {"MAPINFO.TXT", 0x2780E126, 0xF8108980},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        // Starting at 1 shows that the zeros for an empty name are really written and not left
        // over.
        uint32_t h1 = 1, h2 = 1;
        SFS_HashName(c.name, h1, h2);
        EXPECT_EQ(h1, c.h1) << c.name;
        EXPECT_EQ(h2, c.h2) << c.name;
    }
    uint32_t h1 = 1, h2 = 1;
    SFS_HashName(nullptr, h1, h2);
    EXPECT_EQ(h1, 0u);
    EXPECT_EQ(h2, 0u);
}

TEST(SfsNameHash, WriterHashesUpperCasedCodePage)
{
    // "Köln" upper-cases to "KÖLN" and becomes the Windows-1252 bytes 4B D6 4C 4E.
    uint32_t w1 = 0, w2 = 0, r1 = 0, r2 = 0;
    sfswriter::HashMemberName(L"Stra\u00dfe\\K\u00f6ln.txt", w1, w2);
    // The literal is split because a hex escape takes in as many hex digits as follow, and the E
    // after \xdf would count as one. The sharp s keeps its byte DF when the name is upper-cased.
    SFS_HashName("STRA\xdf"
                 "E\\K\xd6LN.TXT",
                 r1, r2);
    EXPECT_EQ(w1, r1);
    EXPECT_EQ(w2, r2);
}

TEST(SfsLzss, EdgeCases)
{
    // Flag bits are used from the lowest up: 1 means a literal byte, 0 a two-byte reference. In 01
    // 41 EE F2 the literal 41 comes first. Then EE and the high half of F2 give window position
    // 0xFEE, and the low half 2 plus 3 gives length 5, so 1 + 5 = 6 bytes. Window bytes not yet
    // written read as zero, and a reference cut in half at the end is dropped without an error.
    struct Case {
        const char* what;
        std::vector<uint8_t> in;
        int32_t result;
        std::vector<uint8_t> out;
    } cases[] = {
        {"one literal, lowest flag bit", Bytes({0x01, 0x5A}), 1, Bytes({0x5A})},
        {"reference before any write", Bytes({0x00, 0x00, 0x00}), 3, Bytes({0, 0, 0})},
        {"trailing half reference", Bytes({0x01, 0x41, 0x00}), 1, Bytes({0x41})},
        {"empty payload", {}, 0, {}},
        // Window starts writing at 4078 = 0xFEE: a reference there repeats the literal.
        {"overlapping run", Bytes({0x01, 0x41, 0xEE, 0xF2}), 6, Bytes({0x41, 0x41, 0x41, 0x41, 0x41, 0x41})},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out(kSfsBlockSize, 0xCC);
        const int32_t n = SfsLzssDecode(c.in.data(), c.in.size(), out.data(), out.size());
        // Must stop the test on a mismatch, since n is used as an iterator offset in the next
        // check.
        ASSERT_EQ(n, c.result) << c.what;
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + n), c.out) << c.what;
    }
}

TEST(SfsLzss, RefusesOutputPastTheBlock)
{
    // Each flag byte 0 and eight references of 18 bytes yields 144 bytes.
    std::vector<uint8_t> in;
    // 230 groups of 144 bytes make 33120, which is 352 more than the 32768 bytes of a block.
    for (int group = 0; group < 230; ++group) {
        in.push_back(0x00);
        for (int r = 0; r < 8; ++r) {
            in.push_back(0x00);
            in.push_back(0x0F);
        }
    }
    // The 64 spare bytes keep an overrun inside the vector, where the filler value reveals it.
    std::vector<uint8_t> out(kSfsBlockSize + 64, 0xCC);
    EXPECT_EQ(SfsLzssDecode(in.data(), in.size(), out.data(), kSfsBlockSize), kSfsDecodeInvalid);
    EXPECT_EQ(out[kSfsBlockSize], 0xCC); // nothing written past the block
}

TEST(SfsDeflateFrame, EdgeCases)
{
    const std::vector<uint8_t> data = SfsTestPayload(5000);
    // A frame starts with a little-endian method word, 8 for raw deflate and 0 for a plain copy,
    // followed by the data.
    std::vector<uint8_t> deflated = Bytes({8, 0});
    const auto stream = sfswriter::EncodeDeflate(data.data(), data.size());
    deflated.insert(deflated.end(), stream.begin(), stream.end());
    // Without its last ten bytes the stream never reaches its end, and the decoder must report
    // that instead of returning a shorter length.
    std::vector<uint8_t> cut(deflated.begin(), deflated.end() - 10);
    std::vector<uint8_t> tooLong = Bytes({8, 0});
    const std::vector<uint8_t> big = SfsTestPayload(kSfsBlockSize + 1);
    const auto bigStream = sfswriter::EncodeDeflate(big.data(), big.size());
    tooLong.insert(tooLong.end(), bigStream.begin(), bigStream.end());
    std::vector<uint8_t> copyTooLong = Bytes({0, 0});
    // Two bytes of method word and one data byte more than a block can hold.
    copyTooLong.resize(2 + kSfsBlockSize + 1, 7);

    // In the invalid block type case the first stream byte FF sets the final bit and block type 3,
    // which deflate reserves.
    struct Case {
        const char* what;
        std::vector<uint8_t> in;
        int32_t result;
    } cases[] = {
        {"method word 0 copies", Bytes({0, 0, 1, 2, 3}), 3},
        {"method word 9", Bytes({9, 0, 1, 2, 3}), kSfsDecodeInvalid},
        {"no method word", Bytes({8}), kSfsDecodeInvalid},
        {"raw deflate", deflated, 5000},
        {"stream cut short", cut, kSfsDecodeInvalid},
        {"invalid block type", Bytes({8, 0, 0xFF, 0xFF}), kSfsDecodeInvalid},
        {"stream past the block", tooLong, kSfsDecodeInvalid},
        {"copy past the block", copyTooLong, kSfsDecodeInvalid},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out(kSfsBlockSize);
        EXPECT_EQ(SfsDeflateFrameDecode(c.in.data(), c.in.size(), out.data(), out.size()), c.result) << c.what;
    }
    // The table compares lengths only, so the contents are checked here for both methods.
    std::vector<uint8_t> out(kSfsBlockSize);
    ASSERT_EQ(SfsDeflateFrameDecode(deflated.data(), deflated.size(), out.data(), out.size()), 5000);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
    ASSERT_EQ(SfsDeflateFrameDecode(Bytes({0, 0, 1, 2, 3}).data(), 5, out.data(), out.size()), 3);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[2], 3);
}

TEST(SfsLzss, WriterEncodingRoundTrips)
{
    std::vector<uint8_t> zeros(kSfsBlockSize, 0);
    // Noise has few repeats and so exercises literals, while zeros give the longest runs. The
    // fixed seed makes each run use the same bytes, and the unsigned arithmetic is meant to wrap.
    std::vector<uint8_t> noise(kSfsBlockSize);
    uint32_t x = 7;
    for (auto& b : noise) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    // The 1234-byte payload covers a block that is not full.
    for (const std::vector<uint8_t>& data : {SfsTestPayload(kSfsBlockSize), SfsTestPayload(1234, 5), zeros, noise}) {
        const auto payload = sfswriter::EncodeLzss(data.data(), data.size());
        std::vector<uint8_t> out(kSfsBlockSize);
        ASSERT_EQ(SfsLzssDecode(payload.data(), payload.size(), out.data(), out.size()),
                  static_cast<int32_t>(data.size()));
        EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
    }
}

} // namespace

namespace {

// A member's bytes from a stream offset: the part of the first block from the offset, whole
// blocks, the part of the last; a false step stops the walk.
TEST(SfsWalkBlocks, SplitsAtBlockBoundariesAndStopsWhenAStepFails)
{
    struct Step {
        uint64_t block;
        uint32_t offset, bytes;
        bool operator==(const Step&) const = default;
    };
    // From 32760, 9 bytes split into the 8 left in block 0 and 1 at the start of block 1. In the
    // last case the start divided by 32768 is block 131072, offset 5; a start cut to 32 bits would
    // give block 0.
    struct Case {
        uint64_t start;
        uint32_t count;
        std::vector<Step> steps;
    } cases[] = {
        {0, 0, {}},
        {100, 50, {{0, 100, 50}}},
        {32760, 8, {{0, 32760, 8}}},
        {32760, 9, {{0, 32760, 8}, {1, 0, 1}}},
        {32768 * 3 - 10, 32768 + 20, {{2, 32758, 10}, {3, 0, 32768}, {4, 0, 10}}},
        {(uint64_t{1} << 32) + 5, 10, {{(uint64_t{1} << 32) / 32768, 5, 10}}}, // past 4 GB of stream
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        std::vector<Step> seen;
        EXPECT_TRUE(SfsWalkBlocks(c.start, c.count, [&](uint64_t b, uint32_t o, uint32_t n) {
            seen.push_back({b, o, n});
            return true;
        }));
        EXPECT_EQ(seen, c.steps);
    }
    int steps = 0;
    // The step returns true for the first block and false for the second, so the third of the
    // three blocks is never visited.
    EXPECT_FALSE(SfsWalkBlocks(0, 3 * 32768, [&](uint64_t, uint32_t, uint32_t) { return ++steps < 2; }));
    EXPECT_EQ(steps, 2);
}

} // namespace
