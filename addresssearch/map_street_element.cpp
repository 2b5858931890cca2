/*
 * Turns a map object and a text into a street: the object's names are compared with the text, and
 * the index of the matching name is packed with the object number into one 32-bit key. The first
 * constructor also walks outward through neighbouring objects of the same name to settle on one
 * representative object. Later questions start from that key. Names, label, type name, area and
 * object list are fetched on first use and kept, and the crossing and house number methods work on
 * the whole list from GetObjectIds.
 */
#include "addresssearch/map_street_element.h"

#include <algorithm>
#include <deque>
#include <set>

#include "addresssearch/lstreet_file.h"
#include "addresssearch/object_name_digests.h"
#include "mapdata/char_tables.h"
#include "mapdata/key_comparator.h"

namespace {
const void* const kTables = InitCharTables();
// A name index has four bits and 15 marks the unnamed key.
constexpr int32_t kMaxNameIndex = 14;
// MatchName looks at names 0 to 14, so the digests have to cover the same fifteen. With fewer,
// MayMatch could pass over a neighbour that MatchName would accept.
static_assert(ObjectNameDigests::kComparedNames == kMaxNameIndex + 1);
} // namespace

// The engine must not be null, as its map is fetched in the initialiser list. The map may be null:
// MatchName then returns -1 and the key is marked unnamed.
MapStreetElement::MapStreetElement(IStreetEngineState* engine, uint32_t id, const std::wstring& text,
                                   int32_t preferredKind, int32_t groupKey, int32_t mode)
    : nameKind_(preferredKind), engine_(engine), map_(engine->GetMap()),
      geometry_(std::make_unique<StreetGeometrySearch>(map_)), groupKey_(groupKey), mode_(mode)
{
    geometry_->SetDisplayNames(false);
    int32_t r = MatchName(id, text);
    MapObjectInfo a;
    const bool haveObject = map_ && map_->GetObjectInfo(id, a);
    if (r < 0) {
        key_ = (id & kIdMask) | kUnnamed;
        return;
    }
    bool searched = false;
    if (haveObject && !(a.attributeWord & 0x4000000u)) {
        searched = true;
        const int32_t area = map_->GetObjectAttribute(id);
        std::wstring label;
        map_->GetObjectLabel(id, label);
        std::deque<std::pair<uint32_t, IntRect>> queue{{id, a.rect}};
        // Queued or visited: an object is searched around once.
        std::set<uint32_t> seen{id};
        // A neighbour whose names cannot equal the text is passed over as MatchName would.
        ObjectNameDigests* digests = engine_->GetNameDigests();
        const uint64_t textDigest = digests ? ObjectNameDigests::DigestOf(text) : 0;
        // Breadth-first walk from the start object. Each object taken from the queue has its
        // rectangle widened by 1000 on every side, so 5000 to 5200 becomes 4000 to 6200, and
        // neighbours found there that match are queued in turn. The walk ends at the first
        // representative or when no new neighbour turns up.
        while (!queue.empty()) {
            auto [current, rect] = queue.front();
            queue.pop_front();
            rect.left -= 1000;
            rect.bottom -= 1000;
            rect.right += 1000;
            rect.top += 1000;
            std::vector<StreetObjectRecord> records;
            if (digests)
                map_->QueryRectNamed(rect, textDigest, *digests, records);
            else
                map_->QueryRect(rect, records);
            for (const StreetObjectRecord& record : records) {
                if (digests && !digests->MayMatch(*map_, record.id, textDigest))
                    continue;
                MapObjectInfo b;
                if (!map_->GetObjectInfo(record.id, b) || b.class1 != a.class1 || b.class2 != a.class2)
                    continue;
                const int32_t rb = MatchName(record.id, text);
                if (rb < 0)
                    continue;
                // An object seen before is not queued again, which ends the walk on streets that
                // loop, but it still goes through the representative test below.
                if (seen.insert(record.id).second)
                    queue.emplace_back(record.id, b.rect);
                std::wstring otherLabel;
                map_->GetObjectLabel(record.id, otherLabel);
                // The representative carries flag 0x4000 and shares area and label with the start
                // object. MatchName has just stored its names, so they fit the key built here.
                if ((record.flags & 0x4000u) && map_->GetObjectAttribute(record.id) == area && otherLabel == label) {
                    key_ = (record.id & kIdMask) | static_cast<uint32_t>(rb) << 28;
                    label_.clear();
                    return;
                }
            }
        }
    }
    // The neighbours' matches overwrote name_, primaryName_ and nameKind_, so the start object is
    // matched again before its key is built.
    if (searched)
        r = MatchName(id, text);
    key_ = (id & kIdMask) | static_cast<uint32_t>(r) << 28;
}

MapStreetElement::MapStreetElement(IStreetEngineState* engine, uint32_t key, int32_t nameKind, int32_t groupKey,
                                   int32_t mode)
    : key_(key), nameKind_(nameKind), engine_(engine), map_(engine->GetMap()),
      geometry_(std::make_unique<StreetGeometrySearch>(map_)), groupKey_(groupKey), mode_(mode)
{
    geometry_->SetDisplayNames(false);
}

// Returns the index of the name equal to the text, ignoring case, or -1. A name of the kind in
// nameKind_ wins at once; otherwise the last equal name is taken and nameKind_ becomes its kind.
// With equal names of kinds 1 and 2 and kind 3 wanted, the result is index 1 and kind 2.
// primaryName_ is replaced even when nothing matches.
int32_t MapStreetElement::MatchName(uint32_t id, const std::wstring& text)
{
    std::vector<ObjectName> names;
    if (!map_ || !map_->GetObjectNames(id, names) || names.empty())
        return -1;
    primaryName_ = names[0].text;
    int32_t matched = -1;
    int32_t matchedKind = 0;
    const int32_t count = std::min<int32_t>(static_cast<int32_t>(names.size()), kMaxNameIndex + 1);
    for (int32_t i = 0; i < count; ++i) {
        if (CompareTextNoCase(names[i].text.c_str(), text.c_str()) != 0)
            continue;
        name_ = names[i].text;
        if (names[i].kind == nameKind_)
            return i;
        matched = i;
        matchedKind = names[i].kind;
    }
    if (matched >= 0)
        nameKind_ = matchedKind;
    return matched;
}

// The top four bits of the key choose the name: 0x30000012 means name 3 of object 0x12. If the
// object has fewer names, only the primary name is set.
void MapStreetElement::FetchNames()
{
    std::vector<ObjectName> names;
    if (!map_ || !map_->GetObjectNames(key_ & kIdMask, names) || names.empty())
        return;
    primaryName_ = names[0].text;
    const size_t index = key_ >> 28;
    if (index < names.size()) {
        name_ = names[index].text;
        nameKind_ = names[index].kind;
    }
}

void MapStreetElement::EnsureNames()
{
    // An unnamed key has no name index to look up, so its names stay as the constructor or SetName
    // left them.
    if ((name_.empty() || primaryName_.empty()) && key_ < kUnnamed)
        FetchNames();
}

std::wstring MapStreetElement::GetName()
{
    EnsureNames();
    return name_;
}

std::wstring MapStreetElement::GetPrimaryName()
{
    EnsureNames();
    return primaryName_;
}

int32_t MapStreetElement::GetNameKind()
{
    EnsureNames();
    return nameKind_;
}

std::wstring MapStreetElement::GetLabel()
{
    // The flag, not an empty label_, tells that the map was asked, so an object without a label is
    // not looked up on every call.
    if (!labelFetched_) {
        labelFetched_ = true;
        label_.clear();
        if (map_ && !map_->GetObjectLabel(key_ & kIdMask, label_))
            label_.clear();
    }
    return label_;
}

uint32_t MapStreetElement::GetType()
{
    StreetObjectRecord record;
    if (!map_ || !map_->GetObjectRecord(key_ & kIdMask, record))
        return 0;
    return record.typeCode;
}

std::wstring MapStreetElement::GetTypeName()
{
    if (!typeNameFetched_) {
        typeNameFetched_ = true;
        if (map_)
            typeName_ = map_->GetTypeName(static_cast<uint16_t>(GetType()));
    }
    return typeName_;
}

void MapStreetElement::GetAreas(std::vector<int32_t>& out, int32_t level)
{
    EnsureNames();
    if (!areaFetched_) {
        areaFetched_ = true;
        areaId_ = map_ ? map_->GetObjectAttribute(key_ & kIdMask) : -1;
    }
    out.clear();
    // Level -1 asks for the object's own area, and areas -1 and -2 are handed on as they are.
    // Without a map the area is -1, so the call below has a map.
    if (level == -1 || areaId_ == -1 || areaId_ == -2) {
        out.push_back(areaId_);
        return;
    }
    map_->GetAreasOfLevel(out, areaId_, level);
}

// Group data is used in mode 1 only. The group key is compared as an unsigned number, so -1 counts
// as 4294967295, and the file loads a key only when another one is current.
bool MapStreetElement::LoadGroupKey(LStreetFile* file)
{
    if (mode_ != 1 || !file || !file->IsOpen())
        return false;
    if (file->GetCurrentKey() != static_cast<int64_t>(static_cast<uint32_t>(groupKey_)))
        file->LoadKey(static_cast<uint32_t>(groupKey_));
    return file->FindObject(key_);
}

bool MapStreetElement::HasObjectGroup()
{
    if (!objectIds_.empty() || key_ >= kUnnamed)
        return false;
    return LoadGroupKey(engine_->GetLStreetFile());
}

// The list is filled once and holds at least one object. The group file is asked first, then the
// finder, and failing both the street stands for itself. The reference points to the member, so
// SetObjectIds changes what the caller sees.
const std::vector<uint32_t>& MapStreetElement::GetObjectIds()
{
    if (!objectIds_.empty())
        return objectIds_;
    if (key_ >= kUnnamed) {
        objectIds_.push_back(key_ & kIdMask);
        return objectIds_;
    }
    LStreetFile* file = engine_->GetLStreetFile();
    if (LoadGroupKey(file)) {
        file->ReadGroup(key_, objectIds_);
        if (!objectIds_.empty())
            return objectIds_;
    }
    EnsureNames();
    if (auto finder = engine_->MakeRelatedStreetFinder(nullptr, groupKey_))
        finder->FindRelated(key_ & kIdMask, name_, mode_, objectIds_);
    // Without a finder (or a finder that knows nothing of it) the street is its own object.
    if (objectIds_.empty())
        objectIds_.push_back(key_ & kIdMask);
    return objectIds_;
}

void MapStreetElement::FindCrossings(std::vector<CrossingHitPtr>& out)
{
    out.clear();
    const uint32_t type = GetType();
    // GetName also fills name_, which the search below reads directly. An object without a record
    // has type 0 and falls outside the range.
    if (type < 1005 || type > 1090 || GetName().empty())
        return;
    out = geometry_->FindCrossings(name_, GetObjectIds());
}

bool MapStreetElement::HasHouseNumberData(uint32_t argument)
{
    if (!map_)
        return false;
    for (uint32_t id : GetObjectIds()) {
        HouseNumberQuery query;
        if (map_->FindHouseNumbers(id, query, argument))
            return true;
    }
    return false;
}

bool MapStreetElement::HasHouseNumber(const HouseNumber& number, uint32_t argument)
{
    return map_ && StreetGeometrySearch::HasHouseNumber(map_, GetObjectIds(), number, argument);
}

bool MapStreetElement::GetHouseNumberSpan(StreetElement::HouseNumberSpan& out, uint32_t argument)
{
    out = StreetElement::HouseNumberSpan();
    if (!map_)
        return false;
    // The minimum starts at the largest number so that the first real house number replaces it.
    const HouseNumber none{0xFFFFFFFFu, 0xFFFF};
    HouseNumber min1 = none, max1, min2 = none, max2;
    bool first = true;
    for (uint32_t id : GetObjectIds()) {
        HouseNumberQuery query;
        if (!map_->FindHouseNumbers(id, query, argument))
            continue;
        if (first) {
            first = false;
            out.side1Scheme = query.leftScheme;
            out.side2Scheme = query.rightScheme;
        }
        if (query.leftScheme != out.side2Scheme)
            out.side1Differs = 1;
        if (query.rightScheme != out.side1Scheme)
            out.side2Differs = 1;
        auto take = [](const std::vector<HouseNumber>& numbers, HouseNumber& low, HouseNumber& high) {
            for (const HouseNumber& h : numbers) {
                // Number 0 does not lower the minimum: 0, 3 and 12 give a span of 3 to 12.
                if (h.number != 0 && h < low)
                    low = h;
                if (high < h)
                    high = h;
            }
        };
        take(query.leftNumbers, min1, max1);
        take(query.rightNumbers, min2, max2);
    }
    // One side with numbers is enough for a span.
    if (max1 < min1 && max2 < min2)
        return false;
    // A side without numbers reports 0 instead of the starting value.
    out.side1Min = min1.number == 0xFFFFFFFFu ? 0 : min1.number;
    out.side1Max = max1.number;
    out.side2Min = min2.number == 0xFFFFFFFFu ? 0 : min2.number;
    out.side2Max = max2.number;
    return true;
}

bool MapStreetElement::CollectHouseNumbers(std::vector<std::wstring>& out, uint32_t argument)
{
    out.clear();
    return map_ && StreetGeometrySearch::CollectHouseNumbers(map_, GetObjectIds(), out, argument);
}

void MapStreetElement::FindHouseNumberPlaces(std::vector<MapPlaceResultPtr>& out, const HouseNumber& number,
                                             uint32_t argument)
{
    out = geometry_->FindHouseNumberPlaces(GetObjectIds(), number, true, GetName(), argument);
}

bool MapStreetElement::CollectObjectTexts(const std::vector<std::wstring>& in, std::set<std::wstring>& out)
{
    // Only the representative object is asked here, not the whole object list.
    return map_ && map_->CollectObjectTexts(key_ & kIdMask, in, out);
}
