// The abstract route record over a session, plan and advice built in code, with the POIs
// along the route as a fixed list and the favourite categories and pictures of the fakes.
#include "navmgmt/route/abstract_route_formatter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/service_slot.h"
#include "navilib/gps_target_maker.h"
#include "navilib/route_manager.h"
#include "navmgmt/tests/mapscreen_fixture.h"
#include "navmgmt/tests/poi_search_fixture.h"
#include "navmgmt/tests/route_advice.h"
#include "poi/geo_result_proxy.h"

namespace {

// The POIs the search finds, in its order; what it was asked is counted.
class FixedAlongRoute : public IAbstractRoutePoiSearch {
public:
    // The plan is ignored and just the number of categories handed in is kept, so a test can check
    // how many favourites reached the search. The list is built from pois at call time, so a test
    // may change pois between two fills.
    six::RefCntPtr<IResultList> Create(const std::shared_ptr<IRouteManager>&,
                                       const std::vector<ResultItemPtr>& given) override
    {
        categories = given.size();
        return six::RefCntPtr<IResultList>(new ChainList(pois, L""));
    }
    std::vector<ResultItemPtr> pois;
    size_t categories = 0;
};

// A position whose target is made once through the installed maker, as the GPS position's is.
class MadeTargetPosition : public FakePosition {
public:
    six::RefCntPtr<IPositionTarget> GetTarget() override
    {
        // The maker is looked up at each call, not held. Without one the result is the null
        // target_, and a later call tries again; once a target is made, the same object is handed
        // out each time, which lets a test rename it and see the change in the record.
        const std::shared_ptr<IGpsTargetMaker> maker = ServiceSlot<IGpsTargetMaker>::Get();
        if (target_ || !maker)
            return target_;
        six::RefCntPtr<IPositionResultItem> item = maker->CreateCoordinateResultItem();
        target_ = maker->CreateTarget();
        item->SetName(L"Marktplatz 3");
        target_->AddResultItem(item);
        target_->Finish();
        return target_;
    }

private:
    six::RefCntPtr<IPositionTarget> target_;
};

// Number 5 holds the metres ahead, from which the expected progress follows, and number 9 the
// kind. A negative kind leaves number 9 unset rather than storing -1.
ResultItemPtr Poi(const wchar_t* name, int32_t metres, int32_t kind = -1)
{
    six::RefCntPtr<ResultItemImpl> poi(new ResultItemImpl(kResultPoi));
    poi->SetName(name);
    poi->Values().SetNumber(5, metres);
    if (kind >= 0)
        poi->Values().SetNumber(9, kind);
    return MakeResultItemPtr(poi);
}

class AbstractRoute : public testing::Test {
protected:
    AbstractRoute() : kit(Options()) {}
    void SetUp() override
    {
        // Both fakes are in their slots before the core opens, so no step of the opening or of a
        // fill finds the slots empty.
        ServiceSlot<IPoiSearchSources>::InstallObject(sources);
        ServiceSlot<IAbstractRoutePoiSearch>::InstallObject(along);
        // A fatal failure in SetUp makes googletest skip the test body, so the tests use core,
        // session and table without checking them again. TearDown still runs.
        ASSERT_TRUE(kit.core);
        ASSERT_TRUE(kit.core->Open());
        session = CNavSessionState::Instance();
        ASSERT_TRUE(session);
        // The restart comes before Instance, so that table is the one in use from here on and the
        // group counts start at zero whatever an earlier test did.
        GeoResultProxy::RestartForTesting();
        table = GeoResultProxy::Instance();
        ASSERT_TRUE(table);
    }
    // The slots are reached through static calls and outlast the fixture; left filled, they would
    // hand this test's fakes to the next one.
    void TearDown() override
    {
        ServiceSlot<IAbstractRoutePoiSearch>::Clear();
        ServiceSlot<IPoiSearchSources>::Clear();
    }
    // Static, because the constructor calls it while the members are still being made.
    static NavTestKitOptions Options()
    {
        NavTestKitOptions options;
        return options;
    }
    // Gives the session route information, without which a fill depends on the plan alone. For
    // example 4000 m and 5160 s come out as "4 km" and "01:26".
    void Route(int32_t metres, int32_t seconds)
    {
        RouteAdviceSpec spec;
        spec.remainingLength = metres;
        spec.remainingSeconds = seconds;
        session->SetRoute(MakeRouteAdvice(spec));
    }
    // Two favourite categories with one POI each, 1 km and 3 km ahead.
    // A plan of two towns at the same place, the start and the destination.
    bool PlanStartAndLindau(IRouteManager& plan)
    {
        for (const wchar_t* name : {L"Start", L"Lindau"}) {
            six::RefCntPtr<ResultItemImpl> city(new ResultItemImpl(kResultCity));
            city->SetName(name);
            city->SetText(name);
            city->Values().SetPoint(ResultAttributePosition, 9.7f, 47.5f);
            // The target is made in the core's context, so this helper needs the core that SetUp
            // checked.
            TargetPtr target = CreateTarget(kit.core->GetContext());
            target->SetResultChain(MakeResultItemPtr(city));
            // Inserting at the current count appends: Start gets index 0 and Lindau index 1, the
            // index a later test uses to fetch the destination.
            if (!plan.Insert(target, plan.GetCount()))
                return false;
        }
        return true;
    }
    // The categories need no distance, hence the zeros. On a route of 4000 m the two POIs lie at
    // 25 and 75 percent.
    void TwoCategories()
    {
        sources->favourites = {Poi(L"Fuel", 0), Poi(L"Food", 0)};
        along->pois = {Poi(L"Aral", 1000, 0), Poi(L"Krone", 3000, 1)};
    }
    // Counts the groups from 1 up to the limit, which is itself left out; group 0 is not looked
    // at.
    uint32_t Groups()
    {
        uint32_t count = 0;
        for (uint32_t group = 1; group < GeoResultProxy::kGroupLimit; ++group)
            count += table->HasGroup(group) ? 1 : 0;
        return count;
    }

    // Declared before kit, so the fakes are made before the core and destroyed after it; session
    // and table, declared last, are released first.
    std::shared_ptr<FakePoiSources> sources = std::make_shared<FakePoiSources>();
    std::shared_ptr<FixedAlongRoute> along = std::make_shared<FixedAlongRoute>();
    NavTestKit kit;
    std::shared_ptr<CNavSessionState> session;
    six::RefCntPtr<GeoResultProxy> table;
};

// With neither route information nor a plan the fill has to fail before it writes anything. The
// preset time and valid flag would show a partial write, and the group count a registration made
// too early.
TEST_F(AbstractRoute, NoRouteInformationLeavesTheRecordAlone)
{
    AbstractRouteData data;
    data.time = CTextString(L"kept");
    data.pois[0].valid = true;
    EXPECT_FALSE(CAbstractRouteFormatter().GetData(data));
    EXPECT_EQ(Narrow(data.time), "kept");
    EXPECT_TRUE(data.pois[0].valid);
    EXPECT_EQ(Groups(), 0u);
}

// 26 * 60 + 3600 is 5160 s, or 86 minutes, shown as "01:26". The progress is the POI's share of
// the 4000 m left: 1000 m gives 25 and 3000 m gives 75.
TEST_F(AbstractRoute, TwoCategoriesWithOnePoiEach)
{
    TwoCategories();
    Route(4000, 26 * 60 + 3600);
    AbstractRouteData data;
    // Each entry starts out valid, so the last loop proves that the fill clears the entries beyond
    // the two results.
    for (AbstractRoutePoi& entry : data.pois)
        entry.valid = true;
    CAbstractRouteFormatter formatter;
    ASSERT_TRUE(formatter.GetData(data));
    EXPECT_EQ(along->categories, 2u);
    EXPECT_EQ(Narrow(data.time), "01:26");
    EXPECT_EQ(Narrow(data.distance), "4 km");
    const char* names[] = {"Aral", "Krone"};
    const int32_t progress[] = {25, 75};
    const int32_t kinds[] = {0, 1};
    for (int i = 0; i < 2; ++i) {
        const AbstractRoutePoi& entry = data.pois[i];
        EXPECT_TRUE(entry.valid);
        EXPECT_EQ(Narrow(entry.name), names[i]);
        EXPECT_EQ(entry.progress, progress[i]);
        EXPECT_EQ(entry.kind, kinds[i]);
        // The expected picture depends on the result type and not on the category, so it is the
        // same for both entries.
        EXPECT_EQ(entry.picture, 100 + kResultPoi);
        ResultItemPtr registered;
        // The handle must lead back through the table to the very POI shown in the entry. The
        // record holds it signed, the table takes it unsigned, hence the cast.
        ASSERT_TRUE(table->Lookup(static_cast<uint32_t>(entry.handle), registered));
        EXPECT_EQ(Narrow(CTextString(registered->GetName())), names[i]);
    }
    EXPECT_EQ(Narrow(data.pois[0].distance), "1 km");
    for (int i = 2; i < AbstractRouteData::kPoiCount; ++i)
        EXPECT_FALSE(data.pois[i].valid) << i;
}

// With 0 m left there is nothing to divide by, and each progress is 0. With 4000 m left, the POI
// at 9000 m would be at 225 percent and is held at 100. Its kind 7 matches neither of the two
// categories and comes out as 2.
TEST_F(AbstractRoute, ProgressAtNoDistanceLeftAndPastTheEnd)
{
    TwoCategories();
    along->pois.push_back(Poi(L"Far", 9000, 7));
    Route(0, 0);
    AbstractRouteData data;
    ASSERT_TRUE(CAbstractRouteFormatter().GetData(data));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(data.pois[i].progress, 0) << i;
    Route(4000, 60);
    ASSERT_TRUE(CAbstractRouteFormatter().GetData(data));
    EXPECT_EQ(data.pois[2].progress, 100);
    EXPECT_EQ(data.pois[2].kind, 2);
}

TEST_F(AbstractRoute, EightResultsStopAtSix)
{
    TwoCategories();
    // The favourites stay, just the two POIs are replaced: eight of them, P0 to P7, of which the
    // first six in search order fill the record.
    along->pois.clear();
    for (int i = 0; i < 8; ++i)
        along->pois.push_back(Poi((L"P" + std::to_wstring(i)).c_str(), 100 * i));
    Route(4000, 60);
    AbstractRouteData data;
    // A named formatter, since its group goes with it: a temporary would have released the handles
    // before GetAllHandles counts them below.
    CAbstractRouteFormatter formatter;
    ASSERT_TRUE(formatter.GetData(data));
    for (int i = 0; i < AbstractRouteData::kPoiCount; ++i) {
        EXPECT_TRUE(data.pois[i].valid);
        EXPECT_EQ(Narrow(data.pois[i].name), "P" + std::to_string(i));
    }
    std::vector<uint32_t> handles;
    ASSERT_TRUE(table->GetAllHandles(handles));
    EXPECT_EQ(handles.size(), 6u) << "the two left over are not registered";
}

// A formatter that took a new group at each fill would show a count above one on the second pass.
// The inner block ends the formatter's life, so the last check sees its group released.
TEST_F(AbstractRoute, RepeatedFillsKeepOneGroupAndReleaseItWithTheFormatter)
{
    TwoCategories();
    Route(4000, 60);
    {
        CAbstractRouteFormatter formatter;
        for (int fill = 0; fill < 20; ++fill) {
            AbstractRouteData data;
            ASSERT_TRUE(formatter.GetData(data)) << fill;
            EXPECT_NE(data.pois[0].handle, 0) << fill;
            EXPECT_EQ(Groups(), 1u) << fill;
        }
        // Another owner can still make its group.
        uint32_t other = 0;
        ASSERT_TRUE(table->CreateGroup(other));
        ASSERT_TRUE(table->ReleaseGroup(other));
    }
    EXPECT_EQ(Groups(), 0u);
}

// Clear empties the table behind the formatter's back. The second fill must still register its
// POIs so that their handles can be looked up, and must again leave just one group.
TEST_F(AbstractRoute, AMapChangeBetweenFillsKeepsTheFormattersGroup)
{
    TwoCategories();
    Route(4000, 60);
    CAbstractRouteFormatter formatter;
    AbstractRouteData first;
    ASSERT_TRUE(formatter.GetData(first));
    table->Clear();
    AbstractRouteData second;
    ASSERT_TRUE(formatter.GetData(second));
    EXPECT_EQ(Groups(), 1u);
    ResultItemPtr registered;
    ASSERT_TRUE(table->Lookup(static_cast<uint32_t>(second.pois[1].handle), registered));
    EXPECT_EQ(Narrow(CTextString(registered->GetName())), "Krone");
}

TEST_F(AbstractRoute, NoFreeGroupGivesHandleZero)
{
    TwoCategories();
    Route(4000, 60);
    std::vector<uint32_t> taken;
    // Takes groups until the table refuses, so the formatter finds none free. The fill still
    // succeeds and the entries stay valid; handle 0 then tells that a POI is not registered.
    for (uint32_t group = 0; table->CreateGroup(group);)
        taken.push_back(group);
    AbstractRouteData data;
    ASSERT_TRUE(CAbstractRouteFormatter().GetData(data));
    EXPECT_TRUE(data.pois[0].valid);
    EXPECT_EQ(data.pois[0].handle, 0);
    EXPECT_EQ(data.pois[1].handle, 0);
    for (const uint32_t group : taken)
        table->ReleaseGroup(group);
}

TEST_F(AbstractRoute, DestinationAndPositionTexts)
{
    const std::shared_ptr<IRouteManager> plan = session->GetRouteManager();
    ASSERT_TRUE(PlanStartAndLindau(*plan));
    // The core's own maker, installed when the core was made.
    ASSERT_TRUE(ServiceSlot<IGpsTargetMaker>::Get());
    six::RefCntPtr<MadeTargetPosition> position(new MadeTargetPosition);
    session->SetPosition(GpsPositionPtr(six::RefCntPtr<IGPSPosition>(position)));
    // The core target behind the position, reached through the accessor, is the one the text
    // comes from: its chain is the coordinate element, its name the position text.
    const std::shared_ptr<ITarget> made = GetPositionTarget(position.Get());
    ASSERT_TRUE(made);
    ASSERT_TRUE(made->GetResultChain(false));
    EXPECT_EQ(made->GetResultChain(false)->GetType(), kResultPosition);
    // The maker's item is called "Marktplatz 3". Renaming the target makes the two names differ,
    // so the check below shows that the text is the target's name and not the item's.
    made->SetName(L"Marktplatz");
    Route(4000, 60);
    AbstractRouteData data;
    // Preset so that a fill leaving the position alone would be noticed.
    data.position = CTextString(L"before");
    ASSERT_TRUE(CAbstractRouteFormatter().GetData(data));
    EXPECT_EQ(Narrow(data.destination), "Lindau");
    EXPECT_EQ(Narrow(data.position), "Marktplatz");
    EXPECT_FALSE(GetPositionTarget(nullptr));
}

// A plan calculated but not yet guided has no route information: the leg to the next
// destination stands for it. A plan never calculated still gives nothing.
TEST_F(AbstractRoute, ACalculatedPlanWithoutGuidanceShowsItsLegToTheNextDestination)
{
    TwoCategories();
    const std::shared_ptr<IRouteManager> plan = session->GetRouteManager();
    ASSERT_TRUE(PlanStartAndLindau(*plan));
    AbstractRouteData data;
    // The plan has its two towns but no calculated leg, so the fill fails here although a
    // destination exists.
    EXPECT_FALSE(CAbstractRouteFormatter().GetData(data));
    TargetPtr destination;
    plan->GetAt(destination, 1);
    ASSERT_TRUE(destination);
    // The same length and time as in the guided test, so the same texts and progress values are
    // expected. Route is not called: the figures can come from this leg alone.
    RouteResult leg(kRouteStatusUsable);
    leg.length = 4000;
    leg.time = 26 * 60 + 3600;
    destination->SetRouteResult(leg, false);
    ASSERT_TRUE(CAbstractRouteFormatter().GetData(data));
    EXPECT_EQ(Narrow(data.distance), "4 km");
    EXPECT_EQ(Narrow(data.time), "01:26");
    EXPECT_EQ(Narrow(data.destination), "Lindau");
    EXPECT_EQ(data.pois[0].progress, 25);
    EXPECT_EQ(data.pois[1].progress, 75);
}

} // namespace
