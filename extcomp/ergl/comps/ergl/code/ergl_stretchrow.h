#pragma once
// One destination row of the bilinear stretch of an RGB32 source onto RGB32 at full opacity:
// for c in 0..n-1, with x = startX + c * stepX (16.16), column = x >> 16 and next = column + 1
// unless that is width, d[c] = eRGL_RGB32::Bilinear(row0[column], row0[next], row1[column],
// row1[next], x >> 8, fy). The portable loop and, where the processor has them, SSE4.1 and
// AVX2 loops giving the same pixels; the stretch runs the widest one, chosen once at run time.
#include <cstdint>
#include <vector>

using eRGL_BilinearRow = void (*)(uint32_t* d, const uint32_t* row0, const uint32_t* row1, int32_t width, int32_t n,
                                  int64_t startX, int32_t stepX, uint32_t fy);

void eRGL_BilinearRowPortable(uint32_t* d, const uint32_t* row0, const uint32_t* row1, int32_t width, int32_t n,
                              int64_t startX, int32_t stepX, uint32_t fy);

// The loop the stretch runs.
eRGL_BilinearRow eRGL_BilinearRowBest();

struct eRGL_BilinearPath {
    const char* name;
    eRGL_BilinearRow row;
};
// Every loop this processor can run, the portable one first.
std::vector<eRGL_BilinearPath> eRGL_BilinearRowPaths();
