#pragma once
// The map view manager, as far as the settings use it.
#include <string>
#include <vector>

class IMapViewManager {
public:
    virtual ~IMapViewManager() = default;
    virtual void ApplyAutoZoomSettings() = 0;
    virtual void LoadSchematicSettings() = 0;
    // The paths of the installed maps (refresh: look at the map folders again); none here.
    virtual std::vector<std::wstring> GetMapList(bool /*refresh*/) { return {}; }
    // The name the map page shows for a map path; the path itself here.
    virtual std::wstring GetMapDisplayName(const std::wstring& path) { return path; }
    // The map hides the POI categories the settings name.
    virtual void ApplyPoiVisibility() {}
    virtual void SelectMapByPath(const std::wstring& /*path*/) {}
};
