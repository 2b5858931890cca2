/*
 * Exercises plat::ReadFlash and plat::WriteFlash against the host file that holds their bytes,
 * UserFlash.bin under the device root. Each test first builds its own TemporaryDeviceRoot, so a
 * test starts without a record and leaves none to the next. Results are compared on two sides:
 * through the plat calls, and by reading or planting the raw host file, which shows what a refused
 * or failed write did to the stored record.
 */
#include "platform/flash.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tests/temporary_device_root.h"

namespace {

std::string HostBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void PutHostBytes(const std::filesystem::path& file, const std::string& bytes)
{
    // The unnamed stream closes at the end of this statement, so the bytes are in the file before
    // the next flash call looks at it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<uint8_t> ReadAll()
{
    // 0x5A is a value no test expects, so a byte the read leaves unfilled shows up as a mismatch.
    std::vector<uint8_t> bytes(plat::kFlashSize, 0x5A);
    EXPECT_TRUE(plat::ReadFlash(0, bytes.data(), bytes.size()));
    return bytes;
}

TEST(Flash, AMissingRecordReadsAsErasedFlash)
{
    TemporaryDeviceRoot root("flash");
    EXPECT_EQ(ReadAll(), std::vector<uint8_t>(plat::kFlashSize, 0xFF));
    EXPECT_FALSE(std::filesystem::exists(root.Path() / "UserFlash.bin")); // reading writes nothing
}

TEST(Flash, WritesLandInPlaceAndKeepTheRest)
{
    TemporaryDeviceRoot root("flash");
    const uint8_t first[3] = {1, 2, 3};
    ASSERT_TRUE(plat::WriteFlash(5, first, sizeof first));
    std::vector<uint8_t> expected(plat::kFlashSize, 0xFF);
    expected[5] = 1;
    expected[6] = 2;
    expected[7] = 3;
    EXPECT_EQ(ReadAll(), expected);
    EXPECT_EQ(HostBytes(root.Path() / "UserFlash.bin"), std::string(expected.begin(), expected.end()));
    uint8_t two[2] = {};
    ASSERT_TRUE(plat::ReadFlash(6, two, 2));
    EXPECT_EQ(two[0], 2);
    EXPECT_EQ(two[1], 3);
    // The .new file is only a step on the way to the record; none may remain after a successful
    // write.
    EXPECT_FALSE(std::filesystem::exists(root.Path() / "UserFlash.bin.new"));
}

TEST(Flash, RangesBeyondTheAreaAndMissingBuffersAreRefused)
{
    TemporaryDeviceRoot root("flash");
    uint8_t buffer[plat::kFlashSize + 1] = {};
    EXPECT_FALSE(plat::ReadFlash(0, buffer, plat::kFlashSize + 1));
    // 9 + 8 = 17, one byte past the 16 of the area; the write of 5 at 12 below ends at 17 too.
    EXPECT_FALSE(plat::ReadFlash(9, buffer, 8));
    // In 32 bits 0xFFFFFFFF + 2 wraps to 1, so a check on the plain sum would let this through.
    EXPECT_FALSE(plat::ReadFlash(0xFFFFFFFFu, buffer, 2));
    EXPECT_FALSE(plat::ReadFlash(0, nullptr, 4));
    EXPECT_FALSE(plat::WriteFlash(12, buffer, 5));
    EXPECT_FALSE(plat::WriteFlash(0, nullptr, 4));
    EXPECT_FALSE(std::filesystem::exists(root.Path() / "UserFlash.bin"));
    // Offset 16 with length 0 ends exactly at the area's end and is accepted.
    EXPECT_TRUE(plat::ReadFlash(16, buffer, 0));
}

TEST(Flash, ARecordOfAnotherLengthIsAFailedReadAndOnlyAWholeWriteReplacesIt)
{
    TemporaryDeviceRoot root("flash");
    const auto file = root.Path() / "UserFlash.bin";
    // One byte short, one byte long, and empty. An empty file is damaged, unlike a missing one,
    // which reads as 0xFF.
    for (const std::string& damaged : {std::string(15, '\0'), std::string(17, '\0'), std::string()}) {
        PutHostBytes(file, damaged);
        uint8_t buffer[4] = {9, 9, 9, 9};
        EXPECT_FALSE(plat::ReadFlash(0, buffer, 4)) << damaged.size();
        EXPECT_EQ(buffer[0], 9);
        // Four bytes leave twelve to be taken from the old record, which cannot be read, so the
        // write is refused and the file stays as it was.
        EXPECT_FALSE(plat::WriteFlash(0, buffer, 4)) << damaged.size();
        EXPECT_EQ(HostBytes(file), damaged);
    }
    const std::vector<uint8_t> whole(plat::kFlashSize, 7);
    ASSERT_TRUE(plat::WriteFlash(0, whole.data(), whole.size()));
    EXPECT_EQ(ReadAll(), whole);
}

TEST(Flash, AFailedWriteLeavesThePreviousRecord)
{
    TemporaryDeviceRoot root("flash");
    const std::vector<uint8_t> previous(plat::kFlashSize, 0x42);
    ASSERT_TRUE(plat::WriteFlash(0, previous.data(), previous.size()));
    // A folder where the new file would go: the device root takes no new file there.
    std::filesystem::create_directory(root.Path() / "UserFlash.bin.new");
    // Differs from the previous record in every byte, so even a partly replaced record would show.
    const std::vector<uint8_t> next(plat::kFlashSize, 0x01);
    EXPECT_FALSE(plat::WriteFlash(0, next.data(), next.size()));
    EXPECT_EQ(ReadAll(), previous);
    EXPECT_EQ(HostBytes(root.Path() / "UserFlash.bin"), std::string(previous.begin(), previous.end()));
}

TEST(Flash, AFolderInTheRecordsPlaceIsAFailedRead)
{
    TemporaryDeviceRoot root("flash");
    // Something does exist at the record's path, so this must not pass for a missing record and
    // read as erased.
    std::filesystem::create_directory(root.Path() / "UserFlash.bin");
    uint8_t buffer[2] = {};
    EXPECT_FALSE(plat::ReadFlash(0, buffer, 2));
}

} // namespace
