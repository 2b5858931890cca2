// The selection state records of the single-click popup and the destination selection dialog,
// and the tour button's counts.
#include <gtest/gtest.h>

#include "base/service_slot.h"
#include "navilib/map_functionality_impl.h"
#include "navilib/route_manager.h"
#include "navilib/route_storage.h"
#include "navilib/target_storage.h"
#include "navmgmt/info/selection_state_formatters.h"
#include "navmgmt/search/stored_route_search.h"
#include "navmgmt/tests/poi_search_fixture.h"
#include "navmgmt/tests/route_advice.h"

namespace {

// Route names by ExtPoi id, under one category key when the chain has a POI.
class FakeExtPoiRoutes : public IExtPoiRouteNames {
public:
    // While withCategory is set, a chain of any kind gets the key, so a plain town destination is
    // looked up too. A null chain or a cleared flag gives an empty key, which has to end the
    // lookup before GetEntries.
    std::wstring GetCategoryKey(const ResultItemPtr& chain) override
    {
        return withCategory && chain ? L"\\Poi\\Tours.cat" : L"";
    }
    bool GetEntries(const std::wstring&, int32_t extPoiId, std::vector<std::wstring>& out) override
    {
        // Recorded before answering, so a test can check both which ids were looked up and that no
        // lookup took place.
        asked.push_back(extPoiId);
        // The number of names tells which id was asked for: id 0 gives one, any other id three.
        out = extPoiId == 0 ? std::vector<std::wstring>{L"A"} : std::vector<std::wstring>{L"A", L"B", L"C"};
        return true;
    }
    bool withCategory = true;
    std::vector<int32_t> asked;
};

class SelectionState : public ::testing::Test {
protected:
    // The kit is built here and not in the constructor, because a derived fixture first has to
    // fill exitBehaviour.
    void SetUp() override
    {
        NavTestKitOptions options;
        options.applicationSettings = exitBehaviour;
        kit.emplace(std::move(options));
        ASSERT_TRUE(kit->core->Open());
        session = CNavSessionState::Instance();
        session->RestoreMapState();
    }
    void TearDown() override
    {
        // The slot outlives the fixture, so a fake left in it would answer in later tests.
        // Clearing is done after each test, whether or not it installed one.
        ServiceSlot<IExtPoiRouteNames>::Clear();
        session.reset();
        kit.reset();
    }
    TargetPtr Place(const wchar_t* name)
    {
        TargetPtr target = CreateTarget(kit->core->GetContext());
        target->SetResultChain(Named(kResultCity, L"Dover"));
        target->SetName(name);
        return target;
    }
    // Builds a new plan and puts it in place of the session's former one, so the points of
    // successive calls do not add up.
    void PlanOf(int points)
    {
        auto plan = std::make_shared<RouteManagerImpl>(kit->core->GetContext());
        for (int i = 0; i < points; ++i)
            plan->Insert(Place(L"P"), -1);
        session->SetRouteManager(plan);
    }
    // Only the fix class varies, the place stays the same. The tests take class 2 as a valid fix
    // and class 1 as a position without one.
    void Position(int32_t fixClass)
    {
        session->SetPosition(
            GpsPositionPtr(six::RefCntPtr<IGPSPosition>(new FixedGpsPosition(fixClass, inside.x, inside.y))));
    }
    SingleClickDlgData SingleClick()
    {
        SingleClickDlgData data;
        CSingleClickDlgFormatter().GetData(data);
        return data;
    }
    // A function that returns a value cannot use ASSERT_TRUE, so a failed read is recorded and the
    // test goes on with the record as it stands.
    TargetSelectionData Selection()
    {
        TargetSelectionData data;
        EXPECT_TRUE(CTargetSelectionFormatter().GetData(data));
        return data;
    }

    // Application settings text for the kit. It takes effect only if set before SetUp runs.
    std::string exitBehaviour;
    std::optional<NavTestKit> kit;
    std::shared_ptr<CNavSessionState> session;
    GeoPoint inside{11.5f, 48.25f};
};

} // namespace

TEST_F(SelectionState, PositionStatesOfBothRecords)
{
    // Right after start-up: no fix, no last position.
    EXPECT_EQ(SingleClick().positionState, kPositionNone);
    // Byte 8 is 1 whenever a valid fix is lacking, with or without a position. Byte 9 tells these
    // apart further down: it is 1 for the class 1 position and 0 for the valid fix.
    EXPECT_EQ(Selection().bytes[8], 1);
    Position(2);
    EXPECT_EQ(SingleClick().positionState, kPositionValidFix);
    EXPECT_EQ(Selection().bytes[8], 0);
    EXPECT_EQ(Selection().bytes[9], 0);
    // A position without a valid fix, and no map to keep a last position in.
    Position(1);
    EXPECT_EQ(SingleClick().positionState, kPositionNone);
    EXPECT_EQ(Selection().bytes[8], 1);
    EXPECT_EQ(Selection().bytes[9], 1);
}

TEST_F(SelectionState, StoragesPlanAndReceiverFlags)
{
    SingleClickDlgData data = SingleClick();
    EXPECT_EQ(data.homeSet, 0);
    EXPECT_EQ(data.favouritesPresent, 0);
    EXPECT_EQ(data.recentPresent, 0);
    EXPECT_EQ(data.routePlanNotEmpty, 0);
    EXPECT_EQ(data.storedRoutesAvailable, 0);
    EXPECT_EQ(data.noGpsReplay, 1);
    EXPECT_EQ(data.tmcReceiver, 0);
    EXPECT_EQ(data.always, 1);
    TargetSelectionData selection = Selection();
    // The opposite sense of tmcReceiver above: no receiver gives 0 there and 1 here.
    EXPECT_EQ(selection.bytes[3], 1); // no receiver
    EXPECT_EQ(selection.bytes[4], 0);
    EXPECT_EQ(selection.bytes[10], 0);

    // Set once before the loop, so the home, favourites and recent flags must hold for every plan
    // size, the empty plan included.
    session->SetHomeTarget(Place(L"Home"));
    session->GetRecentTargets()->Insert(Place(L"R"), -1, kDuplicateKeepBoth);
    // One point makes the plan not empty, but it takes two to count as several.
    const struct {
        int points;
        uint8_t several;
        uint8_t notEmpty;
    } plans[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 1}};
    for (const auto& p : plans) {
        SCOPED_TRACE(p.points);
        PlanOf(p.points);
        data = SingleClick();
        EXPECT_EQ(data.severalRoutePoints, p.several);
        EXPECT_EQ(data.severalRoutePointsCopy, p.several);
        EXPECT_EQ(data.routePlanNotEmpty, p.notEmpty);
        EXPECT_EQ(data.homeSet, 1);
        EXPECT_EQ(data.favouritesPresent, 1); // the home entry is a favourite
        EXPECT_EQ(data.recentPresent, 1);
    }
    selection = Selection();
    EXPECT_EQ(selection.bytes[5], 1);
    EXPECT_EQ(selection.bytes[6], 1);
    EXPECT_EQ(selection.bytes[7], 1);

    // A stored route makes the storage hand out its list.
    PlanOf(2);
    // The same flag was 0 at the top of the test, so the saved route alone accounts for the
    // change.
    ASSERT_TRUE(session->GetRouteStorage()->SaveRoute(session->GetRouteManager(), L"Trip", false));
    EXPECT_EQ(SingleClick().storedRoutesAvailable, 1);
}

class SelectionExitBehaviour : public SelectionState,
                               public ::testing::WithParamInterface<std::pair<const char*, int>> {
protected:
    // Done in the constructor because googletest runs SetUp after it, and the base SetUp hands the
    // text to the kit.
    SelectionExitBehaviour() { exitBehaviour = GetParam().first; }
};

TEST_P(SelectionExitBehaviour, Byte10OnlyForTwo)
{
    EXPECT_EQ(Selection().bytes[10], GetParam().second);
}

// A missing setting must give the same result as the value 1.
INSTANTIATE_TEST_SUITE_P(Values, SelectionExitBehaviour,
                         ::testing::Values(std::pair<const char*, int>{"", 0},
                                           std::pair<const char*, int>{"<ExitBehaviour>1</ExitBehaviour>", 0},
                                           std::pair<const char*, int>{"<ExitBehaviour>2</ExitBehaviour>", 1}));

TEST_F(SelectionState, TourCounts)
{
    // The town has no ExtPoi package: no tour storage.
    int32_t count = -1;
    // The count starts at -1, so a 0 afterwards proves that the formatter wrote it.
    CRIVOTourCountFormatter().GetData(&count);
    EXPECT_EQ(count, 0);

    auto routes = std::make_shared<FakeExtPoiRoutes>();
    ServiceSlot<IExtPoiRouteNames>::InstallObject(routes);
    int32_t value = -1;
    CRIVOOvermapRouteFormatter().GetData(&value);
    EXPECT_EQ(value, 0) << "no current target";

    // A destination without an ExtPoi id looks up id 0; one with id 7 its three entries.
    session->SetTarget(Place(L"Dest"));
    CRIVOOvermapRouteFormatter().GetData(&value);
    EXPECT_EQ(value, 1);
    ResultItemPtr poi = Named(kResultPoi, L"Museum");
    // The id 7 expected in the lookups below comes from this attribute text.
    AsResultItemImpl(poi)->Values().SetText(ResultAttributeExtended, L"section=ExtPoi~ID=7~");
    TargetPtr target = CreateTarget(kit->core->GetContext());
    target->SetResultChain(poi);
    session->SetTarget(target);
    CRIVOOvermapRouteFormatter().GetData(&value);
    EXPECT_EQ(value, 3);
    // Just two lookups for three calls: the first call, without a current target, never reached
    // the names.
    EXPECT_EQ(routes->asked, (std::vector<int32_t>{0, 7}));

    // Without a POI category: nothing is looked up.
    routes->withCategory = false;
    CRIVOOvermapRouteFormatter().GetData(&value);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(routes->asked.size(), 2u);
}

// The plan's points alone calculate nothing: the route is there once a leg of the plan is
// calculated, or once guidance reports its route.
TEST_F(SelectionState, ARouteIsThereOnceCalculatedOrGuided)
{
    PlanOf(2);
    EXPECT_EQ(SingleClick().routeCalculated, 0);
    RouteAdviceSpec spec;
    spec.remainingLength = 1200;
    // No leg of the plan has a result yet, so the flag can only come from the guidance route.
    session->SetRoute(MakeRouteAdvice(spec));
    EXPECT_EQ(SingleClick().routeCalculated, 1);
    // Taking the guidance route away must clear the flag again, which shows that it is worked out
    // on each read and not kept.
    session->SetRoute(AdviceIteratorPtr());
    EXPECT_EQ(SingleClick().routeCalculated, 0);
    TargetPtr destination;
    // Index 1 is the second of the two points, the end of the plan's only leg. The result is set
    // on the plan's own target, so nothing has to be inserted again.
    session->GetRouteManager()->GetAt(destination, 1);
    ASSERT_TRUE(destination);
    destination->SetRouteResult(RouteResult(kRouteStatusUsable), false);
    EXPECT_EQ(SingleClick().routeCalculated, 1);
}
