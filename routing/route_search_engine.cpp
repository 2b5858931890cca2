#include "routing/route_search_engine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "base/geo.h"
#include "mapdata/kwa_page.h"
#include "platform/clock.h"

namespace {

constexpr uint32_t kNoSlot = NodeEntry::kNoSlot;
constexpr float kUnusableCost = 2000000.0f;
// Straight-line distance in metres below which a route is searched on level 0 only.
constexpr float kSingleLevelDistance = 10000.0f;

bool CollapsesToTwo(int32_t mode)
{
    return mode == 1 || (mode >= 4 && mode <= 8) || mode == 10 || mode == 11;
}

float Distance(const GeoPoint& a, const GeoPoint& b)
{
    return float(FlatDistance(a, b.x, b.y));
}

bool SamePoint(const GeoPoint& a, const GeoPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

KwaDirection DirectionOf(int a)
{
    return a ? KwaDirection::Leaving : KwaDirection::Arriving;
}

bool IsLiveLabel(const SearchLabel* label, int32_t linkIndex, uint16_t level, const LabelHeap& heap)
{
    return label && label->heapIndex != 0 && heap.At(label->heapIndex) == label &&
           int32_t(label->linkIndex) == linkIndex && label->link.level == level;
}

LinkRef InvalidRef()
{
    LinkRef r;
    r.page = 0xFFFF;
    r.offset = 0xFFFF;
    r.linkIndex = -1;
    r.level = 0;
    return r;
}

bool SameRefExactly(const LinkRef& a, const LinkRef& b)
{
    return a.page == b.page && a.offset == b.offset && a.linkIndex == b.linkIndex && a.level == b.level;
}

// Route progress of the data set's completion handed on to the engine's listener.
class CompletionProgress final : public RouteProgress {
public:
    explicit CompletionProgress(RouteProgressListener* listener) : listener_(listener) {}
    bool IsCancelled() override { return listener_ && listener_->IsCancelled(); }
    void SetPercent(uint32_t percent) override
    {
        if (listener_)
            listener_->OnProgress(int32_t(percent));
    }

private:
    RouteProgressListener* listener_;
};

} // namespace

uint32_t ReverseAttributeWord(uint32_t word)
{
    uint32_t out = word & ~(0x00FFF000u | (1u << 27) | (3u << 9));
    for (uint32_t bit = 12; bit < 24; bit += 2) {
        out |= ((word >> bit) & 1u) << (bit + 1);
        out |= ((word >> (bit + 1)) & 1u) << bit;
    }
    out |= (word ^ (1u << 27)) & (1u << 27);
    uint32_t code = (word >> 9) & 3u;
    if (code == 1)
        code = 3;
    else if (code == 3)
        code = 1;
    return out | (code << 9);
}

AttributeRecord MakeAttributeRecord(uint32_t classWord, uint32_t directionCode)
{
    AttributeRecord r;
    const uint8_t roadClass = uint8_t(classWord & 31);
    r.bytes[0] = roadClass;
    r.bytes[1] = uint8_t(roadClass | (classWord & 0xE0));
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
    item.length = length > 0 ? uint32_t(length) : 0;
    const double seconds = speed > 0 ? double(length) / double(speed) * 3.6 : 0.0;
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

RouteSearchEnginePtr CreateRouteSearchEngine()
{
    return RouteSearchEnginePtr(new (std::nothrow) RouteSearchEngine());
}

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

void RouteSearchEngine::ClearOpenLists()
{
    for (LabelHeap& heap : levels_->heaps)
        heap.Clear();
}

void RouteSearchEngine::SetNetwork(std::shared_ptr<RoutingNetwork> network)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (network == network_)
        return;
    if (levels_)
        ClearOpenLists();
    network_ = std::move(network);
    levels_.reset();
    current_.Reset();
    expandLinks_.Reset();
    climbLinks_.Reset();
    linkIndexes_.Clear();
    sameRoads_.clear();
    for (RoutingLinkPtr& upper : upperLinks_)
        upper.Reset();
    keepIndexes_ = network_ && network_->GetData() != nullptr;
    if (network_) {
        levels_ = std::make_unique<SearchLevels>(network_);
        if (KwaDataset* data = network_->GetData())
            data->SetRouteFlagReversal(&ReverseAttributeWord);
    }
    tree_.rebuildNeeded = true;
}

void RouteSearchEngine::CostModelFromOptions(RouteCostModel& out, const RouteOptions& options)
{
    ::CostModelFromOptions(out, options);
}

void RouteSearchEngine::OptionsFromCostModel(RouteOptions& out, const RouteCostModel& model)
{
    ::OptionsFromCostModel(out, model);
}

void RouteSearchEngine::Reset()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    tree_.valid = false;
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
    return CollapsesToTwo(costModel_.transportMode) ? 2u : uint32_t(costModel_.transportMode);
}

// ---------------------------------------------------------------------------------------
// Calculation

LinkRef RouteSearchEngine::CandidateRef(const LinkCandidate& c)
{
    LinkRef ref;
    ref.page = uint16_t(c.packedPosition);
    ref.offset = uint16_t(c.packedPosition >> 16);
    ref.level = c.foundLevel;
    ref.linkIndex = -1;
    return ref;
}

bool RouteSearchEngine::LocateLink(const RoutePoint& point, LinkCandidate& candidate)
{
    const GeoPoint at = point.link != -1 ? point.linkStart : point.position;
    for (float radius : {2000.0f, 5000.0f}) {
        candidate = LinkCandidate();
        candidate.queryX = at.x;
        candidate.queryY = at.y;
        candidate.linkId = uint32_t(point.link);
        candidate.level = 0;
        candidate.radius = radius;
        if (network_->FindLink(candidate))
            return true;
    }
    return false;
}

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
    return std::min<uint32_t>(levels, 3);
}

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
    const Row& row = kRows[type >= 0 && type <= 2 ? type : 3];
    tree_.costThreshold[0] = row.t0;
    tree_.countThreshold[0] = row.n0;
    tree_.costThreshold[1] = row.t1;
    tree_.countThreshold[1] = row.n1;
    if (network_->GetLevelCount() > 3) {
        tree_.costThreshold[2] = row.t2;
        tree_.countThreshold[2] = row.n2;
    }
}

int32_t RouteSearchEngine::Calculate(const RoutePoint& start, const RoutePoint& destination,
                                     const RouteSearchRequest& request)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Equal ends on a link are a route of no length along it (the start seeding counts the
    // destination as ahead): a car standing at its destination has reached it, it is not
    // cut off from it. Equal ends off every link still cannot be told apart.
    if (start == destination && start.link == -1)
        return kSearchSamePoints;
    if (!network_ || !levels_)
        return kSearchNoStartRoad;
    perLinkSpeed_ = request.perLinkSpeed;
    requestKind_ = request.kind;
    completion1_ = request.completion1;
    completion2_ = request.completion2;
    // Each calculation starts from the same factor, so equal requests give equal routes.
    stoppingFactor_ = 1.2f;
    // A route of an earlier calculation is not this one's: type 0 would hand it out again.
    route_.items.clear();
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
    if (CollapsesToTwo(costModel_.transportMode) && IsRestrictedManoeuvre(*startLink, start.link))
        startAccess_ = BuildAccessSet(*startLink);

    RoutingLinkPtr destLink;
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
    destinationAccess_.clear();
    if (CollapsesToTwo(costModel_.transportMode) && IsRestrictedManoeuvre(*destLink, destination.link))
        destinationAccess_ = BuildAccessSet(*destLink);

    searchBound_ = SearchBound(costModel_, d);
    if (!(searchBound_ > 0))
        searchBound_ = 1;
    lastPercent_ = 1;
    tree_.anchorFlag = true;
    tree_.costAtAnchor = InfiniteCost();
    tree_.start = start;
    start_ = start;
    destination_ = destination;
    tree_.anchorElement = -1;
    retryLevel_ = -1;
    tree_.sameLink = false;
    expansions_ = 0;
    met_ = false;
    for (auto& cursor : levels_->cursors)
        if (cursor)
            cursor->GetMap().clear();

    int32_t code = kSearchFound;
    for (;;) {
        // Phase 1: the destination tree.
        if (!(request.reuseAllowed && IsTreeReusable(levels, d, destination))) {
            ResetDestinationTree(d);
            SetSwitchDistances();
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
        tree_.destination = destination;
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
        if (code == kSearchSwitchLevel)
            code = SettleTopForMeeting(1, levelCount_) ? kSearchFound : kSearchNoMeeting;
        if (code == kSearchEmptied)
            return kSearchNoMeeting;
        if (code == kSearchNoRoom)
            return kSearchNoRoom;
    }
    if (code == kSearchEmptied)
        code = kSearchNoMeeting;
    if (listener_)
        listener_->OnProgress(std::min(searchShare_, 100));
    if (code == kSearchFound)
        tree_.valid = true;
    return code;
}

// ---------------------------------------------------------------------------------------
// Access sets and restricted manoeuvres

bool RouteSearchEngine::IsRestrictedManoeuvre(const RoutingLink& link, int32_t adjacentId)
{
    uint32_t codes[2] = {0, 0};
    const uint32_t modes[2] = {1, 2};
    for (int i = 0; i < 2; ++i) {
        AdjacentLinkIteratorPtr it = GetAdjacentLinks(link, 0, modes[i]);
        if (!it)
            continue;
        for (; it->IsValid(); it->Next()) {
            if (adjacentId == -1 || int32_t(it->GetLinkId()) == adjacentId) {
                codes[i] = it->GetDirectionCode();
                break;
            }
        }
    }
    return codes[0] != codes[1];
}

RouteSearchEngine::AccessSet RouteSearchEngine::BuildAccessSet(const RoutingLink& found)
{
    AccessSet toVisit, visited, result;
    const LinkRef foundRef = found.GetLinkRef();
    toVisit.insert({foundRef.page, foundRef.offset});
    RoutingLinkPtr work = network_->GetLink(foundRef);
    int restricted = 0;
    while (work && !toVisit.empty() && restricted < 100) {
        const AccessKey key = *toVisit.begin();
        LinkRef ref;
        ref.page = key.element;
        ref.offset = key.index;
        ref.linkIndex = -1;
        ref.level = 0;
        if (work->SetLinkRef(ref)) {
            AdjacentLinkIteratorPtr it = GetAdjacentLinks(*work, 0, 2);
            for (; it && it->IsValid(); it->Next()) {
                const LinkRef next = it->GetLinkRef();
                const AccessKey nextKey{next.page, next.offset};
                if (it->GetDirectionCode() == 0 || visited.count(nextKey))
                    continue;
                if (!IsRestrictedManoeuvre(*work, int32_t(it->GetLinkId()))) {
                    result.insert(key);
                    visited.insert(key);
                    break;
                }
                toVisit.insert(nextKey);
                result.insert(key);
                ++restricted;
            }
        }
        visited.insert(key);
        toVisit.erase(key);
    }
    return result;
}

// ---------------------------------------------------------------------------------------
// Seeding

int32_t RouteSearchEngine::RefusalCode(uint32_t roadClass, bool start) const
{
    const int32_t base = start ? 24 : 27;
    if (roadClass == 24)
        return base + 1;
    if (roadClass == 26 || roadClass == 28)
        return base + 2;
    return base;
}

float RouteSearchEngine::SeedCost(const AdjacentLinkIterator& link, uint32_t direction, float partLength)
{
    const LinkCostContext context = CostContext();
    const float v = GetLinkSpeed(context, link, direction, perLinkSpeed_ != 0);
    if (v == 0)
        return 0;
    const float cost = WeightedCost(costModel_.GetDistanceWeight(), v, std::max(partLength, 1.0f));
    return FlagCost(cost, IsAvoided(link.GetClass() & 31, int32_t(SearchMode()), costModel_));
}

int32_t RouteSearchEngine::PushSeed(const LinkRef& ref, int32_t linkIndex, float cost, uint32_t slot,
                                    uint32_t extraBits, uint16_t level)
{
    NodeEntry* entry = Entry(level, linkIndex);
    if (IsDummyEntry(entry))
        return kSearchNoRoom;
    SearchLabel* label = NewLabel();
    if (!label)
        return kSearchNoRoom;
    label->link = ref;
    label->link.level = level;
    label->linkIndex = uint32_t(linkIndex);
    label->cost = cost;
    SetLabelHopCount(label, 0);
    entry->flags = uint8_t((entry->flags & 3) | 4 | ((slot & 31) << 3) | extraBits);
    entry->SetLabel(label);
    if (!levels_->heaps[level].Push(label)) {
        entry->value = 0;
        ReleaseLabel(label);
        return kSearchOpenListRefused;
    }
    return kSearchFound;
}

bool RouteSearchEngine::SameLinkEnds(const RoutePoint& start, const RoutePoint& destination) const
{
    return start.link != -1 && start.link == destination.link;
}

int32_t RouteSearchEngine::FindAnchorHint(const RoutingLink& found, const RoutingLink* matched, uint32_t levels)
{
    RoutingLinkPtr up = network_->GetUpperLink(found);
    if (!up && matched)
        up = network_->GetUpperLink(*matched);
    if (!up)
        return -2;
    for (uint32_t level = 1; level < levels; ++level) {
        up = network_->GetUpperLink(*up);
        if (!up)
            return -2;
    }
    AdjacentLinkIteratorPtr it = GetAdjacentLinks(*up, 0, 0);
    int32_t hint = -2;
    for (; it && it->IsValid(); it->Next()) {
        hint = int32_t(it->GetLinkId());
        if (levels >= 2)
            break;
    }
    return hint;
}

int32_t RouteSearchEngine::SeedDestination(const RoutingLink& startLink, const RoutePoint& start,
                                           const RoutingLink& destLink, const RoutePoint& destination,
                                           const RouteSearchRequest& request)
{
    levels_->SizeNodeTables(retryLevel_ >= 0 ? uint32_t(retryLevel_) + 1 : levelCount_ + 1);
    const uint32_t g = SearchMode();
    const int32_t mode = costModel_.transportMode;
    const LinkCostContext context = CostContext();
    RoutingLinkPtr matchedStart;

    if (start.link != -1) {
        AdjacentLinkIteratorPtr it = GetAdjacentLinks(startLink, 0, g);
        while (it && it->IsValid() && int32_t(it->GetLinkId()) != start.link)
            it->Next();
        if (!it || !it->IsValid())
            return kSearchStartLinkUnlisted;
        matchedStart = network_->GetLink(it->GetLinkRef());
        if (!matchedStart)
            return kSearchStartLinkUnlisted;
        tree_.startClass = it->GetClass();
        tree_.startLength = float(it->GetLength());
        if (request.forwardOnly && matchedStart->GetKind() == 1)
            return kSearchKindRefused;
        const uint32_t code = it->GetDirectionCode();
        const uint32_t cls = it->GetClass() & 31;
        const uint32_t turn = it->GetTurnCode();
        int32_t last = -1;
        bool flagged = false;
        const auto along = [&]() -> int32_t {
            if (IsLinkClosed(context, *it, 1)) {
                last = kSearchStartClosed;
                return kSearchFound;
            }
            if (turn == 0 || turn == 1) {
                NodeEntry* e = Entry(0, it->GetLinkIndex());
                if (IsDummyEntry(e))
                    return kSearchNoRoom;
                e->flags |= NodeEntry::kForward;
                const LinkRef ref = it->GetLinkRef();
                startCandidates_.push_back({ref.page, ref.offset, uint16_t(it->GetEntrySlot())});
                flagged = true;
            }
            return kSearchFound;
        };
        const auto against = [&]() -> int32_t {
            if (request.forwardOnly)
                return kSearchFound;
            if (turn == 1 || turn == 3) {
                if (!flagged)
                    last = kSearchNoStartSeed;
                return kSearchFound;
            }
            if (IsLinkClosed(context, *it, 2)) {
                last = kSearchStartClosed;
                return kSearchFound;
            }
            NodeEntry* e = Entry(0, startLink.GetLinkIndex());
            if (IsDummyEntry(e))
                return kSearchNoRoom;
            e->flags |= NodeEntry::kForward;
            AdjacentLinkIteratorPtr back = GetAdjacentLinks(*matchedStart, it->GetEntrySlot(), g);
            const uint32_t slot = back && back->IsValid() ? back->GetEntrySlot() : kNoSlot;
            const LinkRef ref = startLink.GetLinkRef();
            startCandidates_.push_back({ref.page, ref.offset, uint16_t(slot)});
            flagged = true;
            return kSearchFound;
        };
        int32_t r = kSearchFound;
        if (code > 3)
            return RefusalCode(cls, true);
        if (code == 0) {
            if (mode != 12 && mode != 9 && cls != 24)
                return RefusalCode(cls, true);
            if ((r = along()) != kSearchFound || (r = against()) != kSearchFound)
                return r;
        } else if (code == 1) {
            if ((r = along()) != kSearchFound)
                return r;
            if (!flagged)
                return last == kSearchStartClosed ? kSearchStartClosed : kSearchNoStartSeed;
            if ((r = against()) != kSearchFound)
                return r;
        } else if (code == 2) {
            if ((r = along()) != kSearchFound || (r = against()) != kSearchFound)
                return r;
        } else if ((r = against()) != kSearchFound) {
            return r;
        }
        if (!flagged)
            return last != -1 ? last : kSearchStartLinkUnlisted;
    } else {
        NodeEntry* e = Entry(0, startLink.GetLinkIndex());
        if (IsDummyEntry(e))
            return kSearchNoRoom;
        e->flags |= NodeEntry::kForward;
    }

    RoutingLinkPtr matchedDest;
    if (destination.link == -1) {
        const int32_t r = PushSeed(destLink.GetLinkRef(), destLink.GetLinkIndex(), 0, kNoSlot, 0, 0);
        if (r != kSearchFound)
            return r;
    } else {
        AdjacentLinkIteratorPtr it = GetAdjacentLinks(destLink, 0, g);
        while (it && it->IsValid() && int32_t(it->GetLinkId()) != destination.link)
            it->Next();
        if (!it || !it->IsValid())
            return kSearchDestinationLinkUnlisted;
        matchedDest = network_->GetLink(it->GetLinkRef());
        if (!matchedDest)
            return kSearchDestinationLinkUnlisted;
        tree_.destinationClass = it->GetClass();
        tree_.destinationLength = float(it->GetLength());
        const uint32_t code = it->GetDirectionCode();
        const uint32_t cls = it->GetClass() & 31;
        const uint32_t turn = it->GetTurnCode();
        const float length = float(it->GetLength());
        const bool same = SameLinkEnds(start, destination);
        float startValue = 0;
        if (same) {
            const float f = Distance(start.linkStart, destination.linkStart);
            startValue = f < 5.0f ? start.offset : length - start.offset;
        }
        int32_t last = -1;
        bool pushed = false;
        const auto matchedSeed = [&]() -> int32_t {
            if (turn != 0 && turn != 1)
                return kSearchFound;
            AdjacentLinkIteratorPtr listed = GetAdjacentLinks(*matchedDest, it->GetEntrySlot(), 0);
            if (!listed || !listed->IsValid())
                return kSearchFound;
            if (IsLinkClosed(context, *listed, 1)) {
                last = kSearchDestinationClosed;
                return kSearchFound;
            }
            const float cost = SeedCost(*listed, 1, length - destination.offset);
            const uint32_t extra = code == 3 && same && startValue > destination.offset ? NodeEntry::kForward : 0;
            const int32_t r = PushSeed(it->GetLinkRef(), it->GetLinkIndex(), cost, it->GetEntrySlot(), extra, 0);
            if (r == kSearchFound)
                pushed = true;
            return r;
        };
        const auto foundSeed = [&]() -> int32_t {
            if (turn != 0 && turn != 2)
                return kSearchFound;
            if (IsLinkClosed(context, *it, 1)) {
                last = kSearchDestinationClosed;
                return kSearchFound;
            }
            const float cost = SeedCost(*it, 1, destination.offset);
            AdjacentLinkIteratorPtr back = GetAdjacentLinks(*matchedDest, it->GetEntrySlot(), g);
            const uint32_t slot = back && back->IsValid() ? back->GetEntrySlot() : kNoSlot;
            const uint32_t extra = code == 1 && same && startValue < destination.offset ? NodeEntry::kForward : 0;
            const int32_t r = PushSeed(destLink.GetLinkRef(), destLink.GetLinkIndex(), cost, slot, extra, 0);
            if (r == kSearchFound)
                pushed = true;
            return r;
        };
        int32_t r = kSearchFound;
        if (code > 3)
            return RefusalCode(cls, false);
        if (code == 0) {
            if (mode != 12 && mode != 9 && cls != 24)
                return RefusalCode(cls, false);
            if ((r = matchedSeed()) != kSearchFound || (r = foundSeed()) != kSearchFound)
                return r;
        } else if (code == 1) {
            if ((r = foundSeed()) != kSearchFound)
                return r;
        } else if (code == 2) {
            if ((r = matchedSeed()) != kSearchFound || (r = foundSeed()) != kSearchFound)
                return r;
        } else if ((r = matchedSeed()) != kSearchFound) {
            return r;
        }
        if (!pushed)
            return last != -1 ? last : kSearchNoDestinationSeed;
    }

    const double k = double(Distance(startLink.GetPosition(), destLink.GetPosition())) * 0.001;
    searchShare_ = std::clamp(100 - int32_t(std::sqrt(k) + 0.5), 5, 100);
    if (retryLevel_ >= 0)
        levelCount_ = uint32_t(retryLevel_);

    LinkCandidate anchor;
    const GeoPoint startPosition = startLink.GetPosition();
    anchor.queryX = startPosition.x;
    anchor.queryY = startPosition.y;
    anchor.radius = 100000.0f;
    anchor.level = uint16_t(levelCount_);
    anchor.linkId =
        levelCount_ == 0 ? uint32_t(start.link) : uint32_t(FindAnchorHint(startLink, matchedStart.Get(), levelCount_));
    const float d = tree_.distance;
    if (network_->FindLink(anchor)) {
        tree_.anchorElement = int32_t(uint16_t(anchor.packedPosition));
        tree_.anchorPoint = startPosition;
        const int32_t dPrime = int32_t(Distance({anchor.foundX, anchor.foundY}, startPosition));
        if (levelCount_ == 3 && d < 1000000.0f && dPrime > 200000)
            return kSearchDropLevel;
        if (levelCount_ < 2 && d < 40000.0f && dPrime > 10000)
            return kSearchDropLevel;
    }
    if (levelCount_ == 3 && d < 1000000.0f) {
        LinkCandidate far;
        const GeoPoint destPosition = destLink.GetPosition();
        far.queryX = destPosition.x;
        far.queryY = destPosition.y;
        far.level = 3;
        far.radius = 100000.0f;
        far.linkId = uint32_t(FindAnchorHint(destLink, matchedDest.Get(), 3));
        if (network_->FindLink(far) && int32_t(Distance({far.foundX, far.foundY}, destPosition)) > 200000)
            return kSearchDropLevel;
    }
    return kSearchFound;
}

int32_t RouteSearchEngine::SeedStart(const RoutingLink& startLink, const RoutePoint& start,
                                     const RoutePoint& destination, const RouteSearchRequest& request)
{
    ClearOpenLists();
    const uint32_t top = levelCount_;
    for (uint32_t level = 0; level < std::max<uint32_t>(top, 1); ++level)
        levels_->tables[level].Init(levels_->sizes[level], network_->GetLinkCount(uint16_t(level)));
    RestoreTopEntries();
    topLevel_ = false;
    startSeedsLeft_ = 0;
    if (start.link == -1)
        return PushSeed(startLink.GetLinkRef(), startLink.GetLinkIndex(), 0, kNoSlot, 0, 0);

    const uint32_t g = SearchMode();
    const int32_t mode = costModel_.transportMode;
    const LinkCostContext context = CostContext();
    const bool same = SameLinkEnds(start, destination);
    const float f = same ? Distance(start.linkStart, destination.linkStart) : 0;
    int32_t last = -1;
    bool pushed = false;
    bool any = false;
    AdjacentLinkIteratorPtr it = GetAdjacentLinks(startLink, 0, g);
    for (; it && it->IsValid(); it->Next()) {
        if (int32_t(it->GetLinkId()) != start.link)
            continue;
        any = true;
        RoutingLinkPtr matched = network_->GetLink(it->GetLinkRef());
        if (!matched)
            continue;
        tree_.startClass = it->GetClass();
        tree_.startLength = float(it->GetLength());
        if (request.forwardOnly && matched->GetKind() == 1)
            return kSearchKindRefused;
        const uint32_t code = it->GetDirectionCode();
        const uint32_t cls = it->GetClass() & 31;
        const uint32_t turn = it->GetTurnCode();
        const float length = float(it->GetLength());
        const auto along = [&]() -> int32_t {
            if (turn != 0 && turn != 1)
                return kSearchFound;
            if (IsLinkClosed(context, *it, 1)) {
                last = kSearchStartClosed;
                return kSearchFound;
            }
            const float cost = SeedCost(*it, 1, length - start.offset);
            // An equal offset is the destination itself: reached along the link at once.
            if (same && (f < 5.0f ? start.offset <= destination.offset : length - start.offset >= destination.offset))
                tree_.sameLink = true;
            const int32_t r = PushSeed(it->GetLinkRef(), it->GetLinkIndex(), cost, it->GetEntrySlot(), 0, 0);
            if (r == kSearchFound) {
                pushed = true;
                ++startSeedsLeft_;
            }
            return r;
        };
        const auto against = [&]() -> int32_t {
            if (request.forwardOnly)
                return kSearchFound;
            if (turn != 0 && turn != 2) {
                if (!pushed)
                    last = kSearchNoStartSeed;
                return kSearchFound;
            }
            if (IsLinkClosed(context, *it, 2)) {
                last = kSearchStartClosed;
                return kSearchFound;
            }
            const float cost = SeedCost(*it, 2, start.offset);
            AdjacentLinkIteratorPtr back = GetAdjacentLinks(*matched, it->GetEntrySlot(), g);
            const uint32_t slot = back && back->IsValid() ? back->GetEntrySlot() : kNoSlot;
            if (same && (f < 5.0f ? start.offset > destination.offset : length - start.offset < destination.offset))
                tree_.sameLink = true;
            const int32_t r = PushSeed(startLink.GetLinkRef(), startLink.GetLinkIndex(), cost, slot, 0, 0);
            if (r == kSearchFound) {
                pushed = true;
                ++startSeedsLeft_;
            }
            return r;
        };
        int32_t r = kSearchFound;
        if (code > 3)
            return RefusalCode(cls, true);
        if (code == 0) {
            if (mode != 12 && mode != 9 && cls != 24)
                return RefusalCode(cls, true);
            if ((r = along()) != kSearchFound || (r = against()) != kSearchFound)
                return r;
        } else if (code == 1) {
            if ((r = along()) != kSearchFound)
                return r;
            if (!pushed)
                return last == kSearchStartClosed ? kSearchStartClosed : kSearchNoStartSeed;
        } else if (code == 2) {
            if ((r = along()) != kSearchFound || (r = against()) != kSearchFound)
                return r;
        } else if ((r = against()) != kSearchFound) {
            return r;
        }
    }
    if (!any)
        return kSearchStartLinkUnlisted;
    if (pushed)
        return kSearchFound;
    return last != -1 ? last : kSearchStartLinkUnlisted;
}

float RouteSearchEngine::StartPartialCost(const LinkRef& ref, uint32_t slot)
{
    if (tree_.start.link == -1)
        return 0;
    RoutingLinkPtr link = network_->GetLink(ref);
    if (!link)
        return 0;
    AdjacentLinkIteratorPtr it = GetAdjacentLinks(*link, slot, 0);
    if (!it || !it->IsValid())
        return 0;
    const uint32_t classWord = it->GetClass();
    const float l = float(it->GetLength());
    const float m = Distance(link->GetPosition(), tree_.start.linkStart);
    if (!link->SetLinkRef(it->GetLinkRef()))
        return 0;
    const float u = Distance(link->GetPosition(), tree_.start.linkStart);
    const float part = m < u ? tree_.start.offset : l - tree_.start.offset;
    const float speed = GetClassSpeed(costModel_, classWord, true);
    if (!(speed > 0))
        return 0;
    const float cost = WeightedCost(costModel_.GetDistanceWeight(), speed, part);
    return FlagCost(cost, IsAvoided(classWord & 31, CollapsedMode(costModel_.transportMode), costModel_));
}

// ---------------------------------------------------------------------------------------
// Level expansion and switching

int32_t RouteSearchEngine::SettleNext(int a, uint32_t level)
{
    SearchLabel* label = levels_->heaps[level].PopTop();
    ++settledCount_;
    // Cost and link are taken before the label goes back to the pool.
    currentCost_ = label->cost;
    const LinkRef ref = label->link;
    const uint32_t index = label->linkIndex;
    const int32_t hops = GetLabelHopCount(label);
    label->heapIndex = 0;
    if (!current_ || !current_->SetLinkRef(ref))
        current_ = network_->GetLink(ref);
    NodeEntry* entry = Entry(level, int32_t(index));
    currentEntry_ = entry;
    if (IsDummyEntry(entry)) {
        ReleaseLabel(label);
        return kSearchNoRoom;
    }
    hopCount_[level] = hops;
    entry->flags |= OwnBit(a);
    entry->SetSettledCost(currentCost_);
    if (entry->flags & OtherBit(a)) {
        meetingLink_ = ref;
        meetingTick_ = plat::GetTickCount();
        met_ = true;
    }
    ReleaseLabel(label);
    return kSearchContinue;
}

uint32_t RouteSearchEngine::StartSideMode(int a, uint32_t level) const
{
    if (level == 0 && current_) {
        const LinkRef ref = current_->GetLinkRef();
        const AccessKey key{ref.page, ref.offset};
        if (startAccess_.count(key) || (!a && destinationAccess_.count(key)))
            return 2;
    }
    return uint32_t(costModel_.transportMode);
}

bool RouteSearchEngine::IsTurnAllowed(const RoutingLink& link, uint32_t x, uint32_t y, uint32_t mode)
{
    if (x == kNoSlot || y == kNoSlot)
        return true;
    AdjacentLinkIteratorPtr exit = GetAdjacentLinks(link, y, 0);
    if (!exit || !exit->IsValid())
        return false;
    const uint32_t id = exit->GetLinkId();
    AdjacentLinkIteratorPtr after = GetAdjacentLinks(link, KwaDirection::Leaving, x, mode, nullptr);
    for (; after && after->IsValid(); after->Next())
        if (after->GetLinkId() == id)
            return true;
    return false;
}

void RouteSearchEngine::CheckMeeting(uint32_t level, const AdjacentLinkIterator& adjacent)
{
    const NodeEntry* b = TreeTable(level).GetEntry(uint32_t(TargetIndex(adjacent)));
    if (IsDummyEntry(b) || !(b->flags & NodeEntry::kBackward) || adjacent.GetEntrySlot() == b->GetEntrySlot())
        return;
    if (b->flags & NodeEntry::kLabelled)
        destinationSeedReached_ = true;
    const uint32_t g = StartSideMode(1, level);
    const float h = FlagCost(std::fabs(GetLinkCost(CostContext(), adjacent, 1)),
                             IsAvoided(adjacent.GetClass() & 31, int32_t(g), costModel_));
    const float t = AddCost(AddCost(h, currentEntry_->GetSettledCost()), b->GetSettledCost());
    if (IsBetter(bestMeeting_, t))
        return;
    RoutingLinkPtr other = network_->GetLink(adjacent.GetLinkRef());
    if (!other)
        return;
    const uint32_t x = adjacent.GetEntrySlot();
    const uint32_t y = b->GetEntrySlot();
    AdjacentLinkIteratorPtr in = GetAdjacentLinks(*other, x, 0);
    if (in && in->IsValid() && in->GetJunctionFlag() && y != kNoSlot) {
        AdjacentLinkIteratorPtr out = GetAdjacentLinks(*other, y, 0);
        if (out && out->IsValid() && out->GetJunctionFlag())
            return;
    }
    if (!IsTurnAllowed(*other, x, y, g))
        return;
    bestMeeting_ = t;
    meetingLink_ = current_->GetLinkRef();
    meetingAdjacentId_ = int32_t(adjacent.GetLinkId());
    ++meetings_;
    connectingRef_ = adjacent.GetLinkRef();
    const float speed = GetLinkSpeed(CostContext(), adjacent, 1, false);
    connectingItem_ = MakeRouteLinkItem(int32_t(adjacent.GetLinkId()), float(adjacent.GetLength()),
                                        MakeAttributeRecord(adjacent.GetClass(), adjacent.GetDirectionCode()),
                                        current_->GetPosition(), speed);
}

int32_t RouteSearchEngine::ExpandCurrent(int a, uint32_t level, bool checkMeetings)
{
    const uint32_t g = SearchMode();
    NodeTableCursor* cursor = levels_->cursors[level].get();
    const LinkRef currentRef = current_->GetLinkRef();
    if (cursor)
        cursor->Place(currentRef);
    if (level == 2 && !zones_.IsSwitchAllowed(currentRef.page))
        return kSearchContinue;
    const uint32_t slot = currentEntry_->GetEntrySlot();
    std::optional<uint32_t> predecessorClass;
    if (costModel_.weightMode == 2 && slot != kNoSlot && !a) {
        AdjacentLinkIteratorPtr pred = GetAdjacentLinks(*current_, slot, g);
        if (pred && pred->IsValid())
            predecessorClass = pred->GetClass();
    }
    if (expandLinks_)
        expandLinks_->RestartFiltered(*current_, DirectionOf(a), slot, g, cursor);
    else
        expandLinks_ = GetAdjacentLinks(*current_, DirectionOf(a), slot, g, cursor);
    AdjacentLinkIteratorPtr& it = expandLinks_;
    const LinkCostContext context = CostContext();
    const bool restrictions = current_->HasRestrictions() && costModel_.transportMode != 2 &&
                              costModel_.transportMode != 3 && costModel_.transportMode != 4;
    LabelHeap& heap = levels_->heaps[level];
    for (; it && it->IsValid(); it->Next()) {
        const bool restricted = restrictions && IsRestrictedManoeuvre(*current_, int32_t(it->GetLinkId()));
        float h = GetLinkCost(context, *it, a ? 1 : 2, restricted, predecessorClass);
        h = FlagCost(std::fabs(h), IsAvoided(it->GetClass() & 31, int32_t(g), costModel_));
        if (std::fabs(h) > kUnusableCost || it->GetTurnCode() == 2)
            continue;
        const int32_t index = TargetIndex(*it);
        NodeEntry* next = Entry(level, index);
        if (IsDummyEntry(next))
            return kSearchNoRoom;
        if (next->flags & OwnBit(a)) {
            if (checkMeetings)
                CheckMeeting(level, *it);
            continue;
        }
        if (levelCount_ > 0 && (next->flags & OtherBit(a))) {
            AdjacentLinkIteratorPtr following = GetAdjacentLinks(*current_, DirectionOf(a), slot, g, cursor);
            for (; following && following->IsValid(); following->Next()) {
                const int32_t id = int32_t(following->GetLinkId());
                if ((tree_.start.link != -1 && id == tree_.start.link) ||
                    (destination_.link != -1 && id == destination_.link))
                    return kSearchDropLevel;
            }
        }
        float n = AddCost(currentCost_, h);
        const LinkRef nextRef = it->GetLinkRef();
        if (levelCount_ == 0 && (next->flags & OtherBit(a)) && tree_.start.link != -1) {
            const auto found =
                std::find_if(startCandidates_.begin(), startCandidates_.end(), [&](const StartCandidate& c) {
                    return c.element == nextRef.page && c.index == nextRef.offset;
                });
            if (found != startCandidates_.end()) {
                if (a) {
                    RoutingLinkPtr target = network_->GetLink(nextRef);
                    if (target && target->IsTurnRestricted(found->slot, it->GetEntrySlot()))
                        continue;
                } else {
                    n = AddCost(n, StartPartialCost(nextRef, found->slot));
                }
            }
        }
        if (a && levelCount_ == 0)
            largestStep_ = std::max(largestStep_, std::fabs(n) - std::fabs(currentCost_));
        SearchLabel* label = next->GetLabel();
        if (IsLiveLabel(label, index, uint16_t(level), heap)) {
            if (IsBetter(n, label->cost)) {
                label->cost = n;
                SetLabelHopCount(label, hopCount_[level] + 1);
                maxHopCount_[level] = std::max(maxHopCount_[level], hopCount_[level] + 1);
                next->SetEntrySlot(it->GetEntrySlot());
                heap.Promote(label->heapIndex);
            }
            continue;
        }
        label = NewLabel();
        if (!label)
            return kSearchNoRoom;
        label->link = nextRef;
        label->link.level = uint16_t(level);
        label->linkIndex = uint32_t(index);
        label->cost = n;
        SetLabelHopCount(label, hopCount_[level] + 1);
        maxHopCount_[level] = std::max(maxHopCount_[level], hopCount_[level] + 1);
        next->SetLabel(label);
        next->SetEntrySlot(it->GetEntrySlot());
        if (!heap.Push(label)) {
            next->value = 0;
            ReleaseLabel(label);
            return kSearchNoRoom;
        }
    }
    return kSearchContinue;
}

uint32_t RouteSearchEngine::SlotReadThrough(const LinkRef& ref, uint32_t entrySlot)
{
    RoutingLinkPtr handle = network_->GetLink(ref);
    if (!handle)
        return kNoSlot;
    AdjacentLinkIteratorPtr it = GetAdjacentLinks(*handle, entrySlot, 0);
    return it && it->IsValid() ? it->GetEntrySlot() : kNoSlot;
}

RoutingLinkPtr RouteSearchEngine::UpperLinkOf(const RoutingLink& link)
{
    if (!keepIndexes_)
        return network_->GetUpperLink(link);
    const LinkRef ref = link.GetLinkRef();
    const uint32_t level = uint32_t(ref.level) + 1;
    if (level >= network_->GetLevelCount() || level >= upperLinks_.size() || !link.IsValid() ||
        !link.Node().Record().HasUpperNode())
        return {};
    const uint32_t position = link.Node().Record().GetUpperNodePosition();
    LinkRef up;
    up.page = KwaPositionPage(position);
    up.offset = KwaPositionOffset(position);
    up.level = uint16_t(level);
    RoutingLinkPtr& held = upperLinks_[level];
    if (!held || !held->SetLinkRef(up))
        held = network_->GetLink(up);
    if (!held || !held->IsValid()) {
        held.Reset();
        return {};
    }
    return held;
}

bool RouteSearchEngine::IsSameRoad(uint32_t linkId, uint32_t otherLinkId)
{
    if (!keepIndexes_)
        return network_->IsSameRoad(linkId, otherLinkId);
    const uint64_t key = (uint64_t(linkId) << 32) | otherLinkId;
    const auto found = sameRoads_.find(key);
    if (found != sameRoads_.end())
        return found->second;
    const bool same = network_->IsSameRoad(linkId, otherLinkId);
    sameRoads_.emplace(key, same);
    return same;
}

uint32_t RouteSearchEngine::ComputeUpperEntrySlot(const RoutingLink& lower, const RoutingLink& upper, uint32_t level)
{
    const NodeEntry* entry = Entry(level, lower.GetLinkIndex());
    if (IsDummyEntry(entry))
        return 10;
    const uint32_t x = entry->GetEntrySlot();
    if (x == kNoSlot)
        return kNoSlot;
    AdjacentLinkIteratorPtr p = GetAdjacentLinks(lower, x, 0);
    if (!p || !p->IsValid())
        return kNoSlot;
    const uint32_t pSlot = SlotReadThrough(p->GetLinkRef(), p->GetEntrySlot());
    uint32_t result = kNoSlot;
    bool matched = false;
    for (AdjacentLinkIteratorPtr k = GetAdjacentLinks(upper, 0, 0); k && k->IsValid(); k->Next()) {
        if (!k->IsOutsideLevel() || p->IsOutsideLevel()) {
            if (k->GetClass() == p->GetClass() && k->GetDirectionCode() == p->GetDirectionCode() &&
                k->GetLength() == p->GetLength() && (!matched || k->GetLinkId() == p->GetLinkId())) {
                result = SlotReadThrough(k->GetLinkRef(), k->GetEntrySlot());
                matched = true;
            }
        } else if (IsSameRoad(p->GetLinkId(), k->GetLinkId())) {
            const uint32_t kSlot = SlotReadThrough(k->GetLinkRef(), k->GetEntrySlot());
            if (kSlot == pSlot) {
                result = kSlot;
                matched = true;
            }
        }
    }
    return result;
}

int32_t RouteSearchEngine::ClimbStep(int a, uint32_t level, uint32_t next)
{
    // A dummy entry does not end the step: the link just popped is still the current link.
    SettleNext(a, level);
    if (current_->IsLevelChangeBarrier())
        return kSearchContinue;
    const uint32_t slot = currentEntry_->GetEntrySlot();
    if (slot < kNoSlot) {
        if (climbLinks_)
            climbLinks_->Restart(*current_, slot, 0);
        else
            climbLinks_ = GetAdjacentLinks(*current_, slot, 0);
        const AdjacentLinkIteratorPtr& at = climbLinks_;
        if (at && at->IsValid() && at->GetJunctionFlag()) {
            int flagged = 0;
            for (AdjacentLinkIteratorPtr all = GetAdjacentLinks(*current_, 0, 0); all && all->IsValid(); all->Next())
                if (all->GetJunctionFlag())
                    ++flagged;
            if (flagged > 1)
                return kSearchContinue;
        }
    }
    RoutingLinkPtr upper = UpperLinkOf(*current_);
    const SearchNodeTable& table = levels_->tables[level];
    if (!upper) {
        if (transitions_ > 0 && table.GetBlocksRequested() + 1 >= table.GetBudget())
            return kSearchSwitchLevel;
        return kSearchContinue;
    }
    if (auto m = current_->GetManoeuvres(); m && (m->GetExitList().IsValid() || m->GetManoeuvreList().IsValid()))
        return kSearchContinue;
    NodeEntry* entry = Entry(next, upper->GetLinkIndex());
    if (IsDummyEntry(entry))
        return kSearchNoRoom;
    entry->flags |= OwnBit(a);
    if (topLevel_) {
        if (!(entry->flags & OtherBit(a)))
            return kSearchContinue;
        if (entry->GetEntrySlot() != kNoSlot) {
            const uint32_t s = ComputeUpperEntrySlot(*current_, *upper, level);
            if (s == kNoSlot || s == entry->GetEntrySlot())
                return kSearchContinue;
        } else {
            const NodeEntry* b = TreeTable(level).GetEntry(uint32_t(current_->GetLinkIndex()));
            if (IsDummyEntry(b) || b->GetEntrySlot() == currentEntry_->GetEntrySlot())
                return kSearchContinue;
        }
    }
    SearchLabel* label = NewLabel();
    if (!label)
        return kSearchNoRoom;
    label->link = upper->GetLinkRef();
    label->linkIndex = uint32_t(upper->GetLinkIndex());
    label->cost = currentCost_;
    SetLabelHopCount(label, 0);
    if (!(entry->flags & OtherBit(a)))
        entry->SetEntrySlot(ComputeUpperEntrySlot(*current_, *upper, level));
    if (!topLevel_) {
        entry->SetLabel(label);
        entry->flags |= NodeEntry::kLabelled;
    }
    if (!levels_->heaps[next].Push(label)) {
        ReleaseLabel(label);
        return kSearchOpenListRefused;
    }
    TransitionPair& maps = a ? forwardMaps_ : backwardMaps_;
    maps.upToLower[upper->GetLinkRef()] = current_->GetLinkRef();
    maps.lowerToUp[current_->GetLinkRef()] = upper->GetLinkRef();
    ++transitions_;
    return ShouldSwitchLevel(level, true) ? kSearchSwitchLevel : kSearchContinue;
}

bool RouteSearchEngine::ShouldSwitchLevel(uint32_t level, bool afterTransition)
{
    if (levelCount_ == 0)
        return false;
    const SearchNodeTable& table = levels_->tables[level];
    const bool roomy = table.GetBlocksRequested() + 1 < table.GetBudget();
    if (afterTransition) {
        const uint32_t k = std::min<uint32_t>(level, 2);
        if (!roomy)
            return transitions_ > 0;
        if (float(expansions_) > tree_.countThreshold[k])
            return transitions_ > 200;
        if (std::fabs(currentCost_) > tree_.costThreshold[k])
            return transitions_ > (level >= 2 ? 100 : 30);
        return false;
    }
    if (current_ && int32_t(current_->GetLinkRef().page) == tree_.anchorElement && tree_.anchorFlag) {
        const float f = Distance(current_->GetPosition(), tree_.anchorPoint);
        tree_.costAtAnchor = costModel_.allClasses ? AddCost(currentCost_, 1000.0f) : currentCost_;
        if (f < 10000.0f) {
            const float m = std::fabs(tree_.costAtAnchor);
            if (m < 250.0f)
                tree_.costAtAnchor = 250.0f;
            else if (level == 3)
                stoppingFactor_ = 1.2f;
            else if (m > 2000.0f)
                stoppingFactor_ = 1.03f;
            else if (m > 1000.0f)
                stoppingFactor_ = 1.05f;
            tree_.anchorFlag = false;
        }
    }
    if (levels_->heaps[level].IsEmpty())
        return tree_.costAtAnchor != InfiniteCost();
    if (roomy) {
        if (tree_.anchorFlag)
            return false;
        return IsBetter(stoppingFactor_ * std::fabs(tree_.costAtAnchor), currentCost_);
    }
    return !tree_.anchorFlag;
}

// ---------------------------------------------------------------------------------------
// Search runs

int32_t RouteSearchEngine::ReportProgress(uint32_t& lastTick)
{
    if (!listener_)
        return kSearchFound;
    if (listener_->IsCancelled())
        return kSearchCancelled;
    const uint32_t now = plat::GetTickCount();
    if (now <= lastTick + 200)
        return kSearchFound;
    const int32_t h = int32_t(std::fabs(float(searchShare_) * currentCost_ / searchBound_));
    if (h > lastPercent_) {
        lastPercent_ = h;
        listener_->OnProgress(std::min({h, searchShare_, 100}));
    }
    lastTick = now;
    return kSearchFound;
}

int32_t RouteSearchEngine::RunClimbingSearch(int a, uint32_t from, uint32_t to, bool meetOnTop)
{
    uint32_t tick = plat::GetTickCount();
    uint32_t k = from, next = to;
    if (levels_->heaps[k].IsEmpty())
        return kSearchEmptied;
    transitions_ = 0;
    topLevel_ = meetOnTop && next == levelCount_;
    for (;;) {
        const int32_t r = ClimbStep(a, k, next);
        if (r == kSearchContinue) {
            const int32_t e = ExpandCurrent(a, k, false);
            if (e == kSearchNoRoom)
                return kSearchNoRoom;
            ++expansions_;
            if (e == kSearchDropLevel)
                return kSearchDropLevel;
        } else if (r == kSearchSwitchLevel) {
            levels_->heaps[k].Clear();
            transitions_ = 0;
            expansions_ = 0;
            topLevel_ = meetOnTop && next + 1 == levelCount_;
            if (levelCount_ < next + 1)
                return kSearchSwitchLevel;
            k = next;
            next = next + 1;
        }
        if (levels_->heaps[k].IsEmpty())
            return kSearchEmptied;
        if (ReportProgress(tick) == kSearchCancelled)
            return kSearchCancelled;
    }
}

int32_t RouteSearchEngine::RunTopLevel(int a, uint32_t level)
{
    uint32_t tick = plat::GetTickCount();
    LabelHeap& heap = levels_->heaps[level];
    if (heap.IsEmpty())
        return kSearchEmptied;
    while (!heap.IsEmpty()) {
        int32_t r = SettleNext(a, level);
        if (ShouldSwitchLevel(level, false))
            return kSearchFound;
        if (met_ && plat::GetTickCount() - meetingTick_ > 100)
            return kSearchFound;
        if (r == kSearchContinue)
            r = ExpandCurrent(a, level, false);
        if (r == kSearchNoRoom)
            return kSearchNoRoom;
        if (ReportProgress(tick) == kSearchCancelled)
            return kSearchCancelled;
    }
    return kSearchEmptied;
}

bool RouteSearchEngine::SettleTopForMeeting(int a, uint32_t level)
{
    float best = InfiniteCost();
    bool taken = false;
    LabelHeap& heap = levels_->heaps[level];
    while (!heap.IsEmpty()) {
        SearchLabel* label = heap.PopTop();
        label->heapIndex = 0;
        const uint32_t index = label->linkIndex;
        const auto it = topCosts_.find(index);
        const NodeEntry* entry = Entry(level, int32_t(index));
        if (IsDummyEntry(entry)) {
            ReleaseLabel(label);
            heap.Clear();
            return false;
        }
        if ((entry->flags & OtherBit(a)) && it != topCosts_.end()) {
            const float t = AddCost(it->second, label->cost);
            if (IsBetter(t, best)) {
                best = t;
                meetingLink_ = label->link;
                taken = true;
            }
        }
        ReleaseLabel(label);
    }
    return taken;
}

bool RouteSearchEngine::JunctionWalkDeclines(const RoutingLink& popped, uint32_t x, uint32_t y, uint32_t mode,
                                             uint32_t level)
{
    if (x == kNoSlot || y == kNoSlot)
        return false;
    AdjacentLinkIteratorPtr at = GetAdjacentLinks(popped, x, 0);
    if (!at || !at->IsValid() || !at->GetJunctionFlag())
        return false;
    RoutingLinkPtr w = network_->GetLink(popped.GetLinkRef());
    if (!w)
        return false;
    uint32_t slot = y;
    bool first = true;
    for (int guard = 0; guard < 1000; ++guard) {
        AdjacentLinkIteratorPtr it = GetAdjacentLinks(*w, slot, 0);
        if (!it || !it->IsValid() || !it->GetJunctionFlag())
            return false;
        if (auto m = w->GetManoeuvres()) {
            for (auto record = m->GetManoeuvreList(); record.IsValid(); record.Next()) {
                const KwaSequenceItem item = record.Current();
                const uint32_t vehicle = item.GetVehicleClass();
                if ((vehicle == 0 || vehicle == VehicleCodeForMode(mode)) && item.GetLink(0) == slot)
                    return true;
            }
        }
        if (!first) {
            const NodeEntry* self = TreeTable(level).GetEntry(uint32_t(w->GetLinkIndex()));
            if (!IsDummyEntry(self) && (self->flags & NodeEntry::kLabelled))
                return false;
        }
        first = false;
        if (!w->SetLinkRef(it->GetLinkRef()))
            return false;
        const NodeEntry* e = TreeTable(level).GetEntry(uint32_t(w->GetLinkIndex()));
        if (IsDummyEntry(e) || e->GetEntrySlot() == kNoSlot)
            return false;
        slot = e->GetEntrySlot();
    }
    return false;
}

bool RouteSearchEngine::MeetingMayImprove() const
{
    // A route not met yet leaves the destination tree at a link beyond its radius: it costs
    // at least the forward cost reached, less one step, plus the radius. Flagged costs order
    // after plain ones, so across flags only the forward cost bounds it.
    // The tree's cost at a start candidate is the whole route's from the start point, and a
    // seed the tree has not reached costs at least its radius.
    if (startSeedsLeft_ > 0)
        return true;
    float bound = currentCost_;
    if (!IsFlaggedCost(currentCost_) && !IsFlaggedCost(tree_.radius)) {
        bound = currentCost_ + std::max(0.0f, tree_.radius - largestStep_);
        if (seedOutsideTree_)
            bound = std::min(bound, std::max(currentCost_, tree_.radius));
    }
    return IsBetter(bound, bestMeeting_);
}

int32_t RouteSearchEngine::RunSingleLevelSearch(int a, uint32_t level)
{
    int32_t result = kSearchEmptied;
    LabelHeap& heap = levels_->heaps[level];
    if (heap.IsEmpty())
        return kSearchEmptied;
    meetings_ = 0;
    bestMeeting_ = InfiniteCost();
    destinationSeedReached_ = false;
    meetingAdjacentId_ = -1;
    pops_ = 0;
    uint32_t tick = plat::GetTickCount();
    largestStep_ = 0;
    seedOutsideTree_ = false;
    for (;;) {
        if (heap.IsEmpty()) {
            if (a)
                return meetings_ > 0 ? kSearchFound : result;
            tree_.radius = currentCost_;
            return destinationSeedReached_ ? kSearchFound : result;
        }
        SearchLabel* label = heap.PopTop();
        ++settledCount_;
        currentCost_ = label->cost;
        const LinkRef ref = label->link;
        const uint32_t index = label->linkIndex;
        const int32_t hops = GetLabelHopCount(label);
        label->heapIndex = 0;
        ReleaseLabel(label);
        if (!current_ || !current_->SetLinkRef(ref))
            current_ = network_->GetLink(ref);
        NodeEntry* entry = Entry(level, int32_t(index));
        currentEntry_ = entry;
        if (IsDummyEntry(entry))
            return kSearchNoRoom;
        hopCount_[level] = hops;
        entry->flags |= OwnBit(a);
        entry->SetSettledCost(currentCost_);
        ++pops_;
        if (a) {
            if (hops == 0 && startSeedsLeft_ > 0) {
                --startSeedsLeft_;
                const NodeEntry* b = TreeTable(level).GetEntry(index);
                if (IsDummyEntry(b) || !(b->flags & NodeEntry::kBackward))
                    seedOutsideTree_ = true;
            }
            if (pops_ == 1 && tree_.sameLink) {
                meetingLink_ = ref;
                meetings_ = 1;
                return kSearchFound;
            }
            const NodeEntry* b = TreeTable(level).GetEntry(index);
            if (!IsDummyEntry(b) && (b->flags & NodeEntry::kBackward) && b->GetEntrySlot() != entry->GetEntrySlot()) {
                if (b->flags & NodeEntry::kLabelled) {
                    destinationSeedReached_ = true;
                    if (pops_ == 1) {
                        meetingLink_ = ref;
                        meetings_ = 1;
                        return kSearchFound;
                    }
                }
                // The destination tree's cost at a start candidate is the whole route's from the
                // start point: the start's own seed there adds nothing to it.
                const bool seedOfStart =
                    hops == 0 && tree_.start.link != -1 &&
                    std::any_of(startCandidates_.begin(), startCandidates_.end(), [&](const StartCandidate& c) {
                        return c.element == ref.page && c.index == ref.offset;
                    });
                const float t = seedOfStart ? b->GetSettledCost() : AddCost(b->GetSettledCost(), currentCost_);
                const uint32_t u = StartSideMode(1, level);
                if (!IsBetter(bestMeeting_, t) &&
                    !JunctionWalkDeclines(*current_, entry->GetEntrySlot(), b->GetEntrySlot(), u, level) &&
                    IsTurnAllowed(*current_, entry->GetEntrySlot(), b->GetEntrySlot(), u)) {
                    bestMeeting_ = t;
                    meetingLink_ = ref;
                    meetingAdjacentId_ = -1;
                    ++meetings_;
                }
            }
            if (meetings_ > 0 && !MeetingMayImprove())
                return kSearchFound;
        } else {
            if (entry->flags & NodeEntry::kForward)
                destinationSeedReached_ = true;
            if ((destinationSeedReached_ && pops_ > 100) || pops_ > 5000) {
                tree_.radius = currentCost_;
                return kSearchFound;
            }
        }
        if (ExpandCurrent(a, level, a != 0) == kSearchNoRoom)
            return kSearchNoRoom;
        if (!a && ReportProgress(tick) == kSearchCancelled)
            return kSearchCancelled;
    }
}

int32_t RouteSearchEngine::RunBackwardSearch()
{
    backwardMaps_.Clear();
    forwardMaps_.Clear();
    int32_t r;
    if (levelCount_ > 0) {
        r = RunClimbingSearch(0, 0, 1, false);
        if (r != kSearchSwitchLevel)
            return r;
        r = RunTopLevel(0, levelCount_);
        if (r == kSearchEmptied)
            return kSearchOpenListRefused;
    } else {
        r = RunSingleLevelSearch(0, 0);
        levels_->heaps[0].Clear();
    }
    if (r == kSearchFound) {
        SaveDestinationTree(destination_);
        KeepTopEntries();
    }
    return r;
}

void RouteSearchEngine::SaveDestinationTree(const RoutePoint& destination)
{
    tree_.rebuildNeeded = false;
    tree_.costModel = costModel_;
    tree_.levelCount = levelCount_;
    tree_.destination = destination;
    levels_->tables[0].MoveTo(tree_.tables[0]);
    if (levelCount_ >= 2)
        levels_->tables[1].MoveTo(tree_.tables[1]);
    if (levelCount_ >= 3)
        levels_->tables[2].MoveTo(tree_.tables[2]);
}

void RouteSearchEngine::ResetDestinationTree(float distance)
{
    tree_.rebuildNeeded = true;
    for (SearchNodeTable& t : tree_.tables)
        t.Init(0, 0);
    tree_.distance = distance;
    tree_.savedPercentage = 0;
    tree_.previousMeeting = InvalidRef();
    tree_.savedHalf.items.clear();
}

void RouteSearchEngine::KeepTopEntries()
{
    topEntries_.clear();
    topCosts_.clear();
    if (levelCount_ == 0)
        return;
    SearchNodeTable& table = levels_->tables[levelCount_];
    const uint32_t count = network_->GetLinkCount(uint16_t(levelCount_));
    for (uint32_t i = 0; i < count; ++i) {
        NodeEntry* e = table.GetEntry(i);
        if (IsDummyEntry(e))
            break;
        if (e->flags & NodeEntry::kBackward) {
            topEntries_.push_back({i, *e});
            topCosts_[i] = e->GetSettledCost();
        }
    }
}

void RouteSearchEngine::RestoreTopEntries()
{
    if (levelCount_ == 0)
        return;
    SearchNodeTable& table = levels_->tables[levelCount_];
    table.Init(levels_->sizes[levelCount_], network_->GetLinkCount(uint16_t(levelCount_)));
    for (const auto& [index, kept] : topEntries_)
        if (NodeEntry* e = table.GetEntry(index); !IsDummyEntry(e))
            *e = kept;
}

// ---------------------------------------------------------------------------------------
// Route assembly

void RouteSearchEngine::CountStep()
{
    ++stepCount_;
    if (listener_ && stepsPerPercent_ > 0 && stepCount_ % stepsPerPercent_ == 0)
        listener_->OnProgress(std::min(searchShare_ + stepCount_ / stepsPerPercent_, 100));
}

int32_t RouteSearchEngine::WalkLevel(RouteVector& out, LinkRef& r, SearchNodeTable& table, bool forwardHalf,
                                     const std::set<int32_t>* previous)
{
    RoutingLinkPtr current = network_->GetLink(r);
    if (!current)
        return 0;
    const NodeEntry* entry = table.GetEntry(uint32_t(current->GetLinkIndex()));
    if (IsDummyEntry(entry))
        return 0;
    const auto positionItem = [&](float length, const GeoPoint& at) {
        AttributeRecord record;
        record.bytes[0] = record.bytes[1] = 0xFF;
        RouteLinkItem item = MakeRouteLinkItem(-1, length, record, at, 1.0f);
        return item;
    };
    if (entry->flags & NodeEntry::kLabelled) {
        bool append = forwardHalf || levelCount_ == 0;
        if (entry->GetEntrySlot() != kNoSlot && !append) {
            AdjacentLinkIteratorPtr at = GetAdjacentLinks(*current, entry->GetEntrySlot(), 0);
            append = at && at->IsValid() && int32_t(at->GetLinkId()) == destination_.link;
        }
        if (append)
            out.items.push_back(positionItem(1.0f, current->GetPosition()));
        return 1;
    }
    if (entry->GetEntrySlot() == kNoSlot)
        return 0;
    AdjacentLinkIteratorPtr listed = GetAdjacentLinks(*current, entry->GetEntrySlot(), 0);
    if (!listed || !listed->IsValid())
        return 0;
    RoutingLinkPtr next = network_->GetLink(listed->GetLinkRef());
    if (!next)
        return 0;
    const LinkCostContext context = CostContext();
    LinkRef lastRef = r;
    for (int guard = 0; guard < 1000000; ++guard) {
        // Items carry the start of their link in travel direction, as the data set's route
        // completion reads them: the earlier record of the walk's pair.
        const GeoPoint position = forwardHalf ? next->GetPosition() : current->GetPosition();
        CountStep();
        int32_t id = int32_t(listed->GetLinkId());
        uint32_t classWord = listed->GetClass();
        uint32_t directionCode = listed->GetDirectionCode();
        // The id of the link in travel direction: walking back from the meeting, the listed
        // link runs against it and its partner at the next record is the one driven.
        if (forwardHalf) {
            AdjacentLinkIteratorPtr back = GetAdjacentLinks(*next, listed->GetEntrySlot(), 0);
            if (back && back->IsValid()) {
                id = int32_t(back->GetLinkId());
                classWord = back->GetClass();
                directionCode = back->GetDirectionCode();
            }
        }
        if (levelCount_ > 0 && previous && previous->count(id)) {
            const auto& half = tree_.savedHalf.items;
            auto it =
                std::find_if(half.begin(), half.end(), [&](const RouteLinkItem& i) { return int32_t(i.linkId) == id; });
            for (; it != half.end(); ++it) {
                out.items.push_back(*it);
                lengthTotal_ += float(it->length);
                const float speed =
                    GetSegmentSpeed(costModel_, uint32_t(it->roadClass) | (uint32_t(it->streetAttributes) << 8));
                if (speed > 0)
                    timeTotal_ += float(it->length) / speed * 0.001f;
            }
            return 2;
        }
        const float speed = GetLinkSpeed(context, *listed, forwardHalf ? 2 : 1, false);
        RouteLinkItem item = MakeRouteLinkItem(id, float(listed->GetLength()),
                                               MakeAttributeRecord(classWord, directionCode), position, speed);
        if (r.level == 0) {
            item.node = forwardHalf ? next->GetLinkRef() : current->GetLinkRef();
            lastRef = item.node;
        }
        out.items.push_back(std::move(item));
        lengthTotal_ += float(listed->GetLength());
        const float classSpeed = float(costModel_.speedTable[listed->GetClass() % RouteCostModel::kSpeedTableSize]);
        if (classSpeed > 0)
            timeTotal_ += float(listed->GetLength()) / classSpeed * 0.001f;
        const NodeEntry* nextEntry = table.GetEntry(uint32_t(listed->GetLinkIndex()));
        current = next;
        if (IsDummyEntry(nextEntry))
            break;
        if (nextEntry->flags & NodeEntry::kLabelled)
            break;
        listed = GetAdjacentLinks(*current, nextEntry->GetEntrySlot(), 0);
        if (!listed || !listed->IsValid())
            break;
        next = network_->GetLink(listed->GetLinkRef());
        if (!next)
            break;
    }
    r = current->GetLinkRef();
    const NodeEntry* seed = table.GetEntry(uint32_t(current->GetLinkIndex()));
    if (r.level == 0 && !IsDummyEntry(seed) && std::fabs(seed->GetSettledCost()) > 0.001f) {
        RouteLinkItem item = positionItem(std::fabs(seed->GetSettledCost()), current->GetPosition());
        item.node = lastRef;
        out.items.push_back(std::move(item));
    }
    return 1;
}

bool RouteSearchEngine::AssembleRoute(RouteVector& out)
{
    const double hops = double(maxHopCount_[0]) + maxHopCount_[1] + maxHopCount_[2];
    stepsPerPercent_ = std::max(1, int32_t(hops * 2.5 / double(std::max(100 - searchShare_, 1))));
    stepCount_ = 0;
    LinkRef r = meetingLink_;
    while (levelCount_ > 0) {
        const auto found = forwardMaps_.upToLower.find(r);
        if (found == forwardMaps_.upToLower.end())
            break;
        r = found->second;
        scratch1_.items.clear();
        WalkLevel(scratch1_, r, levels_->tables[found->second.level], true, nullptr);
        for (RouteLinkItem& item : scratch1_.items)
            out.items.insert(out.items.begin(), item);
    }
    const float timeBefore = timeTotal_;
    const float lengthBefore = lengthTotal_;
    if (SameRefExactly(meetingLink_, tree_.previousMeeting)) {
        out.items.insert(out.items.end(), tree_.savedHalf.items.begin(), tree_.savedHalf.items.end());
        timeTotal_ += tree_.savedTime;
        lengthTotal_ += tree_.savedLength;
        return !out.items.empty();
    }
    RouteVector half;
    r = meetingLink_;
    std::set<int32_t> previous;
    for (const RouteLinkItem& item : tree_.savedHalf.items)
        if (item.linkId != 0xFFFFFFFFu)
            previous.insert(int32_t(item.linkId));
    int32_t walked = 0;
    if (levelCount_ == 0) {
        scratch2_.items.clear();
        WalkLevel(scratch2_, r, levels_->tables[0], true, &previous);
        for (RouteLinkItem& item : scratch2_.items)
            half.items.insert(half.items.begin(), item);
        r = meetingLink_;
        if (meetingAdjacentId_ != -1) {
            r = connectingRef_;
            half.items.push_back(connectingItem_);
        }
        walked = WalkLevel(half, r, TreeTable(r.level), false, &previous);
    } else {
        walked = WalkLevel(half, r, levels_->tables[r.level], false, &previous);
        while (walked != 2) {
            const auto found = backwardMaps_.upToLower.find(r);
            if (found == backwardMaps_.upToLower.end())
                break;
            r = found->second;
            walked = WalkLevel(half, r, TreeTable(r.level), false, &previous);
        }
    }
    tree_.previousMeeting = meetingLink_;
    half.value1 = std::bit_cast<uint32_t>(destination_.position.x);
    half.value2 = std::bit_cast<uint32_t>(destination_.position.y);
    tree_.savedHalf = half;
    tree_.savedTime = timeTotal_ - timeBefore;
    tree_.savedLength = lengthTotal_ - lengthBefore;
    out.items.insert(out.items.end(), half.items.begin(), half.items.end());
    return !out.items.empty();
}

RouteLinkItem RouteSearchEngine::MakeStartItem(const GeoPoint& p)
{
    const RoutePoint& s = tree_.start;
    LinkCandidate candidate;
    candidate.queryX = p.x;
    candidate.queryY = p.y;
    candidate.radius = 5000.0f;
    candidate.linkId = uint32_t(s.link);
    candidate.level = 0;
    if (network_->FindLink(candidate)) {
        RoutingLinkPtr link = network_->GetLink(CandidateRef(candidate));
        AdjacentLinkIteratorPtr it = link ? GetAdjacentLinks(*link, 0, 0) : AdjacentLinkIteratorPtr();
        while (it && it->IsValid() && int32_t(it->GetLinkId()) != s.link)
            it->Next();
        if (it && it->IsValid()) {
            const LinkCostContext context = CostContext();
            float speed = GetLinkSpeed(context, *it, 2, false);
            if (speed == 0)
                speed = GetLinkSpeed(context, *it, 1, false);
            const float length = float(it->GetLength());
            float c = SamePoint(p, s.linkStart) ? s.offset : length - s.offset;
            if (tree_.sameLink) {
                const float f = Distance(s.linkStart, destination_.linkStart);
                c = f < 5.0f ? std::fabs(destination_.offset - s.offset)
                             : std::fabs(length - s.offset - destination_.offset);
            }
            return MakeRouteLinkItem(s.link, std::max(c, 1.0f),
                                     MakeAttributeRecord(it->GetClass(), it->GetDirectionCode()), s.position, speed);
        }
    }
    return MakeRouteLinkItem(s.link, s.offset, AttributeRecord(), p, 1.0f);
}

void RouteSearchEngine::ClearAfterAssembly()
{
    startCandidates_.clear();
    if (levels_)
        for (auto& cursor : levels_->cursors)
            if (cursor)
                cursor->GetMap().clear();
    startAccess_.clear();
    destinationAccess_.clear();
}

const RouteVector& RouteSearchEngine::GetRoute(uint32_t, uint32_t completion, int32_t type)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (type == 4) {
        tree_.valid = false;
        for (SearchNodeTable& t : tree_.tables)
            t.Clear();
        if (levels_) {
            for (SearchNodeTable& t : levels_->tables)
                t.Clear();
            ClearOpenLists();
        }
        forwardMaps_.Clear();
        backwardMaps_.Clear();
        spareMaps_.Clear();
        return route_;
    }
    if (type == 6) {
        if (!buffer_.items.empty()) {
            route_ = buffer_;
            buffer_.items.clear();
        }
        return route_;
    }
    if (!tree_.valid || !network_) {
        route_.items.clear();
        ClearAfterAssembly();
        forwardMaps_.Clear();
        return route_;
    }
    if (type == 0 && !route_.items.empty())
        return route_;
    const auto withDestination = [&](RouteVector& v) {
        v.value1 = std::bit_cast<uint32_t>(destination_.position.x);
        v.value2 = std::bit_cast<uint32_t>(destination_.position.y);
    };
    if (tree_.sameLink) {
        route_.items.clear();
        RouteLinkItem item = MakeStartItem(tree_.start.linkStart);
        timeTotal_ = float(item.time) / 3600.0f;
        lengthTotal_ = float(item.length);
        route_.items.push_back(std::move(item));
        withDestination(route_);
        route_.status = kRouteUsable;
        ClearAfterAssembly();
        forwardMaps_.Clear();
        backwardMaps_.Clear();
        spareMaps_.Clear();
        return route_;
    }
    timeTotal_ = 0;
    lengthTotal_ = 0;
    buffer_.items.clear();
    buffer_.status = 0;
    AssembleRoute(buffer_);
    const RoutePoint& s = tree_.start;
    const auto timeOf = [&](uint32_t length, uint32_t classWord) {
        const float speed = GetClassSpeed(costModel_, classWord, false);
        const uint32_t t = speed > 0 ? uint32_t(float(length) * 3.6f / speed) : 0;
        return std::max<uint32_t>(t, 1);
    };
    auto& items = buffer_.items;
    if (s.link != -1 && !items.empty() && items.front().linkId == 0xFFFFFFFFu) {
        items.front().linkId = uint32_t(s.link);
        if (items.size() > 1 && items[1].linkId == uint32_t(s.link))
            items.erase(items.begin());
        RouteLinkItem& first = items.front();
        const RouteLinkItem model = MakeStartItem(s.linkStart);
        first.roadClass = model.roadClass;
        first.flags = model.flags;
        first.streetAttributes = model.streetAttributes;
        const float length = SamePoint({first.x, first.y}, s.linkStart) ? s.offset : tree_.startLength - s.offset;
        first.length = uint32_t(std::max(length, 1.0f));
        first.time = timeOf(first.length, tree_.startClass);
        first.x = s.position.x;
        first.y = s.position.y;
        first.node = tree_.startRef;
    }
    const RoutePoint& d = destination_;
    if (d.link != -1 && !items.empty() && items.back().linkId == 0xFFFFFFFFu) {
        if (d.link != s.link || items.size() > 2) {
            RouteLinkItem& last = items.back();
            last.linkId = uint32_t(d.link);
            const AttributeRecord record = MakeAttributeRecord(tree_.destinationClass, 0);
            last.roadClass = record.bytes[0];
            last.flags = record.bytes[1];
            last.streetAttributes = record.bytes[2];
            const float length =
                SamePoint({last.x, last.y}, d.linkStart) ? d.offset : tree_.destinationLength - d.offset;
            last.length = uint32_t(std::max(length, 1.0f));
            last.time = timeOf(last.length, tree_.destinationClass);
        } else {
            items.pop_back();
        }
    }
    withDestination(buffer_);
    CompletionProgress progress(listener_);
    buffer_.status =
        network_->CompleteRoute(buffer_, listener_ ? &progress : nullptr, 98 * (requestKind_ != 2 || perLinkSpeed_),
                                requestKind_ == 1, completion1_ != 0, completion2_ != 0);
    (void)completion;
    // The walk's totals leave out the parts of the end links, so a route between adjacent
    // links would have no length: every kind that hands out the route takes its items' sums.
    if ((requestKind_ == 0 || requestKind_ == 1 || requestKind_ == 2) && buffer_.status != 0) {
        float length = 0, time = 0;
        for (const RouteLinkItem& item : buffer_.items) {
            length += float(item.length);
            time += float(item.time);
        }
        lengthTotal_ = length;
        timeTotal_ = time * (1.0f / 3600.0f);
    }
    scratch1_.items.clear();
    scratch2_.items.clear();
    ClearAfterAssembly();
    forwardMaps_.Clear();
    if (requestKind_ == 0 || requestKind_ == 1)
        route_ = buffer_;
    if (buffer_.status == 0) {
        route_.status = 0;
        buffer_.items.clear();
        buffer_.status = kRouteUsable;
    }
    return route_;
}

float RouteSearchEngine::GetTravelTime()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!tree_.valid)
        return -1.0f;
    if (route_.items.empty())
        GetRoute(0, 1, 0);
    return timeTotal_;
}

float RouteSearchEngine::GetLength()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!tree_.valid)
        return -1.0f;
    if (route_.items.empty())
        GetRoute(0, 1, 0);
    return lengthTotal_;
}
