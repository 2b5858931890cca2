#include <memory>
#include <vector>

#include "app/dynamic_images.h"
#include "app/tests/app_fixture.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/tests/support/memory_screen_gfx_wrap.h"
#include "extcomp/gui/core/tests/support/recording_gfx_wrap.h"

namespace {

// A library wrapper with a screen in memory and the resource manager with its image cache.
class DynamicImagesTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(screen.Init());
        ASSERT_TRUE(screen.CreateScreen(32, 32));
        screen.SetInvalidArea(0, 0, 32 << 16, 32 << 16);
        screen.SetCliprect(CNavRect(0, 0, 32 << 16, 32 << 16));
        CGUIResourceManager::CreateInstance();
        resources = CGUIResourceManager::GetInstance();
    }
    void TearDown() override
    {
        CGUIResourceManager::DeleteInstance();
        screen.DeInit();
    }

    // Takes an id's entry as another image of the program would.
    void Take(int32_t id) { ASSERT_EQ(screen.SetImage(new CGfxImage(), id), nullptr) << id; }

    six::RefCntPtr<PoiPicture> Picture(uint32_t rgb)
    {
        eRGL_Bitmap* bitmap = screen.GetLibraryScreen()->CreateBitmap(eRGL_FORMAT_RGB565_DEVICE, 4, 4, false, nullptr);
        bitmap->Lock();
        bitmap->Clear(MemoryScreenGfxWrap::DeviceColour(rgb));
        bitmap->Unlock(0, 0, 0, 0);
        return six::RefCntPtr<PoiPicture>(new PoiPicture(bitmap, nullptr));
    }

    MemoryScreenGfxWrap screen;
    CurrentGfxWrapScope current{&screen};
    CGUIResourceManager* resources = nullptr;
    TraceRecorder trace;
};

TEST_F(DynamicImagesTest, TheFirstEmptyIdFrom880IsTakenAndRequestedOnce)
{
    for (int32_t id = 880; id <= 899; ++id)
        Take(id);
    CDynamicImages images;
    auto* image = new CGfxImage();
    EXPECT_EQ(images.RegisterDynamicImage(image), 900);
    EXPECT_EQ(screen.GetImage(900), image);
    EXPECT_EQ(resources->GetImageUseCount(900), 1u);
    // The last free empties the wrapper's entry through the image cache.
    images.FreeDynamicImage(900);
    EXPECT_EQ(screen.GetImage(900), nullptr);
    EXPECT_EQ(images.AllocDynamicImageID(), 900);
    EXPECT_TRUE(trace.texts.empty());
}

TEST_F(DynamicImagesTest, WithEveryIdTakenNothingIsRegisteredAndTheCallerKeepsTheImage)
{
    for (int32_t id = 880; id <= 1880; ++id)
        Take(id);
    CDynamicImages images;
    CGfxImage image;
    EXPECT_EQ(images.RegisterDynamicImage(&image), 0);
    EXPECT_EQ(images.RegisterDynamicImage(Picture(0xFF0000)), 0);
    EXPECT_EQ(images.KeptPictureCount(), 0u);
    ASSERT_EQ(trace.texts.size(), 2u);
    EXPECT_EQ(trace.texts[0], "ERROR: Unable to generate dynamic image ID. All IDs are in use.\n");
}

TEST_F(DynamicImagesTest, IdsOutsideTheDynamicRangeAreNotFreed)
{
    Take(879);
    resources->RequestImageResource(879);
    CDynamicImages images;
    images.FreeDynamicImage(879);
    images.FreeDynamicImage(1881);
    EXPECT_EQ(resources->GetImageUseCount(879), 1u);
    EXPECT_NE(screen.GetImage(879), nullptr);
}

// The owner frees its picture while a control still draws it: the wrapper's entry points at
// the picture's bitmaps until the control's last free, so the picture must live until then
// (AddressSanitizer reads freed bitmaps otherwise).
TEST_F(DynamicImagesTest, APoiPictureFreedByItsOwnerLivesWhileAControlStillDrawsIt)
{
    CDynamicImages images;
    six::RefCntPtr<PoiPicture> picture = Picture(0x00FF00);
    const int32_t id = images.RegisterDynamicImage(picture);
    ASSERT_EQ(id, 880);
    resources->RequestImageResource(id); // the control's use

    images.FreeDynamicImage(id); // the owner's
    picture = six::RefCntPtr<PoiPicture>();
    screen.ClearPixels();
    screen.BlitImage(id, 0, 0);
    EXPECT_EQ(screen.Pixel(1, 1), MemoryScreenGfxWrap::DeviceColour(0x00FF00));
    EXPECT_EQ(images.KeptPictureCount(), 1u);

    resources->FreeImageResource(id); // the control's last
    EXPECT_EQ(screen.GetImage(id), nullptr);
    // The next registration lets go of the picture and takes the id again.
    EXPECT_EQ(images.RegisterDynamicImage(Picture(0x0000FF)), 880);
    EXPECT_EQ(images.KeptPictureCount(), 1u);
    images.FreeDynamicImage(880);
    EXPECT_EQ(images.KeptPictureCount(), 0u);
    EXPECT_TRUE(trace.texts.empty());
}

TEST_F(DynamicImagesTest, ATableGoingAwayTakesItsPicturesOutOfTheWrapper)
{
    int32_t id = 0;
    {
        CDynamicImages images;
        id = images.RegisterDynamicImage(Picture(0xFF0000));
        ASSERT_NE(id, 0);
        resources->RequestImageResource(id); // a control still holds it
    }
    EXPECT_EQ(screen.GetImage(id), nullptr);
    resources->FreeImageResource(id);
    resources->FreeImageResource(id);
    EXPECT_EQ(resources->GetImageUseCount(id), 0u);
}

TEST(DynamicImagesWithoutWrapper, NothingIsRegistered)
{
    RecordingGfxWrap plain; // no image table
    CurrentGfxWrapScope current(&plain);
    CGUIResourceManager::CreateInstance();
    CDynamicImages images;
    CGfxImage image;
    EXPECT_EQ(images.RegisterDynamicImage(&image), 0);
    CGUIResourceManager::DeleteInstance();
}

} // namespace
