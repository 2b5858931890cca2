// The numeric keypad: keys clicked through the event handler, with and without a display.
#include <string>

#include <gtest/gtest.h>

#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_num_pad.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/tests/compiled_dialog_fixture.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"

namespace {

class NumPadTest : public CompiledDialogTest {
protected:
    // What the trace reported while the dialog failed to load ("" when it loaded).
    std::string Refusal(const std::vector<uint8_t>& dialog)
    {
        // Created for this one load, so reports from earlier loads can't get into the answer.
        TraceRecorder trace;
        if (LoadFails(dialog).empty())
            return "";
        // The texts are joined so that callers can search for a phrase without knowing which
        // report holds it.
        std::string all;
        for (const std::string& text : trace.texts)
            all += text;
        return all;
    }
    // The key with the label, by its place in the layout.
    void Key(CGUINumPad* pad, const std::string& label)
    {
        // The position in this array is the key's child index: three keys to a row, with UNDO, 0
        // and CLEAR as 9, 10 and 11.
        static const char* const labels[12] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "UNDO", "0", "CLEAR"};
        for (uint32_t n = 0; n < 12; ++n)
            if (label == labels[n])
                return Click(pad->GetObjectByIndex(n));
        FAIL() << label;
    }
    void Click(CGUIObject* at)
    {
        // The hit point is taken from the rectangle of the last drawing, so the tree has to be
        // drawn before it is read.
        tree->Draw();
        const CNavRect r = at->GetDrawnScreenRect();
        // Rectangles are in 16.16 fixed point and pointer events in whole pixels. Edges at 0 and
        // 50.0 have their middle at 25.0, and the shift makes that 25.
        const int32_t x = ((r.x1 + r.x2) / 2) >> 16;
        const int32_t y = ((r.y1 + r.y2) / 2) >> 16;
        CGUIPointerEvent down(CGUIEvent::kLeftButtonDown, x, y);
        tree->handler->HandleEvent(&down);
        // The pad sees a click only as press and release at the same point, so both events are
        // sent.
        CGUIPointerEvent up(CGUIEvent::kLeftButtonUp, x, y);
        tree->handler->HandleEvent(&up);
    }
};

TEST_F(NumPadTest, KeysEditTheDigitsUpToTheMaximumLength)
{
    auto* pad = new CGUINumPad(0, 0, Px(150), Px(200), 4, tree->root, 5);
    ASSERT_EQ(pad->GetNumberOfObjects(), 12u);
    EXPECT_TRUE(pad->IsFocusBoundary());
    // Twelve keys in rows of three make four rows of 200 / 4 = 50 pixels; index 9 opens the fourth
    // row at 3 * 50 = 150.
    EXPECT_EQ(pad->GetObjectByIndex(9)->GetY(), Px(150)); // UNDO
    auto* display = new CGUITextField(Px(160), 0, Px(80), Px(20), tree->root, CTextString("9"), nullptr, 6, 0);
    // Attaching a display takes over the text it already shows, so the pad starts with "9" and the
    // test has to press CLEAR first.
    pad->SetDisplay(display);
    EXPECT_EQ(pad->GetText(), CTextString("9"));

    // The maximum length is 4, so the fifth digit is dropped without changing the text.
    for (const char* key : {"CLEAR", "1", "2", "3", "4", "5"})
        Key(pad, key);
    EXPECT_EQ(pad->GetText(), CTextString("1234"));
    EXPECT_EQ(display->GetLabel()->GetText(), CTextString("1234"));
    Key(pad, "UNDO");
    EXPECT_EQ(pad->GetText(), CTextString("123"));
    // UNDO directly after CLEAR meets an empty text and must leave it empty.
    for (const char* key : {"CLEAR", "UNDO", "0", "7"})
        Key(pad, key);
    EXPECT_EQ(pad->GetText(), CTextString("07")); // digits, not a number
    for (const char* key : {"UNDO", "UNDO"})
        Key(pad, key);
    EXPECT_EQ(pad->GetText(), CTextString(""));
    EXPECT_EQ(display->GetLabel()->GetText(), CTextString(""));
}

TEST_F(NumPadTest, WithoutADisplayOrADisplayLabelTheTextStillWorks)
{
    auto* pad = new CGUINumPad(0, 0, Px(150), Px(200), 3, tree->root, 5);
    for (const char* key : {"8", "6"})
        Key(pad, key);
    EXPECT_EQ(pad->GetText(), CTextString("86"));

    // A display without a label starts the text empty.
    auto* bare = new CGUITextField();
    tree->root->AddObject(bare);
    ASSERT_EQ(bare->GetLabel(), nullptr);
    // The earlier "86" is replaced by an empty text, because the text is taken from the display
    // and this one has no label.
    pad->SetDisplay(bare);
    EXPECT_EQ(pad->GetText(), CTextString(""));
    Key(pad, "3");
    // The first key press gives the display the label it lacked.
    ASSERT_NE(bare->GetLabel(), nullptr);
    EXPECT_EQ(bare->GetLabel()->GetText(), CTextString("3"));
    // Detaching the display keeps the text, unlike attaching one, so "4" is added to the "3"
    // already there.
    pad->SetDisplay(nullptr);
    Key(pad, "4");
    EXPECT_EQ(pad->GetText(), CTextString("34"));
}

std::string Keys(int count, const std::string& extra = "")
{
    std::string keys;
    for (int n = 0; n < count; ++n)
        keys += "<CGUIButton ClassVersion='1' " + Obj("X='0' Y='0' Width='50' Height='50'", 0) + "/>";
    return keys + extra;
}

std::string Pad(const std::string& version, const std::string& children)
{
    return "<Dialog><CGUINumPad ClassVersion='" + version + "' MaxLength='2' CompositeVersion='1' " +
           Obj("X='0' Y='0' Width='150' Height='200'", 5) + ">" + children + "</CGUINumPad></Dialog>";
}

// Missing keys and children of another class are refused rather than taken as keys.
TEST_F(NumPadTest, AStreamedPadNeedsItsTwelveKeys)
{
    // The control case: the same source with all twelve keys loads, so the refusals below come
    // from what each of them changes.
    CGUIObject* loaded = Load(Compile(Pad("1", Keys(12))));
    auto* pad = dynamic_cast<CGUINumPad*>(loaded);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->GetMaxLength(), 2);
    delete loaded;

    const std::string keys = "The first twelve children must be the keys";
    EXPECT_NE(Refusal(Compile(Pad("1", Keys(11)))).find(keys), std::string::npos);
    // Five keys, a plain object and six keys make twelve children, so the count is right and only
    // the class of child 5 can cause the refusal.
    EXPECT_NE(Refusal(Compile(Pad("1", Keys(5) + "<CGUIObject " + Obj("X='0' Y='0' Width='5' Height='5'", 0) + "/>" +
                                           Keys(6))))
                  .find(keys),
              std::string::npos);
    EXPECT_NE(Refusal(Compile(Pad("2", Keys(12)))).find("CGUINumPad::ReadFromStream:             Incompatible"),
              std::string::npos);
}

} // namespace
