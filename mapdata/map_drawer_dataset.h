#pragma once
// What the map drawer asks of the data sets of its map and overmaps. An engine that is no
// map data set (or none) answers as a closed one: empty, 0 or false. The lookups run under
// the data set's read lock: they come on the callers' threads while the map may close.
#include <cstdint>
#include <string>
#include <vector>

#include "base/geo.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/map_drawer.h"
#include "mapdata/map_file_cache.h"

namespace MapDrawer::DatasetAccess {

// Links the data set to the drawer (empty: unlinks) under the data set's write lock.
void LinkDrawer(IRetrievalEngine* engine, const DrawerLinkPtr& drawer);
MapFileCachePtr GetFileCache(IRetrievalEngine* engine);
// The stamp of the data set's own object index; false when it is not open.
bool GetStamp(IRetrievalEngine* engine, uint32_t& stamp);
void CreateObject(IRetrievalEngine* engine, MapObjectPtr& out, uint32_t id);
void GetObject(IRetrievalEngine* engine, MapObjectPtr& out, uint32_t id);

// Of the data set's object nearest the point: -1, false, 0, 0 when there is none.
int32_t GetAreaKeyAt(IRetrievalEngine* engine, const GeoPoint& point);
bool GetPostalCodeAt(IRetrievalEngine* engine, const GeoPoint& point, std::wstring& code);
uint16_t GetCountryAt(IRetrievalEngine* engine, const GeoPoint& point);
int32_t GetFederalStateAt(IRetrievalEngine* engine, const GeoPoint& point);
void GetAreasOfType(IRetrievalEngine* engine, std::vector<int32_t>& keys, int32_t areaKey, int32_t areaType);

// What the type collections need of an object.
struct ObjectSummary {
    uint16_t typeCode = 0;
    bool areaBound = false; // flag 0x4000, or a point object with a name link
    GeoPoint centre;        // of its bounding box
};
// The objects meeting the rectangle, or (rect null) every object of the data set.
void CollectObjects(IRetrievalEngine* engine, const GeoRect* rect, std::vector<ObjectSummary>& out);

} // namespace MapDrawer::DatasetAccess
