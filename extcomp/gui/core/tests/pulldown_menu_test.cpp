// The pulldown menu: a column of a header and items, opened and shut by the header.
#include <string>

#include <gtest/gtest.h>

#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_pulldown_menu.h"
#include "extcomp/gui/core/tests/compiled_dialog_fixture.h"

namespace {

// Supplies a menu with a header and two items below the root of the fixture's dialog tree, and a
// way to click on objects through the real event handler.
class PulldownMenuTest : public CompiledDialogTest {
protected:
    // At (10, 10), 100 wide: a header 20 high and items 30 and 30 high, given places that
    // the menu does not keep.
    CGUIPulldownMenu* MakeMenu()
    {
        auto* menu = new CGUIPulldownMenu(Px(10), Px(10), Px(100), Px(20), tree->root, 5);
        header = new TestObject(Px(3), Px(40), Px(100), Px(20), menu, 1);
        first = new TestObject(Px(7), Px(99), Px(100), Px(30), menu, 2);
        second = new TestObject(0, 0, Px(100), Px(30), nullptr, 3);
        // This item joins through AddObject, the other two through the parent argument of their
        // constructors. Both ways must stack the child.
        menu->AddObject(second);
        return menu;
    }
    void Click(CGUIObject* at)
    {
        // The click aims at the rectangle of the last drawing. Opening, shutting or adding objects
        // changes the layout, so without a new drawing the point could be out of date.
        tree->Draw();
        const CNavRect r = at->GetDrawnScreenRect();
        // Screen rectangles have 16 fraction bits, events take whole pixels. A rectangle from 10
        // to 110 gives the centre 60.
        const int32_t x = ((r.x1 + r.x2) / 2) >> 16;
        const int32_t y = ((r.y1 + r.y2) / 2) >> 16;
        CGUIPointerEvent down(CGUIEvent::kLeftButtonDown, x, y);
        // Press and release go to the same point, and both are needed for a complete click.
        tree->handler->HandleEvent(&down);
        CGUIPointerEvent up(CGUIEvent::kLeftButtonUp, x, y);
        tree->handler->HandleEvent(&up);
    }
    TestObject* header = nullptr;
    TestObject* first = nullptr;
    TestObject* second = nullptr;
};

// Each child is put at the sum of the heights before it: 0, then 20, then 20 + 30 = 50, for a
// column of 80. The x and y given at construction are dropped.
TEST_F(PulldownMenuTest, ChildrenStackInOneColumnThatOpeningShows)
{
    CGUIPulldownMenu* menu = MakeMenu();
    EXPECT_TRUE(menu->IsFocusBoundary());
    EXPECT_EQ(header->GetY(), 0);
    EXPECT_EQ(first->GetY(), Px(20));
    EXPECT_EQ(second->GetY(), Px(50));
    EXPECT_EQ(first->GetX(), 0);
    EXPECT_EQ(menu->GetColumnHeight(), Px(80));

    menu->Open();
    EXPECT_TRUE(menu->IsOpen());
    // Open takes the full column height of 80, and shut takes that of the header, 20.
    EXPECT_EQ(menu->GetHeight(), Px(80));
    EXPECT_TRUE(menu->IsFocusContainer());
    EXPECT_FALSE(second->IsInvisible());
    menu->Close();
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(menu->GetHeight(), Px(20));
    EXPECT_FALSE(menu->IsFocusContainer());
    // Hidden items are made passive too, so they are out of reach for input as well as out of
    // sight. The header keeps its visibility, since it is what opens the menu again.
    for (TestObject* item : {first, second}) {
        EXPECT_TRUE(item->IsInvisible());
        EXPECT_TRUE(item->IsPassive());
    }
    EXPECT_FALSE(header->IsInvisible());
}

TEST_F(PulldownMenuTest, AMenuWithOnlyAHeaderTouchesNothingElse)
{
    auto* menu = new CGUIPulldownMenu(Px(10), Px(10), Px(100), Px(20), tree->root, 5);
    auto* alone = new TestObject(0, 0, Px(100), Px(20), menu, 1);
    // Lies directly below the header, where items would appear, but belongs to the root. It is
    // made passive beforehand so that an opening menu that activated objects outside its own
    // children would be noticed.
    auto* neighbour = new TestObject(Px(10), Px(30), Px(100), Px(30), tree->root, 6);
    neighbour->SetPassive(true);
    Click(alone);
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_EQ(menu->GetHeight(), Px(20));
    Click(alone);
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(menu->GetHeight(), Px(20));
    EXPECT_FALSE(alone->IsInvisible());
    EXPECT_FALSE(neighbour->IsInvisible());
    EXPECT_TRUE(neighbour->IsPassive());
}

// The children below a removed one keep their places; the next child goes to the reduced
// column height. Removing an object that is not a child leaves the column alone.
TEST_F(PulldownMenuTest, ARemovalLowersTheNextPlaceOnlyForAChild)
{
    CGUIPulldownMenu* menu = MakeMenu();
    auto* stranger = new TestObject(0, 0, Px(10), Px(40), tree->root, 9);
    // The refused object is 40 high, so subtracting its height without checking the parent would
    // leave 40 instead of 80.
    EXPECT_FALSE(menu->RemoveObject(stranger));
    EXPECT_EQ(menu->GetColumnHeight(), Px(80));
    EXPECT_EQ(stranger->GetParent(), tree->root);

    EXPECT_TRUE(menu->RemoveObject(first));
    // Removal only detaches the child; the caller owns it from then on.
    delete first;
    // 80 less the removed 30 is 50. The remaining item is not moved up from 50, so the next child
    // is given the same y, and its height of 10 brings the column to 60.
    EXPECT_EQ(menu->GetColumnHeight(), Px(50));
    EXPECT_EQ(second->GetY(), Px(50));
    auto* third = new TestObject(0, 0, Px(100), Px(10), menu, 4);
    EXPECT_EQ(third->GetY(), Px(50));
    EXPECT_EQ(menu->GetColumnHeight(), Px(60));
}

TEST_F(PulldownMenuTest, TheHeaderTogglesAndAPressOutsideShutsTheMenu)
{
    CGUIPulldownMenu* menu = MakeMenu();
    // Starts at x 200, clear of the menu, which ends at 110, so a click on it cannot hit the menu.
    auto* outside = new TestObject(Px(200), Px(10), Px(50), Px(20), tree->root, 8);
    menu->Close();
    Click(header);
    EXPECT_TRUE(menu->IsOpen());
    Click(first); // an item: the menu stays open, the item takes the focus
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_EQ(tree->Focused(), first);

    // Hiding the focused item releases its focus, which asks the menu once more.
    Click(outside);
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_TRUE(first->IsInvisible());
    EXPECT_EQ(tree->Focused(), outside);

    Click(header);
    EXPECT_TRUE(menu->IsOpen());
    Click(header);
    EXPECT_FALSE(menu->IsOpen());
}

// With no object pressed the keys moved the focus: the menu stays as it is.
TEST_F(PulldownMenuTest, AFocusMovedByKeysLeavesTheMenuOpen)
{
    CGUIPulldownMenu* menu = MakeMenu();
    auto* outside = new TestObject(Px(200), Px(10), Px(50), Px(20), tree->root, 8);
    menu->Open();
    // The focus has to be inside the menu first, otherwise moving it to the other object would not
    // be a loss of focus for an item.
    ASSERT_TRUE(first->SetFocus());
    ASSERT_EQ(tree->handler->GetPressedObject(), nullptr);
    ASSERT_TRUE(outside->SetFocus());
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_FALSE(first->IsInvisible());
}

TEST_F(PulldownMenuTest, AStreamedMenuStacksItsChildrenAndKeepsItsFlag)
{
    auto child = [](int32_t id, const std::string& y, const std::string& height) {
        return "<CGUIObject " + Obj("X='5' Y='" + y + "' Width='100' Height='" + height + "'", id) + "/>";
    };
    // The streamed y values 70, 0 and 5 are replaced by stacked ones in the order of the elements:
    // 0, 20 and 50. The height of 35 is kept although the flag says open, where a call to Open
    // would have made it 80.
    CGUIObject* loaded = Load(Compile("<Dialog><CGUIPulldownMenu ClassVersion='1' Open='true' CompositeVersion='1' " +
                                      Obj("X='10' Y='10' Width='100' Height='35'", 5) + ">" + child(1, "70", "20") +
                                      child(2, "0", "30") + child(3, "5", "30") + "</CGUIPulldownMenu></Dialog>"));
    auto* menu = dynamic_cast<CGUIPulldownMenu*>(loaded);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_EQ(menu->GetHeight(), Px(35)); // as streamed
    EXPECT_EQ(menu->GetObjectByID(1)->GetY(), 0);
    EXPECT_EQ(menu->GetObjectByID(2)->GetY(), Px(20));
    EXPECT_EQ(menu->GetObjectByID(3)->GetY(), Px(50));
    EXPECT_EQ(menu->GetColumnHeight(), Px(80));
    delete loaded;

    // A menu of class version 2 must not load; LoadFails then returns a text that is not empty.
    EXPECT_NE(LoadFails(Compile("<Dialog><CGUIPulldownMenu ClassVersion='2' Open='true' CompositeVersion='1' " +
                                Obj("X='10' Y='10' Width='100' Height='35'", 5) + "/></Dialog>")),
              "");
}

} // namespace
