#pragma once
// Where a chosen house number exists on a chosen street: one address point (type 17) per place
// the number lies in. Equal numbers in the same place are one result.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "addresssearch/street_geometry.h"
#include "base/geo.h"
#include "poi/result_lists.h"

class IRetrievalEngine;

// A house number found on the map: its text, its position and the place (area key) it lies in.
struct HouseNumberPlaceHit {
    std::wstring text;
    GeoPoint position{0, 0};
    int32_t placeId = -1;
    MapPlaceResultPtr point; // the map place it was found as; may be empty
    std::wstring placeName;  // filled by RemoveDuplicateHouseNumberHits
};

// What the place lookup gives: its name and its areas of levels 1 and 2 (-1: unset).
struct HouseNumberPlace {
    bool found = false;
    std::wstring name;
    std::vector<int32_t> level1;
    std::vector<int32_t> level2;
};

class IHouseNumberPlaceLookup {
public:
    virtual ~IHouseNumberPlaceLookup() = default;
    // False when the map knows no such place.
    virtual bool LookUpPlace(int32_t placeId, HouseNumberPlace& out) = 0;
};

// The place lookup of a map data set.
class RetrievalPlaceLookup : public IHouseNumberPlaceLookup {
public:
    explicit RetrievalPlaceLookup(IRetrievalEngine* engine) : engine_(engine) {}
    bool LookUpPlace(int32_t placeId, HouseNumberPlace& out) override;

private:
    IRetrievalEngine* engine_; // not owned; null: no place is found
};

// Whether two looked-up places are the same place: the same id; else both found and, when
// both have names, the same name ignoring letter case; else the same level 1 area list (the
// level 2 lists when both level 1 lists begin unset).
bool SameHouseNumberPlace(int32_t a, const HouseNumberPlace& placeA, int32_t b, const HouseNumberPlace& placeB);

// Drops every hit equal to an earlier remaining one (same place, texts equal ignoring letter
// case); the remaining hits keep their order and carry their place's name. Each place is looked
// up once.
void RemoveDuplicateHouseNumberHits(std::vector<HouseNumberPlaceHit>& hits, IHouseNumberPlaceLookup& lookup);

// Splices below the element the areas (types 7 and 4) the place lies in, so that address points
// of one number in several places can be told apart. Nothing changes without an open context,
// for place -1 or when the place lies in no such area.
void AttachPlaceElements(const ResultItemPtr& element, int32_t placeId, const six::IntfPtr<IComponentContext>& context);

// The house-number places of the parent chain's house number (type 16) on its street (type 9,
// else type 8).
class HouseNumberPlaceList : public ParentedResultList {
public:
    // The most places a street's map objects are asked for.
    static constexpr uint32_t kMaxHits = 5000;

    explicit HouseNumberPlaceList(const ResultItemPtr& parent);
    HouseNumberPlaceList(const HouseNumberPlaceList& other);
    // The number of places; the limit is not used.
    uint32_t CountUpTo(uint32_t limit) override;
    void GetFirst(ResultItemPtr& out) override;
    void GetNext(ResultItemPtr& out) override;
    bool IsSearchable() override;
    void ResetCounters() override;
    // Shares the hits: a clone of a searched list does not search again.
    six::RefCntPtr<IResultList> Clone() const override;

    // Searches on the first call only; false when the chain gives nothing to search.
    bool Search();

private:
    bool Collect(std::vector<HouseNumberPlaceHit>& hits);
    void AppendPlaces(std::vector<HouseNumberPlaceHit>& hits, const std::vector<MapPlaceResultPtr>& places,
                      const std::wstring& text, IRetrievalEngine* engine);

    ResultItemPtr houseNumber_;
    std::shared_ptr<const std::vector<HouseNumberPlaceHit>> hits_;
    size_t cursor_ = 0;
};

// The list above in a new counted reference; empty when memory runs out.
void CreateHouseNumberResultList(six::RefCntPtr<IResultList>& out, const ResultItemPtr& chain);
