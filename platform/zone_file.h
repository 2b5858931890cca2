#pragma once
// Time zones from the system's zone files (the tz database's binary format: transitions, their
// local time types, and a rule in POSIX TZ form for the dates after the last transition). The
// files are outside input: every count and offset is checked against the file's size, and a
// damaged file gives no zone. Nothing here reads or changes the host's zone or TZ.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace plat {

// A POSIX TZ rule such as "CET-1CEST,M3.5.0,M10.5.0/3". Offsets are local time minus UTC in
// seconds (POSIX writes them with the opposite sign).
struct PosixZoneRule {
    // One end of summer time: a day of the year and the local time of day it happens at.
    struct Change {
        enum Kind { Julian1, Julian0, MonthWeekDay };
        Kind kind = MonthWeekDay;
        int32_t day = 0;     // Julian1: 1..365 (29 February never counted); Julian0: 0..365
        int32_t month = 0;   // MonthWeekDay: 1..12
        int32_t week = 0;    // 1..5, 5 = the last
        int32_t weekday = 0; // 0 Sunday .. 6 Saturday
        int32_t time = 7200; // seconds after local midnight, -167 h .. 167 h
    };
    int32_t standardOffset = 0;
    bool hasSummerTime = false;
    int32_t summerOffset = 0;
    Change start; // into summer time, in standard local time
    Change end;   // out of it, in summer local time

    int32_t UtcOffsetSeconds(int64_t unixSeconds) const;
};

// Parses a whole TZ rule; false for anything else.
bool ParsePosixZoneRule(std::string_view text, PosixZoneRule& out);

class ZoneRules final : public IZoneRule {
public:
    struct Type {
        int32_t utcOffset = 0; // seconds east of UTC
        bool summerTime = false;
        std::string abbreviation;
    };

    // UTC: no transitions, offset 0.
    ZoneRules();
    // Reads a binary zone file (version 1 to 4); nullopt, with the reason, when it is damaged.
    static std::optional<ZoneRules> Parse(std::span<const uint8_t> bytes, std::string* error = nullptr);

    int32_t UtcOffsetSeconds(int64_t unixSeconds) const override;
    const std::vector<int64_t>& Transitions() const { return transitions_; }
    const std::vector<Type>& Types() const { return types_; }
    bool HasRule() const { return hasRule_; }

private:
    std::vector<int64_t> transitions_; // ascending, UTC seconds
    std::vector<uint8_t> typeIndex_;   // per transition, into types_
    std::vector<Type> types_;          // never empty
    bool hasRule_ = false;             // the footer's rule holds after the last transition
    PosixZoneRule rule_;
};

// Where the zone files lie. Default: /usr/share/zoneinfo (the tzdata package).
void SetZoneFolder(const std::filesystem::path& folder);
std::filesystem::path GetZoneFolder();

// The rules of a tz database name ("CET", "Europe/Berlin") from the zone folder; nullopt, with
// the reason, for a name that is not one (empty, absolute, "." or ".." components, other
// characters), a missing file or a damaged one.
std::optional<ZoneRules> LoadZone(std::string_view name, std::string* error = nullptr);

} // namespace plat
