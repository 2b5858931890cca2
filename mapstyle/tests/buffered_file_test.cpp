/*
 * Files with known contents are written beneath a temporary device root, then read back through
 * BufferedFile and CFileRegion and compared with the bytes that went in. Positions matter
 * throughout: reads, writes and seeks follow one another on the same object, so a step usually
 * starts where the one before it stopped. The region test goes further, because its regions read
 * through a shared parent file and move the parent's position as they go.
 */
#include "mapstyle/buffered_file.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "mapstyle/file_region.h"
#include "platform/file.h"
#include "platform/tests/temporary_device_root.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The i / 251 term keeps the pattern from repeating every 256 bytes. Byte 0 is 0 while byte 8192
// is 32 (8192 * 7 is a multiple of 256, 8192 / 251 is 32), so data taken from the wrong block
// fails the comparison.
Bytes Pattern(size_t size)
{
    Bytes out(size);
    for (size_t i = 0; i < size; ++i)
        out[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return out;
}

class StyleFileTest : public testing::Test {
protected:
    void Put(const std::wstring& name, const Bytes& bytes)
    {
        auto file = plat::File::Open(name, plat::Access::Write, plat::Disposition::CreateAlways);
        ASSERT_TRUE(file);
        ASSERT_EQ(file->Write(bytes.data(), bytes.size()), static_cast<int64_t>(bytes.size()));
    }
    TemporaryDeviceRoot deviceRoot{"stylefile"};
    // Must stay below deviceRoot: members are initialised in declaration order and this one asks
    // deviceRoot for its path.
    const std::filesystem::path root = deviceRoot.Path();
};

} // namespace

// A script of reads and seeks on a 20000-byte file; every read is checked against the file.
TEST_F(StyleFileTest, BufferedReadsAndSeeks)
{
    const Bytes bytes = Pattern(20000);
    Put(L"\\Style.mpl", bytes);
    struct Step {
        const char* what;
        bool read;      // read `count` bytes, else Seek(offset, origin)
        uint32_t count; // bytes to read
        int32_t offset;
        uint32_t origin;
        uint32_t result; // bytes delivered, or the position
        uint32_t from;   // file position of the bytes read
    };
    constexpr uint32_t kFail = kInvalidFilePosition;
    // The steps form a chain, so inserting or moving one changes the results after it. Origin 0
    // counts from the start, 1 from the current position and 2 backwards from the end: offset 5
    // gives 20000 - 5 = 19995. An unknown origin goes to position 0, which "4 again" relies on.
    // Block edges lie at multiples of 8192, hence the read of 4 at 8190 and the bulk read ending
    // at 4 + 16380 = 16384.
    const Step steps[] = {
        {"4 from the start", true, 4, 0, 0, 4, 0},
        {"10000 across blocks", true, 10000, 0, 0, 10000, 4},
        {"4 more", true, 4, 0, 0, 4, 10004},
        {"position", false, 0, 0, 1, 10008, 0},
        {"into block 1", false, 0, 8200, 0, 8200, 0},
        {"4 at 8200", true, 4, 0, 0, 4, 8200},
        {"back into block 0", false, 0, 8190, 0, 8190, 0},
        {"4 across the block edge", true, 4, 0, 0, 4, 8190},
        {"30 before the end", false, 0, 19970, 0, 19970, 0},
        {"100 at the end give 30", true, 100, 0, 0, 30, 19970},
        {"back from the end", false, 0, 5, 2, 19995, 0},
        {"past the end", false, 0, 20001, 0, kFail, 0},
        {"before the start", false, 0, -20000, 1, kFail, 0},
        {"other origin", false, 0, 77, 9, 0, 0},
        // A bulk read after a partial block: the position follows the bytes delivered.
        {"4 again", true, 4, 0, 0, 4, 0},
        {"16380 to a block edge", true, 16380, 0, 0, 16380, 4},
        {"position after the bulk read", false, 0, 0, 1, 16384, 0},
        {"4 after the bulk read", true, 4, 0, 0, 4, 16384},
        {"into block 0", false, 0, 100, 0, 100, 0},
        {"4 of block 0", true, 4, 0, 0, 4, 100},
        {"everything left", true, 30000, 0, 0, 19896, 104},
        {"position at the end", false, 0, 0, 1, 20000, 0},
        {"nothing past the end", true, 10, 0, 0, 0, 0},
    };
    BufferedFile file;
    // A failed Open leaves the object closed but usable: Seek reports failure and the same object
    // opens the next file.
    EXPECT_FALSE(file.Open(L"\\Missing.mpl", 0, 1, 2, 0));
    EXPECT_EQ(file.Seek(0, 0), kFail);
    ASSERT_TRUE(file.Open(L"\\Style.mpl", 0, 1, 2, 0));
    EXPECT_EQ(file.GetSize(), 20000u);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.read) {
            Bytes out(s.count, 0xEE);
            // Fatal on purpose: after a wrong count the position is off and the remaining steps
            // would only report follow-on failures.
            ASSERT_EQ(file.Read(out.data(), s.count), s.result);
            EXPECT_EQ(Bytes(out.begin(), out.begin() + s.result),
                      Bytes(bytes.begin() + s.from, bytes.begin() + s.from + s.result));
        } else {
            EXPECT_EQ(file.Seek(s.offset, s.origin), s.result);
        }
    }
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(StyleFileTest, WritesLandAtTheReadPosition)
{
    Put(L"\\Style.mpl", Pattern(100));
    BufferedFile file;
    ASSERT_TRUE(file.Open(L"\\Style.mpl", 2, 3, 2, 2));
    uint8_t head[4];
    ASSERT_EQ(file.Read(head, 4), 4u); // the block is buffered: the handle stands at 100
    // The write has to go to the logical position 4, not to 100 where the handle stands, and it
    // advances that position to 8.
    ASSERT_EQ(file.Write("ABCD", 4), 4u);
    EXPECT_EQ(file.Seek(0, 1), 8u);
    EXPECT_EQ(file.Seek(0, 0), 0u);
    uint8_t out[8];
    // Bytes 4 to 7 were buffered before the write, so this read fails if the stale block is served
    // again.
    ASSERT_EQ(file.Read(out, 8), 8u);
    EXPECT_EQ(Bytes(out + 4, out + 8), Bytes({'A', 'B', 'C', 'D'}));
    EXPECT_TRUE(file.SetSize(10));
    EXPECT_EQ(file.GetSize(), 10u);
    // Position 11 was valid while the file had 100 bytes; the limit has to follow the new size.
    EXPECT_EQ(file.Seek(11, 0), kInvalidFilePosition);
    EXPECT_EQ(std::filesystem::file_size(root / "Style.mpl"), 10u);
}

TEST_F(StyleFileTest, RegionsOfAFile)
{
    // 10 bytes, a region of 0 bytes, a region of 5 bytes, then 3 bytes.
    Bytes bytes = Pattern(10);
    // Each region is a 4-byte length, low byte first, followed by its data. The lengths sit at 10
    // and 14, the five data bytes at 18 to 22 and the tail at 23 to 25, which makes 26 bytes.
    for (uint8_t b : {0, 0, 0, 0, 5, 0, 0, 0, 0x11, 0x22, 0x33, 0x44, 0x55, 1, 2, 3})
        bytes.push_back(b);
    Put(L"\\Icons.lmk", bytes);
    BufferedFile parent;
    ASSERT_TRUE(parent.Open(L"\\Icons.lmk", 0, 1, 2, 0));
    ASSERT_EQ(parent.Seek(10, 0), 10u);

    // With true the constructor takes the length from the parent's current position. That moves
    // the parent from 10 to 14, exactly where the next region's length begins.
    CFileRegion empty(&parent, true);
    EXPECT_EQ(empty.GetSize(), 0u);
    uint8_t byte = 0;
    EXPECT_EQ(empty.Read(&byte, 1), 0u);
    EXPECT_EQ(empty.GetLastError(), CFileBase::kErrorEnd);

    CFileRegion region(&parent, true);
    EXPECT_EQ(region.GetStart(), 18u);
    EXPECT_EQ(region.GetSize(), 5u);
    EXPECT_EQ(region.GetPosition(), 0u);
    uint16_t words[3] = {};
    EXPECT_EQ(region.Read16(words, 3), 4u); // 5 bytes left: two whole values
    EXPECT_EQ(region.GetLastError(), CFileBase::kErrorEnd);
    EXPECT_EQ(words[0], 0x2211);
    EXPECT_EQ(words[1], 0x4433);
    EXPECT_EQ(region.GetRemaining(), 1u);

    struct SeekCase {
        int32_t offset;
        uint32_t origin;
        bool inside;
        uint32_t position;
    };
    // Each seek starts from the position the previous one left. A target outside the region
    // returns false and stops at the nearer end: 6 from the start gives 5, and -9 from position 4
    // gives 0.
    const SeekCase seeks[] = {
        {1, 0, true, 1},   {2, 1, true, 3},   {1, 2, true, 4}, {6, 0, false, 5},
        {-9, 1, false, 0}, {-1, 0, false, 0}, {9, 7, true, 0}, {0, 2, true, 5},
    };
    for (const SeekCase& s : seeks) {
        SCOPED_TRACE(testing::Message() << s.offset << " from " << s.origin);
        EXPECT_EQ(region.Seek(s.offset, s.origin), s.inside);
        // Origin 7 is none of the known ones, so only its return value is checked. The following
        // case counts from the end and does not depend on where it left the position.
        if (s.origin != 7) {
            EXPECT_EQ(region.GetPosition(), s.position);
        }
    }
    EXPECT_TRUE(region.Rewind());
    // The data 11 22 33 44 now reads high byte first; the Read16 above got 0x2211 from the same
    // start.
    region.SetByteOrder(CFileBase::kBigEndian);
    uint32_t value = 0;
    EXPECT_EQ(region.Read32(&value, 1), 4u);
    EXPECT_EQ(value, 0x11223344u);
    // A region refuses writes, and the refusal does not move the position: the next read still
    // delivers the last byte.
    EXPECT_EQ(region.Write("x", 1), 0u);
    uint8_t rest[10];
    EXPECT_EQ(region.Read(rest, 10), 1u);
    EXPECT_EQ(rest[0], 0x55);
    EXPECT_EQ(parent.Seek(0, 1), 23u); // the parent stays where the region's read left it

    // With false no length is read, so the region starts right at the parent's position.
    CFileRegion whole(&parent, false);
    EXPECT_EQ(whole.GetStart(), 23u);
    EXPECT_EQ(whole.GetSize(), 26u); // the parent's size past the start
    uint8_t tail[3];
    EXPECT_EQ(whole.Read(tail, 3), 3u);
    EXPECT_EQ(Bytes(tail, tail + 3), Bytes({1, 2, 3}));

    CFileRegion orphan(nullptr, true);
    EXPECT_EQ(orphan.Read(tail, 1), 0u);
    EXPECT_EQ(orphan.GetLastError(), CFileBase::kErrorNotOpen);
}
