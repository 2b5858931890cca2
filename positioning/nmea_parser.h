#pragma once
// The configurable NMEA parser: which sentences form a fix, which of their comma-separated
// fields carry which value and the scale of each value all come from configuration. A fix is
// complete when the sentences of all inputs arrived in input order, each with a correct
// checksum. The same layout writes a position back as sentences.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class ParserConfig;

// "^" and two hexadecimal digits stand for one character ("^0D^0A": carriage return, line
// feed); a doubled "^" or a "^" near the end stops decoding, the rest stays as written.
std::wstring DecodeEscapes(const std::wstring& text);
// Parts of a list cut at every comma; a comma at the very end adds no empty part.
std::vector<std::wstring> SplitList(const std::wstring& text);

struct NmeaField {
    std::wstring sentenceName;
    std::wstring fieldName;
    float multiplier = 1.0f;
    float offset = 0.0f;
    std::wstring text; // of the last parsed sentence, or set for writing
    // The last sentence of its format reached this field (or the text was set for writing);
    // a field a short sentence leaves out is no value of this fix.
    bool present = false;
};

struct NmeaFormat {
    std::wstring sentenceName;
    int32_t fieldCount = 0; // list entries after the sentence name
    int32_t inputNumber = 0;
    std::map<int32_t, NmeaField*> fields; // index after the name -> the parser's field
    // The last sentence of this format said the receiver has no fix (an RMC status other
    // than "A", a GGA quality of 0 or none), whatever its other fields hold.
    bool noFix = false;
};

// Hours 0 to 23, minutes 0 to 59, seconds 0 to 60 (a leap second).
bool IsTimeOfDay(int32_t hour, int32_t minute, int32_t second);

class NmeaParser {
public:
    NmeaParser() = default;
    NmeaParser(const NmeaParser&) = delete;
    NmeaParser& operator=(const NmeaParser&) = delete;

    bool ConfigureFromIni(const std::wstring& path, const std::wstring& section);
    bool ConfigureFromObject(const ParserConfig& config);
    // Keys "Input<n><suffix n>", "<field>Multiplier<suffix n>", "<field>Offset<suffix n>" and
    // the delimiters; an absent delimiter key sets the default.
    void ConfigureFromKeys(const std::map<std::wstring, std::wstring>& keys, const std::vector<std::wstring>& suffixes);

    bool AddFormat(const std::wstring& sentenceName, int32_t fieldCount, int32_t inputNumber);
    bool AddField(const std::wstring& sentenceName, int32_t index, const std::wstring& fieldName, float multiplier,
                  float offset);

    // Assembles sentences from the bytes and parses those with a correct checksum. The
    // result does not depend on how the stream is cut into chunks.
    void Feed(const uint8_t* bytes, size_t count);

    // The field came with the last sentence of its format and holds more than white space.
    // An empty field is no value, although GetInt and GetFloat read it as 0.
    bool HasValue(const std::wstring& name) const;
    // The last sentence of some format said the receiver has no fix.
    bool ReceiverReportsNoFix() const;

    bool GetText(const std::wstring& name, std::wstring& out) const;
    // The number with its fraction, scaled, then cut to its integer part.
    bool GetInt(const std::wstring& name, int32_t& out) const;
    bool GetFloat(const std::wstring& name, float& out) const;
    // Degrees from ddmm.mmmm (plain degrees in the IFOS dialect); an empty field is none.
    bool GetCoordinate(const std::wstring& name, float& out) const;
    // Seconds since 1970 of the field's time of day on the fix's date: the "utcdate" field's
    // date when it holds one, else the date that puts the time nearest the device's clock.
    // False for an empty or impossible time, or a date that names no day.
    bool GetTime(const std::wstring& name, uint32_t& out) const;
    // Characters 1-2, 3-4 and 5-6 as numbers.
    bool GetTriple(const std::wstring& name, int16_t& first, int16_t& second, int16_t& third) const;
    // Six digits ddmmyy naming a real day (years from 80 on of the last century).
    bool GetDate(const std::wstring& name, int16_t& day, int16_t& month, int16_t& year) const;

    bool SetText(const std::wstring& name, const std::wstring& text);
    bool SetInt(const std::wstring& name, int32_t value, const char* format);
    bool SetFloat(const std::wstring& name, float value, const char* format);
    bool SetTime(const std::wstring& name, uint32_t seconds);
    bool SetCoordinate(const std::wstring& name, float degrees);

    bool BuildSentence(int32_t inputNumber, std::wstring& out) const;

    // Counters of the fix in progress.
    void ResetCounters();
    void ClearReceiveBuffer() { buffer_.clear(); }
    bool IsComplete() const { return formatCount_ != 0 && sequence_ == formatCount_ && sentenceCounter_ != 0; }
    uint32_t SentenceCounter() const { return sentenceCounter_; }
    uint32_t FormatCount() const { return formatCount_; }
    uint32_t SequenceNumber() const { return sequence_; }
    void SetSequenceNumber(uint32_t value) { sequence_ = value; }
    bool IsIfos() const { return ifos_; }
    const std::wstring& SectionName() const { return sectionName_; }
    size_t ReceiveBufferSize() const { return buffer_.size(); }
    const NmeaFormat* FindFormat(const std::wstring& sentenceName) const;
    const NmeaField* FindField(const std::wstring& fieldName) const;

    // A sentence whose end delimiter does not begin within this many characters of its start
    // delimiter is dropped, and the receive buffer never holds much more.
    static constexpr size_t kMaxPendingWithoutEnd = 220;

private:
    void ClearFormats();
    // Takes the complete sentences out of the receive buffer.
    void TakeSentences();
    void ParseSentence(std::wstring_view body); // between start and checksum delimiters
    // The number and the end check shared by the integer and float conversions.
    bool ReadNumber(const std::wstring& name, double& value, const NmeaField*& field) const;
    bool TimeOfDay(const std::wstring& name, int32_t& hour, int32_t& minute, int32_t& second) const;

    bool ifos_ = false;
    std::map<std::wstring, NmeaField, std::less<>> fields_;
    std::map<std::wstring, NmeaFormat, std::less<>> formats_; // searched for every sentence
    std::wstring buffer_;
    uint32_t sentenceCounter_ = 0;
    uint32_t formatCount_ = 0;
    uint32_t sequence_ = 0;
    std::wstring startDelimiter_ = L"$";
    std::wstring checksumDelimiter_ = L"*";
    std::wstring endDelimiter_ = L"\r\n";
    std::wstring fieldDelimiter_ = L",";
    std::wstring sectionName_;
};
