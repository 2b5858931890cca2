// GPS NMEA streams: the bytes fed in pieces to the format detector's built-in candidates and
// to a parser of each built-in format, whose fields are read after every complete fix, and the
// "spgps.ini" parser section read from the same bytes.
// Input: a byte giving the piece length (0 for the whole rest), then the stream.
// Checked on every input:
// - the stream fed whole and fed in pieces of every size gives the same fixes: pieces of each
//   size up to kEverySize over its first kCheckedBytes bytes, pieces of the input's own size
//   (1 to 255) over all of it;
// - every well-formed GGA, RMC, VTG, GSA and GSV sentence gives the values it states, as a
//   small reference reading of these sentences here reads them;
// - no fix without a position, or whose receiver said it has none, is ever a valid one.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/clock.h"
#include "positioning/gps_manager.h"
#include "positioning/gps_position.h"
#include "positioning/nmea_parser.h"
#include "positioning/nmea_protocol.h"

namespace {

// Each size costs two parsers configured afresh, the bulk of a run's time.
constexpr size_t kEverySize = 64;
constexpr size_t kCheckedBytes = 1024;

// The wall clock at noon, so that a fix without a date falls on the clock's own day.
constexpr int64_t kToday = 1797552000; // 2026-12-18 00:00:00 UTC

class NoonClock : public plat::ITimeSource {
public:
    uint64_t PerformanceCounter() override { return 0; }
    uint64_t PerformanceFrequency() override { return 1000; }
    uint64_t MonotonicMilliseconds() override { return 0; }
    void Sleep(uint32_t) override {}
    int64_t UnixTimeMilliseconds() override { return (kToday + 43200) * 1000; }
    int32_t UtcOffsetSeconds(int64_t) override { return 0; }
};

void Require(bool holds)
{
    if (!holds)
        std::abort();
}

const wchar_t* const kFieldNames[] = {L"utctime", L"utcdate", L"latitude", L"ns",         L"longitude", L"ew",
                                      L"speed",   L"course",  L"altitude", L"satellites", L"quality",   L"hdop"};

void ReadFields(const NmeaParser& parser)
{
    std::wstring text;
    int32_t number = 0;
    float real = 0;
    uint32_t seconds = 0;
    int16_t a = 0, b = 0, c = 0;
    for (const wchar_t* name : {L"latitude", L"longitude", L"ns", L"ew", L"speed", L"course", L"altitude", L"hdop"}) {
        parser.GetText(name, text);
        parser.GetFloat(name, real);
        parser.GetCoordinate(name, real);
    }
    parser.GetInt(L"quality", number);
    parser.GetInt(L"satellites", number);
    parser.GetTime(L"utctime", seconds);
    parser.GetTriple(L"utcdate", a, b, c);
    parser.GetDate(L"utcdate", a, b, c);
}

// A protocol over a parser of a built-in format (0 GGA/VTG, 1 RMC/GGA).
struct Reader {
    explicit Reader(int32_t which) : parser(new NmeaParser)
    {
        ConfigureBuiltInFormat(*parser, which);
        protocol.SetParser(parser);
    }
    void Feed(const uint8_t* bytes, size_t count) { protocol.Feed(bytes, count); }
    void Feed(std::string_view text) { Feed(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }
    GpsData Fix()
    {
        GpsData fix;
        protocol.BuildPositionFromFields(fix);
        return fix;
    }
    NmeaProtocol protocol;
    six::RefCntPtr<NmeaParser> parser;
};

// The receiver gave no position, or said it has no fix: then the record may carry neither a
// position nor a fix the GPS manager counts as valid.
void CheckNoPositionIsValid(Reader& reader)
{
    const GpsData fix = reader.Fix();
    PositionInfo position;
    position.gps = fix;
    const bool valid = GPSManagerImpl::ClassifyFix(position) == kGpsValidFix;
    const NmeaParser& p = *reader.parser;
    if (!p.HasValue(L"latitude") || !p.HasValue(L"longitude"))
        Require(!fix.HasPosition() && !valid);
    if (p.ReceiverReportsNoFix())
        Require(!valid && fix.fixQuality == 0);
    if (fix.positionValid != 0)
        Require(fix.longitude == 0.0f && fix.latitude == 0.0f && !valid);
}

bool SameFloat(float a, float b)
{
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// Everything a fix is built from: counters, the no-fix reports and the field texts.
bool SameParserState(const NmeaParser& p, const NmeaParser& q)
{
    if (p.IsComplete() != q.IsComplete() || p.SentenceCounter() != q.SentenceCounter() ||
        p.SequenceNumber() != q.SequenceNumber() || p.ReceiverReportsNoFix() != q.ReceiverReportsNoFix())
        return false;
    for (const wchar_t* name : kFieldNames) {
        const NmeaField* f = p.FindField(name);
        const NmeaField* g = q.FindField(name);
        if ((f == nullptr) != (g == nullptr) || (f && (f->text != g->text || f->present != g->present)))
            return false;
    }
    return true;
}

// The parser's state and the fix built from it.
bool SameState(Reader& a, Reader& b)
{
    if (!SameParserState(*a.parser, *b.parser))
        return false;
    const GpsData x = a.Fix(), y = b.Fix();
    return SameFloat(x.longitude, y.longitude) && SameFloat(x.latitude, y.latitude) &&
           x.positionValid == y.positionValid && SameFloat(x.altitude, y.altitude) && x.satellites == y.satellites &&
           x.course == y.course && x.courseValid == y.courseValid && x.speed == y.speed &&
           x.speedValid == y.speedValid && SameFloat(x.hdop, y.hdop) && x.fixTime == y.fixTime && x.year == y.year &&
           x.month == y.month && x.day == y.day && x.hour == y.hour && x.minute == y.minute && x.second == y.second &&
           x.fixQuality == y.fixQuality;
}

// Fed whole, then in pieces of every size: the same state, so the same fix.
void CheckPiecesAgreeWithWhole(const uint8_t* stream, size_t length)
{
    for (int32_t which = 0; which < 2; ++which) {
        NmeaParser whole;
        ConfigureBuiltInFormat(whole, which);
        whole.Feed(stream, length);
        NmeaParser pieces;
        for (size_t piece = 1; piece <= kEverySize && piece < length; ++piece) {
            ConfigureBuiltInFormat(pieces, which);
            pieces.ResetCounters();
            for (size_t at = 0; at < length; at += piece)
                pieces.Feed(stream + at, std::min(piece, length - at));
            Require(SameParserState(whole, pieces));
        }
    }
}

// ---- The reference reading of well-formed sentences.

bool AllDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int32_t Digits(std::string_view text)
{
    int32_t value = 0;
    for (const char c : text)
        value = value * 10 + (c - '0');
    return value;
}

// Digits, optionally "." and digits: at most `whole` digits before the point and 8 after it.
std::optional<double> Decimal(std::string_view text, size_t whole, bool sign = false)
{
    std::string_view digits = text;
    double factor = 1.0;
    if (sign && !digits.empty() && digits[0] == '-') {
        factor = -1.0;
        digits.remove_prefix(1);
    }
    const size_t point = digits.find('.');
    const std::string_view integer = digits.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
    if (integer.empty() || integer.size() > whole || !AllDigits(integer) || fraction.size() > 8 ||
        !AllDigits(fraction) || (point != std::string_view::npos && fraction.empty()))
        return std::nullopt;
    return factor * std::strtod(std::string(digits).c_str(), nullptr);
}

struct Time {
    int32_t hour = 0, minute = 0, second = 0;
};

// hhmmss with an optional fraction.
std::optional<Time> TimeField(std::string_view text)
{
    if (text.size() < 6 || !AllDigits(text.substr(0, 6)) || !Decimal(text, 6))
        return std::nullopt;
    Time t{Digits(text.substr(0, 2)), Digits(text.substr(2, 2)), Digits(text.substr(4, 2))};
    if (t.hour > 23 || t.minute > 59 || t.second > 60)
        return std::nullopt;
    return t;
}

// Seconds since 1970 of a ddmmyy date (years from 80 on of the last century).
std::optional<int64_t> DateField(std::string_view text)
{
    if (text.size() != 6 || !AllDigits(text))
        return std::nullopt;
    const int32_t d = Digits(text.substr(0, 2)), m = Digits(text.substr(2, 2)), yy = Digits(text.substr(4, 2));
    const int32_t y = yy < 80 ? 2000 + yy : 1900 + yy;
    static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1)
        return std::nullopt;
    const bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
    if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0))
        return std::nullopt;
    // Days from 1970-01-01 to the date (civil calendar).
    const int32_t ya = m <= 2 ? y - 1 : y;
    const int32_t era = ya / 400;
    const int32_t yoe = ya - era * 400;
    const int32_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return (int64_t{era} * 146097 + doe - 719468) * 86400;
}

// ddmm.mmmm (degreeDigits 2) or dddmm.mmmm (3) with its hemisphere letter.
std::optional<double> Coordinate(std::string_view value, std::string_view side, size_t degreeDigits, char positive,
                                 char negative)
{
    if (value.size() < degreeDigits + 2 || !AllDigits(value.substr(0, degreeDigits + 2)) ||
        !Decimal(value, degreeDigits + 2))
        return std::nullopt;
    if (side.size() != 1 || (side[0] != positive && side[0] != negative))
        return std::nullopt;
    const double degrees = Digits(value.substr(0, degreeDigits));
    const double minutes = *Decimal(value.substr(degreeDigits), 2);
    if (minutes >= 60.0 || degrees > (degreeDigits == 2 ? 89 : 179))
        return std::nullopt;
    const double result = degrees + minutes / 60.0;
    return side[0] == negative ? -result : result;
}

bool OneOf(std::string_view text, std::initializer_list<std::string_view> allowed)
{
    return std::find(allowed.begin(), allowed.end(), text) != allowed.end();
}

bool Near(double value, double expected, double tolerance)
{
    return std::fabs(value - expected) <= tolerance;
}

struct Sentence {
    std::string_view name;
    std::vector<std::string_view> fields;
    std::string_view text; // "$" to the end delimiter, both included
};

// A field that is empty or well-formed by its check; false ends the reading of the sentence.
template <class Check> bool EmptyOr(std::string_view field, Check check)
{
    return field.empty() || check(field);
}

// Values of a well-formed position: none when its four fields are all empty.
bool ReadPosition(const Sentence& s, size_t at, std::optional<double>& latitude, std::optional<double>& longitude)
{
    const std::string_view lat = s.fields[at], ns = s.fields[at + 1], lon = s.fields[at + 2], ew = s.fields[at + 3];
    if (lat.empty() && ns.empty() && lon.empty() && ew.empty())
        return true;
    latitude = Coordinate(lat, ns, 2, 'N', 'S');
    longitude = Coordinate(lon, ew, 3, 'E', 'W');
    return latitude && longitude;
}

void CheckPosition(const GpsData& fix, const std::optional<double>& latitude, const std::optional<double>& longitude)
{
    if (!latitude) {
        Require(fix.positionValid == -1 && !fix.HasPosition() && fix.latitude == 0.0f && fix.longitude == 0.0f);
        return;
    }
    Require(fix.positionValid == 0);
    Require(Near(fix.latitude, *latitude, 1e-4) && Near(fix.longitude, *longitude, 1e-4));
}

void CheckTime(const GpsData& fix, std::string_view timeText, std::optional<int64_t> date)
{
    const std::optional<Time> time = TimeField(timeText);
    if (!time) {
        Require(fix.fixTime == 0 && fix.hour == 0 && fix.minute == 0 && fix.second == 0);
        return;
    }
    Require(fix.hour == time->hour && fix.minute == time->minute && fix.second == time->second);
    const int64_t ofDay = time->hour * 3600 + time->minute * 60 + time->second;
    Require(fix.fixTime == static_cast<uint32_t>(date.value_or(kToday) + ofDay));
}

// The integer part of a decimal as the record holds whole units.
int16_t Whole(double value)
{
    return static_cast<int16_t>(static_cast<int32_t>(value));
}

void CheckGga(const Sentence& s)
{
    // time, lat, N/S, lon, E/W, quality, satellites, HDOP, altitude, M, geoid, M, age, station
    if (s.fields.size() != 14)
        return;
    const auto& f = s.fields;
    std::optional<double> latitude, longitude;
    if (!EmptyOr(f[0], TimeField) || !ReadPosition(s, 1, latitude, longitude) ||
        !EmptyOr(f[5], [](std::string_view v) { return v.size() == 1 && AllDigits(v); }) ||
        !EmptyOr(f[6], [](std::string_view v) { return v.size() <= 2 && AllDigits(v); }) ||
        !EmptyOr(f[7], [](std::string_view v) { return Decimal(v, 3).has_value(); }) ||
        !EmptyOr(f[8], [](std::string_view v) { return Decimal(v, 5, true).has_value(); }) || !OneOf(f[9], {"", "M"}))
        return;
    Reader reader(0);
    reader.Feed(s.text);
    const GpsData fix = reader.Fix();
    CheckTime(fix, f[0], std::nullopt);
    CheckPosition(fix, latitude, longitude);
    const bool noFix = f[5].empty() || Digits(f[5]) == 0;
    Require(fix.fixQuality == (noFix ? 0 : Digits(f[5])));
    // An empty satellites field is 0 satellites in use.
    Require(fix.satellites == Digits(f[6]));
    const float hdop = f[7].empty() ? GpsData::kHdopMissing : static_cast<float>(*Decimal(f[7], 3));
    Require(fix.hdop == (noFix ? (hdop >= 0.0f ? GpsData::kHdopNoFix - hdop : GpsData::kHdopNoFix) : hdop));
    Require(fix.altitude == (f[8].empty() ? -5000.0f : static_cast<float>(*Decimal(f[8], 5, true))));
    Require(fix.courseValid == -1 && fix.speedValid == -1);
}

void CheckRmc(const Sentence& s)
{
    // time, status, lat, N/S, lon, E/W, knots, course, date, variation, E/W[, mode[, status]]
    if (s.fields.size() < 11 || s.fields.size() > 13)
        return;
    const auto& f = s.fields;
    std::optional<double> latitude, longitude;
    if (!EmptyOr(f[0], TimeField) || !OneOf(f[1], {"A", "V"}) || !ReadPosition(s, 2, latitude, longitude) ||
        !EmptyOr(f[6], [](std::string_view v) { return Decimal(v, 4).has_value(); }) ||
        !EmptyOr(f[7], [](std::string_view v) { return Decimal(v, 3).has_value(); }) || !EmptyOr(f[8], DateField))
        return;
    Reader reader(1);
    reader.Feed(s.text);
    const GpsData fix = reader.Fix();
    const std::optional<int64_t> date = DateField(f[8]);
    CheckTime(fix, f[0], date);
    if (date)
        Require(fix.day == Digits(f[8].substr(0, 2)) && fix.month == Digits(f[8].substr(2, 2)) &&
                fix.year == Digits(f[8].substr(4, 2)));
    else
        Require(fix.day == 0 && fix.month == 0 && fix.year == 0);
    CheckPosition(fix, latitude, longitude);
    // Knots in km/h with the built-in format's factor, cut to whole units.
    Require(fix.speedValid == (f[6].empty() ? -1 : 0));
    if (!f[6].empty())
        Require(fix.speed ==
                Whole(*Decimal(f[6], 4) * static_cast<double>(reader.parser->FindField(L"speed")->multiplier)));
    Require(fix.courseValid == (f[7].empty() ? -1 : 0));
    if (!f[7].empty())
        Require(fix.course == Whole(*Decimal(f[7], 3)));
    // Its GGA has not come: no quality, no HDOP; a status "V" is no fix.
    Require(fix.fixQuality == 0 && fix.satellites == -1 && fix.altitude == -5000.0f);
    Require(fix.hdop == (f[1] == "V" ? GpsData::kHdopNoFix : GpsData::kHdopMissing));
}

void CheckVtg(const Sentence& s)
{
    // course true, T, course magnetic, M, knots, N, km/h, K[, mode]
    if (s.fields.size() != 8 && s.fields.size() != 9)
        return;
    const auto& f = s.fields;
    auto decimal = [](std::string_view v) { return Decimal(v, 4).has_value(); };
    if (!EmptyOr(f[0], decimal) || !OneOf(f[1], {"", "T"}) || !EmptyOr(f[2], decimal) || !OneOf(f[3], {"", "M"}) ||
        !EmptyOr(f[4], decimal) || !OneOf(f[5], {"", "N"}) || !EmptyOr(f[6], decimal) || !OneOf(f[7], {"", "K"}))
        return;
    Reader reader(0);
    reader.Feed(s.text);
    const GpsData fix = reader.Fix();
    Require(fix.courseValid == (f[0].empty() ? -1 : 0) && fix.course == (f[0].empty() ? 0 : Whole(*Decimal(f[0], 4))));
    Require(fix.speedValid == (f[6].empty() ? -1 : 0) && fix.speed == (f[6].empty() ? 0 : Whole(*Decimal(f[6], 4))));
    Require(fix.positionValid == -1 && fix.fixTime == 0);
}

// A layout of our own for the satellite sentences, read field by field.
void ConfigureSatelliteFormat(NmeaParser& parser)
{
    std::wstring gsa = L"GPGSA,mode,fixtype";
    for (int i = 1; i <= 12; ++i)
        gsa += L",used" + std::to_wstring(i);
    gsa += L",pdop,hdop,vdop";
    std::wstring gsv = L"GPGSV,messages,message,satellites";
    for (int i = 1; i <= 4; ++i) {
        const std::wstring n = std::to_wstring(i);
        gsv += L",prn" + n + L",elevation" + n + L",azimuth" + n + L",snr" + n;
    }
    parser.ConfigureFromKeys({{L"Input1S1", gsa}, {L"Input2S2", gsv}}, {L"S1", L"S2"});
}

// One satellite sentence read through that layout.
struct SatelliteReading {
    explicit SatelliteReading(std::string_view text)
    {
        ConfigureSatelliteFormat(*parser);
        protocol.SetParser(parser);
        protocol.Feed(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
    NmeaProtocol protocol;
    six::RefCntPtr<NmeaParser> parser{new NmeaParser};
};

// The field's number as the sentence states it, or no value when it is empty.
void CheckNumber(const NmeaParser& parser, const std::wstring& name, std::string_view field, size_t whole)
{
    if (field.empty()) {
        Require(!parser.HasValue(name));
        return;
    }
    const double value = *Decimal(field, whole);
    float real = 0.0f;
    int32_t integer = 0;
    Require(parser.HasValue(name) && parser.GetFloat(name, real) && parser.GetInt(name, integer));
    Require(real == static_cast<float>(value) && integer == static_cast<int32_t>(value));
}

void CheckGsa(const Sentence& s)
{
    // mode, fix type, 12 satellites used, PDOP, HDOP, VDOP[, system]
    if (s.fields.size() != 17 && s.fields.size() != 18)
        return;
    const auto& f = s.fields;
    if (!OneOf(f[0], {"", "A", "M"}) || !OneOf(f[1], {"", "1", "2", "3"}))
        return;
    for (size_t i = 2; i < 14; ++i)
        if (!EmptyOr(f[i], [](std::string_view v) { return v.size() <= 3 && AllDigits(v); }))
            return;
    for (size_t i = 14; i < 17; ++i)
        if (!EmptyOr(f[i], [](std::string_view v) { return Decimal(v, 3).has_value(); }))
            return;
    SatelliteReading reading(s.text);
    NmeaProtocol& protocol = reading.protocol;
    const six::RefCntPtr<NmeaParser>& parser = reading.parser;
    std::wstring mode;
    Require(parser->GetText(L"mode", mode) == !f[0].empty());
    CheckNumber(*parser, L"fixtype", f[1], 1);
    for (int i = 1; i <= 12; ++i)
        CheckNumber(*parser, L"used" + std::to_wstring(i), f[static_cast<size_t>(i) + 1], 3);
    CheckNumber(*parser, L"pdop", f[14], 3);
    CheckNumber(*parser, L"hdop", f[15], 3);
    CheckNumber(*parser, L"vdop", f[16], 3);
    GpsData fix;
    protocol.BuildPositionFromFields(fix);
    Require(fix.hdop == (f[15].empty() ? GpsData::kHdopMissing : static_cast<float>(*Decimal(f[15], 3))));
    Require(fix.positionValid == -1 && !fix.HasPosition());
}

void CheckGsv(const Sentence& s)
{
    // messages, message, satellites in view, then up to four of PRN, elevation, azimuth, SNR
    if (s.fields.size() < 3 || s.fields.size() > 19 || (s.fields.size() - 3) % 4 != 0)
        return;
    const auto& f = s.fields;
    auto small = [](std::string_view v) { return v.size() <= 3 && AllDigits(v); };
    for (const std::string_view field : f)
        if (!EmptyOr(field, small))
            return;
    SatelliteReading reading(s.text);
    const six::RefCntPtr<NmeaParser>& parser = reading.parser;
    CheckNumber(*parser, L"messages", f[0], 3);
    CheckNumber(*parser, L"message", f[1], 3);
    CheckNumber(*parser, L"satellites", f[2], 3);
    const wchar_t* const kinds[] = {L"prn", L"elevation", L"azimuth", L"snr"};
    for (size_t i = 3; i < 19; ++i) {
        const std::wstring name = kinds[(i - 3) % 4] + std::to_wstring((i - 3) / 4 + 1);
        if (i < f.size())
            CheckNumber(*parser, name, f[i], 3);
        else
            Require(!parser->HasValue(name)); // a GSV with fewer satellites is short for this layout
    }
}

// Every sentence "$" body "*" two hex digits CR LF whose checksum fits, split at its commas.
std::vector<Sentence> WellDelimitedSentences(std::string_view stream)
{
    std::vector<Sentence> sentences;
    for (size_t start = stream.find('$'); start != std::string_view::npos; start = stream.find('$', start + 1)) {
        // No longer than the parser takes a sentence; text of the code page's first half.
        const size_t end = stream.find("\r\n", start);
        if (end == std::string_view::npos || end - start < 4 || end - start > NmeaParser::kMaxPendingWithoutEnd ||
            stream[end - 3] != '*')
            continue;
        const std::string_view body = stream.substr(start + 1, end - start - 4);
        if (body.find_first_of(std::string_view("$*\r\n\0", 5)) != std::string_view::npos ||
            std::any_of(body.begin(), body.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            continue;
        unsigned sum = 0;
        for (const char c : body)
            sum ^= static_cast<unsigned char>(c);
        static constexpr char kHex[] = "0123456789ABCDEF";
        if (stream[end - 2] != kHex[sum >> 4] || stream[end - 1] != kHex[sum & 15])
            continue;
        Sentence s;
        s.text = stream.substr(start, end + 2 - start);
        size_t from = 0;
        for (;;) {
            const size_t comma = body.find(',', from);
            const std::string_view part =
                body.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
            if (from == 0)
                s.name = part;
            else
                s.fields.push_back(part);
            if (comma == std::string_view::npos)
                break;
            from = comma + 1;
        }
        sentences.push_back(s);
    }
    return sentences;
}

void CheckWellFormedSentences(std::string_view stream)
{
    for (const Sentence& s : WellDelimitedSentences(stream)) {
        if (s.name == "GPGGA")
            CheckGga(s);
        else if (s.name == "GPRMC")
            CheckRmc(s);
        else if (s.name == "GPVTG")
            CheckVtg(s);
        else if (s.name == "GPGSA")
            CheckGsa(s);
        else if (s.name == "GPGSV")
            CheckGsv(s);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Start();
    static NoonClock clock;
    plat::SetTimeSource(&clock);
    fuzzsupport::ByteReader in(data, size);
    const size_t piece = in.Take();
    const uint8_t* stream = in.Rest();
    const size_t length = in.RestSize();

    NmeaFormatDetector detector;
    detector.AddBuiltInCandidates();
    Reader readers[2] = {Reader(0), Reader(1)};
    for (size_t at = 0; at < length;) {
        const size_t n = piece == 0 ? length - at : std::min(piece, length - at);
        detector.Feed(stream + at, n);
        for (Reader& reader : readers) {
            reader.Feed(stream + at, n);
            if (reader.parser->IsComplete()) {
                ReadFields(*reader.parser);
                CheckNoPositionIsValid(reader);
            }
        }
        at += n;
    }
    for (int32_t which = 0; which < 2; ++which) {
        ReadFields(*readers[which].parser);
        CheckNoPositionIsValid(readers[which]);
        Reader whole(which);
        whole.Feed(stream, length);
        Require(SameState(whole, readers[which]));
    }
    six::RefCntPtr<NmeaParser> chosen;
    detector.GetResult(chosen);

    CheckPiecesAgreeWithWhole(stream, std::min(length, kCheckedBytes));
    CheckWellFormedSentences(std::string_view(reinterpret_cast<const char*>(stream), length));

    // The same bytes as a receiver's parser description.
    const std::wstring ini = L"\\Fuzz\\spgps.ini";
    if (fuzzsupport::PutFile(ini, stream, length)) {
        NmeaParser configured;
        if (configured.ConfigureFromIni(ini, L"Default Sensor Gps Parser"))
            ReadFields(configured);
        NmeaFormatDetector fromIni;
        fromIni.Configure(ini);
    }
    return 0;
}
