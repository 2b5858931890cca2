#pragma once
// The description of a map from which the map generator writes a data set folder: roads with
// their geometry, class, street, driving direction and house numbers; the cities and postal
// areas they lie in; points of interest; the element types of the map. Independent of the
// file formats: the writers turn it into files.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/geo.h"

namespace mapgen {

// Element type ids (and object type codes) of the generated maps. Roads carry road classes
// of the map's road range 1001 to 1100, which every reader of roads asks for; the class also
// says how important the road is (1010 the top class, down to 1080).
enum TypeId : int16_t {
    kTypeRoads = 1,
    kTypeRing = 1010,
    kTypeArterial = 1030,
    kTypeRamp = 1040,
    kTypeRoundabout = 1050,
    kTypeStreet = 1070,
    kTypePois = 10,
    kTypeFuel = 11,
    kTypeRestaurant = 12,
    kTypeParking = 13,
    kTypeAreas = 20,
    kTypeCityArea = 21,
};

// The road kinds of the generated maps: the type code each is written with, its element type
// name, the highest routing level that holds it (0 to 3) and its class in the routing graph.
struct RoadKind {
    int16_t type = kTypeStreet;
    const char* name = "";
    uint32_t topLevel = 0;
    uint32_t routingClass = 10;
};
// In the order of the element type tree.
const std::vector<RoadKind>& RoadKinds();
// The entry of a road type; the street's for a type that is no road kind.
const RoadKind& RoadKindOf(int16_t type);

struct ElementType {
    int16_t id = 0;
    int16_t parent = 0; // 0: top level
    std::string name;
    std::vector<int16_t> children;
};

// House numbers of one side of a road: a scheme (0 none, 2 even, 3 odd, 4 all, ...; 12, 13
// and 14 the same placed along the road) and the first and last number along the road's
// direction.
struct HouseNumberRange {
    uint8_t scheme = 0;
    uint32_t first = 0;
    uint32_t last = 0;
};

struct Road {
    std::vector<IntPoint> points; // micro-degrees, multiples of 10
    int16_t type = kTypeStreet;
    int32_t street = -1;    // index into RoadNetwork::streets; -1 unnamed
    bool oneWay = false;    // drivable only in the direction of its points
    int16_t lanes = 1;      // per direction
    HouseNumberRange left;  // side 1
    HouseNumberRange right; // side 2
    int32_t city = 0;       // index into RoadNetwork::cities
    uint32_t flags = 0;     // object flag bits added to the map's own (junction roles)
};

struct Street {
    std::string name;
    int32_t city = 0;
    // Road numbers written before the name, each behind the route name separator; the name
    // then follows behind the alternate name separator.
    std::vector<std::string> roadNumbers;
};

struct City {
    std::string name;
    std::string postalCode;
    IntRect rect;
    std::string timeZone = "CET";
    uint8_t zoneValue = 4; // quarter hours east of UTC
};

struct Poi {
    IntPoint at;
    int16_t type = kTypeFuel;
    std::string name;
    std::string description;
    int32_t city = 0;
    std::vector<IntPoint> entryPoints;
};

// A connection between two roads with the lanes that lead from one to the other.
struct LaneLink {
    int32_t fromRoad = 0; // index into RoadNetwork::roads
    int32_t toRoad = 0;
    int16_t fromLanes = 1;
    int16_t toLanes = 1;
    std::string text; // "|LAC|1/1;..."
    // The guidance fields: route items from the road to its target, both counted, and the
    // lane positions at the start and at the end (bit n = lane n + 1); 0 when not given.
    int16_t span = 0;
    uint16_t entryLanes = 0;
    uint16_t exitLanes = 0;
};

// A signpost at a road element (written in the generation "SignpostNumSegm" selects).
struct Signpost {
    int32_t road = 0; // index into RoadNetwork::roads
    uint32_t number = 0;
    uint32_t segment = 0;
    std::string shortText1; // at most 10 characters
    std::string shortText2;
    std::string text;
    int32_t toRoad = -1; // when set, number is written as that road's object id
};
// An ADAS record of a road element: the packed word, text items {word, text} and sign items
// {A, B}; signCodes go to the sign table under the road's id.
struct AdasSpec {
    int32_t road = 0;
    uint32_t word = 0;
    bool hasWord = true;
    std::vector<std::pair<uint32_t, std::string>> texts;
    std::vector<std::pair<uint16_t, uint16_t>> signs;
    std::vector<uint16_t> signCodes;
};
// A turn the routing data bans on level 0: from one road onto another at a junction they share.
struct TurnBan {
    size_t fromRoad = 0; // indices into RoadNetwork::roads
    size_t toRoad = 0;
};

struct RoadNetwork {
    std::string name = "Town";
    std::string mapId = "TOWN-1";
    std::string country = "United States";
    uint16_t countryNumber = 49;
    std::string state = "Aldermoor";
    uint16_t stateNumber = 1;
    // The state as the states table and the area tree know it: the country's number times 256
    // plus the state's own.
    uint16_t RegionNumber() const { return static_cast<uint16_t>((countryNumber & 0xFF) << 8 | (stateNumber & 0xFF)); }
    std::vector<ElementType> types;
    std::vector<City> cities;
    std::vector<Street> streets;
    std::vector<Road> roads;
    std::vector<Poi> pois;
    std::vector<LaneLink> laneLinks;
    std::vector<Signpost> signposts;
    std::vector<AdasSpec> adas;
    std::vector<TurnBan> turnBans;

    // Of every road and POI point; all zero when there are none.
    IntRect Bounds() const;
};

// The element types above with their tree.
std::vector<ElementType> StandardElementTypes();

// A synthetic town, the same for the same seed and size: a grid of named streets (every fifth
// line an arterial road), one-way streets, a roundabout at the central crossing of arterials,
// a ring road with exits around the grid, house numbers (odd left, even right, rising along
// each street), cities with their postal codes (one per quarter of the grid, more for large
// towns) and a few points of interest with entry points. segments: the number of road
// segments wanted, from a few (at least a 3 x 3 grid) to 100,000 and more.
RoadNetwork MakeTown(uint32_t seed, uint32_t segments);
// A region of townsPerAxis x townsPerAxis such towns of about segmentsPerTown segments each
// (seeds seed, seed + 1, ...) side by side, each ring road joined to the rings of its east
// and north neighbours by a road of the ring's class.
RoadNetwork MakeRegion(uint32_t seed, uint32_t townsPerAxis, uint32_t segmentsPerTown);
// Signposts on every exit of a ring road, numbered along the ring, towards the city it leads
// into, and at the start of every highway between rings towards the far ring's city.
void AddExitSignposts(RoadNetwork& network);
// House numbers placed along their roads, as a real map has them: each side's scheme becomes
// its keep-all form (12 even, 13 odd, 14 all), so a number lies where its place in the range
// puts it, between the road's first and last point, instead of at the road's middle.
void PlaceHouseNumbersAlongRoads(RoadNetwork& network);

} // namespace mapgen
