#pragma once
// Time as the device gives it: a high-resolution performance counter, a 32-bit millisecond
// tick that wraps after 49.7 days, sleep, and the date and time of day (UTC and local).
// Timing logic reads all of them through the installed time source so that tests can drive
// the clock and set the date.
#include <cstdint>
#include <memory>

namespace plat {

class Event;

class ITimeSource {
public:
    virtual ~ITimeSource() = default;
    virtual uint64_t PerformanceCounter() = 0;     // counts since an arbitrary start
    virtual uint64_t PerformanceFrequency() = 0;   // counts per second, never 0
    virtual uint64_t MonotonicMilliseconds() = 0;  // milliseconds since an arbitrary start
    virtual void Sleep(uint32_t milliseconds) = 0; // 0 yields the processor once
    // A sleep that setting the event ends early (the interface loop's pause, ended by a
    // command a worker posts); true when it did, and an auto-reset event is then reset. A set
    // before the sleep ends it at once. Default: the sleep alone, for clocks that tests drive.
    virtual bool SleepUnlessWoken(Event& wake, uint32_t milliseconds);
    // Wall clock: milliseconds since 1970-01-01 00:00:00 UTC. Default: the host's clock.
    virtual int64_t UnixTimeMilliseconds();
    // Local time minus UTC in seconds at the given moment. Default: the host's time zone.
    virtual int32_t UtcOffsetSeconds(int64_t unixSeconds);
};

// A calendar date and time of day, as the device's system time record.
struct SystemTime {
    uint16_t year = 1970;   // four digits
    uint16_t month = 1;     // 1 to 12
    uint16_t dayOfWeek = 4; // 0 Sunday to 6 Saturday
    uint16_t day = 1;       // 1 to 31
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milliseconds = 0;
};

// 100-nanosecond units since 1601-01-01 00:00:00 UTC, the device's file time.
constexpr uint64_t kFileTimeUnixEpoch = 116444736000000000ull; // 1970-01-01 as file time
constexpr uint64_t kFileTimeUnitsPerSecond = 10000000ull;

// The real clock (CLOCK_MONOTONIC, nanosecond counter).
ITimeSource& SystemTimeSource();

// Installs a replacement for the whole process; nullptr restores the system clock.
// Returns the previous source. Not meant to change while other threads read the clock.
ITimeSource* SetTimeSource(ITimeSource* source);
ITimeSource& CurrentTimeSource();

uint64_t QueryPerformanceCounter();
uint64_t QueryPerformanceFrequency();
uint32_t GetTickCount(); // low 32 bits of the monotonic milliseconds: wraps
uint64_t GetTickCount64();
void Sleep(uint32_t milliseconds);
bool SleepUnlessWoken(Event& wake, uint32_t milliseconds);

// A time zone's rule: local time minus UTC in seconds at a moment.
class IZoneRule {
public:
    virtual ~IZoneRule() = default;
    virtual int32_t UtcOffsetSeconds(int64_t unixSeconds) const = 0;
};

// The device's clock and zone belong to this process alone: the host's clock, zone and TZ are
// never changed. The clock is an offset in milliseconds that the date readers below add to the
// source's wall clock (0 until set); the zone, once set, replaces the source's UTC offset.
void SetDeviceClockOffset(int64_t milliseconds);
int64_t GetDeviceClockOffset();
// nullptr returns to the source's zone.
void SetDeviceZone(std::shared_ptr<const IZoneRule> zone);
std::shared_ptr<const IZoneRule> GetDeviceZone();
// The device clock in milliseconds since 1970, and its zone's offset at a moment.
int64_t GetUnixTimeMilliseconds();
int32_t GetUtcOffsetSeconds(int64_t unixSeconds);

// The current date and time of the device clock and zone.
void GetSystemTime(SystemTime& out); // UTC
void GetLocalTime(SystemTime& out);
int64_t GetUnixTime(); // seconds since 1970-01-01 00:00:00 UTC

// Pure calendar arithmetic (proleptic Gregorian), independent of the host's time zone.
// False for a file time past the year 30827, as the device's conversion.
bool FileTimeToSystemTime(uint64_t fileTime, SystemTime& out);
// Seconds since 1970 of a date and time of day (milliseconds and day of week ignored); the
// fields are not checked, so month 13 or day 0 roll over as days would.
int64_t SystemTimeToUnixTime(const SystemTime& time);
// The calendar fields of milliseconds since 1970 (years 0 to 65535 are meaningful).
void UnixMillisecondsToSystemTime(int64_t milliseconds, SystemTime& out);

} // namespace plat
