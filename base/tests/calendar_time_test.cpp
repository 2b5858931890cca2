/*
 * Checks the conversion of unsigned 32-bit Unix seconds to UTC calendar fields, including null
 * input and the reuse of one result record.
 */
#include "base/calendar_time.h"

#include <gtest/gtest.h>

TEST(UnixTimeToCalendar, NullYieldsNull)
{
    EXPECT_EQ(UnixTimeToCalendar(nullptr), nullptr);
}

TEST(UnixTimeToCalendar, ConvertsSecondsToUtcCalendarFields)
{
    struct Case {
        uint32_t seconds;
        CalendarTime expected; // second, minute, hour, day, month, year, day of week
    };
    // Months count from 1, years are written in full and weekdays start at Sunday = 0, so 1
    // January 1970, a Thursday, has 4. The last case needs unsigned seconds: read as signed,
    // 4294967295 would be -1 and fall in 1969.
    const Case cases[] = {
        {0u, {0, 0, 0, 1, 1, 1970, 4, 0, 0}},
        {951782400u, {0, 0, 0, 29, 2, 2000, 2, 0, 0}}, // leap day of a century leap year
        {1234567890u, {30, 31, 23, 13, 2, 2009, 5, 0, 0}},
        {1798156799u, {59, 59, 23, 24, 12, 2026, 4, 0, 0}},
        {4294967295u, {15, 28, 6, 7, 2, 2106, 0, 0, 0}}, // the last 32-bit second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const CalendarTime* t = UnixTimeToCalendar(&c.seconds);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->second, c.expected.second);
        EXPECT_EQ(t->minute, c.expected.minute);
        EXPECT_EQ(t->hour, c.expected.hour);
        EXPECT_EQ(t->day, c.expected.day);
        EXPECT_EQ(t->month, c.expected.month);
        EXPECT_EQ(t->year, c.expected.year);
        EXPECT_EQ(t->dayOfWeek, c.expected.dayOfWeek);
        EXPECT_EQ(t->reserved1, 0);
        EXPECT_EQ(t->reserved2, 0);
    }
}

TEST(UnixTimeToCalendar, TheNextCallOverwritesTheRecord)
{
    const uint32_t first = 0, second = 86400;
    const CalendarTime* a = UnixTimeToCalendar(&first);
    const CalendarTime* b = UnixTimeToCalendar(&second);
    // Both calls return the same record, so a now shows 2 January. A caller that needs the earlier
    // result must copy it before converting again.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->day, 2);
}
