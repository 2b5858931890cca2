// The sign post, the traffic message entry and the abstract route: the main text's font and
// lines, the board, border and framed text, a framed text made on demand, the box with its
// text and the icons beside it, and the route elements drawn as given.
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/controls/abstract_route_control.h"
#include "app/controls/sign_post_control.h"
#include "app/controls/tmc_entry_control.h"
#include "app/tests/control_fixture.h"
#include "extcomp/gui/core/gui_text.h"

namespace {

class HeaderControlsTest : public ControlTest {
protected:
    // The recorded calls of one DoDraw whose name is one of the given ones.
    std::vector<std::string> Calls(CGUIObject& object, const std::vector<std::string>& names)
    {
        tree->gfx.Clear();
        EXPECT_TRUE(object.DoDraw());
        std::vector<std::string> kept;
        for (const std::string& call : tree->gfx.calls) {
            std::istringstream in(call);
            std::string name;
            in >> name;
            for (const std::string& n : names)
                if (name == n)
                    kept.push_back(call);
        }
        return kept;
    }
    static std::string Call(const std::string& name, std::vector<int64_t> values)
    {
        std::string line = name;
        for (int64_t v : values)
            line += " " + std::to_string(v);
        return line;
    }
    static std::string Colour(uint32_t rgb)
    {
        return Call("Colour", {(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF});
    }
};

// ---- Sign post ----

class SignPostTest : public HeaderControlsTest {
protected:
    // 100 x 30 at (10, 20): the board fills it, the ellipse 4..28 x 3..27, the main text 30 to the right of it.
    std::unique_ptr<CNavSignPostControl> Make(int32_t width = 100, int32_t height = 30)
    {
        auto post = std::make_unique<CNavSignPostControl>(Px(10), Px(20), Px(width), Px(height), tree->root, nullptr, 9,
                                                          nullptr);
        post->SetFonts({11, 12, 13, 14, 15});
        post->SetBoard({0, 0, Px(100), Px(30)}, Px(2));
        post->SetFrame({Px(4), Px(3), Px(28), Px(27)}, Px(1), Px(30));
        post->SetTextColour(0x102030, 0x112233, 0x808080, 0x00FFFF);
        post->SetBackgroundColour(0x405060);
        return post;
    }
};

TEST_F(SignPostTest, TheMainTextTakesTheFirstFontWithWhichItFitsSingleLineBeforeSeveralLines)
{
    // Characters are 8 pixels wide and lines 12 high in every font.
    const struct {
        int32_t width, height;
        const char* text;
        int32_t font;
        bool singleLine;
    } cases[] = {
        {80, 12, "AB", 11, true},
        {80, 24, "HELLO WORLD", 11, false},       // 88 wide: two lines fit
        {80, 12, "HELLO WORLD AGAIN", 15, false}, // fits in none: the last font, several lines
    };
    for (const auto& c : cases) {
        auto post = Make(c.width, c.height);
        post->SetText(CTextString(c.text));
        const CGUIText* label = post->GetLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetFont(), c.font) << c.text;
        EXPECT_EQ(label->IsSingleLine(), c.singleLine) << c.text;
    }
}

TEST_F(SignPostTest, TheBorderIsTheBoardInTheTextColourAroundTheBoardColourAndTheFramedTextSitsInItsEllipse)
{
    auto post = Make();
    post->SetText(CTextString("A7"));
    post->SetFramedText(CTextString("12"));
    const std::vector<std::string> calls = Calls(*post, {"Colour", "FillRect", "FillEllipse"});
    const std::vector<std::string> expected = {
        Colour(0x102030), Call("FillRect", {Px(10), Px(20), Px(110), Px(50)}),
        Colour(0x405060), Call("FillRect", {Px(12), Px(22), Px(108), Px(48)}),
        Colour(0x102030), Call("FillEllipse", {Px(14), Px(23), Px(38), Px(47), 0}),
    };
    ASSERT_GE(calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 6), expected);
    EXPECT_EQ(post->GetLabel()->GetOffsetX(), Px(4 + 30));
}

TEST_F(SignPostTest, AnEmptyFramedTextDrawsNoEllipseAndTheMainTextStartsAtTheFrame)
{
    auto post = Make();
    post->SetText(CTextString("A7"));
    post->SetFramedText(CTextString(""));
    const std::vector<std::string> calls = Calls(*post, {"FillEllipse", "DrawText"});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("A7"), std::string::npos) << calls[0];
    EXPECT_EQ(post->GetLabel()->GetOffsetX(), Px(4));
}

TEST_F(SignPostTest, ABorderOfZeroShowsOnlyTheBoardColour)
{
    auto post = Make();
    post->SetBoard({0, 0, Px(100), Px(30)}, 0);
    post->SetText(CTextString("A7"));
    const std::vector<std::string> calls = Calls(*post, {"FillRect"});
    ASSERT_EQ(calls.size(), 2u);
    // The board fill covers the whole of the text-coloured one.
    EXPECT_EQ(calls[0], calls[1]);
    EXPECT_EQ(calls[1], Call("FillRect", {Px(10), Px(20), Px(110), Px(50)}));
}

TEST_F(SignPostTest, TheColourSettersColourTheBoardAndBothTexts)
{
    auto post = Make();
    post->SetText(CTextString("A7"));
    post->SetFramedText(CTextString("12"));
    post->SetTextColour(0x0000FF, 0x00FF00, 0x111111, 0xFF0000);
    post->SetBackgroundColour(0xABCDEF);
    EXPECT_EQ(post->m_boardColour, 0xABCDEFu);
    for (const CGUIText* text : {post->GetLabel(), post->GetFramedText()}) {
        uint32_t normal = 0, focused = 0, grayed = 0, pressed = 0;
        text->GetColors(normal, focused, grayed, pressed);
        EXPECT_EQ(normal, 0x0000FFu);
        EXPECT_EQ(focused, 0x00FF00u);
        EXPECT_EQ(grayed, 0x111111u);
        EXPECT_EQ(pressed, 0xFF0000u);
    }
    const std::vector<std::string> fills = Calls(*post, {"Colour", "FillRect"});
    ASSERT_GE(fills.size(), 4u);
    EXPECT_EQ(fills[0], Colour(0x0000FF));
    EXPECT_EQ(fills[2], Colour(0xABCDEF));
    std::vector<std::string> colours;
    const std::vector<TextLine> lines = Texts(*post, &colours);
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& colour : colours)
        EXPECT_EQ(colour, Colour(0x0000FF));
}

TEST_F(SignPostTest, AControlStreamedWithoutAFramedTextMakesOneWhenItIsSet)
{
    const std::string xml =
        "<CNavSignPostControl ClassVersion='1' BoardColour='405060' BoardLeft='0' BoardTop='0' BoardRight='100' "
        "BoardBottom='30' BorderWidth='2' FrameLeft='4' FrameTop='3' FrameRight='28' FrameBottom='27' "
        "FrameLineWidth='1' Font1='11' Font2='12' Font3='13' Font4='14' Font5='15' TextGap='30' "
        "TextFieldVersion='1' BackgroundImageID='0' " +
        Obj(At(10, 20, 100, 30), 9) + "/>";
    std::unique_ptr<CGUIObject> dialog(Load(Compile(InDialog(xml))));
    auto* post = dynamic_cast<CNavSignPostControl*>(dialog->GetObjectByID(9));
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->GetFramedText(), nullptr);
    EXPECT_EQ(post->m_boardColour, 0x405060u);

    post->SetFramedText(CTextString("12"));
    CGUIText* framed = post->GetFramedText();
    ASSERT_NE(framed, nullptr);
    EXPECT_EQ(std::string(framed->GetText().GetData()), "12");
    EXPECT_TRUE(framed->IsSingleLine());
    EXPECT_EQ(framed->GetOwner(), post);
    // A second call keeps the same text object.
    post->SetFramedText(CTextString("9"));
    EXPECT_EQ(post->GetFramedText(), framed);
    EXPECT_EQ(std::string(framed->GetText().GetData()), "9");
}

// ---- Traffic message entry ----

class TmcEntryTest : public HeaderControlsTest {
protected:
    void SetUp() override
    {
        HeaderControlsTest::SetUp();
        tree->gfx.SetImageSize(61, 30, 20); // third image: the box
        tree->gfx.SetImageSize(71, 10, 16);
        tree->gfx.SetImageSize(72, 12, 8);
    }
    // 200 x 40 at (10, 20); box at (50, 5) of it, icon gap 4, inset 1, line width 2.
    std::unique_ptr<CNavTMCEntryControl> Make()
    {
        auto entry = std::make_unique<CNavTMCEntryControl>(Px(10), Px(20), 0, 0, Px(50), Px(5), Px(200), Px(40),
                                                           CTextString("Main"), CTextString("Second"), tree->root, 9,
                                                           nullptr, false, Px(4), Px(1), Px(2));
        entry->SetImages(61, 61, 61, 61, 61);
        entry->m_boxColour = 0x203040;
        return entry;
    }
    static std::vector<Blit> Of(const std::vector<Blit>& blits, std::initializer_list<int32_t> ids)
    {
        std::vector<Blit> kept;
        for (const Blit& b : blits)
            for (int32_t id : ids)
                if (b.id == id)
                    kept.push_back(b);
        return kept;
    }
};

TEST_F(TmcEntryTest, IconsStartAtTheBoxEdgeAndAreEachCentredVertically)
{
    for (const char* boxText : {"A1", ""}) {
        auto entry = Make();
        entry->SetBoxText(CTextString(boxText));
        entry->AddIcon(71);
        entry->AddIcon(72);
        const std::vector<Blit> blits = Blits(*entry);
        const std::vector<Blit> icons = Of(blits, {71, 72});
        ASSERT_EQ(icons.size(), 2u) << boxText;
        // Box right edge 10 + 50 + 30; the second icon after the first's right edge and the gap.
        EXPECT_EQ(icons[0], (Blit{71, Px(94), Px(20 + 12), Px(10), Px(16)})) << boxText;
        EXPECT_EQ(icons[1], (Blit{72, Px(108), Px(20 + 16), Px(12), Px(8)})) << boxText;
    }
}

TEST_F(TmcEntryTest, AnEmptyBoxTextShowsNeitherBoxNorThirdImage)
{
    auto entry = Make();
    entry->SetBoxText(CTextString(""));
    entry->SetOutlineColour(0x00FF00);
    EXPECT_TRUE(Calls(*entry, {"FillRect", "DrawRect"}).empty());
    EXPECT_TRUE(Of(Blits(*entry), {61}).empty());

    entry->SetBoxText(CTextString("A1"));
    const std::vector<Blit> box = Of(Blits(*entry), {61});
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0], (Blit{61, Px(60), Px(25), Px(30), Px(20)}));
    const std::vector<std::string> calls = Calls(*entry, {"Colour", "FillRect", "DrawRect"});
    const std::vector<std::string> expected = {
        Colour(0x203040),
        Call("FillRect", {Px(60), Px(25), Px(90), Px(45)}),
        Colour(0x00FF00),
        Call("DrawRect", {Px(61), Px(26), Px(89), Px(44)}),
    };
    // The box follows the button's own drawing; its text's colour comes after it.
    const auto fill = std::find(calls.begin(), calls.end(), expected[1]);
    ASSERT_TRUE(fill != calls.end() && fill != calls.begin() && calls.end() - fill >= 3);
    EXPECT_EQ(std::vector<std::string>(fill - 1, fill + 3), expected);
}

TEST_F(TmcEntryTest, ABoxWithoutAThirdImageHasNoRoomAndDrawsNoOutline)
{
    auto entry = std::make_unique<CNavTMCEntryControl>(Px(10), Px(20), 0, 0, 0, 0, Px(200), Px(40), CTextString("Main"),
                                                       CTextString("Second"), tree->root, 9, nullptr, false, Px(4),
                                                       Px(2), Px(1));
    entry->SetBoxText(CTextString("B1"));
    EXPECT_TRUE(Calls(*entry, {"FillRect", "DrawRect"}).empty());
}

TEST_F(TmcEntryTest, AnOutlineColourSetBeforeTheBoxTextColoursOnlyTheOutlineUntilTheNextCall)
{
    auto entry = Make();
    entry->SetOutlineColour(0x00FF00);
    CGUIText* box = entry->SetBoxText(CTextString("A1"));
    ASSERT_EQ(box, entry->GetBoxText());
    uint32_t normal = 0, focused = 0, grayed = 0, pressed = 0;
    box->GetColors(normal, focused, grayed, pressed);
    EXPECT_NE(normal, 0x00FF00u);
    const std::vector<std::string> outline = Calls(*entry, {"Colour", "DrawRect"});
    const auto rect = std::find_if(outline.begin(), outline.end(),
                                   [](const std::string& call) { return call.rfind("DrawRect", 0) == 0; });
    ASSERT_TRUE(rect != outline.end() && rect != outline.begin());
    EXPECT_EQ(*(rect - 1), Colour(0x00FF00));

    entry->SetOutlineColour(0x0000FF);
    box->GetColors(normal, focused, grayed, pressed);
    for (uint32_t c : {normal, focused, grayed, pressed})
        EXPECT_EQ(c, 0x0000FFu);
    EXPECT_EQ(entry->GetOutlineColour(), 0x0000FFu);
}

// ---- Abstract route ----

class AbstractRouteTest : public HeaderControlsTest {
protected:
    void SetUp() override
    {
        HeaderControlsTest::SetUp();
        for (int32_t id : {81, 82, 83})
            tree->gfx.SetImageSize(id, 12, 10);
    }
    // 40 x 200 at (10, 20), lines from x 6.
    std::unique_ptr<CNavAbstractRouteControl> Make()
    {
        auto route =
            std::make_unique<CNavAbstractRouteControl>(Px(10), Px(20), Px(40), Px(200), tree->root, nullptr, 9, Px(6));
        route->SetIcons(81, 82, 83);
        return route;
    }
};

TEST_F(AbstractRouteTest, AnEmptyRouteDrawsNothingButTheColour)
{
    auto route = Make();
    EXPECT_EQ(Calls(*route, {"DrawLine", "BlitImage", "Colour"}), (std::vector<std::string>{Colour(0xFFFFFF)}));
    route->AddElement(Px(50), Px(55), 1);
    route->ClearElements();
    EXPECT_TRUE(Calls(*route, {"DrawLine", "BlitImage"}).empty());
}

TEST_F(AbstractRouteTest, ElementsAreDrawnInOrderAsGivenEvenWhereTheyOverlap)
{
    auto route = Make();
    route->AddElement(Px(100), Px(104), 2);
    route->AddElement(Px(95), Px(120), 3); // five pixels above the first, icons 10 high
    const std::vector<std::string> lines = Calls(*route, {"DrawLine"});
    EXPECT_EQ(lines, (std::vector<std::string>{Call("DrawLine", {Px(16), Px(120), Px(50), Px(124)}),
                                               Call("DrawLine", {Px(16), Px(115), Px(50), Px(140)})}));
    EXPECT_EQ(Blits(*route),
              (std::vector<Blit>{{82, Px(10), Px(120), Px(12), Px(10)}, {83, Px(10), Px(115), Px(12), Px(10)}}));
}

TEST_F(AbstractRouteTest, AKindOutsideOneToThreeDrawsItsLineButNoIcon)
{
    auto route = Make();
    for (int32_t kind : {0, 4, -1})
        route->AddElement(Px(50), Px(60), kind);
    EXPECT_EQ(Calls(*route, {"DrawLine"}).size(), 3u);
    EXPECT_TRUE(Blits(*route).empty());
}

} // namespace
