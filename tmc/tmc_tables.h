#pragma once
// The TMC tables of a map: "TmcVersion.txt" (table number, country, default language), the
// location table "Locations.txt" and an event table per language "Events<n>.txt". All are
// UTF-8 text, one record a line, fields separated by tabs; "#" lines are comments. A table
// is looked for in the map's TMC folder first, then in the program's.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tmc/tmc_message.h"

// Errors (component 17).
constexpr int32_t kTmcComponent = 17;
constexpr int32_t kTmcNoTables = 1; // no version file or location table found
constexpr int32_t kTmcDamagedVersion = 2;
constexpr int32_t kTmcDamagedLocations = 3;
constexpr int32_t kTmcNoEvents = 4; // no event table for the language or the default
constexpr int32_t kTmcDamagedEvents = 5;
constexpr int32_t kTmcNoRetrievalEngine = 6;
constexpr int32_t kTmcDamagedTables = 7; // a file differs from the map's file list

struct TmcVersionInfo {
    std::wstring version;
    int32_t table = 0;        // location table number 1 to 63
    int32_t country = 0;      // country code 1 to 15
    int32_t language = 0;     // language of the default event table
    std::wstring countryCode; // the country's short text on road signs, empty unknown
    // Road numbers starting with one of these are motorways and main roads.
    std::vector<std::wstring> motorwayPrefixes;
    std::vector<std::wstring> mainRoadPrefixes;
};

// Road classes of a road number.
constexpr uint8_t kTmcRoadMotorway = 0;
constexpr uint8_t kTmcRoadMain = 1;
constexpr uint8_t kTmcRoadOther = 2;
uint8_t TmcRoadClass(const TmcVersionInfo& version, const std::wstring& roadNumber);

// Direction codes of a link word (bits 30 and 31).
constexpr uint32_t kLinkAlong = 1; // along the link's points
constexpr uint32_t kLinkEither = 2;
constexpr uint32_t kLinkAgainst = 3;
constexpr uint32_t MakeLinkWord(uint32_t code, uint32_t id)
{
    return code << 30 | (id & 0x0FFFFFFFu);
}

// A location of a location table. Its links and texts lie in the table's own buffers and
// last as long as the table; the texts are UTF-8 as in the file.
struct TmcLocation {
    uint16_t code = 0;
    char type = 'P';         // P point, S segment, A area
    double lat = 0, lon = 0; // degrees
    uint16_t negative = 0;   // neighbour in the negative direction, 0 none
    uint16_t positive = 0;
    // Links from this location to its positive and to its negative neighbour, as driven.
    std::span<const uint32_t> positiveLinks;
    std::span<const uint32_t> negativeLinks;
    std::string_view name;                 // the composed location text
    std::string_view roadNumber;           // empty: none
    std::array<std::string_view, 4> texts; // the location texts shown apart
};

// The locations sorted by code in records of one size, their links and texts each in one
// buffer: a region's tens of thousands of locations need no allocation of their own.
class TmcLocationTable {
public:
    std::optional<TmcLocation> Find(uint16_t code) const;
    size_t size() const { return records_.size(); }
    void clear();

private:
    friend bool ParseLocationTable(std::string_view, TmcLocationTable&, std::string*);
    static constexpr size_t kTextFields = 6; // name, road number, the four texts
    struct Record {
        double lat = 0, lon = 0;
        uint32_t links = 0;                           // the first positive link in links_
        std::array<uint32_t, kTextFields + 1> text{}; // field i is texts_[text[i], text[i + 1])
        uint16_t code = 0, negative = 0, positive = 0;
        uint16_t positiveCount = 0, negativeCount = 0;
        char type = 'P';
    };
    std::vector<Record> records_;
    std::vector<uint32_t> links_;
    std::string texts_;
};

struct TmcEvent {
    uint16_t code = 0;
    uint8_t updateClass = 0;
    bool bothDirections = false;
    bool detour = false;
    bool cancels = false; // ends the messages of its update class at its location
    TmcAvoidance avoidance;
    std::wstring text;
};

// The parsers give false with a line number and reason in error on the first bad line.
bool ParseTmcVersion(std::string_view text, TmcVersionInfo& out, std::string* error = nullptr);
bool ParseLocationTable(std::string_view text, TmcLocationTable& out, std::string* error = nullptr);
bool ParseEventTable(std::string_view text, std::map<uint16_t, TmcEvent>& out, std::string* error = nullptr);

std::wstring EventTableName(int32_t language);

class TmcTables {
public:
    // language -1: the version file's. An event table missing for the language falls back
    // to the default language's. Raises a component 17 error and keeps nothing on failure.
    bool Open(const std::wstring& tmcFolder, const std::wstring& programTmcFolder, int32_t language);
    void Close();
    bool IsOpen() const { return open_; }

    const TmcVersionInfo& Version() const { return version_; }
    int32_t Language() const { return language_; }
    std::optional<TmcLocation> FindLocation(uint16_t code) const { return locations_.Find(code); }
    const TmcEvent* FindEvent(uint16_t code) const;
    size_t LocationCount() const { return locations_.size(); }
    size_t EventCount() const { return events_.size(); }

private:
    bool open_ = false;
    TmcVersionInfo version_;
    int32_t language_ = -1;
    TmcLocationTable locations_;
    std::map<uint16_t, TmcEvent> events_;
};
