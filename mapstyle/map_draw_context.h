#pragma once
// The drawing context of one map control as the map style code keeps it: the frame's label
// placement and line batcher, the style item cache and the origin offset, configured through
// the style holder; and the set of icon and brush caches next to it.
#include <cstdint>
#include <map>
#include <string>

#include "base/geo.h"
#include "mapdata/style_holder.h"
#include "mapstyle/bitmap_context.h"
#include "mapstyle/label_placer.h"
#include "mapstyle/line_batcher.h"

struct StyleDrawSettings {
    bool valid = false;
    IntPoint origin; // the context's offset becomes its negation
    bool day = true;
    // An empty face keeps the default label font; the colours are always taken.
    plat::LogicalFont font;
    uint32_t textColor = 0x3C3C3C; // 0x00BBGGRR
    uint32_t haloColor = 0xDCDCDC;
};

struct StyleDrawState {
    IntPoint offset;
    bool day = true;
    int16_t defaultFontHeight = 0;
    size_t labelCount = 0;
};

class MapDrawContext : public IStyleDrawContext {
public:
    explicit MapDrawContext(int32_t logPixelsY = FontCache::kDesignDpi);

    void ClearStyleCache() override { fontIds_.clear(); }
    void ApplyDrawOffset(int32_t x, int32_t y) override;
    void Configure(int32_t first, int32_t second, const StyleDrawSettings& settings) override;
    void GetState(StyleDrawState& state, int32_t& first, int32_t& second) const override;

    LabelPlacer& Labels() { return labels_; }
    LineBatcher& Batcher() { return batcher_; }
    const IntPoint& Offset() const { return offset_; }
    // The label font of a style item, registered once per item until the cache is cleared.
    const plat::LogicalFont* FontOf(const FontItem* item);
    size_t StyleCacheSize() const { return fontIds_.size(); }

private:
    void Rebuild();

    LabelPlacer labels_;
    LineBatcher batcher_;
    IntPoint offset_;
    int32_t first_ = 0;
    int32_t second_ = 0;
    std::map<const FontItem*, plat::LogicalFont> fontIds_; // the style item cache
};

class MapStyleCaches : public IStyleCacheSet {
public:
    // Pictures of the map's icons by file name.
    IBitmapContextFPtr& Icon(const std::wstring& name) { return icons_[name]; }
    size_t IconCount() const { return icons_.size(); }
    BrushCache& Brushes() { return BrushCache::Instance(); }
    void Clear();

private:
    std::map<std::wstring, IBitmapContextFPtr> icons_;
};

// A style holder over a new drawing context and cache set.
StyleHolderPtr CreateMapStyleHolder();
// The holder's context, or none.
MapDrawContext* GetMapDrawContext(const StyleHolderPtr& holder);
