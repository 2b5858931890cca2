#include "platform/clock.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

class FakeClock final : public plat::ITimeSource {
public:
    uint64_t ms = 0;
    uint64_t PerformanceCounter() override { return ms * 1000; }
    uint64_t PerformanceFrequency() override { return 1000000; }
    uint64_t MonotonicMilliseconds() override { return ms; }
    void Sleep(uint32_t milliseconds) override { ms += milliseconds; }
};

struct ScopedClock {
    explicit ScopedClock(plat::ITimeSource* source) : previous(plat::SetTimeSource(source)) {}
    ~ScopedClock() { plat::SetTimeSource(nullptr); }
    plat::ITimeSource* previous;
};

TEST(Clock, FakeSourceDrivesTickAcrossThe32BitWrap)
{
    FakeClock fake;
    fake.ms = 0xFFFFFFF0ull;
    ScopedClock scope(&fake);
    EXPECT_EQ(scope.previous, &plat::SystemTimeSource());
    EXPECT_EQ(&plat::CurrentTimeSource(), &fake);

    const uint32_t start = plat::GetTickCount();
    EXPECT_EQ(start, 0xFFFFFFF0u);
    plat::Sleep(0x20); // through the fake: no real sleep
    const uint32_t later = plat::GetTickCount();
    EXPECT_EQ(later, 0x10u); // wrapped
    EXPECT_EQ(static_cast<uint32_t>(later - start), 0x20u);
    EXPECT_EQ(plat::GetTickCount64(), 0x100000010ull);
    EXPECT_EQ(plat::QueryPerformanceCounter(), 0x100000010ull * 1000);
    EXPECT_EQ(plat::QueryPerformanceFrequency(), 1000000u);
}

TEST(Clock, NullRestoresTheSystemClock)
{
    FakeClock fake;
    plat::SetTimeSource(&fake);
    EXPECT_EQ(plat::SetTimeSource(nullptr), &fake);
    EXPECT_EQ(&plat::CurrentTimeSource(), &plat::SystemTimeSource());
}

TEST(Clock, SystemClockIsMonotonicAndSleeps)
{
    EXPECT_GT(plat::QueryPerformanceFrequency(), 0u);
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

} // namespace
