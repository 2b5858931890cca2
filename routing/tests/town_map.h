#pragma once
// A generated town, changed by the test where it needs to, written as a map folder and
// opened as the retrieval engine the route calculation reads.
#include <string>
#include <gtest/gtest.h>

#include "mapdata/map_dataset.h"
#include "mapdata/tests/map_file_fixture.h"
#include "tools/mapgen/town_folder.h"

class TownMapTest : public MapFileTest {
protected:
    void SetUp() override
    {
        MapFileTest::SetUp();
        town = mapgen::MakeTown(7, 60);
    }
    void TearDown() override
    {
        dataset.Reset();
        MapFileTest::TearDown();
    }

    // Writes the town as it now is and opens it.
    void Open()
    {
        std::string error;
        ASSERT_TRUE(mapgen::WriteTownFolder(town, {}, Host(L"\\Maps\\Town"), files, &error)) << error;
        dataset = MapDataset::Create(MapFileCache::Create(1024));
        ASSERT_TRUE(dataset->Open(L"\\Maps\\Town\\Town.lvl", 0));
    }

    six::IntfPtr<IRetrievalEngine> Engine() const { return six::IntfPtr<IRetrievalEngine>(dataset); }

    // The index of the first road of the type; -1 when there is none.
    int32_t FirstRoad(int16_t type) const
    {
        for (size_t r = 0; r < town.roads.size(); ++r)
            if (town.roads[r].type == type)
                return int32_t(r);
        return -1;
    }
    int32_t LinkOf(int32_t road) const { return files.roadIds[size_t(road)]; }
    GeoPoint Point(int32_t road, size_t vertex) const
    {
        return MicroDegreesToDegrees(town.roads[size_t(road)].points[vertex]);
    }
    // Moves everything on the map by (dx, dy) micro-degrees.
    void Shift(int32_t dx, int32_t dy)
    {
        const auto move = [&](IntPoint& p) {
            p.x += dx;
            p.y += dy;
        };
        for (mapgen::Road& road : town.roads)
            for (IntPoint& p : road.points)
                move(p);
        for (mapgen::Poi& poi : town.pois) {
            move(poi.at);
            for (IntPoint& p : poi.entryPoints)
                move(p);
        }
        for (mapgen::City& city : town.cities) {
            city.rect.left += dx;
            city.rect.right += dx;
            city.rect.bottom += dy;
            city.rect.top += dy;
        }
    }

    mapgen::RoadNetwork town;
    mapgen::MapFiles files;
    MapDatasetPtr dataset;
};
