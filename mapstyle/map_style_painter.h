#pragma once
// The run-time form of one map style file: the four element tables turned into item sets
// indexed directly by type id, a visibility table per type id, and the drawing of map objects
// in the style of their type through the map view's layer and renderer. A map level makes one
// painter per loaded style (day or night); the drawing pass hands it every visible object.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/geo.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/shape_record.h"
#include "mapstyle/bitmap_context.h"
#include "mapstyle/level_set.h"
#include "mapstyle/map_style.h"

class MapLayer;
class eRGL_LinePattern;
class eRGL_Primitive;
class eRGL_Screen;

struct LineStyleItem {
    LineStyleItem() = default;
    explicit LineStyleItem(const LineStyle& element) : hasBorder(element.borderWidth != 0), style(element) {}
    virtual ~LineStyleItem() = default;
    virtual int16_t GetBorderWidth() const { return style.borderWidth; }
    virtual int16_t GetWidth() const { return style.width; }
    virtual uint32_t GetBorderColour() const { return style.borderColour; }
    virtual uint32_t GetColour() const { return style.colour; }
    virtual bool HasBorder() const { return hasBorder; }

    bool hasBorder = false;
    LineStyle style;
};

struct SymbolItem {
    SymbolItem() = default;
    explicit SymbolItem(const SymbolStyle& element);
    virtual ~SymbolItem() = default;
    // Draws the symbol centred on the screen point (whole pixels).
    virtual void Draw(MapLayer* layer, const IntPoint& position);
    virtual const int32_t* GetSize() const { return &width; }

    int32_t width = 1;
    int32_t height = 1;
    IBitmapContextFPtr image;
    IBitmapContextFPtr mask;
};

// A logical font description in the fields of the platform's LOGFONTW.
struct FontItem {
    FontItem() = default;
    explicit FontItem(const FontStyle& element);

    int32_t height = 0; // 0: the font's default height; negative: a character height
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 0; // 400 normal, 700 bold
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    std::wstring faceName; // at most 32 characters
    uint32_t textColour = 0;
    uint32_t outlineColour = 0;
};

struct ColourItem {
    ColourItem() = default;
    explicit ColourItem(const ColourStyle& element) : colour(element.colour) {}
    virtual ~ColourItem() = default;
    virtual uint32_t GetColour() const { return colour; }

    uint32_t colour = 0;
};

// Items indexed directly by type id: one range test and one array access per lookup.
template <class Item> class StyleItemSet {
public:
    template <class Element> void Build(const StyleTable<Element>& table);
    // The item of the id; the default item outside [minId, maxId].
    const Item& Lookup(uint32_t id) const;
    // The indexed item, none outside [minId, maxId].
    const Item* Get(uint32_t id) const;
    size_t IndexSize() const { return index_.size(); }

    uint32_t minId = 0xFFFFFFFF;
    uint32_t maxId = 0;
    Item defaultItem;

private:
    std::vector<Item> items_; // built once; the index points into it
    std::vector<const Item*> index_;
};

struct VisibilityEntry {
    float scaleLimit = 0.0f;
    float detailScaleLimit = 0.0f;
    float doubleDetailScaleLimit = 0.0f;
};

struct VisibilityTable {
    // The entry of the type id; the all-zero default at or beyond the count.
    const VisibilityEntry& Get(uint32_t typeId) const
    {
        return typeId < entries.size() ? entries[typeId] : defaultEntry;
    }

    std::vector<VisibilityEntry> entries; // indexed by type id
    std::map<uint16_t, VisibilityEntry> specialLimits;
    float maxScaleLimit = 0.0f;
    VisibilityEntry defaultEntry;
};

// A map object as the painter sees it. The drawing pass may give it a style of its own for
// one frame (AddCustomStyle); the object's type id is never changed for that.
class MapObjectView {
public:
    virtual ~MapObjectView() = default;
    // One-way direction bits 0 to 3.
    virtual uint8_t GetDirection() const = 0;
    virtual uint16_t GetTypeId() const = 0;
    virtual const ObjectAttributes& GetAttributes() const = 0;
    virtual int32_t GetPointCount() const = 0;
    // Map coordinates.
    virtual IntPoint GetPoint(int32_t index) const = 0;

    const LineStyleItem* GetCustomLineStyle() const { return customLine_.get(); }
    const ColourItem* GetCustomColour() const { return customColour_.get(); }
    void SetCustomLineStyle(const LineStyleItem& item) { customLine_ = std::make_unique<LineStyleItem>(item); }
    void SetCustomColour(const ColourItem& item) { customColour_ = std::make_unique<ColourItem>(item); }

private:
    std::unique_ptr<LineStyleItem> customLine_;
    std::unique_ptr<ColourItem> customColour_;
};

// The view of a shape record of a data set (the record stays the caller's).
class ShapeObjectView : public MapObjectView {
public:
    explicit ShapeObjectView(const ShapeRecord& record, uint8_t direction = 0) : record_(record), direction_(direction)
    {}
    uint8_t GetDirection() const override { return direction_; }
    uint16_t GetTypeId() const override { return GetAttributes().typeCode; }
    const ObjectAttributes& GetAttributes() const override;
    int32_t GetPointCount() const override { return record_.points ? record_.pointCount : 0; }
    IntPoint GetPoint(int32_t index) const override { return record_.points[index]; }

private:
    const ShapeRecord& record_;
    uint8_t direction_;
};

class MapObjectPointIterator {
public:
    explicit MapObjectPointIterator(const MapObjectView& object);
    virtual ~MapObjectPointIterator() = default;
    virtual bool HasMore() const { return position_ < count_; }
    virtual const IntPoint& Current() const { return current_; }
    virtual void Next();
    virtual int32_t Count() const { return count_; }

private:
    const MapObjectView& object_;
    int32_t count_;
    int32_t position_ = 0;
    IntPoint current_;
};

class MapStylePainter : public ILevelStyle {
public:
    // Special type ids.
    static constexpr uint16_t kTwoPassLine = 1100;
    static constexpr uint16_t kPatternLine = 1400;
    static constexpr uint16_t kPatternLine2 = 1410;
    static constexpr uint16_t kPatternColour = 2130;
    static constexpr uint16_t kDeferredSymbolLimit = 30;

    struct DeferredSymbol {
        uint16_t typeId = 0;
        IntPoint position; // hundredths of a pixel
        std::wstring name;
    };

    MapStylePainter();
    ~MapStylePainter() override;
    MapStylePainter(const MapStylePainter&) = delete;
    MapStylePainter& operator=(const MapStylePainter&) = delete;

    // False when the file does not load; the painter is then unchanged.
    bool Load(const std::wstring& path) override;
    virtual void FillBackground(MapLayer* layer);
    virtual void DrawPointObject(MapLayer* layer, MapObjectView& object);
    // False when a border pass is wanted.
    virtual bool DrawLineObject(MapLayer* layer, MapObjectView& object, int32_t pass, int32_t labelKind);
    virtual bool DrawAreaObject(MapLayer* layer, MapObjectView& object, MapObjectPointIterator& points, int32_t pass,
                                int32_t labelKind);
    virtual void FillColouredObject(MapLayer* layer, MapObjectView& object);
    virtual bool DrawDot(MapLayer* layer, const IntPoint& map, int32_t radius, uint32_t colour);
    // Gives the object a style of its own: a border of the colour and width on lines and
    // areas, the colour on coloured objects; false for other kinds.
    virtual bool AddCustomStyle(int32_t ignored, MapObjectView& object, uint32_t colour, int16_t borderWidth);
    virtual void DrawPolyline(MapLayer* layer, uint16_t typeId, bool borderPass, uint8_t direction,
                              const std::vector<IntPoint>& screenPoints);
    virtual void InvalidateWidthCache() { ResetWidthCache(); }
    virtual void SetArrowsEnabled(bool enabled) { arrowsEnabled_ = enabled; }
    virtual bool GetArrowsEnabled() const { return arrowsEnabled_; }
    virtual const VisibilityTable& GetVisibilityTable() const { return visibility_; }
    virtual void ResetWidthCache() { widthCacheId_ = 0; }
    virtual uint32_t GetBackgroundColour() const { return backgroundColour_; }
    virtual const SymbolItem* GetSymbol(uint16_t typeId) const { return symbols_.Get(typeId); }
    virtual const LineStyleItem* GetLineStyle(uint16_t typeId) const { return lineStyles_.Get(typeId); }
    virtual const ColourItem* GetColourStyle(uint16_t typeId) const { return colours_.Get(typeId); }
    virtual bool IsShownAtScale(uint16_t typeId, float scale) const;
    virtual bool IsLineLabelShown(uint16_t typeId, float scale, int32_t labelKind) const;
    virtual bool IsHiddenAtScale(uint16_t typeId, float scale) const;
    virtual void DrawDeferredSymbols(MapLayer* layer);

    const FontItem* GetFont(uint16_t typeId) const { return fonts_.Get(typeId); }
    const eRGL_LinePattern* GetLinePattern1100() const { return linePattern1100_; }
    const eRGL_LinePattern* GetLinePattern1400() const { return linePattern1400_; }
    bool GetFillWithoutBorder() const { return fillWithoutBorder_; }
    // The process-wide 32 x 32 context whose screen makes the symbols and line patterns.
    const IBitmapContextFPtr& GetSharedContext() const { return shared_.context; }
    // The width (pixels) and colour a line of the type is drawn in at the layer's scale.
    void ComputeLineWidth(MapLayer* layer, uint16_t typeId, int32_t& width, uint32_t& colour) const;
    // A one-way arrow with its tip at the middle of the pixel segment.
    static void DrawArrow(eRGL_Screen* screen, eRGL_Primitive* primitive, const IntPoint& from, const IntPoint& to,
                          bool forward, uint32_t fillColour, uint32_t outlineColour);
    // Size and fade of a symbol in the perspective view; p is the symbol's centre (hundredths
    // of a pixel), w and h its size in pixels, changed in place.
    struct PerspectiveScreen {
        int32_t width = 0;
        int32_t height = 0;
        int32_t horizon = 0;
        double tilt = 0.0;
    };
    static void PerspectiveSymbolSize(const PerspectiveScreen& screen, const IntPoint& p, int32_t& w, int32_t& h,
                                      float& fade, bool& distant);
    // Pixels the label stands above the symbol's centre.
    static int32_t LabelOffset(MapLayer* layer, const SymbolItem& symbol);
    const std::vector<DeferredSymbol>& GetDeferredSymbols() const { return deferredSymbols_; }
    // Sum of squared segment lengths (hundredths of a pixel) between one-way arrows.
    static constexpr int64_t kArrowSpacing = 6000000;

    // Holds the shared context while it lives (a painter declares it first, so it is let go
    // after the symbols and line patterns made on its screen; the sky picture is decoded on it).
    struct SharedContextHolder {
        SharedContextHolder();
        ~SharedContextHolder();
        SharedContextHolder(const SharedContextHolder&) = delete;
        SharedContextHolder& operator=(const SharedContextHolder&) = delete;
        IBitmapContextFPtr context;
    };

private:
    void BuildVisibility(const CMapStyle& style);
    const LineStyleItem& LineItem(uint16_t typeId) const;
    // The main pass's answer: false asks for a border pass.
    bool FinishLineObject(uint16_t typeId, float scale) const;
    void DrawStyledLine(MapLayer* layer, uint16_t typeId, const std::vector<IntPoint>& points);
    bool DrawBorderLine(MapLayer* layer, uint16_t typeId, const std::vector<IntPoint>& points);
    void SetLinePattern(MapLayer* layer, uint16_t which);
    void ClearLinePattern(MapLayer* layer);
    void DrawArrows(MapLayer* layer, uint8_t direction, const std::vector<IntPoint>& points);
    IntPoint DrawSymbol(const SymbolItem& symbol, MapLayer* layer, const MapObjectView& object);
    void DrawDeferredLabel(MapLayer* layer, const MapObjectView& object, const SymbolItem& symbol);
    void ReplacePattern(eRGL_LinePattern*& pattern, const std::vector<uint32_t>& colours);

    SharedContextHolder shared_;
    StyleItemSet<LineStyleItem> lineStyles_;
    StyleItemSet<SymbolItem> symbols_;
    StyleItemSet<FontItem> fonts_;
    StyleItemSet<ColourItem> colours_;
    uint32_t backgroundColour_ = 0xFFFFFF;
    uint16_t widthCacheId_ = 0; // 0: empty
    int32_t widthCacheValue_ = 0;
    VisibilityTable visibility_;
    bool arrowsEnabled_ = false;
    bool fillWithoutBorder_ = false;
    eRGL_LinePattern* linePattern1100_ = nullptr;
    eRGL_LinePattern* linePattern1400_ = nullptr;
    std::vector<DeferredSymbol> deferredSymbols_;
};

using MapStylePainterPtr = six::RefCntPtr<MapStylePainter>;

// Empty when out of memory.
bool CreateMapStylePainter(MapStylePainterPtr& out);
// The level set's painters.
LevelStyleFactory MapStylePainters();

// 1010, 1020, 1030 and 1040: types whose labels of kind '1' and line feed may be shown.
bool IsSpecialLabelTypeId(uint32_t typeId);

// Draws one object of the drawing pass with the layer's painter by its kind letter; 1 when a
// second pass is wanted, else 0. Objects with negative flags are not drawn.
int32_t DrawMapObject(MapLayer* layer, MapObjectView& object, int32_t pass, int32_t labelKind);

// Integer distances of the label placement, in the units of the points.
int32_t ApproxDistance(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
int32_t ApproxDistanceToSegment(int32_t px, int32_t py, int32_t ax, int32_t ay, int32_t bx, int32_t by);
