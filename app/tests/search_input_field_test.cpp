// The search input line: the three parts split at the highlight start and the cursor, their
// layout by alignment, the marquee on a driven clock, keys, and the streamed line with the
// scaled factory's second layout. The recording wrapper measures 8 x 12 pixels a character.
#include <memory>
#include <string>

#include "app/controls/search_input_field.h"
#include "app/tests/search_line_xml.h"
#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_timer.h"
#include "extcomp/gui/core/tests/support/scripted_input_source.h"

namespace {

class SearchInputFieldTest : public ControlTest {
protected:
    std::unique_ptr<CNavSearchInputField> Make(const std::string& text, int32_t width = 200)
    {
        return std::make_unique<CNavSearchInputField>(0, 0, Px(width), Px(20), CTextString(text.c_str()), tree->root,
                                                      nullptr);
    }
    void Tick(uint64_t milliseconds)
    {
        clock.now += milliseconds;
        CGUITimer::GetInstance()->Process();
    }
    static std::string S(const CTextString& text) { return text.GetData(); }

    DrivenClock clock;
};

TEST_F(SearchInputFieldTest, PartsFollowTheHighlightStartAndTheCursorAndAreLaidOutInARow)
{
    struct Case {
        int32_t start, cursor;
        const char* before;
        const char* highlight;
        const char* after;
        int32_t highlightEnd;
    } const cases[] = {
        {0, 3, "", "ABC", "DEF", 3},
        {3, 3, "ABC", "", "DEF", 3},
        {1, 99, "A", "BCDEF", "", 6}, // the cursor beyond the text stands at its end
        {5, 2, "ABCDE", "", "F", 2},  // a start beyond the cursor highlights nothing
    };
    for (const Case& c : cases) {
        auto field = Make("");
        field->SetText("ABCDEF");
        field->SetHighlightStart(c.start);
        field->SetCursorPosition(c.cursor);
        EXPECT_EQ(S(field->GetBeforeText()), c.before) << c.start << " " << c.cursor;
        EXPECT_EQ(S(field->GetHighlightText()), c.highlight) << c.start << " " << c.cursor;
        EXPECT_EQ(S(field->GetAfterText()), c.after) << c.start << " " << c.cursor;
        EXPECT_EQ(field->GetHighlightEnd(), c.highlightEnd);
        // Left-aligned, no gaps: each part starts where the one before ends, the cursor (one
        // pixel wide) between the highlight and the rest; vertically centred in 20 pixels.
        const int32_t beforeWidth = Px(8) * static_cast<int32_t>(std::string(c.before).size());
        const int32_t highlightWidth = Px(8) * static_cast<int32_t>(std::string(c.highlight).size());
        EXPECT_EQ(field->GetBeforePart()->GetOffsetX(), 0);
        EXPECT_EQ(field->GetHighlightPart()->GetOffsetX(), beforeWidth);
        EXPECT_EQ(field->GetCursor()->GetX(), beforeWidth + highlightWidth);
        EXPECT_EQ(field->GetAfterPart()->GetOffsetX(), beforeWidth + highlightWidth + Px(1));
        EXPECT_EQ(field->GetAfterPart()->GetOffsetY(), Px(4));
        EXPECT_EQ(field->GetCursor()->GetHeight(), Px(12));
    }
}

TEST_F(SearchInputFieldTest, CentredPartsFollowTheBeforePartWithTheGapsAroundTheCursor)
{
    auto field = Make("");
    field->SetText("ABCDEF");
    field->SetCursorPosition(3);
    field->SetHighlightGaps(Px(2), Px(3));
    field->SetAlignment(1, 1);
    // The label is the text, the cursor and both gaps: 48 + 1 + 5 pixels, centred in 200.
    const int32_t beforeX = Px(100) - (Px(54) + Px(5)) / 2;
    EXPECT_EQ(field->GetBeforePart()->GetOffsetX(), beforeX);
    EXPECT_EQ(field->GetHighlightPart()->GetOffsetX(), beforeX);
    EXPECT_EQ(field->GetCursor()->GetX(), beforeX + Px(24 + 2));
    EXPECT_EQ(field->GetAfterPart()->GetOffsetX(), beforeX + Px(24 + 2 + 1 + 3));
    field->SetAlignment(2, 2);
    EXPECT_EQ(field->GetBeforePart()->GetOffsetX(), Px(200 - 54 - 5));
    EXPECT_EQ(field->GetAfterPart()->GetOffsetY(), Px(20 - 12));
    field->SetAlignment(0, 0);
    EXPECT_EQ(field->GetBeforePart()->GetOffsetX(), 0);
    EXPECT_EQ(field->GetAfterPart()->GetOffsetY(), Px(3));
}

// A result's line: the rest follows the highlighted letters with nothing between them (the
// cursor and its gaps stood there, so "Ros" and "torford" read as two words); the cursor waits
// after the rest, off the letters it would paint over.
TEST_F(SearchInputFieldTest, ARestThatFollowsTheHighlightLeavesNoGapAndTheCursorAfterIt)
{
    struct Case {
        int32_t start, cursor, horizontal;
        int32_t highlightX, afterX, cursorX; // pixels right of the before part
    } const cases[] = {
        {0, 3, 0, 0, 24, 48 + 2},
        {2, 5, 0, 16, 40, 48 + 2},
        {0, 6, 0, 0, 48, 48 + 2}, // nothing follows: the cursor after the text, as before
        {0, 3, 1, 0, 24, 48 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.cursor) + " " + std::to_string(c.horizontal));
        auto field = Make("");
        field->SetRestFollowsHighlight(true);
        field->SetHighlightGaps(Px(2), Px(3));
        field->SetText("ABCDEF");
        field->SetHighlightStart(c.start);
        field->SetCursorPosition(c.cursor);
        field->SetAlignment(1, c.horizontal);
        // Centred, the label still holds the cursor and both gaps: 48 + 1 + 5 pixels in 200.
        const int32_t beforeX = c.horizontal == 1 ? Px(100) - (Px(54) + Px(5)) / 2 : 0;
        EXPECT_EQ(field->GetBeforePart()->GetOffsetX(), beforeX);
        EXPECT_EQ(field->GetHighlightPart()->GetOffsetX(), beforeX + Px(c.highlightX));
        EXPECT_EQ(field->GetAfterPart()->GetOffsetX(), beforeX + Px(c.afterX));
        EXPECT_EQ(field->GetCursor()->GetX(), beforeX + Px(c.cursorX));
        EXPECT_EQ(field->GetAfterPart()->GetWidth(), Px(48 - c.afterX));
    }
}

TEST_F(SearchInputFieldTest, ATextIdFieldKeepsItsTextAndDrawsItsBeforePart)
{
    CNavSearchInputField field(0, 0, Px(200), Px(20), 1, tree->root, nullptr);
    field.SetText("ABCDEF");
    EXPECT_TRUE(field.GetContent()->HasTextID());
    EXPECT_EQ(S(field.GetContent()->GetText()), "Yes");
    EXPECT_EQ(S(field.GetBeforeText()), "Yes");
    const std::vector<TextLine> lines = Texts(field);
    ASSERT_EQ(lines.size(), 1u); // the other two parts show text id 0: nothing
    EXPECT_EQ(lines[0].text, "Yes");
}

TEST_F(SearchInputFieldTest, KeysEditAtTheCursorAndSplitAgain)
{
    auto field = Make("");
    field->SetText("ABCDEF");
    field->SetCursorPosition(3);
    CGUIKeyEvent x(CGUIEvent::kKeyDown, 'X', CGUIEvent::kCharacter);
    EXPECT_TRUE(field->DoUserEvent(x));
    EXPECT_EQ(S(field->GetHighlightText()), "ABCX");
    EXPECT_EQ(S(field->GetAfterText()), "DEF");
    CGUIKeyEvent left(CGUIEvent::kKeyDown, 0, CGUIEvent::kLeft);
    EXPECT_TRUE(field->DoUserEvent(left));
    EXPECT_EQ(S(field->GetAfterText()), "XDEF");
    CGUIKeyEvent up(CGUIEvent::kKeyDown, 0, CGUIEvent::kUp);
    EXPECT_FALSE(field->DoUserEvent(up));
}

TEST_F(SearchInputFieldTest, AFittingTextStartsNoMarquee)
{
    auto field = Make("");
    field->SetText("ABC");
    const bool cursorHidden = field->GetCursor()->IsInvisible();
    field->StartMarquee(1000);
    EXPECT_FALSE(field->IsMarqueeRunning());
    EXPECT_EQ(CGUITimer::GetInstance()->GetEntryCount(), 0u);
    EXPECT_EQ(field->GetCursor()->IsInvisible(), cursorHidden);
    EXPECT_EQ(Texts(*field).size(), 3u); // the three parts, not the label
}

TEST_F(SearchInputFieldTest, ALongTextScrollsLeftAndEntersAgainFromTheRight)
{
    auto field = Make("", 100);
    field->SetText("ABCDEFGHIJKLMNOP"); // 128 pixels in 100
    ASSERT_TRUE(field->GetContent()->IsTruncated());
    field->StartMarquee(1000); // 10 ms a pixel
    ASSERT_TRUE(field->IsMarqueeRunning());
    EXPECT_TRUE(field->GetCursor()->IsInvisible());
    CGUIText& label = *field->GetContent();
    EXPECT_EQ(label.GetWidth(), Px(128));
    Tick(10);
    EXPECT_EQ(label.GetOffsetX(), -Px(1));
    const std::vector<TextLine> lines = Texts(*field);
    ASSERT_EQ(lines.size(), 1u); // only the moving label
    EXPECT_EQ(lines[0].text, "ABCDEFGHIJKLMNOP");

    field->DoAnimate(Px(127));
    EXPECT_EQ(label.GetOffsetX(), -Px(128));
    field->DoAnimate(Px(1)); // gone at the left: in again at the right edge
    EXPECT_EQ(label.GetOffsetX(), Px(100));

    // A new text keeps the marquee going over it.
    field->SetText("ZYXWVUTSRQPONMLKJI");
    EXPECT_TRUE(field->IsMarqueeRunning());
    EXPECT_EQ(label.GetOffsetX(), 0);
    EXPECT_EQ(CGUITimer::GetInstance()->GetEntryCount(), 1u);

    field->StopMarquee();
    EXPECT_FALSE(field->IsMarqueeRunning());
    EXPECT_EQ(label.GetOffsetX(), 0);
    EXPECT_EQ(label.GetWidth(), Px(100));
    EXPECT_FALSE(field->GetCursor()->IsInvisible());
    Tick(50);
    EXPECT_EQ(label.GetOffsetX(), 0);
}

TEST_F(SearchInputFieldTest, AFieldUnderOnePixelWideScrollsOnePixelPerDuration)
{
    auto field = Make("", 0);
    field->SetText("ABC");
    field->StartMarquee(500);
    ASSERT_TRUE(field->IsMarqueeRunning());
    Tick(499);
    EXPECT_EQ(field->GetContent()->GetOffsetX(), 0);
    Tick(1);
    EXPECT_EQ(field->GetContent()->GetOffsetX(), -Px(1));
    field.reset();
    EXPECT_EQ(CGUITimer::GetInstance()->GetEntryCount(), 0u);
}

TEST_F(SearchInputFieldTest, AStreamedLineIsLaidOutAgainAfterScalingAndRefusesVersionTwo)
{
    ScaleX = ScaleY = Px(2);
    CGUIFactory::DeleteUserFactory();
    InstallUserFactory(new CMyScaledFactory(Px(2), Px(2)));
    std::string xml = SearchLine(At(0, 0, 100, 20), 8, "ABC", "1", "1.5");
    const std::string left = "VerticalAlignment='0' HorizontalAlignment='0'";
    for (size_t at = xml.find(left); at != std::string::npos; at = xml.find(left))
        xml.replace(at, left.size(), "VerticalAlignment='1' HorizontalAlignment='1'");
    std::unique_ptr<CGUIObject> dialog(Load(Compile(InDialog(xml))));
    auto* field = dynamic_cast<CNavSearchInputField*>(dialog->GetObjectByID(8));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetWidth(), Px(200));
    EXPECT_EQ(field->GetGapBeforeCursor(), Px(3));
    EXPECT_EQ(field->GetBeforePart()->GetOwner(), field);
    // Centred in 200 x 40 pixels, not in the 100 x 20 of the stream: the label is the text, the
    // cursor and both gaps (24 + 1 + 6 pixels); the parts are empty until the first split.
    EXPECT_EQ(field->GetCursor()->GetY(), Px(20 - 6));
    EXPECT_EQ(field->GetCursor()->GetX(), Px(100) - (Px(31) + Px(6)) / 2 + Px(3));

    trace.texts.clear();
    EXPECT_NE(LoadFails(Compile(InDialog(SearchLine(At(0, 0, 100, 20), 8, "ABC", "2")))), "");
    ASSERT_FALSE(trace.texts.empty());
    EXPECT_EQ(trace.texts.front(), "ERROR: CNavSearchInputField::ReadFromStream:             Incompatible class "
                                   "version! Current version is 1, read version is 2.\n");
}

} // namespace
