/*
 * Assembles a map drawer from a reader for the map and a callback that makes a reader for each
 * overmap, and ends with an empty pointer when a part is missing.
 */
#include "mapstyle/map_drawer_factory.h"

#include <new>

#include "mapdata/map_drawer_impl.h"
#include "mapstyle/map_dataset_level.h"
#include "mapstyle/map_style_painter.h"

six::RefCntPtr<MapDrawingEngine> CreateMapDataReader(const MapFileCachePtr& cache, bool overmap)
{
    return CreateMapDrawingEngine(cache, MapDatasetLevels(overmap), MapStylePainters());
}

six::RefCntPtr<MapDrawer::IMapDrawer> CreateMapDrawer(const MapFileCachePtr& cache)
{
    if (!cache)
        return {};
    six::RefCntPtr<MapDrawer::IMapDrawerCore> inner = CreateMapDataReader(cache);
    if (!inner)
        return {};
    auto overmaps = [](const MapFileCachePtr& overmapCache) -> six::RefCntPtr<MapDrawer::IMapDrawerCore> {
        // The reader works on the cache the drawer passes in, and true marks its data sets as an
        // overmap's.
        return CreateMapDataReader(overmapCache, true);
    };
    auto* drawer = new (std::nothrow) MapDrawer::MapDrawerImpl(std::move(inner), overmaps);
    if (drawer && !drawer->GetLink()) {
        // No counted pointer holds the drawer yet, so it is deleted directly.
        delete drawer;
        return {};
    }
    return six::RefCntPtr<MapDrawer::IMapDrawer>(drawer);
}

six::RefCntPtr<MapDrawer::IMapDrawer> CreateMapDrawer(uint32_t cacheKB)
{
    return CreateMapDrawer(MapFileCache::Create(cacheKB));
}
