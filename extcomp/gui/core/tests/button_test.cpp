/*
 * Checks what a click on a button does and what the button draws. A click, direct or by Enter
 * through the event handler, posts the button's command, and a later Process of the command
 * handler runs it; without a command the click by key goes on to the parent. When a button is
 * deleted or gets another command, the handler deletes the old one, at once or after the run that
 * still waits. Drawing is compared as the list of recorded graphics calls.
 */
#include "extcomp/gui/core/gui_button.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "extcomp/gui/core/tests/support/recording_receiver.h"
#include "extcomp/gui/core/tests/text_fixture.h"

namespace {

// Writes "name" into the log for each run and "~name" when deleted.
class LoggedCommand : public CGUICommand {
public:
    LoggedCommand(std::string& log, std::string name) : CGUICommand(5), m_log(log), m_name(std::move(name)) {}
    ~LoggedCommand() override { m_log += "~" + m_name + " "; }
    void Do() override { m_log += m_name + " "; }

private:
    // Held by reference: the string must outlive the command, whose destructor still writes into
    // it.
    std::string& m_log;
    std::string m_name;
};

using ButtonTest = TextTest;

void PressEnter(CGUIEventHandler& handler)
{
    CGUIKeyEvent enter(CGUIEvent::kKeyDown, 0, CGUIEvent::kEnter);
    handler.HandleEvent(&enter);
}

TEST_F(ButtonTest, AButtonWithoutCommandPassesTheClickToItsParent)
{
    ReceiverLog log;
    auto* parent = new RecordingComposite("parent", &log, Px(0), Px(0), Px(200), Px(100), tree->root, 1);
    auto* button = new CGUIButton(Px(10), Px(10), Px(80), Px(30), 0, parent, 2, nullptr);
    // Called directly, DoClick reports false and leaves the parent alone. The single line in the
    // log comes from Enter, where the unhandled click is passed on.
    EXPECT_FALSE(button->DoClick(-1, -1));
    tree->handler->SetFocusedObject(button);
    PressEnter(*tree->handler);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"parent.DoClick(-1,-1)"}));
}

TEST_F(ButtonTest, TwoClicksBeforeAPassPostTheCommandOnce)
{
    std::string log;
    ReceiverLog parentLog;
    auto* parent = new RecordingComposite("parent", &parentLog, Px(0), Px(0), Px(200), Px(100), tree->root, 1);
    auto* button = new CGUIButton(Px(10), Px(10), Px(80), Px(30), 0, parent, 2, new LoggedCommand(log, "go"));
    tree->handler->SetFocusedObject(button);
    PressEnter(*tree->handler);
    // The command still waits from Enter, so the handler does not queue it again, yet the button
    // answers true because it has a command to take the click.
    EXPECT_TRUE(button->DoClick(Px(20), Px(20)));
    CGUICommandHandler::GetInstance()->Process();
    EXPECT_EQ(log, "go ");
    EXPECT_TRUE(parentLog.lines.empty());
    delete parent; // before the log its command writes into
}

TEST_F(ButtonTest, DeletingAButtonHandsItsCommandToTheHandler)
{
    CGUICommandHandler& commands = *CGUICommandHandler::GetInstance();
    std::string log;
    // An idle command goes at once.
    delete new CGUIButton(0, 0, Px(80), Px(30), 0, tree->root, 1, new LoggedCommand(log, "idle"));
    EXPECT_EQ(log, "~idle ");

    // A waiting one runs once more and goes then.
    log.clear();
    auto* button = new CGUIButton(0, 0, Px(80), Px(30), 0, tree->root, 1, new LoggedCommand(log, "waiting"));
    button->DoClick(-1, -1);
    delete button;
    EXPECT_EQ(log, "");
    commands.Process();
    EXPECT_EQ(log, "waiting ~waiting ");
    EXPECT_EQ(commands.GetIdleCount() + commands.GetWaitingCount() + commands.GetCompletedCount(), 0u);
}

TEST_F(ButtonTest, ReplacingTheCommand)
{
    std::string log;
    auto* first = new LoggedCommand(log, "first");
    CGUIButton button(0, 0, Px(80), Px(30), 0, nullptr, 1, first);
    // Setting the command it already has must not delete it, or the button would be left with a
    // freed one.
    button.SetCommand(first);
    EXPECT_EQ(log, "");
    // The idle first command is deleted on the spot and without a run. The second one goes with
    // the button at the end of the test, and log is declared first so that it still exists then.
    button.SetCommand(new LoggedCommand(log, "second"));
    EXPECT_EQ(log, "~first ");
    EXPECT_EQ(CGUICommandHandler::GetInstance()->GetWaitingCount(), 0u);
}

TEST_F(ButtonTest, Labels)
{
    // Text ID 0 and an empty text both mean no label object at all, so GetLabel gives null.
    CGUIButton none(0, 0, Px(80), Px(30), 0, tree->root, 1, nullptr);
    EXPECT_EQ(none.GetLabel(), nullptr);
    CGUIButton empty(0, 0, Px(80), Px(30), CTextString(), tree->root, 1, nullptr);
    EXPECT_EQ(empty.GetLabel(), nullptr);

    CGUIButton byId(0, 0, Px(80), Px(30), 1, tree->root, 1, nullptr);
    ASSERT_NE(byId.GetLabel(), nullptr);
    EXPECT_STREQ(byId.GetLabel()->GetText().GetData(), "Yes");
    EXPECT_EQ(byId.GetLabel()->GetOwner(), &byId);

    // -1 is the string-text id: a label waiting for its string.
    CGUIButton stringLabel(0, 0, Px(80), Px(30), -1, tree->root, 1, nullptr);
    ASSERT_NE(stringLabel.GetLabel(), nullptr);
    EXPECT_FALSE(stringLabel.GetLabel()->HasTextID());
    EXPECT_THROW(CGUIButton(0, 0, Px(80), Px(30), -2, tree->root, 1, nullptr), CGUIException);

    // The button has had no label so far; setting an ID creates one. The refused -2 further down
    // leaves the label as it was, so "Later" stays.
    none.SetLabel(2);
    EXPECT_STREQ(none.GetLabel()->GetText().GetData(), "No");
    none.SetLabelText("Later");
    EXPECT_FALSE(none.GetLabel()->HasTextID());
    EXPECT_THROW(none.SetLabel(-2), CGUIException);
    EXPECT_STREQ(none.GetLabel()->GetText().GetData(), "Later");
    empty.SetLabelText("Now");
    EXPECT_STREQ(empty.GetLabel()->GetText().GetData(), "Now");
}

TEST_F(ButtonTest, BarsOfEachState)
{
    auto* button = new CGUIButton(Px(10), Px(20), Px(100), Px(30), 0, tree->root, 1, nullptr);
    struct Case {
        const char* state;
        // Coordinates are recorded as pixels times 65536. The rectangle runs from 1638400 = 25 to
        // 6225920 = 95, that is 10 + 15 to 110 - 15, and the ellipses (9, 19)-(40, 50) and (80,
        // 19)-(111, 50) close its ends.
        std::vector<std::string> calls;
    };
    // A bar 100 x 30 at (10, 20): r = 15.
    const std::vector<std::string> bar = {"FillRect 1638400 1310720 6225920 3276800",
                                          "FillEllipse 589824 1245184 2621440 3276800 1",
                                          "FillEllipse 5242880 1245184 7274496 3276800 1"};
    auto with = [&](const char* colour, std::vector<std::string> calls) {
        calls.insert(calls.begin(), colour);
        return calls;
    };
    std::vector<std::string> pressed = with("Colour 0 255 0", bar);
    // Inner bar: rectangle (27, 23)-(93, 48), ends (12, 22)-(38, 48) and (82, 22)-(108, 48).
    const std::vector<std::string> inner = with("Colour 0 0 255", {"FillRect 1769472 1507328 6094848 3145728",
                                                                   "FillEllipse 786432 1441792 2490368 3145728 1",
                                                                   "FillEllipse 5373952 1441792 7077888 3145728 1"});
    pressed.insert(pressed.end(), inner.begin(), inner.end());
    const Case cases[] = {
        {"normal", with("Colour 255 0 0", bar)},
        {"focused", with("Colour 0 0 255", bar)},
        {"highlighted", with("Colour 0 0 255", bar)},
        {"pressed", pressed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const std::string state = c.state;
        // All three are set in each round, since the handler would otherwise keep the object of
        // the previous state.
        tree->handler->SetFocusedObject(state == "focused" ? button : nullptr);
        tree->handler->SetHighlightedObject(state == "highlighted" ? button : nullptr);
        tree->handler->SetPressedObject(state == "pressed" ? button : nullptr);
        tree->gfx.Clear();
        EXPECT_TRUE(button->DoDraw());
        EXPECT_EQ(tree->gfx.calls, c.calls);
    }
}

TEST_F(ButtonTest, TheLabelIsDrawnOnTheBar)
{
    CGUIButton button(Px(10), Px(20), Px(100), Px(30), "OK", tree->root, 1, nullptr);
    tree->gfx.Clear();
    button.DoDraw();
    // Four calls draw the bar: its colour, the rectangle and two ellipses. The label adds its own
    // colour and the text, recorded at the button's corner, 655360 = 10 and 1310720 = 20.
    ASSERT_EQ(tree->gfx.calls.size(), 6u);
    EXPECT_EQ(tree->gfx.calls[4], "Colour 16 32 48");
    EXPECT_EQ(tree->gfx.calls[5], "DrawText 655360 1310720 OK");
}

// A button outside the tree may outlive the root and its command handler.
TEST_F(ButtonTest, AButtonOutlivingTheRootLeavesItsCommandAlone)
{
    std::string log;
    auto button = std::make_unique<CGUIButton>(0, 0, Px(80), Px(30), 1, nullptr, 1, new LoggedCommand(log, "c"));
    // Resetting the tree takes the command handler and with it the idle command, so the button is
    // left with a pointer it must not follow when it goes.
    tree.reset();
    EXPECT_EQ(log, "~c ");
    button.reset();
    EXPECT_EQ(log, "~c ");
}

} // namespace
