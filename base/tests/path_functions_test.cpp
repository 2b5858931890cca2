#include "base/path_functions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/sha1.h"
#include "base/tests/file_test_root.h"
#include "base/win32_file.h"
#include "tools/sfs/sfs_writer.h"

namespace {

TEST(PathFunctionsTest, PathTexts)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* joined; // with "new.txt"
        const wchar_t* stripped;
        const wchar_t* folder;
    };
    const Case cases[] = {
        {L"\\Maps\\old.map", L"\\Maps\\new.txt", L"\\Maps\\old", L"\\Maps"},
        {L"\\old.map", L"\\new.txt", L"\\old", L""},
        {L"old.map", L"old.map\\new.txt", L"old", L"old.map"},
        {L"/Maps/sub/x", L"/Maps/sub\\new.txt", L"/Maps/sub/x", L"/Maps/sub"},
        {L"\\my.maps\\file", L"\\my.maps\\new.txt", L"\\my", L"\\my.maps"},
        {L"\\Maps\\file", L"\\Maps\\new.txt", L"\\Maps\\file", L"\\Maps"},
        {L"a\\b/c", L"a\\b\\new.txt", L"a\\b/c", L"a\\b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JoinPathParts(c.path, L"new.txt"), c.joined) << c.path;
        EXPECT_EQ(StripExtension(c.path), c.stripped) << c.path;
        EXPECT_EQ(DirectoryOfPath(c.path), c.folder) << c.path;
    }
}

TEST(PathFunctionsTest, EnsureFileExtension)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* result;
    };
    const Case cases[] = {
        {L"Route.RTE", L"Route.RTE"},
        {L"Route", L"Route.rte"},
        {L".rte", L".rte.rte"}, // must be longer than the extension
        {L"", L".rte"},
        {L"Route.rtex", L"Route.rtex.rte"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnsureFileExtension(c.path, L".rte"), c.result) << c.path;
}

TEST(PathFunctionsTest, FileChoiceCancelsWithoutAChooser)
{
    SetFileChoiceHook(nullptr);
    FileOpenDialog dialog(nullptr, L"Please select a file.", nullptr);
    EXPECT_FALSE(dialog.Show());
    EXPECT_EQ(dialog.GetPath(), L"");

    FileChoiceRequest seen;
    SetFileChoiceHook([&seen](const FileChoiceRequest& request, std::wstring& path) {
        seen = request;
        path = L"\\Storage Card\\Sounds\\SENTENCES.SRC";
        return true;
    });
    ASSERT_TRUE(dialog.Show());
    EXPECT_EQ(dialog.GetPath(), L"\\Storage Card\\Sounds\\SENTENCES.SRC");
    EXPECT_EQ(seen.filter, std::wstring(L"All files\0*.*\0", 14));
    EXPECT_EQ(seen.title, L"");
    EXPECT_EQ(dialog.GetPrompt(), L"Please select a file.");

    SetFileChoiceHook([](const FileChoiceRequest&, std::wstring& path) {
        path = std::wstring(260, L'x'); // does not fit the device's path buffer
        return true;
    });
    FileOpenDialog tooLong(nullptr, L"", nullptr);
    EXPECT_FALSE(tooLong.Show());
    SetFileChoiceHook(nullptr);
}

class PathFolderTest : public FileTestRoot {
protected:
    void WriteArchive(const std::string& name)
    {
        sfswriter::Member member;
        member.name = L"MapInfo.txt";
        member.data = {'[', 'G', ']', '\n'};
        const sfswriter::Archive archive = sfswriter::Build({member});
        ASSERT_FALSE(archive.bytes.empty());
        WriteHost(name, std::string(archive.bytes.begin(), archive.bytes.end()));
    }
    six::RefCntPtr<IFile> OpenFile(const std::wstring& path)
    {
        six::RefCntPtr<IFile> file(new Win32File);
        EXPECT_TRUE(file->Open(path, kFileAccessRead, 1, kFileOpenExisting, 0));
        return file;
    }
};

TEST_F(PathFolderTest, CreateDirectoryPath)
{
    WriteHost("Maps/x.txt", "x");
    EXPECT_EQ(CreateDirectoryPath(L"\\Maps\\"), L"\\Maps\\");
    EXPECT_EQ(CreateDirectoryPath(L"\\Maps"), L"\\Maps\\");
    EXPECT_EQ(CreateDirectoryPath(L"\\Routes/"), L"\\Routes\\");
    EXPECT_TRUE(HostExists("Routes"));
    EXPECT_EQ(CreateDirectoryPath(L"\\missing\\deeper"), L""); // one level only
    EXPECT_FALSE(HostExists("missing"));
    EXPECT_EQ(CreateDirectoryPath(nullptr), L"\\");
    EXPECT_EQ(CreateDirectoryPath(L""), L"\\");
}

TEST_F(PathFolderTest, FileFingerprint)
{
    EXPECT_EQ(FileFingerprint(six::RefCntPtr<IFile>(), 0), 0u);
    EXPECT_EQ(FileFingerprint(six::RefCntPtr<IFile>(new Win32File), 0), 0u); // not open

    WriteHost("empty.bin", "");
    // SHA-1 of nothing begins with da 39 a3 ee, read little-endian.
    EXPECT_EQ(FileFingerprint(OpenFile(L"\\empty.bin"), 0), 0xEEA339DAu);

    std::string bytes(2000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    WriteHost("data.bin", bytes);
    auto fingerprintOf = [](const std::string& data) {
        Sha1 sha;
        sha.Update(data.data(), static_cast<int64_t>(data.size()));
        uint8_t d[Sha1::kDigestSize];
        sha.Final(d);
        return static_cast<uint32_t>(d[0] | d[1] << 8 | d[2] << 16 | static_cast<uint32_t>(d[3]) << 24);
    };
    EXPECT_EQ(FileFingerprint(OpenFile(L"\\data.bin"), 0), fingerprintOf(bytes));
    // The piece that crosses the limit is still taken: 600 bytes hash the first 1024.
    EXPECT_EQ(FileFingerprint(OpenFile(L"\\data.bin"), 600), fingerprintOf(bytes.substr(0, 1024)));
    EXPECT_EQ(FileFingerprint(OpenFile(L"\\data.bin"), 512), fingerprintOf(bytes.substr(0, 1024)));
    // From the current position.
    six::RefCntPtr<IFile> file = OpenFile(L"\\data.bin");
    file->Seek(1500, 0);
    EXPECT_EQ(FileFingerprint(file, 0), fingerprintOf(bytes.substr(1500)));
}

TEST_F(PathFolderTest, MapFolders)
{
    WriteHost("full/kwa/x", "");
    WriteHost("full/db/x", "");
    WriteHost("full/maps/x", "");
    WriteHost("nodb/kwa/x", "");
    WriteHost("nodb/maps/x", "");
    WriteHost("nokwa/db/x", "");
    WriteHost("nokwa/maps/x", "");
    struct Case {
        const wchar_t* folder;
        bool has;
        bool lacks;
    };
    const Case cases[] = {
        {L"\\full", true, false},  {L"\\full\\", true, false},  {L"\\nodb", false, false},
        {L"\\nokwa", false, true}, {L"\\nowhere", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HasMapFolders(c.folder), c.has) << c.folder;
        EXPECT_EQ(LacksMapFolders(c.folder), c.lacks) << c.folder;
    }
}

TEST_F(PathFolderTest, ExtensionTests)
{
    WriteArchive("maps/Europe.MAP");
    WriteHost("maps/fake.map", "not an archive at all, just some text of a fair length........");
    EXPECT_TRUE(HasExtension(L"\\maps\\Europe.MAP", false, L"map"));
    EXPECT_TRUE(IsMapFile(L"\\maps\\Europe.MAP", true));
    EXPECT_TRUE(IsMapFile(L"\\maps\\fake.map", false));
    EXPECT_FALSE(IsMapFile(L"\\maps\\fake.map", true));
    EXPECT_FALSE(IsMapFile(L"\\maps\\missing.map", true));
    EXPECT_FALSE(HasExtension(L"\\maps\\noextension", false, L"map"));
    EXPECT_FALSE(HasExtension(L"\\maps.map\\file", false, L"map"));
    EXPECT_FALSE(IsMapFile(L"\\maps\\x.mapx", false));
    EXPECT_TRUE(IsOvmFile(L"\\maps\\x.Ovm", false));
    EXPECT_FALSE(IsOvmFile(L"\\maps\\x.map", false));
}

TEST_F(PathFolderTest, FindMapArchives)
{
    WriteArchive("data/maps/a.map");
    WriteArchive("data/maps/b.map");
    WriteArchive("data/maps/sub/c.map");
    WriteArchive("data/maps/world.ovm");
    WriteHost("data/maps/broken.map", "not an archive at all, just some text of a fair length........");
    WriteHost("data/maps/notes.txt", "x");

    std::vector<std::wstring> list;
    // A map file's path searches its folder: the file itself and its siblings.
    ASSERT_TRUE(FindMapFiles(L"\\data\\maps\\a.map", list));
    EXPECT_EQ(list,
              (std::vector<std::wstring>{L"\\data\\maps\\a.map", L"\\data\\maps\\b.map", L"\\data\\maps\\sub\\c.map"}));

    std::vector<std::wstring> fromFolder{L"\\kept"};
    ASSERT_TRUE(FindMapArchives(L"\\data\\", fromFolder, L"map"));
    EXPECT_EQ(fromFolder.size(), 4u);
    EXPECT_EQ(fromFolder.front(), L"\\kept");

    std::vector<std::wstring> overview;
    ASSERT_TRUE(FindMapArchives(L"\\data", overview, L"ovm"));
    EXPECT_EQ(overview, std::vector<std::wstring>{L"\\data\\maps\\world.ovm"});

    std::vector<std::wstring> none;
    EXPECT_FALSE(FindMapArchives(nullptr, none, L"map"));
    EXPECT_FALSE(FindMapArchives(L"\\nowhere", none, L"map"));
    EXPECT_TRUE(none.empty());
}

} // namespace
