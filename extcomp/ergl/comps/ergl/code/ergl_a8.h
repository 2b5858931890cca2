#pragma once
// The alpha bitmap, pixel format 2: one byte of coverage or opacity per pixel (255 = opaque),
// pitch width. Cleared, filled, blitted and stretched into from RGB32 and A8 sources; draws
// debug-font characters but no lines, polygons or dots.
#include <cstdint>

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"

class eRGL_BitmapA8 : public eRGL_Bitmap {
public:
    // Without memory the owner's instance allocates it (none with the external flag); the
    // destructor hands it back, which frees nothing for external memory.
    eRGL_BitmapA8(eRGL_Screen* owner, uint32_t width, uint32_t height, bool external, void* memory);
    ~eRGL_BitmapA8() override;

    void* Lock() override;
    void Unlock(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    // An RGB32 source gives its blue byte, an A8 source its byte.
    void Blit(eRGL_Bitmap* source, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY, int32_t x,
              int32_t y, uint32_t flags, uint8_t alpha) override;
    void BlitAlpha(eRGL_Bitmap* source, eRGL_Bitmap* alphaBitmap, int32_t width, int32_t height, int32_t sourceX,
                   int32_t sourceY, int32_t x, int32_t y, uint32_t flags, uint8_t alpha) override;
    void BlitColor(eRGL_Bitmap* alphaSource, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY, int32_t x,
                   int32_t y, uint32_t colour, uint32_t flags, uint8_t alpha) override;
    // An RGB32 source gives (R + 2G + B) / 4 of its sample.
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
    void DrawDot(int32_t x, int32_t y, int32_t radius, uint32_t colour, uint32_t flags) override;
    // The low 8 bits of the value.
    void Clear(uint32_t value) override;
    void FillRect(int32_t width, int32_t height, int32_t x, int32_t y, uint32_t value, uint32_t flags) override;
    // Grey level (r + 2g + b) / 4.
    uint32_t MakeColor(uint32_t red, uint32_t green, uint32_t blue) override;
    // The size and clip stay within the memory the bitmap was made with.
    void SetViewport(uint32_t width, uint32_t height, int32_t nearZ, int32_t farZ, int32_t fovX, int32_t fovY) override;
    int32_t DrawChar(char character, int32_t x, int32_t y, uint32_t value) override;
    void DrawPolygonStrided(void* points, uint32_t count, uint32_t stride, uint32_t flags, uint32_t colour) override;

private:
    uint32_t memoryWidth_;
    uint32_t memoryHeight_;
    eRGL_Instance* instance_;
};
