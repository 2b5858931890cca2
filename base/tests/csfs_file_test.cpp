/*
 * Reads files through CSfsFile and SfsFile from a mounted archive and from the plain folder beside
 * it. The fixture writes the plain files and the archive, then mounts it; both.dat exists in both
 * places with different contents to show which one is opened.
 */
#include "base/csfs_file.h"

#include <gtest/gtest.h>

#include <string>

#include "base/tests/file_test_archive.h"
#include "base/tests/file_test_root.h"

namespace {

class SfsFiles : public FileTestRoot {
protected:
    void SetUp() override
    {
        FileTestRoot::SetUp();
        WriteHost("Maps/plain.dat", "plain bytes");
        WriteHost("Maps/both.dat", "plain copy");
        ASSERT_TRUE(
            PutTestArchive(root_ / "Maps" / "set.sfs", {{L"member.dat", "0123456789"}, {L"both.dat", "archived"}}));
        ASSERT_TRUE(archives_.Mount(L"\\Maps\\set.sfs"));
    }
    void TearDown() override
    {
        // Unmounts before the base class tears down the root that holds the archive.
        archives_.UnmountAll();
        FileTestRoot::TearDown();
    }
    SfsArchiveSet archives_;
};

TEST_F(SfsFiles, CSfsFileReadsMembersAndPlainFiles)
{
    CSfsFile file;
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.Close()); // closing a closed file succeeds
    // The member is found under the archive's own folder, and its name matches regardless of case.
    ASSERT_TRUE(file.Open(L"\\maps\\MEMBER.dat", 0, 1, 2, 2));
    EXPECT_EQ(file.Seek(4, 0), 4u);
    EXPECT_EQ(file.GetSize(), 10u);
    EXPECT_EQ(file.Seek(0, 1), 4u); // the size measurement keeps the position
    char buffer[16] = {};
    // Sixteen bytes are requested, but from position 4 only 6 of the 10 remain; a short read
    // returns the count it got.
    EXPECT_EQ(file.Read(buffer, 16), 6u);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    EXPECT_EQ(file.Seek(-2, 2), 8u);
    // One past the end would be position 11 of 10, which is refused rather than clamped.
    EXPECT_EQ(file.Seek(1, 2), kSfsInvalidPosition);
    EXPECT_EQ(file.Write("x", 1), 0u); // opened for reading
    EXPECT_FALSE(file.SetSize(1));
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());

    // The archive's member wins over a plain file of the same path.
    ASSERT_TRUE(file.Open(L"\\Maps\\both.dat", 0, 1, 2, 0));
    EXPECT_EQ(file.Read(buffer, 16), 8u);
    EXPECT_EQ(std::string(buffer, 8), "archived");
    ASSERT_TRUE(file.Open(L"\\Maps\\plain.dat", 0, 1, 2, 0)); // reopening closes the member first
    EXPECT_EQ(file.GetSize(), 11u);

    EXPECT_FALSE(file.Open(L"\\Maps\\member.dat", 0, 1, 1, 0)); // members cannot be created
    EXPECT_FALSE(file.Open(L"\\Maps\\member.dat", 3, 1, 2, 0)); // no such access index
    EXPECT_FALSE(file.Open(L"\\Maps\\none.dat", 0, 1, 2, 0));
}

TEST_F(SfsFiles, SfsFileHoldsOneReadHandle)
{
    SfsFile file;
    EXPECT_FALSE(file.IsOpen());
    // Reading without an open file returns 0 bytes.
    EXPECT_EQ(file.Read(nullptr, 0), 0u);
    ASSERT_TRUE(file.Open(L"\\Maps\\member.dat"));
    EXPECT_EQ(file.Seek(3), 3u);
    EXPECT_EQ(file.GetSize(), 10u);
    char buffer[4] = {};
    // Starts at 3, so the size query in between has not moved the position.
    EXPECT_EQ(file.Read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "3456");
    EXPECT_EQ(file.Seek(11), kSfsInvalidPosition);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Open(L"\\Maps\\none.dat"));
}

} // namespace
