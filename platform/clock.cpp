#include "platform/clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <sched.h>

namespace plat {
namespace {

uint64_t MonotonicNanoseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

class SystemClock final : public ITimeSource {
public:
    uint64_t PerformanceCounter() override { return MonotonicNanoseconds(); }
    uint64_t PerformanceFrequency() override { return 1000000000u; }
    uint64_t MonotonicMilliseconds() override { return MonotonicNanoseconds() / 1000000u; }
    void Sleep(uint32_t milliseconds) override
    {
        if (milliseconds == 0) {
            sched_yield();
            return;
        }
        timespec rest{static_cast<time_t>(milliseconds / 1000u),
                      static_cast<long>(milliseconds % 1000u) * 1000000L};
        // A signal must not cut the sleep short.
        while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
        }
    }
};

std::atomic<ITimeSource*> g_source{nullptr};

} // namespace

ITimeSource& SystemTimeSource()
{
    // Never destroyed: threads that run on past exit may still read the clock.
    static SystemClock* const clock = new SystemClock;
    return *clock;
}

ITimeSource* SetTimeSource(ITimeSource* source)
{
    ITimeSource* previous = g_source.exchange(source);
    return previous ? previous : &SystemTimeSource();
}

ITimeSource& CurrentTimeSource()
{
    ITimeSource* source = g_source.load();
    return source ? *source : SystemTimeSource();
}

uint64_t QueryPerformanceCounter() { return CurrentTimeSource().PerformanceCounter(); }
uint64_t QueryPerformanceFrequency() { return CurrentTimeSource().PerformanceFrequency(); }
uint32_t GetTickCount() { return static_cast<uint32_t>(CurrentTimeSource().MonotonicMilliseconds()); }
uint64_t GetTickCount64() { return CurrentTimeSource().MonotonicMilliseconds(); }
void Sleep(uint32_t milliseconds) { CurrentTimeSource().Sleep(milliseconds); }

} // namespace plat
