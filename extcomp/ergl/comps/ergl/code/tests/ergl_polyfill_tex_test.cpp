// The textured polygon fill: frame modes, the gradients record and its validity, blend
// modes, wrapping, the perspective subdivision.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "extcomp/ergl/comps/ergl/code/ergl_blend.h"
#include "extcomp/ergl/comps/ergl/code/ergl_polyfill_tex.h"
#include "extcomp/ergl/comps/ergl/code/ergl_texture.h"
#include "extcomp/ergl/comps/ergl/code/tests/ergl_poly_fixture.h"

namespace {

// Fixture for textured draws. Its helpers write render states that stay in force until
// overwritten, so a test can change one state between two draws and keep the rest. DrawRect passes
// the render-state flag, without which the texture would be ignored.
class TexturedFill : public ErglPolygons {
protected:
    // The textures were made through the screen, so they are deleted before the base fixture's own
    // teardown runs.
    void TearDown() override
    {
        for (eRGL_Texture* texture : textures)
            delete texture;
        ErglPolygons::TearDown();
    }

    // A texture whose texel (i, j) is texel(i, j).
    template <class P, class F> eRGL_Texture* MakeTexture(eRGL_PixelFormat format, uint32_t w, uint32_t h, F texel)
    {
        eRGL_Texture* texture = screen->CreateTexture(format, w, h, 0);
        EXPECT_NE(texture, nullptr);
        // Recorded before the texels are written, so TearDown frees the texture however the test
        // ends.
        textures.push_back(texture);
        // P has to match the pixel size of the format, because the texels are written straight
        // into the locked level as P, i being the column and j the row.
        eRGL_Bitmap* level = texture->Lock(0, true);
        for (uint32_t j = 0; j < h; ++j)
            for (uint32_t i = 0; i < w; ++i)
                At<P>(level, i, j) = static_cast<P>(texel(i, j));
        texture->Unlock(0, 0, 0, 0);
        return texture;
    }

    // An RGB565 texture of one texel value.
    eRGL_Texture* Uniform565(uint32_t w, uint32_t h, uint16_t value)
    {
        return MakeTexture<uint16_t>(eRGL_FORMAT_RGB565_DEVICE, w, h, [=](uint32_t, uint32_t) { return value; });
    }

    // Leaves the alpha and colour states alone: a test that enabled alpha still has it enabled
    // after switching texture, mode or blend here.
    void Use(eRGL_Texture* texture, int32_t mode, int32_t blend)
    {
        States().SetBool(eRGL_RS_TEXTURE_ENABLE, 1);
        States().SetPointer(eRGL_RS_TEXTURE, texture);
        States().SetInt(eRGL_RS_TEXTUREMODE, mode);
        States().SetInt(eRGL_RS_BLENDMODE, blend);
    }

    // The values are raw 16.16 numbers and their meaning depends on the texture mode. Modes 1 and
    // 2 take a position and two axis vectors, the axes spanning the whole texture; mode 5 takes
    // start coordinates and steps per pixel.
    void Frame(eRGL_Vec3 origin, eRGL_Vec3 u, eRGL_Vec3 v)
    {
        eRGL_RenderState& s = States();
        s.SetInt(eRGL_RS_ORIGIN_X, origin.x);
        s.SetInt(eRGL_RS_ORIGIN_Y, origin.y);
        s.SetInt(eRGL_RS_ORIGIN_Z, origin.z);
        s.SetInt(eRGL_RS_UAXIS_X, u.x);
        s.SetInt(eRGL_RS_UAXIS_Y, u.y);
        s.SetInt(eRGL_RS_UAXIS_Z, u.z);
        s.SetInt(eRGL_RS_VAXIS_X, v.x);
        s.SetInt(eRGL_RS_VAXIS_Y, v.y);
        s.SetInt(eRGL_RS_VAXIS_Z, v.z);
    }

    // Gradients used as given (the record is valid for this texture size).
    void Gradients(const eRGL_TextureGradients& g, uint32_t w, uint32_t h)
    {
        // A reference into the render state, so the assignment below changes what the next draw
        // reads. The size is set after the copy, which would overwrite it, and has to equal the
        // bound texture's, or the draw recomputes the record. The valid flag goes last; changing a
        // frame state afterwards can clear it again.
        eRGL_TextureGradients& record = Record();
        record = g;
        record.textureWidth = w;
        record.textureHeight = h;
        States().SetBool(eRGL_RS_GRADIENTS_VALID, 1);
    }

    // Returns the live record, not a copy: a later draw may rewrite it under a held reference.
    eRGL_TextureGradients& Record() { return *States().Get<eRGL_TextureGradients>(eRGL_RS_GRADIENTS); }

    // Corners are in pixels; with whole numbers the columns x0 to x1 - 1 and rows y0 to y1 - 1 are
    // covered. The colour argument is 0 because the colour blend takes its colour from the render
    // state instead.
    void DrawRect(eRGL_Bitmap* b, double x0, double y0, double x1, double y1)
    {
        Draw(b, MakeOutline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}), 0, eRGL_DRAW_RENDERSTATES);
    }

    // Owned by the fixture and deleted in TearDown.
    std::vector<eRGL_Texture*> textures;
};

TEST_F(TexturedFill, FlatFrameMapsTexelsOntoPixels)
{
    // Texel values run from 1 to 64, so each identifies its texel and none equals the cleared
    // background of 0.
    eRGL_Texture* texture =
        MakeTexture<uint16_t>(eRGL_FORMAT_RGB565_DEVICE, 8, 8, [](uint32_t i, uint32_t j) { return i + 8 * j + 1; });
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB565_DEVICE, 16, 16);
    Fill<uint16_t>(b, 0);
    Use(texture, 1, 0);
    Frame({0, 0, 0}, {Fix(8), 0, 0}, {0, Fix(8), 0});
    DrawRect(b, 0, 0, 8, 8);
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            ASSERT_EQ(At<uint16_t>(b, x, y), x < 8 && y < 8 ? x + 8 * y + 1 : 0) << x << "," << y;
    // The draw itself computed the record and marked it valid. Eight texels over an axis of eight
    // pixels give a step of exactly one.
    EXPECT_TRUE(States().GetBool(eRGL_RS_GRADIENTS_VALID));
    EXPECT_EQ(Record().duDx, eRGL_ONE);
    EXPECT_EQ(Record().dvDy, eRGL_ONE);

    // Moved by (2, 3) and repeated beyond the texture's size.
    Fill<uint16_t>(b, 0);
    Frame({Fix(2), Fix(3), 0}, {Fix(8), 0, 0}, {0, Fix(8), 0});
    DrawRect(b, 0, 0, 16, 16);
    EXPECT_EQ(At<uint16_t>(b, 2, 3), 1);
    // Pixel (12, 14) lies (10, 11) from the origin, which wraps modulo 8 to texel (2, 3).
    EXPECT_EQ(At<uint16_t>(b, 12, 14), 1 + 2 + 8 * 3);
    EXPECT_EQ(At<uint16_t>(b, 1, 2), 8 + 8 * 7) << "coordinate -1 wraps to the last texel";
}

TEST_F(TexturedFill, DegenerateFlatFrameDrawsWithUnitScales)
{
    eRGL_Texture* texture = Uniform565(4, 4, 7);
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB565_DEVICE, 8, 8);
    Fill<uint16_t>(b, 0);
    Use(texture, 1, 0);
    // A U axis of length zero gives no scale to derive, so the draw reports the frame and falls
    // back.
    Frame({0, 0, 0}, {0, 0, 0}, {0, Fix(4), 0});
    ForgetReports();
    DrawRect(b, 0, 0, 4, 4);
    EXPECT_EQ(LastReport(), "DP: ERROR: Illegal 2d textureframe. Check UAXIS and VAXIS renderstates.\n");
    EXPECT_EQ(At<uint16_t>(b, 1, 1), 7);
    // Cleared so that a second report would show. The fallback record counts as valid, so this
    // draw reuses it and does not reach the check again.
    ForgetReports();
    DrawRect(b, 0, 0, 4, 4);
    EXPECT_EQ(LastReport().find("ERROR"), std::string::npos) << "printed once per computation";
}

TEST_F(TexturedFill, NegativeCoordinatesWrap)
{
    // Width and height differ, so a wrap that used the wrong one would pick another texel.
    eRGL_Texture* texture =
        MakeTexture<uint16_t>(eRGL_FORMAT_RGB565_DEVICE, 8, 4, [](uint32_t i, uint32_t j) { return i + 8 * j + 1; });
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB565_DEVICE, 8, 8);
    Fill<uint16_t>(b, 0);
    Use(texture, 5, 0);
    // Mode 5: u and v at pixel (0, 0) in the origin, the steps in the axes.
    Frame({-0x8000, -0x8000, 0}, {eRGL_ONE, 0, 0}, {0, eRGL_ONE, 0});
    DrawRect(b, 0, 0, 2, 2);
    // Rounding goes down, not towards zero: -0.5 becomes -1 and wraps to texel (7, 3), value 32.
    // Truncation would give texel (0, 0), value 1. One pixel further on, both coordinates are 0.5,
    // which is texel (0, 0).
    EXPECT_EQ(At<uint16_t>(b, 0, 0), 8 + 8 * 3) << "u = v = -0.5: texel (W - 1, H - 1)";
    EXPECT_EQ(At<uint16_t>(b, 1, 1), 1);
    EXPECT_EQ(Record().uBase, -0x8000);
}

TEST_F(TexturedFill, PerspectiveSpansSubdivideEveryEightPixels)
{
    eRGL_Texture* texture =
        MakeTexture<uint16_t>(eRGL_FORMAT_RGB565_DEVICE, 16, 1, [](uint32_t i, uint32_t) { return i + 1; });
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB565_DEVICE, 16, 4);
    Fill<uint16_t>(b, 0);
    Use(texture, 2, 0);
    // w runs from 1.0 to 2.0 over 8 pixels and u from 3.0 to 15.0: u / w is 3 at the start of
    // a span and 7.5 at pixel 8, linear in between (steps of 0.5625).
    Gradients({Fix(3), Fix(1.5), 0, 0, 0, 0, eRGL_ONE, eRGL_ONE / 8, 0, 0, 0}, 16, 1);
    // The three widths take separate paths: 9 is a block of eight plus one pixel, 8 is exactly one
    // block, 1 is a remainder alone. The rows share their gradients because nothing changes with
    // y.
    DrawRect(b, 0, 0, 9, 1);
    DrawRect(b, 0, 1, 8, 2);
    DrawRect(b, 0, 2, 1, 3);
    // Whole parts of 3 + 0.5625 x. A division at each pixel would differ: at pixel 4 it gives 9 /
    // 1.5 = 6, where the interpolated value is 5.25, texel 5.
    const uint16_t nine[] = {3, 3, 4, 4, 5, 5, 6, 6, 7};
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(At<uint16_t>(b, x, 0), x < 9 ? nine[x] + 1 : 0) << "block and remainder " << x;
        EXPECT_EQ(At<uint16_t>(b, x, 1), x < 8 ? nine[x] + 1 : 0) << "one block " << x;
        EXPECT_EQ(At<uint16_t>(b, x, 2), x < 1 ? 4 : 0) << "remainder only " << x;
    }
}

TEST_F(TexturedFill, PlaneSeenEdgeOnDoesNotDivideByZero)
{
    // With a single texel value any coordinate reads 9, so the test depends on the draw completing
    // and not on which texel a zero w selects.
    eRGL_Texture* texture = Uniform565(4, 4, 9);
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB565_DEVICE, 16, 4);
    Fill<uint16_t>(b, 0);
    Use(texture, 2, 0);
    // w = 0 across the row, and crossing 0 within the next.
    Gradients({Fix(1), Fix(1), 0, 0, 0, 0, 0, 0, 0, 0, 0}, 4, 4);
    DrawRect(b, 0, 0, 12, 1);
    // w = -4 + 0.5 x is zero at x = 8, exactly where the first block of eight ends and a division
    // is due.
    Gradients({Fix(1), Fix(1), 0, 0, 0, 0, -Fix(4), Fix(0.5), 0, 0, 0}, 4, 4);
    DrawRect(b, 0, 1, 13, 2);
    EXPECT_EQ(At<uint16_t>(b, 0, 0), 9);
    EXPECT_EQ(At<uint16_t>(b, 12, 1), 9);
}

TEST_F(TexturedFill, ColourBlendThroughAnAlphaTexture)
{
    // The texels act as coverage: 0 and 255 are the two ends, 128 and 10 are blended.
    const uint8_t texels[] = {0, 255, 128, 10};
    eRGL_Texture* texture = MakeTexture<uint8_t>(eRGL_FORMAT_A8, 4, 1, [&](uint32_t i, uint32_t) { return texels[i]; });
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB565_DEVICE, 8, 2);
    const uint16_t background = 0x001F, colour = 0xF800;
    Fill<uint16_t>(b, background);
    Use(texture, 5, 3);
    States().SetInt(eRGL_RS_COLOR, colour);
    Frame({0, 0, 0}, {eRGL_ONE, 0, 0}, {0, 0, 0});
    DrawRect(b, 0, 0, 4, 1);
    EXPECT_EQ(At<uint16_t>(b, 0, 0), background) << "texel 0 leaves the pixel";
    EXPECT_EQ(At<uint16_t>(b, 1, 0), colour);
    EXPECT_EQ(At<uint16_t>(b, 2, 0), eRGL_RGB565::BlendPixel(background, colour, 128));
    EXPECT_EQ(At<uint16_t>(b, 3, 0), eRGL_RGB565::BlendPixel(background, colour, 10));

    // The global alpha scales each texel as texel * alpha >> 8: 255 becomes 19, 128 becomes 10 and
    // 10 becomes 0, which leaves the pixel unchanged.
    States().SetInt(eRGL_RS_ALPHA, 20);
    States().SetBool(eRGL_RS_ALPHA_ENABLE, 1);
    DrawRect(b, 0, 1, 4, 2);
    EXPECT_EQ(At<uint16_t>(b, 0, 1), background);
    EXPECT_EQ(At<uint16_t>(b, 1, 1), eRGL_RGB565::BlendPixel(background, colour, 255 * 20 >> 8));
    EXPECT_EQ(At<uint16_t>(b, 2, 1), eRGL_RGB565::BlendPixel(background, colour, 128 * 20 >> 8));
    EXPECT_EQ(At<uint16_t>(b, 3, 1), background) << "10 x 20 < 256";

    // A colour texture is reported and read byte by byte all the same.
    eRGL_Texture* rgb = Uniform565(4, 1, 0xFFFF);
    States().SetPointer(eRGL_RS_TEXTURE, rgb);
    States().SetBool(eRGL_RS_ALPHA_ENABLE, 0);
    // Global alpha is off again, so a byte of 0xFF from the RGB565 texels stores the colour
    // unblended.
    Fill<uint16_t>(b, background);
    ForgetReports();
    DrawRect(b, 0, 0, 4, 1);
    EXPECT_NE(LastReport().find("ergl_polydraw(1026) Assert: texture has to be alpha8 type for color blendmode"),
              std::string::npos);
    EXPECT_EQ(At<uint16_t>(b, 0, 0), colour);
}

TEST_F(TexturedFill, CopyAddAndAlpha)
{
    eRGL_Texture* white = MakeTexture<uint32_t>(eRGL_FORMAT_RGB32, 2, 2, [](uint32_t, uint32_t) { return 0xFFFFFF; });
    eRGL_Texture* grey = MakeTexture<uint32_t>(eRGL_FORMAT_RGB32, 2, 2, [](uint32_t, uint32_t) { return 0x102030; });
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 8, 8);
    Fill<uint32_t>(b, 0x00405060);
    Use(white, 5, 2);
    Frame({0, 0, 0}, {eRGL_ONE, 0, 0}, {0, eRGL_ONE, 0});
    DrawRect(b, 0, 0, 4, 4);
    EXPECT_EQ(At<uint32_t>(b, 1, 1), 0xFFFFFFu);
    States().SetPointer(eRGL_RS_TEXTURE, grey);
    // This corner was not touched by the white draw, so the sum is taken over the original
    // background: 40 + 10, 50 + 20 and 60 + 30 in hex.
    DrawRect(b, 4, 4, 8, 8);
    EXPECT_EQ(At<uint32_t>(b, 5, 5), 0x00507090u);

    // Channels saturate separately: 80 + 80 is held at FF while 80 + 01 gives 81 without a carry
    // from its neighbour, and the top byte comes out 0. The next two lines check the same for
    // 5-6-5 fields, first with each field overflowing, then with none.
    EXPECT_EQ(AddSaturate(eRGL_RGB32::Pixel{0xFF808080}, eRGL_RGB32::Pixel{0x00808001}), 0x00FFFF81u);
    EXPECT_EQ(AddSaturate(eRGL_RGB565::Pixel{0x8410}, eRGL_RGB565::Pixel{0x8410}), 0xFFFF);
    EXPECT_EQ(AddSaturate(eRGL_RGB565::Pixel{0x0841}, eRGL_RGB565::Pixel{0x1082}), 0x18C3);
    eRGL_Texture* white565 = Uniform565(2, 2, 0xFFFF);
    eRGL_Bitmap* b16 = Make(eRGL_FORMAT_RGB565_DEVICE, 4, 4);
    Fill<uint16_t>(b16, 0x1234);
    // Mode 5 and blend 2 are still set from before; just the texture changes, to match the 16-bit
    // destination.
    States().SetPointer(eRGL_RS_TEXTURE, white565);
    DrawRect(b16, 0, 0, 4, 4);
    EXPECT_EQ(CountEqual<uint16_t>(b16, 0xFFFF), 16);

    // Copy with alpha: blended, and stored at 255.
    Use(grey, 5, 0);
    States().SetInt(eRGL_RS_ALPHA, 128);
    States().SetBool(eRGL_RS_ALPHA_ENABLE, 1);
    Fill<uint32_t>(b, 0x00405060);
    DrawRect(b, 0, 0, 2, 2);
    EXPECT_EQ(At<uint32_t>(b, 0, 0), eRGL_RGB32::BlendPixel(0x00405060, 0x102030, 128));
    States().SetInt(eRGL_RS_ALPHA, 255);
    // Drawn over the blended pixels without clearing: at 255 the result no longer depends on what
    // was there.
    DrawRect(b, 0, 0, 2, 2);
    EXPECT_EQ(At<uint32_t>(b, 0, 0), 0x102030u);
}

TEST_F(TexturedFill, NothingDrawnWithoutAUsableSetUp)
{
    eRGL_Texture* rgb32 = MakeTexture<uint32_t>(eRGL_FORMAT_RGB32, 2, 2, [](uint32_t, uint32_t) { return 0xFFFFFF; });
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB565_DEVICE, 4, 4);
    Fill<uint16_t>(b, 0);
    Frame({0, 0, 0}, {eRGL_ONE, 0, 0}, {0, eRGL_ONE, 0});
    struct Case {
        eRGL_Texture* texture;
        int32_t mode;
        int32_t blend;
    };
    // In order: no texture, two modes that draw nothing, a blend that draws nothing, then an RGB32
    // texture on an RGB565 bitmap with copy and with add.
    const Case cases[] = {{nullptr, 5, 0}, {rgb32, 3, 0}, {rgb32, 0, 0}, {rgb32, 5, 1}, {rgb32, 5, 0}, {rgb32, 5, 2}};
    for (const Case& c : cases) {
        Use(c.texture, c.mode, c.blend);
        ForgetReports();
        DrawRect(b, 0, 0, 4, 4);
    }
    // Reports are forgotten before each draw, so this is the message of the last case. The bitmap
    // is not cleared between cases, so the count below covers the six draws together.
    EXPECT_NE(LastReport().find("ergl_polydraw(1031) texture format does not match destination format"),
              std::string::npos);
    EXPECT_EQ(CountEqual<uint16_t>(b, 0), 16);
    // Texturing needs the render-state flag.
    Use(rgb32, 5, 0);
    Draw(b, MakeOutline({{0, 0}, {4, 0}, {4, 4}}), 0x07E0, 0);
    EXPECT_EQ(At<uint16_t>(b, 3, 0), 0x07E0);
}

TEST_F(TexturedFill, GradientsFollowTheFrameAndTheTexture)
{
    eRGL_Texture* small = Uniform565(8, 8, 1);
    eRGL_Texture* large = Uniform565(16, 16, 2);
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB565_DEVICE, 8, 8);
    Use(small, 1, 0);
    Frame({0, 0, 0}, {Fix(8), 0, 0}, {0, Fix(8), 0});
    DrawRect(b, 0, 0, 8, 8);
    EXPECT_EQ(Record().duDx, eRGL_ONE);
    // Another texture clears no render state, yet the frame now spans 16 texels.
    States().SetPointer(eRGL_RS_TEXTURE, large);
    EXPECT_TRUE(States().GetBool(eRGL_RS_GRADIENTS_VALID));
    // The flag still says valid, so the recomputation comes from comparing the size held in the
    // record with the bound texture: 16 texels over 8 pixels make a step of 2.
    DrawRect(b, 0, 0, 8, 8);
    EXPECT_EQ(Record().duDx, 2 * eRGL_ONE);
    EXPECT_EQ(Record().dvDy, 2 * eRGL_ONE);

    // The 3D frame: writing a value it already holds keeps the record, another recomputes it.
    Use(large, 2, 0);
    Frame({Fix(-4), Fix(-4), Fix(10)}, {Fix(8), 0, 0}, {0, Fix(8), 0});
    DrawRect(b, 0, 0, 8, 8);
    EXPECT_TRUE(States().GetBool(eRGL_RS_GRADIENTS_VALID));
    // A copy, since Record() refers to storage that the next computation overwrites.
    const eRGL_TextureGradients before = Record();
    States().SetInt(eRGL_RS_ORIGIN_Z, Fix(10));
    EXPECT_TRUE(States().GetBool(eRGL_RS_GRADIENTS_VALID));
    States().SetInt(eRGL_RS_ORIGIN_Z, Fix(20));
    EXPECT_FALSE(States().GetBool(eRGL_RS_GRADIENTS_VALID));
    // Recomputation is lazy: the write above just cleared the flag, and this draw fills the record
    // and sets it again.
    DrawRect(b, 0, 0, 8, 8);
    EXPECT_TRUE(States().GetBool(eRGL_RS_GRADIENTS_VALID));
    EXPECT_NE(Record().duDx, before.duDx);
}

TEST_F(TexturedFill, PerspectiveFrameFindsThePlanePoint)
{
    // The default projection of a 16 x 16 bitmap: m00 = m11 = about 4.0, m22 = 0.5, origin
    // (8, 8).
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB565_DEVICE, 16, 16);
    const double m00 = b->projection.m[0][0] / 65536.0, m11 = b->projection.m[1][1] / 65536.0;
    const double m22 = b->projection.m[2][2] / 65536.0;
    const double cx = b->origin.x / 65536.0, cy = b->origin.y / 65536.0;
    // The samples below assume a usable projection, so a wrong one stops the test here.
    ASSERT_NEAR(m00, 4.0, 0.01);
    eRGL_RenderState& s = States();
    s.SetInt(eRGL_RS_TEXTUREMODE, 2);
    // A square in the plane z = 10 tilted about the x axis: P = O + s U + t V.
    const double o[3] = {-4, -3, 10}, u[3] = {8, 0, 0}, v[3] = {0, 6, 4};
    Frame({Fix(o[0]), Fix(o[1]), Fix(o[2])}, {Fix(u[0]), Fix(u[1]), Fix(u[2])}, {Fix(v[0]), Fix(v[1]), Fix(v[2])});
    eRGL_TextureGradients g{};
    // Computes into a local record without drawing. Sizes 16 and 32 differ so that exchanged u and
    // v scales would show.
    ASSERT_TRUE(eRGL_ComputeTextureGradients(*b, s, 16, 32, g));
    const double samples[][2] = {{0.25, 0.5}, {0.8, 0.1}, {0.5, 0.9}};
    for (const auto& st : samples) {
        // Where the plane point shows on the screen.
        double p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = o[k] + st[0] * u[k] + st[1] * v[k];
        // For s = 0.25, t = 0.5 the point is (-2, 0, 12), which shows at column 8 - 8 / 6 = 6.67,
        // row 8; the texel there has to be (4, 16).
        const double col = cx + m00 * p[0] / (m22 * p[2]), row = cy + m11 * p[1] / (m22 * p[2]);
        // u, v and w are each linear in column and row. Just the quotients are compared, so a
        // common scale factor in the record does not matter.
        const double w = g.wBase + col * g.dwDx + row * g.dwDy;
        const double uu = g.uBase + col * g.duDx + row * g.duDy;
        const double vv = g.vBase + col * g.dvDx + row * g.dvDy;
        EXPECT_NEAR(uu / w, 16 * st[0], 0.05) << st[0] << "," << st[1];
        EXPECT_NEAR(vv / w, 32 * st[1], 0.05) << st[0] << "," << st[1];
    }
    // Mode 4 has no gradients to compute, which the function tells its caller by returning false.
    s.SetInt(eRGL_RS_TEXTUREMODE, 4);
    EXPECT_FALSE(eRGL_ComputeTextureGradients(*b, s, 16, 32, g));
}

} // namespace
