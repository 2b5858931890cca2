/*
 * Checks the UTC offsets that zone files and POSIX rule strings give at chosen instants, and that
 * what cannot be read gives offset 0. One group reads the system's tzdata. The fixture group
 * writes its own images to a temporary folder, points the reader there and looks the zones up by
 * name. The damage test passes the same bytes both to the parser and through a named file, so a
 * refusal has to show in both. The last group parses rule strings alone, without a file.
 */
#include "platform/zone_file.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/nav_time.h"
#include "tools/zonewriter/zone_image.h"

namespace {

using zonetest::WriteZoneFile;
using zonetest::ZoneImage;

constexpr int64_t kWinter2024 = 1705320000; // 2024-01-15 12:00 UTC
constexpr int64_t kSummer2024 = 1721044800; // 2024-07-15 12:00 UTC
constexpr int64_t kSummer2100 = 4118587200; // 2100-07-06 12:00 UTC, after every transition

// A zone folder of written files next to the system's.
class ZoneFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time from writing into, or
        // removing, each other's folder.
        folder_ = std::filesystem::temp_directory_path() / ("zonefiles." + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        previous_ = plat::GetZoneFolder();
    }
    void TearDown() override
    {
        // The zone folder is a setting outside the fixture, so it has to be put back or later
        // tests would look for zones in a removed folder.
        plat::SetZoneFolder(previous_);
        std::filesystem::remove_all(folder_);
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        // Names such as Test/V2 contain a subfolder, and an output stream does not create folders
        // itself.
        std::filesystem::create_directories((folder_ / name).parent_path());
        // The stream is a temporary, so it is flushed and closed when this statement ends, before
        // a test reads the file. Opening it also drops the contents of an earlier file of the same
        // name.
        std::ofstream(folder_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::path folder_;
    std::filesystem::path previous_;
};

// The system's zone files (tzdata), read by our reader.
TEST(SystemZones, SummerWinterAndTheRuleAfterTheLastTransition)
{
    struct Case {
        const char* name;
        int64_t at;
        int32_t offset;
    };
    // The two Berlin rows stand on either side of 2024-03-31 01:00 UTC and fix the transition to
    // the second. The rows for 2100 need the rule that follows the last stored transition.
    const Case cases[] = {
        {"CET", kWinter2024, 3600},
        {"CET", kSummer2024, 7200},
        {"CET", kSummer2100, 7200},
        {"Europe/Berlin", 1711846799, 3600}, // a second before summer time
        {"Europe/Berlin", 1711846800, 7200},
        {"America/New_York", kWinter2024, -18000},
        {"America/New_York", kSummer2024, -14400},
        {"Australia/Sydney", kWinter2024, 39600}, // summer in the south
        {"Australia/Sydney", kSummer2024, 36000},
        {"Australia/Sydney", kSummer2100, 36000},
        {"Asia/Kolkata", kSummer2100, 19800},
        {"UTC", kSummer2024, 0},
    };
    for (const Case& c : cases) {
        const plat::CNavTimeZone zone(std::string_view(c.name));
        EXPECT_TRUE(zone.IsKnown()) << c.name;
        EXPECT_EQ(zone.GetUtcOffset(c.at), c.offset) << c.name << " at " << c.at;
    }
}

TEST(SystemZones, UnknownAndForbiddenNamesGiveUtc)
{
    // Several of these would reach a real file if they were simply joined to the folder path,
    // since the file system collapses a double slash or a dot. The last one names a folder instead
    // of a file.
    const char* names[] = {"",
                           "Nowhere/Atlantis",
                           "../zoneinfo/CET",
                           "/usr/share/zoneinfo/CET",
                           "Europe//Berlin",
                           "Europe/./Berlin",
                           "Europe/Berlin ",
                           "Europe"};
    for (const char* name : names) {
        const plat::CNavTimeZone zone(std::string_view{name});
        EXPECT_FALSE(zone.IsKnown()) << name;
        EXPECT_EQ(zone.GetUtcOffset(kSummer2024), 0) << name;
    }
    EXPECT_FALSE(plat::CNavTimeZone(std::wstring_view(L"C\u00c9T")).IsKnown());
}

TEST_F(ZoneFolder, WrittenFilesOfEachVersion)
{
    ZoneImage v2 = zonetest::CentralEurope();
    ZoneImage v3 = v2;
    v3.version = '3';
    // POSIX rules count west as positive, so -3:30 lies east of Greenwich: 3 * 3600 + 30 * 60 =
    // 12600.
    v3.footer = "<+0330>-3:30"; // a quoted name, no summer time
    ZoneImage v1 = v2;
    v1.version = 0; // no rule: the last type holds after the last transition
    ZoneImage leap = v2;
    leap.leapSeconds = 3;
    ZoneImage none = v2;
    none.footer.clear(); // an empty rule: likewise
    Write("Test/V2", WriteZoneFile(v2));
    Write("Test/V3", WriteZoneFile(v3));
    Write("Test/V1", WriteZoneFile(v1));
    Write("Test/Leap", WriteZoneFile(leap));
    Write("Test/NoRule", WriteZoneFile(none));
    plat::SetZoneFolder(folder_);
    struct Case {
        const char* name;
        int64_t at;
        int32_t offset;
    };
    // V2 and V1 hold the same transitions but part ways in 2100: the footer rule gives V2 summer
    // time, 7200, while V1 keeps its last type, 3600. The pair around 1729990800 (2024-10-27 01:00
    // UTC) checks the end of summer time to the second.
    const Case cases[] = {
        {"Test/V2", 0, 3600}, // before the first transition: the first type
        {"Test/V2", kSummer2024, 7200}, {"Test/V2", 1729990799, 7200},    {"Test/V2", 1729990800, 3600},
        {"Test/V2", kSummer2100, 7200}, {"Test/V3", kSummer2100, 12600},  {"Test/V1", kSummer2024, 7200},
        {"Test/V1", kSummer2100, 3600}, {"Test/Leap", kSummer2100, 7200}, {"Test/NoRule", kSummer2100, 3600},
    };
    for (const Case& c : cases) {
        const plat::CNavTimeZone zone(std::string_view(c.name));
        EXPECT_TRUE(zone.IsKnown()) << c.name;
        EXPECT_EQ(zone.GetUtcOffset(c.at), c.offset) << c.name << " at " << c.at;
    }
}

TEST_F(ZoneFolder, DamagedFilesGiveUtc)
{
    const std::vector<uint8_t> good = WriteZoneFile(zonetest::CentralEurope());
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    // Each case starts from a fresh copy of the good bytes, so it carries just the one change.
    auto changed = [&](const char* why, auto change) {
        std::vector<uint8_t> bytes = good;
        change(bytes);
        files.emplace_back(why, bytes);
    };
    // Counts sit at 20 + 4 * index in each header; the second header follows the first block.
    const size_t second = 44 + 2 * 4 + 2 + 2 * 6 + 9 + 2 + 2;
    // Here second is 79: a 44-byte header, two 4-byte transitions, two type indexes, two 6-byte
    // types, 9 bytes of abbreviation text and two pairs of flags.
    changed("magic", [](auto& b) { b[0] = 'X'; });
    changed("version", [](auto& b) { b[4] = '9'; });
    changed("huge transition count", [&](auto& b) { b[second + 32] = 0xFF; });
    changed("no types", [&](auto& b) { b[second + 39] = 0; });
    // Transitions take 8 bytes each in the second block, so the first type index comes 16 bytes
    // after its header. With two types, 0 and 1 are the valid indexes.
    changed("type index past the types", [&](auto& b) { b[second + 44 + 16] = 2; });
    changed("transitions out of order", [&](auto& b) { b[second + 44] = 0x7F; });
    changed("abbreviation outside its text", [&](auto& b) { b[second + 44 + 18 + 5] = 40; });
    changed("offset out of range", [&](auto& b) { b[second + 44 + 18] = 0x7F; });
    changed("footer rule damaged", [](auto& b) { b[b.size() - 3] = '!'; });
    changed("footer not closed", [](auto& b) { b.resize(b.size() - 1); });
    // Stops short of size - 1, the length already covered by the unclosed footer. The first cut
    // leaves an empty file.
    for (size_t cut = 0; cut < good.size() - 1; cut += 7)
        files.emplace_back("cut at " + std::to_string(cut), std::vector<uint8_t>(good.begin(), good.begin() + cut));
    for (const auto& [why, bytes] : files) {
        std::string error;
        EXPECT_FALSE(plat::ZoneRules::Parse(bytes, &error).has_value()) << why;
        EXPECT_FALSE(error.empty()) << why;
        Write("Test/Damaged", bytes);
        plat::SetZoneFolder(folder_);
        const plat::CNavTimeZone zone(std::string_view("Test/Damaged"));
        EXPECT_FALSE(zone.IsKnown()) << why;
        EXPECT_EQ(zone.GetUtcOffset(kSummer2024), 0) << why;
    }
    // Shows that the refusals above come from the changes and not from the image they started
    // from.
    EXPECT_TRUE(plat::ZoneRules::Parse(good).has_value());
}

TEST(PosixZoneRules, ParsedAndRefused)
{
    struct Case {
        const char* text;
        bool valid;
        int32_t winter; // offset at kWinter2024
        int32_t summer; // at kSummer2024
    };
    // AEST starts summer time in October and ends it in April, so its summer runs across New Year.
    // YYY gives no offset and is one hour ahead of XXX: -10800 + 3600 = -7200. The refused rows
    // step just past a limit, such as month 13, week 6 or day J0, or leave the text incomplete or
    // with something after its end.
    const Case cases[] = {
        {"CET-1CEST,M3.5.0,M10.5.0/3", true, 3600, 7200},
        {"EST5EDT,M3.2.0,M11.1.0", true, -18000, -14400},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", true, 39600, 36000},
        {"<+0330>-3:30", true, 12600, 12600},
        {"IST-5:30", true, 19800, 19800},
        {"XXX3YYY,J60/2,300/-1", true, -10800, -7200},
        {"CET-1CEST", true, 3600, 3600},
        {"", false, 0, 0},
        {"CET", false, 0, 0},
        {"CE-1", false, 0, 0},
        {"CET-25", false, 0, 0},
        {"CET-1CEST,M13.1.0,M10.5.0", false, 0, 0},
        {"CET-1CEST,M3.6.0,M10.5.0", false, 0, 0},
        {"CET-1CEST,M3.5.0", false, 0, 0},
        {"CET-1CEST,M3.5.0,M10.5.0/168", false, 0, 0},
        {"CET-1CEST,J0,M10.5.0", false, 0, 0},
        {"<+03-3", false, 0, 0},
        {"CET-1 ", false, 0, 0},
    };
    for (const Case& c : cases) {
        plat::PosixZoneRule rule;
        // Ends the test on a mismatch, so the offsets below are not read from a rule that failed
        // to parse.
        ASSERT_EQ(plat::ParsePosixZoneRule(c.text, rule), c.valid) << c.text;
        if (!c.valid)
            continue;
        EXPECT_EQ(rule.UtcOffsetSeconds(kWinter2024), c.winter) << c.text;
        EXPECT_EQ(rule.UtcOffsetSeconds(kSummer2024), c.summer) << c.text;
    }
}

} // namespace
