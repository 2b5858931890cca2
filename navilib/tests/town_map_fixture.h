#pragma once
// The generated town written with its routing data under a temporary device root and opened
// as a map: "\Town\Town.lvl", routing data "\Town\kwa\Town.rd".
#include <gtest/gtest.h>

#include <string>

#include "mapdata/map_dataset.h"
#include "mapdata/tests/map_file_fixture.h"
#include "tools/mapgen/town_folder.h"

class TownMapTest : public MapFileTest {
protected:
    void SetUp() override
    {
        MapFileTest::SetUp();
        town = mapgen::MakeTown(3, 400);
        std::string error;
        ASSERT_TRUE(mapgen::WriteTownFolder(town, mapgen::WithRouting(), Host(L"\\Town"), files, &error)) << error;
        maps = MapDataset::Create(MapFileCache::Create(1024));
        ASSERT_TRUE(maps->Open(L"\\Town\\Town.lvl", 0));
    }
    void TearDown() override
    {
        maps.Reset();
        MapFileTest::TearDown();
    }

    six::IntfPtr<IRetrievalEngine> Engine() const { return six::IntfPtr<IRetrievalEngine>(maps); }
    // The object id of the first road of the type at or after index from; -1 when none.
    int32_t RoadOfType(int16_t type, size_t from = 0) const
    {
        for (size_t i = from; i < town.roads.size(); ++i)
            if (town.roads[i].type == type)
                return files.roadIds[i];
        return -1;
    }

    static constexpr const wchar_t* kRoutingData = L"\\Town\\kwa\\Town.rd";

    mapgen::RoadNetwork town;
    mapgen::MapFiles files;
    MapDatasetPtr maps;
};
