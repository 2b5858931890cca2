#include "mapdata/map_drawer_dataset.h"

#include "mapdata/map_dataset.h"

namespace MapDrawer::DatasetAccess {

namespace {

MapDataset* AsDataset(IRetrievalEngine* engine)
{
    return engine ? dynamic_cast<MapDataset*>(engine) : nullptr;
}

} // namespace

void LinkDrawer(IRetrievalEngine* engine, IMapDrawer* drawer)
{
    if (MapDataset* dataset = AsDataset(engine))
        dataset->SetDrawer(drawer);
}

MapFileCachePtr GetFileCache(IRetrievalEngine* engine)
{
    MapFileCachePtr cache;
    if (engine)
        engine->GetFileCache(cache);
    return cache;
}

bool GetStamp(IRetrievalEngine* engine, uint32_t& stamp)
{
    MapDataset* dataset = AsDataset(engine);
    if (!dataset || !dataset->IsOpen())
        return false;
    // Each open of a data set's object index publishes its stamp; read right after the open
    // that matters (the map's before an overmap opens, the overmap's after).
    stamp = MapDataset::GetDatasetStamp();
    return true;
}

// Map objects come with the object queries of the data set.
void CreateObject(IRetrievalEngine*, MapObjectPtr& out, uint32_t) { out.Reset(); }
void GetObject(IRetrievalEngine*, MapObjectPtr& out, uint32_t) { out.Reset(); }
uint32_t FindNearestObject(IRetrievalEngine*, const GeoPoint&) { return 0; }
int32_t GetObjectAreaKey(IRetrievalEngine*, uint32_t) { return -1; }
bool GetObjectPostalCode(IRetrievalEngine*, uint32_t, wchar_t (&)[16]) { return false; }
uint16_t FindCountry(IRetrievalEngine*, uint32_t) { return 0; }
int32_t GetObjectFederalState(IRetrievalEngine*, uint32_t) { return 0; }
void GetAreasOfType(IRetrievalEngine*, std::vector<int32_t>&, int32_t, int32_t) {}

} // namespace MapDrawer::DatasetAccess
