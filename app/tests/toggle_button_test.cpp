// The toggle button: its images by state and on or off, clicks and copies with own commands.
#include <string>
#include <vector>

#include "app/controls/generic_button_toggle.h"
#include "app/tests/control_fixture.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_text.h"

namespace {

// Each test makes its toggle through MakeToggle or on the stack and destroys it itself, because
// the image use counts and the number of living commands are checked around that moment.
class ToggleButtonTest : public ControlTest {
protected:
    // Backgrounds: off normal 1, off focused 2, off pressed 3, on normal 4, on focused 5, on
    // pressed 6, disabled 7; icons: off 11, off pressed 12, on 13, on pressed 14, disabled 15.
    CNavGenericButtonToggle* MakeToggle(CGUICommand* command = nullptr)
    {
        // The origin is (10, 20) and the icon offset (4, 5), so an icon is drawn at (14, 25); the
        // box is 60 x 30.
        auto* toggle =
            new CNavGenericButtonToggle(Px(10), Px(20), Px(4), Px(5), Px(60), Px(30), tree->root, 7, command);
        toggle->SetBackgroundImages(1, 2, 3, 4, 5, 6, 7);
        toggle->SetIconImages(11, 12, 13, 14, 15);
        return toggle;
    }
    // Keeps the drawing order, so an expected {6, 14} also states that the background is drawn
    // before the icon.
    std::vector<int32_t> Ids(CGUIObject& object)
    {
        std::vector<int32_t> ids;
        for (const Blit& b : Blits(object))
            ids.push_back(b.id);
        return ids;
    }
    // Counts commands posted but not yet run, which lets a test tell posting apart from running.
    static uint32_t Waiting() { return CGUICommandHandler::GetInstance()->GetWaitingCount(); }
};

TEST_F(ToggleButtonTest, EachStateChoosesABackgroundAndAnIcon)
{
    struct Case {
        const char* name;
        bool on, keys, grayedOut, passive, pressed, focused;
        int32_t background, icon;
    };
    // The rows run by priority: disabled (grayed out or passive) beats pressed, and pressed beats
    // focused. Focus changes only the background, and only after a key event: an "on" toggle with
    // focus draws 5 after a key but 4 after the pointer, with icon 13 both times.
    const Case cases[] = {
        {"grayed out, on and pressed", true, true, true, false, true, false, 7, 15},
        {"passive and off", false, true, false, true, false, true, 7, 15},
        {"on, pressed and focused", true, true, false, false, true, true, 6, 14},
        {"on, focused after a key", true, true, false, false, false, true, 5, 13},
        {"on, focused after the pointer", true, false, false, false, false, true, 4, 13},
        {"on", true, true, false, false, false, false, 4, 13},
        {"off, pressed", false, true, false, false, true, false, 3, 12},
        {"off, focused after a key", false, true, false, false, false, true, 2, 11},
        {"off, focused after the pointer", false, false, false, false, false, true, 1, 11},
        {"off", false, true, false, false, false, false, 1, 11},
    };
    CNavGenericButtonToggle* toggle = MakeToggle();
    // One toggle serves all rows, so each row sets every input again, the kind of the last event
    // included; a value left out would leak in from the row before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.keys)
            KeyEvent();
        else
            PointerEvent();
        toggle->m_on = c.on;
        toggle->SetPassive(c.passive);
        SetState(*toggle, c.grayedOut, c.pressed, c.focused, false);
        EXPECT_EQ(Ids(*toggle), (std::vector<int32_t>{c.background, c.icon}));
    }
    ClearState();
    delete toggle;
}

TEST_F(ToggleButtonTest, TheIconKeepsItsSizeTimesTheImageFactors)
{
    // Image 11 is 20 x 10. The factor 0x18000 is 1.5 in 16.16 fixed point, so the icon's height
    // becomes 15 while its width stays 20; the background fills the 60 x 30 box whatever the
    // factor.
    tree->gfx.SetImageSize(11, 20, 10);
    CNavGenericButtonToggle* toggle = MakeToggle();
    ImageScaleY = 0x18000;
    EXPECT_EQ(Blits(*toggle),
              (std::vector<Blit>{{1, Px(10), Px(20), Px(60), Px(30)}, {11, Px(14), Px(25), Px(20), Px(15)}}));
    delete toggle;
}

TEST_F(ToggleButtonTest, AClickFlipsTheStateAndIsConsumedOnlyWithACommand)
{
    CNavGenericButtonToggle* toggle = MakeToggle();
    // Without a command the click still flips m_on, but returns false so that it counts as not
    // consumed.
    EXPECT_FALSE(toggle->DoClick(0, 0));
    EXPECT_TRUE(toggle->m_on);
    EXPECT_EQ(Waiting(), 0u);

    auto* command = new CountingCommand();
    toggle->SetCommand(command);
    EXPECT_TRUE(toggle->DoClick(0, 0));
    EXPECT_FALSE(toggle->m_on);
    // The click only queues the command; it runs in Process, which is why the run count is read
    // after that call.
    EXPECT_EQ(Waiting(), 1u);
    CGUICommandHandler::GetInstance()->Process();
    EXPECT_EQ(command->runs, 1);

    toggle->SetCommand(new CountingCommand()); // the first goes to the handler for removal
    EXPECT_EQ(CountingCommand::alive, 1);
    // The toggle takes its current command with it, so the count of living commands drops from 1
    // to 0.
    delete toggle;
    EXPECT_EQ(CountingCommand::alive, 0);
}

TEST_F(ToggleButtonTest, CopiesOfOneTemplateEachPostTheirOwnCommand)
{
    CNavGenericButtonToggle* templ = MakeToggle(new CountingCommand());
    templ->SetLabelText(CTextString("Sound"));
    templ->m_on = true;
    // A copy takes over the on state, the parent and the label text, but not the command, and its
    // label is a new one owned by the copy.
    auto* first = new CNavGenericButtonToggle(*templ);
    auto* second = new CNavGenericButtonToggle(*templ);
    EXPECT_EQ(first->GetCommand(), nullptr);
    EXPECT_TRUE(first->m_on);
    EXPECT_EQ(first->GetParent(), tree->root);
    EXPECT_EQ(first->GetLabel()->GetText().GetData(), std::string("Sound"));
    EXPECT_EQ(first->GetLabel()->GetOwner(), first);
    // The ids are the first and last of the backgrounds and of the icons. The template and its two
    // copies each hold their own use, hence 3.
    for (int32_t id : {1, 7, 11, 15})
        EXPECT_EQ(Uses(id), 3u) << id;

    auto* firstCommand = new CountingCommand();
    auto* secondCommand = new CountingCommand();
    first->SetCommand(firstCommand);
    second->SetCommand(secondCommand);
    // The template goes before the clicks, so the copies must work without it; the uses fall from
    // 3 to 2.
    delete templ;
    for (int32_t id : {1, 7, 11, 15})
        EXPECT_EQ(Uses(id), 2u) << id;
    EXPECT_TRUE(first->DoClick(0, 0));
    EXPECT_TRUE(second->DoClick(0, 0));
    CGUICommandHandler::GetInstance()->Process();
    // One run each shows that the commands are separate; a shared one would have counted both
    // clicks.
    EXPECT_EQ(firstCommand->runs, 1);
    EXPECT_EQ(secondCommand->runs, 1);
    EXPECT_EQ(Ids(*first), (std::vector<int32_t>{1, 11})); // flipped to off
    delete first;
    delete second;
    for (int32_t id : {1, 7, 11, 15})
        EXPECT_EQ(Uses(id), 0u) << id;
}

TEST_F(ToggleButtonTest, LabelsAcceptTextIdMinusOneAndRefuseBelow)
{
    CNavGenericButtonToggle toggle;
    // The refusal comes before a label is created, so GetLabel stays null afterwards.
    EXPECT_EQ(Thrown([&] { toggle.SetLabel(-2); }),
              "ERROR: CNavGenericButtonToggle::SetLabel: The given text ID is out of range.\n");
    EXPECT_EQ(toggle.GetLabel(), nullptr);
    // -1 is the lowest accepted id and is enough to create the label; the later call with 2 gives
    // that label the text "No".
    toggle.SetLabel(-1);
    ASSERT_NE(toggle.GetLabel(), nullptr);
    toggle.SetLabel(2);
    EXPECT_EQ(toggle.GetLabel()->GetText().GetData(), std::string("No"));
}

} // namespace
