// The start flow driven through the real command handler: the popups are the kit's recording
// requesters, whose buttons the tests press by posting the command a button carries; the GUI
// commands and fillers above navigation management are recording stand-ins.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appcore/app_core_services.h"
#include "appcore/dialog_history_entries.h"
#include "appcore/list_choice_command.h"
#include "base/file_manifest.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navmgmt/device/pin_protection.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/map/map_view_manager.h"
#include "navmgmt/start/map_check.h"
#include "navmgmt/start/start_flow.h"
#include "navmgmt/start/start_lists.h"
#include "navmgmt/start/start_services.h"
#include "navmgmt/tests/support/nav_test_kit.h"
#include "navmgmt/tests/tmc_fixture.h"
#include "platform/clock.h"
#include "platform/nav_time.h"
#include "platform/text.h"
#include "speech/app_functionality_impl.h"
#include "tools/mapgen/map_writer.h"
#include "tools/mapgen/town_folder.h"

namespace {

namespace fs = std::filesystem;

// What a marker adds to its name when it runs; empty: nothing.
using MarkerNote = std::function<std::string()>;

// Logs its name when run, posts its follow-up; removes itself unless it stays subscribed.
class MarkerCmd : public CGUICommand {
public:
    MarkerCmd(std::vector<std::string>& log, std::string name, CGUICommand* followUp = nullptr, bool stays = false,
              const MarkerNote* note = nullptr)
        : CGUICommand(0), log_(log), name_(std::move(name)), followUp_(followUp), stays_(stays), note_(note)
    {}
    void Do() override
    {
        log_.push_back(note_ && *note_ ? name_ + (*note_)() : name_);
        CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
        if (followUp_)
            handler->AddCommand(std::exchange(followUp_, nullptr));
        if (!stays_)
            handler->RemoveCommand(this);
    }

private:
    std::vector<std::string>& log_;
    std::string name_;
    CGUICommand* followUp_;
    bool stays_;
    const MarkerNote* note_;
};

class RecordingStartCommands : public IStartFlowCommands, public IAppCoreFillerFactory {
public:
    void ExecuteCommand(CGUICommand* command) override
    {
        if (!command)
            return;
        CGUICommandHandler::GetInstance()->AddCommand(command);
        CGUICommandHandler::GetInstance()->RemoveCommand(command);
    }
    CGUICommand* MakeQuitProgram() override { return new MarkerCmd(log, "quit"); }
    CGUICommand* MakeStartUpDone(CGUICommand* followUp) override { return new MarkerCmd(log, "done", followUp); }
    CGUICommand* MakePinPopup(ui::ObjectId, CGUICommand* followUp) override
    {
        pinFollowUp = followUp;
        return new MarkerCmd(log, "pin");
    }
    CGUICommand* MakePinCheckOnResume() override { return new MarkerCmd(log, "pin-check", nullptr, true); }
    CGUICommand* MakePowerWarningPopup(int32_t warnState) override
    {
        return new MarkerCmd(log, "power " + std::to_string(warnState));
    }
    CGUICommand* MakeEnterDestinationButtonFiller() override
    {
        return new MarkerCmd(log, "address-filler", nullptr, false, &note);
    }
    CGUICommand* MakeFastAccessFiller(ui::ObjectId objectId, int32_t kind) override
    {
        return new MarkerCmd(log, "fast-access " + std::to_string(objectId) + " " + std::to_string(kind), nullptr,
                             false, &note);
    }
    CGUICommand* MakeTargetSelectionCheckMapFiller(CGUICommand* followUp) override
    {
        return new MarkerCmd(log, "map-filler", followUp, false, &note);
    }

    std::vector<std::string> log;
    // Added to the fillers' names when they run.
    MarkerNote note;
    CGUICommand* pinFollowUp = nullptr;
};

NavTestKitOptions Options(std::string application = {}, std::string user = {})
{
    NavTestKitOptions options;
    options.applicationSettings = std::move(application);
    options.userSettings = std::move(user);
    return options;
}

class StartFlowTest : public ::testing::Test {
protected:
    void SetUp() override { Start(Options()); }
    void Start(NavTestKitOptions options)
    {
        kit.reset();
        CMapViewManager::ReleaseInstance();
        kit = std::make_unique<NavTestKit>(std::move(options));
        // Another test may have released the process's map view manager for good.
        CMapViewManager::RestartForTesting();
        commands = std::make_shared<RecordingStartCommands>();
        ServiceSlot<IStartFlowCommands>::InstallObject(commands);
        ServiceSlot<IAppCoreFillerFactory>::InstallObject(commands);
        navmgmt::ResetStartFlowForTesting();
    }
    void TearDown() override
    {
        ServiceSlot<IAppCoreFillerFactory>::Clear();
        ServiceSlot<IStartFlowCommands>::Clear();
        CPinProtection().RemovePin();
        kit.reset();
        CMapViewManager::ReleaseInstance();
    }
    // Language and unit stored, so the chain starts at the write test.
    void StoreChoices()
    {
        kit->settings->SetInt(kSettingsLanguage, L"/Settings/Language", 1);
        kit->settings->SetInt(kSettingsLanguage, L"/Settings/DistanceUnit", 0);
    }
    void Activate(int32_t type = 18)
    {
        CStartDialogHistoryEntry entry(type, 0);
        EXPECT_TRUE(navmgmt::RunStartFlow(entry));
        kit->Pump();
    }
    // The button's command of the last popup, posted as the popup would.
    void Press(CGUICommand* command)
    {
        ASSERT_NE(command, nullptr);
        kit->Handler().AddCommand(command);
        kit->Pump();
    }
    void Choose(int32_t value, bool chosen)
    {
        auto* answer = dynamic_cast<CListChoiceCommand*>(kit->requesters->commands.back());
        ASSERT_NE(answer, nullptr);
        answer->SetChoice(value, chosen);
        Press(answer);
    }
    fs::path SettingsFolder() const { return kit->root.Path() / "App" / "Settings"; }
    bool Logged(const std::string& name) const
    {
        return std::find(commands->log.begin(), commands->log.end(), name) != commands->log.end();
    }

    std::unique_ptr<NavTestKit> kit;
    std::shared_ptr<RecordingStartCommands> commands;
};

TEST_F(StartFlowTest, NothingStoredAsksTheLanguageFirstAndLeavingTheListQuits)
{
    Activate();
    ASSERT_EQ(kit->requesters->calls, std::vector<std::string>{"list T635"});
    Choose(0, false);
    EXPECT_TRUE(Logged("quit"));
    EXPECT_EQ(kit->requesters->calls.size(), 1u);
}

TEST_F(StartFlowTest, DistanceUnitLineStoresItsUnitAndTheChainGoesOnToTheMapCheck)
{
    kit->settings->SetInt(kSettingsLanguage, L"/Settings/Language", 1);
    Activate();
    ASSERT_EQ(kit->requesters->calls, std::vector<std::string>{"list T215"});
    Choose(2, true);
    int32_t unit = -1;
    EXPECT_TRUE(kit->settings->GetInt(kSettingsLanguage, L"/Settings/DistanceUnit", unit));
    EXPECT_EQ(unit, 1);
    // No map in the kit's core: message 611, whose button quits.
    ASSERT_EQ(kit->requesters->calls.back(), "message T611|T371");
    EXPECT_FALSE(Logged("quit"));
    Press(kit->requesters->commands.back());
    EXPECT_TRUE(Logged("quit"));
}

// A probe left by a start killed between its create and remove is removed and the test
// passes: it does not end every later start.
TEST_F(StartFlowTest, WriteTestRemovesALeftoverProbeAndFailsOnAReadOnlyUserSettingsFile)
{
    struct Case {
        const char* name;
        bool leftoverProbe;
        bool readOnlySettings;
        const char* expected;
    };
    const Case cases[] = {
        {"writable", false, false, "message T611|T371"},
        {"leftover probe", true, false, "message T611|T371"},
        {"read-only user settings", false, true, "message T792|T371"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(Options());
        StoreChoices();
        if (c.leftoverProbe) {
            std::ofstream(SettingsFolder() / "check.tmp") << "x";
            std::ofstream(SettingsFolder() / "check.1a2b3c4d.tmp") << "x";
        }
        if (c.readOnlySettings) {
            std::ofstream(SettingsFolder() / "UserSettings.xml") << "<Settings/>";
            fs::permissions(SettingsFolder() / "UserSettings.xml", fs::perms::owner_read);
        }
        Activate();
        ASSERT_EQ(kit->requesters->calls, std::vector<std::string>{c.expected});
        // No probe stays, neither this start's nor a leftover one.
        for (const auto& entry : fs::directory_iterator(SettingsFolder()))
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
        Press(kit->requesters->commands.back());
        EXPECT_TRUE(Logged("quit"));
    }
}

TEST_F(StartFlowTest, APinHoldsTheChainUntilItsPopupPostsTheRest)
{
    StoreChoices();
    const uint8_t pin[4] = {'1', '2', '3', '4'};
    ASSERT_TRUE(CPinProtection().StorePin(pin));
    Activate();
    EXPECT_TRUE(Logged("pin"));
    EXPECT_TRUE(kit->requesters->calls.empty());
    Press(commands->pinFollowUp);
    EXPECT_EQ(kit->requesters->calls, std::vector<std::string>{"message T611|T371"});
}

TEST_F(StartFlowTest, ASecondActivationOnlyClearsDestinationReached)
{
    StoreChoices();
    Activate();
    const size_t calls = kit->requesters->calls.size();
    navmgmt::Session()->SetDestinationReached(true);
    Activate(9);
    EXPECT_EQ(kit->requesters->calls.size(), calls);
    EXPECT_FALSE(navmgmt::Session()->IsDestinationReached());
    // The target selection shows its map-dependent functions on each activation.
    EXPECT_TRUE(Logged("map-filler"));
}

TEST_F(StartFlowTest, TheOnlyVoiceLanguageIsStoredEvenOverAStoredOne)
{
    StoreChoices();
    kit->settings->SetInt(kSettingsLanguage, L"/Settings/Language", 1);
    navmgmt::Session()->AddVoiceLanguage(L"3");
    Activate();
    int32_t language = 0;
    EXPECT_TRUE(kit->settings->GetInt(kSettingsLanguage, L"/Settings/Language", language));
    EXPECT_EQ(language, 3);
    EXPECT_EQ(kit->requesters->calls, std::vector<std::string>{"message T611|T371"});
}

// The text-to-speech voice stored on the settings page speaks from the start (the start used
// to put the standard recorded voice in its place until the page was confirmed); the only
// language being another than the stored one takes that language's standard recorded voice.
TEST_F(StartFlowTest, TheOnlyVoiceLanguageKeepsTheVoiceStoredForIt)
{
    struct Case {
        const wchar_t* onlyLanguage;
        const wchar_t* storedType;
        uint8_t textToSpeech;
    } const cases[] = {{L"1", L"tts", 1}, {L"1", L"sound", 0}, {L"3", L"tts", 0}};
    for (const Case& c : cases) {
        Start(Options());
        StoreChoices();
        kit->settings->SetString(kSettingsLanguage, L"/Settings/SfsSound/Sound", L"standard");
        kit->settings->SetString(kSettingsLanguage, L"/Settings/SfsSound/Type", c.storedType);
        navmgmt::Session()->AddVoiceLanguage(c.onlyLanguage);
        Activate();
        const std::shared_ptr<AppFunctionalityImpl> speech = navmgmt::AppFunctionality();
        ASSERT_TRUE(speech);
        EXPECT_EQ(speech->GetGuidanceSettings().textToSpeech, c.textToSpeech)
            << plat::WideToUtf8(c.onlyLanguage) << " " << plat::WideToUtf8(c.storedType);
    }
}

TEST_F(StartFlowTest, BatteryWarningOncePerLevel)
{
    navmgmt::Session()->SetPowerWarnings({{{L"BatteryLife", L"100"}, {L"WarnState", L"2"}}});
    navmgmt::Session()->SetPowerState(100, 0);
    auto* check = new CPowerWarningCheckCmd();
    Press(check);
    EXPECT_EQ(commands->log, std::vector<std::string>{"power 2"});
    Press(check);
    EXPECT_EQ(commands->log, std::vector<std::string>{"power 2"});
    // On external power nothing is checked.
    navmgmt::Session()->SetPowerState(50, 1);
    Press(check);
    EXPECT_EQ(commands->log.size(), 1u);
    kit->Handler().RemoveCommand(check);
}

struct ListListener : ISearchResultCommand {
    explicit ListListener(IResultListener& f) : formatter(f) {}
    IResultListener* GetFormatter() override { return &formatter; }
    IResultListener& formatter;
};

TEST_F(StartFlowTest, DistanceUnitListPushesTheStoredUnitsAndEnds)
{
    Start(Options({}, "<AvailableDistanceUnits><DistanceUnit>1</DistanceUnit><DistanceUnit>2</DistanceUnit>"
                      "</AvailableDistanceUnits>"));
    CDistanceUnitListFormatter formatter;
    ListListener listener(formatter);
    CDistanceUnitListModel model;
    model.AddListener(&listener);
    EXPECT_EQ(model.GetKind(), 18);
    EXPECT_TRUE(model.Start());
    CListEntryData line;
    ASSERT_TRUE(formatter.GetData(&line));
    EXPECT_EQ(Narrow(line.upperText), "T185");
    EXPECT_TRUE(line.first);
    ASSERT_TRUE(formatter.GetData(&line));
    EXPECT_EQ(Narrow(line.upperText), "T186");
    EXPECT_FALSE(line.first);
    // The end of the list gives no line.
    EXPECT_FALSE(formatter.GetData(&line));
    EXPECT_EQ(line.handle, 0u);
    model.RemoveListener(&listener);
}

TEST_F(StartFlowTest, LanguageListSkipsIdsOutsideOneToEightyFive)
{
    for (const wchar_t* code : {L"0", L"90", L"3", L"13"})
        navmgmt::Session()->AddVoiceLanguage(code);
    CLanguageListFormatter formatter;
    ListListener listener(formatter);
    CLanguageListModel model;
    model.AddListener(&listener);
    EXPECT_TRUE(model.Start());
    std::vector<uint32_t> handles;
    int lines = 0;
    CListEntryData line;
    for (int i = 0; i < 3; ++i) {
        line.Clear();
        if (formatter.GetData(&line))
            ++lines;
        handles.push_back(line.handle);
    }
    std::sort(handles.begin(), handles.end());
    EXPECT_EQ(handles, (std::vector<uint32_t>{0, 3, 13}));
    // 13 lacks a line of the table; 3 and the end give true.
    EXPECT_EQ(lines, 2);
    model.RemoveListener(&listener);
}

// The generated town's files, built once for the test program.
const mapgen::MapFiles& TownFiles()
{
    static const mapgen::MapFiles files = [] {
        mapgen::MapFiles built;
        std::string error;
        if (!mapgen::BuildTownFiles(mapgen::MakeTown(3, 400), mapgen::WithRouting(), built, &error))
            ADD_FAILURE() << "the town's files: " << error;
        return built;
    }();
    return files;
}

// The device clock fixed at one moment; everything else from the system clock.
class FixedDateClock : public plat::ITimeSource {
public:
    explicit FixedDateClock(int64_t unixSeconds) : ms_(unixSeconds * 1000) {}
    uint64_t PerformanceCounter() override { return plat::SystemTimeSource().PerformanceCounter(); }
    uint64_t PerformanceFrequency() override { return plat::SystemTimeSource().PerformanceFrequency(); }
    uint64_t MonotonicMilliseconds() override { return plat::SystemTimeSource().MonotonicMilliseconds(); }
    void Sleep(uint32_t milliseconds) override { plat::SystemTimeSource().Sleep(milliseconds); }
    int64_t UnixTimeMilliseconds() override { return ms_; }

private:
    int64_t ms_;
};

// The system clock whose waits pass at once: the scan for map archives waits for a card.
class NoWaitClock : public plat::ITimeSource {
public:
    uint64_t PerformanceCounter() override { return plat::SystemTimeSource().PerformanceCounter(); }
    uint64_t PerformanceFrequency() override { return plat::SystemTimeSource().PerformanceFrequency(); }
    uint64_t MonotonicMilliseconds() override { return plat::SystemTimeSource().MonotonicMilliseconds(); }
    void Sleep(uint32_t) override { plat::SystemTimeSource().Sleep(0); }
};

// The kit's core over map archives of the generated town in \Maps, opened: a name in
// `broken` is a file the server cannot open as a map; `open` names the archive the core opens
// itself, none when empty.
class MapSelectionTest : public StartFlowTest {
protected:
    void WriteMaps(const std::vector<std::string>& good, const std::vector<std::string>& broken,
                   const std::string& open = {})
    {
        const fs::path maps = kit->root.Path() / "Maps";
        fs::create_directories(maps);
        std::string error;
        for (const std::string& name : good)
            ASSERT_TRUE(mapgen::WriteMapArchive(TownFiles(), maps / name, &error)) << error;
        for (const std::string& name : broken)
            std::ofstream(maps / name) << "no map";
        // The core's ini names the folder searched for maps and the map used last.
        fs::create_directories(kit->root.Path() / "Windows");
        std::ofstream ini(kit->root.Path() / "Windows" / "Drelk.ini");
        ini << "[Drelk]\r\nDB=\\Maps\r\n";
        if (!open.empty())
            ini << "[Properties]\r\nLast used database directory=\\Maps\\" << open << "\r\n";
        ini.close();
        // The data path the library's own ini gave when the core was made.
        kit->core->GetMapFunctionalityImpl()->GetDatasets()->SetDataPath(L"\\Maps");
        ASSERT_TRUE(kit->core->Open());
    }
    // The fillers and the marker note whether the junction view size command ran before them:
    // it clears the ready flag the test set (no junction view bank here).
    void NoteJunctionViewSize()
    {
        navmgmt::Session()->SetJunctionViewReady(true);
        commands->note = [] { return navmgmt::Session()->IsJunctionViewReady() ? "" : " after R1"; };
    }
    CGUICommand* Next() { return new MarkerCmd(commands->log, "next", nullptr, false, &commands->note); }
    std::wstring StoredMap()
    {
        std::wstring path;
        kit->settings->GetString(kSettingsUser, L"/Settings/Map/CurrentMap", path);
        return path;
    }
    // The lines the last list popup shows, as "<handle> <text>", its end included.
    std::vector<std::string> ListedMaps()
    {
        auto* formatter = dynamic_cast<CMapListFormatter*>(kit->requesters->formatters.back().get());
        EXPECT_NE(formatter, nullptr);
        if (!formatter)
            return {};
        ListListener listener(*formatter);
        CSearchResultModel& model = *kit->requesters->models.back();
        model.AddListener(&listener);
        EXPECT_TRUE(model.Start());
        std::vector<std::string> lines;
        CListEntryData line;
        for (line.Clear(); formatter->GetData(&line); line.Clear()) {
            lines.push_back(std::to_string(line.handle) + " " + Narrow(line.upperText));
            if (line.handle == 0)
                break;
        }
        model.RemoveListener(&listener);
        return lines;
    }
};

TEST_F(MapSelectionTest, TheOnlyMapIsSelectedWithTheRefreshInItsOrder)
{
    WriteMaps({"Alpha.map"}, {});
    NoteJunctionViewSize();
    Press(new CCheckMapCmd(Next(), commands->MakeQuitProgram()));
    EXPECT_TRUE(kit->requesters->calls.empty());
    // R2 with the Address button's choice again, R3, R1, R4.
    EXPECT_EQ(commands->log,
              (std::vector<std::string>{"map-filler", "address-filler", "fast-access 23 3", "next after R1"}));
    EXPECT_EQ(StoredMap(), L"\\Maps\\Alpha.map");
    EXPECT_TRUE(kit->core->GetMapFunctionalityImpl()->IsMapOpen(L"\\Maps\\Alpha.map"));
}

TEST_F(MapSelectionTest, TheOnlyMapFailingTellsItsNameAndQuitsWithoutExcludingIt)
{
    WriteMaps({}, {"Broken.map"});
    Press(new CCheckMapCmd(Next(), commands->MakeQuitProgram()));
    ASSERT_EQ(kit->requesters->calls, std::vector<std::string>{"message T759\n' Broken.map '|T371"});
    Press(kit->requesters->commands.back());
    EXPECT_EQ(commands->log, std::vector<std::string>{"quit"});
    std::vector<std::wstring> list;
    CMapViewManager::Instance()->GetMapList(list, true);
    EXPECT_EQ(list, std::vector<std::wstring>{L"\\Maps\\Broken.map"});
}

TEST_F(MapSelectionTest, TwoMapsWithTheChosenOneFailingSelectTheOtherWithoutAsking)
{
    WriteMaps({"Alpha.map"}, {"Broken.map"});
    NoteJunctionViewSize();
    Press(new CCheckMapCmd(Next(), commands->MakeQuitProgram()));
    ASSERT_EQ(kit->requesters->calls, std::vector<std::string>{"list T199"});
    EXPECT_EQ(ListedMaps(), (std::vector<std::string>{"1 Alpha.map", "2 Broken.map", "0 "}));
    Choose(2, true);
    ASSERT_EQ(kit->requesters->calls.back(), "message T759\n' Broken.map '|T371");
    EXPECT_TRUE(commands->log.empty());
    Press(kit->requesters->commands.back());
    EXPECT_EQ(kit->requesters->calls.size(), 2u);
    // The check again, over the one map left: R2 with the Address button, R3, R1, R4.
    EXPECT_EQ(commands->log,
              (std::vector<std::string>{"map-filler", "address-filler", "fast-access 23 3", "next after R1"}));
    EXPECT_EQ(StoredMap(), L"\\Maps\\Alpha.map");
}

// A map chosen from the list opens after the destination selection was built: R1 first, then
// the selection's map check with the Address button's choice again, R3, R4.
TEST_F(MapSelectionTest, AMapChosenFromTheListRefreshesTheSelectionsAddressButtonToo)
{
    WriteMaps({"Alpha.map", "Beta.map"}, {});
    NoteJunctionViewSize();
    Press(new CCheckMapCmd(Next(), commands->MakeQuitProgram()));
    ASSERT_EQ(kit->requesters->calls, std::vector<std::string>{"list T199"});
    Choose(2, true);
    EXPECT_EQ(commands->log, (std::vector<std::string>{"map-filler after R1", "address-filler after R1",
                                                       "fast-access 23 3 after R1", "next after R1"}));
    EXPECT_EQ(StoredMap(), L"\\Maps\\Beta.map");
}

// The map the core held back while its files are checked beside the start: the start-up's hook
// opens it at once when the check has ended, otherwise as soon as it ends; a map check before
// that waits for the check, posted again when it ends. A damaged map is refused as one that
// cannot be opened, never used.
TEST_F(MapSelectionTest, AMapHeldBackForItsCheckOpensOnceItsFilesPass)
{
    NoWaitClock clock;
    plat::ITimeSource* previous = plat::SetTimeSource(&clock);
    std::vector<std::function<void()>> jobs;
    SetFolderCheckRunner([&](std::function<void()> job) {
        jobs.push_back(std::move(job));
        return true;
    });
    enum class Checked { kBeforeTheHook, kBeforeTheMapCheck, kDuringTheMapCheck };
    // The map change's refresh of the fast access buttons, R3, R1, R4, as for a map the core
    // opened; after R2 and the Address button's choice, made with no map, when it opens late.
    const std::vector<std::string> opened = {"fast-access 23 3", "fast-access 23 3", "next"};
    std::vector<std::string> late = opened;
    late.insert(late.begin(), {"map-filler", "address-filler"});
    const struct {
        const char* what;
        bool damaged;
        Checked checked;
        std::vector<std::string> log;
    } cases[] = {
        {"checked while the core opened", false, Checked::kBeforeTheHook, opened},
        {"opened once checked", false, Checked::kBeforeTheMapCheck, late},
        {"the map check waits", false, Checked::kDuringTheMapCheck, late},
        {"damaged, checked while the core opened", true, Checked::kBeforeTheHook, {}},
        {"damaged, checked before the map check", true, Checked::kBeforeTheMapCheck, {}},
        {"damaged, the map check waits", true, Checked::kDuringTheMapCheck, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NavTestKitOptions options = Options();
        options.backgroundCheckBytes = 0;
        Start(std::move(options));
        // A map folder in the data set's folder the core opens itself, then the start-up's hook.
        const fs::path database = kit->root.Path() / "Maps" / "Town", folder = database / "maps";
        mapgen::MapFiles routing, map;
        for (const mapgen::MapFile& file : TownFiles().files)
            (file.name.rfind(L"kwa\\", 0) == 0 ? routing : map).files.push_back(file);
        std::string error;
        ASSERT_TRUE(mapgen::WriteMapFolder(routing, database, &error)) << error;
        ASSERT_TRUE(mapgen::WriteMapFolder(map, folder, &error)) << error;
        fs::create_directories(database / "db");
        if (c.damaged) {
            fs::path largest;
            for (const auto& entry : fs::recursive_directory_iterator(folder))
                if (entry.is_regular_file() && (largest.empty() || entry.file_size() > fs::file_size(largest)))
                    largest = entry.path();
            std::fstream file(largest, std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(static_cast<std::streamoff>(fs::file_size(largest) / 2));
            file.put('\x5A');
        }
        fs::create_directories(kit->root.Path() / "Windows");
        std::ofstream(kit->root.Path() / "Windows" / "Drelk.ini") << "[Drelk]\r\nDB=\\Maps\\Town\r\n";
        kit->core->GetMapFunctionalityImpl()->GetDatasets()->SetDataPath(L"\\Maps\\Town");
        ASSERT_TRUE(kit->core->Open());
        EXPECT_TRUE(kit->core->IsMapHeldBack());
        const std::shared_ptr<MapFunctionality> maps = kit->core->GetMapFunctionalityImpl();
        EXPECT_FALSE(maps->IsMapOpen(nullptr));
        ASSERT_EQ(jobs.size(), 2u) << "the data set's folder and its map folder";
        const auto check = [&] {
            for (const std::function<void()>& job : jobs)
                job();
            jobs.clear();
            kit->Pump();
        };
        if (c.checked == Checked::kBeforeTheHook)
            check();
        OpenHeldBackMapOnceChecked();
        if (c.checked == Checked::kDuringTheMapCheck) {
            Press(new CCheckMapCmd(Next(), commands->MakeQuitProgram()));
            EXPECT_TRUE(kit->requesters->calls.empty());
            EXPECT_TRUE(commands->log.empty());
            check();
        } else {
            check();
            EXPECT_EQ(maps->IsMapOpen(nullptr), !c.damaged);
            Press(new CCheckMapCmd(Next(), commands->MakeQuitProgram()));
        }
        if (c.damaged) {
            ASSERT_EQ(kit->requesters->calls, std::vector<std::string>{"message T759\n' Town '|T371"});
            EXPECT_FALSE(maps->IsMapOpen(nullptr));
            Press(kit->requesters->commands.back());
            EXPECT_EQ(commands->log, std::vector<std::string>{"quit"});
        } else {
            EXPECT_EQ(kit->requesters->calls, std::vector<std::string>{});
            EXPECT_EQ(commands->log, c.log);
            EXPECT_TRUE(maps->IsMapOpen(L"\\Maps\\Town"));
            EXPECT_EQ(StoredMap(), L"\\Maps\\Town");
        }
    }
    SetFolderCheckRunner(nullptr);
    plat::SetTimeSource(previous == &plat::SystemTimeSource() ? nullptr : previous);
}

// The chain with one usable map up to the safety notice; its accepting button pressed.
class StartAnswersTest : public MapSelectionTest {
protected:
    void RunToTheSafetyNotice()
    {
        WriteMaps({"Alpha.map"}, {});
        StoreChoices();
        Activate();
        ASSERT_EQ(kit->requesters->calls.back(), "question T605|T372|T371");
    }
    CGUICommand* Decline() { return kit->requesters->commands[kit->requesters->commands.size() - 2]; }
    CGUICommand* Accept() { return kit->requesters->commands.back(); }
};

TEST_F(StartAnswersTest, DecliningTheSafetyNoticeQuits)
{
    RunToTheSafetyNotice();
    Press(Decline());
    EXPECT_TRUE(Logged("quit"));
    EXPECT_FALSE(Logged("done"));
}

TEST_F(StartAnswersTest, AcceptingTheSafetyNoticeRecordsTheStartThenRefreshesTheTargetSelection)
{
    RunToTheSafetyNotice();
    commands->log.clear();
    Press(Accept());
    EXPECT_EQ(commands->log, (std::vector<std::string>{"done", "map-filler"}));
    EXPECT_EQ(kit->requesters->calls.size(), 1u);
}

TEST_F(StartAnswersTest, MapUpdateReminderOnTheDeviceClock)
{
    constexpr int64_t kDay = 24 * 60 * 60;
    struct Case {
        const char* name;
        bool active;
        bool show;
        int32_t spanDays;
        int64_t ageSeconds; // of the stored date
        bool due;
    };
    const Case cases[] = {
        {"due", true, true, 30, 30 * kDay + 1, true},
        {"exactly the span ago", true, true, 30, 30 * kDay, false},
        {"span 0", true, true, 0, 1000 * kDay, false},
        {"not active", false, true, 30, 1000 * kDay, false},
        {"shown before", true, false, 30, 1000 * kDay, false},
    };
    const int64_t now = 1714564800; // 2024-05-01 12:00:00 UTC
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(Options());
        FixedDateClock clock(now - plat::GetDeviceClockOffset() / 1000);
        plat::ITimeSource* previous = plat::SetTimeSource(&clock);
        ASSERT_EQ(plat::GetGMTNavTime().GetUnixTime(), now);
        kit->settings->SetBool(kSettingsApplication, L"/Settings/MapUpdateFlag/Active", c.active);
        kit->settings->SetInt(kSettingsApplication, L"/Settings/MapUpdateFlag/TimeSpan", c.spanDays);
        kit->settings->SetBool(kSettingsUser, L"/Settings/MapUpdateFlag/ShowMessage", c.show);
        kit->settings->SetString(kSettingsUser, L"/Settings/MapUpdateFlag/Date",
                                 plat::CNavTime(now - c.ageSeconds).serialize());
        RunToTheSafetyNotice();
        Press(Accept());
        plat::SetTimeSource(previous);
        if (c.due) {
            ASSERT_EQ(kit->requesters->calls.back(), "message T684|T371");
            EXPECT_FALSE(Logged("done"));
            bool show = true;
            EXPECT_TRUE(kit->settings->GetBool(kSettingsUser, L"/Settings/MapUpdateFlag/ShowMessage", show));
            EXPECT_FALSE(show);
            Press(kit->requesters->commands.back());
        } else {
            EXPECT_EQ(kit->requesters->calls.size(), 1u);
        }
        EXPECT_TRUE(Logged("done"));
    }
}

TEST_F(StartFlowTest, SoundSettingsCapTheVolumeAtSixtyWithSpeedDependentVolume)
{
    struct Case {
        int32_t speedSetting;
        int32_t volume;
        int32_t applied;
    };
    // Without speed-dependent volume the volume is the voice's, and the kit loads none: -1,
    // not the capped base of the case before.
    const Case cases[] = {{1, 80, 60}, {0, 80, -1}, {2, 50, 50}, {1, 60, 60}};
    // The speech output answers once the core is open.
    ASSERT_TRUE(kit->core->Open());
    const std::shared_ptr<AppFunctionalityImpl> speech = navmgmt::AppFunctionality();
    ASSERT_TRUE(speech);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.speedSetting) + " " + std::to_string(c.volume));
        kit->settings->SetInt(kSettingsUser, L"/Settings/Sound/SpeedDependent", c.speedSetting);
        kit->settings->SetInt(kSettingsUser, L"/Settings/Sound/Volume", c.volume);
        navmgmt::ApplySoundSettings();
        EXPECT_EQ(speech->GetVolume(), c.applied);
        EXPECT_EQ(speech->GetSpeedDependentVolume(), c.speedSetting != 0);
    }
}

class TunedTmcManager : public FakeTmcManager {
public:
    bool HasTuner() override { return tuner; }
    bool tuner = true;
};

TEST_F(StartFlowTest, TmcIsRetunedOnResumeOnlyToAFixedStationWithATuner)
{
    struct Case {
        const char* name;
        bool tuner;
        int32_t scan;
        std::vector<std::vector<int32_t>> sent;
    };
    const Case cases[] = {
        {"fixed station", true, 2, {{1, 0, 1017}}},
        {"scanning", true, 1, {}},
        {"no tuner", false, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        six::RefCntPtr<TunedTmcManager> tmc;
        NavTestKitOptions options = Options();
        options.factories.createTmcManager = [&tmc](const CoreContext&, const std::wstring&) {
            tmc = six::RefCntPtr<TunedTmcManager>(new TunedTmcManager);
            return six::RefCntPtr<ICoreTmcManager>(tmc);
        };
        Start(std::move(options));
        ASSERT_TRUE(kit->core->Open());
        ASSERT_TRUE(kit->core->GetTMCManagerImpl(true));
        ASSERT_TRUE(tmc);
        tmc->tuner = c.tuner;
        kit->settings->SetInt(kSettingsUser, L"/Settings/TMC/RadioStationScan", c.scan);
        kit->settings->SetInt(kSettingsUser, L"/Settings/TMC/Freq", 1017);
        auto* retune = new CRetuneTmcOnResumeCmd();
        Press(retune);
        // Subscribed commands stay with the handler until the hub lets them go.
        kit->Handler().RemoveCommand(retune);
        EXPECT_EQ(tmc->commands, c.sent);
    }
}

} // namespace
