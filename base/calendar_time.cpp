#include "base/calendar_time.h"

#include "platform/clock.h"

const CalendarTime* UnixTimeToCalendar(const uint32_t* seconds)
{
    if (!seconds)
        return nullptr;
    // One record per thread: the sensor and positioning threads convert at the same time.
    thread_local CalendarTime record;
    plat::SystemTime time;
    const uint64_t fileTime =
        static_cast<uint64_t>(*seconds) * plat::kFileTimeUnitsPerSecond + plat::kFileTimeUnixEpoch;
    if (!plat::FileTimeToSystemTime(fileTime, time))
        return nullptr;
    record = CalendarTime{time.second, time.minute, time.hour, time.day, time.month, time.year, time.dayOfWeek, 0, 0};
    return &record;
}
