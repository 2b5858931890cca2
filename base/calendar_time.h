#pragma once
// Seconds since 1970 as a calendar record of 32-bit words.
#include <cstdint>

struct CalendarTime {
    int32_t second = 0;
    int32_t minute = 0;
    int32_t hour = 0;
    int32_t day = 0;       // of the month, 1 to 31
    int32_t month = 0;     // 1 to 12
    int32_t year = 0;      // four digits
    int32_t dayOfWeek = 0; // 0 Sunday to 6 Saturday
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
};

// UTC calendar time of seconds since 1970-01-01 00:00:00; null for a null argument. The
// record belongs to the calling thread and the thread's next call overwrites it.
const CalendarTime* UnixTimeToCalendar(const uint32_t* seconds);
