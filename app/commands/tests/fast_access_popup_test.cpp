// The fast access popup's handler with recording fillers and popup closing: the close order
// (search stopped and removed, roll menu closed, popup deleted by the follow-up), button 1
// without the popup, the start's search and title filler, the choice ending the search
// before the switch to the map, a failure closing popup 39, and the stream form.
#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "app/builders.h"
#include "app/commands/destination_command_builders.h"
#include "app/commands/fast_access_popup.h"
#include "app/commands/roll_menu_commands.h"
#include "app/commands/switch_dialog_command.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/dialog_table.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "navmgmt/search/search_control_cmds.h"
#include "navmgmt/search/search_result_cmds.h"
#include "navmgmt/search/search_session_manager.h"

namespace {

// Notes its name in the shared log when it runs, so a test can tell a command that ran from one
// that was merely posted. The log is held by reference and has to outlive the command's run.
class Recorded : public CGUICommand {
public:
    Recorded(std::vector<std::string>& log, std::string name) : CGUICommand(0), log(log), name(std::move(name)) {}
    void Do() override { log.push_back(name); }
    std::vector<std::string>& log;
    std::string name;
};

// Gives the handler recording builders, whose commands are named after their arguments, and a
// fresh search session manager. Both are shared beyond the fixture, so the destructor takes them
// down again. Posted() shows what a handler posted, runs shows what then ran.
class FastAccessPopupTest : public testing::Test {
protected:
    FastAccessPopupTest()
    {
        CSearchSessionManager::RestartForTesting();
        InstallDestinationCommandBuilders();
        CAppBuilders& builders = GetAppBuilders();
        builders.fastAccessPopupFillerCmd.Install(
            [this](int32_t target) { return new Recorded(runs, "list filler " + std::to_string(target)); });
        builders.fastAccessPopupTitleFillerCmd.Install(
            [this](int32_t target) { return new Recorded(runs, "title filler " + std::to_string(target)); });
        // The follow-up argument is ignored; the name holds dialog, fade rectangle and the
        // keyboard flag as 0 or 1, so 39, 7 and false read "destroy 39 7 0".
        builders.navDestroyPopupCmd.Install([this](int32_t dialog, int32_t fade, bool keyboard, CGUICommand*) {
            return new Recorded(runs, "destroy " + std::to_string(dialog) + " " + std::to_string(fade) + " " +
                                          std::to_string(keyboard));
        });
    }
    ~FastAccessPopupTest() override
    {
        CAppBuilders& builders = GetAppBuilders();
        // The builders hold lambdas that capture this fixture, so they are emptied before it goes;
        // a later call would otherwise reach a dead object.
        builders.fastAccessPopupFillerCmd.Install({});
        builders.fastAccessPopupTitleFillerCmd.Install({});
        builders.navDestroyPopupCmd.Install({});
        UninstallDestinationCommandBuilders();
        CSearchSessionManager::RestartForTesting();
    }
    // Runs the handler's Do and names what it posted, in running order.
    std::vector<std::string> Posted(CGUICommand* command)
    {
        // Do() is called directly, so what it posts stays waiting and can be listed. The list
        // covers everything waiting, so a test must drain earlier commands first to get an exact
        // match.
        command->Do();
        std::vector<std::string> names;
        for (CGUICommand* waiting : kit.fillers.Waiting())
            names.push_back(dynamic_cast<Recorded*>(waiting) ? dynamic_cast<Recorded*>(waiting)->name
                                                             : std::string(typeid(*waiting).name()));
        return names;
    }
    // Spells a type the way Posted() does for commands other than Recorded, so the comparison
    // holds whatever form typeid gives the name.
    template <class T> static std::string Name() { return typeid(T).name(); }
    bool Reported(const std::string& text) const
    {
        const auto& texts = kit.fillers.trace.texts;
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    CommandTestKit kit;
    std::vector<std::string> runs;
};

TEST_F(FastAccessPopupTest, CloseEndsTheSearchThenTheRollMenuAndItsFollowUpDeletesThePopup)
{
    auto* close = new CNavHandleFastAccessPopupCmd(0, 42, ui::ObjectId{7});
    EXPECT_EQ(Posted(close), (std::vector<std::string>{Name<NavigationManagement::CStopCurSearchCmd>(),
                                                       Name<CRemoveSearchCmd>(), Name<CNavCloseRollMenuCommand>()}));
    // Empties the queue, so that the empty lists expected below speak for button 1 alone.
    kit.Pump();
    kit.Handler().RemoveCommand(close);

    // The roll menu's follow-up: button 1 deletes the popup, and without it does nothing.
    kit.fillers.AddComposite(CNavHandleFastAccessPopupCmd::kPopupId);
    auto* remove = new CNavHandleFastAccessPopupCmd(1, 0, ui::ObjectId{});
    // Do() deletes the popup itself without posting anything, so it is gone before any pump. The
    // second call on the same command finds no popup and must pass quietly.
    EXPECT_TRUE(Posted(remove).empty());
    EXPECT_EQ(kit.Object(CNavHandleFastAccessPopupCmd::kPopupId), nullptr);
    EXPECT_TRUE(Posted(remove).empty());
    kit.Handler().RemoveCommand(remove);
}

TEST_F(FastAccessPopupTest, StartSearchesTheCategoryWithThePopupsFillers)
{
    auto* start = new CNavHandleFastAccessPopupCmd(2, 1, ui::ObjectId{7});
    EXPECT_EQ(Posted(start), (std::vector<std::string>{Name<CStartSearchCmd>(), "title filler 509"}));
    kit.Pump();
    // The title filler is the one recorded command that ran; a list filler would have added its
    // own entry to runs.
    EXPECT_EQ(runs, std::vector<std::string>{"title filler 509"});
    kit.Handler().RemoveCommand(start);
}

TEST_F(FastAccessPopupTest, ChooseEndsAndRemovesTheSearchBeforeTheSwitchToTheMap)
{
    auto* choose = new CNavHandleFastAccessPopupCmd(3, 42, ui::ObjectId{7});
    // The index is set and the result selected while the search still exists; stopping and
    // removing it comes after, and the dialog switch last.
    EXPECT_EQ(Posted(choose), (std::vector<std::string>{Name<CSetSelectedIndexCmd>(), Name<CSelectSearchResultCmd>(),
                                                        Name<NavigationManagement::CStopCurSearchCmd>(),
                                                        Name<CRemoveSearchCmd>(), Name<CNavSwitchDialogCommand>()}));
    auto* toMap = kit.fillers.WaitingOf<CNavSwitchDialogCommand>().at(0);
    EXPECT_EQ(toMap->GetSourceDialog(), 9);
    EXPECT_EQ(toMap->GetTargetDialog(), 3);
    EXPECT_EQ(toMap->GetTriggerId(), 519);
    // Through the dialog history: the map's history entry sets up its map mode, which ends the
    // input block; straight to the map the block stayed over an empty map.
    EXPECT_TRUE(toMap->GetCheck());
    // Dropped without running: the test is about what was posted and in which order, not about the
    // switch itself.
    kit.Handler().DeleteAllCommands();
}

TEST_F(FastAccessPopupTest, AFailureReportsAndClosesPopupThirtyNine)
{
    // With an empty builder the title filler cannot be made, so Do() fails inside, and its catch
    // must report and close the popup.
    GetAppBuilders().fastAccessPopupTitleFillerCmd.Install({});
    auto* start = new CNavHandleFastAccessPopupCmd(2, 1, ui::ObjectId{7});
    Posted(start);
    kit.Pump();
    EXPECT_TRUE(Reported("ERROR: CNavHandleFastAccessPopupCmd::Do: Caught an exception while executingthis "
                         "command with given ID 2 .\n"));
    // Just the closing was recorded: dialog 39, the handler's own fade rectangle 7 and no
    // keyboard.
    EXPECT_EQ(runs, (std::vector<std::string>{"destroy 39 7 0"}));
    kit.Handler().RemoveCommand(start);
}

TEST_F(FastAccessPopupTest, StreamFormReadsTheFadeRectangleBeforeTheValue)
{
    kit.dialogs.Add(12, 120,
                    KitDialogs::Dialog(120, "<CGUIButton ClassVersion='1' " + KitDialogs::Object(121, 0, 0, 10, 10) +
                                                "><CNavHandleFastAccessPopupCmd ClassVersion='1' Button='3' "
                                                "FadeRectangleID='8' Value='42'/></CGUIButton>"));
    kit.dialogs.Install();
    CGUIObject* loaded = kit.dialogs.Open(12);
    ASSERT_NE(loaded, nullptr);
    auto* handler = dynamic_cast<CNavHandleFastAccessPopupCmd*>(
        dynamic_cast<CGUIButton*>(loaded->GetObjectByID(121))->GetCommand());
    ASSERT_NE(handler, nullptr);
    // The three values differ, so fields read in the wrong order would show up here.
    EXPECT_EQ(handler->GetButton(), 3);
    EXPECT_EQ(handler->GetFadeRectangle(), 8);
    EXPECT_EQ(handler->GetValue(), 42);
}

} // namespace
