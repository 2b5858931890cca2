// The upper levels of the generated town end to end: runs of roads as optimized links with
// their tables, link nodes and upper nodes, routes built over optimized links, traffic events
// on them, and the other forms the generator writes the set in.
#include <array>
#include <set>
#include <thread>

#include "mapdata/tests/kwa_dataset_fixture.h"

namespace {

// Stands for "none" in two places: the linkValue of a chain entry when the table stores no value,
// and the result of TownRouting::RunOf for a road that is in no run of the level.
constexpr uint32_t kNone = 0xFFFFFFFFu;

// Compares floats exactly, without a tolerance. This works because expected points go through the
// same micro-degree conversion, so a position read from the set has to give the identical value.
bool SamePoint(const GeoPoint& a, const GeoPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

GeoPoint Degrees(const IntPoint& p)
{
    return MicroDegreesToDegrees(p);
}

bool Same(const IntPoint& a, const IntPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

KwaNodeRef RefAt(uint32_t packed, uint16_t level)
{
    // The low half of the packed position is the page, the high half the offset: 0x00050002 gives
    // page 2, offset 5. The level is not part of the packed value and has to come from the caller.
    KwaNodeRef ref;
    ref.page = uint16_t(packed);
    ref.offset = uint16_t(packed >> 16);
    ref.level = level;
    return ref;
}

// The node of the level at the point that holds the link; null when none does.
six::RefCntPtr<KwaNodeAccessor> NodeAt(KwaDataset& set, uint32_t linkId, const GeoPoint& at, uint16_t level)
{
    // LocateLink gets the point, link id, level and radius and fills packedPosition, from which
    // the node is then fetched.
    LinkCandidate c;
    c.queryX = at.x;
    c.queryY = at.y;
    c.linkId = linkId;
    c.level = level;
    c.radius = 100;
    if (!set.LocateLink(c))
        return {};
    auto node = set.GetNode(RefAt(c.packedPosition, level));
    GeoPoint p;
    // The search works with a radius, so its hit is accepted only if the node lies exactly on the
    // point. A link found at its other end therefore gives null, and callers that accept either
    // end have to ask twice.
    if (!node || !node->GetPosition(p.x, p.y) || !SamePoint(p, at))
        return {};
    return node;
}

bool Holds(const KwaNodeAccessor& node, uint32_t linkId, KwaLinkIterator& link)
{
    // On success the iterator stays on the link found, and callers go on to read its length or
    // target from it. After false it is past the node's last link and holds nothing to read.
    for (link.ResetSimple(node, 0, 0); link.IsValid(); link.Next())
        if (link.GetLinkId() == linkId)
            return true;
    return false;
}

// The node's first link other than the one of that id.
bool OtherLink(const KwaNodeAccessor& node, uint32_t linkId, KwaLinkIterator& link)
{
    // As in Holds, the iterator is left on the link found. RouteOver uses that link as the way
    // onto the run or off it, so false means the node offers no such way.
    for (link.ResetSimple(node, 0, 0); link.IsValid(); link.Next())
        if (link.GetLinkId() != linkId)
            return true;
    return false;
}

GeoPoint PositionOf(const KwaNodeAccessor& node)
{
    // The result of GetPosition is not checked here. The point starts as kKwaNoCoordinate, which
    // matches no place in the town, so a position that was not filled in fails the comparison made
    // by the caller.
    GeoPoint p{kKwaNoCoordinate, kKwaNoCoordinate};
    node.GetPosition(p.x, p.y);
    return p;
}

// A run of roads as the town describes it: the roads in the even direction's order with the
// point each starts at in that direction, and the run's end.
struct RoadRun {
    // A default RoadRun means "no run found", which callers detect by the size of roads. In a
    // complete run starts has as many entries as roads, and the last point is kept apart in end:
    // three roads give three starts and one end.
    uint32_t even = 0;
    int32_t level = -1;
    std::vector<uint32_t> roads;
    std::vector<GeoPoint> starts;
    GeoPoint end;
    bool oneWay = false;
};

} // namespace

// Adds to the routing fixture what the upper levels need: rewriting the set in another form,
// reading a run back from the set's chains, and making a three-item route over it. The helpers
// report failure by an empty result, so tests assert on sizes before they index.
class TownLevels : public TownRouting {
protected:
    // Writes the town's routing data set again in another form.
    void Rewrite(const mapgen::RoutingOptions& options)
    {
        // Works on a copy, so files_ keeps its own entries and each Rewrite starts from the same
        // files, whatever form was written before.
        mapgen::MapFiles files = *files_;
        std::vector<std::wstring> old;
        // The names are gathered first and removed in a second loop, because removing an entry
        // here would change the list being walked.
        for (const mapgen::MapFile& file : files.files)
            if (file.name.rfind(options.folder + L"\\", 0) == 0)
                old.push_back(file.name);
        for (const std::wstring& name : old)
            files.Remove(name);
        std::string error;
        ASSERT_TRUE(mapgen::BuildRoutingFiles(*town_, files.roadIds, options, files, &error)) << error;
        // The forms do not all write the same file names, so the folder is cleared first.
        // Otherwise a page file of the former form would stay beside an archive that replaces it.
        std::filesystem::remove_all(KwaFolder());
        ASSERT_TRUE(mapgen::WriteMapFolder(files, root_ / "Town", &error)) << error;
    }

    // Throws for an id without geometry. Tests that erase a road from links_ must therefore work
    // out its run with RunOf before they do so.
    const mapgen::Road& Road(uint32_t id) const { return *links_->roads.at(id); }

    // The even ids of every optimized link holding a road, ascending.
    static std::set<uint32_t> EvenIds(KwaDataset& set)
    {
        std::set<uint32_t> ids;
        // Clearing the lowest bit maps both directions of a link to one id, so 40 and 41 both give
        // 40. The ordered set drops the repeats from the roads of one run and makes the order of
        // runs the same on each call.
        for (int32_t id : files_->roadIds)
            for (uint32_t u : set.GetOptimizedLinks(uint32_t(id)))
                ids.insert(u & ~1u);
        return ids;
    }

    // The run of an optimized link from its chain, the roads' travel direction taken from how
    // they meet (so it holds for chains without positions too).
    RoadRun RunOf(KwaDataset& set, uint32_t even) const
    {
        // Walks the chain's roads end to end. A chain of fewer than two roads comes back without
        // starts, and a chain with a gap comes back as an empty run, so a test's size checks catch
        // both.
        RoadRun run;
        run.even = even;
        run.level = set.GetLevelOfLink(even);
        for (const KwaChainEntry& e : set.GetChain(even))
            run.roads.push_back(e.mapLinkId);
        if (run.roads.size() < 2)
            return run;
        // The first road stands for the whole run here; the test of the runs checks that the
        // others agree with it.
        run.oneWay = Road(run.roads[0]).oneWay;
        const auto& r0 = Road(run.roads[0]).points;
        const auto& r1 = Road(run.roads[1]).points;
        // The first road is driven front to back if its back touches either end of the second.
        // With roads A to B and C to B, the shared point is the first road's back, so the walk
        // starts at A, gives the starts A and B, and ends at C.
        const bool firstForward = Same(r0.back(), r1.front()) || Same(r0.back(), r1.back());
        IntPoint at = firstForward ? r0.front() : r0.back();
        for (uint32_t id : run.roads) {
            const auto& points = Road(id).points;
            // The point is stored before the step to the road's other end, so starts[k] is where
            // road k is entered. The walk itself compares integer points and converts them only
            // for storing.
            run.starts.push_back(Degrees(at));
            if (Same(at, points.front()))
                at = points.back();
            else if (Same(at, points.back()))
                at = points.front();
            else
                return RoadRun{}; // the roads do not meet
        }
        run.end = Degrees(at);
        return run;
    }

    // A two-way run of the level with at least minRoads roads.
    RoadRun TwoWayRun(KwaDataset& set, int32_t level, size_t minRoads = 2) const
    {
        // Returns the match with the lowest even id, so sets with the same ids give the same run.
        // Without a match the run is empty, which callers must check.
        for (uint32_t even : EvenIds(set)) {
            RoadRun run = RunOf(set, even);
            if (run.level == level && !run.oneWay && run.roads.size() >= minRoads)
                return run;
        }
        return RoadRun{};
    }

    // The route search's form of a route onto the run and off it again: a level 0 link
    // leading to the run's start, the optimized link (1000 m in 100 s), a level 0 link
    // leaving its end; the level 0 links with their start nodes.
    RouteItemList RouteOver(KwaDataset& set, const RoadRun& run, bool reverse = false) const
    {
        // An empty list tells the caller that an end node or a neighbouring link was missing; a
        // usable route has exactly three items.
        RouteItemList route;
        const uint32_t id = reverse ? run.even + 1 : run.even;
        // Against the even direction the ends and the outer roads swap places: the route enters at
        // run.end over the last road and leaves at the first start. The id is then the odd one.
        const GeoPoint start = reverse ? run.end : run.starts.front();
        const GeoPoint end = reverse ? run.starts.front() : run.end;
        const uint32_t firstRoad = reverse ? run.roads.back() : run.roads.front();
        const uint32_t lastRoad = reverse ? run.roads.front() : run.roads.back();
        auto s = NodeAt(set, firstRoad, start, 0);
        auto e = NodeAt(set, lastRoad, end, 0);
        if (!s || !e)
            return route;
        KwaLinkIterator link;
        if (!OtherLink(*s, firstRoad, link))
            return route;
        // The link was found from the run's start, so its target is the neighbour on the far side.
        // The first item begins at that neighbour and is driven back towards the run.
        auto before = set.GetNode(link.GetTargetRef());
        RouteItem a(link.GetLinkId(), float(link.GetLength()), 10, 0x08, 0, PositionOf(*before), 36.0f);
        a.node = before->GetRef();
        a.node.linkIndex = -1;
        route.items.push_back(a);
        // 36 km/h is 10 m/s, hence 100 s for 1000 m. Class 4 and flags 0x18 differ from the 10 and
        // 0x08 of the neighbours, so a test can tell which item the expanded roads took them from.
        // No node is set, as the roads' nodes are what BuildRoute has to find.
        RouteItem optimized(id, 1000.0f, 4, 0x18, 0, start, 36.0f);
        route.items.push_back(optimized);
        // Reuses the iterator, which is possible because the first item already holds copies of
        // the id and length.
        if (!OtherLink(*e, lastRoad, link))
            return RouteItemList{};
        RouteItem b(link.GetLinkId(), float(link.GetLength()), 10, 0x08, 0, end, 36.0f);
        b.node = e->GetRef();
        b.node.linkIndex = -1;
        route.items.push_back(b);
        return route;
    }

    // Makes an event with a single location. Its levelWords keep their initial values, which the
    // event tests use as the case where the nodes on the levels are not known beforehand.
    static TrafficEvent EventOn(uint32_t mapLink, const GeoPoint& at, const std::shared_ptr<const uint8_t[]>& record,
                                uint32_t kind)
    {
        TrafficEvent event;
        TrafficLocationItem item;
        item.mapLinkId = mapLink;
        item.x = at.x;
        item.y = at.y;
        event.items.push_back(item);
        event.record = record;
        event.kind = kind;
        return event;
    }

    static std::shared_ptr<const uint8_t[]> Record(uint8_t speed)
    {
        // The array form of shared_ptr frees the byte with delete[]. Tests compare the pointer,
        // not the byte, so a lookup has to return this very record and not an equal copy.
        std::shared_ptr<uint8_t[]> byte(new uint8_t[1]{speed});
        return byte;
    }
};

// Reads each run from the chains and checks it against the road network, then checks every road
// the other way round against the runs found. Both directions of the comparison are needed: the
// first alone would not notice a road missing from its run.
TEST_F(TownLevels, RunsOfRoadsBecomeOptimizedLinksInBothDirections)
{
    // points where roads of each level meet, and how many of the level's roads do
    std::array<std::map<std::pair<float, float>, int>, 4> degree;
    // Each road adds one at both of its ends on every level up to its kind's top level. On a level
    // a dead end thus counts 1, a plain continuation 2 and a crossing 3 or more.
    for (const mapgen::Road& road : town_->roads)
        for (uint32_t level = 0; level <= mapgen::RoadKindOf(road.type).topLevel; ++level)
            for (const IntPoint& p : {road.points.front(), road.points.back()})
                ++degree[level][{Degrees(p).x, Degrees(p).y}];
    auto degreeAt = [&](int32_t level, const GeoPoint& at) { return degree[size_t(level)][{at.x, at.y}]; };
    // The layouts differ in what a chain entry holds, as checked below: 0 has link values and
    // positions, 1 has neither, 2 has positions only. The set goes out of scope at the end of each
    // pass, before the next Rewrite clears the folder.
    for (uint32_t layout : {2u, 0u, 1u}) {
        SCOPED_TRACE(testing::Message() << "layout " << layout);
        mapgen::RoutingOptions options;
        options.o2sLayout = layout;
        Rewrite(options);
        auto set = Open();
        ASSERT_TRUE(set);
        EXPECT_EQ(set->GetO2sKind(), layout);
        std::map<uint32_t, std::vector<uint32_t>> holding; // map link: optimized ids in level order
        std::array<size_t, 4> runs{};
        for (uint32_t even : EvenIds(*set)) {
            SCOPED_TRACE(even);
            const RoadRun run = RunOf(*set, even);
            // Also catches chains whose roads do not meet, since RunOf returns an empty run for
            // them.
            ASSERT_GE(run.roads.size(), 2u);
            ASSERT_EQ(run.starts.size(), run.roads.size()); // each road starts where the last ended
            ASSERT_GE(run.level, 1);
            EXPECT_EQ(set->GetLevelOfLink(even + 1), run.level);
            // Relies on the ASSERT for the level above: the -1 of an empty run would turn into a
            // huge index.
            ++runs[size_t(run.level)];
            const std::vector<KwaChainEntry> forward = set->GetChain(even);
            const std::vector<KwaChainEntry> backward = set->GetChain(even + 1);
            ASSERT_EQ(backward.size(), forward.size());
            const size_t n = forward.size();
            for (size_t k = 0; k < n; ++k) {
                const mapgen::Road& road = Road(run.roads[k]);
                EXPECT_EQ(road.type, Road(run.roads[0]).type);
                EXPECT_EQ(road.oneWay, run.oneWay);
                EXPECT_GE(int32_t(mapgen::RoadKindOf(road.type).topLevel), run.level);
                if (road.oneWay) { // driven in the even direction
                    EXPECT_TRUE(SamePoint(run.starts[k], Degrees(road.points.front())));
                }
                if (k > 0) { // no crossing of the level inside a run
                    // Exactly the two neighbouring roads of the run may end at an inner point. A
                    // third road of the level would make it a crossing, where a run has to stop.
                    EXPECT_EQ(degreeAt(run.level, run.starts[k]), 2);
                }
                EXPECT_EQ(forward[k].linkId, even);
                EXPECT_EQ(backward[k].linkId, even + 1);
                // The odd chain is the even one mirrored: with three roads, backward[0] is
                // roads[2] and backward[2] is roads[0].
                EXPECT_EQ(backward[k].mapLinkId, run.roads[n - 1 - k]);
                EXPECT_EQ(backward[k].linkValue, forward[n - 1 - k].linkValue);
                EXPECT_EQ(forward[k].linkValue != kNone, layout == 0);
                // The point where the k-th road is entered when driving back. With three roads
                // this gives the run's end, then starts[2], then starts[1]; starts[0] is where
                // that drive finishes and so does not occur.
                const GeoPoint back = k == 0 ? run.end : run.starts[n - k];
                if (layout == 1) {
                    EXPECT_EQ(forward[k].x, kKwaNoCoordinate);
                    EXPECT_EQ(backward[k].y, kKwaNoCoordinate);
                } else {
                    EXPECT_TRUE(SamePoint(GeoPoint{forward[k].x, forward[k].y}, run.starts[k])) << k;
                    EXPECT_TRUE(SamePoint(GeoPoint{backward[k].x, backward[k].y}, back)) << k;
                }
                EXPECT_TRUE(set->IsMapLinkOf(run.roads[k], even));
                EXPECT_TRUE(set->IsMapLinkOf(run.roads[k], even + 1));
                // Runs are visited by ascending id, so each road's list grows in that order. The
                // comparison with GetOptimizedLinks further down is of whole vectors and demands
                // the same order.
                holding[run.roads[k]].insert(holding[run.roads[k]].end(), {even, even + 1});
            }
            // Asks for the first road outside the run and stops there, which gives one negative
            // check per run.
            for (int32_t other : files_->roadIds)
                if (std::find(run.roads.begin(), run.roads.end(), uint32_t(other)) == run.roads.end()) {
                    EXPECT_FALSE(set->IsMapLinkOf(uint32_t(other), even));
                    break;
                }
            EXPECT_EQ(set->FirstMapLink(even), run.roads.front());
            EXPECT_EQ(set->FirstMapLink(even + 1), run.roads.back());
            // the optimized links lie in the level's graph, each leaving its own end
            for (const auto& [id, at] : {std::pair{even, run.starts.front()}, std::pair{even + 1, run.end}}) {
                LinkCandidate c;
                c.queryX = at.x;
                c.queryY = at.y;
                c.linkId = id;
                c.level = uint16_t(run.level);
                c.radius = 100;
                ASSERT_TRUE(set->LocateLink(c)) << id;
                EXPECT_TRUE(SamePoint(GeoPoint{c.foundX, c.foundY}, at)) << id;
                KwaLinkIterator link;
                auto node = set->GetNode(RefAt(c.packedPosition, uint16_t(run.level)));
                ASSERT_TRUE(node && Holds(*node, id, link)) << id;
                // Holds left the iterator on the optimized link, so its target must be the
                // opposite end of the run: the end for the even id, the first start for the odd
                // one.
                EXPECT_TRUE(SamePoint(PositionOf(*set->GetNode(link.GetTargetRef())),
                                      id == even ? run.end : run.starts.front()));
            }
        }
        // Without a run on a level the checks above would pass without having looked at it.
        for (uint32_t level = 1; level < 4; ++level)
            EXPECT_GT(runs[level], 0u) << level;
        // every road of an upper level: in exactly the runs of its levels, or a plain link there
        std::array<size_t, 4> plain{};
        for (size_t r = 0; r < town_->roads.size(); ++r) {
            const uint32_t id = uint32_t(files_->roadIds[r]);
            // For a road in no run the lookup in holding creates an empty list, so this also
            // checks that the set reports no optimized links for it.
            EXPECT_EQ(set->GetOptimizedLinks(id), holding[id]) << r;
            for (uint32_t level = 1; level <= mapgen::RoadKindOf(town_->roads[r].type).topLevel; ++level) {
                // The base class function has to be named in full, as the RunOf of this class
                // hides it. It takes a road and a level and gives the even id of the run, while
                // the one here takes that id and gives the roads.
                const bool inRun = TownRouting::RunOf(*set, id, uint16_t(level)) != kNone;
                // A plain link carries the road's own id on the level. Either end of the road may
                // hold it, so both are tried; inside a run neither may, because the optimized link
                // takes the road's place.
                EXPECT_EQ(bool(NodeAt(*set, id, Degrees(town_->roads[r].points.front()), uint16_t(level))) ||
                              bool(NodeAt(*set, id, Degrees(town_->roads[r].points.back()), uint16_t(level))),
                          !inRun)
                    << r << " level " << level;
                plain[level] += !inRun;
            }
        }
        EXPECT_GT(plain[1], 0u);
        EXPECT_GT(plain[2], 0u);
    }
}

// Asks for the link node of every road on the levels 1 to 3 and follows the returned word back to
// a node, which has to be where the road's run starts in the even direction.
TEST_F(TownLevels, LinkNodesOnTheUpperLevels)
{
    auto set = Open();
    ASSERT_TRUE(set);
    std::array<size_t, 4> inRuns{}, outside{};
    for (size_t r = 0; r < town_->roads.size(); ++r) {
        const uint32_t id = uint32_t(files_->roadIds[r]);
        for (uint16_t level = 1; level < 4; ++level) {
            int32_t word = 0;
            ASSERT_TRUE(set->GetLinkNode(id, level, word)) << r;
            const uint32_t even = TownRouting::RunOf(*set, id, level);
            if (even == kNone) {
                // The call succeeds for a road in no run and says so in the word. That includes
                // roads lying on the level as plain links.
                EXPECT_EQ(word, kTrafficNotOnLevel) << r;
                ++outside[level];
                continue;
            }
            // the node holding the optimized link, its position's halves swapped
            const uint32_t packed = (uint32_t(word) >> 16) | (uint32_t(word) << 16);
            // The word has the page in its high half and the offset in its low half, the reverse
            // of what RefAt takes: 0x00020005 becomes 0x00050002, which is page 2, offset 5. The
            // casts to unsigned keep the sign bit from spreading in the right shift.
            auto node = set->GetNode(RefAt(packed, level));
            KwaLinkIterator link;
            ASSERT_TRUE(node && Holds(*node, even, link)) << r << " level " << level;
            EXPECT_TRUE(SamePoint(PositionOf(*node), RunOf(*set, even).starts.front()));
            ++inRuns[level];
        }
    }
    for (uint16_t level = 1; level < 4; ++level) {
        EXPECT_GT(inRuns[level], 0u) << level;
        EXPECT_GT(outside[level], 0u) << level;
    }
    // without the geometry of the run's first road its node is not found
    const RoadRun run = TwoWayRun(*set, 2);
    ASSERT_GE(run.roads.size(), 2u);
    // The run has to be known by now, since RunOf reads the geometry of all its roads. The road
    // asked about below is the second one, whose own geometry is still there.
    links_->roads.erase(run.roads.front());
    int32_t word = 0;
    EXPECT_FALSE(set->GetLinkNode(run.roads[1], 2, word));
}

// Starts at nodes on level 0 and follows GetUpperNode until it gives null, checking that each step
// rises by one level and stays at the same point.
TEST_F(TownLevels, RingNodesClimbToTheTopLevel)
{
    auto set = Open();
    ASSERT_TRUE(set);
    // Points are kept as integer micro-degrees, so roads sharing an end give equal keys without
    // any conversion.
    std::set<std::pair<int32_t, int32_t>> rampEnds, nonStreets;
    for (const mapgen::Road& road : town_->roads)
        for (const IntPoint& p : {road.points.front(), road.points.back()}) {
            if (road.type == mapgen::kTypeRamp)
                rampEnds.insert({p.x, p.y});
            if (road.type != mapgen::kTypeStreet)
                nonStreets.insert({p.x, p.y});
        }
    size_t withUpper = 0, atTop = 0, streetNodes = 0;
    for (size_t r = 0; r < town_->roads.size(); ++r) {
        const mapgen::Road& road = town_->roads[r];
        const IntPoint p = road.points.front();
        // A street may begin on a road of another type, and such a node can exist on higher
        // levels. Only points where nothing but streets end are expected to have no upper node.
        if (road.type == mapgen::kTypeStreet && !nonStreets.count({p.x, p.y})) {
            // a node of streets only exists on no higher level
            auto node = NodeAt(*set, uint32_t(files_->roadIds[r]), Degrees(p), 0);
            ASSERT_TRUE(node);
            EXPECT_FALSE(set->GetUpperNode(node)) << r;
            ++streetNodes;
        }
        if (road.type != mapgen::kTypeRing)
            continue;
        auto node = NodeAt(*set, uint32_t(files_->roadIds[r]), Degrees(p), 0);
        ASSERT_TRUE(node) << r;
        // on level 1 the ring's nodes are those with exits
        auto upper = set->GetUpperNode(node);
        EXPECT_EQ(bool(upper), rampEnds.count({p.x, p.y}) > 0) << r;
        withUpper += bool(upper);
        uint16_t level = 0;
        // The level is counted here and compared with the node's own number, so a step that
        // skipped a level or stayed on one would show. The loop ends when GetUpperNode gives null,
        // leaving the highest level reached.
        while (upper) {
            ++level;
            EXPECT_EQ(upper->GetLevelNumber(), level);
            EXPECT_TRUE(SamePoint(PositionOf(*upper), Degrees(p))) << r << " level " << level;
            EXPECT_GT(upper->GetLinkCount(), 0u);
            upper = set->GetUpperNode(upper);
        }
        atTop += level == 3;
    }
    // Some ring nodes must stop below the top and at least one must reach it; otherwise the climb
    // would have been checked for one outcome only.
    EXPECT_GT(withUpper, atTop);
    EXPECT_GE(atTop, 1u);
    EXPECT_GT(streetNodes, 0u);
}

// Builds a three-item route over a run and compares the roads that replace its middle item one by
// one with the level 0 nodes. The cases spread levels, table layouts, directions and attributes
// over four passes instead of trying every combination.
TEST_F(TownLevels, RoutesOverOptimizedLinksItemByItem)
{
    struct Case {
        int32_t level;
        uint32_t layout;
        bool attributes;
        bool reverse; // over the odd id
    };
    const Case cases[] = {{1, 2, true, false}, {2, 1, true, true}, {2, 0, false, false}, {1, 1, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " layout " << c.layout << " attributes "
                                        << c.attributes << " reverse " << c.reverse);
        mapgen::RoutingOptions options;
        options.o2sLayout = c.layout;
        Rewrite(options);
        auto set = Open();
        ASSERT_TRUE(set);
        // At least three roads, so that one of them has both ends inside the run.
        const RoadRun run = TwoWayRun(*set, c.level, 3);
        ASSERT_GE(run.roads.size(), 3u);
        // the run in travel direction
        std::vector<uint32_t> roads = run.roads;
        std::vector<GeoPoint> starts = run.starts;
        if (c.reverse) {
            std::reverse(roads.begin(), roads.end());
            // With starts A, B, C and end D, the reversed copy without its last element is C, B,
            // and putting the end in front gives D, C, B. A stays out because the reverse drive
            // finishes there.
            starts.assign(run.starts.rbegin(), run.starts.rend() - 1);
            starts.insert(starts.begin(), run.end);
        }
        const uint32_t id = c.reverse ? run.even + 1 : run.even;
        RouteItemList route = RouteOver(*set, run, c.reverse);
        ASSERT_EQ(route.items.size(), 3u);
        // Copies, because BuildRoute changes the list it is given.
        const RouteItem first = route.items[0], last = route.items[2];
        ASSERT_TRUE(set->BuildRoute(route, nullptr, 0, false, false, c.attributes));
        // The optimized item is replaced by one item per road, while the links before and after it
        // stay: a run of four roads gives six items.
        ASSERT_EQ(route.items.size(), roads.size() + 2);
        EXPECT_EQ(route.items.front().linkId, first.linkId);
        EXPECT_EQ(route.items.back().linkId, last.linkId);
        EXPECT_EQ(route.items.back().node, last.node);
        for (size_t k = 0; k < roads.size(); ++k) {
            SCOPED_TRACE(k);
            const RouteItem& item = route.items[k + 1];
            EXPECT_EQ(item.linkId, roads[k]);
            EXPECT_EQ(item.sourceLinkId, id);
            // the node reference walks along level 0
            auto node = NodeAt(*set, roads[k], starts[k], 0);
            ASSERT_TRUE(node);
            EXPECT_EQ(item.node, node->GetRef());
            KwaLinkIterator link;
            ASSERT_TRUE(Holds(*node, roads[k], link));
            EXPECT_EQ(item.length, link.GetLength());
            EXPECT_TRUE(SamePoint(GeoPoint{item.x, item.y}, starts[k]));
            // The length comes from the road's own link, not from the 1000 m of the optimized
            // item, while the speed is that item's: a road of 250 m has to take about 25 s. The
            // tolerance is one second.
            EXPECT_NEAR(double(item.time), item.length / 10.0, 1.0); // 36 km/h
            // Class and flags are handed down from the optimized item; the neighbouring items have
            // other values.
            EXPECT_EQ(item.roadClass, 4);
            EXPECT_EQ(item.flags, 0x18);
            EXPECT_EQ(item.geometry.empty(), !c.attributes);
            if (c.attributes) {
                EXPECT_TRUE(SamePoint(item.geometry.front(), starts[k]));
                // The flags 0x18 shifted down by three are 3, the two lowest bits of the mask. The
                // mask leaves the other bits unchecked.
                EXPECT_EQ(item.routeFlags & 0x80000003u, 0x80000003u); // object word, flags byte bits 3, 4
            }
        }

        // the chain's map links from its first node on level 0
        RouteItemList expanded;
        KwaNodeRef ref = route.items[1].node;
        // The reference goes in as the chain's first node and comes back as the node where the
        // chain ends, which the last check of this pass reads from it.
        ASSERT_TRUE(set->ExpandOptimizedLink(id, ref, expanded));
        ASSERT_EQ(expanded.items.size(), roads.size());
        for (size_t k = 0; k < roads.size(); ++k) {
            EXPECT_EQ(expanded.items[k].linkId, roads[k]) << k;
            EXPECT_EQ(expanded.items[k].length, route.items[k + 1].length) << k;
            EXPECT_TRUE(SamePoint(GeoPoint{expanded.items[k].x, expanded.items[k].y}, starts[k])) << k;
        }
        EXPECT_TRUE(SamePoint(PositionOf(*set->GetNode(ref)), c.reverse ? run.starts.front() : run.end));
    }
}

// Builds a route once so that the set has one to reuse, then offers the same links with a doubled
// time. The times in the result show whether the old tail was taken or a new one computed.
TEST_F(TownLevels, RecalculationReusesATailEndingOnAnOptimizedLink)
{
    auto set = Open();
    ASSERT_TRUE(set);
    const RoadRun run = TwoWayRun(*set, 1, 5);
    ASSERT_GE(run.roads.size(), 5u);
    RouteItemList input = RouteOver(*set, run);
    ASSERT_EQ(input.items.size(), 3u);
    input.items.pop_back(); // the route ends on the run
    // BuildRoute changes its argument, so input keeps the unexpanded form for the later passes.
    RouteItemList built = input;
    ASSERT_TRUE(set->BuildRoute(built, nullptr, 0, false, false, false));
    ASSERT_EQ(built.items.size(), run.roads.size() + 1);
    // the same links again at half the speed: reused, the tail behind the first link keeps its
    // times; rebuilt, it takes the new ones
    for (bool reuse : {true, false}) {
        // The order of the two passes matters. Rebuilding first would leave the doubled times as
        // the route to reuse, and the pass with reuse would then no longer match the times in
        // built.
        RouteItemList again = input;
        again.items[1].time *= 2;
        ASSERT_TRUE(set->BuildRoute(again, nullptr, 0, false, reuse, false));
        ASSERT_EQ(again.items.size(), built.items.size());
        // Starts behind the first link, which was given the same time in both builds and so tells
        // nothing.
        for (size_t k = 1; k < again.items.size(); ++k) {
            EXPECT_EQ(again.items[k].linkId, built.items[k].linkId);
            EXPECT_NEAR(double(again.items[k].time), built.items[k].time * (reuse ? 1.0 : 2.0), 1.0)
                << reuse << " " << k;
        }
    }
}

namespace {

// Iterator on the optimized link leaving its own end of the run on the run's level.
bool OptimizedLinkAt(KwaDataset& set, const RoadRun& run, bool odd, KwaLinkIterator& out)
{
    // The even id leaves from the run's first start and the odd one from its end, so id and point
    // have to be chosen together; NodeAt accepts no other node.
    const uint32_t id = odd ? run.even + 1 : run.even;
    auto node = NodeAt(set, id, odd ? run.end : run.starts.front(), uint16_t(run.level));
    return node && Holds(*node, id, out);
}

// Covers levels 0 to 2, the ones the event tests here count entries on. Called after a removal or
// a failed add, where nothing may be left behind.
void ExpectNoEntries(KwaDataset& set)
{
    for (uint16_t level = 0; level < 3; ++level)
        EXPECT_EQ(set.GetTrafficEntryCount(level), 0u) << "level " << level;
}

} // namespace

// Adds and removes one event per case and checks the entry counts between the two. The cases
// differ in what the event already says about the road's node on each level.
TEST_F(TownLevels, EventsOnRunsAreFiledUnderTheirOptimizedLinks)
{
    auto set = Open();
    ASSERT_TRUE(set);
    // an arterial road inside a run of level 2 and one of level 1
    const RoadRun top = TwoWayRun(*set, 2, 3);
    ASSERT_GE(top.roads.size(), 3u);
    // The second of at least three roads lies inside the run, so neither of its ends is an end of
    // the level 2 run and its node there has to be found by way of the run.
    const uint32_t road = top.roads[1];
    const GeoPoint at = top.starts[1];
    // Indexed by level; element 0 stays empty.
    RoadRun runs[3];
    for (uint16_t level = 1; level < 3; ++level) {
        runs[level] = RunOf(*set, TownRouting::RunOf(*set, road, level));
        ASSERT_GE(runs[level].roads.size(), 2u) << level;
    }
    enum Words { kUnknown, kFromLinkNode, kNotAbove0 };
    struct Case {
        Words words;
        uint32_t kind;
    };
    const Case cases[] = {{kUnknown, 0}, {kUnknown, 1}, {kFromLinkNode, 0}, {kFromLinkNode, 2}, {kNotAbove0, 0}};
    const auto record = Record(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "words " << c.words << " kind " << c.kind);
        TrafficEvent event = EventOn(road, at, record, c.kind);
        for (uint16_t level = 0; level < 3; ++level) {
            if (c.words == kFromLinkNode) {
                // Fills the words from the set itself, level 0 included, so that the event arrives
                // with its nodes already known.
                ASSERT_TRUE(set->GetLinkNode(road, level, event.items[0].levelWords[level]));
            }
            if (c.words == kNotAbove0 && level > 0)
                event.items[0].levelWords[level] = kTrafficNotOnLevel;
        }
        ASSERT_TRUE(set->AddTrafficEvent(event));
        EXPECT_EQ(set->GetTrafficEntryCount(0), 2u); // the road and its reverse entry
        for (uint16_t level = 1; level < 3; ++level) {
            if (c.words == kNotAbove0) {
                EXPECT_EQ(set->GetTrafficEntryCount(level), 0u);
                continue;
            }
            // both ids of the run are attached, each with its reverse entry: an event of one
            // direction reaches both directions of the optimized link
            EXPECT_EQ(set->GetTrafficEntryCount(level), 4u) << level;
            for (bool odd : {false, true}) {
                KwaLinkIterator link;
                ASSERT_TRUE(OptimizedLinkAt(*set, runs[level], odd, link)) << level;
                // Asks with each of the three numbers, whatever the kind of the event, and expects
                // the same record each time.
                for (uint32_t asked = 0; asked < 3; ++asked)
                    EXPECT_EQ(set->GetTrafficAttribute(link, asked), record) << level << odd << asked;
            }
        }
        ASSERT_TRUE(set->RemoveTrafficEvent(event));
        ExpectNoEntries(*set);
    }

    // two roads of one run attach its optimized link once; an item that fails leaves nothing
    TrafficEvent pair = EventOn(road, at, record, 0);
    // Starts as a copy of the first item, so that only the road and its point need changing.
    pair.items.push_back(pair.items[0]);
    pair.items[1].mapLinkId = top.roads[2];
    pair.items[1].x = top.starts[2].x;
    pair.items[1].y = top.starts[2].y;
    ASSERT_TRUE(set->AddTrafficEvent(pair));
    // Two roads of one run still give 4 entries, two ids with a reverse entry each, and not 8.
    EXPECT_EQ(set->GetTrafficEntryCount(1), 4u);
    EXPECT_EQ(set->GetTrafficEntryCount(2), 4u);
    ASSERT_TRUE(set->RemoveTrafficEvent(pair));
    ExpectNoEntries(*set);
    TrafficLocationItem bad = pair.items[0];
    bad.mapLinkId = 1; // no road has it
    bad.x += 1;
    bad.y += 1;
    pair.items.push_back(bad);
    // The bad item comes last, after two that can be attached. The failed add must therefore take
    // back the entries already made for those two.
    EXPECT_FALSE(set->AddTrafficEvent(pair));
    ExpectNoEntries(*set);
}

// Shows the second way to a run's node: with the first road's geometry gone, adding an event fails
// until a route over the run has been built.
TEST_F(TownLevels, EventsFindRunsThroughTheSavedRouteAndUpperNodes)
{
    auto set = Open();
    ASSERT_TRUE(set);
    // a run that is the same on levels 1 and 2
    RoadRun run;
    for (uint32_t even : EvenIds(*set)) {
        const RoadRun two = RunOf(*set, even);
        if (two.level != 2 || two.oneWay)
            continue;
        // Looks up the level 1 run of the same first road. Equal road lists mean that both runs
        // start at the same point, so one route can lead to the nodes on both levels.
        const RoadRun one = RunOf(*set, TownRouting::RunOf(*set, two.roads[0], 1));
        if (one.roads == two.roads && one.level == 1) {
            run = one;
            break;
        }
    }
    ASSERT_GE(run.roads.size(), 2u);
    const uint32_t first = run.roads.front();
    const auto record = Record(0);
    const TrafficEvent event = EventOn(first, run.starts.front(), record, 0);
    // without the first road's geometry the run's node is found only through a route over it
    const mapgen::Road* geometry = links_->roads.at(first);
    links_->roads.erase(first);
    EXPECT_FALSE(set->AddTrafficEvent(event));
    ExpectNoEntries(*set);
    // Still possible without the geometry, as RouteOver takes its points from the run found
    // earlier and its nodes from the set.
    RouteItemList route = RouteOver(*set, run);
    ASSERT_EQ(route.items.size(), 3u);
    ASSERT_TRUE(set->BuildRoute(route, nullptr, 0, false, false, false));
    ASSERT_TRUE(set->AddTrafficEvent(event));
    for (uint16_t level = 1; level < 3; ++level) {
        // Copies the known run and replaces just the id and level. RunOf cannot be used here,
        // because it would look up the erased road and throw.
        RoadRun onLevel = run;
        onLevel.even = TownRouting::RunOf(*set, first, level);
        onLevel.level = level;
        KwaLinkIterator link;
        ASSERT_TRUE(OptimizedLinkAt(*set, onLevel, false, link)) << level;
        EXPECT_EQ(set->GetTrafficAttribute(link, 0), record) << level;
    }
    // removal takes no saved route: it finds the run's node by the road's geometry
    links_->roads[first] = geometry;
    ASSERT_TRUE(set->RemoveTrafficEvent(event));
    ExpectNoEntries(*set);
}

// One thread builds the same route repeatedly while another adds and removes events. Every built
// route is compared with a reference made beforehand, and in the end no traffic entry may remain.
TEST_F(TownLevels, EventsWhileRoutesAreBuilt)
{
    auto set = Open();
    ASSERT_TRUE(set);
    const RoadRun run = TwoWayRun(*set, 1, 3);
    ASSERT_GE(run.roads.size(), 3u);
    // a long route: the way over the run again and again
    const RouteItemList once = RouteOver(*set, run);
    ASSERT_EQ(once.items.size(), 3u);
    RouteItemList input;
    // Gives 120 items, 40 of them optimized links, so that a build takes long enough for events to
    // fall into it.
    for (int i = 0; i < 40; ++i)
        input.items.insert(input.items.end(), once.items.begin(), once.items.end());
    RouteItemList reference = input;
    ASSERT_TRUE(set->BuildRoute(reference, nullptr, 0, false, false, true));
    const auto record = Record(5);
    std::atomic<bool> building{true};
    std::atomic<int> wrongRoutes{0}, failedEvents{0}, events{0};
    std::thread builder([&] {
        for (int i = 0; i < 20; ++i) {
            // A fresh copy for each build, as BuildRoute expands its argument in place.
            RouteItemList route = input;
            if (!set->BuildRoute(route, nullptr, 0, false, false, true) ||
                route.items.size() != reference.items.size()) {
                ++wrongRoutes;
                // Lists of different length cannot be compared item by item, so the pass ends here
                // after counting one failure.
                continue;
            }
            for (size_t k = 0; k < route.items.size(); ++k) {
                const RouteItem &a = route.items[k], &b = reference.items[k];
                // Times are compared exactly, since the same input must give the same arithmetic
                // whatever the other thread does.
                if (a.linkId != b.linkId || !(a.node == b.node) || a.length != b.length || a.time != b.time ||
                    a.geometry.size() != b.geometry.size())
                    ++wrongRoutes;
            }
        }
        // Has to be set on the way out, since the other thread goes on until it sees it.
        building = false;
    });
    // events copy the current route while it is built
    std::thread adder([&] {
        // Runs until the builder is done, but at least ten times. A count above ten afterwards
        // therefore shows that the builder was still at work after the first ten events.
        for (int i = 0; building || i < 10; ++i) {
            const size_t k = size_t(i) % run.roads.size();
            const TrafficEvent event = EventOn(run.roads[k], run.starts[k], record, uint32_t(i % 3));
            // The removal is skipped when the add fails, so a pass counts at most one failure.
            // Each event is taken off again before the next, which is why no entries may be left
            // at the end.
            if (!set->AddTrafficEvent(event) || !set->RemoveTrafficEvent(event))
                ++failedEvents;
            ++events;
        }
    });
    builder.join();
    adder.join();
    EXPECT_EQ(wrongRoutes.load(), 0);
    EXPECT_EQ(failedEvents.load(), 0);
    EXPECT_GT(events.load(), 10);
    ExpectNoEntries(*set);
    const RouteItemList last = set->GetCurrentRoute();
    ASSERT_EQ(last.items.size(), reference.items.size());
    // Item 1 is the first road of the run, so the saved route keeps the expanded form together
    // with the optimized link each road came from.
    EXPECT_EQ(last.items[1].sourceLinkId, run.even);
}

TEST_F(TownLevels, OtherFormsOfTheSetGiveTheSameAnswers)
{
    // What a set is asked in every form: chains by optimized id, link nodes as four words per road
    // in the order of roadIds, and the built routes of both levels one after the other.
    struct Answers {
        std::map<uint32_t, std::vector<std::tuple<uint32_t, float, float>>> chains;
        std::vector<int32_t> linkNodes;
        std::vector<RouteItem> routes;
    };
    auto answers = [&](KwaDataset& set, Answers& out) {
        for (uint32_t even : EvenIds(set))
            for (uint32_t id : {even, even + 1})
                for (const KwaChainEntry& e : set.GetChain(id))
                    out.chains[id].emplace_back(e.mapLinkId, e.x, e.y);
        for (int32_t id : files_->roadIds)
            for (uint16_t level = 0; level < 4; ++level) {
                int32_t word = 0;
                // A failed lookup is recorded as 0x7FFFFFFF instead of being left out, so the list
                // keeps its positions and a failure shows up in the comparison.
                out.linkNodes.push_back(set.GetLinkNode(uint32_t(id), level, word) ? word : 0x7FFFFFFF);
            }
        for (int32_t level : {1, 2}) {
            // TwoWayRun picks the matching run with the lowest id, so forms with equal ids are
            // asked about the same run.
            RouteItemList route = RouteOver(set, TwoWayRun(set, level, 3));
            ASSERT_EQ(route.items.size(), 3u);
            ASSERT_TRUE(set.BuildRoute(route, nullptr, 0, false, false, true));
            out.routes.insert(out.routes.end(), route.items.begin(), route.items.end());
        }
    };
    auto set = Open();
    ASSERT_TRUE(set);
    Answers expected;
    answers(*set, expected);
    ASSERT_FALSE(expected.chains.empty());
    // Released before the first Rewrite removes the folder the set was opened from.
    set.Reset();

    // route flag bits 2 to 4: street flag, street codes 1 and 2
    auto streetBits = [&](KwaDataset& s, int16_t type) {
        // Judges by the first road of the type. A missing road or a failed lookup gives 99, which
        // three bits cannot hold, so it matches none of the expected values.
        for (size_t r = 0; r < town_->roads.size(); ++r)
            if (town_->roads[r].type == type) {
                JunctionLink info;
                const GeoPoint start = Degrees(town_->roads[r].points.front());
                return s.GetLinkInfo(uint32_t(files_->roadIds[r]), start, info) ? (info.routeFlags >> 2) & 7u : 99u;
            }
        return 99u;
    };
    struct Form {
        const char* name;
        bool stored, sfs, street;
    };
    const Form forms[] = {{"stored pages", true, false, false},
                          {"archive", false, true, false},
                          {"street attributes", false, false, true},
                          {"all three", true, true, true}};
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        mapgen::RoutingOptions options;
        options.storedPages = f.stored;
        options.sfsArchive = f.sfs;
        options.streetAttributes = f.street;
        Rewrite(options);
        // With the archive the page file is no longer a file of its own in the folder, which shows
        // that the other form was really written.
        EXPECT_EQ(std::filesystem::exists(KwaFolder() / "Town0.kwa"), !f.sfs);
        auto form = Open();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->HasStreetAttributes(), f.street);
        Answers got;
        answers(*form, got);
        EXPECT_EQ(got.chains, expected.chains);
        EXPECT_EQ(got.linkNodes, expected.linkNodes);
        // Has to hold before the loop, which indexes both lists with one counter.
        ASSERT_EQ(got.routes.size(), expected.routes.size());
        for (size_t k = 0; k < got.routes.size(); ++k) {
            const RouteItem &a = got.routes[k], &b = expected.routes[k];
            EXPECT_EQ(a.linkId, b.linkId) << k;
            EXPECT_EQ(a.node, b.node) << k;
            EXPECT_EQ(a.length, b.length) << k;
            EXPECT_EQ(a.time, b.time) << k;
            EXPECT_TRUE(SamePoint(GeoPoint{a.x, a.y}, GeoPoint{b.x, b.y})) << k;
            EXPECT_EQ(a.geometry.size(), b.geometry.size()) << k;
            // Compared in full, so street attributes must leave the flags of these route items as
            // they were, although GetLinkInfo reports them below.
            EXPECT_EQ(a.routeFlags, b.routeFlags) << k;
        }
        // named one-lane streets: flag and code 1; unnamed one-lane ramps: code 1 only
        EXPECT_EQ(streetBits(*form, mapgen::kTypeStreet), f.street ? 3u : 0u);
        EXPECT_EQ(streetBits(*form, mapgen::kTypeRamp), f.street ? 2u : 0u);
        // Arterials have the flag and code 2, binary 101, which is 5.
        EXPECT_EQ(streetBits(*form, mapgen::kTypeArterial), f.street ? 5u : 0u);
    }
}

// Repeats the basic checks on towns of 10, 60 and 3000 segments: four levels, agreement between
// roads and their optimized links, and a way up to the top level from the ring.
TEST_F(TownLevels, TownsOfOtherSizesGetJoinedLevels)
{
    for (uint32_t segments : {10u, 60u, 3000u}) {
        SCOPED_TRACE(segments);
        const mapgen::RoadNetwork town = mapgen::MakeTown(5, segments);
        // A folder per size keeps the towns apart, since all three are written under the same
        // root.
        const std::string folder = "Size" + std::to_string(segments);
        mapgen::MapFiles files;
        std::string error;
        ASSERT_TRUE(mapgen::WriteTownFolder(town, mapgen::WithRouting(), root_ / folder, files, &error)) << error;
        // Widens the name character by character, which is correct because it consists of plain
        // ASCII letters and digits.
        auto set = OpenKwaDataset(L"\\" + std::wstring(folder.begin(), folder.end()) + L"\\kwa\\Town.rd", nullptr);
        ASSERT_TRUE(set);
        ASSERT_EQ(set->GetLevelCount(), 4u);
        size_t atTop = 0;
        for (size_t r = 0; r < town.roads.size(); ++r) {
            const uint32_t id = uint32_t(files.roadIds[r]);
            // Checks that the two lookups agree: a link listed for a road must in turn name that
            // road as one of its own.
            for (uint32_t u : set->GetOptimizedLinks(id))
                EXPECT_TRUE(set->IsMapLinkOf(id, u)) << r;
            if (town.roads[r].type != mapgen::kTypeRing)
                continue;
            auto node = NodeAt(*set, id, Degrees(town.roads[r].points.front()), 0);
            ASSERT_TRUE(node) << r;
            // Stays 0 when the node has no upper node at all, so such ring nodes do not count as
            // reaching the top.
            uint16_t level = 0;
            for (auto up = set->GetUpperNode(node); up; up = set->GetUpperNode(up))
                level = up->GetLevelNumber();
            atTop += level == 3;
        }
        // The smallest town too must have a ring node that can be followed through all levels up
        // to 3.
        EXPECT_GE(atTop, 1u);
    }
}
