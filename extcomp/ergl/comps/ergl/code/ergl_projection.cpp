/*
 * Sets up a bitmap's perspective projection, projects points with such a matrix, and cuts segments
 * and polygons at a near and a far plane, all in 16.16. SetProjection and SetViewport fill the
 * bitmap's diagonal matrix, origin and distances, which eRGL_ProjectPoint reads; the list form
 * gets them as arguments. The clippers ignore the bitmap and use the range that eRGL_SetDepthRange
 * last stored in the same thread. They work on unprojected vertices, so clipping has to come
 * before projection.
 */
#include "extcomp/ergl/comps/ergl/code/ergl_projection.h"

#include <cmath>

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "platform/debug.h"

namespace {

constexpr int32_t kMinimumNear = 2 * eRGL_ONE;

// Per thread: the primitive draws set the range of their target before they clip.
thread_local int32_t g_zNear = 0;
// Both start at 0 in a new thread, and with 0..0 Outcode finds every z outside.
thread_local int32_t g_zFar = 0;

// Half the size as 16.16, in single precision as the device computes it.
int32_t Half(uint32_t size)
{
    // An odd size keeps its half: 641 gives 320.5, that is 21004288. Sizes below 65536 fit the
    // signed result.
    return eRGL_TruncToInt(static_cast<double>(static_cast<float>(size) * 0.5f * 65536.0f));
}

// A field of view whose half-angle tangent is 0 has no reciprocal: that axis scale is 0
// (everything lands on the origin) instead of a division by zero.
int32_t InverseOrZero(int32_t v)
{
    return v != 0 ? eRGL_Reciprocal(v) : 0;
}

// Visible is zNear < z <= zFar. With 2.0..10.0, a z of 2.0 gives 1 and a z of 10.0 gives 0;
// ClipSegment, in contrast, keeps both limits.
uint8_t Outcode(int32_t z)
{
    if (z <= g_zNear)
        return 1;
    if (z > g_zFar)
        return 2;
    return 0;
}

// Meant for outcodes 1 and 2 only; 0 would also answer the far plane.
int32_t Plane(uint8_t outcode)
{
    return outcode == 1 ? g_zNear : g_zFar;
}

// The cut lies on the plane itself: z = previous.z + t * d.z would miss it by the rounding of
// t and could fall back in front of the near distance.
eRGL_Vec3 Intersect(const eRGL_Vec3& previous, const eRGL_Vec3& d, int32_t plane)
{
    // The caller's outcodes differ, so the two z values differ and d.z is not 0. From z = 1.0 with
    // d.z = 4.0 to a plane at 2.0, t is 0.25.
    const int32_t t = eRGL_FixDiv(plane - previous.z, d.z);
    return {previous.x + eRGL_FixMul(t, d.x), previous.y + eRGL_FixMul(t, d.y), plane};
}

} // namespace

int32_t eRGL_TanHalf(int32_t fieldOfView)
{
    const int32_t radians = eRGL_DegToRad(fieldOfView / 2);
    return eRGL_TruncToInt(std::tan(static_cast<double>(radians) / 65536.0) * 65536.0);
}

void eRGL_Bitmap::SetProjection(int32_t a, const eRGL_Vec2& scales, const eRGL_Vec2& centreOffset, int32_t nearValue,
                                int32_t farValue, int32_t fov)
{
    ApplyProjection(a, scales, centreOffset, nearValue, farValue, fov);
}

void eRGL_Bitmap::ApplyProjection(int32_t a, const eRGL_Vec2& scales, const eRGL_Vec2& centreOffset, int32_t nearValue,
                                  int32_t farValue, int32_t fov)
{
    // Raised before it is stored, so nearZ and the matrix agree on the distance in use.
    if (nearValue < kMinimumNear)
        nearValue = kMinimumNear;
    aspect = a;
    scale = scales;
    centre = centreOffset;
    const int32_t w2 = Half(width), h2 = Half(height);
    origin = {centre.x + w2, centre.y + h2};
    farZ = farValue;
    nearZ = nearValue;
    fieldOfView = fov;
    // One field of view serves both axes; aspect corrects y. Width 640, 90 degrees, near 2.0 and
    // scale 1.0 give r of about 0.5 and m[0][0] of about 160.0. A point at x = z = 4.0 then has d
    // = 2.0 and lands about 320 right of the origin, at the edge.
    const int32_t r = InverseOrZero(eRGL_FixMul(eRGL_TanHalf(fov), nearValue));
    projection = eRGL_Mat3Zero;
    projection.m[0][0] = eRGL_FixMul(scale.x, eRGL_FixMul(w2, r));
    projection.m[1][1] = eRGL_FixMul(eRGL_FixMul(scale.y, aspect), eRGL_FixMul(h2, r));
    projection.m[2][2] = eRGL_Reciprocal(nearValue);
    if (renderStates != nullptr) {
        renderStates->SetInt(eRGL_RS_PROJECTION_SCALE, projection.m[0][0]);
        renderStates->SetBool(eRGL_RS_GRADIENTS_VALID, 0);
    }
}

void eRGL_Bitmap::SetViewport(uint32_t w, uint32_t h, int32_t nearValue, int32_t farValue, int32_t fovX, int32_t fovY)
{
    if (nearValue < kMinimumNear)
        nearValue = kMinimumNear;
    // The limits are inclusive, hence the - 1; a size of 0 gives -1.
    clip = {0, 0, static_cast<int32_t>(w - 1), static_cast<int32_t>(h - 1)};
    // The new size must be in place before Half reads it. Centre, scale and aspect stay as they
    // were set earlier.
    width = w;
    height = h;
    const int32_t w2 = Half(width), h2 = Half(height);
    origin = {centre.x + w2, centre.y + h2};
    farZ = farValue;
    nearZ = nearValue;
    fieldOfView = fovX;
    projection = eRGL_Mat3Zero;
    // Same product as in ApplyProjection but multiplied in another order, so the lowest bits may
    // differ. Here each axis has its own field of view.
    projection.m[0][0] =
        eRGL_FixMul(eRGL_FixMul(InverseOrZero(eRGL_FixMul(eRGL_TanHalf(fovX), nearValue)), w2), scale.x);
    projection.m[1][1] = eRGL_FixMul(eRGL_FixMul(InverseOrZero(eRGL_FixMul(eRGL_TanHalf(fovY), nearValue)), h2),
                                     eRGL_FixMul(scale.y, aspect));
    projection.m[2][2] = eRGL_Reciprocal(nearValue);
    if (renderStates != nullptr) {
        renderStates->SetInt(eRGL_RS_PROJECTION_SCALE, projection.m[0][0]);
        renderStates->SetBool(eRGL_RS_GRADIENTS_VALID, 0);
    }
}

bool eRGL_ProjectPoint(const eRGL_Bitmap& bitmap, const eRGL_Vec3& v, eRGL_Vec2& out, int32_t* scale)
{
    // Both distances themselves count as visible. On a false answer out is left unwritten.
    if (v.z < bitmap.nearZ) {
        if (scale != nullptr)
            *scale = eRGL_ONE;
        return false;
    }
    if (v.z > bitmap.farZ) {
        if (scale != nullptr)
            *scale = 0;
        return false;
    }
    // d = z / near, at least about 1.0 here since z >= near >= 2.0.
    const int32_t d = eRGL_FixMul(bitmap.projection.m[2][2], v.z);
    // 2^30 / (d / 4) equals 2^32 / d, the 16.16 reciprocal, without needing a 64-bit numerator.
    // For d = 2.0 it is 2^30 / 32768 = 32768, or 0.5.
    if (scale != nullptr)
        *scale = static_cast<int32_t>(0x40000000 / (d >> 2));
    out.x = eRGL_FixMul(eRGL_FixDiv(bitmap.projection.m[0][0], d), v.x) + bitmap.origin.x;
    out.y = eRGL_FixMul(eRGL_FixDiv(bitmap.projection.m[1][1], d), v.y) + bitmap.origin.y;
    return true;
}

void eRGL_ProjectVertices(const eRGL_Mat3& matrix, const eRGL_Vec2& origin, int32_t nearZ, int32_t farZ,
                          const eRGL_Vec3* source, eRGL_Vec3* destination, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        const eRGL_Vec3 v = source[i];
        if (v.z < nearZ || v.z > farZ) {
            // Only z is written: in a separate destination x and y keep their old contents, so
            // test z before using them.
            destination[i].z = 0;
            continue;
        }
        const int32_t d = eRGL_FixMul(matrix.m[2][2], v.z);
        destination[i].x = eRGL_FixMul(eRGL_FixDiv(v.x, d), matrix.m[0][0]) + origin.x;
        destination[i].y = eRGL_FixMul(eRGL_FixDiv(v.y, d), matrix.m[1][1]) + origin.y;
        destination[i].z = eRGL_Reciprocal(d);
    }
}

void eRGL_SetDepthRange(int32_t nearZ, int32_t farZ, int32_t margin)
{
    // The margin narrows the range at both ends: 2.0..100.0 with 0.5 becomes 2.5..99.5.
    g_zNear = nearZ + margin;
    g_zFar = farZ - margin;
}

int32_t eRGL_DepthNear()
{
    return g_zNear;
}
int32_t eRGL_DepthFar()
{
    return g_zFar;
}

namespace {

// Moves p first, then q, both along the original d. t0 is the fraction removed at p's end and t1
// the one removed at q's end. With the range 2.0..10.0 and z running from 1.0 to 17.0, t0 is 1/16
// and t1 is 7/16, leaving half the segment.
int32_t ClipSegment(eRGL_Vec3& p, eRGL_Vec3& q, int32_t& t0, int32_t& t1)
{
    t0 = 0;
    t1 = 0;
    const eRGL_Vec3 d{q.x - p.x, q.y - p.y, q.z - p.z};
    if (p.z > g_zFar && q.z > g_zFar)
        return 0;

    // Bit 0 means visible and bit 1 means an end moved, so a cut segment answers 3.
    int32_t result = 1;
    bool pFromNear = false, pFromFar = false;
    if (p.z < g_zNear) {
        if (q.z < g_zNear)
            return 0;
        // Here q.z >= zNear > p.z, so the divisor is not 0.
        const int32_t t = eRGL_FixDiv(g_zNear - p.z, d.z);
        p = {p.x + eRGL_FixMul(t, d.x), p.y + eRGL_FixMul(t, d.y), g_zNear};
        t0 = t;
        pFromNear = true;
        result = 3;
    } else if (p.z > g_zFar) {
        // d.z is negative here, and so is t; subtracting d * t still moves p towards q, and t0
        // takes the opposite sign.
        const int32_t t = eRGL_FixDiv(p.z - g_zFar, d.z);
        p = {p.x - eRGL_FixMul(d.x, t), p.y - eRGL_FixMul(d.y, t), g_zFar};
        t0 = -t;
        pFromFar = true;
        result = 3;
    }

    if (q.z > g_zFar) {
        if (pFromFar)
            return 0;
        const int32_t t = eRGL_FixDiv(q.z - g_zFar, d.z);
        q = {q.x - eRGL_FixMul(d.x, t), q.y - eRGL_FixMul(d.y, t), g_zFar};
        t1 = t;
        result |= 2;
    } else if (q.z < g_zNear) {
        if (pFromNear)
            return 0;
        const int32_t t = eRGL_FixDiv(g_zNear - q.z, d.z);
        q = {q.x + eRGL_FixMul(d.x, t), q.y + eRGL_FixMul(d.y, t), g_zNear};
        t1 = -t;
        result |= 2;
    }
    return result;
}

} // namespace

int32_t eRGL_ClipSegmentDepth(eRGL_Vec3& p, eRGL_Vec3& q)
{
    int32_t t0 = 0, t1 = 0;
    return ClipSegment(p, q, t0, t1);
}

int32_t eRGL_ClipSegmentDepthParams(eRGL_Vec3& p, eRGL_Vec3& q, int32_t& t0, int32_t& t1)
{
    const int32_t result = ClipSegment(p, q, t0, t1);
    // A cut parameter can only turn negative through 16.16 overflow; the result stands.
    if (t0 < 0)
        plat::DebugOutputA("ERROR1\n");
    if (t1 < 0)
        plat::DebugOutputA("ERROR2\n");
    return result;
}

// Source and destination must be separate arrays: an edge can write two vertices before the next
// source vertex is read.
int32_t eRGL_ClipPolygonDepth(const eRGL_Vec3* source, eRGL_Vec3* destination, uint32_t& count, bool closed)
{
    const uint32_t n = count;
    uint32_t written = 0;
    bool clipped = false;
    // Writes the cuts and then the current vertex if it is inside, at most two vertices per edge.
    // An edge from z = 1.0 to 17.0 in the range 2.0..10.0 writes its points at 2.0 and 10.0 and no
    // end.
    auto edge = [&](const eRGL_Vec3& previous, const eRGL_Vec3& current) {
        const uint8_t a = Outcode(previous.z), b = Outcode(current.z);
        if (a != b) {
            const eRGL_Vec3 d{current.x - previous.x, current.y - previous.y, current.z - previous.z};
            // Crossing both planes: first the plane on the previous vertex's side.
            if (a != 0)
                destination[written++] = Intersect(previous, d, Plane(a));
            if (b != 0)
                destination[written++] = Intersect(previous, d, Plane(b));
        }
        if (b == 0)
            destination[written++] = current;
        else
            clipped = true;
    };

    if (n != 0) {
        if (closed) {
            // The closing edge, last to first vertex, is handled first, so each vertex is the
            // current one exactly once.
            for (uint32_t i = 0; i < n; ++i)
                edge(source[i == 0 ? n - 1 : i - 1], source[i]);
        } else {
            // An open line has no edge leading to its first vertex, so that vertex is tested on
            // its own.
            if (Outcode(source[0].z) == 0)
                destination[written++] = source[0];
            else
                clipped = true;
            for (uint32_t i = 1; i < n; ++i)
                edge(source[i - 1], source[i]);
        }
    }
    count = written;
    if (written == 0)
        return 0;
    return clipped ? 3 : 1;
}
