// The search runs: the climbing search, the top level, the single-level search and the
// destination tree kept between calculations.
#include "routing/route_search_engine.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "routing/route_search_internal.h"
#include "routing/search_modes.h"

using namespace search_internal;

// kSearchFound here means carry on; kSearchCancelled is the one result that stops a run.
// Cancellation is asked before the time test, so it does not wait out the 200 ticks between
// progress reports.
int32_t RouteSearchEngine::ReportProgress(uint32_t& lastTick)
{
    if (!listener_)
        return kSearchFound;
    if (listener_->IsCancelled())
        return kSearchCancelled;
    const uint32_t now = plat::GetTickCount();
    if (now <= lastTick + 200)
        return kSearchFound;
    // A share of 80, a cost of 30 and a bound of 60 give 40. Since lastPercent_ only rises here,
    // restarting at lower costs does not move the reported progress back.
    const int32_t h = int32_t(std::fabs(float(searchShare_) * currentCost_ / searchBound_));
    if (h > lastPercent_) {
        lastPercent_ = h;
        listener_->OnProgress(std::min({h, searchShare_, 100}));
    }
    lastTick = now;
    return kSearchFound;
}

// Searches level k until ClimbStep asks to move to the next one. kSearchSwitchLevel is the
// successful end: the top level's open list is then ready for RunTopLevel. With levelCount_ 2 and
// a call for levels 0 and 1, the first switch goes on with levels 1 and 2, and the second returns.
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
            // Labels still open on the level being left are dropped; the search goes on from what
            // the climb put on the next level.
            levels_->heaps[k].Clear();
            transitions_ = 0;
            expansions_ = 0;
            topLevel_ = meetOnTop && next + 1 == levelCount_;
            if (levelCount_ < next + 1)
                return kSearchSwitchLevel;
            k = next;
            next = next + 1;
        }
        // After a switch k is already the new level, so a climb that brought nothing up ends here.
        if (levels_->heaps[k].IsEmpty())
            return kSearchEmptied;
        if (ReportProgress(tick) == kSearchCancelled)
            return kSearchCancelled;
    }
}

// Ends with kSearchFound on a level switch signal or once a meeting has stood for more than 100
// ticks. Running out of labels gives kSearchEmptied, even if a meeting was made shortly before.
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

// Drains the open list without expanding anything and picks the link where this side's cost plus
// the kept cost of the other side is best: 40 + 70 loses to 55 + 50. The list is empty afterwards
// whatever the result.
bool RouteSearchEngine::SettleTopForMeeting(int a, uint32_t level)
{
    float best = InfiniteCost();
    bool taken = false;
    LabelHeap& heap = levels_->heaps[level];
    while (!heap.IsEmpty()) {
        SearchLabel* label = heap.PopTop();
        label->heapIndex = 0;
        const uint32_t index = label->linkIndex;
        // Binary search relies on KeepTopEntries having stored the entries in rising link index.
        const auto it = std::lower_bound(topEntries_.begin(), topEntries_.end(), index,
                                         [](const auto& kept, uint32_t i) { return kept.first < i; });
        const bool kept = it != topEntries_.end() && it->first == index;
        const NodeEntry* entry = Entry(level, int32_t(index));
        // This returns false even when an earlier label set meetingLink_, so the result has to be
        // tested before that link is used.
        if (IsDummyEntry(entry)) {
            ReleaseLabel(label);
            heap.Clear();
            return false;
        }
        if ((entry->flags & OtherBit(a)) && kept) {
            const float t = AddCost(it->second.GetSettledCost(), label->cost);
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

// Follows the destination tree's entry slots from the popped link for as long as the links passed
// are junction links, and declines the meeting when a manoeuvre listed on the way names the slot
// about to be taken. Any gap in the data or the tree ends the walk with false, which lets the
// meeting stand.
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
    // The step limit ends the walk even if the slots lead round in a circle.
    for (int guard = 0; guard < 1000; ++guard) {
        AdjacentLinkIteratorPtr it = GetAdjacentLinks(*w, slot, 0);
        if (!it || !it->IsValid() || !it->GetJunctionFlag())
            return false;
        if (auto m = w->GetManoeuvres()) {
            for (auto record = m->GetManoeuvreList(); record.IsValid(); record.Next()) {
                const KwaSequenceItem item = record.Current();
                const uint32_t vehicle = item.GetVehicleClass();
                // Vehicle class 0 applies to every mode.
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
    // With a goal every route not met yet runs through an open label, whose key bounds it
    // from below, and no open key is below the one being settled.
    if (GoalDirected(1, 0))
        return IsBetter(currentKey_, bestMeeting_);
    float bound = currentCost_;
    if (!IsFlaggedCost(currentCost_) && !IsFlaggedCost(tree_.radius)) {
        // With a current cost of 50, a radius of 40 and a largest step of 6 the bound is 84, so a
        // meeting at 80 is final and one at 90 is not. A start seed outside the tree lowers the
        // bound to 50.
        bound = currentCost_ + std::max(0.0f, tree_.radius - largestStep_);
        if (seedOutsideTree_)
            bound = std::min(bound, std::max(currentCost_, tree_.radius));
    }
    return IsBetter(bound, bestMeeting_);
}

// Side 0 grows the destination tree and records its radius; the other side searches from the start
// and joins that tree. The forward run therefore needs a finished backward run and the seed count
// left by SeedStart.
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
            // The radius is the last cost settled; MeetingMayImprove builds its bound on it.
            tree_.radius = currentCost_;
            return destinationSeedReached_ ? kSearchFound : result;
        }
        SearchLabel* label = heap.PopTop();
        ++settledCount_;
        PrefetchNext(heap);
        currentCost_ = label->cost;
        currentKey_ = label->key;
        const LinkRef ref = label->link;
        const uint32_t index = label->linkIndex;
        // Everything needed is read before the label is released, as its storage may be handed out
        // again.
        const int32_t hops = GetLabelHopCount(label);
        label->heapIndex = 0;
        ReleaseLabel(label);
        NameCurrent(ref);
        NodeEntry* entry = Entry(level, int32_t(index));
        currentEntry_ = entry;
        if (IsDummyEntry(entry))
            return kSearchNoRoom;
        hopCount_[level] = hops;
        entry->flags |= OwnBit(a);
        entry->SetSettledCost(currentCost_);
        ++pops_;
        if (a) {
            // A hop count of 0 identifies a seed, as PushSeed sets it. While seeds are still
            // waiting, no meeting can be taken as final.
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
            // Equal entry slots make no meeting: both halves would use the link through the same
            // slot.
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
                // The cost test comes first, so the junction walk and the turn lookup run just for
                // meetings that could replace the kept one.
                if (!IsBetter(bestMeeting_, t) &&
                    !JunctionWalkDeclines(*Current(), entry->GetEntrySlot(), b->GetEntrySlot(), u, level) &&
                    IsTurnAllowed(*Current(), entry->GetEntrySlot(), b->GetEntrySlot(), u)) {
                    bestMeeting_ = t;
                    meetingLink_ = ref;
                    meetingAdjacentId_ = -1;
                    ++meetings_;
                }
            }
            if (meetings_ > 0 && !MeetingMayImprove())
                return kSearchFound;
        } else {
            // On this side the flag means a start candidate marked by SeedDestination has been
            // settled. If that happens at pop 40, the tree still grows to pop 101; at pop 700 it
            // stops at once. Without a start candidate it stops at pop 5001, still with
            // kSearchFound.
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
        // The top level is meant to end by its own stopping tests, so an emptied list counts as a
        // failure here and no tree is saved.
        if (r == kSearchEmptied)
            return kSearchOpenListRefused;
    } else {
        r = RunSingleLevelSearch(0, 0);
        levels_->heaps[0].Clear();
    }
    if (r == kSearchFound) {
        SaveDestinationTree(destination_);
        // Saving moves the tables below the top level away and leaves the top one: with
        // levelCount_ 2, tables 0 and 1 go and table 2 is read here. With levelCount_ 0 table 0
        // itself moves and nothing is kept.
        KeepTopEntries();
    }
    return r;
}

// The cost model, level count and destination are stored with the tables because the costs in them
// hold for that combination.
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

// Drops whatever was built for an earlier destination. The distance stored here is what
// SeedDestination weighs when it decides whether to drop a level.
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
    if (levelCount_ == 0)
        return;
    // Only blocks given out hold entries of the search, in the order of their link indexes.
    const SearchNodeTable& table = levels_->tables[levelCount_];
    const uint32_t count = network_->GetLinkCount(uint16_t(levelCount_));
    for (uint32_t first = 0; first < count; first += SearchNodeTable::kBlockEntries) {
        // A block is given out whole, so its first entry tells whether the other entries can be
        // read without a null test.
        if (!table.Peek(first))
            continue;
        for (uint32_t i = first; i < std::min(count, first + SearchNodeTable::kBlockEntries); ++i)
            if (const NodeEntry* e = table.Peek(i); e->flags & NodeEntry::kBackward)
                topEntries_.push_back({i, *e});
    }
}

// Puts the backward marks and costs back into a fresh top table, so that the forward search can
// find where the destination side has been. An entry the table has no room for is left out.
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
