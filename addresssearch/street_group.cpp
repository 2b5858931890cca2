/*
 * Resolves one street of a search result to its full set of map objects, and answers house-number
 * and crossing questions over that set. A group starts with the ids it was found with; the first
 * question that needs more runs GetObjectIds, which fills objectIds_, may shorten ids_ and clears
 * pending_. After that the stored lists are reused, so ids and the label filter have to be set
 * before the first question.
 */
#include "addresssearch/street_group.h"

#include <algorithm>
#include <set>

#include "addresssearch/lstreet_file.h"

StreetGroup::StreetGroup(IStreetEngineState* engine, const std::wstring& name, const std::vector<uint32_t>& ids,
                         int32_t areaCode, int32_t mode)
    : engine_(engine), map_(engine->GetMap()), geometry_(std::make_unique<StreetGeometrySearch>(map_)), name_(name),
      ids_(ids), areaCode_(areaCode), mode_(mode)
{
    geometry_->SetDisplayNames(true);
    // A neighbour id carries its area number in the top four bits: 0x38000123 has kNeighbourBit
    // set and gives area 3.
    if (!ids_.empty() && (ids_[0] & kNeighbourBit)) {
        neighbour_ = true;
        areaNumber_ = ids_[0] >> 28;
    }
}

StreetGroup::StreetGroup(IStreetEngineState* engine, const std::wstring& name, const std::vector<uint32_t>& ids,
                         const std::wstring& label, int32_t areaCode, int32_t mode)
    : StreetGroup(engine, name, ids, areaCode, mode)
{
    labelFilter_ = label;
}

StreetGroup::StreetGroup(IStreetEngineState* engine, bool neighbour, uint32_t areaNumber, const std::wstring& name,
                         uint32_t objectNumber, int32_t areaCode, int32_t mode)
    : engine_(engine), neighbour_(neighbour), areaNumber_(areaNumber), map_(engine->GetMap()),
      geometry_(std::make_unique<StreetGeometrySearch>(map_)), name_(name), areaCode_(areaCode), mode_(mode)
{
    geometry_->SetDisplayNames(true);
    AddId(objectNumber);
}

// Ids of a neighbour group are stored tagged: object 0x123 of area 3 becomes 0x38000123. An id
// already in the list is not added twice.
void StreetGroup::AddId(uint32_t id)
{
    if (neighbour_)
        id = id | (areaNumber_ & 0x0F) << 28 | kNeighbourBit;
    if (std::find(ids_.begin(), ids_.end(), id) == ids_.end())
        ids_.push_back(id);
}

const std::vector<uint32_t>& StreetGroup::GetIds()
{
    // Resolving can merge several ids into fewer; a single id has nothing to merge with, so the
    // lookup is put off.
    if (pending_ && ids_.size() > 1)
        GetObjectIds();
    return ids_;
}

const std::vector<uint32_t>& StreetGroup::GetObjectIds()
{
    // A neighbour group is never resolved here: it stays pending and its object list stays empty.
    if (!pending_ || neighbour_)
        return objectIds_;
    LStreetFile* file = engine_->GetLStreetFile();
    // The street file is used only while it is loaded with this group's own area; once another
    // search on the context has loaded another key, the finder below does the work.
    if (mode_ != 0 && areaCode_ != -1 && file && file->IsOpen() &&
        file->GetCurrentKey() == static_cast<int64_t>(static_cast<uint32_t>(areaCode_)) &&
        file->FindEntry(name_, false)) {
        std::vector<uint32_t> first;
        std::vector<uint32_t> all;
        file->ReadGroupSplit(name_, first, all);
        ids_ = std::move(first);
        objectIds_ = std::move(all);
        pending_ = false;
        return objectIds_;
    }
    std::set<uint32_t> covered;
    std::set<uint32_t> kept;
    if (auto finder = engine_->MakeRelatedStreetFinder(nullptr, areaCode_)) {
        const wchar_t baseFlag = map_ ? static_cast<wchar_t>(map_->GetSeparators().baseName) : L'~';
        const std::wstring text = baseFlag + name_;
        // With ids 10, 11 and 20, where 10 is related to 10 and 11, id 11 is skipped and ids_ ends
        // as 10 and 20.
        for (uint32_t id : ids_) {
            if (covered.count(id))
                continue;
            kept.insert(id);
            std::vector<uint32_t> related;
            finder->FindRelated(id, text, mode_, related);
            covered.insert(related.begin(), related.end());
        }
    }
    if (kept.size() < ids_.size())
        ids_.assign(kept.begin(), kept.end());
    objectIds_.clear();
    for (uint32_t id : covered) {
        if (!labelFilter_.empty()) {
            std::wstring label;
            if (!map_ || !map_->GetObjectLabel(id, label) || label != labelFilter_)
                continue;
        }
        objectIds_.push_back(id);
    }
    pending_ = false;
    return objectIds_;
}

bool StreetGroup::HasHouseNumberData(uint32_t argument)
{
    for (uint32_t id : GetObjectIds()) {
        HouseNumberQuery query;
        if (map_ && map_->FindHouseNumbers(id, query, argument))
            return true;
    }
    return false;
}

bool StreetGroup::CollectHouseNumbers(std::vector<std::wstring>& out, uint32_t argument)
{
    const std::vector<uint32_t>& ids = GetObjectIds();
    return map_ && StreetGeometrySearch::CollectHouseNumbers(map_, ids, out, argument);
}

bool StreetGroup::HasHouseNumber(const HouseNumber& number, uint32_t argument)
{
    const std::vector<uint32_t>& ids = GetObjectIds();
    return map_ && StreetGeometrySearch::HasHouseNumber(map_, ids, number, argument);
}

std::vector<MapPlaceResultPtr> StreetGroup::FindHouseNumberPlaces(const HouseNumber& number, uint32_t argument)
{
    const std::vector<uint32_t>& ids = GetObjectIds();
    return geometry_->FindHouseNumberPlaces(ids, number, false, name_, argument);
}

std::vector<CrossingHitPtr> StreetGroup::FindCrossings()
{
    const std::vector<uint32_t>& ids = GetObjectIds();
    return geometry_->FindCrossings(name_, ids);
}
