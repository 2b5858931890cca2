#pragma once
// One street of the address search: its name, the object numbers it was found with and,
// worked out when first needed, every object number of the street (from "LStreet.stre" or
// the related-street finder), optionally only the objects whose label equals a filter.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "addresssearch/street_engine_state.h"
#include "addresssearch/street_geometry.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/house_number.h"

class StreetGroup {
public:
    static constexpr uint32_t kNeighbourBit = 0x08000000u;

    StreetGroup(IStreetEngineState* engine, const std::wstring& name, const std::vector<uint32_t>& ids,
                int32_t areaCode, int32_t mode);
    StreetGroup(IStreetEngineState* engine, const std::wstring& name, const std::vector<uint32_t>& ids,
                const std::wstring& label, int32_t areaCode, int32_t mode);
    StreetGroup(IStreetEngineState* engine, bool neighbour, uint32_t areaNumber, const std::wstring& name,
                uint32_t objectNumber, int32_t areaCode, int32_t mode);
    virtual ~StreetGroup() = default;

    virtual const std::vector<uint32_t>& GetIds();
    virtual const std::wstring& GetName() const { return name_; }
    virtual const std::vector<uint32_t>& GetObjectIds();
    virtual const std::wstring& GetLabelFilter() const { return labelFilter_; }
    virtual int32_t GetAreaCode() const { return areaCode_; }
    virtual bool HasHouseNumberData(uint32_t argument);
    virtual bool CollectHouseNumbers(std::vector<std::wstring>& out, uint32_t argument);
    virtual bool HasHouseNumber(const HouseNumber& number, uint32_t argument);
    virtual std::vector<MapPlaceResultPtr> FindHouseNumberPlaces(const HouseNumber& number, uint32_t argument);
    virtual std::vector<CrossingHitPtr> FindCrossings();

    void AddId(uint32_t id);
    void SetLabelFilter(const std::wstring& label) { labelFilter_ = label; }
    bool IsNeighbour() const { return neighbour_; }
    bool IsPending() const { return pending_; }

private:
    IStreetEngineState* engine_; // not owned
    bool neighbour_ = false;
    uint32_t areaNumber_ = 0;
    IStreetMapAccess* map_; // not owned
    std::unique_ptr<StreetGeometrySearch> geometry_;
    std::wstring name_;
    std::vector<uint32_t> ids_;
    std::vector<uint32_t> objectIds_;
    bool pending_ = true;
    std::wstring labelFilter_;
    int32_t areaCode_ = -1;
    int32_t mode_ = 0;
};
using StreetGroupPtr = six::RefCntPtr<StreetGroup>;
