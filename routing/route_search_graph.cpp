// The graph the route search runs on: locating the ends, the links a junction lists, turns
// and restricted manoeuvres, and the way from a link to its record one level up.
#include "routing/route_search_engine.h"

#include <algorithm>

#include "mapdata/kwa_page.h"
#include "routing/route_search_internal.h"
#include "routing/search_modes.h"

using namespace search_internal;

// The low half of the packed position is the page and the high half the offset: 0x00120034 gives
// page 0x34 and offset 0x12. The index is set to -1, as the candidate does not carry one.
LinkRef RouteSearchEngine::CandidateRef(const LinkCandidate& c)
{
    LinkRef ref;
    ref.page = uint16_t(c.packedPosition);
    ref.offset = uint16_t(c.packedPosition >> 16);
    ref.level = c.foundLevel;
    ref.linkIndex = -1;
    return ref;
}

// Looks within 2000 first and widens to 5000 only if that finds nothing. The candidate is rebuilt
// for each try, so nothing from the failed one carries over; after a false result it holds just
// the last query.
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

// A manoeuvre counts as restricted when modes 1 and 2 give the adjacent link different direction
// codes. A link missing from a listing counts as code 0, so 3 against 0 is restricted and missing
// from both is not. An id of -1 compares the first link of each listing.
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

// Walks outward from the found link through restricted manoeuvres and collects the links passed,
// until each branch meets a neighbour it can reach without restriction. StartSideMode looks links
// up in such sets.
RouteSearchEngine::AccessSet RouteSearchEngine::BuildAccessSet(const RoutingLink& found)
{
    AccessSet toVisit, visited, result;
    const LinkRef foundRef = found.GetLinkRef();
    toVisit.insert({foundRef.page, foundRef.offset});
    RoutingLinkPtr work = network_->GetLink(foundRef);
    int restricted = 0;
    // The limit is tested between links, so the neighbours of one link can carry the count past
    // 100.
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
                // One unrestricted neighbour is enough: the link joins the result and its
                // remaining neighbours are not followed.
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

// Finds the link at exit slot y in an unfiltered listing, then looks for its id among the links
// that may be left to after entering at x. Ids are compared because a listing filtered by mode
// need not keep the slots' order. A missing slot leaves no turn to forbid.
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

// The handles and iterators below are moved and restarted rather than made anew: the level
// switch asks for them at every link it climbs from.
AdjacentLinkIteratorPtr& RouteSearchEngine::Listing(AdjacentLinkIteratorPtr& held, const RoutingLink& link,
                                                    uint32_t slot)
{
    if (held)
        held->Restart(link, slot, 0);
    else
        held = GetAdjacentLinks(link, slot, 0);
    // The caller gets the held iterator itself, so the next call with the same holder moves it.
    // Listings in use at the same time need holders of their own.
    return held;
}

// Steps to the given link and returns the entry slot of the neighbour listed at the given slot, or
// kNoSlot if either cannot be read.
uint32_t RouteSearchEngine::SlotReadThrough(const LinkRef& ref, uint32_t entrySlot)
{
    // One handle per level: a handle moved to another level makes its record cursor anew.
    RoutingLinkPtr& link = readThroughLinks_[std::min<size_t>(ref.level, readThroughLinks_.size() - 1)];
    if (!link || !link->SetLinkRef(ref))
        link = network_->GetLink(ref);
    // An invalid handle is dropped, so the next call starts with a fresh one.
    if (!link || !link->IsValid()) {
        link.Reset();
        return kNoSlot;
    }
    const AdjacentLinkIteratorPtr& it = Listing(readThroughListing_, *link, entrySlot);
    return it && it->IsValid() ? it->GetEntrySlot() : kNoSlot;
}

// Finds the same link's record one level up, empty on the top level or where the record names no
// upper node. With kept indexes the result is the handle held for that level, so a caller must be
// done with it before asking again.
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
    // The first id is widened before the shift, as shifting a 32-bit value by 32 is undefined. The
    // order of the ids matters: (5, 9) and (9, 5) are remembered separately.
    const uint64_t key = (uint64_t(linkId) << 32) | otherLinkId;
    const auto found = sameRoads_.find(key);
    if (found != sameRoads_.end())
        return found->second;
    const bool same = network_->IsSameRoad(linkId, otherLinkId);
    sameRoads_.emplace(key, same);
    return same;
}

// Translates the slot by which the lower link was entered into one for its upper record. It takes
// the neighbour at the lower slot and searches the upper listing for its counterpart; kNoSlot
// means there was no slot to translate or no counterpart.
uint32_t RouteSearchEngine::ComputeUpperEntrySlot(const RoutingLink& lower, const RoutingLink& upper, uint32_t level)
{
    const NodeEntry* entry = Entry(level, lower.GetLinkIndex());
    if (IsDummyEntry(entry))
        return 10;
    const uint32_t x = entry->GetEntrySlot();
    if (x == kNoSlot)
        return kNoSlot;
    // Three separate holders are in play: this one, the upper listing and the one inside
    // SlotReadThrough. Sharing one would move an iterator still being read in the loop.
    const AdjacentLinkIteratorPtr& p = Listing(lowerListing_, lower, x);
    if (!p || !p->IsValid())
        return kNoSlot;
    const uint32_t pSlot = SlotReadThrough(p->GetLinkRef(), p->GetEntrySlot());
    uint32_t result = kNoSlot;
    bool matched = false;
    for (AdjacentLinkIteratorPtr& k = Listing(upperListing_, upper, 0); k && k->IsValid(); k->Next()) {
        if (!k->IsOutsideLevel() || p->IsOutsideLevel()) {
            // Without a common id, class, direction and length stand in for identity. The first
            // such link is taken, and a later one replaces it only if its link id matches too.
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
