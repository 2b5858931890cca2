/*
 * Runs the real map drawer on a generated town that is written to disk as a folder, as a second
 * folder for overmaps and as a single archive. The fixture creates the files and the drawer before
 * each test, and the tests reach the data through the drawer's retrieval engine. A map has to be
 * open before an engine can be had or an overmap added.
 */
#include "mapstyle/map_drawer_factory.h"

#include <gtest/gtest.h>

#include "base/component_error.h"
#include "base/tests/file_test_root.h"
#include "mapdata/map_dataset.h"
#include "mapdata/map_drawer_impl.h"
#include "tools/mapgen/town_folder.h"

namespace {

// The drawer is released before the base fixture's teardown, so it holds no map file by then.
class MapDrawerTownTest : public FileTestRoot {
protected:
    void SetUp() override
    {
        FileTestRoot::SetUp();
        mapgen::MapFiles files;
        ASSERT_TRUE(mapgen::WriteTownFolder(mapgen::MakeTown(3, 200), {}, root_ / "Maps" / "Town", files));
        ASSERT_TRUE(mapgen::WriteMapFolder(files, root_ / "Maps" / "Over"));
        ASSERT_TRUE(mapgen::WriteMapArchive(files, root_ / "Maps" / "Town.map"));
        drawer_ = CreateMapDrawer(1024);
        ASSERT_TRUE(drawer_);
    }
    void TearDown() override
    {
        drawer_.Reset();
        FileTestRoot::TearDown();
    }
    six::IntfPtr<IRetrievalEngine> Engine()
    {
        six::IntfPtr<IRetrievalEngine> engine;
        // The pointer stays empty when no map is open, which the tests use as a check of the
        // closed state.
        drawer_->GetRetrievalEngine(engine, 0.0f, nullptr);
        return engine;
    }

    six::RefCntPtr<MapDrawer::IMapDrawer> drawer_;
};

TEST_F(MapDrawerTownTest, OpenRetrieveCloseReopen)
{
    // The same steps must work for a profile in a folder and for an archive.
    const wchar_t* const paths[] = {L"\\Maps\\Town\\Town.lvl", L"\\Maps\\Town.map"};
    for (const wchar_t* path : paths) {
        ASSERT_TRUE(drawer_->Open(path, 0)) << path;
        EXPECT_TRUE(drawer_->IsOpen());
        six::IntfPtr<IRetrievalEngine> engine = Engine();
        ASSERT_TRUE(engine) << path;
        EXPECT_STREQ(engine->GetVersion(), L"6.3.8");
        EXPECT_TRUE(engine->IsOpen());
        GeoRect bounds;
        engine->GetBoundingRect(bounds);
        EXPECT_LT(bounds.x1, bounds.x2);
        MapFileCachePtr cache;
        engine->GetFileCache(cache);
        EXPECT_TRUE(cache);
        // The data set knows its drawer, so its queries can merge the overmaps.
        auto* dataset = dynamic_cast<MapDataset*>(engine.Get());
        ASSERT_NE(dataset, nullptr);
        EXPECT_EQ(dataset->GetDrawer().Get(), static_cast<MapDrawer::MapDrawerImpl*>(drawer_.Get())->GetLink().Get());

        // A holder of the engine sees the map close and open again.
        drawer_->Close();
        EXPECT_FALSE(drawer_->IsOpen());
        EXPECT_FALSE(engine->IsOpen());
        EXPECT_FALSE(Engine());
        // The engine obtained before the close is checked again, not a new one, because holders
        // keep theirs across a reopen.
        ASSERT_TRUE(drawer_->Open(path, 0));
        EXPECT_TRUE(engine->IsOpen());
        drawer_->Close();
    }
}

// Failure is -1, and an index counts from 0. A missing file leaves the first overmap in place, and
// the same path in other letter case returns the existing index 0 instead of adding a second
// overmap.
TEST_F(MapDrawerTownTest, OneOvermapOverTheTown)
{
    EXPECT_EQ(drawer_->AddOvermap(L"\\Maps\\Over\\Town.lvl"), -1); // no map open
    ASSERT_TRUE(drawer_->Open(L"\\Maps\\Town\\Town.lvl", 0));
    ASSERT_EQ(drawer_->AddOvermap(L"\\Maps\\Over\\Town.lvl"), 0);
    EXPECT_TRUE(drawer_->HasOvermaps());
    EXPECT_EQ(drawer_->AddOvermap(L"\\Maps\\Over\\Missing.lvl"), -1);
    EXPECT_EQ(drawer_->AddOvermap(L"\\maps\\over\\town.LVL"), 0);
    EXPECT_TRUE(drawer_->RemoveOvermap(0));
    EXPECT_FALSE(drawer_->HasOvermaps());
}

} // namespace
