#pragma once
// One object of a map data set (a road, an area, a point of interest) as the data set hands
// it out: a copy of its shape record and the answers about it, most of them asked of the data
// set by the object's id. Name, postal code and area key are fetched on first use.
//
// The object belongs to one open of its data set and reaches it through the data set's link:
// once that data set is closed (and perhaps reopened with another map) or destroyed, every
// operation that would read the data set answers as for an unknown object instead of reading
// the new map with the old id or freed memory. The lazily fetched fields are guarded, so one
// object may be shared between threads.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "base/geo.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/adas.h"
#include "mapdata/house_number.h"
#include "mapdata/lane_connectivity.h"
#include "mapdata/map_dataset.h"
#include "mapdata/map_dataset_tables.h"
#include "mapdata/name_file.h"
#include "mapdata/object_retrieval.h"
#include "mapdata/shape_record.h"
#include "mapdata/signposts.h"
#include "mapdata/time_zone_info.h"

class MapObject {
public:
    // Only the data set makes objects; generation: the data set's open they belong to.
    MapObject(DatasetLinkPtr dataset, uint32_t generation, const ShapeRecord& record);
    virtual ~MapObject() = default;
    MapObject(const MapObject&) = delete;
    MapObject& operator=(const MapObject&) = delete;

    virtual int32_t GetObjectId() const { return id_; }
    virtual uint8_t GetAttributeByte() const { return Attributes().attribute; }
    virtual int32_t GetTypeGroup() const { return ObjectTypeGroup(Attributes()); }
    // Empty when the object has no name or its data set's open has ended.
    virtual std::wstring GetName();
    virtual void GetBoundingRect(GeoRect& out) const { out = GeoRect::FromMicroDegrees(rect_); }
    virtual int16_t GetPointCount() const { return record_.points ? record_.pointCount : int16_t(0); }
    // index within 0 .. GetPointCount() - 1.
    virtual void GetPoint(GeoPoint& out, int32_t index) const;
    virtual uint16_t GetTypeCode() const { return Attributes().typeCode; }
    // Type -1: the object's own area key.
    virtual void GetAreasOfType(std::vector<int32_t>& out, int32_t type);
    virtual std::wstring GetPostalCode();
    virtual bool GetNameParts(std::vector<std::wstring>& out);
    virtual bool GetRoadNumbers(std::vector<std::wstring>& out);
    virtual bool GetAllNameWords(std::vector<std::wstring>& out);
    virtual bool GetNameWords(std::vector<NameWord>& out, bool filtered, bool baseNamesOnly);
    virtual uint32_t GetAttributeWord() const { return MakeAttributeWord(Attributes().flags); }
    virtual bool GetSignposts(std::vector<SignpostInfo>& out);
    virtual bool GetLaneConnectivity(std::vector<LaneConnectivityPtr>& out);
    virtual bool GetEntryPoints(std::vector<EntryPoint>& out);
    // The time zone of the object's federal state or country, refined by its smaller areas
    // when the zone asks for it.
    virtual bool GetTimeZone(TimeZoneInfoPtr& out);
    virtual bool GetPoints(std::vector<GeoPoint>& out) const;
    // Metres.
    virtual double GetLength() const;
    // Whether this road element and the other one meet at a junction of group 1, 2 or 3.
    virtual bool IsJunctionOfGroup1(int32_t otherId) { return IsJunctionOfGroup(1, otherId); }
    virtual bool IsJunctionOfGroup2(int32_t otherId) { return IsJunctionOfGroup(2, otherId); }
    virtual bool IsJunctionOfGroup3(int32_t otherId) { return IsJunctionOfGroup(3, otherId); }
    virtual bool FindHouseNumbers(HouseNumberQuery& query, uint32_t maxSpan);
    virtual void GetAdasRecord(AdasRecordPtr& out);
    virtual uint16_t GetCountryNumber();
    virtual uint16_t GetFederalStateNumber();
    // The names of the object's areas of the type; true when there is one.
    virtual bool GetAreaNamesOfType(int32_t type, std::vector<std::wstring>& out);
    virtual void GetPoiDescription(PoiDescriptionPtr& out);
    virtual int32_t GetAreaKey();

    const ShapeRecord& GetShapeRecord() const { return record_; }
    // Whether the data set is still in the open the object was made in.
    bool IsCurrent() const;

protected:
    // Runs use(data set) under its read lock while the data set lives in the object's open;
    // false (use not called) otherwise.
    template <class Use> bool Read(Use use) const
    {
        bool used = false;
        if (dataset_ && generation_ != 0) {
            dataset_->With([&](MapDataset& dataset) {
                ReadLockGuard guard(dataset.GetLock());
                if (dataset.GetGeneration() == generation_) {
                    use(dataset);
                    used = true;
                }
            });
        }
        return used;
    }
    const ObjectAttributes& Attributes() const;
    bool IsJunctionOfGroup(int group, int32_t otherId);
    bool IsJunctionIn(MapDataset& dataset, int group, int32_t otherId);

private:
    ShapeRecord record_;
    std::mutex lazyLock_; // name_, postalCode_, areaKey_
    std::wstring name_{L"@"};
    std::wstring postalCode_{L"@"};
    int32_t areaKey_ = 0;
    int32_t id_ = 0;
    DatasetLinkPtr dataset_;
    uint32_t generation_;
    IntRect rect_;
};
