/*
 * Stores traffic records per level and page, keyed by link, and answers from them how slow a link
 * is and whether a node or link can be passed. Adding and removing take the same path: WalkEvent
 * goes through the levels, PlaceItem finds the node for each item, and Attach files or unfiles the
 * link in both directions. A link is keyed by its target node and its index there, so lookups need
 * only an iterator. trafficLock_ guards the tables; the public calls that read or change them take
 * it, and the helpers expect it to be held.
 */
#include <algorithm>
#include <mutex>

#include "mapdata/kwa_area_cursor.h"
#include "mapdata/kwa_dataset.h"

namespace {

// The low 6 bits hold the link index and the offset sits above them: offset 0x10 with index 3
// gives 0x403. Indexes have to stay below 64 to remain distinct.
uint32_t LinkKey(uint16_t offset, uint32_t linkIndex)
{
    return uint32_t(offset) << 6 | (linkIndex & 0x3F);
}

// The halves lie the other way round than in a LinkCandidate's packedPosition: word 0x00030012
// gives page 3, offset 0x12.
KwaNodeRef RefFromWord(int32_t word, uint16_t level)
{
    // the word keeps the page in its high half
    KwaNodeRef ref;
    ref.page = uint16_t(uint32_t(word) >> 16);
    ref.offset = uint16_t(uint32_t(word));
    ref.level = level;
    return ref;
}

// Entries hold the swapped kind, so the asked kind is swapped before comparing. An event of kind 1
// is stored as 2 on the link it was placed on, and asking with 1 looks for 2. A 0 on either side
// matches everything.
bool KindCounts(uint32_t entryKind, uint32_t asked)
{
    return asked == 0 || entryKind == 0 || entryKind == SwappedTrafficKind(asked);
}

} // namespace

// A target outside the tables is passed over silently: nothing is counted or journaled, and Attach
// still goes on to the other direction.
void KwaDataset::File(const KwaLinkIterator& link, uint16_t level, const TrafficRecord& record, uint32_t kind,
                      std::vector<TrafficFiling>* journal)
{
    const KwaNodeRef target = link.GetTargetRef();
    if (level >= traffic_.size() || target.page >= traffic_[level].pages.size())
        return;
    auto& slot = traffic_[level].pages[target.page];
    // A page's table is made when its first entry arrives.
    if (!slot)
        slot = std::make_unique<TrafficPage>();
    const uint32_t key = LinkKey(target.offset, link.GetReverseIndex());
    const uint32_t stored = SwappedTrafficKind(kind);
    // Entries with the same key stand side by side, so events can overlap on one link, and an
    // event added twice has to be removed twice.
    slot->emplace(key, TrafficEntry{stored, record});
    ++traffic_[level].count;
    // The journal takes the kind as stored, already swapped, so a rollback can compare it
    // directly.
    if (journal)
        journal->push_back(TrafficFiling{level, target.page, key, stored, record.get()});
}

// Erases at most one entry, the first under the key that fits. A null record or null kind leaves
// that part unchecked. The level's count has to fall with every erase, as lookups rely on it to
// skip empty levels.
bool KwaDataset::RemoveEntry(uint16_t level, uint16_t page, uint32_t key, const uint8_t* record, const uint32_t* kind)
{
    if (level >= traffic_.size() || page >= traffic_[level].pages.size() || !traffic_[level].pages[page])
        return false;
    TrafficPage& entries = *traffic_[level].pages[page];
    auto [first, last] = entries.equal_range(key);
    for (auto it = first; it != last; ++it) {
        if ((record && it->second.record.get() != record) || (kind && it->second.kind != *kind))
            continue;
        entries.erase(it);
        --traffic_[level].count;
        return true;
    }
    return false;
}

void KwaDataset::Unfile(const KwaLinkIterator& link, uint16_t level, const uint8_t* record)
{
    const KwaNodeRef target = link.GetTargetRef();
    // The kind is not compared, and finding no entry is not reported.
    RemoveEntry(level, target.page, LinkKey(target.offset, link.GetReverseIndex()), record, nullptr);
}

// Handles the link from the given node and then from its far end. On success the caller's node has
// moved to that far end, where the next item of a chain can continue. If the second half fails,
// the first is already filed, and undoing it is left to the journal.
bool KwaDataset::Attach(uint32_t linkId, six::RefCntPtr<KwaNodeAccessor>& node, const TrafficRecord& record,
                        uint32_t kind, bool add, std::vector<TrafficFiling>* journal)
{
    if (!node)
        return false;
    KwaLinkIterator link;
    // A node that lacks the link serves as a starting point: its position is used to locate one on
    // the same level that has it.
    if (!FindLink(*node, linkId, link)) {
        GeoPoint position;
        if (!node->GetPosition(position.x, position.y) || !LocateNode(linkId, position, node->GetLevelNumber(), node) ||
            !FindLink(*node, linkId, link))
            return false;
    }
    const uint16_t level = node->GetLevelNumber();
    // Needed at the far end, so it is read before the node moves.
    const uint32_t reverseIndex = link.GetReverseIndex();
    if (add)
        File(link, level, record, kind, journal);
    else
        Unfile(link, level, record.get());
    if (!node->MoveToTarget(link) || !node->IsValid())
        return false;
    KwaLinkIterator reverse;
    reverse.ResetSimple(*node, reverseIndex, 0);
    if (!reverse.IsValid())
        return false;
    // Seen from the other end the direction is reversed, hence the swapped kind.
    if (add)
        File(reverse, level, record, SwappedTrafficKind(kind), journal);
    else
        Unfile(reverse, level, record.get());
    return true;
}

std::shared_ptr<const uint8_t[]> KwaDataset::GetTrafficAttribute(const KwaLinkIterator& link, uint32_t kind)
{
    // The returned pointer shares ownership, so the record stays valid for the caller even if its
    // event is removed afterwards.
    std::lock_guard<std::mutex> guard(trafficLock_);
    return Slowest(link, kind);
}

// Expects trafficLock_ to be held. IsPassable comes here and not through GetTrafficAttribute,
// since locking the same std::mutex twice on one thread is not allowed.
KwaDataset::TrafficRecord KwaDataset::Slowest(const KwaLinkIterator& link, uint32_t kind) const
{
    const KwaNodeRef target = link.GetTargetRef();
    if (target.level >= traffic_.size() || traffic_[target.level].count == 0)
        return nullptr;
    const TrafficLevel& level = traffic_[target.level];
    if (target.page >= level.pages.size() || !level.pages[target.page])
        return nullptr;
    // Points into the table, so it is good only under the lock; the return copies the shared
    // pointer.
    const TrafficRecord* best = nullptr;
    auto [first, last] = level.pages[target.page]->equal_range(LinkKey(target.offset, link.GetReverseIndex()));
    for (auto it = first; it != last; ++it) {
        if (!KindCounts(it->second.kind, kind))
            continue;
        // Of records with speeds 30 and 10 the one with 10 wins; on equal speeds the first found
        // stays.
        if (!best || TrafficRecordSpeed(it->second.record.get()) < TrafficRecordSpeed(best->get()))
            best = &it->second.record;
    }
    return best ? *best : nullptr;
}

size_t KwaDataset::GetTrafficEntryCount(uint16_t level) const
{
    std::lock_guard<std::mutex> guard(trafficLock_);
    // Counts entries, not events: one link attached in both directions counts 2.
    return level < traffic_.size() ? traffic_[level].count : 0;
}

// Places one item on one level. A node word given by the item comes first, then the optimized
// links standing for the map link, then the map link itself. False fails the whole event; true can
// also mean that the item has no place on this level.
bool KwaDataset::PlaceItem(const TrafficLocationItem& item, uint16_t level, const TrafficEvent& event, bool add,
                           PlaceState& state, std::vector<TrafficFiling>* journal)
{
    // Removal does not compare kinds, so 0 merely fills the argument.
    const uint32_t kind = add ? event.kind : 0;
    const int32_t word = item.levelWords[level];
    if (word == kTrafficNotOnLevel)
        return true;
    const GeoPoint position{item.x, item.y};
    auto remembered = [&](uint32_t u) { return u == state.remembered[0] || u == state.remembered[1]; };
    int attachedOptimized = 0;
    auto remember = [&](uint32_t u) {
        // Keeps the first optimized link attached by this item and the latest one after it: 10,
        // 12, 14 leaves 10 and 14. Neighbouring items can share an optimized link, and the check
        // stops it from being filed once per item.
        state.remembered[attachedOptimized < 1 ? 0 : 1] = u;
        ++attachedOptimized;
    };
    std::vector<uint32_t> optimized;
    if (level > 0)
        for (uint32_t u : GetOptimizedLinks(item.mapLinkId))
            if (GetLevelOfLink(u) == level)
                optimized.push_back(u);

    if (word != kTrafficLevelUnknown) {
        auto node = GetNode(RefFromWord(word, level));
        if (!node || !node->IsValid())
            return false;
        if (!optimized.empty()) {
            bool result = false;
            for (uint32_t u : optimized) {
                if (remembered(u)) {
                    result = true;
                    continue;
                }
                KwaLinkIterator link;
                if (!FindLink(*node, u, link)) {
                    // Flipping the lowest bit gives the partner id, 10 for 11 and 11 for 10. If
                    // only the partner leaves this node, the wanted link is looked for from its
                    // far end.
                    if (!FindLink(*node, u ^ 1u, link))
                        return false;
                    node->MoveToTarget(link);
                }
                // Attach leaves the node at the link's far end, so the next optimized link is
                // sought from there. The last link handled decides the result.
                result = Attach(u, node, event.record, kind, add, journal);
                if (result)
                    remember(u);
            }
            return result;
        }
        float nx = 0, ny = 0;
        KwaLinkIterator link;
        if (!FindLink(*node, item.mapLinkId, link))
            return false;
        // A position other than the item's means the word named the opposite end; moving over
        // keeps the event's direction right.
        if (node->GetPosition(nx, ny) && (nx != item.x || ny != item.y))
            node->MoveToTarget(link);
        return Attach(item.mapLinkId, node, event.record, kind, add, journal);
    }

    if (level > 0 && !optimized.empty()) {
        bool placed = false;
        for (uint32_t u : optimized) {
            if (remembered(u)) {
                placed = true;
                continue;
            }
            placed = false;
            // Neither the saved route nor the link geometry is asked for u itself, so a map link
            // belonging to it stands in.
            const uint32_t w = FirstMapLink(u);
            six::RefCntPtr<KwaNodeAccessor> node;
            GeoPoint at = position;
            const auto saved = std::find_if(savedRoute_.items.begin(), savedRoute_.items.end(),
                                            [&](const RouteItem& r) { return r.linkId == w; });
            std::vector<GeoPoint> points;
            if (engine_)
                engine_->GetLinkGeometry(w, points);
            auto locate = [&](KwaNodeRef& ref) {
                // Tries the first point of the geometry, then the last. Without geometry it fails
                // and leaves ref as it was.
                for (size_t p = 0; p < 2 && !points.empty(); ++p) {
                    const GeoPoint& q = p == 0 ? points.front() : points.back();
                    LinkCandidate c;
                    c.queryX = q.x;
                    c.queryY = q.y;
                    c.linkId = u;
                    c.level = level;
                    c.radius = 1000;
                    if (LocateLink(c)) {
                        at = GeoPoint{c.foundX, c.foundY};
                        ref.page = uint16_t(c.packedPosition);
                        ref.offset = uint16_t(c.packedPosition >> 16);
                        ref.level = level;
                        return true;
                    }
                }
                return false;
            };
            KwaNodeRef ref;
            if (saved != savedRoute_.items.end()) {
                at = GeoPoint{saved->x, saved->y};
                ref = saved->node;
            } else {
                locate(ref);
            }
            if (ref.page != 0xFFFF) {
                ref.linkIndex = -1;
                node = GetNode(ref);
                KwaLinkIterator link;
                // Looks at the node, its upper node and the one above that. After the third miss
                // the pointer is emptied, which starts the search below.
                for (int up = 0; up < 3 && node; ++up) {
                    if (FindLink(*node, u, link))
                        break;
                    node = up < 2 ? GetUpperNode(node) : six::RefCntPtr<KwaNodeAccessor>();
                }
            }
            if (!node) {
                KwaNodeRef found;
                if (!locate(found))
                    return false;
                // Stores the find in the working copy of the route, so later items on the same
                // link need no new search.
                if (saved != savedRoute_.items.end()) {
                    saved->x = at.x;
                    saved->y = at.y;
                    saved->node = found;
                }
                if (!LocateNode(u, at, level, node))
                    return false;
            }
            placed = Attach(u, node, event.record, kind, add, journal);
            if (placed) {
                remember(u);
                // Later items without optimized links carry on from this node.
                state.current = node;
            }
        }
        // If the last optimized link was not placed, the plain map link is tried below.
        if (placed)
            return true;
    }

    six::RefCntPtr<KwaNodeAccessor>& current = state.current;
    if (level == 0) {
        KwaLinkIterator link;
        if (!(current && FindLink(*current, item.mapLinkId, link))) {
            const auto saved = std::find_if(savedRoute_.items.begin(), savedRoute_.items.end(),
                                            [&](const RouteItem& r) { return r.linkId == item.mapLinkId; });
            six::RefCntPtr<KwaNodeAccessor> there;
            if (saved != savedRoute_.items.end() && saved->node.page != 0xFFFF) {
                KwaNodeRef ref = saved->node;
                ref.linkIndex = -1;
                there = GetNode(ref);
            }
            if (there && FindLink(*there, item.mapLinkId, link)) {
                // The route may have driven the link from its other end: the event is filed
                // at the end its point names, where a one-way event applies and the removal
                // looks for it.
                std::vector<GeoPoint> points;
                float nx = 0, ny = 0;
                if (engine_ && engine_->GetLinkGeometry(item.mapLinkId, points) && points.size() >= 2 &&
                    there->GetPosition(nx, ny)) {
                    const bool front =
                        FlatDistance(points.front(), item.x, item.y) <= FlatDistance(points.back(), item.x, item.y);
                    const GeoPoint& named = front ? points.front() : points.back();
                    const GeoPoint& other = front ? points.back() : points.front();
                    if (FlatDistance(other, nx, ny) < FlatDistance(named, nx, ny))
                        there->MoveToTarget(link);
                }
                // If neither node has the link but current is set, current stays, and Attach
                // searches from its position.
                current = there;
            } else if (!current && !LocateNode(item.mapLinkId, position, 0, current))
                return false;
        }
        return Attach(item.mapLinkId, current, event.record, kind, add, journal);
    }
    if (current) {
        // On upper levels a link that cannot be attached does not fail the event, so the result is
        // dropped.
        Attach(item.mapLinkId, current, event.record, kind, add, journal);
        return true;
    }
    uint32_t attributeWord = 0, typeCode = 0;
    if (!engine_ || !engine_->GetLinkAttributes(item.mapLinkId, attributeWord, typeCode))
        return true;
    static constexpr uint32_t kLevel2[] = {1010, 1020, 1030, 1400};
    static constexpr uint32_t kLevel1[] = {1010, 1020, 1030, 1040, 1050, 1060, 1400};
    // The type code decides whether the level carries the road: 1040 is in the list for level 1
    // but not in that for level 2, so such a road is filed on level 1 only.
    const bool held = level == 2 ? std::find(std::begin(kLevel2), std::end(kLevel2), typeCode) != std::end(kLevel2)
                                 : std::find(std::begin(kLevel1), std::end(kLevel1), typeCode) != std::end(kLevel1);
    if (held && LocateNode(item.mapLinkId, position, level, current))
        Attach(item.mapLinkId, current, event.record, kind, add, journal);
    return true;
}

// Stops at the first item that fails and leaves what is already filed to the caller. Levels
// without page tables are skipped.
bool KwaDataset::WalkEvent(const TrafficEvent& event, bool add, std::vector<TrafficFiling>* journal)
{
    for (uint16_t level = 0; level < 3; ++level) {
        if (!GetLevel(level) || traffic_[level].pages.empty())
            continue;
        if (event.items.empty())
            return false;
        std::vector<TrafficLocationItem> items = event.items;
        // Sorting by distance from 0, 0 makes the walk independent of the order in which the
        // caller lists the items, apart from ties, which keep their order.
        std::stable_sort(items.begin(), items.end(), [](const TrafficLocationItem& a, const TrafficLocationItem& b) {
            return FlatDistance(GeoPoint{a.x, a.y}, 0, 0) < FlatDistance(GeoPoint{b.x, b.y}, 0, 0);
        });
        // Starts afresh for each level, since the remembered node and links belong to one level.
        PlaceState state;
        for (const TrafficLocationItem& item : items)
            if (!PlaceItem(item, level, event, add, state, journal))
                return false;
    }
    return true;
}

bool KwaDataset::AddTrafficEvent(const TrafficEvent& event)
{
    if (!event.record)
        return false;
    std::lock_guard<std::mutex> guard(trafficLock_);
    // Placement may correct nodes in the route, so it works on a copy and leaves currentRoute_
    // untouched.
    savedRoute_ = currentRoute_;
    std::vector<TrafficFiling> journal;
    const bool placed = WalkEvent(event, true, &journal);
    if (!placed) {
        // nothing of a failed event may stay behind pointing at the caller's record
        for (auto it = journal.rbegin(); it != journal.rend(); ++it)
            RemoveEntry(it->level, it->page, it->key, it->record, &it->kind);
    }
    savedRoute_.Clear();
    return placed;
}

bool KwaDataset::RemoveTrafficEvent(const TrafficEvent& event)
{
    std::lock_guard<std::mutex> guard(trafficLock_);
    // True means the walk got through, not that an entry was found. With a null record, the first
    // entry under each key goes, whichever record it holds.
    return WalkEvent(event, false, nullptr);
}

six::RefCntPtr<KwaNodeAccessor> KwaDataset::GetNodesInArea(const GeoRect& rect, uint16_t level)
{
    KwaLevel* l = GetLevel(level);
    if (!l)
        return {};
    // The accessor takes over the cursor and steps through the matching nodes with Next. No lock
    // is taken here, so IsPassable can call it while holding trafficLock_.
    auto cursor = std::make_unique<KwaAreaCursor>(*l, level);
    cursor->Start(rect, 0, kKwaSelectByRect, false);
    return six::RefCntPtr<KwaNodeAccessor>(new KwaNodeAccessor(*this, std::move(cursor)));
}

// One link without a record, or with a speed above 0, is enough. A node without links counts as
// closed.
bool KwaDataset::NodeIsOpen(const KwaNodeAccessor& node) const
{
    KwaLinkIterator link;
    for (link.ResetSimple(node, 0, 0); link.IsValid(); link.Next()) {
        const TrafficRecord slowest = Slowest(link, 0);
        if (!slowest || TrafficRecordSpeed(slowest.get()) > 0)
            return true;
    }
    return false;
}

bool KwaDataset::IsPassable(PassableQuery& query)
{
    std::lock_guard<std::mutex> guard(trafficLock_);
    if (query.linkId != 0xFFFFFFFFu) {
        GeoRect square;
        GeoRectAroundPoint(square, query.second, 100);
        // The first node in the square that has the link decides; if none has it, the answer is
        // false. The query's points stay unchanged on this path.
        for (auto nodes = GetNodesInArea(square, 0); nodes && nodes->IsValid(); nodes->Next()) {
            KwaLinkIterator link;
            if (!FindLink(*nodes, query.linkId, link))
                continue;
            const TrafficRecord slowest = Slowest(link, 0);
            return !slowest || TrafficRecordSpeed(slowest.get()) > 0;
        }
        return false;
    }
    GeoPoint found{kKwaNoCoordinate, kKwaNoCoordinate};
    bool any = false;
    // Tries 500, 1500, 2500, 3500 and 4500, widening only while no open node has been found.
    for (int32_t radius = 500; radius <= 5000 && !any; radius += 1000) {
        GeoRect square;
        GeoRectAroundPoint(square, query.first, radius);
        // Starting at the radius rules out nodes in the corners of the square that lie farther
        // away than that.
        int64_t best = radius;
        for (auto nodes = GetNodesInArea(square, 0); nodes && nodes->IsValid(); nodes->Next()) {
            float x = 0, y = 0;
            if (!nodes->GetPosition(x, y))
                continue;
            const int64_t metres = int64_t(FlatDistance(query.first, x, y));
            // The distance is compared first, so links are checked only for nodes that would
            // improve on the best so far.
            if (metres < best && NodeIsOpen(*nodes)) {
                best = metres;
                found = GeoPoint{x, y};
                any = true;
            }
        }
    }
    query.first = found;
    query.second = found;
    query.result = 0;
    return any;
}
