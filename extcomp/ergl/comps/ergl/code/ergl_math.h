#pragma once
// 16.16 fixed point: a signed 32-bit v stands for v / 65536. Every product and quotient
// keeps the low 32 bits of its 64-bit result, as the renderer's rasterisers expect.
#include <array>
#include <cstdint>

constexpr int32_t eRGL_ONE = 0x10000;

struct eRGL_Vec2 {
    int32_t x;
    int32_t y;
};

struct eRGL_Vec3 {
    int32_t x;
    int32_t y;
    int32_t z;
};

// Row by row: m[row][column].
struct eRGL_Mat2 {
    int32_t m[2][2];
};

struct eRGL_Mat3 {
    int32_t m[3][3];
};

// Product shifted right arithmetically (rounds toward minus infinity).
constexpr int32_t eRGL_FixMul(int32_t a, int32_t b)
{
    return static_cast<int32_t>((static_cast<int64_t>(a) * b) >> 16);
}

// (a * 65536) / b, truncating toward zero. b must not be 0.
constexpr int32_t eRGL_FixDiv(int32_t a, int32_t b)
{
    return static_cast<int32_t>((static_cast<int64_t>(a) * 65536) / b);
}

// 2^32 / v, i.e. 1.0 / v. v must not be 0; |v| <= 2 leaves only the low 32 bits.
constexpr int32_t eRGL_Reciprocal(int32_t v)
{
    return static_cast<int32_t>((int64_t{1} << 32) / v);
}

constexpr int32_t eRGL_FixToInt(int32_t v)
{
    return v >> 16;
}
constexpr int32_t eRGL_IntToFix(int32_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(v) << 16);
}

// 16.16 degrees to 16.16 radians: 1143 / 65536 = 0.01744 per degree.
constexpr int32_t eRGL_DegToRad(int32_t degrees)
{
    return static_cast<int32_t>((static_cast<int64_t>(degrees) * 1143) >> 16);
}

// Float to int32 truncated toward zero; out-of-range values saturate, NaN gives 0.
int32_t eRGL_TruncToInt(double v);

// Constant data: entry i = trunc(sin(2*pi*i/8192) * 65536), likewise cosine.
const std::array<int32_t, 8192>& SinTable();
const std::array<int32_t, 8192>& CosTable();

// Angles in 16.16 radians. The table index steps every 3291840 / 65536 angle units, so one
// table cycle is 411480 units: the library's own full turn, slightly short of 2*pi.
int32_t eRGL_FixSin(int32_t angle);
int32_t eRGL_FixCos(int32_t angle);
uint32_t eRGL_AngleIndex(int32_t angle);

inline constexpr eRGL_Vec2 eRGL_Vec2Zero{0, 0};
inline constexpr eRGL_Vec2 eRGL_Vec2UnitX{eRGL_ONE, 0};
inline constexpr eRGL_Vec2 eRGL_Vec2UnitY{0, eRGL_ONE};
inline constexpr eRGL_Mat2 eRGL_Mat2Zero{{{0, 0}, {0, 0}}};
inline constexpr eRGL_Mat2 eRGL_Mat2Identity{{{eRGL_ONE, 0}, {0, eRGL_ONE}}};
inline constexpr eRGL_Vec3 eRGL_Vec3Zero{0, 0, 0};
inline constexpr eRGL_Vec3 eRGL_Vec3UnitX{eRGL_ONE, 0, 0};
inline constexpr eRGL_Vec3 eRGL_Vec3UnitY{0, eRGL_ONE, 0};
inline constexpr eRGL_Vec3 eRGL_Vec3UnitZ{0, 0, eRGL_ONE};
inline constexpr eRGL_Mat3 eRGL_Mat3Zero{{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
inline constexpr eRGL_Mat3 eRGL_Mat3Identity{{{eRGL_ONE, 0, 0}, {0, eRGL_ONE, 0}, {0, 0, eRGL_ONE}}};

// Source and destination may be the same matrix.
void eRGL_Mat3Transpose(const eRGL_Mat3& source, eRGL_Mat3& destination);
// destination = a x b; destination may be a or b.
eRGL_Mat3& eRGL_Mat3Multiply(const eRGL_Mat3& a, eRGL_Mat3& destination, const eRGL_Mat3& b);
// Rotation about a unit axis; angle in 16.16 radians.
void eRGL_Mat3FromAxisAngle(eRGL_Mat3& destination, const eRGL_Vec3& axis, int32_t angle);
// Rx(ax) x (Ry(ay) x Rz(az)).
void eRGL_Mat3FromAngles(eRGL_Mat3& destination, int32_t ax, int32_t ay, int32_t az);

// Single-precision length, saturated to the int32 range.
int32_t eRGL_Vec3Length(int32_t x, int32_t y, int32_t z);
// Unit vector, or (1.0, 0, 0) when the length is not above minimum.
eRGL_Vec3& eRGL_VecNormalize(const eRGL_Vec3& source, eRGL_Vec3& destination, int32_t minimum);
// Integer square root with 8 fraction bits; lengths from 32768 pixels on do not fit a
// signed result (the bit pattern is that of the unsigned length).
int32_t eRGL_Vec2Length(int32_t x, int32_t y);
eRGL_Vec2& eRGL_Vec2Normalize(const eRGL_Vec2& source, eRGL_Vec2& destination, int32_t minimum);

// Tables built with the library instance (zero while none exists).
extern uint8_t FilterTable[65];
extern uint8_t GammaTable[256];
extern uint8_t eRGL_AAAlphaFromCount[31];

void eRGL_BuildFilterTable();
// gamma: 16.16 exponent (144179 for 2.2).
void eRGL_BuildGammaTable(int32_t gamma);
void eRGL_BuildAAAlphaFromCount();
