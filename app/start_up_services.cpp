#include "app/start_up_services.h"

#include <memory>

#include "app/dynamic_images.h"
#include "app/mapscreen/screen_blit.h"
#include "base/service_slot.h"
#include "navmgmt/start/start_up.h"
#include "poi/poi_overmap_data.h"
#include "poi/poi_picture_loader.h"

namespace {

class FrameStartUpServices : public IStartUpServices {
public:
    void CreatePoiOvermapData() override
    {
        // The screen of the wrapper the interface made before its first command; without the
        // library's wrapper the store decodes nothing.
        PoiOvermapData::CreateInstance(std::make_shared<ErimgPictureLoader>(CurrentLibraryScreen()),
                                       GetDynamicImages());
    }
};

} // namespace

void InstallStartUpServices()
{
    ServiceSlot<IStartUpServices>::InstallObject(std::make_shared<FrameStartUpServices>());
}
