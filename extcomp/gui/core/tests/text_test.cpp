/*
 * Checks how CGUIText breaks a string into lines, follows the localisation handler through text
 * ids, and turns its settings and its owner's state into drawing calls. Layout cases use a text
 * without an owner, whose area is set directly, and compare its lines as strings. Drawing cases
 * hang the text on an object in the test tree and compare the calls recorded by the wrapper.
 * Expected values follow from the fixture: 8 x 12 pixels per character, text ids counted from 1,
 * and coordinates in 16.16 fixed point.
 */
#include "extcomp/gui/core/gui_text.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "extcomp/gui/core/tests/text_fixture.h"

namespace {

// Copies the laid-out lines into a vector so that one comparison covers their number, order and
// content. Empty lines are kept as empty strings.
std::vector<std::string> Lines(const CGUIText& text)
{
    std::vector<std::string> lines;
    for (auto line = text.GetLines().GetFirst(); line.IsValid(); ++line)
        lines.push_back(line->GetData());
    return lines;
}

// A text laid out in an area of the given size in pixels (no owner: the area is set directly).
std::unique_ptr<CGUIText> LaidOut(const char* content, int32_t width, int32_t height, bool singleLine)
{
    auto text = std::make_unique<CGUIText>(nullptr, CTextString(content), 0, 0, singleLine);
    // The size arrives after construction, so the lines a test reads also depend on the setters
    // laying the text out again.
    text->SetWidth(Px(width));
    text->SetHeight(Px(height));
    return text;
}

TEST_F(TextTest, Layouts)
{
    struct Case {
        const char* name;
        const char* text;
        int32_t width, height; // pixels; a character is 8 wide, a line 12 high
        bool singleLine;
        std::vector<std::string> lines;
        bool truncated;
    };
    // Widths divide by 8 and heights by 12. A width of 56 holds 7 characters, so a cut line is 4
    // letters and 3 dots. At 80 (10 characters) "ab cdefghij" is one too long, but "ab cdef-"
    // fits, so the sign is used. At 72 (9 characters) "ab cdefgh-" would need 10, so the break
    // falls back to the space. A height of 20 gives one line, and the 8 pixels left over give
    // none. The dots appear even where they are wider than the area.
    const Case cases[] = {
        {"two line feeds give an empty middle line", "one\n\ntwo", 200, 200, false, {"one", "", "two"}, false},
        {"a leading line feed gives an empty first line", "\nab", 200, 200, false, {"", "ab"}, false},
        {"a trailing line feed gives an empty last line", "ab\n", 200, 200, false, {"ab", ""}, false},
        {"single line that fits loses its signs", "hy\\-phen", 200, 12, true, {"hyphen"}, false},
        {"single line too wide is cut", "abcdefghij", 56, 12, true, {"abcd..."}, true},
        {"word broken at its sign", "ab cdef\\-ghij", 80, 200, false, {"ab cdef-", "ghij"}, false},
        {"sign not taken is dropped, space kept at the line end",
         "ab cdefgh\\-ij",
         72,
         200,
         false,
         {"ab ", "cdefghij"},
         false},
        {"a hyphen without backslash is a plain character", "ab-cd", 200, 200, false, {"ab-cd"}, false},
        {"two lines of room for three lines of words",
         "aaa bbb ccc ddd eee",
         64,
         24,
         false,
         {"aaa bbb ", "ccc d..."},
         true},
        {"one line of room shows the first paragraph", "abc\ndef", 200, 20, false, {"abc"}, true},
        {"one line of room cuts the first paragraph", "abcdefghij\nx", 56, 20, false, {"abcd..."}, true},
        {"one line of room and one paragraph", "abc", 200, 20, false, {"abc"}, false},
        {"lines run out before the paragraphs", "aa\nbb\ncc", 200, 24, false, {"aa", "bb"}, true},
        {"a word longer than the line is split", "abcdefgh", 40, 200, false, {"abcde", "fgh"}, false},
        {"narrower than a character: empty lines, then dots", "ab", 4, 36, false, {"", "", "..."}, true},
        {"nothing fits beside the dots", "abcdef", 16, 12, true, {"..."}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto text = LaidOut(c.text, c.width, c.height, c.singleLine);
        EXPECT_EQ(Lines(*text), c.lines);
        EXPECT_EQ(text->IsTruncated(), c.truncated);
        // The line height is the font's 12 pixels in 16.16, whatever the number of lines or the
        // truncation.
        EXPECT_EQ(text->GetLineHeight(), Px(12));
    }
}

// Without a line height the remaining height never shrinks; an area narrower than one
// character must still end the layout.
TEST_F(TextTest, AreaNarrowerThanACharacterWithoutLineHeightEnds)
{
    // Changed before the text is built, so that no layout of it sees the usual 12 pixels.
    tree->gfx.lineHeight = 0;
    auto text = LaidOut("ab cd\nef", 4, 100, false);
    // No character fits into 4 pixels, so only the dots remain. With a real line height the same
    // width gives empty lines first, as in the table above.
    EXPECT_EQ(Lines(*text), (std::vector<std::string>{"..."}));
    EXPECT_TRUE(text->IsTruncated());
}

TEST_F(TextTest, TextIds)
{
    CGUIText text(nullptr, 1);
    EXPECT_TRUE(text.HasTextID());
    EXPECT_STREQ(text.GetText().GetData(), "Yes");
    EXPECT_EQ(Lines(text), (std::vector<std::string>{"Yes"}));
    // A refused id must leave the text as it was: the exception comes without losing id 1.
    for (int32_t bad : {859, -1}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(text.SetTextID(bad), CGUIException);
        EXPECT_EQ(text.GetTextID(), 1);
    }
    // The constructor refuses the same id, so no text comes into being.
    EXPECT_THROW(CGUIText(nullptr, 859), CGUIException);

    CGUILocalisationHandler& handler = *CGUILocalisationHandler::GetInstance();
    // Counted while the text is already registered through id 1. Setting that id again must not
    // register it a second time, or it would be notified twice.
    const uint32_t observers = handler.GetObserverCount();
    text.SetTextID(1);
    EXPECT_EQ(handler.GetObserverCount(), observers);

    // To a string and back: the handler is left and joined again.
    text.SetText("plain");
    EXPECT_FALSE(text.HasTextID());
    EXPECT_EQ(handler.GetObserverCount(), observers - 1);
    // Only a text with an id can be told of a language change; a plain string has nothing to look
    // up again.
    EXPECT_THROW(text.OnNotification(), CGUIException);
    text.SetTextID(2);
    EXPECT_EQ(handler.GetObserverCount(), observers);
    EXPECT_EQ(Lines(text), (std::vector<std::string>{"No"}));
}

TEST_F(TextTest, ALanguageSwitchLaysEveryIdTextOutAgain)
{
    CGUIText yes(nullptr, 1, 0, 0, false);
    CGUIText words(nullptr, 3, 0, 0, false);
    words.SetWidth(Px(48));
    words.SetHeight(Px(100));
    CGUIText plain(nullptr, CTextString("fixed"));
    // 48 pixels hold 6 characters: "two " takes 4 and leaves no room for "words".
    EXPECT_EQ(Lines(words), (std::vector<std::string>{"two ", "words"}));

    // The file holds a backslash and an n, which loading turns into a line feed. "zwei" and
    // "Worte" both fit into 6 characters, so the new break comes from that line feed.
    LoadLanguage({"Ja", "Nein", "zwei\\nWorte"});
    EXPECT_EQ(Lines(yes), (std::vector<std::string>{"Ja"}));
    EXPECT_EQ(Lines(words), (std::vector<std::string>{"zwei", "Worte"}));
    // A string text has no id and keeps its content through the switch.
    EXPECT_EQ(Lines(plain), (std::vector<std::string>{"fixed"}));
}

TEST_F(TextTest, CopiesAndAssignments)
{
    CGUIText source(nullptr, 1, 0, 0, true);
    source.SetColors(1, 2, 3, 4);
    CGUIText copy(source);
    EXPECT_EQ(copy.GetTextID(), 1);
    EXPECT_TRUE(copy.IsSingleLine());
    uint32_t n, f, g, p;
    copy.GetColors(n, f, g, p);
    EXPECT_EQ((std::vector<uint32_t>{n, f, g, p}), (std::vector<uint32_t>{1, 2, 3, 4}));

    // A string text that takes an id follows language changes from then on.
    CGUIText target(nullptr, CTextString("string"));
    // Assignment has to take over the id and also join the handler; with the id alone, the target
    // would still show "Yes" after the next load.
    target = source;
    LoadLanguage({"Oui"});
    EXPECT_EQ(Lines(target), (std::vector<std::string>{"Oui"}));
    EXPECT_EQ(Lines(copy), (std::vector<std::string>{"Oui"}));

    CGUIText fromString(CGUIText(nullptr, CTextString("abc")));
    EXPECT_FALSE(fromString.HasTextID());
    EXPECT_EQ(Lines(fromString), (std::vector<std::string>{"abc"}));
}

TEST_F(TextTest, SettingsLayTheTextOutAgain)
{
    auto text = LaidOut("ab cd", 200, 200, false);
    EXPECT_EQ(text->GetFont(), 3);
    // 24 pixels hold exactly "ab " with its space, so "cd" moves to the next line.
    text->SetWidth(Px(24));
    EXPECT_EQ(Lines(*text), (std::vector<std::string>{"ab ", "cd"}));
    // A negative width is stored as 0. The single line below then has no room for any letter and
    // becomes dots alone.
    text->SetWidth(-5);
    EXPECT_EQ(text->GetWidth(), 0);
    text->SetSingleLine(true);
    EXPECT_EQ(Lines(*text), (std::vector<std::string>{"..."}));
    // The size comes with the font: the fixture registered font 4 with size 18.
    text->SetFont(4);
    EXPECT_EQ(text->GetFontSize(), 18);
}

// Adds an owner at (10, 20), 101 x 60 pixels, under the root. The base SetUp must run first
// because it creates the tree; clearing the record afterwards leaves only what a test itself
// draws.
class DrawnTextTest : public TextTest {
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        owner = new TestObject(Px(10), Px(20), Px(101), Px(60), tree->root);
        tree->gfx.Clear();
    }
    TestObject* owner = nullptr;
};

TEST_F(DrawnTextTest, Alignments)
{
    struct Case {
        int32_t horizontal, vertical;
        std::vector<std::string> calls;
    };
    // Two lines 16 and 8 wide, 24 high together, in an area of 101 x 60 at (10, 20).
    const Case cases[] = {
        {0, 0, {"DrawText 655360 1310720 ab", "DrawText 655360 2097152 c"}},
        // Centring on an odd width lands on the next whole pixel: 10 + 50.5 - 8 = 52.5 -> 53.
        {1, 1, {"DrawText 3473408 2490368 ab", "DrawText 3735552 3276800 c"}},
        {2, 2, {"DrawText 6225920 3670016 ab", "DrawText 6750208 4456448 c"}},
        {7, -3, {"DrawText 6225920 3670016 ab", "DrawText 6750208 4456448 c"}},
    };
    // In the last case 7 and -3 give the same positions as 2 and 2, so values outside 0 to 2 align
    // to the far edge: 10 + 101 - 16 = 95 and 20 + 60 - 24 = 56 for the first line.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.horizontal) + "/" + std::to_string(c.vertical));
        CGUIText text(owner, CTextString("ab\nc"));
        text.SetHorizontalAlignment(c.horizontal);
        text.SetVerticalAlignment(c.vertical);
        tree->gfx.Clear();
        text.Draw();
        // 0x102030 from the fixture's properties, split into 16, 32 and 48. It is set once, ahead
        // of both lines.
        std::vector<std::string> expected = {"Colour 16 32 48"};
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(tree->gfx.calls, expected);
    }
}

TEST_F(DrawnTextTest, ColourFollowsTheOwnersState)
{
    CGUIText text(owner, CTextString("x"));
    // The order is normal, focused, grayed, pressed. Highlighted has no colour of its own and
    // shares the focused one.
    text.SetColors(0x010101, 0x020202, 0x030303, 0x040404);
    text.SetPixelOffset(Px(1), Px(2));
    struct Case {
        const char* state;
        const char* colour;
    };
    const Case cases[] = {{"normal", "Colour 1 1 1"},
                          {"grayed", "Colour 3 3 3"},
                          {"focused", "Colour 2 2 2"},
                          {"highlighted", "Colour 2 2 2"},
                          {"pressed", "Colour 4 4 4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const std::string state = c.state;
        // Each pass sets or resets all four states, so none carries over from the case before. The
        // position stays at (10 + 1, 20 + 2), which is 720896 and 1441792 in 16.16.
        owner->SetGrayedOut(state == "grayed");
        tree->handler->SetFocusedObject(state == "focused" ? owner : nullptr);
        tree->handler->SetHighlightedObject(state == "highlighted" ? owner : nullptr);
        tree->handler->SetPressedObject(state == "pressed" ? owner : nullptr);
        tree->gfx.Clear();
        text.Draw();
        EXPECT_EQ(tree->gfx.calls, (std::vector<std::string>{c.colour, "DrawText 720896 1441792 x"}));
    }
}

TEST_F(DrawnTextTest, TheEmptyTextIdAndATextWithoutOwnerDrawNothing)
{
    // Id 0 is accepted, unlike 859 or -1, and stands for no text. Neither text may record even a
    // colour call.
    CGUIText empty(owner, 0);
    empty.Draw();
    CGUIText ownerless(nullptr, CTextString("x"));
    ownerless.Draw();
    EXPECT_TRUE(tree->gfx.calls.empty());
}

TEST_F(DrawnTextTest, AnOwnedTextTakesTheOwnersAreaBehindItsOffsets)
{
    CGUIText text(owner, CTextString("x"), Px(4), Px(6));
    // The offsets reduce the area as well as move it: 101 - 4 = 97 wide and 60 - 6 = 54 high,
    // drawn from (14, 26).
    EXPECT_EQ(text.GetWidth(), Px(97));
    EXPECT_EQ(text.GetHeight(), Px(54));
    text.Draw();
    EXPECT_EQ(tree->gfx.calls.back(), "DrawText 917504 1703936 x");
}

// A text may outlive the root and with it the localisation handler.
TEST_F(TextTest, ATextOutlivingTheHandlerLeavesNothingBehind)
{
    auto text = std::make_unique<CGUIText>(nullptr, 1);
    // The text registered through its id, so its destructor, run after this line, must cope with a
    // handler that is gone. Reaching the end is the whole check.
    tree.reset();
    text.reset();
    SUCCEED();
}

} // namespace
