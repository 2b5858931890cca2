#pragma once
// The optional tables and side files of a map data set folder: opened together when the data
// set opens, recorded in the data set's table flags, checked against the versions in
// "MapInfo.txt", and the keyed lookups that answer from them. Open and Close run under the
// data set's write lock; the lookups under its read lock, and any number of them at once.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "mapdata/area_index.h"
#include "mapdata/element_types.h"
#include "mapdata/fsx_table.h"
#include "mapdata/house_number_files.h"
#include "mapdata/lane_connectivity.h"
#include "mapdata/map_archive_mount.h"
#include "mapdata/map_file_cache.h"
#include "mapdata/map_info.h"
#include "mapdata/name_separators.h"
#include "mapdata/sign_tables.h"
#include "mapdata/table_file.h"
#include "mapdata/time_zone_info.h"

// Bits of the optional tables that are open and valid.
using MapTableFlags = uint32_t;
enum MapTableBit : uint32_t {
    kTableAdas = 0x1,
    kTableSignposts = 0x2,
    kTablePoiDescriptions = 0x4,
    kTableCountries = 0x8,
    kTableFederalStates = 0x10,
    kTableHouseNumbers = 0x20,
    kTableEntryPoints = 0x40,
    kTableLaneConnectivity = 0x80,
    kTableJunctionViews = 0x100,
    kTableTimeZones = 0x200,
};

// One junction view of a junction record: the view's slot fields and the record's common ones.
struct JunctionViewEntry {
    int32_t viewId = -1;
    uint8_t name[16] = {};
    int32_t viewValue = -1;
    int32_t common1 = -1;
    int32_t common2 = -1;
    int32_t common3 = -1;
    uint8_t flag = 0;
};

struct EntryPoint {
    float x = 0;
    float y = 0;
    bool operator==(const EntryPoint&) const = default;
};

class MapDatasetTables {
public:
    static constexpr uint32_t kHouseNumberCacheKB = 256;
    static constexpr uint32_t kJunctionRecordSize = 564;
    static constexpr uint32_t kPostalCodeRecordSize = 4 + 16 * 64;

    explicit MapDatasetTables(const MapFileCachePtr& cache);
    ~MapDatasetTables();
    MapDatasetTables(const MapDatasetTables&) = delete;
    MapDatasetTables& operator=(const MapDatasetTables&) = delete;

    // Closes every table and side file; closing what is not open does nothing.
    void Close();
    // The version rules of "MapInfo.txt"'s FileVersions: a table whose version differs is
    // closed, its bit cleared and a warning raised.
    void CheckFileVersions(MapTableFlags& flags, const std::wstring& mapInfoPath, bool viewsFromViewFolder);
    // Mounts "<map folder>\<view folder>\<map name>.jct"; false when it cannot be mounted.
    bool MountJunctionPictures(const std::wstring& viewFolder, const std::wstring& mapPath);
    void UnmountJunctionPictures();

    // Lookups (Part of the data set's query operations).
    bool FindHouseNumbers(int32_t objectId, HouseNumberQuery& query, uint32_t maxSpan) const;
    // Slot (flags >> 8) & 63 of the record with the greatest key not above the id. False with
    // an empty text when the table is closed or no record covers the id.
    bool GetPostalCode(int32_t objectId, uint32_t attributeFlags, std::wstring& out) const;
    // Appends the object's entry points in table order; warning 18 without the table.
    bool GetEntryPoints(int32_t objectId, std::vector<EntryPoint>& out) const;
    // Replaces the list with the present views of the junction's record.
    bool GetJunctionViews(int32_t key, std::vector<JunctionViewEntry>& out) const;
    // Appends every connection of the element; a record whose lane text does not parse
    // raises warning 30 and ends the walk with false.
    bool GetLaneConnectivity(int32_t elementId, std::vector<LaneConnectivityPtr>& out) const;
    bool GetTimeZone(int32_t key, TimeZoneInfoPtr& out) const;

    // The members for the data set's other queries.
    AreaIndex& GetAreaIndex() { return areaIndex_; }
    const ElementTypes& GetElementTypes() const { return elementTypes_; }
    const TableFile& GetCountries() const { return countries_; }
    const TableFile& GetFederalStates() const { return federalStates_; }
    const TableFile& GetCountryCookies() const { return countryCookies_; }
    const FsxTable& GetPoiDescriptions() const { return poiDescriptions_; }
    const FsxTable& GetAdas() const { return adas_; }
    // The signpost table in use and whether it holds first-generation records.
    const FsxTable& GetSignposts() const { return firstGeneration_ ? signposts1_ : signposts2_; }
    bool IsFirstGenerationSignposts() const { return firstGeneration_; }
    const SignTables& GetSignTables() const { return signTables_; }
    bool AreSignTablesLoaded() const { return signTablesLoaded_; }
    const HouseNumberFiles& GetHouseNumberFiles() const { return houseNumberFiles_; }
    const TableFile& GetHouseNumberTable() const { return houseNumbers_; }
    // The separator characters of the last full open.
    const NameSeparators& GetNameSeparators() const { return separators_; }

    friend bool OpenMapDataset(MapDatasetTables& tables, const std::wstring& basePath, MapTableFlags& flags,
                               MapInformation& info, bool light, const std::wstring* mapPath);

private:
    MapFileCachePtr cache_;
    MapFileCachePtr houseNumberCache_;
    TableFile countries_;
    TableFile federalStates_;
    TableFile postalCodes_;
    TableFile entryPoints_;
    TableFile houseNumbers_;
    FsxTable signposts1_;
    FsxTable signposts2_;
    bool firstGeneration_ = false;
    FsxTable adas_;
    SignTables signTables_;
    bool signTablesLoaded_ = false;
    TableFile countryCookies_;
    HouseNumberFiles houseNumberFiles_;
    FsxTable poiDescriptions_;
    AreaIndex areaIndex_;
    ElementTypes elementTypes_;
    FsxTable laneConnectivity_;
    MapArchiveMount junctionPictures_;
    TableFile junctionViews_;
    FsxTable timeZones_;
    NameSeparators separators_;
};

// Opens the tables of the folder of basePath (the map's path without extension). light: the
// object index declares a data set of POI descriptions only; then only "POIDescription.fsx"
// is opened (besides nothing else) and no version is checked. mapPath (the map the user
// chose, with extension; may be null) selects the junction picture archive. True when the
// data set may be used; errors 10 to 17 fail it, version mismatches only warn.
bool OpenMapDataset(MapDatasetTables& tables, const std::wstring& basePath, MapTableFlags& flags, MapInformation& info,
                    bool light, const std::wstring* mapPath);

// Whether tables open through the archive file system: it runs and an archive is mounted.
bool MapTablesReadArchives();
