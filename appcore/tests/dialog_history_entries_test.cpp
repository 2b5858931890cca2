// The dialog history's entries and their commands through full switch cycles over the real
// command handler, with navigation management's commands faked: the switch command reports
// its dialog as shown, the other commands write what they are when they run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "appcore/dialog_history.h"
#include "appcore/dialog_history_cmds.h"
#include "appcore/dialog_history_entries.h"
#include "appcore/history_services.h"
#include "appcore/nav_session_state.h"
#include "appcore/session_cmds.h"
#include "appcore/tests/settings_model_fixture.h"
#include "appcore/tests/shared_town.h"
#include "base/service_slot.h"
#include "base/settings_manager.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "navilib/map_functionality_impl.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/route_manager.h"
#include "navilib/routing_impl.h"
#include "navilib/target.h"
#include "navilib/target_storage.h"
#include "navilib/tests/town_database.h"
#include "platform/tests/temporary_device_root.h"
#include "tools/mapgen/map_writer.h"
#include "tools/mapgen/poi_category_files.h"
#include "tools/mapgen/town_folder.h"

namespace {

// Global because the commands that write to it live in the handler and not in the fixture. SetUp
// clears it, and tests clear it again after their preparations so that they compare only the step
// under test.
std::vector<std::string> g_log;
// Set with the input lock by the switch; the pass that finds the lock released logs "unblock".
bool g_blocked = false;

// Stands for any navigation command: it logs its text, queues its follow-up and unregisters
// itself. Because the follow-up is queued only when the command runs, the order of the log lines
// shows the order of the chain.
class LoggedCommand : public CGUICommand {
public:
    LoggedCommand(std::string what, CGUICommand* followUp = nullptr)
        : CGUICommand(0), what_(std::move(what)), followUp_(followUp)
    {}
    void Do() override
    {
        g_log.push_back(what_);
        // The pointer is emptied as it is handed over, so a second Do could not queue the same
        // command twice.
        if (CGUICommand* followUp = std::exchange(followUp_, nullptr))
            CGUICommandHandler::GetInstance()->AddCommand(followUp);
        // Comes last: no member is touched after the command has given up its registration.
        CGUICommandHandler::GetInstance()->RemoveCommand(this);
    }

private:
    std::string what_;
    CGUICommand* followUp_;
};

// The switch: with the check flag it goes through the history's Push; otherwise the dialog
// is shown and the follow-up runs.
class FakeSwitch : public CGUICommand {
public:
    FakeSwitch(int32_t from, int32_t to, int32_t focus, CGUICommand* followUp, bool check)
        : CGUICommand(0), from_(from), to_(to), focus_(focus), followUp_(followUp), check_(check)
    {}
    void Do() override
    {
        // The log form is "from>to/focus". One user step can give two lines: "push 9>7/20" when
        // the checked switch asks the history, then "switch 9>7/20" when the entry it created
        // shows itself.
        g_log.push_back((check_ ? "push " : "switch ") + std::to_string(from_) + ">" + std::to_string(to_) + "/" +
                        std::to_string(focus_));
        // As the real switch does; the history's unblock command releases it.
        CGUIEventHandler::GetInstance()->SetInputLock(true);
        g_blocked = true;
        // Through Push the new entry shows itself; the follow-up shows the old one again only
        // when the history refused the step.
        CGUICommand* followUp = std::exchange(followUp_, nullptr);
        // Without the check flag the short circuit skips Push. That matters because the history's
        // own switches arrive here unchecked, and pushing from them would add another step for a
        // dialog that is already being opened.
        if (check_ && CDialogHistory::Instance()->Push(to_, focus_)) {
            // The follow-up was never queued on this path and would never run, so it is withdrawn
            // here instead of being left behind.
            if (followUp)
                CGUICommandHandler::GetInstance()->RemoveCommand(followUp);
        } else if (followUp) {
            CGUICommandHandler::GetInstance()->AddCommand(followUp);
        }
        CGUICommandHandler::GetInstance()->RemoveCommand(this);
    }

private:
    int32_t from_, to_, focus_;
    CGUICommand* followUp_;
    bool check_;
};

// Hands the history a new logged or fake command for each request and keeps the commands behind
// the last message's buttons, so that a test can press a button by adding the kept command to the
// handler. Numbers such as the delete mode or the insert position go into the log text, which lets
// a test tell "delete route 0" from "delete route 1".
struct FakeCommands : IHistoryCommandFactory {
    // Both pointers stay null until a message or requester is posted. They are plain pointers:
    // once a test has added the command to the handler and run it, they must not be used again.
    CGUICommand* boxRight = nullptr;
    CChooseOneOfTwoCmd* choice = nullptr;
    CGUICommand* MakeSwitchDialogCommand(int32_t from, int32_t to, int32_t focus, CGUICommand* followUp,
                                         bool check) override
    {
        return new FakeSwitch(from, to, focus, followUp, check);
    }
    CGUICommand* MakeSetSelectedResultAsTargetCommand() override { return new LoggedCommand("select result"); }
    CGUICommand* MakeSelectStoredTargetCommand() override { return new LoggedCommand("select stored"); }
    CGUICommand* MakeDeleteRouteCommand(int32_t mode, CGUICommand* followUp) override
    {
        return new LoggedCommand("delete route " + std::to_string(mode), followUp);
    }
    CGUICommand* MakeStopNavigationCommand(CGUICommand* followUp) override
    {
        return new LoggedCommand("stop", followUp);
    }
    CGUICommand* MakeAddTargetToRouteCommand(int32_t position) override
    {
        return new LoggedCommand("add " + std::to_string(position));
    }
    CGUICommand* MakeSetHomeTargetCommand() override { return new LoggedCommand("set home"); }
    CGUICommand* MakeSetMapViewModeCommand(int32_t mode, CGUICommand* followUp) override
    {
        return new LoggedCommand("map view " + std::to_string(mode), followUp);
    }
    CGUICommand* MakeStartTmcRecalculationCommand() override { return new LoggedCommand("tmc recalculation"); }
    // The log names the texts of the button that only closes and of the one that goes on.
    void PostMessageBox(const std::vector<int32_t>& textIds, int32_t, int32_t leftLabel, CGUICommand*,
                        int32_t rightLabel, CGUICommand* right) override
    {
        // Only the last text id is logged, so the list must not be empty. Text 315 with the labels
        // 116 and 31 gives "message 315 close 116 go 31".
        g_log.push_back("message " + std::to_string(textIds.back()) + " close " + std::to_string(leftLabel) + " go " +
                        std::to_string(rightLabel));
        boxRight = right;
    }
    void PostSettingRequester(const std::vector<int32_t>& textIds, int32_t, int32_t leftLabel, CGUICommand*,
                              int32_t rightLabel, CGUICommand* choiceCommand, const std::vector<int32_t>&) override
    {
        g_log.push_back("requester " + std::to_string(textIds.back()) + " close " + std::to_string(leftLabel) + " go " +
                        std::to_string(rightLabel));
        // The cast is not checked at run time; it holds as long as the history passes a
        // CChooseOneOfTwoCmd as the choice. The test then calls SetChoice on it, as the requester
        // would.
        choice = static_cast<CChooseOneOfTwoCmd*>(choiceCommand);
    }
};

// Keeps just the selected result and the scope mode, the two values that tests set beforehand or
// read afterwards. The remaining calls are accepted without effect.
struct FakeSearchSession : IHistorySearchSession {
    ResultItemPtr selected;
    int32_t scope = 0;
    void SetSelectedIndex(int32_t) override {}
    void SetSelectedResult(const ResultItemPtr& result) override { selected = result; }
    ResultItemPtr GetSelectedResult() override { return selected; }
    int32_t GetTargetScopeMode() override { return scope; }
    void SetTargetScopeMode(int32_t mode) override { scope = mode; }
    void DropPendingSearch() override {}
    void PrepareNearbySearch(int32_t, const std::wstring&) override {}
    void SetReferencePoint(const GeoPoint&) override {}
};

// Records animation starts and stops in the shared log, so their order relative to other commands
// can be compared.
struct FakeViews : IHistoryMapViews {
    int32_t tmcToShow = 0;
    void SetRouteViewReady() override {}
    // Reading does not clear the value. If it is 0 after a command ran, the command itself must
    // have called SetTmcMessageToShow(0).
    int32_t GetTmcMessageToShow() override { return tmcToShow; }
    void SetTmcMessageToShow(int32_t id) override { tmcToShow = id; }
    // Answers that there is no route rectangle and leaves the caller's argument untouched.
    bool GetRouteRect(Rect&) override { return false; }
    bool StartAnimation(int32_t id) override
    {
        g_log.push_back("animate " + std::to_string(id));
        return true;
    }
    void StopAnimation(int32_t id) override { g_log.push_back("stop animation " + std::to_string(id)); }
};

// Logs the calls that the tests look for and answers false when asked to reapply TMC choices, so
// no such choice ever changes anything here.
struct FakeApp : IHistoryAppCore {
    void ApplyRouteOptions() override {}
    void ShowRouteError(int32_t code) override { g_log.push_back("route code " + std::to_string(code)); }
    void StartRoutePlanCalculation() override { g_log.push_back("calculate plan"); }
    bool ReapplyTmcChoices() override { return false; }
    void SetMapScreenMode(int32_t mode) override { g_log.push_back("screen mode " + std::to_string(mode)); }
};

// Gives each test a history that holds just the root 9/0, a fresh command handler and a fresh fake
// command factory. The history object itself outlives the tests, which is why it is reset on both
// sides of a test. A test opens dialogs with Open, which pushes and then pumps the handler, and
// compares the log and the stack.
class DialogHistoryEntries : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        g_blocked = false;
        // The handler and the event handler come first, since the switch commands reach for both
        // as soon as a dialog is opened.
        CGUICommandHandler::CreateInstance();
        CGUIEventHandler::CreateInstance();
        ServiceSlot<IHistoryCommandFactory>::InstallObject(commands);
        CNavSessionState::Create();
        RegisterDialogHistoryEntries();
        // The borrow state is not part of the fixture, so one left over from an earlier test would
        // make the next borrow fail.
        ResetParameterBorrow();
        history()->ResetToRoot();
        // A history left empty by a suite without factories gets its root here.
        DialogHistoryEntryPtr root;
        // An entry is committed only if it could be created, and only when position 0 is empty;
        // otherwise a second root would lie on top of the first.
        if (!history()->GetEntry(0, root) && history()->CreatePendingEntry(9, 0))
            history()->CommitPending();
        // The value is a dialog type and not a position: with nothing opened,
        // GetDialogHistoryCurrentType answers 9.
        history()->SetCurrentIndex(9);
    }
    // Undoes SetUp with the two GUI singletons last, because resetting the history and releasing
    // the session state still happen while they exist.
    void TearDown() override
    {
        ServiceSlot<IHistoryCommandFactory>::Clear();
        history()->ResetToRoot();
        // The other suites of this program install factories of their own.
        for (int32_t type = 0; type <= CDialogHistory::kLastDialog; ++type)
            CDialogHistory::SetEntryFactory(type, nullptr);
        CDialogHistory::SetEntryFactory(nullptr);
        CNavSessionState::Release();
        CGUIEventHandler::DeleteInstance();
        CGUICommandHandler::DeleteInstance();
    }
    static std::shared_ptr<CDialogHistory> history() { return CDialogHistory::Instance(); }
    // Pumps the handler until no command is waiting or working. The limit of 50 passes ends the
    // loop even when a command stays registered on purpose, as a conditional command without the
    // remove flag does.
    void Run()
    {
        CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
        CGUIEventHandler* events = CGUIEventHandler::GetInstance();
        for (int pass = 0; pass < 50 && handler->GetWaitingCount() + handler->GetWorkingCount() > 0; ++pass) {
            handler->Process();
            // Checked after each pass, so "unblock" follows the lines of the commands that ran in
            // that pass. Clearing the flag makes one lock give one line.
            if (g_blocked && !events->IsInputLocked()) {
                g_blocked = false;
                g_log.push_back("unblock");
            }
        }
    }
    // Opens a dialog as a button of the current dialog does, and runs the switch to its end.
    void Open(int32_t type, int32_t parameter)
    {
        // The result of Push is ignored: a refused step, such as the map without a home target,
        // shows in the log and in the unchanged stack.
        history()->Push(type, parameter);
        Run();
    }
    // Types and parameters from the bottom, "type/parameter".
    std::vector<std::string> Stack()
    {
        std::vector<std::string> out;
        DialogHistoryEntryPtr entry;
        // GetEntry answers false for the first position past the top, which ends the loop. The
        // root alone gives "9/0".
        for (int32_t i = 0; history()->GetEntry(i, entry); ++i)
            out.push_back(std::to_string(entry->GetType()) + "/" + std::to_string(entry->GetParameter()));
        return out;
    }
    std::shared_ptr<FakeCommands> commands = std::make_shared<FakeCommands>();
};

using Lines = std::vector<std::string>;

TEST_F(DialogHistoryEntries, OpeningADialogSwitchesActivatesAndReleasesTheInput)
{
    // One step runs the whole cycle: the push creates the entry, its switch locks the input, and
    // the activation makes 10 the current type before the lock is released.
    Open(10, 5);
    EXPECT_EQ(g_log, (Lines{"switch 9>10/5", "unblock"}));
    EXPECT_EQ(Stack(), (Lines{"9/0", "10/5"}));
    EXPECT_EQ(GetDialogHistoryCurrentType(), 10);
}

TEST_F(DialogHistoryEntries, TheSameDialogTwiceInARowReturnsToTheFirstWithTheSecondsFocus)
{
    Open(10, 5);
    g_log.clear();
    // The top is already of type 10, so no third entry appears. The entry 10/5 borrows the 6 for
    // being shown and has its 5 again at the end of the cycle.
    Open(10, 6);
    // Shown with the later focus object, then given its own parameter back.
    EXPECT_EQ(g_log, (Lines{"switch 10>10/6", "unblock"}));
    EXPECT_EQ(Stack(), (Lines{"9/0", "10/5"}));
    EXPECT_FALSE(IsParameterBorrowed());
}

TEST_F(DialogHistoryEntries, ALoopWithTheSamePredecessorsCollapsesToTheEarlierEntry)
{
    Open(12, 1);
    Open(10, 2);
    Open(12, 3);
    g_log.clear();
    // Before this step the stack is 9/0, 12/1, 10/2, 12/3. The new 10 would again follow a 12,
    // just as 10/2 does, so the history falls back to 10/2 and drops 12/3. The 4 serves only as
    // the focus, and the switch still starts from 12.
    Open(10, 4);
    EXPECT_EQ(g_log, (Lines{"switch 12>10/4", "unblock"}));
    EXPECT_EQ(Stack(), (Lines{"9/0", "12/1", "10/2"}));
}

TEST_F(DialogHistoryEntries, ASecondBorrowBeforeTheNextActivateDoesNothing)
{
    // The entries live outside the history, so this exercises the borrowing alone. The parameter
    // goes from 5 to 6, the attempt with 7 is refused and leaves the 6, and the first restore
    // brings back the 5. The second restore has nothing to give back and answers false.
    CDialogHistoryEntry earlier(10, 5), later(10, 6), third(10, 7);
    EXPECT_TRUE(earlier.BorrowParameter(earlier, later));
    EXPECT_FALSE(earlier.BorrowParameter(earlier, third));
    EXPECT_EQ(earlier.GetParameter(), 6);
    EXPECT_TRUE(earlier.RestoreParameter());
    EXPECT_EQ(earlier.GetParameter(), 5);
    EXPECT_FALSE(earlier.RestoreParameter());
}

TEST_F(DialogHistoryEntries, TheMapFromTheHomeButtonWithoutHomeOrFavouritesOffersOnlyTheDestinationInput)
{
    // The fixture's session state is not connected to a navigation core, so there is neither a
    // home target nor a favourite, and the history refuses the step.
    Open(3, 20);
    // The map is not opened; the message's button goes to the destination input by object 20.
    EXPECT_EQ(g_log, (Lines{"message 315 close 116 go 31"}));
    EXPECT_EQ(Stack(), (Lines{"9/0"}));
    ASSERT_NE(commands->boxRight, nullptr);
    g_log.clear();
    // Adding the kept command is what pressing the button amounts to. It is a checked switch,
    // hence a "push" line before the "switch" line.
    CGUICommandHandler::GetInstance()->AddCommand(commands->boxRight);
    Run();
    EXPECT_EQ(g_log, (Lines{"push 9>7/20", "switch 9>7/20", "unblock"}));
    EXPECT_EQ(Stack(), (Lines{"9/0", "7/20"}));
}

TEST_F(DialogHistoryEntries, AShowCommandOfACutEntryShowsNothingEvenWhenANewEntryTookItsPlace)
{
    Open(10, 5);
    DialogHistoryEntryPtr entry;
    ASSERT_TRUE(history()->GetEntry(1, entry));
    // Two ways to show the same entry are prepared while it is still in the history: the ordinary
    // switch command, and the command that shows the entry directly.
    CGUICommand* show = CreateHistorySwitchCommand(entry.get(), 10, 5);
    auto* direct = new CShowHistoryEntryCmd(entry);
    CutDialogHistoryAfter(entry.get());
    history()->ResetToRoot();
    // Drops the test's own reference. Otherwise the old entry would certainly stay alive and the
    // new one could never take over its address, which is the case where comparing addresses alone
    // would mistake one for the other.
    entry.reset();
    // A new entry of the same kind, possibly where the old one lived.
    Open(10, 5);
    g_log.clear();
    CGUICommandHandler::GetInstance()->AddCommand(direct);
    Run();
    EXPECT_EQ(g_log, Lines{});
    // This command was never added to the handler, so it has not run; it is taken back here to
    // leave nothing behind.
    CGUICommandHandler::GetInstance()->RemoveCommand(show);
}

TEST_F(DialogHistoryEntries, TheActivationOfAnEntryNoLongerInTheHistoryDoesNothing)
{
    // The entry has the type and parameter of an ordinary one but was never pushed. Its activation
    // must leave the current type at 9 and log nothing.
    auto entry = std::make_shared<CDialogHistoryEntry>(10, 5);
    CGUICommandHandler::GetInstance()->AddCommand(new CActivateHistoryEntryCmd(entry));
    Run();
    EXPECT_EQ(g_log, Lines{});
    EXPECT_EQ(GetDialogHistoryCurrentType(), 9);
}

TEST_F(DialogHistoryEntries, AChoiceOtherThanZeroOrOnePostsNeitherCommand)
{
    struct Case {
        int32_t choice;
        Lines log;
    } cases[] = {{0, {"first"}}, {1, {"second"}}, {2, {}}, {-1, {}}};
    for (const Case& c : cases) {
        g_log.clear();
        auto* first = new LoggedCommand("first");
        auto* second = new LoggedCommand("second");
        auto* choose = new CChooseOneOfTwoCmd(first, second);
        choose->SetChoice(c.choice);
        CGUICommandHandler::GetInstance()->AddCommand(choose);
        Run();
        EXPECT_EQ(g_log, c.log) << c.choice;
        // For 2 and -1 neither command was posted, so neither could unregister itself as a logged
        // command does when it runs. The test has to do it for both.
        if (c.choice != 0 && c.choice != 1) {
            CGUICommandHandler::GetInstance()->RemoveCommand(first);
            CGUICommandHandler::GetInstance()->RemoveCommand(second);
        }
    }
}

TEST_F(DialogHistoryEntries, AConditionalCommandPostsTheChosenOneAndStaysWithoutTheRemoveFlag)
{
    // Turns the condition to false, which selects the second command. That one is null here, so
    // nothing may be posted. The unmodified class further down selects the first.
    struct No : CConditionalCmd {
        using CConditionalCmd::CConditionalCmd;
        bool Condition() override { return false; }
    };
    auto* stays = new No(new LoggedCommand("first"), nullptr, false);
    CGUICommandHandler::GetInstance()->AddCommand(stays);
    Run();
    EXPECT_EQ(g_log, Lines{});
    // Still registered: the handler takes it back without complaint.
    CGUICommandHandler::GetInstance()->RemoveCommand(stays);
    // With the remove flag set the command leaves the handler by itself, so the test does not
    // remove it afterwards.
    CGUICommandHandler::GetInstance()->AddCommand(new CConditionalCmd(new LoggedCommand("first"), nullptr, true));
    Run();
    EXPECT_EQ(g_log, Lines{"first"});
}

TEST_F(DialogHistoryEntries, TheAccessFunctionsAnswerMinusOneOrEmptyForWhatIsNotThere)
{
    Open(10, 5);
    EXPECT_EQ(FindDialogHistoryIndexOfType(10), 1);
    EXPECT_EQ(FindDialogHistoryIndexOfType(24), -1);
    EXPECT_EQ(FindDialogHistoryIndexOfType(11), -1);
    // Has the same type and parameter as the entry at position 1 and is still not found: the
    // lookup goes by the object, not by its values.
    CDialogHistoryEntry stranger(10, 5);
    EXPECT_EQ(GetDialogHistoryIndex(&stranger), -1);
    DialogHistoryEntryPtr out;
    GetDialogHistoryEntry(out, 2);
    EXPECT_FALSE(out);
    GetPreviousDialogHistoryEntry(nullptr, out);
    EXPECT_FALSE(out);
    DialogHistoryEntryPtr top;
    GetDialogHistoryEntry(top, 1);
    // The top has nothing above it, so the first neighbour function answers empty, while the other
    // one reaches down to the root 9.
    GetDialogHistoryNeighbour(top.get(), out);
    EXPECT_FALSE(out);
    GetDialogHistoryOtherNeighbour(top.get(), out);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetType(), 9);
}

TEST_F(DialogHistoryEntries, ASimulationWithNothingToDriveToStopsTheAnimationItStarted)
{
    auto views = std::make_shared<FakeViews>();
    ServiceSlot<IHistoryMapViews>::InstallObject(views);
    auto search = std::make_shared<FakeSearchSession>();
    // The rows go one step further each time before the simulation gives up. The animation starts
    // before those checks, so each way out has to stop it again.
    struct Case {
        const char* what;
        bool session;
        bool selected;
    } const cases[] = {
        {"no search session", false, false},
        {"no selected result", true, false},
        {"a selected result but no navigation core", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_log.clear();
        // Cleared on each round so that a row without a session does not inherit the one before
        // it.
        ServiceSlot<IHistorySearchSession>::Clear();
        if (c.session)
            ServiceSlot<IHistorySearchSession>::InstallObject(search);
        search->selected = c.selected
                               ? MakeResultItemPtr(six::RefCntPtr<ResultItemImpl>(new ResultItemImpl(kResultCity)))
                               : ResultItemPtr();
        CGUICommandHandler::GetInstance()->AddCommand(new CSimulateRouteToResultCmd(ResultItemPtr()));
        Run();
        EXPECT_EQ(g_log, (Lines{"animate 379", "stop animation 379"}));
    }
    // The fixture's TearDown clears just the command factory's slot, so a test that fills other
    // slots has to empty them itself.
    ServiceSlot<IHistorySearchSession>::Clear();
    ServiceSlot<IHistoryMapViews>::Clear();
}

TEST_F(DialogHistoryEntries, TheTmcMessageToShowIsTakenOnceAlsoWhenItCannotBeShown)
{
    auto views = std::make_shared<FakeViews>();
    ServiceSlot<IHistoryMapViews>::InstallObject(views);
    // No navigation core is installed here, so message 17 cannot be shown. It must be cleared all
    // the same, or a later run of the command would find it again.
    views->tmcToShow = 17;
    CGUICommandHandler::GetInstance()->AddCommand(new CShowTmcMessageOnMapCmd());
    Run();
    EXPECT_EQ(views->tmcToShow, 0);
    ServiceSlot<IHistoryMapViews>::Clear();
}

// The generated town opened by a real navigation core, with its POI category file as a
// package of the catalogue, and the session state connected to it.
class DialogHistoryOnTown : public DialogHistoryEntries {
protected:
    // Builds the world from the bottom up: the files first, then the settings that are read from
    // them, then the core, which opens the map. The base SetUp follows because it creates the
    // session state, and only then can that state connect to the open core.
    void SetUp() override
    {
        namespace fs = std::filesystem;
        std::string error;
        // A failed assertion leaves SetUp early while TearDown still runs, which is why TearDown
        // tests the session, the package and the core before using them.
        ASSERT_TRUE(mapgen::WriteMapFolder(SharedTown().files, root.Path() / "Town", &error)) << error;
        LayOutTownDatabaseFolder(root.Path());
        fs::create_directories(root.Path() / "Nav" / "poi" / "Town");
        std::ofstream(root.Path() / "Nav" / "NaviLib.ini") << "[DB]\r\nFileName=\\Town\r\n";
        const mapgen::Bytes package = mapgen::TownPoiCategoryFile();
        std::ofstream(root.Path() / "Nav" / "poi" / "Town" / "Town.cat", std::ios::binary)
            .write(reinterpret_cast<const char*>(package.data()), static_cast<std::streamsize>(package.size()));
        // Writes a file below the temporary root and creates its folders first. Binary mode keeps
        // the text's line ends as they are.
        const auto put = [this](const char* rel, const std::string& text) {
            const auto path = root.Path() / rel;
            fs::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << text;
        };
        // The user folder is given relative to the base path /App set below, so ./User is the
        // folder App/User filled here. The paths must be loaded before the settings, because they
        // say where the user's files lie.
        put("App/Settings/ApplicationSettingsPathes.xml",
            settings_model_test::Doc("<UserSettings>./User</UserSettings>"));
        put("App/Settings/ApplicationSettings.xml", settings_model_test::Doc(""));
        put("App/User/UserSettings.xml", settings_model_test::Doc(""));
        put("App/User/UserSettingsLanguage.xml", settings_model_test::Doc(""));
        settings = CSettingsManager::GetInstance();
        ASSERT_TRUE(settings);
        settings->SetBasePath(L"/App");
        ASSERT_EQ(settings->LoadPaths(), 1);
        ASSERT_EQ(settings->LoadSettings(), 1);
        NaviLibCoreSetup setup;
        setup.baseFolder = L"\\Nav\\";
        // A null voice is enough, as these tests do not listen to any speech output.
        setup.factories.createVoice = [](int32_t) { return six::RefCntPtr<IVoice>(); };
        InstallNaviLibCore(setup);
        core = GetNaviLibCoreImpl();
        ASSERT_TRUE(core);
        ASSERT_TRUE(core->Open());
        // The map must be open by now; Place derives all its coordinates from this rectangle.
        core->GetMapFunctionalityImpl()->GetMapRect(rect);
        DialogHistoryEntries::SetUp();
        session = CNavSessionState::Instance();
        session->Connect();
        ServiceSlot<IHistorySearchSession>::InstallObject(search);
        ServiceSlot<IHistoryAppCore>::InstallObject(app);
        ServiceSlot<IHistoryMapViews>::InstallObject(views);
    }
    void TearDown() override
    {
        ServiceSlot<IHistoryMapViews>::Clear();
        ServiceSlot<IHistoryAppCore>::Clear();
        ServiceSlot<IHistorySearchSession>::Clear();
        // The session lets go of the core before the base TearDown releases the session state, and
        // the core is closed only after that.
        if (session)
            session->Disconnect();
        session.reset();
        DialogHistoryEntries::TearDown();
        // The package is taken out of the catalogue while the core is still open, since the
        // catalogue is reached through the core.
        if (package)
            if (auto* packages = dynamic_cast<IOvermapCatalogue*>(core->GetPoiCategories().Get()))
                packages->RemoveOvermapType(package);
        package.Reset();
        if (core)
            core->Close();
        core.Reset();
        ReleaseNaviLibCore();
    }
    // Registers the town's category file as an overmap package of the type.
    void RegisterPackage(int32_t type)
    {
        // The smart pointer keeps the table alive while the plain catalogue pointer obtained from
        // it is in use.
        six::RefCntPtr<IPoiCategoryTable> table = core->GetPoiCategories();
        auto* packages = dynamic_cast<IOvermapCatalogue*>(table.Get());
        // An assertion in a helper returns from the helper only; the calling test goes on without
        // a registered package.
        ASSERT_TRUE(packages);
        package = PoiOvermapTypePtr(new PoiOvermapType(L"\\Nav\\poi\\Town\\Town.ovm", 77, type));
        packages->AddOvermapType(package);
        // The category names are read in the speech output's language: English.
        core->GetAppFunctionality()->SetLanguage(1, 0);
    }
    // A named place target inside the town, east of its south-west corner by steps of 1/8.
    TargetPtr Place(const std::wstring& name, int step = 4)
    {
        // Steps 0 to 8 run from the west edge to the east edge. The default 4 lies in the middle
        // and 7 at seven eighths, so targets made with different steps lie apart.
        const float x = rect.x1 + (rect.x2 - rect.x1) * static_cast<float>(step) / 8;
        const float y = (rect.y1 + rect.y2) / 2;
        const std::wstring lon = std::to_wstring(x);
        const std::wstring lat = std::to_wstring(y);
        TargetPtr target = ::CreateTarget(core->GetContext());
        // The name is pasted into the target's text form and the position is written twice, once
        // joined by a comma and once by a bar. The target is returned even if parsing fails; the
        // failed expectation then marks the test.
        EXPECT_TRUE(target->FromText(L"[" + name + L"][0][10]|" + lon + L"," + lat + L"||" + lon + L"|" + lat));
        return target;
    }
    std::shared_ptr<IRouteManager> PlanOf(std::initializer_list<const wchar_t*> names)
    {
        // This is the session's own plan and not a copy, so the commands under test work on the
        // same points. An empty list therefore just clears it. The points lie at 1/8, 2/8 and so
        // on, and position -1 appends.
        std::shared_ptr<IRouteManager> plan = session->GetRouteManager();
        plan->Clear();
        int step = 1;
        for (const wchar_t* name : names)
            EXPECT_TRUE(plan->Insert(Place(name, step++), -1));
        return plan;
    }
    // Joins the names in plan order, as in "New,B,C". A point without a name gives "-", so a
    // missing point still shows in the comparison.
    static std::wstring Names(IRouteManager& plan)
    {
        std::wstring out;
        for (int32_t i = 0; i < plan.GetCount(); ++i) {
            TargetPtr point;
            plan.GetAt(point, i);
            out += (i ? L"," : L"") + std::wstring(point && point->GetName() ? point->GetName() : L"-");
        }
        return out;
    }
    // Makes one link of a result chain, with the wider area below it. Chains are therefore written
    // from the innermost element outwards, and the last one has no successor.
    static ResultItemPtr Element(int32_t type, const wchar_t* name, const ResultItemPtr& below = ResultItemPtr())
    {
        six::RefCntPtr<ResultItemImpl> item(new ResultItemImpl(type));
        item->SetName(name);
        if (below)
            item->SetNext(below);
        return MakeResultItemPtr(item);
    }

    // Declared before the settings and the core, and so destroyed after them: the files stay in
    // place as long as those objects exist.
    TemporaryDeviceRoot root{"historytown"};
    six::RefCntPtr<CSettingsManager> settings;
    six::RefCntPtr<NaviLibCoreImpl> core;
    GeoRect rect;
    std::shared_ptr<CNavSessionState> session;
    std::shared_ptr<FakeSearchSession> search = std::make_shared<FakeSearchSession>();
    std::shared_ptr<FakeApp> app = std::make_shared<FakeApp>();
    std::shared_ptr<FakeViews> views = std::make_shared<FakeViews>();
    PoiOvermapTypePtr package;
};

TEST_F(DialogHistoryOnTown, InsertionReplacesBelowTheCountAppendsAtItAndIgnoresAbove)
{
    // The plan has three points. Position 0 replaces A, 3 equals the count and appends, 4 lies
    // beyond it and does nothing. A -1 is ignored by this command, although the plan's own Insert
    // takes it as the end.
    struct Case {
        int32_t position;
        const wchar_t* names;
    } const cases[] = {{0, L"New,B,C"}, {3, L"A,B,C,New"}, {4, L"A,B,C"}, {-1, L"A,B,C"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // Rebuilt for each row, because the previous row may have changed the same plan.
        std::shared_ptr<IRouteManager> plan = PlanOf({L"A", L"B", L"C"});
        session->SetTarget(Place(L"New"));
        CGUICommandHandler::GetInstance()->AddCommand(new CInsertTargetInRoutePlanCmd(c.position));
        Run();
        EXPECT_EQ(Names(*plan), c.names);
    }
}

TEST_F(DialogHistoryOnTown, BackFromRoutePlanningClearsAnUnchangedPlanAtOnceAndAsksForAChangedOne)
{
    // The number after "delete route" separates the two behaviours: 1 for a plan that is saved and
    // unchanged, 0 for one with changes. In both, the delete command's follow-up is a checked
    // switch back, so "push" appears before "switch". An empty plan skips the delete altogether.
    struct Case {
        const char* what;
        int points;
        bool saved;
        Lines log;
    } const cases[] = {
        {"no points: a plain Back step", 0, false, {"switch 6>9/0", "unblock"}},
        {"unchanged plan", 2, true, {"delete route 1", "push 6>9/0", "switch 6>9/0", "unblock"}},
        {"changed plan", 2, false, {"delete route 0", "push 6>9/0", "switch 6>9/0", "unblock"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        history()->ResetToRoot();
        history()->SetCurrentIndex(9);
        std::shared_ptr<IRouteManager> plan = c.points ? PlanOf({L"A", L"B"}) : PlanOf({});
        // Saving resets the modified mark that the two insertions set; the assertion below makes
        // sure each row really starts in the state it names.
        if (c.saved)
            ASSERT_TRUE(plan->Save(L"\\App\\Routes", L"plan"));
        ASSERT_EQ(plan->IsModified(), !c.saved && c.points > 0);
        Open(6, 0);
        g_log.clear();
        history()->Back();
        Run();
        EXPECT_EQ(g_log, c.log);
        EXPECT_EQ(Stack(), (Lines{"9/0"}));
    }
}

TEST_F(DialogHistoryOnTown, ATargetInputLeftForwardsPutsTheTargetIntoThePlanByItsOpenerAndObject)
{
    // Each row opens one dialog, a target input on top of it, and then leaves the input forwards.
    // In the first row the input 1/221 was opened from 3/1, so leaving it for 10 takes over the
    // result, stops guidance and adds at -3. Opened from 6/0, the object decides: 76 adds at -1,
    // 77 only stops guidance, and 50 does neither.
    struct Case {
        int32_t before, beforeParameter; // the dialog that opened the input
        int32_t type, parameter;         // the input
        int32_t next;                    // the dialog opened from it
        int points;                      // in the plan beforehand
        Lines log;
    } const cases[] = {
        {3, 1, 1, 221, 10, 0, {"select result", "stop", "add -3"}},
        {6, 0, 1, 76, 10, 0, {"select result", "stop", "add -1"}},
        {6, 0, 1, 77, 10, 0, {"select result", "stop"}},
        {6, 0, 1, 50, 10, 0, {"select result"}},
        {3, 1, 4, 229, 6, 0, {"select result", "stop", "add -1"}},
        // Points in the plan without guidance: asked first, the input stays.
        {3, 1, 4, 229, 6, 2, {"delete route 0"}},
        // To the map by object 395 the target is not added.
        {3, 1, 1, 221, 3, 0, {"select result"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + "/" + std::to_string(c.parameter) + ">" + std::to_string(c.next));
        history()->ResetToRoot();
        history()->SetCurrentIndex(9);
        // Empties the plan that the previous row may have left, since points in it would bring up
        // the delete step.
        PlanOf({});
        if (c.points)
            PlanOf({L"A", L"B"});
        Open(c.before, c.beforeParameter);
        Open(c.type, c.parameter);
        g_log.clear();
        history()->Push(c.next, c.next == 3 ? 395 : 0);
        Run();
        Lines actions;
        // Keeps only what was done to the target and the plan. A match at position 0 means the
        // line starts with that word, so switches, pushes and the unblocking are dropped.
        for (const std::string& line : g_log)
            if (line.rfind("switch", 0) != 0 && line.rfind("push", 0) != 0 && line != "unblock")
                actions.push_back(line);
        // The fake delete leaves the plan as it was, so the switch it goes on to asks again.
        if (c.points && actions.size() > 1)
            actions.resize(1);
        EXPECT_EQ(actions, c.log);
    }
}

TEST_F(DialogHistoryOnTown, TheMapFromTheHomeButtonAsksByFavouritesAndOpensWithAHomeTarget)
{
    // With favourites: the choice between destination input and favourites.
    ASSERT_TRUE(session->GetFavorites());
    // The one favourite is all that differs from the case without a home target, where a plain
    // message appears in place of the requester.
    session->GetFavorites()->Insert(Place(L"Fav"), kInsertAtEnd, kDuplicateRefuse);
    Open(3, 20);
    EXPECT_EQ(g_log, (Lines{"requester 585 close 116 go 31"}));
    EXPECT_EQ(Stack(), (Lines{"9/0"}));
    ASSERT_NE(commands->choice, nullptr);
    g_log.clear();
    // Choice 1 selects the second command, which here leads to dialog 0 with the object 20 passed
    // on. The command must be told the choice before it is queued.
    commands->choice->SetChoice(1);
    CGUICommandHandler::GetInstance()->AddCommand(commands->choice);
    Run();
    EXPECT_EQ(g_log, (Lines{"push 9>0/20", "switch 9>0/20", "unblock"}));
    EXPECT_EQ(Stack(), (Lines{"9/0", "0/20"}));

    // With a home target the map opens.
    history()->ResetToRoot();
    history()->SetCurrentIndex(9);
    // The favourite is still stored, so this also shows that a home target takes precedence: no
    // question is asked and the map opens directly.
    session->SetHomeTarget(Place(L"Home"));
    ASSERT_TRUE(session->GetHomeTarget());
    g_log.clear();
    Open(3, 20);
    EXPECT_EQ(g_log, (Lines{"switch 9>3/20", "unblock"}));
    EXPECT_EQ(Stack(), (Lines{"9/0", "3/20"}));
}

TEST_F(DialogHistoryOnTown, TheResultTargetIsTheTargetsElementOfTheScopeMode)
{
    // Runs City, Area, State, Land from the inside out. The rows pass in the whole chain or a part
    // of it by starting further down.
    const ResultItemPtr chain = Element(
        kResultCity, L"City",
        Element(kResultPlace, L"Area", Element(kResultFederalState, L"State", Element(kResultCountry, L"Land"))));
    // Mode 0 takes the first element that is a place or wider: the whole chain gives City, while
    // Road is passed over in favour of Land. Mode 1 wants the federal state and finds none in a
    // chain of just a city. Mode 2 selects nothing.
    struct Case {
        bool target;
        ResultItemPtr chain;
        int32_t mode;
        const wchar_t* selected; // null: none
    } const cases[] = {
        {false, ResultItemPtr(), 0, nullptr},
        {true, chain, 0, L"City"},
        {true, chain->GetNext(), 0, L"Area"},
        {true, chain->GetNext()->GetNext(), 0, L"State"},
        {true, Element(kResultStreet, L"Road", Element(kResultCountry, L"Land")), 0, L"Land"},
        {true, chain, 1, L"State"},
        {true, Element(kResultCity, L"City"), 1, nullptr},
        {true, chain, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.selected ? " " : " none"));
        TargetPtr target;
        if (c.target) {
            target = ::CreateTarget(core->GetContext());
            target->SetResultChain(c.chain);
        }
        session->SetTarget(target);
        search->scope = c.mode;
        // A leftover selection is planted first. The rows that expect none would otherwise pass
        // even if the command did nothing at all.
        search->selected = Element(kResultPoi, L"stale");
        CGUICommandHandler::GetInstance()->AddCommand(new CPrepareResultTargetCmd());
        Run();
        if (c.selected) {
            ASSERT_TRUE(search->selected);
            EXPECT_STREQ(search->selected->GetName(), c.selected);
        } else {
            EXPECT_FALSE(search->selected);
        }
    }
}

TEST_F(DialogHistoryOnTown, ThePoiSearchesSelectTheFirstCategoryOfAFileOfClassTwoOrThree)
{
    const ResultItemPtr city = Element(kResultCity, L"Town", Element(kResultCountry, L"Land"));
    // The objects 555 and 537 stand for the nearby search and the search in the target's place.
    // With a class 2 file the nearby search finds a category without any target, while the other
    // one needs a target in a town that the map knows.
    struct Case {
        const char* what;
        int32_t packageType; // 0: none
        int32_t parameter;
        bool target;
        const wchar_t* selected; // null: none
    } const cases[] = {
        {"no file of class 2 or 3", 0, 555, false, nullptr},
        {"a file of class 1 is the POI warner's", 1, 555, false, nullptr},
        {"nearby in a file of class 2", 2, 555, false, L"Town services"},
        {"nearby in a file of class 3", 3, 555, false, L"Town services"},
        {"in the place without a target", 2, 537, false, nullptr},
        {"in a town the map does not know", 2, 537, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        history()->ResetToRoot();
        history()->SetCurrentIndex(9);
        // The previous row's package must leave the catalogue, or a row that expects no usable
        // file would still find it.
        if (package)
            dynamic_cast<IOvermapCatalogue*>(core->GetPoiCategories().Get())->RemoveOvermapType(package);
        package.Reset();
        if (c.packageType)
            RegisterPackage(c.packageType);
        TargetPtr target;
        if (c.target) {
            target = ::CreateTarget(core->GetContext());
            target->SetResultChain(city);
        }
        session->SetTarget(target);
        search->selected.Reset();
        Open(1, c.parameter);
        if (c.selected) {
            ASSERT_TRUE(search->selected);
            EXPECT_EQ(search->selected->GetType(), kResultPoiCategory);
            EXPECT_STREQ(search->selected->GetName(), c.selected);
        } else {
            // Another kind of selection is allowed here; what must not happen is that a POI
            // category was chosen.
            EXPECT_TRUE(!search->selected || search->selected->GetType() != kResultPoiCategory);
        }
    }
}

TEST_F(DialogHistoryOnTown, NavigateHomePlansFromThePositionToTheHomeTarget)
{
    // Without a home target the command changes nothing: no calculation starts and the plan stays
    // empty.
    CGUICommandHandler::GetInstance()->AddCommand(new CNavigateHomeCmd());
    Run();
    EXPECT_EQ(g_log, Lines{});
    EXPECT_EQ(session->GetRouteManager()->GetCount(), 0);

    // The three points are there to be replaced. Afterwards the plan holds exactly two, the
    // current position and the home target, so nothing of A, B or C remains.
    PlanOf({L"A", L"B", L"C"});
    session->SetHomeTarget(Place(L"Home"));
    CGUICommandHandler::GetInstance()->AddCommand(new CNavigateHomeCmd());
    Run();
    EXPECT_EQ(g_log, Lines{"calculate plan"});
    std::shared_ptr<IRouteManager> plan = session->GetRouteManager();
    ASSERT_EQ(plan->GetCount(), 2);
    TargetPtr start, home;
    plan->GetAt(start, 0);
    plan->GetAt(home, 1);
    EXPECT_EQ(start->GetKind(), kTargetCurrentPosition);
    EXPECT_EQ(home->GetKind(), kTargetByChainKeepName);
    EXPECT_TRUE(home->GetResultChain(false));
}

TEST_F(DialogHistoryOnTown, ASimulationToTheSelectedResultCalculatesTheStartsPlanWhileTheAnimationRuns)
{
    // The two ends lie at 7/8 and 1/8 of the map's width, so start and destination differ. Only
    // the result chains are handed over, not the targets themselves.
    search->selected = Place(L"To", 7)->GetResultChain(false);
    CGUICommandHandler::GetInstance()->AddCommand(
        new CSimulateRouteToResultCmd(Place(L"From", 1)->GetResultChain(false)));
    Run();
    // Guards the iterators below, which reach three lines into the log. Further lines may follow
    // and are not compared.
    ASSERT_GE(g_log.size(), 3u);
    // The animation ends once the calculation is done, before its result is shown.
    EXPECT_EQ((Lines{g_log.begin(), g_log.begin() + 3}), (Lines{"animate 379", "stop animation 379", "route code 8"}));
    EXPECT_EQ(session->GetRouteManager()->GetCount(), 2);
    // Ends the simulation that the command may have started before TearDown closes the core. The
    // full routing interface is reached by a cast, because GetRouting returns a narrower one.
    if (six::RefCntPtr<ICoreRouting> routing = core->GetRouting(true))
        if (auto* full = dynamic_cast<IRouting*>(routing.Get()))
            full->StopSimulation();
}

} // namespace
