#pragma once
// The add-on module's map objects, drawn on each map frame as a map drawing client: the module
// fills its list for the frame's view, and each object in its scale range and on the screen
// is drawn as its picture with its text below.
#include <memory>

#include "appcore/map_drawing_client.h"
#include "mapview/screen_rect.h"

class CPluginModule;
class MapControlImpl;

class CPluginMapObjects : public CMapDrawingClient {
public:
    explicit CPluginMapObjects(std::shared_ptr<CPluginModule> module);
    ~CPluginMapObjects() override;

    // The control whose view and scale the frames take; set before connecting.
    void SetMapControl(std::shared_ptr<MapControlImpl> control) { control_ = std::move(control); }
    bool Draw(DrawingSurface& surface) override;
    // view in pixels, scale in map units per pixel.
    bool DrawObjects(DrawingSurface& surface, const Rect& view, double scale);

private:
    std::shared_ptr<CPluginModule> module_;
    std::shared_ptr<MapControlImpl> control_;
};
