/*
 * Builds small trees of test objects, moves the keyboard focus through them and checks where it
 * ends up. The tests cover the step to the next or previous object, the first focusable object, a
 * focused control being greyed and enabled again, and the directional search on screen. The
 * objects are named, so results are compared as names, with "none" for no focus. Test objects can
 * refuse the focus or hold on to it, and they count how often they were asked, which shows that a
 * search ends and asks nobody twice.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"

namespace {

// Handles a null object, so the result of Focused() can be passed in directly. Whatever is not a
// TestObject is called "composite", which makes a focus that landed on a container visible in a
// failure.
std::string NameOf(CGUIObject* object)
{
    if (!object)
        return "none";
    auto* test = dynamic_cast<TestObject*>(object);
    return test ? test->name : "composite";
}

// The constructor adds the object to its parent, so the order of the calls is the child order that
// traversal follows. All leaves lie at the same place, since their position plays no part there.
TestObject* Leaf(CGUICompositeObject* parent, const char* name, int32_t id = 0)
{
    return new TestObject(0, 0, Px(10), Px(10), parent, id, name);
}

// --- sequential traversal ---

TEST(FocusTraversal, NextAndPreviousWalkTheChildOrderAndWrapAtTheRoot)
{
    GuiTestTree tree;
    auto* a = Leaf(tree.root, "A");
    auto* box = new CGUICompositeObject(0, 0, Px(50), Px(50), tree.root, 0);
    Leaf(box, "B");
    Leaf(box, "C");
    Leaf(tree.root, "D");
    ASSERT_TRUE(a->SetFocus());

    std::vector<std::string> seen;
    // Five steps over four leaves: the fourth wraps from D to A and the fifth shows that a second
    // lap starts the same way. The box is entered and left but is never a stop itself.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(tree.Focused()->DoFocusNext(nullptr, true));
        seen.push_back(NameOf(tree.Focused()));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"B", "C", "D", "A", "B"}));

    seen.clear();
    // Goes on from B, where the first loop ended, so the expected names begin with A.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(tree.Focused()->DoFocusPrevious(nullptr, true));
        seen.push_back(NameOf(tree.Focused()));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "D", "C", "B", "A"}));
}

TEST(FocusTraversal, FocusContainersWrapAndBoundariesHold)
{
    struct Case {
        const char* what;
        bool container, boundary;
        const char* start;
        bool forward;
        bool moved;
        const char* expected;
    };
    // The tree is W, then a box with X and Y, then Z. As a container the box turns Y around to X;
    // as a boundary it ends the step and the call returns false; without a flag the step goes on
    // to Z or W.
    const Case cases[] = {
        {"container: last wraps to first", true, false, "Y", true, true, "X"},
        {"container: first wraps back to last", true, false, "X", false, true, "Y"},
        {"container: inside steps normally", true, false, "X", true, true, "Y"},
        {"no flag: continues after the composite", false, false, "Y", true, true, "Z"},
        {"no flag: continues before the composite", false, false, "X", false, true, "W"},
        {"boundary: the focus stays at the end", false, true, "Y", true, false, "Y"},
        {"boundary: the focus stays at the start", false, true, "X", false, false, "X"},
        {"boundary: inside steps normally", false, true, "X", true, true, "Y"},
    };
    for (const Case& k : cases) {
        GuiTestTree tree;
        Leaf(tree.root, "W");
        auto* box = new CGUICompositeObject(0, 0, Px(50), Px(50), tree.root, 0);
        box->SetFocusContainer(k.container);
        box->SetFocusBoundary(k.boundary);
        Leaf(box, "X");
        Leaf(box, "Y");
        Leaf(tree.root, "Z");
        CGUIObject* start = nullptr;
        // The start is looked up by name among the box's children, because the table is written
        // before the objects of a round exist.
        for (uint32_t i = 0; i < box->GetNumberOfObjects(); ++i)
            if (NameOf(box->GetObjectByIndex(i)) == k.start)
                start = box->GetObjectByIndex(i);
        ASSERT_TRUE(start->SetFocus());
        const bool moved = k.forward ? start->DoFocusNext(nullptr, true) : start->DoFocusPrevious(nullptr, true);
        EXPECT_EQ(moved, k.moved) << k.what;
        EXPECT_EQ(NameOf(tree.Focused()), k.expected) << k.what;
    }
}

TEST(FocusTraversal, AFocusedObjectWithTheBoundaryFlagKeepsTheFocus)
{
    GuiTestTree tree;
    auto* a = Leaf(tree.root, "A");
    Leaf(tree.root, "B");
    // Here the flag is on the focused leaf and not on a composite around it, so B is out of reach
    // although it is the next sibling.
    a->SetFocusBoundary(true);
    ASSERT_TRUE(a->SetFocus());
    EXPECT_FALSE(a->DoFocusNext(nullptr, true));
    EXPECT_FALSE(a->DoFocusPrevious(nullptr, true));
    EXPECT_EQ(tree.Focused(), a);
}

TEST(FocusTraversal, ATreeWhereNothingTakesTheFocusEndsAfterOnePass)
{
    // Four reasons not to take the focus, two of them inside a box, so that a full pass also has
    // to enter and leave a composite.
    GuiTestTree tree;
    auto* passive = Leaf(tree.root, "passive");
    passive->SetPassive(true);
    auto* grayed = Leaf(tree.root, "grayed");
    grayed->SetGrayedOut(true);
    auto* box = new CGUICompositeObject(0, 0, Px(50), Px(50), tree.root, 0);
    auto* hidden = Leaf(box, "hidden");
    hidden->SetInvisible(true);
    auto* refusing = Leaf(box, "refusing");
    refusing->refuseFocus = true;

    // The second round must not stop at, or run past, where the first one started: the
    // traversal's start is forgotten when a traversal ends.
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(tree.root->FocusNext()) << round;
        EXPECT_FALSE(tree.root->FocusPrevious()) << round;
        EXPECT_EQ(tree.Focused(), nullptr);
    }
    // Two rounds with one pass forward and one back give 4. The greyed object is asked as well and
    // refuses by itself. The counts are read here, before the traversals below can add to them.
    EXPECT_EQ(refusing->focusTries, 4) << "one try per pass";
    EXPECT_EQ(grayed->focusTries, 4);

    // Without a focused object a traversal gives the root's first focusable object the focus.
    EXPECT_FALSE(grayed->DoFocusNext(nullptr, true));
    refusing->refuseFocus = false;
    // The same call as before succeeds as soon as one object accepts. It is made on the greyed
    // object, which does not hold the focus, and still the focus goes to the object inside the
    // box.
    EXPECT_TRUE(grayed->DoFocusNext(nullptr, true));
    EXPECT_EQ(tree.Focused(), refusing);
}

TEST(FocusTraversal, TheOnlyFocusableObjectKeepsTheFocus)
{
    GuiTestTree tree;
    auto* grayed = Leaf(tree.root, "grayed");
    grayed->SetGrayedOut(true);
    auto* a = Leaf(tree.root, "A");
    Leaf(tree.root, "passive")->SetPassive(true);
    ASSERT_TRUE(a->SetFocus());
    // The walk comes back to A itself, which counts as no move: the result is false and the focus
    // is not lost on the way.
    EXPECT_FALSE(a->DoFocusNext(nullptr, true));
    EXPECT_FALSE(a->DoFocusPrevious(nullptr, true));
    EXPECT_EQ(tree.Focused(), a);
    EXPECT_EQ(grayed->focusTries, 2);
}

// Stands for a control whose SetFocus fails in the middle of a traversal.
class ThrowingObject : public TestObject {
public:
    using TestObject::TestObject;
    bool SetFocus() override { throw CGUIException(CTextString("boom")); }
};

TEST(FocusTraversal, AnExceptionDuringATraversalFromAPlainObjectIsReportedAndEndsIt)
{
    GuiTestTree tree;
    auto* a = Leaf(tree.root, "A");
    new ThrowingObject(0, 0, Px(10), Px(10), tree.root, 0, "thrower");
    ASSERT_TRUE(a->SetFocus());
    // Created after A took the focus, so the single expected text can only stem from the
    // traversal.
    TraceRecorder trace;
    EXPECT_FALSE(a->DoFocusNext(nullptr, true));
    ASSERT_EQ(trace.texts.size(), 1u);
    // The beginning, the source file's name and the final exclamation mark are checked. The line
    // number is left out, because it changes with any edit of that file.
    EXPECT_EQ(trace.texts[0].rfind("ERROR: General Exception caught in module ", 0), 0u) << trace.texts[0];
    EXPECT_NE(trace.texts[0].find("gui_object.cpp, line number "), std::string::npos) << trace.texts[0];
    EXPECT_EQ(trace.texts[0].back(), '!');
    EXPECT_EQ(tree.Focused(), a);
}

TEST(FocusFirst, TakesTheFirstFocusableObjectDepthFirstAndTheRootClearsTheFocusOtherwise)
{
    GuiTestTree tree;
    auto* box = new CGUICompositeObject(0, 0, Px(50), Px(50), tree.root, 0);
    auto* grayed = Leaf(box, "grayed");
    grayed->SetGrayedOut(true);
    auto* inner = Leaf(box, "inner");
    Leaf(tree.root, "later");
    EXPECT_TRUE(tree.root->FocusFirst());
    // The search goes into the box first, passes the greyed leaf and stops at inner, before it
    // reaches later at the root.
    EXPECT_EQ(tree.Focused(), inner);

    // Hiding the box takes the focus away from the object inside it at once, without waiting for
    // an event.
    box->SetInvisible(true);
    EXPECT_EQ(tree.Focused(), nullptr);
    // Index 1 of the root is later, the last object that could still take the focus; index 0 is
    // the box.
    tree.root->GetObjectByIndex(1)->SetGrayedOut(true);
    // The handler is set directly, since SetFocus on a greyed object would be refused. That leaves
    // a holder for FocusFirst to clear when it finds nobody.
    tree.handler->SetFocusedObject(grayed); // a holder that can no longer take it
    EXPECT_FALSE(tree.root->FocusFirst());
    EXPECT_EQ(tree.Focused(), nullptr);
}

// --- greying ---

// A control greyed while focused (a button greyed while a route is calculated) gets the focus
// back when enabled, unless something else took it meanwhile; the object that the next event
// gave the focus to stood in only.
TEST(FocusGreyed, TheGreyedControlGetsTheFocusBackUnlessSomethingElseTookIt)
{
    // What happens between the greying of B and its enabling. The two values that stand for a
    // missing step, kNoEvent and kNotFocused, are also looked at outside the switch.
    enum Meanwhile { kNothing, kNoEvent, kKey, kPress, kOtherSetFocus, kDialog, kStandInGreyed, kNotFocused };
    struct Case {
        const char* what;
        Meanwhile meanwhile;
        const char* expected;
    };
    // The tree is A, B, C with the focus on B. Greying B leaves nobody focused, the next event
    // gives the focus to A as the first object, and enabling B takes it back. A key, a press or a
    // dialog in between makes A the rightful holder.
    const Case cases[] = {
        {"nothing: back from the stand-in", kNothing, "B"},
        {"no event yet: nobody held it", kNoEvent, "B"},
        {"a key: the stand-in keeps it", kKey, "A"},
        {"a press: the stand-in keeps it", kPress, "A"},
        {"another control took it", kOtherSetFocus, "C"},
        {"a new dialog: the stand-in keeps it", kDialog, "A"},
        {"the stand-in greyed too: back all the same", kStandInGreyed, "B"},
        {"greyed without the focus: takes none", kNotFocused, "A"},
    };
    for (const Case& k : cases) {
        GuiTestTree tree;
        auto* a = Leaf(tree.root, "A");
        auto* b = Leaf(tree.root, "B");
        auto* c = Leaf(tree.root, "C");
        ASSERT_TRUE((k.meanwhile == kNotFocused ? a : b)->SetFocus()) << k.what;
        b->SetGrayedOut(true);
        // The focus is gone as soon as B is greyed; A gets it only with the event that follows.
        EXPECT_EQ(NameOf(tree.Focused()), k.meanwhile == kNotFocused ? "A" : "none") << k.what;
        if (k.meanwhile != kNoEvent)
            tree.handler->HandleEvent(nullptr); // the next pass gives the focus to the first
        switch (k.meanwhile) {
        case kKey: {
            CGUIKeyEvent key(CGUIEvent::kKeyDown, 'x', CGUIEvent::kCharacter);
            tree.handler->HandleEvent(&key);
            break;
        }
        case kPress: {
            CGUIPointerEvent press(CGUIEvent::kLeftButtonDown, 200, 200);
            tree.handler->HandleEvent(&press);
            break;
        }
        case kOtherSetFocus:
            c->SetFocus();
            break;
        case kDialog:
            // Opening and closing a dialog is enough to end B's claim, even though the dialog is
            // the root and holds the same objects.
            tree.handler->SetModalDialog(tree.root);
            tree.handler->ReleaseModalDialog(tree.root);
            break;
        case kStandInGreyed:
            ASSERT_EQ(tree.Focused(), a) << k.what;
            a->SetGrayedOut(true);
            tree.handler->HandleEvent(nullptr);
            EXPECT_EQ(tree.Focused(), c) << k.what;
            a->SetGrayedOut(false);
            EXPECT_EQ(tree.Focused(), c) << k.what << ": the stand-in itself waits for nothing";
            break;
        default:
            break;
        }
        b->SetGrayedOut(false);
        EXPECT_EQ(NameOf(tree.Focused()), k.expected) << k.what;
    }
}

// --- directional search ---

// The focused object is centred at (100, 100); a candidate is centred at an offset from it
// in screen pixels (y grows downwards).
struct Scene {
    GuiTestTree tree;
    // Declared after the tree, because its initializer needs tree.root and members are built in
    // the order of their declaration.
    TestObject* focused;
    Scene() : focused(new TestObject(Px(95), Px(95), Px(10), Px(10), tree.root, 0, "F"))
    {
        // A fatal assertion cannot be used in a constructor, so a failure here is recorded and the
        // test goes on.
        EXPECT_TRUE(focused->SetFocus());
    }
    TestObject* Add(const char* name, int32_t dx, int32_t dy, int32_t id = 0)
    {
        // All objects are 10 pixels wide and high, so a corner at 95 + dx puts the centre at 100 +
        // dx.
        return new TestObject(Px(95 + dx), Px(95 + dy), Px(10), Px(10), tree.root, id, name);
    }
    // Takes the drawn geometry, moves and tells where the focus went.
    std::string Move(int32_t direction)
    {
        tree.Draw();
        const bool moved = tree.root->MoveFocus(direction);
        const std::string name = NameOf(tree.Focused());
        // The returned value has to agree with what happened to the focus. This works from F or
        // for a move that succeeds; a failed move from any other object would be reported here.
        EXPECT_EQ(moved, name != "F") << name;
        return name;
    }
};

TEST(MoveFocus, EachOffsetLiesInOneDirectionAndExactDiagonalsAreSettled)
{
    struct Case {
        const char* what;
        int32_t dx, dy;
        const char* directions; // which of left, right, up, down find it
    };
    // A candidate belongs to the direction of its larger offset: (20, -19) is right, (19, -20) is
    // up. On an exact diagonal the two offsets are equal, and each of the four diagonals goes to a
    // single direction, so no candidate is found twice or lost.
    const Case cases[] = {
        {"right and up", 10, -10, "U"},
        {"left and up", -10, -10, "L"},
        {"left and down", -10, 10, "D"},
        {"right and down", 10, 10, "R"},
        {"straight right", 20, 0, "R"},
        {"straight left", -20, 0, "L"},
        {"straight up", 0, -20, "U"},
        {"straight down", 0, 20, "D"},
        {"mostly right, a little up", 20, -19, "R"},
        {"mostly up, a little right", 19, -20, "U"},
        {"mostly down, a little left", -19, 20, "D"},
        {"mostly left, a little down", -20, 19, "L"},
        {"the same centre", 0, 0, ""},
    };
    const char* const letters = "LRUD";
    for (const Case& k : cases) {
        for (int32_t direction = 0; direction < 4; ++direction) {
            Scene scene;
            scene.Add("C", k.dx, k.dy);
            // The letters stand in the order of the direction numbers, 0 for left to 3 for down.
            // An empty string contains no letter, so the row with the same centre expects F four
            // times.
            const bool expected = std::string(k.directions).find(letters[direction]) != std::string::npos;
            EXPECT_EQ(scene.Move(direction), expected ? "C" : "F") << k.what << ", direction " << direction;
        }
    }
}

TEST(MoveFocus, HalfPixelsOfTheCentresAreDroppedBeforeComparing)
{
    // Centre x 100.25 against 100: less than a whole pixel to the right is no direction.
    Scene scene;
    new TestObject(Px(95) + Px(1) / 4, Px(120), Px(10), Px(10), scene.tree.root, 0, "below");
    // The centre is at x 100.5 and y 100. Without the fraction it is the focused object's own
    // centre, so this one lies in no direction at all.
    new TestObject(Px(95) + Px(1) / 2, Px(95), Px(10), Px(10), scene.tree.root, 0, "same");
    EXPECT_EQ(scene.Move(CGUIObject::kRight), "F");
    EXPECT_EQ(scene.Move(CGUIObject::kDown), "below");
}

TEST(MoveFocus, TheNearestCandidateWinsAndTheLaterOneOnATie)
{
    {
        Scene scene;
        // near at (20, 3) beats far at (30, 0) although it is not level with the focused object.
        // above is only 5 pixels away but lies upwards, so it does not count for a move to the
        // right.
        scene.Add("far", 30, 0);
        scene.Add("near", 20, 3);
        scene.Add("above", 0, -5);
        EXPECT_EQ(scene.Move(CGUIObject::kRight), "near");
    }
    // Both orders are run, so the result cannot come from a preference for the upper or the lower
    // one: the object added last wins each time.
    for (bool upperFirst : {true, false}) {
        Scene scene;
        scene.Add(upperFirst ? "upper" : "lower", 20, upperFirst ? -5 : 5);
        scene.Add(upperFirst ? "lower" : "upper", 20, upperFirst ? 5 : -5);
        EXPECT_EQ(scene.Move(CGUIObject::kRight), upperFirst ? "lower" : "upper");
    }
    {
        // Inside composites: visited depth first in child order.
        Scene scene;
        auto* box = new CGUICompositeObject(0, 0, Px(320), Px(240), scene.tree.root, 0);
        // The centre is at (120, 105), an offset of (20, 5), as far away as afterBox at (20, -5).
        // The box comes earlier in the root, so its content is visited first and afterBox wins the
        // tie as the later one.
        new TestObject(Px(115), Px(100), Px(10), Px(10), box, 0, "inBox");
        scene.Add("afterBox", 20, -5);
        EXPECT_EQ(scene.Move(CGUIObject::kRight), "afterBox");
    }
}

TEST(MoveFocus, TheNamedNeighbourComesFirstUnlessItCannotTakeTheFocus)
{
    struct Case {
        const char* what;
        // Puts the named neighbour into the state the row is about. The lambdas capture nothing,
        // so they convert to this plain function pointer.
        void (*prepare)(TestObject& named);
        int32_t id;
        const char* expected;
    };
    const Case cases[] = {
        {"a focusable neighbour, even behind the nearest", [](TestObject&) {}, 5, "named"},
        {"a grayed-out neighbour: the nearest instead", [](TestObject& n) { n.SetGrayedOut(true); }, 5, "near"},
        {"a neighbour that refuses: the nearest instead", [](TestObject& n) { n.refuseFocus = true; }, 5, "near"},
        {"an id that names nothing", [](TestObject&) {}, 77, "near"},
    };
    for (const Case& k : cases) {
        Scene scene;
        scene.Add("near", 20, 0);
        // Placed 60 pixels above, so the search to the right could never find it; only the
        // neighbour id leads there.
        TestObject* named = scene.Add("named", 0, -60, 5);
        k.prepare(*named);
        scene.focused->SetNeighbourID(CGUIObject::kRight, k.id);
        EXPECT_EQ(scene.Move(CGUIObject::kRight), k.expected) << k.what;
    }
}

TEST(MoveFocus, CandidatesThatRefuseAreSkippedInTurn)
{
    {
        Scene scene;
        TestObject* nearest = scene.Add("nearest", 20, 0);
        nearest->refuseFocus = true;
        scene.Add("next", 40, 0);
        EXPECT_EQ(scene.Move(CGUIObject::kRight), "next");
        // One try only: after the refusal the search goes on without asking the nearest one again.
        EXPECT_EQ(nearest->focusTries, 1);
    }
    {
        // A refused candidate does not shut out another one at the same distance.
        Scene scene;
        scene.Add("twin", 20, 5);
        // Added after twin at the same distance, so it wins the tie and is asked first. A search
        // that then accepted only greater distances would pass over twin and end at farther.
        TestObject* refusing = scene.Add("refusing", 20, -5);
        refusing->refuseFocus = true;
        scene.Add("farther", 40, 0);
        EXPECT_EQ(scene.Move(CGUIObject::kRight), "twin");
    }
    {
        // The focused object will not let go: every candidate is tried once.
        Scene scene;
        std::vector<TestObject*> candidates = {scene.Add("a", 20, 0), scene.Add("b", 30, 0), scene.Add("c", 30, 1),
                                               scene.Add("d", 50, 0)};
        // Each candidate would accept, but F does not give the focus up, so every attempt fails.
        // The search still has to end, with the move reported as failed.
        scene.focused->keepFocus = true;
        EXPECT_EQ(scene.Move(CGUIObject::kRight), "F");
        for (TestObject* c : candidates)
            EXPECT_EQ(c->focusTries, 1) << c->name;
    }
}

TEST(MoveFocus, NothingMovesWithoutAFocusOrACandidate)
{
    {
        GuiTestTree tree;
        Leaf(tree.root, "A");
        tree.Draw();
        // A directional move needs a focused object to measure from. It does not fall back on the
        // first focusable one, as the sequential traversal does.
        EXPECT_FALSE(tree.root->MoveFocus(CGUIObject::kRight));
        EXPECT_EQ(tree.Focused(), nullptr);
    }
    {
        Scene scene;
        scene.Add("left", -20, 0);
        TestObject* hidden = scene.Add("hidden", 20, 0);
        hidden->SetInvisible(true);
        // The hidden object is the only one to the right and is not considered, while the one on
        // the left does not count for this direction.
        EXPECT_EQ(scene.Move(CGUIObject::kRight), "F");
        EXPECT_EQ(scene.Move(7), "F") << "no such direction";
        // The failed moves before this one have left the focus on F, so the search to the left
        // still starts from there.
        EXPECT_EQ(scene.Move(CGUIObject::kLeft), "left");
    }
}

TEST(MoveFocus, WithAModalDialogOnlyObjectsInsideItAreCandidates)
{
    Scene scene;
    auto* dialog = new CGUICompositeObject(0, 0, Px(320), Px(240), scene.tree.root, 0);
    auto* inside = new TestObject(Px(135), Px(95), Px(10), Px(10), dialog, 0, "inside");
    scene.Add("outside", 20, 0);
    ASSERT_TRUE(scene.focused->SetFocus());
    scene.tree.handler->SetModalDialog(dialog);
    // Opening the dialog takes the focus from F, which lies outside, and gives it to the dialog's
    // first focusable object.
    EXPECT_EQ(scene.tree.Focused(), inside);
    new TestObject(Px(95), Px(95), Px(10), Px(10), dialog, 0, "home");
    // Measured from inside at x 140, outside at x 120 is nearer than home at x 100, and F lies at
    // the same place as home. The dialog keeps both of them out of the search.
    EXPECT_EQ(scene.Move(CGUIObject::kLeft), "home");
    EXPECT_EQ(scene.Move(CGUIObject::kRight), "inside");
}

} // namespace
