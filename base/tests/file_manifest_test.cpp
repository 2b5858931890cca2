#include "base/file_manifest.h"

#include <gtest/gtest.h>

#include "base/tests/file_test_root.h"

namespace {

class FileManifest : public FileTestRoot {
protected:
    // A folder of two files and their list.
    void WriteListedFolder()
    {
        WriteHost("Map/a.bin", "alpha");
        WriteHost("Map/Sub/b.bin", std::string(3000, 'b'));
        const std::string b(3000, 'b');
        const std::vector<ManifestEntry> entries = {
            {L"a.bin", 5, Sha1Of(reinterpret_cast<const uint8_t*>("alpha"), 5)},
            {L"Sub\\b.bin", b.size(), Sha1Of(reinterpret_cast<const uint8_t*>(b.data()), b.size())},
        };
        WriteHost("Map/MapFiles.sha1", BuildManifest(entries));
    }
};

TEST_F(FileManifest, ListsReadBackAndDamagedListsAreRefused)
{
    const std::vector<ManifestEntry> entries = {{L"x.fsr", 12, Sha1Of(nullptr, 0)}, {L"Sub\\y z.bin", 0, {}}};
    const std::string text = BuildManifest(entries);
    std::vector<ManifestEntry> read;
    ASSERT_TRUE(ParseManifest(text, read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, L"x.fsr");
    EXPECT_EQ(read[0].size, 12u);
    EXPECT_EQ(read[0].digest, entries[0].digest);
    EXPECT_EQ(read[1].name, L"Sub\\y z.bin");

    const std::string line = text.substr(text.find('\n') + 1);
    for (const std::string& damaged : {
             text.substr(0, text.size() - 1),                     // cut in its last line
             "files 2\n" + line,                                  // another version
             "files 1\n" + line.substr(1),                        // a digest one digit short
             "files 1\nG" + line.substr(1),                       // not a hex digit
             "files 1\n" + line.substr(0, 41) + "1x2 x.fsr\n",    // not a size
             "files 1\n" + line.substr(0, 41) + "12 ..\\x.fsr\n", // outside the folder
         }) {
        SCOPED_TRACE(damaged);
        EXPECT_FALSE(ParseManifest(damaged, read));
        EXPECT_TRUE(read.empty());
    }
}

TEST_F(FileManifest, FolderCheckNamesTheFirstFileThatDiffers)
{
    std::wstring damaged;
    EXPECT_EQ(CheckFolderManifest(L"\\Map", &damaged), ManifestCheck::kNoManifest);
    WriteListedFolder();
    EXPECT_EQ(CheckFolderManifest(L"\\Map", &damaged), ManifestCheck::kWhole);

    const struct {
        const char* what;
        const char* file;
        std::string bytes;
        const wchar_t* named;
    } cases[] = {
        {"a changed byte", "Map/a.bin", "alphA", L"a.bin"},
        {"a file cut", "Map/Sub/b.bin", std::string(2999, 'b'), L"Sub\\b.bin"},
        {"a damaged list", "Map/MapFiles.sha1", "files 1\nabc", L"MapFiles.sha1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteListedFolder();
        WriteHost(c.file, c.bytes);
        damaged.clear();
        EXPECT_EQ(CheckFolderManifest(L"\\Map", &damaged), ManifestCheck::kDamaged);
        EXPECT_EQ(damaged, c.named);
    }
    // A missing file.
    WriteListedFolder();
    std::filesystem::remove(root_ / "Map/a.bin");
    EXPECT_EQ(CheckFolderManifest(L"\\Map", &damaged), ManifestCheck::kDamaged);
    EXPECT_EQ(damaged, L"a.bin");
}

} // namespace
