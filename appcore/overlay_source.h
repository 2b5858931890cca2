#pragma once
// What the map overlays read besides the frame: settings values, pictures by name from the
// screen-size picture folder, the route plan and the current lanes. The application's form
// reads the settings store, the POI image store, the session state and Routing; tests hand
// in their own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/ref_cnt_ptr.h"
#include "navilib/routing_impl.h"

class IRouteManager;
class PoiPicture;

class IOverlaySource {
public:
    virtual ~IOverlaySource() = default;
    // Settings documents as the settings store numbers them; false when the value is missing.
    virtual bool GetString(int32_t document, const std::wstring& key, std::wstring& out) = 0;
    virtual bool GetStringList(int32_t document, const std::wstring& key, std::vector<std::wstring>& out) = 0;
    virtual bool GetInt(int32_t document, const std::wstring& key, int32_t& out) = 0;
    // The cached picture of the name under the screen-size picture folder; empty when it
    // cannot be loaded.
    virtual six::RefCntPtr<PoiPicture> LoadPicture(const std::wstring& name) = 0;
    virtual std::shared_ptr<IRouteManager> GetRouteManager() = 0;
    // The lanes of the last advice; false when there are none.
    virtual bool GetLaneInfo(std::vector<RoutingLane>& out) = 0;
};

std::shared_ptr<IOverlaySource> CreateAppOverlaySource();
