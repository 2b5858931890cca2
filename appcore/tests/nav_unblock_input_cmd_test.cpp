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

// Takes the focus and writes the value of every key event that reaches it; pointer events go
// on to the object under the pointer.
class KeyLog : public CGUIObject {
public:
    KeyLog(CGUICompositeObject* parent, std::vector<int32_t>& log) : CGUIObject(0, 0, Px(10), Px(10), parent, 7), log_(log)
    {
        bool focusable = true;
        SetFocusable(focusable);
    }
    bool DoUserEvent(CGUIEvent& event) override
    {
        auto* key = dynamic_cast<CGUIKeyEvent*>(&event);
        if (key) log_.push_back(key->GetValue());
        return key != nullptr;
    }

private:
    std::vector<int32_t>& log_;
};

// Counts the clicks that reach it; it lies right of the key log.
class ClickLog : public CGUIObject {
public:
    ClickLog(CGUICompositeObject* parent, int& clicks) : CGUIObject(Px(10), 0, Px(10), Px(10), parent, 8), clicks_(clicks)
    {
    }
    bool DoClick(int32_t, int32_t) override
    {
        ++clicks_;
        return true;
    }

private:
    int& clicks_;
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
            if (sleeps == count) tree.root->Quit();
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

// The root's loop runs once per fixture: one case each.
class UnblockInputBlocked : public UnblockInput, public testing::WithParamInterface<bool> {};

TEST_P(UnblockInputBlocked, OnlyTheEndOfABlockClearsThePressedObject)
{
    const bool blocked = GetParam();
    tree.handler->SetInputLock(blocked);
    tree.handler->SetPressedObject(target);
    PostOnce(new CNavUnblockInputCmd);
    Passes(1);
    EXPECT_EQ(tree.handler->GetPressedObject(), blocked ? nullptr : target);
    EXPECT_FALSE(tree.handler->IsInputLocked());
    // Run once and deleted: nothing is left with the handler.
    EXPECT_EQ(CGUICommandHandler::GetInstance()->GetWaitingCount(), 0u);
    EXPECT_EQ(CGUICommandHandler::GetInstance()->GetIdleCount(), 0u);
    EXPECT_EQ(CGUICommandHandler::GetInstance()->GetCompletedCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Unblock, UnblockInputBlocked, testing::Bool());

// A filler that runs on every position event posts the command while the user clicks.
TEST_F(UnblockInput, AClickWhosePressAndReleaseStraddleItStillClicks)
{
    int clicks = 0;
    auto* button = new ClickLog(tree.root, clicks);
    tree.Draw();
    input.Pointer(CGUIEvent::kLeftButtonDown, 15, 5);
    input.Pointer(CGUIEvent::kLeftButtonUp, 15, 5);
    // The press comes in the first pass, the command runs after it, the release in the next.
    PostOnce(new CNavUnblockInputCmd);
    Passes(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(tree.handler->GetPressedObject(), nullptr);
    delete button;
}

TEST_F(UnblockInput, EventsBeforeItsRunAreDroppedThoseAfterAreHandled)
{
    tree.handler->SetInputLock(true);
    tree.handler->SetPressedObject(target);
    for (int32_t value : {1, 2, 3}) input.Key(0, value);
    // Key 1 arrives while locked; the unblock runs in the same pass, after the event.
    PostOnce(new CNavUnblockInputCmd);
    Passes(3);
    EXPECT_EQ(keys, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(tree.handler->GetPressedObject(), nullptr);
    EXPECT_FALSE(tree.handler->IsInputLocked());
}

} // namespace
