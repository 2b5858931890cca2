#pragma once
// The library's 8-pixel debug font: one byte per pixel (0 background, 255 ink), glyphs
// stored row by row. It exists while the library instance exists.
#include <cstdint>

int32_t eRGL_FontHeight();

// Glyph of (character & 255). False when the font is not built, no pixel output is given or
// the character has no glyph (width 0, pixels none).
bool eRGL_GetGlyph(int32_t character, const uint8_t** pixels, int32_t* width, int32_t* height);

// Unpacked at library start-up, freed at release.
bool eRGL_BuildDebugFont();
void eRGL_FreeDebugFont();
