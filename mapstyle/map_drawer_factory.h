#pragma once
// The map drawer of the navigation library: a map drawing engine over the map's file cache
// for the map and one for each overmap.
#include <cstdint>

#include "base/ref_cnt_ptr.h"
#include "mapdata/map_drawer.h"
#include "mapdata/map_file_cache.h"
#include "mapstyle/map_drawing_engine.h"

// The reader of a map over the cache: its levels are map data sets drawn by style painters.
six::RefCntPtr<MapDrawingEngine> CreateMapDataReader(const MapFileCachePtr& cache, bool overmap = false);
// Empty when out of memory or without a cache.
six::RefCntPtr<MapDrawer::IMapDrawer> CreateMapDrawer(const MapFileCachePtr& cache);
six::RefCntPtr<MapDrawer::IMapDrawer> CreateMapDrawer(uint32_t cacheKB);
