// The input unblock command over the real event handler and command handler, run by the
// root's own loop pass by pass.
#include "appcore/nav_unblock_input_cmd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "extcomp/gui/core/tests/support/scripted_input_source.h"

namespace {

// Takes the focus and writes the value of every key event that reaches it; pointer events
// pass on to the dispatch.
class KeyLog : public CGUIObject {
public:
    KeyLog(CGUICompositeObject* parent, std::vector<int32_t>& log)
        : CGUIObject(0, 0, Px(10), Px(10), parent, 7), log_(log)
    {
        bool focusable = true;
        SetFocusable(focusable);
    }
    bool DoUserEvent(CGUIEvent& event) override
    {
        auto* key = dynamic_cast<CGUIKeyEvent*>(&event);
        if (key)
            log_.push_back(key->GetValue());
        return key != nullptr;
    }

private:
    std::vector<int32_t>& log_;
};

// Counts the clicks on it: a press and a release over it.
class ClickCount : public CGUIObject {
public:
    explicit ClickCount(CGUICompositeObject* parent) : CGUIObject(Px(40), Px(40), Px(20), Px(20), parent, 8) {}
    bool DoClick(int32_t, int32_t) override
    {
        ++clicks;
        return true;
    }

    int clicks = 0;
};

void PostOnce(CGUICommand* command)
{
    CGUICommandHandler::GetInstance()->AddCommand(command);
    CGUICommandHandler::GetInstance()->RemoveCommand(command);
}

class UnblockInput : public testing::Test {
protected:
    // Runs the root's loop for that many passes (one event, the command queue, a sleep each).
    void Passes(int count)
    {
        clock.onSleep = [this, count](int sleeps) {
            if (sleeps == count)
                tree.root->Quit();
        };
        clock.sleeps = 0;
        tree.root->Run();
    }

    DrivenClock clock;
    GuiTestTree tree;
    ScriptedInputSource input;
    std::vector<int32_t> keys;
    KeyLog* target = new KeyLog(tree.root, keys);
};

TEST_F(UnblockInput, WithoutABlockThePressedObjectIsKept)
{
    tree.handler->SetPressedObject(target);
    PostOnce(new CNavUnblockInputCmd);
    Passes(1);
    EXPECT_EQ(tree.handler->GetPressedObject(), target);
    EXPECT_FALSE(tree.handler->IsInputLocked());
    // Run once and deleted: nothing is left with the handler.
    EXPECT_EQ(CGUICommandHandler::GetInstance()->GetIdleCount(), 0u);
    EXPECT_EQ(CGUICommandHandler::GetInstance()->GetCompletedCount(), 0u);
}

TEST_F(UnblockInput, EventsBeforeItsRunAreDroppedThoseAfterAreHandled)
{
    tree.handler->SetInputLock(true);
    tree.handler->SetPressedObject(target);
    for (int32_t value : {1, 2, 3})
        input.Key(0, value);
    // Key 1 arrives while locked; the unblock runs in the same pass, after the event.
    PostOnce(new CNavUnblockInputCmd);
    Passes(3);
    EXPECT_EQ(keys, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(tree.handler->GetPressedObject(), nullptr);
    EXPECT_FALSE(tree.handler->IsInputLocked());
}

// A persistent filler posts the unblock on every run: one that runs between a press and its
// release, with nothing blocked, leaves the click whole.
TEST_F(UnblockInput, AClickAcrossAnUnblockWithoutABlockStillClicks)
{
    auto* button = new ClickCount(tree.root);
    input.Pointer(CGUIEvent::kLeftButtonDown, 50, 50);
    input.Gap();
    input.Pointer(CGUIEvent::kLeftButtonUp, 50, 50);
    // Posted after the press's pass, run in the next one, before the release.
    clock.onSleep = [&](int sleeps) {
        if (sleeps == 1)
            PostOnce(new CNavUnblockInputCmd);
        if (sleeps == 3)
            tree.root->Quit();
    };
    tree.root->Run();
    EXPECT_EQ(button->clicks, 1);
}

// A press from before a block does not click on a release after it: the block swallowed the
// release that belonged to it.
TEST_F(UnblockInput, APressFromBeforeABlockDoesNotClickAfterIt)
{
    auto* button = new ClickCount(tree.root);
    input.Pointer(CGUIEvent::kLeftButtonDown, 50, 50);
    input.Pointer(CGUIEvent::kLeftButtonUp, 50, 50);
    input.Gap();
    input.Pointer(CGUIEvent::kLeftButtonUp, 50, 50);
    clock.onSleep = [&](int sleeps) {
        if (sleeps == 1) {
            tree.handler->SetInputLock(true);
            PostOnce(new CNavUnblockInputCmd);
        }
        if (sleeps == 4)
            tree.root->Quit();
    };
    tree.root->Run();
    EXPECT_EQ(button->clicks, 0);
    EXPECT_FALSE(tree.handler->IsInputLocked());
}

} // namespace
