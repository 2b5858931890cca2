// The stacking container and the roll menu on a driven clock: the four stackings with hidden
// children, the four roll directions step by step and in one jump, the interval from the
// duration, the one child the menu takes and the streams it refuses.
#include <memory>
#include <string>

#include "app/controls/reposition_composite_object.h"
#include "app/controls/roll_menu.h"
#include "app/tests/control_fixture.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_timer.h"
#include "extcomp/gui/core/tests/support/scripted_input_source.h"

namespace {

// Runs the controls on a clock that the test moves by hand, so a roll can be checked to the
// millisecond and the pixel without waiting. The helpers advance time, run a roll to its end and
// fetch the text of a refused stream.
class RollMenuTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // Property 2 turns animations on with 1 and off with 0, as the jump cases use it. The jump
        // test finishes with 0, so setting it before each test keeps the ticked rolls independent
        // of the order in which the tests run.
        CGUIProperties::GetInstance()->SetGlobalIntegerProperty(2, 1);
    }
    void Tick(uint64_t milliseconds)
    {
        // The time moves before the timer is processed, so an entry that falls due exactly at the
        // new time runs in this call. Process runs once per call, however far the clock moved; a
        // tick of several intervals then moves the menu several pixels in one step.
        clock.now += milliseconds;
        CGUITimer::GetInstance()->Process();
    }
    // Ticks of the interval until the menu leaves the timer; the number of ticks.
    int RunToEnd(uint64_t interval)
    {
        // The count equals the pixels rolled when the interval given is the menu's own; with a
        // longer one a tick moves more than a pixel and the count is lower. The loop watches the
        // whole timer, so nothing else may be registered. The bound of 10000 ends the loop for a
        // menu that stays in the timer.
        int ticks = 0;
        while (CGUITimer::GetInstance()->GetEntryCount() != 0 && ticks < 10000) {
            Tick(interval);
            ++ticks;
        }
        return ticks;
    }
    // The loader wraps a control's refusal: its own text is the one reported first.
    std::string StreamRefusal(const std::string& xml)
    {
        // Emptied first so that front() is a report of this load and not one left by an earlier
        // call in the same test.
        trace.texts.clear();
        // An empty result means that the load succeeded or that nothing was reported, so a
        // comparison with a refusal text fails either way.
        if (LoadFails(Compile(InDialog(xml))).empty() || trace.texts.empty())
            return "";
        return trace.texts.front();
    }

    DrivenClock clock;
};

// Three children of 20 x 10, 30 x 12 and 25 x 8 in a 50 x 40 container at (10, 100), gap 2.
struct StackCase {
    const char* name;
    int32_t stacking;
    bool visible[3];
    int32_t positions[3]; // y for stackings 0 and 1, x for 2 and 3
    int32_t size;         // the container's height or width
    int32_t origin;       // the container's y or x
};

// Bottom-up with heights 10, 12 and 8: the last child lies at 0, the second at 8 + 2 = 10, the
// first at 10 + 12 + 2 = 24, and the total is 34. The bottom edge at 100 + 40 = 140 stays, so y
// becomes 106. Right to left keeps the right edge at 60 in the same way: 60 - 79 = -19. A hidden
// child gets the position reached so far without moving it on, so in the second row the children
// lie at 0, 12 and 12.
const StackCase kStacks[] = {
    {"top-down", 0, {true, true, true}, {0, 12, 26}, 34, 100},
    {"top-down, middle hidden", 0, {true, false, true}, {0, 12, 12}, 20, 100},
    // The gap after the last visible child stays in the total.
    {"top-down, last hidden", 0, {true, true, false}, {0, 12, 26}, 26, 100},
    {"top-down, none visible", 0, {false, false, false}, {0, 0, 0}, 0, 100},
    {"bottom-up", 1, {true, true, true}, {24, 10, 0}, 34, 106},
    {"bottom-up, first hidden", 1, {false, true, true}, {22, 10, 0}, 22, 118},
    // The bottom edge stays: the container moves down by its old height.
    {"bottom-up, none visible", 1, {false, false, false}, {0, 0, 0}, 0, 140},
    {"left to right, middle hidden", 2, {true, false, true}, {0, 22, 22}, 47, 10},
    {"right to left", 3, {true, true, true}, {59, 27, 0}, 79, -19},
    {"right to left, last hidden", 3, {true, true, false}, {32, 0, -2}, 52, 8},
};

TEST_F(RollMenuTest, TheFourStackingsLeaveNoRoomForHiddenChildren)
{
    for (const StackCase& c : kStacks) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CNavRepositionCompositeObject> box(
            new CNavRepositionCompositeObject(Px(10), Px(100), Px(50), Px(40), tree->root, 9, c.stacking, Px(2)));
        const int32_t sizes[3][2] = {{20, 10}, {30, 12}, {25, 8}};
        TestObject* children[3];
        for (int i = 0; i < 3; ++i) {
            // Both coordinates start at 5, a value that no row expects along the stacking. A child
            // that was not moved, or was moved on the wrong axis, therefore shows up in the checks
            // below.
            children[i] = new TestObject(Px(5), Px(5), Px(sizes[i][0]), Px(sizes[i][1]), box.get(), i + 1);
            children[i]->SetInvisible(!c.visible[i]);
        }
        box->RepositionElements();
        // Stackings 0 and 1 are columns and 2 and 3 are rows; this picks the axis on which
        // positions, size and origin are compared.
        const bool vertical = c.stacking < 2;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(vertical ? children[i]->GetY() : children[i]->GetX(), Px(c.positions[i])) << "child " << i;
            // The other axis is left alone.
            EXPECT_EQ(vertical ? children[i]->GetX() : children[i]->GetY(), Px(5));
        }
        EXPECT_EQ(vertical ? box->GetHeight() : box->GetWidth(), Px(c.size));
        EXPECT_EQ(vertical ? box->GetY() : box->GetX(), Px(c.origin));
    }
}

TEST_F(RollMenuTest, TheContainerIsNeverPickedOnlyItsChildren)
{
    auto* box = new CNavRepositionCompositeObject(Px(10), Px(100), Px(50), Px(40), tree->root, 9, 0, 0);
    auto* child = new TestObject(0, 0, Px(20), Px(10), box, 1);
    EXPECT_TRUE(box->IsPickThrough());
    tree->Draw();
    // The child covers 10 to 30 by 100 to 110 on the screen, so (15, 105) hits it. The point (50,
    // 130) is inside the container but beside the child, and there the container must not be the
    // answer.
    EXPECT_EQ(tree->root->PickObject(Px(15), Px(105)), child);
    EXPECT_NE(tree->root->PickObject(Px(50), Px(130)), box);
    // The default constructor has to set the flag too, not just the one with parameters.
    EXPECT_TRUE(CNavRepositionCompositeObject().IsPickThrough());
}

// A menu closed at (200, 50) whose entries are 100 x 40: directions 0 and 1 roll 100 pixels
// of width, 2 and 3 40 pixels of height, over one second.
struct Geometry {
    // Whole pixels, turned into coordinates by ExpectGeometry. The first four values place the
    // menu in its parent, the last two place the entries inside the menu.
    int32_t x, y, width, height, entriesX, entriesY;
};

// One roll direction with the state of the menu at three moments. The interval is the 1000 ms
// duration divided by the pixels to roll: 1000 / 100 = 10 and 1000 / 40 = 25.
struct DirectionCase {
    int32_t direction;
    int32_t interval; // ms
    int32_t pixels;
    Geometry closed, afterOneTick, open;
};

// Directions 0 and 2 move the menu's own edge: x goes from 200 to 199 to 100 while the width
// grows, so the right edge stays at 200 and the entries stay at 0. Directions 1 and 3 keep the
// menu's corner and slide the entries instead, from -100 over -99 to 0, so that their far end is
// seen first.
const DirectionCase kDirections[] = {
    {0, 10, 100, {200, 50, 0, 40, 0, 0}, {199, 50, 1, 40, 0, 0}, {100, 50, 100, 40, 0, 0}},
    {1, 10, 100, {200, 50, 0, 40, -100, 0}, {200, 50, 1, 40, -99, 0}, {200, 50, 100, 40, 0, 0}},
    {2, 25, 40, {200, 50, 100, 0, 0, 0}, {200, 49, 100, 1, 0, 0}, {200, 10, 100, 40, 0, 0}},
    {3, 25, 40, {200, 50, 100, 0, 0, -40}, {200, 50, 100, 1, 0, -39}, {200, 50, 100, 40, 0, 0}},
};

void ExpectGeometry(CNavRollMenu& menu, const Geometry& g)
{
    EXPECT_EQ(menu.GetX(), Px(g.x));
    EXPECT_EQ(menu.GetY(), Px(g.y));
    EXPECT_EQ(menu.GetWidth(), Px(g.width));
    EXPECT_EQ(menu.GetHeight(), Px(g.height));
    EXPECT_EQ(menu.GetEntries()->GetX(), Px(g.entriesX));
    EXPECT_EQ(menu.GetEntries()->GetY(), Px(g.entriesY));
}

// The 100 x 40 passed here is the size of the entries. The menu itself starts closed, with no
// width for directions 0 and 1 and no height for the others. The caller owns the result although
// it has a parent.
CNavRollMenu* MakeMenu(CGUICompositeObject* parent, int32_t direction, int32_t duration = 1000)
{
    return new CNavRollMenu(Px(200), Px(50), Px(100), Px(40), parent, 9, direction, duration, 0, 0);
}

TEST_F(RollMenuTest, EachDirectionRollsOnePixelPerIntervalAndBack)
{
    for (const DirectionCase& c : kDirections) {
        SCOPED_TRACE(c.direction);
        std::unique_ptr<CNavRollMenu> menu(MakeMenu(tree->root, c.direction));
        auto* entry = new TestObject(0, 0, Px(10), Px(10), menu->GetEntries(), 1);
        EXPECT_TRUE(menu->IsClosed());
        EXPECT_TRUE(menu->IsInvisible());
        EXPECT_TRUE(menu->GetEntries()->IsInvisible());
        ExpectGeometry(*menu, c.closed);

        menu->StartOpen();
        EXPECT_FALSE(menu->IsInvisible());
        EXPECT_FALSE(menu->GetEntries()->IsInvisible());
        // One millisecond short of the interval nothing may have moved; the next millisecond
        // brings the first pixel.
        Tick(c.interval - 1);
        EXPECT_EQ(menu->GetExtent(), 0);
        Tick(1);
        ExpectGeometry(*menu, c.afterOneTick);
        // The first pixel was rolled by the tick above, so one fewer is left: 99 ticks for the
        // width, 39 for the height.
        EXPECT_EQ(RunToEnd(c.interval), c.pixels - 1);
        ExpectGeometry(*menu, c.open);
        EXPECT_TRUE(menu->IsOpen());
        EXPECT_FALSE(menu->IsClosed());

        // The entry is made active first, so that finding it passive afterwards shows that
        // StartClose did it, through the menu and down to its entries.
        entry->SetPassive(false);
        menu->StartClose();
        EXPECT_FALSE(menu->IsOpen());
        EXPECT_TRUE(entry->IsPassive());
        EXPECT_TRUE(menu->IsPassive());
        // No pixel has been rolled back yet, so closing needs the full number of ticks.
        EXPECT_EQ(RunToEnd(c.interval), c.pixels);
        ExpectGeometry(*menu, c.closed);
        EXPECT_TRUE(menu->IsClosed());
        EXPECT_TRUE(menu->IsInvisible());
        EXPECT_TRUE(menu->GetEntries()->IsInvisible());
    }
}

// A factor of 1.0 and more moves that many pixels, clamped at the end; -1.0 and animations off
// end the roll at once. Each lands exactly on the final geometry.
struct JumpCase {
    const char* name;
    int32_t animations;
    int32_t factor;
};

const JumpCase kJumps[] = {
    {"factor 1000.0", 1, Px(1000)},
    {"factor -1.0", 1, -Px(1)},
    {"animations off", 0, Px(1)},
};

TEST_F(RollMenuTest, AJumpLandsExactlyOnTheOpenAndTheClosedGeometry)
{
    for (const JumpCase& j : kJumps) {
        SCOPED_TRACE(j.name);
        CGUIProperties::GetInstance()->SetGlobalIntegerProperty(2, j.animations);
        for (const DirectionCase& c : kDirections) {
            SCOPED_TRACE(c.direction);
            std::unique_ptr<CNavRollMenu> menu(MakeMenu(tree->root, c.direction));
            menu->StartOpen();
            // Called directly instead of through the timer, with no time passing. The entry count
            // of 0 below shows that the menu takes itself off the timer when a roll ends inside
            // this call.
            menu->DoAnimate(j.factor);
            ExpectGeometry(*menu, c.open);
            EXPECT_TRUE(menu->IsOpen());
            EXPECT_EQ(CGUITimer::GetInstance()->GetEntryCount(), 0u);
            menu->StartClose();
            menu->DoAnimate(j.factor);
            ExpectGeometry(*menu, c.closed);
            EXPECT_TRUE(menu->IsClosed());
            EXPECT_EQ(CGUITimer::GetInstance()->GetEntryCount(), 0u);
        }
    }
}

TEST_F(RollMenuTest, AFactorOfOneAndAHalfMovesOneAndAHalfPixels)
{
    std::unique_ptr<CNavRollMenu> menu(MakeMenu(tree->root, 0));
    menu->StartOpen();
    // Px(3) / 2 is 1.5. The fraction is kept in both values, width 1.5 and x 198.5, so the right
    // edge stays exactly at 200.
    menu->DoAnimate(Px(3) / 2);
    EXPECT_EQ(menu->GetWidth(), Px(3) / 2);
    EXPECT_EQ(menu->GetX(), Px(200) - Px(3) / 2);
}

TEST_F(RollMenuTest, TheIntervalUsesTheWholeDurationAndAnEmptyContainerCountsAsOnePixel)
{
    // 40000 ms over 100 pixels: 400 ms each (the duration's low 16 bits would be negative).
    std::unique_ptr<CNavRollMenu> menu(MakeMenu(tree->root, 0, 40000));
    menu->StartOpen();
    Tick(399);
    EXPECT_EQ(menu->GetExtent(), 0);
    Tick(1);
    EXPECT_EQ(menu->GetWidth(), Px(1));
    EXPECT_EQ(RunToEnd(400), 99);
    EXPECT_TRUE(menu->IsOpen());
    // The first menu is deleted before the next is built. With a single reset(new ...) the new
    // menu would be constructed while the old one still existed.
    menu.reset();

    // Entries not laid out yet: the whole duration passes in one step.
    menu.reset(new CNavRollMenu(Px(200), Px(50), 0, 0, tree->root, 9, 3, 1000, 0, 0));
    menu->StartOpen();
    // A size of 0 would leave nothing to divide the duration by. Counted as one pixel it gives an
    // interval of 1000 / 1 ms, so the menu is still closed at 999 and open at 1000.
    Tick(999);
    EXPECT_FALSE(menu->IsOpen());
    Tick(1);
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_EQ(CGUITimer::GetInstance()->GetEntryCount(), 0u);
}

TEST_F(RollMenuTest, ADirectionOutsideTheFourLeavesTheTimerAtTheFirstTick)
{
    std::unique_ptr<CNavRollMenu> menu(MakeMenu(tree->root, 4));
    menu->StartOpen();
    // 100 ms is longer than either interval in the direction table. The menu leaves the timer
    // without rolling and keeps the closed shape of the vertical directions, full width and no
    // height.
    Tick(100);
    EXPECT_EQ(CGUITimer::GetInstance()->GetEntryCount(), 0u);
    EXPECT_EQ(menu->GetWidth(), Px(100));
    EXPECT_EQ(menu->GetHeight(), 0);
    EXPECT_FALSE(menu->IsOpen());
}

TEST_F(RollMenuTest, TheEntriesAreLaidOutOnlyWhileTheMenuIsClosed)
{
    std::unique_ptr<CNavRollMenu> menu(MakeMenu(tree->root, 2));
    new TestObject(0, 0, Px(100), Px(30), menu->GetEntries(), 1);
    new TestObject(0, 0, Px(100), Px(30), menu->GetEntries(), 2);
    // The menu starts with entries 40 high; laying out the two children gives 30 + 30 = 60, and
    // that becomes the height it opens to.
    menu->RepositionElements();
    EXPECT_EQ(menu->GetEntries()->GetHeight(), Px(60));
    const std::string refusal =
        "ERROR: CNavRollMenu::RepositionElements: By calling to reposition elements if the roll menu is not close "
        "is a program error.\n";
    menu->StartOpen();
    // Refused in the middle of the roll and, below, when fully open as well: the test is for a
    // closed menu, not for a running animation.
    EXPECT_EQ(Thrown([&] { menu->RepositionElements(); }), refusal);
    // 1000 ms over 60 pixels is 16 in whole milliseconds.
    RunToEnd(16);
    EXPECT_EQ(menu->GetHeight(), Px(60));
    EXPECT_EQ(Thrown([&] { menu->RepositionElements(); }), refusal);
}

TEST_F(RollMenuTest, TheMenuTakesOneChildAndIgnoresTheNext)
{
    std::unique_ptr<CNavRollMenu> menu(MakeMenu(tree->root, 0));
    // The unique_ptr stays the owner throughout, so the menu has to turn the object away without
    // deleting it and without leaving itself as its parent.
    std::unique_ptr<TestObject> second(new TestObject(0, 0, Px(10), Px(10), nullptr, 2));
    menu->AddObject(second.get());
    EXPECT_EQ(menu->GetNumberOfObjects(), 1u);
    EXPECT_EQ(second->GetParent(), nullptr);
    // Through the object's own parent setter as well.
    second->SetParent(menu.get());
    EXPECT_EQ(menu->GetNumberOfObjects(), 1u);
    EXPECT_EQ(second->GetParent(), nullptr);
    // Adding the child that the menu already holds must not enter it a second time.
    menu->AddObject(menu->GetEntries());
    EXPECT_EQ(menu->GetNumberOfObjects(), 1u);
    // A null pointer is an error and throws, while a surplus child is ignored without a word.
    EXPECT_EQ(Thrown([&] { menu->AddObject(nullptr); }),
              "ERROR: CNavRollMenu::AddObject: Trying to add NULL pointer.\n");
}

TEST_F(RollMenuTest, TheMenuStaysPassiveWhateverItsCallersAsk)
{
    std::unique_ptr<CNavRollMenu> menu(MakeMenu(tree->root, 0));
    auto* entry = new TestObject(0, 0, Px(10), Px(10), menu->GetEntries(), 1);
    menu->SetPassive(false);
    EXPECT_TRUE(menu->IsPassive());
    // The recursive call passes through the menu to the entry, which becomes active, though the
    // menu itself does not change.
    menu->SetPassiveRecursively(false, false);
    EXPECT_TRUE(menu->IsPassive());
    EXPECT_FALSE(entry->IsPassive());
}

// The picture travels with the entries: against the moving edge for directions 1 and 3.
TEST_F(RollMenuTest, ThePictureLiesAgainstTheEdgeTheEntriesComeFrom)
{
    tree->gfx.SetImageSize(5, 100, 40);
    // Directions 0 and 1 get one tick of 100 ms on a 10 ms interval, which moves ten pixels at
    // once; 2 and 3 move one. For direction 1 the picture ends at the open edge: 200 + 10 - 100 =
    // 110. For direction 3 it is 50 + 1 - 40 = 11.
    const struct {
        int32_t direction;
        int32_t x, y;
    } cases[] = {{0, 190, 50}, {1, 110, 50}, {2, 200, 49}, {3, 200, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        std::unique_ptr<CNavRollMenu> menu(
            new CNavRollMenu(Px(200), Px(50), Px(100), Px(40), tree->root, 9, c.direction, 1000, 5, 0));
        EXPECT_EQ(Uses(5), 1u);
        menu->StartOpen();
        Tick(c.direction < 2 ? 100 : 25);
        // The recorded blit has the full 100 x 40 although just a strip of the menu is open.
        EXPECT_EQ(Blits(*menu), (std::vector<Blit>{{5, Px(c.x), Px(c.y), Px(100), Px(40)}}));
        // Deleted before the count is read again, as the image is held for the menu's whole life,
        // also while it is closed.
        menu.reset();
        EXPECT_EQ(Uses(5), 0u);
    }
}

// Stream text of an entries container with ID 10 and a gap of 4. The height of 40 is a start value
// that laying out the children replaces.
std::string Entries(const std::string& children, int stacking = 0)
{
    return "<CNavRepositionCompositeObject ClassVersion='1' Stacking='" + std::to_string(stacking) +
           "' Gap='4' CompositeVersion='1' " + Obj(At(0, 0, 100, 40), 10) + ">" + children +
           "</CNavRepositionCompositeObject>";
}

// Stream text of a closed menu with ID 9: the width is 0, as direction 1 rolls sideways. The
// version is a parameter so that a refusal can be provoked.
std::string Menu(const std::string& children, const std::string& version = "1")
{
    return "<CNavRollMenu ClassVersion='" + version +
           "' Direction='1' Duration='500' ImageID='5' CompositeVersion='1' " + Obj(At(200, 50, 0, 40), 9) + ">" +
           children + "</CNavRollMenu>";
}

std::string Button(int id)
{
    return "<CGUIObject " + Obj(At(0, 0, 100, 20), id) + "/>";
}

TEST_F(RollMenuTest, AStreamedMenuHidesItsEntriesAndKeepsOnlyTheFirstChild)
{
    // The second container, with button 13 in it, is read and then dropped, which is why that ID
    // is not found below.
    std::unique_ptr<CGUIObject> dialog(
        Load(Compile(InDialog(Menu(Entries(Button(11) + Button(12)) + Entries(Button(13)))))));
    auto* menu = dynamic_cast<CNavRollMenu*>(dialog->GetObjectByID(9));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetNumberOfObjects(), 1u);
    EXPECT_EQ(dialog->GetObjectByID(13), nullptr);
    ASSERT_EQ(menu->GetEntries(), dialog->GetObjectByID(10));
    EXPECT_TRUE(menu->GetEntries()->IsInvisible());
    EXPECT_EQ(menu->GetEntries()->GetGap(), Px(4));
    EXPECT_EQ(menu->GetClosedX(), Px(200));
    EXPECT_EQ(menu->GetDuration(), 500);
    EXPECT_EQ(Uses(5), 1u);
    menu->RepositionElements();
    // Two buttons of 20 with the gap of 4 between them: 20 + 4 + 20 = 44, and the second one
    // starts at 24.
    EXPECT_EQ(menu->GetEntries()->GetHeight(), Px(44));
    EXPECT_EQ(dialog->GetObjectByID(12)->GetY(), Px(24));
    menu->StartOpen();
    // 500 ms over 100 pixels of width is 5 ms a pixel, so each tick of 11 ms moves more than one
    // and the last is clamped to the open width.
    RunToEnd(11);
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_EQ(menu->GetWidth(), Px(100));
    // The menu belongs to the dialog and goes with it, so the pointers taken above must not be
    // used after this.
    dialog.reset();
    EXPECT_EQ(Uses(5), 0u);
}

TEST_F(RollMenuTest, AStreamedMenuWithoutAnEntriesContainerFirstIsRefused)
{
    const std::string refusal = "ERROR: CNavRollMenu::ReadFromStream: The first child must be the entries container "
                                "(CNavRepositionCompositeObject).\n";
    // Order matters: a container is present here, but behind a button. The next call has no child
    // at all and gets the same refusal.
    EXPECT_EQ(StreamRefusal(Menu(Button(11) + Entries(""))), refusal);
    EXPECT_EQ(StreamRefusal(Menu("")), refusal);
    // The image ID is part of the refused streams, so a refusal must not leave the image held.
    EXPECT_EQ(Uses(5), 0u);
    EXPECT_EQ(StreamRefusal(Menu(Entries(""), "2")),
              "ERROR: CNavRollMenu::ReadFromStream: Incompatible class version! Current version is 1, read version "
              "is 2.\n");
    std::string entries = Entries("");
    // 16 is the length of ClassVersion='1'. The first match is the container's own version, as
    // there are no children with one of their own.
    entries.replace(entries.find("ClassVersion='1'"), 16, "ClassVersion='3'");
    EXPECT_EQ(StreamRefusal(entries),
              "ERROR: CNavRepositionCompositeObject::ReadFromStream: Incompatible class version! Current version is "
              "1, read version is 3.\n");
}

// The gap runs along the stacking: scaled horizontally for rows, vertically for columns.
TEST_F(RollMenuTest, TheStreamedGapIsScaledAlongTheStacking)
{
    // The two scales differ so that a gap scaled on the wrong axis is noticed: 4 becomes 12 in a
    // column and 8 in a row.
    ScaleX = Px(2);
    ScaleY = Px(3);
    for (int stacking = 0; stacking < 4; ++stacking) {
        std::unique_ptr<CGUIObject> dialog(Load(Compile(InDialog(Entries("", stacking)))));
        auto* box = dynamic_cast<CNavRepositionCompositeObject*>(dialog->GetObjectByID(10));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetStacking(), stacking);
        EXPECT_EQ(box->GetGap(), stacking < 2 ? Px(12) : Px(8));
    }
}

} // namespace
