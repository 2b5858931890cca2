/*
 * Runs the handlers of popups 32 and 34 on objects built in code and checks what they leave
 * behind: button commands, entry flags and the commands waiting in the queue. The button number
 * given to a handler selects its step: 0 prepares the popup, the others stand for an answer.
 * Handlers post their closing work instead of doing it at once, so a test either inspects the
 * waiting commands and deletes them, or pumps the queue to let them run. Objects are found by id,
 * so the ids set while building must match those the handlers look up.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/destroy_popup_cmd.h"
#include "app/commands/settings_popup_handlers.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/controls/scrollable_list.h"
#include "app/controls/selection_control.h"
#include "app/controls/settings_control.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "navmgmt/device/settings_dlg_formatter.h"
#include "navmgmt/search/search_control_cmds.h"

namespace {

// Popup 32 built in code: the two closing buttons, the list and a page button 77.
class SettingsPopupTest : public testing::Test {
protected:
    // Sizes are pixels shifted left by 16 bits, so 10 << 16 is ten pixels. Buttons 437 and 438
    // start with a null command, which lets a test see whether the handler reached them. No object
    // with id 77 is made here; the missing-page case relies on that.
    void Build(bool withList)
    {
        CGUICompositeObject* popup = kit.fillers.AddComposite(320);
        changed = new CGUIButton(0, 0, 10 << 16, 10 << 16, 0, popup, 437, nullptr);
        apply = new CGUIButton(0, 0, 10 << 16, 10 << 16, 0, popup, 438, nullptr);
        if (withList) {
            auto* list = new CNavScrollableList(0, 0, 100 << 16, 100 << 16, 0, popup, nullptr, {});
            list->SetID(439);
        }
    }
    // Matches a part of a trace text, so a prefix does not matter. Texts pile up in the trace, so
    // a caller that repeats a run clears them first.
    bool Reported(const std::string& text) const
    {
        for (const std::string& t : kit.fillers.trace.texts)
            if (t.find(text) != std::string::npos)
                return true;
        return false;
    }
    // Calls Do directly instead of queueing the handler, then releases it. Whatever Do posted is
    // still waiting when this returns, which is what the tests inspect.
    void Run(int32_t page, int32_t button)
    {
        auto* handler = new CNavHandleSettingsPopupCmd(ui::ObjectId(page), button, ui::OBJ_FADE_RECTANGLE);
        handler->Do();
        kit.Handler().RemoveCommand(handler);
    }
    CommandTestKit kit;
    CGUIButton* changed = nullptr;
    CGUIButton* apply = nullptr;
};

TEST_F(SettingsPopupTest, AMissingPageObjectOrListClosesThePopupBeforeAnyButtonIsSet)
{
    struct Case {
        bool withList;
        int32_t page;
        const char* text;
    };
    // Each case breaks one thing: the first has the list but asks for absent object 77, the second
    // leaves out the list. Page 0 counts as no page object, so it does not cause a failure by
    // itself.
    for (const Case& c : {Case{true, 77, "Pressd button not found, please check the Object ID !!\n"},
                          Case{false, 0, "CNavHandleSettingsPopupCmd::Do: One of the pointers is NULL.\n"}}) {
        kit.fillers.trace.texts.clear();
        // The popup of the previous pass has to go first, or two objects would carry id 320 and
        // the lookup could find the old one.
        if (CGUIObject* old = kit.Object(320))
            delete old;
        Build(c.withList);
        Run(c.page, 0);
        EXPECT_TRUE(Reported(c.text)) << c.page;
        EXPECT_EQ(changed->GetCommand(), nullptr);
        EXPECT_EQ(apply->GetCommand(), nullptr);
        // Giving up still has to take the popup down: one close is waiting, for dialog 32 and with
        // the fade rectangle the handler was given.
        std::vector<CNavDestroyPopupCmd*> closes = kit.fillers.WaitingOf<CNavDestroyPopupCmd>();
        ASSERT_EQ(closes.size(), 1u);
        EXPECT_EQ(closes[0]->GetDialogNumber(), 32);
        EXPECT_EQ(closes[0]->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
        // Drops the unrun close; otherwise the second pass would count two and fail.
        kit.Handler().DeleteAllCommands();
    }
}

TEST_F(SettingsPopupTest, TheClosingButtonsApplyOrReportTheCategoryAndClose)
{
    Build(true);
    // Step 0 equips the closing buttons with new handlers: 437 gets button number 5 and 438 gets
    // 4. The fade rectangle is passed on to the apply handler, since it is needed again when the
    // popup closes.
    Run(0, 0);
    auto* onChanged = dynamic_cast<CNavHandleSettingsPopupCmd*>(changed->GetCommand());
    auto* onApply = dynamic_cast<CNavHandleSettingsPopupCmd*>(apply->GetCommand());
    ASSERT_TRUE(onChanged && onApply);
    EXPECT_EQ(onChanged->GetButton(), 5);
    EXPECT_EQ(onApply->GetButton(), 4);
    EXPECT_EQ(onApply->GetFadeRectangle(), ui::OBJ_FADE_RECTANGLE);

    // Plays the apply button with a handler of its own instead of running the one stored on 438.
    // One answer leaves three commands waiting: apply the category, unsubscribe from events and
    // destroy the popup.
    Run(0, 4);
    EXPECT_EQ(kit.fillers.WaitingOf<CApplySettingsCategoryCmd>().size(), 1u);
    EXPECT_EQ(kit.fillers.WaitingOf<CUnsubscribeEventsCmd>().size(), 1u);
    EXPECT_EQ(kit.fillers.WaitingOf<CNavDestroyPopupCmd>().size(), 1u);
    kit.Handler().DeleteAllCommands();
}

// Popup 34 built in code around settings control 506 with the given entries' flags; the list's
// selection controls are made in code with the chosen flags (the fill's own load needs the
// resource pack's dialog 50).
class ChoicePopupTest : public testing::Test {
protected:
    ChoicePopupTest()
    {
        // The font parameter every code-built text reads.
        CGUIProperties::GetInstance()->SetGlobalFloatProperty(-19, 1.0f);
        popup = kit.fillers.AddComposite(340);
        // Starts hidden so that a test can tell that filling the popup makes it visible.
        popup->SetInvisible(true);
        new CGUIButton(0, 0, 10 << 16, 10 << 16, 0, popup, 432, nullptr);
        new CGUIButton(0, 0, 10 << 16, 10 << 16, 0, popup, 433, nullptr);
        new CGUITextField(0, 0, 10 << 16, 10 << 16, popup, CTextString("t"), nullptr, 434, 0);
        list = new CNavScrollableList(0, 0, 100 << 16, 100 << 16, 0, popup, nullptr, {});
        list->SetID(435);
        // The control hangs on the root and not on the popup, as the popup edits a control of the
        // page beneath it. The handlers reach it through kDefaultControlId, so it needs id 506.
        control = new CNavSettingsControl(0, 0, 400 << 16, 30 << 16, CTextString("Choice"), kit.Root(), 506, nullptr,
                                          400 << 16);
    }
    // Position links the two sides: the selection control at index i in the list answers for entry
    // i of the settings control. Both loops append, so a test that calls this again must empty the
    // control and the list first.
    void Entries(const std::vector<bool>& flags, const std::vector<bool>& chosen)
    {
        for (size_t i = 0; i < flags.size(); ++i)
            control->AddEntry(CTextString("e"), flags[i], 0);
        for (bool selected : chosen) {
            auto* choice = new CNavSelectionControl();
            choice->SetSelected(selected);
            list->AddEntry(choice, -1);
        }
    }
    std::vector<bool> Flags() const
    {
        std::vector<bool> flags;
        for (const CNavSettingsControl::Entry& e : control->GetEntries())
            flags.push_back(e.flag);
        return flags;
    }
    void Run(int32_t button)
    {
        auto* handler =
            new CNavHandleSettings2PopupCmd(CNavHandleSettings2PopupCmd::kDefaultControlId, button, ui::ObjectId{});
        handler->Do();
        kit.Handler().RemoveCommand(handler);
    }
    CommandTestKit kit;
    CGUICompositeObject* popup = nullptr;
    CNavScrollableList* list = nullptr;
    CNavSettingsControl* control = nullptr;
};

TEST_F(ChoicePopupTest, OkAppliesTheChoiceAndClosesThroughALaterHandler)
{
    // Entry 0 is set and the user has chosen entry 1. OK must move the flag, giving false, true,
    // false, and make 1 the current entry.
    Entries({true, false, false}, {false, true, false});
    Run(1);
    EXPECT_EQ(Flags(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(control->GetCurrentEntry(), 1);
    // OK does not post the destroy command itself. It posts a second handler with button 2, the
    // number cancel uses, and that one closes the popup when the queue is pumped.
    std::vector<CNavHandleSettings2PopupCmd*> closes = kit.fillers.WaitingOf<CNavHandleSettings2PopupCmd>();
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0]->GetButton(), 2);
    EXPECT_TRUE(kit.fillers.WaitingOf<CNavDestroyPopupCmd>().empty()) << "closed on the later pass";
    kit.Pump();
    EXPECT_EQ(control->GetID(), 0) << "object 506 gives its id back";
}

TEST_F(ChoicePopupTest, OkEndsTheSecondStateOfAControlShowingItsChoiceAsText)
{
    // The state changes only while the choices show as one text (mode 0, here by multiple
    // selection); a bar of steps (mode 2) keeps it off.
    struct Case {
        bool text;
        bool setBefore;
    } cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Entries appends, so leftovers of the first pass would shift the indices of the second.
        // The list is emptied from its end, which keeps the remaining indices valid.
        control->ClearEntries();
        while (list->GetEntryCount() > 0)
            list->RemoveEntry(list->GetEntryCount() - 1);
        Entries({true, false}, {true, true});
        if (c.text)
            control->SetMultipleSelection(true);
        else
            control->SetBar(2, 0, 0);
        // The control with a bar refuses the second state, so there the check after OK shows that
        // it stays off; with text it goes from on to off.
        control->SetSecondState(true);
        EXPECT_EQ(control->IsSecondState(), c.setBefore);
        Run(1);
        EXPECT_FALSE(control->IsSecondState());
        if (c.text)
            EXPECT_EQ(Flags(), (std::vector<bool>{true, true})) << "both chosen";
        // The closing handler posted by OK is dropped unrun, so the popup and its list survive for
        // the next pass.
        kit.Handler().DeleteAllCommands();
        // Handling OK can end with the control's id at 0, as the test above shows after pumping.
        // Putting 506 back lets the next pass find the control.
        control->SetID(506);
    }
}

TEST_F(ChoicePopupTest, CancelLeavesTheEntriesAndClosesPopup34)
{
    // The list's choice is the opposite of the entries, so a cancel that applied it by mistake
    // would change the flags.
    Entries({true, false}, {false, true});
    Run(2);
    EXPECT_EQ(Flags(), (std::vector<bool>{true, false}));
    // Unlike OK, cancel posts the destroy command straight away.
    std::vector<CNavDestroyPopupCmd*> closes = kit.fillers.WaitingOf<CNavDestroyPopupCmd>();
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0]->GetDialogNumber(), 34);
    kit.Handler().DeleteAllCommands();
}

TEST_F(ChoicePopupTest, AControlWithoutEntriesGivesAnEmptyVisibleList)
{
    // With no entries there are no selection controls to load, so filling works without the
    // resource pack.
    Run(0);
    EXPECT_EQ(list->GetEntryCount(), 0);
    EXPECT_FALSE(popup->IsInvisible());
    auto* ok = dynamic_cast<CGUIButton*>(kit.Object(433));
    auto* onOk = ok ? dynamic_cast<CNavHandleSettings2PopupCmd*>(ok->GetCommand()) : nullptr;
    ASSERT_TRUE(onOk);
    // Filling also equips OK: button 433 now holds a handler with button number 1, the step the OK
    // tests run directly.
    EXPECT_EQ(onOk->GetButton(), 1);
    EXPECT_TRUE(kit.fillers.WaitingOf<CNavDestroyPopupCmd>().empty()) << "nothing failed";
}

} // namespace
