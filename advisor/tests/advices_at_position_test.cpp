#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "advisor/route_distance.h"
#include "advisor/tests/advice_walk_fixture.h"

namespace {

// Left at a T-junction, straight on, right at a T-junction, then the end; a junction view
// stored with the first street shows the turn into the second.
const char* const kDrive = "road A 0,0 100,0 street=\"Alpha\"\n"
                           "road L 100,0 100,100 street=\"Lima\"\n"
                           "road R 100,0 100,-100\n"
                           "road L2 100,100 100,200 street=\"Lima\"\n"
                           "road E 100,200 200,200 street=\"Echo\"\n"
                           "road W 100,200 0,200\n"
                           "road E2 200,200 300,200 street=\"Echo\"\n"
                           "view A L arrow=7 first=1 second=-1 fourth=-1 mirrored=0 data=crossing\n"
                           "route A L L2 E E2\n";

struct Step {
    int32_t item;
    float share; // of the item's shape already driven
    const wchar_t* current;
    const wchar_t* next; // "" for none
    int32_t distance;    // metres to the current junction, +-2
    int32_t kind;        // of the current advice's pictogram
    float target;
};

std::vector<SpokenAdvicePtr> Read(const AdviceIteratorPtr& iterator)
{
    std::vector<SpokenAdvicePtr> out;
    for (; iterator && iterator->IsValid(); iterator->Next())
        out.push_back(iterator->Get());
    return out;
}

TEST_F(AdviceWalkTest, DriveAlongTheRouteHandsOutTheAdvicesAhead)
{
    Load(kDrive);
    PutConfig(General(2), Tables());
    const AdvisorPtr advisor = MakeAdvisor();
    ASSERT_EQ(Of(advisor)->GetAdviceList().GetCount(), 2);

    const Step steps[] = {
        {0, 0.5f, L"TurnLeft@", L"TurnRight", 50, ManoeuvrePictogram::kJunction, -90.0f},
        // The list is extended to the destination here.
        {1, 0.0f, L"TurnRight@", L"Arrive", 200, ManoeuvrePictogram::kJunction, 90.0f},
        {2, 0.5f, L"TurnRight@", L"Arrive", 50, ManoeuvrePictogram::kJunction, 90.0f},
        // The last advice: nothing to extend.
        {3, 0.5f, L"Arrive@", L"", 150, ManoeuvrePictogram::kDestination, 0.0f},
        {4, 0.75f, L"Arrive@", L"", 25, ManoeuvrePictogram::kDestination, 0.0f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.item);
        RouteItemSequencePtr at;
        const PositionInfo position = PositionAt(step.item, at, step.share);
        const std::vector<SpokenAdvicePtr> advices = Read(advisor->CreateAdvices(position, at, step.item == 1));
        ASSERT_EQ(advices.size(), *step.next ? 2u : 1u);
        const SpokenAdvicePtr& current = advices[0];
        EXPECT_NEAR(current->GetDistanceToJunction(), step.distance, 2);
        EXPECT_EQ(current->GetPlainText(), step.current + std::to_wstring(current->GetDistanceToJunction()));
        if (*step.next) {
            EXPECT_EQ(std::wstring(advices[1]->GetPlainText()), step.next);
        }
        EXPECT_EQ(current->GetRightHandTraffic(), 1);
        ASSERT_EQ(current->GetPictograms().size(), 1u);
        EXPECT_EQ(current->GetPictograms()[0]->kind, step.kind);
        EXPECT_FLOAT_EQ(current->GetPictograms()[0]->targetAngle, step.target);
        EXPECT_EQ(composer->lastRequested, step.item == 1);
        EXPECT_EQ(composer->lastCount, *step.next ? 2 : 1);
        // The remaining length counts from the vehicle.
        int32_t ahead = 0;
        for (int32_t i = step.item + 1; i < 5; ++i)
            ahead += CurrentItemKey(*At(i)).length;
        EXPECT_NEAR(current->GetRemainingLength(), ahead + CurrentItemKey(*at).length * (1.0f - step.share), 3);
    }
    EXPECT_EQ(Of(advisor)->GetAdviceList().GetCount(), 3);

    // The pictograms of the current advice: the T-junction with its side street opposite.
    RouteItemSequencePtr at;
    const PositionInfo position = PositionAt(0, at, 0.1f);
    const std::vector<SpokenAdvicePtr> first = Read(advisor->CreateAdvices(position, at, false));
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first[0]->GetPictograms().size(), 1u);
    EXPECT_FLOAT_EQ(first[0]->GetPictograms()[0]->targetAngle, -90.0f);
    EXPECT_EQ(first[0]->GetPictograms()[0]->firstAngles, std::vector<float>{90.0f});
    EXPECT_EQ(first[0]->GetManoeuvreCode(), 2);
    EXPECT_STREQ(first[0]->GetFromStreetName(), L"Alpha");
}

TEST_F(AdviceWalkTest, VehicleOffTheIteratorsItemGetsNothing)
{
    Load(kDrive);
    PutConfig(General(2), Tables());
    const AdvisorPtr advisor = MakeAdvisor();
    RouteItemSequencePtr at;
    PositionInfo position = PositionAt(1, at);
    position.linkNumber = Link("A");
    EXPECT_FALSE(advisor->CreateAdvices(position, at, false));
    EXPECT_FALSE(advisor->CreateAdvices(position, RouteItemSequencePtr(), false));
    EXPECT_EQ(Of(advisor)->GetAdviceList().GetCount(), 2);
}

TEST_F(AdviceWalkTest, ChangedSettingsRebuildTheListFromTheVehicle)
{
    Load(kDrive);
    PutConfig(General(2), Tables());
    const AdvisorPtr advisor = MakeAdvisor();
    GuidanceSettings settings;
    settings.sentenceColumn = 1;
    advisor->UpdateGuidanceSettings(settings);
    EXPECT_EQ(composer->resets, 1);
    EXPECT_EQ(composer->settings.sentenceColumn, 1);
    RouteItemSequencePtr at;
    const std::vector<SpokenAdvicePtr> advices = Read(advisor->CreateAdvices(PositionAt(2, at), at, false));
    ASSERT_EQ(advices.size(), 2u);
    EXPECT_EQ(std::wstring(advices[0]->GetPlainText()).substr(0, 10), L"TurnRight@");
    // Rebuilt from the vehicle's item: the left turn behind it is gone.
    const std::vector<Advice> list = AdvicesOf(Of(advisor)->GetAdviceList());
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0].text, L"TurnRight");
    EXPECT_EQ(list[0].details.walkIndex, 0);
}

// The junction view is chosen ahead, shown within the activation distance and dropped at its
// connection, while the drawing thread reads the shared record: it always sees a whole one.
TEST_F(AdviceWalkTest, JunctionViewSelectedShownAndDroppedWhileAnotherThreadReads)
{
    Load(kDrive);
    PutConfig(General(2), Tables());
    const AdvisorPtr advisor = MakeAdvisor();
    Advisor* a = Of(advisor);

    std::atomic<bool> done{false};
    std::atomic<int> torn{0}, shown{0};
    std::thread drawer([&] {
        while (!done) {
            const JunctionViewInfo view = SharedJunctionView::Instance().Get();
            if (view.activeItem == -1)
                continue;
            ++shown;
            if (view.activeItem != view.viewItem || view.arrowPicture != 7 || view.firstLayerPicture != 1 ||
                view.background != 2 || view.viewData[0] != 'c')
                ++torn;
        }
    });
    for (int round = 0; round < 20; ++round) {
        RouteItemSequencePtr at;
        advisor->CreateAdvices(PositionAt(0, at, 0.2f), at, false);
        if (round == 0) {
            const JunctionViewInfo view = a->GetJunctionView();
            EXPECT_EQ(view.viewItem, Link("A"));
            EXPECT_EQ(view.activeItem, Link("A")); // 80 m ahead, activation at 500 m
            EXPECT_EQ(view.endIndex, 1);
            EXPECT_EQ(view.secondLayerPicture, -1);
            EXPECT_EQ(view.fourthLayerPicture, -1);
            EXPECT_EQ(SharedJunctionView::Instance().Get().activeItem, Link("A"));
        }
        advisor->CreateAdvices(PositionAt(1, at, 0.2f), at, false);
        if (round == 0) {
            EXPECT_EQ(a->GetJunctionView().viewItem, -1);
            EXPECT_EQ(SharedJunctionView::Instance().Get().activeItem, -1);
        }
    }
    done = true;
    drawer.join();
    EXPECT_EQ(torn, 0);
}

// Lanes for the left turn, recorded on the first street: shown from the moment the vehicle
// is on that street, dropped once it has turned.
TEST_F(AdviceWalkTest, LaneInformationHeldFromItsFirstItemToItsSecond)
{
    std::string text = kDrive;
    text.insert(text.find("route"), "lane A L span=2 lanes=2/1 links=1/1\n");
    Load(text);
    PutConfig(General(2), Tables());
    const AdvisorPtr advisor = MakeAdvisor();
    RouteItemSequencePtr at;
    std::vector<SpokenAdvicePtr> advices = Read(advisor->CreateAdvices(PositionAt(0, at, 0.5f), at, false));
    ASSERT_FALSE(advices.empty());
    EXPECT_EQ(advices[0]->GetLaneInfo().itemId, Link("A"));
    EXPECT_EQ(advices[0]->GetLaneInfo().targetItemId, Link("L"));
    EXPECT_FALSE(advices[0]->GetLaneInfo().lanes.empty());
    EXPECT_NEAR(advices[0]->GetLaneDistance(), 50, 2);

    advices = Read(advisor->CreateAdvices(PositionAt(1, at, 0.5f), at, false));
    ASSERT_FALSE(advices.empty());
    EXPECT_EQ(advices[0]->GetLaneInfo().itemId, -1);
}

TEST_F(AdviceWalkTest, DistancesAlongTheRoute)
{
    Load("road A 0,0 100,0\nroad B 100,0 200,0\nroad Z 200,0 200,0\nroad C 200,0 300,0\nroute A B Z C\n");
    const auto length = [&](int32_t i) { return CurrentItemKey(*At(i)).length; };
    RouteItemSequencePtr at;
    PositionInfo position = PositionAt(0, at, 0.25f);
    RouteDistance d = DistanceAlongRoute(*at, position.matchedPosition, Link("C"), true);
    EXPECT_NEAR(d.metres, 75 + length(1) + length(2) + length(3), 1);
    d = DistanceAlongRoute(*at, position.matchedPosition, Link("C"), false);
    EXPECT_NEAR(d.metres, 75 + length(1) + length(2), 1);
    // The target behind the vehicle.
    at = At(1);
    d = DistanceAlongRoute(*at, position.matchedPosition, Link("A"), true);
    EXPECT_EQ(d.metres, -1);
    EXPECT_EQ(d.seconds, -1);
    // Starting on an item of no length: no time is made up from dividing by it.
    at = At(2);
    ASSERT_EQ(length(2), 0);
    d = DistanceAlongRoute(*at, position.matchedPosition, Link("C"), true);
    EXPECT_EQ(d.metres, length(3));
    EXPECT_EQ(d.seconds, CurrentItemKey(*At(3)).duration);
}

} // namespace
