/*
 * Turns a short text description of roads, lanes, signs, junction views and a route into a written
 * map data set and a route that can be walked over it. Parse fills the road network and keeps
 * route and views by road index; Write then stores the network, which yields the link ids, and
 * builds the route items from them. Open and MakeRoute depend on those results, so they come after
 * a successful Write. The route sequences share one list of items that is not changed once built,
 * and each holds just its own position in it.
 */
#include "advisor/tests/support/described_map.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

#include "base/geo.h"
#include "tools/mapgen/town_folder.h"

namespace advisortest {

namespace {

// Described coordinates are metres east and north of this origin, so "0,0" lies exactly here.
constexpr double kOriginLon = 13.4;
constexpr double kOriginLat = 52.5;
constexpr float kSpeed = 13.9f; // metres per second on every item

// Returns false so that a parser branch can report and leave in one statement; a null error just
// drops the message.
bool Fail(std::string* error, int line, const std::string& why)
{
    if (error)
        *error = "line " + std::to_string(line) + ": " + why;
    return false;
}

// Words of a line; a double-quoted part (also after "key=") keeps its blanks.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> out;
    std::string word;
    bool quoted = false;
    // Tells an empty quoted word from no word at all: "" sets it without adding a character, so an
    // empty word is still stored, while a run of blanks stores nothing.
    bool any = false;
    for (char c : line) {
        if (c == '"') {
            // The quote only switches the mode and is not stored: street="Main St" becomes the
            // single word street=Main St. A quote left open runs to the end of the line.
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
            if (any)
                out.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any)
        out.push_back(word);
    return out;
}

// Splits at the first '=' so the value may contain more of them: dest=A=B gives the key dest and
// the value A=B. Without a '=' both outputs keep their old contents.
bool SplitKey(const std::string& word, std::string& key, std::string& value)
{
    const size_t at = word.find('=');
    if (at == std::string::npos)
        return false;
    key = word.substr(0, at);
    value = word.substr(at + 1);
    return true;
}

bool Number(const std::string& text, int64_t& out)
{
    // Needed because strtoll on an empty string stops at the terminator, which the check below
    // would take for success.
    if (text.empty())
        return false;
    char* end = nullptr;
    // Base 0 takes the base from the prefix, so flags can be written as 0x10 (16); a leading zero
    // means octal, so 010 is 8.
    out = std::strtoll(text.c_str(), &end, 0);
    return end && *end == '\0';
}

// Reads "<east>,<north>" in metres, fractions and signs allowed: "120,-35.5" is 120 m east and
// 35.5 m south of the origin.
bool Point(const std::string& text, IntPoint& out)
{
    const size_t comma = text.find(',');
    if (comma == std::string::npos)
        return false;
    char* end = nullptr;
    const double east = std::strtod(text.c_str(), &end);
    // The first number must end exactly at the comma. This lets the road parser try each word as a
    // point first: street=A,B has a comma but fails here and is then read as a key.
    if (end != text.c_str() + comma)
        return false;
    const double north = std::strtod(text.c_str() + comma + 1, &end);
    if (*end != '\0')
        return false;
    out = MetresToMicroDegrees(east, north);
    return true;
}

// The object flag bits from which the map reads those bits of the attribute word that it
// keeps (its roundabout, plural junction, bifurcation, priority and intersection bits).
uint32_t ObjectFlagsOf(uint32_t word)
{
    // Each line moves one field to its new place, for example 0x3000 (value 3 at bit 12) becomes
    // 0x18000 (value 3 at bit 15). Bits that no line names are dropped here, but route items still
    // carry them because Parse keeps the full word as well.
    uint32_t f = 0;
    f |= ((word >> 4) & 1u) << 30;
    f |= ((word >> 11) & 1u) << 19;
    f |= ((word >> 12) & 0xFu) << 15;
    f |= ((word >> 16) & 0xFu) << 26;
    f |= ((word >> 20) & 0xFu) << 21;
    f |= ((word >> 24) & 1u) << 31;
    f |= ((word >> 25) & 1u) << 20;
    f |= ((word >> 26) & 1u) << 14;
    return f;
}

// Exact comparison is enough because equal described coordinates go through the same rounding and
// give equal integers.
bool SamePoint(const IntPoint& a, const IntPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// Mask with one bit per lane from bit 0: 3 lanes give 7. Counts above 9 are capped at 0x1FF, and
// zero or less gives an empty mask.
uint16_t AllLanes(int64_t count)
{
    return count <= 0 ? 0 : static_cast<uint16_t>((1u << std::min<int64_t>(count, 9)) - 1);
}

// The route's item sequence: a position in a shared list of items and their junctions.
struct SharedItems {
    // This vector, allowed, others and branchShapes run in parallel: one index addresses the same
    // route item in all four.
    std::vector<RouteItem> items;
    std::vector<std::vector<JunctionLink>> allowed;
    std::vector<std::vector<JunctionLink>> others;
    // Per item: the shapes of the roads meeting where it begins, by link id, in their points' order.
    std::vector<std::map<uint32_t, std::vector<GeoPoint>>> branchShapes;
    // Per link id the indices of its route items, ascending.
    std::map<uint32_t, std::vector<size_t>> itemsOfLink;
};

// The position runs from -1 (before the first item) to the item count (past the last), and both
// ends are invalid. The shared list is const, so copies can move independently without affecting
// each other.
class DescribedRoute : public IRouteItemSequence {
public:
    DescribedRoute(std::shared_ptr<const SharedItems> items, int32_t index) : items_(std::move(items)), index_(index) {}

    bool Next() override
    {
        // Stops at the count, so after running past the end a single Prev returns to the last
        // item, however often Next was called.
        if (index_ < GetCount())
            ++index_;
        return IsValid();
    }
    // Off the route this gives the shared empty item with link id 0, so the returned reference is
    // always bound to an object.
    const RouteItem& Current() override { return IsValid() ? items_->items[size_t(index_)] : Empty(); }
    bool IsValid() override { return index_ >= 0 && index_ < GetCount(); }
    void GetJunctionLinks(std::vector<JunctionLink>& allowed, std::vector<JunctionLink>& others) override
    {
        allowed.clear();
        others.clear();
        if (IsValid()) {
            allowed = items_->allowed[size_t(index_)];
            others = items_->others[size_t(index_)];
        }
    }
    // Finds a shape by link id and starting point, compared exactly, so the key's point has to
    // come from an item or junction link rather than be recomputed. A route item's shape is in
    // travel order; a side road's shape stays in the order of its described points, even if it
    // would be driven the other way.
    bool GetShape(const LinkPoint& key, std::vector<GeoPoint>& out) override
    {
        out.clear();
        // The latest route item of the link up to the current one.
        const auto indices = items_->itemsOfLink.find(uint32_t(key.linkId));
        if (indices != items_->itemsOfLink.end() && GetCount() > 0) {
            // Past the end of the route the search begins with the last item.
            const size_t last = size_t(std::min(index_, GetCount() - 1));
            // upper_bound finds the first index beyond the current item and the loop walks back
            // from there. If the link is used by items 1, 4 and 7 and the current one is 5, item 4
            // is tried first, then 1. An item that runs along the link from its other end has
            // another starting point and is passed over.
            for (auto i = std::upper_bound(indices->second.begin(), indices->second.end(), last);
                 i != indices->second.begin();) {
                const RouteItem& item = items_->items[*--i];
                if (item.x == key.point.x && item.y == key.point.y) {
                    out = item.geometry;
                    return true;
                }
            }
        }
        // Else a side road of the current junction.
        if (IsValid()) {
            // Side roads are known only for the junction where the current item begins, so the
            // key's point must be that item's start.
            const auto& shapes = items_->branchShapes[size_t(index_)];
            const auto it = shapes.find(static_cast<uint32_t>(key.linkId));
            const RouteItem& here = items_->items[size_t(index_)];
            if (it != shapes.end() && here.x == key.point.x && here.y == key.point.y) {
                out = it->second;
                return true;
            }
        }
        return false;
    }
    RouteItemSequencePtr CreateFromStart() override { return RouteItemSequencePtr(new DescribedRoute(items_, 0)); }
    RouteItemSequencePtr Clone() override { return RouteItemSequencePtr(new DescribedRoute(items_, index_)); }
    bool Prev() override
    {
        if (index_ >= 0)
            --index_;
        return IsValid();
    }
    int32_t GetCount() override { return int32_t(items_->items.size()); }
    // Needs a valid current position: before the first item this gives the empty item, not the
    // first one.
    const RouteItem& PeekNext() override
    {
        return IsValid() && index_ + 1 < GetCount() ? items_->items[size_t(index_ + 1)] : Empty();
    }

private:
    static const RouteItem& Empty()
    {
        // Created once and shared by all sequences, so references to it outlive the sequence that
        // returned them.
        static const RouteItem empty = [] {
            RouteItem item;
            item.linkId = 0;
            return item;
        }();
        return empty;
    }

    // Shared ownership keeps the items alive for a sequence even after the map that made it has
    // built a new list or is gone.
    std::shared_ptr<const SharedItems> items_;
    int32_t index_;
};

// The written data set with the described junction views.
class DescribedDataset : public MapDataset {
public:
    DescribedDataset(const MapFileCachePtr& cache, std::map<int32_t, std::vector<JunctionViewEntry>> views)
        : MapDataset(cache), views_(std::move(views))
    {}
    // A link without views gives an empty list and still true, so having none is not reported as a
    // failure.
    bool GetJunctionViews(int32_t key, std::vector<JunctionViewEntry>& out) override
    {
        out.clear();
        const auto found = views_.find(key);
        if (found != views_.end())
            out = found->second;
        return true;
    }

private:
    std::map<int32_t, std::vector<JunctionViewEntry>> views_;
};

} // namespace

IntPoint MetresToMicroDegrees(double east, double north)
{
    const double lat = kOriginLat + north * kMetresToDegreesF;
    // A degree of longitude is shorter than one of latitude by the cosine of the latitude, so
    // metres east need more degrees. The cosine is taken at the origin for all points, which suits
    // the small area of a described town.
    const double lon = kOriginLon + east * kMetresToDegreesF / std::cos(kOriginLat * kDegToRad);
    // Rounds to 0.00001 degree and then scales to microdegrees, so each coordinate is a multiple
    // of 10, a grid of about 1.1 m north to south. The origin itself becomes 13400000, 52500000.
    return {static_cast<int32_t>(std::lround(lon * 1e5)) * 10, static_cast<int32_t>(std::lround(lat * 1e5)) * 10};
}

// The index is shared by network.roads, roadFlags_ and files.roadIds; -1 means no road has that
// name.
int32_t DescribedMap::RoadIndex(const std::string& name) const
{
    const auto found = roadNames_.find(name);
    return found == roadNames_.end() ? -1 : found->second;
}

// The size check also gives -1 for a known road as long as there is no link id for it.
int32_t DescribedMap::LinkOf(const std::string& name) const
{
    const int32_t road = RoadIndex(name);
    return road < 0 || size_t(road) >= files.roadIds.size() ? -1 : files.roadIds[size_t(road)];
}

// Names are resolved as soon as they are read, so a road has to be described above the lane, sign,
// view or route that uses it. Parsing stops at the first bad line, and what the lines before it
// added stays in place.
bool DescribedMap::Parse(const std::string& text, std::string* error)
{
    network = mapgen::RoadNetwork();
    network.types = mapgen::StandardElementTypes();
    network.cities.push_back({"Testcity", "10115", {}, "CET", 4});
    roadNames_.clear();
    roadFlags_.clear();
    route.clear();
    views.clear();

    std::istringstream in(text);
    std::string line;
    int number = 0;
    const auto road = [&](const std::string& name, int32_t& out) {
        out = RoadIndex(name);
        return out >= 0;
    };
    while (std::getline(in, line)) {
        // Counts blank and comment lines too, so the number in an error matches the text.
        ++number;
        // The comment is cut before quotes are looked at, so a '#' ends the line even inside a
        // quoted value.
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        const std::vector<std::string> words = Words(line);
        if (words.empty())
            continue;
        const std::string& verb = words[0];
        std::string key;
        std::string value;
        int64_t n = 0;
        if (verb == "road") {
            // Four words are the verb, the name and two more that may be keys instead of points,
            // which is why the points are counted again after the loop.
            if (words.size() < 4 || RoadIndex(words[1]) >= 0)
                return Fail(error, number, "a road needs a new name and two points");
            mapgen::Road r;
            r.type = 1070;
            uint32_t itemFlags = 0;
            std::string street;
            std::vector<std::string> numbers;
            for (size_t w = 2; w < words.size(); ++w) {
                IntPoint p;
                if (Point(words[w], p)) {
                    r.points.push_back(p);
                } else if (words[w] == "oneway") {
                    r.oneWay = true;
                } else if (!SplitKey(words[w], key, value)) {
                    return Fail(error, number, "unknown word " + words[w]);
                } else if (key == "street") {
                    street = value;
                } else if (key == "numbers") {
                    // Numbers are separated by semicolons: numbers=A7;B27 gives two entries.
                    std::stringstream list(value);
                    for (std::string item; std::getline(list, item, ';');)
                        numbers.push_back(item);
                } else if (!Number(value, n)) {
                    // The keys left from here on take numbers, so one conversion serves them all.
                    // An unknown key with a text value is therefore reported as not a number.
                    return Fail(error, number, "not a number: " + words[w]);
                } else if (key == "class") {
                    r.type = static_cast<int16_t>(n);
                } else if (key == "lanes") {
                    r.lanes = static_cast<int16_t>(n);
                } else if (key == "flags") {
                    // The full word is kept for the route items, while the written road gets only
                    // the bits rearranged for its object flags.
                    itemFlags = static_cast<uint32_t>(n);
                    r.flags = ObjectFlagsOf(itemFlags);
                } else {
                    return Fail(error, number, "unknown key " + key);
                }
            }
            if (r.points.size() < 2)
                return Fail(error, number, "a road needs two points");
            // Each road with a name or numbers gets a street entry of its own, even if another
            // road has the same street text.
            if (!street.empty() || !numbers.empty()) {
                r.street = static_cast<int32_t>(network.streets.size());
                network.streets.push_back({street, 0, numbers});
            }
            // The size before the push is the new road's index; roadFlags_ grows in the same step
            // so that the index fits both.
            roadNames_[words[1]] = static_cast<int32_t>(network.roads.size());
            network.roads.push_back(r);
            roadFlags_.push_back(itemFlags);
        } else if (verb == "lane" || verb == "sign" || verb == "view") {
            int32_t from = 0;
            int32_t to = 0;
            if (words.size() < 3 || !road(words[1], from) || !road(words[2], to))
                return Fail(error, number, verb + " needs two known roads");
            // All three kinds are prepared here and only the one matching the verb is stored after
            // the loop. A lane line without keys joins one lane to one lane.
            mapgen::LaneLink lane{from, to, 1, 1, "|LAC|1/1"};
            lane.span = 2;
            // Records that a mask was written, because entry=0 is a valid choice that a test for
            // zero would replace with the default.
            bool entrySet = false;
            bool exitSet = false;
            mapgen::Signpost sign;
            sign.road = from;
            sign.toRoad = to;
            ViewSpec view{from, to, {}};
            for (size_t w = 3; w < words.size(); ++w) {
                if (!SplitKey(words[w], key, value))
                    return Fail(error, number, "unknown word " + words[w]);
                // Each branch checks the verb as well, so a key of another statement, such as span
                // on a sign, ends as an unknown key. Keys with text values come before the number
                // conversion, which would reject them.
                if (verb == "lane" && key == "lanes") {
                    int64_t a = 0;
                    int64_t b = 0;
                    const size_t slash = value.find('/');
                    if (slash == std::string::npos || !Number(value.substr(0, slash), a) ||
                        !Number(value.substr(slash + 1), b))
                        return Fail(error, number, "lanes=<from>/<to>");
                    lane.fromLanes = static_cast<int16_t>(a);
                    lane.toLanes = static_cast<int16_t>(b);
                } else if (verb == "lane" && key == "links") {
                    lane.text = "|LAC|" + value;
                } else if (verb == "sign" && key == "routes") {
                    sign.shortText1 = value;
                } else if (verb == "sign" && key == "exits") {
                    sign.shortText2 = value;
                } else if (verb == "sign" && key == "dest") {
                    sign.text = value;
                } else if (verb == "view" && key == "data") {
                    // Data longer than the field is cut to its size, and the copy adds no
                    // terminator.
                    std::memcpy(view.entry.name, value.data(), std::min<size_t>(value.size(), sizeof view.entry.name));
                } else if (!Number(value, n)) {
                    return Fail(error, number, "not a number: " + words[w]);
                } else if (verb == "lane" && key == "span") {
                    lane.span = static_cast<int16_t>(n);
                } else if (verb == "lane" && key == "entry") {
                    lane.entryLanes = static_cast<uint16_t>(n);
                    entrySet = true;
                } else if (verb == "lane" && key == "exit") {
                    lane.exitLanes = static_cast<uint16_t>(n);
                    exitSet = true;
                } else if (verb == "sign" && key == "segment") {
                    sign.segment = static_cast<uint32_t>(n);
                } else if (verb == "view" && key == "arrow") {
                    view.entry.viewValue = static_cast<int32_t>(n);
                } else if (verb == "view" && key == "fourth") {
                    view.entry.common1 = static_cast<int32_t>(n);
                } else if (verb == "view" && key == "first") {
                    view.entry.common2 = static_cast<int32_t>(n);
                } else if (verb == "view" && key == "second") {
                    view.entry.common3 = static_cast<int32_t>(n);
                } else if (verb == "view" && key == "mirrored") {
                    view.entry.flag = static_cast<uint8_t>(n);
                } else {
                    return Fail(error, number, "unknown key " + key);
                }
            }
            if (verb == "lane") {
                // Default masks wait until all keys are read, since lanes= may follow entry= or
                // exit=. With lanes=3/2 and neither mask given they become 7 and 3.
                if (!entrySet)
                    lane.entryLanes = AllLanes(lane.fromLanes);
                if (!exitSet)
                    lane.exitLanes = AllLanes(lane.toLanes);
                network.laneLinks.push_back(lane);
            } else if (verb == "sign") {
                network.signposts.push_back(sign);
            } else {
                // Kept with road indices, because link ids exist only after Write; Open translates
                // them.
                views.push_back(view);
            }
        } else if (verb == "route") {
            for (size_t w = 1; w < words.size(); ++w) {
                std::string name = words[w];
                RouteStep step;
                // A step is <road>[~][:flags], so b~:0x10 is road b driven backwards with flags
                // 16. The flags are cut off first so that '~' is then the last character. Further
                // route lines extend the same route.
                const size_t colon = name.find(':');
                if (colon != std::string::npos) {
                    if (!Number(name.substr(colon + 1), n))
                        return Fail(error, number, "flags after ':' " + words[w]);
                    step.flags = static_cast<uint32_t>(n);
                    name.erase(colon);
                }
                if (!name.empty() && name.back() == '~') {
                    step.reversed = true;
                    name.pop_back();
                }
                if (!road(name, step.road))
                    return Fail(error, number, "unknown road " + name);
                route.push_back(step);
            }
        } else {
            return Fail(error, number, "unknown statement " + verb);
        }
    }

    // Classes outside the generator's tree join it below the roads.
    for (const mapgen::Road& r : network.roads) {
        bool known = false;
        for (const mapgen::ElementType& type : network.types)
            known = known || type.id == r.type;
        if (known)
            continue;
        // The new class is linked both ways: it names the roads class as its parent and is added
        // to that class's children. Later roads of the same class find it in the list and add
        // nothing.
        network.types.push_back({r.type, mapgen::kTypeRoads, "Road class " + std::to_string(r.type), {}});
        for (mapgen::ElementType& type : network.types)
            if (type.id == mapgen::kTypeRoads)
                type.children.push_back(r.type);
    }
    // The address files need a street: a map of unnamed roads gets one that no road carries.
    if (network.streets.empty())
        network.streets.push_back({"Unnamed", 0, {}});
    // Taken after all statements so that it covers every road. The margin is in microdegrees: 1000
    // is 0.001 degree, about 111 m north to south.
    IntRect bounds = network.Bounds();
    ExpandRect(bounds, {1000, 1000});
    network.cities[0].rect = bounds;
    return true;
}

bool DescribedMap::Write(const std::filesystem::path& hostFolder, std::string* error)
{
    if (!mapgen::WriteTownFolder(network, {}, hostFolder, files, error))
        return false;
    // Has to follow the writing, which fills files.roadIds; after a failed write the route items
    // are left as they were.
    BuildRouteItems();
    return true;
}

// Reads files.roadIds by index without a check, so Write must have succeeded for this description.
// A map that cannot be opened gives a null pointer.
six::RefCntPtr<MapDataset> DescribedMap::Open(const std::wstring& mapPath) const
{
    std::map<int32_t, std::vector<JunctionViewEntry>> byLink;
    for (const ViewSpec& view : views) {
        JunctionViewEntry entry = view.entry;
        // The view is filed under the link of the road it is approached on and carries the link of
        // the road it leads to; views from the same road keep their described order.
        entry.viewId = files.roadIds[size_t(view.toRoad)];
        byLink[files.roadIds[size_t(view.road)]].push_back(entry);
    }
    six::RefCntPtr<MapDataset> dataset(new DescribedDataset(MapFileCache::Create(1024), std::move(byLink)));
    if (!dataset->Open(mapPath, 0))
        return {};
    return dataset;
}

void DescribedMap::BuildRouteItems()
{
    items_.clear();
    // A new list is built rather than the old one changed, so sequences already handed out keep
    // what they were created with.
    auto shared = std::make_shared<SharedItems>();
    for (size_t i = 0; i < route.size(); ++i) {
        const RouteStep& step = route[i];
        const mapgen::Road& r = network.roads[size_t(step.road)];
        // A copy, because a reversed step turns the points around and the network must keep its
        // own order for other steps and side roads.
        std::vector<IntPoint> points = r.points;
        if (step.reversed)
            std::reverse(points.begin(), points.end());
        RouteItem item;
        item.linkId = static_cast<uint32_t>(files.roadIds[size_t(step.road)]);
        double length = 0;
        for (size_t p = 0; p < points.size(); ++p) {
            // Degrees are computed from the rounded integers, so equal points give equal values,
            // which the exact comparison in GetShape relies on.
            const GeoPoint g = MicroDegreesToDegrees(points[p]);
            item.geometry.push_back(g);
            if (p > 0) {
                const GeoPoint& a = item.geometry[p - 1];
                length += GeoDistance(a.x, a.y, g.x, g.y);
            }
        }
        item.x = item.geometry.front().x;
        item.y = item.geometry.front().y;
        item.length = static_cast<uint32_t>(std::lround(length));
        // Seconds at the fixed speed, from the unrounded length: 139 m takes 10 s.
        item.time = static_cast<uint32_t>(std::lround(length / kSpeed));
        // Combines the road's own flag word with the flags of this step, so the same road can
        // carry different flags each time the route uses it.
        item.routeFlags = roadFlags_[size_t(step.road)] | step.flags | (step.reversed ? kItemReversed : 0u);
        items_.push_back(item);

        // The other roads that meet where the item begins; those that can be driven away
        // from there are the junction's branches.
        std::vector<JunctionLink> allowed;
        std::vector<JunctionLink> others;
        std::map<uint32_t, std::vector<GeoPoint>> shapes;
        // The first item has no road leading into it, so its junction lists stay empty.
        if (i > 0) {
            const IntPoint node = points.front();
            for (size_t k = 0; k < network.roads.size(); ++k) {
                // Leaves out the road being entered and the one just driven; neither is a branch,
                // though both touch the node.
                if (int32_t(k) == step.road || int32_t(k) == route[i - 1].road)
                    continue;
                const mapgen::Road& side = network.roads[k];
                // Only the two ends of a side road are compared. A road that passes through the
                // node at an inner point is not found, so a description has to split roads where
                // they meet.
                const bool starts = SamePoint(side.points.front(), node);
                if (!starts && !SamePoint(side.points.back(), node))
                    continue;
                JunctionLink link;
                link.x = item.x;
                link.y = item.y;
                link.linkId = static_cast<uint32_t>(files.roadIds[k]);
                // A road that ends here would be left against its points, hence the reversed flag.
                // If it is two-way it is still allowed; if it is one-way it goes to the others.
                link.routeFlags = roadFlags_[k] | (starts ? 0u : kItemReversed);
                (starts || !side.oneWay ? allowed : others).push_back(link);
                for (const IntPoint& p : side.points)
                    shapes[link.linkId].push_back(MicroDegreesToDegrees(p));
            }
        }
        // The size before the push is this item's index, and since it only grows, each link's list
        // stays ascending as the binary search in GetShape needs.
        shared->itemsOfLink[item.linkId].push_back(shared->items.size());
        shared->items.push_back(item);
        shared->allowed.push_back(std::move(allowed));
        shared->others.push_back(std::move(others));
        shared->branchShapes.push_back(std::move(shapes));
    }
    shared_ = std::move(shared);
}

// Each call gives a new sequence at the first item, all sharing one list; before a successful
// Write the result is null.
RouteItemSequencePtr DescribedMap::MakeRoute() const
{
    if (!shared_)
        return {};
    // The member holds the list under a type that does not show its contents; the cast is valid
    // because BuildRouteItems stores a SharedItems there.
    return RouteItemSequencePtr(new DescribedRoute(std::static_pointer_cast<const SharedItems>(shared_), 0));
}

} // namespace advisortest
