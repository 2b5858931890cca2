/*
 * Drives CGUITimer with a hand-moved clock and compares the calls that registered objects receive.
 * The clock stands still until a test moves it, so call times and factors are exact. A factor is
 * the elapsed time divided by the interval in 16.16, so 65536 means one full interval. The timer
 * is a single shared instance, created after the clock is in place and deleted before the clock
 * goes.
 */
#include "extcomp/gui/core/gui_timer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extcomp/gui/core/gui_object.h"
#include "extcomp/gui/core/tests/support/scripted_input_source.h"

namespace {

// Writes "name@time:factor" for every call.
struct Calls {
    std::vector<std::string> lines;
    // Switched off where only the order of the calls matters; an entry then reads "name:factor".
    bool withTime = true;
};

// Holds references to the log and the clock, so both must outlive it.
class Animated : public CGUIObject {
public:
    Animated(std::string name, Calls& calls, DrivenClock& clock) : name(std::move(name)), calls(calls), clock(clock) {}
    void DoAnimate(int32_t factor) override
    {
        calls.lines.push_back(name + (calls.withTime ? "@" + std::to_string(clock.now) : "") + ":" +
                              std::to_string(factor));
        // Runs after the call is logged, so a call that changes the timer's list still shows up in
        // the log.
        if (action)
            action();
    }
    std::string name;
    Calls& calls;
    DrivenClock& clock;
    std::function<void()> action;
};

class TimerTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the timer starts on the driven clock. The
    // destructor deletes it while that clock is still current.
    TimerTest() { CGUITimer::CreateInstance(); }
    ~TimerTest() override { CGUITimer::DeleteInstance(); }
    CGUITimer& timer() { return *CGUITimer::GetInstance(); }
    // Process every step milliseconds until the clock has moved by total.
    void Run(uint64_t total, uint64_t step)
    {
        for (uint64_t t = 0; t < total; t += step) {
            // The clock moves before the pass, so the first pass sees start + step. With step
            // equal to total there is exactly one pass.
            clock.now += step;
            timer().Process();
        }
    }

    DrivenClock clock{1000};
    Calls calls;
};

TEST_F(TimerTest, ProcessEveryTenMillisecondsCallsEachIntervalWithFactorOne)
{
    Animated a("a", calls, clock);
    timer().AddTimedObject(500, &a);
    Run(1600, 10);
    // The run ends at 2600, 100 ms into the fourth interval, so there are three calls.
    EXPECT_EQ(calls.lines, (std::vector<std::string>{"a@1500:65536", "a@2000:65536", "a@2500:65536"}));
    // The timer was given the address of a, which leaves scope before the fixture deletes the
    // timer.
    timer().RemoveTimedObject(&a);
}

TEST_F(TimerTest, ALatePassFiresOnceWithTheIntervalsThatPassedAndRestartsThePeriod)
{
    Animated a("a", calls, clock);
    timer().AddTimedObject(500, &a);
    Run(1600, 1600);
    // 1600 / 500 = 3.2, and 3.2 * 65536 = 209715.2 loses its fraction.
    ASSERT_EQ(calls.lines, (std::vector<std::string>{"a@2600:209715"})) << "about 3.2";
    // The new period starts at 2600. With the overshoot carried over, a call would already have
    // come at 3000; instead 3099 is still silent and 3100 fires.
    Run(499, 499);
    EXPECT_EQ(calls.lines.size(), 1u) << "the overshoot is not carried";
    Run(1, 1);
    EXPECT_EQ(calls.lines.back(), "a@3100:65536");
    timer().RemoveTimedObject(&a);
}

TEST_F(TimerTest, ARegistrationIsRepeatedOnlyWhenItsCountdownHasMoved)
{
    Animated a("a", calls, clock);
    timer().AddTimedObject(500, &a);
    timer().AddTimedObject(500, &a);
    EXPECT_EQ(timer().GetEntryCount(), 1u);
    timer().AddTimedObject(300, &a);
    EXPECT_EQ(timer().GetEntryCount(), 2u) << "another interval";
    // Removes one entry per call, here the one with interval 300: the remaining entry fires at
    // 1500 with factor one.
    timer().RemoveTimedObject(&a);
    Run(100, 100);
    timer().AddTimedObject(500, &a);
    EXPECT_EQ(timer().GetEntryCount(), 2u) << "the first entry has counted down";
    Run(400, 400);
    // The entry added at 1100 still has 100 ms to go, so only the older one fires.
    EXPECT_EQ(calls.lines, (std::vector<std::string>{"a@1500:65536"}));
    // Two entries, three removals: the third finds nothing and must be harmless.
    timer().RemoveTimedObject(&a);
    timer().RemoveTimedObject(&a);
    timer().RemoveTimedObject(&a);
    EXPECT_EQ(timer().GetEntryCount(), 0u);
}

TEST_F(TimerTest, IntervalZeroIsCalledOnEveryPassWithFactorMinusOne)
{
    Animated a("a", calls, clock);
    timer().AddTimedObject(0, &a);
    timer().Process();
    Run(5, 5);
    // With interval 0 there is nothing to divide by, so the factor is the fixed -65536, or -1.0.
    // The first pass calls although the clock has not moved.
    EXPECT_EQ(calls.lines, (std::vector<std::string>{"a@1000:-65536", "a@1005:-65536"}));
    timer().RemoveTimedObject(&a);
}

TEST_F(TimerTest, EntriesChangedDuringAPass)
{
    // Registered in the order c, b, a: the list walks a, b, c.
    struct Case {
        const char* what;
        std::function<void(Animated& a, Animated& b, Animated& c, Animated& late)> act; // inside a's call
        std::vector<std::string> firstPass;
        std::vector<std::string> secondPass;
    };
    const auto current = [] { return CGUITimer::GetInstance(); };
    // A removed entry must not break the walk: b still follows when a removes itself, and is
    // skipped at once when a removes it. New entries go to the front, which the walk has already
    // passed, so late waits for the second pass and then comes first.
    const std::vector<Case> cases = {
        {"a removes itself",
         [&](Animated& a, Animated&, Animated&, Animated&) { current()->RemoveTimedObject(&a); },
         {"a:-65536", "b:-65536", "c:-65536"},
         {"b:-65536", "c:-65536"}},
        {"a removes the next entry",
         [&](Animated&, Animated& b, Animated&, Animated&) { current()->RemoveTimedObject(&b); },
         {"a:-65536", "c:-65536"},
         {"a:-65536", "c:-65536"}},
        {"a adds an entry",
         [&](Animated&, Animated&, Animated&, Animated& late) { current()->AddTimedObject(0, &late); },
         {"a:-65536", "b:-65536", "c:-65536"},
         {"late:-65536", "a:-65536", "b:-65536", "c:-65536"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Calls log;
        log.withTime = false;
        Animated a("a", log, clock), b("b", log, clock), c("c", log, clock), late("late", log, clock);
        timer().AddTimedObject(0, &c);
        timer().AddTimedObject(0, &b);
        timer().AddTimedObject(0, &a);
        bool once = true;
        // Acts in the first pass only, so the second pass shows the lasting effect of one change.
        a.action = [&] {
            if (once)
                k.act(a, b, c, late);
            once = false;
        };
        Run(10, 10);
        EXPECT_EQ(log.lines, k.firstPass);
        log.lines.clear();
        Run(10, 10);
        EXPECT_EQ(log.lines, k.secondPass);
        // These objects end with this iteration, so all four are taken out; late was registered in
        // one case only, and removing it in the others does nothing.
        for (Animated* o : {&a, &b, &c, &late})
            timer().RemoveTimedObject(o);
        // Stops the test here, because a leftover entry would point to a destroyed object in the
        // next case.
        ASSERT_EQ(timer().GetEntryCount(), 0u);
    }
}

// The clock is the 64-bit millisecond count: nothing happens when its low 32 bits wrap after
// 49.7 days (a 32-bit clock saw a negative step there and stalled every timer for 49 days).
TEST(TimerClock, TimersKeepFiringAcrossTheThirtyTwoBitMark)
{
    const uint64_t mark = uint64_t{1} << 32;
    // Starts 1000 ms before 2^32. The fixture is not used because its clock starts at 1000.
    DrivenClock clock(mark - 1000);
    CGUITimer::CreateInstance();
    Calls calls;
    Animated a("a", calls, clock);
    CGUITimer::GetInstance()->AddTimedObject(500, &a);
    // 300 passes of 10 ms cover 3000 ms, from mark - 1000 to mark + 2000.
    for (int i = 0; i < 300; ++i) {
        clock.now += 10;
        CGUITimer::GetInstance()->Process();
    }
    std::vector<std::string> expected;
    // Six calls, one of them exactly at the mark, each with factor one.
    for (uint64_t t = mark - 500; t <= mark + 2000; t += 500)
        expected.push_back("a@" + std::to_string(t) + ":65536");
    EXPECT_EQ(calls.lines, expected);
    EXPECT_EQ(CGUITimer::GetInstance()->GetTime(), mark + 2000);
    // Deleted by hand while a and the clock still exist.
    CGUITimer::DeleteInstance();
}

} // namespace
