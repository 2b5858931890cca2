#pragma once
// The address tables of a map folder that the address search reads besides its street
// index: postal codes with their rectangles ("PLZes.fsr", four layouts), full postal codes
// with a position ("FullPostalCode.fsr") and the global points of interest
// ("GlobalPois.fsr"). Every query runs under the set's own lock.
#include <cstdint>
#include <mutex>
#include <string>

#include "base/geo.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/map_file_cache.h"
#include "mapdata/table_file.h"
#include "mapdata/table_record_reader.h"

// Codes of the address tables' errors (component kComponentStreetIndex).
enum AddressTableError : int32_t {
    kAddressErrorNoPostalCodes = 5,
    kAddressErrorNoCountries = 6,
    kAddressErrorNoFederalStates = 7,
    kAddressErrorNoSecondTree = 8,
    kAddressErrorNoFullPostalCodes = 9,
    kAddressErrorPoisVersion = 14,
    kAddressErrorPostalCodesVersion = 15,
    kAddressErrorFullPostalCodesVersion = 16,
};

// Every postal code layout decoded: country 0, empty text and area id all ones until a
// layout gives them; layouts without a rectangle leave it as it was.
struct PostalCodeRecord {
    uint16_t country = 0;
    std::wstring code; // at most 15 characters
    uint32_t areaId = 0xFFFFFFFFu;
    GeoRect rect;
};

class PostalCodeEntry {
public:
    PostalCodeEntry(std::wstring code, uint32_t areaId, const GeoRect& rect)
        : code_(std::move(code)), areaId_(areaId), rect_(rect)
    {}
    virtual ~PostalCodeEntry() = default;
    virtual const std::wstring& GetPostalCode() const { return code_; }
    virtual uint32_t GetAreaId() const { return areaId_; }
    virtual GeoRect GetRect() const { return rect_; }

private:
    std::wstring code_;
    uint32_t areaId_;
    GeoRect rect_;
};
using PostalCodeEntryPtr = six::RefCntPtr<PostalCodeEntry>;

class FullPostalCodeEntry {
public:
    FullPostalCodeEntry(std::wstring code, int16_t country, const GeoPoint& position)
        : code_(std::move(code)), country_(country), position_(position)
    {}
    virtual ~FullPostalCodeEntry() = default;
    virtual const std::wstring& GetPostalCode() const { return code_; }
    virtual int16_t GetCountryNumber() const { return country_; }
    virtual GeoPoint GetPosition() const { return position_; }

private:
    std::wstring code_;
    int16_t country_;
    GeoPoint position_;
};
using FullPostalCodeEntryPtr = six::RefCntPtr<FullPostalCodeEntry>;

// The records of a postal code prefix; holds its own page references.
class PostalCodeIterator {
public:
    PostalCodeIterator(KeyedTableIterator it, int32_t layout, uint16_t country);
    virtual ~PostalCodeIterator() = default;
    virtual bool Next();
    virtual PostalCodeEntryPtr GetCurrent() const;
    virtual bool IsValid() const { return it_.IsValid(); }
    const PostalCodeRecord& GetRecord() const { return record_; }

private:
    void Decode();
    KeyedTableIterator it_;
    int32_t layout_;
    uint16_t country_;
    PostalCodeRecord record_;
};
using PostalCodeIteratorPtr = six::RefCntPtr<PostalCodeIterator>;

class FullPostalCodeIterator {
public:
    FullPostalCodeIterator(FilteredTableIterator it, int16_t country) : it_(std::move(it)), country_(country) {}
    virtual ~FullPostalCodeIterator() = default;
    virtual bool Next();
    virtual FullPostalCodeEntryPtr GetCurrent() const;
    virtual bool IsValid() const { return it_.IsValid(); }

private:
    FilteredTableIterator it_;
    int16_t country_;
};
using FullPostalCodeIteratorPtr = six::RefCntPtr<FullPostalCodeIterator>;

class TableFileSet {
public:
    // Layout kinds of "PLZes.fsr"; 4: none of them, the table counts as not opened.
    static constexpr int32_t kNoLayout = 4;

    explicit TableFileSet(const MapFileCachePtr& cache);
    ~TableFileSet();
    TableFileSet(const TableFileSet&) = delete;
    TableFileSet& operator=(const TableFileSet&) = delete;

    void Close();
    // Area id -1 or -2: the union of the rectangles of every record of the prefix; otherwise
    // the first record's of that area id. All zero when none (warning 5 without the table).
    GeoRect GetPostalCodeRect(const std::wstring& prefix, uint16_t country, int32_t areaId);
    // Empty (error 5) without the table.
    PostalCodeIteratorPtr FindPostalCodes(const std::wstring& prefix, uint16_t country);
    // Empty (warning 9) without the table.
    FullPostalCodeIteratorPtr FindFullPostalCodes(const std::wstring& prefix, int16_t country);

    int32_t GetPostalCodeLayout() const { return postalCodeLayout_; }
    bool HasPostalCodes() const { return postalCodeLayout_ != kNoLayout; }
    bool HasFullPostalCodes() const { return fullPostalCodes_.IsOpen(); }
    bool HasGeographicStreets() const { return geographicStreets_; }
    const TableFile& GetGlobalPois() const { return globalPois_; }
    // The first global POI record under the key, decoded by the street index's reader; false
    // when the table is closed or holds no such record.
    bool GetGlobalPoi(uint16_t key, TableRecord& out, ITableRecordReader& reader);

    // flags: 0 points of interest, 1 postal codes, 2 geographic streets, 3 full postal codes.
    friend bool OpenAddressDatasets(TableFileSet& set, const std::wstring& mapPath, bool (&flags)[4]);

private:
    KeyedTableIterator FindPostalCodeRecords(const std::wstring& prefix, uint16_t country) const;

    TableFile globalPois_;
    int32_t postalCodeLayout_ = kNoLayout;
    TableFile postalCodes_;
    TableFile fullPostalCodes_;
    std::recursive_mutex lock_; // queries may nest
    bool geographicStreets_ = false;
};

bool OpenAddressDatasets(TableFileSet& set, const std::wstring& mapPath, bool (&flags)[4]);
