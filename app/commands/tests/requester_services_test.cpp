/*
 * Checks that requests made through navigation management and the map dialog turn into popups and
 * that their answers are run or dropped as they should be. Each request only takes effect in the
 * pump after it, and so does each click. The answers write to the kit's shared log when they run
 * and when they are destroyed, so one event list shows the choice, the order and the end of every
 * answer.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/requester_services.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/commands/tests/support/requester_kit.h"
#include "app/mapscreen/app_map_dialog.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_text.h"
#include "navmgmt/frame/interface_services.h"
#include "navmgmt/frame/nav_formatter.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"
#include "poi/search_result_model.h"

namespace {

using Events = std::vector<std::string>;

class RequesterServiceTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The message box dialogs have to be added before the dialogs are installed. The trace is
        // cleared last, so that texts from this preparation do not count.
        box.AddMessageBoxDialogs();
        kit.dialogs.Install();
        kit.fillers.trace.texts.clear();
    }
    CommandTestKit kit;
    // Built on the kit, so it is declared after it and destroyed before it.
    RequesterKit box{kit};
};

// Navigation management's message and question come up as message boxes with their flags (fade,
// scrollable, one-shot); a list whose answer is no list choice is refused and the answer goes.
TEST_F(RequesterServiceTest, NavigationManagementsRequestsBecomeRequesters)
{
    ASSERT_TRUE(ServiceSlot<INavRequesters>::Get());
    // Taken before the first request and compared after the requests below, to show that none
    // leaves a registration behind.
    const uint32_t before = box.Registered();
    navmgmt::ShowMessage(CTextString("Nothing found."), 2, CTextString("OK"), new LoggedAnswer(box.log, "ok"),
                         INavRequesters::Flags{{1, 0, 1}});
    kit.Pump();
    ASSERT_NE(box.Button(0), nullptr);
    EXPECT_EQ(box.Button(1), nullptr);
    EXPECT_STREQ(box.Button(0)->GetLabel()->GetText().GetData(), "OK");
    box.Click(0);
    kit.Pump();

    navmgmt::ShowQuestion(CTextString("Delete?"), 3, CTextString("Yes"), new LoggedAnswer(box.log, "yes"),
                          CTextString("No"), new LoggedAnswer(box.log, "no"), INavRequesters::Flags{{1, 0, 1}});
    kit.Pump();
    ASSERT_NE(box.Button(1), nullptr);
    EXPECT_STREQ(box.Button(1)->GetLabel()->GetText().GetData(), "No");
    box.Click(1);
    kit.Pump();
    EXPECT_EQ(box.Popup(), nullptr);
    // Clicking button 1 chooses "no": the box closes, the unchosen "yes" is destroyed without
    // running, then "no" runs and is destroyed.
    EXPECT_EQ(box.log->events,
              (Events{"open", "close", "run ok", "gone ok", "open", "close", "gone yes", "run no", "gone no"}));
    EXPECT_EQ(box.Registered(), before);

    box.log->events.clear();
    navmgmt::ShowList(CTextString("Maps"), CTextString("Back"), CTextString(), new LoggedAnswer(box.log, "list"),
                      std::make_unique<CNavFormatter>(), std::make_unique<CSearchResultModel>(L"maps", 0));
    kit.Pump();
    // No "open" and no "run": the refused request still took over its answer and destroyed it.
    EXPECT_EQ(box.log->events, (Events{"gone list"}));
    EXPECT_EQ(kit.fillers.trace.texts,
              (std::vector<std::string>{"ERROR: CRequesterService::ShowList: The answer or the formatter does not "
                                        "suit a list box.\n"}));
    EXPECT_EQ(box.Registered(), before);
}

// The frame's wait-for-GPS request shows the wait box, with the second button when given.
TEST_F(RequesterServiceTest, TheMapDialogShowsTheWaitBox)
{
    GetRequesterBuilders().waitForGPSFillerCmd.Install(
        [](int32_t, CGPSIndicatorFormatter* formatter, IWaitForGpsCancel*) -> CGUICommand* {
            // The builder is handed the formatter as a raw pointer and has to free it. The null
            // result means that no filler is wanted.
            delete formatter;
            return nullptr;
        });
    CAppMapDialog map;
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second);
        box.log->events.clear();
        map.ShowWaitForGps(CTextString("Waiting"), CTextString("Cancel"), new LoggedAnswer(box.log, "switch"),
                           second ? CTextString("Simulate") : CTextString(),
                           second ? new LoggedAnswer(box.log, "simulate") : nullptr);
        kit.Pump();
        ASSERT_NE(box.Popup(), nullptr);
        EXPECT_EQ(box.Popup()->GetID(), CWaitForGPSRequester::kPopupObjectId);
        EXPECT_EQ(box.Button(1) != nullptr, second);
        if (second)
            EXPECT_STREQ(box.Button(1)->GetLabel()->GetText().GetData(), "Simulate");
        box.Click(0);
        kit.Pump();
        EXPECT_EQ(box.Popup(), nullptr);
        // The first button closes the box without running either answer; a given second answer is
        // destroyed before the first.
        EXPECT_EQ(box.log->events, second ? (Events{"open", "close", "gone simulate", "gone switch"})
                                          : (Events{"open", "close", "gone switch"}));
    }
}

} // namespace
