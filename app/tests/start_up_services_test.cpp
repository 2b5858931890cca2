// The start-up's services as the program installs them: the POI picture store they make is
// the one the lower layers are served.
#include <gtest/gtest.h>

#include <memory>

#include "app/start_up_services.h"
#include "base/service_slot.h"
#include "base/services/poi_overmap_data.h"
#include "navmgmt/start/start_up.h"
#include "poi/poi_overmap_data.h"

namespace {

TEST(StartUpServicesInstall, ThePoiPictureStoreIsMadeAndServed)
{
    InstallStartUpServices();
    std::shared_ptr<IStartUpServices> services = ServiceSlot<IStartUpServices>::Get();
    ASSERT_NE(services, nullptr);
    ASSERT_FALSE(PoiOvermapData::Instance());
    services->CreatePoiOvermapData();
    EXPECT_TRUE(PoiOvermapData::Instance());
    EXPECT_NE(ServiceSlot<IPoiOvermapData>::Get(), nullptr);
    // No library screen in this process: a picture cannot be decoded, and says so with 0.
    EXPECT_EQ(PoiOvermapData::Instance()->LoadImage(L"\\nowhere\\picture.png"), 0);
    PoiOvermapData::DeleteInstance();
    EXPECT_FALSE(PoiOvermapData::Instance());
    ServiceSlot<IStartUpServices>::Clear();
}

} // namespace
