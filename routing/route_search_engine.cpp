/*
 * Sets up and drives a two-ended route search: one search grows a tree back from the destination,
 * and a second runs forward from the start until the two meet. SetNetwork must have supplied a
 * network first, since the level tables and open lists hang on it. Calculate then locates both
 * ends, picks how many levels to climb, seeds and builds the destination tree or takes over the
 * earlier one, and runs the forward search. The tree outlives the call in tree_, so its validity
 * flags decide what the next calculation may skip. SetNetwork, Reset and Calculate take the same
 * lock.
 */
#include "routing/route_search_engine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "routing/route_search_internal.h"
#include "routing/search_modes.h"

using namespace search_internal;

namespace {

// Straight-line distance in metres below which a route is searched on level 0 only.
constexpr float kSingleLevelDistance = 10000.0f;

} // namespace

// Applying the function twice gives the word back. For example 0x00001200 (bit 12 set, code 1)
// becomes 0x08002600: bit 12 moves to bit 13, bit 27 turns on and the code becomes 3.
uint32_t ReverseAttributeWord(uint32_t word)
{
    // The fields rewritten below are zeroed first, because they are put back with OR and an old
    // bit left standing would survive. Bits outside these fields pass through unchanged.
    uint32_t out = word & ~(0x00FFF000u | (1u << 27) | (3u << 9));
    for (uint32_t bit = 12; bit < 24; bit += 2) {
        out |= ((word >> bit) & 1u) << (bit + 1);
        out |= ((word >> (bit + 1)) & 1u) << bit;
    }
    out |= (word ^ (1u << 27)) & (1u << 27);
    uint32_t code = (word >> 9) & 3u;
    // Codes 0 and 2 read the same in both directions and stay as they are.
    if (code == 1)
        code = 3;
    else if (code == 3)
        code = 1;
    return out | (code << 9);
}

AttributeRecord MakeAttributeRecord(uint32_t classWord, uint32_t directionCode)
{
    AttributeRecord r;
    const uint8_t roadClass = uint8_t(RoadClassOf(classWord));
    r.bytes[0] = roadClass;
    r.bytes[1] = uint8_t(roadClass | (classWord & 0xE0));
    // The direction takes bits 0 and 1, bit 2 stays zero, and bits 8 to 12 of the class word move
    // to bits 3 to 7. A class word of 0x0300 with direction 1 gives (3 << 3) | 1 = 0x19.
    r.bytes[2] = uint8_t((directionCode & 3) | (((classWord >> 8) & 0x1F) << 3));
    return r;
}

RouteLinkItem MakeRouteLinkItem(int32_t linkId, float length, const AttributeRecord& record, const GeoPoint& position,
                                float speed)
{
    RouteLinkItem item;
    item.x = position.x;
    item.y = position.y;
    item.linkId = uint32_t(linkId);
    // The test also turns a NaN length into 0; fractions of a metre are cut off.
    item.length = length > 0 ? uint32_t(length) : 0;
    // The factor 3.6 turns metres over km/h into seconds: 100 m at 50 km/h is 7.2 s, stored as 7.
    // A speed of zero or less gives time 0 instead of a division by zero.
    const double seconds = speed > 0 ? double(length) / double(speed) * 3.6 : 0.0;
    // The upper limit keeps the conversion defined, as a double beyond the range of uint32_t must
    // not be cast to it.
    item.time = seconds > 0 && seconds < 4294967295.0 ? uint32_t(seconds) : 0;
    item.roadClass = record.bytes[0];
    item.flags = record.bytes[1];
    item.streetAttributes = record.bytes[2];
    item.node.page = 0xFFFF;
    item.node.offset = 0xFFFF;
    item.node.linkIndex = -1;
    item.node.level = 0;
    return item;
}

// The result is empty when the engine's own storage cannot be allocated, so callers have to test
// it.
RouteSearchEnginePtr CreateRouteSearchEngine()
{
    return RouteSearchEnginePtr(new (std::nothrow) RouteSearchEngine());
}

// Orders by bytes, low byte first, element before index. Element 0x0100 therefore sorts before
// 0x0001, and walking an AccessSet does not follow numeric order. Two keys are equivalent only
// when both fields match.
bool RouteSearchEngine::AccessKey::operator<(const AccessKey& o) const
{
    const uint8_t a[4] = {uint8_t(element), uint8_t(element >> 8), uint8_t(index), uint8_t(index >> 8)};
    const uint8_t b[4] = {uint8_t(o.element), uint8_t(o.element >> 8), uint8_t(o.index), uint8_t(o.index >> 8)};
    return std::lexicographical_compare(a, a + 4, b, b + 4);
}

RouteSearchEngine::RouteSearchEngine()
{
    route_.items.reserve(4096);
    buffer_.items.reserve(4096);
    scratch1_.items.reserve(512);
    scratch2_.items.reserve(64);
    meetingLink_ = InvalidRef();
    tree_.previousMeeting = InvalidRef();
    route_.status = 0;
    buffer_.status = 0;
}

RouteSearchEngine::~RouteSearchEngine()
{
    if (levels_)
        ClearOpenLists();
}

// Precondition: levels_ is set. It is null until a network is given, so callers check it first.
void RouteSearchEngine::ClearOpenLists()
{
    for (LabelHeap& heap : levels_->heaps)
        heap.Clear();
}

void RouteSearchEngine::SetNetwork(std::shared_ptr<RoutingNetwork> network)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Setting the same network again keeps the destination tree and the held links.
    if (network == network_)
        return;
    if (levels_)
        ClearOpenLists();
    network_ = std::move(network);
    // From here to the cleared upper links, everything read from the former network is dropped:
    // handles, listings, decoded links and road identity answers would otherwise be used against
    // the new one.
    levels_.reset();
    current_.Reset();
    currentStale_ = false;
    expandLinks_.Reset();
    climbLinks_.Reset();
    pendingClimb_.facts = 0;
    lowerListing_.Reset();
    upperListing_.Reset();
    for (RoutingLinkPtr& link : readThroughLinks_)
        link.Reset();
    readThroughListing_.Reset();
    cache_.reset();
    sameRoads_.clear();
    for (RoutingLinkPtr& upper : upperLinks_)
        upper.Reset();
    // With a null network this stays false and levels_ stays null, and Calculate then answers
    // kSearchNoStartRoad.
    keepIndexes_ = network_ && network_->GetData() != nullptr;
    if (network_) {
        levels_ = std::make_unique<SearchLevels>(network_);
        if (KwaDataset* data = network_->GetData())
            data->SetRouteFlagReversal(&ReverseAttributeWord);
    }
    // The kept tree refers to links of the former network; this flag makes IsTreeReusable refuse
    // it.
    tree_.rebuildNeeded = true;
}

size_t RouteSearchEngine::GetDecodedBytes() const
{
    if (!network_)
        return 0;
    // Borrowing takes the cache out of the network's store, so it has to go back after the reading
    // for the next calculation to find its links.
    std::unique_ptr<ExpansionCache> cache = network_->GetExpansionCaches().Borrow();
    const size_t bytes = cache->GetBytes();
    network_->GetExpansionCaches().GiveBack(std::move(cache));
    return bytes;
}

// The leading :: selects the free function of the same name; without it the member would call
// itself without end. The same holds for the method below.
void RouteSearchEngine::CostModelFromOptions(RouteCostModel& out, const RouteOptions& options)
{
    ::CostModelFromOptions(out, options);
}

void RouteSearchEngine::OptionsFromCostModel(RouteOptions& out, const RouteCostModel& model)
{
    ::OptionsFromCostModel(out, model);
}

// Drops search state and results but keeps the network, cost model and listener, so Calculate can
// follow directly. It will build a new destination tree, because the old one is marked invalid.
void RouteSearchEngine::Reset()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    tree_.valid = false;
    assembled_ = false;
    for (SearchNodeTable& t : tree_.tables)
        t.Clear();
    if (levels_) {
        for (SearchNodeTable& t : levels_->tables)
            t.Clear();
        ClearOpenLists();
        for (auto& cursor : levels_->cursors)
            if (cursor)
                cursor->GetMap().clear();
    }
    forwardMaps_.Clear();
    backwardMaps_.Clear();
    spareMaps_.Clear();
    route_.items.clear();
    // clear() alone keeps the capacity; this asks for the memory back, which the library may
    // decline.
    route_.items.shrink_to_fit();
    startCandidates_.clear();
    startCandidates_.shrink_to_fit();
    startAccess_.clear();
    destinationAccess_.clear();
    timeTotal_ = 0;
    lengthTotal_ = 0;
    scratch1_.items.clear();
    scratch2_.items.clear();
}

// With levelCount_ 2, levels 0 and 1 come from the tree and level 2 from the tables in levels_.
// With levelCount_ 0 the tree's first table serves whatever level is asked for.
SearchNodeTable& RouteSearchEngine::TreeTable(uint32_t level)
{
    // The top level's entries of the backward search stay in the engine's table.
    if (level < 3 && level < levelCount_)
        return tree_.tables[level];
    if (levelCount_ == 0)
        return tree_.tables[0];
    return levels_->tables[level];
}

uint32_t RouteSearchEngine::SearchMode() const
{
    return uint32_t(CollapsedMode(costModel_.transportMode));
}

// Returns the index of the top level to use, not a number of levels, so 0 means level 0 alone. The
// rules can only lower the value, so their order does not matter. With five levels and 60 km the
// start value 4 is capped to 2, and to 1 if the first speed table entry is 10. Calculate must set
// requestKind_ and perLinkSpeed_ beforehand.
uint32_t RouteSearchEngine::ChooseLevelCount(float d) const
{
    const uint16_t count = network_->GetLevelCount();
    uint32_t levels = count > 0 ? count - 1u : 0u;
    const auto cap = [&](uint32_t c) { levels = std::min(levels, c); };
    // Below 10 km the first level's roads rarely hold the shortest route, and the links
    // within reach are few enough to search on level 0 alone.
    if (d < kSingleLevelDistance)
        return 0;
    if (d < 40000.0f)
        cap(1);
    if (d < 250000.0f)
        cap(2);
    if (costModel_.speedTable[0] == 10)
        cap(d < 80000.0f ? 1 : 2);
    if (costModel_.allClasses && d < 1000000.0f)
        cap(2);
    if (requestKind_ != 1 && perLinkSpeed_ == 1)
        cap(2);
    for (size_t i : {size_t(0), size_t(16), size_t(17)})
        if (double(costModel_.preferenceMultipliers[i]) < 0.35)
            cap(2);
    if (costModel_.GetDistanceWeight() > 0.9f)
        cap(2);
    // The tree has three tables for the levels below the top, so the top level can be at most 3.
    return std::min<uint32_t>(levels, 3);
}

// The tree must have been built for the same destination, cost model and level count. The start
// may lie up to a fifth farther out than the tree's distance: a tree made for 50 km serves starts
// up to 60 km away.
bool RouteSearchEngine::IsTreeReusable(uint32_t levels, float d, const RoutePoint& destination) const
{
    return !tree_.rebuildNeeded && levels > 0 && levels == tree_.levelCount && tree_.valid &&
           costModel_ == tree_.costModel && destination == tree_.destination && d <= 1.2f * tree_.distance &&
           d >= kSingleLevelDistance;
}

void RouteSearchEngine::SetSwitchDistances()
{
    struct Row {
        float t0, n0, t1, n1, t2, n2;
    };
    static constexpr Row kRows[4] = {{150, 500, 600, 500, 1200, 750},
                                     {120, 300, 600, 300, 1000, 600},
                                     {100, 200, 400, 200, 900, 500},
                                     {120, 300, 400, 300, 1000, 600}};
    const int32_t type = costModel_.routeType;
    // Route types outside 0 to 2 fall back to the last row, which also keeps the index within the
    // table.
    const Row& row = kRows[type >= 0 && type <= 2 ? type : 3];
    tree_.costThreshold[0] = row.t0;
    tree_.countThreshold[0] = row.n0;
    tree_.costThreshold[1] = row.t1;
    tree_.countThreshold[1] = row.n1;
    // With three levels or fewer the third pair of thresholds keeps its earlier values.
    if (network_->GetLevelCount() > 3) {
        tree_.costThreshold[2] = row.t2;
        tree_.countThreshold[2] = row.n2;
    }
}

int32_t RouteSearchEngine::Calculate(const RoutePoint& start, const RoutePoint& destination,
                                     const RouteSearchRequest& request)
{
    // The lock is held during the listener's callbacks; being recursive, it lets a callback on
    // this thread call a locking method without deadlock.
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Equal ends on a link are a route of no length along it (the start seeding counts the
    // destination as ahead): a car standing at its destination has reached it, it is not
    // cut off from it. Equal ends off every link still cannot be told apart.
    if (start == destination && start.link == -1)
        return kSearchSamePoints;
    if (!network_ || !levels_)
        return kSearchNoStartRoad;
    perLinkSpeed_ = request.perLinkSpeed;
    // The least cost per metre is worked out again only when the cost model or speed flag has
    // changed. The new stamp then sets link costs kept under the former model apart from the new
    // ones.
    if (!goalModel_ || !(*goalModel_ == costModel_) || goalPerLinkSpeed_ != perLinkSpeed_) {
        goalModel_ = std::make_unique<RouteCostModel>(costModel_);
        goalPerLinkSpeed_ = perLinkSpeed_;
        goalPerMetre_ = LeastCostPerMetre();
        costStamp_ = NewCostStamp();
    }
    // The network's decoded links serve this calculation and go back for the next one.
    struct CacheLoan {
        RouteSearchEngine& engine;
        // Running as a destructor, this covers every return below. The loan is declared after the
        // guard and so ends first, which gives the cache back while the lock is still held.
        ~CacheLoan()
        {
            if (engine.cache_ && engine.network_)
                engine.network_->GetExpansionCaches().GiveBack(std::move(engine.cache_));
        }
    } loan{*this};
    if (keepIndexes_ && !cache_)
        cache_ = network_->GetExpansionCaches().Borrow();
    requestKind_ = request.kind;
    completion1_ = request.completion1;
    completion2_ = request.completion2;
    // Each calculation starts from the same factor, so equal requests give equal routes.
    stoppingFactor_ = 1.2f;
    // A route of an earlier calculation is not this one's: type 0 would hand it out again.
    route_.items.clear();
    assembled_ = false;
    startCandidates_.clear();
    settledCount_ = 0;
    if (listener_)
        listener_->OnProgress(1);

    LinkCandidate startCandidate;
    if (!LocateLink(start, startCandidate)) {
        tree_.valid = false;
        return kSearchNoStartRoad;
    }
    const float d = Distance(start.position, destination.position);
    uint32_t levels = ChooseLevelCount(d);
    levelCount_ = levels;
    const bool reuse = request.reuseAllowed && IsTreeReusable(levels, d, destination);
    network_->Configure(levels, reuse);

    RoutingLinkPtr startLink = network_->GetLink(CandidateRef(startCandidate));
    if (!startLink) {
        tree_.valid = false;
        return kSearchNoStartRoad;
    }
    tree_.startRef = startLink->GetLinkRef();
    startFoundRef_ = tree_.startRef;
    startAccess_.clear();
    if (ListsAsShared(costModel_.transportMode) && IsRestrictedManoeuvre(*startLink, start.link))
        startAccess_ = BuildAccessSet(*startLink);

    RoutingLinkPtr destLink;
    // The tree's own reference spares a new location of the same link. A link of -1 means none and
    // never matches; if the handle cannot be had, the destination is located as usual.
    if (destination.link != -1 && destination.link == tree_.destination.link && !tree_.rebuildNeeded)
        destLink = network_->GetLink(tree_.destinationRef);
    if (!destLink) {
        LinkCandidate destCandidate;
        if (!LocateLink(destination, destCandidate)) {
            tree_.valid = false;
            return kSearchNoDestinationRoad;
        }
        destLink = network_->GetLink(CandidateRef(destCandidate));
    }
    if (!destLink) {
        tree_.valid = false;
        return kSearchNoDestinationRoad;
    }
    zones_.FindZones(start.position.x, start.position.y, destination.position.x, destination.position.y);
    tree_.destinationRef = destLink->GetLinkRef();
    destinationFoundRef_ = tree_.destinationRef;
    current_ = network_->GetLink(tree_.destinationRef);
    currentRef_ = tree_.destinationRef;
    currentStale_ = false;
    destinationAccess_.clear();
    if (ListsAsShared(costModel_.transportMode) && IsRestrictedManoeuvre(*destLink, destination.link))
        destinationAccess_ = BuildAccessSet(*destLink);

    searchBound_ = SearchBound(costModel_, d);
    // Written as a negation so that NaN is replaced too, which a test for <= 0 would let through.
    if (!(searchBound_ > 0))
        searchBound_ = 1;
    lastPercent_ = 1;
    tree_.anchorFlag = true;
    tree_.costAtAnchor = InfiniteCost();
    tree_.start = start;
    start_ = start;
    destination_ = destination;
    // A degree of longitude shrinks with the cosine of the latitude: at 60 degrees it spans half
    // of what it does at the equator. Index 0 is the start, 1 the destination.
    for (size_t i = 0; i < 2; ++i)
        goalScale_[i] = std::cos(double((i ? destination : start).position.y) * kDegToRad) * kDegToRad * kEarthRadius;
    tree_.anchorElement = -1;
    retryLevel_ = -1;
    tree_.sameLink = false;
    expansions_ = 0;
    met_ = false;
    for (auto& cursor : levels_->cursors)
        if (cursor)
            cursor->GetMap().clear();

    int32_t code = kSearchFound;
    // A pass is repeated only after levelCount_ has dropped by one, so the retries come to an end:
    // from 2 the loop tries 1, then 0, and then returns kSearchOpenListRefused, even if the last
    // code was kSearchDropLevel.
    for (;;) {
        // Phase 1: the destination tree.
        if (!(request.reuseAllowed && IsTreeReusable(levels, d, destination))) {
            ResetDestinationTree(d);
            SetSwitchDistances();
            // Cleared before seeding, so that a return on failure or cancellation leaves no
            // half-built tree for a later calculation to reuse.
            tree_.valid = false;
            code = SeedDestination(*startLink, start, *destLink, destination, request);
            if (code == kSearchDropLevel || code == kSearchOpenListRefused) {
                ClearOpenLists();
                retryLevel_ = int32_t(levelCount_) - 1;
                if (retryLevel_ < 0)
                    return kSearchOpenListRefused;
                levels = uint32_t(retryLevel_);
                levelCount_ = levels;
                continue;
            }
            if (code != kSearchFound)
                return code;
        }
        // Stored only after the reuse test, which would otherwise compare the destination with
        // itself.
        tree_.destination = destination;
        // Only the forward transitions are dropped; a reused tree gets no new backward search to
        // fill backwardMaps_ again.
        forwardMaps_.Clear();
        if (tree_.rebuildNeeded) {
            code = RunBackwardSearch();
            if (code == kSearchDropLevel || code == kSearchOpenListRefused) {
                ClearOpenLists();
                retryLevel_ = int32_t(levelCount_) - 1;
                if (retryLevel_ < 0)
                    return kSearchOpenListRefused;
                levels = uint32_t(retryLevel_);
                levelCount_ = levels;
                continue;
            }
            // Kept so that a later calculation reusing the tree can report the same progress at
            // once: with a share of 75 and a saved 60 it reports 60.
            tree_.savedPercentage = lastPercent_;
            if (code == kSearchEmptied)
                return kSearchTreeEmptied;
            if (code == kSearchCancelled)
                return kSearchCancelled;
            if (code == kSearchNoRoom)
                return kSearchNoRoom;
        } else if (listener_) {
            lastPercent_ = std::min({searchShare_, 100, tree_.savedPercentage});
            listener_->OnProgress(lastPercent_);
        }
        break;
    }

    startLink = network_->GetLink(tree_.startRef);
    if (!startLink)
        return kSearchNoStartSeed;
    code = SeedStart(*startLink, start, destination, request);
    if (code != kSearchFound)
        return code;
    if (levelCount_ == 0) {
        code = RunSingleLevelSearch(1, 0);
        levels_->heaps[0].Clear();
    } else {
        code = RunClimbingSearch(1, 0, 1, true);
        // A small network can run out of lower links before the switch rule fires; the
        // meetings already on the top level still make a route.
        if (code == kSearchEmptied && !levels_->heaps[levelCount_].IsEmpty())
            code = kSearchSwitchLevel;
        // The rewrite of kSearchEmptied above has to come first: it sends a run with labels left
        // on the top level here, while one without any ends as kSearchNoMeeting below.
        if (code == kSearchSwitchLevel)
            code = SettleTopForMeeting(1, levelCount_) ? kSearchFound : kSearchNoMeeting;
        if (code == kSearchEmptied)
            return kSearchNoMeeting;
        if (code == kSearchNoRoom)
            return kSearchNoRoom;
    }
    // Reached with kSearchEmptied only from the single-level search, as the climbing branch has
    // already returned for it.
    if (code == kSearchEmptied)
        code = kSearchNoMeeting;
    if (listener_)
        listener_->OnProgress(std::min(searchShare_, 100));
    // A newly built tree becomes reusable only once a route has been found. A level 0 result is
    // marked too, but IsTreeReusable turns it down because it asks for more than zero levels.
    if (code == kSearchFound)
        tree_.valid = true;
    return code;
}
