/*
 * Serves the process's time from one replaceable source, with a clock offset and a zone that apply
 * to dates only. Ticks, counters and sleeps go straight to the current source, so setting the
 * device clock does not disturb timing. Dates pass from the source's wall clock through the
 * offset, for local time also through the zone, and then through the calendar arithmetic into
 * fields.
 */
#include "platform/clock.h"

#include "platform/sync.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <mutex>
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
        // The nanoseconds must stay below one second, hence the split: 1500 ms become 1 s and
        // 500000000 ns. When interrupted, nanosleep writes the time left back into rest, and the
        // loop goes on with that.
        timespec rest{static_cast<time_t>(milliseconds / 1000u), static_cast<long>(milliseconds % 1000u) * 1000000L};
        // A signal must not cut the sleep short.
        while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
        }
    }
    bool SleepUnlessWoken(Event& wake, uint32_t milliseconds) override
    {
        return WaitForObject(&wake, milliseconds) == kWaitObject0;
    }
};

// Null stands for the system clock, so time can be read before a source is installed.
std::atomic<ITimeSource*> g_source{nullptr};
std::atomic<int64_t> g_clockOffset{0}; // milliseconds
std::mutex g_zoneLock;
std::shared_ptr<const IZoneRule> g_zone; // guarded by g_zoneLock

} // namespace

ITimeSource& SystemTimeSource()
{
    // Never destroyed: threads that run on past exit may still read the clock.
    static SystemClock* const clock = new SystemClock;
    return *clock;
}

// The result is never null: a caller can keep it and pass it back later to restore the earlier
// source.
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

bool ITimeSource::SleepUnlessWoken(Event&, uint32_t milliseconds)
{
    Sleep(milliseconds);
    return false;
}

int64_t ITimeSource::UnixTimeMilliseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int32_t ITimeSource::UtcOffsetSeconds(int64_t unixSeconds)
{
    const time_t t = static_cast<time_t>(unixSeconds);
    tm local{};
    if (!localtime_r(&t, &local))
        return 0;
    return static_cast<int32_t>(local.tm_gmtoff);
}

namespace {

// Days since 1970-01-01 of a civil date and back (H. Hinnant's algorithms).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    // The year is counted from March, which puts the leap day at its end; January and February
    // belong to the year before.
    y -= m <= 2 ? 1 : 0;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // For 1970-01-01 the year is 1969, the era 4, the year of the era 369, the day of the year 306
    // and the day of the era 135080; 4 * 146097 + 135080 - 719468 gives 0.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0. Day 306 of the year gives 10, which becomes month 1 below, and
    // the year goes up by one again.
    const int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

// Rounds down where plain division rounds towards zero: -1 by 1000 gives -1, not 0. Moments before
// 1970 depend on it.
int64_t FloorDiv(int64_t a, int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

} // namespace

void UnixMillisecondsToSystemTime(int64_t ms, SystemTime& out)
{
    const int64_t days = FloorDiv(ms, 86400000);
    // Never negative, thanks to the rounding down: -1 ms is day -1 with 86399999 ms left, so
    // 1969-12-31 23:59:59.999.
    const int64_t rest = ms - days * 86400000;
    int64_t y = 0, m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    out.year = static_cast<uint16_t>(y);
    out.month = static_cast<uint16_t>(m);
    out.day = static_cast<uint16_t>(d);
    // The added 7 keeps the remainder from going negative: day -1 gives (-1 + 7 + 4) % 7 = 3, a
    // Wednesday.
    out.dayOfWeek = static_cast<uint16_t>(((days % 7) + 7 + 4) % 7); // 1970-01-01 was a Thursday
    out.hour = static_cast<uint16_t>(rest / 3600000);
    out.minute = static_cast<uint16_t>(rest / 60000 % 60);
    out.second = static_cast<uint16_t>(rest / 1000 % 60);
    out.milliseconds = static_cast<uint16_t>(rest % 1000);
}

void SetDeviceClockOffset(int64_t milliseconds)
{
    g_clockOffset.store(milliseconds);
}
int64_t GetDeviceClockOffset()
{
    return g_clockOffset.load();
}

void SetDeviceZone(std::shared_ptr<const IZoneRule> zone)
{
    std::lock_guard lock(g_zoneLock);
    g_zone = std::move(zone);
}

// Hands out a shared pointer, so a rule in use lives on when another thread replaces the zone, and
// it runs outside the lock.
std::shared_ptr<const IZoneRule> GetDeviceZone()
{
    std::lock_guard lock(g_zoneLock);
    return g_zone;
}

int64_t GetUnixTimeMilliseconds()
{
    return CurrentTimeSource().UnixTimeMilliseconds() + g_clockOffset.load();
}

int32_t GetUtcOffsetSeconds(int64_t unixSeconds)
{
    if (const std::shared_ptr<const IZoneRule> zone = GetDeviceZone())
        return zone->UtcOffsetSeconds(unixSeconds);
    return CurrentTimeSource().UtcOffsetSeconds(unixSeconds);
}

void GetSystemTime(SystemTime& out)
{
    UnixMillisecondsToSystemTime(GetUnixTimeMilliseconds(), out);
}

void GetLocalTime(SystemTime& out)
{
    const int64_t ms = GetUnixTimeMilliseconds();
    // The clock is read once, so the offset belongs to the very moment being converted. An offset
    // of 3600 s adds 3600000 ms before the split into fields.
    UnixMillisecondsToSystemTime(ms + static_cast<int64_t>(GetUtcOffsetSeconds(FloorDiv(ms, 1000))) * 1000, out);
}

int64_t GetUnixTime()
{
    return FloorDiv(GetUnixTimeMilliseconds(), 1000);
}

bool FileTimeToSystemTime(uint64_t fileTime, SystemTime& out)
{
    // The device refuses times whose year no longer fits its 16-bit fields' range.
    constexpr uint64_t kLimit = 0x7FFFFFFFFFFFFFFFull;
    // The limit is also the largest int64_t, so the casts below cannot turn a late time negative.
    if (fileTime > kLimit)
        return false;
    const int64_t sinceUnix = static_cast<int64_t>(fileTime) - static_cast<int64_t>(kFileTimeUnixEpoch);
    // 10000 units make a millisecond. File time 0 becomes -11644473600000 ms, the start of 1601.
    UnixMillisecondsToSystemTime(FloorDiv(sinceUnix, 10000), out);
    return true;
}

int64_t SystemTimeToUnixTime(const SystemTime& time)
{
    return DaysFromCivil(time.year, time.month, time.day) * 86400 + time.hour * 3600 + time.minute * 60 + time.second;
}

uint64_t QueryPerformanceCounter()
{
    return CurrentTimeSource().PerformanceCounter();
}
uint64_t QueryPerformanceFrequency()
{
    return CurrentTimeSource().PerformanceFrequency();
}
uint32_t GetTickCount()
{
    // Unsigned differences stay right across the wrap: tick 5 minus tick 0xFFFFFFFB is 10. That
    // holds for spans shorter than one full wrap.
    return static_cast<uint32_t>(CurrentTimeSource().MonotonicMilliseconds());
}
uint64_t GetTickCount64()
{
    return CurrentTimeSource().MonotonicMilliseconds();
}
void Sleep(uint32_t milliseconds)
{
    CurrentTimeSource().Sleep(milliseconds);
}

bool SleepUnlessWoken(Event& wake, uint32_t milliseconds)
{
    return CurrentTimeSource().SleepUnlessWoken(wake, milliseconds);
}

} // namespace plat
