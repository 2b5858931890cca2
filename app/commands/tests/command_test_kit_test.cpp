#include <gtest/gtest.h>

#include "app/commands/tests/support/command_test_kit.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_timer.h"

namespace {

// An animated control: its timer call sets the flag that ends a multi-pass command.
class Animated : public TestObject {
public:
    explicit Animated(CGUICompositeObject* parent) : TestObject(0, 0, Px(10), Px(10), parent, 55) {}
    ~Animated() override { CGUITimer::GetInstance()->RemoveTimedObject(this); }
    void DoAnimate(int32_t) override { done = true; }
    bool done = false;
};

// A menu-like command: runs again on every pass until its control's animation has ended.
class WaitForAnimation : public CGUICommand {
public:
    explicit WaitForAnimation(Animated& control) : CGUICommand(0), control(control) {}
    void Do() override
    {
        ++runs;
        SetFinished(control.done);
    }
    Animated& control;
    int runs = 0;
};

TEST(CommandTestKit, PumpsHandlerAndTimerPassesOnTheDrivenClock)
{
    CommandTestKit kit;
    EXPECT_EQ(kit.Root()->GetID(), 1);
    auto* control = new Animated(kit.Root());
    CGUITimer::GetInstance()->AddTimedObject(100, control);
    auto* command = new WaitForAnimation(*control);
    kit.fillers.Post(command);
    const uint64_t start = kit.clock.now;

    EXPECT_TRUE(kit.PumpUntil([&] { return control->done; }));
    EXPECT_GE(kit.clock.now - start, 100u);
    kit.Pump();
    EXPECT_EQ(kit.Handler().GetWaitingCount(), 0u);
    EXPECT_GT(command->runs, 1);
}

} // namespace
