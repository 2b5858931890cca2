// The single-line, three-line and button-row text fields: drawing of the framed field, the
// font fit, the line geometry in code and under resizing, replaced lines, and streams whose
// children are missing or whose font count runs past the record.
#include <memory>
#include <string>

#include "app/controls/text_field.h"
#include "app/controls/text_field3.h"
#include "app/controls/text_field_and_image_button.h"
#include "app/tests/control_fixture.h"
#include "extcomp/gui/core/gui_behaviour.h"
#include "extcomp/gui/core/gui_image_button.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/tests/support/recording_gfx_wrap.h"

namespace {

using TextFieldTest = ControlTest;

// Characters are wider in the larger fonts: font 5 is 12, 6 is 8 and 7 is 4 pixels a character.
class FontSizedGfx : public RecordingGfxWrap {
public:
    // Measures text without a real font: the answer depends on the current font and the character
    // count alone, so the tests can work out by hand which font fits. Width and height are
    // returned in 16.16.
    void GetTextExtent(const CTextString& text, int32_t& width, int32_t& height) override
    {
        // The factor falls by 4 per font number: (8 - 5) * 4 = 12, (8 - 6) * 4 = 8, (8 - 7) * 4 =
        // 4. Any other font, such as the 3 used as the label's starting font, gets 8.
        const int32_t perChar = GetCurrentFont() >= 5 && GetCurrentFont() <= 7 ? (8 - GetCurrentFont()) * 4 : 8;
        // Multiplication binds tighter than the shift, so the whole pixel width is turned into
        // 16.16: 10 characters in font 6 give 80 << 16.
        width = text.GetLength() * perChar << 16;
        height = 12 << 16;
    }
};

// A missing label reads as an empty string, so a comparison with the expected text fails with a
// message instead of dereferencing null.
std::string Str(const CGUIText* label)
{
    return label ? label->GetText().GetData() : "";
}

TEST_F(TextFieldTest, TheFramedFieldDrawsItsRectangleAndFrameUnderTheText)
{
    struct Case {
        const char* what;
        // When both are 0 the loop skips the setters, so that case checks the colours a new field
        // starts with.
        uint32_t background, frame;
        int32_t inset;
        // The colours are the components in decimal, 0x102030 being 16 32 48. The rectangle is the
        // field's box moved in by the inset on all four sides: with inset 2, the box 10 20 110 60
        // becomes 12 22 108 58.
        std::string fill, colour, rect;
    } const cases[] = {
        {"colours never set", 0, 0, 2, "Colour 0 0 0", "Colour 0 0 0", "DrawRect 12 22 108 58"},
        {"coloured, inset 0", 0x102030, 0xFF0000, 0, "Colour 16 32 48", "Colour 255 0 0", "DrawRect 10 20 110 60"},
    };
    for (const Case& c : cases) {
        CNavTextField field(Px(10), Px(20), Px(100), Px(40), tree->root, "text", nullptr, 5, 0);
        if (c.background || c.frame) {
            field.SetBackgroundColor(c.background);
            field.SetFrameColor(c.frame);
        }
        field.SetFrameInset(Px(c.inset));
        field.SetFrameWidth(Px(3));
        // Drops whatever construction and the setters recorded, so that index 0 below is the first
        // call made by DoDraw.
        tree->gfx.Clear();
        EXPECT_TRUE(field.DoDraw());
        const auto& calls = tree->gfx.calls;
        // Gives the index of the first recorded call that starts with the given text, or -1. rfind
        // with position 0 tests the start of the line only, so arguments after the name do not
        // matter.
        auto at = [&](const std::string& head) {
            for (size_t i = 0; i < calls.size(); ++i)
                if (calls[i].rfind(head, 0) == 0)
                    return static_cast<int>(i);
            return -1;
        };
        // Keeps the call's name and shifts each number after it down to whole pixels, so 655360
        // reads as 10. Fractions are lost, which is enough here because the boxes and insets are
        // whole pixels.
        auto px = [](const std::string& line) {
            // "DrawRect x1 y1 x2 y2" in 16.16 made readable in pixels.
            std::istringstream in(line);
            std::string name, out;
            int64_t v = 0;
            in >> name;
            out = name;
            while (in >> v)
                out += " " + std::to_string(v >> 16);
            return out;
        };
        // Must be an ASSERT, since the fixed indexes 0 to 2 are read next and a shorter list would
        // be read past its end.
        ASSERT_GE(calls.size(), 4u) << c.what;
        EXPECT_EQ(calls[0], c.fill) << c.what;
        EXPECT_EQ(px(calls[1]), "FillRect 10 20 110 60") << c.what;
        EXPECT_EQ(calls[2], c.colour) << c.what;
        // The outline is searched for, not indexed, so other calls may stand between its colour
        // and the rectangle itself.
        const int rect = at("DrawRect");
        ASSERT_GE(rect, 0) << c.what;
        EXPECT_EQ(px(calls[static_cast<size_t>(rect)]), c.rect) << c.what;
        // Also fails when no text was drawn: at() then gives -1, which is below any valid
        // rectangle index.
        EXPECT_LT(rect, at("DrawText")) << c.what; // the text on top
    }
}

// The frame colour doubles as the text colour: SetFrameColor overwrites all four label colours,
// while SetBackgroundColor must leave the label alone.
TEST_F(TextFieldTest, TheFrameColourRecoloursTheTextInAllStatesTheBackgroundDoesNot)
{
    CNavTextField field(0, 0, Px(100), Px(40), tree->root, "text", nullptr, 5, 0);
    uint32_t before[4], after[4];
    field.SetBackgroundColor(0x123456);
    field.GetLabel()->GetColors(before[0], before[1], before[2], before[3]);
    EXPECT_NE(before[0], 0x123456u);
    field.SetFrameColor(0x00FF00);
    field.GetLabel()->GetColors(after[0], after[1], after[2], after[3]);
    for (uint32_t c : after)
        EXPECT_EQ(c, 0x00FF00u);
}

// The two scales differ on purpose, so that using the wrong axis shows: inset 2 and width 4 become
// 3 and 6 with the vertical 1.5, but would be 4 and 8 with the horizontal 2.
TEST_F(TextFieldTest, TheFrameOfAStreamedFieldFollowsTheVerticalScale)
{
    ScaleX = 0x20000; // twice as wide
    ScaleY = 0x18000; // one and a half as high
    const std::string xml = "<CNavTextField ClassVersion='1' FrameInset='2' FrameWidth='4' TextFieldVersion='1' "
                            "BackgroundImageID='0' " +
                            Obj(At(0, 0, 100, 40), 9) + ">" + StringText("hi") + "</CNavTextField>";
    std::unique_ptr<CGUIObject> dialog(Load(Compile(InDialog(xml))));
    // The dialog owns the field, so this pointer is good only as long as the dialog lives.
    auto* field = dynamic_cast<CNavTextField*>(dialog->GetObjectByID(9));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetFrameInset(), Px(3));
    EXPECT_EQ(field->GetFrameWidth(), Px(6));
    EXPECT_EQ(Str(field->GetLabel()), "hi");
}

// Runs the text field tests with the font-dependent measuring above in place of the tree's own
// recorder, because the choice of a font rests on the measured widths.
class AutoFontTest : public TextFieldTest {
protected:
    void SetUp() override
    {
        TextFieldTest::SetUp();
        // Comes after the base set-up, so that the measuring wrapper is the current one while the
        // test body runs.
        CGfxWrap::SetCurrent(&gfx);
    }
    void TearDown() override
    {
        // The tree's wrapper goes back before the base tears down, so the base works with its own,
        // and the current pointer does not outlive this fixture's gfx member.
        CGfxWrap::SetCurrent(&tree->gfx);
        TextFieldTest::TearDown();
    }
    // 96 pixels wide: 8 characters fit in large, 12 in medium, 24 in small.
    std::unique_ptr<CNavTextFieldAutoFontSize> Field(std::initializer_list<int32_t> fonts)
    {
        auto field = std::make_unique<CNavTextFieldAutoFontSize>(0, 0, Px(96), Px(20), tree->root, "", nullptr, 5, 0);
        field->GetLabel()->SetSingleLine(true);
        // Font 3 is in none of the candidate lists, so finding it afterwards proves that no
        // candidate was applied.
        field->GetLabel()->SetFont(3);
        for (int32_t font : fonts)
            field->AddFont(font);
        return field;
    }
    FontSizedGfx gfx;
};

// The field is 96 pixels wide. "short" takes 5 * 12 = 60 in font 5; "ten chars!" takes 120 there
// but 80 in font 6. Thirty characters take 120 even in font 7, so the last candidate stays and the
// text is cut. Without candidates they take 30 * 8 = 240 in font 3 and are cut as well.
TEST_F(AutoFontTest, TheFirstFontInWhichTheTextFitsIsTaken)
{
    struct Case {
        const char* what;
        std::string text;
        std::initializer_list<int32_t> fonts;
        int32_t font;
        bool cut;
    } const cases[] = {
        {"fits in large", "short", {5, 6, 7}, 5, false},
        {"fits in medium", "ten chars!", {5, 6, 7}, 6, false},
        {"fits in none", std::string(30, 'x'), {5, 6, 7}, 7, true},
        {"an empty list keeps the label's font", std::string(30, 'x'), {}, 3, true},
    };
    for (const Case& c : cases) {
        auto field = Field(c.fonts);
        field->SetText(c.text.c_str());
        EXPECT_EQ(field->GetLabel()->GetFont(), c.font) << c.what;
        EXPECT_EQ(field->GetLabel()->IsTruncated(), c.cut) << c.what;
    }
}

TEST_F(AutoFontTest, AddingAFontRefitsButTheInheritedSetterKeepsTheFont)
{
    auto field = Field({5, 6});
    // Sixteen characters take 192 pixels in font 5 and 128 in font 6, both over 96, so the last
    // candidate is used and the text is cut.
    field->SetText("sixteen chars...");
    EXPECT_EQ(field->GetLabel()->GetFont(), 6);
    EXPECT_TRUE(field->GetLabel()->IsTruncated());
    // Adding a candidate runs the fit again on the text already set: 16 * 4 = 64 pixels now fit in
    // font 7.
    field->AddFont(7);
    EXPECT_EQ(field->GetLabel()->GetFont(), 7);
    EXPECT_FALSE(field->GetLabel()->IsTruncated());
    field->SetLabelText("now a text far too long for any font");
    EXPECT_EQ(field->GetLabel()->GetFont(), 7);
    // The search starts again at the head of the list, so a short text returns to the large font
    // even though the field stood at 7.
    field->SetText("short");
    EXPECT_EQ(field->GetLabel()->GetFont(), 5);
}

// The count and the font records are passed separately, so a test can make them disagree. The box
// keeps the 96 pixel width that the fit calculations assume.
std::string AutoFont(const std::string& count, const std::string& fonts)
{
    return "<CNavTextFieldAutoFontSize ClassVersion='1' FontCount='" + count + "' " +
           "TextFieldVersion='1' "
           "BackgroundImageID='0' " +
           Obj(At(0, 0, 96, 20), 9) + ">" + fonts + StringText("ten chars!", 0, 96) + "</CNavTextFieldAutoFontSize>";
}

TEST_F(AutoFontTest, AStreamedFieldFitsOnceReadAndAFontCountPastTheRecordIsRefused)
{
    const std::string fonts = "<CandidateFont FontID='5'/><CandidateFont FontID='6'/>";
    std::unique_ptr<CGUIObject> dialog(Load(Compile(InDialog(AutoFont("2", fonts)))));
    auto* field = dynamic_cast<CNavTextFieldAutoFontSize*>(dialog->GetObjectByID(9));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetFonts().GetCount(), 2u);
    // The fit runs on loading without a SetText call: "ten chars!" is 120 pixels in font 5 and 80
    // in font 6.
    EXPECT_EQ(field->GetLabel()->GetFont(), 6);
    dialog.reset();
    // Two font records follow in both streams. A negative count and one far beyond the data must
    // each end in a failed load.
    for (const char* count : {"-1", "100000000"})
        EXPECT_NE(LoadFails(Compile(InDialog(AutoFont(count, fonts)))), "") << count;
}

// --- CNavTextField3 ---

struct LineBox {
    // Position and size in 16.16, so that boxes off by a fraction of a pixel compare as different.
    int32_t x, y, width, height;
    bool operator==(const LineBox& o) const = default;
};

// Lets a failed comparison print the box in pixels with fractions instead of raw 16.16 numbers;
// dividing by 65536.0 keeps the fraction, so 0x18000 prints as 1.5.
std::ostream& operator<<(std::ostream& out, const LineBox& b)
{
    return out << "(" << b.x / 65536.0 << ", " << b.y / 65536.0 << ") " << b.width / 65536.0 << " x "
               << b.height / 65536.0;
}

LineBox Box(const CGUIObject* line)
{
    return {line->GetX(), line->GetY(), line->GetWidth(), line->GetHeight()};
}

LineBox PxBox(int x, int y, int w, int h)
{
    return {Px(x), Px(y), Px(w), Px(h)};
}

std::unique_ptr<CNavTextField3> Three(CGUICompositeObject* parent, int y0, bool interactive = true)
{
    return std::make_unique<CNavTextField3>(0, 0, Px(200), Px(60), parent, 1, "b", 2, 7, 5, 0, Px(y0), 0, 0, 0, 0,
                                            interactive);
}

// Each line gets a third of what lies below y0. With y0 6 that is (60 - 6) / 3 = 18, so the lines
// start at 6, 24 and 42.
TEST_F(TextFieldTest, ThreeLinesShareTheHeightBelowTheFirstLinesY)
{
    struct Case {
        int y0;
        LineBox lines[3];
    } const cases[] = {
        {0, {PxBox(0, 0, 200, 20), PxBox(0, 20, 200, 20), PxBox(0, 40, 200, 20)}},
        {6, {PxBox(0, 6, 200, 18), PxBox(0, 24, 200, 18), PxBox(0, 42, 200, 18)}},
    };
    for (const Case& c : cases) {
        auto field = Three(tree->root, c.y0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Box(field->GetLine(i)), c.lines[i]) << "y0 " << c.y0 << " line " << i;
        EXPECT_EQ(field->GetLabel(1)->GetVerticalAlignment(), 1);
        EXPECT_EQ(field->GetLabel(1)->GetHorizontalAlignment(), 0);
    }
    // A field made non-interactive hands this down: its lines are passive too and cannot take the
    // focus.
    auto passive = Three(tree->root, 0, false);
    EXPECT_TRUE(passive->IsPassive());
    EXPECT_TRUE(passive->GetLine(2)->IsPassive());
    EXPECT_FALSE(passive->GetLine(2)->IsFocusable());
    EXPECT_TRUE(Three(tree->root, 0)->GetLine(0)->IsFocusable());
}

TEST_F(TextFieldTest, ThreeLineResizingRestacksTheLines)
{
    auto field = Three(tree->root, 6);
    // A new height lays the lines out afresh from the top: 45 / 3 = 15 each, and the first line's
    // offset of 6 is gone.
    field->SetHeight(Px(45));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Box(field->GetLine(i)), PxBox(0, 15 * i, 200, 15)) << i;

    field = Three(tree->root, 0);
    field->SetLineHeight(1, Px(30));
    EXPECT_EQ(Box(field->GetLine(0)), PxBox(0, 0, 200, 15));
    EXPECT_EQ(Box(field->GetLine(1)), PxBox(0, 15, 200, 30));
    EXPECT_EQ(Box(field->GetLine(2)), PxBox(0, 45, 200, 15));
    // More than the room below the line is cut to it.
    field = Three(tree->root, 0);
    field->SetLineHeight(2, Px(50));
    EXPECT_EQ(field->GetLine(2)->GetHeight(), Px(20));

    // Moving a line right keeps its right edge at the field's edge: 200 - 50 = 150. A later field
    // width of 100 keeps the x of 50 and leaves 50 for the line.
    field->SetLineX(2, Px(50));
    EXPECT_EQ(field->GetLine(2)->GetX(), Px(50));
    EXPECT_EQ(field->GetLine(2)->GetWidth(), Px(150));
    field->SetWidth(Px(100));
    EXPECT_EQ(field->GetLine(2)->GetWidth(), Px(50));
    // Index -1 stands for the field itself in these setters, so the whole field moves while its
    // size stays 100 x 60.
    field->SetLineX(-1, Px(7));
    field->SetLineY(-1, Px(9));
    EXPECT_EQ(Box(field.get()), PxBox(7, 9, 100, 60));
}

TEST_F(TextFieldTest, SettingTheOtherLabelKindReplacesTheLineWithItsLook)
{
    auto field = Three(tree->root, 0);
    CGUITextField* old = field->GetLine(0);
    CGUIText* label = field->GetLabel(0);
    // Four different values, so that a colour copied into the wrong state is noticed.
    label->SetColors(1, 2, 3, 4);
    label->SetFont(4);
    label->SetSingleLine(true);
    label->SetHorizontalAlignment(2);
    auto* behaviour = new CGUIBehaviour();
    old->SetBehaviour(behaviour);
    field->SetLineText(0, "typed");
    CGUITextField* line = field->GetLine(0);
    // Only the addresses are compared; the old line is not read once it has been replaced.
    ASSERT_NE(line, old);
    EXPECT_EQ(Str(line->GetLabel()), "typed");
    EXPECT_EQ(Box(line), PxBox(0, 0, 200, 20));
    uint32_t c[4];
    line->GetLabel()->GetColors(c[0], c[1], c[2], c[3]);
    // Puts each colour in its own decimal place, 1 + 20 + 300 + 4000 = 4321, so one comparison
    // checks all four and their order.
    EXPECT_EQ(c[0] + c[1] * 10 + c[2] * 100 + c[3] * 1000, 4321u);
    EXPECT_EQ(line->GetLabel()->GetFont(), 4);
    EXPECT_TRUE(line->GetLabel()->IsSingleLine());
    EXPECT_EQ(line->GetLabel()->GetHorizontalAlignment(), 2);
    EXPECT_EQ(line->GetLabel()->GetVerticalAlignment(), 1);
    EXPECT_EQ(line->GetBehaviour(), behaviour);
    // The new line takes the old one's place among the children; an old line left behind would
    // make this 4.
    EXPECT_EQ(field->GetNumberOfObjects(), 3u);
    // A line of the same kind only takes the text.
    field->SetLineText(0, "again");
    EXPECT_EQ(field->GetLine(0), line);
    field->SetLineTextID(1, 3);
    EXPECT_EQ(field->GetLabel(1)->GetTextID(), 3);
    CGUITextField* second = field->GetLine(1);
    field->SetLineTextID(1, 4);
    EXPECT_EQ(field->GetLine(1), second);
}

TEST_F(TextFieldTest, ACopyTakesTheTemplatesGeometryImageAndLabels)
{
    tree->gfx.SetImageSize(7, 200, 60);
    auto from = Three(tree->root, 6);
    from->SetLineText(1, "copied");
    // Starts with another box, no image and empty texts, so that each value checked below must
    // have come from the copy.
    CNavTextField3 to(Px(5), Px(5), Px(10), Px(10), tree->root, "", "", "", 0, 8, 0, 0, 0, 0, 0, 0, true);
    to.CopyFrom(*from);
    EXPECT_EQ(Box(&to), Box(from.get()));
    EXPECT_EQ(to.GetImage(), 7);
    // Source and copy each hold their own use of the image, so destroying one does not take it
    // from the other.
    EXPECT_EQ(Uses(7), 2u);
    EXPECT_EQ(Box(to.GetLine(2)), PxBox(0, 42, 200, 18));
    EXPECT_EQ(Str(to.GetLabel(1)), "copied");
    // The copied label must belong to the copy's line; still naming the source's line, it would
    // point at an object with a lifetime of its own.
    EXPECT_EQ(to.GetLabel(1)->GetOwner(), to.GetLine(1));
}

TEST_F(TextFieldTest, ThreeLineBackgroundIdZeroDrawsNothingAndBadIndexesAreRefused)
{
    tree->gfx.SetImageSize(7, 200, 60);
    auto field = Three(tree->root, 0);
    EXPECT_EQ(Blits(*field), (std::vector<Blit>{{7, 0, 0, Px(200), Px(60)}}));
    // Id 0 means no background: the use of image 7 is given up at once, and drawing then makes no
    // blit.
    field->SetImage(0);
    EXPECT_EQ(Uses(7), 0u);
    EXPECT_TRUE(Blits(*field).empty());
    // These are the nearest values outside the valid range, since -1 addresses the field itself
    // and 2 is the last line.
    for (int32_t index : {-2, 3}) {
        trace.texts.clear();
        EXPECT_EQ(Thrown([&] { field->SetLineHeight(index, Px(10)); }),
                  "ERROR: CNavTextField3::SetLineHeight: The line index " + std::to_string(index) +
                      " is out of range.\n");
        EXPECT_FALSE(trace.texts.empty());
        EXPECT_NE(Thrown([&] { field->GetLabel(index); }), "");
    }
}

// --- CNavTextFieldAndImageButton ---

std::unique_ptr<CNavTextFieldAndImageButton> Row(CGUICompositeObject* parent, int32_t side,
                                                 const CNavTextFieldAndImageButton::LineText& second = "two")
{
    // Built at 100 x 100 and then resized to 200 x 40, so the boxes the tests see come from the
    // setters' layout and not from the constructor's. Side 1 puts the button at the left end, side
    // 0 at the right.
    auto row = std::make_unique<CNavTextFieldAndImageButton>(0, 0, Px(100), Px(100), parent, 6, Px(30), Px(30), "one",
                                                             second, side);
    row->SetHeight(Px(40));
    row->SetWidth(Px(200));
    return row;
}

TEST_F(TextFieldTest, TheRowPlacesItsButtonAtEitherEnd)
{
    struct Case {
        int32_t side;
        int buttonX, linesX;
    } const cases[] = {{1, 5, 40}, {0, 165, 0}};
    for (const Case& c : cases) {
        auto row = Row(tree->root, c.side);
        EXPECT_EQ(Box(row->GetImageButton()), PxBox(c.buttonX, 5, 30, 30)) << c.side;
        EXPECT_EQ(Box(row->GetFirstLine()), PxBox(c.linesX, 0, 160, 20)) << c.side;
        EXPECT_EQ(Box(row->GetSecondLine()), PxBox(c.linesX, 20, 160, 20)) << c.side;
        row->SetWidth(Px(220));
        // A left button stays at 5, while a right one follows the edge to 220 - 35 = 185. The
        // lines take the extra 20 pixels in both cases.
        EXPECT_EQ(row->GetImageButton()->GetX(), Px(c.side ? 5 : 185)) << c.side;
        EXPECT_EQ(row->GetFirstLine()->GetWidth(), Px(180)) << c.side;
        EXPECT_EQ(row->GetSecondLine()->GetWidth(), Px(180)) << c.side;
    }
}

TEST_F(TextFieldTest, TheRowGivesTheSecondLineHeightOnlyWhenItHasText)
{
    // An odd 16.16 height: texts set in code give the second line the rest.
    constexpr int32_t kOdd = Px(40) + 1;
    // An empty string and text id 0 both count as no second text: the first line takes the full
    // height and the second is left with height 0 at the bottom. Otherwise kOdd, 2621441, splits
    // into 1310720 and 1310721, so the two halves still add up to the whole.
    struct Case {
        const char* what;
        CNavTextFieldAndImageButton::LineText second;
        LineBox first, secondBox;
    } const cases[] = {
        {"no second text", "", {Px(40), 0, Px(160), kOdd}, {Px(40), kOdd, Px(160), 0}},
        {"text id 0", 0, {Px(40), 0, Px(160), kOdd}, {Px(40), kOdd, Px(160), 0}},
        {"a second string", "two", {Px(40), 0, Px(160), kOdd / 2}, {Px(40), kOdd / 2, Px(160), kOdd - kOdd / 2}},
        {"a second text id", 2, {Px(40), 0, Px(160), kOdd / 2}, {Px(40), kOdd / 2, Px(160), kOdd - kOdd / 2}},
    };
    for (const Case& c : cases) {
        auto row = Row(tree->root, 1);
        // The qualified call sets the height without the row's own SetHeight, so the boxes checked
        // below come from the layout done by SetTexts.
        row->CGUICompositeObject::SetHeight(kOdd);
        row->SetTexts("one", c.second);
        EXPECT_EQ(Box(row->GetFirstLine()), c.first) << c.what;
        EXPECT_EQ(Box(row->GetSecondLine()), c.secondBox) << c.what;
    }
    // A resize decides by the second line's label.
    auto row = Row(tree->root, 1, "");
    // No SetTexts call here: the resizing in Row() alone finds the second label empty and gives
    // the first line all 40 pixels.
    EXPECT_EQ(Box(row->GetFirstLine()), PxBox(40, 0, 160, 40));
    EXPECT_EQ(Box(row->GetSecondLine()), PxBox(40, 40, 160, 0));
}

std::string TextLine(int id, const std::string& text)
{
    return "<CGUITextField ClassVersion='1' BackgroundImageID='0' " + Obj(At(0, 0, 100, 20), id) + ">" +
           StringText(text) + "</CGUITextField>";
}

// All images are 0, so the button takes no image and the counts for image 7 concern only the
// three-line field's background.
std::string PlainImageButton(int id)
{
    return "<CGUIImageButton ClassVersion='1' NormalImage='0' HighlightedImage='0' PressedImage='0' "
           "GrayedOutImage='0' FocusedImage='0' ButtonVersion='1' " +
           Obj(At(5, 5, 30, 30), id) + ">" + StringText("") + "</CGUIImageButton>";
}

TEST_F(TextFieldTest, StreamedCompositesTakeTheirChildrenAndRefuseMissingOnes)
{
    const std::string three = "<CNavTextField3 ClassVersion='1' BackgroundImage='7' CompositeVersion='1' " +
                              Obj(At(0, 0, 200, 60), 9) + ">" + TextLine(21, "a") + TextLine(22, "b") +
                              TextLine(23, "c") + "</CNavTextField3>";
    std::unique_ptr<CGUIObject> dialog(Load(Compile(InDialog(three))));
    auto* field = dynamic_cast<CNavTextField3*>(dialog->GetObjectByID(9));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetLine(2), dialog->GetObjectByID(23));
    EXPECT_EQ(Uses(7), 1u);
    const std::string row = "<CNavTextFieldAndImageButton ClassVersion='1' ButtonSide='0' CompositeVersion='1' " +
                            Obj(At(0, 0, 200, 40), 8) + ">" + PlainImageButton(31) + TextLine(32, "x") +
                            TextLine(33, "y") + "</CNavTextFieldAndImageButton>";
    // Replacing the dialog destroys the first one, and the pointer held in field with it.
    dialog.reset(Load(Compile(InDialog(row))));
    auto* buttonRow = dynamic_cast<CNavTextFieldAndImageButton*>(dialog->GetObjectByID(8));
    ASSERT_NE(buttonRow, nullptr);
    EXPECT_EQ(buttonRow->GetButtonSide(), 0);
    EXPECT_EQ(buttonRow->GetImageButton(), dialog->GetObjectByID(31));
    EXPECT_EQ(buttonRow->GetSecondLine(), dialog->GetObjectByID(33));
    dialog.reset();
    EXPECT_EQ(Uses(7), 0u);

    // Both the number and the order of the children matter. A three-line field needs text fields
    // as children 0 to 2; the row needs its button first and then two text fields. Each record
    // breaks one of these rules.
    struct Case {
        const char* what;
        std::string xml, text;
    } const cases[] = {
        {"two lines",
         "<CNavTextField3 ClassVersion='1' BackgroundImage='7' CompositeVersion='1' " + Obj(At(0, 0, 200, 60), 9) +
             ">" + TextLine(21, "a") + TextLine(22, "b") + "</CNavTextField3>",
         "CNavTextField3::ReadFromStream: Children 0 to 2 must be text fields.\n"},
        {"a button as a line",
         "<CNavTextField3 ClassVersion='1' BackgroundImage='7' CompositeVersion='1' " + Obj(At(0, 0, 200, 60), 9) +
             ">" + TextLine(21, "a") + PlainImageButton(22) + TextLine(23, "c") + "</CNavTextField3>",
         "CNavTextField3::ReadFromStream: Children 0 to 2 must be text fields.\n"},
        {"no second line",
         "<CNavTextFieldAndImageButton ClassVersion='1' ButtonSide='1' CompositeVersion='1' " +
             Obj(At(0, 0, 200, 40), 8) + ">" + PlainImageButton(31) + TextLine(32, "x") +
             "</CNavTextFieldAndImageButton>",
         "CNavTextFieldAndImageButton::ReadFromStream: The children must be an image button and two text fields.\n"},
        {"lines first",
         "<CNavTextFieldAndImageButton ClassVersion='1' ButtonSide='1' CompositeVersion='1' " +
             Obj(At(0, 0, 200, 40), 8) + ">" + TextLine(32, "x") + PlainImageButton(31) + TextLine(33, "y") +
             "</CNavTextFieldAndImageButton>",
         "CNavTextFieldAndImageButton::ReadFromStream: The children must be an image button and two text fields.\n"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the first text found below belongs to this load.
        trace.texts.clear();
        EXPECT_NE(LoadFails(Compile(InDialog(c.xml))), "") << c.what;
        ASSERT_FALSE(trace.texts.empty()) << c.what;
        EXPECT_EQ(trace.texts.front(), "ERROR: " + c.text) << c.what;
        // A refused load must also give back the background image, or its use would stay counted
        // after the failure.
        EXPECT_EQ(Uses(7), 0u) << c.what;
    }
}

TEST_F(TextFieldTest, VersionTwoIsRefusedWithEachClassesText)
{
    // The classes share this wording and differ only in the name in front, so the expected text is
    // put together from the two.
    const std::string tail = "::ReadFromStream: Incompatible class version! Current version is 1, read version is 2.\n";
    const std::string cases[][2] = {
        {"<CNavTextField ClassVersion='2' FrameInset='0' FrameWidth='0' TextFieldVersion='1' BackgroundImageID='0' " +
             Obj(At(0, 0, 10, 10), 9) + ">" + StringText("") + "</CNavTextField>",
         "CNavTextField"},
        {"<CNavTextFieldAutoFontSize ClassVersion='2' FontCount='0' TextFieldVersion='1' BackgroundImageID='0' " +
             Obj(At(0, 0, 10, 10), 9) + ">" + StringText("") + "</CNavTextFieldAutoFontSize>",
         "CNavTextFieldAutoFontSize"},
        {"<CNavTextField3 ClassVersion='2' BackgroundImage='0' CompositeVersion='1' " + Obj(At(0, 0, 10, 10), 9) + "/>",
         "CNavTextField3"},
        {"<CNavTextFieldAndImageButton ClassVersion='2' ButtonSide='0' CompositeVersion='1' " +
             Obj(At(0, 0, 10, 10), 9) + "/>",
         "CNavTextFieldAndImageButton"},
    };
    for (const auto& c : cases) {
        trace.texts.clear();
        EXPECT_NE(LoadFails(Compile(InDialog(c[0]))), "") << c[1];
        ASSERT_FALSE(trace.texts.empty()) << c[1];
        // The version text must be the first error. The two composites here have no children at
        // all, so a complaint about those would show that the version was checked too late.
        EXPECT_EQ(trace.texts.front(), "ERROR: " + c[1] + tail);
    }
}

} // namespace
