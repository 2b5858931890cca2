#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/text.h"
#include "tmc/tests/tmc_town_fixture.h"

namespace {

TEST_F(TmcEngineOnTown, MessagesOnAndOffACalculatedRoute)
{
    const auto chain = Chain();
    ASSERT_EQ(chain.size(), 4u);
    const uint32_t first = chain[0]->positiveLinks[0].first, last = chain[2]->positiveLinks[0].first;
    const std::vector<uint32_t> route = Route(first, last);
    ASSERT_FALSE(route.empty());
    // Queue at the third location in the positive direction, one step long: the road from
    // the second location to the third.
    Message(108, chain[2]->code, 1);
    const auto messages = engine.GetMessages();
    ASSERT_EQ(messages.size(), 1u);
    const TmcMessage& on = *messages[0];
    const auto& road = chain[1]->positiveLinks[0];
    ASSERT_EQ(on.links.size(), 1u);
    EXPECT_EQ(on.links[0].link, MakeLinkWord(road.second ? kLinkAlong : kLinkAgainst, road.first));
    EXPECT_EQ(on.links[0].levels[0], -1);
    EXPECT_EQ(on.secondary, chain[1]->code);
    EXPECT_EQ(on.avoidance.value, 0x8000);
    EXPECT_FALSE(on.flag);
    EXPECT_EQ(on.eventText, L"queuing traffic");
    EXPECT_GE(on.rect[2], on.rect[0]);
    EXPECT_TRUE(OnRoute(on, route));
    // The texts and road of the primary location, classed by the town's number prefixes.
    EXPECT_EQ(on.locationText, plat::Utf8ToWide(chain[2]->name));
    const tmcwriter::LocationRoad road2 = mapgen::TownLocationRoads(*town_, locations).at(chain[2]->code);
    EXPECT_EQ(on.roadNumber, plat::Utf8ToWide(road2.roadNumber));
    EXPECT_EQ(on.roadClass, road2.roadNumber == "A1" ? kTmcRoadMotorway : kTmcRoadMain);
    EXPECT_EQ(on.locationTexts[0], plat::Utf8ToWide(road2.texts[0]));
    EXPECT_EQ(on.locationTexts[1], on.locationText);
    EXPECT_EQ(on.locationTexts[2], L"");
    EXPECT_EQ(on.countryCode, L"D");

    // The same stretch in the other direction is not on the route; a closure far away neither.
    Message(401, chain[1]->code, 1, true);
    const auto other = Chain(6);
    ASSERT_EQ(other.size(), 4u);
    Message(401, other[3]->code, 2);
    ASSERT_EQ(engine.GetMessages().size(), 3u);
    EXPECT_FALSE(OnRoute(*engine.GetMessage(2), route));
    EXPECT_TRUE(engine.GetMessage(2)->flag);
    EXPECT_EQ(engine.GetMessage(3)->links.size(), 2u);
    EXPECT_EQ(engine.GetPi(), kPi);
    EXPECT_EQ(engine.GetStationName(), "TOWN FM ");

    // An update of the same class replaces the queue; a repetition changes nothing; the
    // cancellation of its class ends it.
    Message(101, chain[2]->code, 1);
    Message(101, chain[2]->code, 1);
    EXPECT_EQ(engine.GetMessage(1)->event, 101);
    Message(115, chain[2]->code, 0);
    EXPECT_EQ(engine.GetMessage(1), nullptr);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"+1", "+2", "+3", "~1:108>101", "-1"}));
    // A closed engine forgets the rest.
    engine.Close();
    EXPECT_EQ(recorder.log.size(), 7u);
    EXPECT_EQ(engine.GetTableNumber(), -1);
}

TEST_F(TmcEngineOnTown, UnknownEventsLocationsAndOtherTablesAreDropped)
{
    const auto chain = Chain();
    ASSERT_EQ(chain.size(), 4u);
    Onboard::TmcDecodedData d;
    d.tableNumber = kTable;
    d.event = 2000; // not in the table
    d.location = chain[1]->code;
    engine.OnDecodedData(&d);
    d.event = 401;
    d.location = 60000;
    engine.OnDecodedData(&d);
    d.location = chain[1]->code;
    d.tableNumber = kTable + 1;
    engine.OnDecodedData(&d);
    engine.OnDecodedData(nullptr);
    EXPECT_TRUE(engine.GetMessages().empty());
    // A chain cut short by the table's end still locates what it can.
    d.tableNumber = kTable;
    d.location = chain[0]->code;
    d.extent = 7;
    d.negative = true;
    engine.OnDecodedData(&d);
    ASSERT_EQ(engine.GetMessages().size(), 1u);
    EXPECT_FALSE(engine.GetMessages()[0]->links.empty());
}

// A clock the test moves by hand.
class HandClock final : public plat::ITimeSource {
public:
    HandClock() { previous_ = plat::SetTimeSource(this); }
    ~HandClock() override { plat::SetTimeSource(previous_); }
    uint64_t PerformanceCounter() override { return now; }
    uint64_t PerformanceFrequency() override { return 1000; }
    uint64_t MonotonicMilliseconds() override { return now; }
    void Sleep(uint32_t ms) override { now += ms; }
    uint64_t now = 1000;

private:
    plat::ITimeSource* previous_ = nullptr;
};

TEST_F(TmcEngineOnTown, MessagesNotReceivedAgainEndAfterTheirPersistence)
{
    const auto chain = Chain();
    ASSERT_EQ(chain.size(), 4u);
    HandClock clock;
    auto send = [&](uint16_t location, uint8_t duration) {
        tmcwriter::MessageFields m;
        m.event = 701;
        m.location = location;
        m.extent = 1;
        m.duration = duration;
        Send(tmcwriter::MessageGroups(kPi, m));
        Send({tmcwriter::NameGroup(kPi, "TOWN FM", 0)});
    };
    send(chain[1]->code, 1); // 15 minutes
    send(chain[2]->code, 7); // until cancelled
    const uint64_t minute = 60000;
    clock.now += 14 * minute;
    send(chain[1]->code, 1); // received again: its time starts anew
    clock.now += 14 * minute;
    engine.ExpireMessages();
    EXPECT_EQ(engine.GetMessages().size(), 2u);
    clock.now += minute;
    engine.ExpireMessages();
    ASSERT_EQ(engine.GetMessages().size(), 1u);
    EXPECT_EQ(engine.GetMessages()[0]->duration, 7);
    EXPECT_EQ(recorder.Log().back(), "-1");
    clock.now += 1000 * minute;
    engine.ExpireMessages();
    EXPECT_EQ(engine.GetMessages().size(), 1u);
}

} // namespace
