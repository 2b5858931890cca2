/*
 * Checks the arrival time text: the current time plus the travel time, moved into the time zone of
 * the destination and printed in the format that the settings choose. The fixture swaps three
 * process-wide values, the time source, the zone folder and the 24-hour switch, and puts them back
 * after each test. A zone reaches the formatter through a target, its city result and that city's
 * map object, while the zone's rules come from a file that SetUp writes.
 */
#include "navmgmt/frame/arrival_time.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "mapdata/map_object.h"
#include "navmgmt/tests/support/nav_test_kit.h"
#include "platform/nav_time.h"
#include "platform/zone_file.h"
#include "tools/zonewriter/zone_image.h"

namespace {

// 2024-06-15 10:20:30 UTC: summer time in the test zone, two hours ahead.
constexpr int64_t kNow = 1718446830;
constexpr int32_t kTravel = 14 * 60 + 30; // arrival 10:35:00 UTC

class FixedClock final : public plat::ITimeSource {
public:
    uint64_t PerformanceCounter() override { return 0; }
    uint64_t PerformanceFrequency() override { return 1000; }
    uint64_t MonotonicMilliseconds() override { return 0; }
    void Sleep(uint32_t) override {}
    int64_t UnixTimeMilliseconds() override { return kNow * 1000; }
    // Five hours behind UTC, so a text built from it would read 05:35 instead of 10:35 and fail
    // the tests.
    int32_t UtcOffsetSeconds(int64_t) override { return -5 * 3600; } // the host's zone, never used
};

// A map object of the destination that lies in a named zone.
class ZonedObject : public MapObject {
public:
    explicit ZonedObject(std::string zone) : MapObject(DatasetLinkPtr(), 0, ShapeRecord{}), zone_(std::move(zone)) {}
    bool GetTimeZone(TimeZoneInfoPtr& out) override
    {
        // The record is six zero bytes, the zone name and a closing zero byte; "Test/Central"
        // gives 6 + 12 + 1 = 19 bytes.
        std::vector<uint8_t> record(6, 0);
        record.insert(record.end(), zone_.begin(), zone_.end());
        record.push_back(0);
        return ReplaceTimeZoneInfo(out, record.data(), record.size());
    }

private:
    std::string zone_;
};

struct Setup {
    const char* user;
    const char* application;
};

class ArrivalTimeTest : public ::testing::TestWithParam<Setup> {
protected:
    void SetUp() override
    {
        NavTestKitOptions options;
        options.userSettings = GetParam().user;
        options.applicationSettings = GetParam().application;
        // The kit has to exist first, because the zone files are written below its root folder.
        kit.emplace(std::move(options));
        previousClock_ = plat::SetTimeSource(&clock_);
        zoneFolder_ = plat::GetZoneFolder();
        const std::filesystem::path zones = kit->root.Path() / "zoneinfo";
        std::filesystem::create_directories(zones / "Test");
        const std::vector<uint8_t> bytes = zonetest::WriteZoneFile(zonetest::CentralEurope());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the zone folder is switched to it.
        std::ofstream(zones / "Test" / "Central", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        plat::SetZoneFolder(zones);
        hours24_ = plat::CNavTime::get24Hours();
    }
    void TearDown() override
    {
        // Undoes SetUp's changes to process-wide state, so that later tests in the same process
        // see the earlier values. The kit goes last, after the zone folder no longer points below
        // its root.
        plat::CNavTime::set24Hours(hours24_);
        plat::SetZoneFolder(zoneFolder_);
        plat::SetTimeSource(previousClock_ == &plat::SystemTimeSource() ? nullptr : previousClock_);
        kit.reset();
    }
    // A city destination whose map object lies in the zone (empty: an object without one).
    TargetPtr Destination(const std::string& zone)
    {
        ResultItemPtr city = CreateResultItem(kResultCity, 0);
        AsResultItemImpl(city)->SetName(L"Lindau");
        if (!zone.empty())
            AsResultItemImpl(city)->SetMapObject(six::RefCntPtr<MapObject>(new ZonedObject(zone)));
        TargetPtr target = CreateTarget(kit->core->GetContext());
        target->SetResultChain(city);
        return target;
    }

    std::optional<NavTestKit> kit;
    FixedClock clock_;
    plat::ITimeSource* previousClock_ = nullptr;
    std::filesystem::path zoneFolder_;
    bool hours24_ = true;
};

struct Expected {
    const char* zone; // "": the destination has none
    bool hours24;
    const wchar_t* text;
};

class DefaultFormat : public ArrivalTimeTest {};

// Format id 0 and its default "%h:%M": the whole text, its last character kept.
TEST_P(DefaultFormat, UtcWithoutAZoneAndLocalTimeWithOne)
{
    // Summer time turns 10:35 into 12:35. The hours 10 and 12 read the same on a 12-hour and a
    // 24-hour clock, so the switch leaves these texts unchanged.
    const Expected cases[] = {
        {"", true, L"10:35"},
        {"Test/Central", true, L"12:35"},
        {"Test/Central", false, L"12:35"},
        {"", false, L"10:35"},
        // A zone the system does not know counts as GMT, as none does.
        {"Nowhere/Unknown", true, L"10:35"},
    };
    EXPECT_EQ(GetTimeFormatId(), 0);
    for (const Expected& c : cases) {
        plat::CNavTime::set24Hours(c.hours24);
        EXPECT_EQ(FormatArrivalTime(kTravel, Destination(c.zone)), c.text) << c.zone << " " << c.hours24;
    }
    // A null target is accepted and treated like a destination without a zone.
    EXPECT_EQ(FormatArrivalTime(kTravel, TargetPtr()), L"10:35");
}

INSTANTIATE_TEST_SUITE_P(NoTimeSettings, DefaultFormat, ::testing::Values(Setup{"", ""}));

class ChosenFormat : public ArrivalTimeTest {};

TEST_P(ChosenFormat, TheSettingsFormatOfTheChosenIdGivesTheWholeText)
{
    EXPECT_EQ(GetTimeFormatId(), 2);
    plat::CNavTime::set24Hours(false);
    // The extra hour moves the arrival to 13:35 local time, where the two clocks differ: "01.35
    // PM" against "13.35 ". On the 24-hour clock %p yields nothing, but the space before it stays
    // in the text.
    EXPECT_EQ(FormatArrivalTime(kTravel + 3600, Destination("Test/Central")), L"01.35 PM");
    plat::CNavTime::set24Hours(true);
    EXPECT_EQ(FormatArrivalTime(kTravel + 3600, Destination("Test/Central")), L"13.35 ");
    EXPECT_EQ(FormatArrivalTime(kTravel, Destination("")), L"10.35 ");
}

// The user settings pick the id and the application settings supply the strings. The Short form is
// the one expected; the Long one would give 13:35:00.
INSTANTIATE_TEST_SUITE_P(
    FormatTwo, ChosenFormat,
    ::testing::Values(Setup{"<TimeFormat>2</TimeFormat>",
                            "<TimeFormatString ID=\"2\"><Short>%H.%M %p</Short><Long>%H:%M:%S</Long></TimeFormatString>"
                            "<TimeFormatString ID=\"0\"><Short>%h:%M%p</Short></TimeFormatString>"}));

} // namespace
