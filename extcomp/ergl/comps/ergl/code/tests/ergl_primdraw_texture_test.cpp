// A perspective textured quadrilateral drawn as a 3D primitive, against a reference the test
// builds itself: the same transformation and projection in 16.16 handed straight to the fill,
// and the texel that the exact viewing ray meets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_primdraw.h"
#include "extcomp/ergl/comps/ergl/code/ergl_primitive.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/ergl/comps/ergl/code/ergl_texture.h"

namespace {

constexpr int32_t kOne = 0x10000;
constexpr uint32_t kWidth = 64, kHeight = 48, kTexels = 16;

// Texel (i, j): i in the red bits, j in the green bits, blue 1 so that no texel is 0.
uint16_t Texel(uint32_t i, uint32_t j)
{
    return static_cast<uint16_t>((i << 11) | (j << 5) | 1);
}

class PerspectiveQuad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(eRGL_GetInstance(), nullptr);
        for (eRGL_Screen*& s : screens) {
            void* none = nullptr;
            s = eRGL_CurrentInstance()->CreateScreen(eRGL_FORMAT_RGB565_DEVICE, kWidth, kHeight, 1, &none, false);
            ASSERT_NE(s, nullptr);
            s->SetProjection(eRGL_FixDiv(kHeight << 16, kWidth << 16), {kOne, kOne}, {0, 0}, kOne, 1000 * kOne,
                             75 * kOne);
            s->Lock();
            s->Clear(0);
        }
        texture = screens[0]->CreateTexture(eRGL_FORMAT_RGB565_DEVICE, kTexels, kTexels, 0);
        ASSERT_NE(texture, nullptr);
        eRGL_Bitmap* level = texture->Lock(0, true);
        for (uint32_t j = 0; j < kTexels; ++j)
            for (uint32_t i = 0; i < kTexels; ++i)
                reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(level->pixels) + j * level->pitch)[i] = Texel(i, j);
        texture->Unlock(0, 0, 0, 0);
    }

    void TearDown() override
    {
        delete texture;
        for (eRGL_Screen* s : screens)
            if (s != nullptr) {
                s->Unlock(0, 0, 0, 0);
                s->Release();
            }
        eRGL_ReleaseInstance();
    }

    // The texture frame in eye space: origin and the two sides of the quad.
    void UseTexture(eRGL_Screen* s, const eRGL_Vec3& o, const eRGL_Vec3& u, const eRGL_Vec3& v)
    {
        eRGL_RenderState& rs = *s->RenderStates();
        rs.SetBool(eRGL_RS_TEXTURE_ENABLE, 1);
        rs.SetPointer(eRGL_RS_TEXTURE, texture);
        rs.SetInt(eRGL_RS_TEXTUREMODE, 2);
        rs.SetInt(eRGL_RS_BLENDMODE, 0);
        const int32_t values[9] = {o.x, o.y, o.z, u.x, u.y, u.z, v.x, v.y, v.z};
        for (uint32_t i = 0; i < 9; ++i)
            rs.SetInt(eRGL_RS_ORIGIN_X + i, values[i]);
    }

    static uint16_t Pixel(eRGL_Screen* s, uint32_t x, uint32_t y)
    {
        return reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
    }

    eRGL_Screen* screens[2] = {};
    eRGL_Texture* texture = nullptr;
};

TEST_F(PerspectiveQuad, MatchesTheReference)
{
    // The unit square turned into a plane that recedes up and to the right.
    const eRGL_Mat3 m{{{4 * kOne, kOne, 0}, {kOne / 2, -3 * kOne, 0}, {2 * kOne, 10 * kOne, 0}}};
    const eRGL_Vec3 t{-2 * kOne, 2 * kOne, 5 * kOne};
    const int32_t square[4][2] = {{0, 0}, {kOne, 0}, {kOne, kOne}, {0, kOne}};

    eRGL_Primitive* quad = screens[0]->CreatePrimitive(eRGL_PRIM_3D, 4);
    ASSERT_NE(quad, nullptr);
    auto* positions = static_cast<eRGL_Vec3*>(quad->Lock(BT_COORD, eRGL_LOCK_WRITE));
    for (int i = 0; i < 4; ++i)
        positions[i] = {square[i][0], square[i][1], 0};
    quad->Unlock(BT_COORD);

    const eRGL_Vec3 origin = t;
    const eRGL_Vec3 uAxis{m.m[0][0], m.m[1][0], m.m[2][0]};
    const eRGL_Vec3 vAxis{m.m[0][1], m.m[1][1], m.m[2][1]};
    UseTexture(screens[0], origin, uAxis, vAxis);
    UseTexture(screens[1], origin, uAxis, vAxis);

    screens[0]->DrawPrimitive(quad, m, t, eRGL_DRAWPRIM_TRIANGLES);
    eRGL_ReleasePrimitive(quad);

    // Reference: transform and project the corners here, then fill them directly.
    const eRGL_Bitmap& b = *screens[1]->GetDrawBuffer();
    eRGL_Vec3 corners[4];
    for (int i = 0; i < 4; ++i) {
        const int32_t x = square[i][0], y = square[i][1];
        const int32_t ex = eRGL_FixMul(m.m[0][0], x) + eRGL_FixMul(m.m[0][1], y) + t.x;
        const int32_t ey = eRGL_FixMul(m.m[1][0], x) + eRGL_FixMul(m.m[1][1], y) + t.y;
        const int32_t ez = eRGL_FixMul(m.m[2][0], x) + eRGL_FixMul(m.m[2][1], y) + t.z;
        const int32_t d = eRGL_FixMul(b.projection.m[2][2], ez);
        corners[i] = {eRGL_FixMul(eRGL_FixDiv(ex, d), b.projection.m[0][0]) + b.origin.x,
                      eRGL_FixMul(eRGL_FixDiv(ey, d), b.projection.m[1][1]) + b.origin.y,
                      static_cast<int32_t>((int64_t{1} << 32) / d)};
    }
    screens[1]->GetDrawBuffer()->DrawPolygonStrided(corners, 4, sizeof(eRGL_Vec3), eRGL_DRAW_RENDERSTATES, 0);

    // The texel the viewing ray of pixel (c, r) meets: z (a, b, 1) = O + s U + t V.
    auto solve = [&](double a, double bb, double& s, double& tt) {
        const double o[3] = {origin.x / 65536.0, origin.y / 65536.0, origin.z / 65536.0};
        const double u[3] = {uAxis.x / 65536.0, uAxis.y / 65536.0, uAxis.z / 65536.0};
        const double v[3] = {vAxis.x / 65536.0, vAxis.y / 65536.0, vAxis.z / 65536.0};
        const double ray[3] = {a, bb, 1.0};
        // Columns u, v, -ray; right-hand side -o; Cramer's rule.
        auto det = [](const double c0[3], const double c1[3], const double c2[3]) {
            return c0[0] * (c1[1] * c2[2] - c1[2] * c2[1]) - c1[0] * (c0[1] * c2[2] - c0[2] * c2[1]) +
                   c2[0] * (c0[1] * c1[2] - c0[2] * c1[1]);
        };
        const double nr[3] = {-ray[0], -ray[1], -ray[2]};
        const double rhs[3] = {-o[0], -o[1], -o[2]};
        const double D = det(u, v, nr);
        s = det(rhs, v, nr) / D;
        tt = det(u, rhs, nr) / D;
    };
    const double m00 = b.projection.m[0][0] / 65536.0, m11 = b.projection.m[1][1] / 65536.0;
    const double m22 = b.projection.m[2][2] / 65536.0;
    const double ox = b.origin.x / 65536.0, oy = b.origin.y / 65536.0;

    int painted = 0, exact = 0;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) {
            const uint16_t p = Pixel(screens[0], x, y);
            ASSERT_EQ(p, Pixel(screens[1], x, y)) << x << "," << y;
            if (p == 0)
                continue;
            ++painted;
            double s = 0, tt = 0;
            solve((x - ox) * m22 / m00, (y - oy) * m22 / m11, s, tt);
            const int ei = static_cast<int>(std::floor(s * kTexels)) & 15;
            const int ej = static_cast<int>(std::floor(tt * kTexels)) & 15;
            const int i = p >> 11, j = (p >> 5) & 63;
            // Within a texel of the exact one (modulo the wrap at the quad's own edges).
            const int di = std::min((i - ei) & 15, (ei - i) & 15), dj = std::min((j - ej) & 15, (ej - j) & 15);
            EXPECT_LE(di, 1) << x << "," << y;
            EXPECT_LE(dj, 1) << x << "," << y;
            exact += di == 0 && dj == 0 ? 1 : 0;
        }
    EXPECT_GT(painted, 150);
    EXPECT_GT(exact * 10, painted * 8);
}

} // namespace
