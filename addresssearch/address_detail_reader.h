#pragma once
// Turns chosen address hits into places on the map: a city's area result, the objects of a
// street inside a city, the places of a house number and the crossings of two streets. The
// files are opened on first use and stay open while the reader lives; calls on one reader
// must not overlap.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "addresssearch/address_data_reader.h"
#include "addresssearch/map_area_result.h"
#include "addresssearch/street_engine_state.h"
#include "addresssearch/street_geometry.h"

class IndexTableReader;
class StreetAreaRepsReader;
class HouseNumberRangeReader;
class CrossRepsReader;
class BlockFileReader;
class StreetMapAreaSource;

class AddressDetailReader {
public:
    // folder: the map's data folder (a backslash is added when missing); the engine is not null.
    AddressDetailReader(const std::wstring& folder, IStreetEngineState* engine);
    virtual ~AddressDetailReader();
    AddressDetailReader(const AddressDetailReader&) = delete;
    AddressDetailReader& operator=(const AddressDetailReader&) = delete;

    // False results: a file or allocation failure (reported); found 0 with true: nothing.
    virtual MapAreaResultPtr MakeAreaResult(const CityHit& city);
    virtual bool GetStreetObjectsInArea(const StreetHit& street, const CityHit& city, std::vector<uint32_t>& objects,
                                        uint8_t& found);
    virtual bool FindHouseNumberPositions(const StreetHit& street, const CityHit& city, const uint32_t& number,
                                          std::vector<MapPlaceResultPtr>& out, uint8_t& found);
    virtual bool FindCrossingsInArea(const StreetHit& street, const StreetHit& other, const CityHit& city,
                                     std::vector<CrossingHitPtr>& out, uint8_t& found);
    virtual bool FindCrossings(const StreetHit& street, const StreetHit& other, std::vector<CrossingHitPtr>& out,
                               uint8_t& found);

    // The same questions by street key, as result elements keep them; a street's name picks the
    // crossing's display names.
    bool GetStreetObjectsInArea(const StreetRef& street, const CityHit& city, std::vector<uint32_t>& objects,
                                uint8_t& found);
    bool FindHouseNumberPositions(const StreetRef& street, const std::wstring& name, const CityHit& city,
                                  uint32_t number, std::vector<MapPlaceResultPtr>& out, uint8_t& found);
    bool FindCrossingsInArea(const StreetRef& street, const std::wstring& streetName, const StreetRef& other,
                             const std::wstring& otherName, const CityHit& city, std::vector<CrossingHitPtr>& out,
                             uint8_t& found);

private:
    enum Need : uint32_t {
        kNeedIndex = 1,
        kNeedAreas = 2,
        kNeedAreaReps = 4,
        kNeedCross = 8,
        kNeedCrossReps = 16,
        kNeedNumbers = 32
    };
    bool Prepare(uint32_t needs);
    bool CollectCrossings(const StreetRef& a, const std::wstring& aName, const StreetRef& b, const std::wstring& bName,
                          const CityHit* city, std::vector<CrossingHitPtr>& out, uint8_t& found);

    std::unique_ptr<IndexTableReader> indexTable_;
    std::unique_ptr<BlockFileReader> areas_;
    std::unique_ptr<StreetAreaRepsReader> areaReps_;
    std::unique_ptr<BlockFileReader> cross_;
    std::unique_ptr<StreetMapAreaSource> areaSource_;
    std::unique_ptr<CrossRepsReader> crossReps_;
    std::unique_ptr<HouseNumberRangeReader> numbers_;
    std::wstring folder_;
    IStreetEngineState* engine_; // not owned
    IStreetMapAccess* map_;      // not owned
};
using AddressDetailReaderPtr = six::RefCntPtr<AddressDetailReader>;
