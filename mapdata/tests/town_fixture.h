#pragma once
// A small generated town written as a plain map folder and opened as a data set.
#include <string>
#include <gtest/gtest.h>

#include "mapdata/map_dataset.h"
#include "mapdata/tests/map_file_fixture.h"
#include "tools/mapgen/town_folder.h"

class OpenTownTest : public MapFileTest {
protected:
    void SetUp() override
    {
        MapFileTest::SetUp();
        town = mapgen::MakeTown(7, 60);
        cache = MapFileCache::Create(1024);
        dataset = MapDataset::Create(cache);
        std::string error;
        ASSERT_TRUE(mapgen::WriteTownFolder(town, {}, Host(L"\\Maps\\Town"), files, &error)) << error;
        ASSERT_TRUE(dataset->Open(L"\\Maps\\Town\\Town.lvl", 0));
    }
    void TearDown() override
    {
        dataset.Reset();
        MapFileTest::TearDown();
    }

    mapgen::RoadNetwork town;
    mapgen::MapFiles files;
    MapFileCachePtr cache;
    MapDatasetPtr dataset;
};
