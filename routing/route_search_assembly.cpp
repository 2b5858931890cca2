// Assembling the route: walking the search tables back from the meeting into route items
// and handing them to the data set's route completion.
#include "routing/route_search_engine.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "routing/route_search_internal.h"
#include "routing/search_modes.h"

using namespace search_internal;

namespace {

// Route progress of the data set's completion handed on to the engine's listener.
class CompletionProgress final : public RouteProgress {
public:
    explicit CompletionProgress(RouteProgressListener* listener) : listener_(listener) {}
    // Without a listener the completion counts as never cancelled, and percent values are dropped.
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

// Reports a percent whenever the count reaches a multiple of stepsPerPercent_, on top of the share
// already used by the search. With a share of 80 and 5 steps per percent, step 10 reports 82. The
// test for a positive divisor must come before the modulo, and the cap keeps a longer walk than
// estimated at 100.
void RouteSearchEngine::CountStep()
{
    ++stepCount_;
    if (listener_ && stepsPerPercent_ > 0 && stepCount_ % stepsPerPercent_ == 0)
        listener_->OnProgress(std::min(searchShare_ + stepCount_ / stepsPerPercent_, 100));
}

// Follows the entry slots in the table from r, link by link, until it reaches a labelled entry,
// and appends one item per step. Returns 0 when the walk cannot start, 1 when it ran to its end
// and 2 when the rest was copied from the saved half. After a full walk r is the last link
// reached, which AssembleRoute looks up to go down a level; the early returns leave r as it was.
int32_t RouteSearchEngine::WalkLevel(RouteVector& out, LinkRef& r, SearchNodeTable& table, bool forwardHalf,
                                     const std::set<int32_t>* previous)
{
    RoutingLinkPtr current = network_->GetLink(r);
    if (!current)
        return 0;
    const NodeEntry* entry = table.GetEntry(uint32_t(current->GetLinkIndex()));
    if (IsDummyEntry(entry))
        return 0;
    // A placeholder with link id -1, for a stretch at a route end whose link the tables do not
    // give. GetRoute looks for this id at both ends of the list and puts in the start or
    // destination link.
    const auto positionItem = [&](float length, const GeoPoint& at) {
        AttributeRecord record;
        record.bytes[0] = record.bytes[1] = 0xFF;
        RouteLinkItem item = MakeRouteLinkItem(-1, length, record, at, 1.0f);
        return item;
    };
    // The first link is already a seed, so there is nothing to walk. On the destination side of a
    // search with upper levels, the placeholder is added only if the entry's slot leads to the
    // destination link.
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
    // The bound ends the walk even if the table's entries form a ring.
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
        // The walk has met the route of the previous assembly. From this link on the saved items
        // lead to the destination, so they are copied with their lengths and times instead of
        // being walked again.
        if (levelCount_ > 0 && previous && previous->count(id)) {
            const auto& half = tree_.savedHalf.items;
            auto it =
                std::find_if(half.begin(), half.end(), [&](const RouteLinkItem& i) { return int32_t(i.linkId) == id; });
            for (; it != half.end(); ++it) {
                out.items.push_back(*it);
                lengthTotal_ += float(it->length);
                const float speed =
                    GetSegmentSpeed(costModel_, uint32_t(it->roadClass) | (uint32_t(it->streetAttributes) << 8));
                // Metres divided by km/h and by 1000 give hours: 1500 m at 50 km/h add 0.03. The
                // totals are kept in hours, while the items' times are in seconds.
                if (speed > 0)
                    timeTotal_ += float(it->length) / speed * 0.001f;
            }
            return 2;
        }
        const float speed = GetLinkSpeed(context, *listed, forwardHalf ? 2 : 1, false);
        RouteLinkItem item = MakeRouteLinkItem(id, float(listed->GetLength()),
                                               MakeAttributeRecord(classWord, directionCode), position, speed);
        // Only level 0 links are noted in the items; the last one is kept for the placeholder
        // added after the loop.
        if (r.level == 0) {
            item.node = forwardHalf ? next->GetLinkRef() : current->GetLinkRef();
            lastRef = item.node;
        }
        out.items.push_back(std::move(item));
        lengthTotal_ += float(listed->GetLength());
        // The total uses the plain class speed, not the speed worked out for the item. The modulo
        // keeps the class inside the table.
        const float classSpeed = float(costModel_.speedTable[listed->GetClass() % RouteCostModel::kSpeedTableSize]);
        if (classSpeed > 0)
            timeTotal_ += float(listed->GetLength()) / classSpeed * 0.001f;
        const NodeEntry* nextEntry = table.GetEntry(uint32_t(listed->GetLinkIndex()));
        // Moves on before the end tests, so that current is the link reached when the loop breaks
        // and r is set from it.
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
    // The seed's settled cost, without its sign, stands in as the length of the remaining piece.
    // GetRoute replaces it when it fills in the end link.
    if (r.level == 0 && !IsDummyEntry(seed) && std::fabs(seed->GetSettledCost()) > 0.001f) {
        RouteLinkItem item = positionItem(std::fabs(seed->GetSettledCost()), current->GetPosition());
        item.node = lastRef;
        out.items.push_back(std::move(item));
    }
    return 1;
}

// Builds the items in travel order: the start side from the meeting down through the levels, then
// the half to the destination, which is saved with its totals for the next assembly.
bool RouteSearchEngine::AssembleRoute(RouteVector& out)
{
    const double hops = double(maxHopCount_[0]) + maxHopCount_[1] + maxHopCount_[2];
    // Spreads the expected steps over the percent the search has left: 400 hops and a share of 80
    // give 400 * 2.5 / 20 = 50 steps per percent. The inner limit prevents a division by zero at a
    // share of 100, the outer one a step size of 0.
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
        // The walk runs from the meeting towards the start, so each item goes in front of the one
        // before: walked A, B, C becomes C, B, A. Pieces from lower levels land before those from
        // higher ones in the same way.
        for (RouteLinkItem& item : scratch1_.items)
            out.items.insert(out.items.begin(), item);
    }
    // Taken before the second half is added, so that the differences at the end give that half's
    // own time and length.
    const float timeBefore = timeTotal_;
    const float lengthBefore = lengthTotal_;
    // The meeting is the one of the last assembly, so the saved half is taken over whole. Its time
    // and length must come with it to keep the totals in step with the items.
    if (SameRefExactly(meetingLink_, tree_.previousMeeting)) {
        out.items.insert(out.items.end(), tree_.savedHalf.items.begin(), tree_.savedHalf.items.end());
        timeTotal_ += tree_.savedTime;
        lengthTotal_ += tree_.savedLength;
        return !out.items.empty();
    }
    RouteVector half;
    r = meetingLink_;
    std::set<int32_t> previous;
    // Placeholders share one id and so cannot mark a place to join the saved half.
    for (const RouteLinkItem& item : tree_.savedHalf.items)
        if (item.linkId != 0xFFFFFFFFu)
            previous.insert(int32_t(item.linkId));
    int32_t walked = 0;
    // Without upper levels both sides are walked on level 0: the start side from the level table,
    // turned round, then the destination side from the tree's table. The set of previous ids has
    // no effect here, as WalkLevel joins the saved half only when there are levels.
    if (levelCount_ == 0) {
        scratch2_.items.clear();
        WalkLevel(scratch2_, r, levels_->tables[0], true, &previous);
        for (RouteLinkItem& item : scratch2_.items)
            half.items.insert(half.items.begin(), item);
        r = meetingLink_;
        // The two sides met across an adjacent link: the connecting item bridges the gap, and the
        // second walk begins at its far side.
        if (meetingAdjacentId_ != -1) {
            r = connectingRef_;
            half.items.push_back(connectingItem_);
        }
        walked = WalkLevel(half, r, TreeTable(r.level), false, &previous);
    } else {
        walked = WalkLevel(half, r, levels_->tables[r.level], false, &previous);
        // Goes down level by level towards the destination. A result of 2 ends it at once, since
        // the copied items already reach the destination and a further walk would add them twice.
        while (walked != 2) {
            const auto found = backwardMaps_.upToLower.find(r);
            if (found == backwardMaps_.upToLower.end())
                break;
            r = found->second;
            walked = WalkLevel(half, r, TreeTable(r.level), false, &previous);
        }
    }
    tree_.previousMeeting = meetingLink_;
    // The coordinates are stored as the bit patterns of the floats, not as rounded numbers, so a
    // reader must cast them back the same way.
    half.value1 = std::bit_cast<uint32_t>(destination_.position.x);
    half.value2 = std::bit_cast<uint32_t>(destination_.position.y);
    tree_.savedHalf = half;
    tree_.savedTime = timeTotal_ - timeBefore;
    tree_.savedLength = lengthTotal_ - lengthBefore;
    out.items.insert(out.items.end(), half.items.begin(), half.items.end());
    return !out.items.empty();
}

// Finds the start link near p and makes an item for the part of it that is driven, at least 1
// metre long. If the link or its adjacency record is not found, the item has default attributes
// and the plain offset as length.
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
            // A speed of 0 in the first direction makes it try the other one.
            float speed = GetLinkSpeed(context, *it, 2, false);
            if (speed == 0)
                speed = GetLinkSpeed(context, *it, 1, false);
            const float length = float(it->GetLength());
            // On a 300 m link with the start at offset 80, this gives 80 m when p is the shape's
            // first vertex and 220 m otherwise.
            float c = SamePoint(p, s.linkStart) ? s.offset : length - s.offset;
            if (tree_.sameLink) {
                // Link starts less than 5 apart mean both offsets count from the same end: 80 and
                // 250 give 170 m. Otherwise they count from opposite ends: on a 300 m link, 80 and
                // 50 give 300 - 80 - 50 = 170 m.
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

// Drops the search data that assembly has used up. The node tables and the saved half stay, as
// later recalculations build on them.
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

// Type 4 resets the search, type 6 hands over a route waiting in the buffer, and other types
// assemble the route on the first request. The reference is to a member that later calls overwrite
// and is used after the lock is released, so a caller that keeps the route must copy it.
const RouteVector& RouteSearchEngine::GetRoute(uint32_t, uint32_t completion, int32_t type)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // The old route is still returned here, but with the tree marked invalid the next ordinary
    // request empties it.
    if (type == 4) {
        tree_.valid = false;
        assembled_ = false;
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
        // Emptying the buffer makes the handover happen once; a repeated request returns the same
        // route again.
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
    // The search's maps and start candidates are cleared once a route is assembled: a second
    // assembly from them gives a broken route, so any later request hands out the first one.
    if (assembled_ || (type == 0 && !route_.items.empty()))
        return route_;
    const auto withDestination = [&](RouteVector& v) {
        v.value1 = std::bit_cast<uint32_t>(destination_.position.x);
        v.value2 = std::bit_cast<uint32_t>(destination_.position.y);
    };
    // Start and destination on one link need no walk and no completion: the route is a single
    // item, and the totals come straight from it.
    if (tree_.sameLink) {
        route_.items.clear();
        RouteLinkItem item = MakeStartItem(tree_.start.linkStart);
        timeTotal_ = float(item.time) / 3600.0f;
        lengthTotal_ = float(item.length);
        route_.items.push_back(std::move(item));
        withDestination(route_);
        route_.status = kRouteUsable;
        assembled_ = true;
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
    // Set even if nothing was assembled, because the data needed for a second attempt is cleared
    // below.
    assembled_ = true;
    const RoutePoint& s = tree_.start;
    // Seconds from metres and km/h: 500 m at 50 km/h take 36. An unknown speed or a very short
    // piece counts as 1 second.
    const auto timeOf = [&](uint32_t length, uint32_t classWord) {
        const float speed = GetClassSpeed(costModel_, classWord, false);
        const uint32_t t = speed > 0 ? uint32_t(float(length) * 3.6f / speed) : 0;
        return std::max<uint32_t>(t, 1);
    };
    auto& items = buffer_.items;
    if (s.link != -1 && !items.empty() && items.front().linkId == 0xFFFFFFFFu) {
        items.front().linkId = uint32_t(s.link);
        // The walk may already have given the start link as the next item; the placeholder is then
        // dropped so that the link does not appear twice.
        if (items.size() > 1 && items[1].linkId == uint32_t(s.link))
            items.erase(items.begin());
        RouteLinkItem& first = items.front();
        const RouteLinkItem model = MakeStartItem(s.linkStart);
        first.roadClass = model.roadClass;
        first.flags = model.flags;
        first.streetAttributes = model.streetAttributes;
        // Must run before x and y are overwritten with the start position, since the item's old
        // point tells which end of the link the length is measured to.
        const float length = SamePoint({first.x, first.y}, s.linkStart) ? s.offset : tree_.startLength - s.offset;
        first.length = uint32_t(std::max(length, 1.0f));
        first.time = timeOf(first.length, tree_.startClass);
        first.x = s.position.x;
        first.y = s.position.y;
        first.node = tree_.startRef;
    }
    const RoutePoint& d = destination_;
    if (d.link != -1 && !items.empty() && items.back().linkId == 0xFFFFFFFFu) {
        // When both ends lie on one link and at most two items are left, the last placeholder
        // would repeat the start link, so it is removed instead of filled in.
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
    // Every kind builds the whole route: the first guidance route, which is the one the route
    // map shows before the drive, used to be cut after 31 items (a fraction of its length and a
    // straight line to the flag until the background recalculation half a minute later).
    constexpr bool kShortRoute = false;
    // The bool acts as a switch: 98 is passed, or 0 for a request of kind 2 without perLinkSpeed_.
    buffer_.status =
        network_->CompleteRoute(buffer_, listener_ ? &progress : nullptr, 98 * (requestKind_ != 2 || perLinkSpeed_),
                                kShortRoute, completion1_, completion2_);
    (void)completion;
    // The walk's totals leave out the parts of the end links, so a route between adjacent
    // links would have no length: every kind that hands out the route takes its items' sums.
    if ((requestKind_ == 0 || requestKind_ == 1 || requestKind_ == 2) && buffer_.status != 0) {
        float length = 0, time = 0;
        for (const RouteLinkItem& item : buffer_.items) {
            length += float(item.length);
            time += float(item.time);
        }
        // Item times are in seconds and the total in hours, so 5400 becomes 1.5.
        lengthTotal_ = length;
        timeTotal_ = time * (1.0f / 3600.0f);
    }
    scratch1_.items.clear();
    scratch2_.items.clear();
    ClearAfterAssembly();
    forwardMaps_.Clear();
    // Kinds 0 and 1 publish the route at once. A route of kind 2 waits in the buffer until a
    // request of type 6 takes it, so the current route stays in use meanwhile.
    if (requestKind_ == 0 || requestKind_ == 1)
        route_ = buffer_;
    // A failed completion shows in the status, not in the items: kinds 0 and 1 have already copied
    // theirs. The emptied buffer gives a later type 6 request nothing to take over.
    if (buffer_.status == 0) {
        route_.status = 0;
        buffer_.items.clear();
        buffer_.status = kRouteUsable;
    }
    return route_;
}

// In hours, or -1 without a valid search. Assembles the route if none is there yet; GetRoute takes
// the same lock again, which is why it has to be recursive.
float RouteSearchEngine::GetTravelTime()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!tree_.valid)
        return -1.0f;
    if (route_.items.empty())
        GetRoute(0, 1, 0);
    return timeTotal_;
}

// In metres, or -1 without a valid search; assembles the route on demand as GetTravelTime does.
float RouteSearchEngine::GetLength()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!tree_.valid)
        return -1.0f;
    if (route_.items.empty())
        GetRoute(0, 1, 0);
    return lengthTotal_;
}
