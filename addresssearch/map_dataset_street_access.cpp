/*
 * Answers the street searches from one map data set, and wraps each usable overmap of its drawer
 * in a Neighbour with the same kind of access. Object queries go through the object index under
 * the data set's read lock, while shapes, names and area levels are passed to the geometry and
 * area sources. GetNeighbourAreas builds or reuses the neighbours, and MakeAreaElement then makes
 * elements over them. Such an element strips the overmap's tag from ids on the way in and puts it
 * back on the way out.
 */
#include "addresssearch/map_dataset_street_access.h"

#include "addresssearch/candidate_list.h"
#include "addresssearch/map_street_element.h"
#include "addresssearch/object_name_digests.h"

#include <algorithm>
#include <new>

#include "base/read_write_lock.h"
#include "mapdata/address_tables.h"
#include "mapdata/area_index.h"
#include "mapdata/map_dataset.h"
#include "mapdata/map_drawer_impl.h"
#include "mapdata/map_object_names.h"
#include "mapdata/object_retrieval.h"
#include "mapdata/result_set.h"

namespace {
// Copies the shape's fields into a record that no longer depends on the shape. Both callers have
// already turned away shapes without attributes, so the defaults left by the test do not reach a
// search.
StreetObjectRecord RecordOf(const ShapeRecord& shape)
{
    StreetObjectRecord r;
    r.id = static_cast<uint32_t>(shape.objectId);
    if (shape.attributes) {
        r.typeCode = shape.attributes->typeCode;
        r.nameRef = shape.attributes->link;
        r.flags = shape.attributes->flags;
        r.typeLetter = static_cast<char>(shape.attributes->typeLetter);
        r.group = shape.attributes->attribute;
    }
    r.rect = shape.rect;
    return r;
}
} // namespace

// An overmap as the street searches see it: its data set, its code table and an engine for
// the elements of its objects (no groups file, no related streets).
struct MapDatasetStreetAccess::Neighbour : public IStreetEngineState {
    explicit Neighbour(MapDataset* dataset) : access(dataset) {}
    IStreetMapAccess* GetMap() override { return &access; }
    LStreetFile* GetLStreetFile() override { return nullptr; }
    int32_t GetRelatedStreetMode() override { return 0; }
    const StreetFileIndex& GetStreetFileIndex() override { return index; }
    const ICodeTable* GetCodeTable() override { return codes.get(); }
    CandidateList& GetCandidateList() override { return list; }
    void ClearCandidates(CandidateList& l) override { l.Clear(); }
    std::unique_ptr<IRelatedStreetFinder> MakeRelatedStreetFinder(std::set<uint32_t>*, int32_t) override
    {
        return nullptr;
    }

    // Declared before the members that point into the overmap, so it is destroyed after them.
    // Holding it also means that no new overmap can get the same address while this neighbour
    // lives, which the pointer comparison in GetNeighbourAreas relies on.
    std::shared_ptr<const MapDrawer::Overmap> entry; // keeps the overmap's data and tables
    MapDatasetStreetAccess access;
    std::unique_ptr<TableCodeTable> codes;
    StreetFileIndex index;
    CandidateList list;
};

namespace {
// An element of an overmap's object: the overmap's own element, its key and object numbers
// tagged with the overmap's index. Holds the overmap while it lives.
class OvermapStreetElement : public StreetElement {
public:
    // The member order matters: area_ is declared before inner_, so it is already set when inner_
    // takes the raw engine pointer from it, and it is released after inner_ is gone. The id loses
    // its tag here because the inner element works with the overmap's own numbers.
    OvermapStreetElement(std::shared_ptr<MapDatasetStreetAccess::Neighbour> area, uint8_t index, uint32_t id)
        : area_(std::move(area)), index_(index), inner_(area_.get(), id & kOvermapIdMask, -1, -1, 0)
    {}
    uint32_t GetKey() override { return MapDrawer::TagObjectId(inner_.GetKey() & kOvermapIdMask, index_); }
    std::wstring GetName() override { return inner_.GetName(); }
    std::wstring GetPrimaryName() override { return inner_.GetPrimaryName(); }
    int32_t GetNameKind() override { return inner_.GetNameKind(); }
    std::wstring GetLabel() override { return inner_.GetLabel(); }
    std::wstring GetTypeName() override { return inner_.GetTypeName(); }
    uint32_t GetType() override { return inner_.GetType(); }
    void GetAreas(std::vector<int32_t>& out, int32_t level) override { inner_.GetAreas(out, level); }
    bool HasObjectGroup() override { return false; }
    // The tagged list is built on the first call and kept, so the returned reference stays good
    // while the element lives. An empty list is asked for again on the next call.
    const std::vector<uint32_t>& GetObjectIds() override
    {
        if (ids_.empty()) {
            for (uint32_t id : inner_.GetObjectIds())
                ids_.push_back(MapDrawer::TagObjectId(id & kOvermapIdMask, index_));
        }
        return ids_;
    }
    // The inner element's crossings are handed on as they are; tags are added to the key and the
    // object ids.
    void FindCrossings(std::vector<CrossingHitPtr>& out) override { inner_.FindCrossings(out); }
    bool HasHouseNumberData(uint32_t argument) override { return inner_.HasHouseNumberData(argument); }
    bool HasHouseNumber(const HouseNumber& number, uint32_t argument) override
    {
        return inner_.HasHouseNumber(number, argument);
    }
    bool GetHouseNumberSpan(HouseNumberSpan& out, uint32_t argument) override
    {
        return inner_.GetHouseNumberSpan(out, argument);
    }
    bool CollectHouseNumbers(std::vector<std::wstring>& out, uint32_t argument) override
    {
        return inner_.CollectHouseNumbers(out, argument);
    }
    void FindHouseNumberPlaces(std::vector<MapPlaceResultPtr>& out, const HouseNumber& number,
                               uint32_t argument) override
    {
        inner_.FindHouseNumberPlaces(out, number, argument);
    }
    bool CollectObjectTexts(const std::vector<std::wstring>& in, std::set<std::wstring>& out) override
    {
        return inner_.CollectObjectTexts(in, out);
    }

private:
    static constexpr uint32_t kOvermapIdMask = MapDrawer::kOvermapIdMask;
    std::shared_ptr<MapDatasetStreetAccess::Neighbour> area_;
    uint8_t index_;
    MapStreetElement inner_;
    std::vector<uint32_t> ids_;
};
} // namespace

MapDatasetStreetAccess::MapDatasetStreetAccess(MapDataset* dataset)
    : dataset_(dataset), geometry_(dataset), areas_(dataset)
{}

MapDatasetStreetAccess::~MapDatasetStreetAccess() = default;

// Brings the neighbours in line with the drawer's present overmaps. With no open data set or no
// drawer the list is empty, and the neighbours held so far are dropped as well.
void MapDatasetStreetAccess::GetNeighbourAreas(std::vector<NeighbourArea>& out)
{
    out.clear();
    std::vector<MapDrawer::OvermapPtr> overmaps;
    MapDrawer::DrawerLinkPtr drawer = Open() ? dataset_->GetDrawer() : MapDrawer::DrawerLinkPtr();
    // The snapshot holds shared pointers, so the loop below can work after With has returned, even
    // if the drawer lets go of an overmap meanwhile.
    if (drawer)
        drawer->With([&overmaps](MapDrawer::MapDrawerImpl& d) { overmaps = d.SnapshotOvermaps(); });
    std::map<uint8_t, std::shared_ptr<Neighbour>> current;
    for (const MapDrawer::OvermapPtr& overmap : overmaps) {
        // An overmap whose data is not a MapDataset cannot answer these queries and is passed
        // over.
        auto* dataset = dynamic_cast<MapDataset*>(overmap->dataset.Get());
        if (!dataset)
            continue;
        std::shared_ptr<Neighbour> n;
        auto known = neighbours_.find(overmap->index);
        // A neighbour is reused when the index still stands for the very same overmap object. If
        // another overmap has taken over the index, a new neighbour is made, so the old tables are
        // not mixed with the new data.
        if (known != neighbours_.end() && known->second->entry == overmap) {
            n = known->second;
        } else {
            n = std::make_shared<Neighbour>(dataset);
            n->entry = overmap;
            if (overmap->addressTables && overmap->addressFlags[0])
                n->codes = std::make_unique<TableCodeTable>(&overmap->addressTables->GetGlobalPois());
        }
        // The area gets raw pointers into the neighbour. This must come before the move in the
        // next step, which leaves n empty.
        out.push_back({overmap->index, &n->access, n->codes.get()});
        current[overmap->index] = std::move(n);
    }
    // The old map goes away at the end of the call, and with it the neighbours no longer in use.
    // One that an element still holds lives on until that element is destroyed.
    neighbours_.swap(current);
}

StreetElementPtr MapDatasetStreetAccess::MakeAreaElement(const NeighbourArea& area, uint32_t id)
{
    // The index alone is not enough: after a later GetNeighbourAreas it may stand for another
    // overmap. Comparing the access pointer as well turns an outdated area into an empty result.
    // The result is also empty when the allocation fails.
    auto known = neighbours_.find(area.index);
    if (known == neighbours_.end() || &known->second->access != area.map)
        return {};
    return StreetElementPtr(new (std::nothrow) OvermapStreetElement(known->second, area.index, id));
}

bool MapDatasetStreetAccess::Open() const
{
    return dataset_ && dataset_->IsOpen();
}

void MapDatasetStreetAccess::QueryRect(const IntRect& rect, std::vector<StreetObjectRecord>& out)
{
    CollectRecords(rect, nullptr, 0, out);
}

void MapDatasetStreetAccess::QueryRectNamed(const IntRect& rect, uint64_t textDigest, ObjectNameDigests& digests,
                                            std::vector<StreetObjectRecord>& out)
{
    CollectRecords(rect, &digests, textDigest, out);
}

// Works leaf by leaf, from the cheapest test to the dearest: the digests of a whole leaf, those of
// one object, and then its decoded shape and rectangle. Matches are appended, so the caller's
// earlier records stay. The read lock is held throughout, including while the digests call back
// through this object.
void MapDatasetStreetAccess::CollectRecords(const IntRect& rect, ObjectNameDigests* digests, uint64_t textDigest,
                                            std::vector<StreetObjectRecord>& out)
{
    if (!Open())
        return;
    ReadLockGuard guard(dataset_->GetLock());
    ResultSetPtr set = dataset_->GetObjectIndex().Query(rect);
    if (!set || !set->IsValid())
        return;
    const uint32_t count = set->GetCount();
    const std::vector<uint32_t>& leaves = set->GetLeaves();
    constexpr uint32_t kPerLeaf = ObjectIndex::kLeafCapacity;
    for (size_t slot = 0; slot < leaves.size() && slot * kPerLeaf < count; ++slot) {
        // Slot n of the leaves covers the results from n times the leaf capacity, and the last may
        // be part full. If the capacity were 10, slot 2 of 25 results would cover 20 to 24.
        const auto first = static_cast<uint32_t>(slot * kPerLeaf);
        const uint32_t end = std::min(count, first + kPerLeaf);
        // Handed to the digests so that they can ask for the leaf's ids; negative ids are left
        // out, since the cast would turn them into large numbers.
        const auto listIds = [&](std::vector<uint32_t>& ids) {
            for (uint32_t i = first; i < end; ++i) {
                const int32_t id = set->GetIdAt(i);
                if (id >= 0)
                    ids.push_back(static_cast<uint32_t>(id));
            }
        };
        // A refusal rules out the whole leaf, but passing proves nothing: the objects are still
        // tested one by one, and those that pass may yet have another name.
        if (digests && !digests->GroupMayMatch(*this, leaves[slot], textDigest, listIds))
            continue;
        for (uint32_t i = first; i < end; ++i) {
            if (digests) {
                // Each object's own names before its shape is decoded.
                const int32_t id = set->GetIdAt(i);
                if (id < 0 || !digests->MayMatch(*this, static_cast<uint32_t>(id), textDigest))
                    continue;
            }
            const ShapeRecord* shape = set->GetAt(i);
            if (!shape || !shape->attributes)
                continue;
            // Top is the larger vertical value here, and touching edges count as meeting: a shape
            // from 10 to 20 meets a rectangle from 0 to 10.
            const IntRect& b = shape->rect;
            // The index's leaves hold neighbours of the rectangle too.
            if (b.left <= rect.right && rect.left <= b.right && b.bottom <= rect.top && rect.bottom <= b.top)
                out.push_back(RecordOf(*shape));
        }
    }
}

// An object without attributes counts as not found, and on failure out keeps its old contents.
bool MapDatasetStreetAccess::GetObjectRecord(uint32_t id, StreetObjectRecord& out)
{
    if (!Open())
        return false;
    ReadLockGuard guard(dataset_->GetLock());
    ShapeRecord shape;
    if (!dataset_->GetObjectIndex().FindObject(static_cast<int32_t>(id), shape) || !shape.attributes)
        return false;
    out = RecordOf(shape);
    return true;
}

bool MapDatasetStreetAccess::GetObjectInfo(uint32_t id, MapObjectInfo& out)
{
    // GetObjectRecord takes the read lock itself and returns a copy, so no lock is needed for the
    // rest.
    StreetObjectRecord record;
    if (!GetObjectRecord(id, record))
        return false;
    // The type code and type letter class an object for the street's neighbours.
    out.class1 = record.typeCode;
    // Going through an unsigned byte keeps the letter within 0 to 255 even where char is signed.
    out.class2 = static_cast<uint8_t>(record.typeLetter);
    out.rect = record.rect;
    // The map object's attribute word, whose bit 26 is the representative's flag bit 14.
    out.attributeWord = MakeAttributeWord(record.flags);
    return true;
}

bool MapDatasetStreetAccess::GetObjectLabel(uint32_t id, std::wstring& out)
{
    out.clear();
    if (!Open())
        return false;
    ReadLockGuard guard(dataset_->GetLock());
    // An empty postal code is treated like a missing one, so a true result comes with a label of
    // at least one character.
    if (!dataset_->GetObjectPostalCode(static_cast<int32_t>(id), out) || out.empty()) {
        out.clear();
        return false;
    }
    if (out.size() > 16)
        out.resize(16);
    return true;
}

// The record limit keeps the shift by two within 32 bits. Record 5 of table 1 gives key 5 * 4 + 2
// = 22 and is read at 22 / 2 = 11. The object and rectangle are written on success alone.
bool MapDatasetStreetAccess::ReadAreaRecord(int32_t table, uint32_t record, uint32_t& object, GeoRect& rect)
{
    if (!Open() || table < 0 || table > 1 || record > 0x3FFFFFFFu)
        return false;
    const uint32_t key = record << 2 | static_cast<uint32_t>(table) << 1;
    ReadLockGuard guard(dataset_->GetLock());
    const AreaTree& tree = dataset_->GetTables().GetAreaIndex().GetFirstTree();
    AreaRecord area;
    if (!tree.IsOpen() || !tree.ReadRecord(key >> 1, area))
        return false;
    object = area.objectId;
    rect = area.rect;
    return true;
}

bool MapDatasetStreetAccess::GetNameOfRef(int32_t nameRef, std::wstring& out)
{
    if (!Open() || nameRef < 0)
        return false;
    ReadLockGuard guard(dataset_->GetLock());
    return dataset_->GetNameFile().GetAllNames(nameRef, out) && !out.empty();
}

// Each name is paired with 0, and an object whose name list is empty gives false.
bool MapDatasetStreetAccess::GetObjectNames(uint32_t id, std::vector<ObjectName>& out)
{
    out.clear();
    std::vector<std::wstring> names;
    if (!geometry_.GetNames(id, names))
        return false;
    for (std::wstring& name : names)
        out.push_back({std::move(name), 0});
    return !out.empty();
}

int32_t MapDatasetStreetAccess::GetObjectAttribute(uint32_t id)
{
    return Open() ? dataset_->GetObjectAreaKey(static_cast<int32_t>(id)) : -1;
}

void MapDatasetStreetAccess::GetAreasOfLevel(std::vector<int32_t>& out, int32_t area, int32_t level)
{
    areas_.GetAreasOfLevel(out, area, level);
}

// A missing attribute of -1 comes out as 0xFFFFFFFF, so callers must not take it for a real area.
uint32_t MapDatasetStreetAccess::GetOwningArea(const StreetObjectRecord& record)
{
    return static_cast<uint32_t>(GetObjectAttribute(record.id));
}

std::wstring MapDatasetStreetAccess::GetTypeName(uint16_t typeCode)
{
    std::wstring name;
    if (Open())
        dataset_->GetElementTypeName(name, typeCode);
    return name;
}

// Adds to out without clearing it. Negative ids are dropped before the cast, which would make
// 4294967295 of -1.
void MapDatasetStreetAccess::CollectRelatedObjects(int32_t areaCode, std::vector<uint32_t>& out)
{
    if (!Open())
        return;
    std::vector<int32_t> ids;
    dataset_->CollectRelatedObjects(areaCode, ids);
    for (int32_t id : ids) {
        if (id >= 0)
            out.push_back(static_cast<uint32_t>(id));
    }
}
