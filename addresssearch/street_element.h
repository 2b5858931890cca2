#pragma once
// A street as the map's objects know it: the interface the street searches hand out, made
// by the address search for its own map and by a map data set for its own objects.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "addresssearch/street_geometry.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/house_number.h"

class StreetElement {
public:
    // Not the ranges of "CStreetHN.bin": the numbers found on the street's objects.
    struct HouseNumberSpan {
        uint32_t side1Min = 0; // 0 when the side has none
        uint32_t side1Max = 0;
        uint32_t side2Min = 0;
        uint32_t side2Max = 0;
        uint32_t side1Scheme = 0; // of the first object with house-number data
        uint32_t side2Scheme = 0;
        uint8_t side1Differs = 0; // some side-1 scheme differs from the first side-2 scheme
        uint8_t side2Differs = 0; // some side-2 scheme differs from the first side-1 scheme
    };

    virtual ~StreetElement() = default;
    virtual uint32_t GetKey() = 0;
    virtual std::wstring GetName() = 0;
    virtual std::wstring GetPrimaryName() = 0;
    virtual int32_t GetNameKind() = 0;
    virtual std::wstring GetLabel() = 0;
    virtual std::wstring GetTypeName() = 0;
    virtual uint32_t GetType() = 0;
    virtual void GetAreas(std::vector<int32_t>& out, int32_t level) = 0;
    virtual bool HasObjectGroup() = 0;
    virtual const std::vector<uint32_t>& GetObjectIds() = 0;
    virtual void FindCrossings(std::vector<CrossingHitPtr>& out) = 0;
    virtual bool HasHouseNumberData(uint32_t argument) = 0;
    virtual bool HasHouseNumber(const HouseNumber& number, uint32_t argument) = 0;
    virtual bool GetHouseNumberSpan(HouseNumberSpan& out, uint32_t argument) = 0;
    virtual bool CollectHouseNumbers(std::vector<std::wstring>& out, uint32_t argument) = 0;
    virtual void FindHouseNumberPlaces(std::vector<MapPlaceResultPtr>& out, const HouseNumber& number,
                                       uint32_t argument) = 0;
    virtual bool CollectObjectTexts(const std::vector<std::wstring>& in, std::set<std::wstring>& out) = 0;
};
using StreetElementPtr = six::RefCntPtr<StreetElement>;
