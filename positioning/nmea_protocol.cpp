/*
 * Turns received NMEA bytes into a position record, writes a record back as sentences, and finds
 * out which sentence layout a receiver uses. Bytes go through Feed to the parser; once IsComplete
 * holds, BuildPositionFromFields reads the fix from the parser's fields. Each call holds the
 * parser lock only for itself, so a Feed between those two can already change the fields. The raw
 * log has a lock of its own. The detector gives the same bytes to several candidate parsers and
 * selects one whose layout completes.
 */
#include "positioning/nmea_protocol.h"

#include <map>

#include "base/ini_file.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "positioning/pos_config_names.h"

namespace {

const std::wstring kUtcDate = L"utcdate";
const std::wstring kUtcTime = L"utctime";
const std::wstring kLatitude = L"latitude";
const std::wstring kNorthSouth = L"ns";
const std::wstring kLongitude = L"longitude";
const std::wstring kEastWest = L"ew";
const std::wstring kAltitude = L"altitude";
const std::wstring kCourse = L"course";
const std::wstring kSpeed = L"speed";
const std::wstring kSatellites = L"satellites";
const std::wstring kQuality = L"quality";
const std::wstring kHdop = L"hdop";

// The coordinate's sign from its hemisphere field when the layout has one; a hemisphere that
// is empty or names neither side leaves the coordinate without a side.
bool ApplyHemisphere(const NmeaParser& p, const std::wstring& name, wchar_t positive, wchar_t negative, float& value)
{
    // A layout without this field leaves the sign as GetCoordinate gave it.
    if (!p.FindField(name))
        return true;
    std::wstring text;
    if (!p.GetText(name, text))
        return false;
    // For an empty text, text[0] is the terminating null, which matches neither letter, so the
    // result is false.
    if (text[0] == negative) {
        // Only a positive value is turned: -8.5 with "W" stays -8.5 instead of flipping to the
        // east.
        if (value > 0.0f)
            value = -value;
        return true;
    }
    return text[0] == positive;
}

// Both coordinates of this fix, signed; none when a field is empty or was not sent.
bool ReadPosition(const NmeaParser& p, float& longitude, float& latitude)
{
    if (!p.GetCoordinate(kLongitude, longitude) || !p.GetCoordinate(kLatitude, latitude))
        return false;
    if (p.IsIfos())
        return true;
    return ApplyHemisphere(p, kEastWest, L'E', L'W', longitude) &&
           ApplyHemisphere(p, kNorthSouth, L'N', L'S', latitude);
}

} // namespace

void ConfigureBuiltInFormat(NmeaParser& parser, int32_t which)
{
    // Empty list entries hold the places of sentence fields that are not read: in GPVTG, speed is
    // the seventh field after the name, which is already in km/h.
    if (which == 0) {
        parser.ConfigureFromKeys(
            {{L"Input1Default1", L"GPGGA,utctime,latitude,ns,longitude,ew,quality,satellites,hdop,altitude,,,,,"},
             {L"Input2Default2", L"GPVTG,course,,,,,,speed,"}},
            {L"Default1", L"Default2"});
    } else {
        // RMC gives speed in knots, hence the multiplier: 10 knots scale to 18.51998 km/h, which
        // GetInt cuts to 18. The suffix ties it to the first input.
        parser.ConfigureFromKeys(
            {{L"Input1Default3", L"GPRMC,utctime,,latitude,ns,longitude,ew,speed,course,utcdate,,,,"},
             {L"Input2Default4", L"GPGGA,,,,,,quality,satellites,hdop,altitude,,,,,"},
             {L"speedMultiplierDefault3", L"1.851998"}},
            {L"Default3", L"Default4"});
    }
}

NmeaProtocol::NmeaProtocol() : parser_(new NmeaParser) {}

NmeaProtocol::~NmeaProtocol() = default;

void NmeaProtocol::SetFormat(const std::wstring& path, const std::wstring& section)
{
    MutexGuard guard(parserLock_);
    if (!parser_)
        return;
    parser_->ConfigureFromIni(path, section);
    // Sentences counted and bytes buffered under the old layout must not count towards a fix in
    // the new one.
    parser_->ResetCounters();
    parser_->ClearReceiveBuffer();
}

void NmeaProtocol::ApplyConfig(const ParserConfig& config)
{
    MutexGuard guard(parserLock_);
    if (parser_)
        parser_->ConfigureFromObject(config);
}

void NmeaProtocol::SetParser(const six::RefCntPtr<NmeaParser>& parser)
{
    MutexGuard guard(parserLock_);
    parser_ = parser;
    if (parser_) {
        parser_->ResetCounters();
        parser_->ClearReceiveBuffer();
    }
}

// The returned reference keeps the parser alive after SetParser puts another in its place, but
// parserLock_ does not cover calls made through it.
six::RefCntPtr<NmeaParser> NmeaProtocol::GetParser()
{
    MutexGuard guard(parserLock_);
    return parser_;
}

void NmeaProtocol::Reset()
{
    MutexGuard guard(parserLock_);
    if (parser_)
        parser_->ResetCounters();
}

void NmeaProtocol::Feed(const uint8_t* bytes, size_t count)
{
    MutexGuard guard(parserLock_);
    if (parser_)
        parser_->Feed(bytes, count);
}

bool NmeaProtocol::IsComplete()
{
    MutexGuard guard(parserLock_);
    return parser_ && parser_->IsComplete();
}

// In the validity members 0 means valid and -1 means no value. A date, time of day or position
// that cannot be read leaves the earlier values in the record, so those flags and fixTime decide
// what belongs to this fix.
void NmeaProtocol::BuildPositionFromFields(GpsData& out)
{
    MutexGuard guard(parserLock_);
    if (!parser_)
        return;
    const NmeaParser& p = *parser_;
    out.receiveTick = plat::GetTickCount();
    int16_t first = 0, second = 0, third = 0;
    if (p.GetDate(kUtcDate, first, second, third)) {
        out.day = first;
        out.month = second;
        out.year = third;
    }
    // GetTriple only splits digits; the range check rejects a text such as 256199, which would
    // give hour 25.
    if (p.GetTriple(kUtcTime, first, second, third) && IsTimeOfDay(first, second, third)) {
        out.hour = first;
        out.minute = second;
        out.second = third;
    }
    if (!p.GetTime(kUtcTime, out.fixTime))
        out.fixTime = 0;
    // Read into locals, because ReadPosition may fill the longitude and then fail on the latitude.
    float longitude = 0.0f, latitude = 0.0f;
    if (ReadPosition(p, longitude, latitude)) {
        out.longitude = longitude;
        out.latitude = latitude;
        out.positionValid = 0;
    } else {
        out.positionValid = -1;
    }
    // An empty field is no value: no altitude, course or speed rather than 0.
    if (!p.HasValue(kAltitude) || !p.GetFloat(kAltitude, out.altitude))
        out.altitude = -5000.0f;
    int32_t value = 0;
    if (p.HasValue(kCourse) && p.GetInt(kCourse, value)) {
        out.course = static_cast<int16_t>(value);
        out.courseValid = 0;
    } else {
        out.courseValid = -1;
    }
    if (p.HasValue(kSpeed) && p.GetInt(kSpeed, value)) {
        out.speed = static_cast<int16_t>(value);
        out.speedValid = 0;
    } else {
        out.speedValid = -1;
    }
    // There is no HasValue test here, so an empty field counts as 0 satellites; -1 stands for a
    // failed read.
    out.satellites = p.GetInt(kSatellites, value) ? static_cast<int16_t>(value) : int16_t{-1};
    // Neither an HDOP nor the dialect's quality is negative: read as one, it would pass for
    // one of the record's codes (no data, no fix).
    if (p.IsIfos()) {
        // In this dialect the quality field supplies hdop, and 0 counts as missing. Writing the
        // test as a negated comparison also catches NaN.
        if (!p.HasValue(kQuality) || !p.GetFloat(kQuality, out.hdop) || !(out.hdop > 0.0f))
            out.hdop = GpsData::kHdopMissing;
        return;
    }
    if (!p.HasValue(kHdop) || !p.GetFloat(kHdop, out.hdop) || !(out.hdop >= 0.0f))
        out.hdop = GpsData::kHdopMissing;
    bool noFix = p.ReceiverReportsNoFix();
    // An empty quality field reads as 0 and so means no fix.
    if (p.GetInt(kQuality, value)) {
        out.fixQuality = static_cast<int16_t>(value);
        noFix = noFix || out.fixQuality == 0;
    }
    if (noFix) {
        out.fixQuality = 0;
        // Subtracting keeps the receiver's HDOP inside the no-fix code: 1.5 is stored as
        // kHdopNoFix - 1.5, a missing one as kHdopNoFix itself.
        out.hdop = out.hdop >= 0.0f ? GpsData::kHdopNoFix - out.hdop : GpsData::kHdopNoFix;
    }
}

// Appends to the output without clearing it. The values go into the same parser fields that
// reception fills, so a received fix has to be read before this call overwrites it.
void NmeaProtocol::FormatSentences(const GpsData& position, std::wstring& out)
{
    MutexGuard guard(parserLock_);
    if (!parser_ || parser_->IsIfos())
        return;
    NmeaParser& p = *parser_;
    p.SetTime(kUtcTime, position.fixTime);
    // The sentence carries the side as a letter and the size without a sign: -8.5 is written as
    // "W" and 8.5.
    if (position.longitude >= 0.0f) {
        p.SetText(kEastWest, L"E");
        p.SetCoordinate(kLongitude, position.longitude);
    } else {
        p.SetText(kEastWest, L"W");
        p.SetCoordinate(kLongitude, -position.longitude);
    }
    if (position.latitude >= 0.0f) {
        p.SetText(kNorthSouth, L"N");
        p.SetCoordinate(kLatitude, position.latitude);
    } else {
        p.SetText(kNorthSouth, L"S");
        p.SetCoordinate(kLatitude, -position.latitude);
    }
    p.SetFloat(kAltitude, position.altitude, "%f");
    p.SetInt(kCourse, position.course, "%d");
    p.SetInt(kSpeed, position.speed, "%d");
    p.SetInt(kSatellites, position.satellites, "%d");
    p.SetFloat(kHdop, ReceiverHdop(position.hdop), "%.2f");
    p.SetInt(kQuality, position.fixQuality, "%d");
    for (uint32_t n = 1; n <= p.FormatCount(); ++n) {
        std::wstring sentence;
        if (p.BuildSentence(static_cast<int32_t>(n), sentence))
            out += sentence;
    }
}

bool NmeaProtocol::StartRawLog(const std::wstring& path)
{
    MutexGuard guard(logLock_);
    // The old log is released before the new one is opened, so the two are not held together even
    // for the same path. If opening fails, WriteRawLog does nothing.
    log_.reset();
    log_ = plat::File::Open(path, plat::Access::ReadWrite, plat::Disposition::CreateAlways);
    return log_ != nullptr;
}

void NmeaProtocol::StopRawLog()
{
    MutexGuard guard(logLock_);
    if (log_)
        log_->Flush();
    log_.reset();
}

void NmeaProtocol::WriteRawLog(const uint8_t* bytes, size_t count)
{
    MutexGuard guard(logLock_);
    if (!log_)
        return;
    log_->Write(bytes, count);
    log_->Flush();
}

void NmeaFormatDetector::AddBuiltInCandidates()
{
    for (int32_t which = 0; which < 2; ++which) {
        six::RefCntPtr<NmeaParser> parser(new (std::nothrow) NmeaParser);
        if (!parser)
            return;
        ConfigureBuiltInFormat(*parser, which);
        candidates_.push_back({parser, static_cast<int32_t>(candidates_.size()), false});
    }
}

bool NmeaFormatDetector::Configure(const std::wstring& path)
{
    auto key = [&](const std::wstring& name) {
        std::wstring value;
        IniGetString(value, PosNames::kDefaultParser, name, path, L"");
        return value;
    };
    if (key(L"ParserFormat1").empty()) {
        AddBuiltInCandidates();
        return true;
    }
    // A single configured format is refused before any candidate is added; detection needs at
    // least two.
    if (key(L"ParserFormat2").empty())
        return false;
    // Reading stops at the first empty key: with formats 1, 2 and 4 set, the fourth is not read.
    for (int32_t n = 1;; ++n) {
        const std::wstring section = key(L"ParserFormat" + std::to_wstring(n));
        if (section.empty())
            break;
        six::RefCntPtr<NmeaParser> parser(new (std::nothrow) NmeaParser);
        if (!parser)
            return false;
        Candidate candidate{parser, static_cast<int32_t>(candidates_.size()), false};
        if (IniGetInt(section, L"Prefer", path, 0) > 0) {
            candidate.preferred = true;
            preferenceActive_ = true;
        }
        // A candidate that ends up without formats stays in the list but cannot be selected, since
        // IsComplete requires a nonzero format count.
        parser->ConfigureFromIni(path, section);
        candidates_.push_back(candidate);
    }
    return true;
}

// Returns at the first candidate selected, so those after it do not receive this chunk.
bool NmeaFormatDetector::Feed(const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < candidates_.size(); ++i) {
        Candidate& candidate = candidates_[i];
        candidate.parser->Feed(bytes, count);
        if (!candidate.parser->IsComplete())
            continue;
        if (!preferenceActive_ || candidate.preferred) {
            selected_ = static_cast<int32_t>(i);
            // Sequence 0 makes IsComplete false again, so the chosen parser has to collect a whole
            // new fix.
            candidate.parser->SetSequenceNumber(0);
            return true;
        }
        // A completed candidate that is not preferred is passed over once and ends the preference.
        // From then on, even for later candidates in this same loop, the first one found complete
        // wins.
        preferenceActive_ = false;
    }
    return false;
}

bool NmeaFormatDetector::GetResult(six::RefCntPtr<NmeaParser>& out)
{
    // Until a candidate is selected, the caller's pointer stays unchanged.
    if (selected_ >= 0 && static_cast<size_t>(selected_) < candidates_.size())
        out = candidates_[static_cast<size_t>(selected_)].parser;
    return true;
}
