// The map overlay formatters over the route plan of an open core: section labels and point
// symbols, the scrolling mode's anchor and the target action popup's record.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "extcomp/gui/core/gui_command.h"
#include "mapstyle/bitmap_context.h"
#include "navilib/map_control_impl.h"
#include "navmgmt/map/map_overlay_formatters.h"
#include "navmgmt/map/map_view_manager.h"
#include "navmgmt/tests/route_fixture.h"
#include "poi/result_item.h"
#include "routing/route_result.h"

namespace {

// Checks the texts and positions the map overlay shows against small route plans with hand-picked
// numbers. The first tests call the duration and label helpers directly. The rest use a fixture
// that builds a plan, hands it to the session and then lets a formatter fill a caller's list or
// record. Formatters take no arguments besides that output, so the plan, the map view manager's
// state and the guidance flag must be set before GetData is called.
TEST(MapOverlayTexts, SectionDurationFormatsAtTheirBounds)
{
    // Each pair straddles a change of format: 35940 s still shows minutes, 36000 s shows hours
    // alone; 860400 s still shows hours beside the days, 864000 s shows days alone. With days the
    // hour is padded to two digits, so 97200 s gives 1d03h.
    const struct {
        int32_t seconds;
        const wchar_t* format;
        const wchar_t* text;
    } cases[] = {
        {9 * 3600 + 59 * 60, L"%hh%M'", L"9h59'"},
        {10 * 3600, L"%hh", L"10h"},
        {86400 + 3 * 3600, L"%dd%Hh", L"1d03h"},
        {9 * 86400 + 23 * 3600, L"%dd%Hh", L"9d23h"},
        {10 * 86400, L"%dd", L"10d"},
    };
    for (const auto& c : cases) {
        // The std::wstring makes this a comparison of characters; two bare wchar_t pointers would
        // be compared by address.
        EXPECT_EQ(std::wstring(navmgmt::SectionDurationFormat(c.seconds)), c.format) << c.seconds;
        EXPECT_EQ(navmgmt::SectionDurationText(c.seconds), c.text) << c.seconds;
    }
}

TEST(MapOverlayTexts, LabelSitsAtTheTruncatedMeans)
{
    EXPECT_EQ(navmgmt::SectionLabelPosition({10, 4}, {13, 7}).x, 11);
    EXPECT_EQ(navmgmt::SectionLabelPosition({10, 4}, {13, 7}).y, 5);
    // The mean -1.5 goes towards zero, to -1; rounding down, as a right shift would, gives -2.
    EXPECT_EQ(navmgmt::SectionLabelPosition({-3, 0}, {0, 0}).x, -1);
}

class MapOverlayFormatters : public RouteCommandTest {
protected:
    void TearDown() override
    {
        // The view manager is reached through a static Instance(), so what a test sets on it would
        // outlast the fixture. It goes before the base class takes down its own part.
        CMapViewManager::ReleaseInstance();
        CMapViewManager::RestartForTesting();
        RouteCommandTest::TearDown();
    }
    // Points "P0".. at x = i degrees; the ones named in positions are position targets, the
    // others one element at their place; each point after the first holds a leg of (i) km and
    // (i) hours. The legs are set once the plan is whole: inserting forgets them.
    void PlanOf(int n, std::vector<int> positions = {}, int32_t length = 5000)
    {
        // Every call builds a new plan, so a test can call PlanOf repeatedly without points piling
        // up.
        auto plan = std::make_shared<SizedRoutePlan>(kit.core->GetContext());
        for (int i = 0; i < n; ++i) {
            TargetPtr point = Point(L"P" + std::to_wstring(i));
            const GeoPoint at{static_cast<float>(i), 50.0f};
            if (std::find(positions.begin(), positions.end(), i) != positions.end()) {
                point->SetKind(kTargetCurrentPosition, &at);
            } else {
                six::RefCntPtr<ResultItemImpl> element(new ResultItemImpl(kResultCity));
                element->SetName(L"P");
                element->Values().SetPoint(ResultAttributePosition, at.x, at.y);
                point->SetResultChain(MakeResultItemPtr(element));
            }
            plan->Insert(point, -1);
        }
        // A leg is stored at the point where it ends, so the start point gets none and plans of
        // zero or one point skip the loop.
        for (int i = 1; i < n; ++i) {
            TargetPtr point;
            plan->GetAt(point, i);
            RouteResult leg(kRouteStatusUsable);
            leg.length = i * 1000;
            leg.time = i * 3600;
            point->SetRouteResult(leg, false);
        }
        // The total is set apart from the legs: three points have legs of 1000 and 2000 but a
        // total of 5000 by default. Passing 0 gives a plan with legs and no length.
        plan->length = length;
        session->SetRouteManager(plan);
    }
};

TEST_F(MapOverlayFormatters, SymbolsByPlanSizeWithAPositionGap)
{
    // Role 0 is the first point, 1 a point between and 2 the last; a lone point counts as first. A
    // position target gets no symbol, yet the others keep their plan index, so leaving out 1 gives
    // 0 and 2.
    const struct {
        int points;
        std::vector<int> positions;
        std::vector<std::pair<int32_t, int32_t>> symbols; // index, role
    } cases[] = {
        {1, {}, {{0, 0}}}, {2, {}, {{0, 0}, {1, 2}}}, {3, {}, {{0, 0}, {1, 1}, {2, 2}}}, {3, {1}, {{0, 0}, {2, 2}}},
        {0, {}, {}},
    };
    for (const auto& c : cases) {
        PlanOf(c.points, c.positions);
        std::vector<RoutePointSymbol> symbols;
        // An empty plan is a success with an empty list, not a failure.
        EXPECT_TRUE(CTargetIndexFormatter().GetData(symbols));
        std::vector<std::pair<int32_t, int32_t>> got;
        for (const RoutePointSymbol& s : symbols)
            got.emplace_back(s.index, s.role);
        EXPECT_EQ(got, c.symbols) << c.points << " points";
    }
}

TEST_F(MapOverlayFormatters, SectionLabelsNeedMoreThanTwoPointsAndALength)
{
    std::vector<RouteSectionLabel> labels;
    PlanOf(2);
    EXPECT_TRUE(CRouteSectionInfoFormatter().GetData(labels));
    EXPECT_TRUE(labels.empty());
    // The legs are filled in here, so only the zero total can keep the list empty.
    PlanOf(3, {}, 0);
    EXPECT_TRUE(CRouteSectionInfoFormatter().GetData(labels));
    EXPECT_TRUE(labels.empty());

    PlanOf(3);
    ASSERT_TRUE(CRouteSectionInfoFormatter().GetData(labels));
    // Three points make two legs; labels[i] belongs to the leg ending at point i + 1. The
    // assertion stops the test before a short list is indexed.
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(Narrow(labels[0].value) + " " + Narrow(labels[0].unit), "1 km");
    EXPECT_EQ(Narrow(labels[0].duration), "1h00'");
    EXPECT_EQ(Narrow(labels[1].duration), "2h00'");
    // Half-way between the two points' screen positions.
    const std::shared_ptr<MapControlImpl> map = kit.core->GetWholeMapControl(true);
    IntPoint a{}, b{};
    // P1 and P2 are projected by the map itself, so the expected pixels hold at whatever scale and
    // centre it has.
    map->GeoToScreen(a, {1.0f, 50.0f});
    map->GeoToScreen(b, {2.0f, 50.0f});
    EXPECT_EQ(labels[1].x, navmgmt::SectionLabelPosition(a, b).x);
    EXPECT_EQ(labels[1].y, navmgmt::SectionLabelPosition(a, b).y);
    // The leg's ends, along which the filler moves a label that meets another.
    EXPECT_EQ(std::make_pair(labels[1].from.x, labels[1].from.y), std::make_pair(a.x, a.y));
    EXPECT_EQ(std::make_pair(labels[1].to.x, labels[1].to.y), std::make_pair(b.x, b.y));
}

TEST_F(MapOverlayFormatters, BothListsStayEmptyWhileTheCalculationPictureShows)
{
    // This plan yields two labels and three symbols otherwise, so empty lists can only come from
    // the drawer.
    PlanOf(3);
    IRouteCalculationDrawer* drawer = CMapViewManager::Instance()->GetRouteCalculationDrawer();
    ASSERT_TRUE(drawer);
    drawer->Activate();
    drawer->SetCurrentBitmap(CreateIBitmapContext(4, 4));
    ASSERT_TRUE(drawer->IsShowing());
    std::vector<RouteSectionLabel> labels;
    std::vector<RoutePointSymbol> symbols;
    EXPECT_TRUE(CRouteSectionInfoFormatter().GetData(labels));
    EXPECT_TRUE(CTargetIndexFormatter().GetData(symbols));
    EXPECT_TRUE(labels.empty());
    EXPECT_TRUE(symbols.empty());
    drawer->Deactivate();
}

TEST_F(MapOverlayFormatters, ScrollingAnchorAtTheOriginGivesFalse)
{
    ScrollingModeData data;
    // A marker value: it must survive the failing call, which still sets noRoute.
    data.x = 7;
    session->SetRouteManager(nullptr);
    PlanOf(0);
    EXPECT_FALSE(CScrollingModeFormatter().GetData(data));
    EXPECT_EQ(data.noRoute, 1);
    EXPECT_EQ(data.x, 7);

    PlanOf(1);
    ASSERT_TRUE(CMapViewManager::Instance()->SetMapSize(0, 0, 100, 60));
    // The record is reused with noRoute still 1, so the formatter has to write the 0 itself.
    ASSERT_TRUE(CScrollingModeFormatter().GetData(data));
    EXPECT_EQ(data.noRoute, 0);
    EXPECT_EQ(data.x, CMapViewManager::Instance()->GetViewCentre().x);
    EXPECT_EQ(data.y, CMapViewManager::Instance()->GetViewCentre().y);
}

TEST_F(MapOverlayFormatters, TargetActionNeedsAMapPointTarget)
{
    TargetActionData data;
    // Both calls fail, but guidanceOff is filled in before the failure: it stays 0 during guidance
    // and becomes 1 without it.
    routing->guidance = true;
    EXPECT_FALSE(CTargetActionDlgFormatter().GetData(data));
    EXPECT_EQ(data.guidanceOff, 0);
    routing->guidance = false;
    EXPECT_FALSE(CTargetActionDlgFormatter().GetData(data));
    EXPECT_EQ(data.guidanceOff, 1);
}

} // namespace
