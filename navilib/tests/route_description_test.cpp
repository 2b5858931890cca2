/*
 * Checks the written description of a route and the avoiding of sections picked from it. Routes
 * are calculated on a generated town, turned into lists of advices from authored guidance data,
 * and compared by text, map item and distance. A description joins the legs stored on a route
 * manager's points, in point order. The avoidance tests take an entry of such a list, block links
 * of its section in the planner, and calculate again to see the effect.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/tests/fake_component_context.h"
#include "navilib/avoided_sections.h"
#include "navilib/navilib_factories.h"
#include "navilib/route_description.h"
#include "navilib/route_manager.h"
#include "navilib/tests/speech_composer_switch.h"
#include "navilib/tests/town_map_fixture.h"
#include "platform/text.h"
#include "poi/place_result_items.h"
#include "tools/guidancedata/guidance_data.h"

#ifndef NAV_GUIDANCE_DATA_DIR
#error "NAV_GUIDANCE_DATA_DIR names the authored guidance data"
#endif

namespace {

// A component context that hands out the test's map engine; its open flag is chosen at
// construction, so a closed core can be imitated.
class MapContext : public FakeComponentContext {
public:
    MapContext(bool open, six::IntfPtr<IRetrievalEngine> engine) : FakeComponentContext(open), engine(std::move(engine))
    {}
    void GetRetrievalEngine(six::IntfPtr<IRetrievalEngine>& out) override { out = engine; }
    six::IntfPtr<IRetrievalEngine> engine;
};

// Lists the link ids of a route from its start, or nothing when there is no route. Two routes can
// then be compared as plain vectors.
std::vector<int32_t> LinksOf(const RouteResult& route)
{
    std::vector<int32_t> out;
    if (!route.route)
        return out;
    RouteItemSequencePtr items = route.route->CreateFromStart();
    // The null check comes first, so Next is never called on a missing sequence.
    for (bool valid = items && items->IsValid(); valid; valid = items->Next())
        out.push_back(static_cast<int32_t>(items->Current().linkId));
    return out;
}

// Collects the texts by moving the list's own position, which ends up past the last entry. A
// caller that wants to read entries afterwards must call First again.
std::vector<std::wstring> Texts(IRouteDescriptionList& list)
{
    std::vector<std::wstring> out;
    for (bool valid = list.First(); valid; valid = list.Next())
        out.push_back(list.Get().text);
    return out;
}

// Prepares a town map, advisor archive, speech composer and open planner. Tests calculate a route
// with Calculate, describe one leg with Leg, or store routes on points with Points and describe
// the whole list.
class RouteDescriptionTest : public TownMapTest {
protected:
    void SetUp() override
    {
        TownMapTest::SetUp();
        std::string error;
        ASSERT_TRUE(guidancedata::WriteAdvisorArchives(NAV_GUIDANCE_DATA_DIR, Host(L"\\ConfigFiles"), error)) << error;
        InstallTestSpeechComposer();
        planner = CreateRoutePlanner(Engine());
        ASSERT_TRUE(planner && planner->Open(kRoutingData));
        context = six::IntfPtr<IComponentContext>(six::RefCntPtr<MapContext>(new MapContext(true, Engine())));
        sources.engine = Engine();
        sources.advisorArchive = L"\\ConfigFiles\\Advisor.SFS";
        GuidanceSettings english;
        english.sentenceColumn = 1;
        english.textToSpeech = 1;
        // Vehicle type 1 with metric units: the first distance column, and not a pedestrian.
        sources.settings = RouteDescriptionSettings(english, 1, false);
    }
    void TearDown() override
    {
        // The advisors' configuration is process-wide and keeps its archive mounted: one over a
        // folder without tables lets it go while this test's archive layer still runs.
        if (used.route) {
            // Describes the last route once more into a list that is thrown away; only the change
            // of archive path matters. A test that calculated no route skips this.
            RouteDescriptionList drop;
            RouteDescriptionSources none = sources;
            none.advisorArchive = L"\\NoAdvisorConfig";
            none.settings.pedestrian = 1;
            AppendLegDescription(drop, used, none);
        }
        // The route is let go before the planner that made it.
        used = RouteResult();
        ClearTestSpeechComposer();
        planner.reset();
        context.Reset();
        TownMapTest::TearDown();
    }

    // Calculates from the middle of one road to the middle of another, both given by index into
    // the town's roads. A copy of the result is kept for TearDown.
    RouteResult Calculate(size_t fromRoad, size_t toRoad)
    {
        const auto middle = [&](size_t road) {
            const auto& p = town.roads[road].points;
            return planner->ProjectPointOnLink(MicroDegreesToDegrees(p[p.size() / 2]), files.roadIds[road]);
        };
        RouteResult out;
        planner->CalculateRoute(out, middle(fromRoad), middle(toRoad), nullptr);
        used = out;
        return out;
    }
    // Pairs a named target with the result of the leg that leads to it, or with null for a leg not
    // calculated. The targets share one position, since routes are attached and not calculated
    // from them. The route is only pointed to and must live until Points has stored it.
    std::pair<TargetPtr, const RouteResult*> Point(const wchar_t* name, const RouteResult* route = nullptr)
    {
        six::RefCntPtr<CoordinateResultItem> item(new CoordinateResultItem);
        item->SetPosition(8.0f, 50.0f);
        TargetPtr target = CreateTarget(context);
        target->SetResultChain(MakeResultItemPtr(item));
        target->SetName(name);
        return {target, route};
    }
    // Inserting forgets the stored routes: they are stored afterwards, point by point.
    std::shared_ptr<IRouteManager> Points(const std::vector<std::pair<TargetPtr, const RouteResult*>>& targets)
    {
        std::shared_ptr<IRouteManager> points = CreateRouteManager(context);
        // An index of -1 adds at the end, so the points keep the order of the vector.
        for (const auto& t : targets)
            EXPECT_TRUE(points->Insert(t.first, -1));
        for (const auto& t : targets)
            if (t.second)
                t.first->SetRouteResult(*t.second, false);
        return points;
    }
    // The description of one leg alone.
    RouteDescriptionPtr Leg(const RouteResult& route)
    {
        six::RefCntPtr<RouteDescriptionList> list(new RouteDescriptionList);
        AppendLegDescription(*list, route, sources);
        return RouteDescriptionPtr(list);
    }

    RoutePlannerPtr planner;
    six::IntfPtr<IComponentContext> context;
    // Read anew by each Leg call, so a test may change the settings between two descriptions.
    RouteDescriptionSources sources;
    RouteResult used;
};

} // namespace

// Only the last sign counts: an earlier one stays in the text, and so does the space before the
// cut. A text that is just the sign becomes empty but is still reported as cut.
TEST(RouteDescriptionText, TheTextIsCutAtTheLastDestinationSign)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* kept;
        bool cut;
    } cases[] = {
        {L"Turn left", L"Turn left", false},
        {L"Now @ turn left @ there", L"Now @ turn left ", true},
        {L"@", L"", true},
        {L"", L"", false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so a call that leaves the flag unwritten
        // fails.
        bool cut = !c.cut;
        EXPECT_EQ(CutAtLastDestinationSign(c.text, cut), c.kept);
        EXPECT_EQ(cut, c.cut);
    }
}

// Vehicle types 1, 9 and 12 start at distance columns 0, 2 and 4, and miles add one, so type 9
// with miles gives 3. Only type 12 is a pedestrian. The sentence column and the speech flag are
// carried over from the settings passed in.
TEST(RouteDescriptionText, TheSettingsFollowTheVehicleTypeAndTheUnits)
{
    GuidanceSettings speech;
    speech.sentenceColumn = 4;
    speech.textToSpeech = 1;
    struct Case {
        int32_t vehicle;
        bool miles;
        int32_t column;
        uint8_t pedestrian;
    } cases[] = {{1, false, 0, 0}, {1, true, 1, 0},   {9, false, 2, 0},
                 {9, true, 3, 0},  {12, false, 4, 1}, {12, true, 5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vehicle);
        const GuidanceSettings s = RouteDescriptionSettings(speech, c.vehicle, c.miles);
        EXPECT_EQ(s.purpose, 3);
        EXPECT_EQ(s.sentenceColumn, 4);
        EXPECT_EQ(s.distanceColumn, c.column);
        EXPECT_EQ(s.pedestrian, c.pedestrian);
        EXPECT_EQ(s.textToSpeech, 1u);
    }
    EXPECT_EQ(AdvisorArchivePath(L"\\Program"), L"\\Program\\ConfigFiles\\Advisor.SFS");
    // A trailing separator on the program folder must not be doubled.
    EXPECT_EQ(AdvisorArchivePath(L"\\Program\\"), L"\\Program\\ConfigFiles\\Advisor.SFS");
}

// The list has a head position before the first and after the last entry. It holds no entry, so
// moving onto it returns false and Get gives an empty entry. From there Previous reaches the last
// entry, but Next stays put; First is the way back to the start.
TEST(RouteDescriptionList, TheIteratorWalksBothWaysThroughItsHead)
{
    RouteDescriptionList list;
    EXPECT_FALSE(list.First());
    EXPECT_FALSE(list.Next());
    EXPECT_TRUE(list.Get().text.empty());
    for (const wchar_t* text : {L"a", L"b", L"c"}) {
        RouteDescriptionEntry entry;
        entry.text = text;
        list.Append(entry);
    }
    ASSERT_TRUE(list.First());
    EXPECT_EQ(list.Get().text, L"a");
    EXPECT_FALSE(list.Previous()) << "from the first entry to the head";
    EXPECT_TRUE(list.Get().text.empty()) << "the shared empty entry";
    EXPECT_EQ(list.Get().attribute, -1);
    EXPECT_FALSE(list.Next()) << "the head does not move on";
    ASSERT_TRUE(list.Previous()) << "from the head to the last entry";
    EXPECT_EQ(list.Get().text, L"c");
    // Moving on from the last entry lands on the head, which is why the list is no longer valid.
    EXPECT_FALSE(list.Next());
    EXPECT_FALSE(list.IsValid());
    list.First();
    EXPECT_TRUE(list.Next());
    EXPECT_EQ(list.Get().text, L"b");
}

TEST_F(RouteDescriptionTest, OnlyCalculatedLegsAreDescribedInOrder)
{
    const RouteResult across = Calculate(0, 100);
    ASSERT_EQ(across.status, kRouteStatusUsable);
    const RouteDescriptionPtr alone = Leg(across);
    const std::vector<std::wstring> texts = Texts(*alone);
    ASSERT_GE(texts.size(), 3u);
    for (const std::wstring& t : texts)
        EXPECT_FALSE(t.empty());
    EXPECT_NE(texts.back().find(L"destination"), std::wstring::npos) << plat::WideToUtf8(texts.back());

    // The leg to point 1 was never calculated: only the last leg's advices.
    const std::shared_ptr<IRouteManager> points = Points({Point(L"start"), Point(L"via"), Point(L"end", &across)});
    const RouteDescriptionPtr described = BuildRouteDescription(points.get(), sources);
    ASSERT_TRUE(described);
    EXPECT_TRUE(described->IsValid()) << "positioned on its first entry";
    EXPECT_EQ(Texts(*described), texts);

    // Both legs calculated: the first leg's advices first.
    const RouteResult back = Calculate(100, 0);
    ASSERT_EQ(back.status, kRouteStatusUsable);
    const std::vector<std::wstring> backTexts = Texts(*Leg(back));
    const std::shared_ptr<IRouteManager> both = Points({Point(L"start"), Point(L"via", &back), Point(L"end", &across)});
    std::vector<std::wstring> expected = backTexts;
    expected.insert(expected.end(), texts.begin(), texts.end());
    // The legs are simply joined: nothing is merged, dropped or added where they meet.
    EXPECT_EQ(Texts(*BuildRouteDescription(both.get(), sources)), expected);

    // Entries know their map item and where their section ends.
    described->First();
    // Taken as a copy, because the list is moved on below while this entry is still needed.
    const RouteDescriptionEntry first = described->Get();
    ASSERT_TRUE(first.mapItem && first.mapItem->IsValid());
    ASSERT_TRUE(described->Next());
    // A section ends at the link of the next entry's map item, so neighbouring sections meet
    // without a gap.
    EXPECT_EQ(first.sectionEndItem, static_cast<int32_t>(described->Get().mapItem->Current().linkId));
    EXPECT_GE(first.attribute, 0) << "the junction item's map object is resolved";
}

TEST_F(RouteDescriptionTest, TextsReadAsWordsForBothKindsOfVoice)
{
    const RouteResult across = Calculate(0, 100);
    ASSERT_EQ(across.status, kRouteStatusUsable);
    // The recorded voices' sentences are written in tokens ("[After] [40] [metres]").
    for (uint8_t tts : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(tts));
        // Set before Leg reads the sources, so the same route is described once for each kind of
        // voice.
        sources.settings.textToSpeech = tts;
        const std::vector<std::wstring> texts = Texts(*Leg(across));
        ASSERT_GE(texts.size(), 3u);
        for (const std::wstring& t : texts) {
            // Neither token brackets nor angle brackets may be left in a text meant for reading.
            EXPECT_EQ(t.find_first_of(L"[]"), std::wstring::npos) << plat::WideToUtf8(t);
            EXPECT_EQ(t.find_first_of(L"<>"), std::wstring::npos) << plat::WideToUtf8(t);
        }
        EXPECT_NE(texts.back().find(L"destination"), std::wstring::npos) << plat::WideToUtf8(texts.back());
    }
}

TEST_F(RouteDescriptionTest, EntriesCarryTheAdvicesPictogramsDistancesAndTheDestination)
{
    const RouteResult across = Calculate(0, 100);
    ASSERT_EQ(across.status, kRouteStatusUsable);
    const RouteDescriptionPtr leg = Leg(across);
    std::vector<RouteDescriptionEntry> entries;
    for (bool valid = leg->First(); valid; valid = leg->Next())
        entries.push_back(leg->Get());
    ASSERT_GE(entries.size(), 3u);
    // The advisor pairs each advice with the next: only the last has no pictograms.
    EXPECT_FALSE(entries.front().pictograms.empty());
    EXPECT_TRUE(entries.back().pictograms.empty());
    EXPECT_TRUE(entries.back().destination);
    int32_t walked = 0;
    // Leaves out the last entry, which is the destination and is checked separately above.
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
        EXPECT_FALSE(entries[i].destination) << i;
        EXPECT_GE(entries[i].distance, 0) << i;
        walked += entries[i].distance;
    }
    EXPECT_GT(walked + entries.back().distance, 0);
}

TEST_F(RouteDescriptionTest, NothingIsDescribedWithoutPointsOrWhileTheCoreIsClosed)
{
    const RouteResult across = Calculate(0, 100);
    ASSERT_EQ(across.status, kRouteStatusUsable);
    const std::shared_ptr<IRouteManager> points = Points({Point(L"start"), Point(L"end", &across)});
    EXPECT_FALSE(BuildRouteDescription(nullptr, sources));
    const std::shared_ptr<IRouteManager> none = Points({});
    EXPECT_FALSE(BuildRouteDescription(none.get(), sources));
    // An empty list of points gives no description even though the context is open.
    EXPECT_FALSE(GetRouteDescription(context, nullptr, none.get(), 1));
    const six::IntfPtr<IComponentContext> closed(six::RefCntPtr<MapContext>(new MapContext(false, Engine())));
    // These points do hold a usable leg, unlike the empty list above, yet a closed core gives no
    // description.
    EXPECT_FALSE(GetRouteDescription(closed, nullptr, points.get(), 1));

    // A list without a usable leg gives an empty, not a missing, description.
    const std::shared_ptr<IRouteManager> uncalculated = Points({Point(L"start"), Point(L"end")});
    const RouteDescriptionPtr empty = BuildRouteDescription(uncalculated.get(), sources);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->IsValid());
}

TEST_F(RouteDescriptionTest, AvoidedSectionsKeepTheRoutePlannerOffTheirLinksUntilCleared)
{
    const RouteResult across = Calculate(0, 100);
    ASSERT_EQ(across.status, kRouteStatusUsable);
    const std::vector<int32_t> original = LinksOf(across);
    const RouteDescriptionPtr described = Leg(across);
    ASSERT_TRUE(described->First());
    ASSERT_TRUE(described->Next()) << "the second manoeuvre: its section lies inside the route";
    const RouteDescriptionEntry section = described->Get();
    // The route item: the second item after the manoeuvre's junction.
    RouteItemSequencePtr routeItem = section.mapItem->Clone();
    // Steps a clone, so the entry's own map item stays on the junction where the section begins.
    ASSERT_TRUE(routeItem->Next());
    const int32_t passed = static_cast<int32_t>(routeItem->Current().linkId);
    // If the first link already ended the section, the item picked next would lie outside it and
    // the counts below would not hold.
    ASSERT_NE(passed, section.sectionEndItem) << "the section holds two items at least";
    ASSERT_TRUE(routeItem->Next());
    const int32_t found = static_cast<int32_t>(routeItem->Current().linkId);

    AvoidedSections avoided;
    // With true as the third argument the call only answers whether the section could be avoided.
    EXPECT_TRUE(avoided.Avoid(section, routeItem, true, planner.get()));
    EXPECT_TRUE(avoided.IsEmpty()) << "checking appends nothing";
    EXPECT_EQ(planner->GetAvoidanceCount(), 0u) << "and blocks nothing";
    EXPECT_FALSE(avoided.Avoid(section, RouteItemSequencePtr(), true, planner.get()))
        << "no route item: nothing walked";
    EXPECT_FALSE(avoided.Avoid(section, RouteItemSequencePtr(), false, planner.get()));
    EXPECT_FALSE(avoided.Clear(true, planner.get()));

    ASSERT_TRUE(avoided.Avoid(section, routeItem, false, planner.get()));
    const std::vector<AvoidedLink> links = avoided.Get();
    // The links run from the first after the junction up to and including the chosen route item;
    // the junction's own link is not among them.
    ASSERT_EQ(links.size(), 2u) << "the link passed and the one found";
    // Avoided links carry the top bit on top of the link id, so it must be masked off before
    // comparing with ids from a route.
    EXPECT_EQ(links[0].link, static_cast<uint32_t>(passed) | 0x80000000u);
    EXPECT_EQ(links[1].link, static_cast<uint32_t>(found) | 0x80000000u);
    for (const AvoidedLink& l : links)
        EXPECT_EQ(std::vector<int32_t>(l.levels, l.levels + 3), (std::vector<int32_t>{-1, -1, -1}));
    // Two links, but one record in the planner: the count is of records, not of links.
    EXPECT_EQ(planner->GetAvoidanceCount(), 1u);

    // The same two roads as before, so a difference in the route comes from the blocked links.
    const std::vector<int32_t> detour = LinksOf(Calculate(0, 100));
    ASSERT_FALSE(detour.empty());
    EXPECT_NE(detour, original);
    for (const int32_t link : {passed, found})
        EXPECT_EQ(std::count(detour.begin(), detour.end(), link), 0) << link;

    // A second section: the planner holds the whole list as one record, so that clearing
    // lifts the first section's links too.
    ASSERT_TRUE(described->Next());
    const RouteDescriptionEntry later = described->Get();
    RouteItemSequencePtr laterItem = later.mapItem->Clone();
    ASSERT_TRUE(laterItem->Next());
    ASSERT_TRUE(avoided.Avoid(later, laterItem, false, planner.get()));
    // The later route item is the first after its junction, so one link joins the two already
    // held: 2 + 1 = 3.
    EXPECT_EQ(avoided.Get().size(), 3u);
    EXPECT_EQ(planner->GetAvoidanceCount(), 1u);

    EXPECT_TRUE(avoided.Clear(true, planner.get())) << "the query after blocking";
    EXPECT_TRUE(avoided.Clear(false, planner.get()));
    EXPECT_EQ(planner->GetAvoidanceCount(), 0u);
    EXPECT_FALSE(avoided.Clear(true, planner.get()));
    EXPECT_FALSE(avoided.Clear(false, planner.get()));
    // Getting the very same route back shows that no block was left in the planner.
    EXPECT_EQ(LinksOf(Calculate(0, 100)), original);
}

TEST_F(RouteDescriptionTest, ARouteItemOffTheSectionAvoidsTheWholeSectionAndForgettingLiftsIt)
{
    const RouteResult across = Calculate(0, 100);
    ASSERT_EQ(across.status, kRouteStatusUsable);
    const RouteDescriptionPtr described = Leg(across);
    ASSERT_TRUE(described->First());
    ASSERT_TRUE(described->Next());
    const RouteDescriptionEntry section = described->Get();
    std::vector<int32_t> expected;
    RouteItemSequencePtr walk = section.mapItem->Clone();
    while (walk->Next()) {
        // Stored before the check, so the link that ends the section is part of the expected list
        // too.
        expected.push_back(static_cast<int32_t>(walk->Current().linkId));
        if (expected.back() == section.sectionEndItem)
            break;
    }
    // An item of another route, whose link this section does not hold.
    const RouteResult elsewhere = Calculate(50, 60);
    ASSERT_EQ(elsewhere.status, kRouteStatusUsable);
    RouteItemSequencePtr foreign = elsewhere.route->CreateFromStart();
    // Skips links that also belong to the section, because an item found inside it would cut the
    // avoided part short. The assertion after the loop makes sure such a foreign link exists.
    while (foreign->IsValid() &&
           std::count(expected.begin(), expected.end(), static_cast<int32_t>(foreign->Current().linkId)))
        foreign->Next();
    ASSERT_TRUE(foreign->IsValid());

    AvoidedSections avoided;
    ASSERT_TRUE(avoided.Avoid(section, foreign, false, planner.get()));
    std::vector<int32_t> blocked;
    for (const AvoidedLink& l : avoided.Get())
        blocked.push_back(static_cast<int32_t>(l.link & 0x7FFFFFFFu));
    EXPECT_EQ(blocked, expected) << "the section up to the next manoeuvre's junction item";

    // Forget empties the list and lifts the planner's record in one call, with no query
    // beforehand.
    avoided.Forget(planner.get());
    EXPECT_TRUE(avoided.IsEmpty());
    EXPECT_EQ(planner->GetAvoidanceCount(), 0u);
}
