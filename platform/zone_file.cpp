/*
 * Turns a zone name into rules that give the local offset for a UTC time. LoadZone checks the
 * name, reads the file below the configured folder and hands the bytes to ZoneRules::Parse, which
 * checks sizes before it reads the tables and passes the footer text to ParsePosixZoneRule. The
 * resulting ZoneRules answers from its transition table and, after the last transition, from the
 * footer rule, whose two changes are computed anew for the year asked about. The zone folder is
 * the only state shared between calls and has its own lock.
 */
#include "platform/zone_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>

namespace plat {
namespace {

// Larger than any zone file of the tz database by far; a bigger file is not one.
constexpr uint64_t kMaximumFileSize = 1u << 20;
constexpr size_t kHeaderSize = 44;
// The offsets RFC 8536 allows a local time type.
constexpr int32_t kMinimumOffset = -89999;
constexpr int32_t kMaximumOffset = 93599;

std::mutex g_folderLock;
std::filesystem::path g_folder = "/usr/share/zoneinfo"; // guarded by g_folderLock

uint32_t Be32(const uint8_t* p)
{
    // Assembles the value byte by byte, so neither the host's byte order nor the alignment of p
    // matters. The casts come first because a plain uint8_t would be promoted to int, and a high
    // bit shifted by 24 would reach its sign.
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           static_cast<uint32_t>(p[3]);
}

int64_t Be64(const uint8_t* p)
{
    return static_cast<int64_t>(static_cast<uint64_t>(Be32(p)) << 32 | Be32(p + 4));
}

// Rounds towards minus infinity, where plain division rounds towards zero. One second before 1970
// is day -1: -1 / 86400 is 0, and the negative remainder takes off one more.
int64_t FloorDiv(int64_t a, int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

bool IsLeapYear(int64_t y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int64_t DaysSince1970(int64_t year, int64_t month, int64_t day)
{
    SystemTime t;
    t.year = static_cast<uint16_t>(year);
    t.month = static_cast<uint16_t>(month);
    t.day = static_cast<uint16_t>(day);
    return FloorDiv(SystemTimeToUnixTime(t), 86400);
}

// The year of a day since 1970 (H. Hinnant's civil calendar).
int64_t YearOfDay(int64_t z)
{
    // Counts from 1 March of year 0, so that a leap day ends its year, in eras of 400 years or
    // 146097 days. Day 0 becomes 719468: era 4, day 135080 of it, year 369 of the era, day 306 of
    // that year, month index 10. Indexes 10 and 11 are January and February, which belong to the
    // next calendar year: 369 + 1600 + 1 = 1970.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    return yoe + era * 400 + (mp >= 10 ? 1 : 0);
}

int32_t MonthLength(int64_t year, int32_t month)
{
    static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

// UTC seconds of a change in the given year, its time of day read with the offset in force before it.
int64_t ChangeTime(const PosixZoneRule::Change& c, int64_t year, int32_t offsetBefore)
{
    int64_t day = 0; // since 1970
    switch (c.kind) {
    case PosixZoneRule::Change::Julian1:
        // Day 60 always means 1 March here. In a leap year that is the 61st day, so days from 60
        // on move by one.
        day = DaysSince1970(year, 1, 1) + c.day - 1 + (IsLeapYear(year) && c.day >= 60 ? 1 : 0);
        break;
    case PosixZoneRule::Change::Julian0:
        day = DaysSince1970(year, 1, 1) + c.day;
        break;
    case PosixZoneRule::Change::MonthWeekDay: {
        const int64_t first = DaysSince1970(year, c.month, 1);
        // The remainder is negative for dates before 1970; adding 7 before the final modulo keeps
        // the weekday in 0 to 6.
        const int32_t firstWeekday = static_cast<int32_t>(((first % 7) + 7 + 4) % 7); // 1970-01-01 was a Thursday
        // First the earliest such weekday of the month, then whole weeks on. For M10.5.0 in 2024,
        // 1 October is a Tuesday (2), so the first Sunday is the 6th and the fifth would be the
        // 34th; the loop steps back to the 27th, the last one.
        int32_t dayOfMonth = (c.weekday - firstWeekday + 7) % 7 + 1 + (c.week - 1) * 7;
        while (dayOfMonth > MonthLength(year, c.month))
            dayOfMonth -= 7;
        day = first + dayOfMonth - 1;
        break;
    }
    }
    // Local time minus the offset gives UTC: 02:00 with 3600 in force is 01:00 UTC. c.time may be
    // negative or exceed a day, which moves the result to a neighbouring day.
    return day * 86400 + c.time - offsetBefore;
}

// A reader over the rule text.
struct RuleText {
    std::string_view s;
    size_t at = 0;
    bool End() const { return at >= s.size(); }
    // The end reads as a NUL, so Take fails there for the characters the parser asks for and needs
    // no bounds check of its own.
    char Peek() const { return End() ? '\0' : s[at]; }
    bool Take(char c)
    {
        if (Peek() != c)
            return false;
        ++at;
        return true;
    }
    // Reads at least one digit. The limit is tested after each digit, so a long run of digits
    // fails before v can overflow. A lower bound, where there is one, is left to the caller.
    bool Number(int32_t& out, int32_t maximum)
    {
        const size_t start = at;
        int64_t v = 0;
        while (!End() && s[at] >= '0' && s[at] <= '9') {
            v = v * 10 + (s[at] - '0');
            if (v > maximum)
                return false;
            ++at;
        }
        out = static_cast<int32_t>(v);
        return at > start;
    }
    // Skips a zone name without keeping it. A bare name has letters only, so that in "CET-1" it
    // stops at the sign; names with digits or signs, such as "<-03>", need the brackets, which do
    // not count towards the three characters.
    bool Name()
    {
        size_t length = 0;
        if (Take('<')) {
            while (!End() && s[at] != '>') {
                const char c = s[at];
                if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                      c == '-'))
                    return false;
                ++at;
                ++length;
            }
            return Take('>') && length >= 3;
        }
        while (!End() && ((s[at] >= 'A' && s[at] <= 'Z') || (s[at] >= 'a' && s[at] <= 'z'))) {
            ++at;
            ++length;
        }
        return length >= 3;
    }
    // [+-]hh[:mm[:ss]] in seconds.
    bool Duration(int32_t& out, int32_t maximumHours)
    {
        int32_t sign = 1;
        if (Take('-'))
            sign = -1;
        else
            Take('+');
        int32_t h = 0, m = 0, sec = 0;
        if (!Number(h, maximumHours))
            return false;
        if (Take(':')) {
            if (!Number(m, 59))
                return false;
            if (Take(':') && !Number(sec, 59))
                return false;
        }
        out = sign * (h * 3600 + m * 60 + sec);
        return true;
    }
    bool Change(PosixZoneRule::Change& c)
    {
        if (Take('J')) {
            c.kind = PosixZoneRule::Change::Julian1;
            if (!Number(c.day, 365) || c.day < 1)
                return false;
        } else if (Take('M')) {
            c.kind = PosixZoneRule::Change::MonthWeekDay;
            if (!Number(c.month, 12) || c.month < 1 || !Take('.') || !Number(c.week, 5) || c.week < 1 || !Take('.') ||
                !Number(c.weekday, 6))
                return false;
        } else {
            c.kind = PosixZoneRule::Change::Julian0;
            if (!Number(c.day, 365))
                return false;
        }
        // Set before the optional "/time" is read, since a rule without one changes at 02:00.
        c.time = 7200;
        // Zone files of version 3 and later allow -167 to 167 hours here.
        return !Take('/') || Duration(c.time, 167);
    }
};

} // namespace

int32_t PosixZoneRule::UtcOffsetSeconds(int64_t unixSeconds) const
{
    if (!hasSummerTime)
        return standardOffset;
    // The rule's calendar reaches from year 1 to 9999; later and earlier times take its ends.
    unixSeconds = std::clamp<int64_t>(unixSeconds, -62135596800ll, 253402300799ll);
    // The year is that of local standard time, not of UTC: at an offset of 3600, 23:30 UTC on 31
    // December already belongs to the next year's changes.
    const int64_t y = YearOfDay(FloorDiv(unixSeconds + standardOffset, 86400));
    // Each change is read with the offset that ends at it: the start with standard time, the end
    // with summer time. For "CET-1CEST,M3.5.0,M10.5.0/3" in 2024 both come out at 01:00 UTC, on 31
    // March and 27 October.
    const int64_t begin = ChangeTime(start, y, standardOffset);
    const int64_t finish = ChangeTime(end, y, summerOffset);
    // Both ranges include the start and exclude the end. When the start falls later in the year
    // than the end, summer time covers the two outer parts of the year.
    const bool summer = begin < finish ? (unixSeconds >= begin && unixSeconds < finish)
                                       : (unixSeconds < finish || unixSeconds >= begin); // southern hemisphere
    return summer ? summerOffset : standardOffset;
}

// Reads name, offset, then optionally a summer name, its offset and two dates. The rule is built
// in a local and copied at the end, so out keeps its old value on failure.
bool ParsePosixZoneRule(std::string_view text, PosixZoneRule& out)
{
    RuleText r{text};
    PosixZoneRule rule;
    int32_t posix = 0;
    if (!r.Name() || !r.Duration(posix, 24))
        return false;
    // POSIX counts hours west of UTC as positive: "CET-1" gives -3600 here and a standard offset
    // of 3600.
    rule.standardOffset = -posix;
    if (!r.End()) {
        if (!r.Name())
            return false;
        rule.hasSummerTime = true;
        // One hour ahead of standard time unless the text gives an offset of its own.
        rule.summerOffset = rule.standardOffset + 3600;
        if (r.Peek() != ',' && !r.End()) {
            if (!r.Duration(posix, 24))
                return false;
            rule.summerOffset = -posix;
        }
        // A summer name without dates: POSIX leaves the dates to the system; we keep standard time.
        if (r.End())
            rule.hasSummerTime = false;
        else if (!r.Take(',') || !r.Change(rule.start) || !r.Take(',') || !r.Change(rule.end))
            return false;
    }
    if (!r.End())
        return false;
    out = rule;
    return true;
}

ZoneRules::ZoneRules() : types_{Type{0, false, "UTC"}} {}

std::optional<ZoneRules> ZoneRules::Parse(std::span<const uint8_t> bytes, std::string* error)
{
    auto fail = [&](const char* why) -> std::optional<ZoneRules> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (bytes.size() > kMaximumFileSize)
        return fail("zone file too large");
    struct Counts {
        uint64_t utc, std, leap, time, type, chars;
    };
    // A header at the position; false when it does not fit or is not one.
    auto header = [&](size_t at, uint8_t& version, Counts& c) {
        // The size is compared first because the subtraction would wrap for input shorter than a
        // header.
        if (bytes.size() < kHeaderSize || at > bytes.size() - kHeaderSize)
            return false;
        const uint8_t* p = bytes.data() + at;
        if (p[0] != 'T' || p[1] != 'Z' || p[2] != 'i' || p[3] != 'f')
            return false;
        version = p[4];
        c = Counts{Be32(p + 20), Be32(p + 24), Be32(p + 28), Be32(p + 32), Be32(p + 36), Be32(p + 40)};
        return true;
    };
    // Bytes of the data after a header. The counts are widened to 64 bits so that the products are
    // not computed in 32.
    auto blockSize = [](const Counts& c, uint64_t timeSize) {
        return c.time * timeSize + c.time + c.type * 6 + c.chars + c.leap * (timeSize + 4) + c.std + c.utc;
    };
    uint8_t version = 0;
    Counts c{};
    if (!header(0, version, c))
        return fail("not a zone file");
    if (version != 0 && (version < '2' || version > '4'))
        return fail("unknown zone file version");
    size_t at = kHeaderSize;
    uint64_t timeSize = 4;
    // Every count is below 2^32, so no size below overflows 64 bits.
    if (blockSize(c, 4) > bytes.size() - at)
        return fail("zone file cut short");
    if (version != 0) {
        // The first block has 32-bit times; the second, after a header of its own, 64-bit ones.
        at += static_cast<size_t>(blockSize(c, 4));
        uint8_t second = 0;
        if (!header(at, second, c))
            return fail("zone file's second header missing");
        at += kHeaderSize;
        timeSize = 8;
        if (blockSize(c, 8) > bytes.size() - at)
            return fail("zone file cut short");
    }
    // At least one type is required because lookups use types_.front(), and at most 256 because
    // transitions name their type in a single byte.
    if (c.type == 0 || c.type > 256 || (c.utc != 0 && c.utc != c.type) || (c.std != 0 && c.std != c.type))
        return fail("zone file counts disagree");
    ZoneRules zone;
    zone.types_.clear();
    const uint8_t* p = bytes.data() + at;
    for (uint64_t i = 0; i < c.time; ++i) {
        // The cast to int32_t keeps the sign of 32-bit times, so FF FF FF FF is -1, one second
        // before 1970.
        const int64_t t = timeSize == 8 ? Be64(p) : static_cast<int32_t>(Be32(p));
        // Equal times are refused too: the binary search in UtcOffsetSeconds relies on ascending
        // order.
        if (!zone.transitions_.empty() && t <= zone.transitions_.back())
            return fail("zone file transitions out of order");
        zone.transitions_.push_back(t);
        p += timeSize;
    }
    for (uint64_t i = 0; i < c.time; ++i) {
        if (*p >= c.type)
            return fail("zone file transition names no type");
        zone.typeIndex_.push_back(*p++);
    }
    // The abbreviations follow the six-byte type records. Each record holds a four-byte offset, a
    // summer time flag and an index into this text.
    const uint8_t* names = p + c.type * 6;
    for (uint64_t i = 0; i < c.type; ++i, p += 6) {
        Type type;
        type.utcOffset = static_cast<int32_t>(Be32(p));
        if (type.utcOffset < kMinimumOffset || type.utcOffset > kMaximumOffset || p[4] > 1)
            return fail("zone file type out of range");
        type.summerTime = p[4] != 0;
        if (p[5] >= c.chars)
            return fail("zone file abbreviation outside its text");
        const uint8_t* name = names + p[5];
        // The search ends with the text block, so an abbreviation without a closing NUL takes the
        // rest of the block and no more.
        const uint8_t* nameEnd = std::find(name, names + c.chars, uint8_t{0});
        type.abbreviation.assign(name, nameEnd);
        zone.types_.push_back(std::move(type));
    }
    // Leap second records and the standard/UT indicators are not needed for local time.
    at = static_cast<size_t>(at + blockSize(c, timeSize));
    if (version != 0) {
        // The footer: a line feed, the rule (possibly empty), a line feed.
        if (at >= bytes.size() || bytes[at] != '\n')
            return fail("zone file footer missing");
        const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(at + 1);
        // When the first line feed is the last byte, begin equals the end and the footer counts as
        // not closed.
        const auto close = std::find(begin, bytes.end(), uint8_t{'\n'});
        if (close == bytes.end())
            return fail("zone file footer not closed");
        const std::string text(begin, close);
        if (!text.empty()) {
            if (!ParsePosixZoneRule(text, zone.rule_))
                return fail("zone file rule damaged");
            zone.hasRule_ = true;
        }
    }
    return zone;
}

int32_t ZoneRules::UtcOffsetSeconds(int64_t unixSeconds) const
{
    // Before the first transition the first type holds (RFC 8536).
    if (transitions_.empty() || unixSeconds < transitions_.front())
        return hasRule_ && transitions_.empty() ? rule_.UtcOffsetSeconds(unixSeconds) : types_.front().utcOffset;
    // From the last transition on, the footer rule takes precedence over that transition's own
    // type. Without a rule the search below finds the last type, which then holds for good.
    if (hasRule_ && unixSeconds >= transitions_.back())
        return rule_.UtcOffsetSeconds(unixSeconds);
    // Finds the first transition after the time; the one before it is in force. With transitions
    // at 100 and 200, time 100 gives index 1 and so entry 0. The checks above rule out index 0
    // here.
    const auto after = std::upper_bound(transitions_.begin(), transitions_.end(), unixSeconds);
    return types_[typeIndex_[static_cast<size_t>(after - transitions_.begin()) - 1]].utcOffset;
}

void SetZoneFolder(const std::filesystem::path& folder)
{
    std::lock_guard lock(g_folderLock);
    g_folder = folder;
}

std::filesystem::path GetZoneFolder()
{
    // Returns a copy, so callers work on the path without holding the lock.
    std::lock_guard lock(g_folderLock);
    return g_folder;
}

std::optional<ZoneRules> LoadZone(std::string_view name, std::string* error)
{
    auto fail = [&](const char* why) -> std::optional<ZoneRules> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (name.empty() || name.size() > 255 || name.front() == '/')
        return fail("not a zone name");
    size_t componentStart = 0;
    // Runs one step past the end so that the last component is checked like the others. A trailing
    // or doubled slash leaves an empty component and is refused.
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/') {
            const std::string_view component = name.substr(componentStart, i - componentStart);
            if (component.empty() || component == "." || component == "..")
                return fail("not a zone name");
            componentStart = i + 1;
            continue;
        }
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '+' || c == '.'))
            return fail("not a zone name");
    }
    const std::filesystem::path path = GetZoneFolder() / std::filesystem::path(std::string(name));
    std::error_code ec;
    // A folder such as "Europe" passes the name check and is refused here. The error_code overload
    // reports failures as false instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec))
        return fail("no zone file of that name");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fail("zone file cannot be read");
    std::vector<uint8_t> bytes;
    char buffer[4096];
    // The last read usually comes up short and sets the fail state, so gcount decides whether
    // bytes are left to keep: 5000 bytes arrive as 4096, then 904, then none. Checking the size
    // inside the loop stops a file that keeps growing.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        if (bytes.size() > kMaximumFileSize)
            return fail("zone file too large");
    }
    return ZoneRules::Parse(bytes, error);
}

} // namespace plat
