/*
 * Finds the core ini file, the language and the database folder, derives the routing, map and TMC
 * paths from them, and lists and switches databases. The tests write files below the fixture's
 * root, and a registry value where one is needed, before they construct the configuration, because
 * it takes its settings from there. FakeDatasets supplies the ini and data paths and records the
 * path handed back, ChangeAnswer accepts or refuses a database change, and CountingClock lets the
 * folder scan wait without real time passing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "base/ini_file.h"
#include "base/tests/file_test_root.h"
#include "navilib/navigation_server_config.h"
#include "platform/clock.h"
#include "platform/registry.h"

namespace {

class FakeDatasets : public IDatasets {
public:
    bool ChooseDataPath() override { return false; }
    // Records the path and leaves dataPath as it is, so a test can tell what was handed over from
    // what it supplied itself.
    bool SetDataPath(const wchar_t* path) override
    {
        handed.push_back(path);
        return true;
    }
    bool SelectMapFile(const wchar_t*) override { return false; }
    void SetUserValue(int32_t) override {}
    // The pointer refers to the member's own buffer and is good only until dataPath is changed or
    // the object goes away.
    const wchar_t* GetDataPath() override { return dataPath.c_str(); }
    const wchar_t* GetSelectedMapFile() override { return L""; }
    const wchar_t* GetRoutingDataPath() override { return L""; }
    const wchar_t* GetMapLevelPath() override { return L""; }
    const wchar_t* GetTmcPath() override { return L""; }
    const wchar_t* GetIniPath() override { return iniPath.c_str(); }
    const wchar_t* GetSoundsPath() override { return L""; }
    const wchar_t* GetPositioningConfigPath() override { return L""; }
    int32_t GetUserValue() override { return 0; }
    bool GetRootFlag() override { return false; }
    bool HasMapFolders() override { return false; }
    void SetSaveFlag(bool save) override { saveFlag = save; }
    bool GetSaveFlag() override { return saveFlag; }

    std::wstring dataPath;
    std::wstring iniPath;
    bool saveFlag = true;
    std::vector<std::wstring> handed;
};

// Counts sleeps instead of sleeping.
class CountingClock : public plat::ITimeSource {
public:
    uint64_t PerformanceCounter() override { return now; }
    // At 1000 ticks a second one tick is one millisecond, so the counter and MonotonicMilliseconds
    // can share the one value.
    uint64_t PerformanceFrequency() override { return 1000; }
    uint64_t MonotonicMilliseconds() override { return now; }
    void Sleep(uint32_t ms) override
    {
        // Time moves on before the callback runs, so onSleep sees the moment the wait ends: 2000
        // after the second wait of 1000 ms.
        now += ms;
        if (onSleep)
            onSleep();
    }
    uint64_t now = 0;
    std::function<void()> onSleep;
};

// Answers a database change as the server does.
class ChangeAnswer : public ListenerTarget {
public:
    // Leaves the change list before the object is gone, since the configuration that owns the list
    // is still alive at that point.
    ~ChangeAnswer() { DisconnectAll(); }
    // The answer goes back through the pointer, and the call is counted whether the change is
    // accepted or not.
    void OnChange(bool* accepted)
    {
        ++calls;
        *accepted = accept;
    }
    bool accept = true;
    int calls = 0;
};

class ServerConfig : public FileTestRoot {
protected:
    // A database folder "\Maps\<name>" with its kwa, db, maps and tmc subfolders.
    void MakeDatabaseFolder(const std::string& name, bool withRoutingFile = true)
    {
        WriteHost("Maps/" + name + "/db/x.dat", "x");
        WriteHost("Maps/" + name + "/maps/Town.lvl", "x");
        WriteHost("Maps/" + name + "/tmc/t.dat", "x");
        // Without the routing file a readme still creates the "kwa" folder, so the folder counts
        // as a database while its search for an ".rd" file finds nothing.
        if (withRoutingFile)
            WriteHost("Maps/" + name + "/kwa/Town.rd", "x");
        else
            WriteHost("Maps/" + name + "/kwa/readme.txt", "x");
    }
};

TEST_F(ServerConfig, WithoutRegistryKeyOrIniEverythingFallsBack)
{
    NavigationServerConfig config(nullptr);
    EXPECT_EQ(config.GetCoreIniPath(), L"\\Windows\\Drelk.ini");
    EXPECT_EQ(config.GetLanguage(), 0);
    EXPECT_FALSE(config.HasDatabasePath());
    EXPECT_EQ(config.GetAdvisorArchive(false, false),
              NavigationServerConfig::GetProgramFolder() + L"ConfigFiles\\Advisor.SFS");
}

TEST_F(ServerConfig, DamagedIniFileGivesTheDefaults)
{
    // The length is given because the text starts with a zero byte, at which a plain C string
    // would end and leave the file empty. The section names have no closing bracket, so neither a
    // language nor a database can be read.
    WriteHost("Windows/Drelk.ini", std::string("\x00\xff[Prop\n=\x01Language\n[Drelk\nDB", 28));
    NavigationServerConfig config(nullptr);
    EXPECT_EQ(config.GetLanguage(), 0);
    EXPECT_FALSE(config.HasDatabasePath());
}

TEST_F(ServerConfig, RegistryNamesTheCoreIniWithLanguageAndDatabaseFolder)
{
    // The registry value names the ini file, so it has to be written before the configuration is
    // constructed.
    ASSERT_TRUE(plat::RegWriteString(NavigationServerConfig::kRegistryKey, NavigationServerConfig::kRegistryValue,
                                     L"\\Data\\Core.ini"));
    MakeDatabaseFolder("Town");
    WriteHost("Data/Core.ini", "[Properties]\nLanguage=7\nConfigFilesDir=\\Cfg\\Adv.SFS\n[Drelk]\nDB=\\Maps\\Town\\\n");
    NavigationServerConfig config(nullptr);
    EXPECT_EQ(config.GetCoreIniPath(), L"\\Data\\Core.ini");
    EXPECT_EQ(config.GetLanguage(), 7);
    EXPECT_EQ(config.GetDatabasePath(), L"\\Maps\\Town\\");
    EXPECT_FALSE(config.IsMapFileDatabase());
    // The path is the folder without its last separator, then "/kwa", then the file found in
    // there, which explains the mixed separators. GetDatabasePath returns the folder with the
    // separator as the ini file has it.
    EXPECT_EQ(config.GetKwaPath(), L"\\Maps\\Town/kwa\\Town.rd");
    EXPECT_EQ(config.GetMapPath(), L"\\Maps\\Town/maps\\Town.lvl");
    // The separator at the end goes before "/tmc" is appended.
    EXPECT_EQ(config.GetTmcFolder(), L"\\Maps\\Town/tmc");
    // The folder came from the "DB" entry and has been written back to the same ini file as the
    // last one used.
    std::wstring lastUsed;
    IniGetString(lastUsed, L"Properties", L"Last used database directory", L"\\Data\\Core.ini", nullptr);
    EXPECT_EQ(lastUsed, L"\\Maps\\Town\\");
    // The suffix goes in front of the extension: "\Cfg\Adv.SFS" becomes "\Cfg\Adv_FSE.SFS" with
    // the first flag. With both flags set the second decides and gives "_FOOT", not both suffixes.
    EXPECT_EQ(config.GetAdvisorArchive(false, false), L"\\Cfg\\Adv.SFS");
    EXPECT_EQ(config.GetAdvisorArchive(true, false), L"\\Cfg\\Adv_FSE.SFS");
    EXPECT_EQ(config.GetAdvisorArchive(true, true), L"\\Cfg\\Adv_FOOT.SFS");
}

TEST_F(ServerConfig, DataSetsGiveIniAndFolderAndReceiveThePath)
{
    MakeDatabaseFolder("Town", false);
    WriteHost("Cfg/core.ini", "[Properties]\nLanguage=3\n");
    FakeDatasets datasets;
    datasets.iniPath = L"\\Cfg\\core.ini";
    datasets.dataPath = L"\\Maps\\Town";
    NavigationServerConfig config(&datasets);
    EXPECT_EQ(config.GetLanguage(), 3);
    EXPECT_EQ(config.GetDatabasePath(), L"\\Maps\\Town");
    // The data sets get the chosen folder handed back exactly once, even though it came from them.
    ASSERT_EQ(datasets.handed.size(), 1u);
    EXPECT_EQ(datasets.handed[0], L"\\Maps\\Town");
    // No ".rd" file under "/kwa".
    EXPECT_EQ(config.GetKwaPath(), L"");
}

TEST_F(ServerConfig, MapFileDatabaseIsItsOwnKwaMapAndTmcPath)
{
    // There is no "DB" entry here, so the last used database is taken. It names a file instead of
    // a folder, and that file then answers for each of the three paths.
    WriteHost("Cfg/core.ini", "[Properties]\nLast used database directory=\\Maps\\Town.map\n");
    WriteHost("Maps/Town.map", "x");
    FakeDatasets datasets;
    datasets.iniPath = L"\\Cfg\\core.ini";
    NavigationServerConfig config(&datasets);
    ASSERT_TRUE(config.IsMapFileDatabase());
    EXPECT_EQ(config.GetKwaPath(), L"\\Maps\\Town.map");
    EXPECT_EQ(config.GetMapPath(), L"\\Maps\\Town.map");
    EXPECT_EQ(config.GetTmcFolder(), L"\\Maps\\Town.map");
}

TEST_F(ServerConfig, SelectionIsOfferedToTheListenersFirst)
{
    // "DB" names a folder that only contains map files. It is not taken as a database itself, but
    // the list below is gathered from it, subfolders included.
    WriteHost("Cfg/core.ini", "[Drelk]\nDB=\\Maps\n");
    WriteHost("Maps/A.map", "x");
    WriteHost("Maps/Sub/B.map", "x");
    FakeDatasets datasets;
    datasets.iniPath = L"\\Cfg\\core.ini";
    NavigationServerConfig config(&datasets);
    // "\Maps" is neither a database folder nor a map file.
    EXPECT_FALSE(config.HasDatabasePath());
    auto list = config.GetDatabaseList(false);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0]->GetPath(), L"\\Maps\\A.map");
    EXPECT_EQ((*list)[1]->GetPath(), L"\\Maps\\Sub\\B.map");

    ChangeAnswer answer;
    ASSERT_TRUE(ConnectListener(config.DatabaseChangeList(), &answer, &ChangeAnswer::OnChange));
    // A refusal has to leave everything as it was: Select returns false and no database is set.
    answer.accept = false;
    EXPECT_FALSE((*list)[0]->Select());
    EXPECT_FALSE(config.HasDatabasePath());
    // A path that is not known is turned down before the listeners are asked, so the call count
    // stays at 1.
    EXPECT_FALSE(config.SelectDatabase(L"\\Maps\\Unknown.map"));
    EXPECT_EQ(answer.calls, 1);

    answer.accept = true;
    // The same list entry is used again after the refusal, so an entry stays usable and reports
    // the new state through IsCurrent.
    EXPECT_TRUE((*list)[0]->Select());
    EXPECT_TRUE((*list)[0]->IsCurrent());
    EXPECT_TRUE(config.IsMapFileDatabase());
    std::wstring lastUsed;
    IniGetString(lastUsed, L"Properties", L"Last used database directory", L"\\Cfg\\core.ini", nullptr);
    EXPECT_EQ(lastUsed, L"\\Maps\\A.map");
    // Selecting the current database notifies nobody.
    EXPECT_FALSE((*list)[0]->Select());
    // One refused and one accepted selection; neither the unknown path nor the repeated selection
    // added a call.
    EXPECT_EQ(answer.calls, 2);
}

// The scan waits only while the default folder is not there yet (a card still mounting), up to
// four looks a second apart; a folder that is there is read at once, with map files or without.
TEST_F(ServerConfig, ScanWaitsOnlyWhileTheDefaultFolderIsMissing)
{
    // The defaults describe the plainest case: the card's folder is there from the start, holds no
    // map file, costs no waiting and leaves only the town in the list. Each row names just what
    // differs from that.
    struct Case {
        const char* name;
        int cardAfterWaits = 0; // the card's folder shows after this many waits; -1 never
        bool cardHoldsMap = false;
        uint64_t waitedMs = 0;
        std::vector<std::wstring> listed = {L"\\Maps\\Town"};
    };
    const Case cases[] = {
        {.name = "folder there without map files"},
        {.name = "folder there with a map file",
         .cardHoldsMap = true,
         .listed = {L"\\Card\\Region.map", L"\\Maps\\Town"}},
        {.name = "card mounts after two waits",
         .cardAfterWaits = 2,
         .cardHoldsMap = true,
         .waitedMs = 2000,
         .listed = {L"\\Card\\Region.map", L"\\Maps\\Town"}},
        {.name = "card mounts empty after the third wait", .cardAfterWaits = 3, .waitedMs = 3000},
        {.name = "card never mounts", .cardAfterWaits = -1, .waitedMs = 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Card and ini file are left over from the case before. A card that is already there would
        // end the wait at once, so both are removed first.
        std::filesystem::remove_all(root_ / "Card");
        std::filesystem::remove_all(root_ / "Cfg");
        MakeDatabaseFolder("Town");
        // The current database comes from the ini file, so the card's folder only matters as the
        // default folder to be scanned.
        WriteHost("Cfg/core.ini", "[Properties]\nLast used database directory=\\Maps\\Town\n");
        auto mountCard = [&] { WriteHost(c.cardHoldsMap ? "Card/Region.map" : "Card/readme.txt", "x"); };
        if (c.cardAfterWaits == 0)
            mountCard();
        FakeDatasets datasets;
        datasets.iniPath = L"\\Cfg\\core.ini";
        datasets.dataPath = L"\\Card";
        NavigationServerConfig config(&datasets);
        ASSERT_EQ(config.GetDatabasePath(), L"\\Maps\\Town");

        CountingClock clock;
        // With two waits the card shows when the clock reads 2 * 1000 = 2000. For -1 the product
        // wraps around to a huge number that the clock never reaches, and for 0 the clock is
        // already past zero at the first call.
        clock.onSleep = [&] {
            if (clock.now == uint64_t(c.cardAfterWaits) * NavigationServerConfig::kScanWaitMs)
                mountCard();
        };
        // The clock is a local object, so the previous time source is put back right after the
        // scan and before anything is checked.
        plat::ITimeSource* previous = plat::SetTimeSource(&clock);
        auto list = config.GetDatabaseList(true);
        plat::SetTimeSource(previous);
        // The fake clock moves only in Sleep, so its reading is exactly the time the scan spent
        // waiting.
        EXPECT_EQ(clock.now, c.waitedMs);
        std::vector<std::wstring> listed;
        for (const auto& entry : *list)
            listed.push_back(entry->GetPath());
        EXPECT_EQ(listed, c.listed);
    }
}

} // namespace
