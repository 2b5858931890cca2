// The map screen's trip indicator, route overview, speed and height field, street footers and
// schematic field over a session, plan and advice built in code, at a driven clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/service_slot.h"
#include "base/services/gfx_wrap_interface.h"
#include "mapdata/map_object.h"
#include "navilib/route_manager.h"
#include "navmgmt/mapscreen/info_window_formatter.h"
#include "navmgmt/mapscreen/schematic_formatter.h"
#include "navmgmt/mapscreen/street_footer_formatters.h"
#include "navmgmt/mapscreen/trip_formatters.h"
#include "navmgmt/tests/mapscreen_fixture.h"
#include "navmgmt/tests/route_advice.h"
#include "navmgmt/tests/support/nav_test_kit.h"
#include "platform/nav_time.h"
#include "platform/zone_file.h"
#include "poi/result_item.h"
#include "tools/zonewriter/zone_image.h"

namespace {

// 2024-06-15 12:00:00 UTC; the test zone is two hours ahead in summer.
constexpr int64_t kNow = 1718452800;

// A clock that stands still at kNow, with no offset from UTC and a Sleep that returns at once. The
// arrival times below are therefore exactly noon UTC plus the remaining seconds, moved only by the
// destination's zone, and a slow run cannot shift them by a minute.
class NoonClock final : public plat::ITimeSource {
public:
    uint64_t PerformanceCounter() override { return 0; }
    uint64_t PerformanceFrequency() override { return 1000; }
    uint64_t MonotonicMilliseconds() override { return 0; }
    void Sleep(uint32_t) override {}
    int64_t UnixTimeMilliseconds() override { return kNow * 1000; }
    int32_t UtcOffsetSeconds(int64_t) override { return 0; }
};

// A map object with no dataset behind it that answers GetTimeZone from the name given to its
// constructor, so Plan can place a destination in a zone without any map data.
class ZonedObject : public MapObject {
public:
    explicit ZonedObject(std::string zone) : MapObject(DatasetLinkPtr(), 0, ShapeRecord{}), zone_(std::move(zone)) {}
    bool GetTimeZone(TimeZoneInfoPtr& out) override
    {
        // The record is six zero bytes, the zone name and a closing zero byte: "Test/Central"
        // gives 6 + 12 + 1 = 19 bytes. ReplaceTimeZoneInfo gets the length with the closing byte
        // counted.
        std::vector<uint8_t> record(6, 0);
        record.insert(record.end(), zone_.begin(), zone_.end());
        record.push_back(0);
        return ReplaceTimeZoneInfo(out, record.data(), record.size());
    }

private:
    std::string zone_;
};

// The routing object that the factory in Options hands to the core. StopGuidance and ForgetRoute
// leave active alone, so guidance ends here only when a test clears the flag itself.
class FakeRouting : public ICoreRouting {
public:
    bool IsGuidanceActive() override { return active; }
    void StopGuidance() override {}
    void ForgetRoute() override {}
    bool active = true;
};

// Each Lock records "lock main" or "lock secondary", each Release its "release"; a lock taken
// while the other view is still locked is recorded as "nested".
class FakePictures : public ISchematicPictures {
public:
    bool LockMain() override { return Lock("main", main); }
    void ReleaseMain() override { Release("main"); }
    bool LockSecondary() override { return Lock("secondary", secondary); }
    void ReleaseSecondary() override { Release("secondary"); }

    bool main = true;
    bool secondary = true;
    std::vector<std::string> calls;

private:
    // The view counts as locked even when the answer is false. A caller must therefore release
    // after a refused lock too; if it does not, its next lock is recorded as "nested" and the
    // expected call list no longer matches.
    bool Lock(const std::string& view, bool ready)
    {
        calls.push_back(locked_.empty() ? "lock " + view : "nested");
        locked_ = view;
        return ready;
    }
    void Release(const std::string& view)
    {
        calls.push_back("release " + view);
        // Releasing a view other than the one last locked is recorded but does not clear the lock,
        // so a mixed-up pair still makes the following lock show as "nested".
        if (locked_ == view)
            locked_.clear();
    }
    std::string locked_;
};

class MapScreenTrip : public testing::Test {
protected:
    MapScreenTrip() : kit(Options()) {}

    void SetUp() override
    {
        ServiceSlot<IGfxWrap>::InstallObject(std::make_shared<MapScreenSize>());
        ServiceSlot<ISchematicPictures>::InstallObject(pictures);
        ASSERT_TRUE(kit.core);
        ASSERT_TRUE(kit.core->Open());
        session = CNavSessionState::Instance();
        ASSERT_TRUE(session);
        previousClock_ = plat::SetTimeSource(&clock_);
        zoneFolder_ = plat::GetZoneFolder();
        // A zone name is looked up as a path below the zone folder: with the file written to
        // zoneinfo/Test/Central, "Test/Central" in a Leg finds the Central European rules, which
        // give +2 hours on the June day of kNow.
        const std::filesystem::path zones = kit.root.Path() / "zoneinfo";
        std::filesystem::create_directories(zones / "Test");
        const std::vector<uint8_t> bytes = zonetest::WriteZoneFile(zonetest::CentralEurope());
        // The stream is a temporary, destroyed at the end of this statement. The file is thus
        // flushed and closed before the folder is made current and a zone can be read from it.
        std::ofstream(zones / "Test" / "Central", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        plat::SetZoneFolder(zones);
        hours24_ = plat::CNavTime::get24Hours();
        plat::CNavTime::set24Hours(true);
    }
    void TearDown() override
    {
        plat::CNavTime::set24Hours(hours24_);
        plat::SetZoneFolder(zoneFolder_);
        // If the system's own source was active before, it is restored by passing null; any other
        // source goes back by its pointer. The clock_ member dies with the fixture, so it must not
        // stay installed after this point.
        plat::SetTimeSource(previousClock_ == &plat::SystemTimeSource() ? nullptr : previousClock_);
        ServiceSlot<ISchematicPictures>::Clear();
        ServiceSlot<IGfxWrap>::Clear();
    }

    // Settings shared by the tests: all display switches on, time format 0 chosen, format 0 a
    // 12-hour and format 1 a 24-hour pattern. The JunctionView entry sets ETAInfo and
    // SpeedHeightInfo to 0, which is why the trip indicator and the speed and height field are
    // expected to hide behind the junction view.
    NavTestKitOptions Options()
    {
        NavTestKitOptions options;
        options.userSettings = "<Display><ArrivalTime>1</ArrivalTime><Distance>1</Distance>"
                               "<TravelTime>1</TravelTime><HeightSpeed>1</HeightSpeed></Display>"
                               "<TimeFormat>0</TimeFormat>";
        options.applicationSettings =
            "<TimeFormatString ID=\"0\"><Short>%h:%M</Short></TimeFormatString>"
            "<TimeFormatString ID=\"1\"><Short>%H:%M</Short></TimeFormatString>"
            "<JunctionView><Screen Res=\"480x272\"><ETAInfo>0</ETAInfo><SpeedHeightInfo>0</SpeedHeightInfo>"
            "</Screen></JunctionView>";
        // The lambda keeps this and hands out the fixture's own routing object, so a later change
        // of routing->active in a test is seen by the core.
        options.factories.createRouting = [this](const CoreContext&) { return six::RefCntPtr<ICoreRouting>(routing); };
        return options;
    }

    // One point of a plan together with the leg leading to it, not the leg leaving it. The first
    // point has nothing before it, so the tests give it the length -1.
    struct Leg {
        const wchar_t* name;
        int32_t length; // -1: the leg to the point has no route
        int32_t seconds;
        std::string zone = ""; // "": none
    };
    // The plan of the points, each with the leg that leads to it calculated.
    std::shared_ptr<IRouteManager> Plan(const std::vector<Leg>& legs)
    {
        // The session's own manager is cleared and filled again, so a test may call Plan
        // repeatedly, as the loop over speeds and points does, without points piling up.
        const std::shared_ptr<IRouteManager> plan = session->GetRouteManager();
        plan->Clear();
        for (size_t i = 0; i < legs.size(); ++i) {
            const Leg& leg = legs[i];
            ResultItemPtr city = CreateResultItem(kResultCity, 0);
            AsResultItemImpl(city)->SetName(leg.name);
            AsResultItemImpl(city)->Values().SetPoint(ResultAttributePosition, 11.5f, 48.25f);
            // A point without a zone gets no map object at all; its arrival time is then expected
            // in UTC.
            if (!leg.zone.empty())
                AsResultItemImpl(city)->SetMapObject(six::RefCntPtr<MapObject>(new ZonedObject(leg.zone)));
            TargetPtr target = CreateTarget(kit.core->GetContext());
            target->SetResultChain(city);
            EXPECT_TRUE(plan->Insert(target, static_cast<int32_t>(i)));
            // Such a target keeps no route result. That differs from a leg of zero length, and the
            // tests for a missing leg and a missing route depend on it.
            if (leg.length < 0)
                continue;
            RouteResult route(kRouteStatusUsable);
            route.length = leg.length;
            route.time = leg.seconds;
            // The result is set on the target fetched back from the plan, not on the local one, so
            // the setup holds whether Insert keeps the object it was given or another one.
            TargetPtr held;
            plan->GetAt(held, static_cast<int32_t>(i));
            held->SetRouteResult(route, false);
        }
        return plan;
    }
    // Sets what guidance reports now: distance and time still to go to the next target, not to the
    // end of the plan. The manoeuvre distance is fixed at 300, the source of the "300 m" in the
    // schematic tests. Without this call the session has no route information.
    void Advice(int32_t metres, int32_t seconds, int16_t progress = 0, std::vector<int32_t> pictograms = {},
                const std::wstring& street = L"")
    {
        RouteAdviceSpec spec;
        spec.toStreet = street;
        spec.manoeuvreDistance = 300;
        spec.remainingLength = metres;
        spec.remainingSeconds = seconds;
        spec.progress = progress;
        spec.pictograms = std::move(pictograms);
        session->SetRoute(MakeRouteAdvice(spec));
    }
    // Returns the same fake that the session was given, so a test can fill in its road fields
    // after this call and before it asks a formatter. Speed is in km/h and altitude in metres,
    // whatever unit is displayed.
    six::RefCntPtr<FakePosition> Position(int32_t fixClass, int32_t speed = 0, int32_t altitude = 0)
    {
        six::RefCntPtr<FakePosition> position(new FakePosition);
        position->fixClass = fixClass;
        position->info.speed = speed;
        position->info.altitude = altitude;
        session->SetPosition(GpsPositionPtr(six::RefCntPtr<IGPSPosition>(position)));
        return position;
    }
    void Imperial(bool on) { kit.core->GetAppFunctionalityImpl()->SetDistanceUnit(on ? 1 : 0); }

    // Declared before kit on purpose: members are built in declaration order, and building the kit
    // can already call the factory that reads routing. Moving it below kit would hand the core an
    // object not yet constructed.
    six::RefCntPtr<FakeRouting> routing{new FakeRouting};
    std::shared_ptr<FakePictures> pictures = std::make_shared<FakePictures>();
    NavTestKit kit;
    std::shared_ptr<CNavSessionState> session;
    NoonClock clock_;
    // An assertion that fails early in SetUp leaves this null, and gtest runs TearDown all the
    // same; the null then goes on to SetTimeSource.
    plat::ITimeSource* previousClock_ = nullptr;
    std::filesystem::path zoneFolder_;
    bool hours24_ = true;
};

TEST(TravelDuration, WholeHoursWithDaysAndMinutes)
{
    // Hours run on past a day instead of wrapping: 93900 seconds are 26 hours and 5 minutes.
    EXPECT_EQ(navmgmt::TravelDurationText(26 * 3600 + 5 * 60), L"26:05");
    // Seconds are cut off, not rounded, so 59 of them do not make a minute.
    EXPECT_EQ(navmgmt::TravelDurationText(59), L"00:00");
    EXPECT_EQ(navmgmt::TravelDurationText(0), L"00:00");
}

TEST_F(MapScreenTrip, OneDestinationFillsOnlyTheTotals)
{
    Plan({Leg{L"Start", -1, 0}, Leg{L"End", 5000, 600, "Test/Central"}});
    // The advice differs from the planned leg of 5000 m and 600 s on purpose. The expected 4 km
    // and 00:30 show that the totals of the current leg come from guidance and not from the plan.
    Advice(4000, 1800);
    TripIndicatorData data;
    ASSERT_TRUE(CTripIndicatorFormatter().GetData(data));
    EXPECT_EQ(data.hidden, 0);
    EXPECT_EQ(data.singleStop, 1);
    EXPECT_EQ(Narrow(data.totalDistanceValue), "4");
    EXPECT_EQ(Narrow(data.totalDistanceUnit), "km");
    EXPECT_EQ(Narrow(data.totalTime), "00:30");
    // Half an hour after noon UTC in the destination's zone, two hours ahead.
    EXPECT_EQ(Narrow(data.totalArrival), "14:30");
    // With a single destination there is no next stop to tell apart from it, so these texts stay
    // empty instead of repeating the totals.
    EXPECT_EQ(Narrow(data.nextArrival), "");
    EXPECT_EQ(Narrow(data.nextTime), "");
}

// The current leg counts with what guidance says is left of it, later legs with their planned
// values. Time is 300 + 3600 = 3900 s, shown as 01:05; arrival is 13:05 UTC, 15:05 in the zone of
// the last point; distance is 2000 + 20000 m = 22 km. The planned 5000 m to the stop do not count.
TEST_F(MapScreenTrip, AStopBetweenFillsTheNextStopAndAddsTheLegsAfterIt)
{
    Plan({Leg{L"Start", -1, 0}, Leg{L"Stop", 5000, 600}, Leg{L"End", 20000, 3600, "Test/Central"}});
    Advice(2000, 300);
    TripIndicatorData data;
    ASSERT_TRUE(CTripIndicatorFormatter().GetData(data));
    EXPECT_EQ(data.singleStop, 0);
    EXPECT_EQ(Narrow(data.nextTime), "00:05");
    EXPECT_EQ(Narrow(data.nextArrival), "12:05"); // the stop has no zone: UTC
    EXPECT_EQ(Narrow(data.nextDistanceValue) + " " + Narrow(data.nextDistanceUnit), "2 km");
    EXPECT_EQ(Narrow(data.totalTime), "01:05");
    EXPECT_EQ(Narrow(data.totalArrival), "15:05");
    EXPECT_EQ(Narrow(data.totalDistanceValue), "22");
}

// The leg to Via has no route, so a sum over the later legs would be incomplete. Even the known
// 20000 m to End are then left out: the totals stay at the 2 km and 5 minutes to the next target.
TEST_F(MapScreenTrip, ALegOfUnknownTimeCountsTheLegsAfterTheNextTargetAsNothing)
{
    Plan({Leg{L"Start", -1, 0}, Leg{L"Stop", 5000, 600}, Leg{L"Via", -1, 0}, Leg{L"End", 20000, 3600}});
    Advice(2000, 300);
    TripIndicatorData data;
    ASSERT_TRUE(CTripIndicatorFormatter().GetData(data));
    EXPECT_EQ(data.singleStop, 0);
    EXPECT_EQ(Narrow(data.totalTime), Narrow(data.nextTime));
    EXPECT_EQ(Narrow(data.totalDistanceValue), "2");
}

TEST_F(MapScreenTrip, EachDisplaySwitchHidesItsValuesAtBothStops)
{
    // Pairs a setting with the two flags it governs, held as member pointers so that one loop can
    // check them all.
    struct Case {
        const wchar_t* key;
        uint8_t TripIndicatorData::*total;
        uint8_t TripIndicatorData::*next;
    };
    const Case cases[] = {
        {L"/Settings/Display/ArrivalTime", &TripIndicatorData::totalArrivalHidden,
         &TripIndicatorData::nextArrivalHidden},
        {L"/Settings/Display/Distance", &TripIndicatorData::totalDistanceHidden,
         &TripIndicatorData::nextDistanceHidden},
        {L"/Settings/Display/TravelTime", &TripIndicatorData::totalTimeHidden, &TripIndicatorData::nextTimeHidden},
    };
    Plan({Leg{L"Start", -1, 0}, Leg{L"Stop", 5000, 600}, Leg{L"End", 20000, 3600}});
    Advice(2000, 300);
    for (const Case& c : cases) {
        ASSERT_TRUE(kit.settings->SetBool(kSettingsUser, c.key, false));
        TripIndicatorData data;
        ASSERT_TRUE(CTripIndicatorFormatter().GetData(data));
        EXPECT_EQ(data.*c.total, 1);
        EXPECT_EQ(data.*c.next, 1);
        // Adding the three flags catches a switch that hides a neighbour as well: the sum would be
        // 2 or 3 instead of 1.
        const uint8_t shown = data.totalArrivalHidden + data.totalDistanceHidden + data.totalTimeHidden;
        EXPECT_EQ(shown, 1) << "only the switched value hides";
        // Switched on again before the next case, otherwise the sum above would count this value
        // too.
        ASSERT_TRUE(kit.settings->SetBool(kSettingsUser, c.key, true));
    }
    ASSERT_TRUE(kit.settings->SetBool(kSettingsUser, L"/Settings/Display/ArrivalTime", false));
    TripIndicatorData data;
    ASSERT_TRUE(CTripIndicatorFormatter().GetData(data));
    // A hidden value also has its text left empty, not only its flag set.
    EXPECT_EQ(Narrow(data.totalArrival), "");
    EXPECT_EQ(Narrow(data.nextArrival), "");
}

TEST_F(MapScreenTrip, JunctionViewWithoutEtaInfoHidesTheIndicator)
{
    Plan({Leg{L"Start", -1, 0}, Leg{L"End", 5000, 600}});
    Advice(4000, 1800);
    session->SetJunctionViewShown(true);
    TripIndicatorData data;
    ASSERT_TRUE(CTripIndicatorFormatter().GetData(data));
    EXPECT_EQ(data.hidden, 1);
    // Hiding does not stop the rest from being filled: the number of stops is still reported.
    EXPECT_EQ(data.singleStop, 1);
    // The junction view is still marked as shown; the dismissal alone brings the indicator back.
    session->SetJunctionViewDismissed(true);
    TripIndicatorData shown;
    ASSERT_TRUE(CTripIndicatorFormatter().GetData(shown));
    EXPECT_EQ(shown.hidden, 0);
}

// No Advice call here, so a calculated plan alone is not enough to show the indicator. The single
// stop is still recognised, since that depends on the plan's points.
TEST_F(MapScreenTrip, NoRouteInformationHidesTheIndicator)
{
    Plan({Leg{L"Start", -1, 0}, Leg{L"End", 5000, 600}});
    TripIndicatorData data;
    ASSERT_TRUE(CTripIndicatorFormatter().GetData(data));
    EXPECT_EQ(data.hidden, 1);
    EXPECT_EQ(data.singleStop, 1);
}

TEST_F(MapScreenTrip, ArrivalClockInTwelveAndTwentyFourHours)
{
    Plan({Leg{L"Start", -1, 0}, Leg{L"End", 5000, 600, "Test/Central"}});
    Advice(4000, 3 * 3600);
    // 15:00 UTC; 17:00 in the destination's zone.
    TripIndicatorData data;
    plat::CNavTime::set24Hours(true);
    ASSERT_TRUE(CTripIndicatorFormatter().GetData(data));
    EXPECT_EQ(Narrow(data.totalArrival), "17:00");
    // The 12-hour form drops the leading zero and adds no morning or afternoon mark, so 17:00
    // becomes "5:00".
    plat::CNavTime::set24Hours(false);
    ASSERT_TRUE(CTripIndicatorFormatter().GetData(data));
    EXPECT_EQ(Narrow(data.totalArrival), "5:00");
}

// There is no advice in this test: the overview takes its values from the planned legs, here 5000
// m and three hours from noon. SetUp has turned the 24-hour switch on, yet id 0 gives "3:00", so
// this clock follows the setting and not the switch.
TEST_F(MapScreenTrip, RouteOverviewClockFollowsTheFormatId)
{
    Plan({Leg{L"Start", -1, 0}, Leg{L"End", 5000, 3 * 3600}});
    RouteOverviewData data;
    ASSERT_TRUE(CRouteOverviewFormatter().GetData(data));
    EXPECT_EQ(data.noRoute, 0);
    EXPECT_EQ(data.valuesHidden, 0);
    EXPECT_EQ(data.calculatedRoute, 1);
    EXPECT_EQ(Narrow(data.arrivalTime), "3:00"); // id 0: the 12-hour clock, UTC without a zone
    EXPECT_EQ(Narrow(data.travelTime), "03:00");
    EXPECT_EQ(Narrow(data.distanceValue) + " " + Narrow(data.distanceUnit), "5 km");
    ASSERT_TRUE(kit.settings->SetInt(kSettingsUser, L"/Settings/TimeFormat", 1));
    ASSERT_TRUE(CRouteOverviewFormatter().GetData(data));
    EXPECT_EQ(Narrow(data.arrivalTime), "15:00");
}

TEST_F(MapScreenTrip, RouteOverviewWhileCalculatingHidesTheValues)
{
    Plan({Leg{L"Start", -1, 0}, Leg{L"End", 5000, 600}});
    session->SetCalculating(true);
    RouteOverviewData data;
    ASSERT_TRUE(CRouteOverviewFormatter().GetData(data));
    EXPECT_EQ(data.calculating, 1);
    EXPECT_EQ(data.calculatingAgain, 1);
    EXPECT_EQ(data.calculatedRoute, 1);
    // Four flags added together: 4 means that each of them is 1.
    EXPECT_EQ(data.valuesHidden + data.distanceHidden + data.timeHidden + data.arrivalHidden, 4);
    EXPECT_EQ(Narrow(data.distanceValue), "");
    EXPECT_EQ(Narrow(data.arrivalTime), "");
    EXPECT_EQ(data.moving, 0);
}

// The limit is exclusive, so 7 km/h is still standing and 8 is moving. A third point suppresses
// the flag even at 8 km/h.
TEST_F(MapScreenTrip, RouteOverviewMovesAboveSevenKmhOnARouteOfTwoPoints)
{
    struct Case {
        int32_t speed;
        int32_t points;
        uint8_t moving;
    };
    const Case cases[] = {{7, 2, 0}, {8, 2, 1}, {8, 3, 0}};
    for (const Case& c : cases) {
        std::vector<Leg> points = {Leg{L"Start", -1, 0}, Leg{L"End", 5000, 600}};
        if (c.points == 3)
            points.push_back(Leg{L"After", 1000, 60});
        Plan(points);
        Position(kGpsValidFix, c.speed);
        RouteOverviewData data;
        ASSERT_TRUE(CRouteOverviewFormatter().GetData(data));
        EXPECT_EQ(data.moving, c.moving) << c.speed << " km/h, " << c.points << " points";
    }
}

TEST_F(MapScreenTrip, RouteOverviewWithoutALengthHasNoRoute)
{
    // Two points are in the plan, but neither has a route result; points alone do not make a
    // route.
    Plan({Leg{L"Start", -1, 0}, Leg{L"End", -1, 0}});
    RouteOverviewData data;
    ASSERT_TRUE(CRouteOverviewFormatter().GetData(data));
    EXPECT_EQ(data.noRoute, 1);
    EXPECT_EQ(data.calculatedRoute, 0);
    EXPECT_EQ(data.valuesHidden, 1);
}

TEST_F(MapScreenTrip, SpeedAndHeightInBothUnitSystems)
{
    struct Case {
        bool imperial;
        int32_t speed;
        int32_t altitude;
        const char* speedValue;
        const char* speedUnit;
        const char* height;
    };
    // Converted values are cut, not rounded: 412 m are about 1351.7 ft and show as 1351ft, 7 km/h
    // are about 4.35 mph and show as 4. The height carries its unit in the same text, the speed
    // has a text of its own for it, and heights of zero or below are shown as they are.
    const Case cases[] = {
        {false, 100, 412, "100", "km/h", "412m"}, {false, 7, 0, "7", "km/h", "0m"},
        {false, 7, -5, "7", "km/h", "-5m"},       {true, 100, 412, "62", "mph", "1351ft"},
        {true, 7, 100, "4", "mph", "328ft"},      {true, 7, 0, "4", "mph", "0ft"},
    };
    for (const Case& c : cases) {
        Imperial(c.imperial);
        Position(kGpsValidFix, c.speed, c.altitude);
        InfoWindowData data;
        ASSERT_TRUE(CInfoWindowFormatter().GetData(data));
        EXPECT_EQ(data.hidden, 0);
        EXPECT_EQ(Narrow(data.speedValue), c.speedValue) << c.speed;
        EXPECT_EQ(Narrow(data.speedUnit), c.speedUnit);
        EXPECT_EQ(Narrow(data.height), c.height) << c.altitude;
    }
}

TEST_F(MapScreenTrip, SpeedAndHeightHideWithoutAFixAndBehindTheJunctionView)
{
    Position(kGpsNoFix, 50, 100);
    InfoWindowData data;
    ASSERT_TRUE(CInfoWindowFormatter().GetData(data));
    EXPECT_EQ(data.hidden, 1);
    Position(kGpsValidFix, 50, 100);
    session->SetJunctionViewShown(true);
    InfoWindowData behind;
    // Preset to visible, so the 1 expected below must have been written by the formatter. The fix
    // is valid here, which leaves the junction view as the only reason to hide.
    behind.hidden = 0;
    ASSERT_TRUE(CInfoWindowFormatter().GetData(behind));
    EXPECT_EQ(behind.hidden, 1);
}

TEST_F(MapScreenTrip, FromStreetFooters)
{
    struct Case {
        int32_t roadClass;
        const wchar_t* number;
        const wchar_t* name;
        const wchar_t* alternative;
        const char* text;
    };
    // Classes 1015 and 1020 put the road number before the name; with 2000 the number appears only
    // when there is no name, and then keeps its trailing space. An empty name gives way to the
    // alternative one. Each long junction word is shortened once, so a second AUTOBAHNKREUZ stays.
    // "Exit" turns into T614 and keeps the brackets after it, "Ausfahrt" stays and the brackets
    // give way to T614, and brackets in the wrong order are left alone.
    const Case cases[] = {
        {1015, L"A7", L"", L"Hamburg", "A7 Hamburg"},
        {2000, L"B4", L"Hauptstrasse", L"", "Hauptstrasse"},
        {2000, L"B4", L"", L"", "B4 "},
        {1015, L"", L"Ring", L"", "Ring"},
        {1020, L"A8", L"AUTOBAHNKREUZ Nord AUTOBAHNKREUZ", L"", "A8 AK Nord AUTOBAHNKREUZ"},
        {2000, L"", L"ANSCHLUSSSTELLE AUTOBAHNDREIECK", L"", "AS AD"},
        {2000, L"", L"Exit [12]", L"", "T614 [12]"},
        {2000, L"", L"Ausfahrt [12]", L"", "Ausfahrt T614 12"},
        {2000, L"", L"a] b [c", L"", "a] b [c"},
    };
    for (const Case& c : cases) {
        six::RefCntPtr<FakePosition> position = Position(kGpsValidFix);
        position->road.classCode = c.roadClass;
        position->road.roadNumber = c.number;
        position->road.roadName = c.name;
        position->road.alternativeName = c.alternative;
        StreetFooterData data;
        ASSERT_TRUE(CFromStreetFooterFormatter().GetData(data));
        EXPECT_EQ(data.hidden, 0);
        EXPECT_EQ(Narrow(data.text), c.text) << c.roadClass << " " << Narrow(CTextString(c.name));
    }
    six::RefCntPtr<FakePosition> off = Position(kGpsValidFix);
    off->road.classCode = -1;
    off->road.roadName = L"Feldweg";
    StreetFooterData left;
    // With the class -1 the road name is ignored and the text is not touched, so the preset word
    // survives while the footer still counts as visible.
    left.text = CTextString(L"before");
    ASSERT_TRUE(CFromStreetFooterFormatter().GetData(left));
    EXPECT_EQ(left.hidden, 0);
    EXPECT_EQ(Narrow(left.text), "before");
}

TEST_F(MapScreenTrip, ToStreetFooterShowsTheNextStreetOrThePendingText)
{
    StreetFooterData none;
    ASSERT_TRUE(CToStreetFooterFormatter().GetData(none));
    EXPECT_EQ(none.hidden, 1);
    // The same shortening as in the from-street footer applies: AUTOBAHNKREUZ becomes AK and
    // "Exit" becomes T614.
    Advice(1000, 60, 0, {}, L"AUTOBAHNKREUZ Exit 3");
    StreetFooterData data;
    ASSERT_TRUE(CToStreetFooterFormatter().GetData(data));
    EXPECT_EQ(data.hidden, 0);
    EXPECT_EQ(Narrow(data.text), "AK T614 3");
    // The advice is still in the session; recalculation takes precedence over its street and shows
    // the pending text.
    session->SetRecalculating(true);
    StreetFooterData pending;
    ASSERT_TRUE(CToStreetFooterFormatter().GetData(pending));
    EXPECT_EQ(pending.hidden, 0);
    EXPECT_EQ(Narrow(pending.text), "T604");
}

TEST_F(MapScreenTrip, SchematicField)
{
    struct Case {
        const char* what;
        int16_t progress;
        std::vector<int32_t> pictograms;
        bool main;
        bool secondary;
        int32_t layout;
        uint8_t mainHidden;
        uint8_t secondaryHidden;
        uint8_t noProgress;
        float progressValue;
        const char* distance;
    };
    // Progress and distance exclude each other: 50 becomes the fraction 0.5 with no distance,
    // while 0 sets noProgress and shows the 300 m. Pictogram 11 switches to layout 1, which shows
    // the distance even at progress 50. A missing main picture leaves neither progress nor
    // distance, a missing secondary one hides only itself.
    const Case cases[] = {
        {"half way, both pictures", 50, {0, 3}, true, true, 2, 0, 0, 0, 0.5f, ""},
        {"no progress yet", 0, {0}, true, true, 2, 0, 0, 1, 0.0f, "300 m"},
        {"destination element", 50, {11}, true, true, 1, 0, 1, 1, 0.0f, "300 m"},
        {"no main picture", 50, {0}, false, true, 2, 1, 0, 1, 0.0f, ""},
        {"no secondary picture", 50, {0}, true, false, 2, 0, 1, 0, 0.5f, ""},
    };
    for (const Case& c : cases) {
        Advice(1000, 60, c.progress, c.pictograms);
        pictures->main = c.main;
        pictures->secondary = c.secondary;
        // The fake lives through all cases, so the calls of the previous one have to go first.
        pictures->calls.clear();
        SchematicData data;
        ASSERT_TRUE(CSchematicFormatter().GetData(data)) << c.what;
        EXPECT_EQ(data.layout, c.layout) << c.what;
        EXPECT_EQ(data.mainHidden, c.mainHidden) << c.what;
        EXPECT_EQ(data.secondaryHidden, c.secondaryHidden) << c.what;
        EXPECT_EQ(data.noProgress, c.noProgress) << c.what;
        EXPECT_FLOAT_EQ(data.progress, c.progressValue) << c.what;
        EXPECT_EQ(Narrow(data.distanceValue) + (data.distanceUnit.GetLength() ? " " + Narrow(data.distanceUnit) : ""),
                  c.distance)
            << c.what;
        if (c.layout == 2) {
            // One view must be released before the other is locked, the secondary one first. The
            // list is the same when a lock was refused, so the release is expected in that case as
            // well.
            const std::vector<std::string> pairs = {"lock secondary", "release secondary", "lock main", "release main"};
            EXPECT_EQ(pictures->calls, pairs) << c.what;
        } else {
            EXPECT_TRUE(pictures->calls.empty()) << c.what;
        }
    }
}

TEST_F(MapScreenTrip, SchematicFieldWithoutGuidanceOrRoute)
{
    // No advice has been set: the call succeeds, but both pictures are hidden. The flag is preset
    // to 0 to show that the formatter writes it.
    SchematicData none;
    none.mainHidden = 0;
    ASSERT_TRUE(CSchematicFormatter().GetData(none));
    EXPECT_EQ(none.mainHidden, 1);
    EXPECT_EQ(none.secondaryHidden, 1);

    Advice(1000, 60, 50, {0});
    routing->active = false;
    SchematicData off;
    off.mainHidden = 0;
    off.secondaryHidden = 0;
    // Without guidance the call reports failure, yet it has already hidden both pictures, so the
    // data is changed even though the answer is false.
    EXPECT_FALSE(CSchematicFormatter().GetData(off));
    EXPECT_EQ(off.mainHidden, 1);
    EXPECT_EQ(off.secondaryHidden, 1);

    routing->active = true;
    session->SetRecalculating(true);
    SchematicData pending;
    // Values from an earlier display are put in to see what recalculation resets: the layout goes
    // from 2 to 0 and the distance value is emptied, but the unit stays "km".
    pending.distanceValue = CTextString(L"7");
    pending.distanceUnit = CTextString(L"km");
    pending.layout = 2;
    ASSERT_TRUE(CSchematicFormatter().GetData(pending));
    EXPECT_EQ(pending.layout, 0);
    EXPECT_EQ(pending.mainHidden, 0);
    EXPECT_EQ(pending.secondaryHidden, 1);
    EXPECT_EQ(Narrow(pending.distanceValue), "");
    EXPECT_EQ(Narrow(pending.distanceUnit), "km");
}

} // namespace
