/*
 * Runs the program-level commands against the popup fixture's GUI kit and checks what they leave
 * behind. A test calls Do() on a command or hands it to the command handler, then looks at the
 * commands still waiting, the state that was changed and the recorded trace texts. The fixture's
 * constructor installs the builders before a test body runs, and its callbacks read fixture
 * members at call time, so a test steers a command by setting those members first. Builders, the
 * start-done flag, the demo player state and global properties outlive a test, so they are put
 * back afterwards.
 */
#include <memory>
#include <string>
#include <vector>

#include "app/commands/load_popup_cmd.h"
#include "app/commands/map_options_commands.h"
#include "app/commands/program_commands.h"
#include "app/commands/resolution_command.h"
#include "app/commands/tests/popup_fixture.h"
#include "app/controls/demo_player.h"
#include "app/dialog_table.h"
#include "app/general_helper.h"
#include "appcore/ui_names.h"
#include "base/service_slot.h"
#include "base/services/command_factory.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"

namespace {

// Counts its runs; stands in for the follow-ups and the logbook status filler.
class CountingCmd : public CGUICommand {
public:
    // The counter is only borrowed: it must live until the handler has run or dropped the command.
    explicit CountingCmd(int* runs, int32_t target = 0) : CGUICommand(0), target(target), m_runs(runs) {}
    void Do() override { ++*m_runs; }
    int32_t target;

private:
    int* m_runs;
};

// The builder callbacks capture this fixture, so they may stay installed only as long as it
// exists; the destructor takes them out again.
class ProgramCommandTest : public PopupTest {
protected:
    ProgramCommandTest()
    {
        InstallProgramCommandBuilders();
        // The return value says whether the trip state could be read at all, the out parameter
        // whether a trip is being logged. Both members are read at each call, so a test can flip
        // them between two runs.
        GetProgramCommandBuilders().logbookActive = [this](bool& active) {
            active = tripActive;
            return tripKnown;
        };
        // The target ID is kept in the command so that a test can check which object the filler
        // was built for.
        GetProgramCommandBuilders().logbookStatusFillerCmd.Install(
            [this](int32_t target) -> CGUICommand* { return new CountingCmd(&fillerRuns, target); });
    }
    ~ProgramCommandTest() override
    {
        GetProgramCommandBuilders().logbookActive = nullptr;
        GetProgramCommandBuilders().logbookStatusFillerCmd.Install({});
        UninstallProgramCommandBuilders();
        // The flag survives the test that set it, and the start-up test begins by asserting that
        // it is unset.
        GetGeneralHelper().SetStartDone(false);
    }
    std::vector<std::string> Texts() const { return kit.fillers.trace.texts; }
    // The one load the command posted; null (and a failure) otherwise.
    CNavLoadPopupCmd* PostedLoad()
    {
        // The pointers are borrowed from the waiting commands and are good only until these run or
        // are deleted.
        std::vector<CNavLoadPopupCmd*> loads = kit.fillers.WaitingOf<CNavLoadPopupCmd>();
        // The expectation records the failure but does not stop, so the null below has to be
        // caught by the caller's own assertion.
        EXPECT_EQ(loads.size(), 1u);
        return loads.size() == 1 ? loads.front() : nullptr;
    }

    bool tripActive = false;
    // False makes the callback fail, which is a different case from a known state without a trip.
    bool tripKnown = true;
    int fillerRuns = 0;
};

// The popup by kind and trip: 44 with the status filler on 570 while a trip is logged, 42
// without; kind 3 leaves the keyboard out; an unknown kind still posts a load of dialog -1.
TEST_F(ProgramCommandTest, TheLogbookKindChoosesThePopupKeyboardAndFiller)
{
    // The trip state is varied for kind 0 only. Kind 1 keeps dialog 42 although a trip is logged,
    // and kind 3 gets dialog 44 with the filler although none is.
    struct Case {
        const char* name;
        int32_t kind;
        bool trip;
        int32_t dialog;
        bool keyboard;
        bool filler;
    };
    const Case cases[] = {
        {"kind 0 with a trip", 0, true, 44, true, true},
        {"kind 0 without a trip", 0, false, 42, true, false},
        {"kind 1", 1, true, 42, true, false},
        {"kind 2", 2, false, 43, true, false},
        {"kind 3", 3, false, 44, false, true},
        {"kind 7", 7, false, -1, true, false},
    };
    Install();
    CGUI* root = kit.Root();
    // The last child of the root is the popup's expected parent. It can be read once before the
    // loop, because the posted loads are deleted before they run and so the object tree stays as
    // it is.
    const int32_t topmost = root->GetObjectByIndex(root->GetNumberOfObjects() - 1)->GetID();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tripActive = c.trip;
        (new CNavOpenLogbookCmd(c.kind))->Do(); // built in code: removes itself
        CNavLoadPopupCmd* load = PostedLoad();
        // Ends the whole test and not just this row, since the checks below dereference the load.
        ASSERT_NE(load, nullptr);
        EXPECT_EQ(load->GetDialogNumber(), c.dialog);
        EXPECT_EQ(load->GetParentObjectId(), topmost);
        EXPECT_EQ(load->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
        EXPECT_EQ(load->GetLoadKeyboard(), c.keyboard);
        // The cast gives null for a missing follow-up as well as for one of another type, so the
        // same check serves the rows with and without a filler.
        auto* filler = dynamic_cast<CountingCmd*>(load->GetFollowUpCommand());
        EXPECT_EQ(filler != nullptr, c.filler);
        if (filler)
            EXPECT_EQ(filler->target, 570);
        EXPECT_TRUE(Texts().empty());
        // Drops the load unexecuted. Without this the next row would find two waiting loads and
        // PostedLoad() would fail.
        kit.Handler().DeleteAllCommands();
    }
}

// Without an answer about the trip nothing is posted and the formatter's text is reported; with
// no dialog on screen nothing is posted either.
// The map options' logbook entry builds the opening in code, which removes itself after its run.
TEST_F(ProgramCommandTest, TheMapOptionsBuildTheLogbookOpeningOfTheirKind)
{
    // The command handler owns every command.
    auto* open = dynamic_cast<CNavOpenLogbookCmd*>(GetMapOptionsBuilders().navOpenLogbookCmd(2));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->GetPopupKind(), 2);
    // An opening built in code has no button to keep it for another press, unlike the streamed
    // one, which is expected to report false.
    EXPECT_TRUE(open->IsSelfRemoving());
}

TEST_F(ProgramCommandTest, TheLogbookPostsNothingWithoutTripStateOrDialog)
{
    Install();
    tripKnown = false;
    (new CNavOpenLogbookCmd(0))->Do();
    EXPECT_TRUE(kit.fillers.WaitingOf<CNavLoadPopupCmd>().empty());
    // The order matters: the failed lookup is reported first, then the exception that Do() catches
    // itself, which is why the call above returns normally.
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "ERROR: CNavOpenLogbookCmd::Do: CLogBookActiveFormatter::GetData returned false.\n",
                           "ERROR: CNavOpenLogbookCmd::Do: Caught an exception while executing this command with "
                           "given ID 0! \n"}));
    tripKnown = true;
    kit.fillers.trace.texts.clear();
    // The qualified name calls the composite's own version even where the root's class overrides
    // it. The root itself stays, but has no child left that could be the popup's parent.
    kit.Root()->CGUICompositeObject::RemoveAllObjects();
    (new CNavOpenLogbookCmd(1))->Do();
    EXPECT_TRUE(kit.fillers.WaitingOf<CNavLoadPopupCmd>().empty());
    EXPECT_TRUE(Texts().empty());
}

// Input is blocked by the quit itself, while the loop still has its current pass to finish.
TEST_F(ProgramCommandTest, QuitBlocksInputBeforeTheLoopEnds)
{
    Install();
    ASSERT_TRUE(kit.Root()->IsRunning());
    ASSERT_FALSE(kit.InputLocked());
    bool lockedAtQuit = false;
    // Copies the lock state at the moment it runs, which the checks after the pump could not tell
    // apart from a lock set later.
    class Probe : public CGUICommand {
    public:
        Probe(CommandTestKit& kit, bool& seen) : CGUICommand(0), m_kit(kit), m_seen(seen) {}
        void Do() override { m_seen = m_kit.InputLocked(); }

    private:
        CommandTestKit& m_kit;
        bool& m_seen;
    };
    // The quit is posted before the probe, so the probe sees the state the quit has left. If the
    // probe never ran, lockedAtQuit would keep its false and the test would fail.
    kit.PostOnce(new CNavQuitProgramCommand());
    kit.PostOnce(new Probe(kit, lockedAtQuit));
    kit.Pump();
    EXPECT_TRUE(lockedAtQuit);
    EXPECT_TRUE(kit.InputLocked());
    EXPECT_FALSE(kit.Root()->IsRunning());
}

// The start-up-done flag is set, the command goes and its follow-up runs once however often
// the handler passes; a missing follow-up is none.
TEST_F(ProgramCommandTest, StartupDoneSetsTheFlagAndRunsItsFollowUpOnce)
{
    Install();
    int runs = 0;
    ASSERT_FALSE(GetGeneralHelper().IsStartDone());
    kit.Handler().AddCommand(new CNavStartupDoneCmd(new CountingCmd(&runs)));
    kit.Pump();
    // A second pump gives a command that had not been removed the chance to run again, which would
    // raise the count to 2.
    kit.Pump();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(GetGeneralHelper().IsStartDone());
    EXPECT_TRUE(kit.fillers.Waiting().empty());
    // The flag is still set from the first half; what this half adds is that a null follow-up
    // passes without a trace text.
    kit.Handler().AddCommand(new CNavStartupDoneCmd(nullptr));
    kit.Pump();
    EXPECT_TRUE(GetGeneralHelper().IsStartDone());
    EXPECT_TRUE(Texts().empty());
}

// Runs again on every pass while 485 is missing; once it appears the command ends.
TEST_F(ProgramCommandTest, SaveOrientationWaitsForObject485)
{
    // Counts the attempts and then hands on to the real Do(), so the waiting itself is unchanged.
    class CountingSave : public CNavSaveOrientationCmd {
    public:
        explicit CountingSave(int& runs) : m_runs(runs) {}
        void Do() override
        {
            ++m_runs;
            CNavSaveOrientationCmd::Do();
        }

    private:
        int& m_runs;
    };
    Install();
    int runs = 0;
    kit.PostOnce(new CountingSave(runs));
    for (int pass = 0; pass < 5; ++pass)
        kit.Pass();
    // Five passes must give at least one attempt each; more than one per pass is allowed.
    EXPECT_GE(runs, 5);
    // Sizes are 16.16 fixed point, so 10 << 16 stands for 10 pixels. The ID 485 is what ends the
    // waiting.
    new TestObject(0, 0, 10 << 16, 10 << 16, static_cast<CGUICompositeObject*>(main), 485);
    kit.Pump();
    // The count is frozen after the pump, and two further passes must not raise it.
    const int done = runs;
    kit.Pass();
    kit.Pass();
    EXPECT_EQ(runs, done);
    EXPECT_TRUE(Texts().empty());
}

// Without object 588 the demo start is reported; with it the player shows.
TEST_F(ProgramCommandTest, TheDemoPlayerStartsWhenItExists)
{
    Install();
    (new CNavStartDemoPlayerCmd())->Do();
    ASSERT_FALSE(Texts().empty());
    // Only the last text is compared, so other reports may come before it.
    EXPECT_EQ(Texts().back(), "ERROR: CNavStartDemoPlayerCmd::Do: Caught an exception.\n");
    kit.fillers.trace.texts.clear();
    // Gives the player a first frame without any real film: returning true says that there is one,
    // with frame time 100 and image 0.
    CNavDemoPlayer::SetFirstFrameSource([](int32_t& frameTime, int32_t& imageId) {
        frameTime = 100;
        imageId = 0;
        return true;
    });
    auto* player = new CNavDemoPlayer(0, 0, 320 << 16, 240 << 16, static_cast<CGUICompositeObject*>(main), 588);
    (new CNavStartDemoPlayerCmd())->Do();
    EXPECT_TRUE(GetDemoPlayerState().shown);
    EXPECT_FALSE(player->IsInvisible());
    // The player is stopped before its frame source is taken away. The source is static and would
    // otherwise reach into later tests.
    player->Stop();
    CNavDemoPlayer::SetFirstFrameSource(nullptr);
}

// The streamed forms read their fields; a newer class version is refused with each class's
// own text (the logbook command's names the popup handler).
TEST_F(ProgramCommandTest, TheStreamedFormsReadTheirFieldsAndRefuseANewerVersion)
{
    auto button = [](int32_t id, const std::string& command) {
        return "<CGUIButton ClassVersion='1' " + KitDialogs::Object(id, 0, 0, 10, 10) + ">" + command + "</CGUIButton>";
    };
    // 40 is the number in the dialog table and 400 the ID of the dialog object; the buttons 401 to
    // 406 each carry one streamed command.
    kit.dialogs.Add(
        40, 400,
        KitDialogs::Dialog(400, button(401, "<CNavShowTaskbarCommand ClassVersion='1' ShowTaskbar='true'/>") +
                                    button(402, "<CNavOpenLogbookCmd ClassVersion='1' PopupKind='3'/>") +
                                    button(403, "<CNavQuitProgramCommand ClassVersion='1'/>") +
                                    button(404, "<CIssueMP3PlayerCmd ClassVersion='1'/>") +
                                    button(405, "<CNavStartDemoPlayerCmd ClassVersion='1'/>") +
                                    button(406, "<CNavChangeResolutionCmd ClassVersion='1'/>")));
    const std::pair<std::string, std::string> refused[] = {
        {"<CNavShowTaskbarCommand ClassVersion='2' ShowTaskbar='false'/>", "CNavShowTaskbarCommand"},
        {"<CNavOpenLogbookCmd ClassVersion='2' PopupKind='0'/>", "CNavHandleLogbookPopupsCmd"},
        {"<CNavQuitProgramCommand ClassVersion='2'/>", "CNavQuitProgramCommand"},
        {"<CIssueMP3PlayerCmd ClassVersion='2'/>", "CIssueMP3PlayerCmd"},
        {"<CNavStartDemoPlayerCmd ClassVersion='2'/>", "CNavStartDemoPlayerCmd"},
        {"<CNavChangeResolutionCmd ClassVersion='2'/>", "CNavChangeResolutionCmd"},
    };
    // Each refused command gets a dialog of its own: number 41 holds object 410 with button 411,
    // and the sixth, number 46, holds 460 with 461.
    int32_t number = 41;
    for (const auto& [xml, name] : refused) {
        kit.dialogs.Add(number, number * 10, KitDialogs::Dialog(number * 10, button(number * 10 + 1, xml)));
        ++number;
    }
    Install();
    CGUIObject* dialog = kit.dialogs.Open(40);
    ASSERT_NE(dialog, nullptr);
    // The cast is unchecked, so only the IDs of the buttons declared above may be passed.
    auto command = [&](int32_t id) { return static_cast<CGUIButton*>(dialog->GetObjectByID(id))->GetCommand(); };
    auto* taskbar = dynamic_cast<CNavShowTaskbarCommand*>(command(401));
    ASSERT_NE(taskbar, nullptr);
    EXPECT_TRUE(taskbar->GetShow());
    auto* logbook = dynamic_cast<CNavOpenLogbookCmd*>(command(402));
    ASSERT_NE(logbook, nullptr);
    EXPECT_EQ(logbook->GetPopupKind(), 3);
    EXPECT_FALSE(logbook->IsSelfRemoving());
    EXPECT_NE(dynamic_cast<CNavQuitProgramCommand*>(command(403)), nullptr);
    EXPECT_NE(dynamic_cast<CIssueMP3PlayerCmd*>(command(404)), nullptr);
    EXPECT_NE(dynamic_cast<CNavStartDemoPlayerCmd*>(command(405)), nullptr);
    EXPECT_NE(dynamic_cast<CNavChangeResolutionCmd*>(command(406)), nullptr);
    delete dialog;

    // Counts from 41 again in the order of the first loop, because the number is the only link
    // between a row and its dialog file.
    number = 41;
    for (const auto& [xml, name] : refused) {
        SCOPED_TRACE(name);
        kit.fillers.trace.texts.clear();
        // Stays null when the loader throws, so a thrown refusal and a null result both count as
        // refused.
        CGUIObject* loaded = nullptr;
        try {
            loaded = CGUIFactory::GetInstance()->LoadDialogFromFile(GetDialogTable().GetDialogFilename(number));
        } catch (const CGUIException&) {
        }
        EXPECT_EQ(loaded, nullptr);
        delete loaded;
        ASSERT_FALSE(Texts().empty());
        // The class's own text has to come first; later texts are not compared.
        EXPECT_EQ(Texts().front(), "ERROR: " + name +
                                       "::ReadFromStream: Incompatible class version! Current version is 1, read "
                                       "version is 2.\n");
        ++number;
    }
}

// The settings store's commands: posted from any thread as the interface's one-shot commands,
// they set global property 2 and the demo player's inactivity span when the handler runs them.
TEST_F(ProgramCommandTest, TheCommandFactoryCarriesTheTwoSettingsIntoTheInterface)
{
    Install();
    InstallCommandFactory();
    std::shared_ptr<ICommandFactory> factory = ServiceSlot<ICommandFactory>::Get();
    ASSERT_NE(factory, nullptr);
    // Starts from 0 so that the 1 expected below can only come from the command.
    CGUIProperties::GetInstance()->SetGlobalIntegerProperty(2, 0);
    kit.Handler().AddCommand(factory->MakeStoreGlobalPropertyCommand(true));
    kit.Handler().AddCommand(factory->MakeDemoInactivityCommand(45000));
    kit.Pump();
    EXPECT_EQ(CGUIProperties::GetInstance()->GetGlobalIntegerProperty(2), 1);
    EXPECT_EQ(GetDemoPlayerState().inactivityTimeSpan, 45000);
    kit.Handler().AddCommand(factory->MakeStoreGlobalPropertyCommand(false));
    kit.Pump();
    EXPECT_EQ(CGUIProperties::GetInstance()->GetGlobalIntegerProperty(2), 0);
    EXPECT_TRUE(kit.fillers.Waiting().empty());
    EXPECT_TRUE(Texts().empty());
    // The factory sits in a process-wide slot, so it is taken out again, and the inactivity span
    // is set back to 0 for the tests that follow.
    UninstallCommandFactory();
    GetDemoPlayerState().inactivityTimeSpan = 0;
}

} // namespace
