#include "tools/mapgen/routing_gen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_map>

#include "base/byte_order.h"
#include "mapdata/table_field_list.h"
#include "tools/kwa/kwa_level_writer.h"
#include "tools/mapgen/zone_gen.h"
#include "tools/sfs/sfs_writer.h"
#include "tools/tables/table_writer.h"

namespace mapgen {
namespace {

constexpr uint32_t kLevels = 4;
constexpr uint32_t kNone = 0xFFFFFFFFu;
// Optimized ids of a level lie in a span of their own above every object id.
constexpr uint32_t kIdSpan = 0x1000000;

using PointKey = uint64_t;

PointKey KeyOf(const IntPoint& p)
{
    return uint64_t(uint32_t(p.x)) << 32 | uint32_t(p.y);
}

bool OnLevel(int16_t type, uint32_t level)
{
    return level <= RoadKindOf(type).topLevel;
}

double RoadMetres(const Road& road)
{
    double metres = 0;
    for (size_t i = 1; i < road.points.size(); ++i) {
        const GeoPoint a = MicroDegreesToDegrees(road.points[i - 1]);
        const GeoPoint b = MicroDegreesToDegrees(road.points[i]);
        metres += GeoDistance(a.x, a.y, b.x, b.y);
    }
    return metres;
}

// units of 5 m, 15 bits; never 0 so every link costs something
uint16_t LengthUnits(double metres)
{
    return uint16_t(std::clamp<long>(std::lround(metres / 5.0), 1, 0x7FFF));
}

// A road of a run and whether it is travelled from its first point on.
struct RunRoad {
    uint32_t road = 0;
    bool forward = true;
};

// One link of a level: a road, or a run of roads between two crossings (optimized).
struct PlanLink {
    uint32_t from = 0; // node indices of the level
    uint32_t to = 0;
    uint32_t id = 0; // the road's id, or the even optimized id
    bool optimized = false;
    std::vector<RunRoad> roads; // in travel order of the link's direction from -> to
};

struct LevelPlan {
    std::vector<IntPoint> nodes;
    std::unordered_map<PointKey, uint32_t> nodeAt;
    std::vector<PlanLink> links;
};

// The links of one level. optimize: runs of more than one road become optimized links with
// ids from firstId on; lower: the nodes of the level below, where a ring without crossings
// is preferably cut.
bool PlanLevel(const RoadNetwork& network, const std::vector<int32_t>& roadIds, uint32_t roadsLevel, bool optimize,
               uint32_t firstId, const LevelPlan* lower, LevelPlan& out, std::string* error)
{
    const std::vector<Road>& roads = network.roads;
    std::unordered_map<PointKey, uint32_t> vertexAt;
    std::vector<IntPoint> vertices;
    struct Incidence {
        uint32_t road;
        bool atStart; // the road leaves the vertex
    };
    std::vector<std::vector<Incidence>> incident;
    std::vector<uint32_t> startVertex(roads.size(), kNone), endVertex(roads.size(), kNone);
    auto vertex = [&](const IntPoint& p) {
        const auto [it, added] = vertexAt.emplace(KeyOf(p), uint32_t(vertices.size()));
        if (added) {
            vertices.push_back(p);
            incident.emplace_back();
        }
        return it->second;
    };
    for (uint32_t r = 0; r < roads.size(); ++r) {
        if (roads[r].points.size() < 2 || !OnLevel(roads[r].type, roadsLevel))
            continue;
        startVertex[r] = vertex(roads[r].points.front());
        endVertex[r] = vertex(roads[r].points.back());
        incident[startVertex[r]].push_back({r, true});
        incident[endVertex[r]].push_back({r, false});
    }
    std::vector<bool> crossing(vertices.size(), true);
    if (optimize) {
        for (size_t v = 0; v < vertices.size(); ++v) {
            const auto& e = incident[v];
            if (e.size() != 2 || e[0].road == e[1].road)
                continue;
            const Road& a = roads[e[0].road];
            const Road& b = roads[e[1].road];
            // a run goes on only into a road of the same class and driving direction
            const bool joins = a.type == b.type && a.oneWay == b.oneWay && (!a.oneWay || e[0].atStart != e[1].atStart);
            crossing[v] = !joins;
        }
    }

    std::vector<bool> visited(roads.size(), false);
    std::vector<std::pair<std::vector<RunRoad>, std::pair<uint32_t, uint32_t>>> runs; // roads, (from, to)
    auto walk = [&](uint32_t v, Incidence entry) {
        std::vector<RunRoad> run;
        const uint32_t from = v;
        for (;;) {
            visited[entry.road] = true;
            run.push_back({entry.road, entry.atStart});
            const uint32_t next = entry.atStart ? endVertex[entry.road] : startVertex[entry.road];
            if (crossing[next]) {
                runs.push_back({std::move(run), {from, next}});
                return;
            }
            const auto& e = incident[next];
            entry = e[0].road == entry.road ? e[1] : e[0];
        }
    };
    // Runs in the order of the roads they are found from; a road with no crossing at its
    // ends lies inside a run and is reached from the run's ends.
    for (uint32_t r = 0; r < roads.size(); ++r) {
        if (visited[r] || startVertex[r] == kNone)
            continue;
        if (crossing[startVertex[r]])
            walk(startVertex[r], Incidence{r, true});
        else if (crossing[endVertex[r]])
            walk(endVertex[r], Incidence{r, false});
    }
    // Rings without a crossing are cut in two at nodes of the level below where possible.
    for (uint32_t r = 0; r < roads.size(); ++r) {
        if (visited[r] || startVertex[r] == kNone)
            continue;
        std::vector<uint32_t> ring;
        uint32_t v = startVertex[r];
        Incidence entry{r, true};
        do {
            ring.push_back(v);
            v = entry.atStart ? endVertex[entry.road] : startVertex[entry.road];
            const auto& e = incident[v];
            entry = e[0].road == entry.road ? e[1] : e[0];
        } while (v != startVertex[r]);
        std::vector<size_t> preferred;
        for (size_t k = 0; k < ring.size(); ++k)
            if (!lower || lower->nodeAt.count(KeyOf(vertices[ring[k]])))
                preferred.push_back(k);
        size_t a = 0, b = ring.size() / 2;
        if (preferred.size() >= 2) {
            a = preferred.front();
            b = preferred[preferred.size() / 2];
        } else if (preferred.size() == 1) {
            a = preferred.front();
            b = (a + ring.size() / 2) % ring.size();
        }
        crossing[ring[a]] = true;
        crossing[ring[b]] = true;
        for (size_t cut : {a, b}) {
            for (const Incidence& i : incident[ring[cut]])
                if (!visited[i.road])
                    walk(ring[cut], i);
        }
    }
    out = LevelPlan{};
    std::vector<uint32_t> nodeOf(vertices.size(), kNone);
    for (uint32_t v = 0; v < vertices.size(); ++v) {
        if (!crossing[v] || incident[v].empty())
            continue;
        nodeOf[v] = uint32_t(out.nodes.size());
        out.nodeAt.emplace(KeyOf(vertices[v]), nodeOf[v]);
        out.nodes.push_back(vertices[v]);
    }
    uint32_t nextId = firstId;
    for (auto& [run, ends] : runs) {
        PlanLink link;
        if (run.size() == 1) {
            const uint32_t r = run[0].road;
            link.from = nodeOf[startVertex[r]];
            link.to = nodeOf[endVertex[r]];
            link.id = uint32_t(roadIds[r]);
            link.roads = {{r, true}};
        } else {
            // a one-way run's even direction is the one it is driven in
            if (roads[run[0].road].oneWay && !run[0].forward) {
                std::reverse(run.begin(), run.end());
                for (RunRoad& rr : run)
                    rr.forward = !rr.forward;
                std::swap(ends.first, ends.second);
            }
            if (nextId - firstId >= kIdSpan - 2) {
                if (error)
                    *error = "too many optimized links on a level";
                return false;
            }
            link.from = nodeOf[ends.first];
            link.to = nodeOf[ends.second];
            link.id = nextId;
            link.optimized = true;
            link.roads = std::move(run);
            nextId += 2;
        }
        out.links.push_back(std::move(link));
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
std::vector<ZoneElement> LevelElements(const std::vector<kwawriter::PlacedNode>& nodes,
                                       const kwawriter::LevelFiles& files)
{
    std::vector<ZoneElement> out;
    for (size_t i = 0; i < nodes.size(); ++i)
        out.push_back({uint16_t(files.level.positions[files.place[i]] & 0xFFFF), {nodes[i].x, nodes[i].y}});
    return out;
}

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

} // namespace

uint32_t RoutingRoadClass(int16_t type)
{
    return RoadKindOf(type).routingClass;
}

bool RoutingStreetFlag(const Road& road)
{
    return road.street >= 0;
}

uint32_t RoutingStreetCode(const Road& road)
{
    return uint32_t(std::clamp<int>(road.lanes, 0, 7));
}

bool BuildRoutingFiles(const RoadNetwork& network, const std::vector<int32_t>& roadIds, const RoutingOptions& options,
                       MapFiles& out, std::string* error)
{
    auto fail = [&](const char* reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (roadIds.size() != network.roads.size())
        return fail("one object id per road needed");
    if (options.o2sLayout > 2)
        return fail("O2S layout 0, 1 or 2");
    int32_t maxId = 0;
    for (int32_t id : roadIds)
        maxId = std::max(maxId, id);
    // optimized ids above every object id, rising with the level
    const uint64_t idBase = (uint64_t(maxId) / kIdSpan + 1) * kIdSpan;
    if (idBase + uint64_t(kLevels) * kIdSpan >= 0xFFFFFFFFu)
        return fail("object ids leave no room for optimized links");
    auto optimizationStart = [&](uint32_t level) { return uint32_t(idBase + uint64_t(level - 1) * kIdSpan); };

    // Levels are planned bottom up (a ring is cut at nodes of the level below) and written top
    // down (a node holds the position of the same node on the level above).
    std::array<LevelPlan, kLevels> plans;
    for (uint32_t level = 0; level < kLevels; ++level) {
        // a town too small for a level keeps the roads of the level below
        for (uint32_t roads = level;; --roads) {
            if (!PlanLevel(network, roadIds, roads, level > 0, level > 0 ? optimizationStart(level) : 0,
                           level > 0 ? &plans[level - 1] : nullptr, plans[level], error))
                return false;
            if (!plans[level].nodes.empty() || roads == 0)
                break;
        }
        if (plans[level].nodes.empty())
            return fail("a level needs nodes");
    }

    const std::wstring folder = options.folder + L"\\";
    const std::wstring name(network.name.begin(), network.name.end());
    std::vector<std::pair<std::wstring, Bytes>> setFiles; // beside the description or in its archive
    std::string rd = "[General]\r\nMaps=4\r\nFormat=0\r\nC2KWA=C2KWA.dat\r\nO2SFsr=O2S.fsr\r\nS2OFsr=S2O.fsr\r\n";
    if (options.storedPages)
        rd += "DeFrag=1\r\n";
    if (options.sfsArchive)
        rd += "Sfs=1\r\n";
    if (options.streetAttributes)
        rd += "Additional street attributes=1\r\n";
    rd += "[Preferences]\r\nCacheMaxPercent=40\r\n";
    std::string levelSections[kLevels];
    std::array<kwawriter::LevelFiles, kLevels> files;
    for (uint32_t level = kLevels; level-- > 0;) {
        const LevelPlan& plan = plans[level];
        std::vector<kwawriter::PlacedNode> nodes(plan.nodes.size());
        for (size_t n = 0; n < plan.nodes.size(); ++n) {
            const GeoPoint g = MicroDegreesToDegrees(plan.nodes[n]);
            nodes[n].x = g.x;
            nodes[n].y = g.y;
            if (level + 1 < kLevels) {
                const auto up = plans[level + 1].nodeAt.find(KeyOf(plan.nodes[n]));
                if (up != plans[level + 1].nodeAt.end())
                    nodes[n].node.upperNode = files[level + 1].level.positions[files[level + 1].place[up->second]];
            }
        }
        // Level 0: each road's link index at each of its nodes, for the turn bans.
        std::map<std::pair<size_t, uint32_t>, uint32_t> indexOfRoad;
        for (const PlanLink& link : plan.links) {
            const Road& first = network.roads[link.roads.front().road];
            double metres = 0;
            for (const RunRoad& rr : link.roads)
                metres += RoadMetres(network.roads[rr.road]);
            const uint16_t length = LengthUnits(metres);
            const uint32_t roadClass = RoutingRoadClass(first.type);
            const bool flag = options.streetAttributes && RoutingStreetFlag(first);
            const uint32_t code = options.streetAttributes ? RoutingStreetCode(first) : 0;
            const uint32_t back = link.optimized ? link.id + 1 : link.id;
            auto& fromLinks = nodes[link.from].node.links;
            const uint32_t indexAtFrom = uint32_t(fromLinks.size());
            fromLinks.push_back({link.to, length, 0, link.id});
            auto& toLinks = nodes[link.to].node.links;
            const uint32_t indexAtTo = uint32_t(toLinks.size());
            toLinks.push_back({link.from, length, 0, back});
            // access 1: leaving only, 3: arriving only, 2: both ways
            nodes[link.from].node.links[indexAtFrom].attributes =
                kwawriter::LinkAttributes(first.oneWay ? 1 : 2, roadClass, indexAtTo, false, flag, code);
            nodes[link.to].node.links[indexAtTo].attributes =
                kwawriter::LinkAttributes(first.oneWay ? 3 : 2, roadClass, indexAtFrom, false, flag, code);
            if (level == 0 && link.roads.size() == 1) {
                indexOfRoad[{link.roads.front().road, link.from}] = indexAtFrom;
                indexOfRoad[{link.roads.front().road, link.to}] = indexAtTo;
            }
        }
        if (level == 0)
            for (const TurnBan& ban : network.turnBans)
                for (uint32_t n = 0; n < nodes.size(); ++n) {
                    const auto from = indexOfRoad.find({ban.fromRoad, n});
                    const auto to = indexOfRoad.find({ban.toRoad, n});
                    if (from != indexOfRoad.end() && to != indexOfRoad.end())
                        nodes[n].node.turnBans.push_back({uint8_t(from->second), uint8_t(to->second)});
                }
        for (const auto& placed : nodes)
            if (placed.node.links.size() > 15)
                return fail("a crossing has more than 15 roads");
        if (!kwawriter::BuildLevelFiles(nodes, options.pageSize, options.cellCapacity, files[level], error))
            return false;
        const kwawriter::LevelFiles& written = files[level];
        if (level == 2)
            AddZoneFiles(MakeTownZones(LevelElements(nodes, written), written.rect), folder, out);
        const std::wstring base = name + std::to_wstring(level);
        setFiles.emplace_back(base + L".kwa", options.storedPages ? written.level.stored : written.level.working);
        setFiles.emplace_back(base + L".sep", written.companion);
        setFiles.emplace_back(base + L".idx", written.index);
        const uint32_t end = written.level.endPosition;
        std::string& rdLevel = levelSections[level];
        rdLevel += "[Map " + std::to_string(level) + "]\r\n";
        rdLevel += "Name=" + network.name + std::to_string(level) + ".kwa\r\n";
        rdLevel += "Index=" + network.name + std::to_string(level) + ".idx\r\n";
        rdLevel += "Page Size=" + std::to_string(options.pageSize) + "\r\n";
        rdLevel += "Crossings=" + std::to_string(nodes.size()) + "\r\n";
        rdLevel += "Separated=1\r\n";
        rdLevel += "Last page=" + std::to_string(end & 0xFFFF) + "\r\n";
        rdLevel += "Last offset=" + std::to_string(end >> 16) + "\r\n";
        rdLevel += "x1=" + Number(written.rect.x1) + "\r\ny1=" + Number(written.rect.y1) + "\r\n";
        rdLevel += "x2=" + Number(written.rect.x2) + "\r\ny2=" + Number(written.rect.y2) + "\r\n";
        rdLevel += "Optimization start=" + (level == 0 ? std::string("-1") : std::to_string(optimizationStart(level))) +
                   "\r\n";
    }
    for (const std::string& section : levelSections)
        rd += section;

    // C2KWA: the level 0 nodes at both ends of every road (level 0 links are all roads).
    Bytes c2kwa((size_t(maxId) + 1) * 8, 0xFF);
    for (const PlanLink& link : plans[0].links) {
        const int32_t id = roadIds[link.roads.front().road];
        if (id < 0)
            continue;
        const uint32_t ends[2] = {link.from, link.to};
        for (int e = 0; e < 2; ++e) {
            const uint32_t packed = files[0].level.positions[files[0].place[ends[e]]];
            // page in the high half here
            const uint32_t word = (packed >> 16) | (packed << 16);
            byteorder::WriteLE32(c2kwa.data(), size_t(id) * 8 + 4 * static_cast<size_t>(e), word);
        }
    }
    setFiles.emplace_back(L"C2KWA.dat", std::move(c2kwa));

    // O2S: per chain in even id order, each map link with its start in the even direction,
    // then the chain's end under map link 0. Layout 0 adds the link's length in metres and the
    // distance along the chain to the point.
    std::vector<uint32_t> o2sTypes = {kFieldUInt32, kFieldUInt32};
    if (options.o2sLayout != 1)
        o2sTypes.insert(o2sTypes.end(), {kFieldFloat, kFieldFloat});
    if (options.o2sLayout == 0)
        o2sTypes.insert(o2sTypes.end(), {kFieldUInt32, kFieldFloat, kFieldUInt32});
    std::vector<tablewriter::Bytes> o2s;
    std::vector<std::pair<uint32_t, uint32_t>> s2o;
    auto o2sRecord = [&](uint32_t even, uint32_t mapLink, const IntPoint& at, uint32_t linkValue, double along) {
        tablewriter::RecordBuilder record(o2sTypes);
        record.Int(even).Int(mapLink);
        if (options.o2sLayout != 1) {
            const GeoPoint g = MicroDegreesToDegrees(at);
            record.Real(g.x).Real(g.y);
        }
        if (options.o2sLayout == 0)
            record.Int(linkValue).Real(along).Int(0);
        o2s.push_back(record.Build());
    };
    for (uint32_t level = 1; level < kLevels; ++level) {
        for (const PlanLink& link : plans[level].links) {
            if (!link.optimized)
                continue;
            double along = 0;
            for (const RunRoad& rr : link.roads) {
                const Road& road = network.roads[rr.road];
                const double metres = RoadMetres(road);
                const uint32_t id = uint32_t(roadIds[rr.road]);
                o2sRecord(link.id, id, rr.forward ? road.points.front() : road.points.back(),
                          uint32_t(std::lround(metres)), along);
                s2o.emplace_back(id, link.id);
                along += metres;
            }
            const RunRoad& last = link.roads.back();
            const Road& road = network.roads[last.road];
            o2sRecord(link.id, 0, last.forward ? road.points.back() : road.points.front(), 0, along);
        }
    }
    std::sort(s2o.begin(), s2o.end());
    tablewriter::FsrOptions tableOptions;
    tableOptions.sort = false; // the records of a chain stay in travel order
    tablewriter::Bytes o2sBytes, s2oBytes;
    if (!tablewriter::BuildFsr(o2sTypes, std::move(o2s), tableOptions, o2sBytes, error))
        return false;
    const std::vector<uint32_t> s2oTypes = {kFieldUInt32, kFieldUInt32};
    std::vector<tablewriter::Bytes> s2oRecords;
    s2oRecords.reserve(s2o.size());
    for (const auto& [mapLink, even] : s2o)
        s2oRecords.push_back(tablewriter::RecordBuilder(s2oTypes).Int(mapLink).Int(even).Build());
    if (!tablewriter::BuildFsr(s2oTypes, std::move(s2oRecords), tableOptions, s2oBytes, error))
        return false;
    setFiles.emplace_back(L"O2S.fsr", std::move(o2sBytes));
    setFiles.emplace_back(L"S2O.fsr", std::move(s2oBytes));

    out.Set(folder + name + L".rd", Text(rd));
    if (options.sfsArchive) {
        std::vector<sfswriter::Member> members;
        for (auto& [file, bytes] : setFiles)
            members.push_back({file, std::move(bytes)});
        sfswriter::Archive archive = sfswriter::Build(members);
        if (archive.bytes.empty())
            return fail("archive members collide");
        out.Set(folder + name + L".sfs", std::move(archive.bytes));
    } else {
        for (auto& [file, bytes] : setFiles)
            out.Set(folder + file, std::move(bytes));
    }
    return true;
}

} // namespace mapgen
