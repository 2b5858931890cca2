// Expanding settled links and switching levels.
#include "routing/route_search_engine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/clock.h"
#include "routing/route_search_internal.h"
#include "routing/search_modes.h"

using namespace search_internal;

namespace {

// The bound counts a little less than the straight line: link lengths are rounded to 5 m and
// a route's ends lie on their links, off the junctions.
constexpr float kGoalShare = 0.98f;
// Taken off the straight line before it is priced: 1000 m counts as 990 m, and anything up to 10 m
// counts as nothing.
constexpr float kGoalSlack = 10.0f; // metres

// Rejects NaN, infinities and degrees out of range. The largest-float position that TargetIndex
// writes for a link it cannot read fails here too, so GoalKey adds no bound for such a link.
bool IsPlace(const GeoPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= 180.0f && std::fabs(p.y) <= 90.0f;
}

} // namespace

// Gives a floor for the price of one metre, so that distance can be turned into a bound on cost.
// Zero means that no floor can be given; a bound multiplied by it vanishes.
float RouteSearchEngine::LeastCostPerMetre() const
{
    if (CostsByLength(costModel_.transportMode))
        return 1.0f;
    const float w = costModel_.GetDistanceWeight();
    // Written as a negated range test so that a NaN weight also ends here.
    if (!(w >= 0.0f && w <= 1.0f))
        return 0.0f;
    // The fastest speed any link can have: the fastest class with its preferences, or a
    // per-link speed byte (up to 254 km/h, or the class speed times 2.54).
    float fastest = 0.0f;
    for (uint32_t k = 0; k < RouteCostModel::kSpeedTableSize; ++k)
        fastest = std::max(fastest, GetClassSpeed(costModel_, k, true));
    // With class speeds up to 100 the 254 floor decides; with 130 the scaled value does, 130 *
    // 2.54 = 330.2. Too low a speed here would raise the floor above what a real link can cost.
    if (perLinkSpeed_)
        fastest = std::max(fastest * 2.54f, 254.0f);
    if (!(fastest > 0.0f) || !std::isfinite(fastest))
        return 0.0f;
    return WeightedCost(w, fastest, 1.0f) * kGoalShare;
}

// The key is for ordering the open list only; the label keeps its true cost beside it. The bound
// is added to the magnitude and the flag is put back afterwards, so a flagged cost stays flagged.
// Side 1 measures towards the destination, side 0 towards the start.
float RouteSearchEngine::GoalKey(int a, float cost, const GeoPoint& position, int32_t linkIndex) const
{
    if (a && linkIndex >= 0 && levelCount_ == 0) {
        // At the start's own links the tree's cost is a whole route's, from the start point:
        // no bound of the rest there. (A climbing search's tree on level 0 lies around the
        // destination, away from the forward search's.)
        const NodeEntry* b = tree_.tables[0].Peek(uint32_t(linkIndex));
        // Only a link reached by the backward side alone qualifies. Its settled cost is exact, so
        // a cost of 300 and a settled 1200 give the key 1500.
        if (b && (b->flags & NodeEntry::kBackward) && !(b->flags & NodeEntry::kForward))
            return AddCost(cost, b->GetSettledCost());
    }
    const GeoPoint& goal = a ? destination_.position : start_.position;
    // Without two usable positions the key falls back to the plain cost, which amounts to a bound
    // of zero and cannot overestimate.
    if (!IsPlace(position) || !IsPlace(goal))
        return cost;
    // The flat distance with the goal's scale of longitude: over the few kilometres of a
    // search on level 0 it differs from the link's own by far less than the bound's margin.
    const double dx = double(position.x - goal.x) * goalScale_[a ? 1 : 0];
    const double dy = double(position.y - goal.y) * (kDegToRad * kEarthRadius);
    // The clamp matters near the goal: at 8 m the difference is -2, and a negative rest would make
    // the key smaller than the cost already spent.
    const float rest = std::max(0.0f, float(std::sqrt(dx * dx + dy * dy)) - kGoalSlack) * goalPerMetre_;
    return FlagCost(std::fabs(cost) + rest, IsFlaggedCost(cost));
}

int32_t RouteSearchEngine::TargetIndex(const AdjacentLinkIterator& link, GeoPoint& position)
{
    // The cache answers both index and position, which spares making a link handle for each
    // neighbour.
    if (keepIndexes_ && cache_)
        return cache_->indexes.Find(link, network_.get(), &position);
    const RoutingLinkPtr target = network_->GetLink(link.GetLinkRef());
    // The index is still returned when the link cannot be read; only the position is made
    // unusable, so the link is searched without a bound.
    position =
        target ? target->GetPosition() : GeoPoint{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    return link.GetLinkIndex();
}

// Takes the top label of the level's open list and makes its link the current one. ExpandCurrent
// and ClimbStep work from the current cost, entry, reference and hop count left here, so nothing
// else may be settled in between. The heap must hold a label, as the popped one is used at once.
int32_t RouteSearchEngine::SettleNext(int a, uint32_t level)
{
    SearchLabel* label = levels_->heaps[level].PopTop();
    ++settledCount_;
    PrefetchNext(levels_->heaps[level]);
    // Cost and link are taken before the label goes back to the pool.
    currentCost_ = label->cost;
    const LinkRef ref = label->link;
    const uint32_t index = label->linkIndex;
    const int32_t hops = GetLabelHopCount(label);
    label->heapIndex = 0;
    NameCurrent(ref);
    NodeEntry* entry = Entry(level, int32_t(index));
    currentEntry_ = entry;
    // The current link, cost and entry are already set at this point, because ClimbStep carries on
    // after this result. The flags and settled cost below are not written to a dummy entry.
    if (IsDummyEntry(entry)) {
        ReleaseLabel(label);
        return kSearchNoRoom;
    }
    hopCount_[level] = hops;
    entry->flags |= OwnBit(a);
    entry->SetSettledCost(currentCost_);
    // The other side has already marked this entry, so the two searches share a link. The latest
    // such link replaces an earlier one.
    if (entry->flags & OtherBit(a)) {
        meetingLink_ = ref;
        meetingTick_ = plat::GetTickCount();
        met_ = true;
    }
    ReleaseLabel(label);
    return kSearchContinue;
}

// Picks the mode for listing and judging links near the ends. On level 0 a link in an access set
// gets mode 2, the mode BuildAccessSet walks with; other links get the model's transport mode. The
// start's set counts for both sides, the destination's only for side 0.
uint32_t RouteSearchEngine::StartSideMode(int a, uint32_t level)
{
    if (level == 0 && Current()) {
        const LinkRef ref = current_->GetLinkRef();
        const AccessKey key{ref.page, ref.offset};
        if (startAccess_.count(key) || (!a && destinationAccess_.count(key)))
            return 2;
    }
    return uint32_t(costModel_.transportMode);
}

// Prices a link from its copied fields, without the iterator it came from. With no restriction and
// no predecessor class the result depends on link and model alone, which is what lets
// ExpandCurrent store it in a kept listing.
float RouteSearchEngine::ExpandedCost(const ExpandedLink& link, bool restricted,
                                      std::optional<uint32_t> predecessorClass) const
{
    LinkCostInput input;
    input.classWord = link.classWord;
    input.length = float(link.length);
    if (perLinkSpeed_ && link.hasSpeedByte)
        input.speedByte = link.speedByte;
    input.restrictedManoeuvre = restricted;
    input.predecessorClass = predecessorClass;
    // The magnitude comes from the price and the flag from the avoided classes alone, so a sign or
    // flag on the raw price does not leak through.
    return FlagCost(std::fabs(LinkCost(costModel_, input)),
                    IsAvoided(RoadClassOf(link.classWord), CollapsedMode(costModel_.transportMode), costModel_));
}

// Copies what the expansion needs out of the iterator, so the listing can outlive it and be kept
// in the cache. Without a goal the position is left unset, and ExpandCurrent fills it in if a
// later search with a goal takes the same listing.
ExpandedLink RouteSearchEngine::ReadExpandedLink(const AdjacentLinkIterator& it, int a, bool withPosition)
{
    ExpandedLink link;
    const LinkRef ref = it.GetLinkRef();
    link.page = ref.page;
    link.offset = ref.offset;
    link.level = uint8_t(ref.level);
    if (withPosition)
        link.linkIndex = TargetIndex(it, link.position);
    else
        link.linkIndex = TargetIndex(it);
    link.linkId = it.GetLinkId();
    link.classWord = uint16_t(it.GetClass());
    link.length = it.GetLength();
    link.entrySlot = uint8_t(it.GetEntrySlot());
    link.turnCode = uint8_t(it.GetTurnCode());
    link.directionCode = uint8_t(it.GetDirectionCode());
    if (perLinkSpeed_)
        if (const auto byte = CostContext().SpeedByte(it, a ? 1 : 2)) {
            link.hasSpeedByte = true;
            link.speedByte = uint8_t(*byte);
        }
    return link;
}

// Tries to join the two trees across a link this side has settled already, and keeps the cheapest
// join found. The tests run from cheap to dear: entry flags, then cost, then the link's record and
// its turns.
void RouteSearchEngine::CheckMeeting(uint32_t level, const ExpandedLink& adjacent, float cost)
{
    const NodeEntry* b = TreeTable(level).GetEntry(uint32_t(adjacent.linkIndex));
    // Entry slots name the neighbour a side came from. Equal slots mean that both sides use the
    // same neighbour, so the joined route would turn back on itself.
    if (IsDummyEntry(b) || !(b->flags & NodeEntry::kBackward) || adjacent.entrySlot == b->GetEntrySlot())
        return;
    // Noted before the cost is compared, so it holds even if this join loses or its turn is
    // refused.
    if (b->flags & NodeEntry::kLabelled)
        destinationSeedReached_ = true;
    const uint32_t g = StartSideMode(1, level);
    // The flag is worked out again because the mode on the start's side may differ from the one
    // the passed cost was flagged with.
    const float h = FlagCost(std::fabs(cost), IsAvoided(RoadClassOf(adjacent.classWord), int32_t(g), costModel_));
    // Three parts make the whole route: a connecting link of 40, a current link settled at 300 and
    // a backward cost of 500 give 840.
    const float t = AddCost(AddCost(h, currentEntry_->GetSettledCost()), b->GetSettledCost());
    if (IsBetter(bestMeeting_, t))
        return;
    RoutingLinkPtr other = network_->GetLink(adjacent.Ref());
    if (!other)
        return;
    const uint32_t x = adjacent.entrySlot;
    const uint32_t y = b->GetEntrySlot();
    AdjacentLinkIteratorPtr in = GetAdjacentLinks(*other, x, 0);
    // A join that would both enter and leave the link through flagged junction neighbours is
    // refused. If the backward side has no slot there is no exit to test, and the check is passed
    // over.
    if (in && in->IsValid() && in->GetJunctionFlag() && y != kNoSlot) {
        AdjacentLinkIteratorPtr out = GetAdjacentLinks(*other, y, 0);
        if (out && out->IsValid() && out->GetJunctionFlag())
            return;
    }
    if (!IsTurnAllowed(*other, x, y, g))
        return;
    // The best cost is lowered only after every test has passed; done earlier, a refused join
    // would shut out a dearer one that is allowed.
    bestMeeting_ = t;
    meetingLink_ = Current()->GetLinkRef();
    meetingAdjacentId_ = int32_t(adjacent.linkId);
    ++meetings_;
    connectingRef_ = adjacent.Ref();
    const float speed = GetClassSpeed(costModel_, adjacent.classWord, false);
    connectingItem_ = MakeRouteLinkItem(int32_t(adjacent.linkId), float(adjacent.length),
                                        MakeAttributeRecord(adjacent.classWord, adjacent.directionCode),
                                        Current()->GetPosition(), speed);
}

// Decides whether a listing may go into the cache, where it is found again by link, direction,
// slot and mode only. Anything else that shapes the listing must make this false, or a later
// search would be served the wrong neighbours.
bool RouteSearchEngine::ListsAlike(const RoutingLink& link, KwaDirection direction) const
{
    // The listing depends on the search's way here only through manoeuvre records (the
    // extension block) and, arriving, through links marked for the manoeuvre history.
    if (!link.IsValid() || link.HasRestrictions() || perLinkSpeed_)
        return false;
    if (direction == KwaDirection::Arriving) {
        const KwaNodeRecord& record = link.Node().Record();
        for (uint32_t i = 0; i < record.GetLinkCount(); ++i)
            if (record.GetAttributes(i) & 0x4)
                return false;
    }
    return true;
}

// Labels the neighbours of the link SettleNext has just settled, or improves the labels they have.
// It runs in two stages: get the listing, from the cache or the data, then price and label each
// link in it. The result tells the caller to go on, that room ran out, or that this level must be
// dropped.
int32_t RouteSearchEngine::ExpandCurrent(int a, uint32_t level, bool checkMeetings)
{
    const uint32_t g = SearchMode();
    NodeTableCursor* cursor = levels_->cursors[level].get();
    // The settled link's place; its record is read only where a listing is read anew.
    const LinkRef currentRef = currentRef_;
    // The cursor is read by the data's iterator only: placed when the links are read anew.
    bool placed = false;
    const auto place = [&] {
        if (cursor && !placed)
            cursor->Place(Current()->GetLinkRef());
        placed = true;
    };
    // The link stays settled but is not expanded, so on this level the search does not spread from
    // pages the zones exclude.
    if (level == 2 && !zones_.IsSwitchAllowed(currentRef.page))
        return kSearchContinue;
    const uint32_t slot = currentEntry_->GetEntrySlot();
    std::optional<uint32_t> predecessorClass;
    // Mixed weighting prices a link by the class before it as well. The entry slot leads back to
    // that predecessor; a seed without a slot has none, and side 1 does without it.
    if (IsWeighting(costModel_.weightMode, WeightMode::kMixed) && slot != kNoSlot && !a) {
        AdjacentLinkIteratorPtr pred = GetAdjacentLinks(*Current(), slot, g);
        if (pred && pred->IsValid())
            predecessorClass = pred->GetClass();
    }
    const KwaDirection direction = DirectionOf(a);
    const bool goal = GoalDirected(a, level);
    ExpansionCache::Span span;
    // A listing is kept only where the link lists alike whatever way the search came (which
    // its record says once and for all), so a kept one is taken without reading the record.
    if (cache_ && !perLinkSpeed_)
        span = cache_->Find(currentRef, direction, slot, g);
    if (!span.links) {
        const RoutingLink& current = *Current();
        const bool restrictions = current.HasRestrictions() && !IgnoresRestrictedManoeuvres(costModel_.transportMode);
        const bool keep = cache_ && ListsAlike(current, direction);
        if (keepIndexes_ && cache_ && current.IsValid())
            cache_->indexes.PrefetchTargets(current.Node().Record(), currentRef.level);
        // A listing that cannot depend on the way here never reads the cursor.
        if (!keep)
            place();
        if (expandLinks_)
            expandLinks_->RestartFiltered(current, direction, slot, g, cursor);
        else
            expandLinks_ = GetAdjacentLinks(current, direction, slot, g, cursor);
        // These two lists run in parallel: the same index in both means the same neighbour, so
        // they are cleared and filled together.
        expanded_.clear();
        restrictedLinks_.clear();
        for (AdjacentLinkIteratorPtr& it = expandLinks_; it && it->IsValid(); it->Next()) {
            expanded_.push_back(ReadExpandedLink(*it, a, goal));
            restrictedLinks_.push_back(restrictions && IsRestrictedManoeuvre(current, int32_t(it->GetLinkId())));
        }
        if (keep) {
            span = cache_->Add(currentRef, direction, slot, g, expanded_);
            const PendingClimb& p = pendingClimb_;
            // ClimbStep may have judged this link before it had a listing to store the facts with.
            // They are moved over only if slot, page, offset and level all match, since otherwise
            // they belong to another link.
            if (span.climb && p.facts && p.slot == slot && p.ref.page == currentRef.page &&
                p.ref.offset == currentRef.offset && p.ref.level == currentRef.level)
                *span.climb = p.facts;
            // Dropped whether or not they matched, so they cannot be attached to a later listing.
            pendingClimb_.facts = 0;
        }
        if (!span.links)
            span = {expanded_.data(), uint32_t(expanded_.size())};
    }
    // A kept listing holds its links' costs in the cost model of its stamp, taken afresh for
    // another model.
    const bool costsKept = span.costStamp && costStamp_ != 0;
    // If the listing carries stamp 3 and the search has 4, all its links are priced once and the
    // listing is restamped; the next visit under stamp 4 reads the costs as they are. Restrictions
    // and predecessors are left out, as they belong to one visit.
    if (costsKept && *span.costStamp != costStamp_) {
        for (uint32_t k = 0; k < span.count; ++k)
            span.links[k].cost = ExpandedCost(span.links[k], false, std::nullopt);
        *span.costStamp = costStamp_;
    }
    LabelHeap& heap = levels_->heaps[level];
    for (uint32_t k = 0; k < span.count; ++k) {
        ExpandedLink& link = span.links[k];
        // The restriction marks describe the listing read last into expanded_. A span from the
        // cache has other links at the same indexes, so the pointer is compared before a mark is
        // trusted; ListsAlike keeps links with restrictions out of the cache anyway.
        const bool restricted = !restrictedLinks_.empty() && span.links == expanded_.data() && restrictedLinks_[k];
        // Without a restriction or a predecessor's class the cost depends on the link and the
        // model alone.
        const bool plain = !restricted && !predecessorClass;
        const float h = costsKept && plain ? link.cost : ExpandedCost(link, restricted, predecessorClass);
        // Tested on the magnitude, so that a flag does not hide an unusable cost. Such links are
        // left before an entry is asked for.
        if (std::fabs(h) > kUnusableCost || link.turnCode == 2)
            continue;
        const int32_t index = link.linkIndex;
        // A kept link read by a search without a goal has no position yet.
        if (goal && std::isnan(link.position.x) && cache_)
            link.position = cache_->indexes.PositionOf(link.Ref(), *network_);
        const GeoPoint& at = link.position;
        NodeEntry* next = Entry(level, index);
        if (IsDummyEntry(next))
            return kSearchNoRoom;
        // Links this side has marked are not labelled again. They can still be where the trees
        // join, and the check gets the cost without restriction or predecessor class.
        if (next->flags & OwnBit(a)) {
            if (checkMeetings)
                CheckMeeting(level, link, plain ? h : ExpandedCost(link, false, std::nullopt));
            continue;
        }
        // With several levels, a neighbour marked by the other side calls for a look around the
        // current link. If the start or destination link is among its neighbours, the ends are too
        // close for this level. An end without a link has id -1 and is not compared.
        if (levelCount_ > 0 && (next->flags & OtherBit(a))) {
            // A listing taken from the cache has left the cursor unplaced, while the iterator made
            // next reads it.
            place();
            AdjacentLinkIteratorPtr following = GetAdjacentLinks(*Current(), direction, slot, g, cursor);
            for (; following && following->IsValid(); following->Next()) {
                const int32_t id = int32_t(following->GetLinkId());
                if ((tree_.start.link != -1 && id == tree_.start.link) ||
                    (destination_.link != -1 && id == destination_.link))
                    return kSearchDropLevel;
            }
        }
        float n = AddCost(currentCost_, h);
        const LinkRef nextRef = link.Ref();
        // In a search on one level, a link known to the other side may be one of the start's
        // candidates. Side 1 must be able to turn there from the candidate's slot; side 0 ends its
        // route there and adds the cost of the part of the link it uses.
        if (levelCount_ == 0 && (next->flags & OtherBit(a)) && tree_.start.link != -1) {
            const auto found =
                std::find_if(startCandidates_.begin(), startCandidates_.end(), [&](const StartCandidate& c) {
                    return c.element == nextRef.page && c.index == nextRef.offset;
                });
            if (found != startCandidates_.end()) {
                if (a) {
                    RoutingLinkPtr target = network_->GetLink(nextRef);
                    if (target && target->IsTurnRestricted(found->slot, link.entrySlot))
                        continue;
                } else {
                    n = AddCost(n, StartPartialCost(nextRef, found->slot));
                }
            }
        }
        // Magnitudes are subtracted so that a flag on either cost does not distort the step.
        if (a && levelCount_ == 0)
            largestStep_ = std::max(largestStep_, std::fabs(n) - std::fabs(currentCost_));
        SearchLabel* label = next->GetLabel();
        if (IsLiveLabel(label, index, uint16_t(level), heap)) {
            // A live label is improved in place. With a label at 120, a new cost of 100 replaces
            // it, while 130 changes nothing. Cost, key, hop count and entry slot change together,
            // since the slot is the way back along the cheaper path, and the key must be set
            // before the heap moves the label.
            if (IsBetter(n, label->cost)) {
                label->cost = n;
                label->key = goal ? GoalKey(a, n, at, index) : n;
                SetLabelHopCount(label, hopCount_[level] + 1);
                maxHopCount_[level] = std::max(maxHopCount_[level], hopCount_[level] + 1);
                next->SetEntrySlot(link.entrySlot);
                heap.Promote(label->heapIndex);
            }
            continue;
        }
        label = NewLabel();
        if (!label)
            return kSearchNoRoom;
        label->link = nextRef;
        // The label takes the level being searched, whatever level the reference carried.
        label->link.level = uint16_t(level);
        label->linkIndex = uint32_t(index);
        label->cost = n;
        label->key = goal ? GoalKey(a, n, at, index) : n;
        SetLabelHopCount(label, hopCount_[level] + 1);
        maxHopCount_[level] = std::max(maxHopCount_[level], hopCount_[level] + 1);
        next->SetLabel(label);
        next->SetEntrySlot(link.entrySlot);
        if (!heap.Push(label)) {
            // The entry is cleared before the label goes back to the pool, so that it does not
            // point to a label that may be handed out again.
            next->value = 0;
            ReleaseLabel(label);
            return kSearchNoRoom;
        }
    }
    return kSearchContinue;
}

// Settles the next link of a level and, where the link may climb, puts its record one level up
// into that level's open list at the same cost. Links that may not climb just return, leaving the
// caller to go on with the level.
int32_t RouteSearchEngine::ClimbStep(int a, uint32_t level, uint32_t next)
{
    using Facts = ExpansionCache;
    // A dummy entry does not end the step: the link just popped is still the current link.
    SettleNext(a, level);
    const uint32_t slot = currentEntry_->GetEntrySlot();
    // A link settled before at this entry slot is judged from what was learnt of it there;
    // only one that may climb reads its record.
    uint16_t* facts = nullptr;
    if (cache_ && !perLinkSpeed_)
        facts = cache_->Find(currentRef_, DirectionOf(a), slot, SearchMode()).climb;
    const uint16_t known = facts ? *facts : 0;
    // Without an upper record the step can still ask for the switch, once something has climbed
    // and the table is one block from its budget: with a budget of 8, from 7 requested blocks on.
    const auto noUpper = [&] {
        const SearchNodeTable& table = levels_->tables[level];
        if (transitions_ > 0 && table.GetBlocksRequested() + 1 >= table.GetBudget())
            return kSearchSwitchLevel;
        return kSearchContinue;
    };
    // Follows the order of the full tests below, so a remembered link gets the same answer as on
    // its first visit. A link known to be free to climb falls through, as its record is needed for
    // the climb itself.
    if (known & Facts::kClimbKnown) {
        if (known & (Facts::kClimbBarrier | Facts::kClimbJunctionMany))
            return kSearchContinue;
        if (!(known & Facts::kClimbUpper))
            return noUpper();
        if (known & Facts::kClimbManoeuvres)
            return kSearchContinue;
    }
    // What is learnt here goes beside the listing, now or when the expansion keeps it.
    const auto learn = [&](uint16_t bits) {
        // This bit keeps the facts from being zero, even for a link with no upper record. Zero can
        // therefore stand for nothing learnt, both here and in the pending facts.
        bits |= Facts::kClimbKnown;
        if (facts)
            *facts = bits;
        pendingClimb_ = {currentRef_, slot, bits};
    };
    pendingClimb_.facts = 0;
    if (Current()->IsLevelChangeBarrier()) {
        learn(Facts::kClimbBarrier);
        return kSearchContinue;
    }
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
            // The neighbour it came from is itself counted, so one flagged link is allowed and a
            // second one keeps the search on this level.
            if (flagged > 1) {
                learn(Facts::kClimbJunctionMany);
                return kSearchContinue;
            }
        }
    }
    RoutingLinkPtr upper = UpperLinkOf(*current_);
    if (!upper) {
        learn(0);
        return noUpper();
    }
    if (auto m = current_->GetManoeuvres(); m && (m->GetExitList().IsValid() || m->GetManoeuvreList().IsValid())) {
        learn(Facts::kClimbUpper | Facts::kClimbManoeuvres);
        return kSearchContinue;
    }
    learn(Facts::kClimbUpper);
    NodeEntry* entry = Entry(next, upper->GetLinkIndex());
    if (IsDummyEntry(entry))
        return kSearchNoRoom;
    entry->flags |= OwnBit(a);
    // On the top level only a link the other side has also reached is worth a label, and only if
    // the two sides came to it from different neighbours.
    if (topLevel_) {
        if (!(entry->flags & OtherBit(a)))
            return kSearchContinue;
        if (entry->GetEntrySlot() != kNoSlot) {
            const uint32_t s = ComputeUpperEntrySlot(*current_, *upper, level);
            if (s == kNoSlot || s == entry->GetEntrySlot())
                return kSearchContinue;
        } else {
            // The other side has no slot on the upper entry, so the question is settled one level
            // down, by comparing the slots of the two trees there.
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
    label->key = GoalDirected(a, next) ? GoalKey(a, currentCost_, upper->GetPosition()) : currentCost_;
    // Hops are counted afresh on each level, while the cost carries on from below.
    SetLabelHopCount(label, 0);
    // If the other side has reached the entry, its slot is left alone; overwriting it would break
    // that side's way back.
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
    // Recorded in both directions and only after the push succeeded, so the maps list just the
    // links that did climb.
    maps.upToLower[upper->GetLinkRef()] = current_->GetLinkRef();
    maps.lowerToUp[current_->GetLinkRef()] = upper->GetLinkRef();
    ++transitions_;
    return ShouldSwitchLevel(level, true) ? kSearchSwitchLevel : kSearchContinue;
}

// Decides when work on a level has gone far enough. After a climb it weighs the number of
// transitions against room, expansions and cost; otherwise it compares the current cost with the
// cost noted near the anchor.
bool RouteSearchEngine::ShouldSwitchLevel(uint32_t level, bool afterTransition)
{
    if (levelCount_ == 0)
        return false;
    const SearchNodeTable& table = levels_->tables[level];
    const bool roomy = table.GetBlocksRequested() + 1 < table.GetBudget();
    if (afterTransition) {
        // There are thresholds for three levels; levels above 2 share the last.
        const uint32_t k = std::min<uint32_t>(level, 2);
        if (!roomy)
            return transitions_ > 0;
        // The expansion test comes first and then decides alone. With 150 transitions on level 1,
        // a search past both thresholds goes on, while one past the cost threshold only would
        // switch, as 150 is more than 30.
        if (float(expansions_) > tree_.countThreshold[k])
            return transitions_ > 200;
        if (std::fabs(currentCost_) > tree_.costThreshold[k])
            return transitions_ > (level >= 2 ? 100 : 30);
        return false;
    }
    if (tree_.anchorFlag && int32_t(currentRef_.page) == tree_.anchorElement && Current()) {
        const float f = Distance(current_->GetPosition(), tree_.anchorPoint);
        tree_.costAtAnchor = costModel_.allClasses ? AddCost(currentCost_, 1000.0f) : currentCost_;
        // Until a link within 10000 of the anchor is settled the flag stays up, and the cost is
        // taken again at the next link on the anchor's page.
        if (f < 10000.0f) {
            const float m = std::fabs(tree_.costAtAnchor);
            // A small cost is raised to 250 and leaves the stopping factor as it was. Otherwise
            // level 3 takes 1.2; on other levels 2500 gives 1.03, 1500 gives 1.05 and 800 changes
            // nothing.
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
    // With nothing left to settle, switching makes sense only if a cost was noted at the anchor.
    if (levels_->heaps[level].IsEmpty())
        return tree_.costAtAnchor != InfiniteCost();
    if (roomy) {
        if (tree_.anchorFlag)
            return false;
        // With a factor of 1.05 and an anchor cost of 1500 the level is searched up to 1575; an
        // unflagged current cost of 1600 ends it.
        return IsBetter(stoppingFactor_ * std::fabs(tree_.costAtAnchor), currentCost_);
    }
    return !tree_.anchorFlag;
}
