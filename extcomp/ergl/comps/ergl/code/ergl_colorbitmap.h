#pragma once
// What the two colour bitmaps share, for the pixel format Fmt (eRGL_RGB32 or eRGL_RGB565):
// lock, size and clip within the memory, and every drawing operation (checks of the lock, the
// mask type and the source format, then the format's loops). A derived class gives the pixel
// memory and takes it back.
#include <cstdint>

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_blend.h"

template <class Fmt> class eRGL_ColorBitmap : public eRGL_Bitmap {
public:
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
    // Rotation blits (ergl_rotate).
    void Rotblit(eRGL_Bitmap* source, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY, int32_t x,
                 int32_t y, int32_t angle, uint32_t flags, int32_t zoomX, int32_t zoomY, int32_t pivotX, int32_t pivotY,
                 uint8_t alpha) override;
    void RotblitAlpha(eRGL_Bitmap* source, eRGL_Bitmap* alphaBitmap, int32_t width, int32_t height, int32_t sourceX,
                      int32_t sourceY, int32_t x, int32_t y, int32_t angle, uint32_t flags, int32_t zoomX,
                      int32_t zoomY, int32_t pivotX, int32_t pivotY, uint8_t alpha) override;
    void RotblitColor(eRGL_Bitmap* alphaSource, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY,
                      int32_t x, int32_t y, uint32_t colour, int32_t angle, uint32_t flags, int32_t zoomX,
                      int32_t zoomY, int32_t pivotX, int32_t pivotY, uint8_t alpha) override;
    // The line entry (ergl_linedraw).
    void DrawLine(const eRGL_Vec2& from, const eRGL_Vec2& to, uint32_t colour, uint32_t flags, int32_t startWidth,
                  int32_t endWidth) override;
    // DrawPolygonStrided with stride 8.
    void DrawPolygon(eRGL_Vec2* points, uint32_t count, uint32_t colour, uint32_t flags) override;
    // The dot drawer (ergl_dot).
    void DrawDot(int32_t x, int32_t y, int32_t radius, uint32_t colour, uint32_t flags) override;
    // The RGB565 bitmap does not check the lock here.
    void Clear(uint32_t colour) override;
    void FillRect(int32_t width, int32_t height, int32_t x, int32_t y, uint32_t colour, uint32_t flags) override;
    uint32_t ColorFromRGB(uint32_t rgb) override;
    uint32_t MakeColor(uint32_t red, uint32_t green, uint32_t blue) override;
    // The size and clip stay within the memory the bitmap was made with.
    void SetViewport(uint32_t width, uint32_t height, int32_t nearZ, int32_t farZ, int32_t fovX, int32_t fovY) override;
    int32_t DrawChar(char character, int32_t x, int32_t y, uint32_t colour) override;
    // The polygon fill (ergl_polydraw).
    void DrawPolygonStrided(void* points, uint32_t count, uint32_t stride, uint32_t flags, uint32_t colour) override;

protected:
    // Attached to the owner's screen and render states, with the format and pitch of Fmt; no
    // pixels yet.
    eRGL_ColorBitmap(eRGL_Screen* owner, uint32_t width, uint32_t height, bool external);

private:
    uint32_t memoryWidth_;
    uint32_t memoryHeight_;
};

extern template class eRGL_ColorBitmap<eRGL_RGB32>;
extern template class eRGL_ColorBitmap<eRGL_RGB565>;
