#include "platform/nav_time.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/zone_file.h"

namespace plat {
namespace {

std::atomic<bool> g_24Hours{true};

int64_t FloorDiv(int64_t a, int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

std::shared_ptr<const ZoneRules> Utc()
{
    static const std::shared_ptr<const ZoneRules> utc = std::make_shared<const ZoneRules>();
    return utc;
}

// Arrival times and the clock ask for the same few zones again and again: a zone file is read
// once and its rules kept while the file keeps its size and time of writing.
struct KeptZone {
    std::filesystem::file_time_type written;
    uintmax_t size = 0;
    std::shared_ptr<const ZoneRules> rules;
};

bool Stamp(const std::filesystem::path& path, KeptZone& out)
{
    std::error_code ec;
    out.written = std::filesystem::last_write_time(path, ec);
    if (ec)
        return false;
    out.size = std::filesystem::file_size(path, ec);
    return !ec;
}

std::shared_ptr<const ZoneRules> LoadRules(const std::string& name, bool& known)
{
    static std::mutex lock;
    static std::map<std::pair<std::filesystem::path, std::string>, KeptZone> kept;
    const std::filesystem::path folder = GetZoneFolder();
    const auto key = std::make_pair(folder, name);
    {
        std::lock_guard guard(lock);
        // Only names the reader took are kept, so the path below is one it opened before.
        const auto found = kept.find(key);
        KeptZone now;
        if (found != kept.end() && Stamp(folder / name, now) && now.written == found->second.written &&
            now.size == found->second.size) {
            known = true;
            return found->second.rules;
        }
    }
    std::optional<ZoneRules> rules = LoadZone(name);
    known = rules.has_value();
    if (!known)
        return Utc();
    KeptZone entry;
    entry.rules = std::make_shared<const ZoneRules>(std::move(*rules));
    const bool stamped = Stamp(folder / name, entry);
    std::lock_guard guard(lock);
    if (stamped)
        kept[key] = entry;
    else
        kept.erase(key);
    return entry.rules;
}

// Zone names are ASCII; anything else names no zone.
std::string Narrow(std::wstring_view name)
{
    std::string out;
    for (const wchar_t c : name)
        out.push_back(c > 0 && c < 0x80 ? static_cast<char>(c) : '\x01');
    return out;
}

void AppendNumber(std::wstring& out, int64_t value, int minDigits)
{
    wchar_t digits[24];
    int count = 0;
    uint64_t v = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        digits[count++] = static_cast<wchar_t>(L'0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (value < 0)
        out.push_back(L'-');
    for (int i = count; i < minDigits; ++i)
        out.push_back(L'0');
    while (count > 0)
        out.push_back(digits[--count]);
}

// Walks the format and hands each placeholder letter to put, which returns false for a
// letter it does not know; those are copied with their "%", as is a "%" at the end.
template <class Put> std::wstring ExpandFormat(std::wstring_view format, Put put)
{
    std::wstring out;
    out.reserve(format.size() + 8);
    for (size_t i = 0; i < format.size(); ++i) {
        const wchar_t c = format[i];
        if (c != L'%' || i + 1 == format.size()) {
            out.push_back(c);
            continue;
        }
        const wchar_t letter = format[++i];
        if (letter == L'%')
            out.push_back(L'%');
        else if (!put(out, letter)) {
            out.push_back(L'%');
            out.push_back(letter);
        }
    }
    return out;
}

} // namespace

std::wstring CNavTimeSpan::Format(std::wstring_view format) const
{
    // The parts of the length: INT64_MIN has none, and is no span anyone formats.
    const int64_t length = seconds_ < 0 ? (seconds_ == INT64_MIN ? INT64_MAX : -seconds_) : seconds_;
    const CNavTimeSpan whole(length);
    std::wstring text = ExpandFormat(format, [&whole](std::wstring& out, wchar_t letter) {
        switch (letter) {
        case L'd':
            AppendNumber(out, whole.GetDays(), 1);
            return true;
        case L'H':
            AppendNumber(out, whole.GetHours(), 2);
            return true;
        case L'h':
            AppendNumber(out, whole.GetHours(), 1);
            return true;
        case L'M':
            AppendNumber(out, whole.GetMinutes(), 2);
            return true;
        case L'S':
            AppendNumber(out, whole.GetSeconds(), 2);
            return true;
        default:
            return false;
        }
    });
    return seconds_ < 0 ? L"-" + text : text;
}

std::wstring CNavTime::Format(std::wstring_view format) const
{
    return Format(format, get24Hours());
}

std::wstring CNavTime::Format(std::wstring_view format, bool hours24) const
{
    const SystemTime t = GetSystemTime();
    // 12-hour clock: 0 o'clock is 12 AM, 12 o'clock 12 PM.
    const int hour = hours24 ? t.hour : (t.hour % 12 == 0 ? 12 : t.hour % 12);
    return ExpandFormat(format, [&](std::wstring& out, wchar_t letter) {
        switch (letter) {
        case L'H':
            AppendNumber(out, hour, 2);
            return true;
        case L'h':
            AppendNumber(out, hour, 1);
            return true;
        case L'p':
            if (!hours24)
                out += t.hour < 12 ? L"AM" : L"PM";
            return true;
        case L'M':
            AppendNumber(out, t.minute, 2);
            return true;
        case L'S':
            AppendNumber(out, t.second, 2);
            return true;
        case L'd':
            AppendNumber(out, t.day, 2);
            return true;
        case L'm':
            AppendNumber(out, t.month, 2);
            return true;
        case L'Y':
            AppendNumber(out, t.year, 4);
            return true;
        case L'y':
            AppendNumber(out, t.year % 100, 2);
            return true;
        default:
            return false;
        }
    });
}

CNavTimeSpan::CNavTimeSpan(int64_t days, int32_t hours, int32_t minutes, int32_t seconds)
    : seconds_(days * 86400 + static_cast<int64_t>(hours) * 3600 + static_cast<int64_t>(minutes) * 60 + seconds)
{}

CNavTimeZone::CNavTimeZone() : rules_(Utc()) {}

CNavTimeZone::CNavTimeZone(std::wstring_view name) : name_(name)
{
    rules_ = LoadRules(Narrow(name), known_);
}

CNavTimeZone::CNavTimeZone(std::string_view name) : name_(name.begin(), name.end())
{
    rules_ = LoadRules(std::string(name), known_);
}

int32_t CNavTimeZone::GetUtcOffset(int64_t unixSeconds) const
{
    return rules_->UtcOffsetSeconds(unixSeconds);
}

CNavTime::CNavTime(const std::tm& calendar)
{
    // Never mktime: that reads the host's zone.
    SystemTime t;
    t.day = 1;
    const int64_t months = static_cast<int64_t>(calendar.tm_year) * 12 + calendar.tm_mon; // since 1900-01
    const int64_t year = 1900 + FloorDiv(months, 12);
    t.year = static_cast<uint16_t>(year);
    t.month = static_cast<uint16_t>(months - FloorDiv(months, 12) * 12 + 1);
    seconds_ = SystemTimeToUnixTime(t) + (static_cast<int64_t>(calendar.tm_mday) - 1) * 86400 +
               static_cast<int64_t>(calendar.tm_hour) * 3600 + static_cast<int64_t>(calendar.tm_min) * 60 +
               calendar.tm_sec;
}

CNavTime::CNavTime(const SystemTime& time) : seconds_(SystemTimeToUnixTime(time)) {}

SystemTime CNavTime::GetSystemTime() const
{
    SystemTime out;
    UnixMillisecondsToSystemTime(seconds_ * 1000, out);
    return out;
}

CNavTime& CNavTime::operator+=(const CNavTimeSpan& span)
{
    seconds_ += span.GetTotalSeconds();
    return *this;
}

CNavTime& CNavTime::operator-=(const CNavTimeSpan& span)
{
    seconds_ -= span.GetTotalSeconds();
    return *this;
}

CNavTime& CNavTime::operator+=(const CNavTimeZone& zone)
{
    seconds_ += zone.GetUtcOffset(seconds_);
    return *this;
}

CNavTime CNavTime::operator+(const CNavTimeZone& zone) const
{
    CNavTime out = *this;
    out += zone;
    return out;
}

bool CNavTime::serialize(wchar_t* buffer, size_t size) const
{
    if (!buffer || size == 0)
        return false;
    buffer[0] = L'\0';
    // Years 0 to 9999 only: the text has four digits for the year.
    constexpr int64_t kFirst = -62167219200ll; // 0000-01-01T00:00:00Z
    constexpr int64_t kLast = 253402300799ll;  // 9999-12-31T23:59:59Z
    if (size <= kSerializedLength || seconds_ < kFirst || seconds_ > kLast)
        return false;
    const SystemTime t = GetSystemTime();
    // Room for any 16-bit field, so nothing is cut; the range check keeps the text at its length.
    char text[6 * 5 + 6 + 1];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02uZ", static_cast<unsigned>(t.year),
                  static_cast<unsigned>(t.month), static_cast<unsigned>(t.day), static_cast<unsigned>(t.hour),
                  static_cast<unsigned>(t.minute), static_cast<unsigned>(t.second));
    for (size_t i = 0; i <= kSerializedLength; ++i)
        buffer[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    return true;
}

std::wstring CNavTime::serialize() const
{
    wchar_t buffer[kSerializedLength + 1];
    return serialize(buffer, kSerializedLength + 1) ? std::wstring(buffer) : std::wstring();
}

bool CNavTime::deserialize(std::wstring_view text)
{
    // "YYYY-MM-DDTHH:MM:SSZ": digits where the pattern has 'D', the rest literally.
    static constexpr std::wstring_view kPattern = L"DDDD-DD-DDTDD:DD:DDZ";
    if (text.size() != kPattern.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (kPattern[i] == L'D' ? (text[i] < L'0' || text[i] > L'9') : text[i] != kPattern[i])
            return false;
    }
    auto number = [&](size_t at, size_t digits) {
        int32_t v = 0;
        for (size_t i = 0; i < digits; ++i)
            v = v * 10 + static_cast<int32_t>(text[at + i] - L'0');
        return v;
    };
    const int32_t year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int32_t hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59)
        return false;
    static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0))
        return false;
    SystemTime t;
    t.year = static_cast<uint16_t>(year);
    t.month = static_cast<uint16_t>(month);
    t.day = static_cast<uint16_t>(day);
    t.hour = static_cast<uint16_t>(hour);
    t.minute = static_cast<uint16_t>(minute);
    t.second = static_cast<uint16_t>(second);
    seconds_ = SystemTimeToUnixTime(t);
    return true;
}

void CNavTime::set24Hours(bool on)
{
    g_24Hours.store(on);
}
bool CNavTime::get24Hours()
{
    return g_24Hours.load();
}

CNavTime GetGMTNavTime()
{
    return CNavTime(GetUnixTime());
}

bool SetGMTNavTime(const CNavTime& time)
{
    // Only this process's clock moves: an offset to the time source, whole seconds as given.
    SetDeviceClockOffset(time.GetUnixTime() * 1000 - CurrentTimeSource().UnixTimeMilliseconds());
    return true;
}

bool SetLocalNavTime(const CNavTime& localTime)
{
    // The UTC moment whose local time is the given one: the offset at the first guess decides,
    // and once more at the moment found, so that a guess across a change still lands right.
    const int64_t local = localTime.GetUnixTime();
    int64_t utc = local - GetUtcOffsetSeconds(local);
    utc = local - GetUtcOffsetSeconds(utc);
    return SetGMTNavTime(CNavTime(utc));
}

bool SetTimezone(const CNavTimeZone& zone)
{
    SetDeviceZone(zone.Rules());
    return true;
}

} // namespace plat
