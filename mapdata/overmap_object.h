#pragma once
// What the map drawer hands out for the objects of its overmaps: the overmap object, which
// shows an object of an overmap as an object of the whole map (its id and type code tagged
// with the overmap's index), and the merged iterator and cursor, which follow a data set's
// own query with the objects of the overmaps.
//
// They reach the drawer only through its counted link: once the drawer is gone its lookups
// answer as for no map (area key -1, no postal code, country and federal state 0, no type
// name). They hold their overmap's entry, so an overmap removed meanwhile is still read, as a
// draw walk reads it, until they go.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "mapdata/map_drawer.h"
#include "mapdata/map_object.h"

namespace MapDrawer {

struct Overmap;
using OvermapPtr = std::shared_ptr<const Overmap>;

// One entry of a result list: a named position with a value.
class ObjectResultEntry {
public:
    ObjectResultEntry(std::wstring name, const GeoPoint& position, uint32_t value, int32_t kind)
        : name_(std::move(name)), position_(position), value_(value), kind_(kind)
    {}
    virtual ~ObjectResultEntry() = default;
    virtual std::wstring GetName() const { return name_; }
    virtual void GetPosition(float& x, float& y) const
    {
        x = position_.x;
        y = position_.y;
    }
    virtual uint32_t GetValue() const { return value_; }
    virtual int32_t GetKind() const { return kind_; }

private:
    std::wstring name_;
    GeoPoint position_;
    uint32_t value_;
    int32_t kind_;
};
using ObjectResultEntryPtr = six::RefCntPtr<ObjectResultEntry>;

// The kind of the result entry an overmap object stands for.
constexpr int32_t kOvermapResultKind = 3;

// The side of an overmap object that result lists and the address search read.
class IOvermapObject {
public:
    virtual ~IOvermapObject() = default;
    virtual uint32_t GetTaggedId() = 0;
    virtual std::wstring GetObjectName() = 0;
    virtual std::wstring GetDisplayName() = 0;
    // The code of the first word of the object's name in its overmap's name file, 0 when none.
    virtual uint16_t GetNameWordCode() = 0;
    virtual std::wstring GetPostalCodeText() = 0;
    // The base map's name of the object's untagged type.
    virtual std::wstring GetTypeName() = 0;
    virtual uint32_t GetTaggedTypeCode() = 0;
    virtual void GetAreaKeys(std::vector<int32_t>& out, int32_t areaType) = 0;
    // Details an overmap object does not carry: each answers 0.
    virtual int32_t GetReserved9() = 0;
    // The ids the object stands for: its own tagged id.
    virtual const std::vector<uint32_t>* GetIdList() = 0;
    // An empty result: three zeros.
    virtual void GetEmptyResult(uint32_t (&out)[3]) = 0;
    virtual int32_t GetReserved12() = 0;
    virtual int32_t GetReserved13() = 0;
    virtual int32_t GetReserved14() = 0;
    virtual int32_t GetReserved15() = 0;
    // One entry: the name, the tagged id, the first point, kind 3.
    virtual void GetResultEntries(std::vector<ObjectResultEntryPtr>& out) = 0;
    virtual bool GetAreaNamesOf(int32_t areaType, std::vector<std::wstring>& out) = 0;
};

class OvermapObject final : public MapObject, public IOvermapObject {
public:
    // index: the overmap's (0-15), or kNoOvermap for an object of the base map, whose id and
    // type code then stay untagged so that it never passes for an object of overmap 15.
    OvermapObject(MapObjectPtr inner, DrawerLinkPtr drawer, OvermapPtr overmap, uint32_t index);

    // Map object.
    int32_t GetObjectId() const override;
    uint8_t GetAttributeByte() const override { return inner_->GetAttributeByte(); }
    int32_t GetTypeGroup() const override { return inner_->GetTypeGroup(); }
    std::wstring GetName() override { return inner_->GetName(); }
    void GetBoundingRect(GeoRect& out) const override { inner_->GetBoundingRect(out); }
    int16_t GetPointCount() const override { return inner_->GetPointCount(); }
    void GetPoint(GeoPoint& out, int32_t index) const override { inner_->GetPoint(out, index); }
    uint16_t GetTypeCode() const override;
    void GetAreasOfType(std::vector<int32_t>& out, int32_t type) override;
    std::wstring GetPostalCode() override;
    bool GetNameParts(std::vector<std::wstring>& out) override { return inner_->GetNameParts(out); }
    bool GetRoadNumbers(std::vector<std::wstring>&) override { return false; }
    bool GetAllNameWords(std::vector<std::wstring>& out) override { return inner_->GetAllNameWords(out); }
    bool GetNameWords(std::vector<NameWord>& out, bool filtered, bool baseNamesOnly) override
    {
        return inner_->GetNameWords(out, filtered, baseNamesOnly);
    }
    uint32_t GetAttributeWord() const override { return 0; }
    bool GetSignposts(std::vector<SignpostInfo>&) override { return false; }
    bool GetLaneConnectivity(std::vector<LaneConnectivityPtr>&) override { return false; }
    bool GetEntryPoints(std::vector<EntryPoint>&) override { return false; }
    bool GetTimeZone(TimeZoneInfoPtr& out) override { return inner_->GetTimeZone(out); }
    bool GetPoints(std::vector<GeoPoint>& out) const override { return inner_->GetPoints(out); }
    double GetLength() const override { return inner_->GetLength(); }
    bool IsJunctionOfGroup1(int32_t) override { return false; }
    bool IsJunctionOfGroup2(int32_t) override { return false; }
    bool IsJunctionOfGroup3(int32_t) override { return false; }
    bool FindHouseNumbers(HouseNumberQuery&, uint32_t) override { return false; }
    void GetAdasRecord(AdasRecordPtr& out) override { out.Reset(); }
    uint16_t GetCountryNumber() override;
    uint16_t GetFederalStateNumber() override;
    bool GetAreaNamesOfType(int32_t type, std::vector<std::wstring>& out) override
    {
        return inner_->GetAreaNamesOfType(type, out);
    }
    void GetPoiDescription(PoiDescriptionPtr& out) override { inner_->GetPoiDescription(out); }
    int32_t GetAreaKey() override;

    // Overmap object.
    uint32_t GetTaggedId() override { return static_cast<uint32_t>(GetObjectId()); }
    std::wstring GetObjectName() override { return inner_->GetName(); }
    std::wstring GetDisplayName() override { return inner_->GetName(); }
    uint16_t GetNameWordCode() override;
    std::wstring GetPostalCodeText() override { return GetPostalCode(); }
    std::wstring GetTypeName() override;
    uint32_t GetTaggedTypeCode() override { return GetTypeCode(); }
    void GetAreaKeys(std::vector<int32_t>& out, int32_t areaType) override { GetAreasOfType(out, areaType); }
    int32_t GetReserved9() override { return 0; }
    const std::vector<uint32_t>* GetIdList() override { return &ids_; }
    void GetEmptyResult(uint32_t (&out)[3]) override { out[0] = out[1] = out[2] = 0; }
    int32_t GetReserved12() override { return 0; }
    int32_t GetReserved13() override { return 0; }
    int32_t GetReserved14() override { return 0; }
    int32_t GetReserved15() override { return 0; }
    void GetResultEntries(std::vector<ObjectResultEntryPtr>& out) override;
    bool GetAreaNamesOf(int32_t areaType, std::vector<std::wstring>& out) override
    {
        return inner_->GetAreaNamesOfType(areaType, out);
    }

    uint32_t GetOvermapIndex() const { return index_; }
    const MapObjectPtr& GetInner() const { return inner_; }

private:
    GeoPoint FirstPoint() const;
    // The base map's answers at the first point, asked once.
    void LookUp();

    OvermapPtr overmap_; // keeps the overmap's reader and data set; null for the base map
    MapObjectPtr inner_;
    DrawerLinkPtr drawer_;
    uint32_t index_;
    std::vector<uint32_t> ids_;
    std::mutex lookupLock_; // the fields below
    bool looked_ = false;
    int32_t areaKey_ = -1;
    std::wstring postalCode_;
    uint16_t country_ = 0;
    uint16_t federalState_ = 0;
    bool typeNamed_ = false;
    std::wstring typeName_;
};

// A data set's own iterator followed by the overmaps' objects, wrapped as overmap objects.
class MergedObjectIterator final : public ObjectIterator {
public:
    // The overmap's entry outlives its iterator.
    struct Source {
        OvermapPtr overmap;
        ObjectIteratorPtr iterator;
        uint8_t index = 0;
    };
    MergedObjectIterator(ObjectIteratorPtr own, std::vector<Source> sources, DrawerLinkPtr drawer);
    bool Next() override;
    void GetCurrent(MapObjectPtr& out) override { out = current_; }
    bool IsValid() override { return static_cast<bool>(current_); }

private:
    void Position();

    ObjectIteratorPtr own_;
    std::vector<Source> sources_;
    DrawerLinkPtr drawer_;
    size_t source_ = 0; // the source of the current object once the own iterator is exhausted
    MapObjectPtr current_;
};

// A data set's own cursor followed by the overmaps' cursors. Ids are tagged; the getters
// answer the untagged values of the cursor that supplies the current record.
class MergedObjectCursor final : public ObjectCursor {
public:
    struct Source {
        OvermapPtr overmap;
        ObjectCursorPtr cursor;
        uint8_t index = 0;
    };
    MergedObjectCursor(ObjectCursorPtr own, std::vector<Source> sources);
    bool MoveNext() override;
    int32_t GetId() override { return current_; }
    bool IsValid() override { return current_ != -1; }
    // Advances the cursor of the current record only; the current id stays.
    void Next() override;
    int32_t GetObjectId() override { return current_; }
    uint8_t GetAttributeByte() override { return Supplier() ? Supplier()->GetAttributeByte() : 0; }
    int32_t GetTypeGroup() override { return Supplier() ? Supplier()->GetTypeGroup() : 1; }
    GeoRect GetBoundingRect() override { return Supplier() ? Supplier()->GetBoundingRect() : GeoRect{}; }
    int16_t GetPointCount() override { return Supplier() ? Supplier()->GetPointCount() : int16_t(0); }
    GeoPoint GetPoint(int32_t index) override { return Supplier() ? Supplier()->GetPoint(index) : GeoPoint{}; }
    uint16_t GetTypeCode() override { return Supplier() ? Supplier()->GetTypeCode() : uint16_t(0); }
    uint32_t GetAttributeWord() override { return Supplier() ? Supplier()->GetAttributeWord() : 0; }

private:
    void Position();
    ObjectCursor* Supplier();

    ObjectCursorPtr own_;
    std::vector<Source> sources_;
    int32_t current_ = -1;
    int32_t supplier_ = -1; // -1 the own cursor, else the position in the sources
};

} // namespace MapDrawer
