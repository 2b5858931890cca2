/*
 * Generates a made-up town from a seed and a segment count, a street grid with a central
 * roundabout, a surrounding ring with ramps, cities and POIs, and can lay several towns side by
 * side as a region. TownBuilder's steps append to one RoadNetwork whose parts refer to each other
 * by vector index, so the order of appending fixes the indexes, and a region shifts them as it
 * takes each town in. Roads connect only by equal end coordinates, which is why shared points come
 * from the same grid formula. The last two functions amend a finished network in place.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>

#include "tools/mapgen/road_network.h"

namespace mapgen {

namespace {

constexpr int32_t kOriginX = 13400000; // micro-degrees
constexpr int32_t kOriginY = 52500000;
constexpr int32_t kStepX = 1400; // about 95 m at this latitude
constexpr int32_t kStepY = 900;  // about 100 m
constexpr int kRingOffset = 2;   // grid steps between the grid and the ring road

const char* const kSyllables[] = {"Ash", "Bel", "Cor", "Dun", "El",   "Fen", "Gar", "Hol", "Ivy", "Jun", "Kel", "Lin",
                                  "Mor", "Nor", "Oak", "Pem", "Quin", "Ros", "Sal", "Tor", "Ul",  "Ver", "Wil", "Yar"};
constexpr int kSyllableCount = sizeof kSyllables / sizeof kSyllables[0];
const char* const kEndings[] = {"ton", "ford", "wood", "ley", "field"};
constexpr int kEndingCount = sizeof kEndings / sizeof kEndings[0];

// Changes plain ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

// Distinct for the first 24 * 24 * 5 numbers.
std::string BaseName(uint32_t number)
{
    // The number is read as two syllable digits and an ending. For 1035: 1035 % 24 = 3 gives
    // "Dun", 43 % 24 = 19 gives "tor" and 1035 / 576 = 1 gives "ford", so "Duntorford". From 2880
    // on the names repeat.
    const uint32_t k = number % (kSyllableCount * kSyllableCount * kEndingCount);
    return std::string(kSyllables[k % kSyllableCount]) + Lower(kSyllables[(k / kSyllableCount) % kSyllableCount]) +
           kEndings[k / (kSyllableCount * kSyllableCount)];
}

// Generated points stay on multiples of 10 micro-degrees: 212.13 becomes 210.
int32_t Round10(double v)
{
    return static_cast<int32_t>(std::lround(v / 10.0)) * 10;
}

// Builds one town and is used once, because Build moves the network out. Extent and RingMiddle
// depend only on the grid size and origin, so they work before and after Build.
class TownBuilder {
public:
    TownBuilder(uint32_t seed, uint32_t segments, IntPoint origin = {kOriginX, kOriginY})
        : seed_(seed), random_(seed), origin_(origin)
    {
        // A grid of n by n nodes has 2 * n * (n - 1) segments, roughly 2 * n * n, hence the root
        // of half the count: 400 gives n = 14 and 364 grid segments. At least 3 keeps a central
        // crossing with four arms.
        n_ = std::max(3, static_cast<int>(std::lround(std::sqrt(segments / 2.0))));
        center_ = n_ / 2;
        // One city per 20 grid lines, rounded up, and at least two: n = 50 gives (50 + 19) / 20 =
        // 3 per axis.
        citiesPerAxis_ = std::max(2, (n_ + 19) / 20);
    }

    RoadNetwork Build(uint32_t segments)
    {
        // The grid, roundabout and ring append their roads in this order, and reordering them
        // would change the road indexes and with them the generated files.
        net_.types = StandardElementTypes();
        MakeCities();
        MakeGrid();
        MakeRoundabout();
        MakeRing();
        MakePois(std::max<uint32_t>(3, segments / 500));
        // A member is not moved on return by itself; without std::move the whole network would be
        // copied.
        return std::move(net_);
    }

    // Grid steps across the town, ring road included.
    int Extent() const { return n_ - 1 + 2 * kRingOffset; }
    // The middle node of the ring's east (side 0) or north (side 1) edge, and of its west (2)
    // or south (3) edge.
    IntPoint RingMiddle(int side) const
    {
        // With n_ = 14 the ring lies on grid lines -2 and 15.
        const int lo = -kRingOffset, hi = n_ - 1 + kRingOffset;
        switch (side) {
        case 0:
            return Node(hi, center_);
        case 1:
            return Node(center_, hi);
        case 2:
            return Node(lo, center_);
        default:
            return Node(center_, lo);
        }
    }

private:
    // Accepts indexes outside the grid; the ring lies two steps beyond it on each side.
    IntPoint Node(int i, int j) const { return {origin_.x + i * kStepX, origin_.y + j * kStepY}; }
    bool IsArterial(int line) const { return (line - center_) % 5 == 0; }
    int CityOf(int i, int j) const
    {
        const auto axis = [this](int v) { return std::clamp(v, 0, n_ - 1) * citiesPerAxis_ / n_; };
        return axis(j) * citiesPerAxis_ + axis(i);
    }
    // Takes the remainder of the raw generator output, which the standard fixes for std::mt19937,
    // where a distribution's results may differ between libraries. The bound must not be 0.
    uint32_t Next(uint32_t bound) { return static_cast<uint32_t>(random_() % bound); }

    void MakeCities()
    {
        for (int cy = 0; cy < citiesPerAxis_; ++cy) {
            for (int cx = 0; cx < citiesPerAxis_; ++cx) {
                City city;
                const int index = cy * citiesPerAxis_ + cx;
                city.name = BaseName(seed_ * 7 + 1000 + index);
                char code[16];
                // The index in steps of ten keeps the codes of one town apart, and the last digit
                // comes from the seed: index 2 with seed 13 gives "10023".
                std::snprintf(code, sizeof code, "%05d", 10000 + index * 10 + static_cast<int>(seed_ % 10));
                city.postalCode = code;
                // The last line of a city is the one before the next city's first, so neighbouring
                // rectangles are a grid step apart and do not overlap.
                const int i0 = cx * n_ / citiesPerAxis_, i1 = (cx + 1) * n_ / citiesPerAxis_ - 1;
                const int j0 = cy * n_ / citiesPerAxis_, j1 = (cy + 1) * n_ / citiesPerAxis_ - 1;
                city.rect = {Node(i0, j0).x, Node(i0, j0).y, Node(i1, j1).x, Node(i1, j1).y};
                net_.cities.push_back(city);
            }
        }
    }

    // The returned index is what Road::street holds; it stays valid because streets are only
    // appended.
    int32_t AddStreet(const std::string& name, int city)
    {
        net_.streets.push_back({name, city, {}});
        return static_cast<int32_t>(net_.streets.size() - 1);
    }

    // Where a grid segment meets the central crossing it ends on the roundabout instead.
    IntPoint GridPoint(int i, int j, int towardI, int towardJ) const
    {
        // The other node is a direct neighbour, so one of the two differences is 0 and the other 1
        // or -1: the segment leaving the centre to the east starts 300 east of it.
        IntPoint p = Node(i, j);
        if (i == center_ && j == center_) {
            p.x += (towardI - i) * kRoundaboutX;
            p.y += (towardJ - j) * kRoundaboutY;
        }
        return p;
    }

    void MakeGrid()
    {
        for (int horizontal = 1; horizontal >= 0; --horizontal) {
            for (int line = 0; line < n_; ++line) {
                const bool arterial = IsArterial(line);
                const char* suffix =
                    horizontal ? (arterial ? " Road" : " Street") : (arterial ? " Boulevard" : " Avenue");
                const int32_t street = AddStreet(BaseName(seed_ + line * 2 + (horizontal ? 0 : 1) + 7) + suffix,
                                                 horizontal ? CityOf(n_ / 2, line) : CityOf(line, n_ / 2));
                // Every third street is one-way, the direction alternating.
                const bool oneWay = !arterial && line % 3 == 1;
                // One-way lines are 1, 4, 7, 10 where not arterial; line / 3 is 0, 1, 2, 3 for
                // them, so 4 and 10 run against the grid direction.
                const bool reversed = oneWay && (line / 3) % 2 == 1;
                for (int k = 0; k + 1 < n_; ++k) {
                    const int i0 = horizontal ? k : line, j0 = horizontal ? line : k;
                    const int i1 = horizontal ? k + 1 : line, j1 = horizontal ? line : k + 1;
                    Road road;
                    road.points = {GridPoint(i0, j0, i1, j1), GridPoint(i1, j1, i0, j0)};
                    road.type = arterial ? kTypeArterial : kTypeStreet;
                    road.street = street;
                    road.oneWay = oneWay;
                    road.lanes = arterial ? 2 : 1;
                    // The end nodes differ by one, so the division rounds down to the first node's
                    // city.
                    road.city = CityOf((i0 + i1) / 2, (j0 + j1) / 2);
                    // Twenty house numbers per segment, odd on the left and even on the right: k =
                    // 2 gives 41 to 59 and 42 to 60.
                    road.left = {3, static_cast<uint32_t>(1 + 20 * k), static_cast<uint32_t>(19 + 20 * k)};
                    road.right = {2, static_cast<uint32_t>(2 + 20 * k), static_cast<uint32_t>(20 + 20 * k)};
                    // Turning the points round also exchanges start with end and left with right.
                    // For k = 0 the left side becomes {2, 20, 2} and the right {3, 19, 1}, so each
                    // house stays where it was.
                    if (reversed) {
                        std::reverse(road.points.begin(), road.points.end());
                        std::swap(road.left.first, road.left.last);
                        std::swap(road.right.first, road.right.last);
                        std::swap(road.left, road.right);
                    }
                    net_.roads.push_back(road);
                }
            }
        }
    }

    void MakeRoundabout()
    {
        const IntPoint c = Node(center_, center_);
        const int32_t street = AddStreet(BaseName(seed_ + 4000) + " Circle", CityOf(center_, center_));
        // Counter-clockwise from east: each quarter from one arm to the next, through its middle.
        for (int q = 0; q < 4; ++q) {
            Road road;
            // The first quarter runs through (300, 0), (210, 140) and (0, 200) from the centre.
            // Its outer points equal those of GridPoint, which is what connects the arms to the
            // circle.
            for (int s = 0; s <= 2; ++s) {
                const double angle = (q * 2 + s) * 3.14159265358979 / 4;
                road.points.push_back(
                    {c.x + Round10(kRoundaboutX * std::cos(angle)), c.y + Round10(kRoundaboutY * std::sin(angle))});
            }
            road.type = kTypeRoundabout;
            road.street = street;
            road.oneWay = true;
            road.city = CityOf(center_, center_);
            net_.roads.push_back(road);
        }
    }

    void MakeRing()
    {
        const int lo = -kRingOffset, hi = n_ - 1 + kRingOffset;
        const int32_t street = AddStreet(BaseName(seed_ + 5000) + " Ring", 0);
        // Ring nodes where grid lines meet the ring, walked counter-clockwise from the
        // south-west corner.
        std::vector<std::pair<int, int>> nodes;
        // Four corners and n_ nodes per side make 4 * n_ + 4 nodes. The order matters, since
        // consecutive nodes become the ring roads and the last one joins the first.
        nodes.push_back({lo, lo});
        for (int i = 0; i < n_; ++i)
            nodes.push_back({i, lo});
        nodes.push_back({hi, lo});
        for (int j = 0; j < n_; ++j)
            nodes.push_back({hi, j});
        nodes.push_back({hi, hi});
        for (int i = n_ - 1; i >= 0; --i)
            nodes.push_back({i, hi});
        nodes.push_back({lo, hi});
        for (int j = n_ - 1; j >= 0; --j)
            nodes.push_back({lo, j});
        // For each node, the ring road that arrives there in walking order. It is filled
        // completely before the ramps are laid, because their lane links start from it.
        std::vector<int32_t> endingAt(nodes.size());
        for (size_t k = 0; k < nodes.size(); ++k) {
            const auto [i0, j0] = nodes[k];
            const auto [i1, j1] = nodes[(k + 1) % nodes.size()];
            Road road;
            road.points = {Node(i0, j0), Node(i1, j1)};
            road.type = kTypeRing;
            road.street = street;
            road.lanes = 2;
            road.city = CityOf(i0, j0);
            net_.roads.push_back(road);
            endingAt[(k + 1) % nodes.size()] = static_cast<int32_t>(net_.roads.size() - 1);
        }
        // Exits: a ramp from the ring to each end of every arterial line.
        for (size_t k = 0; k < nodes.size(); ++k) {
            const auto [i, j] = nodes[k];
            int gi = i, gj = j;
            // Corners take this branch too, and the range test drops them. IsArterial alone would
            // not: with n_ = 7 and center_ = 3, line -2 is -5 from the centre and passes.
            if (i == lo || i == hi) {
                if (j < 0 || j >= n_ || !IsArterial(j))
                    continue;
                gi = i == lo ? 0 : n_ - 1;
            } else {
                if (!IsArterial(i))
                    continue;
                gj = j == lo ? 0 : n_ - 1;
            }
            Road ramp;
            ramp.points = {Node(i, j), Node(gi, gj)};
            ramp.type = kTypeRamp;
            ramp.city = CityOf(gi, gj);
            net_.roads.push_back(ramp);
            // The ramp has to be in the road list already, as its index is taken from the list's
            // size.
            net_.laneLinks.push_back({endingAt[k], static_cast<int32_t>(net_.roads.size() - 1), 2, 1, "|LAC|1/1;2/1"});
        }
    }

    void MakePois(uint32_t count)
    {
        static const int16_t kinds[] = {kTypeFuel, kTypeRestaurant, kTypeParking};
        static const char* const kindNames[] = {"Fuel", "Diner", "Parking"};
        for (uint32_t p = 0; p < count; ++p) {
            // The range ends at n_ - 2, so the block east and north of the node lies inside the
            // grid. The two draws are separate statements to keep their order fixed.
            const int i = static_cast<int>(Next(static_cast<uint32_t>(n_ - 1)));
            const int j = static_cast<int>(Next(static_cast<uint32_t>(n_ - 1)));
            Poi poi;
            const IntPoint node = Node(i, j);
            // 700 east and 300 north of the node, both multiples of 10.
            poi.at = {node.x + kStepX / 2, node.y + kStepY / 3};
            // The kinds take turns, and as Build asks for at least three POIs, each occurs at
            // least once.
            poi.type = kinds[p % 3];
            poi.name = BaseName(seed_ + 6000 + p) + " " + kindNames[p % 3];
            poi.description = "Open daily; " + std::to_string(10 + p % 50) + " places";
            poi.city = CityOf(i, j);
            // The entry lies on the street along the block's south side, and a parking adds one on
            // its west side. At the central crossing the offsets 700 and 300 reach past the
            // roundabout's 300 and 200, so both still fall on grid segments.
            poi.entryPoints = {{poi.at.x, node.y}};
            if (poi.type == kTypeParking)
                poi.entryPoints.push_back({node.x, poi.at.y});
            net_.pois.push_back(poi);
        }
    }

    static constexpr int32_t kRoundaboutX = 300;
    static constexpr int32_t kRoundaboutY = 200;

    uint32_t seed_;
    // Only the POI positions draw from it; streets, cities and names follow from the seed and the
    // line numbers.
    std::mt19937 random_;
    IntPoint origin_;
    int n_ = 3;
    int center_ = 1;
    int citiesPerAxis_ = 2;
    RoadNetwork net_;
};

} // namespace

const std::vector<RoadKind>& RoadKinds()
{
    static const std::vector<RoadKind> kinds = {
        {kTypeArterial, "Arterial road", 2, 4}, {kTypeRing, "Ring road", 3, 2},
        {kTypeStreet, "Street", 0, 10},         {kTypeRamp, "Ramp", 1, 6},
        {kTypeRoundabout, "Roundabout", 1, 8},
    };
    return kinds;
}

const RoadKind& RoadKindOf(int16_t type)
{
    for (const RoadKind& kind : RoadKinds())
        if (kind.type == type)
            return kind;
    // Unknown types share one default entry, static so that the returned reference stays valid.
    static const RoadKind street;
    return street;
}

std::vector<ElementType> StandardElementTypes()
{
    std::vector<ElementType> types;
    // The child list and the entries after it both come from RoadKinds, so a kind added there
    // appears in both.
    ElementType roads{kTypeRoads, 0, "Roads", {}};
    for (const RoadKind& kind : RoadKinds())
        roads.children.push_back(kind.type);
    types.push_back(roads);
    for (const RoadKind& kind : RoadKinds())
        types.push_back({kind.type, kTypeRoads, kind.name, {}});
    std::vector<ElementType> rest = {
        {kTypePois, 0, "Points of interest", {kTypeFuel, kTypeRestaurant, kTypeParking}},
        {kTypeFuel, kTypePois, "Fuel station", {}},
        {kTypeRestaurant, kTypePois, "Restaurant", {}},
        {kTypeParking, kTypePois, "Parking", {}},
        {kTypeAreas, 0, "Areas", {kTypeCityArea}},
        {kTypeCityArea, kTypeAreas, "City", {}},
    };
    types.insert(types.end(), rest.begin(), rest.end());
    return types;
}

IntRect RoadNetwork::Bounds() const
{
    // The first point sets all four sides; starting from a default rectangle could stretch the
    // bounds to a place without any road. An empty network returns the default rectangle.
    bool any = false;
    IntRect r;
    const auto add = [&](const IntPoint& p) {
        if (!any) {
            r = {p.x, p.y, p.x, p.y};
            any = true;
            return;
        }
        r.left = std::min(r.left, p.x);
        r.bottom = std::min(r.bottom, p.y);
        r.right = std::max(r.right, p.x);
        r.top = std::max(r.top, p.y);
    };
    for (const Road& road : roads)
        for (const IntPoint& p : road.points)
            add(p);
    // Only a POI's own position counts, not its entry points.
    for (const Poi& poi : pois)
        add(poi.at);
    return r;
}

RoadNetwork MakeTown(uint32_t seed, uint32_t segments)
{
    return TownBuilder(seed, segments).Build(segments);
}

namespace {

// A town's ramp where a highway between the towns meets its ring went on in the highway's
// line into the town, so leaving the highway there measured as straight on: such a ramp leaves
// to the right at about 35 degrees instead (its first segment, the one the turn is measured
// on) and comes back into the line before its end, so that the turn into the town's road
// there keeps its angle. The highways are given by their end on the ring and their other end.
void LeaveTheHighwaysToTheRight(RoadNetwork& network, const std::map<std::pair<int32_t, int32_t>, IntPoint>& highways)
{
    for (Road& ramp : network.roads) {
        // A ramp that has been bent has four points, so a second pass leaves it alone.
        if (ramp.type != kTypeRamp || ramp.points.size() != 2)
            continue;
        const IntPoint r = ramp.points.front(), g = ramp.points.back();
        // The lookup needs exactly equal coordinates, which hold because highway ends and ramp
        // starts are computed from the same ring nodes.
        const auto highway = highways.find({r.x, r.y});
        if (highway == highways.end())
            continue;
        const IntPoint from = highway->second;
        // Both directions are reduced to signs per axis: a highway arriving westwards gives (-1,
        // 0), and a ramp running on to the west gives the same.
        const int32_t dx = g.x - r.x, dy = g.y - r.y;
        const int ux = (dx > 0) - (dx < 0), uy = (dy > 0) - (dy < 0);
        const int hx = (r.x > from.x) - (r.x < from.x), hy = (r.y > from.y) - (r.y < from.y);
        // Only a ramp along one axis that goes on in the highway's direction.
        if ((ux != 0) == (uy != 0) || ux != hx || uy != hy)
            continue;
        const double steps = ux != 0 ? std::abs(dx) / double(kStepX) : std::abs(dy) / double(kStepY);
        // Grid steps along the ramp and to its right, (uy, -ux) being the right of (ux, uy).
        const auto at = [&](double along, double right) {
            return IntPoint{r.x + Round10((ux * along + uy * right) * kStepX),
                            r.y + Round10((uy * along - ux * right) * kStepY)};
        };
        // For an eastward ramp of 2 steps the points are (0, 0), (840, -360), (1820, 0) and (2800,
        // 0) from its start: 0.4 steps to the right over 0.6 along, then back in line at 1.3.
        ramp.points = {r, at(0.3 * steps, 0.2 * steps), at(0.65 * steps, 0.0), g};
    }
}

} // namespace

RoadNetwork MakeRegion(uint32_t seed, uint32_t townsPerAxis, uint32_t segmentsPerTown)
{
    constexpr int kGap = 8; // grid steps between neighbouring rings
    RoadNetwork region;
    region.types = StandardElementTypes();
    const int towns = static_cast<int>(std::max<uint32_t>(1, townsPerAxis));
    // The extent depends on the segment count and not on the seed, so one unbuilt builder serves
    // for all towns. With 300 segments n_ is 12, the extent 15 and the pitch 23 grid steps.
    const int pitch = TownBuilder(seed, segmentsPerTown).Extent() + kGap;
    // Index 0, as the region has no streets yet; the towns' streets follow it.
    const int32_t ringStreet = static_cast<int32_t>(region.streets.size());
    region.streets.push_back({BaseName(seed + 9000) + " Highway", 0, {}});
    std::vector<std::vector<IntPoint>> exits(static_cast<size_t>(towns * towns)); // ring middles by side
    const auto townAt = [towns](int x, int y) {
        return static_cast<size_t>(y) * static_cast<size_t>(towns) + size_t(x);
    };
    for (int ty = 0; ty < towns; ++ty) {
        for (int tx = 0; tx < towns; ++tx) {
            const IntPoint origin{kOriginX + tx * pitch * kStepX, kOriginY + ty * pitch * kStepY};
            TownBuilder builder(seed + static_cast<uint32_t>(ty * towns + tx), segmentsPerTown, origin);
            RoadNetwork town = builder.Build(segmentsPerTown);
            // Pushed in side order, so the joins below find east, north, west and south at 0 to 3.
            for (int side = 0; side < 4; ++side)
                exits[townAt(tx, ty)].push_back(builder.RingMiddle(side));
            // Taken before this town is appended: the sizes so far are the amounts by which its
            // own indexes have to move.
            const auto cities = static_cast<int32_t>(region.cities.size());
            const auto streets = static_cast<int32_t>(region.streets.size());
            const auto roads = static_cast<int32_t>(region.roads.size());
            // The towns' own seeds alone would repeat city names and postal codes from town to
            // town: each city of the region gets a name and a code of its own.
            const int townIndex = ty * towns + tx;
            for (size_t c = 0; c < town.cities.size(); ++c) {
                City& city = town.cities[c];
                city.name = BaseName(seed * 7 + 20000 + static_cast<uint32_t>(cities) + static_cast<uint32_t>(c));
                char code[16];
                // A hundred codes per town: town 3, city 2 gives "10302". The remainder keeps five
                // digits, and codes stay distinct while a town has at most 100 cities and the sum
                // stays below 90000.
                std::snprintf(code, sizeof code, "%05d", 10000 + (townIndex * 100 + static_cast<int>(c)) % 90000);
                city.postalCode = code;
            }
            region.cities.insert(region.cities.end(), town.cities.begin(), town.cities.end());
            for (Street& street : town.streets) {
                street.city += cities;
                region.streets.push_back(std::move(street));
            }
            for (Road& road : town.roads) {
                road.city += cities;
                // A negative index means no street and must stay negative.
                if (road.street >= 0)
                    road.street += streets;
                region.roads.push_back(std::move(road));
            }
            for (Poi& poi : town.pois) {
                poi.city += cities;
                region.pois.push_back(std::move(poi));
            }
            for (LaneLink& link : town.laneLinks) {
                link.fromRoad += roads;
                link.toRoad += roads;
                region.laneLinks.push_back(std::move(link));
            }
        }
    }
    // Each ring joined to its east and north neighbours' by a road of the ring's class.
    std::map<std::pair<int32_t, int32_t>, IntPoint> highways; // by the end on a ring, the other end
    for (int ty = 0; ty < towns; ++ty) {
        for (int tx = 0; tx < towns; ++tx) {
            const auto& here = exits[townAt(tx, ty)];
            // Both ends are recorded, because a ramp may go on from the highway at either one.
            const auto join = [&](const IntPoint& from, const IntPoint& to) {
                Road road;
                road.points = {from, to};
                road.type = kTypeRing;
                road.street = ringStreet;
                road.lanes = 2;
                region.roads.push_back(road);
                highways[{from.x, from.y}] = to;
                highways[{to.x, to.y}] = from;
            };
            // East meets the neighbour's west side. Looking only east and north joins each pair
            // once: 3 by 3 towns get 6 + 6 = 12 highways.
            if (tx + 1 < towns)
                join(here[0], exits[townAt(tx + 1, ty)][2]);
            if (ty + 1 < towns)
                join(here[1], exits[townAt(tx, ty + 1)][3]);
        }
    }
    // Runs last, since it needs the ramps in the region's list and the complete set of highway
    // ends.
    LeaveTheHighwaysToTheRight(region, highways);
    return region;
}

// Works in two passes: the first numbers and signs the ramps, the second signs the highways and
// needs the ring streets found by the first. It appends to signposts only, so references to roads
// stay valid, but calling it twice would add each sign again.
void AddExitSignposts(RoadNetwork& network)
{
    // Destinations in the advisor's form: the map's language code (1, English), the name and
    // four characters that are not part of it.
    const auto destination = [](const std::string& name) { return "1;" + name + "    ;"; };
    // The ring links (and joining highways) that meet at a point, the lowest index first: a
    // town's own ring comes before the highways between the rings.
    std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> ringEnds;
    for (size_t r = 0; r < network.roads.size(); ++r) {
        const Road& road = network.roads[r];
        if (road.type != kTypeRing || road.points.empty())
            continue;
        for (const IntPoint& end : {road.points.front(), road.points.back()})
            ringEnds[{end.x, end.y}].push_back(static_cast<int32_t>(r));
    }
    const auto ringLinksAt = [&](const IntPoint& at) {
        const auto found = ringEnds.find({at.x, at.y});
        return found == ringEnds.end() ? std::vector<int32_t>() : found->second;
    };
    const auto sign = [&](int32_t branch, int32_t to, const std::string& exitNumber, const std::string& name) {
        Signpost post;
        post.road = branch;
        post.segment = 1;
        post.shortText2 = exitNumber;
        post.text = destination(name);
        post.toRoad = to;
        network.signposts.push_back(post);
    };
    // Each ring's exits numbered in the order they were laid, signed on both ring links at the
    // ramp towards the city it leads into.
    std::map<int32_t, int> exitsOfRing;
    for (size_t r = 0; r < network.roads.size(); ++r) {
        const Road& ramp = network.roads[r];
        if (ramp.type != kTypeRamp || ramp.points.empty())
            continue;
        const std::vector<int32_t> links = ringLinksAt(ramp.points.front());
        if (links.empty())
            continue;
        // Counting is by the street of the lowest link, the town's own ring even where a highway
        // joins. A new street starts at 0, so its first exit is 1. A single town of 3 by 3 nodes
        // has four ramps and, with two links at each, eight signs.
        const std::string number = std::to_string(++exitsOfRing[network.roads[links.front()].street]);
        for (int32_t link : links)
            sign(link, static_cast<int32_t>(r), number, network.cities[ramp.city].name);
    }
    // A highway between two rings is signed on the links where it starts towards the far
    // ring's city.
    std::set<int32_t> ringStreets;
    for (const auto& entry : exitsOfRing)
        ringStreets.insert(entry.first);
    // A highway is told from a ring by its street: it has the ring type, but no exits were counted
    // under its street. A single town has none, so this pass adds nothing there.
    for (size_t r = 0; r < network.roads.size(); ++r) {
        const Road& highway = network.roads[r];
        if (highway.type != kTypeRing || highway.points.empty() || ringStreets.count(highway.street) != 0)
            continue;
        const auto self = static_cast<int32_t>(r);
        // Each highway is handled once per direction, with the far end giving the name and the
        // near end the links to sign.
        for (const auto& [from, to] : {std::pair(highway.points.front(), highway.points.back()),
                                       std::pair(highway.points.back(), highway.points.front())}) {
            std::string farCity;
            for (int32_t link : ringLinksAt(to))
                if (link != self && ringStreets.count(network.roads[link].street) != 0)
                    farCity = network.cities[network.roads[link].city].name;
            // Without a ring link at the far end there is no city to name, and no sign is added.
            if (farCity.empty())
                continue;
            for (int32_t link : ringLinksAt(from))
                if (link != self)
                    sign(link, self, std::string(), farCity);
        }
    }
}

// Schemes 2 to 5 become 12 to 15 and others stay as they are. The results lie outside the tested
// range, so a second call changes nothing.
void PlaceHouseNumbersAlongRoads(RoadNetwork& network)
{
    for (Road& road : network.roads)
        for (HouseNumberRange* side : {&road.left, &road.right})
            if (side->scheme >= 2 && side->scheme <= 5)
                side->scheme = static_cast<uint8_t>(side->scheme + 10);
}

} // namespace mapgen
