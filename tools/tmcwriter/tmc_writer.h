#pragma once
// Writes what the TMC subsystem reads: the version file, location and event tables of a
// TMC folder, and recorded receiver streams (RDS groups and GPS sentences) as the replay
// tuner plays them, with the groups a TMC station sends built from plain values.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/tmc_tuner.h"

namespace tmcwriter {

struct VersionFields {
    std::string version = "1.0";
    int32_t table = 1;
    int32_t country = 13;
    int32_t language = 0;
};

// The country's road sign text and road number prefixes; written only when given.
struct CountryFields {
    std::string code;
    std::string motorwayPrefixes; // comma separated
    std::string mainRoadPrefixes;
};

struct LocationRow {
    uint16_t code = 0;
    char type = 'P';
    double lat = 0, lon = 0;
    uint16_t negative = 0, positive = 0;
    // Map link ids with the direction they are driven in: true along the link's points.
    std::vector<std::pair<uint32_t, bool>> positiveLinks, negativeLinks;
    std::string name;
};

// The road number and location texts of a location row; a row with one has the five later
// fields, the others keep the nine.
struct LocationRoad {
    std::string roadNumber;
    std::vector<std::string> texts; // up to four
};

struct EventRow {
    uint16_t code = 0;
    uint8_t updateClass = 1;
    std::string flags = "-"; // B both directions, D detour, C cancels
    std::string speed = "-"; // km/h, "a-b", or "-"
    std::string text;
};

std::string FormatVersion(const VersionFields& version, const CountryFields& country = {});
// roads: by location code.
std::string FormatLocations(const std::vector<LocationRow>& locations,
                            const std::map<uint16_t, LocationRoad>& roads = {});
std::string FormatEvents(const std::vector<EventRow>& events);
// A small table of common events: queues, closures, roadworks and their ends.
std::vector<EventRow> StandardEvents();

// Groups a TMC station sends. The blocks B carry traffic programme 1 and type 0.
plat::TunerRecord NameGroup(uint16_t pi, const std::string& name, unsigned segment); // 0A
std::vector<plat::TunerRecord> NameGroups(uint16_t pi, const std::string& name);
plat::TunerRecord SystemInfoGroup(uint16_t pi, int32_t table); // 3A
struct MessageFields {
    uint16_t event = 0;
    uint16_t location = 0;
    uint8_t extent = 0;
    bool negative = false;
    bool diversion = false;
    uint8_t duration = 0;
    std::vector<uint16_t> additionalEvents; // makes it a multi-group message
    uint8_t continuity = 1;                 // of a multi-group message, 1 to 6
};
// A single-group message, or the groups of a multi-group message.
std::vector<plat::TunerRecord> MessageGroups(uint16_t pi, const MessageFields& message);

// The recorded file form of the records, each at its time.
std::string FormatRecording(const std::vector<plat::TunerRecord>& records);
// Through a temporary file beside it; false on failure.
bool WriteFile(const std::string& hostPath, const std::string& content);

} // namespace tmcwriter
