// Links expanded per second by the routing graph's link iterator over a graph of 100,000
// links held in working pages, beside a walk of the same graph as a compressed adjacency
// array (offsets, targets, lengths), the upper bound of any link walk.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "mapdata/kwa_link_iterator.h"
#include "mapdata/kwa_node_accessor.h"
#include "tools/kwa/kwa_page_level.h"
#include "tools/kwa/kwa_writer.h"

namespace {

// 25,000 nodes with 4 links each make the 100,000 links that the iterator runs check for.
constexpr uint32_t kNodes = 25000;
constexpr uint32_t kLinksPerNode = 4;

struct Fixture {
    kwawriter::Graph graph;
    kwawriter::Level level;
    kwawriter::PageGraph pages;
    std::vector<uint32_t> offsets;
    std::vector<uint32_t> targets;
    std::vector<uint16_t> lengths;
    bool ok = false;

    // Builds the paged graph and the plain arrays from the same node list, so both walks meet the
    // same links in the same node order.
    Fixture()
    {
        graph.pageSize = 4096;
        uint32_t seed = 12345;
        for (uint32_t i = 0; i < kNodes; ++i) {
            kwawriter::Node node;
            for (uint32_t l = 0; l < kLinksPerNode; ++l) {
                // The target lies 1 to 64 nodes ahead and wraps at the end: node 24,999 with
                // remainder 0 links to node 0. No node can link to itself.
                seed = seed * 1103515245u + 12345u;
                // Mostly near neighbours, as roads are.
                const uint32_t target = (i + 1 + (seed >> 16) % 64) % kNodes;
                // Lengths run from 1 to 1000, and the last value numbers the links 0 to 99,999
                // without repeats.
                node.links.push_back({target, uint16_t(1 + (seed >> 8) % 1000), kwawriter::LinkAttributes(2, 3 + l, l),
                                      i * kLinksPerNode + l});
            }
            graph.nodes.push_back(node);
        }
        ok = kwawriter::Build(graph, level);
        pages.Add(std::make_unique<kwawriter::PageLevel>(level, graph.pageSize));
        // The leading 0 gives the array one entry more than there are nodes: 0, 4, 8, up to
        // 100,000. The links of node n are then offsets[n] up to, but not including, offsets[n +
        // 1], even for the last node.
        offsets.push_back(0);
        for (const kwawriter::Node& node : graph.nodes) {
            for (const kwawriter::Link& link : node.links) {
                targets.push_back(link.target);
                lengths.push_back(link.length);
            }
            offsets.push_back(uint32_t(targets.size()));
        }
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

// Walks the whole graph once per iteration, going through the nodes from the first position and
// resetting one link iterator at each of them. The flag chooses how it is reset, and the rest of
// the loop is the same for both benchmarks.
void RunIterator(benchmark::State& state, bool simple)
{
    Fixture& f = Shared();
    if (!f.ok) {
        state.SkipWithError("graph not written");
        return;
    }
    KwaNodeRef start;
    start.page = 0;
    start.offset = 0;
    uint64_t links = 0;
    for (auto _ : state) {
        auto node = KwaGetNode(f.pages, start);
        KwaLinkIterator it;
        uint64_t metres = 0;
        for (; node->IsValid(); node->Next()) {
            if (simple)
                it.ResetSimple(*node, 0, 2);
            else
                it.ResetFiltered(*node, KwaDirection::Leaving, kKwaNoEntryLink, 2, nullptr);
            for (; it.IsValid(); it.Next()) {
                metres += it.GetLength();
                // Forces the target to be worked out, as a real search would need it; the sum
                // alone wouldn't use it.
                benchmark::DoNotOptimize(it.GetTargetRef());
                ++links;
            }
        }
        benchmark::DoNotOptimize(metres);
    }
    // The count runs over all iterations, so dividing gives the links per pass. One link missed in
    // each pass would give 99,999 and mark the run as failed.
    if (links / state.iterations() != uint64_t(kNodes) * kLinksPerNode)
        state.SkipWithError("not every link was visited");
    state.SetItemsProcessed(int64_t(links));
}

void BM_LinkIteratorFiltered(benchmark::State& state)
{
    RunIterator(state, false);
}
void BM_LinkIteratorSimple(benchmark::State& state)
{
    RunIterator(state, true);
}

// Uses just the arrays, so it doesn't depend on whether the pages were written.
void BM_CompressedAdjacency(benchmark::State& state)
{
    Fixture& f = Shared();
    uint64_t links = 0;
    for (auto _ : state) {
        uint64_t metres = 0;
        for (uint32_t n = 0; n < kNodes; ++n) {
            for (uint32_t e = f.offsets[n]; e < f.offsets[n + 1]; ++e) {
                metres += uint32_t(f.lengths[e]) * 5;
                benchmark::DoNotOptimize(f.targets[e]);
                ++links;
            }
        }
        benchmark::DoNotOptimize(metres);
    }
    state.SetItemsProcessed(int64_t(links));
}

} // namespace

BENCHMARK(BM_LinkIteratorFiltered);
BENCHMARK(BM_LinkIteratorSimple);
BENCHMARK(BM_CompressedAdjacency);
BENCHMARK_MAIN();
