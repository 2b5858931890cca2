/*
 * Runs the logbook popup handler against a popup assembled in code and checks the commands it
 * posts rather than their effects. Build hangs the wanted fields under object 420, RunOnce carries
 * out one button value, and the kit's list of waiting commands shows the result. Button 0 starts a
 * trip and closes dialog 42, 1 updates it and closes 43, 2 ends it and closes 44. No test pumps a
 * pass, so posted commands stay queued for inspection.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/destroy_popup_cmd.h"
#include "app/commands/logbook_popup_commands.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/controls/db_text_field.h"
#include "app/controls/settings_control.h"
#include "app/controls/two_line_text_field_store.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_properties.h"
#include "navmgmt/device/logbook_cmds.h"

namespace {

// A logbook popup built in code (object 420): the mileage field 562 (a store field), the
// comment field 561 and the purpose control 563 on its third entry, each when asked.
class LogbookPopupTest : public testing::Test {
protected:
    LogbookPopupTest()
    {
        // The font parameter every code-built text reads.
        CGUIProperties::GetInstance()->SetGlobalFloatProperty(-19, 1.0f);
    }
    // Clears the commands the tests left queued while kit, a member, still exists.
    ~LogbookPopupTest() override { kit.Handler().DeleteAllCommands(); }

    // Positions and sizes are whole numbers shifted left by 16 bits. The mileage member is set
    // only when that field is built; otherwise it keeps its former value.
    CGUICompositeObject* Build(bool withMileage, bool withComment, bool withPurpose)
    {
        CGUICompositeObject* popup = kit.fillers.AddComposite(420);
        if (withMileage)
            mileage = new CNav2LineTextFieldStore(0, 0, 100 << 16, 30 << 16, popup, 562, 0, 100 << 16, 5,
                                                  CTextString(""), 0, 0, false, 0, 0, 0, 0, true, 0);
        if (withComment)
            new CNavExtended2LineTextField(0, 40 << 16, 100 << 16, 30 << 16, popup, 561, 0, 100 << 16,
                                           CTextString("Comment"), false, CTextString(""), true, 0, 0, false, 0);
        if (withPurpose) {
            auto* purpose = new CNavSettingsControl(0, 80 << 16, 400 << 16, 30 << 16, CTextString("Purpose"), popup,
                                                    563, nullptr, 400 << 16);
            // The entries are added first, so that index 2 exists when it is selected.
            for (int i = 0; i < 3; ++i)
                purpose->AddEntry(CTextString("p"), false, 0);
            purpose->SetCurrentEntry(2);
        }
        return popup;
    }
    // Calls Do directly instead of posting the handler, so whatever it posts is still waiting on
    // return.
    void RunOnce(int32_t button, int32_t popupObject)
    {
        auto* handler = new CNavHandleLogbookPopupsCmd(button, ui::ObjectId(popupObject));
        handler->Do();
        kit.Handler().RemoveCommand(handler);
    }

    CommandTestKit kit;
    CNav2LineTextFieldStore* mileage = nullptr;
};

TEST_F(LogbookPopupTest, WithoutThePopupOrAnInputNothingHappens)
{
    struct Case {
        int32_t popupObject;
        bool mileage, comment, purpose;
        int32_t button;
    };
    // The first four cases name an object that does not exist (0 or 421). The rest lack one input:
    // starting needs mileage and purpose, updating needs the comment.
    for (const Case& c : {Case{0, true, true, true, 0}, Case{0, true, true, true, 1}, Case{0, true, true, true, 2},
                          Case{421, true, true, true, 2}, Case{420, false, true, true, 0},
                          Case{420, true, true, false, 0}, Case{420, true, false, true, 1}}) {
        CGUICompositeObject* popup = Build(c.mileage, c.comment, c.purpose);
        RunOnce(c.button, c.popupObject);
        EXPECT_TRUE(kit.fillers.Waiting().empty()) << c.popupObject << " " << c.button;
        EXPECT_TRUE(kit.fillers.trace.texts.empty());
        // Button 0 turns this flag on when it succeeds, so a missing purpose must be noticed
        // before the mileage field is changed.
        if (mileage)
            EXPECT_FALSE(mileage->m_strictEntry);
        // The field goes with its popup. Without the reset, the fifth case, which builds no
        // mileage field, would read a deleted object.
        delete popup;
        mileage = nullptr;
    }
}

TEST_F(LogbookPopupTest, EndingATripPostsOnlyTheClosingWhichFinishesTheTripAfterwards)
{
    Build(true, true, true);
    RunOnce(2, 420);
    std::vector<CGUICommand*> waiting = kit.fillers.Waiting();
    // One waiting command means the trip's end is not posted beside the closing; it travels as the
    // closing's follow-up.
    ASSERT_EQ(waiting.size(), 1u);
    auto* close = dynamic_cast<CNavDestroyPopupCmd*>(waiting[0]);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetDialogNumber(), 44);
    EXPECT_EQ(close->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
    EXPECT_TRUE(close->GetDestroyKeyboard());
    EXPECT_NE(dynamic_cast<CFinishLogbookTripCmd*>(close->GetFollowUpCommand()), nullptr);
}

// Empty entries are texts like any other: the trip is started or updated and the popup closes.
TEST_F(LogbookPopupTest, EmptyTextsStillStartAndUpdateTheTrip)
{
    Build(true, true, true);
    RunOnce(0, 420);
    EXPECT_TRUE(mileage->m_strictEntry);
    EXPECT_EQ(kit.fillers.WaitingOf<CStartLogbookTripCmd>().size(), 1u);
    // The first closing has not run yet, so the popup is still there for the second button.
    RunOnce(1, 420);
    EXPECT_EQ(kit.fillers.WaitingOf<CLogbookEntryCmd>().size(), 1u);
    std::vector<CNavDestroyPopupCmd*> closes = kit.fillers.WaitingOf<CNavDestroyPopupCmd>();
    ASSERT_EQ(closes.size(), 2u);
    EXPECT_EQ(closes[0]->GetDialogNumber(), 42);
    EXPECT_EQ(closes[1]->GetDialogNumber(), 43);
    for (CNavDestroyPopupCmd* close : closes) {
        EXPECT_EQ(close->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
        EXPECT_TRUE(close->GetDestroyKeyboard());
        EXPECT_EQ(close->GetFollowUpCommand(), nullptr);
    }
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

} // namespace
