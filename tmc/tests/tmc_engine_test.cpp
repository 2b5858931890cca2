#include <gtest/gtest.h>

#include <algorithm>

#include "mapdata/map_dataset.h"
#include "mapdata/tests/kwa_dataset_fixture.h"
#include "routing/route_planner.h"
#include "tmc/rds_decoder.h"
#include "tmc/tmc_engine.h"
#include "tools/mapgen/tmc_files.h"

namespace {

constexpr uint16_t kPi = 0xD3C2;
constexpr int32_t kTable = 5;

struct Recorder : ListenerTarget {
    ~Recorder() { DisconnectAll(); }
    void Added(const TmcMessage* m) { log.push_back("+" + std::to_string(m->id)); }
    void Removed(const TmcMessage* m) { log.push_back("-" + std::to_string(m->id)); }
    void Changed(const TmcMessageChange* c) {
        log.push_back("~" + std::to_string(c->before->id) + ":" + std::to_string(c->before->event) + ">" +
                      std::to_string(c->after->event));
    }
    std::vector<std::string> log;
};

class TmcEngineOnTown : public TownRouting {
protected:
    void SetUp() override {
        TownRouting::SetUp();
        mapgen::MapFiles tmc;
        mapgen::BuildTmcFiles(*town_, files_->roadIds, {kTable, 0}, tmc);
        std::string error;
        ASSERT_TRUE(mapgen::WriteMapFolder(tmc, root_ / "Town", &error)) << error;
        locations = mapgen::TownLocations(*town_, files_->roadIds);
        maps = MapDataset::Create(MapFileCache::Create(1024));
        ASSERT_TRUE(maps->Open(L"\\Town\\Town.lvl", 0));
        planner = CreateRoutePlanner(six::IntfPtr<IRetrievalEngine>(maps));
        ASSERT_TRUE(planner->Open(RdPath()));
        ASSERT_TRUE(engine.Open(L"\\Town\\tmc", L"", six::IntfPtr<IRetrievalEngine>(maps), {}, -1));
        ConnectListener(engine.messageAddedList, &recorder, &Recorder::Added);
        ConnectListener(engine.messageRemovedList, &recorder, &Recorder::Removed);
        ConnectListener(engine.messageChangedList, &recorder, &Recorder::Changed);
        decoder.SetTableNumber(engine.GetTableNumber());
        Send(tmcwriter::NameGroups(kPi, "TOWN FM"));
        Send({tmcwriter::SystemInfoGroup(kPi, kTable)});
    }
    void TearDown() override {
        engine.Close();
        planner.reset();
        maps.Reset();
        TownRouting::TearDown();
    }
    void Send(const std::vector<plat::TunerRecord>& groups) {
        std::vector<Onboard::TmcDecodedData> out;
        for (const auto& g : groups)
            decoder.Decode(g, out);
        for (const auto& d : out)
            engine.OnDecodedData(&d);
    }
    void Message(uint16_t event, uint16_t location, uint8_t extent, bool negative = false) {
        tmcwriter::MessageSpec m;
        m.event = event;
        m.location = location;
        m.extent = extent;
        m.negative = negative;
        Send(tmcwriter::MessageGroups(kPi, m));
        // Another group between two sends, as a station sends its messages.
        Send({tmcwriter::NameGroup(kPi, "TOWN FM", 0)});
    }
    // Four locations in a row along one street, each linked to the next by one road.
    std::vector<const tmcwriter::LocationSpec*> Chain(size_t skip = 0) const {
        for (const auto& l : locations) {
            std::vector<const tmcwriter::LocationSpec*> chain{&l};
            while (chain.size() < 4 && chain.back()->positive != 0 && chain.back()->positiveLinks.size() == 1)
                chain.push_back(&locations[chain.back()->positive - 1]);
            if (chain.size() == 4 && skip-- == 0)
                return chain;
        }
        return {};
    }
    size_t RoadIndex(uint32_t id) const {
        return size_t(std::find(files_->roadIds.begin(), files_->roadIds.end(), int32_t(id)) - files_->roadIds.begin());
    }
    RoutePointListPtr OnRoad(uint32_t id) const {
        const auto& p = town_->roads[RoadIndex(id)].points;
        return planner->ProjectPointOnLink(MicroDegreesToDegrees(p[p.size() / 2]), int32_t(id));
    }
    // The links of the route with the direction code they are driven in.
    std::vector<uint32_t> Route(uint32_t from, uint32_t to) {
        RouteResult r;
        planner->CalculateRoute(r, OnRoad(from), OnRoad(to), nullptr);
        std::vector<uint32_t> words;
        for (RouteItemSequencePtr s = r.GetObject(); s && s->IsValid(); s->Next())
            words.push_back(MakeLinkWord((s->Current().routeFlags >> 27 & 1) ? kLinkAgainst : kLinkAlong,
                                         s->Current().linkId));
        return words;
    }
    static bool OnRoute(const TmcMessage& m, const std::vector<uint32_t>& route) {
        for (const AvoidedLink& l : m.links)
            if (std::find(route.begin(), route.end(), l.link) != route.end())
                return true;
        return false;
    }

    std::vector<tmcwriter::LocationSpec> locations;
    MapDatasetPtr maps;
    RoutePlannerPtr planner;
    TmcEngine engine;
    RdsDecoder decoder;
    Recorder recorder;
};

TEST_F(TmcEngineOnTown, MessagesOnAndOffACalculatedRoute) {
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

TEST_F(TmcEngineOnTown, UnknownEventsLocationsAndOtherTablesAreDropped) {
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

} // namespace
