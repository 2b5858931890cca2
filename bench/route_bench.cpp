// Route calculation time on generated towns of 10,000 and 100,000 road segments and a region
// of a million (10 x 10 towns joined by top-class roads) with their upper levels, for 512
// start and destination junctions (a quarter under 3 km apart, a quarter 5 to 40 km apart,
// the rest anywhere), beside Boost.Graph's Dijkstra over the same level-0 graph with the same
// link costs, once to all junctions and once stopped at the destination, in the shortest
// (link lengths) and the fastest cost model (the search's own time costs). Each iteration is
// one query; the queries are run in turn. The counter "ratio" is the mean route cost over the
// optimum, "median_ratio", "p99_ratio" and "worst_ratio" those of the queries, "over_1.01"
// the routes beyond 1.01 times the optimum, "best_ratio" the least (below 1 only when the
// benchmark costs a route wrongly), "settled" the links settled per query, "ns_per_settled"
// the time per settled link and "table_peak_bytes" the most the search tables held after a
// search, "decoded_peak_bytes" the most the decoded links kept on the network held.
// BM_RouteCorner times the route between the region's opposite corner towns, warm: the same
// route again with the links its search decoded kept.
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <cstdio>
#include <filesystem>
#include <map>
#include <queue>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <stdlib.h>

#include "mapdata/kwa_dataset.h"
#include "platform/file.h"
#include "routing/cost_model.h"
#include "routing/node_table.h"
#include "routing/route_search_engine.h"
#include "tools/mapgen/town_folder.h"
#include "tools/mapgen/town_links.h"

namespace {

constexpr size_t kQueries = 512;

struct EdgeCosts {
    double length = 0; // metres
    double time = 0;   // the fastest cost model's cost of the link
};
using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property, EdgeCosts>;

// The cost model the benchmark runs: 0 shortest, 1 fastest.
RouteCostModel ModelOf(int32_t weightMode)
{
    RouteCostModel model;
    model.weightMode = weightMode;
    return model;
}

struct Pair {
    RoutePoint start;
    RoutePoint destination;
    uint32_t from = 0; // vertex of the start junction
    uint32_t to = 0;   // vertex of the destination junction
    size_t startRoad = 0;
    size_t destinationRoad = 0;
    std::array<double, 2> optimum = {}; // the least cost from start to destination by cost model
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
    Pair corner; // from the region's south-west corner to its north-east corner
    bool hasCorner = false;
    // The fastest model's cost of each link by link id, to cost the search's routes alike.
    std::map<uint32_t, EdgeCosts> costsOfLink;
    bool ok = false;

    explicit Town(uint32_t segments)
    {
        // A million segments: a region of 10 x 10 towns joined by roads of the top class.
        network = segments >= 1000000 ? mapgen::MakeRegion(9, 10, segments / 100) : mapgen::MakeTown(9, segments);
        std::string error;
        // A folder of this run's own: two runs at once would write and remove each other's towns.
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("routebench." + std::to_string(segments) + ".XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::fprintf(stderr, "town: no temporary folder %s\n", pattern.c_str());
            return;
        }
        root = pattern;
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
        const RouteCostModel fastest = ModelOf(int32_t(WeightMode::kFastest));
        const LinkCostContext context{&fastest, net.get(), false};
        for (auto nodes = data.GetNodesInArea(rect, 0); nodes && nodes->IsValid(); nodes->Next()) {
            RoutingLinkPtr link = net->GetLink(nodes->GetRef());
            if (!link)
                continue;
            for (auto it = GetAdjacentLinks(*link, KwaDirection::Leaving, 31, 2, nullptr); it && it->IsValid();
                 it->Next())
                if (it->GetTurnCode() != 2) {
                    const double time = std::fabs(double(GetLinkCost(context, *it, 1)));
                    boost::add_edge(uint32_t(link->GetLinkIndex()), uint32_t(it->GetLinkIndex()),
                                    EdgeCosts{double(it->GetLength()), time}, graph);
                    costsOfLink[it->GetLinkId()] = EdgeCosts{double(it->GetLength()), time};
                }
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

    // Roads by the kind of query: close (under 3 km), within the one-level distances (5 to
    // 40 km) and anywhere.
    void MakePairs()
    {
        std::mt19937 random(5);
        std::uniform_int_distribution<size_t> pick(0, network.roads.size() - 1);
        for (int tries = 0; tries < 200000 && pairs.size() < kQueries; ++tries) {
            Pair p;
            RoutePoint unusedPoint;
            uint32_t unused = 0;
            const size_t first = pick(random);
            size_t second = pick(random);
            const int kind = int(pairs.size() % 4);
            if (kind < 2) {
                // Nearby roads: searched among a few random picks for the wanted distance.
                const double lo = kind == 0 ? 0 : 5000, hi = kind == 0 ? 3000 : 40000;
                bool found = false;
                for (int k = 0; k < 200 && !found; ++k) {
                    second = pick(random);
                    const double d = FlatDistance(MicroDegreesToDegrees(network.roads[first].points.front()),
                                                  MicroDegreesToDegrees(network.roads[second].points.back()).x,
                                                  MicroDegreesToDegrees(network.roads[second].points.back()).y);
                    found = d >= lo && d < hi;
                }
                if (!found)
                    continue;
            }
            if (!Ends(first, p.start, unusedPoint, p.from, unused) ||
                !Ends(second, unusedPoint, p.destination, unused, p.to) || p.start == p.destination)
                continue;
            p.startRoad = first;
            p.destinationRoad = second;
            if (!Optimise(p))
                continue;
            pairs.push_back(p);
        }
        // The corners: the roads nearest the rectangle's south-west and north-east corners.
        size_t sw = 0, ne = 0;
        for (size_t r = 0; r < network.roads.size(); ++r) {
            const IntPoint a = network.roads[r].points.front(), b = network.roads[r].points.back();
            const IntPoint s0 = network.roads[sw].points.front(), n0 = network.roads[ne].points.back();
            if (int64_t(a.x) + a.y < int64_t(s0.x) + s0.y)
                sw = r;
            if (int64_t(b.x) + b.y > int64_t(n0.x) + n0.y)
                ne = r;
        }
        RoutePoint unusedPoint;
        uint32_t unused = 0;
        corner.startRoad = sw;
        corner.destinationRoad = ne;
        hasCorner = Ends(sw, corner.start, unusedPoint, corner.from, unused) &&
                    Ends(ne, unusedPoint, corner.destination, unused, corner.to) && Optimise(corner);
    }

    auto WeightMap(int model)
    {
        return model ? boost::get(&EdgeCosts::time, graph) : boost::get(&EdgeCosts::length, graph);
    }

    // The optimum the search can reach: a route starts at the start road's first point and
    // ends at the destination road's last point, so a one-way start road is driven whole to
    // its far junction first and a one-way destination road is entered at its first junction.
    bool Optimise(Pair& p)
    {
        const auto cost = [&](size_t road, int model) {
            const auto found = costsOfLink.find(uint32_t(files.roadIds[road]));
            return found == costsOfLink.end() ? 0.0 : model ? found->second.time : found->second.length;
        };
        uint32_t unused = 0, startFar = 0, destinationFirst = 0;
        RoutePoint a, b;
        if (!Ends(p.startRoad, a, b, unused, startFar) || !Ends(p.destinationRoad, a, b, destinationFirst, unused))
            return false;
        const bool startOneWay = network.roads[p.startRoad].oneWay;
        const bool destinationOneWay = network.roads[p.destinationRoad].oneWay;
        for (int m = 0; m < 2; ++m) {
            std::vector<std::pair<uint32_t, double>> sources{
                {startOneWay ? startFar : p.from, startOneWay ? cost(p.startRoad, m) : 0.0}};
            const uint32_t target = destinationOneWay ? destinationFirst : p.to;
            const double d = Reach(sources, target, m);
            p.optimum[size_t(m)] = d + (destinationOneWay ? cost(p.destinationRoad, m) : 0.0);
        }
        return p.optimum[0] > 0 && p.optimum[0] < 1e300 && p.optimum[1] > 0 && p.optimum[1] < 1e300;
    }

    // Dijkstra from sources with initial costs, stopped at the target.
    double Reach(const std::vector<std::pair<uint32_t, double>>& sources, uint32_t target, int model)
    {
        std::vector<double> distance(boost::num_vertices(graph), 1e300);
        using Item = std::pair<double, uint32_t>;
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
        for (const auto& [v, c] : sources) {
            distance[v] = std::min(distance[v], c);
            open.push({distance[v], v});
        }
        const auto weights = WeightMap(model);
        while (!open.empty()) {
            const auto [d, v] = open.top();
            open.pop();
            if (d > distance[v])
                continue;
            if (v == target)
                return d;
            for (auto [e, end] = boost::out_edges(v, graph); e != end; ++e) {
                const uint32_t w = uint32_t(boost::target(*e, graph));
                const double n = d + weights[*e];
                if (n < distance[w]) {
                    distance[w] = n;
                    open.push({n, w});
                }
            }
        }
        return 1e300;
    }

    double Optimum(const Pair& p, int model)
    {
        std::vector<double> distance(boost::num_vertices(graph));
        boost::dijkstra_shortest_paths(graph, p.from,
                                       boost::distance_map(distance.data()).weight_map(WeightMap(model)));
        return distance[p.to];
    }

    // The search's route costed like the peer's, by its links' costs in the model; the end
    // items are parts of their links. Items of no length (the completion of an upper-level
    // link may not find the length of its parts) count whole.
    double RouteCost(const RouteVector& route, int model) const
    {
        double cost = 0;
        for (const RouteLinkItem& item : route.items) {
            const auto found = costsOfLink.find(item.linkId);
            if (found == costsOfLink.end() || !(found->second.length > 0))
                return -1;
            const double part = item.length == 0 ? 1.0 : std::min(1.0, double(item.length) / found->second.length);
            cost += (model ? found->second.time : found->second.length) * part;
        }
        return cost;
    }

    // The same Dijkstra ended when the destination is settled.
    double OptimumStopping(const Pair& p, int model)
    {
        std::vector<double> distance(boost::num_vertices(graph), std::numeric_limits<double>::max());
        try {
            boost::dijkstra_shortest_paths(
                graph, p.from, boost::distance_map(distance.data()).weight_map(WeightMap(model)).visitor(StopAt{p.to}));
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

// The search over the queries in turn, in the cost model of the second argument.
void BM_RouteSearchEngine(benchmark::State& state)
{
    Town& town = Shared(uint32_t(state.range(0)));
    const int model = int(state.range(1));
    if (!town.ok) {
        state.SkipWithError("town not built");
        return;
    }
    auto engine = CreateRouteSearchEngine();
    engine->SetNetwork(town.net);
    engine->SetCostModel(ModelOf(model));
    RouteSearchRequest request;
    size_t i = 0, climbed = 0, settled = 0, failed = 0;
    uint32_t peakBlocks = 0; // the search tables' blocks in use after a search, at most
    size_t peakDecoded = 0;
    std::vector<double> ratios(town.pairs.size(), 0.0); // by query, once met
    for (auto _ : state) {
        const size_t query = i++ % town.pairs.size();
        const Pair& p = town.pairs[query];
        if (engine->Calculate(p.start, p.destination, request) != kSearchFound) {
            ++failed;
            continue;
        }
        const RouteVector& route = engine->GetRoute(0, 1, 1);
        benchmark::DoNotOptimize(route.items.size());
        settled += engine->GetSettledCount();
        climbed += engine->GetLevelCount() > 0 ? 1 : 0;
        peakBlocks = std::max(peakBlocks, BlockPoolInUse());
        state.PauseTiming();
        peakDecoded = std::max(peakDecoded, engine->GetDecodedBytes());
        const double cost = town.RouteCost(route, model);
        state.ResumeTiming();
        if (cost > 0)
            ratios[query] = cost / p.optimum[size_t(model)];
        else
            ++failed;
    }
    ratios.erase(std::remove(ratios.begin(), ratios.end(), 0.0), ratios.end());
    std::sort(ratios.begin(), ratios.end());
    double sum = 0;
    for (double r : ratios)
        sum += r;
    const auto at = [&](double q) { return ratios.empty() ? 0.0 : ratios[size_t(q * double(ratios.size() - 1))]; };
    state.counters["ratio"] = ratios.empty() ? 0.0 : sum / double(ratios.size());
    state.counters["median_ratio"] = at(0.5);
    state.counters["p99_ratio"] = at(0.99);
    state.counters["worst_ratio"] = ratios.empty() ? 0.0 : ratios.back();
    // Below 1 only when the benchmark costs a route wrongly.
    state.counters["best_ratio"] = ratios.empty() ? 0.0 : ratios.front();
    state.counters["over_1.01"] = double(ratios.end() - std::upper_bound(ratios.begin(), ratios.end(), 1.01));
    state.counters["queries"] = double(ratios.size());
    state.counters["failed"] = double(failed);
    state.counters["climbed"] = double(climbed);
    state.counters["settled"] = state.iterations() ? double(settled) / double(state.iterations()) : 0.0;
    state.counters["table_peak_bytes"] =
        double(peakBlocks) * double(SearchNodeTable::kBlockEntries) * double(sizeof(NodeEntry));
    state.counters["decoded_peak_bytes"] = double(peakDecoded);
    state.counters["ns_per_settled"] = benchmark::Counter(settled ? double(settled) * 1e-9 : 0.0,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The peer's query, one-to-all or stopped at the destination, over the same pairs.
template <bool Stopping> void BM_BoostDijkstraPeer(benchmark::State& state)
{
    Town& town = Shared(uint32_t(state.range(0)));
    const int model = int(state.range(1));
    if (!town.ok) {
        state.SkipWithError("town not built");
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        const Pair& p = town.pairs[i++ % town.pairs.size()];
        benchmark::DoNotOptimize(Stopping ? town.OptimumStopping(p, model) : town.Optimum(p, model));
    }
}
void BM_BoostDijkstra(benchmark::State& state)
{
    BM_BoostDijkstraPeer<false>(state);
}
void BM_BoostDijkstraStopping(benchmark::State& state)
{
    BM_BoostDijkstraPeer<true>(state);
}

// The route from corner to corner of the region, against the stopping peer's optimum.
void BM_RouteCorner(benchmark::State& state)
{
    Town& town = Shared(1000000);
    const int model = int(state.range(0));
    if (!town.ok || !town.hasCorner) {
        state.SkipWithError("region not built");
        return;
    }
    auto engine = CreateRouteSearchEngine();
    engine->SetNetwork(town.net);
    engine->SetCostModel(ModelOf(model));
    RouteSearchRequest request;
    double ratio = 0;
    for (auto _ : state) {
        if (engine->Calculate(town.corner.start, town.corner.destination, request) != kSearchFound) {
            state.SkipWithError("no route");
            return;
        }
        const RouteVector& route = engine->GetRoute(0, 1, 1);
        benchmark::DoNotOptimize(route.items.size());
        state.PauseTiming();
        ratio = town.RouteCost(route, model) / town.corner.optimum[size_t(model)];
        state.ResumeTiming();
    }
    state.counters["ratio"] = ratio;
    state.counters["settled"] = double(engine->GetSettledCount());
}

// Every query once per run: the counters cover them all.
void Networks(benchmark::internal::Benchmark* b)
{
    for (int model : {0, 1})
        for (int64_t segments : {10000, 100000, 1000000})
            b->Args({segments, model});
    b->ArgNames({"segments", "fastest"})->Iterations(int64_t(kQueries))->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_RouteSearchEngine)->Apply(Networks);
BENCHMARK(BM_BoostDijkstra)->Apply(Networks);
BENCHMARK(BM_BoostDijkstraStopping)->Apply(Networks);
BENCHMARK(BM_RouteCorner)->Arg(0)->Arg(1)->ArgName("fastest")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
