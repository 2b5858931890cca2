/*
 * Drives DatasetsImpl through construction, path changes and file dialogs, with the files it needs
 * laid down first under the fixture's host folder. The ini file has to be written before the
 * object is made, because the constructor reads the data folder and the sounds path from it. The
 * tests then compare the getters with what the ini file holds afterwards, since the two may
 * differ: a refused path or a cleared save flag can change the object and leave the file alone.
 * Dialogs are replaced by a hook that plays back scripted answers and records the requests.
 */
#include "base/datasets_impl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ini_file.h"
#include "base/path_functions.h"
#include "base/tests/file_test_root.h"
#include "tools/sfs/sfs_writer.h"

namespace {

// Device path of the file that WriteHost("NaviLib.ini") creates; the leading backslash stands for
// the test root.
const std::wstring kIni = L"\\NaviLib.ini";

class DatasetsTest : public FileTestRoot {
protected:
    void TearDown() override
    {
        // The hook captures this fixture, so it is taken out here; left in place, a later dialog
        // would call into a destroyed object.
        SetFileChoiceHook(nullptr);
        FileTestRoot::TearDown();
    }
    // Writes a real one-member archive, because a .map file is judged by its content: Fake.map in
    // SetDataPathCases has the right extension and is still refused.
    void WriteArchive(const std::string& name)
    {
        sfswriter::Member member;
        member.name = L"MapInfo.txt";
        member.data = {'[', 'G', ']', '\n'};
        const sfswriter::Archive archive = sfswriter::Build({member});
        ASSERT_FALSE(archive.bytes.empty());
        // Built from the iterator pair, so that zero bytes inside the archive do not cut it short.
        WriteHost(name, std::string(archive.bytes.begin(), archive.bytes.end()));
    }
    // A data folder with routing, level and database subfolders.
    void WriteDataFolder(const std::string& folder)
    {
        WriteHost(folder + "/kwa/Europe.rd", "x");
        WriteHost(folder + "/maps/Europe.lvl", "x");
        WriteHost(folder + "/db/x", "x");
    }
    std::wstring IniValue(const wchar_t* section, const wchar_t* key)
    {
        std::wstring value;
        IniGetString(value, section, key, kIni, L"<none>");
        return value;
    }
    // Every dialog answers with the next path; an empty one cancels.
    void Answer(std::vector<std::wstring> answers)
    {
        answers_ = std::move(answers);
        // Cleared together with the new answers, because the hook takes the number of requests as
        // its index into them.
        requests_.clear();
        SetFileChoiceHook([this](const FileChoiceRequest& request, std::wstring& path) {
            requests_.push_back(request);
            // The request is recorded before this test, so cancelled dialogs are counted too.
            // Running past the script also cancels: with one answer, a second request makes the
            // size 2, and the first condition returns before the index is used.
            if (requests_.size() > answers_.size() || answers_[requests_.size() - 1].empty())
                return false;
            path = answers_[requests_.size() - 1];
            return true;
        });
    }
    std::vector<std::wstring> answers_;
    std::vector<FileChoiceRequest> requests_;
};

TEST_F(DatasetsTest, ConstructionReadsDataFolderAndSounds)
{
    WriteDataFolder("Data");
    WriteHost("NaviLib.ini", "[DB]\r\nFileName=\\Data\\\r\n[Sounds]\r\nPath=\\Sounds\r\n");
    DatasetsImpl sets(kIni, L"\\spgps.ini");
    EXPECT_EQ(std::wstring(sets.GetDataPath()), L"\\Data");
    // The subfolder is joined with a forward slash and the file found in it with a backslash;
    // callers get this mix as it stands.
    EXPECT_EQ(std::wstring(sets.GetRoutingDataPath()), L"\\Data/kwa\\Europe.rd");
    EXPECT_EQ(std::wstring(sets.GetMapLevelPath()), L"\\Data/maps\\Europe.lvl");
    // Derived from the data path by name alone: WriteDataFolder creates no tmc folder.
    EXPECT_EQ(std::wstring(sets.GetTmcPath()), L"\\Data/tmc");
    EXPECT_EQ(std::wstring(sets.GetSoundsPath()), L"\\Sounds");
    EXPECT_EQ(std::wstring(sets.GetIniPath()), kIni);
    EXPECT_EQ(std::wstring(sets.GetPositioningConfigPath()), L"\\spgps.ini");
    EXPECT_EQ(sets.GetUserValue(), 0);
    EXPECT_TRUE(sets.GetSaveFlag());
    EXPECT_FALSE(sets.GetRootFlag());
    EXPECT_TRUE(sets.HasMapFolders());
    // The folder is written back without its trailing backslash.
    EXPECT_EQ(IniValue(L"DB", L"FileName"), L"\\Data");
}

TEST_F(DatasetsTest, MissingKeysGiveEmptyPaths)
{
    // The file exists but holds neither of the keys that the constructor reads.
    WriteHost("NaviLib.ini", "[Other]\r\nx=1\r\n");
    DatasetsImpl sets(kIni, L"spgps.ini");
    EXPECT_EQ(std::wstring(sets.GetDataPath()), L"");
    EXPECT_EQ(std::wstring(sets.GetRoutingDataPath()), L"");
    EXPECT_EQ(std::wstring(sets.GetTmcPath()), L"");
    EXPECT_FALSE(sets.SetDataPath(nullptr));
    EXPECT_FALSE(sets.SetDataPath(L""));
    EXPECT_FALSE(sets.SelectMapFile(L""));
}

// Each row gets a fresh ini file and a fresh object, so no row sees what the one before it left
// behind. In the routing and tmc columns L"<keep>" means the value from before the call.
TEST_F(DatasetsTest, SetDataPathCases)
{
    WriteDataFolder("Data");
    WriteHost("Bare/kwa/x.txt", "x"); // no routing file, no level file
    WriteHost("Bare/maps/x.txt", "x");
    // Bare has both kwa and maps but no usable file, and is accepted with an empty routing path.
    // Half has a routing file but no maps folder, and is refused.
    WriteHost("Half/kwa/x.rd", "x");
    WriteArchive("Maps/Europe.map");
    WriteArchive("Root.map");
    WriteHost("Fake.map", "not an archive at all, just some text of a fair length........");
    struct Case {
        const wchar_t* path;
        bool result;
        const wchar_t* dataPath;
        const wchar_t* routing;
        const wchar_t* tmc;
        const wchar_t* written; // "FileName" afterwards
    };
    // For a map file the tmc path is everything up to and including the last backslash:
    // \Maps\Europe.map gives \Maps\, \Root.map gives \, and Root.map, which has none, gives an
    // empty string.
    const Case cases[] = {
        {L"\\Data\\", true, L"\\Data", L"\\Data/kwa\\Europe.rd", L"\\Data/tmc", L"\\Data"},
        {L"\\Data/", true, L"\\Data", L"\\Data/kwa\\Europe.rd", L"\\Data/tmc", L"\\Data"},
        {L"\\Bare", true, L"\\Bare", L"", L"\\Bare/tmc", L"\\Bare"},
        {L"\\Maps\\Europe.map", true, L"\\Maps\\Europe.map", L"\\Maps\\Europe.map", L"\\Maps\\", L"\\Maps\\Europe.map"},
        {L"\\Root.map", true, L"\\Root.map", L"\\Root.map", L"\\", L"\\Root.map"},
        {L"Root.map", true, L"Root.map", L"Root.map", L"", L"Root.map"},
        // Refused folders keep the shortened path but write nothing.
        {L"\\Half\\", false, L"\\Half", L"<keep>", L"<keep>", L"<keep>"},
        {L"\\Fake.map", false, L"\\Fake.map", L"<keep>", L"<keep>", L"<keep>"},
    };
    for (const Case& c : cases) {
        // Here <keep> is literal text in the file, so finding it again after the call proves that
        // nothing was written.
        WriteHost("NaviLib.ini", "[DB]\r\nFileName=<keep>\r\n");
        DatasetsImpl sets(kIni, L"spgps.ini");
        // Taken after construction, which has already tried the ini value, and before the call; a
        // refused path must leave both as they are.
        const std::wstring routing = sets.GetRoutingDataPath();
        const std::wstring tmc = sets.GetTmcPath();
        EXPECT_EQ(sets.SetDataPath(c.path), c.result) << c.path;
        EXPECT_EQ(std::wstring(sets.GetDataPath()), c.dataPath) << c.path;
        // The row's pointer is wrapped in a std::wstring so that == compares the text and not two
        // addresses.
        EXPECT_EQ(std::wstring(sets.GetRoutingDataPath()), std::wstring(c.routing) == L"<keep>" ? routing : c.routing)
            << c.path;
        EXPECT_EQ(std::wstring(sets.GetTmcPath()), std::wstring(c.tmc) == L"<keep>" ? tmc : c.tmc) << c.path;
        EXPECT_EQ(IniValue(L"DB", L"FileName"), c.written) << c.path;
    }
}

TEST_F(DatasetsTest, MapFileDerivedPathsAndSaveFlag)
{
    WriteDataFolder("Data");
    WriteArchive("Maps/Europe.map");
    WriteHost("NaviLib.ini", "[DB]\r\nFileName=\r\n");
    DatasetsImpl sets(kIni, L"spgps.ini");
    sets.SetSaveFlag(false);
    ASSERT_TRUE(sets.SetDataPath(L"\\Maps\\Europe.map"));
    EXPECT_EQ(std::wstring(sets.GetMapLevelPath()), L"\\Maps\\Europe.map");
    EXPECT_EQ(IniValue(L"DB", L"FileName"), L""); // a map file is not saved without the flag
    ASSERT_TRUE(sets.SetDataPath(L"\\Data"));
    EXPECT_EQ(IniValue(L"DB", L"FileName"), L"\\Data"); // a folder always is

    // Selecting a map file makes it current without touching the ini file.
    sets.SetSaveFlag(true);
    // The save flag is on again, so an unchanged ini file is due to SelectMapFile itself and not
    // to the flag.
    EXPECT_TRUE(sets.SelectMapFile(L"\\Maps\\Europe.map"));
    EXPECT_EQ(std::wstring(sets.GetSelectedMapFile()), L"\\Maps\\Europe.map");
    EXPECT_EQ(std::wstring(sets.GetRoutingDataPath()), L"\\Maps\\Europe.map");
    EXPECT_EQ(std::wstring(sets.GetTmcPath()), L"\\Maps\\");
    EXPECT_EQ(IniValue(L"DB", L"FileName"), L"\\Data");
    // A folder is refused and yet becomes the selected name, while the routing path stays with the
    // last accepted map.
    EXPECT_FALSE(sets.SelectMapFile(L"\\Data"));
    EXPECT_EQ(std::wstring(sets.GetSelectedMapFile()), L"\\Data");
    EXPECT_EQ(std::wstring(sets.GetRoutingDataPath()), L"\\Maps\\Europe.map");
}

TEST_F(DatasetsTest, ChooseDataPath)
{
    WriteDataFolder("Data");
    WriteArchive("Maps/Europe.map");
    WriteHost("NaviLib.ini", "");
    DatasetsImpl sets(kIni, L"spgps.ini");

    Answer({L""});
    EXPECT_FALSE(sets.ChooseDataPath());
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].title, L"Please select .map or .lvl file.");
    // The filter holds embedded zeros, so its length is given: 5 for "Maps ", 1, 11 for the two
    // patterns and 1 make 18. Without it the string would end at the first zero.
    EXPECT_EQ(requests_[0].filter, std::wstring(L"Maps \0*.map;*.lvl\0", 18));

    // A level file inside "maps" names the data folder two levels up.
    Answer({L"\\Data\\maps\\Europe.lvl", L"\\Maps\\Europe.map", L"Europe.lvl"});
    EXPECT_TRUE(sets.ChooseDataPath());
    EXPECT_EQ(std::wstring(sets.GetDataPath()), L"\\Data");
    EXPECT_TRUE(sets.ChooseDataPath());
    EXPECT_EQ(std::wstring(sets.GetDataPath()), L"\\Maps\\Europe.map");
    // The bare name Europe.lvl has no folders to go up from, so the choice fails and the earlier
    // path stays.
    EXPECT_FALSE(sets.ChooseDataPath());
    EXPECT_EQ(std::wstring(sets.GetDataPath()), L"\\Maps\\Europe.map");
}

TEST_F(DatasetsTest, SoundsPathAskedOnlyWhileEmpty)
{
    WriteHost("NaviLib.ini", "[Sounds]\r\n");
    DatasetsImpl sets(kIni, L"spgps.ini");
    // The first dialog is cancelled and the second answered. The third answer is there so that a
    // needless third dialog would change the path and be noticed.
    Answer({L"", L"\\Voices\\SENTENCES.SRC", L"\\Other\\SENTENCES.SRC"});
    EXPECT_EQ(std::wstring(sets.GetSoundsPath()), L"");
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].title, L"Please select folder that contains \"SENTENCES.SRC\" file.");
    EXPECT_EQ(requests_[0].filter, std::wstring(L"All files\0*.*\0", 14));
    EXPECT_EQ(std::wstring(sets.GetSoundsPath()), L"\\Voices\\SENTENCES.SRC");
    EXPECT_EQ(IniValue(L"Sounds", L"Path"), L"\\Voices\\SENTENCES.SRC");
    EXPECT_EQ(std::wstring(sets.GetSoundsPath()), L"\\Voices\\SENTENCES.SRC");
    // Still two, because the last call found a stored path and did not ask.
    EXPECT_EQ(requests_.size(), 2u);

    // Without the save flag the choice is kept but not written.
    WriteHost("NaviLib.ini", "");
    DatasetsImpl unsaved(kIni, L"spgps.ini");
    unsaved.SetSaveFlag(false);
    Answer({L"\\Voices\\SENTENCES.SRC"});
    EXPECT_EQ(std::wstring(unsaved.GetSoundsPath()), L"\\Voices\\SENTENCES.SRC");
    EXPECT_EQ(IniValue(L"Sounds", L"Path"), L"<none>");
}

TEST_F(DatasetsTest, FactoryAndPlainFields)
{
    WriteHost("NaviLib.ini", "");
    six::RefCntPtr<IDatasets> sets = CreateDatasets(kIni, L"spgps.ini");
    ASSERT_TRUE(sets);
    sets->SetUserValue(7);
    EXPECT_EQ(sets->GetUserValue(), 7);
    sets->SetSaveFlag(false);
    EXPECT_FALSE(sets->GetSaveFlag());
    EXPECT_FALSE(sets->HasMapFolders());
}

} // namespace
