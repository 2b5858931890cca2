/*
 * Keeps the label placement, offset and font cache of one map control in step with its drawing
 * settings. A change of offset or valid settings clears the labels placed so far, while the cached
 * fonts stay until they are cleared on their own.
 */
#include "mapstyle/map_draw_context.h"

#include "mapstyle/map_style_painter.h"

MapDrawContext::MapDrawContext(int32_t logPixelsY) : labels_(logPixelsY)
{
    ApplyDefaultFontHeights(labels_);
}

void MapDrawContext::Rebuild()
{
    labels_.Clear();
    ApplyDefaultFontHeights(labels_);
}

void MapDrawContext::ApplyDrawOffset(int32_t x, int32_t y)
{
    offset_ = {x, y};
    Rebuild();
}

void MapDrawContext::Configure(int32_t first, int32_t second, const StyleDrawSettings& settings)
{
    first_ = first;
    // These two values are taken even when the settings are not valid; the rest then stays as it
    // was.
    second_ = second;
    if (!settings.valid)
        return;
    labels_.SetDayMode(settings.day);
    labels_.SetFont(settings.font, settings.textColor, settings.haloColor);
    Rebuild();
    // An origin of (120, -40) gives the offset (-120, 40).
    offset_ = {-settings.origin.x, -settings.origin.y};
}

void MapDrawContext::GetState(StyleDrawState& state, int32_t& first, int32_t& second) const
{
    state.offset = offset_;
    state.day = labels_.IsDay();
    state.defaultFontHeight = labels_.defaultFontHeight;
    state.labelCount = labels_.GetLabelCount();
    first = first_;
    second = second_;
}

const plat::LogicalFont* MapDrawContext::FontOf(const FontItem* item)
{
    if (item == nullptr)
        return nullptr;
    // The key is the item's address, so the cache must be cleared before style items are freed.
    // Map nodes do not move, so a returned pointer holds until then.
    auto found = fontIds_.find(item);
    if (found == fontIds_.end())
        found = fontIds_.emplace(item, ToLogicalFont(*item)).first;
    return &found->second;
}

void MapStyleCaches::Clear()
{
    icons_.clear();
    Brushes().Flush();
}

StyleHolderPtr CreateMapStyleHolder()
{
    return StyleHolder::Create(std::make_unique<MapDrawContext>(), std::make_unique<MapStyleCaches>());
}

MapDrawContext* GetMapDrawContext(const StyleHolderPtr& holder)
{
    StyleHolder::DrawingState* state = StyleHolder::GetStyle(holder);
    return state != nullptr ? dynamic_cast<MapDrawContext*>(state->context.get()) : nullptr;
}
