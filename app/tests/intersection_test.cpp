// The street box of the map screen: its layout by the visibility of its two lines with the
// bottom edge kept, the background by the first line, the stream's values and images, and
// the streams it refuses.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/mapscreen/intersection.h"
#include "app/tests/control_fixture.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"

namespace {

// The box spans (10, 100) to (210, 140); its lines are 16 high, 2 apart. Images: 50 while
// both lines show, 51 while only the second does.
constexpr int32_t kTwoLineImage = 50, kOneLineImage = 51;

std::string Line(int id, int y, const std::string& text)
{
    return "<CGUITextField ClassVersion='1' BackgroundImageID='0' " + Obj(At(2, y, 196, 16), id) + ">" +
           StringText(text, 3, 150) + "</CGUITextField>";
}

// A box with id 8 that spans 100 to 140 down the screen. Its bottom edge at 140 is the fixed point
// of each layout.
std::string Box(const std::string& children, const std::string& version = "1")
{
    return "<CNavIntersection ClassVersion='" + version +
           "' TwoLineImage='50' OneLineImage='51' Gap='2' "
           "CompositeVersion='1' " +
           Obj(At(10, 100, 200, 40), 8) + ">" + children + "</CNavIntersection>";
}

// The order of the children decides their part: the first is the upper line and the second the
// lower one, whatever their ids. The lower starts at 2 + 16 + 2 = 20, the top margin, one line and
// the gap.
const std::string kTwoLines = Line(172, 2, "Main Street") + Line(171, 20, "Exit 12");

// The fixture keeps the dialog because it owns the box. A box returned by LoadBox is valid until
// the dialog is reset, which another LoadBox does too.
class IntersectionTest : public ControlTest {
protected:
    CNavIntersection& LoadBox(const std::string& children = kTwoLines)
    {
        dialog.reset(Load(Compile(InDialog(Box(children)))));
        auto* box = dialog ? dynamic_cast<CNavIntersection*>(dialog->GetObjectByID(8)) : nullptr;
        EXPECT_NE(box, nullptr);
        return *box;
    }
    // The refusal reported for the stream; "" when it loaded.
    std::string Refusal(const std::string& xml)
    {
        // Old texts are dropped first, so the front of the trace belongs to this load.
        trace.texts.clear();
        if (LoadFails(Compile(InDialog(xml))).empty() || trace.texts.empty())
            return "";
        return trace.texts.front();
    }

    std::unique_ptr<CGUIObject> dialog;
};

// Input and expected result of one layout. The line heights, positions and background count just
// while the box shows; in the hidden cases they are zeros that are not compared.
struct LayoutCase {
    bool firstVisible;
    bool secondVisible;
    bool boxInvisible;
    int32_t y, height;            // of the box, pixels
    int32_t firstHeight, secondY; // of the lines, while the box shows
    int32_t background;
};

// With both lines the box is 40 high at 100. Without the first it starts at 100 + 16 + 2 = 118 and
// is 140 - 118 = 22 high, with the second line moved up to 2. When hidden it has height 0 at 140.
const LayoutCase kLayouts[] = {
    {true, true, false, 100, 40, 16, 20, kTwoLineImage},
    // The top moves down by the first line's height and the gap.
    {false, true, false, 118, 22, 0, 2, kOneLineImage},
    // Without the second line the box hides at its bottom, whatever the first shows.
    {true, false, true, 140, 0, 0, 0, 0},
    {false, false, true, 140, 0, 0, 0, 0},
};

TEST_F(IntersectionTest, TheBoxFollowsItsLinesAndKeepsItsBottomEdge)
{
    CNavIntersection& box = LoadBox();
    // Every change from every state: the layout depends on the lines alone.
    for (const LayoutCase& from : kLayouts) {
        for (const LayoutCase& to : kLayouts) {
            // Both states are applied in turn to the same box, giving 16 pairs. A layout that
            // worked from the current position instead of the stored one would drift, for example
            // when the first line is hidden twice in a row.
            for (const LayoutCase* step : {&from, &to}) {
                box.GetFirstLine()->SetInvisible(!step->firstVisible);
                box.GetSecondLine()->SetInvisible(!step->secondVisible);
                // The lines' flags must be set before this call, which derives the whole layout
                // from them.
                box.LayoutInfoFieldTexts();
            }
            const std::string name = std::to_string(to.firstVisible) + std::to_string(to.secondVisible) + " after " +
                                     std::to_string(from.firstVisible) + std::to_string(from.secondVisible);
            EXPECT_EQ(box.IsInvisible(), to.boxInvisible) << name;
            EXPECT_EQ(box.GetY(), Px(to.y)) << name;
            EXPECT_EQ(box.GetHeight(), Px(to.height)) << name;
            if (to.boxInvisible)
                continue;
            EXPECT_EQ(box.GetY() + box.GetHeight(), Px(140)) << name;
            // A hidden first line shrinks to height 0 and has to get its 16 back when it is shown
            // again, so its full height can't be read from the line itself while it is hidden.
            EXPECT_EQ(box.GetFirstLine()->GetHeight(), Px(to.firstHeight)) << name;
            EXPECT_EQ(box.GetSecondLine()->GetY(), Px(to.secondY)) << name;
            EXPECT_EQ(box.GetSecondLine()->GetHeight(), Px(16)) << name;
            // One blit is expected, as the streamed lines have no background of their own. The
            // picture fills the current height of the box, not the streamed 40.
            EXPECT_EQ(Blits(box), (std::vector<Blit>{{to.background, Px(10), Px(to.y), Px(200), Px(to.height)}}))
                << name;
        }
    }
    EXPECT_TRUE(trace.texts.empty());
}

TEST_F(IntersectionTest, TheStreamGivesTheLinesTheLayoutAndTheImages)
{
    // The box's own position and size, and the gap, follow the vertical scale factor.
    ScaleY = 0x20000;
    CNavIntersection& box = LoadBox();
    EXPECT_EQ(box.GetGap(), Px(4));
    EXPECT_EQ(box.GetTwoLineTop(), Px(200));
    // The position and gap are doubled but the line keeps its height of 16, so the lower top is
    // 200 + 16 + 4 = 220. The bottom is 2 * (100 + 40) = 280.
    EXPECT_EQ(box.GetOneLineTop(), Px(200 + 16 + 4));
    EXPECT_EQ(box.GetBottom(), Px(280));
    EXPECT_EQ(box.GetSecondLineLabelStart(), Px(3));
    EXPECT_EQ(box.GetSecondLineLabelWidth(), Px(150));
    ASSERT_NE(box.GetLineLabel(0), nullptr);
    EXPECT_EQ(std::string(box.GetLineLabel(0)->GetText().GetData()), "Main Street");
    EXPECT_EQ(std::string(box.GetLineLabel(1)->GetText().GetData()), "Exit 12");
    // There are two lines, 0 and 1; any index beyond them must give null.
    EXPECT_EQ(box.GetLineLabel(2), nullptr);
    EXPECT_FALSE(box.IsFocusable());
    // The box can't be made focusable: the request is accepted without effect.
    box.SetFocusable(true);
    EXPECT_FALSE(box.IsFocusable());
    EXPECT_EQ(Uses(kTwoLineImage), 1u);
    EXPECT_EQ(Uses(kOneLineImage), 1u);

    // The first value is the background of both lines, then come the two-line and the one-line
    // picture. The one-line picture is set to what it already was and must still end with one use,
    // neither lost nor counted twice.
    box.SetImages(60, 61, kOneLineImage);
    EXPECT_EQ(box.GetFirstLine()->GetBackgroundImage(), 60);
    EXPECT_EQ(box.GetSecondLine()->GetBackgroundImage(), 60);
    EXPECT_EQ(Uses(kTwoLineImage), 0u);
    EXPECT_EQ(Uses(61), 1u);
    EXPECT_EQ(Uses(kOneLineImage), 1u);
    dialog.reset();
    EXPECT_EQ(Uses(61), 0u);
    EXPECT_EQ(Uses(kOneLineImage), 0u);
}

TEST_F(IntersectionTest, ABoxBuiltInCodeMakesItsLinesOfTheLineBackgroundsSize)
{
    // The size has to be set before the box is built, since the constructor takes the lines' size
    // from this picture.
    tree->gfx.SetImageSize(70, 196, 16);
    CNavIntersection box(Px(10), Px(100), Px(200), Px(40), Px(2), "Main Street", "Exit 12", 70, kTwoLineImage,
                         kOneLineImage, tree->root, 8);
    // Positions within the box.
    for (CGUITextField* line : {box.GetFirstLine(), box.GetSecondLine()}) {
        EXPECT_EQ(line->GetX(), Px(2));
        EXPECT_EQ(line->GetWidth(), Px(196));
        EXPECT_EQ(line->GetHeight(), Px(16));
    }
    EXPECT_EQ(box.GetFirstLine()->GetY(), Px(2));
    EXPECT_EQ(box.GetSecondLine()->GetY(), Px(20));
    EXPECT_EQ(box.GetSecondLine()->GetBackgroundImage(), 70);
    // The constructor has to store the same layout values as a stream does: 100 + 16 + 2 = 118 for
    // one line, and 140 for the bottom. The layout at the end relies on them.
    EXPECT_EQ(box.GetOneLineTop(), Px(118));
    EXPECT_EQ(box.GetBottom(), Px(140));
    EXPECT_TRUE(box.IsPassive());
    EXPECT_TRUE(box.GetFirstLine()->IsPassive());
    EXPECT_EQ(Uses(kTwoLineImage), 1u);
    box.GetFirstLine()->SetInvisible(true);
    box.LayoutInfoFieldTexts();
    EXPECT_EQ(box.GetY(), Px(118));
    EXPECT_EQ(box.GetHeight(), Px(22));
}

TEST_F(IntersectionTest, AStreamWithoutBothLinesIsRefused)
{
    const std::string refusal =
        "ERROR: CNavIntersection::ReadFromStream: Children 0 and 1 must be the two lines (CGUITextField).\n";
    // The ways to lack a line: no child, one child, and a plain object in the second or the first
    // place. A count of two isn't enough; both must be text fields.
    const std::string streams[] = {
        Box(""),
        Box(Line(172, 2, "Main Street")),
        Box(Line(172, 2, "Main Street") + "<CGUIObject " + Obj(At(2, 20, 196, 16), 171) + "/>"),
        Box("<CGUIObject " + Obj(At(2, 2, 196, 16), 172) + "/>" + Line(171, 20, "Exit 12")),
    };
    for (const std::string& stream : streams) {
        EXPECT_EQ(Refusal(stream), refusal) << stream;
        // A refused box may not keep its background pictures in use.
        EXPECT_EQ(Uses(kTwoLineImage), 0u);
        EXPECT_EQ(Uses(kOneLineImage), 0u);
    }
}

TEST_F(IntersectionTest, ANewerClassVersionIsRefused)
{
    trace.texts.clear();
    EXPECT_NE(LoadFails(Compile(InDialog(Box(kTwoLines, "2")))), "");
    const std::string refusal = "ERROR: CNavIntersection::ReadFromStream:                 Incompatible class version! "
                                "Current version is 1, read version is 2. \n";
    // The refusal is counted in the whole trace rather than expected in front: it has to be
    // reported exactly once, wherever it stands among other texts. The run of blanks inside it
    // belongs to the compared message.
    EXPECT_EQ(std::count(trace.texts.begin(), trace.texts.end(), refusal), 1);
}

} // namespace
