// The countdown on a driven clock: whole seconds off per tick, the end command posted at
// zero, reset and stop, and the stream that must carry the text.
#include <memory>
#include <string>

#include "app/controls/countdown.h"
#include "app/tests/control_fixture.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_timer.h"
#include "extcomp/gui/core/tests/support/scripted_input_source.h"

namespace {

class CountdownTest : public ControlTest {
protected:
    // "Yes <seconds> No" from the language's texts 1 and 2.
    std::unique_ptr<CNavCountdown> Make(int32_t seconds)
    {
        command = new CountingCommand();
        return std::make_unique<CNavCountdown>(0, 0, Px(100), Px(20), tree->root, nullptr, 8, command, 1, 2, seconds);
    }
    void Tick(uint64_t milliseconds)
    {
        clock.now += milliseconds;
        CGUITimer::GetInstance()->Process();
        CGUICommandHandler::GetInstance()->Process();
    }
    static std::string Text(const CNavCountdown& c) { return c.GetText()->GetText().GetData(); }

    DrivenClock clock;
    CountingCommand* command = nullptr;
};

TEST_F(CountdownTest, FiveSecondsEndAfterFiveTicksWithOnePostOfTheCommand)
{
    auto countdown = Make(5);
    countdown->StartOneSecondTimer();
    for (int i = 0; i < 4; ++i)
        Tick(1000);
    EXPECT_EQ(Text(*countdown), "Yes 1 No");
    EXPECT_EQ(command->runs, 0);
    Tick(1000);
    EXPECT_EQ(Text(*countdown), "Yes 0 No");
    EXPECT_EQ(command->runs, 1);
    EXPECT_EQ(CGUITimer::GetInstance()->GetEntryCount(), 0u);
    Tick(3000);
    EXPECT_EQ(command->runs, 1);
    EXPECT_EQ(Text(*countdown), "Yes 0 No");
    // Still its own: the next expiry posts it again. The restart shows its seconds at once.
    countdown->Reset();
    EXPECT_EQ(Text(*countdown), "Yes 5 No");
    countdown->StartOneSecondTimer();
    Tick(5000);
    EXPECT_EQ(command->runs, 2);
    countdown.reset();
    EXPECT_EQ(CountingCommand::alive, 0);
}

TEST_F(CountdownTest, ATickOfAsManySecondsAsRemainEndsAtOnceAndPartsOfASecondDoNotCount)
{
    auto countdown = Make(2);
    countdown->StartOneSecondTimer();
    Tick(1900); // 1.9 intervals: one whole second
    EXPECT_EQ(countdown->GetRemaining(), 1000u);
    EXPECT_EQ(Text(*countdown), "Yes 1 No");
    countdown->DoAnimate(Px(2));
    EXPECT_EQ(countdown->GetRemaining(), 0u);
    CGUICommandHandler::GetInstance()->Process();
    EXPECT_EQ(command->runs, 1);
}

// Changed from keeping the old number until the next tick: a reset after the expiry showed
// "Closes in 0 s" on the volume popup opened again. A reset shows the start seconds at once.
TEST_F(CountdownTest, AResetWhileRunningStopsAndShowsTheStartSecondsAtOnce)
{
    auto countdown = Make(5);
    countdown->StartOneSecondTimer();
    Tick(2000);
    EXPECT_EQ(Text(*countdown), "Yes 3 No");
    countdown->Reset();
    EXPECT_EQ(countdown->GetRemaining(), 5000u);
    EXPECT_EQ(Text(*countdown), "Yes 5 No");
    Tick(4000);
    EXPECT_EQ(Text(*countdown), "Yes 5 No");
    EXPECT_EQ(countdown->GetRemaining(), 5000u);
    countdown->StartOneSecondTimer();
    Tick(1000);
    EXPECT_EQ(Text(*countdown), "Yes 4 No");
    countdown->Stop();
    Tick(1000);
    EXPECT_EQ(countdown->GetRemaining(), 4000u);
}

std::string Countdown(const std::string& text)
{
    return "<CNavCountdown ClassVersion='1' TextBefore='1' TextAfter='2' StartSeconds='7' " +
           Obj(At(10, 10, 100, 20), 8) + ">" + text + "</CNavCountdown>";
}

TEST_F(CountdownTest, AStreamedCountdownShowsItsStartAndOneWithoutTextIsRefused)
{
    std::unique_ptr<CGUIObject> dialog(Load(Compile(InDialog(Countdown(StringText("x"))))));
    auto* countdown = dynamic_cast<CNavCountdown*>(dialog->GetObjectByID(8));
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(Text(*countdown), "Yes 7 No");
    EXPECT_EQ(countdown->GetText()->GetOwner(), countdown);
    EXPECT_EQ(countdown->GetRemaining(), 7000u);
    const std::vector<TextLine> lines = Texts(*countdown);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Yes 7 No");

    trace.texts.clear();
    EXPECT_NE(LoadFails(Compile(InDialog(Countdown("")))), "");
    ASSERT_FALSE(trace.texts.empty());
    EXPECT_EQ(trace.texts.front(), "ERROR: CNavCountdown::ReadFromStream: A countdown needs its text.\n");
}

} // namespace
