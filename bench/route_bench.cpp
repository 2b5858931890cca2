// Route calculation time on generated towns of 10,000 and 100,000 road segments and a region
// of a million (10 x 10 towns joined by top-class roads) with their upper levels, for random
// start and destination junctions, beside Boost.Graph's Dijkstra over the same level-0 graph
// with the same link costs (shortest: the link lengths), once to all junctions and once
// stopped at the destination. The counter "ratio" is the mean route
// length over the optimum, "median_ratio" and "worst_ratio" those of the queries, "over_1.01"
// the routes beyond 1.01 times the optimum and "settled" the links settled per query.
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "mapdata/kwa_dataset.h"
#include "platform/file.h"
#include "routing/route_search_engine.h"
#include "tools/mapgen/town_folder.h"
#include "tools/mapgen/town_links.h"

namespace {

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                    boost::property<boost::edge_weight_t, double>>;

struct Pair {
    RoutePoint start;
    RoutePoint destination;
    uint32_t from = 0;  // vertex of the start junction
    uint32_t to = 0;    // vertex of the destination junction
    double optimum = 0; // Boost's cost from `from` to `to`, found once when the pair is made
};

// The benchmark's links report no attribute bits.
std::shared_ptr<mapgen::TownLinks> MakeShapes()
{
    auto links = std::make_shared<mapgen::TownLinks>();
    links->attributeWord = 0;
    return links;
}

struct Town {
    mapgen::RoadNetwork network;
    mapgen::MapFiles files;
    std::filesystem::path root;
    std::shared_ptr<mapgen::TownLinks> shapes = MakeShapes();
    std::shared_ptr<RoutingNetwork> net;
    Graph graph;
    std::vector<Pair> pairs;
    bool ok = false;

    explicit Town(uint32_t segments)
    {
        // A million segments: a region of 10 x 10 towns joined by roads of the top class.
        network = segments >= 1000000 ? mapgen::MakeRegion(9, 10, segments / 100) : mapgen::MakeTown(9, segments);
        std::string error;
        root = std::filesystem::temp_directory_path() / ("routebench." + std::to_string(segments));
        if (!mapgen::WriteTownFolder(network, mapgen::WithRouting(), root / "Town", files, &error)) {
            std::fprintf(stderr, "town: %s\n", error.c_str());
            return;
        }
        plat::SetDeviceRoot(root);
        for (size_t r = 0; r < network.roads.size(); ++r)
            shapes->roads[uint32_t(files.roadIds[r])] = &network.roads[r];
        auto data = OpenKwaDataset(L"\\Town\\kwa\\Town.rd", shapes);
        if (!data) {
            std::fprintf(stderr, "town: the routing data set of %u segments does not open\n", segments);
            return;
        }
        net = std::make_shared<RoutingNetwork>(data);
        BuildGraph(*data);
        MakePairs();
        ok = !pairs.empty();
        if (!ok)
            std::fprintf(stderr, "town: no query of %u segments found its junctions\n", segments);
    }
    ~Town()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    void BuildGraph(KwaDataset& data)
    {
        // Vertices added in place: assigning a whole new graph makes GCC warn inside Boost's copy.
        for (auto i = net->GetLinkCount(0); i > 0; --i)
            boost::add_vertex(graph);
        GeoRect rect = data.GetLevelRect(0);
        InflateRect(rect, {1.0f, 1.0f});
        for (auto nodes = data.GetNodesInArea(rect, 0); nodes && nodes->IsValid(); nodes->Next()) {
            RoutingLinkPtr link = net->GetLink(nodes->GetRef());
            if (!link)
                continue;
            for (auto it = GetAdjacentLinks(*link, KwaDirection::Leaving, 31, 2, nullptr); it && it->IsValid();
                 it->Next())
                if (it->GetTurnCode() != 2)
                    boost::add_edge(uint32_t(link->GetLinkIndex()), uint32_t(it->GetLinkIndex()),
                                    double(it->GetLength()), graph);
        }
    }

    // The junction records at the road's ends; false when the road is not in the data.
    bool Ends(size_t road, RoutePoint& first, RoutePoint& last, uint32_t& a, uint32_t& b)
    {
        const uint32_t id = uint32_t(files.roadIds[road]);
        const auto& points = network.roads[road].points;
        LinkCandidate c;
        c.queryX = MicroDegreesToDegrees(points.front()).x;
        c.queryY = MicroDegreesToDegrees(points.front()).y;
        c.linkId = id;
        c.radius = 2000;
        if (!net->FindLink(c))
            return false;
        LinkRef ref;
        ref.page = uint16_t(c.packedPosition);
        ref.offset = uint16_t(c.packedPosition >> 16);
        ref.level = 0;
        RoutingLinkPtr link = net->GetLink(ref);
        for (auto it = link ? GetAdjacentLinks(*link, 0, 0) : AdjacentLinkIteratorPtr(); it && it->IsValid();
             it->Next())
            if (it->GetLinkId() == id) {
                first.linkStart = last.linkStart = MicroDegreesToDegrees(points.front());
                first.position = first.linkStart;
                last.position = MicroDegreesToDegrees(points.back());
                first.link = last.link = int32_t(id);
                first.offset = 0;
                last.offset = float(it->GetLength());
                a = uint32_t(link->GetLinkIndex());
                b = uint32_t(it->GetLinkIndex());
                return true;
            }
        return false;
    }

    void MakePairs()
    {
        std::mt19937 random(5);
        std::uniform_int_distribution<size_t> pick(0, network.roads.size() - 1);
        for (int tries = 0; tries < 1000 && pairs.size() < 16; ++tries) {
            Pair p;
            RoutePoint unusedPoint;
            uint32_t unused = 0;
            if (!Ends(pick(random), p.start, unusedPoint, p.from, unused) ||
                !Ends(pick(random), unusedPoint, p.destination, unused, p.to) || p.start == p.destination)
                continue;
            p.optimum = Optimum(p);
            pairs.push_back(p);
        }
    }

    double Optimum(const Pair& p)
    {
        std::vector<double> distance(boost::num_vertices(graph));
        boost::dijkstra_shortest_paths(graph, p.from, boost::distance_map(distance.data()));
        return distance[p.to];
    }

    // The same Dijkstra ended when the destination is settled.
    double OptimumStopping(const Pair& p)
    {
        std::vector<double> distance(boost::num_vertices(graph));
        try {
            boost::dijkstra_shortest_paths(graph, p.from, boost::distance_map(distance.data()).visitor(StopAt{p.to}));
        } catch (const Reached&) {
        }
        return distance[p.to];
    }

    struct Reached {};
    struct StopAt : boost::default_dijkstra_visitor {
        uint32_t target;
        explicit StopAt(uint32_t t) : target(t) {}
        template <class G> void examine_vertex(uint32_t v, const G&)
        {
            if (v == target)
                throw Reached{};
        }
    };
};

Town& Shared(uint32_t segments)
{
    static std::map<uint32_t, std::unique_ptr<Town>> towns;
    auto& town = towns[segments];
    if (!town)
        town = std::make_unique<Town>(segments);
    return *town;
}

void BM_RouteSearchEngine(benchmark::State& state)
{
    Town& town = Shared(uint32_t(state.range(0)));
    if (!town.ok) {
        state.SkipWithError("town not built");
        return;
    }
    auto engine = CreateRouteSearchEngine();
    engine->SetNetwork(town.net);
    engine->GetCostModel().weightMode = 0;
    RouteSearchRequest request;
    size_t i = 0, found = 0, climbed = 0, settled = 0;
    double ratio = 0;
    std::vector<double> ratios(town.pairs.size(), 0.0); // by query, once met
    for (auto _ : state) {
        const size_t query = i++ % town.pairs.size();
        const Pair& p = town.pairs[query];
        if (engine->Calculate(p.start, p.destination, request) != kSearchFound)
            continue;
        benchmark::DoNotOptimize(engine->GetRoute(0, 1, 1).items.size());
        const double length = engine->GetLength();
        settled += engine->GetSettledCount();
        if (p.optimum > 0) {
            const double r = length / p.optimum;
            ratio += r;
            ratios[query] = r;
            ++found;
            climbed += engine->GetLevelCount() > 0 ? 1 : 0;
        }
    }
    ratios.erase(std::remove(ratios.begin(), ratios.end(), 0.0), ratios.end());
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio"] = found ? ratio / double(found) : 0.0;
    state.counters["median_ratio"] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
    state.counters["worst_ratio"] = ratios.empty() ? 0.0 : ratios.back();
    state.counters["over_1.01"] = double(ratios.end() - std::upper_bound(ratios.begin(), ratios.end(), 1.01));
    state.counters["settled"] = state.iterations() ? double(settled) / double(state.iterations()) : 0.0;
    state.counters["found"] = double(found);
    state.counters["climbed"] = double(climbed);
}

// The peer's query, one-to-all or stopped at the destination, over the same pairs.
template <double (Town::*Peer)(const Pair&)> void BM_BoostDijkstraPeer(benchmark::State& state)
{
    Town& town = Shared(uint32_t(state.range(0)));
    if (!town.ok) {
        state.SkipWithError("town not built");
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        const Pair& p = town.pairs[i++ % town.pairs.size()];
        benchmark::DoNotOptimize((town.*Peer)(p));
    }
}
void BM_BoostDijkstra(benchmark::State& state)
{
    BM_BoostDijkstraPeer<&Town::Optimum>(state);
}
void BM_BoostDijkstraStopping(benchmark::State& state)
{
    BM_BoostDijkstraPeer<&Town::OptimumStopping>(state);
}

BENCHMARK(BM_RouteSearchEngine)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostDijkstra)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostDijkstraStopping)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
