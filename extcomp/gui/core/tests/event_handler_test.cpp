/*
 * Checks the state that the one event handler keeps about the object tree: the focused,
 * highlighted, pressed, picked and dispatched objects and the stack of modal dialogs. The tests
 * cover its creation and deletion, the loss of references when objects are deleted, and the way
 * focus and press move when the modal stack changes. The last tests do the same for the root, of
 * which only one may exist at a time. Handler and root are shared instances, so a test depends on
 * the one before it having left none behind.
 */
#include "extcomp/gui/core/gui_event_handler.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"

namespace {

TEST(EventHandler, IsCreatedOnceWithPointerModeAndNoState)
{
    // A handler left by another test would be handed out again by CreateInstance, old state
    // included, and the checks of the initial values would mean nothing.
    ASSERT_EQ(CGUIEventHandler::GetInstance(), nullptr);
    CGUIEventHandler* handler = CGUIEventHandler::CreateInstance();
    EXPECT_EQ(CGUIEventHandler::CreateInstance(), handler);
    EXPECT_EQ(CGUIEventHandler::GetInstance(), handler);
    EXPECT_TRUE(handler->IsPointerMode());
    EXPECT_FALSE(handler->IsInputLocked());
    EXPECT_FALSE(handler->IsLeftButtonHeld());
    EXPECT_EQ(handler->GetFocusedObject(), nullptr);
    EXPECT_EQ(handler->GetModalDialog(), nullptr);
    CGUIEventHandler::DeleteInstance();
    EXPECT_EQ(CGUIEventHandler::GetInstance(), nullptr);
    // There is no instance left at this point; the second call has nothing to delete and must
    // simply return.
    CGUIEventHandler::DeleteInstance();
}

TEST(EventHandler, ClearingTheFocusAsksTheHolderSettingItAsksNobody)
{
    GuiTestTree tree;
    auto* a = new TestObject(0, 0, Px(10), Px(10), tree.root, 0, "A");
    auto* b = new TestObject(0, 0, Px(10), Px(10), tree.root, 0, "B");
    tree.handler->SetFocusedObject(a);
    // Handing the focus straight from A to B does not ask A; only setting null asks the holder.
    tree.handler->SetFocusedObject(b);
    EXPECT_EQ(a->releaseAsked, 0);
    // B now answers that it wants to keep the focus, which makes the check below meaningful: it is
    // asked, yet loses the focus.
    b->keepFocus = true;
    tree.handler->SetFocusedObject(nullptr);
    EXPECT_EQ(b->releaseAsked, 1);
    EXPECT_EQ(tree.Focused(), nullptr) << "the answer is not used";
}

TEST(EventHandler, DeletingAnObjectClearsEveryReferenceToIt)
{
    using Setter = void (*)(CGUIEventHandler&, CGUIObject*);
    using Getter = CGUIObject* (*)(const CGUIEventHandler&);
    // Pairs a setter with its getter, so that the same deletion steps run for each of the seven
    // references. The lambdas capture nothing and so convert to plain function pointers.
    struct Case {
        const char* what;
        Setter set;
        Getter get;
    };
    const Case cases[] = {
        {"focused", [](CGUIEventHandler& h, CGUIObject* o) { h.SetFocusedObject(o); },
         [](const CGUIEventHandler& h) { return h.GetFocusedObject(); }},
        {"highlighted", [](CGUIEventHandler& h, CGUIObject* o) { h.SetHighlightedObject(o); },
         [](const CGUIEventHandler& h) { return h.GetHighlightedObject(); }},
        {"previously highlighted", [](CGUIEventHandler& h, CGUIObject* o) { h.SetPreviouslyHighlightedObject(o); },
         [](const CGUIEventHandler& h) { return h.GetPreviouslyHighlightedObject(); }},
        {"pressed", [](CGUIEventHandler& h, CGUIObject* o) { h.SetPressedObject(o); },
         [](const CGUIEventHandler& h) { return h.GetPressedObject(); }},
        {"picked", [](CGUIEventHandler& h, CGUIObject* o) { h.SetPickedObject(o); },
         [](const CGUIEventHandler& h) { return h.GetPickedObject(); }},
        {"dispatched to", [](CGUIEventHandler& h, CGUIObject* o) { h.SetCurrentDispatchObject(o); },
         [](const CGUIEventHandler& h) { return h.GetCurrentDispatchObject(); }},
        {"modal", [](CGUIEventHandler& h, CGUIObject* o) { h.SetModalDialog(o); },
         [](const CGUIEventHandler& h) { return h.GetModalDialog(); }},
    };
    for (const Case& k : cases) {
        GuiTestTree tree;
        auto* doomed = new TestObject(0, 0, Px(10), Px(10), tree.root, 0, "doomed");
        auto* other = new TestObject(0, 0, Px(10), Px(10), tree.root, 0, "other");
        // Set first so that an older value exists. For the modal case this leaves other on the
        // stack below doomed.
        k.set(*tree.handler, other);
        k.set(*tree.handler, doomed);
        ASSERT_EQ(k.get(*tree.handler), doomed) << k.what;
        delete doomed;
        // Not compared with null: after the modal dialog is deleted, the one below it, other, is
        // modal again. Null is certain only once other is deleted too.
        EXPECT_NE(k.get(*tree.handler), doomed) << k.what;
        delete other;
        EXPECT_EQ(k.get(*tree.handler), nullptr) << k.what;
    }
}

// A root with a plain object outside any dialog and two dialogs with two objects each.
struct Dialogs {
    GuiTestTree tree;
    TestObject* outside;
    CGUICompositeObject* first;
    CGUICompositeObject* second;
    TestObject* firstA;
    TestObject* firstB;
    TestObject* secondA;
    Dialogs()
    {
        outside = new TestObject(0, 0, Px(10), Px(10), tree.root, 0, "outside");
        first = new CGUICompositeObject(0, 0, Px(100), Px(100), tree.root, 0);
        // Made before firstB, so this is the object that gets the focus when the first dialog
        // takes it in.
        firstA = new TestObject(0, 0, Px(10), Px(10), first, 0, "firstA");
        firstB = new TestObject(0, 0, Px(10), Px(10), first, 0, "firstB");
        second = new CGUICompositeObject(0, 0, Px(100), Px(100), tree.root, 0);
        secondA = new TestObject(0, 0, Px(10), Px(10), second, 0, "secondA");
    }
};

TEST(ModalStack, WithoutAFocusedObjectAModalDialogGivesNoFocus)
{
    Dialogs d;
    // A modal dialog moves a focus that is held outside it. Nobody holds one here, so firstA gets
    // nothing although it could take it.
    d.tree.handler->SetModalDialog(d.first);
    EXPECT_EQ(d.tree.Focused(), nullptr);
}

TEST(ModalStack, AModalDialogTakesTheFocusInAndDropsAPressOutside)
{
    Dialogs d;
    ASSERT_TRUE(d.outside->SetFocus());
    // Both the focus and the press now lie outside the dialog, and each is treated differently:
    // the focus moves in, the press is dropped.
    d.tree.handler->SetPressedObject(d.outside);
    d.tree.handler->SetModalDialog(d.first);
    EXPECT_EQ(d.tree.handler->GetModalDialog(), d.first);
    EXPECT_EQ(d.tree.Focused(), d.firstA);
    EXPECT_EQ(d.tree.handler->GetPressedObject(), nullptr);

    // Focus and press already inside stay where they are.
    ASSERT_TRUE(d.firstB->SetFocus());
    d.tree.handler->SetPressedObject(d.firstB);
    // Making the same dialog modal again applies the focus rule once more; firstB is inside, so it
    // is not replaced by firstA.
    d.tree.handler->SetModalDialog(d.first);
    EXPECT_EQ(d.tree.Focused(), d.firstB);
    EXPECT_EQ(d.tree.handler->GetPressedObject(), d.firstB);
    EXPECT_TRUE(d.tree.handler->IsModalDialog(d.first));
    // Asks about the object itself: being inside a modal dialog is not enough.
    EXPECT_FALSE(d.tree.handler->IsModalDialog(d.firstB));
}

TEST(ModalStack, ADialogWhereNothingTakesTheFocusLeavesNoFocus)
{
    Dialogs d;
    ASSERT_TRUE(d.outside->SetFocus());
    // secondA is the only object in this dialog, so nothing in it can take the focus any more.
    d.secondA->SetGrayedOut(true);
    d.tree.handler->SetModalDialog(d.second);
    EXPECT_EQ(d.tree.Focused(), nullptr);
    // The focus is cleared and not handed over, so its holder is asked. The test requires at least
    // one question and leaves the exact number open.
    EXPECT_GE(d.outside->releaseAsked, 1);
}

TEST(ModalStack, ReleasingTheTopMakesTheOneBelowModalAgainWithItsFocusRule)
{
    Dialogs d;
    d.tree.handler->SetModalDialog(d.first);
    // Moved off firstA on purpose: after the second dialog is released, the focus on firstA shows
    // that the rule was applied afresh and the old focus was not restored.
    ASSERT_TRUE(d.firstB->SetFocus());
    d.tree.handler->SetModalDialog(d.second);
    EXPECT_EQ(d.tree.Focused(), d.secondA);
    // Lies outside the first dialog, so it must be dropped when that one becomes modal again.
    d.tree.handler->SetPressedObject(d.secondA);

    d.tree.handler->ReleaseModalDialog(d.outside); // not on the stack
    EXPECT_EQ(d.tree.handler->GetModalDialog(), d.second);
    EXPECT_EQ(d.tree.Focused(), d.secondA);

    d.tree.handler->ReleaseModalDialog(d.second);
    EXPECT_EQ(d.tree.handler->GetModalDialog(), d.first);
    EXPECT_EQ(d.tree.Focused(), d.firstA) << "the first dialog's first focusable object";
    EXPECT_EQ(d.tree.handler->GetPressedObject(), nullptr);
    EXPECT_FALSE(d.tree.handler->IsModalDialog(d.second));

    // The last one leaves focus and press alone.
    d.tree.handler->SetPressedObject(d.firstA);
    // With the stack empty there is no dialog that focus and press would have to be inside of.
    d.tree.handler->ReleaseModalDialog(d.first);
    EXPECT_EQ(d.tree.handler->GetModalDialog(), nullptr);
    EXPECT_EQ(d.tree.Focused(), d.firstA);
    EXPECT_EQ(d.tree.handler->GetPressedObject(), d.firstA);
}

TEST(ModalStack, SettingADialogAgainMovesItToTheTop)
{
    Dialogs d;
    ASSERT_TRUE(d.outside->SetFocus());
    d.tree.handler->SetModalDialog(d.first);
    d.tree.handler->SetModalDialog(d.second);
    // The stack goes from first, second to second, first. A second entry for first would show up
    // below, as a modal dialog left over after both releases.
    d.tree.handler->SetModalDialog(d.first);
    EXPECT_EQ(d.tree.handler->GetModalDialog(), d.first);
    // The focus was on secondA, outside the dialog now on top, so it moves to the first object
    // there.
    EXPECT_EQ(d.tree.Focused(), d.firstA);
    d.tree.handler->ReleaseModalDialog(d.first);
    EXPECT_EQ(d.tree.handler->GetModalDialog(), d.second);
    d.tree.handler->ReleaseModalDialog(d.second);
    EXPECT_EQ(d.tree.handler->GetModalDialog(), nullptr) << "each dialog is on the stack once";
}

TEST(ModalStack, DeletingAModalDialogTakesItOffTheStack)
{
    Dialogs d;
    ASSERT_TRUE(d.outside->SetFocus());
    d.tree.handler->SetModalDialog(d.first);
    d.tree.handler->SetModalDialog(d.second);
    ASSERT_EQ(d.tree.Focused(), d.secondA);
    // Its children go first, the focus with them; the dialog below becomes modal again.
    delete d.second;
    EXPECT_EQ(d.tree.handler->GetModalDialog(), d.first);
    // The holder was destroyed before the dialog left the stack, so there was no focus to move in
    // and firstA does not get it.
    EXPECT_EQ(d.tree.Focused(), nullptr);
    EXPECT_FALSE(d.tree.handler->IsModalDialog(d.second));

    // Deleting a dialog below the top only takes it off the stack.
    ASSERT_TRUE(d.firstB->SetFocus());
    // An object without children can be modal too; it is then the one that takes the focus.
    d.tree.handler->SetModalDialog(d.outside);
    ASSERT_EQ(d.tree.Focused(), d.outside);
    // Its entry lies below the top, so the focus rule must not run: the modal object and the focus
    // stay as they are.
    delete d.first;
    EXPECT_EQ(d.tree.handler->GetModalDialog(), d.outside);
    EXPECT_EQ(d.tree.Focused(), d.outside);
    // Ends with no modal object, which shows that the entry of the deleted dialog really was gone.
    d.tree.handler->ReleaseModalDialog(d.outside);
    EXPECT_EQ(d.tree.handler->GetModalDialog(), nullptr);
}

TEST(ModalStack, SettingNoneIsReportedAndThrown)
{
    GuiTestTree tree;
    TraceRecorder trace;
    try {
        tree.handler->SetModalDialog(nullptr);
        // Reached only if nothing was thrown.
        FAIL() << "accepted";
    } catch (const CGUIException& e) {
        EXPECT_STREQ(e.GetMessage().GetData(), "ERROR: CGUIEventHandler::SetModalDialog: If you want to release the "
                                               "modal dialog, use CGUIEventHandler::ReleaseModalDialog().\n");
    }
    // The same refusal is traced once as well as thrown, and the stack stays empty.
    EXPECT_EQ(trace.texts.size(), 1u);
    EXPECT_EQ(tree.handler->GetModalDialog(), nullptr);
}

TEST(Root, ASecondRootIsRefusedAndTheFirstKeepsWorking)
{
    GuiTestTree tree;
    auto* a = new TestObject(0, 0, Px(10), Px(10), tree.root, 0, "A");
    TraceRecorder trace;
    try {
        // The constructor throws, so the half-built second root is unwound. That must not touch
        // the shared instance, the handler or the children of the first, as checked below.
        CGUI second(0, 0, Px(10), Px(10), 0);
        FAIL() << "a second root was made";
    } catch (const CGUIException& e) {
        EXPECT_STREQ(e.GetMessage().GetData(), "ERROR: Trying to create a second instance of CGUI!\n");
    }
    EXPECT_EQ(trace.texts, std::vector<std::string>{"ERROR: Trying to create a second instance of CGUI!\n"});
    EXPECT_EQ(CGUI::GetInstance(), tree.root);
    EXPECT_EQ(CGUIEventHandler::GetInstance(), tree.handler);
    EXPECT_TRUE(tree.root->IsRunning());
    EXPECT_FALSE(tree.root->IsPaused());
    EXPECT_TRUE(a->SetFocus());
    // The child made before the attempt is still the first one in the tree.
    EXPECT_EQ(tree.root->GetObjectByIndex(0), a);
}

TEST(Root, TheSingleInstanceEndsWithItsRoot)
{
    {
        // The inner scope destroys the tree, so that the check after it sees the state without a
        // root.
        GuiTestTree tree;
        EXPECT_EQ(CGUI::GetInstance(), tree.root);
    }
    EXPECT_EQ(CGUI::GetInstance(), nullptr);
    // A new root is accepted once the old one is gone: the limit is one at a time, not one per
    // run.
    GuiTestTree again;
    EXPECT_EQ(CGUI::GetInstance(), again.root);
    again.root->Pause();
    EXPECT_TRUE(again.root->IsPaused());
    again.root->Resume();
    // Pausing and running are separate states: Quit ends the run after Resume has already ended
    // the pause.
    again.root->Quit();
    EXPECT_FALSE(again.root->IsPaused());
    EXPECT_FALSE(again.root->IsRunning());
}

} // namespace
