/*
 * Implements the drawing operations of both colour bitmaps once, as a template over the pixel
 * format, and instantiates it for RGB32 and RGB565. A blit, stretch or rotation checks the lock
 * and any mask type, swaps its bitmaps for the ones that hold the pixels, and then calls the
 * format's pixel loops. A failed lock or mask type check only prints a line, while a bitmap
 * without pixels or a source in a refused format ends the operation. Lines, polygons, dots and
 * characters go to their drawers without these checks. Name and line number of a report come from
 * a table per format.
 */
#include "extcomp/ergl/comps/ergl/code/ergl_colorbitmap.h"

#include <type_traits>

#include "extcomp/ergl/comps/ergl/code/ergl_blit.h"
#include "extcomp/ergl/comps/ergl/code/ergl_debug.h"
#include "extcomp/ergl/comps/ergl/code/ergl_dot.h"
#include "extcomp/ergl/comps/ergl/code/ergl_linedraw.h"
#include "extcomp/ergl/comps/ergl/code/ergl_polydraw.h"
#include "extcomp/ergl/comps/ergl/code/ergl_rotate.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/ergl/comps/ergl/code/ergl_stretch.h"

namespace {

// Report lines of one operation's checks; 0 where it has no such check.
struct Checks {
    int32_t locked;
    int32_t type;   // the alpha bitmap or mask is A8
    int32_t format; // the destination reads the source's format
};

// Where each class's reports come from, and the text a stretch or rotation gives a source it
// does not read (plain blits always say "blit not supported").
struct Reports {
    const char* source;
    int32_t lock;
    Checks blit, blitAlpha, blitColor;
    Checks stretch, stretchAlpha, stretchColor;
    Checks rotate, rotateAlpha, rotateColor;
    int32_t clearLocked; // 0: Clear does not check the lock
    int32_t fillLocked;
    const char* scaledRefusal;
};

// The initialiser is positional: the groups follow the order of Reports and each triple reads
// locked, type, format. Blit has {67, 0, 98}: no mask to check, and a refused source prints
// "ergl_bitmaprgb32(98) Assert: blit not supported". The numbers are fixed labels and do not
// follow the lines of this file.
constexpr Reports kReportsRGB32{"ergl_bitmaprgb32",
                                51,
                                {67, 0, 98},
                                {108, 109, 134},
                                {145, 146, 0}, // blits
                                {163, 0, 184},
                                {195, 196, 219},
                                {231, 232, 0}, // stretches
                                {253, 0, 262},
                                {271, 272, 282},
                                {293, 294, 0}, // rotations
                                326,
                                344,
                                "blit not supported"};
// Two entries change behaviour or text, not just numbers: clearLocked is 0, so Clear skips its
// lock check, and a refused stretch or rotation prints a text of its own.
constexpr Reports kReportsRGB565{"ergl_pocket_bitmap565",
                                 57,
                                 {73, 0, 116},
                                 {124, 125, 158},
                                 {165, 166, 0},
                                 {181, 0, 220},
                                 {229, 230, 268},
                                 {280, 281, 0},
                                 {302, 0, 311},
                                 {322, 323, 333},
                                 {346, 347, 0},
                                 0,
                                 465,
                                 "stretchblit not supported"};

template <class Fmt> constexpr const Reports& ReportsOf()
{
    // Any format other than RGB32 takes the else branch, so a further format would report under
    // RGB565's name and lines until it gets a table and a branch here.
    if constexpr (std::is_same_v<Fmt, eRGL_RGB32>)
        return kReportsRGB32;
    else
        return kReportsRGB565;
}

bool IsA8(const eRGL_Bitmap* bitmap)
{
    // A null mask counts as the wrong type, so it is reported by AssertMaskType before the
    // operation drops it.
    return bitmap != nullptr && bitmap->format == eRGL_FORMAT_A8;
}

// Reports a source the destination cannot read.
template <class Fmt> bool Refuses(const eRGL_Bitmap& source, int32_t line, const char* refusal)
{
    // Reading is not symmetric: RGB565 accepts an RGB32 source, but an RGB32 bitmap refuses an
    // RGB565 one.
    if (eRGL_ReadsFormat<Fmt>(source.format))
        return false;
    // The test is already made, so the condition is a constant false and the line is printed each
    // time this point is reached. The text goes through "%s" so that a percent sign in it is not
    // taken as a format.
    eRGL_ASSERT_AT(ReportsOf<Fmt>().source, line, false, "%s", refusal);
    // True tells the caller to draw nothing; the report by itself stops nothing.
    return true;
}

// The pixels a stretch or rotation reads; none when there are none or the format is refused.
template <class Fmt> eRGL_Bitmap* ScaledSource(eRGL_Bitmap* source, int32_t formatLine)
{
    // The swap comes before the format test because the format that counts is that of the bitmap
    // whose pixels are read, not that of a screen passed in.
    source = eRGL_PixelSource(source);
    if (source == nullptr || Refuses<Fmt>(*source, formatLine, ReportsOf<Fmt>().scaledRefusal))
        return nullptr;
    return source;
}

// Answers nothing, so callers carry on after a report. They call it with the mask as passed in,
// before eRGL_PixelSource replaces it.
template <class Fmt> void AssertMaskType(const eRGL_Bitmap* mask, int32_t line)
{
    eRGL_ASSERT_AT(ReportsOf<Fmt>().source, line, IsA8(mask), "alpha bitmap is not the right type");
}

// Lines, polygons, dots, rotated masks and characters take the colour as one native pixel: the
// low 16 bits on RGB565.
template <class Fmt> uint32_t Native(uint32_t colour)
{
    // For RGB565 the upper half is dropped without conversion: 0x12345678 becomes 0x5678. The
    // colour must already be in the destination's format, as ColorFromRGB or MakeColor give it.
    return static_cast<typename Fmt::Pixel>(colour);
}

} // namespace

// The memory size is recorded here and not changed afterwards, while the base's size can change
// with SetViewport. Pixel memory supplied by a derived class must therefore cover w x h pixels at
// this pitch.
template <class Fmt>
eRGL_ColorBitmap<Fmt>::eRGL_ColorBitmap(eRGL_Screen* owner, uint32_t w, uint32_t h, bool external)
    : eRGL_Bitmap(w, h, external), memoryWidth_(w), memoryHeight_(h)
{
    AttachScreen(owner, owner != nullptr ? owner->RenderStates() : nullptr);
    format = Fmt::kFormat;
    // Pitch is in bytes and rows have no padding: an RGB565 bitmap 100 pixels wide has a pitch of
    // 200.
    pitch = static_cast<int32_t>(w * static_cast<uint32_t>(sizeof(typename Fmt::Pixel)));
}

template <class Fmt> void* eRGL_ColorBitmap<Fmt>::Lock()
{
    // Tested before the flag is set, otherwise each first lock would be reported. A second Lock is
    // reported too, but still gets the pixel pointer.
    eRGL_ASSERT_AT(ReportsOf<Fmt>().source, ReportsOf<Fmt>().lock, !locked, "bitmap already locked");
    locked = true;
    return pixels;
}

template <class Fmt> void eRGL_ColorBitmap<Fmt>::Unlock(int32_t, int32_t, int32_t, int32_t)
{
    // The flag is no counter: one Unlock ends the lock however often Lock was called. The
    // rectangle is ignored.
    locked = false;
}

template <class Fmt>
void eRGL_ColorBitmap<Fmt>::Blit(eRGL_Bitmap* source, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t x,
                                 int32_t y, uint32_t flags, uint8_t alpha)
{
    const Checks& checks = ReportsOf<Fmt>().blit;
    AssertLocked(ReportsOf<Fmt>().source, checks.locked);
    source = eRGL_PixelSource(source);
    eRGL_BlitRect rect{w, h, sx, sy, x, y};
    // The order matters: the null test guards the dereference, and clipping comes before the
    // format test, so a blit with nothing left to draw reports no unsupported format.
    // eRGL_PrepareBlit changes rect in place, and the loop relies on the clipped values.
    if (source == nullptr || !eRGL_PrepareBlit(*this, *source, nullptr, flags, rect) ||
        Refuses<Fmt>(*source, checks.format, "blit not supported"))
        return;
    eRGL_BlitPixels<Fmt>(*this, *source, rect, alpha);
}

template <class Fmt>
void eRGL_ColorBitmap<Fmt>::BlitAlpha(eRGL_Bitmap* source, eRGL_Bitmap* alphaBitmap, int32_t w, int32_t h, int32_t sx,
                                      int32_t sy, int32_t x, int32_t y, uint32_t flags, uint8_t alpha)
{
    const Checks& checks = ReportsOf<Fmt>().blitAlpha;
    AssertLocked(ReportsOf<Fmt>().source, checks.locked);
    AssertMaskType<Fmt>(alphaBitmap, checks.type);
    source = eRGL_PixelSource(source);
    alphaBitmap = eRGL_PixelSource(alphaBitmap);
    eRGL_BlitRect rect{w, h, sx, sy, x, y};
    // The mask takes part in the clipping because the loop reads it at the same source coordinates
    // as the colour; without it a mask smaller than the source could be read past its end.
    if (source == nullptr || alphaBitmap == nullptr || !eRGL_PrepareBlit(*this, *source, alphaBitmap, flags, rect) ||
        Refuses<Fmt>(*source, checks.format, "blit not supported"))
        return;
    eRGL_BlitAlphaPixels<Fmt>(*this, *source, *alphaBitmap, rect, alpha);
}

template <class Fmt>
void eRGL_ColorBitmap<Fmt>::BlitColor(eRGL_Bitmap* mask, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t x,
                                      int32_t y, uint32_t colour, uint32_t flags, uint8_t alpha)
{
    const Checks& checks = ReportsOf<Fmt>().blitColor;
    AssertLocked(ReportsOf<Fmt>().source, checks.locked);
    AssertMaskType<Fmt>(mask, checks.type);
    mask = eRGL_PixelSource(mask);
    eRGL_BlitRect rect{w, h, sx, sy, x, y};
    // The mask stands in the source's place, so no separate alpha bitmap is passed. There is no
    // format refusal here, which is why the table holds 0 for it.
    if (mask == nullptr || !eRGL_PrepareBlit(*this, *mask, nullptr, flags, rect))
        return;
    eRGL_BlitColorPixels<Fmt>(*this, *mask, rect, colour, alpha);
}

template <class Fmt>
void eRGL_ColorBitmap<Fmt>::Stretchblit(eRGL_Bitmap* source, int32_t sw, int32_t sh, int32_t sx, int32_t sy, int32_t w,
                                        int32_t h, int32_t x, int32_t y, uint32_t flags, uint8_t alpha)
{
    const Checks& checks = ReportsOf<Fmt>().stretch;
    AssertLocked(ReportsOf<Fmt>().source, checks.locked);
    // Unlike in Blit, the format is tested before any clipping, so an unsupported source is
    // reported even when the stretch would draw nothing.
    if ((source = ScaledSource<Fmt>(source, checks.format)) == nullptr)
        return;
    eRGL_StretchSpan span{};
    // StretchSetup fills the span from both rectangles, and the loop may run only when it answers
    // true. The flags go to both, as they matter to the loop as well as to the setup.
    if (StretchSetup(*source, nullptr, *this, sw, sh, sx, sy, w, h, x, y, flags, span))
        eRGL_StretchPixels<Fmt>(*this, *source, span, flags, alpha);
}

template <class Fmt>
void eRGL_ColorBitmap<Fmt>::StretchblitAlpha(eRGL_Bitmap* source, eRGL_Bitmap* alphaBitmap, int32_t sw, int32_t sh,
                                             int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x, int32_t y,
                                             uint32_t flags, uint8_t alpha)
{
    const Checks& checks = ReportsOf<Fmt>().stretchAlpha;
    AssertLocked(ReportsOf<Fmt>().source, checks.locked);
    AssertMaskType<Fmt>(alphaBitmap, checks.type);
    alphaBitmap = eRGL_PixelSource(alphaBitmap);
    // The mask is tested first and the || stops there, so without mask pixels the source's format
    // is neither tested nor reported.
    if (alphaBitmap == nullptr || (source = ScaledSource<Fmt>(source, checks.format)) == nullptr)
        return;
    eRGL_StretchSpan span{};
    if (StretchSetup(*source, alphaBitmap, *this, sw, sh, sx, sy, w, h, x, y, flags, span))
        eRGL_StretchAlphaPixels<Fmt>(*this, *source, *alphaBitmap, span, flags, alpha);
}

template <class Fmt>
void eRGL_ColorBitmap<Fmt>::StretchblitColor(eRGL_Bitmap* mask, int32_t sw, int32_t sh, int32_t sx, int32_t sy,
                                             int32_t w, int32_t h, int32_t x, int32_t y, uint32_t colour,
                                             uint32_t flags, uint8_t alpha)
{
    const Checks& checks = ReportsOf<Fmt>().stretchColor;
    AssertLocked(ReportsOf<Fmt>().source, checks.locked);
    AssertMaskType<Fmt>(mask, checks.type);
    mask = eRGL_PixelSource(mask);
    eRGL_StretchSpan span{};
    // The loop takes flags before colour, the reverse of this method's own parameters. Both are
    // uint32_t, so the compiler would not notice a swap.
    if (mask != nullptr && StretchSetup(*mask, nullptr, *this, sw, sh, sx, sy, w, h, x, y, flags, span))
        eRGL_StretchColorPixels<Fmt>(*this, *mask, span, flags, colour, alpha);
}

template <class Fmt>
void eRGL_ColorBitmap<Fmt>::Rotblit(eRGL_Bitmap* source, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t x,
                                    int32_t y, int32_t angle, uint32_t flags, int32_t zoomX, int32_t zoomY,
                                    int32_t pivotX, int32_t pivotY, uint8_t alpha)
{
    const Checks& checks = ReportsOf<Fmt>().rotate;
    AssertLocked(ReportsOf<Fmt>().source, checks.locked);
    if ((source = ScaledSource<Fmt>(source, checks.format)) == nullptr)
        return;
    // No clipping is done at this level: rectangle, angle, zoom and pivot reach the rotation
    // unchanged, together with the flags.
    eRGL_RotatePixels<Fmt>(*this, *source, w, h, sx, sy, x, y, angle, flags, zoomX, zoomY, pivotX, pivotY, alpha);
}

template <class Fmt>
void eRGL_ColorBitmap<Fmt>::RotblitAlpha(eRGL_Bitmap* source, eRGL_Bitmap* alphaBitmap, int32_t w, int32_t h,
                                         int32_t sx, int32_t sy, int32_t x, int32_t y, int32_t angle, uint32_t flags,
                                         int32_t zoomX, int32_t zoomY, int32_t pivotX, int32_t pivotY, uint8_t alpha)
{
    const Checks& checks = ReportsOf<Fmt>().rotateAlpha;
    AssertLocked(ReportsOf<Fmt>().source, checks.locked);
    AssertMaskType<Fmt>(alphaBitmap, checks.type);
    alphaBitmap = eRGL_PixelSource(alphaBitmap);
    // Same order as in StretchblitAlpha: a missing mask ends the call before the source is looked
    // at.
    if (alphaBitmap == nullptr || (source = ScaledSource<Fmt>(source, checks.format)) == nullptr)
        return;
    eRGL_RotateAlphaPixels<Fmt>(*this, *source, *alphaBitmap, w, h, sx, sy, x, y, angle, flags, zoomX, zoomY, pivotX,
                                pivotY, alpha);
}

template <class Fmt>
void eRGL_ColorBitmap<Fmt>::RotblitColor(eRGL_Bitmap* mask, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t x,
                                         int32_t y, uint32_t colour, int32_t angle, uint32_t flags, int32_t zoomX,
                                         int32_t zoomY, int32_t pivotX, int32_t pivotY, uint8_t alpha)
{
    const Checks& checks = ReportsOf<Fmt>().rotateColor;
    AssertLocked(ReportsOf<Fmt>().source, checks.locked);
    AssertMaskType<Fmt>(mask, checks.type);
    // The colour is narrowed to a native pixel here, whereas BlitColor and StretchblitColor pass
    // it on in full width.
    if ((mask = eRGL_PixelSource(mask)) != nullptr)
        eRGL_RotateColorPixels<Fmt>(*this, *mask, w, h, sx, sy, x, y, Native<Fmt>(colour), angle, flags, zoomX, zoomY,
                                    pivotX, pivotY, alpha);
}

template <class Fmt>
void eRGL_ColorBitmap<Fmt>::DrawLine(const eRGL_Vec2& from, const eRGL_Vec2& to, uint32_t colour, uint32_t flags,
                                     int32_t startWidth, int32_t endWidth)
{
    eRGL_DrawLine<Fmt>(*this, from, to, Native<Fmt>(colour), flags, startWidth, endWidth);
}

template <class Fmt>
void eRGL_ColorBitmap<Fmt>::DrawPolygon(eRGL_Vec2* points, uint32_t count, uint32_t colour, uint32_t flags)
{
    // Flags and colour change places in this call, and both are uint32_t, so a mix-up would
    // compile. The colour is narrowed in DrawPolygonStrided, not here.
    DrawPolygonStrided(points, count, sizeof(eRGL_Vec2), flags, colour);
}

template <class Fmt>
void eRGL_ColorBitmap<Fmt>::DrawDot(int32_t x, int32_t y, int32_t radius, uint32_t colour, uint32_t flags)
{
    eRGL_DrawDot<Fmt>(*this, x, y, radius, Native<Fmt>(colour), flags);
}

template <class Fmt> void eRGL_ColorBitmap<Fmt>::Clear(uint32_t colour)
{
    // A line number of 0 means no check, so an RGB565 bitmap can be cleared unlocked without a
    // report.
    if (ReportsOf<Fmt>().clearLocked != 0)
        AssertLocked(ReportsOf<Fmt>().source, ReportsOf<Fmt>().clearLocked);
    eRGL_ClearPixels<Fmt>(*this, colour);
}

template <class Fmt>
void eRGL_ColorBitmap<Fmt>::FillRect(int32_t w, int32_t h, int32_t x, int32_t y, uint32_t colour, uint32_t flags)
{
    AssertLocked(ReportsOf<Fmt>().source, ReportsOf<Fmt>().fillLocked);
    // eRGL_PrepareFill takes w, h, x and y by reference and clips them in place, so the fill must
    // come after it and use the same variables.
    if (eRGL_PrepareFill(*this, flags, w, h, x, y))
        eRGL_FillPixels<Fmt>(*this, w, h, x, y, colour);
}

template <class Fmt> uint32_t eRGL_ColorBitmap<Fmt>::ColorFromRGB(uint32_t rgb)
{
    return Fmt::ColorFromRGB(rgb);
}

template <class Fmt> uint32_t eRGL_ColorBitmap<Fmt>::MakeColor(uint32_t red, uint32_t green, uint32_t blue)
{
    return Fmt::MakeColor(red, green, blue);
}

template <class Fmt>
void eRGL_ColorBitmap<Fmt>::SetViewport(uint32_t w, uint32_t h, int32_t nearValue, int32_t farValue, int32_t fovX,
                                        int32_t fovY)
{
    // The base call must come first, since it sets the size that the next line cuts back. A bitmap
    // made with 320 x 240 pixels and given a 640 x 480 viewport keeps a size of at most 320 x 240.
    eRGL_Bitmap::SetViewport(w, h, nearValue, farValue, fovX, fovY);
    eRGL_KeepInsideMemory(*this, memoryWidth_, memoryHeight_);
}

template <class Fmt> int32_t eRGL_ColorBitmap<Fmt>::DrawChar(char character, int32_t x, int32_t y, uint32_t colour)
{
    using Pixel = typename Fmt::Pixel;
    // The glyph drawer is a template over the pixel type, not the format, so the colour is cast
    // here just as Native does it. The width comes back even for a character that was not drawn,
    // so a caller can still advance.
    return eRGL_DrawGlyph<Pixel>(*this, character, x, y, static_cast<Pixel>(colour));
}

template <class Fmt>
void eRGL_ColorBitmap<Fmt>::DrawPolygonStrided(void* points, uint32_t count, uint32_t stride, uint32_t flags,
                                               uint32_t colour)
{
    eRGL_FillPolygon<Fmt>(*this, points, count, stride, flags, Native<Fmt>(colour));
}

// The member definitions are visible only in this file and the header declares both instantiations
// extern, so a further format needs a line here and one there, or its users will not link.
template class eRGL_ColorBitmap<eRGL_RGB32>;
template class eRGL_ColorBitmap<eRGL_RGB565>;
