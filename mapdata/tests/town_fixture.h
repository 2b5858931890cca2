#pragma once
// A small generated town and a data set over a fresh map file cache.
#include <string>
#include <gtest/gtest.h>

#include "mapdata/map_dataset.h"
#include "mapdata/tests/map_file_fixture.h"
#include "tools/mapgen/town_folder.h"

// The town and a data set not yet open: the test builds, writes and opens the map files.
class TownDatasetTest : public MapFileTest {
protected:
    void SetUp() override
    {
        MapFileTest::SetUp();
        town = mapgen::MakeTown(7, 60);
        cache = MapFileCache::Create(1024);
        dataset = MapDataset::Create(cache);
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

// The town written as a plain map folder and opened as the data set.
class OpenTownTest : public TownDatasetTest {
protected:
    void SetUp() override
    {
        TownDatasetTest::SetUp();
        if (HasFatalFailure())
            return;
        std::string error;
        ASSERT_TRUE(mapgen::WriteTownFolder(town, {}, Host(L"\\Maps\\Town"), files, &error)) << error;
        ASSERT_TRUE(dataset->Open(L"\\Maps\\Town\\Town.lvl", 0));
    }
};
