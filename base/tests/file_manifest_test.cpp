#include "base/file_manifest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <vector>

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
    // The folder's files (or one) as written an hour ago: a check keeps only what has settled.
    void Age(const std::string& name = {})
    {
        const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        if (!name.empty())
            std::filesystem::last_write_time(root_ / name, past);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root_ / "Map"))
            if (name.empty() && entry.is_regular_file())
                std::filesystem::last_write_time(entry.path(), past);
    }
};

TEST_F(FileManifest, ListsReadBackAndDamagedListsAreRefused)
{
    const std::vector<ManifestEntry> entries = {{L"x.fsr", 12, Sha1Of(nullptr, 0)}, {L"Sub\\y z.bin", 0, {}}};
    const std::string text = BuildManifest(entries);
    std::vector<ManifestEntry> read;
    bool old = true;
    ASSERT_TRUE(ParseManifest(text, read, &old));
    EXPECT_FALSE(old);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, L"x.fsr");
    EXPECT_EQ(read[0].size, 12u);
    EXPECT_EQ(read[0].digest, entries[0].digest);
    EXPECT_EQ(read[1].name, L"Sub\\y z.bin");

    const size_t firstEnd = text.find('\n') + 1;
    const std::string line = text.substr(firstEnd, text.find('\n', firstEnd) + 1 - firstEnd);
    std::vector<std::string> damages = {
        text.substr(0, text.size() - 1),                                     // cut in its last line
        text + line,                                                         // a line after its digest
        BuildManifest({}),                                                   // a list of nothing checks nothing
        "files 3 2" + text.substr(firstEnd - 1),                             // another version
        "files 2 3" + text.substr(firstEnd - 1),                             // another count
        "files 2 2\n" + line + line + "list " + std::string(40, '0') + "\n", // not its digest
        "files 1\n",                                                         // an older writer's list of nothing
        "files 1\n" + line.substr(1),                                        // a digest one digit short
        "files 1\nG" + line.substr(1),                                       // not a hex digit
        "files 1\n" + line.substr(0, 41) + "1x2 x.fsr\n",                    // not a size
        "files 1\n" + line.substr(0, 41) + "12 ..\\x.fsr\n",                 // outside the folder
    };
    std::string changed = text;
    changed[firstEnd + 3] = changed[firstEnd + 3] == 'a' ? 'b' : 'a'; // a changed digit of a file's digest
    damages.push_back(changed);
    // Cut at any line end, a list is no shorter list.
    for (size_t end = text.find('\n'); end + 1 < text.size(); end = text.find('\n', end + 1))
        damages.push_back(text.substr(0, end + 1));
    for (const std::string& damaged : damages) {
        SCOPED_TRACE(damaged);
        EXPECT_FALSE(ParseManifest(damaged, read));
        EXPECT_TRUE(read.empty());
    }
    // An older writer's list is read, and said to be one.
    ASSERT_TRUE(ParseManifest("files 1\n" + line, read, &old));
    EXPECT_TRUE(old);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].name, L"x.fsr");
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
        {"a list of its header alone", "Map/MapFiles.sha1", "files 2 0\n", L"MapFiles.sha1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteListedFolder();
        WriteHost(c.file, c.bytes);
        damaged.clear();
        EXPECT_EQ(CheckFolderManifest(L"\\Map", &damaged), ManifestCheck::kDamaged);
        EXPECT_EQ(damaged, c.named);
    }
    // A stamp update a kill stopped is cleared away by the next check.
    WriteListedFolder();
    WriteHost("Map/MapFiles.stamp.123.tmp", "stamp 1\n");
    EXPECT_EQ(CheckFolderManifest(L"\\Map", &damaged), ManifestCheck::kWhole);
    EXPECT_FALSE(std::filesystem::exists(root_ / "Map/MapFiles.stamp.123.tmp"));
    // A missing file.
    WriteListedFolder();
    std::filesystem::remove(root_ / "Map/a.bin");
    EXPECT_EQ(CheckFolderManifest(L"\\Map", &damaged), ManifestCheck::kDamaged);
    EXPECT_EQ(damaged, L"a.bin");
    // An older writer's list still checks its files, and says it is one.
    WriteListedFolder();
    std::string list = ReadHost("Map/MapFiles.sha1");
    list = "files 1\n" + list.substr(list.find('\n') + 1, list.rfind("list ") - list.find('\n') - 1);
    WriteHost("Map/MapFiles.sha1", list);
    EXPECT_EQ(CheckFolderManifest(L"\\Map", &damaged), ManifestCheck::kOldList);
    WriteHost("Map/a.bin", "alphA");
    EXPECT_EQ(CheckFolderManifest(L"\\Map", &damaged), ManifestCheck::kDamaged);
}

// The list of a data set's subfolder lies in it or in the folder above, whichever separator
// the path ends its folders with.
TEST_F(FileManifest, DataSetFolderFindsTheListAboveUnderEitherSeparator)
{
    WriteListedFolder();
    WriteHost("Map/Sub/b.bin", "changed");
    for (const wchar_t* folder : {L"\\Map\\Sub", L"\\Map/Sub"}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(CheckDataSetManifest(folder), ManifestCheck::kDamaged);
    }
}

// A check started beside the caller tells what a check in place tells, and leaves nothing for
// the next check to read but what it found damaged; the jobs run when the test says.
TEST_F(FileManifest, ACheckStartedBesideLeavesOnlyWhatItDidNotFindWholeToRead)
{
    std::vector<std::function<void()>> jobs;
    SetFolderCheckRunner([&](std::function<void()> job) {
        jobs.push_back(std::move(job));
        return true;
    });
    std::vector<ManifestCheck> results;
    const auto note = [&](ManifestCheck result) { results.push_back(result); };
    WriteListedFolder();
    Age();
    EXPECT_EQ(ManifestBytesToRead(L"\\Map"), 3005u);
    EXPECT_EQ(ManifestBytesToRead(L"\\Map", L"A.BIN"), 5u);
    ASSERT_TRUE(StartFolderCheck(L"\\Map", note));
    EXPECT_FALSE(StartFolderCheck(L"\\Map/", note)) << "one check of a folder at a time";
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(results.empty());
    jobs[0]();
    EXPECT_EQ(results, std::vector<ManifestCheck>{ManifestCheck::kWhole});
    EXPECT_EQ(ManifestBytesToRead(L"\\Map"), 0u);

    WriteHost("Map/Sub/b.bin", std::string(2999, 'b') + "c");
    Age("Map/Sub/b.bin");
    EXPECT_EQ(ManifestBytesToRead(L"\\Map"), 3000u);
    ASSERT_TRUE(StartFolderCheck(L"\\Map", note));
    jobs[1]();
    EXPECT_EQ(results.back(), ManifestCheck::kDamaged);
    EXPECT_EQ(ManifestBytesToRead(L"\\Map"), 3000u);
    // One archive's line alone: the other file is left to its own check.
    ASSERT_TRUE(StartFolderCheck(L"\\Map", note, L"a.bin"));
    jobs[2]();
    EXPECT_EQ(results.back(), ManifestCheck::kWhole);

    // A check that cannot start leaves no wait behind it.
    SetFolderCheckRunner([](const std::function<void()>&) { return false; });
    EXPECT_FALSE(StartFolderCheck(L"\\Map", note));
    EXPECT_EQ(CheckFolderManifest(L"\\Map"), ManifestCheck::kDamaged);
    // On a thread of its own, as at the start.
    SetFolderCheckRunner(nullptr);
    WriteListedFolder();
    std::promise<ManifestCheck> ended;
    ASSERT_TRUE(StartFolderCheck(L"\\Map", [&](ManifestCheck result) { ended.set_value(result); }));
    EXPECT_EQ(CheckFolderManifest(L"\\Map"), ManifestCheck::kWhole);
    EXPECT_EQ(ended.get_future().get(), ManifestCheck::kWhole);
}

} // namespace
