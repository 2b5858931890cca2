/*
 * Answers the overlays' reads from the application's live services. Each call looks its service up
 * again and keeps nothing between calls, so a service that is missing now fails just that read,
 * with false or an empty pointer, and a later read can succeed. The object has no fields of its
 * own.
 */
#include "appcore/overlay_source.h"

#include "appcore/nav_session_state.h"
#include "base/settings_manager.h"
#include "navilib/navilib_core_impl.h"
#include "poi/poi_overmap_data.h"

namespace {

class AppOverlaySource : public IOverlaySource {
public:
    bool GetString(int32_t document, const std::wstring& key, std::wstring& out) override
    {
        six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance();
        return settings && settings->GetString(document, key.c_str(), out);
    }
    bool GetStringList(int32_t document, const std::wstring& key, std::vector<std::wstring>& out) override
    {
        six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance();
        return settings && settings->GetStringList(document, key.c_str(), out);
    }
    bool GetInt(int32_t document, const std::wstring& key, int32_t& out) override
    {
        six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance();
        return settings && settings->GetInt(document, key.c_str(), out);
    }
    six::RefCntPtr<PoiPicture> LoadPicture(const std::wstring& name) override
    {
        six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance();
        six::IntfPtr<IPoiImageStore> images = PoiOvermapData::Instance();
        // An empty name would ask the image store for the folder path itself. The name is appended
        // to the path without a separator.
        if (!settings || !images || name.empty())
            return {};
        return images->GetImage(settings->GetPictureDataPath() + name);
    }
    std::shared_ptr<IRouteManager> GetRouteManager() override
    {
        std::shared_ptr<CNavSessionState> state = CNavSessionState::Instance();
        return state ? state->GetRouteManager() : nullptr;
    }
    bool GetLaneInfo(std::vector<RoutingLane>& out) override
    {
        if (!IsNaviLibCoreCreated())
            return false;
        six::RefCntPtr<NaviLibCoreImpl> core = GetNaviLibCoreImpl();
        if (!core)
            return false;
        six::RefCntPtr<ICoreRouting> routing = core->GetRouting(false);
        // The lanes are read through IRouting, so a routing object of another type yields false
        // like a missing one. The counted pointer above keeps the object alive while the raw
        // pointer is used.
        auto* full = dynamic_cast<IRouting*>(routing.Get());
        return full && full->GetLaneInfo(out);
    }
};

} // namespace

std::shared_ptr<IOverlaySource> CreateAppOverlaySource()
{
    return std::make_shared<AppOverlaySource>();
}
