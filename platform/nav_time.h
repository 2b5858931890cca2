#pragma once
// The device's time classes: a moment (CNavTime, whole seconds since 1970-01-01 00:00:00 UTC),
// a span between two moments (CNavTimeSpan) and a time zone by its tz database name
// (CNavTimeZone); and the device's clock, set from GPS. The clock and zone are this process's
// alone (platform/clock.h): setting them never touches the host's.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace plat {

class ZoneRules;

class CNavTimeSpan {
public:
    CNavTimeSpan() = default;
    explicit CNavTimeSpan(int64_t seconds) : seconds_(seconds) {}
    CNavTimeSpan(int64_t days, int32_t hours, int32_t minutes, int32_t seconds);

    int64_t GetTotalSeconds() const { return seconds_; }
    // The span cut into whole days and the hours, minutes and seconds left; a negative span
    // gives negative parts (-90 seconds: 0 days, 0 hours, -1 minute, -30 seconds).
    int64_t GetDays() const { return seconds_ / 86400; }
    int32_t GetHours() const { return static_cast<int32_t>(seconds_ % 86400 / 3600); }
    int32_t GetMinutes() const { return static_cast<int32_t>(seconds_ % 3600 / 60); }
    int32_t GetSeconds() const { return static_cast<int32_t>(seconds_ % 60); }

    CNavTimeSpan operator+(const CNavTimeSpan& other) const { return CNavTimeSpan(seconds_ + other.seconds_); }
    CNavTimeSpan operator-(const CNavTimeSpan& other) const { return CNavTimeSpan(seconds_ - other.seconds_); }
    CNavTimeSpan operator-() const { return CNavTimeSpan(-seconds_); }
    auto operator<=>(const CNavTimeSpan&) const = default;

    // The span as text by the placeholders of the route and trip displays: "%d" whole days,
    // "%H" hours of the day left (two digits), "%h" the same without a leading zero, "%M"
    // and "%S" minutes and seconds left (two digits), "%%" a percent sign. A negative span is
    // its length after a "-". Anything else, unknown placeholders too, is copied as it stands:
    // the format is a settings text and never reaches a printf-family function.
    std::wstring Format(std::wstring_view format) const;

private:
    int64_t seconds_ = 0;
};

class CNavTimeZone {
public:
    // UTC.
    CNavTimeZone();
    // The zone of a tz database name from the zone folder (platform/zone_file.h); an unknown
    // name or a damaged file gives UTC, and IsKnown tells.
    explicit CNavTimeZone(std::wstring_view name);
    explicit CNavTimeZone(std::string_view name);

    const std::wstring& GetName() const { return name_; }
    bool IsKnown() const { return known_; }
    // Local time minus UTC at a moment, in seconds.
    int32_t GetUtcOffset(int64_t unixSeconds) const;
    std::shared_ptr<const ZoneRules> Rules() const { return rules_; }

private:
    std::wstring name_;
    bool known_ = false;
    std::shared_ptr<const ZoneRules> rules_; // never null
};

class CNavTime {
public:
    // Longest text serialize writes, without its terminator.
    static constexpr size_t kSerializedLength = 20;

    // 1970-01-01 00:00:00: a clock never synchronised is that far behind any GPS time.
    CNavTime() = default;
    // Seconds since 1970-01-01 00:00:00 UTC (the position record's time value).
    explicit CNavTime(int64_t unixSeconds) : seconds_(unixSeconds) {}
    // The calendar fields as they stand (tm_year since 1900, tm_mon 0 to 11); no time zone is
    // applied, and week day, year day and summer flag are ignored. Fields out of their range
    // roll over as days would.
    explicit CNavTime(const std::tm& calendar);
    explicit CNavTime(const SystemTime& time);

    int64_t GetUnixTime() const { return seconds_; }
    // The calendar fields; milliseconds 0.
    SystemTime GetSystemTime() const;

    CNavTime operator+(const CNavTimeSpan& span) const { return CNavTime(seconds_ + span.GetTotalSeconds()); }
    CNavTime operator-(const CNavTimeSpan& span) const { return CNavTime(seconds_ - span.GetTotalSeconds()); }
    CNavTimeSpan operator-(const CNavTime& other) const { return CNavTimeSpan(seconds_ - other.seconds_); }
    CNavTime& operator+=(const CNavTimeSpan& span);
    CNavTime& operator-=(const CNavTimeSpan& span);
    // The same moment as the zone's local time of day: adds the zone's offset at this moment.
    CNavTime& operator+=(const CNavTimeZone& zone);
    CNavTime operator+(const CNavTimeZone& zone) const;
    auto operator<=>(const CNavTime&) const = default;

    // A text of ours, "YYYY-MM-DDTHH:MM:SSZ" (years 0 to 9999), that deserialize reads back.
    // False, with an empty buffer where there is room, when the buffer cannot hold it with its
    // terminator or the year has no four digits.
    bool serialize(wchar_t* buffer, size_t size) const;
    std::wstring serialize() const;
    // False, and the time unchanged, for any other text (no trailing characters, dates that
    // do not exist, times past 23:59:59).
    bool deserialize(std::wstring_view text);

    // The clock format of the formatted times: 24 hours, else 12. Process-wide, 24 at start.
    static void set24Hours(bool on);
    static bool get24Hours();

    // The moment's calendar fields (UTC: add a zone first for a local time) as text by the
    // placeholders of the settings' time formats: "%H" the hour in two digits, "%h" without a
    // leading zero (0 to 23 on the 24-hour clock, 1 to 12 on the 12-hour one), "%p" "AM" or
    // "PM" on the 12-hour clock and nothing on the 24-hour one, "%M" and "%S" minutes and
    // seconds, "%d" and "%m" day and month (two digits), "%Y" the year, "%y" its last two
    // digits, "%%" a percent sign. Anything else is copied as it stands; no length limit.
    std::wstring Format(std::wstring_view format) const;
    // The same with the clock given instead of the process-wide setting.
    std::wstring Format(std::wstring_view format, bool hours24) const;

private:
    int64_t seconds_ = 0;
};

// The device clock (UTC) and setting it: the offset to the time source that GetGMTNavTime adds.
CNavTime GetGMTNavTime();
bool SetGMTNavTime(const CNavTime& time);
// Sets the clock so that its local time in the device's zone is the given one.
bool SetLocalNavTime(const CNavTime& localTime);
// The device's zone; GetLocalTime and the local readers of platform/clock.h follow it.
bool SetTimezone(const CNavTimeZone& zone);

} // namespace plat
