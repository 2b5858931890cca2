#pragma once
// A street found through the names of the map's objects: one map object and the index of
// the name it was found under. Names, label, type, areas and the street's whole object list
// are fetched when first asked for.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "addresssearch/street_element.h"
#include "addresssearch/street_engine_state.h"
#include "addresssearch/street_geometry.h"

class MapStreetElement : public StreetElement {
public:
    // Key bits 0-27 the object, bits 28-31 the name index; 15 marks an object that is not
    // treated as a named street.
    static constexpr uint32_t kUnnamed = 0xF0000000u;
    static constexpr uint32_t kIdMask = 0x0FFFFFFFu;

    // Finds the name equal to the text and the street's representative object.
    MapStreetElement(IStreetEngineState* engine, uint32_t id, const std::wstring& text, int32_t preferredKind,
                     int32_t groupKey, int32_t mode);
    MapStreetElement(IStreetEngineState* engine, uint32_t key, int32_t nameKind, int32_t groupKey, int32_t mode);

    uint32_t GetKey() override { return key_; }
    std::wstring GetName() override;
    std::wstring GetPrimaryName() override;
    int32_t GetNameKind() override;
    std::wstring GetLabel() override;
    std::wstring GetTypeName() override;
    uint32_t GetType() override;
    void GetAreas(std::vector<int32_t>& out, int32_t level) override;
    bool HasObjectGroup() override;
    const std::vector<uint32_t>& GetObjectIds() override;
    void FindCrossings(std::vector<CrossingHitPtr>& out) override;
    bool HasHouseNumberData(uint32_t argument) override;
    bool HasHouseNumber(const HouseNumber& number, uint32_t argument) override;
    bool GetHouseNumberSpan(StreetElement::HouseNumberSpan& out, uint32_t argument) override;
    bool CollectHouseNumbers(std::vector<std::wstring>& out, uint32_t argument) override;
    void FindHouseNumberPlaces(std::vector<MapPlaceResultPtr>& out, const HouseNumber& number,
                               uint32_t argument) override;
    bool CollectObjectTexts(const std::vector<std::wstring>& in, std::set<std::wstring>& out) override;

    void SetName(const std::wstring& name) { name_ = name; }
    // For the name iterators: the object list a finder found.
    void SetObjectIds(std::vector<uint32_t> ids) { objectIds_ = std::move(ids); }
    int32_t MatchName(uint32_t id, const std::wstring& text);

private:
    void FetchNames();
    void EnsureNames();
    bool LoadGroupKey(LStreetFile* file);

    uint32_t key_ = 0;
    std::vector<uint32_t> objectIds_;
    std::wstring name_;
    std::wstring primaryName_;
    std::wstring typeName_;
    bool typeNameFetched_ = false;
    std::wstring label_;
    bool labelFetched_ = false;
    int32_t areaId_ = 0;
    bool areaFetched_ = false;
    int32_t nameKind_ = 0;
    IStreetEngineState* engine_; // not owned
    IStreetMapAccess* map_;      // not owned
    std::unique_ptr<StreetGeometrySearch> geometry_;
    int32_t groupKey_ = -1;
    int32_t mode_ = 0;
};
using MapStreetElementPtr = six::RefCntPtr<MapStreetElement>;
