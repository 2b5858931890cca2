// Map matching time per fix on a long noisy trace through a generated town of 20,000 road
// segments (the route simulation's fixes, one a second, with 5 m of noise each way), beside a
// plain nearest-segment matcher over Boost.Geometry's R-tree of the same roads. The counters
// give the share of the 1 Hz and 10 Hz budgets one fix takes, and "on_route" the share of fixes
// put on the link actually driven.
#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "mapdata/map_dataset.h"
#include "platform/file.h"
#include "positioning/map_matcher.h"
#include "positioning/nmea_protocol.h"
#include "routing/route_planner.h"
#include "routing/route_simulation_writer.h"
#include "tools/mapgen/town_folder.h"

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using BoostPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using BoostSegment = bg::model::segment<BoostPoint>;
using Entry = std::pair<BoostSegment, int32_t>;

// Metres east and north of a reference point: the plane the R-tree measures in.
struct Plane {
    // Origin in degrees and the cosine of its latitude. The defaults only hold until MakeSegments
    // sets them, which has to happen before any query point goes through At.
    double x0 = 0, y0 = 0, cosLat = 1;
    // Degrees times 111319.5 give metres, with longitude shrunk by cosLat. With cosLat 0.64, a
    // point 0.001 degrees east and 0.001 north of the origin lands at about (71.2, 111.3).
    BoostPoint At(const GeoPoint& p) const { return {(p.x - x0) * cosLat * 111319.5, (p.y - y0) * 111319.5}; }
};

struct Fix {
    GpsData sample;                 // with noise
    std::vector<int32_t> trueLinks; // the route items the clean fix lies on (two at a junction)

    // An empty trueLinks matches no link, so such a fix lowers on_route for both matchers alike.
    bool IsTrue(int32_t link) const { return std::find(trueLinks.begin(), trueLinks.end(), link) != trueLinks.end(); }
};

struct Town {
    mapgen::RoadNetwork network;
    mapgen::MapFiles files;
    std::filesystem::path root;
    MapDatasetPtr maps;
    RoutePlannerPtr planner;
    RouteResult route;
    std::vector<Fix> trace;
    Plane plane;
    std::vector<Entry> segments;
    bool ok = false;

    // Each step needs the one before it, and an early return leaves ok false, which both
    // benchmarks check before touching the rest.
    Town()
    {
        network = mapgen::MakeTown(11, 20000);
        std::string error;
        root = std::filesystem::temp_directory_path() / "matcherbench";
        if (!mapgen::WriteTownFolder(network, mapgen::WithRouting(), root / "Town", files, &error)) {
            std::fprintf(stderr, "town: %s\n", error.c_str());
            return;
        }
        // The device paths below, such as \Town\Town.lvl, resolve under this root, so it must be
        // set before the first Open and before MakeTrace writes its file.
        plat::SetDeviceRoot(root);
        maps = MapDataset::Create(MapFileCache::Create(4096));
        if (!maps->Open(L"\\Town\\Town.lvl", 0))
            return;
        planner = CreateRoutePlanner(six::IntfPtr<IRetrievalEngine>(maps));
        if (!planner || !planner->Open(L"\\Town\\kwa\\Town.rd"))
            return;
        // Corner to corner through the grid.
        const size_t first = 0, last = network.roads.size() / 2;
        planner->CalculateRoute(route, Project(first), Project(last), nullptr);
        if (route.status != kRouteStatusUsable)
            return;
        MakeTrace();
        MakeSegments();
        // Also catches a MakeTrace that gave up early, since the trace is then empty.
        ok = trace.size() > 100;
    }
    // The planner was created over the maps, so it goes first, and the folder is deleted last. The
    // error_code overload keeps a failed delete from throwing out of the destructor.
    ~Town()
    {
        planner.reset();
        maps.Reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // Takes the middle between the road's end points, so (100, 200) and (300, 600) give (200,
    // 400). On a bent road that point lies beside the line, hence the projection onto the link.
    // files.roadIds runs parallel to network.roads.
    RoutePointListPtr Project(size_t road)
    {
        const auto& p = network.roads[road].points;
        const IntPoint mid{(p.front().x + p.back().x) / 2, (p.front().y + p.back().y) / 2};
        return planner->ProjectPointOnLink(MicroDegreesToDegrees(mid), files.roadIds[road]);
    }

    // Writes the planned route as a simulation file and reads it back through the NMEA protocol,
    // so the samples are built from parsed sentences. Needs a usable route and the device root.
    void MakeTrace()
    {
        RouteSimulationWriter writer(L"\\SimTemp.gps", {route});
        if (writer.Write() != 0)
            return;
        std::vector<RouteItem> items;
        for (RouteItemSequencePtr s = route.GetObject(); s && s->IsValid(); s->Next())
            items.push_back(s->Current());
        NmeaProtocol protocol;
        six::RefCntPtr<NmeaParser> parser(new NmeaParser);
        ConfigureBuiltInFormat(*parser, 0);
        protocol.SetParser(parser);
        std::ifstream in(root / "SimTemp.gps", std::ios::binary);
        std::mt19937 random(5);
        std::uniform_real_distribution<float> noise(-5.0f, 5.0f);
        std::string line;
        while (std::getline(in, line)) {
            // getline strips the newline, so a line ending is put back before the bytes are fed.
            line += "\r\n";
            protocol.Feed(reinterpret_cast<const uint8_t*>(line.data()), line.size());
            // Every sentence is fed, but a fix is taken only at a $GPVTG line with the protocol
            // complete, so one group of sentences doesn't yield several fixes.
            if (!protocol.IsComplete() || line.compare(0, 6, "$GPVTG") != 0)
                continue;
            Fix fix;
            protocol.BuildPositionFromFields(fix.sample);
            // The true links must come from this position, before the noise overwrites the
            // sample's coordinates.
            const GeoPoint clean{fix.sample.longitude, fix.sample.latitude};
            fix.trueLinks = TrueLinks(items, clean);
            GeoPoint moved;
            // Up to 5 m on each axis can move a fix about 7.1 m in all. Only longitude and
            // latitude change; the sample's other fields stay as parsed.
            OffsetPointByMetresF(clean, noise(random), noise(random), moved);
            fix.sample.longitude = moved.x;
            fix.sample.latitude = moved.y;
            trace.push_back(fix);
        }
    }

    // Scans every segment of every item for each fix. This runs only while the town is built,
    // outside the measured loops.
    static std::vector<int32_t> TrueLinks(const std::vector<RouteItem>& items, const GeoPoint& p)
    {
        std::vector<int32_t> links;
        for (const RouteItem& item : items)
            for (size_t i = 1; i < item.geometry.size(); ++i) {
                GeoPoint c;
                ClosestPointOnSegment(p, c, item.geometry[i - 1], item.geometry[i]);
                if (GeoDistance(p.x, p.y, c.x, c.y) < 1.0) {
                    links.push_back(int32_t(item.linkId));
                    // Leaves only the inner loop: an item is added once even if several of its
                    // segments are near, and later items are still tried, which gives both links
                    // at a junction.
                    break;
                }
            }
        return links;
    }

    // A road of n points becomes n - 1 entries that all carry the road's id, the number IsTrue
    // compares with the route's link ids.
    void MakeSegments()
    {
        const GeoPoint origin = MicroDegreesToDegrees(network.roads.front().points.front());
        // One cosine, taken at the first road's first point, serves the whole town.
        plane = {origin.x, origin.y, std::cos(origin.y * kDegToRad)};
        for (size_t r = 0; r < network.roads.size(); ++r) {
            const auto& points = network.roads[r].points;
            for (size_t i = 1; i < points.size(); ++i)
                segments.push_back({BoostSegment(plane.At(MicroDegreesToDegrees(points[i - 1])),
                                                 plane.At(MicroDegreesToDegrees(points[i]))),
                                    files.roadIds[r]});
        }
    }
};

Town& Shared()
{
    // Built on the first call and kept for both benchmarks, so they run on the same noisy trace. A
    // failed build is kept too and not retried.
    static std::unique_ptr<Town> town = std::make_unique<Town>();
    return *town;
}

void Budgets(benchmark::State& state, double seconds, size_t fixes, size_t onRoute)
{
    // For example, 2 s over 100,000 fixes is 20 us per fix, a share of 0.00002 at 1 Hz and 0.0002
    // at 10 Hz. Zero fixes give zeros instead of a division by zero.
    const double perFix = fixes ? seconds / double(fixes) : 0.0;
    state.counters["us_per_fix"] = perFix * 1e6;
    state.counters["share_of_1Hz"] = perFix / 1.0;
    state.counters["share_of_10Hz"] = perFix / 0.1;
    state.counters["on_route"] = fixes ? double(onRoute) / double(fixes) : 0.0;
    state.counters["fixes"] = double(fixes);
}

// Argument 0 matches without a route, 1 with the driven route set.
void BM_MapMatcher(benchmark::State& state)
{
    Town& town = Shared();
    if (!town.ok) {
        state.SkipWithError("town not built");
        return;
    }
    const bool withRoute = state.range(0) != 0;
    size_t fixes = 0, onRoute = 0;
    double seconds = 0;
    for (auto _ : state) {
        // Each pass gets a new matcher, and its creation stays out of both the library's timing
        // and the seconds summed here.
        state.PauseTiming();
        MapMatcherPtr matcher = CreateMapMatcher(six::IntfPtr<IRetrievalEngine>(town.maps), 0);
        matcher->SetRouteSource(town.planner);
        if (withRoute)
            matcher->SetRoute(town.route.GetObject());
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (const Fix& fix : town.trace) {
            matcher->ProcessSamples({fix.sample});
            // Read after every sample, as the record is that of the latest fix. The check is
            // inside the timed span here and in the R-tree benchmark.
            if (fix.IsTrue(matcher->GetPositionRecord()->linkNumber))
                ++onRoute;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        fixes += town.trace.size();
    }
    Budgets(state, seconds, fixes, onRoute);
}
BENCHMARK(BM_MapMatcher)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BoostNearestSegment(benchmark::State& state)
{
    Town& town = Shared();
    if (!town.ok) {
        state.SkipWithError("town not built");
        return;
    }
    // Built once from the whole range before the loop, so its construction is not in the time per
    // fix.
    const bgi::rtree<Entry, bgi::rstar<16>> tree(town.segments.begin(), town.segments.end());
    size_t fixes = 0, onRoute = 0;
    double seconds = 0;
    std::vector<Entry> hit;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const Fix& fix : town.trace) {
            // The query appends, so without this front() would stay the first fix's answer.
            hit.clear();
            // The fix must go through the same plane as the segments; that conversion counts
            // towards the time. Each fix is looked up alone, with no use of earlier fixes or the
            // route.
            tree.query(bgi::nearest(town.plane.At({fix.sample.longitude, fix.sample.latitude}), 1),
                       std::back_inserter(hit));
            if (!hit.empty() && fix.IsTrue(hit.front().second))
                ++onRoute;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        fixes += town.trace.size();
    }
    Budgets(state, seconds, fixes, onRoute);
}
BENCHMARK(BM_BoostNearestSegment)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
