/*
 * Turns lane records gathered item by item into the lanes to recommend at a junction. Collection
 * has to run before the queries, which use up the list of lane items from the front and remember
 * the last item asked, the item after it and the last result. A query picks the current lane item
 * and computes its chain in two passes, forward to find the chain's length and backward to match
 * the lanes of neighbouring records. A chain that loops shrinks the collection during the query.
 */
#include "advisor/route_item_walker.h"

#include <bit>
#include <set>
#include <utility>

#include "advisor/advisor_street.h"

namespace {

int32_t IdOf(IRouteItemSequence& iterator)
{
    return CurrentItemKey(iterator).itemId;
}

int Count(uint32_t mask)
{
    return std::popcount(mask);
}

uint16_t EntryMask(const LaneConnectivity& r)
{
    return r.GetLowBitsAt14();
}
uint16_t ExitMask(const LaneConnectivity& r)
{
    return r.GetLowBitsAt16();
}
int16_t Span(const LaneConnectivity& r)
{
    return r.GetValueAt8();
}

// Adds one lane for each set bit of the mask, but numbers them from 1 without regard to the bit
// positions: mask 0b0110 gives two lanes, judged by lane values 1 and 2.
void AppendLanes(LaneInfo& info, const LaneConnectivity& r, uint32_t mask)
{
    for (int k = 1; k <= Count(mask); ++k)
        info.lanes.push_back({0, static_cast<uint8_t>(r.GetLaneMask(k) != 0 ? 1 : 0)});
}

} // namespace

void RouteItemWalker::Reset()
{
    collected_.clear();
    ambiguous_.clear();
    laneItems_.clear();
    lastLanes_ = LaneInfo();
    holdItem_ = -1;
    refresh_ = 0;
    ahead_.Clear();
}

const LaneConnectivity* RouteItemWalker::Collected(int32_t itemId) const
{
    const auto found = collected_.find(itemId);
    return found == collected_.end() ? nullptr : found->second.Get();
}

void RouteItemWalker::CollectJunction(IRetrievalEngine* map, IRouteItemSequence& iterator)
{
    if (!iterator.IsValid())
        return;
    const int32_t x = IdOf(iterator);
    std::vector<LaneConnectivityPtr> records;
    AdvisorStreet::Find(map, x).GetLaneConnectivity(records);
    if (records.empty())
        return;
    ahead_.Seek(iterator);
    int matches = 0;
    LaneConnectivityPtr last;
    for (const LaneConnectivityPtr& record : records) {
        if (record && ahead_.IsAhead(record->GetToId())) {
            ++matches;
            last = record;
        }
    }
    if (matches == 1) {
        // An id that was ambiguous on an earlier offer stays out, even if just one of its records
        // matches now.
        if (ambiguous_.count(x) == 0) {
            collected_.emplace(x, last);
            laneItems_.push_back(x);
        }
    } else if (matches > 1) {
        ambiguous_.emplace(x, last);
    }
}

int32_t RouteItemWalker::GetSecondLaneItem() const
{
    return laneItems_.size() < 2 ? -1 : laneItems_[1];
}

LaneInfo RouteItemWalker::GetLaneInfo(IRouteItemSequence& iterator)
{
    LaneInfo lanes;
    if (laneItems_.empty())
        return lanes;
    RouteItemSequencePtr q = iterator.Clone();
    if (!q)
        return lanes;
    int32_t laneItem = -1;
    RouteItemSequencePtr saved;
    const int32_t asked = IdOf(*q);
    // A query may repeat the last item or move on to the one after it; any other item counts as a
    // jump.
    if (holdItem_ != -1 && asked != holdItem_ && asked != lastAskedItem_) {
        // The position jumped: go back to the item after the last query.
        while (q->IsValid() && IdOf(*q) != holdItem_)
            q->Prev();
        // Keeps this place, because q may move on below and the next hold item is taken from here,
        // not from the asked item.
        saved = q->Clone();
    } else if (lastAskedItem_ == -1 && holdItem_ == -1) {
        bool found = false;
        do {
            found = Collected(IdOf(*q)) != nullptr;
            q->Next();
        } while (q->IsValid() && !found);
        if (!found)
            return lanes;
        // The search has stepped one past the collected item. Lane items listed before it are then
        // dropped, so that the front of the list is the item found.
        q->Prev();
        while (!laneItems_.empty()) {
            laneItem = laneItems_.front();
            if (laneItem == IdOf(*q))
                break;
            laneItems_.erase(laneItems_.begin());
        }
    }

    // The front lane item is finished once the previous query stood on the target of its lanes.
    if (lastAskedItem_ != -1 && lastAskedItem_ == lastLanes_.targetItemId) {
        if (!laneItems_.empty())
            laneItems_.erase(laneItems_.begin());
    } else if (IdOf(*q) == lastLanes_.targetItemId && laneItems_.size() > 1 &&
               laneItems_[1] == lastLanes_.targetItemId) {
        // When the target is itself the next lane item, the change is made on arrival, since its
        // own lanes are wanted there at once.
        laneItems_.erase(laneItems_.begin());
    }
    lastAskedItem_ = IdOf(*q);
    if (!laneItems_.empty())
        laneItem = laneItems_.front();

    if (laneItem != -1) {
        // Further queries on the way to the target reuse the stored result; a new computation
        // would also move the chain item.
        if (lastLanes_.itemId == laneItem) {
            lanes = lastLanes_;
        } else {
            while (q->IsValid() && IdOf(*q) != laneItem)
                q->Next();
            RouteItemSequencePtr start = q->Clone();
            if (start)
                lanes = ComputeLanes(*start);
            // A target of -1 means the computation was cut short. The stored result is left alone,
            // so a later query for this lane item computes again.
            if (lanes.targetItemId == -1)
                lanes = LaneInfo();
            else
                lastLanes_ = lanes;
        }
        IRouteItemSequence& from = saved ? *saved : iterator;
        const int32_t next = NextItemKey(from).itemId;
        if (next != 0 && next != -1)
            holdItem_ = next;
    }

    // One lane leaves nothing to choose, so the lanes are dropped and the result merely names the
    // next lane item, if there is one.
    if (lanes.lanes.size() == 1) {
        lanes = LaneInfo();
        if (laneItems_.size() > 1)
            lanes.itemId = laneItems_[1];
    }
    if (lanes.itemId == -1)
        chainItem_ = -1;
    return lanes;
}

LaneInfo RouteItemWalker::ComputeLanes(IRouteItemSequence& iterator)
{
    LaneInfo result;
    const int32_t startId = IdOf(iterator);
    const LaneConnectivity* r = Collected(startId);
    if (!r)
        return result;
    const LaneConnectivity* const start = r;
    result.itemId = startId;
    // The span counter and its arithmetic are 8-bit, as the lane results were built with.
    uint8_t n = 0;
    const LaneConnectivity* prev = r;

    std::set<std::pair<int32_t, int32_t>> seen;
    int32_t key = startId;
    int32_t lag = chainItem_;
    while (const LaneConnectivity* record = Collected(key)) {
        lag = chainItem_;
        chainItem_ = prev->GetToId();
        prev = record;
        n = static_cast<uint8_t>(n + Span(*prev) - 1);
        if (!seen.insert({prev->GetToId(), -1}).second) {
            // The chain comes back to a target already seen: cut it here.
            const int32_t cut = chainItem_;
            // At this point the chain item is the one whose record leads back. With records 5 to
            // 7, 7 to 9 and 9 to 7, the record of 9 is removed, and a later computation from 5
            // ends with the record of 7.
            collected_.erase(cut);
            for (auto it = laneItems_.begin(); it != laneItems_.end(); ++it) {
                if (*it == cut) {
                    laneItems_.erase(it);
                    break;
                }
            }
            return result;
        }
        key = prev->GetToId();
    }
    // Puts back the value from before the last record was followed; with a single record that is
    // the value from before the call.
    chainItem_ = lag;
    // A span counts both of its end items, and the last record's own span is taken out again.
    // Spans 3 and 4 give 2 + 3 = 5, then 5 + 2 - 4 = 3: the items from the start to the one
    // holding the last record.
    n = static_cast<uint8_t>(n + 2 - Span(*prev));
    prev = start;

    RouteItemSequencePtr w = iterator.Clone();
    if (!w)
        return result;
    // Over n - 1 distinct items; a span that reaches past the route's end stops there.
    for (int c = 1; c < n && w->IsValid();) {
        const int32_t remembered = IdOf(*w);
        if (!w->Next())
            break;
        if (IdOf(*w) != remembered)
            ++c;
    }

    uint32_t x = 0;
    while (n > 0) {
        // The first round takes this branch, as prev and r are both the start record. It loads the
        // last record of the chain, whose lanes the later rounds narrow.
        if (prev->GetToId() == r->GetToId()) {
            r = Collected(IdOf(*w));
            if (!r) {
                refresh_ = 1;
                result.itemId = -1;
                return result;
            }
            x = EntryMask(*r);
            AppendLanes(result, *r, x);
            result.targetItemId = r->GetToId();
        } else {
            prev = r;
            r = Collected(IdOf(*w));
            if (!r) {
                refresh_ = 1;
                result.itemId = -1;
                return result;
            }
            const uint32_t y = ExitMask(*r);
            // If the lane counts differ, this record is passed over and the lanes and target found
            // so far stand.
            if (Count(x) == Count(y)) {
                x = EntryMask(*r);
                LaneInfo upstream;
                upstream.itemId = result.itemId;
                upstream.targetItemId = r->GetToId();
                AppendLanes(upstream, *r, x);
                result = MatchLanes(upstream, *r, result, *prev);
            }
        }
        // Steps back to the nearest item with a kept record; n falls by one per step and ends the
        // loop after the start item.
        do {
            w->Prev();
            n = static_cast<uint8_t>(n - 1);
        } while (!Collected(IdOf(*w)) && n > 0);
    }
    return result;
}

// Keeps an upstream lane if it is recommended and one of its exit bits meets a recommended
// downstream lane. With lane values 1 and 2, no offsets and only the second downstream lane
// recommended, only the second upstream lane is kept. Unequal lane counts give an empty result.
LaneInfo RouteItemWalker::MatchLanes(const LaneInfo& upstream, const LaneConnectivity& r, const LaneInfo& downstream,
                                     const LaneConnectivity& prev)
{
    LaneInfo result;
    if (Count(ExitMask(r)) != Count(EntryMask(prev)))
        return result;
    const LaneOffsets offsets = GetLaneOffsets(r);
    const int lead = offsets.lead;
    const int trim = offsets.trim;
    const int split = offsets.split;
    const int first = offsets.first;
    // A lane outside the downstream lanes is not recommended.
    const auto recommended = [&downstream](int j) {
        return j >= 0 && static_cast<size_t>(j) < downstream.lanes.size() &&
               downstream.lanes[size_t(j)].recommended != 0;
    };
    // Counts the lanes kept so far. The shifted comparisons run only while it is 0; after the
    // first match, further lanes can be added only by the unshifted one.
    uint8_t k = 0;
    for (size_t i = 0; i < upstream.lanes.size(); ++i) {
        const uint32_t mask = r.GetLaneMask(static_cast<int>(i) + 1);
        const bool up = upstream.lanes[i].recommended != 0;
        const auto bit = [mask](int j) { return ((mask >> j) & 1u) != 0; };
        bool found = false;
        for (int j = lead; j < 9 - trim && !found; ++j)
            found = up && bit(j) && recommended(j - lead) && k == 0;
        // The difference is unsigned as the lane results were built with.
        if (!found && k < static_cast<uint32_t>(upstream.lanes.size()) - static_cast<uint32_t>(lead)) {
            for (int j = 0; j < 9 - trim && !found; ++j)
                found = up && bit(j) && recommended(j);
        }
        if (!found && k == 0 && split != 0) {
            for (int j = 0; j < 9 - split && !found; ++j)
                found = up && bit(j) && recommended(j + 1);
        }
        if (!found && k == 0 && first != 0) {
            for (int j = first; j < 9 && !found; ++j)
                found = up && bit(j) && recommended(j - first);
        }
        if (found)
            k = static_cast<uint8_t>(k + 1);
        result.lanes.push_back({0, static_cast<uint8_t>(found ? 1 : 0)});
    }
    result.itemId = upstream.itemId;
    result.targetItemId = upstream.targetItemId;
    return result;
}

LaneOffsets RouteItemWalker::GetLaneOffsets(const LaneConnectivity& r)
{
    LaneOffsets o;
    const uint32_t entry = EntryMask(r);
    const uint32_t e = entry;
    const uint32_t x = ExitMask(r);
    if (IsSimpleLaneRecord(r))
        return o;
    uint32_t sum = 0;
    bool seen = false;
    // Lanes without a value before the first one with a value make up lead; surplus exit bits go
    // to first for that lane and to split for later ones. Entry 0b11 with values 1 and 6 gives
    // split 1, with values 3 and 4 first 1.
    for (int i = 0; i < 9; ++i) {
        const uint32_t v = r.GetLaneMask(i + 1);
        sum += v;
        const bool entered = ((entry >> i) & 1u) != 0;
        if (entered && v == 0 && !seen) {
            ++o.lead;
        } else if (entered && v != 0 && !seen) {
            seen = true;
            if (Count(v) > 1)
                o.first = static_cast<uint8_t>(o.first + Count(v) - 1);
        } else if (entered && v != 0) {
            if (Count(v) > 1)
                o.split = static_cast<uint8_t>(o.split + Count(v) - 1);
        }
    }
    const bool even = sum % 2 == 0;
    if (x > e) {
        // Each halving removes an empty exit lane at the low end: values 2 and 4 sum to 6, one
        // halving gives 3, so first grows by 1.
        if (even) {
            do {
                ++o.first;
                sum /= 2;
            } while (sum != 0 && sum % 2 == 0);
        } else if (sum != x) {
            // Doubles until the sum reaches the exit mask, which counts one step too many, hence
            // the decrement. Sum 3 against mask 7 goes 6, 12 and adds 1 to split.
            do {
                ++o.split;
                sum *= 2;
            } while (sum < x);
            --o.split;
        }
    } else {
        // A lead already counted lane by lane above must not be counted a second time from the
        // sum.
        if (even && o.lead == 0) {
            do {
                ++o.lead;
                sum /= 2;
            } while (sum != 0 && sum % 2 == 0);
        } else if (!even && sum != x) {
            do {
                ++o.trim;
                sum *= 2;
            } while (sum < e);
            --o.trim;
        }
    }
    return o;
}

bool RouteItemWalker::IsSimpleLaneRecord(const LaneConnectivity& r)
{
    uint32_t all = 0;
    for (int k = 1; k <= LaneConnectivity::kMaxLanes; ++k)
        all |= r.GetLaneMask(k);
    return EntryMask(r) == ExitMask(r) && EntryMask(r) == all;
}
