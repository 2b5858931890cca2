/*
 * Lets text layout be tested through recorded calls instead of pixels. Each DrawChar call is
 * appended to a list and answered with the glyph's width, while the other drawing calls do nothing
 * and Lock and Unlock only flip the locked flag.
 */
#pragma once
// A minimal concrete bitmap for the tests: no pixels, records the characters it is asked
// to draw.
#include <string>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_font.h"

class TestBitmap : public eRGL_Bitmap {
public:
    struct CharCall {
        char character;
        int32_t x;
        int32_t y;
        uint32_t colour;
    };

    TestBitmap(uint32_t w, uint32_t h) : eRGL_Bitmap(w, h, true) {}

    void* Lock() override
    {
        locked = true;
        return pixels;
    }
    void Unlock(int32_t, int32_t, int32_t, int32_t) override { locked = false; }
    void DrawLine(const eRGL_Vec2&, const eRGL_Vec2&, uint32_t, uint32_t, int32_t, int32_t) override {}
    void DrawPolygon(eRGL_Vec2*, uint32_t, uint32_t, uint32_t) override {}
    void Clear(uint32_t) override {}
    void FillRect(int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t) override {}
    // The fixed top byte sets a converted colour apart from the raw value: 0x123456 becomes
    // 0x5A123456.
    uint32_t MakeColor(uint32_t r, uint32_t g, uint32_t b) override { return (r << 16) | (g << 8) | b | 0x5A000000u; }
    // The bitmap classes' rule: the glyph's width, 0 without a glyph.
    int32_t DrawChar(char character, int32_t x, int32_t y, uint32_t colour) override
    {
        // Recorded before the glyph lookup, so characters without a glyph appear in the list too.
        calls.push_back({character, x, y, colour});
        const uint8_t* glyph = nullptr;
        int32_t w = 0, h = 0;
        return eRGL_GetGlyph(character, &glyph, &w, &h) ? w : 0;
    }

    void CheckLocked() const { AssertLocked("\\src\\ergl_bitmap", 67); }

    std::vector<CharCall> calls;
};
