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
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navmgmt/device/pin_protection.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/map/map_view_manager.h"
#include "navmgmt/start/start_flow.h"
#include "navmgmt/start/start_lists.h"
#include "navmgmt/start/start_services.h"
#include "navmgmt/tests/support/nav_test_kit.h"
#include "navmgmt/tests/tmc_fixture.h"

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
    {
    }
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
    CGUICommand* MakePinPopup(int32_t, CGUICommand* followUp) override
    {
        pinFollowUp = followUp;
        return new MarkerCmd(log, "pin");
    }
    CGUICommand* MakePinCheckOnResume() override { return new MarkerCmd(log, "pin-check", nullptr, true); }
    CGUICommand* MakePowerWarningPopup(int32_t warnState) override
    {
        return new MarkerCmd(log, "power " + std::to_string(warnState));
    }
    CGUICommand* MakeFastAccessFiller(int32_t objectId, int32_t kind) override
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

TEST_F(StartFlowTest, WriteTestFailsOnALeftoverProbeOrAReadOnlyUserSettingsFile)
{
    struct Case {
        const char* name;
        bool leftoverProbe;
        bool readOnlySettings;
        const char* expected;
    };
    const Case cases[] = {
        {"writable", false, false, "message T611|T371"},
        {"leftover probe", true, false, "message T792|T371"},
        {"read-only user settings", false, true, "message T792|T371"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(Options());
        StoreChoices();
        if (c.leftoverProbe)
            std::ofstream(SettingsFolder() / "check.tmp") << "x";
        if (c.readOnlySettings) {
            std::ofstream(SettingsFolder() / "UserSettings.xml") << "<Settings/>";
            fs::permissions(SettingsFolder() / "UserSettings.xml", fs::perms::owner_read);
        }
        Activate();
        ASSERT_EQ(kit->requesters->calls, std::vector<std::string>{c.expected});
        // The probe of a passed test is gone again; a leftover one stays.
        EXPECT_EQ(fs::exists(SettingsFolder() / "check.tmp"), c.leftoverProbe);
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
