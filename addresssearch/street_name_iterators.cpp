/*
 * Turns the engine's candidate list, or the objects of a rectangle, into results handed out one at
 * a time. The list is shared state: a walk refreshes it and selects acceptance classes, the name
 * iterator marks duplicates in its entries, and the group iterator folds a run of equal names into
 * one group. Each iterator fetches its first result during construction, so IsValid and Current
 * come before the first call of Next. The rectangle iterator works from map objects instead, with
 * a queue of names and a set of ids already covered.
 */
#include "addresssearch/street_name_iterators.h"

#include <algorithm>
#include <cstring>

#include "addresssearch/lstreet_file.h"

namespace {
// Just these entries are merged or grouped; neighbours' entries and types below 1000 are yielded
// one by one even when their names are equal.
bool IsOwnStreet(const CandidateEntry& e)
{
    return !e.FromNeighbour() && e.Type() >= 1000;
}

bool SameName(const CandidateEntry& a, const CandidateEntry& b)
{
    return std::strcmp(a.name, b.name) == 0;
}

// The part number goes into the top four bits: part 2 adds 0x20000000 to the masked id.
uint32_t ElementKey(const CandidateEntry& e)
{
    return (e.id & MapStreetElement::kIdMask) | e.Part() << 28;
}

// Part numbers 0 to 14 fit the element key; 15 marks an unnamed object.
constexpr uint32_t kMaxNamePart = 14;
} // namespace

std::wstring WidenCandidateName(const char* name)
{
    std::wstring out;
    // The step through uint8_t matters where char is signed: byte 0xE4 becomes 0x00E4 instead of a
    // negative value. A null name gives an empty string.
    for (const char* c = name; c && *c; ++c)
        out.push_back(static_cast<wchar_t>(static_cast<uint8_t>(*c)));
    return out;
}

CandidateWalk::CandidateWalk(IStreetEngineState* engine, const StreetQuery& query, CharSet256* nextSet)
    : engine_(engine), query_(query), list_(&engine->GetCandidateList()), classifier_(&query_, nextSet)
{
    list_->Refresh(*engine_, query_);
    if (nextSet)
        classifier_.ClassifyAll(*list_);
    const int32_t count = classifier_.ClassCount();
    // A pass per class would break up the distance order, so all classes are accepted in one: with
    // 3 classes position_ starts at 2 and the walk ends after a single run through the list.
    // Otherwise Advance goes through classes 0, 1 and 2 in turn.
    if (query_.InDistanceOrder()) {
        classifier_.SelectClasses(0, count);
        position_ = count - 1;
    } else {
        classifier_.SelectClasses(0, 1);
        position_ = 0;
    }
}

// Leaves the cursor on the accepted entry, so the caller must step past it or it is returned
// again. At the end of the list the next class is selected and the scan restarts at entry 0.
bool CandidateWalk::Advance()
{
    const int32_t count = classifier_.ClassCount();
    std::vector<CandidateEntry>& entries = list_->Entries();
    while (position_ < count) {
        if (cursor_ >= entries.size()) {
            ++position_;
            if (position_ < count) {
                classifier_.SelectClasses(position_, position_ + 1);
                cursor_ = 0;
            }
        }
        if (position_ < count) {
            while (cursor_ < entries.size() && classifier_.Classify(entries[cursor_], nullptr) < 0)
                ++cursor_;
            if (cursor_ < entries.size())
                return true;
        }
    }
    return false;
}

StreetNameIterator::StreetNameIterator(IStreetEngineState* engine, const StreetQuery& query, CharSet256* nextSet)
    : CandidateWalk(engine, query, nextSet), finder_(engine->MakeRelatedStreetFinder(nullptr, query.areaCode))
{
    Next();
}

// Hides related entries within the run of equal names that starts at the cursor. With ids 10, 11
// and 12, where only 11 is related to 10, entry 11 is hidden, count falls from 3 to 2 and 12 stays
// a street of its own. The marks live in the list entries, so later passes meet them.
void StreetNameIterator::MergeDuplicates()
{
    std::vector<CandidateEntry>& entries = list_->Entries();
    CandidateEntry& head = entries[cursor_];
    if ((head.flags & CandidateEntry::kGrouped) || !IsOwnStreet(head))
        return;
    size_t end = cursor_ + 1;
    while (end < entries.size() && IsOwnStreet(entries[end]) && SameName(entries[end], head))
        ++end;
    size_t count = end - cursor_;
    const int32_t mode = engine_->GetRelatedStreetMode();
    auto hideAmong = [&](const CandidateEntry& r, const std::vector<uint32_t>& ids, uint16_t skipFlags) {
        for (size_t i = cursor_; i < end && count > 1; ++i) {
            CandidateEntry& other = entries[i];
            if ((other.flags & skipFlags) || other.id == r.id)
                continue;
            if (std::find(ids.begin(), ids.end(), other.id) != ids.end()) {
                other.flags |= CandidateEntry::kHidden | CandidateEntry::kGrouped;
                --count;
            }
        }
    };
    LStreetFile* file = engine_->GetLStreetFile();
    // The file's groups come first; an entry found there is marked grouped, so the finder below is
    // not asked about it.
    if (mode == 1 && file && file->IsOpen()) {
        for (size_t i = cursor_; i < end && count > 1; ++i) {
            CandidateEntry& r = entries[i];
            if ((r.flags & CandidateEntry::kHidden) || !file->FindObject(ElementKey(r)))
                continue;
            r.flags |= CandidateEntry::kGrouped;
            std::vector<uint32_t> ids;
            file->ReadGroup(ElementKey(r), ids);
            // Here a grouped entry can still be hidden by a later entry's group; only hidden ones
            // are skipped.
            hideAmong(r, ids, CandidateEntry::kHidden);
        }
    }
    // The last entry need not be asked: by then every earlier one is hidden or grouped, and
    // hideAmong skips both.
    for (size_t i = cursor_; i + 1 < end && count > 1; ++i) {
        CandidateEntry& r = entries[i];
        if (r.flags & (CandidateEntry::kHidden | CandidateEntry::kGrouped))
            continue;
        r.flags |= CandidateEntry::kGrouped;
        std::vector<uint32_t> related;
        if (finder_)
            finder_->FindRelated(r.id, WidenCandidateName(r.name), mode, related);
        if (!related.empty())
            hideAmong(r, related, CandidateEntry::kHidden | CandidateEntry::kGrouped);
    }
    // An entry does not hide itself, so the cursor stops on a visible one inside the run.
    while (cursor_ < end && (entries[cursor_].flags & CandidateEntry::kHidden))
        ++cursor_;
}

bool StreetNameIterator::Next()
{
    std::vector<CandidateEntry>& entries = list_->Entries();
    for (;;) {
        if (!Advance()) {
            current_.Reset();
            return false;
        }
        if (entries[cursor_].area < 0)
            break;
        StreetElementPtr element;
        if (IStreetMapAccess* map = engine_->GetMap()) {
            std::vector<NeighbourArea> areas;
            map->GetNeighbourAreas(areas);
            for (const NeighbourArea& area : areas) {
                if (area.index == static_cast<uint8_t>(entries[cursor_].area))
                    element = map->MakeAreaElement(area, entries[cursor_].id);
            }
        }
        // Stepped before the check, so an entry without an element is passed over and the loop
        // goes on.
        ++cursor_;
        // An area that cannot make the element (gone, or without a factory) yields nothing.
        if (element) {
            current_ = element;
            return true;
        }
    }
    MergeDuplicates();
    const CandidateEntry& e = entries[cursor_];
    const std::wstring name = WidenCandidateName(e.name);
    const int32_t mode = engine_->GetRelatedStreetMode();
    if (query_.kind == 7) {
        current_ = StreetElementPtr(new MapStreetElement(engine_, e.id, name, 0xFFFF, -1, mode));
    } else {
        auto* element = new MapStreetElement(engine_, ElementKey(e), -1, query_.areaCode, mode);
        element->SetName(name);
        current_ = StreetElementPtr(element);
    }
    ++cursor_;
    return true;
}

StreetGroupIterator::StreetGroupIterator(IStreetEngineState* engine, const StreetQuery& query, CharSet256* nextSet)
    : CandidateWalk(engine, query, nextSet), attributeText_(query.attributeText), areaCode_(query.areaCode)
{
    Next();
}

bool StreetGroupIterator::Next()
{
    if (!Advance()) {
        current_.Reset();
        return false;
    }
    std::vector<CandidateEntry>& entries = list_->Entries();
    const CandidateEntry& e = entries[cursor_];
    const bool neighbour = e.area >= 0;
    auto* group = new StreetGroup(engine_, neighbour, neighbour ? static_cast<uint32_t>(e.area) : 0,
                                  WidenCandidateName(e.name), e.id, areaCode_, engine_->GetRelatedStreetMode());
    if (!attributeText_.empty())
        group->SetLabelFilter(attributeText_);
    // The run follows list order without asking the classifier again. The reference e stays on the
    // first entry, whose name and id started the group, while the cursor moves on.
    if (IsOwnStreet(e)) {
        while (cursor_ + 1 < entries.size() && IsOwnStreet(entries[cursor_ + 1]) && SameName(entries[cursor_ + 1], e)) {
            ++cursor_;
            group->AddId(entries[cursor_].id);
        }
    }
    current_ = StreetGroupPtr(group);
    ++cursor_;
    return true;
}

// The finder holds the address of seen_, which is declared before finder_ and therefore outlives
// it.
RectStreetNameIterator::RectStreetNameIterator(IStreetEngineState* engine, const StreetQuery& query)
    : engine_(engine), finder_(engine->MakeRelatedStreetFinder(&seen_, -1))
{
    if (IStreetMapAccess* map = engine_->GetMap())
        map->QueryRect(query.rect, objects_);
    LoadNames();
    Next();
}

// Appends to pending_, which is empty at both calls: during construction and after an object's
// names are used up.
void RectStreetNameIterator::LoadNames()
{
    IStreetMapAccess* map = engine_->GetMap();
    if (!map || object_ >= objects_.size())
        return;
    std::vector<ObjectName> names;
    if (map->GetObjectNames(objects_[object_].id, names)) {
        for (const ObjectName& n : names)
            pending_.push_back(n.text);
    }
}

bool RectStreetNameIterator::Next()
{
    while (object_ < objects_.size()) {
        const uint32_t id = objects_[object_].id;
        while (!pending_.empty()) {
            if (part_ > kMaxNamePart) {
                // The key cannot carry further part numbers.
                pending_.clear();
                break;
            }
            std::wstring name = std::move(pending_.front());
            pending_.pop_front();
            // Skipped names still use up a part number, since it is the name's position within the
            // object: for A, A, B the second result has part 2. Once an object's id is in seen_,
            // its remaining names are dropped too.
            if (name == lastName_ || seen_.count(id)) {
                ++part_;
                continue;
            }
            lastName_ = name;
            if (name.empty()) {
                ++part_;
                continue;
            }
            const uint32_t key = (id & MapStreetElement::kIdMask) | part_ << 28;
            auto* element = new MapStreetElement(engine_, key, -1, -1, engine_->GetRelatedStreetMode());
            element->SetName(name);
            current_ = StreetElementPtr(element);
            ++part_;
            std::vector<uint32_t> ids;
            if (finder_)
                finder_->FindRelated(id, name, 0, ids);
            element->SetObjectIds(std::move(ids));
            return true;
        }
        ++object_;
        part_ = 0;
        lastName_.clear();
        LoadNames();
    }
    current_.Reset();
    return false;
}
