#pragma once
// One row of the RGB32 alpha blit: d[i] = eRGL_RGB32::BlendPixel(d[i], s[i],
// eRGL_CombinedFactor(m[i], alpha)). The portable loop and, where the processor has them,
// SSE4.1 and AVX2 loops giving the same pixels; the blit runs the widest one the processor
// offers, chosen once at run time.
#include <cstdint>
#include <vector>

using eRGL_MaskBlendRow = void (*)(uint32_t* d, const uint32_t* s, const uint8_t* m, int32_t n, uint32_t alpha);

void eRGL_MaskBlendRowPortable(uint32_t* d, const uint32_t* s, const uint8_t* m, int32_t n, uint32_t alpha);

// The loop the blit runs.
eRGL_MaskBlendRow eRGL_MaskBlendRowBest();

struct eRGL_MaskBlendPath {
    const char* name;
    eRGL_MaskBlendRow row;
};
// Every loop this processor can run, the portable one first.
std::vector<eRGL_MaskBlendPath> eRGL_MaskBlendRowPaths();
