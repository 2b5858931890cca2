/*
 * Makes itself the platform's time source while it lives and puts the former one back afterwards.
 * Ticks and sleeps go to the system, so threads run at real speed, but the wall clock stands still
 * at the given second, in UTC.
 */
#pragma once
// A time source with real ticks and waits and a wall clock set by the test.
#include <atomic>
#include <cstdint>

#include "platform/clock.h"

class DateClock final : public plat::ITimeSource {
public:
    // Nested clocks have to end in reverse order.
    explicit DateClock(int64_t unixSeconds) : unixMs_(unixSeconds * 1000) { previous_ = plat::SetTimeSource(this); }
    ~DateClock() override { plat::SetTimeSource(previous_ == &plat::SystemTimeSource() ? nullptr : previous_); }

    uint64_t PerformanceCounter() override { return plat::SystemTimeSource().PerformanceCounter(); }
    uint64_t PerformanceFrequency() override { return plat::SystemTimeSource().PerformanceFrequency(); }
    uint64_t MonotonicMilliseconds() override { return plat::SystemTimeSource().MonotonicMilliseconds(); }
    void Sleep(uint32_t milliseconds) override { plat::SystemTimeSource().Sleep(milliseconds); }
    int64_t UnixTimeMilliseconds() override { return unixMs_; }
    int32_t UtcOffsetSeconds(int64_t) override { return 0; }

private:
    std::atomic<int64_t> unixMs_;
    plat::ITimeSource* previous_ = nullptr;
};
