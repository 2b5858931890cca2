#pragma once
// The labels of one map frame: texts at points, along roads and in boxes are offered while the
// map is drawn; a label that collides with a more important one is refused, less important
// ones it covers are removed, and the survivors are drawn together at the end of the frame.
// Geometry is in hundredths of a pixel.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/geo.h"
#include "mapstyle/font_cache.h"

class LabelCanvas;
class MapLayer;
class MapViewTransform;
class eRGL_Bitmap;
struct FontItem;

// Something a boxed label draws at its centre (pixels).
class LabelIcon {
public:
    virtual ~LabelIcon() = default;
    virtual void Draw(LabelCanvas& canvas, const IntPoint& at) = 0;
};

struct LabelBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct MapLabel {
    static constexpr uint32_t kBoxed = 1;

    // The text box of the size centred on the point, turned counter-clockwise by the angle.
    void SetGeometry(const IntPoint& centre, int32_t width, int32_t height, double angle);
    // The same with the angle's cosine and sine given.
    void SetGeometry(const IntPoint& centre, int32_t width, int32_t height, double angle, double cosine, double sine);
    void Move(int32_t dx, int32_t dy);
    // Whether the new label collides with this one.
    bool Overlaps(const MapLabel& added) const;

    LabelBox outerBox;
    LabelBox innerBox;
    IntPoint corners[4]; // top-left, top-right, bottom-right, bottom-left
    double angle = 0.0;  // radians, counter-clockwise on the screen
    double angleCos = 1.0;
    double angleSin = 0.0;
    int32_t width = 0;
    int32_t height = 0;
    IntPoint centre;
    uint32_t flags = 0;
    uint32_t priority = 0; // the smaller, the more important
    int32_t fontId = 0;
    uint32_t textColor = 0; // 0x00BBGGRR
    uint32_t haloColor = 0;
    uint32_t boxColor = 0;
    uint32_t boxTextColor = 0;
    LabelIcon* icon = nullptr;
    IntPoint textOffset; // pixels
    std::wstring text;
};

// A font style item as the logical font it describes.
plat::LogicalFont ToLogicalFont(const FontItem& item);

class LabelPlacer {
public:
    static constexpr size_t kCapacity = 200;
    static constexpr size_t kFontCapacity = 90;
    // Offers of this priority or above are refused when an equal text in the same font is
    // already placed.
    static constexpr uint32_t kDuplicatePriority = 1000;
    // The room kept free around a label (hundredths of a pixel), along its text and across it.
    static constexpr int32_t kLabelGapX = 300;
    static constexpr int32_t kLabelGapY = 100;

    struct BoxColours {
        uint32_t box = 0;
        uint32_t text = 0;
    };

    explicit LabelPlacer(int32_t logPixelsY = FontCache::kDesignDpi);

    bool AddText(const IntPoint& anchor, const IntPoint& textOffset, double angle, const std::wstring& text,
                 uint32_t priority, const plat::LogicalFont* font, uint32_t textColor, uint32_t haloColor, int32_t minY,
                 std::vector<std::wstring>* removedTexts, bool* blockedBySameText);
    bool AddPolylineText(const IntPoint* points, int32_t count, const std::wstring& text, uint32_t priority,
                         int32_t minY);
    bool AddPolylineBox(const IntPoint* points, int32_t count, const std::wstring& text, const BoxColours& colours,
                        uint32_t priority, LabelIcon* icon, int32_t minY);

    // Draws every label into the bitmap (locked by this call); halo outlines plain texts.
    void DrawAll(eRGL_Bitmap* target, bool halo);
    void DrawAll(MapLayer* layer, bool halo);
    void Clear() { labels_.clear(); }
    // Where labels may go (hundredths of a pixel): a label not wholly inside the frame, or one
    // that meets the kept-free box (the car's arrow), is refused. An empty box sets no limit.
    // Kept over Clear.
    void SetBounds(const LabelBox& frame, const LabelBox& keptFree)
    {
        frame_ = frame;
        keptFree_ = keptFree;
    }
    // Keeps the labels whose outer box meets the rectangle (pixels) and moves them to where
    // their centres lie in the new view.
    void Reproject(MapViewTransform& oldView, MapViewTransform& newView, const LabelBox& visible);
    size_t GetLabelCount() const { return labels_.size(); }
    const std::vector<MapLabel>& Labels() const { return labels_; }

    void SetFont(const plat::LogicalFont& font, uint32_t textColor, uint32_t haloColor);
    void GetFont(plat::LogicalFont& font, uint32_t& textColor, uint32_t& haloColor);
    void SetDayMode(bool day);
    bool IsDay() const { return day_; }
    plat::TextExtent MeasureText(const std::wstring& text, int32_t fontId) { return fonts_.MeasureText(fontId, text); }

    FontCache& Fonts() { return fonts_; }
    int16_t defaultFontHeight = 13;
    int16_t boldFontHeight = 12;

    // The font key's angle: tenths of a degree in steps of 2 degrees, toward zero.
    static int32_t FontAngle(double angle);

private:
    bool CanAdd(const std::wstring& text, int32_t fontId, bool skipDuplicateTest) const;
    // The label's own text is set from the text when it is placed.
    bool Place(MapLabel label, const std::wstring& text, int32_t minY, std::vector<std::wstring>* removedTexts,
               bool* blockedBySameText);
    bool AddSegmentText(MapLabel label, const std::wstring& text, IntPoint a, IntPoint b, int32_t minY);
    void DrawLabel(LabelCanvas& canvas, const MapLabel& label, bool halo);

    FontCache fonts_;
    std::vector<MapLabel> labels_; // by font id (unsigned), then text; equal keys in offer order
    LabelBox frame_;
    LabelBox keptFree_;
    bool day_ = true;
};

// Gives the two default fonts the placer's heights and rebuilds the fonts when needed.
void ApplyDefaultFontHeights(LabelPlacer& placer);

// Douglas-Peucker over the points: marks the points kept at the tolerance (first and last
// always).
std::vector<bool> SimplifyPolyline(const IntPoint* points, int32_t count, int32_t tolerance);
