#pragma once
// The anti-aliased polygon fill: a scanline edge-flag rasteriser with 30 samples per pixel and
// the even-odd rule. Pixels crossed by one edge take their coverage from a per-edge area
// table, pixels where edges meet from the XOR of per-edge sample masks; pixels between edges
// are filled or skipped whole.
//
// Sample b = 5a + c (a = 0..5, c = 0..4) of a mask lies at ((2.5 + 5a - c) / 30,
// (0.5 + a + 6c) / 30) from the pixel's top-left corner; 0x3fffffff is the whole pixel.
#include <array>
#include <cstdint>

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"

constexpr uint32_t eRGL_AA_FULL_MASK = 0x3fffffff;

// Entry k: the samples strictly below the line y = k / 16.
extern const uint32_t eRGL_AARowMasks[16];

// Index octant * 512 + class * 32 + position. The mask table holds the samples on the side of
// the edge line towards (dy, -dx), the coverage table 255 x the share of the pixel there.
const std::array<uint32_t, 2048>& eRGL_AAMaskTable();
const std::array<uint8_t, 2048>& eRGL_AACoverageTable();

// The number of set bits of a 30-bit mask.
constexpr uint32_t PopCount30(uint32_t x)
{
    x -= (x >> 1) & 0x55555555;
    x = (x & 0x33333333) + ((x >> 2) & 0x33333333);
    x = (x + (x >> 4)) & 0x0f0f0f0f;
    x += x >> 8;
    return (x + (x >> 16)) & 0x3F;
}

// Row kinds of an edge (bits 0-1) and the flag of a pixel shared with another edge.
constexpr uint8_t eRGL_AA_FIRST_ROW = 1;
constexpr uint8_t eRGL_AA_LAST_ROW = 2;
constexpr uint8_t eRGL_AA_SHARED = 4;

struct eRGL_AAEdge {
    int32_t lastRow;   // row of the lower endpoint
    int32_t lowerX;    // 16.16
    int32_t tableBase; // octant * 512 + class * 32
    int32_t distance;  // (distance of the current pixel centre from the line + 1.0), 6.26
    int32_t xStep;     // distance change per pixel to the right, 6.26
    int32_t yStep;     // per row down
    int32_t slope;     // dx / dy, 16.16
    int32_t nextX;     // x at the next row boundary
    int32_t firstColumn;
    int32_t lastColumn;
    eRGL_AAEdge* bucketNext;
    eRGL_AAEdge* activeNext;
    uint32_t topMask;
    uint32_t bottomMask;
    uint8_t kind;
};

// Builds one record per edge and pushes it on the bucket of its first row. False when a vertex
// lies outside [0, clipRight + 1] x [0, clipBottom + 1] (16.16), fewer than three edges are
// left or the first row lies below clipBottom. lastBucketRow is the last bucket used.
bool BuildAAEdges(int32_t clipBottom, int32_t clipRight, eRGL_AAEdge* edges, const void* points, uint32_t stride,
                  eRGL_AAEdge** buckets, int32_t& firstRow, int32_t& lastBucketRow, uint32_t count);

// Dst = eRGL_RGB32 or eRGL_RGB565; the vertices must lie inside the clip rectangle.
template <class Dst>
void FillPolygonAA(eRGL_Bitmap& bitmap, const void* points, uint32_t count, uint32_t stride, uint32_t colour,
                   uint8_t alpha);
