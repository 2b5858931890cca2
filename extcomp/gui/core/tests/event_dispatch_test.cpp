/*
 * Checks how the event handler turns key events, pointer events and empty passes into calls on
 * objects and into changes of focus, press, highlight and modal state. Recording objects in a
 * small scene write their callbacks as text into one shared log, so the order of the lines is the
 * order of the walk up the parents. A table of scripts prepares a scene, plays steps through
 * HandleEvent, compares the log and then looks at the handler. Each script gets a new scene, so no
 * state passes from one to the next. A separate test follows the modal stack when dialogs are
 * released or destroyed.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "extcomp/gui/core/tests/support/recording_receiver.h"

namespace {

// Root 320x240 (takes no focus) holding dialog D (0,0)-(160,240), which holds A (10,10) and
// B (60,10), both 40x40; C (200,10) 40x40 lies beside the dialog. Nothing has the focus yet.
struct Scene {
    Scene()
    {
        // With the root and D out of the way, A is the first object that can take the focus. Many
        // scripts rely on this.
        tree.root->SetFocusable(false);
        d = new RecordingComposite("D", &log, 0, 0, Px(160), Px(240), tree.root, 1);
        d->SetFocusable(false);
        // The scripts aim by these positions: 20,20 hits A, 70,20 hits B and 210,20 hits C.
        a = new RecordingObject("A", &log, Px(10), Px(10), Px(40), Px(40), d, 2);
        b = new RecordingObject("B", &log, Px(60), Px(10), Px(40), Px(40), d, 3);
        c = new RecordingObject("C", &log, Px(200), Px(10), Px(40), Px(40), tree.root, 4);
        tree.Draw();
    }
    CGUIEventHandler& handler() { return *tree.handler; }
    // Whether the object's area waits to be redrawn.
    bool Invalid(CGUIObject* object)
    {
        // The area is a single rectangle and may be larger than the object. True says that the
        // object is covered, not that it was the one asking for the redraw.
        const CNavRect area = tree.gfx.GetInvalidArea();
        const CNavRect r = object->GetScreenRect();
        return area.valid && area.x1 <= r.x1 && area.y1 <= r.y1 && area.x2 >= r.x2 && area.y2 >= r.y2;
    }

    GuiTestTree tree;
    ReceiverLog log;
    // Plain pointers that do not follow a deletion: a script that deletes A sets its pointer to
    // null itself.
    RecordingComposite* d;
    RecordingObject* a;
    RecordingObject* b;
    RecordingObject* c;
};

// The meaning of the two numbers depends on the type: x and y for a pointer event, while a key
// event has its code in second and 0 in first.
struct Step {
    int32_t type; // kNone: a pass without an event
    int32_t first;
    int32_t second;
};
// Known only to Play, which passes a null event for it, so the value itself does not reach the
// handler.
constexpr int32_t kNone = -1;

Step Key(int32_t code)
{
    return {CGUIEvent::kKeyDown, 0, code};
}
// Carries code 0 and not that of the key pressed before; the Enter script shows that this still
// ends the press.
Step KeyUp()
{
    return {CGUIEvent::kKeyUp, 0, 0};
}
Step At(int32_t type, int32_t x, int32_t y)
{
    return {type, x, y};
}

// Feeds the steps to the handler one after another. Each event lives only until its HandleEvent
// call has returned.
void Play(Scene& s, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        if (step.type == kNone) {
            s.handler().HandleEvent(nullptr);
            continue;
        }
        std::unique_ptr<CGUIEvent> event;
        // Everything that is not a key type takes the other branch, so the unknown types 4 and 99
        // arrive as pointer events.
        if (step.type == CGUIEvent::kKeyDown || step.type == CGUIEvent::kKeyUp)
            event = std::make_unique<CGUIKeyEvent>(step.type, step.first, step.second);
        else
            event = std::make_unique<CGUIPointerEvent>(step.type, step.first, step.second);
        s.handler().HandleEvent(event.get());
    }
}

using Lines = std::vector<std::string>;

// One row of the table. An empty setup or check is skipped. The log is compared before check runs,
// so steps played inside check add lines that expected does not list.
struct Script {
    const char* what;
    std::function<void(Scene&)> setup;
    std::vector<Step> steps;
    Lines expected;
    std::function<void(Scene&)> check;
};

const CGUIEvent::Type kDown = CGUIEvent::kLeftButtonDown;
const CGUIEvent::Type kUp = CGUIEvent::kLeftButtonUp;
const CGUIEvent::Type kMove = CGUIEvent::kPointerMove;

TEST(EventDispatch, Scripts)
{
    const std::vector<Script> scripts = {
        {"a pass without an event gives the focus to the first object that takes it",
         nullptr,
         {{kNone, 0, 0}},
         {},
         [](Scene& s) { EXPECT_EQ(s.tree.Focused(), s.a); }},
        {"an event dropped by the input lock still gives the focus, and nothing else",
         [](Scene& s) {
             s.handler().SetInputLock(true);
             // User events are logged here, so the empty expected list also shows that no
             // user-event pass ran.
             s.log.userEvents = true;
         },
         {Key(CGUIEvent::kEnter), At(kDown, 20, 20), At(kUp, 20, 20)},
         {},
         [](Scene& s) {
             EXPECT_EQ(s.tree.Focused(), s.a);
             EXPECT_EQ(s.handler().GetPressedObject(), nullptr);
             // The key was dropped too, so pointer mode stays on. In the next script a key gets
             // through and turns it off.
             EXPECT_TRUE(s.handler().IsPointerMode());
         }},
        {"the user-event pass goes up from the focused object, behaviour first",
         [](Scene& s) {
             s.log.userEvents = true;
             // The setup gives nobody the focus: the handler gives it to A before the pass, so the
             // walk starts there, with A's behaviour ahead of A.
             new RecordingBehaviour("A.b", &s.log, s.a);
         },
         {Key(CGUIEvent::kCharacter)},
         {"A.b.DoUserEvent()", "A.DoUserEvent()", "D.DoUserEvent()"},
         [](Scene& s) { EXPECT_FALSE(s.handler().IsPointerMode()); }},
        {"a consumed user event is finished and leaves pointer mode",
         [](Scene& s) {
             s.log.userEvents = true;
             s.a->consumes = {"DoUserEvent"};
         },
         {Key(CGUIEvent::kEscape)},
         {"A.DoUserEvent()"},
         [](Scene& s) {
             // Escape would have ended the run loop, and a key would have left pointer mode. A's
             // consuming the event prevents both, and D is not asked.
             EXPECT_TRUE(s.tree.root->IsRunning());
             EXPECT_TRUE(s.handler().IsPointerMode());
         }},
        {"the user-event pass stops at the modal dialog",
         [](Scene& s) {
             s.log.userEvents = true;
             s.handler().SetModalDialog(s.d);
             auto* inner = new RecordingComposite("E", &s.log, 0, 0, Px(100), Px(100), s.d, 5);
             s.handler().SetModalDialog(inner);
             // The chain is now A, E, D, with both dialogs on the modal stack. The walk ends at E,
             // the top one, so D gets no line.
             s.a->SetParent(inner);
         },
         {Key(CGUIEvent::kCharacter)},
         {"A.DoUserEvent()", "E.DoUserEvent()"},
         nullptr},
        {"an unconsumed Escape ends the run loop",
         nullptr,
         {Key(CGUIEvent::kEscape)},
         {},
         [](Scene& s) { EXPECT_FALSE(s.tree.root->IsRunning()); }},
        {"Enter without a focused object does nothing",
         [](Scene& s) {
             // The root and D already refuse the focus, so with these three nothing is left to
             // take it.
             s.a->SetFocusable(false);
             s.b->SetFocusable(false);
             s.c->SetFocusable(false);
         },
         {Key(CGUIEvent::kEnter)},
         {},
         [](Scene& s) {
             EXPECT_EQ(s.tree.Focused(), nullptr);
             EXPECT_EQ(s.handler().GetPressedObject(), nullptr);
         }},
        {"Enter clicks up the whole chain, past the modal dialog, and presses until key up",
         [](Scene& s) { s.handler().SetModalDialog(s.d); },
         {Key(CGUIEvent::kEnter)},
         {"A.DoClick(-1,-1)", "D.DoClick(-1,-1)"},
         [](Scene& s) {
             // Enter has no pointer position, hence the -1,-1 in the click lines. A was pressed
             // without a button down being reported.
             EXPECT_EQ(s.handler().GetPressedObject(), s.a);
             EXPECT_TRUE(s.Invalid(s.a));
             // The key up is played here and not in the steps, so that the pressed state can be
             // seen first.
             Play(s, {KeyUp()});
             EXPECT_EQ(s.handler().GetPressedObject(), nullptr);
         }},
        {"an arrow finds the neighbour in its direction",
         nullptr,
         {Key(CGUIEvent::kRight)},
         {},
         [](Scene& s) { EXPECT_EQ(s.tree.Focused(), s.b); }},
        {"an arrow whose neighbour id is -4 keeps the focus and still redraws it",
         [](Scene& s) { s.a->SetNeighbourID(CGUIObject::kRight, CGUIObject::kNoMove); },
         {Key(CGUIEvent::kRight)},
         {},
         [](Scene& s) {
             // Without the neighbour id the same key moves the focus to B, as the script before
             // shows.
             EXPECT_EQ(s.tree.Focused(), s.a);
             EXPECT_TRUE(s.Invalid(s.a));
         }},
        {"press and release on the same object is a click that takes the focus",
         [](Scene& s) { s.c->SetFocus(); },
         {At(kDown, 20, 20), At(kUp, 25, 25)},
         {"A.DoButtonDown(20,20)", "D.DoButtonDown(20,20)", "A.DoClick(25,25)", "D.DoClick(25,25)"},
         [](Scene& s) {
             // The setup put the focus on C, so finding it on A proves that the click moved it and
             // not the automatic first focus.
             EXPECT_EQ(s.tree.Focused(), s.a);
             EXPECT_EQ(s.handler().GetPressedObject(), nullptr);
             EXPECT_FALSE(s.handler().IsLeftButtonHeld());
         }},
        {"press on one object and release over another is only a button up",
         [](Scene& s) { s.c->SetFocus(); },
         {At(kDown, 20, 20), At(kUp, 70, 20)},
         {"A.DoButtonDown(20,20)", "D.DoButtonDown(20,20)", "A.DoButtonUp(70,20)", "D.DoButtonUp(70,20)"},
         [](Scene& s) {
             // The button up goes to A, the pressed object, although its position 70,20 lies on B.
             // Without a click the focus stays on C, and A is redrawn because it is no longer
             // pressed.
             EXPECT_EQ(s.tree.Focused(), s.c);
             EXPECT_EQ(s.handler().GetPressedObject(), nullptr);
             EXPECT_TRUE(s.Invalid(s.a));
         }},
        {"a consumed button down stops its walk and still presses",
         [](Scene& s) { s.a->consumes = {"DoButtonDown"}; },
         {At(kDown, 20, 20)},
         {"A.DoButtonDown(20,20)"},
         [](Scene& s) {
             // Consuming only keeps D from being called; the press and the held button are
             // recorded all the same.
             EXPECT_EQ(s.handler().GetPressedObject(), s.a);
             EXPECT_TRUE(s.handler().IsLeftButtonHeld());
         }},
        {"with a modal dialog a press outside clears the pressed object and calls nobody",
         [](Scene& s) {
             s.handler().SetModalDialog(s.d);
             // Pressed by hand, so that the button down at 210,20 has something to clear.
             s.handler().SetPressedObject(s.a);
         },
         {At(kDown, 210, 20), At(kUp, 210, 20)},
         {},
         [](Scene& s) {
             EXPECT_EQ(s.handler().GetPressedObject(), nullptr);
             // Picking ignores the modal dialog: C is recorded as the object under the pointer
             // even though it gets no call.
             EXPECT_EQ(s.handler().GetPickedObject(), s.c);
             EXPECT_EQ(s.tree.Focused(), s.a);
         }},
        {"with a modal dialog hover outside highlights nothing",
         [](Scene& s) { s.handler().SetModalDialog(s.d); },
         {At(kMove, 70, 20), At(kMove, 210, 20)},
         {},
         [](Scene& s) {
             // The first move highlights B inside D. The second lands on C outside it and must
             // leave neither the current nor the previous highlight set.
             EXPECT_EQ(s.handler().GetHighlightedObject(), nullptr);
             EXPECT_EQ(s.handler().GetPreviouslyHighlightedObject(), nullptr);
             EXPECT_TRUE(s.Invalid(s.b)) << "the old highlight is redrawn";
         }},
        {"hover highlights an available object and redraws the old and the new",
         nullptr,
         {At(kMove, 20, 20), At(kMove, 70, 20)},
         {},
         [](Scene& s) {
             EXPECT_EQ(s.handler().GetHighlightedObject(), s.b);
             EXPECT_TRUE(s.Invalid(s.a));
             EXPECT_TRUE(s.Invalid(s.b));
             // Picking and highlighting differ here: a grayed out object is still picked but
             // cannot be highlighted.
             s.c->SetGrayedOut(true);
             Play(s, {At(kMove, 210, 20)});
             EXPECT_EQ(s.handler().GetHighlightedObject(), nullptr) << "grayed out";
             EXPECT_EQ(s.handler().GetPickedObject(), s.c);
         }},
        {"a drag reaches a pressed object that is visible but not focusable",
         [](Scene& s) { s.a->SetFocusable(false); },
         {At(kDown, 20, 20), At(kMove, 23, 18), At(kMove, 30, 18)},
         {"A.DoButtonDown(20,20)", "D.DoButtonDown(20,20)", "A.DoDrag(3,-2,23,18)", "D.DoDrag(3,-2,23,18)",
          "A.DoDrag(7,0,30,18)", "D.DoDrag(7,0,30,18)"},
         [](Scene& s) { EXPECT_EQ(s.handler().GetHighlightedObject(), nullptr) << "a drag is no hover"; }},
        {"a drag of an invisible pressed object tells nobody",
         [](Scene& s) { s.a->consumes = {"DoButtonDown"}; },
         {At(kDown, 20, 20)},
         {"A.DoButtonDown(20,20)"},
         [](Scene& s) {
             // Hidden only now, so that the press could land first. In the script before, the
             // visible A got the distance from the last position: 20,20 to 23,18 gives 3,-2 and on
             // to 30,18 gives 7,0. Hidden, it gets no drag, and the log keeps its one line.
             s.a->SetInvisible(true);
             Play(s, {At(kMove, 30, 30)});
             EXPECT_EQ(s.log.lines.size(), 1u);
         }},
        {"a double click presses, bubbles and takes the focus",
         [](Scene& s) { s.c->SetFocus(); },
         {At(CGUIEvent::kDoubleClick, 70, 20), At(kMove, 75, 20)},
         {"B.DoDoubleClick(70,20)", "D.DoDoubleClick(70,20)"},
         [](Scene& s) {
             EXPECT_EQ(s.tree.Focused(), s.b);
             // The object stays pressed after a double click, so a pressed object alone does not
             // turn the following move into a drag.
             EXPECT_EQ(s.handler().GetPressedObject(), s.b);
             EXPECT_EQ(s.handler().GetHighlightedObject(), s.b) << "the button is not held: a hover";
         }},
        {"a long press on the pressed object is a long click that takes the focus",
         [](Scene& s) { s.c->SetFocus(); },
         {At(kDown, 70, 20), At(CGUIEvent::kLongPress, 70, 20)},
         {"B.DoButtonDown(70,20)", "D.DoButtonDown(70,20)", "B.DoLongClick(70,20)", "D.DoLongClick(70,20)"},
         [](Scene& s) { EXPECT_EQ(s.tree.Focused(), s.b); }},
        {"a long press on an object that is not pressed only redraws it",
         nullptr,
         {At(CGUIEvent::kLongPress, 70, 20)},
         {},
         [](Scene& s) {
             // No button down came first, so nothing is pressed and no long click is sent. The
             // focus on A is the automatic one and does not move to B.
             EXPECT_TRUE(s.Invalid(s.b));
             EXPECT_EQ(s.tree.Focused(), s.a);
         }},
        {"right-button events only switch to pointer mode",
         nullptr,
         {Key(CGUIEvent::kCharacter), At(CGUIEvent::kRightButtonDown, 20, 20), At(CGUIEvent::kRightButtonUp, 20, 20)},
         {},
         [](Scene& s) {
             // Pointer mode is on from the start. The character key turns it off first, otherwise
             // this check would prove nothing.
             EXPECT_TRUE(s.handler().IsPointerMode());
             EXPECT_EQ(s.handler().GetPressedObject(), nullptr);
             EXPECT_EQ(s.handler().GetPickedObject(), nullptr);
         }},
        {"unknown event types and key codes are ignored",
         nullptr,
         {{4, 20, 20}, {99, 0, 0}, Key(7), Key(0)},
         {},
         [](Scene& s) { EXPECT_EQ(s.tree.Focused(), s.a); }},
        {"an object destroyed inside its consuming user-event handler lets the event go on",
         [](Scene& s) {
             s.log.userEvents = true;
             // A claims the event but no longer exists when its handler returns, so the claim does
             // not count. The walk ends without D, and Escape goes on to stop the run loop.
             s.a->consumes = {"DoUserEvent"};
             s.a->actOn = "DoUserEvent";
             s.a->action = [&s] {
                 delete s.a;
                 s.a = nullptr;
             };
         },
         {Key(CGUIEvent::kEscape)},
         {"A.DoUserEvent()"},
         [](Scene& s) { EXPECT_FALSE(s.tree.root->IsRunning()) << "Escape reached the type handling"; }},
        {"an object destroyed inside its click ends the walk",
         [](Scene& s) {
             // D got the button down but gets no click: once A is gone, the walk has no parent to
             // go on to.
             s.a->actOn = "DoClick";
             s.a->action = [&s] {
                 delete s.a;
                 s.a = nullptr;
             };
         },
         {At(kDown, 20, 20), At(kUp, 20, 20)},
         {"A.DoButtonDown(20,20)", "D.DoButtonDown(20,20)", "A.DoClick(20,20)"},
         [](Scene& s) {
             // Neither the press nor the running dispatch may keep pointing to the deleted object.
             EXPECT_EQ(s.handler().GetPressedObject(), nullptr);
             EXPECT_EQ(s.handler().GetCurrentDispatchObject(), nullptr);
         }},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.what);
        Scene scene;
        if (script.setup)
            script.setup(scene);
        // Drops what building, drawing and setup left invalid, so that Invalid in the checks
        // reports the effect of the steps alone.
        scene.tree.gfx.ResetInvalidArea();
        Play(scene, script.steps);
        // A mismatch does not stop the test, so check and the remaining scripts still run.
        EXPECT_EQ(scene.log.lines, script.expected);
        if (script.check)
            script.check(scene);
    }
}

TEST(EventDispatch, ModalStackFollowsReleaseAndDestruction)
{
    Scene s;
    auto* popup = new RecordingComposite("P", &s.log, Px(200), Px(100), Px(100), Px(100), s.tree.root, 6);
    s.handler().SetModalDialog(s.d);
    // P exists but was never made modal, so releasing it must not take D off instead.
    s.handler().ReleaseModalDialog(popup);
    EXPECT_EQ(s.handler().GetModalDialog(), s.d) << "not in the stack: nothing changes";
    s.handler().SetModalDialog(popup);
    // Deleted without a release first; the handler must drop the entry itself and fall back to D.
    delete popup;
    EXPECT_EQ(s.handler().GetModalDialog(), s.d) << "a destroyed dialog leaves the stack";
}

} // namespace
