/*
 * Tests CMemoryFile and CDiskFile, which share mode bits, byte-order handling and error codes, and
 * Win32File, which is opened by small index values instead. The error code belongs to the latest
 * call, so it is checked straight after that call. Landing exactly on the end reports kErrorEnd
 * even when everything asked for was transferred, so callers have to judge success by the returned
 * byte count. Disk tests write through one side and read through the other, host or device, to see
 * the real bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/disk_file.h"
#include "base/memory_file.h"
#include "base/tests/file_test_root.h"
#include "base/win32_file.h"

namespace {

TEST(MemoryFile, BigEndianReadReversesBytesAndReportsEnd)
{
    uint8_t data[4] = {0x11, 0x22, 0x33, 0x44};
    CMemoryFile file(data, sizeof data, CFileBase::kModeRead | CFileBase::kBigEndian);
    ASSERT_TRUE(file.IsOpen());
    uint32_t value = 0;
    // Counts go in as values and come back as bytes: one 32-bit value gives 4.
    EXPECT_EQ(file.Read32(&value, 1), 4u);
    EXPECT_EQ(value, 0x11223344u);
    EXPECT_EQ(file.GetLastError(), CFileBase::kErrorEnd);
    EXPECT_EQ(file.Read32(&value, 1), 0u);

    CMemoryFile little(data, sizeof data, CFileBase::kModeRead);
    // With no byte order in the mode, the little-endian bit is filled in, and bytes 11 22 read as
    // 0x2211.
    EXPECT_EQ(little.GetMode() & CFileBase::kLittleEndian, CFileBase::kLittleEndian);
    uint16_t pair[2] = {};
    EXPECT_EQ(little.Read16(pair, 2), 4u);
    EXPECT_EQ(pair[0], 0x2211);
    EXPECT_EQ(pair[1], 0x4433);
}

TEST(MemoryFile, OpensOnlyWithAccessBufferAndSize)
{
    uint8_t data[2] = {};
    // kBigEndian gives an order but no access, so the file can be neither read nor written and
    // does not open.
    CMemoryFile noAccess(data, 2, CFileBase::kBigEndian);
    CMemoryFile noBuffer(nullptr, 2, CFileBase::kModeRead);
    CMemoryFile noSize(data, 0, CFileBase::kModeRead);
    // Pointers, because an initializer list of the objects themselves would copy them.
    for (CMemoryFile* file : {&noAccess, &noBuffer, &noSize}) {
        EXPECT_FALSE(file->IsOpen());
        EXPECT_EQ(file->GetLastError(), CFileBase::kErrorNotOpen);
        uint8_t b = 0;
        EXPECT_EQ(file->Read(&b, 1), 0u);
        EXPECT_EQ(file->GetLastError(), CFileBase::kErrorNotOpen);
    }
}

TEST(MemoryFile, WritesStayInsideTheBuffer)
{
    uint8_t data[6] = {};
    CMemoryFile file(data, sizeof data, CFileBase::kModeRead | CFileBase::kModeWrite | CFileBase::kBigEndian);
    ASSERT_TRUE(file.Seek(4, 0)); // size - 2
    const uint8_t three[3] = {1, 2, 3};
    // Two bytes are left and three are asked for. A write that does not fit is refused whole,
    // unlike a read, which delivers what is there.
    EXPECT_EQ(file.Write(three, 3), 0u);
    EXPECT_EQ(file.GetLastError(), CFileBase::kErrorRange);
    EXPECT_EQ(data[4], 0);

    ASSERT_TRUE(file.Rewind());
    const uint16_t value = 0x0102;
    EXPECT_EQ(file.Write16(&value, 1), 2u);
    const uint32_t wide = 0x03040506;
    // 2 + 4 bytes fill the buffer of 6 exactly, so the write succeeds and still reports the end.
    EXPECT_EQ(file.Write32(&wide, 1), 4u);
    EXPECT_EQ(file.GetLastError(), CFileBase::kErrorEnd);
    const uint8_t expected[6] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    EXPECT_EQ(std::memcmp(data, expected, 6), 0);
    // Starting at the end gives kErrorEnd; starting before it and reaching past it gave
    // kErrorRange above.
    EXPECT_EQ(file.Write(three, 1), 0u); // at the end
    EXPECT_EQ(file.GetLastError(), CFileBase::kErrorEnd);

    CMemoryFile readOnly(data, sizeof data, CFileBase::kModeRead);
    EXPECT_EQ(readOnly.Write(three, 1), 0u);
    EXPECT_EQ(readOnly.GetLastError(), CFileBase::kErrorNotWritable);
}

TEST(MemoryFile, SeekChecksOriginAndRange)
{
    uint8_t data[8] = {};
    CMemoryFile file(data, sizeof data, CFileBase::kModeRead);
    // Origin 0 counts from the start, 1 from the current position and 2 from the end. The rows
    // share one file, so each starts where the one before it stopped.
    struct Case {
        int32_t offset;
        uint32_t origin;
        bool ok;
        uint32_t error;
        uint32_t position;
    };
    // Position 8, just behind the last byte, is allowed and 9 is not. From 8, -2 gives 6; from 6,
    // -7 would give -1, so it is refused and the position stays 6.
    const Case cases[] = {
        {8, 0, true, 0, 8}, {9, 0, false, 5, 8},  {-2, 1, true, 0, 6}, {-7, 1, false, 5, 6},
        {0, 2, true, 0, 8}, {-1, 2, false, 5, 8}, {0, 3, false, 6, 8}, {-1, 0, false, 5, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << "/" << c.origin);
        EXPECT_EQ(file.Seek(c.offset, c.origin), c.ok);
        EXPECT_EQ(file.GetLastError(), c.error);
        EXPECT_EQ(file.GetPosition(), c.position);
    }
    EXPECT_EQ(file.GetRemaining(), 0u);
    file.Seek(3, 0);
    EXPECT_EQ(file.GetRemaining(), 5u);
}

TEST(MemoryFile, ReadLineSplitsCrLfLinesAndStopsAtEnd)
{
    struct Case {
        std::string data;
        uint32_t size;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"ab\r\ncd", 16, {"ab", "cd"}},
        {"abcdef\r\nx", 4, {"abc", "ef", "x"}},       // 'd' ended the first line and was consumed
        {std::string("a\0b\r\n", 5), 16, {"a", "b"}}, // NUL ends a line without a skip
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        std::string data = c.data;
        CMemoryFile file(data.data(), static_cast<uint32_t>(data.size()), CFileBase::kModeRead);
        for (const std::string& expected : c.lines) {
            // Filled with '#', so the end of the line must come from a zero that ReadLine wrote.
            std::vector<char> buffer(c.size, '#');
            // The result counts the closing zero: "ab" gives 3. With size 4 only three characters
            // fit, so "abc" gives 4.
            EXPECT_EQ(file.ReadLine(buffer.data(), c.size), expected.size() + 1);
            EXPECT_EQ(std::string(buffer.data()), expected);
        }
    }
    std::string data = "x";
    CMemoryFile file(data.data(), 1, CFileBase::kModeRead);
    char b = 0;
    // Size 0 leaves no room even for the closing zero, so nothing is read.
    EXPECT_EQ(file.ReadLine(&b, 0), 0u);
}

class DiskFile : public FileTestRoot {};

TEST_F(DiskFile, ModeZeroIsNotOpen)
{
    WriteHost("data.bin", "abcd");
    // The file exists, so it is the mode alone that keeps it closed.
    CDiskFile file("\\data.bin", 0);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetLastError(), CFileBase::kErrorNotOpen);
    uint8_t buffer[4] = {};
    EXPECT_EQ(file.Read(buffer, 4), 0u);
    EXPECT_EQ(file.Write(buffer, 4), 0u);
    EXPECT_FALSE(file.Seek(0, 0));
    EXPECT_EQ(file.GetSize(), 0u);
    EXPECT_EQ(file.GetPosition(), 0u);
    // The calls above all failed for the same reason and left the same code.
    EXPECT_EQ(file.GetLastError(), CFileBase::kErrorNotOpen);

    CDiskFile missing("\\missing.bin", CFileBase::kModeRead);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.GetLastError(), CFileBase::kErrorNotOpen);
}

TEST_F(DiskFile, ReadOnlySeekStaysInsideTheFile)
{
    WriteHost("Data.bin", "abcdefgh");
    // Opened in another case than it was written in: device names ignore case, even on a host that
    // does not.
    CDiskFile file("\\DATA.BIN", CFileBase::kModeRead);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetSize(), 8u);
    EXPECT_FALSE(file.Seek(9, 0));
    EXPECT_EQ(file.GetLastError(), CFileBase::kErrorRange);
    EXPECT_TRUE(file.Seek(0, 2));
    // A successful seek clears the error left by the failed one.
    EXPECT_EQ(file.GetLastError(), CFileBase::kErrorNone);
    EXPECT_EQ(file.GetPosition(), 8u);
    EXPECT_FALSE(file.Seek(1, 2));
    EXPECT_EQ(file.GetLastError(), CFileBase::kErrorRange);
    EXPECT_FALSE(file.Seek(0, 7));
    EXPECT_EQ(file.GetLastError(), CFileBase::kErrorOrigin);

    ASSERT_TRUE(file.Seek(2, 0));
    char text[3] = {};
    EXPECT_EQ(file.Read(text, 2), 2u);
    EXPECT_EQ(std::string(text, 2), "cd");
    // Reading 2 bytes from position 2 led to 4, so one step back is 3, with 5 of the 8 bytes
    // remaining.
    ASSERT_TRUE(file.Seek(-1, 1));
    EXPECT_EQ(file.GetPosition(), 3u);
    EXPECT_EQ(file.GetRemaining(), 5u);
    char rest[8] = {};
    EXPECT_EQ(file.Read(rest, 8), 5u);
    EXPECT_EQ(file.GetLastError(), CFileBase::kErrorEnd);
    EXPECT_EQ(file.Write(rest, 1), 0u);
    EXPECT_EQ(file.GetLastError(), CFileBase::kErrorNotWritable);
}

TEST_F(DiskFile, LongSwappedWritesKeepTheCallersValues)
{
    std::vector<uint16_t> values(600);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<uint16_t>(0x0100 + i);
    // Kept for comparison: the swap for big-endian output must happen in a buffer of the file's
    // own and not in the caller's array.
    const std::vector<uint16_t> before = values;
    {
        // The inner scope closes the file before ReadHost looks at it; bytes still held back would
        // be missing otherwise.
        CDiskFile file("\\long.bin", CFileBase::kModeWrite | CFileBase::kBigEndian);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(file.Write16(values.data(), 600), 1200u); // more than one chunk
    }
    EXPECT_EQ(values, before);
    const std::string bytes = ReadHost("long.bin");
    ASSERT_EQ(bytes.size(), 1200u);
    for (size_t i = 0; i < values.size(); ++i) {
        // High byte first: the first value, 0x0100, is stored as 01 00.
        EXPECT_EQ(static_cast<uint8_t>(bytes[2 * i]), values[i] >> 8);
        EXPECT_EQ(static_cast<uint8_t>(bytes[2 * i + 1]), values[i] & 0xFF);
    }
}

TEST_F(DiskFile, WritesAndReadsValuesInByteOrder)
{
    {
        CDiskFile file("\\out.bin", CFileBase::kModeWrite | CFileBase::kBigEndian);
        ASSERT_TRUE(file.IsOpen());
        const uint16_t shorts[2] = {0x0102, 0x0304};
        const uint32_t word = 0x05060708;
        EXPECT_EQ(file.Write16(shorts, 2), 4u);
        EXPECT_EQ(file.Write32(&word, 1), 4u);
        EXPECT_TRUE(file.Seek(20, 0)); // writers may seek past the end
        uint8_t b = 0;
        EXPECT_EQ(file.Read(&b, 1), 0u);
        EXPECT_EQ(file.GetLastError(), CFileBase::kErrorNotReadable);
    }
    // Still 8 bytes: seeking to 20 without writing did not lengthen the file.
    EXPECT_EQ(ReadHost("out.bin"), std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8));

    // Opening for reading and writing must keep the content, which the reads below depend on.
    CDiskFile file("\\out.bin", CFileBase::kModeRead | CFileBase::kModeWrite);
    ASSERT_TRUE(file.IsOpen());
    uint32_t words[2] = {};
    EXPECT_EQ(file.Read32(words, 2), 8u);
    // No byte order is given this time, so the stored bytes 01 02 03 04 come back as 0x04030201.
    EXPECT_EQ(words[0], 0x04030201u);
    ASSERT_TRUE(file.Seek(0, 0));
    uint16_t first = 0;
    EXPECT_EQ(file.Read16(&first, 1), 2u);
    const uint8_t patch = 0xAA;
    // Written straight after a read with no seek between them, so the switch must not lose or
    // shift the position.
    EXPECT_EQ(file.Write(&patch, 1), 1u); // lands at position 2, after what was read
    EXPECT_EQ(file.GetPosition(), 3u);
    ASSERT_TRUE(file.Seek(0, 0));
    char all[8] = {};
    EXPECT_EQ(file.Read(all, 8), 8u);
    EXPECT_EQ(static_cast<uint8_t>(all[2]), 0xAA);
}

TEST_F(DiskFile, ReadLineOverCrLfText)
{
    WriteHost("lines.txt", "ab\r\ncd");
    CDiskFile file("\\lines.txt", CFileBase::kModeRead);
    char buffer[16];
    EXPECT_EQ(file.ReadLine(buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, "ab");
    // The last line has no line end; the end of the file closes it, and the count still includes
    // the zero.
    EXPECT_EQ(file.ReadLine(buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, "cd");
    EXPECT_EQ(file.GetRemaining(), 0u);
}

class Win32FileTest : public FileTestRoot {};

TEST_F(Win32FileTest, OpensByIndexTables)
{
    WriteHost("a.dat", "0123456789");
    Win32File file;
    ASSERT_TRUE(file.Open(L"\\a.dat", 0, 1, 2, 2)); // read, share read, open existing, random access
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetSize(), 10u);
    // Seek returns the new position: 10 - 3 = 7, which leaves three bytes to read.
    EXPECT_EQ(file.Seek(-3, 2), 7u);
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, 8), 3u);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(file.Write("x", 1), 0u);
    EXPECT_FALSE(file.SetSize(2));
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    // Closing a file that is already closed counts as success.
    EXPECT_TRUE(file.Close());

    EXPECT_FALSE(file.Open(L"\\a.dat", 1, 0, 0, 0)); // create-new of an existing file
    EXPECT_FALSE(file.Open(L"\\none.dat", 0, 1, 2, 2));
    // An existing file is opened with its content kept: "AB" replaces positions 4 and 5, and
    // SetSize(6) then drops the rest, leaving 0123AB.
    ASSERT_TRUE(file.Open(L"\\a.dat", 2, 2, 3, 0)); // read and write, open always
    EXPECT_EQ(file.Seek(4, 0), 4u);
    EXPECT_EQ(file.Write("AB", 2), 2u);
    EXPECT_TRUE(file.SetSize(6));
    EXPECT_EQ(file.GetSize(), 6u);
    file.Close();
    EXPECT_EQ(ReadHost("a.dat"), "0123AB");

    ASSERT_TRUE(file.Open(L"\\new.dat", 1, 1, 1, 1)); // write, create always
    EXPECT_EQ(file.Write("hello", 5), 5u);
    // Opened for writing only, so the read gives nothing.
    EXPECT_EQ(file.Read(buffer, 1), 0u);
    file.Close();
    EXPECT_EQ(ReadHost("new.dat"), "hello");
}

} // namespace
