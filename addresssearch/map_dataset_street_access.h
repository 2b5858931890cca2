#pragma once
// The street searches' questions answered by an open map data set. Its neighbouring areas
// are the overmaps of its drawer, each with the first table of its own address tables as its
// code table. An object's label is its postal code; the two area tables are the data set's
// two area trees. Object texts answer as absent.
#include <cstdint>
#include <map>
#include <memory>

#include "addresssearch/street_cross_files.h"
#include "addresssearch/street_engine_state.h"
#include "addresssearch/street_geometry.h"
#include "addresssearch/table_code_table.h"

class MapDataset;
namespace MapDrawer {
struct Overmap;
}

class MapDatasetStreetAccess : public IStreetMapAccess {
public:
    explicit MapDatasetStreetAccess(MapDataset* dataset);
    ~MapDatasetStreetAccess() override;

    void QueryRect(const IntRect& rect, std::vector<StreetObjectRecord>& out) override;
    // Passes over the index leaves none of whose objects has the name.
    void QueryRectNamed(const IntRect& rect, uint64_t textDigest, ObjectNameDigests& digests,
                        std::vector<StreetObjectRecord>& out) override;
    bool GetObjectRecord(uint32_t id, StreetObjectRecord& out) override;
    bool GetObjectInfo(uint32_t id, MapObjectInfo& out) override;
    bool GetNameOfRef(int32_t nameRef, std::wstring& out) override;
    bool GetObjectNames(uint32_t id, std::vector<ObjectName>& out) override;
    int32_t GetObjectAttribute(uint32_t id) override;
    // The object's postal code, at most 16 characters.
    bool GetObjectLabel(uint32_t id, std::wstring& out) override;
    void GetAreasOfLevel(std::vector<int32_t>& out, int32_t area, int32_t level) override;
    uint32_t GetOwningArea(const StreetObjectRecord& record) override;
    std::wstring GetTypeName(uint16_t typeCode) override;
    void CollectRelatedObjects(int32_t areaCode, std::vector<uint32_t>& out) override;
    bool CollectObjectTexts(uint32_t, const std::vector<std::wstring>&, std::set<std::wstring>&) override
    {
        return false;
    }
    // The areas stay valid until the next call.
    void GetNeighbourAreas(std::vector<NeighbourArea>& out) override;
    // A street element over the overmap's own data set; its key and object numbers carry the
    // overmap's index (bit 27 and bits 28-31).
    StreetElementPtr MakeAreaElement(const NeighbourArea& area, uint32_t id) override;
    // The town's city references are first-tree area keys (even): the reader's table bit and
    // record number are that key's bits 1 and 2-31, so the record is the first tree's at the
    // key's offset (key shifted right by one), whatever the table bit.
    bool ReadAreaRecord(int32_t table, uint32_t record, uint32_t& object, GeoRect& rect) override;

    bool GetShape(uint32_t id, std::vector<IntPoint>& points, uint16_t& type) override
    {
        return geometry_.GetShape(id, points, type);
    }
    bool GetNames(uint32_t id, std::vector<std::wstring>& names) override { return geometry_.GetNames(id, names); }
    bool GetFullName(uint32_t id, std::wstring& text) override { return geometry_.GetFullName(id, text); }
    void QueryAt(const IntPoint& point, uint16_t low, uint16_t high, std::vector<uint32_t>& ids) override
    {
        geometry_.QueryAt(point, low, high, ids);
    }
    bool FindHouseNumbers(uint32_t id, HouseNumberQuery& query, uint32_t argument) override
    {
        return geometry_.FindHouseNumbers(id, query, argument);
    }
    NameSeparators GetSeparators() override { return geometry_.GetSeparators(); }

    // An overmap's data, code table and element engine.
    struct Neighbour;

private:
    bool Open() const;
    // The records meeting the rectangle; with digests, less those whose names cannot equal the text.
    void CollectRecords(const IntRect& rect, ObjectNameDigests* digests, uint64_t textDigest,
                        std::vector<StreetObjectRecord>& out);
    std::map<uint8_t, std::shared_ptr<Neighbour>> neighbours_;
    MapDataset* dataset_; // not owned
    MapDatasetGeometrySource geometry_;
    MapDatasetAreaSource areas_;
};
