#pragma once
// What the map drawer asks of the data sets of its map and overmaps. An engine that is no
// map data set (or none) answers as a closed one: empty, 0 or false.
#include <cstdint>
#include <vector>

#include "base/geo.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/map_drawer.h"
#include "mapdata/map_file_cache.h"

namespace MapDrawer::DatasetAccess {

// Links the data set to the drawer (null: unlinks) under the data set's write lock.
void LinkDrawer(IRetrievalEngine* engine, IMapDrawer* drawer);
MapFileCachePtr GetFileCache(IRetrievalEngine* engine);
// The stamp of the data set's object index; false when it has none.
bool GetStamp(IRetrievalEngine* engine, uint32_t& stamp);
void CreateObject(IRetrievalEngine* engine, MapObjectPtr& out, uint32_t id);
void GetObject(IRetrievalEngine* engine, MapObjectPtr& out, uint32_t id);
// The object nearest the point; 0 when none.
uint32_t FindNearestObject(IRetrievalEngine* engine, const GeoPoint& point);
int32_t GetObjectAreaKey(IRetrievalEngine* engine, uint32_t id);
bool GetObjectPostalCode(IRetrievalEngine* engine, uint32_t id, wchar_t (&code)[16]);
uint16_t FindCountry(IRetrievalEngine* engine, uint32_t id);
int32_t GetObjectFederalState(IRetrievalEngine* engine, uint32_t id);
void GetAreasOfType(IRetrievalEngine* engine, std::vector<int32_t>& keys, int32_t areaKey, int32_t areaType);

} // namespace MapDrawer::DatasetAccess
