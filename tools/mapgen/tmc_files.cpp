/*
 * Turns the arterial streets and rings of a network into TMC location chains and writes them out
 * as text tables. Roads are grouped by street, each group is walked from node to node through
 * equal end points, and each node reached becomes a location linked to its neighbours. The road
 * numbers and texts are then derived from the location names, so the name format ties the two
 * steps together. BuildTmcFiles fills the files in memory, and WriteTmcFiles passes them on to the
 * folder writer.
 */
#include "tools/mapgen/tmc_files.h"

#include <map>
#include <set>

namespace mapgen {
namespace {

using Node = std::pair<int32_t, int32_t>;

Node NodeOf(const IntPoint& p)
{
    return {p.x, p.y};
}

} // namespace

// A location's code is its index in the result plus one, which leaves 0 to mean no neighbour and
// lets locations[code - 1] find it again.
std::vector<tmcwriter::LocationRow> TownLocations(const RoadNetwork& network, const std::vector<int32_t>& roadIds,
                                                  bool ringsOnly)
{
    std::vector<tmcwriter::LocationRow> locations;
    // The roads of each chain: an arterial street, or the ring.
    std::map<int64_t, std::vector<size_t>> chains;
    for (size_t r = 0; r < network.roads.size(); ++r) {
        const Road& road = network.roads[r];
        // Roads without a segment or without an object id are passed over, as a link needs both.
        if (road.points.size() < 2 || r >= roadIds.size())
            continue;
        // Key -1 sorts before the street indexes, so the rings take the lowest codes and a full
        // table drops streets first.
        if (road.type == kTypeRing)
            chains[-1].push_back(r);
        else if (road.type == kTypeArterial && road.street >= 0 && !ringsOnly)
            chains[road.street].push_back(r);
    }
    for (auto& [key, roads] : chains) {
        std::multimap<Node, size_t> atNode;
        for (size_t r : roads) {
            atNode.emplace(NodeOf(network.roads[r].points.front()), r);
            atNode.emplace(NodeOf(network.roads[r].points.back()), r);
        }
        // Shared by the walks of this key, because one street may fall into separate chains: a
        // town's central streets are cut in two by the roundabout.
        std::set<size_t> used;
        // Start at an end of the chain (a node with one road), or anywhere on a closed one.
        for (size_t first : roads) {
            // Location codes are 16 bits: a table that is full takes no further chain.
            if (locations.size() >= 65535)
                break;
            if (used.count(first))
                continue;
            Node start = NodeOf(network.roads[first].points.front());
            // If both ends of a lone road are free, the back point is checked last and becomes the
            // start.
            for (const Node& n : {start, NodeOf(network.roads[first].points.back())})
                if (atNode.count(n) == 1)
                    start = n;
            Node at = start;
            // Codes run on across chains while names restart at 1: with startCode 5, code 7 is
            // named "Ring 3".
            const uint16_t startCode = uint16_t(locations.size() + 1);
            std::string name = key < 0 ? "Ring" : network.streets[size_t(key)].name;
            auto addLocation = [&](const Node& n) {
                tmcwriter::LocationRow l;
                l.code = uint16_t(locations.size() + 1);
                l.lon = n.first / 1e6;
                l.lat = n.second / 1e6;
                l.name = name + " " + std::to_string(l.code - startCode + 1);
                if (l.code != startCode)
                    l.negative = uint16_t(l.code - 1);
                locations.push_back(l);
            };
            addLocation(at);
            for (;;) {
                size_t next = SIZE_MAX;
                for (auto [it, end] = atNode.equal_range(at); it != end; ++it)
                    if (!used.count(it->second)) {
                        next = it->second;
                        break;
                    }
                // The table can also fill up in the middle of a chain, which then ends at its last
                // location with positive still unset.
                if (next == SIZE_MAX || locations.size() >= 65535)
                    break;
                used.insert(next);
                const Road& road = network.roads[next];
                const bool along = NodeOf(road.points.front()) == at;
                const Node to = NodeOf(along ? road.points.back() : road.points.front());
                const uint32_t id = uint32_t(roadIds[next]);
                // This reference dies when addLocation grows the vector, so its links and its
                // positive code are set before that call.
                tmcwriter::LocationRow& from = locations.back();
                // One-way roads are driven only along their points.
                if (!road.oneWay || along)
                    from.positiveLinks.push_back({id, along});
                if (to == start) {
                    // A closed chain: the last location leads back to the first.
                    from.positive = startCode;
                    // The closing road leads backwards out of the first location, so that location
                    // gets the negative link and no new one is added.
                    locations[startCode - 1].negative = from.code;
                    if (!road.oneWay || !along)
                        locations[startCode - 1].negativeLinks.push_back({id, !along});
                    break;
                }
                from.positive = uint16_t(from.code + 1);
                addLocation(to);
                // Walking against the points means driving back along them, so a one-way road gets
                // its negative link only in that case.
                if (!road.oneWay || !along)
                    locations.back().negativeLinks.push_back({id, !along});
                at = to;
            }
        }
    }
    return locations;
}

std::map<uint16_t, tmcwriter::LocationRoad> TownLocationRoads(const RoadNetwork& network,
                                                              const std::vector<tmcwriter::LocationRow>& locations)
{
    std::map<uint16_t, tmcwriter::LocationRoad> roads;
    // The first street of each name, looked up once per location (a region has thousands).
    std::map<std::string, size_t> streets;
    // Runs from the last street down so that the lowest index overwrites the others. The test
    // decrements after comparing, which ends the unsigned count at 0.
    for (size_t s = network.streets.size(); s-- > 0;)
        streets[network.streets[s].name] = s;
    for (const tmcwriter::LocationRow& l : locations) {
        // The chains are named "<road name> <n>".
        const std::string road = l.name.substr(0, l.name.rfind(' '));
        // The text before the last space is the chain's name; "Ring" matches no generated street
        // name and so takes the motorway number.
        const auto street = streets.find(road);
        tmcwriter::LocationRoad& r = roads[l.code];
        r.roadNumber = street != streets.end() ? "B" + std::to_string(street->second + 1) : "A1";
        r.texts = {road, l.name};
    }
    return roads;
}

void BuildTmcFiles(const RoadNetwork& network, const std::vector<int32_t>& roadIds, const TmcTableOptions& options,
                   MapFiles& out)
{
    auto bytes = [](const std::string& text) { return Bytes(text.begin(), text.end()); };
    tmcwriter::VersionFields version;
    version.version = network.mapId;
    version.table = options.table;
    version.language = options.language;
    const std::vector<tmcwriter::LocationRow> locations = TownLocations(network, roadIds, options.ringsOnly);
    out.Set(L"tmc\\TmcVersion.txt", bytes(tmcwriter::FormatVersion(version, {"D", "A", "B"})));
    out.Set(L"tmc\\Locations.txt", bytes(tmcwriter::FormatLocations(locations, TownLocationRoads(network, locations))));
    out.Set(L"tmc\\Events" + std::to_wstring(options.language) + L".txt",
            bytes(tmcwriter::FormatEvents(tmcwriter::StandardEvents())));
}

// Success and the error text are those of WriteMapFolder; building the tables reports no failure.
bool WriteTmcFiles(const RoadNetwork& network, const std::vector<int32_t>& roadIds, const TmcTableOptions& options,
                   const std::filesystem::path& hostFolder, std::string* error)
{
    MapFiles tables;
    BuildTmcFiles(network, roadIds, options, tables);
    return WriteMapFolder(tables, hostFolder, error);
}

} // namespace mapgen
