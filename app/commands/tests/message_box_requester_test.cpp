#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/requester.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/commands/tests/support/requester_kit.h"
#include "app/controls/page_view.h"
#include "app/fillers/user_action_reporting_command.h"
#include "app/controls/scroll_bar.h"
#include "app/controls/text_field.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_text.h"

namespace {

using Events = std::vector<std::string>;

class MessageBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        box.AddMessageBoxDialogs();
        kit.dialogs.Install();
        kit.fillers.trace.texts.clear();
    }

    const char* LabelOf(uint32_t index)
    {
        CGUIButton* button = box.Button(index);
        return button && button->GetLabel() ? button->GetLabel()->GetText().GetData() : "";
    }

    CommandTestKit kit;
    RequesterKit box{kit};
    const int32_t icon0 = 0;
    const bool no = false;
    const bool yes = true;
};

// A one-shot box with one button: shown with only the left button, its answer runs after the
// popup has closed and before nothing else, and nothing of the box stays behind.
TEST_F(MessageBoxTest, AOneShotBoxLeavesNothingBehind)
{
    const uint32_t before = box.Registered();
    auto* answer = new LoggedAnswer(box.log, "left");
    kit.Handler().AddCommand(new CMessageBoxRequester(CTextString("Saved."), icon0, CTextString("OK"), answer,
                                                      {.fade = no, .scrollable = no, .oneShot = yes}));
    kit.Pump();
    ASSERT_NE(box.Popup(), nullptr);
    EXPECT_EQ(box.Popup()->GetID(), 0);
    EXPECT_STREQ(LabelOf(0), "OK");
    EXPECT_EQ(box.Button(1), nullptr);
    auto* content = dynamic_cast<CNavTextFieldAutoFontSize*>(box.Popup()->GetObjectByID(RequesterKit::kContentId));
    ASSERT_NE(content, nullptr);
    EXPECT_STREQ(content->GetLabel()->GetText().GetData(), "Saved.");
    EXPECT_FALSE(kit.InputLocked());

    box.Click(0);
    kit.Pump();
    EXPECT_EQ(box.Popup(), nullptr);
    EXPECT_EQ(box.log->events, (Events{"open", "close", "run left", "gone left"}));
    EXPECT_EQ(box.log->openAlive, 0);
    EXPECT_EQ(box.log->closeAlive, 0);
    EXPECT_EQ(box.Registered(), before);
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

// The chosen answer is posted by the destructor command, which deletes the popup in the same
// run: the answer runs in a later pass, with the popup already gone.
TEST_F(MessageBoxTest, TheChosenAnswerRunsAfterThePopupWasDeleted)
{
    struct SeesPopup : public CGUICommand {
        SeesPopup(RequesterKit& box, bool& popupThere) : CGUICommand(0), box(box), popupThere(popupThere) {}
        void Do() override { popupThere = box.Popup() != nullptr; }
        RequesterKit& box;
        bool& popupThere;
    };
    bool popupThere = true;
    kit.Handler().AddCommand(new CMessageBoxRequester(CTextString("m"), icon0, CTextString("a"),
                                                      new SeesPopup(box, popupThere), CTextString("b"), nullptr,
                                                      {.fade = no, .scrollable = no, .oneShot = yes}));
    kit.Pump();
    box.Click(0);
    kit.Pump();
    EXPECT_FALSE(popupThere);
    EXPECT_EQ(box.Popup(), nullptr);
}

// The dialog under the box goes while the box closes (a switch from code): the destructor command
// does not delete the popup again, and the answer still runs.
TEST_F(MessageBoxTest, APopupDeletedWithItsDialogIsNotDeletedAgain)
{
    kit.Handler().AddCommand(new CMessageBoxRequester(CTextString("m"), icon0, CTextString("OK"),
                                                      new LoggedAnswer(box.log, "left"),
                                                      {.fade = no, .scrollable = no, .oneShot = yes}));
    kit.Pump();
    ASSERT_NE(box.Popup(), nullptr);
    box.Click(0);
    delete box.dialog;
    box.dialog = kit.fillers.AddComposite(101);
    kit.Pump();
    EXPECT_EQ(box.log->events, (Events{"open", "close", "run left", "gone left"}));
    EXPECT_EQ(box.log->closeAlive, 0);
}

// The layouts: each group gets its buttons by index with their labels and reporting commands;
// a button without a command only closes the popup. An unknown layout is the internal error.
TEST_F(MessageBoxTest, LayoutsSetTheirButtons)
{
    struct Case {
        int buttons;
        std::vector<const char*> labels;
        uint32_t clicked;
        Events events;
    };
    const Case cases[] = {
        {1, {"L"}, 0, {"open", "close", "run left", "gone left"}},
        {2, {"L", "R"}, 1, {"open", "close", "gone left", "run right", "gone right"}},
        {3, {"L", "R", "M"}, 2, {"open", "close", "gone left", "gone right", "run middle", "gone middle"}},
        {3, {"L", "R", "M"}, 1, {"open", "close", "gone left", "gone middle"}}, // right has no command
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons);
        SCOPED_TRACE(c.clicked);
        box.log->events.clear();
        auto* left = new LoggedAnswer(box.log, "left");
        const bool rightNone = c.buttons == 1 || (c.buttons == 3 && c.clicked == 1);
        CGUICommand* right = rightNone ? nullptr : new LoggedAnswer(box.log, "right");
        CGUICommand* requester = nullptr;
        if (c.buttons == 1) {
            requester = new CMessageBoxRequester(ui::TextId(1), icon0, ui::TextId(2), left,
                                                 {.fade = no, .scrollable = no, .oneShot = yes});
        } else if (c.buttons == 2) {
            requester = new CMessageBoxRequester(CTextString("m"), icon0, CTextString("L"), left, CTextString("R"),
                                                 right, {.fade = no, .scrollable = no, .oneShot = yes});
        } else {
            requester = new CMessageBoxRequester(CTextString("m"), icon0, CTextString("L"), left, CTextString("R"),
                                                 right, CTextString("M"), new LoggedAnswer(box.log, "middle"),
                                                 {.fade = no, .scrollable = no, .oneShot = yes});
        }
        kit.Handler().AddCommand(requester);
        kit.Pump();
        ASSERT_NE(box.Popup(), nullptr);
        if (c.buttons > 1)
            for (uint32_t i = 0; i < c.labels.size(); ++i)
                EXPECT_STREQ(LabelOf(i), c.labels[i]);
        else
            EXPECT_NE(box.Button(0)->GetLabel(), nullptr); // text id 2
        EXPECT_EQ(box.Button(static_cast<uint32_t>(c.buttons)), nullptr);
        box.Click(c.clicked);
        kit.Pump();
        EXPECT_EQ(box.Popup(), nullptr);
        EXPECT_EQ(box.log->events, c.events);
    }

    // The stream's constructor with a layout no group has.
    kit.fillers.trace.texts.clear();
    kit.Handler().AddCommand(new CMessageBoxRequester());
    kit.Pump();
    EXPECT_FALSE(kit.fillers.trace.texts.empty());
    EXPECT_FALSE(kit.InputLocked());
}

// Icon kinds 0 to 5 set their images; any other keeps the file's. The fade rectangle is used
// only when the root has object 2 and the box asks for it.
TEST_F(MessageBoxTest, IconKindsAndTheFadeRectangle)
{
    struct Case {
        int32_t icon;
        bool fade;
        bool rectangle;
        int32_t image;
        int32_t fadeId;
    };
    const Case cases[] = {
        {0, true, false, 0, 0},  {6, true, true, RequesterKit::kIconInFile, 2},    {1, false, true, 823, 0},
        {5, true, true, 210, 2}, {-1, false, false, RequesterKit::kIconInFile, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon);
        CGUIObject* rectangle = c.rectangle ? kit.fillers.AddObject(CRequester::kFadeRectangleId, box.dialog) : nullptr;
        box.log->fadeIds.clear();
        kit.Handler().AddCommand(new CMessageBoxRequester(CTextString("m"), c.icon, CTextString("OK"), nullptr,
                                                          {.fade = c.fade, .scrollable = no, .oneShot = yes}));
        kit.Pump();
        ASSERT_NE(box.Popup(), nullptr);
        auto* image = dynamic_cast<CGUIImage*>(box.Popup()->GetObjectByIndex(0));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetImage(), c.image);
        EXPECT_EQ(box.log->fadeIds, std::vector<int32_t>{c.fadeId});
        box.Click(0);
        kit.Pump();
        EXPECT_EQ(box.Popup(), nullptr);
        delete rectangle;
    }
}

// The message fills the page view unless the box scrolls: then the text keeps its height and
// the bar stays, its first button greyed while all of it fits.
TEST_F(MessageBoxTest, TheMessageLayout)
{
    for (const bool scrollable : {false, true}) {
        SCOPED_TRACE(scrollable);
        kit.Handler().AddCommand(new CMessageBoxRequester(CTextString("short"), icon0, CTextString("OK"), nullptr,
                                                          {.fade = no, .scrollable = scrollable, .oneShot = yes}));
        kit.Pump();
        auto* view = dynamic_cast<CNavPageView*>(box.Popup()->GetObjectByIndex(1));
        ASSERT_NE(view, nullptr);
        auto* content = dynamic_cast<CNavTextFieldAutoFontSize*>(view->GetContentObject());
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->GetHeight(), view->GetHeight());
        EXPECT_EQ(content->GetLabel()->GetHeight(), content->GetHeight());
        EXPECT_EQ(view->GetScrollBar()->IsInvisible(), !scrollable);
        if (scrollable)
            EXPECT_TRUE(view->GetScrollBar()->GetObjectByIndex(0)->IsGrayedOut());
        box.Click(0);
        kit.Pump();
    }
}

// A streamed box (command id 35) is kept: each click on its button shows a new popup, its answer
// runs each time and lives until the box goes with its dialog.
TEST_F(MessageBoxTest, AStreamedBoxIsKeptAndShownAgain)
{
    const std::string requester = "<CMessageBoxRequester ClassVersion='1' ButtonLayout='59' IconKind='2' "
                                  "FadeFlag='false'>" +
                                  KitText("Delete?") + KitText("Yes") +
                                  "<CNavSwitchDialogCommand ClassVersion='1' SourceDialog='9' TargetDialog='12' "
                                  "TriggerObjectID='0'/>" +
                                  KitText("No") + "</CMessageBoxRequester>";
    kit.dialogs.Add(30, 300,
                    KitDialogs::Dialog(300, "<CGUIButton ClassVersion='1' " + KitDialogs::Object(301, 0, 0, 10, 10) +
                                                ">" + requester + "</CGUIButton>"));
    kit.dialogs.Install();
    CGUIObject* dialog = kit.dialogs.Open(30);
    ASSERT_NE(dialog, nullptr);
    auto* opener = dynamic_cast<CGUIButton*>(dialog->GetObjectByID(301));
    ASSERT_NE(opener, nullptr);
    auto* streamed = dynamic_cast<CMessageBoxRequester*>(opener->GetCommand());
    ASSERT_NE(streamed, nullptr);
    // The box opens over the dialog that holds the button, the root's last child.
    box.dialog = static_cast<CGUICompositeObject*>(dialog);

    // The left answer is a switch to a dialog nobody registered: each run reports it.
    const std::string answerRan = "ERROR: CNavSwitchDialogCommand::Do: Unknown dialog to switch to.\n";
    CGUICommand* answer = nullptr;
    for (int showing = 0; showing < 3; ++showing) {
        SCOPED_TRACE(showing);
        kit.fillers.trace.texts.clear();
        opener->DoClick(-1, -1);
        kit.Pump();
        ASSERT_NE(box.Popup(), nullptr);
        EXPECT_STREQ(LabelOf(0), "Yes");
        EXPECT_STREQ(LabelOf(1), "No");
        auto* image = dynamic_cast<CGUIImage*>(box.Popup()->GetObjectByIndex(0));
        EXPECT_EQ(image->GetImage(), 207);
        auto* reporting = dynamic_cast<CUserActionReportingCommand*>(box.Button(0)->GetCommand());
        ASSERT_NE(reporting, nullptr);
        if (!answer)
            answer = reporting->GetReportedCommand();
        EXPECT_EQ(reporting->GetReportedCommand(), answer); // kept between showings
        const bool yes = showing < 2;
        box.Click(yes ? 0 : 1); // the right button has no command: the popup only closes
        kit.Pump();
        EXPECT_EQ(box.Popup(), nullptr);
        EXPECT_EQ(opener->GetCommand(), streamed);
        EXPECT_EQ(kit.fillers.trace.texts, yes ? std::vector<std::string>{answerRan} : std::vector<std::string>{});
    }
    EXPECT_NE(answer, nullptr);
}

} // namespace
