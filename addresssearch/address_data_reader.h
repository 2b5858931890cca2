#pragma once
// The address queries over a map's address files: streets, crossing streets, house numbers
// and the cities of a street, a crossing or a house number. Files are opened on first use
// and stay open while the reader lives; calls on one reader must not overlap.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "addresssearch/area_table.h"
#include "addresssearch/char_set256.h"
#include "addresssearch/house_number_ranges.h"
#include "addresssearch/index_table_reader.h"
#include "addresssearch/name_index.h"
#include "addresssearch/street_cross_files.h"
#include "base/ref_cnt_ptr.h"

class MapDataset;

struct AddressFilter {
    uint32_t region = 0;     // region byte (low byte); 0 = any
    uint32_t regionKey = 0;  // low 16 bits: region byte << 8 | subregion byte; 0 = none
    uint32_t thirdValue = 0; // kind byte (low byte)
    uint32_t thirdMode = 0;  // 0 flagged only, 2 any kind, other: flagged and the kind
    uint32_t option1 = 0;
    uint32_t option2 = 1;
    uint32_t option3 = 0;
};

// Word 0: record within the street's CStreets group; word 1: street number ("CStreets.itbl").
struct StreetRef {
    uint32_t words[2] = {};
    bool operator==(const StreetRef&) const = default;
};

class AddressHit {
public:
    virtual ~AddressHit() = default;
    virtual std::wstring GetName() const = 0;
    virtual uint32_t GetKind() const = 0;
    virtual uint8_t GetFlag() const = 0;
    virtual uint8_t GetSpecial() const = 0;
    virtual CharSet256 GetHighlightMask() const = 0;
    virtual const uint32_t* GetReference() const = 0;
};

class StreetHit : public AddressHit {
public:
    explicit StreetHit(const NameIndexHit& hit);
    std::wstring GetName() const override { return name_; }
    uint32_t GetKind() const override { return kind_; }
    uint8_t GetFlag() const override { return flag_; }
    uint8_t GetSpecial() const override { return special_; }
    CharSet256 GetHighlightMask() const override { return mask_; }
    const uint32_t* GetReference() const override { return ref_.words; }
    const StreetRef& GetStreetRef() const { return ref_; }

private:
    std::wstring name_;
    uint32_t kind_;
    uint8_t flag_;
    uint8_t special_;
    StreetRef ref_;
    CharSet256 mask_;
};

class CityHit : public AddressHit {
public:
    explicit CityHit(const NameIndexHit& hit);
    std::wstring GetName() const override { return name_; }
    uint32_t GetKind() const override { return kind_; }
    uint8_t GetFlag() const override { return flag_; }
    uint8_t GetSpecial() const override { return special_; }
    CharSet256 GetHighlightMask() const override { return mask_; }
    const uint32_t* GetReference() const override { return &reference_; }

private:
    std::wstring name_;
    uint32_t kind_;
    uint8_t flag_;
    uint8_t special_;
    uint32_t reference_;
    CharSet256 mask_;
};

class HouseNumberHit : public AddressHit {
public:
    HouseNumberHit(std::wstring text, uint32_t number, const CharSet256& mask)
        : name_(std::move(text)), number_(number), mask_(mask)
    {}
    std::wstring GetName() const override { return name_; }
    uint32_t GetKind() const override { return 0xFFFFFFFFu; }
    uint8_t GetFlag() const override { return 1; }
    uint8_t GetSpecial() const override { return 0; }
    CharSet256 GetHighlightMask() const override { return mask_; }
    const uint32_t* GetReference() const override { return &number_; }

private:
    std::wstring name_;
    uint32_t number_;
    CharSet256 mask_;
};

using AddressHitPtr = six::RefCntPtr<AddressHit>;

class AddressHitIterator {
public:
    virtual ~AddressHitIterator() = default;
    virtual bool Next() = 0;
    virtual AddressHitPtr Current() const = 0;
    virtual bool IsValid() const = 0;
};

using AddressHitIteratorPtr = six::RefCntPtr<AddressHitIterator>;

// Street or city hits over a name index cursor.
template <class Hit> class NameHitIterator : public AddressHitIterator {
public:
    explicit NameHitIterator(NameIndexCursorPtr cursor) : cursor_(std::move(cursor)) {}
    // Builds the current hit from the cursor's; false when it cannot be made (code 17).
    bool Fill();
    bool Next() override;
    AddressHitPtr Current() const override { return current_; }
    bool IsValid() const override { return static_cast<bool>(current_); }

private:
    NameIndexCursorPtr cursor_;
    AddressHitPtr current_;
    uint32_t flags_ = 0;
};

using StreetHitIterator = NameHitIterator<StreetHit>;
using CityHitIterator = NameHitIterator<CityHit>;

// The numbers of a street's ranges that begin with the typed digits: the typed number, then
// those one digit longer in ascending order, then two digits longer, and so on.
class HouseNumberIterator : public AddressHitIterator {
public:
    // The lists are sorted [first, end) ranges, even side and odd side; next may be null.
    HouseNumberIterator(bool hasRanges, uint32_t typedValue, const std::wstring& text,
                        std::vector<HouseNumberSpan> even, std::vector<HouseNumberSpan> odd, CharSet256* next);
    // False when the first hit cannot be made (code 17).
    bool Start();
    bool Next() override;
    AddressHitPtr Current() const override { return current_; }
    bool IsValid() const override { return static_cast<bool>(current_); }

private:
    struct State {
        bool done = false;
        // Wider than the numbers, so that growing by a digit cannot wrap.
        uint64_t low = 0;
        uint64_t high = 0;
        uint64_t candidate = 0;
        size_t evenIndex = 0;
        size_t oddIndex = 0;
    };
    bool Advance();
    bool MakeHit();
    void CollectNextDigits(CharSet256& next);

    uint32_t typedValue_;
    CharSet256 mask_;
    std::vector<HouseNumberSpan> even_;
    std::vector<HouseNumberSpan> odd_;
    State state_;
    AddressHitPtr current_;
};

struct AddressQueryCache {
    uint32_t region = 0;
    uint32_t regionKey = 0;
    uint32_t kind = 0; // 0: empty
    StreetRef first;
    StreetRef second;
    uint32_t houseNumber = 0;
    std::unique_ptr<std::vector<uint32_t>> list;
    uint32_t count = 0;
};

class AddressDataReader {
public:
    // folder: the map's data folder (a backslash is added when missing). The data set, which
    // may be null, answers the object areas of crossing records without inline areas.
    AddressDataReader(const std::wstring& folder, MapDataset* dataset);
    virtual ~AddressDataReader();
    AddressDataReader(const AddressDataReader&) = delete;
    AddressDataReader& operator=(const AddressDataReader&) = delete;

    virtual void SetFilter(const AddressFilter& filter) { filter_ = filter; }
    virtual AddressFilter* GetFilter() { return &filter_; }

    virtual AddressHitIteratorPtr FindStreets(const std::wstring& text, CharSet256* next);
    virtual AddressHitIteratorPtr FindCrossingStreets(const StreetRef& street, const std::wstring& text,
                                                      CharSet256* next);
    virtual AddressHitIteratorPtr FindHouseNumbers(const StreetRef& street, const std::wstring& text, CharSet256* next);
    virtual AddressHitIteratorPtr FindCitiesOfHouseNumber(const StreetRef& street, const uint32_t& number,
                                                          const std::wstring& text, uint32_t& count, CharSet256* next);
    virtual AddressHitIteratorPtr FindCitiesOfCrossing(const StreetRef& street, const StreetRef& other,
                                                       const std::wstring& text, uint32_t& count, CharSet256* next);
    virtual AddressHitIteratorPtr FindCitiesOfStreet(const StreetRef& street, const std::wstring& text, uint32_t& count,
                                                     CharSet256* next);
    virtual AddressHitIteratorPtr FindCities(const std::wstring& text, CharSet256* next);

private:
    enum Need : uint32_t {
        kNeedAreaTable = 1,
        kNeedCities = 2,
        kNeedStreets = 4,
        kNeedIndexTable = 8,
        kNeedAreas = 16,
        kNeedCross = 32,
        kNeedCrossReps = 64,
        kNeedNumbers = 128,
    };
    bool Prepare(uint32_t needs);
    // The restriction list of the query, from the cache or the files; false on a failure.
    bool RestrictionList(uint32_t kind, const StreetRef& first, const StreetRef* second, uint32_t number,
                         uint32_t& count, const std::vector<uint32_t>*& list);
    void RememberQuery(uint32_t kind, const StreetRef* street);
    // True (the error raised) when the second street's crossing list names the first while the
    // first street's list lacks the second, or when that cannot be read.
    bool CrossingListedBack(const StreetRef& first, const StreetRef& second);
    AddressHitIteratorPtr SearchStreets(const std::vector<uint32_t>* list, const std::wstring& text, CharSet256* next);
    AddressHitIteratorPtr SearchCities(const std::vector<uint32_t>* list, const std::wstring& text, CharSet256* next);

    std::unique_ptr<NameIndex> cities_;
    std::unique_ptr<NameIndex> streets_;
    std::unique_ptr<IndexTableReader> indexTable_;
    std::unique_ptr<AreaTable> areaTable_;
    bool areaTableLoaded_ = false;
    std::unique_ptr<StreetAreaListReader> areas_;
    std::unique_ptr<StreetCrossListReader> cross_;
    std::unique_ptr<MapDatasetAreaSource> areaSource_;
    std::unique_ptr<CrossRepsReader> crossReps_;
    std::unique_ptr<HouseNumberRangeReader> numbers_;
    AddressQueryCache cache_;
    std::wstring folder_;
    MapDataset* dataset_; // not owned
    AddressFilter filter_;
};
