#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/destroy_popup_cmd.h"
#include "app/commands/settings_popup_handlers.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/controls/scrollable_list.h"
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
    void Build(bool withList)
    {
        CGUICompositeObject* popup = kit.fillers.AddComposite(320);
        changed = new CGUIButton(0, 0, 10 << 16, 10 << 16, 0, popup, 437, nullptr);
        apply = new CGUIButton(0, 0, 10 << 16, 10 << 16, 0, popup, 438, nullptr);
        if (withList) {
            auto* list = new CNavScrollableList(0, 0, 100 << 16, 100 << 16, 0, popup, nullptr, false, 0, false, false,
                                                false, false);
            list->SetID(439);
        }
    }
    bool Reported(const std::string& text) const
    {
        for (const std::string& t : kit.fillers.trace.texts)
            if (t.find(text) != std::string::npos) return true;
        return false;
    }
    void Run(int32_t page, int32_t button)
    {
        auto* handler = new CNavHandleSettingsPopupCmd(page, button, 2);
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
    for (const Case& c : {Case{true, 77, "Pressd button not found, please check the Object ID !!\n"},
                          Case{false, 0, "CNavHandleSettingsPopupCmd::Do: One of the pointers is NULL.\n"}}) {
        kit.fillers.trace.texts.clear();
        if (CGUIObject* old = kit.Object(320)) delete old;
        Build(c.withList);
        Run(c.page, 0);
        EXPECT_TRUE(Reported(c.text)) << c.page;
        EXPECT_EQ(changed->GetCommand(), nullptr);
        EXPECT_EQ(apply->GetCommand(), nullptr);
        std::vector<CNavDestroyPopupCmd*> closes = kit.fillers.WaitingOf<CNavDestroyPopupCmd>();
        ASSERT_EQ(closes.size(), 1u);
        EXPECT_EQ(closes[0]->GetDialogNumber(), 32);
        EXPECT_EQ(closes[0]->GetFadeRectangleId(), 2);
        kit.Handler().DeleteAllCommands();
    }
}

TEST_F(SettingsPopupTest, TheClosingButtonsApplyOrReportTheCategoryAndClose)
{
    Build(true);
    Run(0, 0);
    auto* onChanged = dynamic_cast<CNavHandleSettingsPopupCmd*>(changed->GetCommand());
    auto* onApply = dynamic_cast<CNavHandleSettingsPopupCmd*>(apply->GetCommand());
    ASSERT_TRUE(onChanged && onApply);
    EXPECT_EQ(onChanged->GetButton(), 5);
    EXPECT_EQ(onApply->GetButton(), 4);
    EXPECT_EQ(onApply->GetFadeRectangle(), 2);

    Run(0, 4);
    EXPECT_EQ(kit.fillers.WaitingOf<CApplySettingsCategoryCmd>().size(), 1u);
    EXPECT_EQ(kit.fillers.WaitingOf<CUnsubscribeEventsCmd>().size(), 1u);
    EXPECT_EQ(kit.fillers.WaitingOf<CNavDestroyPopupCmd>().size(), 1u);
    kit.Handler().DeleteAllCommands();
}

} // namespace
