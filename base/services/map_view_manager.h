#pragma once
// The map view manager, as far as the settings use it.
class IMapViewManager {
public:
    virtual ~IMapViewManager() = default;
    virtual void ApplyAutoZoomSettings() = 0;
    virtual void LoadSchematicSettings() = 0;
};
