#pragma once
// A screen: the drawing target in front of up to seven buffer bitmaps. It carries the
// render-state block of itself and every bitmap it makes, forwards drawing to its draw buffer
// and flips between draw and display buffers. The generic screen makes RGB32 and A8 bitmaps;
// the device screen (eRGL_DibScreen) adds the device RGB565 format.
#include <cstdint>

#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_renderstate.h"

// The record of render state 30: the texture coordinates at pixel (c, r) are
// u = uBase + c * duDx + r * duDy (v, w likewise), all 16.16.
struct eRGL_TextureGradients {
    int32_t uBase, duDx, duDy;
    int32_t vBase, dvDx, dvDy;
    int32_t wBase, dwDx, dwDy;
    // Level-0 size of the texture the values were computed for: the flat and 3D frames scale
    // with it, and changing the texture clears no render state.
    uint32_t textureWidth, textureHeight;
};

// Entries of a screen's buffer table; a screen holds fewer (at most 7).
constexpr uint32_t eRGL_SCREEN_BUFFER_TABLE = 8;
// Screen kind of the off-screen screens; the device screen shows other kinds in a window.
constexpr uint32_t eRGL_SCREEN_OFFSCREEN = 1;

namespace plat {
class Window;
}

class eRGL_LinePattern;
class eRGL_Primitive;
class eRGL_Texture;

class eRGL_Screen : public eRGL_Bitmap {
public:
    // The screen part without buffers; MakeOwnBuffers or AttachBuffers follows.
    eRGL_Screen(eRGL_Instance* instance, uint32_t kind, eRGL_PixelFormat format, uint32_t width, uint32_t height);
    ~eRGL_Screen() override;

    // Buffers of the screen's own format made by the generic CreateBitmap with memory from the
    // instance (a device format therefore gets none, after a report per buffer).
    void MakeOwnBuffers(uint32_t count);
    // Buffers over the caller's memory (count entries, each may be none) made by the virtual
    // CreateBitmap. A count of 8 or more makes the screen invalid.
    void AttachBuffers(uint32_t count, void* const* memory, bool external);

    // Locks the draw buffer and mirrors its pixels; none without a draw buffer.
    void* Lock() override;
    void Unlock(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void Blit(eRGL_Bitmap* source, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY, int32_t x,
              int32_t y, uint32_t flags, uint8_t alpha) override;
    void BlitAlpha(eRGL_Bitmap* source, eRGL_Bitmap* alphaBitmap, int32_t width, int32_t height, int32_t sourceX,
                   int32_t sourceY, int32_t x, int32_t y, uint32_t flags, uint8_t alpha) override;
    void BlitColor(eRGL_Bitmap* alphaSource, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY, int32_t x,
                   int32_t y, uint32_t colour, uint32_t flags, uint8_t alpha) override;
    void Stretchblit(eRGL_Bitmap* source, int32_t sourceWidth, int32_t sourceHeight, int32_t sourceX, int32_t sourceY,
                     int32_t width, int32_t height, int32_t x, int32_t y, uint32_t flags, uint8_t alpha) override;
    void StretchblitAlpha(eRGL_Bitmap* source, eRGL_Bitmap* alphaBitmap, int32_t sourceWidth, int32_t sourceHeight,
                          int32_t sourceX, int32_t sourceY, int32_t width, int32_t height, int32_t x, int32_t y,
                          uint32_t flags, uint8_t alpha) override;
    void StretchblitColor(eRGL_Bitmap* alphaSource, int32_t sourceWidth, int32_t sourceHeight, int32_t sourceX,
                          int32_t sourceY, int32_t width, int32_t height, int32_t x, int32_t y, uint32_t colour,
                          uint32_t flags, uint8_t alpha) override;
    void Rotblit(eRGL_Bitmap* source, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY, int32_t x,
                 int32_t y, int32_t angle, uint32_t flags, int32_t zoomX, int32_t zoomY, int32_t pivotX, int32_t pivotY,
                 uint8_t alpha) override;
    void RotblitAlpha(eRGL_Bitmap* source, eRGL_Bitmap* alphaBitmap, int32_t width, int32_t height, int32_t sourceX,
                      int32_t sourceY, int32_t x, int32_t y, int32_t angle, uint32_t flags, int32_t zoomX,
                      int32_t zoomY, int32_t pivotX, int32_t pivotY, uint8_t alpha) override;
    void RotblitColor(eRGL_Bitmap* alphaSource, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY,
                      int32_t x, int32_t y, uint32_t colour, int32_t angle, uint32_t flags, int32_t zoomX,
                      int32_t zoomY, int32_t pivotX, int32_t pivotY, uint8_t alpha) override;
    void DrawLine(const eRGL_Vec2& from, const eRGL_Vec2& to, uint32_t colour, uint32_t flags, int32_t startWidth,
                  int32_t endWidth) override;
    void DrawPolygon(eRGL_Vec2* points, uint32_t count, uint32_t colour, uint32_t flags) override;
    void DrawPrimitive(eRGL_Primitive* primitive, const eRGL_Mat3& matrix, const eRGL_Vec3& translation,
                       uint32_t flags) override;
    void DrawPrimitive2D(eRGL_Primitive* primitive, const eRGL_Mat2& matrix, const eRGL_Vec2& translation,
                         uint32_t flags) override;
    void DrawPreparedPrimitive(eRGL_Primitive* primitive, uint32_t flags) override;
    void DrawDot(int32_t x, int32_t y, int32_t radius, uint32_t colour, uint32_t flags) override;
    void Clear(uint32_t colour) override;
    void FillRect(int32_t width, int32_t height, int32_t x, int32_t y, uint32_t colour, uint32_t flags) override;
    // The screen's own clip, then every buffer's.
    void SetClipRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override;
    void SetProperty(uint32_t identifier, uint32_t value) override;
    uint32_t GetProperty(uint32_t identifier) override;
    uint32_t ColorFromRGB(uint32_t rgb) override;
    uint32_t MakeColor(uint32_t red, uint32_t green, uint32_t blue) override;
    // The screen itself, then every buffer.
    void SetProjection(int32_t aspect, const eRGL_Vec2& scale, const eRGL_Vec2& centre, int32_t nearZ, int32_t farZ,
                       int32_t fieldOfView) override;
    void DrawText(const char* text, int32_t x, int32_t y, uint32_t colour) override;
    void SetViewport(uint32_t width, uint32_t height, int32_t nearZ, int32_t farZ, int32_t fovX, int32_t fovY) override;

    // Format 1 (RGB32) and 2 (A8), owned by this screen; memory none: from the instance.
    // Formats 3 and 4 are reported; others give none.
    virtual eRGL_Bitmap* CreateBitmap(eRGL_PixelFormat format, uint32_t width, uint32_t height, bool external,
                                      void* memory);
    // Levels 0 to lastLevel, each width x height made by CreateBitmap; none when the texture
    // is not valid (after its report). The caller deletes the texture.
    virtual eRGL_Texture* CreateTexture(eRGL_PixelFormat format, uint32_t width, uint32_t height, uint32_t lastLevel);
    // The colour ramp of count 0x00RRGGBB key colours in the native colours of the target (none:
    // this screen). None after a report without key colours. The caller deletes the pattern.
    virtual eRGL_LinePattern* CreateLinePattern(const uint32_t* colours, uint32_t count, eRGL_Bitmap* target);
    // A primitive of the format word (ergl_primitive.h) for vertexCount vertices, remembering this
    // screen; the caller releases it (eRGL_ReleasePrimitive). None without memory.
    virtual eRGL_Primitive* CreatePrimitive(uint32_t format, uint32_t vertexCount);
    eRGL_Bitmap* GetDrawBuffer() const;
    eRGL_Bitmap* GetDisplayBuffer() const;
    // An index at or beyond the count is reported ("illegal bufferindex %d") and changes
    // nothing (GetBuffer answers none).
    eRGL_Bitmap* GetBuffer(uint32_t index) const;
    virtual void SetDisplayBuffer(uint32_t index);
    void SetDrawBuffer(uint32_t index);
    // Both indexes move on by one, wrapping at the count; the argument is not used.
    void Flip(uint32_t unused = 0);
    // Mirrors the bitmap's pixels, pitch and locked flag (none: no pixels).
    virtual void TakeOverBuffer(const eRGL_Bitmap* bitmap);

    uint32_t Kind() const { return kind_; }
    uint32_t BufferCount() const { return bufferCount_; }
    uint32_t DrawIndex() const { return drawIndex_; }
    uint32_t DisplayIndex() const { return displayIndex_; }
    bool IsValid() const { return valid_; }
    eRGL_Instance* Instance() const { return instance_; }

protected:
    // Reports each buffer that could not be made; then buffer 0 is drawn, the last shown.
    void FinishBuffers();

    eRGL_RenderState states_;
    uint32_t kind_;
    eRGL_Bitmap* buffers_[eRGL_SCREEN_BUFFER_TABLE] = {};
    uint32_t bufferCount_ = 0;
    uint32_t displayIndex_ = 0;
    uint32_t drawIndex_ = 0;
    bool valid_ = true;
    eRGL_Instance* instance_;
    eRGL_TextureGradients* gradients_ = nullptr;
};

// The device screen: also makes device RGB565 bitmaps (format 6). A window screen (one over a
// platform window's surface, kind other than off-screen) presents its display buffer to the
// window whenever the display buffer is set, and so on every flip.
class eRGL_DibScreen : public eRGL_Screen {
public:
    using eRGL_Screen::eRGL_Screen;

    eRGL_Bitmap* CreateBitmap(eRGL_PixelFormat format, uint32_t width, uint32_t height, bool external,
                              void* memory) override;
    void SetDisplayBuffer(uint32_t index) override;
    // One buffer over the window's surface; the screen becomes a window screen (kind 0).
    void AttachWindow(plat::Window& window);

private:
    plat::Window* window_ = nullptr;
};

// The instance whose memory a bitmap of this owner uses: the owner's, or the current one.
eRGL_Instance* eRGL_ScreenInstance(const eRGL_Screen* owner);
