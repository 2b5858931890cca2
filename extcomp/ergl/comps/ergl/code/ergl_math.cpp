#include "extcomp/ergl/comps/ergl/code/ergl_math.h"

#include <cmath>
#include <cstring>

uint8_t FilterTable[65];
uint8_t GammaTable[256];
uint8_t eRGL_AAAlphaFromCount[31];

namespace {

struct TrigTables {
    std::array<int32_t, 8192> sine{};
    std::array<int32_t, 8192> cosine{};

    TrigTables()
    {
        // Computed in double and truncated toward zero: the quarter points give exactly
        // +-65536, and the tiny residues of sin(pi) and cos(pi/2) truncate to 0.
        const double step = 2.0 * 3.14159265358979323846 / 8192.0;
        for (int i = 0; i < 8192; ++i) {
            sine[i] = static_cast<int32_t>(std::trunc(std::sin(step * i) * 65536.0));
            cosine[i] = static_cast<int32_t>(std::trunc(std::cos(step * i) * 65536.0));
        }
    }
};

const TrigTables& Trig()
{
    static const TrigTables tables;
    return tables;
}

// Sums wrap to 32 bits like the device's integer adds.
int32_t Wrap(int64_t v)
{
    return static_cast<int32_t>(v);
}

eRGL_Vec3 Normal3(const eRGL_Vec3& v, int32_t length)
{
    const int32_t r = eRGL_Reciprocal(length);
    return {eRGL_FixMul(v.x, r), eRGL_FixMul(v.y, r), eRGL_FixMul(v.z, r)};
}

} // namespace

int32_t eRGL_TruncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

const std::array<int32_t, 8192>& SinTable()
{
    return Trig().sine;
}
const std::array<int32_t, 8192>& CosTable()
{
    return Trig().cosine;
}

uint32_t eRGL_AngleIndex(int32_t angle)
{
    // Signed 64-bit division truncates toward zero, so angles -50..50 all land on entry 0.
    return static_cast<uint32_t>((static_cast<int64_t>(angle) * 65536) / 3291840) & 8191u;
}

int32_t eRGL_FixSin(int32_t angle)
{
    return Trig().sine[eRGL_AngleIndex(angle)];
}
int32_t eRGL_FixCos(int32_t angle)
{
    return Trig().cosine[eRGL_AngleIndex(angle)];
}

void eRGL_Mat3Transpose(const eRGL_Mat3& source, eRGL_Mat3& destination)
{
    eRGL_Mat3 t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            t.m[i][j] = source.m[j][i];
    destination = t;
}

eRGL_Mat3& eRGL_Mat3Multiply(const eRGL_Mat3& a, eRGL_Mat3& destination, const eRGL_Mat3& b)
{
    eRGL_Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = Wrap(int64_t{eRGL_FixMul(b.m[2][j], a.m[i][2])} + eRGL_FixMul(b.m[1][j], a.m[i][1]) +
                             eRGL_FixMul(b.m[0][j], a.m[i][0]));
    destination = r;
    return destination;
}

void eRGL_Mat3FromAxisAngle(eRGL_Mat3& destination, const eRGL_Vec3& axis, int32_t angle)
{
    const int32_t c = eRGL_FixCos(angle);
    const int32_t s = eRGL_FixSin(angle);
    const int32_t t = eRGL_ONE - c;
    const int32_t x = axis.x, y = axis.y, z = axis.z;
    // Each term truncated on its own: axis products first, then times t.
    const int32_t txx = eRGL_FixMul(eRGL_FixMul(x, x), t);
    const int32_t txy = eRGL_FixMul(eRGL_FixMul(x, y), t);
    const int32_t txz = eRGL_FixMul(eRGL_FixMul(x, z), t);
    const int32_t tyy = eRGL_FixMul(eRGL_FixMul(y, y), t);
    const int32_t tyz = eRGL_FixMul(eRGL_FixMul(y, z), t);
    const int32_t tzz = eRGL_FixMul(eRGL_FixMul(z, z), t);
    const int32_t xs = eRGL_FixMul(x, s), ys = eRGL_FixMul(y, s), zs = eRGL_FixMul(z, s);
    destination.m[0][0] = Wrap(int64_t{txx} + c);
    destination.m[0][1] = Wrap(int64_t{txy} - zs);
    destination.m[0][2] = Wrap(int64_t{txz} + ys);
    destination.m[1][0] = Wrap(int64_t{txy} + zs);
    destination.m[1][1] = Wrap(int64_t{tyy} + c);
    destination.m[1][2] = Wrap(int64_t{tyz} - xs);
    destination.m[2][0] = Wrap(int64_t{txz} - ys);
    destination.m[2][1] = Wrap(int64_t{tyz} + xs);
    destination.m[2][2] = Wrap(int64_t{tzz} + c);
}

void eRGL_Mat3FromAngles(eRGL_Mat3& destination, int32_t ax, int32_t ay, int32_t az)
{
    const int32_t cx = eRGL_FixCos(ax), sx = eRGL_FixSin(ax);
    const int32_t cy = eRGL_FixCos(ay), sy = eRGL_FixSin(ay);
    const int32_t cz = eRGL_FixCos(az), sz = eRGL_FixSin(az);
    const eRGL_Mat3 rx{{{eRGL_ONE, 0, 0}, {0, cx, -sx}, {0, sx, cx}}};
    const eRGL_Mat3 ry{{{cy, 0, sy}, {0, eRGL_ONE, 0}, {-sy, 0, cy}}};
    const eRGL_Mat3 rz{{{cz, -sz, 0}, {sz, cz, 0}, {0, 0, eRGL_ONE}}};
    eRGL_Mat3 yz;
    eRGL_Mat3Multiply(ry, yz, rz);
    eRGL_Mat3Multiply(rx, destination, yz);
}

int32_t eRGL_Vec3Length(int32_t x, int32_t y, int32_t z)
{
    // Single precision, summed z first; only the square root runs in double.
    const float fx = static_cast<float>(x) / 65536.0f;
    const float fy = static_cast<float>(y) / 65536.0f;
    const float fz = static_cast<float>(z) / 65536.0f;
    const float sum = fz * fz + fy * fy + fx * fx;
    const float root = static_cast<float>(std::sqrt(static_cast<double>(sum)));
    return eRGL_TruncToInt(static_cast<double>(root * 65536.0f));
}

eRGL_Vec3& eRGL_VecNormalize(const eRGL_Vec3& source, eRGL_Vec3& destination, int32_t minimum)
{
    const int32_t length = eRGL_Vec3Length(source.x, source.y, source.z);
    destination = length > minimum ? Normal3(source, length) : eRGL_Vec3UnitX;
    return destination;
}

int32_t eRGL_Vec2Length(int32_t x, int32_t y)
{
    // Unsigned sum: two squares of -2^31 would overflow a signed 64-bit value.
    const uint64_t ux = static_cast<uint64_t>(x < 0 ? -static_cast<int64_t>(x) : x);
    const uint64_t uy = static_cast<uint64_t>(y < 0 ? -static_cast<int64_t>(y) : y);
    // The whole square root of the 16.16 sum: below 2^48 a double holds the sum exactly and
    // its rounded root is at most one off, which the steps after it mend. Every segment a
    // line draws takes its length from here; the bit-by-bit root was a loop of 24 steps.
    const uint64_t r = (ux * ux + uy * uy) >> 16;
    auto root = static_cast<uint64_t>(std::sqrt(static_cast<double>(r)));
    while (root * root > r)
        --root;
    while ((root + 1) * (root + 1) <= r)
        ++root;
    return static_cast<int32_t>(static_cast<uint32_t>(root << 8));
}

eRGL_Vec2& eRGL_Vec2Normalize(const eRGL_Vec2& source, eRGL_Vec2& destination, int32_t minimum)
{
    const int32_t length = eRGL_Vec2Length(source.x, source.y);
    if (length > minimum) {
        const int32_t r = eRGL_Reciprocal(length);
        destination = {eRGL_FixMul(source.x, r), eRGL_FixMul(source.y, r)};
    } else {
        destination = eRGL_Vec2UnitX;
    }
    return destination;
}

void eRGL_BuildFilterTable()
{
    // Gaussian weights every 1/32 pixel: 255 / e^((i/32)^2), single precision, truncated.
    for (int i = 0; i < 65; ++i) {
        const float d = static_cast<float>(i) / 32.0f;
        FilterTable[i] = static_cast<uint8_t>(255.0f / std::exp(d * d));
    }
}

void eRGL_BuildGammaTable(int32_t gamma)
{
    // ((i + 1) / 256)^(1 / g) * 256 rounded by +0.5 and truncation, clamped to a byte;
    // everything in single precision.
    const float inverse = 1.0f / (static_cast<float>(gamma) / 65536.0f);
    for (int i = 0; i < 256; ++i) {
        const float v = std::pow(static_cast<float>(i + 1) / 256.0f, inverse) * 256.0f + 0.5f;
        const int32_t n = eRGL_TruncToInt(v);
        GammaTable[i] = static_cast<uint8_t>(n < 0 ? 0 : (n > 255 ? 255 : n));
    }
}

void eRGL_BuildAAAlphaFromCount()
{
    // Counting t = 0, 255, 510, ... below 7905 and storing t / 30: n * 255 / 30 for n = 0..30.
    int index = 0;
    for (int32_t t = 0; t < 7905; t += 255)
        eRGL_AAAlphaFromCount[index++] = static_cast<uint8_t>(t / 30);
}
