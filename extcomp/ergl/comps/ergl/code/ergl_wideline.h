#pragma once
// Wide lines: a line wider than one pixel, or any patterned line, drawn as a band whose width
// changes linearly from start to end, with straight cap edges perpendicular to the line. The
// band is walked along its major axis one whole position at a time, one run across the band
// per position (ergl_linerun.h). All values 16.16 in the line's axes (major, minor).
#include <cstdint>

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_linerun.h"

// Colour of a solid line (native), or the pattern of a patterned line (eRGL_LINE_PATTERN).
struct eRGL_LineInk {
    uint32_t colour = 0;
    eRGL_LinePatternState* pattern = nullptr;
};

// Built by the set-ups, partly adjusted by PrepareLineWalk (flat ends), read by the walkers.
struct eRGL_LineRecord {
    int32_t major0 = 0;
    int32_t minor0 = 0;
    int32_t dMajor = 0; // >= 0
    int32_t dMinor = 0;
    int32_t cos = 0; // dMajor / length
    int32_t sin = 0; // dMinor / length
    int32_t length = 0;
    // Positions and run extents the walk may write, {min, max}: the clip ranges of a clipped
    // line; for an unclipped one the bounds it is promised to lie in, kept as a safety net.
    int32_t majorRange[2] = {0, 0};
    int32_t minorRange[2] = {0, 0};
    // Last run row (pixel) that the filtered writers may touch after a run of an unclipped
    // band.
    int32_t rowMax = 0;
};

struct eRGL_LineWalk {
    int32_t first;        // first major position walked (whole)
    int32_t startCapLast; // last position of the start section of the long walk
    int32_t fullEnd;      // positions before it (after the start section) are crossed by no cap
    int32_t end;          // where the band ends
    int32_t centre;       // minor coordinate of the axis at first
    int32_t slope;        // change of centre per position
    int32_t halfSpan;     // half the run length at first
    int32_t halfSpanStep; // change of halfSpan per position
};

using eRGL_LineWalker = void (*)(eRGL_Bitmap& bitmap, const eRGL_LineInk& ink, const eRGL_LineWalk& walk,
                                 const eRGL_LineRecord& record);

// A band that needs no clipping: it lies inside bounds (pixels, inclusive), which stop only
// the filtered writers' row after each run and, should the band's arithmetic run away (a
// short line whose width changes a lot), whatever would leave them. width is the start width
// (raised to 1.0), widthDelta the end width minus it. Lines of length 6/65536 or less are
// dropped.
template <class Dst, bool XMajor, int Mode>
void SetupWideLine(eRGL_Bitmap& bitmap, int32_t major0, int32_t minor0, int32_t dMajor, int32_t dMinor,
                   const eRGL_LineInk& ink, int32_t width, int32_t widthDelta, uint32_t flags,
                   const eRGL_ClipRect& bounds);

// The same, writing only major positions inside majorRange and, along each run, pixels from
// pixel(minorRange[0]) to the one that holds the clamped bottom.
template <class Dst, bool XMajor, int Mode>
void SetupWideLineClipped(eRGL_Bitmap& bitmap, int32_t major0, int32_t minor0, int32_t dMajor, int32_t dMinor,
                          const eRGL_LineInk& ink, int32_t width, int32_t widthDelta, uint32_t flags,
                          const int32_t majorRange[2], const int32_t minorRange[2]);

// Ends, spans and walk limits of the record; then calls the walker. rel is the relative
// width change from start to end (16.16).
void PrepareLineWalk(eRGL_Bitmap& bitmap, eRGL_LineRecord& record, int32_t slope, const eRGL_LineInk& ink,
                     int32_t width, int32_t rel, uint32_t flags, eRGL_LineWalker walker);
