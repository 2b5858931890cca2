#include <string>
#include <vector>

#include "app/commands/animate_popup_commands.h"
#include "app/commands/tests/popup_fixture.h"
#include "appcore/ui_names.h"

namespace {

class AnimatePopupTest : public PopupTest {
protected:
    AnimatePopupTest() { Install(); }

    // Opens the popup by its open command and runs until it is open and input is free again.
    // The cases give the fade rectangle and the focus as the numbers a stream holds.
    void Open(CNavAnimatedPopup* popup, int32_t fade, CGUICommand* followUp = nullptr)
    {
        kit.PostOnce(new CNavOpenAnimatePopupCommand(popup->GetID(), ui::ObjectId(fade), followUp, true));
        kit.Pump();
        ASSERT_FALSE(popup->IsClosed());
        ASSERT_TRUE(popup->IsAnimationDone());
    }
    void Close(CNavAnimatedPopup* popup, int32_t fade, int32_t focus = 0)
    {
        kit.PostOnce(
            new CNavCloseAnimatePopupCommand(popup->GetID(), ui::ObjectId(fade), ui::ObjectId(focus), nullptr));
        kit.Pump();
        ASSERT_TRUE(popup->IsClosed());
    }
};

// An open popup and its fade rectangle after a full opening; input blocked only meanwhile.
TEST_F(AnimatePopupTest, TheOpeningBlocksInputUntilTheLastPassAndMakesThePopupModal)
{
    CNavAnimatedPopup* popup = Hang(30);
    int runs = 0;
    kit.PostOnce(
        new CNavOpenAnimatePopupCommand(popup->GetID(), ui::OBJ_FADE_RECTANGLE, new CountingCommand(&runs), true));
    kit.Pass();
    EXPECT_TRUE(kit.InputLocked());
    EXPECT_TRUE(Events().IsModalDialog(popup));
    EXPECT_TRUE(Fade()->IsFadingIn());
    EXPECT_TRUE(Fade()->IsPassive());
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(BlockedAfterPump());
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(popup->IsAnimationDone());
    EXPECT_EQ(popup->GetFadeRectangleDrawIndex(), -1) << "no other popup faded the screen";
    EXPECT_TRUE(Texts().empty());

    Close(popup, 2, 91);
    EXPECT_FALSE(Events().IsModalDialog(popup));
    EXPECT_EQ(Events().GetFocusedObject(), kit.Object(91));
    EXPECT_FALSE(kit.InputLocked());
    EXPECT_TRUE(Texts().empty());
}

TEST_F(AnimatePopupTest, AnAlreadyOpenPopupFinishesAtOnceAndPostsTheFollowUp)
{
    CNavAnimatedPopup* popup = Hang(30);
    Open(popup, 0);
    int runs = 0;
    auto* again = new CNavOpenAnimatePopupCommand(popup->GetID(), ui::ObjectId{}, new CountingCommand(&runs), true);
    kit.fillers.Post(again);
    kit.Pass();
    EXPECT_TRUE(again->IsFinished());
    EXPECT_EQ(kit.fillers.WaitingOf<CNavUnblockInputCmd>().size(), 1u);
    kit.Pass();
    EXPECT_EQ(runs, 1);
    kit.Handler().RemoveCommand(again);
}

// The second popup over the first keeps the rectangle's place; its closing puts the rectangle
// back under the first instead of fading out, and the first one's closing fades it out.
TEST_F(AnimatePopupTest, TwoPopupsShareTheFadeRectangle)
{
    CNavAnimatedPopup* first = Hang(30);
    CNavAnimatedPopup* second = Hang(31);
    Open(first, 2);
    auto* dialog = static_cast<CGUICompositeObject*>(main);
    const int32_t underFirst = dialog->GetDrawIndexOfObject(Fade());
    Open(second, 2);
    EXPECT_EQ(second->GetFadeRectangleDrawIndex(), underFirst);
    EXPECT_GT(dialog->GetDrawIndexOfObject(Fade()), dialog->GetDrawIndexOfObject(first)) << "over the first popup";

    Close(second, 2);
    EXPECT_EQ(dialog->GetDrawIndexOfObject(Fade()), underFirst);
    EXPECT_TRUE(Fade()->IsFadingIn()) << "not faded out";
    EXPECT_TRUE(Events().IsModalDialog(first));

    Close(first, 2);
    EXPECT_FALSE(Fade()->IsFadingIn());
    EXPECT_FALSE(kit.InputLocked());
}

TEST_F(AnimatePopupTest, AClosingWithoutFocusObjectFocusesTheRootsFirstFocusableObject)
{
    CNavAnimatedPopup* popup = Hang(30);
    Open(popup, 0);
    EXPECT_EQ(Events().GetFocusedObject(), kit.Object(301));
    Close(popup, 0);
    CGUIObject* focused = Events().GetFocusedObject();
    ASSERT_NE(focused, nullptr);
    EXPECT_FALSE(focused->IsDescendantOf(popup));
    kit.Root()->FocusFirst();
    EXPECT_EQ(Events().GetFocusedObject(), focused);
}

// Fault: a closing that named no focus object always focused the root's first object, a search
// list in the search dialogs, whose focus started a new search over the place the user had
// chosen. The focus goes back to the object that held it when the popup opened, while that one
// can still take it; otherwise to the first focusable object as before.
TEST_F(AnimatePopupTest, AClosingWithoutFocusObjectGivesTheFocusBackToTheOpener)
{
    struct Case {
        const char* name;
        void (*meanwhile)(CGUIObject& opener) = nullptr;
        bool withoutId = false;
        bool back = true;
    };
    const Case cases[] = {
        {"opener usable"},
        {"opener greyed meanwhile", [](CGUIObject& o) { o.SetGrayedOut(true); }, false, false},
        {"opener hidden meanwhile", [](CGUIObject& o) { o.SetInvisible(true); }, false, false},
        {"opener without id", nullptr, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGUIObject* opener = kit.fillers.AddObject(c.withoutId ? 0 : 95, static_cast<CGUICompositeObject*>(main));
        ASSERT_TRUE(opener->SetFocus());
        CNavAnimatedPopup* popup = Hang(30);
        Open(popup, 0);
        EXPECT_TRUE(popup->GetOpenerFocusId() == (c.withoutId ? 0 : 95));
        if (c.meanwhile)
            c.meanwhile(*opener);
        Close(popup, 0);
        CGUIObject* focused = Events().GetFocusedObject();
        if (c.back) {
            EXPECT_EQ(focused, opener);
        } else {
            EXPECT_NE(focused, opener);
            kit.Root()->FocusFirst();
            EXPECT_EQ(Events().GetFocusedObject(), focused) << "the root's first focusable object";
        }
        delete popup;
        delete opener;
    }
    EXPECT_TRUE(Texts().empty());
}

// A rectangle id that finds nothing is reported on every pass that looks for it; the popup
// opens and closes all the same.
TEST_F(AnimatePopupTest, AMissingFadeRectangleIsReportedAndThePopupStillMoves)
{
    CNavAnimatedPopup* popup = Hang(30);
    Open(popup, 77);
    ASSERT_FALSE(Texts().empty());
    EXPECT_EQ(Texts().front(), "ERROR: CNavOpenAnimatePopupCommand::Do: The fade rectangle pointer is NULL.\n");
    kit.fillers.trace.texts.clear();
    Close(popup, 77);
    ASSERT_FALSE(Texts().empty());
    for (const std::string& text : Texts())
        EXPECT_EQ(text, "ERROR: CNavCloseAnimatePopupCommand::Do: The fade rectangle pointer is NULL.\n");
    EXPECT_FALSE(kit.InputLocked());
}

// Fault: a popup deleted between passes ended the command in its catch without the release
// of the block its first pass set, so input stayed blocked for good. Popups by id and by an
// object without id, deleted while they open or close, or a focus object deleted meanwhile.
TEST_F(AnimatePopupTest, AnAnimationEndedByADeletionLeavesInputUnblocked)
{
    struct Case {
        const char* name;
        bool closing;
        bool withoutId;
        bool deleteFocus; // else the popup
        const char* text;
    };
    const Case cases[] = {
        {"opening, by id", false, false, false,
         "ERROR: CNavOpenAnimatePopupCommand::Do: An exception occurred while trying to open the popup with ID 300.\n"},
        {"opening, without id", false, true, false,
         "ERROR: CNavOpenAnimatePopupCommand::Do: An exception occurred while trying to open the popup with ID 0.\n"},
        {"closing, by id", true, false, false,
         "ERROR: CNavCloseAnimatePopupCommand::Do: An exception happens by trying to close the popup with ID 300.\n"},
        {"closing, without id", true, true, false,
         "ERROR: CNavCloseAnimatePopupCommand::Do: An exception happens by trying to close the popup with ID 0.\n"},
        {"closing, focus object gone", true, false, true,
         "ERROR: CNavCloseAnimatePopupCommand::Do: An exception happens by trying to close the popup with ID 300.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNavAnimatedPopup* popup = Hang(30);
        ASSERT_NE(popup, nullptr);
        CGUIObject* focus = nullptr;
        if (c.deleteFocus)
            focus = kit.fillers.AddObject(95, static_cast<CGUICompositeObject*>(main));
        if (c.closing)
            Open(popup, 0);
        if (c.withoutId)
            popup->SetID(0);
        const ui::ObjectId focusId = c.deleteFocus ? ui::ObjectId{95} : ui::ObjectId{};
        CGUICommand* command =
            c.closing
                ? static_cast<CGUICommand*>(new CNavCloseAnimatePopupCommand(popup, ui::ObjectId{}, focusId, nullptr))
                : static_cast<CGUICommand*>(new CNavOpenAnimatePopupCommand(popup, ui::ObjectId{}, nullptr, true));
        kit.PostOnce(command);
        kit.Pass();
        kit.Pass();
        ASSERT_TRUE(kit.InputLocked()) << "still moving";
        if (c.deleteFocus)
            delete focus;
        else
            delete popup;
        kit.fillers.trace.texts.clear();
        EXPECT_FALSE(BlockedAfterPump());
        const std::string gone = c.closing ? (c.deleteFocus ? "ERROR: CNavCloseAnimatePopupCommand::Do: The pointer "
                                                              "of the object to set the focus back to is NULL.\n"
                                                            : "ERROR: CNavCloseAnimatePopupCommand::Do: The pointer "
                                                              "of the animated popup is NULL.\n")
                                           : "ERROR: CNavOpenAnimatePopupCommand::Do: The pointer of the animated "
                                             "popup is NULL.\n";
        EXPECT_EQ(Texts(), (std::vector<std::string>{gone, c.text}));
        delete Popup(300);
    }
}

// Command ids 4 and 5 of a dialog stream with their fields and follow-ups.
TEST_F(AnimatePopupTest, TheStreamedFormsReadTheirFields)
{
    kit.dialogs.Add(40, 400,
                    KitDialogs::Dialog(400, "<CGUIButton ClassVersion='1' " + KitDialogs::Object(401, 0, 0, 10, 10) +
                                                "><CNavOpenAnimatePopupCommand ClassVersion='1' PopupID='300' "
                                                "FadeRectangleID='2' Modal='false' OwnsFollowUp='true'>"
                                                "<CNavManualFourWayFocusCmd ClassVersion='1' Direction='1'/>"
                                                "</CNavOpenAnimatePopupCommand></CGUIButton>"
                                                "<CGUIButton ClassVersion='1' " +
                                                KitDialogs::Object(402, 0, 0, 10, 10) +
                                                "><CNavCloseAnimatePopupCommand ClassVersion='1' PopupID='300' "
                                                "FadeRectangleID='2' FocusObjectID='91'/></CGUIButton>"));
    kit.dialogs.Install();
    CGUIObject* dialog = kit.dialogs.Open(40);
    ASSERT_NE(dialog, nullptr);
    auto* open =
        dynamic_cast<CNavOpenAnimatePopupCommand*>(static_cast<CGUIButton*>(dialog->GetObjectByID(401))->GetCommand());
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->GetPopupId(), 300);
    EXPECT_EQ(open->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
    EXPECT_FALSE(open->IsModal());
    EXPECT_TRUE(open->OwnsFollowUp());
    EXPECT_NE(open->GetFollowUp(), nullptr);
    auto* close =
        dynamic_cast<CNavCloseAnimatePopupCommand*>(static_cast<CGUIButton*>(dialog->GetObjectByID(402))->GetCommand());
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetPopupId(), 300);
    EXPECT_EQ(close->GetFocusObjectId(), 91);
    EXPECT_EQ(close->GetFollowUp(), nullptr);
}

} // namespace
