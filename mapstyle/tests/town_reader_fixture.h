#pragma once
// The generated town written as a map folder under a fresh device root, a map data reader over
// a cache of its own, and the centre and scale that fit the town's width into 300 pixels.
#include <gtest/gtest.h>

#include "base/tests/file_test_root.h"
#include "mapstyle/map_drawer_factory.h"
#include "tools/mapgen/town_folder.h"

class TownReaderTest : public FileTestRoot {
protected:
    // openTown false: the reader stays closed for the test to open.
    explicit TownReaderTest(bool openTown = true) : openTown_(openTown) {}

    void SetUp() override
    {
        FileTestRoot::SetUp();
        network_ = mapgen::MakeTown(5, 200);
        mapgen::MapFiles files;
        ASSERT_TRUE(mapgen::WriteTownFolder(network_, {}, root_ / "Maps" / "Town", files));
        engine_ = CreateMapDataReader(MapFileCache::Create(1024));
        ASSERT_TRUE(engine_);
        if (openTown_) {
            ASSERT_TRUE(engine_->Open(L"\\Maps\\Town\\Town.lvl", 0));
        }
        const IntRect b = network_.Bounds();
        centre_ = {(b.left + b.right) / 2, (b.bottom + b.top) / 2};
        scale_ = static_cast<float>(b.right - b.left) / 300.0f;
    }
    void TearDown() override
    {
        engine_.Reset();
        FileTestRoot::TearDown();
    }

    const bool openTown_;
    mapgen::RoadNetwork network_;
    six::RefCntPtr<MapDrawingEngine> engine_;
    IntPoint centre_;
    float scale_ = 1.0f;
};
