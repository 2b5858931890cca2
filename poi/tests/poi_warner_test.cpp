// The POI warner: its configuration, the heading and direction tests, the memory of announced
// ids, and drives past POIs of the generated town with its worker thread.
#include "poi/poi_warner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "base/services/map_control.h"
#include "base/services/tmc_manager.h"
#include "base/tests/settings_fakes.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "mapview/drawing_surface.h"
#include "platform/clock.h"
#include "poi/place_result_items.h"
#include "poi/tests/town_context.h"
#include "routing/tests/fake_route.h"
#include "tools/mapgen/street_pois.h"

namespace {

// A clock the test moves; the 64-bit milliseconds start where told.
class SteppedClock : public plat::ITimeSource {
public:
    uint64_t PerformanceCounter() override { return ms.load(); }
    uint64_t PerformanceFrequency() override { return 1000; }
    uint64_t MonotonicMilliseconds() override { return ms.load(); }
    void Sleep(uint32_t) override {}
    std::atomic<uint64_t> ms{1000};
};

class ClockTest : public testing::Test {
protected:
    void SetUp() override { previous_ = plat::SetTimeSource(&clock_); }
    void TearDown() override { plat::SetTimeSource(previous_); }
    SteppedClock clock_;
    plat::ITimeSource* previous_ = nullptr;
};

struct AnnouncingSpeech : settings_test::FakeSpeech {
    void Announce(int32_t kind) override
    {
        std::lock_guard guard(lock);
        announced.push_back(kind);
    }
    size_t Count()
    {
        std::lock_guard guard(lock);
        return announced.size();
    }
    std::mutex lock;
    std::vector<int32_t> announced;
};

struct FakeTmcManager : ITmcManager {
    int32_t ControlTuner(int32_t, int32_t, int32_t) override { return 0; }
    std::unique_ptr<ITmcMessageIterator> GetMessagesInRect(const GeoRect& rect,
                                                           const std::set<uint16_t>& codes) override
    {
        std::vector<TmcMessageInfoPtr> found;
        std::lock_guard guard(lock);
        ++queries;
        for (const auto& [code, message] : messages)
            if (codes.count(code) && message->rect.x1 <= rect.x2 && rect.x1 <= message->rect.x2 &&
                message->rect.y1 <= rect.y2 && rect.y1 <= message->rect.y2)
                found.push_back(message);
        return std::make_unique<TmcMessageList>(found);
    }
    std::mutex lock;
    int queries = 0;
    std::vector<std::pair<uint16_t, TmcMessageInfoPtr>> messages;
};

struct FakeWarnerCore : IPoiWarnerCore {
    std::wstring GetNaviLibIniPath() override { return ini; }
    bool IsGuidanceActive() override { return guidance; }
    std::shared_ptr<ITmcManager> GetTmcManager() override { return tmc; }
    std::wstring ini;
    std::atomic<bool> guidance{false};
    std::shared_ptr<ITmcManager> tmc;
};

struct DayMapControl : IMapControl {
    bool IsNightDisplay() override { return false; }
};

// Collects the lists handed out; a test may hold the listener inside a notification.
class WarningsSink : public ListenerTarget {
public:
    ~WarningsSink() { DisconnectAll(); }
    void OnWarnings(const PoiWarningsPtr& list)
    {
        std::unique_lock guard(lock_);
        lists_.push_back(list);
        changed_.notify_all();
        if (hold_) {
            inside_ = true;
            changed_.notify_all();
            changed_.wait(guard, [&] { return !hold_; });
        }
    }
    // Lets go of every list but the last, as a listener that keeps none would; they still count.
    void LetGoOfEarlierLists()
    {
        std::lock_guard guard(lock_);
        for (size_t i = 0; i + 1 < lists_.size(); ++i)
            lists_[i] = PoiWarningsPtr();
    }
    // Waits until count lists arrived; false after 10 s.
    bool WaitFor(size_t count)
    {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, std::chrono::seconds(10), [&] { return lists_.size() >= count; });
    }
    bool WaitInside()
    {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, std::chrono::seconds(10), [&] { return inside_; });
    }
    void Hold(bool hold)
    {
        std::lock_guard guard(lock_);
        hold_ = hold;
        if (!hold)
            inside_ = false;
        changed_.notify_all();
    }
    std::vector<PoiWarningsPtr> Lists()
    {
        std::lock_guard guard(lock_);
        return lists_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<PoiWarningsPtr> lists_;
    bool hold_ = false;
    bool inside_ = false;
};

TEST(PoiWarnerConfigTest, IdListsSkipEmptyBadAndNegativePieces)
{
    const struct {
        const wchar_t* text;
        std::vector<int32_t> ids;
    } cases[] = {
        {L"610,5", {610, 5}},    {L"7", {7}}, {L",,3", {3}}, {L"-2,4", {4}},
        {L" 12,x,13", {12, 13}}, {L"", {}},   {L"8,", {8}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParsePoiWarnerIdList(c.text), c.ids) << std::string(c.text, c.text + wcslen(c.text));
}

TEST(PoiWarnerConfigTest, HeadingAcceptsTheCourseRangeAcrossNorth)
{
    const struct {
        float course, bearing;
        bool accepted;
    } cases[] = {
        {350, 310, true},  {350, 360, true}, {350, 0, true},  {350, 30, true}, {350, 31, false},
        {350, 309, false}, {10, 330, true},  {10, 50, true},  {10, 51, false}, {180, 140, true},
        {180, 221, false}, {-10, 340, true}, {370, 50, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PoiWarnerHeadingAccepts(c.course, 40.0f, c.bearing), c.accepted) << c.course << " " << c.bearing;
}

TEST(PoiWarnerConfigTest, DirectionPassesOpposingPoisAndMatchingOnesOnlyBothWays)
{
    const double margin = std::cos(30.0 * 0.017453292519944444);
    // An angle equal to the course passes only both ways; one 180 away passes without.
    EXPECT_FALSE(PoiWarnerDirectionAccepts(90, 90, false, margin));
    EXPECT_TRUE(PoiWarnerDirectionAccepts(90, 90, true, margin));
    EXPECT_TRUE(PoiWarnerDirectionAccepts(90, 270, false, margin));
    EXPECT_TRUE(PoiWarnerDirectionAccepts(10, 200, false, margin));  // 170 apart: inside the margin
    EXPECT_FALSE(PoiWarnerDirectionAccepts(10, 240, false, margin)); // 130 apart: outside
    EXPECT_FALSE(PoiWarnerDirectionAccepts(90, 0, true, margin));    // across: neither way
    EXPECT_TRUE(PoiWarnerDirectionAccepts(90, -1, false, margin));   // no angle: any
}

class PoiWarnerIniTest : public MapFileTest {
protected:
    std::wstring WriteIni(const std::string& name, const std::string& text)
    {
        std::ofstream(Host(L"\\" + std::wstring(name.begin(), name.end()))) << text;
        return L"\\" + std::wstring(name.begin(), name.end());
    }
};

TEST_F(PoiWarnerIniTest, KeysAreReadAndBroughtIntoRange)
{
    const std::wstring path = WriteIni("WarnerKeys.ini", "[POIWarner]\r\n"
                                                         "PreferedScanWidthCityMeters=0\r\n"
                                                         "PreferedScanWidthOutCityMeters=70\r\n"
                                                         "PreferedSpeedLookAheadSeconds=-3\r\n"
                                                         "InterestingTypeIds=610,612,700\r\n"
                                                         "InterestingTMCEventIds=1477,70000,-1,12\r\n"
                                                         "DemoLevel=0\r\n"
                                                         "PreferedWarningCourseDiffernce=-200\r\n"
                                                         "PreferedWarningDistance=300\r\n"
                                                         "TreatTypedIdsAsRanges=1\r\n"
                                                         "SimpleCache=1\r\n"
                                                         "UseRouteInfo=0\r\n"
                                                         "ProcessTMC=1\r\n"
                                                         "IssueVoiceWarnings=0\r\n"
                                                         "DirectionMarginInDegrees=-90\r\n");
    const POIWarnerConfig config = ReadPoiWarnerConfig(path);
    EXPECT_EQ(config.scanWidthInTown, 15.0f);
    EXPECT_EQ(config.scanWidthOutTown, 70.0f);
    EXPECT_EQ(config.lookAheadSeconds, 18.0f);
    EXPECT_EQ(config.typeIds, (std::vector<int32_t>{610, 612, 700}));
    EXPECT_TRUE(config.typeRanges);
    // Each code kept in 16 bits, as stored.
    EXPECT_EQ(config.tmcEventIds, (std::set<uint16_t>{1477, static_cast<uint16_t>(70000), 12}));
    EXPECT_EQ(config.demoLevel, 0);
    EXPECT_EQ(config.demoModeLevel, 1);
    EXPECT_EQ(config.courseDifference, 180.0f);
    EXPECT_EQ(config.warningDistance, 300.0f);
    EXPECT_TRUE(config.simpleCache);
    EXPECT_FALSE(config.useRouteInfo);
    EXPECT_TRUE(config.useSpeedRectangle);
    EXPECT_TRUE(config.processTmc);
    EXPECT_FALSE(config.issueVoiceWarnings);
    EXPECT_NEAR(config.directionMarginCos, std::cos(80 * 0.017453292519944444), 1e-12);

    const POIWarnerConfig small = ReadPoiWarnerConfig(
        WriteIni("WarnerSmall.ini", "[POIWarner]\r\nPreferedWarningCourseDiffernce=0\r\nDemoLevel=3\r\n"));
    EXPECT_EQ(small.courseDifference, 1.0f);
    EXPECT_EQ(small.demoModeLevel, 3);
}

TEST_F(PoiWarnerIniTest, AMissingFileGivesTheDefaults)
{
    const POIWarnerConfig config = ReadPoiWarnerConfig(L"\\NoSuchFolder\\NaviLib.ini");
    EXPECT_EQ(config.typeIds, std::vector<int32_t>{610});
    EXPECT_EQ(config.tmcEventIds, std::set<uint16_t>{1477});
    EXPECT_EQ(config.scanWidthOutTown, 50.0f);
    EXPECT_EQ(config.courseDifference, 40.0f);
    EXPECT_EQ(config.warningDistance, -1.0f);
    EXPECT_FALSE(config.processTmc);
    EXPECT_TRUE(config.issueVoiceWarnings);
    EXPECT_TRUE(config.useRouteInfo && config.useSpeedRectangle && config.useMatchedRectangle);
    EXPECT_NEAR(config.directionMarginCos, std::cos(30 * 0.017453292519944444), 1e-12);
}

class PoiWarnerMemoryTest : public ClockTest {};

TEST_F(PoiWarnerMemoryTest, RingModeKeepsTheLastFour)
{
    RecentWarningIds ids;
    ids.SetMode(false);
    EXPECT_TRUE(ids.IsKnown(-1));
    ids.Add(-1);
    for (int32_t id : {1, 2, 3, 4})
        ids.Add(id);
    for (int32_t id : {1, 2, 3, 4})
        EXPECT_TRUE(ids.IsKnown(id));
    ids.Add(5); // pushes the oldest out
    EXPECT_FALSE(ids.IsKnown(1));
    EXPECT_TRUE(ids.IsKnown(2) && ids.IsKnown(5));
    ids.SetMode(false); // clears
    EXPECT_FALSE(ids.IsKnown(5));
}

TEST_F(PoiWarnerMemoryTest, TimedModeForgetsAfterTheDuration)
{
    RecentWarningIds ids;
    ids.SetMode(true, 500); // too short: the default stays
    ids.Add(7);
    clock_.ms += 119999;
    EXPECT_TRUE(ids.IsKnown(7));
    clock_.ms += 1;
    EXPECT_FALSE(ids.IsKnown(7));
    for (int32_t id = 0; id < 10; ++id)
        ids.Add(id);
    EXPECT_TRUE(ids.IsKnown(9));
}

// The memory counts on the 64-bit tick: an id added just before the 32-bit tick wraps stays
// known for the whole duration (on the wrapping tick it was forgotten at once).
TEST_F(PoiWarnerMemoryTest, TimedModeSurvivesTheWrapOfThe32BitTick)
{
    clock_.ms = 0xFFFFFFFFull - 1000;
    RecentWarningIds ids;
    ids.SetMode(true);
    ids.Add(42);
    EXPECT_TRUE(ids.IsKnown(42));
    clock_.ms += 2000; // the 32-bit tick has wrapped
    EXPECT_TRUE(ids.IsKnown(42));
    clock_.ms += 118000;
    EXPECT_FALSE(ids.IsKnown(42));
}

TEST(PoiWarnerAreasTest, MovingAnIdExchangesEntriesWithTheirFinds)
{
    PoiScanAreaTable table;
    table.SetLink(PoiScanAreaTable::kNext, 33);
    table.At(PoiScanAreaTable::kNext)->queried = true;
    table.At(PoiScanAreaTable::kNext)->found.resize(2);
    EXPECT_EQ(table.FindUsed(33), PoiScanAreaTable::kNext);
    EXPECT_EQ(table.FindUsed(-1), -1);
    table.MoveInto(PoiScanAreaTable::kCurrent, 33);
    EXPECT_EQ(table.FindUsed(33), PoiScanAreaTable::kCurrent);
    EXPECT_TRUE(table.At(PoiScanAreaTable::kCurrent)->queried);
    EXPECT_EQ(table.At(PoiScanAreaTable::kCurrent)->found.size(), 2u);
    table.SwitchOff(PoiScanAreaTable::kCurrent);
    EXPECT_EQ(table.FindUsed(33), -1);
    EXPECT_EQ(table.At(PoiScanAreaTable::kCurrent)->found.size(), 2u); // kept until set again
    table.SetFixedRect(PoiScanAreaTable::kSpeed, GeoRect{1, 2, 3, 4});
    EXPECT_TRUE(table.At(0)->fixedRect && table.At(0)->used && table.At(0)->mapId == -1);
    EXPECT_EQ(table.At(5), nullptr);
    table.SwitchOff(7); // ignored
}

// The warner over the generated town with POIs beside its streets: the core is a fake, the
// worker thread runs every pass.
class PoiWarnerTownTest : public TownTest {
protected:
    void ShapeTown(mapgen::RoadNetwork& town) override
    {
        mapgen::AddStreetPois(town, 12);
        firstStreetPoi_ = town.pois.size() - 12;
        if (!facing_.empty()) {
            // The first street POI faces along the course of a car driving its road.
            const std::vector<IntPoint>& road = town.roads[RoadOf(town, firstStreetPoi_)].points;
            const long course = std::lround(GeoBearing(MicroDegreesToDegrees(road[0]), MicroDegreesToDegrees(road[1])));
            town.pois[firstStreetPoi_].description = "Open~section=POIWarner~Angle=" + std::to_string(course) + facing_;
        }
    }
    void SetUp() override
    {
        TownTest::SetUp();
        previousClock_ = plat::SetTimeSource(&steppedClock_);
        speech_ = std::make_shared<AnnouncingSpeech>();
        raw_->app = speech_;
        core_ = std::make_shared<FakeWarnerCore>();
    }
    void TearDown() override
    {
        warner_.reset();
        plat::SetTimeSource(previousClock_);
        TownTest::TearDown();
    }
    void MakeWarner()
    {
        warner_ = std::make_unique<POIWarnerImpl>(context_, core_);
        ConnectListener(warner_->warningsList, &sink_, &WarningsSink::OnWarnings);
    }
    // The street road beside which the POI stands, and its object id.
    size_t RoadOf(size_t poi) const { return RoadOf(town_, poi); }
    static size_t RoadOf(const mapgen::RoadNetwork& town, size_t poi)
    {
        const IntPoint entry = town.pois[poi].entryPoints.front();
        for (size_t r = 0; r < town.roads.size(); ++r) {
            const mapgen::Road& road = town.roads[r];
            if (road.type == mapgen::kTypeStreet && road.points.size() >= 2 &&
                entry.x == (road.points[0].x + road.points[1].x) / 20 * 10 &&
                entry.y == (road.points[0].y + road.points[1].y) / 20 * 10)
                return r;
        }
        return town.roads.size();
    }
    // A matched position on the first segment of the road, at fraction t of it.
    PositionInfo On(size_t road, double t, int16_t speed = 50) const
    {
        const IntPoint a = town_.roads[road].points[0];
        const IntPoint b = town_.roads[road].points[1];
        PositionInfo p;
        p.matchedPosition = GeoPoint{static_cast<float>((a.x + (b.x - a.x) * t) / 1e6),
                                     static_cast<float>((a.y + (b.y - a.y) * t) / 1e6)};
        p.linkNumber = static_cast<int32_t>(road);
        p.linkObject = files_.roadIds[road];
        p.matchedCourse =
            static_cast<int16_t>(std::lround(GeoBearing(MicroDegreesToDegrees(a), MicroDegreesToDegrees(b))));
        p.matchedSpeed = speed;
        p.onRoad = 1;
        return p;
    }
    // One position and the list its pass hands out.
    PoiWarningsPtr Pass(const PositionInfo& position)
    {
        const size_t before = sink_.Lists().size();
        warner_->OnPosition(&position);
        if (!sink_.WaitFor(before + 1))
            return {};
        return sink_.Lists().back();
    }
    static const PoiWarning* Find(const PoiWarningsPtr& list, int32_t poiId)
    {
        for (const PoiWarningPtr& w : list->warnings) {
            if (!w->resultItem)
                continue;
            ResultItemImpl* item = AsResultItemImpl(w->resultItem.Get());
            if (item && item->GetMapObject() && item->GetMapObject()->GetObjectId() == poiId)
                return w.Get();
        }
        return nullptr;
    }
    static bool Lists(const PoiWarningsPtr& list, int32_t poiId) { return Find(list, poiId) != nullptr; }
    // Drives along the first segment of the POI's road; the lists of the passes.
    std::vector<PoiWarningsPtr> Drive(size_t road, int steps = 20)
    {
        std::vector<PoiWarningsPtr> lists;
        for (int i = 0; i <= steps; ++i) {
            PoiWarningsPtr list = Pass(On(road, static_cast<double>(i) / steps));
            EXPECT_TRUE(list) << i;
            if (!list)
                break;
            lists.push_back(list);
        }
        return lists;
    }

    std::string facing_; // not empty: the first street POI gets a facing angle and this text after it
    size_t firstStreetPoi_ = 0;
    SteppedClock steppedClock_;
    plat::ITimeSource* previousClock_ = nullptr;
    std::shared_ptr<AnnouncingSpeech> speech_;
    std::shared_ptr<FakeWarnerCore> core_;
    WarningsSink sink_;
    std::unique_ptr<POIWarnerImpl> warner_;
};

TEST_F(PoiWarnerTownTest, ADriveListsThePoiAheadOnEveryPassAndAnnouncesItOncePer120Seconds)
{
    const size_t poi = firstStreetPoi_; // the first street POI is a fuel station
    ASSERT_EQ(town_.pois[poi].type, mapgen::kTypeFuel);
    const size_t road = RoadOf(poi);
    ASSERT_LT(road, town_.roads.size());
    const int32_t poiId = files_.poiIds[poi];
    MakeWarner();
    warner_->SetInterestingTypeIds(std::vector<int32_t>{mapgen::kTypeFuel}, false);
    warner_->SetActive(true);

    std::vector<PoiWarningsPtr> lists = Drive(road);
    ASSERT_EQ(lists.size(), 21u);
    // Ahead until the bearing leaves the course range, then behind: listed on every pass up
    // to there and on none after.
    size_t listed = 0;
    while (listed < lists.size() && Lists(lists[listed], poiId))
        ++listed;
    EXPECT_GE(listed, 3u);
    EXPECT_LT(listed, lists.size());
    for (size_t i = listed; i < lists.size(); ++i)
        EXPECT_FALSE(Lists(lists[i], poiId)) << i;
    EXPECT_TRUE(lists[0]->isNew);
    EXPECT_TRUE(lists[0]->hasWarnings);
    // A list is new exactly when it holds a POI no earlier list held.
    std::set<int32_t> ids;
    for (const PoiWarningsPtr& list : lists) {
        bool fresh = false;
        for (const PoiWarningPtr& w : list->warnings) {
            ASSERT_TRUE(w->resultItem.Get());
            EXPECT_EQ(w->resultItem.Get()->GetType(), kResultPoi);
            fresh = ids.insert(AsResultItemImpl(w->resultItem.Get())->GetMapObject()->GetObjectId()).second || fresh;
            int32_t metres = -1;
            EXPECT_TRUE(w->resultItem.Get()->GetPayload()->GetNumber(kValuePoiValue, metres));
            EXPECT_EQ(metres, static_cast<int32_t>(w->distance));
            EXPECT_FALSE(w->isTmc);
        }
        EXPECT_EQ(list->isNew, fresh);
        EXPECT_EQ(list->hasWarnings, !list->warnings.empty());
    }
    // Every POI is announced once, as it is first warned of.
    EXPECT_EQ(speech_->Count(), ids.size());
    EXPECT_EQ(speech_->announced.front(), 5);
    const PoiWarning& first = *lists[0]->warnings.front();
    EXPECT_GT(first.distance, 0.0f);

    // A second drive within the 120 s: listed again, not announced again.
    steppedClock_.ms += 60000;
    const size_t announced = speech_->Count();
    lists = Drive(road);
    ASSERT_FALSE(lists.empty());
    EXPECT_TRUE(Lists(lists[0], poiId));
    EXPECT_FALSE(lists[0]->isNew);
    EXPECT_EQ(speech_->Count(), announced);

    // Past the 120 s: announced again.
    steppedClock_.ms += 120001;
    lists = Drive(road);
    ASSERT_FALSE(lists.empty());
    EXPECT_TRUE(lists[0]->isNew);
    EXPECT_GT(speech_->Count(), announced);

    // Without voice warnings the list is still new but nothing is spoken.
    warner_->SetIssueVoiceWarnings(false);
    EXPECT_FALSE(warner_->GetIssueVoiceWarnings());
    warner_->SetActive(false); // also clears the memories
    warner_->SetActive(true);
    const size_t silent = speech_->Count();
    lists = Drive(road, 4);
    ASSERT_FALSE(lists.empty());
    EXPECT_TRUE(lists[0]->isNew);
    EXPECT_EQ(speech_->Count(), silent);
}

TEST_F(PoiWarnerTownTest, OtherTypesAStandingVehicleAndAPositionOffTheMapWarnOfNothing)
{
    const size_t poi = firstStreetPoi_;
    const size_t road = RoadOf(poi);
    ASSERT_LT(road, town_.roads.size());
    MakeWarner();
    // Ranges: the fuel type is outside [12, 14).
    warner_->SetInterestingTypeIds(L"12,14", true);
    EXPECT_EQ(warner_->GetConfig().typeIds, (std::vector<int32_t>{12, 14}));
    warner_->SetActive(true);
    PoiWarningsPtr list = Pass(On(road, 0.0));
    ASSERT_TRUE(list);
    EXPECT_FALSE(Lists(list, files_.poiIds[poi]));

    // Standing still and off the map: no pass is handed out, the last list stays current.
    const size_t before = sink_.Lists().size();
    PositionInfo standing = On(road, 0.5, 0);
    warner_->OnPosition(&standing);
    PositionInfo off = On(road, 0.6);
    off.linkNumber = -1;
    warner_->OnPosition(&off);
    // The same position again: no pass either. A fresh one afterwards shows the worker ran.
    PositionInfo same = On(road, 0.0);
    warner_->OnPosition(&same);
    list = Pass(On(road, 0.1));
    ASSERT_TRUE(list);
    EXPECT_EQ(sink_.Lists().size(), before + 1);
    EXPECT_EQ(warner_->GetCurrentWarnings().Get(), list.Get());
}

TEST_F(PoiWarnerTownTest, CategoriesBecomeRangesOfConsecutiveTypes)
{
    MakeWarner();
    six::RefCntPtr<ResultItemKind13> category(new ResultItemKind13(kResultPoiCategory));
    MapObjectKey key;
    key.types = {610, 611, 615};
    category->SetObjectKey(key);
    six::RefCntPtr<ResultItemKind13> range(new ResultItemKind13(kResultPoiSubcategory));
    MapObjectKey ranged;
    ranged.rangeLow = 20;
    ranged.rangeHigh = 30;
    range->SetObjectKey(ranged);
    six::RefCntPtr<ResultItemKind13> invalid(new ResultItemKind13(kResultPoiCategory));
    warner_->SetInterestingTypes({MakeResultItemPtr(category), MakeResultItemPtr(range), MakeResultItemPtr(invalid),
                                  CreateResultItem(kResultCity, 0)});
    const POIWarnerConfig config = warner_->GetConfig();
    EXPECT_TRUE(config.typeRanges);
    EXPECT_EQ(config.typeIds, (std::vector<int32_t>{610, 612, 615, 616, 20, 30}));
    warner_->SetLookAheadSeconds(0);
    EXPECT_EQ(warner_->GetLookAheadSeconds(), 10.0f);
    warner_->SetDemoMode(true);
    EXPECT_TRUE(warner_->IsDemoMode());
    warner_->SetDemoMode(false);
    EXPECT_FALSE(warner_->IsDemoMode());
}

// The advices place the route's links around the current one in areas 1 to 3; when the route
// moves on, an area keeps what it found by changing places instead of asking the map again.
TEST_F(PoiWarnerTownTest, AdvicesSetTheRouteLinkAreasAndTheirFindsFollowTheLinks)
{
    const size_t road = RoadOf(firstStreetPoi_);
    ASSERT_LT(road, town_.roads.size());
    // Links other than the one the car is matched to (that one would be left to the route).
    std::vector<int32_t> others;
    for (size_t r = 0; r < files_.roadIds.size() && others.size() < 4; ++r)
        if (r != road)
            others.push_back(files_.roadIds[r]);
    ASSERT_EQ(others.size(), 4u);
    const int32_t links[4] = {others[0], others[1], others[2], others[3]};
    const std::vector<int32_t> route(std::begin(links), std::end(links));
    MakeWarner();
    warner_->SetInterestingTypeIds(std::vector<int32_t>{mapgen::kTypeFuel}, false);
    core_->guidance = true;
    // Inactive: advices change nothing.
    warner_->OnAdvice(FakeRouteSequence::OverLinks(route, 1));
    EXPECT_EQ(warner_->GetScanAreas().FindUsed(links[1]), -1);
    warner_->SetActive(true);

    warner_->OnAdvice(FakeRouteSequence::OverLinks(route, 1));
    PoiScanAreaTable areas = warner_->GetScanAreas();
    EXPECT_EQ(areas.FindUsed(links[1]), PoiScanAreaTable::kCurrent);
    EXPECT_EQ(areas.FindUsed(links[0]), PoiScanAreaTable::kPrevious);
    EXPECT_EQ(areas.FindUsed(links[2]), PoiScanAreaTable::kNext);
    // A pass queries them.
    ASSERT_TRUE(Pass(On(road, 0.0)));
    areas = warner_->GetScanAreas();
    EXPECT_TRUE(areas.At(PoiScanAreaTable::kNext)->queried);
    EXPECT_NE(areas.At(PoiScanAreaTable::kNext)->rect.x2, 0.0f);

    // On by one link: the entries change places, only the new next link is set afresh.
    warner_->OnAdvice(FakeRouteSequence::OverLinks(route, 2));
    areas = warner_->GetScanAreas();
    EXPECT_EQ(areas.FindUsed(links[2]), PoiScanAreaTable::kCurrent);
    EXPECT_TRUE(areas.At(PoiScanAreaTable::kCurrent)->queried);
    EXPECT_EQ(areas.FindUsed(links[1]), PoiScanAreaTable::kPrevious);
    EXPECT_TRUE(areas.At(PoiScanAreaTable::kPrevious)->queried);
    EXPECT_EQ(areas.FindUsed(links[3]), PoiScanAreaTable::kNext);
    EXPECT_FALSE(areas.At(PoiScanAreaTable::kNext)->queried);
    EXPECT_EQ(areas.FindUsed(links[0]), -1);

    // At the route's last link there is no next one; at its first none before.
    warner_->OnAdvice(FakeRouteSequence::OverLinks(route, 3));
    areas = warner_->GetScanAreas();
    EXPECT_EQ(areas.FindUsed(links[3]), PoiScanAreaTable::kCurrent);
    EXPECT_FALSE(areas.At(PoiScanAreaTable::kNext)->used);
    warner_->OnAdvice(FakeRouteSequence::OverLinks(route, 0));
    areas = warner_->GetScanAreas();
    EXPECT_EQ(areas.FindUsed(links[0]), PoiScanAreaTable::kCurrent);
    EXPECT_FALSE(areas.At(PoiScanAreaTable::kPrevious)->used);

    // A new route, an advice without a link, or guidance ending switches them off.
    warner_->OnRoute();
    EXPECT_FALSE(warner_->GetScanAreas().At(PoiScanAreaTable::kCurrent)->used);
    warner_->OnAdvice(FakeRouteSequence::OverLinks(route, 1));
    EXPECT_TRUE(warner_->GetScanAreas().At(PoiScanAreaTable::kCurrent)->used);
    warner_->OnAdvice(FakeRouteSequence::OverLinks(route, 4));
    EXPECT_FALSE(warner_->GetScanAreas().At(PoiScanAreaTable::kCurrent)->used);
    warner_->OnAdvice(FakeRouteSequence::OverLinks(route, 1));
    core_->guidance = false;
    ASSERT_TRUE(Pass(On(road, 0.1)));
    areas = warner_->GetScanAreas();
    for (int i : {PoiScanAreaTable::kPrevious, PoiScanAreaTable::kCurrent, PoiScanAreaTable::kNext})
        EXPECT_FALSE(areas.At(i)->used) << i;
    // The matched link and the speed rectangle stay in use.
    EXPECT_TRUE(areas.At(PoiScanAreaTable::kMatched)->used);
    EXPECT_EQ(areas.At(PoiScanAreaTable::kMatched)->mapId, files_.roadIds[road]);

    // The matched link on the route: its route area scans it, the matched area is left off.
    core_->guidance = true;
    warner_->OnAdvice(FakeRouteSequence::OverLinks({links[0], files_.roadIds[road], links[1]}, 1));
    ASSERT_TRUE(Pass(On(road, 0.2)));
    areas = warner_->GetScanAreas();
    EXPECT_EQ(areas.FindUsed(files_.roadIds[road]), PoiScanAreaTable::kCurrent);
    EXPECT_FALSE(areas.At(PoiScanAreaTable::kMatched)->used);
}

// The speed rectangle is left out while the matched link's area covers it: at walking pace it
// is no longer than the link is wide.
TEST_F(PoiWarnerTownTest, TheMatchedLinkAreaStandsInForASpeedRectangleItCovers)
{
    const size_t road = RoadOf(firstStreetPoi_);
    ASSERT_LT(road, town_.roads.size());
    MakeWarner();
    warner_->SetInterestingTypeIds(std::vector<int32_t>{mapgen::kTypeFuel}, false);
    warner_->SetActive(true);
    ASSERT_TRUE(Pass(On(road, 0.3, 2)));
    PoiScanAreaTable areas = warner_->GetScanAreas();
    // Just set, the matched area is not queried yet: both scan.
    EXPECT_TRUE(areas.At(PoiScanAreaTable::kSpeed)->used);
    EXPECT_TRUE(areas.At(PoiScanAreaTable::kMatched)->queried);
    ASSERT_TRUE(Pass(On(road, 0.31, 2)));
    areas = warner_->GetScanAreas();
    EXPECT_FALSE(areas.At(PoiScanAreaTable::kSpeed)->used);
    EXPECT_TRUE(areas.At(PoiScanAreaTable::kMatched)->used);
    ASSERT_TRUE(Pass(On(road, 0.32, 90)));
    areas = warner_->GetScanAreas();
    EXPECT_TRUE(areas.At(PoiScanAreaTable::kSpeed)->used);
    EXPECT_TRUE(areas.At(PoiScanAreaTable::kSpeed)->fixedRect);
}

// The first street POI faces the way the car drives along its road.
class PoiWarnerFacingCourseTest : public PoiWarnerTownTest {
protected:
    bool WarnedOfWhileDrivingItsWay()
    {
        const size_t road = RoadOf(firstStreetPoi_);
        MakeWarner();
        warner_->SetInterestingTypeIds(std::vector<int32_t>{mapgen::kTypeFuel}, false);
        warner_->SetActive(true);
        PoiWarningsPtr list = Pass(On(road, 0.0));
        EXPECT_TRUE(list);
        return list && Lists(list, files_.poiIds[firstStreetPoi_]);
    }
};
class PoiWarnerFacingTest : public PoiWarnerFacingCourseTest {
protected:
    PoiWarnerFacingTest() { facing_ = "~Direction=0"; }
};
class PoiWarnerBothWaysTest : public PoiWarnerFacingCourseTest {
protected:
    PoiWarnerBothWaysTest() { facing_ = "~Direction=1"; }
};

// A POI that faces the way the car drives counts only when it counts both ways.
TEST_F(PoiWarnerFacingTest, APoiFacingAlongTheCourseOneWayIsNotWarnedOf)
{
    EXPECT_FALSE(WarnedOfWhileDrivingItsWay());
}

TEST_F(PoiWarnerBothWaysTest, APoiFacingAlongTheCourseBothWaysIsWarnedOf)
{
    EXPECT_TRUE(WarnedOfWhileDrivingItsWay());
}

// A grid of fuel stations around the first street POI's road, some facing a way; a drive by a
// warner that keeps what it read and warned of between passes (and the POIs of the area
// around the car), and at each position a new warner that queries the map for each scan area
// and reads everything anew: both give the same warnings.
class PoiWarnerDriveTest : public PoiWarnerTownTest {
protected:
    void ShapeTown(mapgen::RoadNetwork& town) override
    {
        PoiWarnerTownTest::ShapeTown(town);
        const std::vector<IntPoint>& road = town.roads[RoadOf(town, firstStreetPoi_)].points;
        const IntPoint a = road[0];
        for (int i = -4; i <= 4; ++i)
            for (int j = -4; j <= 4; ++j) {
                mapgen::Poi poi;
                poi.at = IntPoint{a.x + i * 300, a.y + j * 200}; // some 20 m apart
                poi.type = mapgen::kTypeFuel;
                poi.name = "Grid " + std::to_string(i) + " " + std::to_string(j);
                if ((i + j) % 3 == 0)
                    poi.description = "Open~section=POIWarner~Angle=" + std::to_string((i * 40 + 360) % 360) +
                                      ((j % 2) ? "~Direction=1" : "~Direction=0");
                else if ((i + j) % 3 == 1) // a camera, facing any way
                    poi.description = "section=PoiWarner~Type=1~Speed=" + std::to_string(30 + 10 * (i + 4)) + "~";
                poi.entryPoints = {poi.at};
                town.pois.push_back(poi);
            }
    }

    // The list a warner that never saw a position before gives for this one.
    PoiWarningsPtr FreshPass(const PositionInfo& position)
    {
        WarningsSink sink;
        POIWarnerImpl fresh(context_, core_);
        fresh.KeepPoisBetweenPasses(false);
        ConnectListener(fresh.warningsList, &sink, &WarningsSink::OnWarnings);
        fresh.SetInterestingTypeIds(std::vector<int32_t>{mapgen::kTypeFuel}, false);
        fresh.SetActive(true);
        fresh.OnPosition(&position);
        const bool arrived = sink.WaitFor(1);
        EXPECT_TRUE(arrived);
        PoiWarningsPtr list = arrived ? sink.Lists().front() : PoiWarningsPtr();
        sink.DisconnectAll();
        return list;
    }

    static void ExpectSameWarnings(const PoiWarningsPtr& kept, const PoiWarningsPtr& fresh)
    {
        ASSERT_TRUE(kept && fresh);
        ASSERT_EQ(kept->warnings.size(), fresh->warnings.size());
        EXPECT_EQ(kept->hasWarnings, fresh->hasWarnings);
        for (size_t i = 0; i < kept->warnings.size(); ++i) {
            const PoiWarning& a = *kept->warnings[i];
            const PoiWarning& b = *fresh->warnings[i];
            EXPECT_EQ(a.distance, b.distance) << i;
            EXPECT_EQ(a.position.x, b.position.x) << i;
            EXPECT_EQ(a.position.y, b.position.y) << i;
            ASSERT_TRUE(a.resultItem.Get() && b.resultItem.Get()) << i;
            ResultItemImpl* x = AsResultItemImpl(a.resultItem.Get());
            ResultItemImpl* y = AsResultItemImpl(b.resultItem.Get());
            EXPECT_EQ(x->GetMapObject()->GetObjectId(), y->GetMapObject()->GetObjectId()) << i;
            EXPECT_EQ(x->Name(), y->Name()) << i;
            int32_t m = -1, n = -2;
            EXPECT_TRUE(a.resultItem.Get()->GetPayload()->GetNumber(kValuePoiValue, m));
            EXPECT_TRUE(b.resultItem.Get()->GetPayload()->GetNumber(kValuePoiValue, n));
            EXPECT_EQ(m, n) << i;
            // The text a reader takes without the element is the element's own.
            std::wstring text;
            a.resultItem.Get()->GetPayload()->GetText(ResultAttributeExtended, text);
            EXPECT_EQ(a.resultItem.InfoText(), text) << i;
            EXPECT_EQ(a.resultItem.InfoText(), b.resultItem.InfoText()) << i;
        }
    }

    // A warner watching fuel stations, active; the road of the first street POI.
    size_t StartWarner()
    {
        MakeWarner();
        warner_->SetInterestingTypeIds(std::vector<int32_t>{mapgen::kTypeFuel}, false);
        warner_->SetActive(true);
        return RoadOf(firstStreetPoi_);
    }
    void Drive(float keptMarginMetres);
};

// The kept area's margin: wide, every pass within the area the first one read; a few metres,
// most passes reach beyond it and read it anew.
TEST_F(PoiWarnerDriveTest, WarningsOfADriveEqualThoseOfANewWarnerAtEachPosition)
{
    for (float margin : {POIWarnerImpl::kKeptAreaMargin, 5.0f}) {
        SCOPED_TRACE(margin);
        Drive(margin);
    }
}

void PoiWarnerDriveTest::Drive(float keptMarginMetres)
{
    const size_t road = StartWarner();
    ASSERT_LT(road, town_.roads.size());
    warner_->KeepPoisBetweenPasses(true, keptMarginMetres);
    std::vector<PositionInfo> drive;
    for (int i = 0; i <= 8; ++i)
        drive.push_back(On(road, i / 8.0));
    for (int i = 1; i <= 4; ++i) { // creeping: most distances stay within their metre
        PositionInfo p = On(road, 0.25);
        p.matchedPosition.x += static_cast<float>(i) * 2e-6f;
        drive.push_back(p);
    }
    drive.push_back(On(road, 0.3, 120)); // a longer look-ahead meets more of the grid
    PositionInfo back = On(road, 1.0);
    back.matchedCourse = static_cast<int16_t>((back.matchedCourse + 180) % 360);
    drive.push_back(back); // turned: what lay ahead is behind
    drive.push_back(On(road, 0.0));

    std::vector<PoiWarningsPtr> lists;
    std::vector<std::vector<int32_t>> handedOut; // the metres of each list as it came
    size_t shared = 0;
    for (size_t k = 0; k < drive.size(); ++k) {
        SCOPED_TRACE(k);
        PoiWarningsPtr list = Pass(drive[k]);
        ASSERT_TRUE(list);
        ExpectSameWarnings(list, FreshPass(drive[k]));
        std::vector<int32_t> metres;
        for (const PoiWarningPtr& w : list->warnings) {
            int32_t m = -1;
            w->resultItem.Get()->GetPayload()->GetNumber(kValuePoiValue, m);
            metres.push_back(m);
            if (!lists.empty())
                for (const PoiWarningPtr& before : lists.back()->warnings)
                    shared += before->resultItem.Get().Get() == w->resultItem.Get().Get();
        }
        lists.push_back(list);
        handedOut.push_back(metres);
    }
    EXPECT_GT(shared, 0u); // the creeping passes shared elements with the pass before
    // The wide area was read once; the narrow one anew as the car left it, not at every pass.
    if (keptMarginMetres >= POIWarnerImpl::kKeptAreaMargin)
        EXPECT_EQ(warner_->KeptAreaReads(), 1u);
    else
        EXPECT_GT(warner_->KeptAreaReads(), 1u);
    // A list handed out never changes afterwards.
    for (size_t k = 0; k < lists.size(); ++k)
        for (size_t i = 0; i < lists[k]->warnings.size(); ++i) {
            int32_t m = -1;
            lists[k]->warnings[i]->resultItem.Get()->GetPayload()->GetNumber(kValuePoiValue, m);
            EXPECT_EQ(m, handedOut[k][i]) << k << " " << i;
        }
}

// A warning's element is made when it is first read, from whichever thread reads it first: the
// drawing and the interface thread each get the one element, equal to a new warner's.
TEST_F(PoiWarnerDriveTest, ElementsAreMadeOnceWhicheverThreadReadsThemFirst)
{
    const size_t road = StartWarner();
    ASSERT_LT(road, town_.roads.size());
    const PositionInfo at = On(road, 0.25);
    const PoiWarningsPtr list = Pass(at);
    ASSERT_TRUE(list && list->warnings.size() > 1);
    EXPECT_TRUE(std::any_of(list->warnings.begin(), list->warnings.end(),
                            [](const PoiWarningPtr& w) { return !w->resultItem.InfoText().empty(); }));
    std::vector<const IResultItem*> seen[2];
    std::atomic<int> ready{0};
    const auto read = [&](std::vector<const IResultItem*>& out) {
        ++ready;
        while (ready.load() < 2) {
        }
        for (const PoiWarningPtr& w : list->warnings)
            out.push_back(w->resultItem.Get().Get());
    };
    std::thread drawing(read, std::ref(seen[0]));
    read(seen[1]);
    drawing.join();
    EXPECT_EQ(seen[0], seen[1]);
    for (const IResultItem* item : seen[0])
        EXPECT_NE(item, nullptr);
    ExpectSameWarnings(list, FreshPass(at));
}

// The lists and warnings of passes nobody holds any more are filled anew by later passes; a
// list someone holds stays as it was handed out, and every list equals a new warner's.
TEST_F(PoiWarnerDriveTest, ListsLetGoOfAreFilledAnewAndHeldOnesStayAsTheyWere)
{
    const size_t road = StartWarner();
    ASSERT_LT(road, town_.roads.size());
    const PoiWarningsPtr held = Pass(On(road, 0.0));
    ASSERT_TRUE(held && !held->warnings.empty());
    std::vector<std::pair<const PoiWarning*, float>> before;
    for (const PoiWarningPtr& w : held->warnings)
        before.emplace_back(w.Get(), w->distance);
    std::set<const PoiWarnings*> lists;
    bool filledAnew = false;
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE(i);
        const PositionInfo p = On(road, i / 8.0);
        {
            PoiWarningsPtr list = Pass(p);
            ASSERT_TRUE(list);
            ExpectSameWarnings(list, FreshPass(p));
            filledAnew = filledAnew || !lists.insert(list.Get()).second;
        }
        sink_.LetGoOfEarlierLists();
    }
    EXPECT_TRUE(filledAnew);
    ASSERT_EQ(held->warnings.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(held->warnings[i].Get(), before[i].first) << i;
        EXPECT_EQ(held->warnings[i]->distance, before[i].second) << i;
    }
}

// A pass fills the warnings of a list let go of in place: a POI's warning in the place of a
// traffic message's keeps nothing of it, and the lists equal a new warner's.
TEST_F(PoiWarnerDriveTest, WarningsFilledInPlaceKeepNothingOfAnEarlierTrafficMessage)
{
    const size_t road = StartWarner();
    ASSERT_LT(road, town_.roads.size());
    auto tmc = std::make_shared<FakeTmcManager>();
    auto message = std::make_shared<TmcMessageInfo>();
    message->messageId = 77;
    message->rect = GeoRect{-180.0f, -90.0f, 180.0f, 90.0f};
    message->eventText = L"Speed camera";
    tmc->messages = {{1477, TmcMessageInfoPtr(message)}};
    core_->tmc = tmc;
    warner_->SetInterestingTMCEventIds(L"1477");
    bool metTraffic = false, replaced = false;
    PoiWarningPtr held; // one warning kept without its list
    PoiWarning heldAsItWas;
    std::vector<size_t> trafficAt; // by pass: the message's place in its list, or none
    const size_t none = static_cast<size_t>(-1);
    for (int i = 0; i <= 8; ++i) {
        SCOPED_TRACE(i);
        if (i == 4)
            warner_->SetProcessTMC(false);
        // Then back nearer the grid: more POIs than before, also where the message stood.
        const PositionInfo p = i < 4 ? On(road, 0.4 + i / 64.0) : On(road, (i - 4) / 64.0);
        {
            PoiWarningsPtr list = Pass(p);
            ASSERT_TRUE(list);
            trafficAt.push_back(none);
            // The list of two passes before is the one filled anew.
            const size_t slot = i >= 2 ? trafficAt[i - 2] : none;
            for (size_t k = 0; k < list->warnings.size(); ++k) {
                const PoiWarningPtr& w = list->warnings[k];
                if (w->isTmc) {
                    metTraffic = true;
                    trafficAt.back() = k;
                    continue;
                }
                replaced = replaced || k == slot;
                EXPECT_TRUE(w->text.empty());
                EXPECT_EQ(w->tmcId, 0);
                EXPECT_TRUE(w->resultItem.Get());
            }
            if (i >= 4)
                ExpectSameWarnings(list, FreshPass(p));
            if (i == 1 && !list->warnings.empty()) {
                held = list->warnings.back();
                heldAsItWas = *held;
            }
        }
        sink_.LetGoOfEarlierLists();
    }
    EXPECT_TRUE(metTraffic);
    EXPECT_TRUE(replaced); // a traffic message's place took a POI's warning
    ASSERT_TRUE(held);
    EXPECT_EQ(held->isTmc, heldAsItWas.isTmc);
    EXPECT_EQ(held->distance, heldAsItWas.distance);
    EXPECT_EQ(held->resultItem.Get().Get(), heldAsItWas.resultItem.Get().Get());
}

TEST_F(PoiWarnerTownTest, TrafficMessagesAroundThePositionAreWarnedOfThroughTheTmcManager)
{
    const size_t road = RoadOf(firstStreetPoi_);
    ASSERT_LT(road, town_.roads.size());
    auto tmc = std::make_shared<FakeTmcManager>();
    const PositionInfo at = On(road, 0.3);
    const GeoPoint p = at.matchedPosition;
    auto message = [](int32_t id, GeoRect rect) {
        auto m = std::make_shared<TmcMessageInfo>();
        m->messageId = id;
        m->rect = rect;
        m->eventText = L"Speed camera";
        m->locationText = L"Main Street";
        return TmcMessageInfoPtr(m);
    };
    tmc->messages = {
        {1477, message(77, GeoRect{p.x - 0.001f, p.y - 0.001f, p.x + 0.001f, p.y + 0.001f})},
        {1478, message(78, GeoRect{p.x - 0.001f, p.y - 0.001f, p.x + 0.001f, p.y + 0.001f})},   // not watched
        {1477, message(79, GeoRect{p.x + 0.0001f, p.y + 0.0001f, p.x + 0.001f, p.y + 0.001f})}, // not here
    };
    MakeWarner();
    warner_->SetInterestingTypeIds(std::vector<int32_t>{}, false);
    warner_->SetActive(true);
    // Not processed until the codes are set: no manager asked.
    PoiWarningsPtr list = Pass(at);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->warnings.empty());

    warner_->SetInterestingTMCEventIds(L"1477");
    EXPECT_TRUE(warner_->GetProcessTMC());
    // No TMC manager yet: nothing is evaluated.
    list = Pass(On(road, 0.31));
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->warnings.empty());

    core_->tmc = tmc;
    const size_t announced = speech_->Count();
    list = Pass(at);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->warnings.size(), 1u); // one warning, whichever areas met it
    const PoiWarning& warning = *list->warnings[0];
    EXPECT_TRUE(warning.isTmc);
    EXPECT_EQ(warning.tmcId, 77);
    EXPECT_EQ(warning.text, L"Speed camera\nMain Street");
    EXPECT_FALSE(warning.resultItem);
    EXPECT_TRUE(list->isNew);
    EXPECT_EQ(speech_->Count(), announced + 1);
    list = Pass(On(road, 0.32));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->warnings.size(), 1u);
    EXPECT_FALSE(list->isNew);
    EXPECT_EQ(speech_->Count(), announced + 1);

    warner_->SetProcessTMC(false);
    list = Pass(On(road, 0.33));
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->warnings.empty());
}

TEST_F(PoiWarnerTownTest, DeactivatingHandsListenersAnEmptyList)
{
    const size_t road = RoadOf(firstStreetPoi_);
    ASSERT_LT(road, town_.roads.size());
    MakeWarner();
    warner_->SetInterestingTypeIds(std::vector<int32_t>{mapgen::kTypeFuel}, false);
    warner_->SetActive(true);
    PoiWarningsPtr list = Pass(On(road, 0.0));
    ASSERT_TRUE(list && list->hasWarnings);
    EXPECT_TRUE(warner_->HasWarnings());
    warner_->SetActive(false);
    EXPECT_FALSE(warner_->IsActive());
    list = sink_.Lists().back();
    EXPECT_TRUE(list->warnings.empty());
    EXPECT_FALSE(list->isNew);
    EXPECT_FALSE(list->hasWarnings);
    EXPECT_FALSE(warner_->HasWarnings());
    // Inactive: positions are not taken.
    const size_t before = sink_.Lists().size();
    PositionInfo p = On(road, 0.2);
    warner_->OnPosition(&p);
    warner_->SetActive(true);
    list = Pass(On(road, 0.3));
    ASSERT_TRUE(list);
    EXPECT_EQ(sink_.Lists().size(), before + 1);
}

// The listeners run outside the warner's locks: while one is held inside a notification,
// positions are taken and the map is drawn; the positions meanwhile merge into one pass
// over the latest.
TEST_F(PoiWarnerTownTest, PositionsAndDrawingGoOnWhileAListenerRuns)
{
    const size_t poi = firstStreetPoi_;
    const size_t road = RoadOf(poi);
    ASSERT_LT(road, town_.roads.size());
    MakeWarner();
    auto control = std::make_shared<DayMapControl>();
    warner_->SetMapControl(control);
    warner_->SetDemoMode(true);
    warner_->SetInterestingTypeIds(std::vector<int32_t>{mapgen::kTypeFuel}, false);
    warner_->SetActive(true);
    ASSERT_TRUE(Pass(On(road, 0.0)));

    sink_.Hold(true);
    PositionInfo first = On(road, 0.05);
    warner_->OnPosition(&first);
    ASSERT_TRUE(sink_.WaitInside());
    // All of these would wait for the listener if the pass kept its lock.
    std::atomic<bool> done{false};
    std::thread other([&] {
        PositionInfo p = On(road, 0.08);
        warner_->OnPosition(&p);
        PositionInfo q = On(road, 0.1);
        warner_->OnPosition(&q);
        const IntPoint centre{town_.pois[poi].at.x, town_.pois[poi].at.y};
        DrawingSurface surface(60, 60, centre, 1.0f);
        warner_->OnDrawMap(&surface);
        (void)warner_->IsActive();
        (void)warner_->GetLookAheadSeconds();
        (void)warner_->GetCurrentWarnings();
        done = true;
    });
    for (int i = 0; i < 1000 && !done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(done);
    const size_t held = sink_.Lists().size();
    sink_.Hold(false);
    other.join();
    ASSERT_TRUE(sink_.WaitFor(held + 1));
    // One more pass, over the last position.
    const PoiWarningsPtr merged = sink_.Lists().back();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(sink_.Lists().size(), held + 1);
    const PoiWarning* w = Find(merged, files_.poiIds[poi]);
    ASSERT_TRUE(w);
    const GeoPoint last = On(road, 0.1).matchedPosition;
    EXPECT_NEAR(w->distance, FlatDistance(last, w->position.x, w->position.y), 0.5);
}

TEST_F(PoiWarnerTownTest, DemoModeDrawsTheWarnedPoisOnTheFrameCanvas)
{
    const size_t poi = firstStreetPoi_;
    const size_t road = RoadOf(poi);
    ASSERT_LT(road, town_.roads.size());
    MakeWarner();
    warner_->SetInterestingTypeIds(std::vector<int32_t>{mapgen::kTypeFuel}, false);
    warner_->SetActive(true);
    PoiWarningsPtr list = Pass(On(road, 0.0));
    ASSERT_TRUE(list && Lists(list, files_.poiIds[poi]));

    const IntPoint centre{town_.pois[poi].at.x, town_.pois[poi].at.y};
    DrawingSurface surface(60, 60, centre, 1.0f);
    ASSERT_TRUE(surface.IsValid());
    eRGL_Bitmap* bitmap = surface.GetBitmap()->GetBitmap();
    auto pixel = [&] {
        IntPoint screen;
        EXPECT_TRUE(surface.GeoToScreen(centre, screen));
        uint16_t v = 0;
        std::memcpy(
            &v, static_cast<const uint8_t*>(bitmap->pixels) + (screen.y / 100) * bitmap->pitch + (screen.x / 100) * 2,
            2);
        return v;
    };
    const uint16_t red = static_cast<uint16_t>(surface.GetBitmap()->GetSurface()->MakeColor(255, 0, 0));
    const uint16_t before = pixel();
    ASSERT_NE(before, red);
    // Not in demo mode, or without a map control: nothing drawn.
    warner_->OnDrawMap(&surface);
    EXPECT_EQ(pixel(), before);
    warner_->SetDemoMode(true);
    warner_->OnDrawMap(&surface);
    EXPECT_EQ(pixel(), before);
    warner_->SetMapControl(std::make_shared<DayMapControl>());
    warner_->OnDrawMap(&surface);
    EXPECT_EQ(pixel(), red);
}

TEST_F(PoiWarnerTownTest, AClosedLibraryMakesAnIdleWarner)
{
    raw_->open = false;
    MakeWarner();
    warner_->SetActive(true);
    PositionInfo p;
    warner_->OnPosition(&p); // no thread: nothing happens
    warner_->SetActive(false);
    ASSERT_EQ(sink_.Lists().size(), 1u);
    EXPECT_TRUE(sink_.Lists()[0]->warnings.empty());
    raw_->open = true;
}

} // namespace
