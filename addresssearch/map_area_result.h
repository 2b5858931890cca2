#pragma once
// The map data set's result of an area (a city): its names, object, rectangle and where it
// came from.
#include <cstdint>
#include <string>

#include "base/geo.h"
#include "base/ref_cnt_ptr.h"

class IStreetMapAccess;

class MapAreaResult {
public:
    MapAreaResult(std::wstring hitName, std::wstring displayName, uint32_t object, uint32_t secondValue,
                  std::wstring label, const GeoRect& rect, uint32_t kind, bool tableRecord, bool hasRect,
                  IStreetMapAccess* map)
        : hitName_(std::move(hitName)), displayName_(std::move(displayName)), object_(object),
          secondValue_(secondValue), label_(std::move(label)), rect_(rect), kind_(kind), tableRecord_(tableRecord),
          hasRect_(hasRect), map_(map)
    {}
    virtual ~MapAreaResult() = default;

    const std::wstring& GetHitName() const { return hitName_; }
    const std::wstring& GetDisplayName() const { return displayName_; }
    uint32_t GetObjectNumber() const { return object_; }
    // The object's area attribute, or the city's area key for a table record.
    uint32_t GetSecondValue() const { return secondValue_; }
    const std::wstring& GetLabel() const { return label_; }
    const GeoRect& GetRect() const { return rect_; }
    uint32_t GetKind() const { return kind_; }
    bool IsTableRecord() const { return tableRecord_; }
    bool HasRect() const { return hasRect_; }
    IStreetMapAccess* GetMap() const { return map_; }

private:
    std::wstring hitName_;
    std::wstring displayName_;
    uint32_t object_;
    uint32_t secondValue_;
    std::wstring label_; // at most 16 characters
    GeoRect rect_;
    uint32_t kind_;
    bool tableRecord_;
    bool hasRect_;
    IStreetMapAccess* map_; // not owned
};
using MapAreaResultPtr = six::RefCntPtr<MapAreaResult>;
