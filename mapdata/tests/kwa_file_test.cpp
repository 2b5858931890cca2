/*
 * Reads routing files in three ways: from disk, from a member of a mounted archive and from a copy
 * held in memory. Setup writes ten digits as a plain file and a 300-byte archive member with a
 * known byte pattern, so the expected bytes follow from the position alone. In all three ways a
 * read that can't deliver the whole count fails, and writing is refused. The archive must be
 * mounted before a member is opened, which setup does for each test.
 */
#include "mapdata/kwa_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "base/sfs.h"
#include "mapdata/paged_file.h"
#include "platform/file.h"
#include "platform/tests/temporary_device_root.h"
#include "tools/sfs/sfs_writer.h"

namespace {

class KwaFiles : public testing::Test {
protected:
    void SetUp() override
    {
        deviceRoot_.emplace("kwafiles");
        root_ = deviceRoot_->Path();
        std::filesystem::create_directories(root_ / "Kwa");
        std::ofstream(root_ / "Kwa" / "plain.kwa", std::ios::binary) << "0123456789";

        sfswriter::Member member;
        member.name = L"level0.kwa";
        // The byte at offset i is i modulo 256, so offset 250 holds 250, offset 256 holds 0 and
        // the last one, 299, holds 43.
        for (int i = 0; i < 300; ++i)
            member.data.push_back(uint8_t(i));
        const sfswriter::Archive archive = sfswriter::Build({member});
        ASSERT_FALSE(archive.bytes.empty());
        ASSERT_TRUE(sfswriter::WriteHostFile(root_ / "Kwa" / "set.sfs", archive.bytes));
        ASSERT_TRUE(archives_.Mount(L"\\Kwa\\set.sfs"));
    }
    void TearDown() override
    {
        // Unmounted first, while the archive file still exists under the device root.
        archives_.UnmountAll();
        deviceRoot_.reset();
    }
    std::optional<TemporaryDeviceRoot> deviceRoot_;
    std::filesystem::path root_;
    SfsArchiveSet archives_;
};

TEST_F(KwaFiles, DiskFileReadsWholeCountsOnly)
{
    std::unique_ptr<KwaFile> file = OpenKwaFile(L"\\Kwa\\plain.kwa", 0, false);
    ASSERT_TRUE(file && file->IsOpen());
    // A disk file has no copy in memory to point to; callers have to go through Read.
    EXPECT_EQ(file->GetData(), nullptr);
    char buffer[16] = {};
    ASSERT_TRUE(file->Seek(3, kKwaSeekBegin));
    EXPECT_TRUE(file->Read(buffer, 4));
    EXPECT_EQ(std::string(buffer, 4), "3456");
    EXPECT_EQ(file->Tell(), 7u);
    EXPECT_FALSE(file->Read(buffer, 4)); // only three bytes left
    ASSERT_TRUE(file->Seek(0, kKwaSeekEnd));
    EXPECT_EQ(file->Tell(), 10u);
    EXPECT_FALSE(file->Write("x", 1)); // opened for reading

    // A file that does not open still comes back, closed.
    std::unique_ptr<KwaFile> missing = OpenKwaFile(L"\\Kwa\\none.kwa", 0, false);
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->IsOpen());
    // The open is tried on an object that already has a file. Its failure leaves that object
    // closed, not on the old file.
    EXPECT_FALSE(KwaFile::OpenPath(*file, L"\\Kwa\\plain.kwa", 1)); // only mode 0 opens
    EXPECT_FALSE(file->IsOpen());
}

TEST_F(KwaFiles, ArchiveFileTellsItsRealPositionSoAStoreKnowsItsSize)
{
    std::unique_ptr<KwaFile> file = OpenKwaFile(L"\\Kwa\\level0.kwa", 0, true);
    ASSERT_TRUE(file && file->IsOpen());
    uint8_t buffer[8] = {};
    ASSERT_TRUE(file->Seek(250, kKwaSeekBegin));
    EXPECT_TRUE(file->Read(buffer, 8));
    EXPECT_EQ(buffer[0], 250);
    EXPECT_EQ(file->Tell(), 258u);
    // A negative offset steps back from the end here: 300 - 4 = 296, which leaves four bytes for a
    // read of eight.
    ASSERT_TRUE(file->Seek(-4, kKwaSeekEnd));
    EXPECT_FALSE(file->Read(buffer, 8)); // four bytes left
    EXPECT_FALSE(file->Write(buffer, 1));

    // The store sizes itself from the member's length, not from an unknown position.
    CPagedFile paged(64, false);
    // Ownership moves into the paged file, so file must not be used after this.
    ASSERT_TRUE(paged.Attach(std::move(file)));
    EXPECT_EQ(paged.GetFileSize(), 300u);
    // Pages are 64 bytes, so page 4 starts at 256 and would run to 319. The data stops at 299,
    // which fills slots 0 to 43; the rest of the page has to be zero.
    PagedFilePage* page = paged.GetPage(4);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetData()[0], 256 % 256);
    EXPECT_EQ(page->GetData()[43], 43); // 299 is the member's last byte
    EXPECT_EQ(page->GetData()[44], 0);
}

TEST_F(KwaFiles, MemoryFileHoldsTheWholeFileWithAZeroAfterIt)
{
    KwaMemoryFile file;
    ASSERT_TRUE(KwaFile::OpenPath(file, L"\\Kwa\\level0.kwa", 0));
    ASSERT_NE(file.GetData(), nullptr);
    EXPECT_EQ(file.GetSize(), 300u);
    EXPECT_EQ(file.GetData()[299], 43);
    EXPECT_EQ(file.GetData()[300], 0);

    struct Case {
        int32_t offset;
        uint32_t origin;
        bool ok;
        uint32_t position;
    };
    // The rows run in order on one file, each from the position the last one left: 10, then 10 + 5
    // = 15, then the end at 300. From the end a positive offset counts backwards, 300 - 20 = 280,
    // and -1 is refused as lying past it. After 280 - 30 = 250 the three refused seeks leave the
    // position at 250.
    const Case cases[] = {
        {10, kKwaSeekBegin, true, 10}, {5, kKwaSeekCurrent, true, 15},      {0, kKwaSeekEnd, true, 300},
        {20, kKwaSeekEnd, true, 280},  {-30, kKwaSeekCurrent, true, 250},   {301, kKwaSeekBegin, false, 250},
        {-1, kKwaSeekEnd, false, 250}, {-251, kKwaSeekCurrent, false, 250},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(file.Seek(c.offset, c.origin), c.ok) << c.offset << "/" << c.origin;
        EXPECT_EQ(file.Tell(), c.position) << c.offset << "/" << c.origin;
    }
    uint8_t buffer[64] = {};
    EXPECT_FALSE(file.Read(buffer, 51)); // past the end: nothing copied, nothing moved
    EXPECT_EQ(file.Tell(), 250u);
    // 250 + 50 = 300 ends exactly at the end of the file and is allowed, while 51 was one byte too
    // many.
    EXPECT_TRUE(file.Read(buffer, 50));
    EXPECT_EQ(buffer[49], 43);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_FALSE(file.Write(buffer, 1));

    // Plain files of the path read through the archive layer too.
    ASSERT_TRUE(KwaFile::OpenPath(file, L"\\Kwa\\plain.kwa", 0));
    // Building the string without a length relies on the zero kept after the data.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.GetData())), "0123456789");
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetData(), nullptr);
    EXPECT_FALSE(KwaFile::OpenPath(file, L"\\Kwa\\none.kwa", 0));
}

} // namespace
