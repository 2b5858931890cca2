// The start-up's services as the program installs them: the POI picture store they make is
// the one the lower layers are served, and it decodes onto the screen current at each load.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "app/start_up_services.h"
#include "base/service_slot.h"
#include "base/services/poi_overmap_interface.h"
#include "extcomp/gui/core/tests/support/memory_screen_gfx_wrap.h"
#include "extcomp/gui/core/tests/support/recording_gfx_wrap.h"
#include "navmgmt/start/start_up.h"
#include "platform/tests/temporary_device_root.h"
#include "poi/poi_overmap_data.h"
#include "tools/imagewriter/image_writers.h"

namespace {

class StartUpServicesInstall : public testing::Test {
protected:
    void SetUp() override
    {
        BmpSpec spec;
        spec.width = 4;
        spec.height = 4;
        spec.rows.assign(4, std::vector<uint8_t>(12, 0x80));
        const std::vector<uint8_t> bytes = WriteBmp(spec);
        std::ofstream(root.Path() / "pic.bmp", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        InstallStartUpServices();
    }
    void TearDown() override
    {
        PoiOvermapData::DeleteInstance();
        ServiceSlot<IStartUpServices>::Clear();
    }

    TemporaryDeviceRoot root{"startup"};
};

TEST_F(StartUpServicesInstall, ThePoiPictureStoreIsMadeAndServed)
{
    std::shared_ptr<IStartUpServices> services = ServiceSlot<IStartUpServices>::Get();
    ASSERT_NE(services, nullptr);
    ASSERT_FALSE(PoiOvermapData::Instance());
    services->CreatePoiOvermapData();
    EXPECT_TRUE(PoiOvermapData::Instance());
    EXPECT_NE(ServiceSlot<IPoiOvermapData>::Get(), nullptr);
    PoiOvermapData::DeleteInstance();
    EXPECT_FALSE(PoiOvermapData::Instance());
    EXPECT_EQ(ServiceSlot<IPoiOvermapData>::Get(), nullptr);
}

// Made before any library wrapper, as a resolution change leaves it after replacing the
// wrapper: the pictures are decoded on whichever screen is current when they are asked for.
TEST_F(StartUpServicesInstall, PicturesAreDecodedOnTheScreenCurrentAtTheLoad)
{
    ServiceSlot<IStartUpServices>::Get()->CreatePoiOvermapData();
    six::IntfPtr<IPoiImageStore> store = PoiOvermapData::Instance();
    ASSERT_TRUE(store);
    {
        CurrentGfxWrapScope none{nullptr};
        EXPECT_FALSE(store->GetImage(L"\\pic.bmp")) << "no library screen: nothing decoded";
    }
    MemoryScreenGfxWrap screen;
    ASSERT_TRUE(screen.Init());
    ASSERT_TRUE(screen.CreateScreen(32, 32));
    {
        CurrentGfxWrapScope current{&screen};
        six::RefCntPtr<PoiPicture> picture = store->GetImage(L"\\pic.bmp");
        EXPECT_TRUE(picture);
        store->ReleaseImage(L"\\pic.bmp");
    }
    store = six::IntfPtr<IPoiImageStore>();
    PoiOvermapData::DeleteInstance();
    screen.DeInit();
}

} // namespace
