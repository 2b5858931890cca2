// The generated town's junction views: the map's records, found through the data set, drawn
// by the junction view drawer from the town's own picture bank.
#include <gtest/gtest.h>

#include <cstring>

#include "base/sfs.h"
#include "base/tests/fake_component_context.h"
#include "base/tests/file_test_root.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "mapdata/map_dataset.h"
#include "mapdata/map_dataset_tables.h"
#include "mapstyle/map_drawer_factory.h"
#include "mapview/junction_view_drawer.h"
#include "tools/mapgen/town_folder.h"

namespace {

// Writes a generated town into the test folder, opens it through the map drawing engine and keeps
// the retrieval engine in which the test looks its records up.
class GeneratedJunctionViewsTest : public FileTestRoot {
protected:
    void SetUp() override
    {
        FileTestRoot::SetUp();
        // The user is added before the first assertion, because gtest still runs TearDown after a
        // fatal failure here and the release there has to find its match.
        SFS_AddUser(&tag_);
        ASSERT_TRUE(SFS_Init());
        mapgen::MapFileOptions options;
        options.junctionViews = true;
        ASSERT_TRUE(mapgen::WriteTownFolder(mapgen::MakeTown(5, 200), options, root_ / "Maps" / "Town", files_));
        engine_ = CreateMapDataReader(MapFileCache::Create(1024));
        ASSERT_TRUE(engine_ && engine_->Open(L"\\Maps\\Town\\Town.lvl", 0));
        six::IntfPtr<IRetrievalEngine> engine;
        engine_->GetRetrievalEngine(engine, 0.0f, nullptr);
        dataset_ = engine;
        ASSERT_TRUE(dataset_);
    }
    void TearDown() override
    {
        // Teardown runs against setup: the data set goes before the engine that handed it out, and
        // both go before the file system user is released.
        dataset_.Reset();
        engine_.Reset();
        SFS_ReleaseUser(&tag_);
        FileTestRoot::TearDown();
    }

    int tag_ = 0;
    mapgen::MapFiles files_;
    six::RefCntPtr<MapDrawingEngine> engine_;
    six::IntfPtr<IRetrievalEngine> dataset_;
};

TEST_F(GeneratedJunctionViewsTest, RecordsComeFromTheViewFolderAndDrawFromItsBank)
{
    ASSERT_EQ(files_.junctionViews.size(), 3u);
    const auto context =
        six::IntfPtr<IComponentContext>(six::RefCntPtr<IComponentContext>(new FakeComponentContext(true)));
    JunctionViewDrawerImpl drawer(context, [] { return std::wstring(L"\\Maps\\Town\\Town.lvl"); });
    ASSERT_TRUE(drawer.SetSize(200, 100));
    ASSERT_TRUE(drawer.SetLayout({20, 10, 150, 85, 0}));

    // The specs the generator reported are the expected values: each key has to find exactly one
    // record, whose fields then fill the selection given to the drawer.
    for (const mapgen::JunctionViewSpec& spec : files_.junctionViews) {
        std::vector<JunctionViewEntry> views;
        ASSERT_TRUE(dataset_->GetJunctionViews(spec.key, views)) << spec.key;
        ASSERT_EQ(views.size(), 1u);
        const JunctionViewEntry& view = views[0];
        EXPECT_EQ(view.viewId, spec.connection);
        // Compared as 16 raw bytes, so a zero byte among them does not end the comparison.
        EXPECT_EQ(std::memcmp(view.name, spec.viewData, 16), 0);
        EXPECT_EQ(view.viewValue, spec.arrow);
        EXPECT_EQ(view.common1, spec.fourthLayer);
        EXPECT_EQ(view.common2, spec.firstLayer);
        EXPECT_EQ(view.common3, spec.secondLayer);
        EXPECT_EQ(view.flag, spec.mirrored);

        // The selection as the advisor fills it from the record, the view shown.
        JunctionViewInfo info;
        info.activeItem = spec.key;
        info.viewItem = spec.key;
        // The check at (100, 35) needs a background that keeps the second layer; 4, the tunnel,
        // drops it.
        info.background = 2;
        info.firstLayerPicture = view.common2;
        info.secondLayerPicture = view.common3;
        info.arrowPicture = view.viewValue;
        info.mirrored = view.flag;
        info.fourthLayerPicture = view.common1;
        std::memcpy(info.viewData.data(), view.name, 16);
        drawer.OnJunctionView(info);
        IBitmapContextFPtr picture;
        drawer.GetBitmap(picture);
        ASSERT_TRUE(picture) << spec.key;
        eRGL_Bitmap* bitmap = picture->GetBitmap();
        // Pixels are 16 bits wide and the pitch counts bytes, so (25, 15) lies at 15 * pitch + 50.
        const auto at = [bitmap](int32_t x, int32_t y) {
            uint16_t v = 0;
            std::memcpy(&v, static_cast<const uint8_t*>(bitmap->pixels) + y * bitmap->pitch + x * 2, 2);
            return v;
        };
        const auto native = [&picture](uint32_t rgb) {
            return static_cast<uint16_t>(
                picture->GetSurface()->MakeColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
        };
        const uint32_t arrow = spec.arrow == 300 ? 0xFF0000 : 0xFFFF00;
        // The arrow starts at (20, 10), so x 25 and 50 are its columns 5 and 30. Mirroring moves
        // the coloured half from left to right, and the probe follows it.
        EXPECT_EQ(at(spec.mirrored ? 50 : 25, 15), native(arrow)) << spec.key;
        // Without a second layer (-1) the first layer shows here, its grey telling picture 100
        // from the other; with one, the green covers it.
        EXPECT_EQ(at(100, 35),
                  native(spec.secondLayer == -1 ? (spec.firstLayer == 100 ? 0x808080 : 0x606060) : 0x00A000))
            << spec.key;
        EXPECT_EQ(at(160, 90), native(0x0000FF));
    }
    // A road without a view.
    std::vector<JunctionViewEntry> none;
    EXPECT_FALSE(dataset_->GetJunctionViews(files_.roadIds.back() + 1000, none));
    drawer.ReleasePictures();
}

} // namespace
