/*
 * Draws up to two canvases of manoeuvre schematics and copies them to the caller's bitmaps. Draw
 * fetches the elements, sizes and clears both canvases, then turns each element into a
 * DrawJunction or DrawUTurn call or a ready picture. The first element goes to the primary canvas
 * in the primary style, later ones to the secondary. Shapes are built from angles in whole degrees
 * and radii in pixels, which PointAt turns into 16.16 points. Both drawing methods paint borders
 * before fills, and BuildArrowhead leaves its points in arrowhead_ for a later OutlineArrowhead.
 */
#include "appcore/view_canvas_impl.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"

namespace {

constexpr uint32_t kLineFlags = 0x10001; // anti-aliased, with the render states
constexpr uint32_t kOutlineFlags = 0x10003;
// One degree in 16.16 radians of the library's table: 360 of them are its full turn.
constexpr int32_t kDegree = 1143;

int32_t Whole(float angle)
{
    return eRGL_TruncToInt(angle);
}

// The lowest byte of the style's colour is MakeColor's first argument, the next two follow, and
// bits 24 and up are ignored. The result belongs to this surface, so it is worked out again for
// each one.
uint32_t Native(eRGL_Bitmap* surface, uint32_t colour)
{
    return surface->MakeColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Whole pixels to 16.16; the result fits in 32 bits only up to 32767 pixels either way.
int32_t Fixed(int32_t pixels)
{
    return static_cast<int32_t>(static_cast<int64_t>(pixels) * eRGL_ONE);
}

// A whole length times a 16.16 factor is already 16.16, so no shift follows: 100 times 0.5 (32768)
// gives 3276800, which is 50 pixels.
int32_t Scale(int32_t length, int32_t fixed)
{
    return static_cast<int32_t>(static_cast<int64_t>(length) * fixed);
}

// Direction of an angle from straight up, clockwise: (cos, sin) of angle - 90.
eRGL_Vec2 Direction(int32_t angle)
{
    // A whole turn of the table is 360 x 1143, so the angle may be taken modulo 360 first.
    angle %= 360;
    // The remainder keeps the sign of the angle: -35 stays -35 here and becomes 325.
    if (angle < 0)
        angle += 360;
    // Screen y grows downwards, so taking off 90 makes 0 point up: 0 gives (0, -1), 90 gives (1,
    // 0) and 180 gives (0, 1), the arm at the bottom.
    const int32_t radians = (angle - 90) * kDegree;
    return {eRGL_FixCos(radians), eRGL_FixSin(radians)};
}

// Takes the centre in 16.16 but the radius in whole pixels.
eRGL_Vec2 PointAt(const eRGL_Vec2& centre, int32_t angle, int32_t radius)
{
    const eRGL_Vec2 d = Direction(angle);
    return {centre.x + Scale(radius, d.x), centre.y + Scale(radius, d.y)};
}

void Line(eRGL_Bitmap* surface, const eRGL_Vec2& from, const eRGL_Vec2& to, int32_t width, uint32_t colour)
{
    surface->DrawLine(from, to, colour, kLineFlags, Fixed(width), 0);
}

// A polyline in 2-degree steps; a remainder below one step is left undrawn. Mode 2 runs
// anticlockwise from a start below 0, mode 1 clockwise; mode 0 picks by the two angles.
void Arc(eRGL_Bitmap* surface, const eRGL_Vec2& centre, int32_t radius, int32_t from, int32_t to, int32_t mode,
         int32_t width, uint32_t colour)
{
    int32_t step = 2;
    if (mode == 0 || mode == 1) {
        if (to < from)
            step = -2;
    } else {
        // A start of 180 becomes -180, so the angles rise from the bottom over the left side. With
        // an exit at 90 the arc runs -180, -178 and so on up to 90, where modes 0 and 1 would step
        // down from 180 straight to 90.
        if (from > 0)
            from -= 360;
        step = to <= from ? -2 : 2;
    }
    // The bound is one step short of the end because each line reaches from a to a + step; from
    // 180 to -180 that makes 180 lines.
    for (int32_t a = from; step > 0 ? a <= to - step : a >= to - step; a += step)
        Line(surface, PointAt(centre, a, radius), PointAt(centre, a + step, radius), width, colour);
}

std::vector<int32_t> WholeAngles(const std::vector<float>& angles)
{
    std::vector<int32_t> result;
    result.reserve(angles.size());
    for (float angle : angles)
        result.push_back(Whole(angle));
    return result;
}

// Needs a canvas that is not null; EnsureCanvas tests that first.
bool SizeDiffers(const IBitmapContextFPtr& canvas, SchematicSize size)
{
    const IBitmapContext::Rect* rect = canvas->GetRect();
    return rect->right - rect->left != size.width || rect->bottom - rect->top != size.height;
}

// A new canvas when there is none or the requested size changed; false when none can be had.
bool EnsureCanvas(IBitmapContextFPtr& canvas, SchematicSize size)
{
    // A canvas of the right size is kept from one Draw to the next, so its old contents remain
    // until Draw clears it.
    if (!canvas || SizeDiffers(canvas, size))
        canvas = CreateIBitmapContext(size.width, size.height);
    return canvas && canvas->GetSurface() != nullptr;
}

// Without toCanvasSize the picture keeps its own size and starts at the top left corner; with it,
// the picture fills the canvas. A null picture draws nothing, which leaves the background colour
// showing.
void CopyPicture(const IBitmapContextFPtr& canvas, const IBitmapContextFPtr& picture, bool toCanvasSize)
{
    if (!picture)
        return;
    const IBitmapContext::Rect* from = picture->GetRect();
    const IBitmapContext::Rect* to = toCanvasSize ? canvas->GetRect() : from;
    canvas->Blit(picture.Get(), 0, 0, from->right, from->bottom, 0, 0, to->right, to->bottom, 0.0f);
}

class ViewCanvasMaker final : public IViewCanvasMaker {
public:
    ViewCanvasPtr CreateViewCanvas() override { return ViewCanvasPtr(new ViewCanvasImpl); }
};

} // namespace

void ViewCanvasImpl::SetStyles(const SchematicStyle& primary, const SchematicStyle& secondary)
{
    primaryStyle_ = primary;
    secondaryStyle_ = secondary;
}

// Returns the number of elements, or 0 when nothing was drawn. With a single element the second
// output is not written, so the caller must look at the result before using it.
int32_t ViewCanvasImpl::Draw(const SchematicInfo& info, const IBitmapContextFPtr& out1, SchematicSize size1,
                             const IBitmapContextFPtr& out2, SchematicSize size2)
{
    elements_ = info.GetElements();
    if (elements_.empty() || !out1 || !out2)
        return 0;
    // A size no picture can have leaves the outputs as they were.
    if (!EnsureCanvas(primary_, size1) || !EnsureCanvas(secondary_, size2))
        return 0;
    eRGL_Bitmap* first = primary_->GetSurface();
    eRGL_Bitmap* later = secondary_->GetSurface();
    // Both surfaces stay locked until the outputs have been copied. The early returns all come
    // before this point; a new one placed below it would have to unlock both.
    first->Lock();
    later->Lock();
    first->Clear(Native(first, primaryStyle_.BackgroundColor));
    CopyPicture(primary_, primaryStyle_.background, false);
    if (elements_.size() < 2) {
        later->Clear(0);
    } else {
        later->Clear(Native(later, secondaryStyle_.BackgroundColor));
        CopyPicture(secondary_, secondaryStyle_.background, false);
    }

    for (size_t i = 0; i < elements_.size(); ++i) {
        const SchematicElement& element = *elements_[i];
        const IBitmapContextFPtr& canvas = i == 0 ? primary_ : secondary_;
        const IBitmapContext::Rect* rect = canvas->GetRect();
        // The centre is halved in whole pixels before the conversion, so a canvas 101 pixels wide
        // is centred on 50, not 50.5.
        const Pen pen{i == 0 ? first : later,
                      i == 0 ? primaryStyle_ : secondaryStyle_,
                      {Fixed((rect->left + rect->right) / 2), Fixed((rect->top + rect->bottom) / 2)}};
        // Stands in for the side roads or second arms of kinds that have none.
        const std::vector<int32_t> none;
        switch (element.kind) {
        case 0:
        case 3:
            DrawJunction(pen, Whole(element.angle), WholeAngles(element.sideRoads), WholeAngles(element.secondArms), 0);
            break;
        case 1:
        case 2:
            // The picture's own rectangle onto the canvas's: a picture smaller than the canvas
            // is stretched, never read beyond its edges.
            CopyPicture(canvas, element.kind == 1 ? pen.style.pictureA : pen.style.pictureB, true);
            break;
        case 4:
        case 6:
            DrawJunction(pen, -35, {35}, none, 0);
            break;
        case 5:
        case 7:
            DrawJunction(pen, 35, {-35}, none, 0);
            break;
        case 8:
            DrawJunction(pen, -45, {0}, none, 0);
            break;
        case 9:
            DrawJunction(pen, 45, {0}, none, 0);
            break;
        case 10:
            // Only this kind passes a mode other than 0, which makes DrawJunction start the arms
            // on a ring and lead the route round it.
            DrawJunction(pen, Whole(element.angle), WholeAngles(element.sideRoads), none,
                         element.ringDirection != 0 ? 1 : 2);
            break;
        case 11:
            DrawJunction(pen, 0, none, none, 0);
            break;
        case 12:
            DrawUTurn(pen, element.angle >= 0.0f ? 1 : 0);
            break;
        default:
            break;
        }
    }

    const IBitmapContext::Rect* rect1 = primary_->GetRect();
    out1->Blit(primary_.Get(), 0, 0, rect1->right, rect1->bottom, 0, 0, size1.width, size1.height, 0.0f);
    if (elements_.size() >= 2) {
        const IBitmapContext::Rect* rect2 = secondary_->GetRect();
        out2->Blit(secondary_.Get(), 0, 0, rect2->right, rect2->bottom, 0, 0, size2.width, size2.height, 0.0f);
    }
    later->Unlock(0, 0, secondary_->GetWidth() - 1, secondary_->GetHeight() - 1);
    first->Unlock(0, 0, primary_->GetWidth() - 1, primary_->GetHeight() - 1);
    return static_cast<int32_t>(elements_.size());
}

// Paints in layers: the borders of sides, ring, second arms and route first, then their fills in
// the same order, then the arrowhead and the route on top. Filling one arm before the next one's
// border would leave border lines across the middle where the arms meet. A width below 1 drops
// that kind of arm.
void ViewCanvasImpl::DrawJunction(const Pen& pen, int32_t exit, const std::vector<int32_t>& sides,
                                  const std::vector<int32_t>& second, int32_t mode)
{
    const SchematicStyle& s = pen.style;
    eRGL_Bitmap* surface = pen.surface;
    const int32_t lb = s.LineBorderWidth;
    const uint32_t border = Native(surface, s.LineBorderColor);
    const uint32_t route = Native(surface, s.RouteColor);
    // In a roundabout the arms begin on the ring, otherwise in the centre.
    auto inner = [&](int32_t a) { return mode != 0 ? PointAt(pen.centre, a, s.RARadius) : pen.centre; };
    auto ring = [&](int32_t width, uint32_t colour) {
        if (mode != 0)
            Arc(surface, pen.centre, s.RARadius, 180, -180, 0, width, colour);
    };

    if (s.AllWidth >= 1) {
        for (int32_t a : sides)
            Line(surface, inner(a), PointAt(pen.centre, a, s.Radius), s.AllWidth + 2 * lb, border);
        ring(s.AllWidth + 2 * lb, border);
    }
    if (s.ForWidth > 0)
        for (int32_t a : second)
            Line(surface, inner(a), PointAt(pen.centre, a, s.Radius), s.ForWidth + 2 * lb, border);
    if (s.RouteWidth >= 1) {
        Line(surface, inner(180), PointAt(pen.centre, 180, s.Radius), s.RouteWidth + 2 * lb, border);
        if (mode != 0)
            Arc(surface, pen.centre, s.RARadius, 180, exit, mode, s.RouteWidth + 2 * lb, border);
    }
    const eRGL_Vec2 tip = PointAt(pen.centre, exit, s.Radius);
    // The shaft must end inside the arrowhead but not show beyond its notch. With Radius 50 and
    // ArrowSize 10 it ends at 42, while the arrowhead's base lies at 40 and its notch at 42.5.
    const eRGL_Vec2 end = PointAt(pen.centre, exit, s.Radius - s.ArrowSize + 2);
    if (s.RouteWidth > 0)
        Line(surface, inner(exit), end, s.RouteWidth + 2 * lb, border);
    if (s.AllWidth > 0) {
        const uint32_t colour = Native(surface, s.AllColor);
        // The fill stops one border width before the outer end, so the border also closes the end
        // of the arm.
        for (int32_t a : sides)
            Line(surface, inner(a), PointAt(pen.centre, a, s.Radius - lb), s.AllWidth, colour);
        ring(s.AllWidth, colour);
    }
    if (s.ForWidth > 0) {
        const uint32_t colour = Native(surface, s.ForColor);
        for (int32_t a : second)
            Line(surface, inner(a), PointAt(pen.centre, a, s.Radius - lb), s.ForWidth, colour);
    }
    // Must come before OutlineArrowhead, which draws the points stored here.
    BuildArrowhead(pen, tip, exit);
    if (s.RouteWidth >= 1) {
        Line(surface, inner(180), PointAt(pen.centre, 180, s.Radius - lb), s.RouteWidth, route);
        OutlineArrowhead(pen);
        // Drawn after the outline, so the route's colour covers the outline where the shaft joins
        // the arrowhead.
        Line(surface, end, inner(exit), s.RouteWidth, route);
        if (mode != 0)
            Arc(surface, pen.centre, s.RARadius, 180, exit, mode, s.RouteWidth, route);
    }
}

// The route climbs one side, bends over the top and comes halfway down the other side to an
// arrowhead pointing down. Side 1 climbs on the left and returns on the right; side 0 mirrors it.
void ViewCanvasImpl::DrawUTurn(const Pen& pen, int32_t side)
{
    const SchematicStyle& s = pen.style;
    eRGL_Bitmap* surface = pen.surface;
    const int32_t lb = s.LineBorderWidth;
    const int32_t r = (s.Radius + s.RARadius) / 2;
    // The bend sits above the arms: the picture is moved down to stay centred (40 degrees).
    constexpr int32_t kForty = 40 * kDegree;
    eRGL_Vec2 centre = pen.centre;
    // Moves the centre down by about 0.41 r. The bend's top is r (cos 40 + sin 40) above the moved
    // centre, which puts it r above the pen's centre.
    centre.y += Scale(r, eRGL_FixSin(kForty) + eRGL_FixCos(kForty) - eRGL_ONE);
    const eRGL_Vec2 p1 = PointAt(centre, side != 0 ? -140 : 140, r);
    const eRGL_Vec2 p2 = PointAt(centre, side != 0 ? -40 : 40, r);
    const eRGL_Vec2 p3 = PointAt(centre, side != 0 ? 40 : -40, r);
    const eRGL_Vec2 tip{p3.x, p2.y + (p1.y - p2.y) / 2};
    const eRGL_Vec2 bend{centre.x, p2.y};
    // The bend's radius in whole pixels, as Arc expects: for r = 50 the offset of about 32.1
    // becomes 32.
    const int32_t h = std::abs(p2.x - centre.x) >> 16;
    // Mode side + 1 takes both sides over the top: side 1 steps up from -90 to 90, side 0 down
    // from 90 to -90.
    const int32_t from = side != 0 ? -90 : 90;
    const int32_t to = side != 0 ? 90 : -90;
    if (s.RouteWidth < 1)
        return;
    const uint32_t border = Native(surface, s.LineBorderColor);
    Line(surface, p2, p1, s.RouteWidth + 2 * lb, border);
    Arc(surface, bend, h, from, to, side + 1, s.RouteWidth + 2 * lb, border);
    Line(surface, tip, p3, s.RouteWidth + 2 * lb, border);
    BuildArrowhead(pen, tip, 180);
    const uint32_t route = Native(surface, s.RouteColor);
    Line(surface, p2, {p1.x, p1.y - Fixed(lb)}, s.RouteWidth, route);
    Arc(surface, bend, h, from, to, side + 1, s.RouteWidth, route);
    OutlineArrowhead(pen);
    Line(surface, tip, p3, s.RouteWidth, route);
}

// Builds a dart around tip, which is its middle and not its point. With ArrowSize 10 the base is
// 10 pixels behind tip, the wings 10 to either side of the base, the notch 2.5 ahead of the base
// and the point 10 beyond tip.
void ViewCanvasImpl::BuildArrowhead(const Pen& pen, const eRGL_Vec2& tip, int32_t angle)
{
    const int32_t length = pen.style.ArrowSize;
    const eRGL_Vec2 d = Direction(angle);
    const eRGL_Vec2 ld{Scale(length, d.x), Scale(length, d.y)};
    // The direction turned by a quarter, with the same length.
    const eRGL_Vec2 ln{-ld.y, ld.x};
    const eRGL_Vec2 base{tip.x - ld.x, tip.y - ld.y};
    arrowhead_[0] = {base.x + ln.x, base.y + ln.y};
    arrowhead_[1] = {base.x + ld.x / 4, base.y + ld.y / 4};
    arrowhead_[2] = {base.x - ln.x, base.y - ln.y};
    arrowhead_[3] = {base.x + 2 * ld.x, base.y + 2 * ld.y};
    arrowhead_[4] = arrowhead_[0];
    // The fill may move the points it is given; the outline needs them as built.
    eRGL_Vec2 fill[5];
    std::copy(std::begin(arrowhead_), std::end(arrowhead_), std::begin(fill));
    pen.surface->DrawPolygon(fill, 4, Native(pen.surface, pen.style.RouteColor), 0);
}

void ViewCanvasImpl::OutlineArrowhead(const Pen& pen)
{
    const uint32_t colour = Native(pen.surface, pen.style.LineBorderColor);
    // The fifth point repeats the first, so the fourth edge closes the shape without wrapping the
    // index.
    for (int i = 0; i < 4; ++i)
        pen.surface->DrawLine(arrowhead_[i], arrowhead_[i + 1], colour, kOutlineFlags, Fixed(pen.style.LineBorderWidth),
                              0);
}

void InstallViewCanvasMaker()
{
    ViewCanvasSlot::InstallObject(std::make_shared<ViewCanvasMaker>());
}
