#include "tools/mapgen/routing_gen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "tools/kwa/kwa_level_writer.h"
#include "tools/mapgen/zone_gen.h"

namespace mapgen {
namespace {

bool OnLevel(int16_t type, uint32_t level)
{
    return level <= RoadKindOf(type).topLevel;
}

uint16_t LengthUnits(const Road& road)
{
    double metres = 0;
    for (size_t i = 1; i < road.points.size(); ++i) {
        const GeoPoint a = MicroDegreesToDegrees(road.points[i - 1]);
        const GeoPoint b = MicroDegreesToDegrees(road.points[i]);
        metres += GeoDistance(a.x, a.y, b.x, b.y);
    }
    // units of 5 m, 15 bits; never 0 so every link costs something
    return uint16_t(std::clamp<long>(std::lround(metres / 5.0), 1, 0x7FFF));
}

struct LevelGraph {
    std::vector<kwawriter::PlacedNode> nodes;
    std::vector<uint32_t> roadStart; // node index of each road's first point; -1 off the level
    std::vector<uint32_t> roadEnd;
};

bool MakeLevelGraph(const RoadNetwork& network, const std::vector<int32_t>& roadIds, uint32_t level,
                    LevelGraph& out, std::string* error)
{
    std::map<std::pair<int32_t, int32_t>, uint32_t> byPoint;
    auto nodeAt = [&](const IntPoint& p) {
        const auto [it, added] = byPoint.emplace(std::make_pair(p.x, p.y), uint32_t(out.nodes.size()));
        if (added) {
            kwawriter::PlacedNode node;
            const GeoPoint g = MicroDegreesToDegrees(p);
            node.x = g.x;
            node.y = g.y;
            out.nodes.push_back(node);
        }
        return it->second;
    };
    out.roadStart.assign(network.roads.size(), 0xFFFFFFFFu);
    out.roadEnd.assign(network.roads.size(), 0xFFFFFFFFu);
    for (size_t r = 0; r < network.roads.size(); ++r) {
        const Road& road = network.roads[r];
        if (road.points.size() < 2 || !OnLevel(road.type, level))
            continue;
        const uint32_t a = nodeAt(road.points.front());
        const uint32_t b = nodeAt(road.points.back());
        out.roadStart[r] = a;
        out.roadEnd[r] = b;
        const uint16_t length = LengthUnits(road);
        const uint32_t roadClass = RoutingRoadClass(road.type);
        const uint32_t id = uint32_t(roadIds[r]);
        auto& fromLinks = out.nodes[a].node.links;
        const uint32_t indexAtA = uint32_t(fromLinks.size());
        fromLinks.push_back({b, length, 0, id});
        auto& toLinks = out.nodes[b].node.links;
        const uint32_t indexAtB = uint32_t(toLinks.size());
        toLinks.push_back({a, length, 0, id});
        // access 1: leaving only, 3: arriving only, 2: both ways
        out.nodes[a].node.links[indexAtA].attributes =
            kwawriter::LinkAttributes(road.oneWay ? 1 : 2, roadClass, indexAtB);
        out.nodes[b].node.links[indexAtB].attributes =
            kwawriter::LinkAttributes(road.oneWay ? 3 : 2, roadClass, indexAtA);
    }
    for (const auto& placed : out.nodes) {
        if (placed.node.links.size() > 15) {
            if (error)
                *error = "a crossing has more than 15 roads";
            return false;
        }
    }
    return true;
}

std::string Number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.7f", value);
    return text;
}

// Zone switching narrows level 2: its elements are the level's pages.
std::vector<ZoneElement> LevelElements(const std::vector<kwawriter::PlacedNode>& nodes, const kwawriter::LevelFiles& files)
{
    std::vector<ZoneElement> out;
    for (size_t i = 0; i < nodes.size(); ++i)
        out.push_back({uint16_t(files.level.positions[files.place[i]] & 0xFFFF), {nodes[i].x, nodes[i].y}});
    return out;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

} // namespace

uint32_t RoutingRoadClass(int16_t type)
{
    return RoadKindOf(type).routingClass;
}

bool BuildRoutingFiles(const RoadNetwork& network, const std::vector<int32_t>& roadIds, const RoutingOptions& options,
                       MapFiles& out, std::string* error)
{
    if (roadIds.size() != network.roads.size()) {
        if (error)
            *error = "one object id per road needed";
        return false;
    }
    const std::wstring folder = options.folder + L"\\";
    const std::wstring name(network.name.begin(), network.name.end());
    std::string rd = "[General]\r\nMaps=4\r\nFormat=0\r\nC2KWA=C2KWA.dat\r\n[Preferences]\r\nCacheMaxPercent=40\r\n";
    Bytes c2kwa;
    for (uint32_t level = 0; level < 4; ++level) {
        LevelGraph graph;
        // a town too small for a level keeps the roads of the level below
        for (uint32_t roads = level; ; --roads) {
            graph = LevelGraph{};
            if (!MakeLevelGraph(network, roadIds, roads, graph, error))
                return false;
            if (!graph.nodes.empty() || roads == 0)
                break;
        }
        kwawriter::LevelFiles files;
        if (graph.nodes.empty() ||
            !kwawriter::BuildLevelFiles(graph.nodes, options.pageSize, options.cellCapacity, files, error))
            return false;
        const std::wstring base = name + std::to_wstring(level);
        out.Set(folder + base + L".kwa", files.level.working);
        out.Set(folder + base + L".sep", files.companion);
        out.Set(folder + base + L".idx", files.index);
        const uint32_t end = files.level.endPosition;
        rd += "[Map " + std::to_string(level) + "]\r\n";
        rd += "Name=" + network.name + std::to_string(level) + ".kwa\r\n";
        rd += "Index=" + network.name + std::to_string(level) + ".idx\r\n";
        rd += "Page Size=" + std::to_string(options.pageSize) + "\r\n";
        rd += "Crossings=" + std::to_string(graph.nodes.size()) + "\r\n";
        rd += "Separated=1\r\n";
        rd += "Last page=" + std::to_string(end & 0xFFFF) + "\r\n";
        rd += "Last offset=" + std::to_string(end >> 16) + "\r\n";
        rd += "x1=" + Number(files.rect.x1) + "\r\ny1=" + Number(files.rect.y1) + "\r\n";
        rd += "x2=" + Number(files.rect.x2) + "\r\ny2=" + Number(files.rect.y2) + "\r\n";
        rd += "Optimization start=-1\r\n";
        if (level == 2)
            AddZoneFiles(MakeTownZones(LevelElements(graph.nodes, files), files.rect), folder, out);
        if (level != 0)
            continue;
        int32_t maxId = 0;
        for (int32_t id : roadIds)
            maxId = std::max(maxId, id);
        c2kwa.assign((size_t(maxId) + 1) * 8, 0xFF);
        for (size_t r = 0; r < roadIds.size(); ++r) {
            if (graph.roadStart[r] == 0xFFFFFFFFu || roadIds[r] < 0)
                continue;
            const uint32_t ends[2] = {graph.roadStart[r], graph.roadEnd[r]};
            for (int e = 0; e < 2; ++e) {
                const uint32_t packed = files.level.positions[files.place[ends[e]]];
                // page in the high half here
                const uint32_t word = (packed >> 16) | (packed << 16);
                uint8_t* at = c2kwa.data() + size_t(roadIds[r]) * 8 + 4 * e;
                for (int b = 0; b < 4; ++b)
                    at[b] = uint8_t(word >> (8 * b));
            }
        }
    }
    out.Set(folder + name + L".rd", Text(rd));
    out.Set(folder + L"C2KWA.dat", std::move(c2kwa));
    return true;
}

} // namespace mapgen
