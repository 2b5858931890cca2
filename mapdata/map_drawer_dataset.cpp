#include "mapdata/map_drawer_dataset.h"

namespace MapDrawer::DatasetAccess {

void LinkDrawer(IRetrievalEngine*, IMapDrawer*) {}
MapFileCachePtr GetFileCache(IRetrievalEngine*) { return {}; }
bool GetStamp(IRetrievalEngine*, uint32_t&) { return false; }
void CreateObject(IRetrievalEngine*, MapObjectPtr& out, uint32_t) { out.Reset(); }
void GetObject(IRetrievalEngine*, MapObjectPtr& out, uint32_t) { out.Reset(); }
uint32_t FindNearestObject(IRetrievalEngine*, const GeoPoint&) { return 0; }
int32_t GetObjectAreaKey(IRetrievalEngine*, uint32_t) { return -1; }
bool GetObjectPostalCode(IRetrievalEngine*, uint32_t, wchar_t (&)[16]) { return false; }
uint16_t FindCountry(IRetrievalEngine*, uint32_t) { return 0; }
int32_t GetObjectFederalState(IRetrievalEngine*, uint32_t) { return 0; }
void GetAreasOfType(IRetrievalEngine*, std::vector<int32_t>&, int32_t, int32_t) {}

} // namespace MapDrawer::DatasetAccess
