#pragma once
// The map view's drawing context of one frame, as the map drawer and the map styles use it.
// The map view implements it; the types it names belong to the map styles (mapstyle/) and
// are only named here.
#include <cstdint>
#include <string>
#include <vector>

#include "base/geo.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/style_holder.h"

class CMapRenderer;
class IBitmapContext;
class INameReader;
class LineBatcher;
class MapStylePainter;
class MapViewTransform;
class eRGL_Primitive;
class eRGL_Screen;
struct FontItem;

class MapLayer {
public:
    virtual ~MapLayer() = default;
    // The map control's drawing state; the map drawer keeps it to clear its caches.
    virtual StyleHolderPtr GetStyleHolder() = 0;
    // Called with 0 after the map and before the overmaps are drawn over it.
    virtual void PrepareOvermapPass(int32_t value) = 0;

    // The frame, in the order the drawing pass calls them.
    virtual void SetDayMode(bool day) = 0;
    virtual void BeginMap() = 0;
    virtual void SetSkyPicture(const six::RefCntPtr<IBitmapContext>& picture) = 0;
    virtual void DrawSky() = 0;
    virtual void EndMap() = 0;
    // Assumed protocol: called after pass 0 and pass 1 of each draw class with whether the
    // pass is complete, so the layer can flush what it batched for the pass (lines, labels).
    virtual void ClassPassDone(int32_t pass, bool complete) = 0;
    // The data set's names that labels are looked up in; none while no data set is open.
    virtual void SetNameSource(INameReader* names) = 0;
    virtual void SetPainter(MapStylePainter* painter) = 0;
    virtual MapStylePainter* GetPainter() = 0;
    // Whether the layer still has to fill its background (false once an overview map did).
    virtual void SetBackground(bool fill) = 0;
    virtual MapViewTransform* GetView() = 0;
    // Map units per pixel.
    virtual float GetScale() = 0;
    virtual const StyleHolder::Options& GetDrawOptions() = 0;
    // Screen rectangle in pixels; top < bottom on the screen (top holds the smaller row).
    virtual IntRect GetViewRect() = 0;
    virtual CMapRenderer* GetRenderer() = 0;
    virtual CMapRenderer* GetLandmarkRenderer() = 0;

    // Labels: segments are two screen points in hundredths of a pixel.
    virtual void AddLineLabel(int32_t label, const IntPoint* segment, int32_t count, uint16_t typeId) = 0;
    // Looks the label's text up, puts it first in texts and offers the label to the label
    // placement, whose removed texts follow in the list; true when placed. blocked tells
    // whether a label of the same text stood in the way.
    virtual bool AddPointLabel(int32_t label, const IntPoint& position, int32_t offset, uint16_t typeId,
                               const FontItem* font, uint32_t textColour, uint32_t outlineColour,
                               std::vector<std::wstring>& texts, bool& blocked) = 0;
    virtual void AddRoadLabel(int32_t label, const IntPoint* segment, int32_t count, int32_t labelKind,
                              uint16_t typeId) = 0;
    // The line batcher of the drawing state; none while the layer has no batcher.
    virtual LineBatcher* GetLineBatcher() = 0;
    // The library screen whose render states the drawing uses.
    virtual eRGL_Screen* GetScreen() = 0;
    virtual eRGL_Primitive* GetPrimitive() = 0;
    // The device context of the system's layers has no counterpart here: labels and overlays
    // draw through the library screen.
};
