#pragma once
// The abstract drawing surface that every bitmap and every screen implements. Sizes and
// positions of blits, fills and text are integer pixels; points of lines, polygons and dots
// are 16.16. Bitmaps are made by a screen and reach render states and the library instance
// through it.
#include <cstdint>

#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_math.h"
#include "extcomp/ergl/comps/ergl/code/ergl_renderstate.h"

class eRGL_Primitive;
class eRGL_Screen;

// Inclusive pixel rectangle.
struct eRGL_ClipRect {
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
};

class eRGL_Bitmap {
public:
    // Format 0, no screen, unlocked, clip (0, 0, width - 1, height - 1); a bitmap with a size
    // gets the default projection (aspect 1, unit scales, near 1 (raised to 2), far 5000,
    // 90 degrees).
    eRGL_Bitmap(uint32_t width, uint32_t height, bool externalMemory);
    eRGL_Bitmap(const eRGL_Bitmap&) = delete;
    eRGL_Bitmap& operator=(const eRGL_Bitmap&) = delete;

    // Deletes the object (made with new).
    virtual void Release();
    // Bitmap classes report "bitmap already locked" on a second lock.
    virtual void* Lock() = 0;
    // The changed area is informational; no bitmap of the library uses it.
    virtual void Unlock(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;

    // Not drawn by the base: each reports its " ... not implemented" text.
    virtual void Blit(eRGL_Bitmap* source, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY, int32_t x,
                      int32_t y, uint32_t flags, uint8_t alpha);
    virtual void BlitAlpha(eRGL_Bitmap* source, eRGL_Bitmap* alphaBitmap, int32_t width, int32_t height,
                           int32_t sourceX, int32_t sourceY, int32_t x, int32_t y, uint32_t flags, uint8_t alpha);
    virtual void BlitColor(eRGL_Bitmap* alphaSource, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY,
                           int32_t x, int32_t y, uint32_t colour, uint32_t flags, uint8_t alpha);
    virtual void Stretchblit(eRGL_Bitmap* source, int32_t sourceWidth, int32_t sourceHeight, int32_t sourceX,
                             int32_t sourceY, int32_t width, int32_t height, int32_t x, int32_t y, uint32_t flags,
                             uint8_t alpha);
    virtual void StretchblitAlpha(eRGL_Bitmap* source, eRGL_Bitmap* alphaBitmap, int32_t sourceWidth,
                                  int32_t sourceHeight, int32_t sourceX, int32_t sourceY, int32_t width, int32_t height,
                                  int32_t x, int32_t y, uint32_t flags, uint8_t alpha);
    virtual void StretchblitColor(eRGL_Bitmap* alphaSource, int32_t sourceWidth, int32_t sourceHeight, int32_t sourceX,
                                  int32_t sourceY, int32_t width, int32_t height, int32_t x, int32_t y, uint32_t colour,
                                  uint32_t flags, uint8_t alpha);
    // x, y (destination), angle (radians), zooms and pivot (fraction of the source
    // rectangle) are 16.16.
    virtual void Rotblit(eRGL_Bitmap* source, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY,
                         int32_t x, int32_t y, int32_t angle, uint32_t flags, int32_t zoomX, int32_t zoomY,
                         int32_t pivotX, int32_t pivotY, uint8_t alpha);
    virtual void RotblitAlpha(eRGL_Bitmap* source, eRGL_Bitmap* alphaBitmap, int32_t width, int32_t height,
                              int32_t sourceX, int32_t sourceY, int32_t x, int32_t y, int32_t angle, uint32_t flags,
                              int32_t zoomX, int32_t zoomY, int32_t pivotX, int32_t pivotY, uint8_t alpha);
    virtual void RotblitColor(eRGL_Bitmap* alphaSource, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY,
                              int32_t x, int32_t y, uint32_t colour, int32_t angle, uint32_t flags, int32_t zoomX,
                              int32_t zoomY, int32_t pivotX, int32_t pivotY, uint8_t alpha);

    // End width 0 = start width.
    virtual void DrawLine(const eRGL_Vec2& from, const eRGL_Vec2& to, uint32_t colour, uint32_t flags,
                          int32_t startWidth, int32_t endWidth) = 0;
    // Points 8 bytes apart; the fill may move them (outline growth).
    virtual void DrawPolygon(eRGL_Vec2* points, uint32_t count, uint32_t colour, uint32_t flags) = 0;
    // Primitive drawing (ergl_primdraw.h): positions through a 3x3 matrix and translation,
    // then projected; through a 2x2 matrix, drawn flat; or as the primitive holds them.
    virtual void DrawPrimitive(eRGL_Primitive* primitive, const eRGL_Mat3& matrix, const eRGL_Vec3& translation,
                               uint32_t flags);
    virtual void DrawPrimitive2D(eRGL_Primitive* primitive, const eRGL_Mat2& matrix, const eRGL_Vec2& translation,
                                 uint32_t flags);
    virtual void DrawPreparedPrimitive(eRGL_Primitive* primitive, uint32_t flags);
    // Reports "DrawDot not implemented" in the base.
    virtual void DrawDot(int32_t x, int32_t y, int32_t radius, uint32_t colour, uint32_t flags);
    // Every pixel, ignoring the clip rectangle.
    virtual void Clear(uint32_t colour) = 0;
    virtual void FillRect(int32_t width, int32_t height, int32_t x, int32_t y, uint32_t colour, uint32_t flags) = 0;
    // Corners compared unsigned: past-the-edge (or negative) right/bottom becomes the last
    // pixel, a left/top at or beyond right/bottom collapses onto it.
    virtual void SetClipRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    virtual void SetProperty(uint32_t identifier, uint32_t value);
    virtual uint32_t GetProperty(uint32_t identifier);
    // 0x00RRGGBB to the native colour: MakeColor of its three bytes.
    virtual uint32_t ColorFromRGB(uint32_t rgb);
    virtual uint32_t MakeColor(uint32_t red, uint32_t green, uint32_t blue);
    // All 16.16; fieldOfView in degrees.
    virtual void SetProjection(int32_t aspect, const eRGL_Vec2& scale, const eRGL_Vec2& centre, int32_t nearZ,
                               int32_t farZ, int32_t fieldOfView);
    // Debug font text, colour 0x00RRGGBB. Tab goes to the next multiple of 64, line feed
    // down 10 pixels, space 4; a character without glyph advances 1.
    virtual void DrawText(const char* text, int32_t x, int32_t y, uint32_t colour);
    // y is not used; a character without glyph advances 0 here.
    virtual void MeasureText(const char* text, int32_t x, int32_t y, int32_t& width, int32_t& height);
    virtual eRGL_Screen* GetScreen();
    // Changes the width and height fields only, never the pixel memory.
    virtual void SetViewport(uint32_t width, uint32_t height, int32_t nearZ, int32_t farZ, int32_t fovX, int32_t fovY);
    virtual ~eRGL_Bitmap();
    // Advance in pixels; the base draws nothing and answers 0.
    virtual int32_t DrawChar(char character, int32_t x, int32_t y, uint32_t colour);
    // The base draws nothing.
    virtual void DrawPolygonStrided(void* points, uint32_t count, uint32_t stride, uint32_t flags, uint32_t colour);

    // Sets the owning screen and its render-state block together (a screen passes itself).
    void AttachScreen(eRGL_Screen* owner, eRGL_RenderState* states);
    // The owning screen's render states; none while no screen owns the bitmap.
    eRGL_RenderState* RenderStates() const { return renderStates; }

    // Fill clipping against the clip rectangle; shrinks the rectangle in place and answers
    // whether anything is left.
    bool ClipFill(int32_t& width, int32_t& height, int32_t& x, int32_t& y) const;
    // Blit clipping against the source size and this clip rectangle; when nothing is left
    // the width and height become 0. A rectangle touching the clip's outer edge from
    // outside survives with a width or height of 0.
    bool ClipBlit(const eRGL_Bitmap& source, int32_t& width, int32_t& height, int32_t& sourceX, int32_t& sourceY,
                  int32_t& x, int32_t& y) const;

    eRGL_PixelFormat format = 0;
    uint32_t width;
    uint32_t height;
    eRGL_Screen* screen = nullptr;
    eRGL_RenderState* renderStates = nullptr; // block of the owning screen
    void* pixels = nullptr;                   // row 0
    int32_t pitch = 0;                        // bytes from one row to the next
    bool locked = false;
    bool externalMemory;    // pixel memory belongs to someone else
    eRGL_Mat3 projection{}; // only the diagonal is ever non-zero
    eRGL_ClipRect clip;
    // Projection parameters, 16.16 (fieldOfView in degrees).
    int32_t aspect = 0;
    int32_t nearZ = 0;
    int32_t farZ = 0;
    int32_t fieldOfView = 0;
    eRGL_Vec2 centre{};
    eRGL_Vec2 scale{};
    eRGL_Vec2 origin{};

protected:
    // The drawing operations of the bitmap classes require a lock; this reports otherwise.
    void AssertLocked(const char* source, int32_t line) const;

private:
    void ApplyProjection(int32_t aspect, const eRGL_Vec2& scale, const eRGL_Vec2& centre, int32_t nearZ, int32_t farZ,
                         int32_t fieldOfView);
};
