/*
 * Checks the small formatters that turn the session, the route plan, the traffic messages and the
 * point on the map into flags and texts for the map screen. The fixture supplies the kit, the
 * session and the traffic fake; a test changes one of them and asks the formatter again.
 * Formatters are created anew for each call, so whatever carries over between two calls, such as
 * the queue of collisions, lives outside them. Outputs are often preset to a value the formatter
 * should not leave, or reused from the call before, to tell a written result from an untouched
 * one.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "appcore/nav_app_core.h"
#include "appcore/target_formatter.h"
#include "navilib/route_manager.h"
#include "navmgmt/mapscreen/map_state_formatters.h"
#include "navmgmt/tests/mapscreen_fixture.h"
#include "poi/result_item.h"

namespace {

// A target that counts as found without a map to resolve it in.
class FoundTarget : public Target {
public:
    using Target::Target;
    bool IsValid() override { return true; }
};

class MapStateFormatters : public MapScreenTest {
protected:
    MapStateFormatters() : MapScreenTest("", "") {}

    // A target of one element of the type at (11.5, 48.25).
    TargetPtr TargetOf(int32_t type, const wchar_t* text)
    {
        six::RefCntPtr<ResultItemImpl> element(new ResultItemImpl(type));
        // Differs from the text on purpose: the name expected in the map point test is the text,
        // so a formatter that read this one instead would be noticed.
        element->SetName(L"name");
        element->SetText(text);
        element->Values().SetPoint(ResultAttributePosition, 11.5f, 48.25f);
        TargetPtr target(six::RefCntPtr<ITarget>(new FoundTarget(kit.core->GetContext())));
        target->SetResultChain(MakeResultItemPtr(element));
        return target;
    }
};

} // namespace

// The picture handle is the shared picture's address: never cut to 32 bits.
static_assert(std::is_same_v<decltype(DemoFrameData::picture), uintptr_t>);

TEST_F(MapStateFormatters, MapStatusWithoutAPlan)
{
    MapStatusData data;
    // Preset to 0 so that the 1 expected below has to come from the formatter.
    data.always = 0;
    ASSERT_TRUE(CMapStatusFormatter().GetData(data));
    EXPECT_EQ(data.routeAvailable, 0);
    EXPECT_EQ(data.guidanceActive, 0);
    EXPECT_EQ(data.guidanceWithRoute, 0);
    EXPECT_EQ(data.guidanceIdle, 0);
    EXPECT_EQ(data.liveGps, 1);
    ASSERT_TRUE(tmc);
    EXPECT_EQ(data.tmcReceiver, 1) << "the fake reports TMC received";
    EXPECT_EQ(data.always, 1);
    // The data still holds 1 from the first call, so this also checks that the flag is taken back.
    tmc->status = 0;
    ASSERT_TRUE(CMapStatusFormatter().GetData(data));
    EXPECT_EQ(data.tmcReceiver, 0);
}

TEST_F(MapStateFormatters, CalculatedRouteIsAUsableRouteResultOfAnyTarget)
{
    const std::shared_ptr<IRouteManager> plan = session->GetRouteManager();
    ASSERT_TRUE(plan);
    EXPECT_FALSE(navmgmt::HasCalculatedRoute(*plan));
    TargetPtr start = TargetOf(kResultCity, L"Start");
    TargetPtr end = TargetOf(kResultCity, L"End");
    ASSERT_TRUE(plan->Insert(start, 0));
    ASSERT_TRUE(plan->Insert(end, 1));
    // Being in the plan is not enough; without a usable route result the targets do not count.
    EXPECT_FALSE(navmgmt::HasCalculatedRoute(*plan));
    TargetPtr held;
    // Only the second target gets a result, which shows that the search does not stop at the first
    // one.
    plan->GetAt(held, 1);
    ASSERT_TRUE(held);
    held->SetRouteResult(RouteResult(kRouteStatusUsable), false);
    EXPECT_TRUE(navmgmt::HasCalculatedRoute(*plan));
}

TEST_F(MapStateFormatters, ManualCollisionsOldestFirst)
{
    const std::shared_ptr<CNavAppCore> app = CNavAppCore::Instance();
    ASSERT_TRUE(app);
    ASSERT_TRUE(kit.core->GetTMCManagerImpl(true));
    tmc->mode = 2;
    std::vector<TmcMessageEntry> entries;
    for (int32_t id : {41, 42}) {
        auto message = std::make_shared<TmcMessageInfo>();
        message->messageId = id;
        entries.push_back(TmcMessageEntry{0, message});
    }
    app->OnTmcMessages(&entries);
    uint32_t id = 0;
    // Each successful call takes one message out of the queue: 41, then 42, in the order they were
    // handed over.
    ASSERT_TRUE(CManualCollisionFormatter().GetData(id));
    EXPECT_EQ(id, 41u);
    ASSERT_TRUE(CManualCollisionFormatter().GetData(id));
    EXPECT_EQ(id, 42u);
    // With the queue empty the call fails and leaves the caller's id alone, so 7 survives.
    id = 7;
    EXPECT_FALSE(CManualCollisionFormatter().GetData(id));
    EXPECT_EQ(id, 7u);
    kit.Pump();
}

// A queued message the route no longer passes (decision 2: the car reached its stop first, or
// the leg was calculated again without it) is not asked: its popup offered only Undo and Close.
// A message the manager does not know is still handed on; its popup tells it is gone.
TEST_F(MapStateFormatters, ManualCollisionsSkipMessagesOffTheRoute)
{
    const std::shared_ptr<CNavAppCore> app = CNavAppCore::Instance();
    ASSERT_TRUE(app);
    ASSERT_TRUE(kit.core->GetTMCManagerImpl(true));
    tmc->mode = 2;
    struct Case {
        int32_t id;
        int32_t decision; // -1: unknown to the manager
    };
    // Messages 51, 53 and 56 have decision 2 and are dropped, at the start, in the middle and at
    // the end. The last one matters most: with nothing left behind it the call has to answer
    // false, not hand it on.
    const Case cases[] = {{51, 2}, {52, 0}, {53, 2}, {54, 1}, {55, -1}, {56, 2}};
    std::vector<TmcMessageEntry> entries;
    for (const Case& row : cases) {
        auto message = std::make_shared<TmcMessageInfo>();
        message->messageId = row.id;
        message->decision = row.decision;
        // Message 55 is queued below but never reaches the manager's list, which makes it unknown
        // there.
        if (row.decision >= 0)
            tmc->messages.push_back(message);
        entries.push_back(TmcMessageEntry{0, message});
    }
    app->OnTmcMessages(&entries);
    std::vector<uint32_t> asked;
    // The call is the loop condition, so one call must pass over dropped messages by itself: the
    // first one skips 51 and gives 52. A false answer for a dropped message would end the loop too
    // early.
    for (uint32_t id = 0; CManualCollisionFormatter().GetData(id);)
        asked.push_back(id);
    EXPECT_EQ(asked, (std::vector<uint32_t>{52, 54, 55}));
    kit.Pump();
}

TEST_F(MapStateFormatters, MapPointTargetTexts)
{
    OnMapTargetData data;
    ASSERT_TRUE(COnMapTargetFormatter().GetData(data));
    EXPECT_EQ(data.hidden, 1) << "no object at the centre";
    EXPECT_EQ(data.valid, 0);

    COnMapTargetFormatter::Describe(TargetOf(kResultCity, L"Erlangen"), data);
    EXPECT_EQ(data.hidden, 0);
    EXPECT_EQ(data.valid, 1);
    EXPECT_EQ(Narrow(data.name), "Erlangen");
    // Longitude comes first, each value with six decimals.
    EXPECT_EQ(Narrow(data.coordinates), "11.500000 / 48.250000");

    ASSERT_TRUE(kit.settings->SetInt(kSettingsUser, L"/Settings/CoordinatesFormat", 1));
    COnMapTargetFormatter::Describe(TargetOf(kResultCity, L"Erlangen"), data);
    CTextString longitude;
    CTextString latitude;
    // The expected text is built with the same function, so this checks the choice of format and
    // the order of the two parts, not the format itself.
    FormatCoordinateText(11.5f, 48.25f, longitude, latitude);
    EXPECT_EQ(Narrow(data.coordinates), Narrow(longitude) + " / " + Narrow(latitude));

    // A street alone names nothing.
    COnMapTargetFormatter::Describe(TargetOf(kResultStreet, L"Main Street"), data);
    // The data still held "Erlangen" from the call before, so the name has been emptied and not
    // just left out.
    EXPECT_EQ(Narrow(data.name), "");
}

TEST_F(MapStateFormatters, SessionFlags)
{
    // Starts outside 0 and 1, so a call that wrote nothing would be noticed.
    uint8_t flag = 9;
    ASSERT_TRUE(CCentreGpsFormatter().GetData(flag));
    EXPECT_EQ(flag, 1) << "no position";
    // A position without a fix counts the same as no position at all; only the valid fix further
    // down clears the flag.
    Position(kGpsNoFix);
    ASSERT_TRUE(CCentreGpsFormatter().GetData(flag));
    EXPECT_EQ(flag, 1);
    Position(kGpsValidFix, 6);
    ASSERT_TRUE(CCentreGpsFormatter().GetData(flag));
    EXPECT_EQ(flag, 0);

    session->SetCalculating(true);
    ASSERT_TRUE(CCalculationStateFormatter().GetData(flag));
    EXPECT_EQ(flag, 1);
    session->SetCalculating(false);
    ASSERT_TRUE(CCalculationStateFormatter().GetData(flag));
    EXPECT_EQ(flag, 0);

    session->SetJunctionViewShown(true);
    ASSERT_TRUE(CJunctionViewStateFormatter().GetData(flag));
    EXPECT_EQ(flag, 1);
}
