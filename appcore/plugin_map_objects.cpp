/*
 * Draws the add-on module's map objects over one map frame. Draw takes the view rectangle and the
 * scale from the map control and passes them to DrawObjects. That method describes the view to the
 * module, then walks the resulting list record by record. A record is turned into a screen
 * position first and tested for scale and visibility; its picture is looked up only after that.
 * The list is filled before its iterator is taken, and an object that fails a step is skipped
 * without ending the walk.
 */
#include "appcore/plugin_map_objects.h"

#include <cmath>
#include <string>

#include "appcore/plugin_module.h"
#include "appcore/plugin_records.h"
#include "mapview/drawing_surface.h"
#include "navilib/map_control_impl.h"
#include "poi/poi_overmap_data.h"
#include "poi/poi_picture_loader.h"
#include "platform/text.h"

namespace {

int32_t ToMicroDegrees(double degrees)
{
    const double micro = std::round(degrees * 1e6);
    // Written as a negated range test so that NaN, which fails both comparisons, gives 0 as well;
    // converting it or an out-of-range value to int32_t would be undefined.
    if (!(micro > -2147483648.0 && micro < 2147483647.0))
        return 0;
    return static_cast<int32_t>(micro);
}

void PutCorner(double* out, const GeoPoint& point)
{
    out[0] = point.x;
    out[1] = point.y;
}

} // namespace

CPluginMapObjects::CPluginMapObjects(std::shared_ptr<CPluginModule> module) : module_(std::move(module)) {}

// Disconnecting comes first because the module and control pointers are released after this body,
// and a frame still being drawn would read them.
CPluginMapObjects::~CPluginMapObjects()
{
    // Frames call Draw on the drawing thread.
    DisconnectAll();
}

bool CPluginMapObjects::Draw(DrawingSurface& surface)
{
    if (!control_)
        return false;
    Rect view;
    control_->GetViewRect(view);
    return DrawObjects(surface, view, control_->GetScale());
}

bool CPluginMapObjects::DrawObjects(DrawingSurface& surface, const Rect& view, double scale)
{
    if (!module_)
        return false;
    // The context works in hundredths of a pixel.
    double corners[6];
    // Corners go top-left, top-right, bottom-right, the order the module's contract names. A right
    // edge at pixel 800 is asked for as 80000.
    PutCorner(&corners[0], MicroDegreesToDegrees(surface.ScreenToGeo(IntPoint{view.x1 * 100, view.y1 * 100})));
    PutCorner(&corners[2], MicroDegreesToDegrees(surface.ScreenToGeo(IntPoint{view.x2 * 100, view.y1 * 100})));
    PutCorner(&corners[4], MicroDegreesToDegrees(surface.ScreenToGeo(IntPoint{view.x2 * 100, view.y2 * 100})));
    // Unlike the corners, the size stays in whole pixels.
    const int32_t size[2] = {view.x2 - view.x1, view.y2 - view.y1};
    module_->fillMapObjectList(corners, size, surface.GetViewFlag());
    uint32_t iterator = module_->mapObjectListGetIterator();
    six::IntfPtr<IPoiImageStore> images = PoiOvermapData::Instance();
    uint8_t record[QX_OBJ_RECORD_SIZE];
    while (module_->mapObjectListGetNext(&iterator, record)) {
        const PluginMapObject object = DecodeMapObject(record);
        IntPoint at;
        // Both coordinates exactly 0 mark an object fixed to the screen; its offsets are not
        // applied.
        if (object.longitude == 0.0 && object.latitude == 0.0) {
            at = IntPoint{object.screenX * 100, object.screenY * 100};
        } else {
            const IntPoint world{ToMicroDegrees(object.longitude), ToMicroDegrees(object.latitude)};
            if (!surface.GeoToScreen(world, at))
                continue;
            at.x += object.offsetX * 100;
            at.y += object.offsetY * 100;
        }
        // Both ends of the range count as inside: with limits 10 and 50, an object shows at scale
        // 10 and at 50.
        if (scale < object.minScale || scale > object.maxScale || !surface.IsScreenPointVisible(at))
            continue;
        // One unit more than the name's room, always 0, so a name without its end stays bounded.
        uint16_t name[QX_OBJ_IMAGE_UNITS + 1] = {};
        uint32_t colour = 0;
        if (module_->objectListGetEntry(object.entry, name, &colour) != 1 || !images)
            continue;
        uint8_t nameBytes[2 * QX_OBJ_IMAGE_UNITS];
        for (size_t i = 0; i < QX_OBJ_IMAGE_UNITS; ++i) {
            nameBytes[2 * i] = static_cast<uint8_t>(name[i]);
            nameBytes[2 * i + 1] = static_cast<uint8_t>(name[i] >> 8);
        }
        const std::wstring imageName = plat::DecodeUtf16LEz(nameBytes, QX_OBJ_IMAGE_UNITS);
        if (imageName.empty())
            continue;
        six::RefCntPtr<PoiPicture> picture = images->GetImage(imageName);
        if (!picture || !picture->GetColour())
            continue;
        IBitmapContextFPtr bitmap = CreateIBitmapContext();
        if (!bitmap || !bitmap->AttachBitmap(picture->GetColour(), false))
            continue;
        // A picture with its own alpha is masked by it; otherwise the colour reported with the
        // entry becomes transparent.
        const bool ownMask = picture->GetAlpha() == nullptr;
        if (ownMask)
            bitmap->SetTransparentColor(colour);
        else
            bitmap->SetAlphaMask(picture->GetAlpha());
        surface.DrawBitmap(at, bitmap);
        surface.SetColour(0x00FFFFFF);
        surface.SetOutlineColour(0);
        // Half the picture's height plus a gap of 7 pixels: a height of 40 moves the text down 27
        // pixels, or 2700 units.
        at.y += (bitmap->GetHeight() / 2 + 7) * 100;
        surface.DrawText(at, object.text, DrawingSurface::kAlignTopCentre);
        // Replacing the mask releases it: only the one built from the colour is ours; the
        // picture's own mask is merely let go by Clear, since the bitmap is not owned.
        if (ownMask)
            bitmap->SetAlphaMask(nullptr);
        bitmap->Clear();
    }
    return true;
}
