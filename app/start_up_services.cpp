#include "app/start_up_services.h"

#include <memory>

#include "app/dynamic_images.h"
#include "app/mapscreen/screen_blit.h"
#include "base/service_slot.h"
#include "extcomp/ergl/comps/ergl/code/ergl_lock.h"
#include "navmgmt/start/start_up.h"
#include "poi/poi_overmap_data.h"
#include "poi/poi_picture_loader.h"

namespace {

// Decodes onto the screen of the wrapper current at each load, not the one of the start: a
// resolution change deletes the wrapper with its screen, and does so under the draw lock that
// the load holds as well. Without the library's wrapper nothing is decoded.
class CurrentScreenPictureLoader : public IPoiPictureLoader {
public:
    six::RefCntPtr<PoiPicture> LoadImageThreadsafe(CFileBase* file) override
    {
        eRGL_DrawGuard draw(eRGL_DrawLock());
        return ErimgPictureLoader(CurrentLibraryScreen()).LoadImageThreadsafe(file);
    }
};

class FrameStartUpServices : public IStartUpServices {
public:
    void CreatePoiOvermapData() override
    {
        PoiOvermapData::CreateInstance(std::make_shared<CurrentScreenPictureLoader>(), GetDynamicImages());
    }
};

} // namespace

void InstallStartUpServices()
{
    ServiceSlot<IStartUpServices>::InstallObject(std::make_shared<FrameStartUpServices>());
}
