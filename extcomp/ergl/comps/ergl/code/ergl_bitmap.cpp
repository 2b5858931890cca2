/*
 * Holds what the bitmap classes share: default state, clipping, colour conversion and debug text.
 * The blits and DrawDot only report that they are not implemented, so a derived class that lacks
 * one shows up when it is called. DrawText works through the virtual MakeColor and DrawChar, which
 * lets one text loop serve several pixel formats. The clip rectangle set here is inclusive, and
 * ClipFill and ClipBlit cut requests down to it before pixels are touched.
 */
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"

#include "extcomp/ergl/comps/ergl/code/ergl_debug.h"
#include "extcomp/ergl/comps/ergl/code/ergl_font.h"

namespace {
constexpr const char* kSource = "ergl_bitmap";
}

// For a size of 0 the subtraction wraps and the cast gives -1, so the clip ends before pixel 0.
eRGL_Bitmap::eRGL_Bitmap(uint32_t w, uint32_t h, bool external)
    : width(w), height(h),
      externalMemory(external), clip{0, 0, static_cast<int32_t>(w - 1), static_cast<int32_t>(h - 1)}
{
    // A bitmap without a size keeps its projection fields at zero.
    if (w != 0 && h != 0)
        ApplyProjection(eRGL_ONE, {eRGL_ONE, eRGL_ONE}, {0, 0}, eRGL_ONE, eRGL_IntToFix(5000), eRGL_IntToFix(90));
}

eRGL_Bitmap::~eRGL_Bitmap() = default;

void eRGL_Bitmap::Release()
{
    // The virtual destructor lets the derived class hand back its memory; the pointer must not be
    // used after this call.
    delete this;
}

void eRGL_Bitmap::Blit(eRGL_Bitmap*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, uint8_t)
{
    eRGL_REPORT_AT(kSource, 263, " Blit not implemented");
}

void eRGL_Bitmap::BlitAlpha(eRGL_Bitmap*, eRGL_Bitmap*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t,
                            uint8_t)
{
    eRGL_REPORT_AT(kSource, 279, " BlitAlpha not implemented");
}

void eRGL_Bitmap::BlitColor(eRGL_Bitmap*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t,
                            uint8_t)
{
    eRGL_REPORT_AT(kSource, 295, " BlitColor not implemented");
}

void eRGL_Bitmap::Stretchblit(eRGL_Bitmap*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                              uint32_t, uint8_t)
{
    eRGL_REPORT_AT(kSource, 316, " Stretchblit not implemented");
}

void eRGL_Bitmap::StretchblitAlpha(eRGL_Bitmap*, eRGL_Bitmap*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                   int32_t, int32_t, uint32_t, uint8_t)
{
    eRGL_REPORT_AT(kSource, 339, " StretchblitAlpha not implemented");
}

void eRGL_Bitmap::StretchblitColor(eRGL_Bitmap*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                   uint32_t, uint32_t, uint8_t)
{
    eRGL_REPORT_AT(kSource, 360, " StretchblitColor not implemented");
}

void eRGL_Bitmap::Rotblit(eRGL_Bitmap*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t,
                          int32_t, int32_t, int32_t, int32_t, uint8_t)
{
    eRGL_REPORT_AT(kSource, 386, " Rotblit not implemented");
}

void eRGL_Bitmap::RotblitAlpha(eRGL_Bitmap*, eRGL_Bitmap*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                               int32_t, uint32_t, int32_t, int32_t, int32_t, int32_t, uint8_t)
{
    eRGL_REPORT_AT(kSource, 412, " RotblitAlpha not implemented");
}

void eRGL_Bitmap::RotblitColor(eRGL_Bitmap*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, int32_t,
                               uint32_t, int32_t, int32_t, int32_t, int32_t, uint8_t)
{
    eRGL_REPORT_AT(kSource, 437, " RotblitColor not implemented");
}

void eRGL_Bitmap::DrawDot(int32_t, int32_t, int32_t, uint32_t, uint32_t)
{
    eRGL_REPORT_AT(kSource, 1521, "DrawDot not implemented");
}

void eRGL_Bitmap::SetClipRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    // Unsigned comparisons: a negative right or bottom counts as beyond the edge.
    if (static_cast<uint32_t>(x1) >= width)
        x1 = static_cast<int32_t>(width - 1);
    if (static_cast<uint32_t>(y1) >= height)
        y1 = static_cast<int32_t>(height - 1);
    // Comes after the right and bottom are limited, because it compares with the final values. On
    // an 800 wide bitmap, 900 to 1000 becomes the single column 799. A negative left counts as
    // huge too: -5 to 99 becomes 99 to 99, so callers pass 0 for the left edge.
    if (static_cast<uint32_t>(x0) >= static_cast<uint32_t>(x1))
        x0 = x1;
    if (static_cast<uint32_t>(y0) >= static_cast<uint32_t>(y1))
        y0 = y1;
    clip = {x0, y0, x1, y1};
}

void eRGL_Bitmap::SetProperty(uint32_t, uint32_t) {}

uint32_t eRGL_Bitmap::GetProperty(uint32_t)
{
    return 0;
}

uint32_t eRGL_Bitmap::ColorFromRGB(uint32_t rgb)
{
    // 0x00FF8000 is passed on as 255, 128, 0. MakeColor is virtual, so the result is in the
    // derived class's own format.
    return MakeColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

uint32_t eRGL_Bitmap::MakeColor(uint32_t, uint32_t, uint32_t)
{
    return 0;
}

void eRGL_Bitmap::DrawText(const char* text, int32_t x, int32_t y, uint32_t colour)
{
    if (text == nullptr)
        return;
    // Converted once for the whole text; DrawChar expects the native value.
    const uint32_t native = ColorFromRGB(colour);
    const int32_t start = x;
    int32_t pen = x;
    for (const char* p = text; *p != 0; ++p) {
        switch (*p) {
        // Ignored, so a carriage return with a line feed moves down one line only.
        case '\r':
            break;
        case '\t':
            // Tab stops count from x 0 of the bitmap, not from the start of the text: 10 goes to
            // 64, and 64 goes to 128.
            pen = (pen & ~63) + 64;
            break;
        case '\n':
            pen = start;
            y += eRGL_FontHeight() + 2;
            break;
        case ' ':
            pen += 4;
            break;
        default:
            // DrawChar answers the glyph's width, and the extra pixel is the gap to the next one.
            pen += DrawChar(*p, pen, y, native) + 1;
            break;
        }
    }
}

// Walks the text by the same pen rules as DrawText without drawing, so a change to tab, space or
// line steps has to be made in both. The start x matters because of the tabs: a lone tab measures
// 64 from x 0 but 4 from x 60.
void eRGL_Bitmap::MeasureText(const char* text, int32_t x, int32_t, int32_t& w, int32_t& h)
{
    w = 0;
    // Set before the null check, so null text measures 0 wide and one line high. Two lines come to
    // twice the font height plus 3.
    h = eRGL_FontHeight() + 1;
    if (text == nullptr)
        return;
    const int32_t start = x;
    int32_t pen = x;
    for (const char* p = text; *p != 0; ++p) {
        switch (*p) {
        case '\r':
            break;
        case '\t':
            pen = (pen & ~63) + 64;
            break;
        case '\n':
            // The width is that of the widest line, so each line is compared as it ends.
            if (pen - start > w)
                w = pen - start;
            pen = start;
            h += eRGL_FontHeight() + 2;
            break;
        case ' ':
            pen += 4;
            break;
        default: {
            const uint8_t* glyph = nullptr;
            int32_t glyphWidth = 0, glyphHeight = 0;
            if (eRGL_GetGlyph(*p, &glyph, &glyphWidth, &glyphHeight))
                pen += glyphWidth + 1;
            break;
        }
        }
    }
    // The last line has no line feed to end it and is compared here. The width includes the gap
    // pixel after the last glyph.
    if (pen - start > w)
        w = pen - start;
}

eRGL_Screen* eRGL_Bitmap::GetScreen()
{
    return screen;
}

int32_t eRGL_Bitmap::DrawChar(char, int32_t, int32_t, uint32_t)
{
    return 0;
}

void eRGL_Bitmap::DrawPolygonStrided(void*, uint32_t, uint32_t, uint32_t, uint32_t) {}

void eRGL_Bitmap::AttachScreen(eRGL_Screen* owner, eRGL_RenderState* states)
{
    screen = owner;
    renderStates = states;
}

bool eRGL_Bitmap::ClipFill(int32_t& w, int32_t& h, int32_t& x, int32_t& y) const
{
    // 64-bit sums: x + width may pass the 32-bit range.
    int64_t cx = x, cy = y, cw = w, ch = h;
    // On this early return the caller's values stay unchanged, unlike in ClipBlit.
    if (cx > clip.x1 || cy > clip.y1 || cx + cw - 1 < clip.x0 || cy + ch - 1 < clip.y0)
        return false;
    // Both ends are inclusive, hence the -1. With a clip ending at 799, x 790 and width 20 reach
    // 809, so 10 pixels go and 10 remain.
    if (cx + cw - 1 > clip.x1)
        cw -= cx + cw - 1 - clip.x1;
    if (cy + ch - 1 > clip.y1)
        ch -= cy + ch - 1 - clip.y1;
    // The width shrinks by as much as x moves, which keeps the right edge in place: x -5 and width
    // 20 become x 0 and width 15.
    if (cx < clip.x0) {
        cw -= clip.x0 - cx;
        cx = clip.x0;
    }
    if (cy < clip.y0) {
        ch -= clip.y0 - cy;
        cy = clip.y0;
    }
    w = static_cast<int32_t>(cw);
    h = static_cast<int32_t>(ch);
    x = static_cast<int32_t>(cx);
    y = static_cast<int32_t>(cy);
    return true;
}

bool eRGL_Bitmap::ClipBlit(const eRGL_Bitmap& source, int32_t& w, int32_t& h, int32_t& sourceX, int32_t& sourceY,
                           int32_t& x, int32_t& y) const
{
    // Made signed so that the comparisons with the signed offsets are not done unsigned. Only the
    // far edges of the source are checked below.
    const int64_t sw = static_cast<int32_t>(source.width), sh = static_cast<int32_t>(source.height);
    int64_t cw = w, ch = h, sx = sourceX, sy = sourceY, dx = x, dy = y;
    bool left = true;
    if (sx >= sw || sy >= sh) {
        left = false;
    } else {
        // The source limit comes first, so the clip tests work with the width that really exists:
        // 20 pixels from offset 90 of a 100 wide source become 10.
        if (sx + cw > sw)
            cw = sw - sx;
        if (sy + ch > sh)
            ch = sh - sy;
        // The edge is exclusive here, one past the clip's last pixel. With a clip ending at 799, x
        // 800 passes this test and ends with width 0, so pixel loops must accept empty sizes.
        if (dx > int64_t{clip.x1} + 1 || dy > int64_t{clip.y1} + 1 || dx + cw < clip.x0 || dy + ch < clip.y0) {
            left = false;
        } else {
            // The source offset moves along with the destination, otherwise the picture would
            // slide. With the clip at 0, x -5, source 10 and width 20 become x 0, source 15 and
            // width 15.
            if (dx < clip.x0) {
                cw -= clip.x0 - dx;
                sx += clip.x0 - dx;
                dx = clip.x0;
            }
            if (dy < clip.y0) {
                ch -= clip.y0 - dy;
                sy += clip.y0 - dy;
                dy = clip.y0;
            }
            if (dx + cw > int64_t{clip.x1} + 1)
                cw = int64_t{clip.x1} + 1 - dx;
            if (dy + ch > int64_t{clip.y1} + 1)
                ch = int64_t{clip.y1} + 1 - dy;
        }
    }
    // The zeros make a loop over the sizes draw nothing even if the answer is ignored; offsets and
    // positions stay as they came.
    if (!left) {
        w = 0;
        h = 0;
        return false;
    }
    w = static_cast<int32_t>(cw);
    h = static_cast<int32_t>(ch);
    sourceX = static_cast<int32_t>(sx);
    sourceY = static_cast<int32_t>(sy);
    x = static_cast<int32_t>(dx);
    y = static_cast<int32_t>(dy);
    return true;
}

void eRGL_Bitmap::AssertLocked(const char* source, int32_t line) const
{
    // Reports under the label the calling class passes in and then returns, so the caller's
    // drawing goes on even without a lock.
    eRGL_ASSERT_AT(source, line, locked, "bitmap not locked");
}
