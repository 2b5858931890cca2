/*
 * Steps a link index over its own copy of one node record, upwards from link 0 when leaving and
 * downwards from the last link when arriving. Reset loads node, level and mode, ResetSimple or
 * ResetFiltered sets the starting index, and Accepts then runs ValidAt, UsableAt and TurnRefused
 * in that order. Iterators given the same manoeuvre history work together through it: leaving
 * compares long manoeuvres with it, arriving stores them in its map for later nodes.
 */
#include "mapdata/kwa_link_iterator.h"

#include <algorithm>
#include <new>

#include "mapdata/kwa_node_accessor.h"

namespace {

// These two modes skip the exit list, turn bans and manoeuvres; UsableAt also refuses them road
// classes 0 and 8.
bool IgnoresTurnRules(uint32_t mode)
{
    return mode == 9 || mode == 12;
}

} // namespace

uint32_t KwaLinkIterator::GetLength() const
{
    // The stored field counts steps of five metres, so 12 reads as 60.
    return InRange(index_) ? record_.GetLengthField(uint32_t(index_)) * 5 : 0;
}

uint32_t KwaLinkIterator::GetClassFlags() const
{
    if (!InRange(index_))
        return 0;
    const uint16_t w = Attributes(index_);
    // The road class fills bits 0 to 4, so the street bits start at 5. With street attributes,
    // 0x7000 has bit 12 set and code 3, which gives bits 5 and 8, or 0x120.
    uint32_t flags = RoadClass(w);
    if (streetAttributes_) {
        if (w & 0x1000)
            flags |= 1u << 5;
        const uint32_t code = w >> 13;
        if (code != 0)
            flags |= 1u << (5 + code);
    }
    return flags;
}

uint32_t KwaLinkIterator::GetLinkId() const
{
    return InRange(index_) ? record_.GetLinkId(uint32_t(index_)) : 0xFFFFFFFFu;
}

uint32_t KwaLinkIterator::GetAccess() const
{
    return InRange(index_) ? AccessAt(uint32_t(index_)) : 0;
}

uint32_t KwaLinkIterator::GetRouteFlags() const
{
    if (!InRange(index_))
        return 0;
    const uint16_t w = Attributes(index_);
    uint32_t flags = 0;
    // Both masks lie inside the road class field, bits 7 to 11. 0x0400 is set for stored classes 8
    // to 15 and 24 to 31; 0x0800 with the limit below 24 leaves 16 to 23.
    if (w & 0x0400)
        flags |= 1u << 0;
    if ((w & 0x0800) && RoadClass(w) < 24)
        flags |= 1u << 1;
    if (streetAttributes_) {
        const uint32_t code = w >> 13;
        if (code != 0 && (w & 0x1000))
            flags |= 1u << 2;
        // Indexed by a three-bit code, so eight entries cover every value; codes 0 and 1 add no
        // bit.
        static constexpr uint32_t kCodeBits[8] = {0, 0, 1u << 4, 1u << 6, 1u << 7, 1u << 8, 1u << 28, 1u << 29};
        flags |= kCodeBits[code];
    }
    return flags;
}

KwaNodeRef KwaLinkIterator::GetTargetRef() const
{
    KwaNodeRef ref;
    if (InRange(index_)) {
        ref.page = record_.GetTargetPage(uint32_t(index_));
        ref.offset = record_.GetTargetOffset(uint32_t(index_));
    }
    ref.level = levelNumber_;
    return ref;
}

int32_t KwaLinkIterator::GetTargetId() const
{
    if (!InRange(index_) || !level_)
        return -1;
    const KwaNodeRecord target = KwaSingleNodeCursor::Load(*level_, record_.GetTargetPosition(uint32_t(index_)));
    return target.IsValid() ? int32_t(target.GetId()) : -1;
}

bool KwaLinkIterator::IsOptimized() const
{
    const uint32_t id = GetLinkId();
    // The missing id 0xFFFFFFFF would pass the comparison with any start, so it is ruled out
    // first. Without a level the start is 0xFFFFFFFF too, and no link counts as optimized.
    return id != 0xFFFFFFFFu && id >= optimizationStart_;
}

void KwaLinkIterator::Reset(const KwaNodeAccessor& node, uint32_t mode)
{
    level_ = node.GetLevel();
    // Record() reads through the accessor's cursor, so validity is tested first. The copy keeps
    // this walk on its node when the accessor moves on.
    record_ = node.IsValid() ? node.Record() : KwaNodeRecord();
    levelNumber_ = node.GetLevelNumber();
    mode_ = mode;
    modeClass_ = KwaVehicleClassForMode(mode);
    streetAttributes_ = level_ && level_->HasStreetAttributes();
    optimizationStart_ = level_ ? level_->GetOptimizationStart() : 0xFFFFFFFFu;
}

// Overwrites what a filtered walk left behind, so an iterator can be reused. A start link at or
// beyond the link count gives an iterator that is invalid at once.
void KwaLinkIterator::ResetSimple(const KwaNodeAccessor& node, uint32_t startLink, uint32_t mode)
{
    Reset(node, mode);
    simple_ = true;
    entry_ = kKwaNoEntryLink;
    direction_ = KwaDirection::Leaving;
    history_ = nullptr;
    index_ = int32_t(startLink);
}

void KwaLinkIterator::ResetFiltered(const KwaNodeAccessor& node, KwaDirection direction, uint32_t entryLink,
                                    uint32_t mode, KwaManoeuvreHistory* history)
{
    Reset(node, mode);
    simple_ = false;
    direction_ = direction;
    entry_ = entryLink;
    history_ = history;
    // The direction must be set before this, since Leaving reads it. With four links an arriving
    // walk tries 3, 2, 1, 0; an invalid record gives -1, which is out of range.
    index_ = Leaving() ? 0 : int32_t(record_.IsValid() ? record_.GetLinkCount() : 0) - 1;
    if (!Accepts(index_))
        Next();
}

void KwaLinkIterator::Next()
{
    if (simple_) {
        if (InRange(index_))
            ++index_;
        return;
    }
    const int32_t step = Leaving() ? 1 : -1;
    if (!InRange(index_))
        return;
    for (index_ += step; InRange(index_); index_ += step) {
        if (Accepts(index_))
            return;
    }
}

// The order matters: when arriving, TurnRefused stores pending restrictions in the history, so
// links refused by the first two tests leave none there.
bool KwaLinkIterator::Accepts(int32_t i) const
{
    // A link closed for the direction is passed over; the walk ends only behind the last link.
    return ValidAt(i) && UsableAt(uint32_t(i)) && !TurnRefused(uint32_t(i));
}

// Tests the link's own access bits for modes 0 and 1 and leaves the other modes to UsableAt. For
// mode 0 this is the whole access test, because UsableAt accepts it outright. IsValid calls this
// too, so it must stay free of side effects.
bool KwaLinkIterator::ValidAt(int32_t i) const
{
    if (!InRange(i))
        return false;
    if (simple_ || (mode_ != 0 && mode_ != 1))
        return true;
    const uint16_t w = Attributes(i);
    const uint32_t access = w & 0x3;
    if (Leaving())
        return access != 3;
    return (access == 0 && RoadClass(w) == kKwaClassFerry) || (access & 0x2) != 0;
}

// Works from the strongest rule down: fixed results for modes 12 and 9, then the node's vehicle
// access list, then the link's own two bits. In the list, a conditional item for the mode's class
// wins at once, while class 2 items are kept as a fallback, a later one replacing an earlier one.
uint32_t KwaLinkIterator::AccessAt(uint32_t i) const
{
    const uint16_t w = record_.GetAttributes(i);
    const uint32_t roadClass = RoadClass(w);
    const uint32_t own = w & 0x3;
    if (mode_ == 12 || (mode_ == 9 && roadClass == kKwaClassFerry))
        return 2;
    if (mode_ != 0 && mode_ != 1) {
        const KwaAccessList list = record_.GetVehicleAccessList();
        if (list.GetCount() > 0) {
            uint32_t fallback = 0;
            for (uint32_t j = 0; j < list.GetCount(); ++j) {
                const KwaAccessItem item = list.At(j);
                if (item.GetLink() != i)
                    continue;
                const uint32_t second = item.GetSecondClass();
                if ((item.IsConditional() && item.GetFirstClass() == 2) || second == 2)
                    fallback = item.GetAccess();
                // A second class of 0 means there is none, so it is excluded before the
                // comparison; otherwise a mode class of 0 would match it.
                if (item.IsConditional() &&
                    (item.GetFirstClass() == modeClass_ || (second != 0 && second == modeClass_)))
                    return item.GetAccess();
            }
            // Zero doubles as "no fallback found". A fallback of 1 over an own code of 2 gives 1
            // in mode 3 but 2 in mode 5.
            if (fallback == 0)
                return own;
            return (mode_ == 2 || mode_ == 3 || mode_ == 4 || mode_ == 9) ? fallback : own;
        }
    }
    if (mode_ == 3 && roadClass == kKwaClassFerry)
        return 2;
    return own;
}

uint32_t KwaLinkIterator::StartAccessAt(uint32_t i) const
{
    if (mode_ == 0 || mode_ == 9 || mode_ == 12)
        return 0;
    const KwaAccessList list = record_.GetStartAccessList();
    for (uint32_t j = 0; j < list.GetCount(); ++j) {
        const KwaAccessItem item = list.At(j);
        if (item.GetLink() != i || !item.IsConditional())
            continue;
        const uint32_t first = item.GetFirstClass();
        const uint32_t second = item.GetSecondClass();
        // First class 0 fits each mode that gets this far, and the first fitting item in list
        // order decides.
        if (first == 0 || first == modeClass_ || (second != 0 && second == modeClass_))
            return item.GetAccess();
    }
    return 0;
}

// The list names permitted exits, but binds an entry link only once an applicable item names it.
// With items from 2 to 0 and from 2 to 3, entering by 2 forbids leaving by 1, while entering by 4
// is unrestricted. Arriving swaps the roles: i is the entry and entry_ the exit.
bool KwaLinkIterator::ExitListBans(uint32_t i) const
{
    if (IgnoresTurnRules(mode_) || entry_ > 15)
        return false;
    bool named = false;
    for (KwaSequenceList::Iterator it = record_.GetExitList().Begin(); it.IsValid(); it.Next()) {
        const KwaSequenceItem item = it.Current();
        const uint32_t itemClass = item.GetVehicleClass();
        if (item.GetLength() < 2 || !(itemClass == modeClass_ || itemClass == 0 || itemClass == 1))
            continue;
        const uint32_t entryOfItem = item.GetLink(1);
        const uint32_t exitOfItem = item.GetLink(0);
        if (Leaving()) {
            if (entryOfItem != entry_)
                continue;
            named = true;
            if (exitOfItem == i)
                return false;
        } else {
            if (entryOfItem != i)
                continue;
            named = true;
            if (exitOfItem == entry_)
                return false;
        }
    }
    return named;
}

bool KwaLinkIterator::UsableAt(uint32_t i) const
{
    if (simple_ || mode_ == 0)
        return true;
    const uint32_t access = AccessAt(i);
    const uint32_t roadClass = RoadClass(record_.GetAttributes(i));
    // Such ferries skip the exit list, start access and road class rules. The ferry case in the
    // switch below is left for one-way codes: 1 when leaving, 3 when arriving.
    if ((access == 0 || access == 2) && roadClass == kKwaClassFerry)
        return true;
    if (access == 0 || (access == 3 && Leaving()) || (access == 1 && !Leaving()))
        return false;
    if (ExitListBans(i))
        return false;
    const uint32_t start = StartAccessAt(i);
    if (start == 1 || start == 3)
        return false;
    switch (roadClass) {
    case 0:
    case 8:
        return !IgnoresTurnRules(mode_);
    case kKwaClassFerry:
        return mode_ == 3 || mode_ == 9 || mode_ == 12;
    case 25:
    case 28:
        return mode_ == 9 || mode_ == 12;
    default:
        return !HistoryForbids(i);
    }
}

// Steps back through the history one entry per value; a history shorter than the sequence is no
// match. The loop breaks instead of returning because the read position belongs to the shared
// history, and Seek has to restore it before the next comparison.
bool KwaLinkIterator::HistoryGives(const uint16_t* values, uint32_t count) const
{
    bool matched = true;
    for (uint32_t k = 0; k < count; ++k) {
        if (!history_->IsValid() || history_->GetEntrySlot() != values[k]) {
            matched = false;
            break;
        }
        history_->StepBack();
    }
    history_->Seek();
    return matched;
}

bool KwaLinkIterator::HistoryForbids(uint32_t i) const
{
    // Attribute bit 2 marks links that may depend on history, so the others are spared the map
    // lookup.
    if (Leaving() || !history_ || (record_.GetAttributes(i) & 0x4) == 0)
        return false;
    const uint32_t target = record_.GetTargetPosition(i);
    const KwaNodeKey key{KwaPositionPage(target), KwaPositionOffset(target)};
    const auto range = history_->GetMap().equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
        const std::vector<uint16_t>& sequence = it->second;
        if (sequence.empty() || sequence[0] != i)
            return false;
        if (HistoryGives(sequence.data() + 1, uint32_t(sequence.size() - 1)))
            return true;
    }
    return false;
}

// Follows the item's links from node to node, starting here, to find where the last one leads;
// that node becomes the key. TurnRefused calls it with a history and at least three links, so
// target is set when the key is built.
void KwaLinkIterator::AddPendingRestriction(const KwaSequenceItem& item) const
{
    const uint32_t length = item.GetLength();
    std::vector<uint16_t> sequence;
    sequence.reserve(length);
    sequence.push_back(uint16_t(entry_));
    KwaNodeRecord node = record_;
    uint32_t target = kKwaNoPosition;
    for (uint32_t k = 1; k < length; ++k) {
        const uint32_t link = item.GetLink(k);
        // A path that cannot be followed, for want of a record or a link, is dropped and nothing
        // is stored.
        if (!node.IsValid() || link >= node.GetLinkCount())
            return;
        const bool last = k == length - 1;
        sequence.push_back(uint16_t(last ? link : (node.GetAttributes(link) >> 3) & 0xF));
        target = node.GetTargetPosition(link);
        if (!last)
            node = level_ ? KwaSingleNodeCursor::Load(*level_, target) : KwaNodeRecord();
    }
    const KwaNodeKey key{KwaPositionPage(target), KwaPositionOffset(target)};
    KwaPendingRestrictions& pending = history_->GetMap();
    const auto range = pending.equal_range(key);
    // Passing the same link again adds nothing new.
    if (std::any_of(range.first, range.second, [&](const auto& entry) { return entry.second == sequence; }))
        return;
    pending.emplace(key, std::move(sequence));
}

bool KwaLinkIterator::TurnRefused(uint32_t i) const
{
    if (simple_ || IgnoresTurnRules(mode_))
        return false;
    // Arriving works backwards: the link being tested is the entry, and entry_ is the exit.
    const uint32_t entry = Leaving() ? entry_ : i;
    const uint32_t exit = Leaving() ? i : entry_;
    if (record_.IsTurnBanned(entry, exit))
        return true;
    // Sequence items hold links in four bits, so an index of 16 or more, such as 31 for none,
    // cannot appear in them.
    if (entry >= 16 || exit >= 16)
        return false;
    for (KwaSequenceList::Iterator it = record_.GetManoeuvreList().Begin(); it.IsValid(); it.Next()) {
        const KwaSequenceItem item = it.Current();
        const uint32_t length = item.GetLength();
        if (length < 2 || item.GetLink(0) != exit || item.GetLink(1) != entry || !item.AppliesTo(mode_))
            continue;
        // Two links are a plain ban at this node; longer items also depend on the links driven
        // before, and are ignored without a history.
        if (length == 2)
            return true;
        if (!history_)
            continue;
        if (Leaving()) {
            uint16_t rest[15];
            for (uint32_t k = 1; k < length; ++k)
                rest[k - 1] = uint16_t(item.GetLink(k));
            if (HistoryGives(rest, length - 1))
                return true;
        } else {
            // The links driven before this one are not known yet, so the manoeuvre is left for
            // later nodes and does not refuse link i here.
            AddPendingRestriction(item);
        }
    }
    return false;
}

// The iterator keeps the history and the level by pointer, so both have to outlive it.
six::RefCntPtr<KwaLinkIterator> KwaCreateLinkIterator(const KwaNodeAccessor& node, KwaDirection direction,
                                                      uint32_t entryLink, uint32_t mode, KwaManoeuvreHistory* history)
{
    six::RefCntPtr<KwaLinkIterator> iterator(new (std::nothrow) KwaLinkIterator);
    if (iterator)
        iterator->ResetFiltered(node, direction, entryLink, mode, history);
    return iterator;
}

six::RefCntPtr<KwaLinkIterator> KwaCreateSimpleLinkIterator(const KwaNodeAccessor& node, uint32_t startLink,
                                                            uint32_t mode)
{
    six::RefCntPtr<KwaLinkIterator> iterator(new (std::nothrow) KwaLinkIterator);
    if (iterator)
        iterator->ResetSimple(node, startLink, mode);
    return iterator;
}
