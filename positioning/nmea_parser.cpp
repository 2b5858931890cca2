/*
 * Turns a receiver's byte stream into named field values, and named values back into sentences. A
 * Configure call first sets the delimiters and the layout, since sentences without a format are
 * ignored. Feed then collects characters in buffer_, TakeSentences cuts out and checks the
 * sentences, and ParseSentence stores the raw text of their fields. The getters convert that text
 * only when asked, so they see the latest sentence of each format. The setters write the same
 * field texts, from which BuildSentence composes a sentence with its checksum.
 */
#include "positioning/nmea_parser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cwctype>

#include "base/calendar_time.h"
#include "base/ini_file.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "positioning/pos_config_record.h"

namespace {

// The escapes' digit rule: digits count their value, anything else its upper case minus 55.
int32_t DigitValue(wchar_t c)
{
    // '7' gives 7, while 'a' and 'A' both give 10. No error is reported for a character outside
    // the hexadecimal digits.
    if (c <= L'9')
        return static_cast<int32_t>(c) - L'0';
    return static_cast<int32_t>(plat::ToUpperWide(c)) - 55;
}

bool IsSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f';
}
bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// Leading white space, an optional sign, digits, optionally "." and digits, then only white
// space. An empty text reads as 0.
bool ParseDecimal(std::wstring_view text, double& value)
{
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    // The accepted characters are copied into a narrow string because std::from_chars reads plain
    // chars.
    std::string digits;
    // Only a minus is copied: std::from_chars does not accept a leading plus.
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) {
        if (text[i] == L'-')
            digits += '-';
        ++i;
    }
    const size_t first = i;
    while (i < text.size() && IsDigit(text[i]))
        digits += static_cast<char>(text[i++]);
    if (i < text.size() && text[i] == L'.') {
        digits += '.';
        ++i;
        while (i < text.size() && IsDigit(text[i]))
            digits += static_cast<char>(text[i++]);
    }
    const bool any = i > first;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    // Leftover characters make the whole text invalid, so "12a" is refused rather than read as 12.
    if (i != text.size())
        return false;
    value = 0.0;
    // A lone sign or point is treated like an empty text: success with 0. Callers for whom a
    // missing value matters have to ask HasValue first.
    if (!any || digits == "-" || digits == "." || digits == "-.")
        return true;
    // std::from_chars ignores the locale, so the point stays the decimal sign on every system.
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return true;
}

float ParseFloatOr(const std::wstring& text, float fallback)
{
    double value = 0.0;
    // The empty text is caught here because ParseDecimal would accept it as 0, and a missing
    // multiplier would then wipe out every value instead of leaving it unscaled.
    if (text.empty() || !ParseDecimal(text, value))
        return fallback;
    return static_cast<float>(value);
}

std::wstring Format(const char* format, auto value)
{
    char text[64];
    const int n = std::snprintf(text, sizeof text, format, value);
    if (n < 0)
        return {};
    // std::snprintf returns the length the full text would have had, so the count is capped at the
    // 63 characters the buffer can hold.
    return plat::CodePageToWide(std::string_view(text, std::min<size_t>(static_cast<size_t>(n), sizeof text - 1)));
}

// GetTime looks for the date under exactly this name; a layout that calls the field something else
// gets its date from the clock.
const std::wstring kUtcDate = L"utcdate";

// Field indexes after the sentence name in NMEA 0183.
constexpr size_t kRmcStatus = 1;
constexpr size_t kGgaQuality = 5;

// The receiver's own report of a missing fix in a standard sentence of any talker ("GP",
// "GN", ...; proprietary sentences begin with "P"): an RMC status other than "A" (valid), a
// GGA quality that is no number above 0. A sentence too short to say counts as no fix.
bool SaysNoFix(std::wstring_view name, const std::vector<std::wstring_view>& parts)
{
    // Five characters are two for the talker and three for the kind: "GPRMC" leaves "RMC". Names
    // of another length are not judged.
    if (name.size() != 5 || name[0] == L'P')
        return false;
    const std::wstring_view kind = name.substr(2);
    if (kind == L"RMC")
        return parts.size() <= kRmcStatus || parts[kRmcStatus] != L"A";
    if (kind == L"GGA") {
        double quality = 0.0;
        // An unreadable quality counts as no fix, and so does an empty one, which reads as 0.
        return parts.size() <= kGgaQuality || !ParseDecimal(parts[kGgaQuality], quality) || !(quality > 0.0);
    }
    return false;
}

bool IsLeapYear(int32_t year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int32_t DaysInMonth(int32_t month, int32_t year)
{
    // The month indexes the table directly, so it must be 1 to 12; GetDate checks that before it
    // calls.
    static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Two-digit years from 80 on are of the last century.
int32_t FullYear(int32_t twoDigits)
{
    // 79 becomes 2079 and 80 becomes 1980.
    return twoDigits < 80 ? 2000 + twoDigits : 1900 + twoDigits;
}

} // namespace

bool IsTimeOfDay(int32_t hour, int32_t minute, int32_t second)
{
    // Second 60 is allowed for a leap second.
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 60;
}

std::wstring DecodeEscapes(const std::wstring& text)
{
    std::wstring out = text;
    size_t from = 0;
    for (;;) {
        const size_t caret = out.find(L'^', from);
        // Decoding ends at the first caret with fewer than two characters behind it or with
        // another caret next to it; the rest of the text stays as written.
        if (caret == std::wstring::npos || out.size() - caret - 1 < 2 || out[caret + 1] == L'^')
            break;
        // "^0D" gives 0 * 16 + 13, a carriage return.
        const int32_t value = DigitValue(out[caret + 1]) * 16 + DigitValue(out[caret + 2]);
        out.replace(caret, 3, 1, static_cast<wchar_t>(value));
        // The search goes on behind the decoded character, so a caret produced by "^5E" does not
        // start a new escape.
        from = caret + 1;
    }
    return out;
}

std::vector<std::wstring> SplitList(const std::wstring& text)
{
    std::vector<std::wstring> parts;
    if (text.empty())
        return parts;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(L',', start);
        if (comma == std::wstring::npos) {
            // A comma at the very end adds no empty part: "A,B," gives two parts. Empty parts in
            // between are kept, "A,,B" giving three, because a part's place decides its field
            // index.
            if (start < text.size())
                parts.push_back(text.substr(start));
            break;
        }
        parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return parts;
}

void NmeaParser::ClearFormats()
{
    // The formats hold pointers to the entries of fields_, so the two are emptied together.
    formats_.clear();
    fields_.clear();
    formatCount_ = 0;
}

bool NmeaParser::ConfigureFromIni(const std::wstring& path, const std::wstring& section)
{
    sectionName_ = section;
    ClearFormats();
    // Text still waiting was collected under the previous delimiters and cannot be continued under
    // the new ones.
    buffer_.clear();
    auto key = [&](const std::wstring& name) {
        std::wstring value;
        IniGetString(value, section, name, path, L"");
        return value;
    };
    ifos_ = key(L"Type") == L"IFOS";
    const std::pair<const wchar_t*, std::wstring*> delimiters[] = {{L"StartDelimiter", &startDelimiter_},
                                                                   {L"ChecksumDelimiter", &checksumDelimiter_},
                                                                   {L"EndDelimiter", &endDelimiter_},
                                                                   {L"FieldDelimiter", &fieldDelimiter_}};
    // A missing or empty key leaves the delimiter it had before this call.
    for (const auto& [name, delimiter] : delimiters) {
        const std::wstring value = key(name);
        if (!value.empty())
            *delimiter = DecodeEscapes(value);
    }
    for (int32_t i = 1; i <= 9; ++i) {
        const std::wstring input = key(L"Input" + std::to_wstring(i));
        // The numbering must have no gap: with Input1 and Input3 present but no Input2, Input3 is
        // not read.
        if (input.empty())
            break;
        // Escapes are decoded before the split, so an escaped comma, "^2C", separates parts as
        // well.
        const std::vector<std::wstring> parts = SplitList(DecodeEscapes(input));
        // The first part names the sentence and the others are its fields in order, so "X,a,b"
        // makes a format of two fields with indexes 0 and 1. A name already configured is passed
        // over and not counted.
        if (parts.empty() || !AddFormat(parts[0], static_cast<int32_t>(parts.size()) - 1, i))
            continue;
        ++formatCount_;
        for (size_t p = 1; p < parts.size(); ++p) {
            // An empty part reserves its position in the sentence without mapping a field to it.
            if (parts[p].empty())
                continue;
            const float multiplier = ParseFloatOr(key(parts[p] + L"Multiplier"), 1.0f);
            const float offset = ParseFloatOr(key(parts[p] + L"Offset"), 0.0f);
            AddField(parts[0], static_cast<int32_t>(p) - 1, parts[p], multiplier, offset);
        }
    }
    return true;
}

bool NmeaParser::ConfigureFromObject(const ParserConfig& config)
{
    // Parameters that are not valid leave the current setting alone, so an object can change one
    // delimiter and keep the rest.
    if (config.type.IsValid())
        ifos_ = config.type.Value() == L"IFOS";
    buffer_.clear();
    const std::pair<const TextParam*, std::wstring*> delimiters[] = {{&config.startDelimiter, &startDelimiter_},
                                                                     {&config.endDelimiter, &endDelimiter_},
                                                                     {&config.checksumDelimiter, &checksumDelimiter_},
                                                                     {&config.fieldDelimiter, &fieldDelimiter_}};
    for (const auto& [param, delimiter] : delimiters)
        if (param->IsValid())
            *delimiter = DecodeEscapes(param->Value());
    // Without a valid first input the existing layout stays in force, together with the delimiters
    // set above.
    if (!config.Input(1).IsValid())
        return true;
    ClearFormats();
    for (int32_t i = 1; i <= kConfigTextCount; ++i) {
        const TextParam& input = config.Input(i);
        // Gaps are allowed here: the loop goes on to the next input, and each keeps its own
        // number.
        if (!input.IsValid())
            continue;
        const std::vector<std::wstring> parts = SplitList(DecodeEscapes(input.Value()));
        if (parts.empty() || !AddFormat(parts[0], static_cast<int32_t>(parts.size()) - 1, i))
            continue;
        ++formatCount_;
        for (size_t p = 1; p < parts.size(); ++p)
            if (!parts[p].empty())
                AddField(parts[0], static_cast<int32_t>(p) - 1, parts[p], 1.0f, 0.0f);
    }
    return true;
}

void NmeaParser::ConfigureFromKeys(const std::map<std::wstring, std::wstring>& keys,
                                   const std::vector<std::wstring>& suffixes)
{
    auto find = [&](const std::wstring& name) -> const std::wstring* {
        const auto it = keys.find(name);
        return it == keys.end() ? nullptr : &it->second;
    };
    const std::tuple<const wchar_t*, std::wstring*, const wchar_t*> delimiters[] = {
        {L"StartDelimiter", &startDelimiter_, L"$"},
        {L"EndDelimiter", &endDelimiter_, L"\r\n"},
        {L"ChecksumDelimiter", &checksumDelimiter_, L"*"},
        {L"FieldDelimiter", &fieldDelimiter_, L","}};
    // A missing key sets the default beside it instead of keeping the earlier delimiter, so the
    // result does not depend on what was configured before.
    for (const auto& [name, delimiter, fallback] : delimiters) {
        const std::wstring* value = find(name);
        *delimiter = value ? DecodeEscapes(*value) : std::wstring(fallback);
    }
    ifos_ = false;
    ClearFormats();
    buffer_.clear();
    for (size_t i = 1; i <= suffixes.size(); ++i) {
        // The suffix goes with the position: suffixes "A" and "B" make the loop look for Input1A
        // and then Input2B. The same suffix is added to the multiplier and offset keys of that
        // input's fields.
        const std::wstring& suffix = suffixes[i - 1];
        const std::wstring* input = find(L"Input" + std::to_wstring(i) + suffix);
        if (!input)
            break;
        const std::vector<std::wstring> parts = SplitList(DecodeEscapes(*input));
        if (parts.empty() || !AddFormat(parts[0], static_cast<int32_t>(parts.size()) - 1, static_cast<int32_t>(i)))
            continue;
        ++formatCount_;
        for (size_t p = 1; p < parts.size(); ++p) {
            if (parts[p].empty())
                continue;
            const std::wstring* multiplier = find(parts[p] + L"Multiplier" + suffix);
            const std::wstring* offset = find(parts[p] + L"Offset" + suffix);
            AddField(parts[0], static_cast<int32_t>(p) - 1, parts[p],
                     multiplier ? ParseFloatOr(*multiplier, 1.0f) : 1.0f, offset ? ParseFloatOr(*offset, 0.0f) : 0.0f);
        }
    }
}

bool NmeaParser::AddFormat(const std::wstring& sentenceName, int32_t fieldCount, int32_t inputNumber)
{
    // The first layout given for a sentence name wins; a later one changes nothing.
    if (formats_.count(sentenceName))
        return false;
    NmeaFormat& format = formats_[sentenceName];
    format.sentenceName = sentenceName;
    format.fieldCount = fieldCount;
    format.inputNumber = inputNumber;
    return true;
}

bool NmeaParser::AddField(const std::wstring& sentenceName, int32_t index, const std::wstring& fieldName,
                          float multiplier, float offset)
{
    const auto format = formats_.find(sentenceName);
    // A field name belongs to one sentence only. When a second sentence lists it too, that
    // position stays unmapped there and the first sentence remains the source of the value.
    if (format == formats_.end() || fields_.count(fieldName) || index < 0 || index >= format->second.fieldCount)
        return false;
    NmeaField& field = fields_[fieldName];
    field.sentenceName = sentenceName;
    field.fieldName = fieldName;
    field.multiplier = multiplier;
    field.offset = offset;
    // The format keeps the address of the field's entry, so entries of fields_ must stay in place
    // while others are added.
    format->second.fields[index] = &field;
    return true;
}

const NmeaFormat* NmeaParser::FindFormat(const std::wstring& sentenceName) const
{
    const auto it = formats_.find(sentenceName);
    return it == formats_.end() ? nullptr : &it->second;
}

const NmeaField* NmeaParser::FindField(const std::wstring& fieldName) const
{
    const auto it = fields_.find(fieldName);
    return it == fields_.end() ? nullptr : &it->second;
}

void NmeaParser::ResetCounters()
{
    // With sequence_ at 0 the next complete sentence of input 1 starts a new run.
    sentenceCounter_ = 0;
    sequence_ = 0;
}

void NmeaParser::Feed(const uint8_t* bytes, size_t count)
{
    // TakeSentences relies on delimiters that are not empty: an empty one is found at every
    // position, and startLength - 1 would wrap around. Bytes that arrive before the delimiters are
    // set are dropped.
    if (startDelimiter_.empty() || endDelimiter_.empty() || checksumDelimiter_.empty()) {
        buffer_.clear();
        return;
    }
    // NMEA text is one character per byte. It holds no zero byte: one cuts the sentence in
    // progress, which is dropped, wherever the chunks happen to end.
    buffer_.reserve(buffer_.size() + count);
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] == 0) {
            // Sentences completed before the zero byte are still taken; only the unfinished rest
            // is lost.
            TakeSentences();
            buffer_.clear();
            continue;
        }
        buffer_ += plat::CodePageToWide(bytes[i]);
    }
    TakeSentences();
}

void NmeaParser::TakeSentences()
{
    // Every decision depends on the characters of the stream alone, never on where a chunk
    // ended: a sentence waits only while its end could still arrive within the limit.
    const std::wstring_view text(buffer_);
    const size_t startLength = startDelimiter_.size();
    const size_t endLength = endDelimiter_.size();
    // The limit counts from the start delimiter and leaves room for a complete end delimiter
    // behind the longest text allowed.
    const size_t window = kMaxPendingWithoutEnd + endLength;
    size_t consumed = 0;
    for (;;) {
        const size_t start = text.find(startDelimiter_, consumed);
        // With "$" as start delimiter nothing has to stay; a delimiter of two characters keeps the
        // last one, which the next chunk may complete.
        if (start == std::wstring_view::npos) {
            // What may begin a start delimiter cut between two chunks stays.
            consumed = std::max(consumed, text.size() - std::min(text.size(), startLength - 1));
            break;
        }
        // The end is searched only inside the window, so an overlong sentence is refused even when
        // its end is already in the buffer.
        const std::wstring_view pending = text.substr(start, window);
        const size_t end = pending.find(endDelimiter_, startLength);
        if (end == std::wstring_view::npos) {
            consumed = start;
            // Fewer characters than the window means the end may still come. With consumed at
            // start, the sentence stays in the buffer for the next Feed.
            if (pending.size() < window)
                break;
            // Too long for a sentence: dropped, and the search goes on after its start.
            consumed += startLength;
            continue;
        }
        // Only a checksum delimiter inside this sentence counts. A sentence without one is
        // dropped uncounted.
        const std::wstring_view sentence = pending.substr(0, end);
        const size_t checksum = sentence.find(checksumDelimiter_, startLength);
        if (checksum != std::wstring_view::npos) {
            // The checksum is the exclusive or of the characters between the start and checksum
            // delimiters, without the delimiters themselves.
            uint32_t sum = 0;
            for (size_t i = startLength; i < checksum; ++i)
                sum ^= static_cast<uint32_t>(sentence[i]);
            // Unsigned: a damaged sentence may hold any number of digits here.
            uint32_t written = 0;
            // "4A" is read as 4 * 16 + 10 = 74.
            for (size_t i = checksum + checksumDelimiter_.size(); i < end; ++i)
                written = written * 16u + static_cast<uint32_t>(DigitValue(sentence[i]));
            // A sentence with a wrong checksum changes no field, but it still raises the counter
            // below.
            if (written == sum)
                ParseSentence(sentence.substr(startLength, checksum - startLength));
            ++sentenceCounter_;
        }
        // The end position counts from start, since it was found in the cut-out view.
        consumed = start + end + endLength;
    }
    // The erase waits until the loop is over because text and the views handed to ParseSentence
    // point into buffer_.
    buffer_.erase(0, consumed);
}

void NmeaParser::ParseSentence(std::wstring_view body)
{
    if (fieldDelimiter_.empty())
        return;
    const size_t nameEnd = body.find(fieldDelimiter_);
    // A body without a field delimiter has no fields and is ignored, even if its name is
    // configured.
    if (nameEnd == std::wstring_view::npos)
        return;
    const std::wstring_view name = body.substr(0, nameEnd);
    const auto it = formats_.find(name);
    if (it == formats_.end())
        return;
    NmeaFormat& format = it->second;
    // The fields up to the highest the layout maps, and far enough for the receiver's own
    // no-fix report of an RMC or GGA.
    const size_t wanted =
        std::max<size_t>(format.fields.empty() ? 0 : format.fields.rbegin()->first + 1, kGgaQuality + 1);
    std::vector<std::wstring_view> parts;
    // With 8 as the highest mapped index, nine parts are cut and the rest of the sentence is left
    // alone. Empty parts are stored too, which keeps the later ones at their index.
    for (size_t position = nameEnd + fieldDelimiter_.size(); parts.size() < wanted;) {
        const size_t next = body.find(fieldDelimiter_, position);
        parts.push_back(
            body.substr(position, next == std::wstring_view::npos ? std::wstring_view::npos : next - position));
        if (next == std::wstring_view::npos)
            break;
        position = next + fieldDelimiter_.size();
    }
    // A field the sentence does not reach is no value of this fix, not the previous
    // sentence's, and the fix misses it.
    bool complete = true;
    for (auto& [index, field] : format.fields) {
        if (static_cast<size_t>(index) < parts.size()) {
            field->text.assign(parts[static_cast<size_t>(index)]);
            // A field that is reached but empty counts as present; HasValue tells it from one that
            // holds something.
            field->present = true;
        } else {
            field->text.clear();
            field->present = false;
            complete = false;
        }
    }
    // The flag is set anew by each sentence of this format, so a later good one clears it. IFOS
    // input is not judged.
    format.noFix = !ifos_ && SaysNoFix(name, parts);
    const uint32_t n = static_cast<uint32_t>(format.inputNumber);
    // Input number 0 takes no part in the sequence.
    if (n == 0)
        return;
    // The sequence holds the number of the last input received in unbroken order from 1. Inputs 1,
    // 2, 3 take it to 3; a 3 straight after a 1 sets it to 0, and a 1 starts over at 1. An
    // incomplete sentence breaks the run whatever its number.
    if (!complete)
        sequence_ = 0;
    else
        sequence_ = sequence_ == n - 1 ? n : (n == 1 ? 1 : 0);
}

bool NmeaParser::HasValue(const std::wstring& name) const
{
    // White space alone is no value, although ParseDecimal would read it as 0.
    const NmeaField* field = FindField(name);
    return field && field->present &&
           std::any_of(field->text.begin(), field->text.end(), [](wchar_t c) { return !IsSpace(c); });
}

bool NmeaParser::ReceiverReportsNoFix() const
{
    // One format whose latest sentence denies the fix is enough, even if another reports a good
    // one.
    return std::any_of(formats_.begin(), formats_.end(), [](const auto& format) { return format.second.noFix; });
}

bool NmeaParser::GetText(const std::wstring& name, std::wstring& out) const
{
    const NmeaField* field = FindField(name);
    if (!field || !field->present)
        return false;
    // An empty field clears the caller's text and returns false, while an unknown or absent field
    // leaves that text untouched.
    out = field->text;
    return !out.empty();
}

bool NmeaParser::ReadNumber(const std::wstring& name, double& value, const NmeaField*& field) const
{
    // The field is handed back so that the caller can apply its multiplier and offset; the value
    // itself is still unscaled.
    field = FindField(name);
    return field && field->present && ParseDecimal(field->text, value);
}

bool NmeaParser::GetInt(const std::wstring& name, int32_t& out) const
{
    double value = 0.0;
    const NmeaField* field = nullptr;
    if (!ReadNumber(name, value, field))
        return false;
    // Scaled before the cut: 12.7 knots are 23 km/h, not 12 knots scaled to 22.
    const double scaled = value * field->multiplier + field->offset;
    // Converting a number outside the int range is undefined, so it is refused first. The negated
    // comparison also refuses NaN, which no comparison accepts.
    if (!(std::fabs(scaled) < 2147483647.0))
        return false;
    out = static_cast<int32_t>(scaled);
    return true;
}

bool NmeaParser::GetFloat(const std::wstring& name, float& out) const
{
    double value = 0.0;
    const NmeaField* field = nullptr;
    if (!ReadNumber(name, value, field))
        return false;
    out = static_cast<float>(value) * field->multiplier + field->offset;
    return true;
}

bool NmeaParser::GetCoordinate(const std::wstring& name, float& out) const
{
    // An empty field is no coordinate: read as 0 it put the vehicle at 0 degrees, 0 degrees.
    float v = 0.0f;
    if (!HasValue(name) || !GetFloat(name, v))
        return false;
    // IFOS coordinates are taken as they are, without splitting off minutes.
    if (ifos_) {
        out = v;
        return true;
    }
    // The text packs degrees and minutes together: 4807.038 gives 48 degrees, and the remaining
    // 7.038 minutes times 1/60 make about 48.1173. The hemisphere is not looked at here.
    const float degrees = std::floor(v * 0.01f);
    out = degrees + (v - degrees * 100.0f) * 0.016666668f;
    return true;
}

bool NmeaParser::GetTriple(const std::wstring& name, int16_t& first, int16_t& second, int16_t& third) const
{
    const NmeaField* field = FindField(name);
    // Six characters are needed because the pairs are read at offsets 0, 2 and 4. An absent field
    // was cleared and fails here too.
    if (!field || field->text.size() < 6)
        return false;
    auto pair = [&](size_t at) {
        int16_t value = 0;
        // "123519" gives 12, 35 and 19. A pair ends at its first character that is no digit, so
        // "1x" reads as 1; the ranges are left to the caller.
        for (size_t i = at; i < at + 2 && IsDigit(field->text[i]); ++i)
            value = static_cast<int16_t>(value * 10 + (field->text[i] - L'0'));
        return value;
    };
    first = pair(0);
    second = pair(2);
    third = pair(4);
    return true;
}

bool NmeaParser::GetDate(const std::wstring& name, int16_t& day, int16_t& month, int16_t& year) const
{
    std::wstring text;
    // Exactly six digits are required, since the lambda below indexes and converts them without
    // further checks.
    if (!GetText(name, text) || text.size() != 6 || !std::all_of(text.begin(), text.end(), IsDigit))
        return false;
    auto pair = [&](size_t at) { return static_cast<int32_t>((text[at] - L'0') * 10 + (text[at + 1] - L'0')); };
    const int32_t d = pair(0), m = pair(2), y = pair(4);
    // The full year is needed only to settle 29 February. "290200" passes because 2000 is a leap
    // year, and the year goes out as the two digits 0.
    if (m < 1 || m > 12 || d < 1 || d > DaysInMonth(m, FullYear(y)))
        return false;
    day = static_cast<int16_t>(d);
    month = static_cast<int16_t>(m);
    year = static_cast<int16_t>(y);
    return true;
}

bool NmeaParser::TimeOfDay(const std::wstring& name, int32_t& hour, int32_t& minute, int32_t& second) const
{
    if (!ifos_) {
        int32_t v = 0;
        // The value check comes first because an empty field would read as 0, which is midnight.
        if (!HasValue(name) || !GetInt(name, v) || v < 0)
            return false;
        // Dividing the number makes lost leading zeros harmless: 90507 is 9:05:07. Any fraction of
        // a second was already cut off by GetInt.
        hour = v / 10000;
        minute = v % 10000 / 100;
        second = v % 100;
        return IsTimeOfDay(hour, minute, second);
    }
    // "hh:mm:ss.s"; parts a shorter text lacks count as 0.
    std::wstring text;
    if (!GetText(name, text))
        return false;
    auto number = [&](size_t at, size_t count) {
        int32_t value = 0;
        for (size_t i = at; i < at + count && i < text.size() && IsDigit(text[i]); ++i)
            value = value * 10 + (text[i] - L'0');
        return value;
    };
    hour = number(0, 2);
    // The minutes start at index 3, behind the separator at index 2, which is skipped without
    // being checked.
    minute = number(3, 2);
    second = 0;
    if (text.size() > 6) {
        std::wstring rest = text.substr(6);
        // A comma is accepted as decimal sign, but ParseDecimal knows only the point.
        for (wchar_t& c : rest)
            if (c == L',')
                c = L'.';
        double value = 0.0;
        size_t digits = 0;
        while (digits < rest.size() && (IsDigit(rest[digits]) || rest[digits] == L'.' || rest[digits] == L'-'))
            ++digits;
        if (!ParseDecimal(std::wstring_view(rest).substr(0, digits), value))
            return false;
        // Checked before the conversion: a number past the range has no int. Rounded half
        // up, anything from 60.5 on is no second of a minute.
        if (!(value >= 0.0 && value < 60.5))
            return false;
        // 59.5 becomes second 60, which IsTimeOfDay accepts; nothing is carried into the minute.
        second = static_cast<int32_t>(std::floor(value + 0.5));
    }
    return IsTimeOfDay(hour, minute, second);
}

bool NmeaParser::GetTime(const std::wstring& name, uint32_t& out) const
{
    int32_t hour = 0, minute = 0, second = 0;
    if (!TimeOfDay(name, hour, minute, second))
        return false;
    const int64_t timeOfDay = int64_t{hour} * 3600 + minute * 60 + second;

    int16_t day = 0, month = 0, year = 0;
    int64_t date = 0;
    // A valid date in the sentence takes precedence, and the clock is not consulted.
    if (GetDate(kUtcDate, day, month, year)) {
        plat::SystemTime calendar;
        calendar.year = static_cast<uint16_t>(FullYear(year));
        calendar.month = static_cast<uint16_t>(month);
        calendar.day = static_cast<uint16_t>(day);
        date = plat::SystemTimeToUnixTime(calendar);
    } else if (HasValue(kUtcDate)) {
        return false; // the sentence states a date, but one that names no day
    } else {
        // Without a date the fix lies within half a day of the clock: just before midnight
        // on the clock's next day the fix still belongs to the day before.
        const int64_t now = plat::GetUnixTime();
        // The remainder is brought into 0 to 86399 even for a negative clock value, so today is
        // the midnight at or before now.
        const int64_t today = now - ((now % 86400) + 86400) % 86400;
        date = today;
        // With the clock at 00:00:10 and a fix at 23:59:58, today's date would be 86388 seconds
        // off and yesterday's only 12, so yesterday is taken.
        for (const int64_t candidate : {today - 86400, today + 86400})
            if (std::llabs(candidate + timeOfDay - now) < std::llabs(date + timeOfDay - now))
                date = candidate;
    }
    const int64_t seconds = date + timeOfDay;
    // The result must fit the unsigned 32-bit output; anything outside is refused instead of
    // wrapping.
    if (seconds < 0 || seconds > 0xFFFFFFFFll)
        return false;
    out = static_cast<uint32_t>(seconds);
    return true;
}

bool NmeaParser::SetText(const std::wstring& name, const std::wstring& text)
{
    const auto it = fields_.find(name);
    // The setters fill only fields the layout maps and report any other name with false.
    if (it == fields_.end())
        return false;
    it->second.text = text;
    it->second.present = true;
    return true;
}

bool NmeaParser::SetInt(const std::wstring& name, int32_t value, const char* format)
{
    const auto it = fields_.find(name);
    if (it == fields_.end())
        return false;
    const NmeaField& field = it->second;
    // The reverse of GetInt: the offset is taken off before the division. With multiplier 1.852,
    // 23 becomes 12.4 and is stored as 12. The format must suit an int32_t.
    it->second.text =
        Format(format, static_cast<int32_t>((static_cast<float>(value) - field.offset) / field.multiplier));
    it->second.present = true;
    return true;
}

bool NmeaParser::SetFloat(const std::wstring& name, float value, const char* format)
{
    const auto it = fields_.find(name);
    if (it == fields_.end())
        return false;
    const NmeaField& field = it->second;
    // The value is passed as a double, so the format must be one for floating point.
    it->second.text = Format(format, static_cast<double>((value - field.offset) / field.multiplier));
    it->second.present = true;
    return true;
}

bool NmeaParser::SetTime(const std::wstring& name, uint32_t seconds)
{
    const auto it = fields_.find(name);
    if (it == fields_.end())
        return false;
    const CalendarTime* time = UnixTimeToCalendar(&seconds);
    if (!time)
        return false;
    char text[32];
    // Writes six digits without separators, the form TimeOfDay reads when the type is not IFOS.
    std::snprintf(text, sizeof text, "%02d%02d%02d", time->hour, time->minute, time->second);
    it->second.text = plat::CodePageToWide(text);
    it->second.present = true;
    return true;
}

bool NmeaParser::SetCoordinate(const std::wstring& name, float degrees)
{
    const auto it = fields_.find(name);
    if (it == fields_.end())
        return false;
    // The reverse of GetCoordinate: 48.5 gives whole 48 and 30 minutes, stored as "4830.0000".
    // Shorter numbers are padded with leading blanks, which ParseDecimal skips.
    const float whole = std::floor(degrees);
    it->second.text = Format("%9.4f", static_cast<double>((degrees - whole) * 60.0f + whole * 100.0f));
    it->second.present = true;
    return true;
}

bool NmeaParser::BuildSentence(int32_t inputNumber, std::wstring& out) const
{
    for (const auto& [name, format] : formats_) {
        // The first format with this input number is used; when there is none, the caller's text
        // stays unchanged.
        if (format.inputNumber != inputNumber)
            continue;
        std::wstring text = format.sentenceName;
        for (int32_t i = 0; i < format.fieldCount; ++i) {
            // The delimiter is written for unmapped positions as well, so the later fields keep
            // their index. Three fields with only index 1 mapped to "x" give "NAME,,x,".
            text += fieldDelimiter_;
            const auto field = format.fields.find(i);
            if (field != format.fields.end())
                text += field->second->text;
        }
        // The sum covers the name through the last field, the same stretch TakeSentences checks,
        // which is why the start delimiter is put in front only at the end.
        uint32_t sum = 0;
        for (const wchar_t c : text)
            sum ^= static_cast<uint32_t>(c);
        static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
        text += checksumDelimiter_;
        // Two upper-case digits, high half first: 74 is written as "4A".
        text += kHex[(sum >> 4) & 0xF];
        text += kHex[sum & 0xF];
        text += endDelimiter_;
        out = startDelimiter_ + text;
        return true;
    }
    return false;
}
