#pragma once
// The areas of a road map data set as one unit: the area cookie table "Cookie2AreaId.fsr"
// (map objects to areas), the two area trees "EAreaI.tre" and "NAreaI.tre" and the area link
// table over "map.aid", "map_nam.aid" and "mapaid.idx". Areas are named by keys: twice the
// record offset in the first tree, plus one for the second tree; -1 and -2 name no area.
//
// No lock of its own: the data set's reader-writer lock guards it; the link table guards its
// caches itself.
#include <cstdint>
#include <string>
#include <vector>

#include "base/geo.h"
#include "mapdata/area_link_table.h"
#include "mapdata/area_tree.h"
#include "mapdata/map_file_cache.h"
#include "mapdata/table_file.h"

class AreaIndex {
public:
    // Component 11 codes of Open.
    static constexpr int32_t kErrorCookieTable = 14;
    static constexpr int32_t kErrorFirstTree = AreaTree::kErrorFirstTree;   // 15
    static constexpr int32_t kErrorSecondTree = AreaTree::kErrorSecondTree; // 16, a warning at Open
    static constexpr int32_t kErrorLinkTable = 17;

    explicit AreaIndex(const MapFileCachePtr& cache);
    ~AreaIndex();
    AreaIndex(const AreaIndex&) = delete;
    AreaIndex& operator=(const AreaIndex&) = delete;

    // Opens the files of the folder through the archive file system or the plain one. The
    // cookie table, the first tree and the link table are required; without the second tree
    // the index opens without it and without the link table (warning 16). tolerant: every
    // failure is reported and the next file is tried, and the open succeeds.
    bool Open(const std::wstring& folder, bool archive, bool tolerant);
    void Close();
    bool HasCookieTable() const { return cookies_.IsOpen(); }
    bool HasFirstTree() const { return first_.IsOpen(); }
    bool HasSecondTree() const { return second_.IsOpen(); }

    // The area key stored for the object's range in the column its flags select (bits 2 to 7);
    // -1 when there is none.
    int32_t GetCookieArea(uint32_t objectId, uint32_t objectFlags) const;
    // The key of the cookie table's last record (its end marker) minus 1; 0 when closed or empty.
    uint32_t GetLastCookie() const;

    int32_t GetAreaType(int32_t key) const;
    // Countries (type 10) and federal states (type 8) hold their number as their name; their
    // display name comes from the data set's "Countries.fsr" and "FederalStates.fsr" (16-bit
    // number key, text at byte 4). Either table may be null. Empty when unknown.
    std::wstring GetAreaName(int32_t key, const TableFile* countries, const TableFile* federalStates) const;
    // All zero when unknown.
    GeoRect GetAreaRect(int32_t key) const;
    GeoRect GetCountryRect(int32_t countryNumber) const;
    // The areas of the type that the area lies in or, for a grouping record, that the records
    // related to it lie in: sorted, distinct; {-1} when none.
    std::vector<int32_t> GetAreasOfType(int32_t key, int32_t type);

    const AreaTree& GetFirstTree() const { return first_; }
    const AreaTree& GetSecondTree() const { return second_; }
    AreaLinkTable& GetLinkTable() { return links_; }

private:
    // Record of a key in the tree its lowest bit selects; false for no area or a closed tree.
    bool ReadKey(int32_t key, AreaRecord& record) const;
    // The record and the grouping records (types above 20) directly above it.
    std::vector<uint32_t> WithGroupingAncestors(const AreaTree& tree, uint32_t offset) const;

    MapFileCachePtr cache_;
    TableFile cookies_;
    AreaTree first_{AreaTree::Kind::First};
    AreaTree second_{AreaTree::Kind::Second};
    AreaLinkTable links_;
};

// Every area related to the area: its descendants, the areas linked to it and to them in the
// other tree with their descendants, and the areas linked back to those with theirs. Sorted,
// distinct keys. False for no area or a closed tree.
bool CollectRelatedObjects(AreaIndex& index, int32_t key, std::vector<int32_t>& out);
