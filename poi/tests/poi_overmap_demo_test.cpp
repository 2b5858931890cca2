// The demo player reaches the image store only through the interface base declares; the
// store serves it the pictures of the demo archive.
#include <gtest/gtest.h>

#include "base/demo_player.h"
#include "base/settings_manager.h"
#include "poi/tests/poi_overmap_fixture.h"

namespace {

// Without a screen service the player takes the demo of a 0 x 0 screen.
const char kPaths[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Settings><Product>QX</Product>"
                      "<Version>6.0</Version><DemoPlayer><Screen Res=\"0x0\">./Demo/demo.sfs</Screen>"
                      "</DemoPlayer></Settings>";
const char kConfig[] = "<DemoPlayer><Sequence><Bitmap1>one.png</Bitmap1><Sound1>one.wav</Sound1>"
                       "<FrameTime1>500</FrameTime1><Bitmap2>two.png</Bitmap2><Sound2>two.wav</Sound2>"
                       "<FrameTime2>700</FrameTime2></Sequence></DemoPlayer>";

} // namespace

TEST_F(PoiOvermapTest, DemoPlayerFramesComeFromTheStore)
{
    PutFile(L"\\App\\Settings\\ApplicationSettingsPathes.xml", Bytes(kPaths));
    PutArchive(L"\\App\\Demo\\demo.sfs",
               {{L"DemoPlayerConfig.xml", Bytes(kConfig)}, {L"one.png", TestPng(5, 1, 1)}, {L"two.png", {}}});
    auto settings = CSettingsManager::GetInstance();
    ASSERT_TRUE(settings);
    settings->SetBasePath(L"/App");
    ASSERT_EQ(settings->LoadPaths(), 1);
    auto images = std::make_shared<FakeDynamicImages>();
    PoiOvermapData::CreateInstance(loader_, images);
    {
        DemoPlayer player;
        uintptr_t picture = 0;
        int32_t frameTime = 0;
        ASSERT_TRUE(player.NextFrame(picture, frameTime));
        ASSERT_NE(picture, 0u);
        const uintptr_t first = picture;
        EXPECT_EQ(reinterpret_cast<const PoiPicture*>(picture)->GetWidth(), 5u);
        EXPECT_EQ(frameTime, 500);
        ASSERT_TRUE(player.NextFrame(picture, frameTime));
        EXPECT_EQ(picture, 0u); // an empty member is no picture
        ASSERT_TRUE(player.NextFrame(picture, frameTime));
        EXPECT_EQ(picture, first); // the first frame's picture is kept
        EXPECT_EQ(loader_->decoded, 1);
        player.ReleaseBitmaps();
        EXPECT_FALSE(PoiOvermapData::Instance()->ReleaseImage(L"/App/Demo\\one.png"));
        player.Close();
    }
    PoiOvermapData::DeleteInstance();
    ClearComponentError();
}
