/*
 * Exercises the GUI object tree through real composites and small named test objects: picking,
 * drawing order, invalidation, focus, recursive flags and ownership. Each test builds its own
 * GuiTestTree, whose root, graphics object and handler hold the state that the checks read back.
 * Passing a parent to an object's constructor already adds it there, so a tree is complete without
 * further calls. Picking and screen offsets rest on the last drawing, so tests that depend on them
 * draw first. Building, moving and focusing objects add to the invalid area, so it is reset just
 * before the step under test.
 */
#include "extcomp/gui/core/gui_object.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extcomp/gui/core/gui_behaviour.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_layouter.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"

namespace {

// Reads the children's names by draw index, from the one drawn first to the one drawn last. The
// cast is unchecked, so parent may hold only TestObject children; a nested composite would be read
// as the wrong type.
std::vector<std::string> DrawingOrder(CGUICompositeObject& parent)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; i < parent.GetNumberOfObjects(); ++i)
        names.push_back(static_cast<TestObject*>(parent.GetObjectByDrawIndex(i))->name);
    return names;
}

TEST(GuiObject, PickObjectTakesTheTopmostVisibleObjectWithEdgesIncluded)
{
    GuiTestTree tree;
    // Child positions are relative to the parent. With c at (10, 10), a covers 10 to 50 on the
    // screen in both directions, b 30 to 70, and d and hidden both 80 to 100.
    auto* c = new CGUICompositeObject(Px(10), Px(10), Px(100), Px(100), tree.root, 0);
    auto* a = new TestObject(0, 0, Px(40), Px(40), c, 0, "A");
    auto* b = new TestObject(Px(20), Px(20), Px(40), Px(40), c, 0, "B");
    auto* d = new TestObject(Px(70), Px(70), Px(20), Px(20), c, 0, "D");
    auto* hidden = new TestObject(Px(70), Px(70), Px(20), Px(20), c, 0, "hidden");
    hidden->SetInvisible(true);
    // Stands at x 10 on the screen, from y 100 to 110. With both edges included, a point at x 10
    // would lie on it, so the case (10, 105) shows that a width of zero rules an object out before
    // the edges are compared.
    auto* flat = new TestObject(Px(0), Px(90), 0, Px(10), c, 0, "flat");
    auto* through = new CGUICompositeObject(Px(200), Px(10), Px(50), Px(50), tree.root, 0);
    through->SetPickThrough(true);
    auto* inThrough = new TestObject(0, 0, Px(10), Px(10), through, 0, "inThrough");
    // Picking works with the screen positions noted by the last drawing, so without this call the
    // children would not yet be found at their offsets.
    tree.Draw();

    struct Case {
        const char* what;
        int32_t x, y;
        CGUIObject* expected;
    };
    // The points are screen pixels. At (40, 40) both a and b match and b wins because it is drawn
    // later. At (51, 20) a ends at 50 and b only starts at y 30, which leaves c. At (230, 40) the
    // point is inside through but beyond inThrough, which ends at 210, so the root gets the hit.
    const Case cases[] = {
        {"top-left corner", 10, 10, a},
        {"right edge", 50, 20, a},
        {"bottom edge", 20, 50, a},
        {"overlap: the later in the drawing order", 40, 40, b},
        {"just beyond the right edge, on no child", 51, 20, c},
        {"under an invisible child", 85, 85, d},
        {"zero width is never hit", 10, 105, c},
        {"outside every child", 150, 200, tree.root},
        {"a child of a pick-through composite", 205, 15, inThrough},
        {"pick-through: falls through to what lies below", 230, 40, tree.root},
        {"outside the root", 321, 10, nullptr},
    };
    for (const Case& k : cases)
        EXPECT_EQ(tree.root->PickObject(Px(k.x), Px(k.y)), k.expected) << k.what;
    (void)flat;
}

TEST(GuiObject, AMovedObjectIsHitAtItsOldPlaceUntilItIsDrawnAgain)
{
    GuiTestTree tree;
    auto* a = new TestObject(Px(10), Px(10), Px(20), Px(20), tree.root, 0, "A");
    tree.Draw();
    // Passing nullptr as the parent keeps the present one: after the next drawing the object is
    // still found below the root.
    a->Reposition(Px(100), Px(100), Px(20), Px(20), nullptr);
    EXPECT_EQ(tree.root->PickObject(Px(15), Px(15)), a);
    // The new place is not hit yet, so between a move and the next drawing input goes to what the
    // user still sees.
    EXPECT_EQ(tree.root->PickObject(Px(105), Px(105)), tree.root);
    tree.Draw();
    EXPECT_EQ(tree.root->PickObject(Px(15), Px(15)), tree.root);
    EXPECT_EQ(tree.root->PickObject(Px(105), Px(105)), a);
}

// The target position counts in the order before the move, with the object itself still in place.
// Moving Q to 3 in P, Q, R, S puts it before S and gives P, R, Q, S, so its final index is 2. A
// position equal to the number of children, here 4, means the end.
TEST(GuiComposite, SetDrawIndexMovesAChildBeforeTheOneAtThatPosition)
{
    struct Case {
        const char* object;
        int32_t n;
        std::vector<std::string> expected;
    };
    // Q to 1 is before itself and Q to 2 is before R, where it already stands, so both leave the
    // order alone.
    const Case cases[] = {
        {"Q", 3, {"P", "R", "Q", "S"}},
        {"Q", 4, {"P", "R", "S", "Q"}},
        {"S", 1, {"P", "S", "Q", "R"}},
        {"P", 2, {"Q", "P", "R", "S"}},
        {"Q", 1, {"P", "Q", "R", "S"}},
        {"Q", 2, {"P", "Q", "R", "S"}},
        // Not settled by the design: these change nothing.
        {"Q", 0, {"P", "Q", "R", "S"}},
        {"Q", 5, {"P", "Q", "R", "S"}},
        {"Q", -1, {"P", "Q", "R", "S"}},
        {"stranger", 2, {"P", "Q", "R", "S"}},
    };
    for (const Case& k : cases) {
        GuiTestTree tree;
        auto* box = new CGUICompositeObject(0, 0, Px(100), Px(100), tree.root, 0);
        std::vector<TestObject*> children;
        for (const char* name : {"P", "Q", "R", "S"})
            children.push_back(new TestObject(0, 0, Px(10), Px(10), box, 0, name));
        auto* stranger = new TestObject(0, 0, Px(10), Px(10), tree.root, 0, "stranger");
        // An id of 0 is never found, so this yields nullptr for a child's name. The loop below
        // then replaces it with the child of that name.
        CGUIObject* object = std::string(k.object) == "stranger" ? stranger : box->GetObjectByID(0);
        for (TestObject* child : children)
            if (child->name == k.object)
                object = child;
        box->SetDrawIndex(object, k.n);
        EXPECT_EQ(DrawingOrder(*box), k.expected) << k.object << " to " << k.n;
        // Only the drawing order may change. The child order, which GetObjectByIndex follows, must
        // stay as the children were added.
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(box->GetObjectByIndex(i), children[i]) << "child order kept";

        // The drawing follows the drawing order.
        std::vector<std::string> log;
        // The log is attached only now, so it holds the names from the single drawing that
        // follows. All four children cover the same place, and each must still be drawn, in the
        // new order.
        for (TestObject* child : children)
            child->log = &log;
        tree.Draw();
        EXPECT_EQ(log, k.expected);
    }
}

TEST(GuiComposite, SetDrawIndexInvalidatesTheWholeRoot)
{
    GuiTestTree tree;
    auto* box = new CGUICompositeObject(Px(10), Px(10), Px(20), Px(20), tree.root, 0);
    auto* p = new TestObject(0, 0, Px(5), Px(5), box, 0, "P");
    new TestObject(0, 0, Px(5), Px(5), box, 0, "Q");
    tree.gfx.ResetInvalidArea();
    // With two children, 2 is the end, so P really moves. The expected area is the full 320 by 240
    // root, although box covers only 10 to 30 in each direction.
    box->SetDrawIndex(p, 2);
    EXPECT_EQ(tree.gfx.GetInvalidArea(), CNavRect(0, 0, Px(320), Px(240)));
}

// Unlike SetDrawIndex, bringing a child to the front invalidates just that child's own area. Its
// draw index goes from 0 to 2, the last of three, while its child index stays 0.
TEST(GuiComposite, BringToFrontKeepsTheChildIndexAndRedrawsTheChild)
{
    GuiTestTree tree;
    auto* box = new CGUICompositeObject(0, 0, Px(100), Px(100), tree.root, 0);
    auto* first = new TestObject(Px(5), Px(5), Px(10), Px(10), box, 0, "first");
    new TestObject(0, 0, Px(10), Px(10), box, 0, "second");
    new TestObject(0, 0, Px(10), Px(10), box, 0, "third");
    tree.gfx.ResetInvalidArea();
    box->BringToFront(first);
    EXPECT_EQ(box->GetDrawIndexOfObject(first), 2);
    EXPECT_EQ(box->GetIndexOfObject(first), 0);
    EXPECT_EQ(tree.gfx.GetInvalidArea(), CNavRect(Px(5), Px(5), Px(15), Px(15)));

    auto* stranger = new TestObject(0, 0, Px(10), Px(10), tree.root, 0, "stranger");
    // Neither a child of another parent nor nullptr may be taken in or disturb the order; both
    // calls are ignored.
    box->BringToFront(stranger);
    box->BringToFront(nullptr);
    EXPECT_EQ(DrawingOrder(*box), (std::vector<std::string>{"second", "third", "first"}));
    EXPECT_EQ(box->GetNumberOfObjects(), 3u);
}

TEST(GuiComposite, IndexLookupsOutsideTheChildrenFindNothing)
{
    GuiTestTree tree;
    auto* box = new CGUICompositeObject(0, 0, Px(100), Px(100), tree.root, 0);
    auto* a = new TestObject(0, 0, Px(10), Px(10), box, 0, "A");
    auto* stranger = new TestObject(0, 0, Px(10), Px(10), tree.root, 0, "stranger");
    EXPECT_EQ(box->GetIndexOfObject(stranger), -1);
    EXPECT_EQ(box->GetDrawIndexOfObject(stranger), -1);
    // A null object is answered like a stranger, with -1, and needs no check by the caller.
    EXPECT_EQ(box->GetIndexOfObject(nullptr), -1);
    EXPECT_EQ(box->GetObjectByIndex(0), a);
    EXPECT_EQ(box->GetObjectByIndex(1), nullptr);
    EXPECT_EQ(box->GetObjectByDrawIndex(1), nullptr);
    // The largest index would become -1 if it were handled as a signed number, so it checks that
    // the range test is made on the unsigned value.
    EXPECT_EQ(box->GetObjectByIndex(UINT32_MAX), nullptr);
    // A refused removal must leave the object with its real parent, which the next line confirms.
    EXPECT_FALSE(box->RemoveObject(stranger));
    EXPECT_EQ(stranger->GetParent(), tree.root);
}

TEST(GuiComposite, AddingAChildOfAnotherCompositeMovesIt)
{
    GuiTestTree tree;
    auto* left = new CGUICompositeObject(0, 0, Px(100), Px(100), tree.root, 0);
    auto* right = new CGUICompositeObject(Px(100), 0, Px(100), Px(100), tree.root, 0);
    auto* a = new TestObject(0, 0, Px(10), Px(10), left, 0, "A");
    auto* b = new TestObject(0, 0, Px(10), Px(10), left, 0, "B");
    // The object has to leave left's child order and drawing order before it enters right's;
    // otherwise two composites would both hold it and both delete it.
    right->AddObject(a);
    EXPECT_EQ(a->GetParent(), right);
    EXPECT_EQ(left->GetNumberOfObjects(), 1u);
    EXPECT_EQ(left->GetIndexOfObject(a), -1);
    EXPECT_EQ(left->GetDrawIndexOfObject(a), -1);
    EXPECT_EQ(right->GetIndexOfObject(a), 0);
    EXPECT_EQ(right->GetDrawIndexOfObject(a), 0);
    right->AddObject(a);
    EXPECT_EQ(right->GetNumberOfObjects(), 1u) << "a child is not added twice";

    // Reposition with another parent leaves the old one first, like SetParent.
    b->Reposition(Px(1), Px(2), Px(3), Px(4), right);
    EXPECT_EQ(b->GetParent(), right);
    EXPECT_EQ(left->GetNumberOfObjects(), 0u);
    EXPECT_EQ(right->GetIndexOfObject(b), 1);
    EXPECT_EQ(b->GetX(), Px(1));
    // Without a parent no composite deletes the object any more, so the test has to delete it
    // itself.
    b->SetParent(nullptr);
    EXPECT_EQ(right->GetNumberOfObjects(), 1u);
    EXPECT_EQ(b->GetParent(), nullptr);
    delete b;

    // The search goes through all levels, as a is a grandchild of the root, and a composite counts
    // as containing itself.
    EXPECT_TRUE(tree.root->ContainsObject(a));
    EXPECT_FALSE(left->ContainsObject(a));
    EXPECT_TRUE(right->ContainsObject(right));
}

TEST(GuiComposite, AddingNoneIsReportedAndThrown)
{
    GuiTestTree tree;
    TraceRecorder trace;
    try {
        tree.root->AddObject(nullptr);
        // FAIL leaves the test at once, so this is reached only if AddObject returns without
        // throwing.
        FAIL() << "accepted";
    } catch (const CGUIException& e) {
        EXPECT_STREQ(e.GetMessage().GetData(), "ERROR: CGUICompositeObject::AddObject: Trying to add NULL-pointer.\n");
    }
    // The error goes out in two ways, as the exception and as exactly one trace text.
    EXPECT_EQ(trace.texts.size(), 1u);
}

TEST(GuiObject, InvalidationAddsTheAreaCutToTheParentAndSkipsInvisibleObjects)
{
    GuiTestTree tree;
    auto* box = new CGUICompositeObject(Px(10), Px(10), Px(50), Px(50), tree.root, 0);
    tree.Draw(); // screen offsets of the children follow their parents from here
    auto* wide = new TestObject(Px(40), Px(40), Px(100), Px(100), box, 0, "wide");
    tree.gfx.ResetInvalidArea();
    tree.Draw();
    tree.gfx.ResetInvalidArea();
    // On the screen wide runs from 50 to 150, while box ends at 60. Only the part inside the
    // parent can be seen, so the area added is 50 to 60.
    wide->InvalidateArea();
    EXPECT_EQ(tree.gfx.GetInvalidArea(), CNavRect(Px(50), Px(50), Px(60), Px(60)));

    // United with what is already invalid.
    tree.gfx.SetInvalidArea(0, 0, Px(5), Px(5));
    wide->InvalidateArea();
    EXPECT_EQ(tree.gfx.GetInvalidArea(), CNavRect(0, 0, Px(60), Px(60)));

    tree.gfx.ResetInvalidArea();
    wide->SetInvisible(true);
    // Hiding has itself just invalidated the area, so it is cleared again to see what
    // InvalidateArea adds for a hidden object.
    tree.gfx.ResetInvalidArea();
    wide->InvalidateArea();
    EXPECT_FALSE(tree.gfx.GetInvalidArea().valid);
}

TEST(GuiObject, HidingAndShowingInvalidateTheAreaWhileItIsVisible)
{
    GuiTestTree tree;
    auto* a = new TestObject(Px(10), Px(10), Px(20), Px(20), tree.root, 0, "A");
    const CNavRect area(Px(10), Px(10), Px(30), Px(30));
    struct Step {
        bool invisible;
        int invalidations;
    };
    // Hiding: before the flag changes; showing: after; no change: nothing.
    for (const Step& s : {Step{true, 1}, Step{true, 0}, Step{false, 1}, Step{false, 0}}) {
        tree.gfx.ResetInvalidArea();
        // The counter runs on over the whole test, so each step compares it with its value just
        // before the call.
        const int before = tree.gfx.invalidations;
        a->SetInvisible(s.invisible);
        EXPECT_EQ(tree.gfx.invalidations - before, s.invalidations) << "invisible " << s.invisible;
        EXPECT_EQ(tree.gfx.GetInvalidArea().valid, s.invalidations > 0);
        if (s.invalidations) {
            EXPECT_EQ(tree.gfx.GetInvalidArea(), area);
        }
    }
}

TEST(GuiObject, HidingRemovingAndMovingRedrawWhereTheObjectWasLastDrawn)
{
    // The box stands at (10, 10); its child A is drawn at (20, 20)-(40, 40) on the screen.
    enum Change { kHideAfterFieldMove, kMove, kMoveNowhere, kRemove };
    struct Case {
        const char* what;
        Change change;
        CNavRect expected;
    };
    // The new place is (50, 50) in the box, so 60 to 80 on the screen. United with the old 20 to
    // 40 this gives 20 to 80.
    const Case cases[] = {
        {"hidden after a move without a redraw: the old and the new place", kHideAfterFieldMove,
         CNavRect(Px(20), Px(20), Px(80), Px(80))},
        {"moved: where it stood and where it goes", kMove, CNavRect(Px(20), Px(20), Px(80), Px(80))},
        {"moved nowhere: nothing", kMoveNowhere, CNavRect()},
        {"taken out of its parent, not deleted", kRemove, CNavRect(Px(20), Px(20), Px(40), Px(40))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuiTestTree tree;
        auto* box = new CGUICompositeObject(Px(10), Px(10), Px(200), Px(200), tree.root, 0);
        auto* a = new TestObject(Px(10), Px(10), Px(20), Px(20), box, 0, "A");
        tree.Draw();
        tree.gfx.ResetInvalidArea();
        switch (c.change) {
        case kHideAfterFieldMove:
            a->Reposition(Px(50), Px(50), Px(20), Px(20), nullptr);
            // Drops what the move invalidated, so that only the hiding is measured. The screen
            // still shows A at its old place, and hiding has to cover that as well as the new one.
            tree.gfx.ResetInvalidArea();
            a->SetInvisible(true);
            break;
        case kMove:
            a->Reposition(Px(50), Px(50), Px(20), Px(20), nullptr);
            break;
        case kMoveNowhere:
            a->Reposition(Px(10), Px(10), Px(20), Px(20), nullptr);
            break;
        case kRemove:
            EXPECT_TRUE(box->RemoveObject(a));
            break;
        }
        EXPECT_EQ(tree.gfx.GetInvalidArea(), c.expected);
        // A removed child belongs to no composite, so it is deleted here. In the other cases A
        // still has its parent and must be left to it.
        if (!a->GetParent())
            delete a;
    }
}

TEST(GuiComposite, AnObjectAddedToAParentDrawnElsewhereInvalidatesItsPlaceThere)
{
    GuiTestTree tree;
    auto* box = new CGUICompositeObject(Px(100), Px(50), Px(100), Px(100), tree.root, 0);
    tree.Draw();
    // Never drawn: its screen offset is not its parent's yet.
    auto* popup = new TestObject(Px(10), Px(10), Px(30), Px(20), nullptr, 0, "popup");
    tree.gfx.ResetInvalidArea();
    box->AddObject(popup);
    // The place is the box's position plus the popup's own: 100 + 10 and 50 + 10, then 30 wide and
    // 20 high. Going by the popup's own offset alone would give 10 to 40 and 10 to 30.
    EXPECT_EQ(tree.gfx.GetInvalidArea(), CNavRect(Px(110), Px(60), Px(140), Px(80)));
}

TEST(GuiObject, DrawingSkipsObjectsOutsideTheInvalidAreaAndEverythingBelowAnInvisibleComposite)
{
    GuiTestTree tree;
    std::vector<std::string> log;
    new TestObject(0, 0, Px(10), Px(10), tree.root, 0, "A", &log);
    auto* b = new TestObject(Px(100), 0, Px(10), Px(10), tree.root, 0, "B", &log);
    auto* box = new CGUICompositeObject(Px(200), 0, Px(50), Px(50), tree.root, 0);
    new TestObject(0, 0, Px(10), Px(10), box, 0, "C", &log);
    tree.Draw();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "C"}));

    log.clear();
    // A ends at x 10 and box starts at 200, so both lie outside 105 to 150. B, from 100 to 110, is
    // touched in part and is drawn.
    tree.gfx.SetInvalidArea(Px(105), 0, Px(150), Px(5));
    // The clip passed in is practically unbounded, so it cuts nothing itself and the invalid area
    // decides what is skipped.
    tree.root->HandleDraw(CNavRect(0, 0, INT32_MAX, INT32_MAX));
    EXPECT_EQ(log, std::vector<std::string>{"B"});
    EXPECT_EQ(tree.gfx.GetCliprect(), CNavRect(Px(105), 0, Px(110), Px(5))) << "object, clip and invalid area";
    (void)b;

    log.clear();
    box->SetInvisible(true);
    tree.Draw();
    // C's own flag still says visible; it is left out because its composite is not drawn.
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
}

TEST(GuiObject, GetObjectByIDNeverFindsIdZeroAndSearchesDepthFirst)
{
    GuiTestTree tree;
    auto* box = new CGUICompositeObject(0, 0, Px(10), Px(10), tree.root, 7);
    auto* deep = new TestObject(0, 0, Px(1), Px(1), box, 9, "deep");
    // Shares id 9 with deep but sits one level higher. A search level by level would return this
    // one first; going down into box before its next sibling returns deep.
    new TestObject(0, 0, Px(1), Px(1), tree.root, 9, "later");
    auto* plain = new TestObject(0, 0, Px(1), Px(1), tree.root, 0, "zero");
    EXPECT_EQ(tree.root->GetObjectByID(9), deep);
    EXPECT_EQ(tree.root->GetObjectByID(7), box);
    EXPECT_EQ(tree.root->GetObjectByID(0), nullptr);
    // Even the object that carries id 0 does not answer to it, so 0 serves as "no id" and any
    // number of objects may have it.
    EXPECT_EQ(plain->GetObjectByID(0), nullptr);
    EXPECT_EQ(tree.root->GetObjectByID(10), nullptr);
}

// Fitness depends on the parents too: hiding the composite leaves the target's own flag alone and
// still costs it the focus. Changes to a sibling, or setting a flag to the value it already has,
// must not disturb it.
TEST(GuiObject, StateChangesThatMakeTheFocusedObjectUnfitClearTheFocus)
{
    struct Case {
        const char* what;
        void (*change)(TestObject& target, CGUICompositeObject& box);
        bool focusKept;
    };
    const Case cases[] = {
        {"hiding the focused object", [](TestObject& t, CGUICompositeObject&) { t.SetInvisible(true); }, false},
        {"hiding its composite", [](TestObject&, CGUICompositeObject& b) { b.SetInvisible(true); }, false},
        {"graying it out", [](TestObject& t, CGUICompositeObject&) { t.SetGrayedOut(true); }, false},
        {"making it passive", [](TestObject& t, CGUICompositeObject&) { t.SetPassive(true); }, false},
        {"making it unfocusable", [](TestObject& t, CGUICompositeObject&) { t.SetFocusable(false); }, false},
        {"graying out its composite recursively",
         [](TestObject&, CGUICompositeObject& b) { b.SetGrayedOutRecursively(false, true); }, false},
        {"hiding another object",
         [](TestObject&, CGUICompositeObject& b) {
             static_cast<TestObject*>(b.GetObjectByIndex(1))->SetInvisible(true);
         },
         true},
        {"showing it", [](TestObject& t, CGUICompositeObject&) { t.SetInvisible(false); }, true},
    };
    for (const Case& k : cases) {
        GuiTestTree tree;
        auto* box = new CGUICompositeObject(0, 0, Px(100), Px(100), tree.root, 0);
        auto* target = new TestObject(0, 0, Px(10), Px(10), box, 0, "target");
        new TestObject(Px(20), 0, Px(10), Px(10), box, 0, "other");
        ASSERT_TRUE(target->SetFocus());
        k.change(*target, *box);
        EXPECT_EQ(tree.Focused() == target, k.focusKept) << k.what;
        if (!k.focusKept) {
            // The focus is not just taken away: the holder is asked to release it first and so can
            // react to the loss.
            EXPECT_GE(target->releaseAsked, 1) << k.what << ": the holder is asked";
        }
    }
}

TEST(GuiObject, SetFocusNeedsAReachableFocusableObjectAndAWillingHolder)
{
    GuiTestTree tree;
    auto* box = new CGUICompositeObject(0, 0, Px(100), Px(100), tree.root, 0);
    auto* a = new TestObject(0, 0, Px(10), Px(10), box, 0, "A");
    auto* b = new TestObject(0, 0, Px(10), Px(10), tree.root, 0, "B");

    EXPECT_FALSE(box->SetFocus()) << "a new composite is not focusable";
    box->SetInvisible(true);
    EXPECT_FALSE(a->SetFocus()) << "parent invisible";
    EXPECT_FALSE(a->IsReachable());
    box->SetInvisible(false);

    tree.gfx.ResetInvalidArea();
    ASSERT_TRUE(a->SetFocus());
    EXPECT_TRUE(a->HasFocus());
    EXPECT_EQ(tree.gfx.GetInvalidArea(), CNavRect(0, 0, Px(10), Px(10))) << "the new holder is redrawn";
    // Asking again for a focus already held counts as success.
    EXPECT_TRUE(a->SetFocus()) << "already focused";

    // A holder that refuses to give up the focus blocks the change: the call fails and the focus
    // stays where it was.
    a->keepFocus = true;
    EXPECT_FALSE(b->SetFocus());
    EXPECT_EQ(tree.Focused(), a);
    a->keepFocus = false;
    EXPECT_TRUE(b->SetFocus());

    // The focus is on b, outside box, when box becomes modal, so it has to move inside, to box's
    // only child. From then on b can be neither reached nor focused.
    tree.handler->SetModalDialog(box);
    EXPECT_EQ(tree.Focused(), a) << "the modal dialog took the focus in";
    EXPECT_FALSE(b->SetFocus()) << "outside the modal dialog";
    EXPECT_FALSE(b->IsReachable());
    EXPECT_TRUE(a->IsReachable());
}

// Removal asks the holder once but leaves the handler pointing at the object. The destructor is
// what clears it, so a removed object must not be freed in any way that bypasses its destructor.
TEST(GuiComposite, RemovingTheFocusedChildLeavesTheFocusUntilItIsDeleted)
{
    GuiTestTree tree;
    auto* box = new CGUICompositeObject(0, 0, Px(100), Px(100), tree.root, 0);
    auto* a = new TestObject(0, 0, Px(10), Px(10), box, 0, "A");
    ASSERT_TRUE(a->SetFocus());
    EXPECT_TRUE(box->RemoveObject(a));
    EXPECT_EQ(a->releaseAsked, 1);
    EXPECT_EQ(tree.Focused(), a);
    EXPECT_EQ(a->GetParent(), nullptr);
    delete a;
    EXPECT_EQ(tree.Focused(), nullptr);
}

TEST(GuiComposite, RecursiveSettersGiveTheChildrenTheirOwnFlag)
{
    GuiTestTree tree;
    auto* box = new CGUICompositeObject(0, 0, Px(100), Px(100), tree.root, 0);
    auto* inner = new CGUICompositeObject(0, 0, Px(50), Px(50), box, 0);
    auto* a = new TestObject(0, 0, Px(10), Px(10), box, 0, "A");
    auto* b = new TestObject(0, 0, Px(10), Px(10), inner, 0, "B");
    // Composites start passive while the test objects do not, so inner needs its own passive flag
    // cleared further down.
    EXPECT_TRUE(box->IsPassive());
    EXPECT_FALSE(a->IsPassive());

    // box is spared by the first argument, but inner, a composite below it, gets the flag itself,
    // and so does b one level deeper.
    box->SetGrayedOutRecursively(false, true);
    EXPECT_FALSE(box->IsGrayedOut());
    EXPECT_TRUE(inner->IsGrayedOut());
    EXPECT_TRUE(a->IsGrayedOut());
    EXPECT_TRUE(b->IsGrayedOut());

    box->SetFocusableRecursively(true, false);
    EXPECT_FALSE(b->IsFocusable());
    // Clears the passive and grayed-out flags below box before focusability is given back. box is
    // spared each time and so stays unfocusable, as the call with true left it.
    box->SetPassiveRecursively(false, false);
    box->SetGrayedOutRecursively(false, false);
    box->SetFocusableRecursively(false, true);
    EXPECT_TRUE(b->IsFocusable());
    EXPECT_TRUE(inner->IsFocusable());
    EXPECT_FALSE(box->IsFocusable());

    box->SetInvisibleRecursively(false, true);
    EXPECT_TRUE(a->IsInvisible());
    EXPECT_TRUE(inner->IsInvisible());
    EXPECT_FALSE(box->IsInvisible());
}

// Counts its deletions in an int owned by the test, which must outlive the object. The base
// constructor attaches the behaviour to its owner, so creating one is enough to install it.
class CountingBehaviour : public CGUIBehaviour {
public:
    CountingBehaviour(CGUIObject* owner, int* deleted) : CGUIBehaviour(owner), m_deleted(deleted) {}
    ~CountingBehaviour() override { ++*m_deleted; }

private:
    int* m_deleted;
};

// Attaches itself through the base constructor like the behaviour, and also counts the layout
// runs.
class CountingLayouter : public CGUILayouter {
public:
    CountingLayouter(CGUIObject* object, int* deleted) : CGUILayouter(object), m_deleted(deleted) {}
    ~CountingLayouter() override { ++*m_deleted; }
    void DoLayout() override { ++layouts; }
    int layouts = 0;

private:
    int* m_deleted;
};

TEST(GuiObject, TheObjectOwnsItsBehaviourAndLayouter)
{
    GuiTestTree tree;
    int behavioursDeleted = 0, layoutersDeleted = 0;
    auto* box = new CGUICompositeObject(0, 0, Px(100), Px(100), tree.root, 0);
    auto* a = new TestObject(0, 0, Px(10), Px(10), box, 0, "A");
    auto* first = new CountingBehaviour(a, &behavioursDeleted);
    EXPECT_EQ(a->GetBehaviour(), first);
    EXPECT_EQ(first->GetObject(), a);
    // Replacing normally deletes the old behaviour, so the same pointer has to be recognised;
    // otherwise the object would keep one that is already deleted.
    a->SetBehaviour(first);
    EXPECT_EQ(behavioursDeleted, 0) << "setting the same one again keeps it";
    // Installing the second behaviour deletes the first, so first must not be used after this
    // line.
    auto* second = new CountingBehaviour(a, &behavioursDeleted);
    EXPECT_EQ(behavioursDeleted, 1);
    EXPECT_EQ(a->GetBehaviour(), second);

    auto* layouter = new CountingLayouter(a, &layoutersDeleted);
    EXPECT_EQ(a->GetLayouter(), layouter);
    // The layouter belongs to the child a, yet it runs when the parent changes size: once for the
    // width and once for the height, hence 2.
    box->SetWidth(Px(120));
    box->SetHeight(Px(90));
    EXPECT_EQ(layouter->layouts, 2);
    EXPECT_EQ(box->GetWidth(), Px(120));

    // Deletes a along with its second behaviour and its layouter. This has to happen inside the
    // test: the counters are declared after tree and so go out of scope before it does.
    delete box;
    EXPECT_EQ(behavioursDeleted, 2);
    EXPECT_EQ(layoutersDeleted, 1);
    EXPECT_EQ(tree.root->GetNumberOfObjects(), 0u);
}

TEST(GuiComposite, DeletingACompositeDeletesItsChildrenAndLeavesItsParent)
{
    GuiTestTree tree;
    auto* box = new CGUICompositeObject(Px(10), Px(10), Px(50), Px(50), tree.root, 0);
    auto* a = new TestObject(0, 0, Px(10), Px(10), box, 0, "A");
    new TestObject(0, 0, Px(10), Px(10), box, 0, "B");
    tree.Draw();
    ASSERT_TRUE(a->SetFocus());
    // Focus and pressed object are both plain references held by the handler. If deleting box did
    // not clear them, they would point at the deleted child.
    tree.handler->SetPressedObject(a);
    tree.gfx.ResetInvalidArea();
    delete box;
    EXPECT_EQ(tree.root->GetNumberOfObjects(), 0u);
    EXPECT_EQ(tree.Focused(), nullptr);
    EXPECT_EQ(tree.handler->GetPressedObject(), nullptr);
    // The area has to be worked out while box still knows its place and parent: position 10 plus
    // size 50 gives 10 to 60.
    EXPECT_EQ(tree.gfx.GetInvalidArea(), CNavRect(Px(10), Px(10), Px(60), Px(60))) << "its area is redrawn";
}

} // namespace
