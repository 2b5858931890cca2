#pragma once
// The generated town with a street of its own running 25 m beside an arterial road, its map and
// routing data written under a device root of the test, the route planner open on it, and GPS
// traces of calculated routes as the route simulation writes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "mapdata/map_dataset.h"
#include "mapdata/tests/kwa_dataset_fixture.h"
#include "positioning/nmea_protocol.h"
#include "positioning/tests/date_clock.h"
#include "positioning/tests/nmea_stream.h"
#include "routing/route_planner.h"
#include "routing/route_simulation_writer.h"
#include "tools/routes/held_route.h"

class MatcherTown : public TownRouting {
public:
    static constexpr int32_t kParallelOffset = 230; // micro-degrees north: about 25 m

    static void SetUpTestSuite()
    {
        town_ = new mapgen::RoadNetwork(mapgen::MakeTown(3, 400));
        files_ = new mapgen::MapFiles;
        AddParallelStreet(*town_);
        std::string error;
        ASSERT_TRUE(mapgen::BuildTownFiles(*town_, mapgen::WithRouting(), *files_, &error)) << error;
    }

protected:
    void SetUp() override
    {
        TownRouting::SetUp();
        maps = MapDataset::Create(MapFileCache::Create(1024));
        ASSERT_TRUE(maps->Open(L"\\Town\\Town.lvl", 0));
        planner = CreateRoutePlanner(six::IntfPtr<IRetrievalEngine>(maps));
        ASSERT_TRUE(planner);
        ASSERT_TRUE(planner->Open(RdPath()));
    }
    void TearDown() override
    {
        planner.reset();
        maps.Reset();
        TownRouting::TearDown();
    }

    six::IntfPtr<IRetrievalEngine> Engine() const { return six::IntfPtr<IRetrievalEngine>(maps); }

    // The east-west pieces of the southernmost arterial road, west to east.
    static std::vector<size_t> Arterial()
    {
        int32_t south = INT32_MAX;
        for (const mapgen::Road& r : town_->roads)
            if (r.type == mapgen::kTypeArterial && r.points.size() == 2 && r.points[0].y == r.points[1].y)
                south = std::min(south, r.points[0].y);
        std::vector<size_t> out;
        for (size_t i = 0; i < town_->roads.size(); ++i) {
            const mapgen::Road& r = town_->roads[i];
            if (r.type == mapgen::kTypeArterial && r.points.size() == 2 && r.points[0].y == south &&
                r.points[1].y == south)
                out.push_back(i);
        }
        std::sort(out.begin(), out.end(),
                  [](size_t a, size_t b) { return town_->roads[a].points[0].x < town_->roads[b].points[0].x; });
        return out;
    }
    static int32_t LinkOf(size_t road) { return files_->roadIds[road]; }
    static GeoPoint Middle(size_t road)
    {
        const auto& p = town_->roads[road].points;
        return MicroDegreesToDegrees({(p.front().x + p.back().x) / 2, (p.front().y + p.back().y) / 2});
    }
    // The road added beside the arterial road: the last one of the town.
    static int32_t ParallelLink() { return files_->roadIds.back(); }

    // A route between the middles of two roads.
    RouteResult Route(size_t from, size_t to)
    {
        RouteResult r;
        planner->CalculateRoute(r, planner->ProjectPointOnLink(Middle(from), LinkOf(from)),
                                planner->ProjectPointOnLink(Middle(to), LinkOf(to)), nullptr);
        return r;
    }

    // A traced fix as a receiver records it, the given number of seconds after 09:30:00.
    static TestFix RecordedFix(const GpsData& fix, int second)
    {
        TestFix f;
        f.latitude = fix.latitude;
        f.longitude = fix.longitude;
        f.knots = fix.speed / 1.852;
        f.course = fix.course;
        f.time = 93000 + (second / 60) * 100 + second % 60;
        f.date = 50108;
        return f;
    }

    // The route as the simulation writes it, read back by the receiver's parser: at 36 km/h, a
    // fix every 10 m, whatever the roads' speeds (the items' travel times are left out).
    std::vector<GpsData> Trace(const RouteResult& route)
    {
        DateClock clock(1797552000); // 2026-12-18
        std::vector<RouteItem> items = Items(route);
        for (RouteItem& item : items)
            item.time = 0;
        RouteSimulationWriter writer(L"\\SimTemp.gps", {Leg(std::move(items))});
        EXPECT_EQ(writer.Write(), 0);
        std::ifstream in(root_ / "SimTemp.gps", std::ios::binary);
        NmeaProtocol protocol;
        six::RefCntPtr<NmeaParser> parser(new NmeaParser);
        ConfigureBuiltInFormat(*parser, 0);
        protocol.SetParser(parser);
        std::vector<GpsData> out;
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            line += "\r\n";
            protocol.Feed(reinterpret_cast<const uint8_t*>(line.data()), line.size());
            if (protocol.IsComplete() && line.compare(0, 6, "$GPVTG") == 0) {
                GpsData fix;
                protocol.BuildPositionFromFields(fix);
                out.push_back(fix);
            }
        }
        return out;
    }

    // The route's links with their shapes in driving order.
    static std::vector<RouteItem> Items(const RouteResult& route)
    {
        std::vector<RouteItem> out;
        for (RouteItemSequencePtr s = route.GetObject(); s && s->IsValid(); s->Next())
            out.push_back(s->Current());
        return out;
    }

    MapDatasetPtr maps;
    RoutePlannerPtr planner;

private:
    static void AddParallelStreet(mapgen::RoadNetwork& town)
    {
        town_ = &town;
        const std::vector<size_t> arterial = Arterial();
        mapgen::Road road;
        for (size_t k = 2; k <= 6; ++k) {
            const auto& p = town.roads[arterial[k]].points;
            road.points.push_back({(p[0].x + p[1].x) / 2, p[0].y + kParallelOffset});
        }
        road.type = mapgen::kTypeStreet;
        town.roads.push_back(road);
    }
};
