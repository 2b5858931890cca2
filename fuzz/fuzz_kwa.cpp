// The routing data set of a generated town with one of its files replaced: the routing
// description, the level files with their pages and node records, the level indexes and the
// link translation tables (C2KWA, O2S, S2O), opened and walked from every road: positions
// located, nodes read with their links, chains and optimized links translated.
// Input: a byte choosing the routing file (modulo their count), then its new bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/component_error.h"
#include "fuzz/fuzz_support.h"
#include "mapdata/kwa_dataset.h"
#include "mapdata/kwa_link_iterator.h"
#include "mapdata/kwa_node_accessor.h"
#include "tools/fuzzseeds/fuzz_seeds.h"
#include "tools/mapgen/map_writer.h"
#include "tools/mapgen/town_links.h"

namespace {

const std::wstring kFolder = L"\\Town";

struct Routing {
    mapgen::RoadNetwork town;
    mapgen::MapFiles files;
    std::vector<const mapgen::MapFile*> routingFiles;
    std::shared_ptr<mapgen::TownLinks> links = std::make_shared<mapgen::TownLinks>();
};

const Routing& Town()
{
    static const Routing* routing = [] {
        auto* made = new Routing;
        if (!fuzzseeds::BuildFuzzRouting(made->town, made->files))
            std::abort();
        for (const mapgen::MapFile& file : made->files.files)
            if (fuzzseeds::IsRoutingFile(file.name))
                made->routingFiles.push_back(&file);
        if (made->routingFiles.empty() || !mapgen::WriteMapFolder(made->files, fuzzsupport::Host(kFolder)))
            std::abort();
        for (size_t r = 0; r < made->town.roads.size(); ++r)
            made->links->roads[uint32_t(made->files.roadIds[r])] = &made->town.roads[r];
        return made;
    }();
    return *routing;
}

void WalkNode(KwaDataset& set, uint32_t packed, uint16_t level)
{
    KwaNodeRef ref;
    ref.page = uint16_t(packed);
    ref.offset = uint16_t(packed >> 16);
    ref.level = level;
    auto node = set.GetNode(ref);
    for (int nodes = 0; node && node->IsValid() && nodes < 8; ++nodes, node->Next()) {
        float x = 0, y = 0;
        node->GetPosition(x, y);
        node->GetNodeCoordRecord();
        node->GetExtension();
        KwaLinkIterator link;
        int links = 0;
        for (link.ResetSimple(*node, 0, 0); link.IsValid() && links < 32; link.Next(), ++links) {
            set.FirstMapLink(link.GetLinkId());
            set.GetChain(link.GetLinkId());
            node->IsTurnBanned(link.GetLinkId(), link.GetLinkId());
        }
        set.GetUpperNode(node);
    }
}

void Walk(KwaDataset& set, const Routing& routing)
{
    for (uint16_t level = 0; level < set.GetLevelCount(); ++level)
        set.GetLevelRect(level);
    // Every seventh road: enough to reach every level file, and runs stay short.
    for (size_t r = 0; r < routing.town.roads.size(); r += 7) {
        const uint32_t id = uint32_t(routing.files.roadIds[r]);
        const GeoPoint start = MicroDegreesToDegrees(routing.town.roads[r].points.front());
        for (uint16_t level = 0; level < set.GetLevelCount(); ++level) {
            LinkCandidate c;
            c.queryX = start.x;
            c.queryY = start.y;
            c.linkId = id;
            c.level = level;
            c.radius = 100;
            if (set.LocateLink(c))
                WalkNode(set, c.packedPosition, c.foundLevel);
            int32_t word = 0;
            set.GetLinkNode(id, level, word);
        }
        for (uint32_t optimized : set.GetOptimizedLinks(id)) {
            set.GetLevelOfLink(optimized);
            set.IsMapLinkOf(id, optimized);
            set.GetChain(optimized);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Start();
    const Routing& routing = Town();
    if (size < 1)
        return 0;
    const mapgen::MapFile& replaced = *routing.routingFiles[data[0] % routing.routingFiles.size()];
    const std::wstring path = kFolder + L"\\" + replaced.name;
    if (!fuzzsupport::PutFile(path, data + 1, size - 1))
        return 0;
    if (auto set = OpenKwaDataset(kFolder + L"\\" + fuzzseeds::kFuzzRoutingDescription, routing.links))
        Walk(*set, routing);
    fuzzsupport::PutFile(path, replaced.bytes);
    ClearComponentError();
    return 0;
}
