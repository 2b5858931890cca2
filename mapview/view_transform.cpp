#include "mapview/view_transform.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kMaxTilt = 80;

// Rounds half away from zero, as std::lround does, without its library call and without a
// branch on the rest: every point of a frame goes through here, and at whole scales half the
// points fall on a half hundredth.
int32_t Hundredths(double pixels)
{
    const double v = std::clamp(pixels * 100.0, -2.0e9, 2.0e9);
    const auto whole = static_cast<int64_t>(v); // towards zero, exact in this range
    const double rest = v - static_cast<double>(whole);
    return static_cast<int32_t>(whole + static_cast<int64_t>(rest >= 0.5) - static_cast<int64_t>(rest <= -0.5));
}

int32_t Fixed(double v)
{
    return static_cast<int32_t>(std::lround(v * 65536.0));
}

} // namespace

MapViewTransformImpl::MapViewTransformImpl(const IntPoint& centre, float scale, int32_t width, int32_t height)
    : centre_(centre), scale_(scale > 0.0f ? scale : 1.0f), width_(width), height_(height)
{
    SetTilt(0);
}

void MapViewTransformImpl::SetScale(float scale)
{
    if (scale > 0.0f)
        scale_ = scale;
}

void MapViewTransformImpl::SetRotation(double degrees)
{
    rotation_ = degrees;
    const double r = rotation_ * kPi / 180.0;
    rotationCos_ = std::cos(r);
    rotationSin_ = std::sin(r);
}

void MapViewTransformImpl::SetTilt(int32_t degrees)
{
    tilt_ = std::clamp(degrees, 0, kMaxTilt);
    const double t = tilt_ * kPi / 180.0;
    tiltCos_ = std::cos(t);
    tiltSin_ = std::sin(t);
    const double c = tiltCos_;
    const double s = tiltSin_;
    const int32_t m[9] = {Fixed(1.0), 0, 0, 0, Fixed(c), Fixed(s), 0, Fixed(-s), Fixed(c)};
    std::copy(m, m + 9, matrix_);
}

void MapViewTransformImpl::SetSize(int32_t width, int32_t height)
{
    width_ = width;
    height_ = height;
}

IntPoint MapViewTransformImpl::WorldToFlat(const IntPoint& map) const
{
    // Divided, not multiplied by the inverse: the product rounds otherwise near a half
    // hundredth, and telling those points apart cost more than the division.
    const double fx = (static_cast<double>(map.x) - centre_.x) / scale_;
    const double fy = -(static_cast<double>(map.y) - centre_.y) / scale_;
    const double x = fx * rotationCos_ - fy * rotationSin_;
    const double y = fx * rotationSin_ + fy * rotationCos_;
    return {Hundredths(x + width_ / 2.0), Hundredths(y + height_ / 2.0)};
}

MapViewTransformImpl::Eye MapViewTransformImpl::ToEye(const IntPoint& map) const
{
    const IntPoint flat = WorldToFlat(map);
    const double x = flat.x / 100.0 - width_ / 2.0;
    const double y = flat.y / 100.0 - height_ / 2.0;
    // The far part of the map (screen top) tips away from the eye.
    return {x, y * tiltCos_, GetFocal() - y * tiltSin_};
}

IntPoint MapViewTransformImpl::Project(const Eye& eye) const
{
    const double f = GetFocal();
    return {Hundredths(width_ / 2.0 + eye.x * f / eye.z), Hundredths(height_ / 2.0 + eye.y * f / eye.z)};
}

bool MapViewTransformImpl::IsInFront(const IntPoint& map) const
{
    return tilt_ == 0 || ToEye(map).z >= NearZ();
}

IntPoint MapViewTransformImpl::WorldToScreen(const IntPoint& map)
{
    if (tilt_ == 0)
        return WorldToFlat(map);
    Eye eye = ToEye(map);
    if (std::fabs(eye.z) < 1e-9)
        eye.z = 1e-9;
    return Project(eye);
}

IntPoint MapViewTransformImpl::ScreenToWorld(const IntPoint& screen)
{
    double u = screen.x / 100.0 - width_ / 2.0;
    double v = screen.y / 100.0 - height_ / 2.0;
    double fx = u;
    double fy = v;
    if (tilt_ != 0) {
        const double f = GetFocal();
        const double c = tiltCos_;
        const double s = tiltSin_;
        // Rows at or above the horizon show no ground: the row just below it stands for them.
        const double horizon = -f * c / s;
        v = std::max(v, horizon + 0.5);
        fy = v * f / (f * c + v * s);
        const double z = f - fy * s;
        fx = u * z / f;
    }
    const double x = fx * rotationCos_ + fy * rotationSin_;
    const double y = -fx * rotationSin_ + fy * rotationCos_;
    return {static_cast<int32_t>(std::lround(x * scale_ + centre_.x)),
            static_cast<int32_t>(std::lround(-y * scale_ + centre_.y))};
}

bool MapViewTransformImpl::ClipSegment(const IntPoint& a, const IntPoint& b, IntPoint& screenA, IntPoint& screenB,
                                       uint32_t flags)
{
    if ((flags & 1) != 0) {
        screenA = a;
        screenB = b;
    } else if (tilt_ == 0) {
        screenA = WorldToFlat(a);
        screenB = WorldToFlat(b);
    } else {
        Eye p = ToEye(a);
        Eye q = ToEye(b);
        const double nearZ = NearZ();
        if (p.z < nearZ && q.z < nearZ)
            return false;
        const auto cut = [nearZ](Eye& out, const Eye& in) {
            const double k = (nearZ - out.z) / (in.z - out.z);
            out = {out.x + k * (in.x - out.x), out.y + k * (in.y - out.y), nearZ};
        };
        if (p.z < nearZ)
            cut(p, q);
        else if (q.z < nearZ)
            cut(q, p);
        screenA = Project(p);
        screenB = Project(q);
    }
    return std::max(screenA.x, screenB.x) >= 0 && std::min(screenA.x, screenB.x) <= width_ * 100 &&
           std::max(screenA.y, screenB.y) >= 0 && std::min(screenA.y, screenB.y) <= height_ * 100;
}

void MapViewTransformImpl::ProjectPolygon(const IntPoint* points, int32_t count, std::vector<IntPoint>& screen) const
{
    screen.clear();
    if (points == nullptr || count <= 0)
        return;
    if (tilt_ == 0) {
        for (int32_t i = 0; i < count; ++i)
            screen.push_back(WorldToFlat(points[i]));
        return;
    }
    // Cut against the near plane edge by edge, so a polygon reaching behind the eye keeps
    // only its part in front.
    const double nearZ = NearZ();
    Eye previous = ToEye(points[count - 1]);
    for (int32_t i = 0; i < count; ++i) {
        const Eye current = ToEye(points[i]);
        const bool inPrevious = previous.z >= nearZ;
        const bool inCurrent = current.z >= nearZ;
        if (inPrevious != inCurrent) {
            const double k = (nearZ - previous.z) / (current.z - previous.z);
            screen.push_back(
                Project({previous.x + k * (current.x - previous.x), previous.y + k * (current.y - previous.y), nearZ}));
        }
        if (inCurrent)
            screen.push_back(Project(current));
        previous = current;
    }
}

int32_t MapViewTransformImpl::GetHorizonY()
{
    if (tilt_ == 0)
        return 0;
    const double t = tilt_ * kPi / 180.0;
    const double row = height_ / 2.0 - GetFocal() * std::cos(t) / std::sin(t);
    return row > 0 ? static_cast<int32_t>(row) : 0;
}

int32_t MapViewTransformImpl::DistanceForScale(int32_t scaleLimit)
{
    if (tilt_ == 0)
        return 0;
    const double f = GetFocal();
    const double t = tilt_ * kPi / 180.0;
    const double c = std::cos(t);
    const double s = std::sin(t);
    // The map's scale at distance z is scale * z / f; the limit is reached at z.
    const double z = f * static_cast<double>(scaleLimit) / scale_;
    if (z <= NearZ())
        return height_;
    const double fy = (f - z) / s;
    const double row = height_ / 2.0 + fy * c * f / z;
    return static_cast<int32_t>(std::clamp(row, 0.0, static_cast<double>(height_)));
}
