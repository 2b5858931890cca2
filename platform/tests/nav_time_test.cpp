/*
 * Checks the device clock, time zones, calendar arithmetic and the text forms of times and spans.
 * The DeviceClock fixture installs a settable time source and a temporary zone folder, so that its
 * tests can move the clock and replace zone files without touching the host. The clock, the zone,
 * the zone folder and the 12 or 24 hour setting are shared by the whole process, which is why the
 * fixture puts the first three back after a test. The remaining tests work on plain values or on
 * the hour setting.
 */
#include "platform/nav_time.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/device_services.h"
#include "platform/zone_file.h"
#include "tools/zonewriter/zone_image.h"

namespace {

using plat::CNavTime;
using plat::CNavTimeSpan;
using plat::CNavTimeZone;

// 2024-06-15 10:20:30 UTC
constexpr int64_t kJune = 1718446830;

// The host's wall clock and zone as a test sets them; the device clock runs on top.
class WallClock final : public plat::ITimeSource {
public:
    uint64_t PerformanceCounter() override { return 0; }
    uint64_t PerformanceFrequency() override { return 1000; }
    uint64_t MonotonicMilliseconds() override { return 0; }
    void Sleep(uint32_t) override {}
    int64_t UnixTimeMilliseconds() override { return nowMs; }
    int32_t UtcOffsetSeconds(int64_t) override { return hostOffset; }
    // The 250 ms past the full second make the tests show that a time set on the device clock
    // reads back to the same second while the source stands between two seconds.
    int64_t nowMs = kJune * 1000 + 250;
    // Five hours west of UTC, used as local time for as long as no device zone is set.
    int32_t hostOffset = -5 * 3600;
};

// The device clock and zone start untouched and are put back, with the zone folder.
class DeviceClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The source in place before is kept so that TearDown can hand it back.
        previous_ = plat::SetTimeSource(&wall_);
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folder.
        folder_ = std::filesystem::temp_directory_path() / ("zones." + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_ / "Test");
        const std::vector<uint8_t> bytes = zonetest::WriteZoneFile(zonetest::CentralEurope());
        // The stream is a temporary, closed at the end of the statement, so the zone file is
        // complete before anything reads it.
        std::ofstream(folder_ / "Test" / "Central", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Read before the next line replaces it, or TearDown would restore the test's own folder.
        zoneFolder_ = plat::GetZoneFolder();
        plat::SetZoneFolder(folder_);
    }
    void TearDown() override
    {
        plat::SetDeviceClockOffset(0);
        plat::SetDeviceZone(nullptr);
        plat::SetZoneFolder(zoneFolder_);
        // wall_ dies with the fixture, so another source must be installed before that. Where the
        // system source was in place, nullptr stands for it.
        plat::SetTimeSource(previous_ == &plat::SystemTimeSource() ? nullptr : previous_);
        std::filesystem::remove_all(folder_);
    }
    WallClock wall_;
    plat::ITimeSource* previous_ = nullptr;
    std::filesystem::path folder_;
    std::filesystem::path zoneFolder_;
};

// Takes a two-digit year counted from 2000. The tm structure counts years from 1900 and months
// from 0, so 24 and 6 become 124 and 5, which is June 2024.
std::tm GpsFields(int year2, int month, int day, int hour, int minute, int second)
{
    // As the application core fills it from a fix: year plus 100, month minus 1.
    std::tm t{};
    t.tm_year = year2 + 100;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // The weekday is fixed whatever the date is. 15 June 2024 was a Saturday, day 6, so code that
    // trusted this field instead of the date would give itself away.
    t.tm_wday = 2;
    return t;
}

TEST_F(DeviceClock, SettingTheClockMovesOnlyThisProcessAndTheDateReadersFollow)
{
    const int64_t hostBefore = plat::SystemTimeSource().UnixTimeMilliseconds();
    const CNavTime gps(GpsFields(30, 5, 1, 12, 0, 0)); // 2030-05-01 12:00:00
    ASSERT_TRUE(plat::SetGMTNavTime(gps));
    EXPECT_EQ(plat::GetGMTNavTime(), gps);
    EXPECT_EQ(plat::GetUnixTime(), gps.GetUnixTime());
    plat::SystemTime utc;
    plat::GetSystemTime(utc);
    EXPECT_EQ(utc.year, 2030);
    EXPECT_EQ(utc.hour, 12);
    // The source's own reading and the host's clock are where they were.
    EXPECT_EQ(wall_.nowMs, kJune * 1000 + 250);
    // A minute is slack for the test's own running time. Had the host's clock been moved to 2030,
    // the difference would be years.
    EXPECT_LT(std::llabs(plat::SystemTimeSource().UnixTimeMilliseconds() - hostBefore), 60000);
    // The device clock runs on with the source.
    wall_.nowMs += 90000;
    // 90000 ms on the source are 90 seconds on the device clock, so the device clock follows the
    // source and does not stand still at the time that was set.
    EXPECT_EQ(plat::GetGMTNavTime() - gps, CNavTimeSpan(90));
    // Until a zone is set the host's zone (here the source's) gives local time.
    plat::SystemTime local;
    plat::GetLocalTime(local);
    // 12:00:00 plus the 90 seconds is 12:01:30 UTC, and five hours west of that is 07:01:30.
    EXPECT_EQ(local.hour, 7);
}

TEST_F(DeviceClock, TheZoneSetFromAFixGivesLocalTimeAndSetLocalNavTimeAgrees)
{
    const CNavTime gps(GpsFields(24, 6, 15, 10, 20, 30));
    const CNavTimeZone zone(L"Test/Central");
    ASSERT_TRUE(zone.IsKnown());
    const CNavTime local = gps + zone;
    EXPECT_EQ(local - gps, CNavTimeSpan(7200)); // summer time
    // The application core's order: clock, zone, local time.
    plat::SetGMTNavTime(gps);
    plat::SetTimezone(zone);
    plat::SetLocalNavTime(local);
    // The local time 12:20:30 goes back through the two-hour summer offset to 10:20:30 UTC, the
    // time already set, so the last of the three calls leaves the clock where it was.
    EXPECT_EQ(plat::GetGMTNavTime(), gps);
    plat::SystemTime t;
    plat::GetLocalTime(t);
    EXPECT_EQ(t.hour, 12);
    EXPECT_EQ(t.minute, 20);
    // A local time alone sets the clock through the zone, in winter too.
    const CNavTime winterLocal(plat::SystemTime{2024, 1, 0, 15, 9, 0, 0, 0});
    plat::SetLocalNavTime(winterLocal);
    // In January the zone is one hour ahead, so 09:00 local time sets the clock to 08:00 UTC.
    EXPECT_EQ(plat::GetGMTNavTime(), winterLocal - CNavTimeSpan(3600));
}

TEST_F(DeviceClock, AZoneIsReadAgainWhenItsFileChangesAndGoneWhenItIsRemoved)
{
    const CNavTime june(GpsFields(24, 6, 15, 10, 20, 30));
    // Adding a zone gives local time, and taking the UTC time away again leaves the zone's offset
    // at that moment.
    EXPECT_EQ(june + CNavTimeZone(L"Test/Central") - june, CNavTimeSpan(7200));
    EXPECT_EQ(june + CNavTimeZone(L"Test/Central") - june, CNavTimeSpan(7200)); // kept
    // The same name now holds a zone three hours east without summer time, a file of another size.
    zonetest::ZoneImage east;
    east.types = {{3 * 3600, false, "MSK"}};
    // A POSIX zone text counts westward, so the -3 here means three hours east and agrees with the
    // 3 * 3600 above.
    east.footer = "MSK-3";
    const std::vector<uint8_t> bytes = zonetest::WriteZoneFile(east);
    std::ofstream(folder_ / "Test" / "Central", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // 10800 rather than 7200 seconds shows that the zone kept from the earlier reads was dropped
    // when the file changed.
    EXPECT_EQ(june + CNavTimeZone(L"Test/Central") - june, CNavTimeSpan(3 * 3600));
    std::filesystem::remove(folder_ / "Test" / "Central");
    const CNavTimeZone gone(L"Test/Central");
    EXPECT_FALSE(gone.IsKnown());
    // Adding an unknown zone leaves the time as it is, so local time then equals UTC.
    EXPECT_EQ(june + gone - june, CNavTimeSpan(0));
}

TEST(NavTime, CalendarFieldsArithmeticAndSpans)
{
    const CNavTime t(GpsFields(24, 6, 15, 10, 20, 30));
    EXPECT_EQ(t.GetUnixTime(), kJune);
    // Fields past their range roll over as days would: 32 December is 1 January.
    std::tm rolled = GpsFields(23, 12, 32, 0, 0, 0);
    EXPECT_EQ(CNavTime(rolled), CNavTime(GpsFields(24, 1, 1, 0, 0, 0)));
    const plat::SystemTime fields = t.GetSystemTime();
    EXPECT_EQ(fields.dayOfWeek, 6); // a Saturday
    // The arguments are days, hours, minutes and seconds: 86400 + 7200 + 180 + 4 = 93784.
    CNavTime later = t + CNavTimeSpan(1, 2, 3, 4);
    EXPECT_GT(later, t);
    EXPECT_EQ(later - t, CNavTimeSpan(93784));
    later -= CNavTimeSpan(93784);
    EXPECT_EQ(later, t);
    // The clock synchronisation of the application core: more than 300 seconds apart.
    EXPECT_GT(t - CNavTime(), CNavTimeSpan(300));

    struct Case {
        int64_t seconds;
        int64_t days;
        int32_t hours, minutes, secs;
    };
    // Hours, minutes and seconds are what remains after the larger units: 26 h 5 min is 1 day, 2
    // hours and 5 minutes. A negative span is cut towards zero and its parts carry the sign, so
    // -90 is -1 minute and -30 seconds, not -2 minutes and 30 seconds.
    const Case cases[] = {
        {0, 0, 0, 0, 0}, {59, 0, 0, 0, 59}, {93784, 1, 2, 3, 4}, {26 * 3600 + 5 * 60, 1, 2, 5, 0}, {-90, 0, 0, -1, -30},
    };
    for (const Case& c : cases) {
        const CNavTimeSpan span(c.seconds);
        EXPECT_EQ(span.GetDays(), c.days) << c.seconds;
        EXPECT_EQ(span.GetHours(), c.hours) << c.seconds;
        EXPECT_EQ(span.GetMinutes(), c.minutes) << c.seconds;
        EXPECT_EQ(span.GetSeconds(), c.secs) << c.seconds;
    }
}

TEST(NavTime, SerializedTextsRoundTrip)
{
    // The last two values are the ends of what a four-digit year can hold: the first second of
    // year 0 and 9999-12-31T23:59:59.
    const int64_t times[] = {0, kJune, 951782400 /* 2000-02-29 */, -62167219200 /* year 0 */, 253402300799};
    for (const int64_t seconds : times) {
        const CNavTime t(seconds);
        wchar_t buffer[256];
        ASSERT_TRUE(t.serialize(buffer, 256)) << seconds;
        // 12345 is none of the times tried, so a deserialize that reported success without storing
        // anything would fail the comparison.
        CNavTime back(12345);
        ASSERT_TRUE(back.deserialize(buffer)) << seconds;
        EXPECT_EQ(back, t);
    }
    EXPECT_EQ(CNavTime(kJune).serialize(), L"2024-06-15T10:20:30Z");
    // No room for the terminator, or no four-digit year: nothing written.
    wchar_t small[CNavTime::kSerializedLength];
    EXPECT_FALSE(CNavTime(kJune).serialize(small, CNavTime::kSerializedLength));
    // The array starts without a value, so this holds because the refused call still ends the
    // buffer at its first character.
    EXPECT_EQ(small[0], L'\0');
    // One second past the largest time above, which is the start of year 10000.
    EXPECT_EQ(CNavTime(253402300800).serialize(), L"");
}

TEST(NavTime, DamagedTextsAreRefusedAndLeaveTheTime)
{
    // The texts differ from a valid one in a single respect. "+024" would pass a number parser
    // that takes a sign, and the last text writes 2024 in Arabic-Indic digits, which are digits in
    // Unicode but not the ASCII ones the format asks for.
    const wchar_t* damaged[] = {
        L"",
        L"2024-06-15T10:20:30",
        L"2024-06-15T10:20:30Z ",
        L" 2024-06-15T10:20:30Z",
        L"2024-06-15 10:20:30Z",
        L"2024-13-15T10:20:30Z",
        L"2024-00-15T10:20:30Z",
        L"2023-02-29T10:20:30Z",
        L"2024-04-31T10:20:30Z",
        L"2024-06-15T24:00:00Z",
        L"2024-06-15T10:60:30Z",
        L"2024-06-15T10:20:60Z",
        L"2024-06-1xT10:20:30Z",
        L"+024-06-15T10:20:30Z",
        L"\u0662\u0660\u0662\u0664-06-15T10:20:30Z",
    };
    for (const wchar_t* text : damaged) {
        CNavTime t(kJune);
        EXPECT_FALSE(t.deserialize(text)) << testing::PrintToString(std::wstring(text));
        // The refused text may have been good up to its last field, so nothing may be stored until
        // the whole of it has been checked.
        EXPECT_EQ(t.GetUnixTime(), kJune);
    }
}

TEST(NavTime, TheSettingsSwitchTheClockFormat)
{
    // Set through the device services and read through CNavTime: both go to one setting for the
    // process.
    plat::GetDeviceServices().Set24Hours(false);
    EXPECT_FALSE(CNavTime::get24Hours());
    plat::GetDeviceServices().Set24Hours(true);
    EXPECT_TRUE(CNavTime::get24Hours());
}

TEST(NavTimeFormat, PlaceholdersOnTheTwelveAndTwentyFourHourClock)
{
    struct Case {
        int hour;
        int minute;
        const wchar_t* format;
        const wchar_t* hours24;
        const wchar_t* hours12;
    };
    // %h drops the leading zero and %H keeps it. On the 12-hour clock hour 0 shows as 12 and hour
    // 13 as 1. %p gives no text on the 24-hour clock, but the space before it in the format stays,
    // hence "00:05 ".
    const Case cases[] = {
        {12, 35, L"%h:%M", L"12:35", L"12:35"},
        {0, 5, L"%h:%M", L"0:05", L"12:05"},
        {0, 5, L"%H:%M %p", L"00:05 ", L"12:05 AM"},
        {13, 7, L"%H:%M:%S", L"13:07:30", L"01:07:30"},
        {13, 7, L"%h.%M%p", L"13.07", L"1.07PM"},
        {23, 59, L"%d.%m.%Y %y", L"15.06.2024 24", L"15.06.2024 24"},
        // Unknown placeholders, a doubled and a lone "%" are text; printf's would not be.
        {9, 0, L"%s%n%x 100%% %", L"%s%n%x 100% %", L"%s%n%x 100% %"},
        {9, 0, L"", L"", L""},
    };
    for (const Case& c : cases) {
        // The seconds are 30 in every case, which is where the :30 in the %S texts comes from.
        const CNavTime t(
            plat::SystemTime{2024, 6, 0, 15, static_cast<uint16_t>(c.hour), static_cast<uint16_t>(c.minute), 30, 0});
        EXPECT_EQ(t.Format(c.format, true), c.hours24) << c.format;
        EXPECT_EQ(t.Format(c.format, false), c.hours12) << c.format;
    }
    // Without the clock given, the process-wide setting decides.
    const CNavTime afternoon(plat::SystemTime{2024, 6, 0, 15, 15, 0, 0, 0});
    CNavTime::set24Hours(false);
    EXPECT_EQ(afternoon.Format(L"%h:%M"), L"3:00");
    CNavTime::set24Hours(true);
    EXPECT_EQ(afternoon.Format(L"%h:%M"), L"15:00");
    // No buffer limits the text.
    const std::wstring longFormat(600, L'x');
    EXPECT_EQ(afternoon.Format(longFormat + L"%H"), longFormat + L"15");
}

TEST(NavTimeFormat, SpanPlaceholders)
{
    struct Case {
        int64_t seconds;
        const wchar_t* format;
        const wchar_t* text;
    };
    // In "%hh" the first h belongs to the placeholder and the second is text. 27 hours with %d and
    // %H give 1 day and 03 hours. A negative span puts one minus sign in front of the whole text,
    // so -90 seconds become -00:01:30. %p has no meaning for a span and stays as written.
    const Case cases[] = {
        {9 * 3600 + 59 * 60, L"%hh%M'", L"9h59'"}, {10 * 3600, L"%hh", L"10h"},      {27 * 3600, L"%dd%Hh", L"1d03h"},
        {10 * 86400 + 5, L"%dd", L"10d"},          {3725, L"%H:%M:%S", L"01:02:05"}, {0, L"%H:%M", L"00:00"},
        {-90, L"%H:%M:%S", L"-00:01:30"},          {60, L"%p %q 5%%", L"%p %q 5%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CNavTimeSpan(c.seconds).Format(c.format), c.text) << c.seconds << " " << c.format;
}

} // namespace
