#pragma once
// The frame canvas: the picture one map view is drawn into, with its view, renderer and map
// layer, and the operations the map drawing clients and overlays draw with after the map.
// Clients know it as the frame's drawing surface and as the map draw context; both names
// stay (DrawPicture / DrawBitmap, SetPenColour / SetColour). Points on the screen are in
// hundredths of a pixel, world points map coordinates.
//
// One screen is drawn by one thread at a time: whoever draws a frame or reads the finished
// picture holds the surface's lock. Surfaces drawn by different threads share no drawing state.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "base/geo.h"
#include "base/ref_cnt_ptr.h"
#include "mapstyle/bitmap_context.h"

class MapLayer;
class MapLayerImpl;
class MapRendererImpl;
class MapViewTransformImpl;

class DrawingSurface {
public:
    // Empty (IsValid false) when the picture cannot be made.
    DrawingSurface(int32_t width, int32_t height, const IntPoint& centre, float scale);
    ~DrawingSurface();
    DrawingSurface(const DrawingSurface&) = delete;
    DrawingSurface& operator=(const DrawingSurface&) = delete;

    bool IsValid() const { return static_cast<bool>(picture_); }
    // A new picture of that size; the old one goes (holders of it keep theirs). False when it
    // cannot be made; the surface is empty then.
    bool Resize(int32_t width, int32_t height);
    std::mutex& GetLock() { return lock_; }
    // Exchanges the picture drawn into with another of the same size (the frame hand-over:
    // the finished picture goes out, the spare one is drawn next). False, nothing exchanged,
    // when the other is empty or of another size. Under the surface's lock.
    bool SwapPicture(IBitmapContextFPtr& other);

    MapViewTransformImpl& GetView() { return *view_; }
    MapRendererImpl& GetRenderer() { return *renderer_; }
    // What the map drawer draws into.
    six::IntfPtr<MapLayer> GetLayer();
    MapLayerImpl& GetMapLayer() { return *layer_; }
    // The picture (empty for an empty surface).
    IBitmapContextFPtr GetBitmap() const { return picture_; }
    int32_t GetWidth() const;
    int32_t GetHeight() const;

    bool IsPerspective();
    // Whether the world point is shown on the screen.
    bool IsVisible(const IntPoint& world);
    // flags as the renderer's MapToScreen; false when the point cannot be shown.
    bool WorldToScreen(const IntPoint& world, IntPoint& screen, uint32_t flags);
    IntPoint ScreenToWorld(const IntPoint& screen);
    // The picture centred on the screen point; flags are not used.
    bool DrawPicture(const IntPoint& screen, const IBitmapContextFPtr& picture, uint32_t flags);
    bool DrawPictureAt(const IntPoint& world, const IBitmapContextFPtr& picture);
    // 0x00BBGGRR.
    void SetPenColour(uint32_t colour);
    void SetPenWidth(int32_t width);
    // Between two screen points; the style's bits are the renderer's draw flags (36 draws
    // anti-aliased).
    bool DrawLine(const IntPoint& start, const IntPoint& end, uint32_t style);

    // The map draw context's names of the same operations.
    IntPoint ScreenToGeo(const IntPoint& screen) { return ScreenToWorld(screen); }
    bool GeoToScreen(const IntPoint& world, IntPoint& screen) { return WorldToScreen(world, screen, 0); }
    bool IsScreenPointVisible(const IntPoint& screen) const;
    bool DrawBitmap(const IntPoint& screen, const IBitmapContextFPtr& picture)
    {
        return DrawPicture(screen, picture, 0);
    }
    void SetColour(uint32_t colour) { SetPenColour(colour); }

    // The second drawing setting: the outline colour (0x00BBGGRR, black at first) around
    // texts and symbols, so that they stay readable on any part of the map.
    void SetOutlineColour(uint32_t colour) { outline_ = colour; }
    // Where the text's box lies against the point, as on a numeric keypad: 7 top left, 8 top
    // centre (the text hangs centred below the point), 5 centred, 2 bottom centre, 3 bottom
    // right... Any other code is taken as 7.
    static constexpr int32_t kAlignTopCentre = 8;
    // In the pen colour with a one-pixel outline, in the map labels' normal font. False for an
    // empty surface or text.
    bool DrawText(const IntPoint& screen, const std::wstring& text, int32_t alignment);
    // A dot of the radius (pixels) in the pen colour ringed by the outline colour at the world
    // point; flags as the renderer's dots (36 anti-aliased). False when the point is not shown.
    bool DrawSymbol(const IntPoint& world, int32_t radius, uint32_t flags);
    // The flag byte handed on with the frame to map object providers: 1 while the frame is drawn
    // in perspective (the view's corners then bound a trapezoid seen at a slant), else 0.
    uint8_t GetViewFlag() { return IsPerspective() ? 1 : 0; }

private:
    std::mutex lock_;
    IBitmapContextFPtr picture_;
    std::unique_ptr<MapViewTransformImpl> view_;
    std::unique_ptr<MapRendererImpl> renderer_;
    six::RefCntPtr<MapLayerImpl> layer_;
    uint32_t colour_ = 0;
    uint32_t outline_ = 0;
};
