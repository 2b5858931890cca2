#pragma once
// Zone files in the tz database's binary format, written in code: for the time zone tests and
// the fuzz seeds. A file of version 2 or later holds the data twice, first with 32-bit times
// (times outside their range are left out there), then with 64-bit times and the footer rule.
#include <cstdint>
#include <string>
#include <vector>

namespace zonetest {

struct ZoneType {
    int32_t utcOffset = 0; // seconds east of UTC
    bool summerTime = false;
    std::string abbreviation;
};

struct ZoneImage {
    char version = '2';               // 0, '2', '3' or '4'
    std::vector<int64_t> transitions; // UTC seconds, ascending
    std::vector<uint8_t> typeIndex;   // one per transition
    std::vector<ZoneType> types;
    uint32_t leapSeconds = 0; // leap second records (zero corrections)
    std::string footer;       // the POSIX TZ rule, without its line feeds
};

inline void PutBe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

inline void PutBe64(std::vector<uint8_t>& out, int64_t v)
{
    PutBe32(out, static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
    PutBe32(out, static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

// One header and its data block, with times of the given size in bytes.
inline void PutBlock(std::vector<uint8_t>& out, const ZoneImage& zone, int timeSize)
{
    std::vector<size_t> kept;
    for (size_t i = 0; i < zone.transitions.size(); ++i) {
        if (timeSize == 8 || (zone.transitions[i] >= INT32_MIN && zone.transitions[i] <= INT32_MAX))
            kept.push_back(i);
    }
    std::string names;
    std::vector<uint8_t> nameIndex;
    for (const ZoneType& type : zone.types) {
        nameIndex.push_back(static_cast<uint8_t>(names.size()));
        names += type.abbreviation;
        names.push_back('\0');
    }
    out.insert(out.end(), {'T', 'Z', 'i', 'f', static_cast<uint8_t>(zone.version)});
    out.insert(out.end(), 15, 0);
    PutBe32(out, static_cast<uint32_t>(zone.types.size())); // UT indicators
    PutBe32(out, static_cast<uint32_t>(zone.types.size())); // standard indicators
    PutBe32(out, zone.leapSeconds);
    PutBe32(out, static_cast<uint32_t>(kept.size()));
    PutBe32(out, static_cast<uint32_t>(zone.types.size()));
    PutBe32(out, static_cast<uint32_t>(names.size()));
    for (size_t i : kept) {
        if (timeSize == 8)
            PutBe64(out, zone.transitions[i]);
        else
            PutBe32(out, static_cast<uint32_t>(static_cast<int32_t>(zone.transitions[i])));
    }
    for (size_t i : kept)
        out.push_back(i < zone.typeIndex.size() ? zone.typeIndex[i] : 0);
    for (size_t i = 0; i < zone.types.size(); ++i) {
        PutBe32(out, static_cast<uint32_t>(zone.types[i].utcOffset));
        out.push_back(zone.types[i].summerTime ? 1 : 0);
        out.push_back(nameIndex[i]);
    }
    out.insert(out.end(), names.begin(), names.end());
    for (uint32_t i = 0; i < zone.leapSeconds; ++i) {
        if (timeSize == 8)
            PutBe64(out, 78796800 + static_cast<int64_t>(i) * 15778800);
        else
            PutBe32(out, static_cast<uint32_t>(78796800 + i * 15778800u));
        PutBe32(out, i + 1);
    }
    out.insert(out.end(), zone.types.size(), 0); // standard indicators
    out.insert(out.end(), zone.types.size(), 0); // UT indicators
}

inline std::vector<uint8_t> WriteZoneFile(const ZoneImage& zone)
{
    std::vector<uint8_t> out;
    PutBlock(out, zone, 4);
    if (zone.version == 0)
        return out;
    PutBlock(out, zone, 8);
    out.push_back('\n');
    out.insert(out.end(), zone.footer.begin(), zone.footer.end());
    out.push_back('\n');
    return out;
}

// Central European Time as the tz database has it from 2024 on: two transitions of 2024 and the
// rule for every later year. Times in UTC: 2024-03-31 01:00 into summer time, 2024-10-27 01:00 out.
inline ZoneImage CentralEurope()
{
    ZoneImage zone;
    zone.types = {{3600, false, "CET"}, {7200, true, "CEST"}};
    zone.transitions = {1711846800, 1729990800};
    zone.typeIndex = {1, 0};
    zone.footer = "CET-1CEST,M3.5.0,M10.5.0/3";
    return zone;
}

} // namespace zonetest
