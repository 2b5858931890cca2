/*
 * Collects the text labels of a map view, keeps them from covering one another and draws those
 * that remain. The add methods ask CanAdd first, then measure the text, lay a rectangle around it
 * and hand it to Place, which refuses it or removes less important labels in its way. labels_
 * stays sorted by font id and text, which the duplicate search relies on. Label geometry is in
 * hundredths of a pixel; font extents, text offsets and drawing use whole pixels.
 */
#include "mapstyle/label_placer.h"

#include <algorithm>
#include <cmath>

#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "mapdata/map_layer.h"
#include "mapstyle/label_canvas.h"
#include "mapstyle/map_renderer.h"
#include "mapstyle/map_style_painter.h"
#include "mapstyle/map_view_transform.h"

namespace {

// Orientation of z with respect to x-y. In 64 bits: the products of hundredths of a pixel
// overflow 32.
int32_t Orientation(const IntPoint& x, const IntPoint& y, const IntPoint& z)
{
    const int64_t v = (static_cast<int64_t>(z.y) - x.y) * y.x +
                      static_cast<int64_t>(z.x) * (static_cast<int64_t>(x.y) - y.y) +
                      (static_cast<int64_t>(y.y) - z.y) * x.x;
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// Each segment must have its ends on opposite sides of the other, so that the signs add up to 0.
// An end merely touching the other line does not count, but four points on one line do, even with
// a gap between the segments.
bool Cross(const IntPoint& p, const IntPoint& q, const IntPoint& r, const IntPoint& s)
{
    return Orientation(p, q, r) + Orientation(p, q, s) == 0 && Orientation(r, s, p) == -Orientation(r, s, q);
}

// Ranges that only touch do not meet: 0 to 10 and 10 to 20 give false. Equal lower ends meet
// whatever the upper ends are.
bool Meet(int32_t aLow, int32_t aHigh, int32_t bLow, int32_t bHigh)
{
    if (aLow >= bLow)
        return aLow == bLow || aLow < bHigh;
    return bLow < aHigh;
}

bool BoxesMeet(const LabelBox& a, const LabelBox& b)
{
    return Meet(a.left, a.right, b.left, b.right) && Meet(a.top, a.bottom, b.top, b.bottom);
}

bool Inside(const LabelBox& inner, const LabelBox& outer)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

bool IsEmpty(const LabelBox& box)
{
    return box.right <= box.left || box.bottom <= box.top;
}

// Hundredths of a pixel to pixels, halves away from zero: 149 gives 1, 150 gives 2, -150 gives -2.
int32_t ToPixel(int32_t v)
{
    return v > 0 ? (v + 50) / 100 : (v - 50) / 100;
}

IntPoint Midpoint(const IntPoint& a, const IntPoint& b)
{
    return {static_cast<int32_t>((static_cast<int64_t>(a.x) + b.x) / 2),
            static_cast<int32_t>((static_cast<int64_t>(a.y) + b.y) / 2)};
}

// Ids compare as unsigned. This order must match the one in CanAdd, or its binary search would
// miss labels that Place inserted.
bool KeyLess(const MapLabel& a, const MapLabel& b)
{
    if (a.fontId != b.fontId)
        return static_cast<uint32_t>(a.fontId) < static_cast<uint32_t>(b.fontId);
    return a.text < b.text;
}

} // namespace

void MapLabel::SetGeometry(const IntPoint& at, int32_t w, int32_t h, double theta)
{
    if (theta == 0.0)
        SetGeometry(at, w, h, theta, 1.0, 0.0);
    else
        SetGeometry(at, w, h, theta, std::cos(theta), std::sin(theta));
}

// Corners run top-left, top-right, bottom-right, bottom-left as seen by a reader of the text. The
// cosine and sine must belong to theta.
void MapLabel::SetGeometry(const IntPoint& at, int32_t w, int32_t h, double theta, double cosine, double sine)
{
    if (theta == 0.0) {
        corners[0] = {at.x - w / 2, at.y - h / 2};
        corners[1] = {at.x + w / 2, at.y - h / 2};
        corners[2] = {at.x + w / 2, at.y + h / 2};
        corners[3] = {at.x - w / 2, at.y + h / 2};
    } else {
        // (a, b) is half the width along the text, (d, e) half the height towards its upper edge.
        // As y grows downwards, positive angles turn anticlockwise: 400 by 200 at 90 degrees gives
        // b = -200 and d = -100, putting corner 0 at (-100, 200) from the centre.
        const auto a = static_cast<int32_t>(w * cosine / 2);
        const auto b = static_cast<int32_t>(-w * sine / 2);
        const auto d = static_cast<int32_t>(-h * sine / 2);
        const auto e = static_cast<int32_t>(-h * cosine / 2);
        corners[0] = {at.x - a + d, at.y - b + e};
        corners[1] = {at.x + a + d, at.y + b + e};
        corners[2] = {at.x + a - d, at.y + b - e};
        corners[3] = {at.x - a - d, at.y - b - e};
    }
    const IntPoint* c = corners;
    // Left comes from corners 0 and 3, top from 0 and 1; this bounds the whole rectangle only for
    // angles from -90 to 90 degrees.
    outerBox = {std::min(c[0].x, c[3].x), std::min(c[0].y, c[1].y), std::max(c[1].x, c[2].x), std::max(c[2].y, c[3].y)};
    innerBox = {std::max(c[0].x, c[3].x), std::max(c[0].y, c[1].y), std::min(c[1].x, c[2].x), std::min(c[2].y, c[3].y)};
    if (innerBox.left > innerBox.right)
        std::swap(innerBox.left, innerBox.right);
    // Tilted text can make the inner edges pass each other: 400 by 100 at 45 degrees gives top 106
    // and bottom -106. Without the swap Inside could not hold for such a box.
    if (innerBox.top > innerBox.bottom)
        std::swap(innerBox.top, innerBox.bottom);
    width = w;
    height = h;
    centre = at;
    angle = theta;
    angleCos = cosine;
    angleSin = sine;
}

// Corners, both boxes and the centre have to shift together: Overlaps reads boxes and corners, and
// Reproject starts from the centre.
void MapLabel::Move(int32_t dx, int32_t dy)
{
    for (IntPoint& c : corners) {
        c.x += dx;
        c.y += dy;
    }
    for (LabelBox* box : {&outerBox, &innerBox}) {
        box->left += dx;
        box->right += dx;
        box->top += dy;
        box->bottom += dy;
    }
    centre.x += dx;
    centre.y += dy;
}

bool MapLabel::Overlaps(const MapLabel& added) const
{
    if (!BoxesMeet(outerBox, added.outerBox))
        return false;
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 3; ++k) {
            const int j = (i + k) % 4;
            if (Cross(added.corners[i], added.corners[(i + 1) % 4], corners[j], corners[(j + 1) % 4]))
                return true;
        }
    }
    // A label lying wholly within the other crosses none of its sides, so containment needs its
    // own test.
    return Inside(added.outerBox, innerBox) || Inside(outerBox, added.innerBox);
}

plat::LogicalFont ToLogicalFont(const FontItem& item)
{
    plat::LogicalFont font;
    font.height = item.height;
    font.width = item.width;
    font.escapement = item.escapement;
    font.orientation = item.orientation;
    font.weight = item.weight;
    font.italic = item.italic;
    font.underline = item.underline;
    font.strikeOut = item.strikeOut;
    font.charSet = item.charSet;
    font.outPrecision = item.outPrecision;
    font.clipPrecision = item.clipPrecision;
    font.quality = item.quality;
    font.pitchAndFamily = item.pitchAndFamily;
    font.SetFace(item.faceName);
    return font;
}

LabelPlacer::LabelPlacer(int32_t logPixelsY) : fonts_(kFontCapacity, logPixelsY)
{
    labels_.reserve(kCapacity);
}

int32_t LabelPlacer::FontAngle(double angle)
{
    // Radians to tenths of a degree, then towards zero to a multiple of 20, so that similar
    // directions share a cached font: 0.5 gives 286, then 280. The label's corners keep the exact
    // angle.
    const auto tenths = static_cast<int32_t>(angle * 572.9582790879778);
    return tenths - tenths % 20;
}

bool LabelPlacer::CanAdd(const std::wstring& text, int32_t fontId, bool skipDuplicateTest) const
{
    if (labels_.size() >= kCapacity)
        return false;
    if (skipDuplicateTest)
        return true;
    // The labels are kept by font id, then text: a dense overview offers thousands of texts a
    // frame, each compared with every label placed.
    const auto before = [&](const MapLabel& l, int32_t) {
        if (l.fontId != fontId)
            return static_cast<uint32_t>(l.fontId) < static_cast<uint32_t>(fontId);
        return l.text < text;
    };
    const auto at = std::lower_bound(labels_.begin(), labels_.end(), fontId, before);
    return at == labels_.end() || at->fontId != fontId || at->text != text;
}

// A smaller priority number wins, and on a tie the label already placed stays. Nothing is removed
// until all collisions are known, so a refusal leaves labels_ as it was. blockedBySameText is
// written only on success or when a placed label blocks this one; the caller has to initialise it
// for the other refusals.
bool LabelPlacer::Place(MapLabel label, const std::wstring& text, int32_t minY, std::vector<std::wstring>* removedTexts,
                        bool* blockedBySameText)
{
    // minY is in pixels and 0 turns the test off; priorities up to kDuplicatePriority skip it.
    if (minY != 0 && label.priority > kDuplicatePriority) {
        for (const IntPoint& c : label.corners) {
            if (ToPixel(c.y) < minY)
                return false;
        }
    }
    // A label the frame's edge would cut ("ley Ring" at the left edge) or one under the car's
    // arrow is dropped; another may take its place.
    if (!IsEmpty(frame_) && !Inside(label.outerBox, frame_))
        return false;
    if (!IsEmpty(keptFree_) && BoxesMeet(label.outerBox, keptFree_))
        return false;
    // Two labels keep a little room between them: texts that touched ran into one another
    // ("Ulquinley RingCorsalley Ring"), the halo and the glyphs reaching past the measured box.
    MapLabel probe; // its box only: a copy of the text was a heap block for each offer
    probe.SetGeometry(label.centre, label.width + 2 * kLabelGapX, label.height + 2 * kLabelGapY, label.angle,
                      label.angleCos, label.angleSin);
    std::vector<size_t> removed;
    for (size_t i = 0; i < labels_.size(); ++i) {
        const MapLabel& placed = labels_[i];
        if (!placed.Overlaps(probe))
            continue;
        if (placed.priority <= label.priority) {
            if (blockedBySameText != nullptr)
                *blockedBySameText = placed.text == text;
            return false;
        }
        removed.push_back(i);
    }
    // The text is copied only for a label placed (most offers are refused), and before the
    // removed texts are noted: the text may be one of them.
    label.text = text;
    // From the back, so that smaller indices stay valid: with 2 and 5 to remove, 5 goes first.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
        if (removedTexts != nullptr)
            removedTexts->push_back(labels_[*it].text);
        labels_.erase(labels_.begin() + static_cast<ptrdiff_t>(*it));
    }
    // The texts were appended back to front; reversing only the new tail restores list order and
    // leaves the caller's earlier entries alone.
    if (removedTexts != nullptr)
        std::reverse(removedTexts->end() - static_cast<ptrdiff_t>(removed.size()), removedTexts->end());
    // Labels of equal font and text are both kept (the newer after the older): a second one
    // of high importance must not be lost while success is reported.
    const auto at = std::upper_bound(labels_.begin(), labels_.end(), label, KeyLess);
    labels_.insert(at, std::move(label));
    if (blockedBySameText != nullptr)
        *blockedBySameText = false;
    return true;
}

bool LabelPlacer::AddText(const IntPoint& anchor, const IntPoint& textOffset, double angle, const std::wstring& text,
                          uint32_t priority, const plat::LogicalFont* font, uint32_t textColor, uint32_t haloColor,
                          int32_t minY, std::vector<std::wstring>* removedTexts, bool* blockedBySameText)
{
    const int32_t fontId = font != nullptr ? fonts_.Table().Register(*font) : 0;
    if (!CanAdd(text, fontId, priority < kDuplicatePriority))
        return false;
    const plat::TextExtent extent = fonts_.MeasureText(fontId, text);
    MapLabel label;
    label.SetGeometry(anchor, extent.cx * 100, extent.cy * 100, angle);
    // Corner 0 minus corner 3 spans the full height towards the text's upper edge. Moving by half
    // of it centres the lower edge on the anchor: a level text 14 pixels high moves by -700, 7
    // pixels up.
    label.Move((label.corners[0].x - label.corners[3].x) / 2, (label.corners[0].y - label.corners[3].y) / 2);
    // Applied only when drawing, so the collision tests do not see it.
    label.textOffset = textOffset;
    label.priority = priority;
    label.fontId = fontId;
    label.textColor = textColor;
    label.haloColor = haloColor;
    return Place(std::move(label), text, minY, removedTexts, blockedBySameText);
}

bool LabelPlacer::AddSegmentText(MapLabel label, const std::wstring& text, IntPoint a, IntPoint b, int32_t minY)
{
    // Going left to right keeps the angle between -90 and 90 degrees, so text is not upside down.
    // With equal x the order of the points decides whether it reads up or down.
    if (a.x > b.x)
        std::swap(a, b);
    const plat::TextExtent extent = fonts_.MeasureText(label.fontId, text);
    // Negated because y grows downwards: from (0, 0) to (100, 100) gives -45 degrees, text falling
    // to the right.
    const double angle = a.y != b.y ? -std::atan2(static_cast<double>(b.y) - a.y, static_cast<double>(b.x) - a.x) : 0.0;
    label.SetGeometry(Midpoint(a, b), extent.cx * 100, extent.cy * 100, angle);
    label.Move((label.corners[0].x - label.corners[3].x) / 2, (label.corners[0].y - label.corners[3].y) / 2);
    return Place(std::move(label), text, minY, nullptr, nullptr);
}

// The Douglas-Peucker method with a stack of ranges instead of recursion: a range is split at its
// point farthest from the line between its ends, until none lies beyond the tolerance. Both end
// points are kept.
std::vector<bool> SimplifyPolyline(const IntPoint* points, int32_t count, int32_t tolerance)
{
    std::vector<bool> kept(static_cast<size_t>(std::max(count, 0)), false);
    if (count <= 0)
        return kept;
    kept.front() = true;
    kept.back() = true;
    std::vector<std::pair<int32_t, int32_t>> ranges{{0, count - 1}};
    while (!ranges.empty()) {
        const auto [first, last] = ranges.back();
        ranges.pop_back();
        int32_t farthest = -1;
        int32_t distance = -1;
        for (int32_t i = first + 1; i < last; ++i) {
            const int32_t d = ApproxDistanceToSegment(points[i].x, points[i].y, points[first].x, points[first].y,
                                                      points[last].x, points[last].y);
            if (d > distance) {
                distance = d;
                farthest = i;
            }
        }
        // Also ends ranges without inner points, where farthest is still -1. With tolerance 4, a
        // distance of 4 is dropped and 5 is kept.
        if (farthest < 0 || distance <= tolerance)
            continue;
        kept[static_cast<size_t>(farthest)] = true;
        ranges.push_back({farthest, last});
        ranges.push_back({first, farthest});
    }
    return kept;
}

bool LabelPlacer::AddPolylineText(const IntPoint* points, int32_t count, const std::wstring& text, uint32_t priority,
                                  int32_t minY)
{
    if (points == nullptr || count < 2 || !CanAdd(text, 0, false))
        return false;
    MapLabel label;
    label.priority = priority;
    label.fontId = 0;
    label.textColor = fonts_.Table().GetTextColor();
    label.haloColor = fonts_.Table().GetHaloColor();
    if (count == 2)
        return AddSegmentText(std::move(label), text, points[0], points[1], minY);
    // Points after the first 100 are ignored. The tolerance of 4 is 0.04 pixel and joins the
    // pieces of a nearly straight line into one long stretch, the longest of which carries the
    // text.
    const int32_t n = std::min(count, 100);
    const std::vector<bool> kept = SimplifyPolyline(points, n, 4);
    int32_t previous = -1;
    int32_t bestFrom = 0;
    int32_t bestTo = 1;
    int32_t bestLength = -1;
    for (int32_t i = 0; i < n; ++i) {
        if (!kept[static_cast<size_t>(i)])
            continue;
        if (previous >= 0) {
            const int32_t length = ApproxDistance(points[previous].x, points[previous].y, points[i].x, points[i].y);
            if (length > bestLength) {
                bestLength = length;
                bestFrom = previous;
                bestTo = i;
            }
        }
        previous = i;
    }
    return AddSegmentText(std::move(label), text, points[bestFrom], points[bestTo], minY);
}

bool LabelPlacer::AddPolylineBox(const IntPoint* points, int32_t count, const std::wstring& text,
                                 const BoxColours& colours, uint32_t priority, LabelIcon* icon, int32_t minY)
{
    if (points == nullptr || count < 2 || !CanAdd(text, 1, false))
        return false;
    const int32_t n = std::min(count, 100);
    int64_t total = 0;
    for (int32_t i = 1; i < n; ++i)
        total += ApproxDistance(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    int64_t sum = 0;
    int32_t segment = 1;
    // Finds the segment where half the length is reached: lengths 300, 500 and 200 give sums 300
    // and 800, which pass 500 at segment 2. The box goes midway between points 1 and 2, not to the
    // exact halfway point.
    for (; segment < n; ++segment) {
        sum += ApproxDistance(points[segment - 1].x, points[segment - 1].y, points[segment].x, points[segment].y);
        if (sum >= total / 2)
            break;
    }
    segment = std::min(segment, n - 1);
    MapLabel label;
    label.priority = priority;
    label.fontId = 1;
    label.flags = MapLabel::kBoxed;
    label.boxColor = colours.box;
    label.boxTextColor = colours.text;
    label.icon = icon;
    const plat::TextExtent extent = fonts_.MeasureText(1, text);
    // The box is level, 6 pixels wider and 3 higher than the text: 40 by 14 becomes 46 by 17. The
    // text offsets of 3 and 1 in DrawLabel depend on this margin.
    label.SetGeometry(Midpoint(points[segment - 1], points[segment]), extent.cx * 100 + 600, extent.cy * 100 + 300,
                      0.0);
    return Place(std::move(label), text, minY, nullptr, nullptr);
}

void LabelPlacer::DrawLabel(LabelCanvas& canvas, const MapLabel& label, bool halo)
{
    const IntPoint c0 = RoundPointToInt(label.corners[0]);
    if ((label.flags & MapLabel::kBoxed) == 0) {
        const IntPoint at{c0.x + label.textOffset.x, c0.y + label.textOffset.y};
        if (halo) {
            canvas.SetTextColour(label.haloColor);
            // The halo is the text repeated at the eight neighbouring pixels; the text itself must
            // come after it to lie on top.
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx)
                    if (dx != 0 || dy != 0)
                        canvas.TextOut(at.x + dx, at.y + dy, label.text);
        }
        canvas.SetTextColour(label.textColor);
        canvas.TextOut(at.x, at.y, label.text);
        return;
    }
    const IntPoint c2 = RoundPointToInt(label.corners[2]);
    const GdiObjectRef oldBrush = canvas.SelectBrush(BrushCache::Instance().Get(label.boxColor));
    const LabelCanvas::Pen oldPen = canvas.SelectPen({label.boxTextColor, 1});
    canvas.SetTextColour(label.boxTextColor);
    if (label.icon == nullptr) {
        canvas.RoundRect(c0.x, c0.y, c2.x, c2.y, LabelCanvas::kCornerEllipse, LabelCanvas::kCornerEllipse);
        canvas.TextOut(c0.x + 3, c0.y + 1, label.text);
    } else {
        label.icon->Draw(canvas, RoundPointToInt(label.centre));
        canvas.DrawText(label.text, c0.x, c0.y, c2.x, c2.y, LabelCanvas::kCentreBottomFormat);
    }
    canvas.SelectBrush(oldBrush);
    canvas.SelectPen(oldPen);
}

void LabelPlacer::DrawAll(eRGL_Bitmap* target, bool halo)
{
    // A failed Lock returns before anything is drawn; a successful one is paired with the Unlock
    // at the end.
    if (target == nullptr || target->Lock() == nullptr)
        return;
    LabelCanvas canvas(target);
    const LabelCanvas::Pen replaced = canvas.SelectPen(LabelCanvas::Pen{});
    for (const MapLabel& label : labels_) {
        const GdiObjectRef old = canvas.SelectFont(fonts_.Get(label.fontId, FontAngle(label.angle)));
        DrawLabel(canvas, label, halo);
        canvas.SelectFont(old);
    }
    canvas.SelectPen(replaced);
    target->Unlock(0, 0, static_cast<int32_t>(target->width) - 1, static_cast<int32_t>(target->height) - 1);
}

void LabelPlacer::DrawAll(MapLayer* layer, bool halo)
{
    if (layer != nullptr)
        DrawAll(static_cast<eRGL_Bitmap*>(layer->GetScreen()), halo);
}

void LabelPlacer::Reproject(MapViewTransform& oldView, MapViewTransform& newView, const LabelBox& visible)
{
    const LabelBox area{visible.left * 100, visible.top * 100, visible.right * 100, visible.bottom * 100};
    std::vector<MapLabel> kept;
    kept.reserve(kCapacity);
    for (MapLabel& label : labels_) {
        // outerBox still belongs to the old view, so visible is compared with the old positions.
        if (!BoxesMeet(label.outerBox, area))
            continue;
        const IntPoint centre = newView.WorldToScreen(oldView.ScreenToWorld(label.centre));
        // The centre already includes the shift made when the label was added, so no Move follows.
        // Size and angle stay, and collisions are not tested again.
        label.SetGeometry(centre, label.width, label.height, label.angle);
        kept.push_back(std::move(label));
    }
    labels_ = std::move(kept);
}

void LabelPlacer::SetFont(const plat::LogicalFont& font, uint32_t textColor, uint32_t haloColor)
{
    fonts_.Table().SetTextColor(textColor);
    fonts_.Table().SetHaloColor(haloColor);
    if (font.Face().empty())
        return;
    // Tilted fonts of id 0 were made from the old description and would still be served from the
    // cache; the flush drops those nobody holds.
    fonts_.Flush();
    fonts_.Table().SetFont0(font);
    fonts_.Rebuild();
    // Stored negated, so a height of -14 is kept as 14. Left out of step, ApplyDefaultFontHeights
    // would put the former height back.
    defaultFontHeight = static_cast<int16_t>(-font.height);
}

void LabelPlacer::GetFont(plat::LogicalFont& font, uint32_t& textColor, uint32_t& haloColor)
{
    font = fonts_.Table().Font0();
    textColor = fonts_.Table().GetTextColor();
    haloColor = fonts_.Table().GetHaloColor();
}

void LabelPlacer::SetDayMode(bool day)
{
    if (day == day_)
        return;
    // Labels carry their own copies of the colours, so a change in the table would not reach those
    // already placed.
    Clear();
    day_ = day;
    fonts_.Table().SetDayColors(day);
    fonts_.Flush();
    fonts_.Rebuild();
}

void ApplyDefaultFontHeights(LabelPlacer& placer)
{
    FontTable& table = placer.Fonts().Table();
    const int32_t normal = -placer.defaultFontHeight;
    const int32_t bold = -placer.boldFontHeight;
    // Matching heights save a rebuild, but only once the measuring device exists, since Rebuild
    // also makes that.
    if (placer.Fonts().HasDevice() && table.Font0().height == normal && table.Font1().height == bold)
        return;
    table.Font0().height = normal;
    table.Font1().height = bold;
    placer.Fonts().Rebuild();
}
