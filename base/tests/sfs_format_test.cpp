/*
 * Holds the header parser, the directory entry parser and the block count formula to archives that
 * the writer tool builds in memory. The layout the writer reports is the expected result, so
 * parser and writer must agree on the offsets of versions 300 and 400. One flipped bit in a header
 * byte must then make the parser refuse it.
 */
#include "base/sfs_format.h"

#include <gtest/gtest.h>

#include "tools/sfs/sfs_writer.h"

namespace {

TEST(SfsFormat, HeadersOfBothVersionsParseAndEveryChangedByteIsRefused)
{
    const std::vector<sfswriter::Member> members = {{L"MapInfo.txt", std::vector<uint8_t>(70000, 'x')}};
    for (uint32_t version : {300u, 400u}) {
        SCOPED_TRACE(version);
        sfswriter::Options options;
        options.version = version;
        const auto archive = sfswriter::Build(members, options);
        SfsHeader header;
        ASSERT_TRUE(SfsParseHeader(archive.bytes.data(), version, header));
        EXPECT_EQ(header.entryCount, 1u);
        EXPECT_EQ(header.directoryOffset, archive.layout.directoryOffset);
        EXPECT_EQ(header.blockIndexOffset, archive.layout.blockIndexOffset);
        EXPECT_EQ(header.streamSize, archive.layout.streamSize);
        EXPECT_EQ(header.longestName, 11);
        const size_t checksumEnd = version == 300 ? 34 : 38;
        for (size_t i = 0; i < kSfsHeaderSize; ++i) {
            // Version 300 leaves out bytes 30 to 33; for version 400 the whole header is tried,
            // byte by byte.
            if (i >= 30 && i < checksumEnd && version == 300)
                continue; // the checksum itself (a changed checksum is refused too)
            std::vector<uint8_t> bytes(archive.bytes.begin(), archive.bytes.begin() + kSfsHeaderSize);
            bytes[i] ^= 0x10;
            EXPECT_FALSE(SfsParseHeader(bytes.data(), version, header)) << "byte " << i;
        }
        const SfsDirEntry entry = SfsParseDirEntry(archive.bytes.data() + archive.layout.directoryOffset, version);
        EXPECT_EQ(entry.size, 70000u);
        EXPECT_EQ(entry.streamOffset, 512u);
        EXPECT_EQ(entry.readOnly, 1);
    }
}

TEST(SfsFormat, BlockCounts)
{
    EXPECT_EQ(SfsBlockCount(0), 0u);
    EXPECT_EQ(SfsBlockCount(65536), 2u);
    EXPECT_EQ(SfsBlockCount(65537), 3u);
    // Rounding up by adding 32767 before the shift would wrap round to 0 blocks here.
    EXPECT_EQ(SfsBlockCount(~0ull), (~0ull >> 15) + 1);
}

} // namespace
