// Title bar, window and message box: built in code, driven by pointer and keys, and streamed.
#include <string>

#include <gtest/gtest.h>

#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_window.h"
#include "extcomp/gui/core/tests/compiled_dialog_fixture.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"

namespace {

// Drives windows through the tree the base fixture keeps: Press sends one pointer event to the
// handler, Click builds a full click from two of them, and Drew searches the drawing calls
// recorded by the tree. Refusal instead works on compiled dialogs and collects the trace text of a
// load that fails.
class WindowTest : public CompiledDialogTest {
protected:
    // What the trace reported while the dialog failed to load ("" when it loaded).
    std::string Refusal(const std::vector<uint8_t>& dialog)
    {
        // The recorder has to exist before the load starts, or the messages written while loading
        // would not be in its list.
        TraceRecorder trace;
        if (LoadFails(dialog).empty())
            return "";
        std::string all;
        for (const std::string& text : trace.texts)
            all += text;
        return all;
    }
    void SetUp() override
    {
        CompiledDialogTest::SetUp();
        // The title's font, size and colour.
        CGUIProperties* properties = CGUIProperties::GetInstance();
        ASSERT_NE(properties, nullptr);
        properties->SetGlobalIntegerProperty(-14, 3);
        properties->SetGlobalFloatProperty(-13, 12.0f);
        properties->SetGlobalIntegerProperty(-16, 0x202020);
    }
    void Press(CGUIEvent::Type type, int32_t x, int32_t y)
    {
        // Pointer events carry whole pixels, unlike objects, whose positions are 16.16 fixed point
        // made with Px.
        CGUIPointerEvent event(type, x, y);
        tree->handler->HandleEvent(&event);
    }
    void Click(CGUIObject* at)
    {
        // The click aims at the rectangle of the last draw, so draw first: an object just built or
        // moved would otherwise have no current one.
        tree->Draw();
        const CNavRect r = at->GetDrawnScreenRect();
        // The centre, brought from 16.16 to whole pixels. Edges at 10 and 30 pixels are 655360 and
        // 1966080; half their sum is 1310720, and shifted by 16 that is 20. Both coordinates are
        // worked out before the press because the click may delete the object.
        const int32_t x = ((r.x1 + r.x2) / 2) >> 16;
        const int32_t y = ((r.y1 + r.y2) / 2) >> 16;
        Press(CGUIEvent::kLeftButtonDown, x, y);
        Press(CGUIEvent::kLeftButtonUp, x, y);
    }
    bool Drew(const std::string& what)
    {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: "DrawText" finds a call whatever arguments follow the name.
        for (const std::string& call : tree->gfx.calls)
            if (call.rfind(what, 0) == 0)
                return true;
        return false;
    }
};

std::string Button(const std::string& label, int id = 0)
{
    // The label is pasted into the XML as it is, so it must not hold quotes or markup characters.
    return "<CGUIButton ClassVersion='1' " + Obj("X='0' Y='0' Width='20' Height='20'", id) + ">" +
           Text("Template='NO_TEMPLATE' NormalColor='0' FocusedColor='0' GrayedColor='0' PressedColor='0' "
                "Font='3' FontSize='10' FontParameter='0'",
                "TextID='-1' Text='" + label + "'") +
           "</CGUIButton>";
}

std::string TitleBar(int version = 1)
{
    // The version is a parameter so that a test can stream a bar the reader refuses.
    return "<CGUITitleBar ClassVersion='" + std::to_string(version) + "' CompositeVersion='1' " +
           Obj("X='0' Y='0' Width='200' Height='25'", 0) + "/>";
}

// The children are inserted in the order given, which matters because the loader checks what comes
// first. The height of 25 is the streamed current height; the height to return to is the separate
// RestoreHeight.
std::string Window(const std::string& children, const std::string& minimized = "false",
                   const std::string& restoreHeight = "150")
{
    return "<Dialog><CGUIWindow ClassVersion='1' Minimized='" + minimized + "' RestoreHeight='" + restoreHeight +
           "' "
           "CompositeVersion='1' " +
           Obj("X='10' Y='10' Width='200' Height='25'", 7) + ">" + children + "</CGUIWindow></Dialog>";
}

TEST_F(WindowTest, MinimizingHidesTheContentAndRestoringShowsEveryChild)
{
    // The constructor itself adds five children, the title bar and four buttons, so the test's own
    // objects come after them.
    auto* window = new CGUIWindow(Px(10), Px(10), Px(200), Px(150), tree->root, 7);
    ASSERT_EQ(window->GetNumberOfObjects(), 5u);
    auto* content = new TestObject(Px(10), Px(40), Px(50), Px(20), window, 1);
    auto* hidden = new TestObject(Px(10), Px(70), Px(50), Px(20), window, 2);
    hidden->SetInvisible(true);
    EXPECT_EQ(window->GetOKButton()->GetX(), Px(147));
    EXPECT_EQ(window->GetCloseButton()->GetY(), Px(3));

    // The button that minimizes also restores, so it has to stay clickable in the small window.
    // Click redraws before each press and so follows any change of layout.
    Click(window->GetMinimizeButton());
    EXPECT_TRUE(window->IsMinimized());
    EXPECT_EQ(window->GetHeight(), CGUITitleBar::kHeight);
    EXPECT_TRUE(content->IsInvisible());
    EXPECT_TRUE(window->GetOKButton()->IsInvisible());
    EXPECT_FALSE(window->GetCloseButton()->IsInvisible());
    EXPECT_FALSE(window->GetTitleBar()->IsInvisible());

    Click(window->GetMinimizeButton());
    EXPECT_FALSE(window->IsMinimized());
    EXPECT_EQ(window->GetHeight(), Px(150));
    EXPECT_FALSE(content->IsInvisible());
    EXPECT_FALSE(hidden->IsInvisible()); // hidden before minimizing, shown again
    EXPECT_FALSE(window->GetCancelButton()->IsInvisible());
}

TEST_F(WindowTest, DraggingTheTitleBarMovesTheWindowAndCloseDeletesIt)
{
    auto* window = new CGUIWindow(Px(10), Px(10), Px(200), Px(150), tree->root, 7);
    tree->Draw();
    // The press lands in the title bar of the window at (10, 10). The pointer then moves by 15 and
    // 7 pixels, so the window must end at 10 + 15 = 25 and 10 + 7 = 17, with its height unchanged.
    Press(CGUIEvent::kLeftButtonDown, 30, 20);
    Press(CGUIEvent::kPointerMove, 45, 27);
    Press(CGUIEvent::kLeftButtonUp, 45, 27);
    EXPECT_EQ(window->GetX(), Px(25));
    EXPECT_EQ(window->GetY(), Px(17));
    EXPECT_EQ(window->GetHeight(), Px(150));

    // After this click the window pointer is dead, so the check asks the root for id 7 instead.
    // The draw that follows walks the tree once more without the window.
    Click(window->GetCloseButton());
    EXPECT_EQ(tree->root->GetObjectByID(7), nullptr);
    tree->Draw();
}

// Streamed windows need their title bar and four buttons; the message box its OK button.
TEST_F(WindowTest, StreamedWindowsAndBoxesWithoutTheirChildrenAreRefused)
{
    const std::string five = TitleBar() + Button("OK") + Button("Cancel") + Button("_") + Button("X");
    // A sixth child after the required five is accepted, and the minimized state and restore
    // height are taken from the stream.
    CGUIObject* loaded =
        Load(Compile(Window(five + "<CGUIObject " + Obj("X='0' Y='30' Width='9' Height='9'", 3) + "/>", "true")));
    auto* window = dynamic_cast<CGUIWindow*>(loaded);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsMinimized());
    EXPECT_EQ(window->GetRestoreHeight(), Px(150));
    EXPECT_EQ(window->GetCloseButton()->GetLabel()->GetText(), CTextString("X"));
    // A loaded object belongs to the test, which deletes it before loading the next.
    delete loaded;

    const std::string four = TitleBar() + Button("OK") + Button("Cancel") + Button("_");
    const std::string children = "The first children must be the title bar";
    EXPECT_NE(Refusal(Compile(Window(four))).find(children), std::string::npos);
    // Five children are not enough by themselves: here the count is right, but a button stands
    // where the title bar belongs.
    EXPECT_NE(Refusal(Compile(Window(Button("T") + Button("OK") + Button("Cancel") + Button("_") + Button("X"))))
                  .find(children),
              std::string::npos);
    EXPECT_NE(Refusal(Compile(Window(TitleBar(0) + Button("OK") + Button("Cancel") + Button("_") + Button("X"))))
                  .find("CGUITitleBar::ReadFromStream: Incompatible class version! Current version is 1, read "
                        "version is 0."),
              std::string::npos);

    // A damaged height is refused before it is turned into a number of pixels.
    for (const char* height : {"nan", "inf", "-1e30", "40000"})
        EXPECT_NE(Refusal(Compile(Window(five, "false", height))).find("'RestoreHeight' out of range"),
                  std::string::npos)
            << height;

    // The percent sign marks the place of the class version. boxWith replaces it in a copy, so the
    // same text serves each case.
    const std::string box = "<Dialog><CGUIMessageBox ClassVersion='%' Message='Hi' CompositeVersion='1' " +
                            Obj("X='10' Y='10' Width='200' Height='100'", 4) + ">";
    auto boxWith = [&](const std::string& version, const std::string& children) {
        std::string xml = box;
        xml.replace(xml.find('%'), 1, version);
        return xml + children + "</CGUIMessageBox></Dialog>";
    };
    loaded = Load(Compile(boxWith("1", Button("OK"))));
    auto* message = dynamic_cast<CGUIMessageBox*>(loaded);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetMessage(), CTextString("Hi"));
    EXPECT_NE(message->GetOKButton(), nullptr);
    delete loaded;
    EXPECT_NE(Refusal(Compile(boxWith("1", ""))).find("The first child must be the OK button"), std::string::npos);
    // A refused version fails the load instead of leaving the record half read.
    EXPECT_NE(Refusal(Compile(boxWith("2", Button("OK"))))
                  .find("CGUIMessageBox::ReadFromStream:             "
                        "Incompatible class version!"),
              std::string::npos);
}

TEST_F(WindowTest, TheBoxClosesOnlyOnceItsButtonHasTheFocus)
{
    auto* first = new TestObject(Px(0), Px(200), Px(20), Px(20), tree->root, 3);
    // Another object holds the focus first, so the box's button does not have it when the first
    // click arrives.
    ASSERT_TRUE(first->SetFocus());
    auto* box = new CGUIMessageBox(Px(20), Px(20), Px(200), Px(100), tree->root, CTextString("Saved"));
    tree->Draw();
    EXPECT_TRUE(Drew("DrawText"));
    CGUIButton* ok = box->GetOKButton();
    EXPECT_EQ(ok->GetX(), Px(50));
    EXPECT_EQ(ok->GetY(), Px(60));
    // The first click only moves the focus to the button; the box stays open until the second.
    Click(ok);
    ASSERT_EQ(tree->Focused(), ok);
    Click(ok);
    // Closing leaves nothing focused: the focus does not go back to the first object, which is now
    // the root's only child.
    EXPECT_EQ(tree->Focused(), nullptr);
    EXPECT_EQ(tree->root->GetNumberOfObjects(), 1u);

    box = new CGUIMessageBox(Px(20), Px(20), Px(200), Px(100), tree->root, CTextString("Again"));
    // With the focus set directly, a single Enter is enough to close the box.
    ASSERT_TRUE(box->GetOKButton()->SetFocus());
    CGUIKeyEvent enter(CGUIEvent::kKeyDown, 0, CGUIEvent::kEnter);
    tree->handler->HandleEvent(&enter);
    EXPECT_EQ(tree->root->GetNumberOfObjects(), 1u);
}

TEST_F(WindowTest, ABoxAboveTheScreenDrawsItsFrameWithoutText)
{
    // The top edge lies 5 pixels above the screen. The frame is still filled, but the message may
    // not appear anywhere in a recorded call, so the whole string is searched and not just its
    // start.
    auto* box = new CGUIMessageBox(Px(20), Px(-5), Px(200), Px(100), tree->root, CTextString("Hidden"));
    tree->Draw();
    EXPECT_TRUE(Drew("FillRect"));
    for (const std::string& call : tree->gfx.calls)
        EXPECT_EQ(call.find("Hidden"), std::string::npos) << call;
    EXPECT_FALSE(box->ReleaseFocus());
}

} // namespace
