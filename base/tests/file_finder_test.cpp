/*
 * Walks small host trees with CFileFinder and compares the matches in order. A finder stands on
 * its first match as soon as it is built: HasMatch tells whether there is one, CurrentFolder and
 * GetName read it, and Next moves on. Folder and name are therefore read only while HasMatch is
 * true.
 */
#include "base/file_finder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/tests/file_test_root.h"

namespace {

class FileFinderTest : public FileTestRoot {
protected:
    // Matches as "folder|name".
    std::vector<std::wstring> Walk(const std::wstring& folder, const std::wstring& mask, bool recursive)
    {
        std::vector<std::wstring> found;
        for (CFileFinder finder(folder, mask, recursive); finder.HasMatch(); finder.Next())
            found.push_back(finder.CurrentFolder() + L"|" + finder.GetName());
        return found;
    }
};

TEST_F(FileFinderTest, MissingOrNonFolderStartGivesNoMatch)
{
    WriteHost("file.map", "x");
    EXPECT_TRUE(Walk(L"\\nowhere", L"*", true).empty());
    EXPECT_TRUE(Walk(L"\\file.map", L"*", true).empty());
    CFileFinder finder(L"\\nowhere", L"*", true);
    // Next may be called on a finder that had no match from the start; it just returns false.
    EXPECT_FALSE(finder.Next());
}

TEST_F(FileFinderTest, NonRecursiveSeesOnlyTheFolderItself)
{
    WriteHost("maps/sub/a.map", "x");
    WriteHost("maps/readme.txt", "x");
    EXPECT_TRUE(Walk(L"\\maps", L"*.map", false).empty());
    EXPECT_EQ(Walk(L"\\maps", L"*.txt", false), std::vector<std::wstring>{L"\\maps|readme.txt"});
}

TEST_F(FileFinderTest, RecursiveWalkIsDepthFirstFilesBeforeSubfolders)
{
    WriteHost("maps/a/none.txt", "x");
    WriteHost("maps/b/one.map", "x");
    WriteHost("maps/b/two.map", "x");
    // Folder a holds no match and is passed over without leaving an empty entry.
    EXPECT_EQ(Walk(L"\\maps", L"*.map", true), (std::vector<std::wstring>{L"\\maps\\b|one.map", L"\\maps\\b|two.map"}));

    WriteHost("maps/top.map", "x");
    WriteHost("maps/a/deep/d.map", "x");
    WriteHost("maps/c/c.map", "x");
    // The folder's own top.map comes first, then a, whose match lies further down in deep, and
    // only then b and c.
    EXPECT_EQ(Walk(L"\\maps", L"*.map", true),
              (std::vector<std::wstring>{L"\\maps|top.map", L"\\maps\\a\\deep|d.map", L"\\maps\\b|one.map",
                                         L"\\maps\\b|two.map", L"\\maps\\c|c.map"}));
}

TEST_F(FileFinderTest, DotFoldersAndLinkedFoldersAreNotEntered)
{
    WriteHost("maps/.hidden/h.map", "x");
    WriteHost("outside/o.map", "x");
    std::filesystem::create_directory_symlink(root_ / "outside", root_ / "maps" / "link");
    // Points back to the folder that holds it, so a walk that followed links would go round in it.
    std::filesystem::create_directory_symlink(root_ / "maps", root_ / "maps" / "loop");
    WriteHost("maps/real/r.map", "x");
    EXPECT_EQ(Walk(L"\\maps", L"*.map", true), std::vector<std::wstring>{L"\\maps\\real|r.map"});
}

TEST_F(FileFinderTest, EmptyStartFolderSearchesTheRoot)
{
    WriteHost("root.map", "x");
    WriteHost("sub/s.map", "x");
    // The root's own name is empty, so nothing stands before the bar, while a subfolder gets a
    // leading backslash: \sub.
    EXPECT_EQ(Walk(L"", L"*.map", false), std::vector<std::wstring>{L"|root.map"});
    EXPECT_EQ(Walk(L"", L"*.map", true), (std::vector<std::wstring>{L"|root.map", L"\\sub|s.map"}));
}

TEST_F(FileFinderTest, MatchReportsFoldersToo)
{
    WriteHost("data/maps/x.txt", "x");
    // The mask fits the subfolder's name, and x.txt lies one level too deep, so maps is the one
    // match.
    CFileFinder finder(L"\\data", L"*", false);
    ASSERT_TRUE(finder.HasMatch());
    EXPECT_EQ(finder.GetName(), L"maps");
    EXPECT_TRUE(finder.IsDirectory());
    EXPECT_FALSE(finder.Next());
    // A failed Next also ends the match, so the old name is no longer current.
    EXPECT_FALSE(finder.HasMatch());
}

} // namespace
