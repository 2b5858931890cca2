// The map view commands, the map view modes and the map popup's formatters against a
// recording map target and Routing, with the real command handler pumped: the calls each
// command makes in order, the hub kinds, the route request state, the brightness and the
// blocking distances in both unit systems.
#include "navmgmt/map/map_popup_formatters.h"
#include "navmgmt/map/map_view_cmds.h"
#include "navmgmt/map/map_view_mode_cmds.h"

#include <gtest/gtest.h>

#include "appcore/dialog_history.h"
#include "base/service_slot.h"
#include "navmgmt/map/map_view_target.h"
#include "navmgmt/tests/map_view_fixture.h"
#include "platform/device_services.h"

namespace {

using Calls = std::vector<std::string>;
using Kinds = std::vector<int32_t>;

// ZoomIn and ZoomOut only note their call in the recorder, so no scale changes here, and each
// command still has to end with a redraw of its own. The commands are handed to the handler as raw
// pointers, and the test neither keeps nor deletes them.
TEST_F(MapViewCommandTest, ZoomAndViewRectangleCommandsRedrawEvenWhenNothingChanges)
{
    Run(new CZoomInMapCmd);
    Run(new CZoomOutMapCmd);
    EXPECT_EQ(map->Take(), (Calls{"zoom in", "redraw", "zoom out", "redraw"}));
    // A drag: the new rectangle, then the pause the pen set is lifted.
    Run(new CSetMapViewRectCmd(-40, 10, 280, 250));
    // "resume 0" means ResumeDrawing is told not to redraw. The command asks for the redraw itself
    // in a separate call, so the map gets one request and not two.
    Run(new CResumeMapDrawingCmd);
    EXPECT_EQ(map->Take(), (Calls{"view rect -40,10,280,250", "redraw", "resume 0", "redraw"}));
}

// Two independent choices make four cases. Guidance picks "ahead" instead of "whole", and a usable
// route rectangle is passed on while an empty one becomes a null pointer, which the recorder
// writes as "view". Lane info goes off before the fit in all four.
TEST_F(MapViewCommandTest, RouteOverviewFitsWholeOrAheadIntoTheRouteRectangleOrTheView)
{
    const struct {
        bool guidance;
        bool rect;
        std::string fit;
    } cases[] = {
        {false, true, "fit whole 10,20,300,200"},
        {true, true, "fit ahead 10,20,300,200"},
        {false, false, "fit whole view"},
        {true, false, "fit ahead view"},
    };
    // The result is dropped on purpose. The "route plan" line expected below is noted only when
    // SetRoute receives a plan that is not null.
    session->GetRouteManager();
    for (const auto& c : cases) {
        routing->guidance = c.guidance;
        // Rect{} is all zeros, so the recorder's GetRouteRect tests 0 > 0 and returns false. With
        // {10, 20, 300, 200} both 300 > 10 and 200 > 20 hold, and the rectangle counts.
        map->routeRect = c.rect ? Rect{10, 20, 300, 200} : Rect{};
        // SetLaneInfoShown stores false in the recorder during each round, so the flag is raised
        // again for the next one.
        map->laneInfo = true;
        Run(new CShowRouteOnMapCmd);
        EXPECT_EQ(map->Take(), (Calls{"route plan", "lane info 0", c.fit, "redraw"})) << c.guidance << c.rect;
    }
}

// Without a target the user gets a message and the map is left alone, redraw included. With one,
// the target is shown in mode 6 and then the map is redrawn.
TEST_F(MapViewCommandTest, TargetOnMapOrText565WithoutRedraw)
{
    Run(new CShowTargetOnMapCmd);
    EXPECT_EQ(kit.requesters->calls, Calls{"message T565|T371"});
    EXPECT_EQ(map->Take(), Calls{});

    session->SetTarget(Point(L"Dover"));
    Run(new CShowTargetOnMapCmd);
    EXPECT_EQ(map->Take(), (Calls{"show Dover 6", "redraw"}));
    // The requester's list is not emptied between the two runs, so a size of still 1 shows that
    // the second run added no message.
    EXPECT_EQ(kit.requesters->calls.size(), 1u);
}

// What counts is that the session holds a position, not how good it is: the one given below has
// class kGpsNoFix and the map is still centred on it. With no position there is not even a redraw.
TEST_F(MapViewCommandTest, CentringNeedsAPosition)
{
    Run(new CCentreMapOnPositionCmd);
    EXPECT_EQ(map->Take(), Calls{});
    // Longitude becomes x and latitude y. Both numbers are exact in binary, so the float to double
    // conversion cannot alter the expected text.
    session->SetPosition(Position(kGpsNoFix, 7.5f, 51.25f));
    Run(new CCentreMapOnPositionCmd);
    EXPECT_EQ(map->Take(), (Calls{"centre 7.5,51.25", "redraw"}));
}

// The junction view is looked at first. Only when there is none to bring back does the selected
// object matter, with -1 standing for no object. The advice itself is repeated in every case,
// whichever event goes out.
TEST_F(MapViewCommandTest, RepeatedAdviceBringsAHiddenJunctionViewBackElseTheSelectedObject)
{
    const struct {
        bool shown;
        bool hidden;
        int32_t object;
        Kinds kinds;
        bool hiddenAfter;
    } cases[] = {
        {true, true, 5, {23}, false},  // hidden by the user: shown again, the object waits
        {true, false, -1, {}, false},  // visible, nothing selected: no event
        {true, false, 5, {19}, false}, // visible, an object selected
        {false, true, 5, {19}, true},  // no junction view: the hidden flag stays
    };
    for (const auto& c : cases) {
        session->SetJunctionViewShown(c.shown);
        session->SetJunctionViewDismissed(c.hidden);
        MapObjectDescription road;
        road.objectId = c.object;
        session->SetCurrentRoad(road);
        // Drains events that the session setters above may have queued, so the next TakeKinds
        // holds only what the command caused.
        TakeKinds();
        Run(new CRepeatAdviceCmd);
        EXPECT_EQ(TakeKinds(), c.kinds) << c.shown << c.hidden << c.object;
        EXPECT_EQ(session->IsJunctionViewDismissed(), c.hiddenAfter) << c.shown << c.hidden << c.object;
        EXPECT_EQ(routing->TakeOwn(), Calls{"repeat advice 1"});
    }
}

// Walks all eight combinations of fix, view and guidance and checks the full call order. For
// example, no fix, 3D and guidance gives: 3D 1, orientation 2, street names 0, lane info 1, arrow
// offsets, last area, scale 25, orientation 2, auto zoom 2, drawing thread 1, redraw.
TEST_F(MapViewCommandTest, GuidanceMapFollowsFixViewAndGuidance)
{
    Set(L"/Settings/Map/Orientation", L"1");
    Set(L"/Settings/Display/StreetNames2D", L"1");
    Set(L"/Settings/Display/StreetNames3D", L"0");
    Set(L"/Settings/Display/LaneInfo", L"1");
    Set(L"/Settings/Sound/SpeedDependent", L"2");
    Set(L"/Settings/AutoZoom/ZoomFactor", L"0");
    // The map starts at 40 and the auto zoom scale is 25, so the larger scale has to be brought
    // down to 25 where the command adjusts it, in 3D without a fix.
    map->scale = 40.0;
    map->autoZoomScale = 25.0;
    for (int fix = 0; fix < 2; ++fix) {
        for (int threeD = 0; threeD < 2; ++threeD) {
            for (int guidance = 0; guidance < 2; ++guidance) {
                SCOPED_TRACE(testing::Message() << "fix " << fix << " 3D " << threeD << " guidance " << guidance);
                map->fix = fix;
                // SetScale stores its value in the recorder, so a round that scaled to 25 would
                // otherwise pass that on to the next.
                map->scale = 40.0;
                routing->guidance = guidance;
                Set(L"/Settings/Display/StandardView", threeD ? L"1" : L"0");
                // Volume flag and request state both start at values the command must change,
                // false and 2, so the checks at the end of the round cannot pass on leftovers.
                kit.core->GetAppFunctionalityImpl()->SetSpeedDependentVolume(false);
                SetRouteRequestState(2);
                Run(new CSetMapViewModeCmd(0, nullptr));
                // In 3D the orientation is 2 although the setting says 1; only the 2D view takes
                // the setting. Street names come from the setting of the view in use, and lane
                // info needs guidance as well as its setting.
                Calls expected{threeD ? "3D 1" : "3D 0", threeD ? "orientation 2" : "orientation 1",
                               threeD ? "street names 0" : "street names 1", guidance ? "lane info 1" : "lane info 0",
                               "arrow offsets"};
                // Without a fix the last area is restored before auto zoom and the drawing thread
                // are switched on. In 3D the orientation is then set a second time, after the
                // scale.
                if (!fix) {
                    expected.push_back("last area");
                    if (threeD) {
                        expected.push_back("scale 25");
                        expected.push_back("orientation 2");
                    }
                }
                for (const char* call : {threeD ? "auto zoom 2" : "auto zoom 1", "drawing thread 1", "redraw"})
                    expected.push_back(call);
                EXPECT_EQ(map->Take(), expected);
                EXPECT_TRUE(kit.core->GetAppFunctionalityImpl()->GetSpeedDependentVolume());
                EXPECT_EQ(GetRouteRequestState(), 0);
            }
        }
    }
}

// Uses the one branch that sets a scale, 3D without a fix, with the map already at 10 against an
// auto zoom scale of 25: the smaller scale has to stay. The second half covers orientation
// settings other than 1 in the 2D view.
TEST_F(MapViewCommandTest, GuidanceMapKeepsASmallerScaleAndReadsMissingOrientationAsTravel)
{
    Set(L"/Settings/Display/StandardView", L"1");
    map->fix = false;
    map->scale = 10.0;
    map->autoZoomScale = 25.0;
    Run(new CSetMapViewModeCmd(0, nullptr));
    const Calls calls = map->Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "scale 25"), 0);

    Set(L"/Settings/Display/StandardView", L"0");
    for (const wchar_t* orientation : {L"0", L"2", L"7"}) {
        Set(L"/Settings/Map/Orientation", orientation);
        Run(new CSetMapViewModeCmd(0, nullptr));
        // Index 1 is the call right after "3D 0". The values 0, 2 and 7 all end as orientation 2,
        // so an unknown number is treated like 2 and not passed through.
        EXPECT_EQ(map->Take().at(1), "orientation 2");
    }
}

// Mode 1 is the plain map and mode 2 the route map, and each leaves its own number as the route
// request state. Both go to 2D, orientation 1, no auto zoom and no lane info, whether or not
// guidance runs.
TEST_F(MapViewCommandTest, PlainAndRouteMapsWithAndWithoutGuidance)
{
    Set(L"/Settings/Display/StreetNames2D", L"1");
    for (int guidance = 0; guidance < 2; ++guidance) {
        routing->guidance = guidance;
        Run(new CSetMapViewModeCmd(1, nullptr));
        Calls plain{"orientation 1", "auto zoom 0", "3D 0", "street names 1", "lane info 0", "redraw"};
        // While guidance runs, mode 1 does not touch the drawing thread at all. Without guidance,
        // switching it off is the first call, before the orientation.
        if (!guidance)
            plain.insert(plain.begin(), "drawing thread 0");
        EXPECT_EQ(map->Take(), plain) << guidance;
        EXPECT_EQ(GetRouteRequestState(), 1);
        // Clears the 1 that mode 1 left, so the 2 checked below must come from the second command.
        SetRouteRequestState(0);

        Run(new CSetMapViewModeCmd(2, nullptr));
        // Mode 2 stops the drawing thread even under guidance, and it makes neither a street name
        // call nor a redraw.
        EXPECT_EQ(map->Take(), (Calls{"orientation 1", "auto zoom 0", "3D 0", "drawing thread 0", "lane info 0"}))
            << guidance;
        EXPECT_EQ(GetRouteRequestState(), 2);
    }
}

// Event 23 goes out only when the hidden flag really changes. A view that is already hidden causes
// no second event, and a view that is not shown keeps its flag clear.
TEST_F(MapViewCommandTest, PlainMapHidesOnlyAShownJunctionViewNotHiddenYet)
{
    const struct {
        bool shown;
        bool hidden;
        Kinds kinds;
    } cases[] = {{true, false, {23}}, {true, true, {}}, {false, false, {}}};
    for (const auto& c : cases) {
        session->SetJunctionViewShown(c.shown);
        session->SetJunctionViewDismissed(c.hidden);
        TakeKinds();
        Run(new CSetMapViewModeCmd(1, nullptr));
        EXPECT_EQ(TakeKinds(), c.kinds) << c.shown << c.hidden;
        // The three rows give true, true and false: hidden by the command, hidden before, and left
        // as it was.
        EXPECT_EQ(session->IsJunctionViewDismissed(), c.shown || c.hidden) << c.shown << c.hidden;
        SetRouteRequestState(0);
    }
}

// Mode 5 must leave both the map and the request state alone, yet its follow-up command still
// runs, so a caller waiting for the follow-up is not left hanging by a bad mode.
TEST_F(MapViewCommandTest, AnUnknownModeOnlyPostsItsFollowUp)
{
    SetRouteRequestState(1);
    Kinds ran;
    // Run pumps before it returns, so the follow-up has already added its kind to the local list
    // when the next line reads it.
    Run(new CSetMapViewModeCmd(5, new HubKindRecorder(77, ran)));
    EXPECT_EQ(map->Take(), Calls{});
    EXPECT_EQ(ran, Kinds{77});
    EXPECT_EQ(GetRouteRequestState(), 1);

    // A known mode runs its follow-up too. The list is not emptied, hence 77 and 78 together.
    Run(new CSetMapViewModeCmd(2, new HubKindRecorder(78, ran)));
    EXPECT_EQ(ran, (Kinds{77, 78}));
}

// An explicit request is not skipped when the map is already in that view: the setting still says
// 0 and has to be brought in line. Unlike the guidance map, this command sets the view after
// orientation, street names and auto zoom, just before the redraw.
TEST_F(MapViewCommandTest, ExplicitThreeDEqualToTheViewStillRewritesAndReapplies)
{
    Set(L"/Settings/Display/StreetNames3D", L"1");
    Set(L"/Settings/Display/StandardView", L"0");
    map->threeD = true;
    Run(new CToggle3DViewCmd(true));
    EXPECT_EQ(map->Take(),
              (Calls{"orientation 2", "street names 1", "auto zoom settings", "auto zoom 2", "3D 1", "redraw"}));
    EXPECT_EQ(Get(L"/Settings/Display/StandardView"), L"1");

    // The toggle: away from the 3D view, the 2D settings.
    Set(L"/Settings/Map/Orientation", L"1");
    // Without an argument the command goes by the recorder's current view, 3D after the first run.
    // Auto zoom mode is 2 here in 2D as well, where the guidance map uses 1. StreetNames2D is not
    // set in this test, and the names go off.
    Run(new CToggle3DViewCmd);
    EXPECT_EQ(map->Take(),
              (Calls{"orientation 1", "street names 0", "auto zoom settings", "auto zoom 2", "3D 0", "redraw"}));
    EXPECT_EQ(Get(L"/Settings/Display/StandardView"), L"0");
}

// The level counts in eighths and the percentage is cut, not rounded: 3 * 100 / 8 is 37.5 and
// gives 37. Levels outside 0 to 8 are limited, so -3 gives 0 and 900 gives 100.
TEST_F(MapViewCommandTest, DayAndNightSetTheBrightnessOfTheirLevel)
{
    RecordingDeviceServices device;
    // The service keeps a pointer to a local object, so it is set back to null at the end, before
    // the object goes.
    plat::SetDeviceServices(&device);
    const struct {
        const wchar_t* level;
        uint32_t percent;
    } cases[] = {{L"8", 100}, {L"4", 50}, {L"3", 37}, {L"0", 0}, {L"-3", 0}, {L"900", 100}};
    for (const auto& c : cases) {
        Set(L"/Settings/Display/BrightnessNight", c.level);
        // The toggle stores night in the recorder, so each round starts from day again. The level
        // read is that of the mode being entered, not the one being left.
        map->night = false;
        Run(new CToggleDayNightCmd);
        EXPECT_EQ(map->Take(), (Calls{"night 1", "redraw"}));
        ASSERT_EQ(device.values.size(), 1u);
        EXPECT_EQ(device.values[0], (std::pair<uint32_t, uint32_t>{c.percent, 100})) << Narrow(CTextString(c.level));
        device.values.clear();
    }
    Set(L"/Settings/Display/BrightnessDay", L"4");
    map->night = true;
    Run(new CToggleDayNightCmd);
    EXPECT_EQ(device.values, (std::vector<std::pair<uint32_t, uint32_t>>{{50, 100}}));
    plat::SetDeviceServices(nullptr);
}

// The fields starting with "not" and "no" are inverted: 1 means the thing is absent. The same
// state object is filled again by each call, so every field checked must be written each time.
TEST_F(MapViewCommandTest, PopupStateWithAndWithoutGuidance)
{
    const std::shared_ptr<IRouteManager> plan = Plan(3);
    map->threeD = true;
    map->night = true;
    routing->detour = true;
    CMapPopupStateFormatter formatter;
    MapPopupState state;
    ASSERT_TRUE(formatter.GetData(state));
    EXPECT_EQ((std::vector<int32_t>{state.not3D, state.nightMode, state.notBlocked}), (std::vector<int32_t>{0, 1, 0}));
    // Without guidance all four flags are 1, noFurtherTarget too, although the plan already has
    // three points.
    EXPECT_EQ((Bytes{state.noGuidance1, state.noGuidance2, state.noFurtherTarget, state.noRouteInfo}),
              (Bytes{1, 1, 1, 1}));

    routing->guidance = true;
    routing->detour = false;
    map->threeD = false;
    ASSERT_TRUE(formatter.GetData(state));
    EXPECT_EQ((std::vector<int32_t>{state.not3D, state.nightMode, state.notBlocked}), (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ((Bytes{state.noGuidance1, state.noGuidance2, state.noFurtherTarget, state.noRouteInfo}),
              (Bytes{0, 0, 0, 1}))
        << "next unreached point 1 of 3, no route information";

    // The next unreached point is the last one.
    ASSERT_TRUE(plan->SetReachedCount(2));
    // With two points reached, the next one has index 2, the last of three. Nothing lies beyond
    // it, so noFurtherTarget turns to 1 while guidance still runs.
    ASSERT_EQ(plan->GetCurrentIndex(), 2);
    ASSERT_TRUE(formatter.GetData(state));
    EXPECT_EQ(state.noFurtherTarget, 1);

    CRouteStateFormatter route;
    // Starts as true, so the false expected below shows that the formatter wrote it.
    bool noGuidance = true;
    EXPECT_TRUE(route.GetData(noGuidance));
    EXPECT_FALSE(noGuidance);
}

// GetData reports success even without a target but writes neither line, so a caller has to put
// sensible texts in beforehand. Old text would otherwise stay on view.
TEST_F(MapViewCommandTest, CurrentTargetWithoutATargetLeavesTheLines)
{
    CCurrentTargetFormatter formatter;
    CTextString first(L"keep 1");
    CTextString second(L"keep 2");
    EXPECT_TRUE(formatter.GetData(first, second));
    EXPECT_EQ(Narrow(first), "keep 1");
    EXPECT_EQ(Narrow(second), "keep 2");

    session->SetTarget(Point(L"Dover"));
    EXPECT_TRUE(formatter.GetData(first, second));
    EXPECT_NE(Narrow(first), "keep 1");
}

// Entries are taken in list order until six are filled. In the metre list "x" and "0" are passed
// over without using up an entry, so 20000 follows 12000, while 40000 and 50000 no longer fit.
TEST_F(MapViewCommandTest, EightBlockingDistancesGiveSixEntriesOfOneUnit)
{
    SetList(L"/Settings/Blocking/Distance/Meter",
            {L"500", L"1000", L"2500", L"12000", L"x", L"0", L"20000", L"30000", L"40000", L"50000"});
    // The value is computed from the yards, not from the shortened text: 22000 yards are 12.5
    // miles and read "12 mi", but the value is 22000 * 0.9144 = 20116.8, rounded to 20117.
    SetList(L"/Settings/Blocking/Distance/Yard",
            {L"100", L"500", L"1760", L"2640", L"17600", L"22000", L"44000", L"88000"});
    const struct {
        bool imperial;
        std::vector<std::pair<std::string, int32_t>> entries;
    } cases[] = {
        {false,
         {{"500 m", 500}, {"1 km", 1000}, {"2.5 km", 2500}, {"12 km", 12000}, {"20 km", 20000}, {"30 km", 30000}}},
        {true, {{"100 yd", 91}, {"500 yd", 457}, {"1 mi", 1609}, {"1.5 mi", 2414}, {"10 mi", 16093}, {"12 mi", 20117}}},
    };
    for (const auto& c : cases) {
        kit.core->GetAppFunctionalityImpl()->SetDistanceUnit(c.imperial ? 1 : 0);
        BlockingDistanceEntry entries[kBlockingDistanceEntries];
        CBlockingDistanceFormatter formatter;
        ASSERT_TRUE(formatter.GetData(entries));
        std::vector<std::pair<std::string, int32_t>> got;
        for (const BlockingDistanceEntry& entry : entries)
            got.emplace_back(Narrow(entry.text), entry.value);
        EXPECT_EQ(got, c.entries) << c.imperial;
    }
    // A shorter list fills only its entries.
    SetList(L"/Settings/Blocking/Distance/Yard", {L"200"});
    // The loop ended on the imperial case, so the yard list is still the one in use: 200 * 0.9144
    // = 182.88 gives 183. The -7 marks an entry that must stay unwritten.
    BlockingDistanceEntry entries[kBlockingDistanceEntries];
    entries[1].value = -7;
    CBlockingDistanceFormatter formatter;
    ASSERT_TRUE(formatter.GetData(entries));
    EXPECT_EQ(entries[0].value, 183);
    EXPECT_EQ(entries[1].value, -7);
}

// Calls the conversion functions directly, without kit or settings. The yard numbers include both
// sides of the change from yards to miles at 1760.
TEST(BlockingDistance, TheTextReadsTheLengthTheValueBlocks)
{
    // Each yard number's text, read back in yards, is the length the value blocks.
    for (float yards : {1.0f, 100.0f, 1759.0f, 1760.0f, 5000.0f, 10936.0f, 11000.0f, 100000.0f}) {
        const BlockingDistance d = navmgmt::ImperialBlockingDistance(yards);
        // Half a metre is the most that rounding to the nearest metre can lose: 100 yards are
        // 91.44 and give 91. Cutting would fail at 1 yard, where 0.9144 would become 0.
        EXPECT_NEAR(d.metres, yards * 0.9144f, 0.5f) << yards;
    }
    EXPECT_EQ(navmgmt::ImperialBlockingDistance(1759.0f).text, L"1759 yd");
    EXPECT_EQ(navmgmt::ImperialBlockingDistance(1760.0f).text, L"1 mi");
    EXPECT_EQ(navmgmt::MetricBlockingDistance(999.0f).text, L"999 m");
    EXPECT_EQ(navmgmt::MetricBlockingDistance(999.0f).metres, 999);
}

} // namespace
