/*
 * Produces the text tables and the simulated receiver stream for TMC traffic messages. The Format
 * functions turn rows into CRLF lines, and the group functions pack names, the table number and
 * messages into the four 16-bit blocks of an RDS group. Groups collected from them go through
 * FormatRecording, and WriteFile stores any of the resulting texts. Nothing is kept between calls,
 * so the caller decides the order of the groups in a recording.
 */
#include "tools/tmcwriter/tmc_writer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace tmcwriter {
namespace {

// Each link is an id with "+" or "-" for its flag: {12, true} and {15, false} give "12+,15-". No
// links give an empty column.
std::string Links(const std::vector<std::pair<uint32_t, bool>>& links)
{
    std::string text;
    for (const auto& [id, along] : links) {
        if (!text.empty())
            text += ',';
        text += std::to_string(id) + (along ? "+" : "-");
    }
    return text;
}

// Always six decimals, so 8.5 becomes "8.500000".
std::string Degrees(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", v);
    return text;
}

plat::TunerRecord Group(uint16_t a, uint16_t b, uint16_t c, uint16_t d)
{
    plat::TunerRecord r;
    r.kind = plat::TunerRecord::Kind::Group;
    r.blocks[0] = a;
    r.blocks[1] = b;
    r.blocks[2] = c;
    r.blocks[3] = d;
    return r;
}

// Bit 10 of the second block, set in all the groups built here.
constexpr uint16_t kTrafficProgramme = 0x0400;

} // namespace

// The first four lines are always written; the country lines are left out when their value is
// empty.
std::string FormatVersion(const VersionFields& v, const CountryFields& country)
{
    std::string text = "Version=" + v.version + "\r\nTable=" + std::to_string(v.table) +
                       "\r\nCountry=" + std::to_string(v.country) + "\r\nLanguage=" + std::to_string(v.language) +
                       "\r\n";
    if (!country.code.empty())
        text += "CountryCode=" + country.code + "\r\n";
    if (!country.motorwayPrefixes.empty())
        text += "MotorwayPrefixes=" + country.motorwayPrefixes + "\r\n";
    if (!country.mainRoadPrefixes.empty())
        text += "MainRoadPrefixes=" + country.mainRoadPrefixes + "\r\n";
    return text;
}

std::string FormatLocations(const std::vector<LocationRow>& locations, const std::map<uint16_t, LocationRoad>& roads)
{
    std::string text = "# code\ttype\tlat\tlon\tnegative\tpositive\tlinks to positive\tlinks to negative\tname\r\n";
    for (const LocationRow& l : locations) {
        text += std::to_string(l.code) + "\t" + std::string(1, l.type) + "\t" + Degrees(l.lat) + "\t" + Degrees(l.lon) +
                "\t" + std::to_string(l.negative) + "\t" + std::to_string(l.positive) + "\t" + Links(l.positiveLinks) +
                "\t" + Links(l.negativeLinks) + "\t" + l.name;
        // A location with a road gets five more columns: the road number and exactly four texts,
        // where missing ones are empty and extra ones are dropped. Other rows end after the name.
        const auto road = roads.find(l.code);
        if (road != roads.end()) {
            text += "\t" + road->second.roadNumber;
            for (size_t i = 0; i < 4; ++i)
                text += "\t" + (i < road->second.texts.size() ? road->second.texts[i] : std::string());
        }
        text += "\r\n";
    }
    return text;
}

std::string FormatEvents(const std::vector<EventRow>& events)
{
    std::string text = "# code\tupdate class\tflags\tspeed\ttext\r\n";
    for (const EventRow& e : events)
        text += std::to_string(e.code) + "\t" + std::to_string(e.updateClass) + "\t" + e.flags + "\t" + e.speed + "\t" +
                e.text + "\r\n";
    return text;
}

// "-" stands for no flags or no speed, and a speed may be a range. The rows flagged "C" share the
// update class of the events they end: 625 "road reopened" has class 5 like 401 "closed".
std::vector<EventRow> StandardEvents()
{
    return {
        {1, 1, "-", "40", "traffic problem"},
        {101, 1, "D", "0-10", "stationary traffic"},
        {108, 1, "-", "10-30", "queuing traffic"},
        {115, 1, "C", "-", "traffic congestion cleared"},
        {401, 5, "D", "0", "closed"},
        {402, 5, "BD", "0", "closed in both directions"},
        {625, 5, "C", "-", "road reopened"},
        {701, 11, "-", "30", "roadworks"},
        {799, 11, "C", "-", "roadworks cleared"},
        {1477, 12, "-", "-", "speed check"},
    };
}

// Carries two of the name's eight characters, after the name is padded with spaces or cut to
// eight. For "RADIO", segment 1 gives "DI", 0x4449. The casts to uint8_t keep a character above
// 0x7F from spreading its sign into the upper byte.
plat::TunerRecord NameGroup(uint16_t pi, const std::string& name, unsigned segment)
{
    std::string padded = name;
    padded.resize(8, ' ');
    segment &= 3;
    const uint16_t d = uint16_t(uint8_t(padded[segment * 2]) << 8 | uint8_t(padded[segment * 2 + 1]));
    return Group(pi, uint16_t(0x0000 | kTrafficProgramme | segment), 0xE0CD, d);
}

// A full name takes four groups, segments 0 to 3 in order.
std::vector<plat::TunerRecord> NameGroups(uint16_t pi, const std::string& name)
{
    std::vector<plat::TunerRecord> groups;
    for (unsigned s = 0; s < 4; ++s)
        groups.push_back(NameGroup(pi, name, s));
    return groups;
}

// Six bits hold the table number, so it must be 0 to 63. Table 25 gives 25 << 6 | 15 = 0x64F.
plat::TunerRecord SystemInfoGroup(uint16_t pi, int32_t table)
{
    // TMC in group 8A; variant 0 with the table number, scope: international, national,
    // regional and urban messages.
    const uint16_t c = uint16_t((uint32_t(table) & 0x3F) << 6 | 0x000F);
    // 16 is group type 8 with version bit 0 (8 * 2), the type that MessageGroups sends; the two
    // must stay in step.
    return Group(pi, uint16_t(0x3000 | kTrafficProgramme | 16), c, 0xCD46);
}

std::vector<plat::TunerRecord> MessageGroups(uint16_t pi, const MessageFields& m)
{
    const uint16_t b8 = 0x8000 | kTrafficProgramme;
    if (m.additionalEvents.empty()) {
        // Event in bits 0 to 10, extent in 11 to 13, direction in 14, diversion in 15. Event 701
        // with extent 2 and no flags gives 0x1000 | 0x2BD = 0x12BD.
        const uint16_t c =
            uint16_t((m.diversion ? 0x8000 : 0) | (m.negative ? 0x4000 : 0) | (m.extent & 7) << 11 | (m.event & 0x7FF));
        return {Group(pi, uint16_t(b8 | 0x08 | (m.duration & 7)), c, m.location)};
    }
    // With additional events the low three bits of block 2 carry the continuity index, the same in
    // all groups of the message, and bit 15 of block 3 marks the first group. Duration and
    // diversion lose their places there and move into the free format.
    const uint8_t ci = uint8_t(m.continuity & 7);
    std::vector<plat::TunerRecord> groups;
    groups.push_back(Group(pi, uint16_t(b8 | ci),
                           uint16_t(0x8000 | (m.negative ? 0x4000 : 0) | (m.extent & 7) << 11 | (m.event & 0x7FF)),
                           m.location));
    // Free format: duration label first when given, then each additional event.
    std::vector<bool> bits;
    // Appends the low n bits of v, highest first, the order in which they are packed below.
    auto put = [&](uint32_t v, int n) {
        for (int i = n - 1; i >= 0; --i)
            bits.push_back(((v >> i) & 1) != 0);
    };
    if (m.duration != 0) {
        put(0, 4);
        put(m.duration & 7, 3);
    }
    if (m.diversion) {
        put(1, 4);
        put(5, 3);
    }
    // A 4-bit label and an 11-bit event, 15 bits per event.
    for (uint16_t e : m.additionalEvents) {
        put(9, 4);
        put(e & 0x7FF, 11);
    }
    // Rounds up to groups of 28 bits: a duration (7 bits) and two events (30) make 37 bits, so two
    // groups. The zero padding lets the loop below read 28 bits for each group.
    const size_t count = (bits.size() + 27) / 28;
    bits.resize(count * 28, false);
    for (size_t g = 0; g < count; ++g) {
        uint32_t word = 0;
        for (size_t i = 0; i < 28; ++i)
            word = word << 1 | (bits[g * 28 + i] ? 1u : 0u);
        // Counts the groups still to come, so the last one has 0; two groups get 1 and 0.
        const uint16_t gsi = uint16_t(count - 1 - g);
        // The upper 12 of the 28 bits fit below the group count in bits 12 and 13. Bit 14 marks
        // the first of these groups, and bit 15 stays clear, unlike in the group before them.
        const uint16_t c = uint16_t((g == 0 ? 0x4000 : 0) | (gsi & 3) << 12 | (word >> 16));
        groups.push_back(Group(pi, uint16_t(b8 | ci), c, uint16_t(word & 0xFFFF)));
    }
    return groups;
}

std::string FormatRecording(const std::vector<plat::TunerRecord>& records)
{
    std::string text = "# recorded TMC receiver stream\r\n";
    for (const plat::TunerRecord& r : records)
        text += plat::FormatRecordedLine(r) + "\r\n";
    return text;
}

bool WriteFile(const std::string& hostPath, const std::string& content)
{
    const std::filesystem::path path(hostPath);
    std::error_code ec;
    // A bare file name has no parent to create. An error here is not looked at, because opening
    // the file then fails.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        // The flush brings out write errors, such as a full disk, before the rename replaces the
        // old file.
        if (!out.write(content.data(), std::streamsize(content.size())) || !out.flush())
            return false;
    }
    std::filesystem::rename(temporary, path, ec);
    return !ec;
}

} // namespace tmcwriter
