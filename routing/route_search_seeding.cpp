// Seeding the route search: the destination tree's seeds and the start's, with the parts of
// the end links they cost.
#include "routing/route_search_engine.h"

#include <algorithm>
#include <cmath>

#include "routing/route_search_internal.h"
#include "routing/search_modes.h"

using namespace search_internal;

namespace {

// An end's steps as its matched link's direction code allows: a link open only along its
// direction (1) takes `along`, then `afterAlong`; one open only against it (3) takes `against`;
// a two-way link (2) and, where the mode may end on it, a closed one (0) take both, `against`
// first when `againstFirst`. Returns kSearchFound or the code that ends the seeding.
template <class Along, class Against, class AfterAlong>
int32_t SeedByDirection(uint32_t code, int32_t refusal, bool mayEndClosed, bool againstFirst, Along along,
                        Against against, AfterAlong afterAlong)
{
    int32_t r = kSearchFound;
    // Code 0 gets past this test only where the mode may end on a closed link; it is then handled
    // like the two-way code 2.
    if (code > 3 || (code == 0 && !mayEndClosed))
        return refusal;
    if (code == 1)
        return (r = along()) != kSearchFound ? r : afterAlong();
    if (code == 3)
        return against();
    // The second step runs only if the first returned kSearchFound. Steps therefore return that
    // for a side they merely skip, and keep other codes for failures that must end the seeding.
    if (againstFirst)
        return (r = against()) != kSearchFound ? r : along();
    return (r = along()) != kSearchFound ? r : against();
}

// For the destination end, where a link open along its direction needs no step after its first.
constexpr auto kNothingAfter = [] { return kSearchFound; };

} // namespace

// The start uses 24 to 26 and the destination 27 to 29: a ferry at the start gives 25, a
// restricted road at the destination 29.
int32_t RouteSearchEngine::RefusalCode(uint32_t roadClass, bool start) const
{
    const int32_t base = start ? 24 : 27;
    if (IsClass(roadClass, RoadClass::kFerry))
        return base + 1;
    if (IsClass(roadClass, RoadClass::kFerryAlias) || IsClass(roadClass, RoadClass::kRestricted))
        return base + 2;
    return base;
}

// Prices the part of an end link that is travelled. The length counts as at least 1, so an end
// exactly at the link's tip still costs something, while a speed of 0 makes the seed free.
float RouteSearchEngine::SeedCost(const AdjacentLinkIterator& link, uint32_t direction, float partLength)
{
    const LinkCostContext context = CostContext();
    const float v = GetLinkSpeed(context, link, direction, perLinkSpeed_ != 0);
    if (v == 0)
        return 0;
    const float cost = WeightedCost(costModel_.GetDistanceWeight(), v, std::max(partLength, 1.0f));
    return FlagCost(cost, IsAvoided(RoadClassOf(link.GetClass()), int32_t(SearchMode()), costModel_));
}

// Creates an open label for an end link and ties it to its node entry. The entry and the label are
// obtained before either is changed, so running out of room leaves the entry's flags and value
// untouched.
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
    // The key orders the open list and the cost is what the route has used. They differ only in a
    // goal directed search, and stay equal there too if the link cannot be loaded.
    label->key = cost;
    if (GoalDirected(seedingForward_ ? 1 : 0, level))
        if (const RoutingLinkPtr seed = network_->GetLink(ref))
            label->key = GoalKey(seedingForward_ ? 1 : 0, cost, seed->GetPosition(), linkIndex);
    SetLabelHopCount(label, 0);
    // The low two bits keep the marks already set, bit 2 is switched on and the slot fills the
    // upper five. Marks of 1 with slot 3 give 1 + 4 + 24 = 29. Keeping the marks matters when a
    // destination seed falls on a link already marked for the start.
    entry->flags = uint8_t((entry->flags & 3) | 4 | ((slot & 31) << 3) | extraBits);
    entry->SetLabel(label);
    if (!levels_->heaps[level].Push(label)) {
        // The entry must let go of the label before it is released, or it would still refer to it.
        entry->value = 0;
        ReleaseLabel(label);
        return kSearchOpenListRefused;
    }
    return kSearchFound;
}

// A link of -1 means no matched link, so two ends without one do not count as sharing a link.
bool RouteSearchEngine::SameLinkEnds(const RoutePoint& start, const RoutePoint& destination) const
{
    return start.link != -1 && start.link == destination.link;
}

// Climbs as many levels as asked and returns the id of a link adjacent there, as a hint for
// FindLink. With 3 levels it takes one step from the found link, or from the matched one if that
// has no upper link, then two more. A chain that breaks off gives -2.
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
        // From level 2 up the first adjacent link is the hint; on level 1 the loop runs on and the
        // last one listed wins.
        if (levels >= 2)
            break;
    }
    return hint;
}

// Returns the iterator standing on the first neighbour with the wanted id and loads that neighbour
// into matched. An empty result covers both an unlisted id and a link that cannot be loaded.
AdjacentLinkIteratorPtr RouteSearchEngine::FindMatchedLink(const RoutingLink& found, int32_t linkId, uint32_t mode,
                                                           RoutingLinkPtr& matched)
{
    AdjacentLinkIteratorPtr it = GetAdjacentLinks(found, 0, mode);
    while (it && it->IsValid() && int32_t(it->GetLinkId()) != linkId)
        it->Next();
    if (!it || !it->IsValid())
        return {};
    matched = network_->GetLink(it->GetLinkRef());
    if (!matched)
        return {};
    return it;
}

// Prepares the backward run in three steps: it marks the links the start can use, pushes the
// destination's seeds, then checks that the top level has links close enough to the ends.
// kSearchDropLevel from the last step means the chosen level count does not suit this trip.
int32_t RouteSearchEngine::SeedDestination(const RoutingLink& startLink, const RoutePoint& start,
                                           const RoutingLink& destLink, const RoutePoint& destination,
                                           const RouteSearchRequest& request)
{
    // levelCount_ takes the retry level only further down, so the sizing has to look at
    // retryLevel_ itself: a retry at level 1 sizes two tables.
    levels_->SizeNodeTables(retryLevel_ >= 0 ? uint32_t(retryLevel_) + 1 : levelCount_ + 1);
    seedingForward_ = false;
    const uint32_t g = SearchMode();
    const int32_t mode = costModel_.transportMode;
    const LinkCostContext context = CostContext();
    RoutingLinkPtr matchedStart;

    if (start.link != -1) {
        AdjacentLinkIteratorPtr it = FindMatchedLink(startLink, start.link, g, matchedStart);
        if (!it)
            return kSearchStartLinkUnlisted;
        tree_.startClass = it->GetClass();
        tree_.startLength = float(it->GetLength());
        if (request.forwardOnly && matchedStart->GetKind() == 1)
            return kSearchKindRefused;
        const uint32_t code = it->GetDirectionCode();
        const uint32_t cls = RoadClassOf(it->GetClass());
        const uint32_t turn = it->GetTurnCode();
        int32_t last = -1;
        bool flagged = false;
        const auto along = [&]() -> int32_t {
            // A closed side is noted in last and skipped, not returned, because the other side of
            // a two-way link may still serve.
            if (IsLinkClosed(context, *it, 1)) {
                last = kSearchStartClosed;
                return kSearchFound;
            }
            if (turn == 0 || turn == 1) {
                NodeEntry* e = Entry(0, it->GetLinkIndex());
                if (IsDummyEntry(e))
                    return kSearchNoRoom;
                // The mark lets the backward run notice that it has reached the start. The
                // candidate kept below lets the forward run recognise a start seed and not add its
                // cost twice.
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
            // Against the direction the start leaves over the found link itself, so that entry is
            // marked, with the slot looked up from the matched link's side.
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
        const auto thenAgainst = [&]() -> int32_t {
            // Skipped sides return kSearchFound, so this is where a link open one way with nothing
            // marked becomes a failure.
            if (!flagged)
                return last == kSearchStartClosed ? kSearchStartClosed : kSearchNoStartSeed;
            return against();
        };
        const int32_t r = SeedByDirection(code, RefusalCode(cls, true), MayEndOnClosedLink(mode, cls), false, along,
                                          against, thenAgainst);
        if (r != kSearchFound)
            return r;
        if (!flagged)
            return last != -1 ? last : kSearchStartLinkUnlisted;
    } else {
        NodeEntry* e = Entry(0, startLink.GetLinkIndex());
        if (IsDummyEntry(e))
            return kSearchNoRoom;
        // Without a matched link the start is the found link itself, and no candidate is kept for
        // it.
        e->flags |= NodeEntry::kForward;
    }

    RoutingLinkPtr matchedDest;
    if (destination.link == -1) {
        // With no matched link there is no partial length to pay, so the seed costs 0 and has no
        // entry slot.
        const int32_t r = PushSeed(destLink.GetLinkRef(), destLink.GetLinkIndex(), 0, kNoSlot, 0, 0);
        if (r != kSearchFound)
            return r;
    } else {
        AdjacentLinkIteratorPtr it = FindMatchedLink(destLink, destination.link, g, matchedDest);
        if (!it)
            return kSearchDestinationLinkUnlisted;
        tree_.destinationClass = it->GetClass();
        tree_.destinationLength = float(it->GetLength());
        const uint32_t code = it->GetDirectionCode();
        const uint32_t cls = RoadClassOf(it->GetClass());
        const uint32_t turn = it->GetTurnCode();
        const float length = float(it->GetLength());
        const bool same = SameLinkEnds(start, destination);
        float startValue = 0;
        if (same) {
            const float f = Distance(start.linkStart, destination.linkStart);
            // Restates the start's offset in the destination's direction. On a link of 100 with
            // offset 30 this is 30 when both ends measure from about the same point, and 70 when
            // they measure from opposite ones.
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
            // The two seeds split the link at the destination: on a length of 100 with offset 30
            // this one pays 70 and the found link's seed pays 30.
            const float cost = SeedCost(*listed, 1, length - destination.offset);
            // Both ends lie on one link and the start comes first in the open direction, for
            // example at 70 with the destination at 30. The extra mark makes the backward run see
            // the start as reached once it settles this seed.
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
            // The mirrored case for a link open along its direction: a start at 30 lies before a
            // destination at 70.
            const uint32_t extra = code == 1 && same && startValue < destination.offset ? NodeEntry::kForward : 0;
            const int32_t r = PushSeed(destLink.GetLinkRef(), destLink.GetLinkIndex(), cost, slot, extra, 0);
            if (r == kSearchFound)
                pushed = true;
            return r;
        };
        // A link open along its direction is reached through the found link's seed, one open
        // against it through the matched link's.
        const int32_t r = SeedByDirection(code, RefusalCode(cls, false), MayEndOnClosedLink(mode, cls), true, foundSeed,
                                          matchedSeed, kNothingAfter);
        if (r != kSearchFound)
            return r;
        if (!pushed)
            return last != -1 ? last : kSearchNoDestinationSeed;
    }

    const double k = double(Distance(startLink.GetPosition(), destLink.GetPosition())) * 0.001;
    // Longer trips give this phase a smaller share of the progress: at a distance of 400000 the
    // root of 400 is 20, which leaves 80. ReportProgress does not go above the share.
    searchShare_ = std::clamp(100 - int32_t(std::lround(std::sqrt(k))), 5, 100);
    if (retryLevel_ >= 0)
        levelCount_ = uint32_t(retryLevel_);

    LinkCandidate anchor;
    const GeoPoint startPosition = startLink.GetPosition();
    anchor.queryX = startPosition.x;
    anchor.queryY = startPosition.y;
    anchor.radius = 100000.0f;
    anchor.level = uint16_t(levelCount_);
    // On level 0 the start's own link id serves as the hint, since there is nothing to climb.
    anchor.linkId =
        levelCount_ == 0 ? uint32_t(start.link) : uint32_t(FindAnchorHint(startLink, matchedStart.Get(), levelCount_));
    const float d = tree_.distance;
    if (network_->FindLink(anchor)) {
        tree_.anchorElement = int32_t(uint16_t(anchor.packedPosition));
        tree_.anchorPoint = startPosition;
        const int32_t dPrime = int32_t(Distance({anchor.foundX, anchor.foundY}, startPosition));
        // On a trip this short, a top level whose nearest link is far off costs more detour than
        // it saves. A distance of 600000 with the link found 250000 away drops the level. If
        // FindLink finds nothing, neither test applies and the level count stays.
        if (levelCount_ == 3 && d < 1000000.0f && dPrime > 200000)
            return kSearchDropLevel;
        if (levelCount_ < 2 && d < 40000.0f && dPrime > 10000)
            return kSearchDropLevel;
    }
    // With three levels the destination must also have a top level link near enough, so the same
    // limit is applied at that end.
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

// Runs after the destination tree is complete. It clears the open lists, gives the forward search
// fresh tables, restores the destination side's top entries and pushes the start's seeds.
int32_t RouteSearchEngine::SeedStart(const RoutingLink& startLink, const RoutePoint& start,
                                     const RoutePoint& destination, const RouteSearchRequest& request)
{
    ClearOpenLists();
    seedingForward_ = true;
    const uint32_t top = levelCount_;
    // The tables below the top were moved into the tree and must be set up again. With a top of 2
    // this covers levels 0 and 1, and RestoreTopEntries sets up level 2; with a top of 0 the
    // maximum makes sure table 0 is still covered.
    for (uint32_t level = 0; level < std::max<uint32_t>(top, 1); ++level)
        levels_->tables[level].Init(levels_->sizes[level], network_->GetLinkCount(uint16_t(level)));
    RestoreTopEntries();
    topLevel_ = false;
    startSeedsLeft_ = 0;
    // startSeedsLeft_ stays 0 for this single seed, so it does not hold back the test for a final
    // meeting.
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
        // Set before the link is loaded, so an id that is not listed at all can be told from one
        // that gave no seed.
        any = true;
        RoutingLinkPtr matched = network_->GetLink(it->GetLinkRef());
        if (!matched)
            continue;
        tree_.startClass = it->GetClass();
        tree_.startLength = float(it->GetLength());
        if (request.forwardOnly && matched->GetKind() == 1)
            return kSearchKindRefused;
        const uint32_t code = it->GetDirectionCode();
        const uint32_t cls = RoadClassOf(it->GetClass());
        const uint32_t turn = it->GetTurnCode();
        const float length = float(it->GetLength());
        const auto along = [&]() -> int32_t {
            if (turn != 0 && turn != 1)
                return kSearchFound;
            if (IsLinkClosed(context, *it, 1)) {
                last = kSearchStartClosed;
                return kSearchFound;
            }
            // Going along the link leaves the rest of it to pay: a length of 100 with offset 30
            // costs 70. The opposite direction pays the 30 already behind the start.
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
            // The comparison is strict because equal offsets are already handled in the other
            // direction.
            if (same && (f < 5.0f ? start.offset > destination.offset : length - start.offset < destination.offset))
                tree_.sameLink = true;
            const int32_t r = PushSeed(startLink.GetLinkRef(), startLink.GetLinkIndex(), cost, slot, 0, 0);
            if (r == kSearchFound) {
                pushed = true;
                ++startSeedsLeft_;
            }
            return r;
        };
        const auto checkPushed = [&]() -> int32_t {
            if (!pushed)
                return last == kSearchStartClosed ? kSearchStartClosed : kSearchNoStartSeed;
            return kSearchFound;
        };
        const int32_t r = SeedByDirection(code, RefusalCode(cls, true), MayEndOnClosedLink(mode, cls), false, along,
                                          against, checkPushed);
        // A refused or failed listing ends the seeding at once, even if an earlier listing with
        // the same id has pushed a seed.
        if (r != kSearchFound)
            return r;
    }
    if (!any)
        return kSearchStartLinkUnlisted;
    // One pushed seed is enough; the noted reason counts only when there is none.
    if (pushed)
        return kSearchFound;
    return last != -1 ? last : kSearchStartLinkUnlisted;
}

// Prices the stretch between the start point and the end of its link for the given link and slot.
// A start without a matched link, data that cannot be loaded or a speed that is not positive gives
// 0, which adds nothing to a route.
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
    // Must be measured before SetLinkRef below moves this same link object to the neighbour; the
    // second distance is taken from there.
    const float m = Distance(link->GetPosition(), tree_.start.linkStart);
    if (!link->SetLinkRef(it->GetLinkRef()))
        return 0;
    const float u = Distance(link->GetPosition(), tree_.start.linkStart);
    // The nearer of the two positions shows which way the offset runs. With a length of 100 and
    // offset 30, distances of 0 and 95 give 30, while 95 and 0 give 70.
    const float part = m < u ? tree_.start.offset : l - tree_.start.offset;
    const float speed = GetClassSpeed(costModel_, classWord, true);
    // Written as a negation so that a speed that is not a number is turned away too.
    if (!(speed > 0))
        return 0;
    const float cost = WeightedCost(costModel_.GetDistanceWeight(), speed, part);
    return FlagCost(cost, IsAvoided(RoadClassOf(classWord), CollapsedMode(costModel_.transportMode), costModel_));
}
