// The route planning list and the route summary over the session's plan.
#include <gtest/gtest.h>

#include <regex>

#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_exception.h"
#include "navmgmt/route/route_list_formatters.h"
#include "navmgmt/tests/route_fixture.h"
#include "navmgmt/tests/search_models_fixture.h"
#include "platform/clock.h"

namespace {

// 2024-06-15 10:20:30 UTC.
constexpr int64_t kNow = 1718446830;

class FixedClock final : public plat::ITimeSource {
public:
    uint64_t PerformanceCounter() override { return 0; }
    uint64_t PerformanceFrequency() override { return 1000; }
    uint64_t MonotonicMilliseconds() override { return 0; }
    void Sleep(uint32_t) override {}
    int64_t UnixTimeMilliseconds() override { return kNow * 1000; }
    int32_t UtcOffsetSeconds(int64_t) override { return 0; }
};

// A plan of a given length and travel time.
class TimedRoutePlan : public RouteManagerImpl {
public:
    using RouteManagerImpl::RouteManagerImpl;
    int32_t GetTotalLength() override { return length; }
    int32_t GetTotalTime() override { return seconds; }
    int32_t length = 0;
    int32_t seconds = 0;
};

class RouteListFormatters : public RouteCommandTest {
protected:
    RouteListFormatters()
        : RouteCommandTest("<TimeFormatString ID=\"1\"><Short>%h:%M h</Short></TimeFormatString>")
    {
        previous_ = plat::SetTimeSource(&clock_);
    }
    ~RouteListFormatters() override
    {
        plat::SetTimeSource(previous_ == &plat::SystemTimeSource() ? nullptr : previous_);
    }
    TargetPtr Place(const wchar_t* city, const wchar_t* name)
    {
        TargetPtr target = ::CreateTarget(kit.core->GetContext());
        target->SetResultChain(Named(kResultCity, city));
        target->SetName(name);
        return target;
    }
    TargetPtr Position()
    {
        TargetPtr target = ::CreateTarget(kit.core->GetContext());
        const GeoPoint point{11.5f, 48.25f};
        target->SetKind(kTargetCurrentPosition, &point);
        return target;
    }
    std::shared_ptr<TimedRoutePlan> PlanOf(std::initializer_list<TargetPtr> points)
    {
        auto plan = std::make_shared<TimedRoutePlan>(kit.core->GetContext());
        for (const TargetPtr& point : points)
            plan->Insert(point, -1);
        session->SetRouteManager(plan);
        return plan;
    }
    struct Row {
        std::string upper;
        std::string lower;
        int first;
        int second;
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> Entries()
    {
        RoutePlanningList list;
        CRoutePlanningListFormatter().GetEntries(list);
        std::vector<Row> rows;
        for (auto it = list.GetFirst(); it.IsValid(); ++it)
            rows.push_back({Narrow(it->upperText), Narrow(it->lowerText), it->firstFlag, it->secondFlag});
        return rows;
    }

private:
    FixedClock clock_;
    plat::ITimeSource* previous_ = nullptr;
};

} // namespace

TEST_F(RouteListFormatters, PlanningEntriesByPlanSize)
{
    PlanOf({});
    EXPECT_EQ(Entries(), (std::vector<Row>{{"T352", "", 0, 1}, {"T353", "", 1, 1}}));

    PlanOf({Place(L"Dover", L"Pier")});
    std::vector<Row> rows = Entries();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(rows[0].upper.empty());
    EXPECT_EQ(rows[0].second, 0);
    EXPECT_EQ(rows[1], (Row{"T47", "", 0, 1}));

    // A position start is flagged; the closing entry stays last.
    PlanOf({Position(), Place(L"Dover", L"Pier")});
    rows = Entries();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].second, 1);
    EXPECT_EQ(rows[1].second, 0);
    EXPECT_EQ(rows[2], (Row{"T47", "", 0, 1}));
}

TEST_F(RouteListFormatters, NonEmptyPlanningListIsRefused)
{
    PlanOf({});
    RoutePlanningList list;
    list.PushBack(RoutePlanningEntry());
    EXPECT_THROW(CRoutePlanningListFormatter().GetEntries(list), CGUIException);
    EXPECT_EQ(list.GetCount(), 1u);
}

TEST_F(RouteListFormatters, SummaryKeepsTheArrivalTimeWhole)
{
    std::shared_ptr<TimedRoutePlan> plan = PlanOf({Place(L"Dover", L"Pier"), Place(L"Calais", L"Quay")});
    plan->length = 15500;
    plan->seconds = 14 * 60 + 30; // arrival 10:35 UTC
    RouteSummaryData data;
    CShowRouteListFormatter().GetData(data);
    EXPECT_EQ(Narrow(data.startText), "Dover");
    // Format id 0 ("%h:%M"): the last digit stays.
    EXPECT_EQ(Narrow(data.destinationText), "Calais 15 km, T261 10:35");
    EXPECT_EQ(data.blockedSections, 0);

    // Another format id: its text whole, up to its last character.
    kit.settings->SetInt(kSettingsUser, L"/Settings/TimeFormat", 1);
    routing->blockedSections = true;
    CShowRouteListFormatter().GetData(data);
    EXPECT_EQ(Narrow(data.destinationText), "Calais 15 km, T261 10:35 h");
    EXPECT_EQ(data.blockedSections, 1);
}
