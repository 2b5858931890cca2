#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/setting_requesters.h"
#include "app/commands/switch_dialog_builders.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/commands/tests/support/requester_kit.h"
#include "app/controls/settings_control.h"
#include "appcore/dialog_history_cmds.h"
#include "appcore/nav_event_hub.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_text.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"

namespace {

using Events = std::vector<std::string>;

// The wait-for-GPS filler until it is built: on a run with a fix it sets the run flag and clicks
// the box's left button, as the real one does.
struct FillerLog {
    bool fix = false;
    int alive = 0;
    int runs = 0;
};

class FakeWaitFiller : public CGUICommand {
public:
    FakeWaitFiller(std::shared_ptr<FillerLog> log, CGPSIndicatorFormatter* formatter, IWaitForGpsCancel* cancel)
        : CGUICommand(0), log(std::move(log)), formatter(formatter), cancel(cancel)
    {
        ++this->log->alive;
    }
    ~FakeWaitFiller() override { --log->alive; }
    void Do() override
    {
        ++log->runs;
        if (!log->fix)
            return;
        CGUIObject* popup = CGUI::GetInstance()->GetObjectByID(CWaitForGPSRequester::kPopupObjectId);
        auto* composite = dynamic_cast<CGUICompositeObject*>(popup);
        auto* placeholder = composite ? dynamic_cast<CGUICompositeObject*>(composite->GetObjectByIndex(2)) : nullptr;
        auto* group = placeholder ? dynamic_cast<CGUICompositeObject*>(placeholder->GetObjectByIndex(0)) : nullptr;
        auto* left = group ? dynamic_cast<CGUIButton*>(group->GetObjectByIndex(0)) : nullptr;
        if (!left)
            return;
        cancel->SetRunFollowUp();
        left->DoClick(-1, -1);
    }
    std::shared_ptr<FillerLog> log;
    std::unique_ptr<CGPSIndicatorFormatter> formatter;
    IWaitForGpsCancel* cancel;
};

class SettingAndWaitTest : public testing::Test {
protected:
    void Install(bool withSettingControl = true)
    {
        box.AddMessageBoxDialogs(withSettingControl);
        kit.dialogs.Install();
        kit.fillers.trace.texts.clear();
        GetRequesterBuilders().navHandleSettingsControlCommands.Install(
            [this](CNavSettingsControl* control, int32_t id) -> CGUICommand* {
                controlsSeen.push_back(control ? id : -1);
                return new PlainAnswer(box.log, "control");
            });
        GetRequesterBuilders().waitForGPSFillerCmd.Install(
            [this](int32_t target, CGPSIndicatorFormatter* formatter, IWaitForGpsCancel* cancel) -> CGUICommand* {
                EXPECT_EQ(target, CWaitForGPSRequester::kPopupObjectId);
                return new FakeWaitFiller(fillers, formatter, cancel);
            });
    }

    CNavSettingsControl* Control() const
    {
        return box.Popup() ? dynamic_cast<CNavSettingsControl*>(box.Popup()->GetObjectByIndex(3)) : nullptr;
    }

    size_t GpsSubscribers() { return CNavEventHub::Instance()->GetSubscriberCount(HubEvent::StatusIndicators); }

    void FireGps()
    {
        CNavEventHub::Instance()->Fire(HubEvent::StatusIndicators);
        kit.Pump();
    }

    CommandTestKit kit;
    RequesterKit box{kit};
    std::shared_ptr<FillerLog> fillers = std::make_shared<FillerLog>();
    std::vector<int32_t> controlsSeen;
    const int32_t icon = 3;
};

// The setting box shows the two choices with the current one and its label; the answer chosen
// learns the current choice before it runs. An answer without the setter runs and learns
// nothing.
TEST_F(SettingAndWaitTest, TheSettingBoxTellsTheChosenAnswerTheCurrentChoice)
{
    Install();
    struct Case {
        int32_t current;
        bool typed;
        uint32_t clicked;
        Events events;
    };
    const Case cases[] = {
        // The control's command goes with the popup.
        {1, true, 0, {"open", "close", "entry 1", "gone control", "run left", "gone left"}},
        {0, true, 0, {"open", "close", "entry 0", "gone control", "run left", "gone left"}},
        {1, true, 1, {"open", "close", "gone control", "gone left"}}, // the right button has no answer
        {1, false, 0, {"open", "close", "gone control", "run left", "gone left"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        SCOPED_TRACE(c.clicked);
        box.log->events.clear();
        CGUICommand* left =
            c.typed ? static_cast<CGUICommand*>(new LoggedAnswer(box.log, "left")) : new PlainAnswer(box.log, "left");
        kit.Handler().AddCommand(new CMessageBoxSettingRequester(
            CTextString("Keep?"), icon, CTextString("Yes"), left, CTextString("No"), nullptr, CTextString("Sound"),
            CTextString("on"), CTextString("off"), c.current, false));
        kit.Pump();
        CNavSettingsControl* control = Control();
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetCurrentEntry(), c.current);
        ASSERT_NE(control->GetLabel(), nullptr);
        EXPECT_STREQ(control->GetLabel()->GetText().GetData(), "Sound");
        EXPECT_EQ(controlsSeen.back(), RequesterKit::kSettingControlId);
        box.Click(c.clicked);
        kit.Pump();
        EXPECT_EQ(box.Popup(), nullptr);
        EXPECT_EQ(box.log->events, c.events);
    }
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

// The dialog history's setting box: its choice command learns the choice current when the user
// answers and runs the command of that choice.
TEST_F(SettingAndWaitTest, TheHistorysChoiceCommandLearnsTheChoice)
{
    Install();
    for (const int32_t choice : {0, 1}) {
        SCOPED_TRACE(choice);
        box.log->events.clear();
        CHistorySwitchCommands history;
        history.PostSettingRequester(
            {584, 585}, 3, 31, nullptr, 116,
            new CChooseOneOfTwoCmd(new LoggedAnswer(box.log, "first"), new LoggedAnswer(box.log, "second")),
            {587, 7, 16});
        kit.Pump();
        ASSERT_NE(Control(), nullptr);
        EXPECT_EQ(Control()->GetCurrentEntry(), 0);
        Control()->SetCurrentEntry(choice);
        box.Click(1);
        kit.Pump();
        EXPECT_EQ(box.Popup(), nullptr);
        // The choice command posts the chosen one as it is (the history's switches remove
        // themselves) and drops the other.
        EXPECT_EQ(box.log->events, choice == 0 ? (Events{"open", "close", "gone control", "gone second", "run first"})
                                               : (Events{"open", "close", "gone control", "gone first", "run second"}));
    }
}

// Without the setting control's file the box comes up with its buttons, the error names the
// control, and the answer still runs when chosen.
TEST_F(SettingAndWaitTest, AMissingSettingControlFile)
{
    Install(false);
    const uint32_t before = box.Registered();
    auto* left = new LoggedAnswer(box.log, "left");
    kit.Handler().AddCommand(new CMessageBoxSettingRequester(CTextString("Keep?"), icon, CTextString("Yes"), left,
                                                             CTextString("Sound"), CTextString("on"),
                                                             CTextString("off"), 1, false));
    kit.Pump();
    ASSERT_NE(box.Popup(), nullptr);
    EXPECT_EQ(Control(), nullptr);
    ASSERT_NE(box.Button(0), nullptr);
    const auto& texts = kit.fillers.trace.texts;
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "ERROR: CMessageBoxSettingRequester::Do: The file name or path of the setting control is "
                        "wrong?\n"),
              texts.end());
    EXPECT_FALSE(kit.InputLocked());
    box.Click(0);
    kit.Pump();
    EXPECT_EQ(box.Popup(), nullptr);
    // No control: the answer learns no choice.
    EXPECT_EQ(box.log->events, (Events{"close", "run left", "gone left"}));
    EXPECT_EQ(box.Registered(), before);
}

// A fix already there: the box opens and closes at the filler's first run and the follow-up
// runs once. The left button before a fix drops the follow-up and ends the subscription.
TEST_F(SettingAndWaitTest, TheWaitBoxEndsByAFixOrByItsLeftButton)
{
    Install();
    const size_t subscribers = GpsSubscribers();
    const uint32_t before = box.Registered();
    for (const bool fixFirst : {true, false}) {
        SCOPED_TRACE(fixFirst);
        box.log->events.clear();
        fillers->fix = fixFirst;
        kit.Handler().AddCommand(new CWaitForGPSRequester(new LoggedAnswer(box.log, "follow-up")));
        kit.Pump();
        if (!fixFirst) {
            ASSERT_NE(box.Popup(), nullptr);
            EXPECT_EQ(box.Popup()->GetID(), CWaitForGPSRequester::kPopupObjectId);
            EXPECT_EQ(GpsSubscribers(), subscribers + 1);
            box.Click(0);
            kit.Pump();
        }
        EXPECT_EQ(box.Popup(), nullptr);
        EXPECT_EQ(box.log->events, fixFirst ? (Events{"open", "close", "run follow-up", "gone follow-up"})
                                            : (Events{"open", "close", "gone follow-up"}));
        EXPECT_EQ(GpsSubscribers(), subscribers);
        EXPECT_EQ(fillers->alive, 0);
        // A later fix finds nobody.
        fillers->fix = true;
        FireGps();
        EXPECT_EQ(box.log->events.size(), fixFirst ? 4u : 3u);
        EXPECT_EQ(box.Registered(), before);
    }
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

// Closed by its right button, the box ends its filler and drops its follow-up; a second box
// then waits on its own and a fix runs only the second follow-up. A box posted while one is
// open shows nothing and drops its follow-up and right answer.
TEST_F(SettingAndWaitTest, TheRightButtonThenASecondBoxThenAFix)
{
    Install();
    const size_t subscribers = GpsSubscribers();
    kit.Handler().AddCommand(new CWaitForGPSRequester(new LoggedAnswer(box.log, "first"), ui::TextId(5),
                                                      new LoggedAnswer(box.log, "right")));
    kit.Pump();
    ASSERT_NE(box.Popup(), nullptr);
    kit.Handler().AddCommand(new CWaitForGPSRequester(new LoggedAnswer(box.log, "refused"), ui::TextId(5),
                                                      new LoggedAnswer(box.log, "refused right")));
    kit.Pump();
    EXPECT_EQ(box.log->events, (Events{"open", "gone refused", "gone refused right"}));

    box.log->events.clear();
    box.Click(1);
    kit.Pump();
    EXPECT_EQ(box.Popup(), nullptr);
    EXPECT_EQ(box.log->events, (Events{"close", "gone first", "run right", "gone right"}));
    EXPECT_EQ(GpsSubscribers(), subscribers);
    EXPECT_EQ(fillers->alive, 0);

    box.log->events.clear();
    kit.Handler().AddCommand(new CWaitForGPSRequester(new LoggedAnswer(box.log, "second")));
    kit.Pump();
    ASSERT_NE(box.Popup(), nullptr);
    fillers->fix = true;
    FireGps();
    EXPECT_EQ(box.Popup(), nullptr);
    EXPECT_EQ(box.log->events, (Events{"open", "close", "run second", "gone second"}));
    EXPECT_EQ(GpsSubscribers(), subscribers);
    EXPECT_EQ(fillers->alive, 0);
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

} // namespace
