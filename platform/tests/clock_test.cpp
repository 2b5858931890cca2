/*
 * Checks the platform's clock functions by swapping the time source behind them. One fake counts
 * milliseconds that only its own sleep moves; another passes real ticks through but takes the date
 * and the zone offset from fields. A scope object installs a fake and brings the system source
 * back at its end, because the installed source is shared state and the fakes live on a test's
 * stack. The other tests run on the system source and compare it with the host's own clocks, or
 * convert between date formats without reading a clock.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>
#include <gtest/gtest.h>

#include "platform/sync.h"

namespace {

// The readings all derive from one field, so ticks and counter cannot drift apart: 1000 counts per
// millisecond at 1000000 counts a second. The field has no lock and belongs to the test's thread.
class FakeClock final : public plat::ITimeSource {
public:
    uint64_t ms = 0;
    uint64_t PerformanceCounter() override { return ms * 1000; }
    uint64_t PerformanceFrequency() override { return 1000000; }
    uint64_t MonotonicMilliseconds() override { return ms; }
    void Sleep(uint32_t milliseconds) override { ms += milliseconds; }
};

// Keeps the replaced source only for the test to compare. The destructor installs null, not
// previous, so an inner scope would not bring an outer fake back. Declare it after the fake: it is
// then destroyed first, and the clock does not keep a pointer to a dead object.
struct ScopedClock {
    explicit ScopedClock(plat::ITimeSource* source) : previous(plat::SetTimeSource(source)) {}
    ~ScopedClock() { plat::SetTimeSource(nullptr); }
    plat::ITimeSource* previous;
};

TEST(Clock, FakeSourceDrivesTickAcrossThe32BitWrap)
{
    FakeClock fake;
    // 16 ms before the 32-bit tick wraps: adding 0x20 gives 0x100000010, whose low 32 bits are
    // 0x10.
    fake.ms = 0xFFFFFFF0ull;
    ScopedClock scope(&fake);
    EXPECT_EQ(scope.previous, &plat::SystemTimeSource());
    EXPECT_EQ(&plat::CurrentTimeSource(), &fake);

    const uint32_t start = plat::GetTickCount();
    EXPECT_EQ(start, 0xFFFFFFF0u);
    plat::Sleep(0x20); // through the fake: no real sleep
    const uint32_t later = plat::GetTickCount();
    EXPECT_EQ(later, 0x10u); // wrapped
    // Unsigned subtraction cancels the wrap: 0x10 - 0xFFFFFFF0 is 0x20 modulo 2^32.
    EXPECT_EQ(static_cast<uint32_t>(later - start), 0x20u);
    EXPECT_EQ(plat::GetTickCount64(), 0x100000010ull);
    EXPECT_EQ(plat::QueryPerformanceCounter(), 0x100000010ull * 1000);
    EXPECT_EQ(plat::QueryPerformanceFrequency(), 1000000u);
}

TEST(Clock, NullRestoresTheSystemClock)
{
    FakeClock fake;
    plat::SetTimeSource(&fake);
    // The setter hands back the source it replaces, and this call has to come before the fake goes
    // out of scope.
    EXPECT_EQ(plat::SetTimeSource(nullptr), &fake);
    EXPECT_EQ(&plat::CurrentTimeSource(), &plat::SystemTimeSource());
}

TEST(Clock, SystemClockIsMonotonicAndSleeps)
{
    EXPECT_GT(plat::QueryPerformanceFrequency(), 0u);
    // Read before t0, as c2 is read after the wait is measured, so the counter's span encloses the
    // steady clock's and must reach 20 ms too.
    const uint64_t c1 = plat::QueryPerformanceCounter();
    const auto t0 = std::chrono::steady_clock::now();
    plat::Sleep(0); // one yield
    plat::Sleep(20);
    const auto waited = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(waited, std::chrono::milliseconds(20));
    const uint64_t c2 = plat::QueryPerformanceCounter();
    EXPECT_GE((c2 - c1) * 1000 / plat::QueryPerformanceFrequency(), 20u);
    EXPECT_GE(plat::GetTickCount64(), 20u);
}

// The interface loop's pause: a set from another thread ends the system clock's sleep, one
// that came before the sleep ends the next at once, and a clock that a test drives only sleeps.
TEST(Clock, AWokenPauseEndsEarlyOnTheSystemClockOnly)
{
    plat::Event wake(false, false);
    std::thread waker([&] { wake.Set(); });
    EXPECT_TRUE(plat::SleepUnlessWoken(wake, 600000)); // ten minutes unless woken
    waker.join();
    // The first pause used up the set, so this one runs its full millisecond and reports no wake.
    EXPECT_FALSE(plat::SleepUnlessWoken(wake, 1)) << "the wake was taken";

    wake.Set();
    EXPECT_TRUE(plat::SleepUnlessWoken(wake, 600000));

    FakeClock fake;
    ScopedClock scoped(&fake);
    // The event is set, yet the pause goes through the fake's Sleep: the answer is false and ms
    // moves by the full 10.
    wake.Set();
    EXPECT_FALSE(plat::SleepUnlessWoken(wake, 10));
    EXPECT_EQ(fake.ms, 10u);
}

} // namespace

namespace {

// Real ticks, a set wall clock and time zone.
class DateClock final : public plat::ITimeSource {
public:
    int64_t unixMs = 0;
    // Seconds east of UTC, so 3600 makes local time one hour later.
    int32_t offset = 0;
    uint64_t PerformanceCounter() override { return plat::SystemTimeSource().PerformanceCounter(); }
    uint64_t PerformanceFrequency() override { return plat::SystemTimeSource().PerformanceFrequency(); }
    uint64_t MonotonicMilliseconds() override { return plat::SystemTimeSource().MonotonicMilliseconds(); }
    void Sleep(uint32_t milliseconds) override { plat::SystemTimeSource().Sleep(milliseconds); }
    int64_t UnixTimeMilliseconds() override { return unixMs; }
    int32_t UtcOffsetSeconds(int64_t) override { return offset; }
};

} // namespace

TEST(Clock, DateAndTimeComeFromTheInstalledSource)
{
    DateClock fake;
    fake.unixMs = 1798156799000ll + 250; // 2026-12-24 23:59:59.250 UTC, a Thursday
    fake.offset = 3600;
    ScopedClock scope(&fake);

    plat::SystemTime utc;
    plat::GetSystemTime(utc);
    EXPECT_EQ(utc.year, 2026);
    EXPECT_EQ(utc.month, 12);
    EXPECT_EQ(utc.day, 24);
    // Days count from Sunday as 0, so Thursday is 4 and the local date below gives 5.
    EXPECT_EQ(utc.dayOfWeek, 4);
    EXPECT_EQ(utc.hour, 23);
    EXPECT_EQ(utc.minute, 59);
    EXPECT_EQ(utc.second, 59);
    EXPECT_EQ(utc.milliseconds, 250);
    // Whole seconds: the 250 ms are dropped, not rounded.
    EXPECT_EQ(plat::GetUnixTime(), 1798156799);

    plat::SystemTime local; // one hour east: already Christmas
    plat::GetLocalTime(local);
    EXPECT_EQ(local.day, 25);
    EXPECT_EQ(local.hour, 0);
    EXPECT_EQ(local.dayOfWeek, 5);
}

TEST(Clock, FileTimeAndUnixTimeConvertBothWays)
{
    plat::SystemTime t;
    ASSERT_TRUE(plat::FileTimeToSystemTime(0, t)); // the file time epoch
    EXPECT_EQ(t.year, 1601);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.dayOfWeek, 1);
    // A file time with the top bit set is out of range and is refused.
    EXPECT_FALSE(plat::FileTimeToSystemTime(0x8000000000000000ull, t));

    // File times count units of 100 ns from 1601, so Unix seconds are scaled first and then
    // shifted by the distance between the epochs. The extra 1234567 units are 123.4567 ms, which
    // reads as 123.
    const uint64_t leapDay = 951825600ull * plat::kFileTimeUnitsPerSecond + plat::kFileTimeUnixEpoch + 1234567;
    ASSERT_TRUE(plat::FileTimeToSystemTime(leapDay, t)); // 2000-02-29 12:00:00.123
    EXPECT_EQ(t.year, 2000);
    EXPECT_EQ(t.month, 2);
    EXPECT_EQ(t.day, 29);
    EXPECT_EQ(t.hour, 12);
    EXPECT_EQ(t.milliseconds, 123);
    EXPECT_EQ(plat::SystemTimeToUnixTime(t), 951825600);

    plat::SystemTime before1970;
    before1970.year = 1969;
    before1970.month = 12;
    before1970.day = 31;
    before1970.hour = 23;
    // Times before 1970 count down from zero: 23:00 on the last day of 1969 is one hour short, so
    // -3600. Minute and second are not set here and have to start at zero.
    EXPECT_EQ(plat::SystemTimeToUnixTime(before1970), -3600);
}

TEST(Clock, TheSystemSourceGivesTheHostDate)
{
    plat::SystemTime now;
    plat::GetSystemTime(now);
    EXPECT_GE(now.year, 2024);
    // The two clocks are read one after the other, so a second may turn between them.
    EXPECT_NEAR(static_cast<double>(plat::GetUnixTime()), static_cast<double>(time(nullptr)), 2.0);
}
