/*
 * Clips a thin line in 16.16 coordinates and hands the remaining steps to the run code. The start
 * is moved to a whole major position and the minor coordinate adjusted to match, then the end, and
 * for a level or falling line also the start, is trimmed against the minor limits. The order
 * matters, as each trim counts steps from the values settled before it.
 */
#include "extcomp/ergl/comps/ergl/code/ergl_thinline.h"

#include <algorithm>

#include "extcomp/ergl/comps/ergl/code/ergl_linerun.h"

namespace {

// Whole steps from a to b, rounded up.
constexpr int32_t Steps(int32_t a, int32_t b)
{
    // A part step counts as one: from 0 to 0x18000 is 2 steps.
    return (b - a + 0xFFFF) >> 16;
}

} // namespace

template <class Dst, bool XMajor, int Mode>
void DrawThinLine(eRGL_Bitmap& bitmap, int32_t major0, int32_t minor0, int32_t slope, int32_t dMajor, int32_t,
                  const uint32_t* colour, uint32_t flags, int32_t majorLimit, int32_t minorLimit, int32_t minorPixelMin,
                  int32_t minorPixelMax)
{
    using Runs = eRGL_LineRuns<Dst, XMajor, Mode>;
    const int32_t majorEnd = majorLimit + 0x8000;
    int32_t end = std::min(majorEnd, major0 + dMajor + 0x8000);
    // The first pixel-centre position; a half rounds down.
    const int32_t first = (major0 + 0x7FFF) & ~0xFFFF;
    if (end - first < eRGL_ONE)
        return;

    // Dropping 8 bits from each factor keeps the product in 16.16 within 32 bits. From 2.25 back
    // to 2 at slope 0.5 this adds -0.125.
    int32_t minor = minor0 + ((first - major0) >> 8) * (slope >> 8);
    if ((flags & eRGL_DRAW_ANTIALIAS) == 0)
        minor += 0x8000;
    if (minor < 0)
        minor = 0;

    int32_t position = first;
    if (slope > 0) {
        const int32_t minorEnd = minor + Steps(first, end) * slope;
        if (minorEnd > minorLimit)
            end -= ((minorEnd - minorLimit) / slope) << 16;
    } else {
        // The part beyond the limit at the start is skipped.
        while (minor > minorLimit && position < end) {
            position += eRGL_ONE;
            minor += slope;
        }
        const int32_t minorEnd = minor + Steps(position, end) * slope;
        // Both operands are negative, so the quotient is positive; a level line must not reach the
        // division.
        if (minorEnd < 0 && slope != 0)
            end -= (minorEnd / slope) << 16;
    }
    if (end > majorEnd || position >= end)
        return;

    const auto value = static_cast<typename Dst::Pixel>(*colour);
    Runs::ThinSteps(bitmap, position, end, minor, slope, value, minorPixelMin, minorPixelMax);
}

// The template body is visible only here, so a new format or mode needs its own instantiation to
// link elsewhere.
#define ERGL_THIN_LINE(Dst, XMajor, Mode)                                                                              \
    template void DrawThinLine<Dst, XMajor, Mode>(eRGL_Bitmap&, int32_t, int32_t, int32_t, int32_t, int32_t,           \
                                                  const uint32_t*, uint32_t, int32_t, int32_t, int32_t, int32_t);
#define ERGL_THIN_LINES(Dst)                                                                                           \
    ERGL_THIN_LINE(Dst, true, eRGL_EDGE_HARD)                                                                          \
    ERGL_THIN_LINE(Dst, true, eRGL_EDGE_ANTIALIAS)                                                                     \
    ERGL_THIN_LINE(Dst, true, eRGL_EDGE_FILTERED)                                                                      \
    ERGL_THIN_LINE(Dst, false, eRGL_EDGE_HARD)                                                                         \
    ERGL_THIN_LINE(Dst, false, eRGL_EDGE_ANTIALIAS)                                                                    \
    ERGL_THIN_LINE(Dst, false, eRGL_EDGE_FILTERED)
ERGL_THIN_LINES(eRGL_RGB32)
ERGL_THIN_LINES(eRGL_RGB565)
