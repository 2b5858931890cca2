#pragma once
// A small language for the maps and routes of guidance tests. A text describes roads, lane
// connections, signposts and junction views; it becomes a road network that the map
// generator writes, and a route through it as a sequence of route items over that map.
//
//   # comment
//   road A 0,0 100,0 class=1070 street="Main Street" numbers=B3 oneway lanes=2 flags=0x10
//   road B 100,0 100,150 class=1040
//   lane A B span=2 lanes=2/1 links=1/1;2/1 entry=3 exit=1
//   sign A B routes=A7 exits=12 dest="1;NorthtownXXXX;"
//   view A B arrow=7 first=1 second=-1 fourth=-1 mirrored=1 data=name
//   route A B C~ D:0x800
//
// Roundabouts, forks, exits and T-junctions are roads meeting at shared end points. A road's
// flags are attribute bits laid out like the route's item flags (0x10 roundabout); the map
// keeps those its attribute word has. Further bits go on route items ("B:0x800");
// a U-turn travels a road back ("B B~").
// Points are metres east and north of the map's origin; a road's first point is where it
// starts. Unnamed keys keep their defaults: class 1070, no street, two-way, one lane, no
// flags. A lane connection's masks default to all of its lanes at each end; span to 2.
// Route items name roads in travel order; "~" travels a road against its points (the
// route's flag bit 27 set), ":<hex>" adds flag bits. Junction views are handed out by a
// stand-in of the data set's lookup, as the generator writes none.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "advisor/advisor_types.h"
#include "mapdata/map_dataset.h"
#include "routing/route_item_sequence.h"
#include "tools/mapgen/map_writer.h"
#include "tools/mapgen/road_network.h"

namespace advisortest {

struct RouteStep {
    int32_t road = 0;
    bool reversed = false;
    uint32_t flags = 0;
};

struct ViewSpec {
    int32_t road = 0;   // the link the view is stored with
    int32_t toRoad = 0; // the connection it shows
    JunctionViewEntry entry;
};

class DescribedMap {
public:
    // False with the line and its fault in error.
    bool Parse(const std::string& text, std::string* error = nullptr);

    // Builds the map files (then the link ids are known) and writes them under the folder.
    bool Write(const std::filesystem::path& hostFolder, std::string* error = nullptr);
    // The data set over the written map, answering the described junction views; empty
    // when the map does not open. mapPath: the device path of "<name>.lvl".
    six::RefCntPtr<MapDataset> Open(const std::wstring& mapPath) const;
    // A sequence at the route's first item; empty before Write.
    RouteItemSequencePtr MakeRoute() const;

    int32_t RoadIndex(const std::string& name) const; // -1 unknown
    int32_t LinkOf(const std::string& name) const;    // -1 before Write or unknown
    const std::vector<RouteItem>& GetRouteItems() const { return items_; }

    mapgen::RoadNetwork network;
    mapgen::MapFiles files;
    std::vector<RouteStep> route;
    std::vector<ViewSpec> views;

private:
    void BuildRouteItems();

    std::map<std::string, int32_t> roadNames_;
    std::vector<uint32_t> roadFlags_; // each road's attribute bits as the route gives them
    std::vector<RouteItem> items_;
    std::shared_ptr<const void> shared_; // the items the route sequences share
};

// Metres east and north of the origin in the generator's micro-degrees (multiples of 10).
IntPoint MetresToMicroDegrees(double east, double north);

} // namespace advisortest
