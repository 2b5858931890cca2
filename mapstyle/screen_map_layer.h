#pragma once
// The map layer of one frame drawn into a library screen: it holds the renderer, view, screen
// and drawing state it is given and follows the drawing pass's frame protocol (day mode, begin
// with the background filled by the painter unless an overview map already drew it, sky, class
// passes flushing the line batcher, end drawing the frame's labels). Label texts come from the
// data set's names, or the label's number while no name file is open; a label without a text
// (no name) is not offered. The map view's layer extends it with
// the frame it owns; the map styles' tests draw through it directly.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "mapdata/map_layer.h"
#include "mapstyle/line_batcher.h"
#include "mapstyle/map_draw_context.h"

class ScreenMapLayer : public MapLayer {
public:
    ScreenMapLayer(CMapRenderer* renderer, MapViewTransform* view, eRGL_Screen* screen, float scale,
                   const IntRect& viewRect);
    ~ScreenMapLayer() override;
    ScreenMapLayer(const ScreenMapLayer&) = delete;
    ScreenMapLayer& operator=(const ScreenMapLayer&) = delete;

    StyleHolderPtr GetStyleHolder() override { return holder_; }
    // The overmaps' passes that follow, until the frame's own end, add to the frame.
    void PrepareOvermapPass(int32_t) override;
    void SetDayMode(bool day) override { day_ = day; }
    void BeginMap() override;
    void SetSkyPicture(const six::RefCntPtr<IBitmapContext>& picture) override;
    // The sky picture over the top of the screen, down to the horizon.
    void DrawSky() override;
    // Draws the frame's labels.
    void EndMap() override;
    // Draws what the line batcher holds for the pass.
    void ClassPassDone(int32_t pass, bool complete) override;
    void SetNameSource(INameReader* names) override;
    void SetPainter(MapStylePainter* painter) override { painter_ = painter; }
    MapStylePainter* GetPainter() override { return painter_; }
    void SetBackground(bool fill) override { background_ = fill; }
    MapViewTransform* GetView() override { return view_; }
    float GetScale() override { return scale_; }
    const StyleHolder::Options& GetDrawOptions() override { return holder_->GetOptions(); }
    IntRect GetViewRect() override { return viewRect_; }
    CMapRenderer* GetRenderer() override { return renderer_; }
    CMapRenderer* GetLandmarkRenderer() override { return renderer_; }
    void AddLineLabel(int32_t label, const IntPoint* segment, int32_t count, uint16_t typeId) override;
    // Offers the label to the drawing context's label placement with its text and the type id
    // as priority; a label without a text leaves texts empty and is not placed.
    bool AddPointLabel(int32_t label, const IntPoint& position, int32_t offset, uint16_t typeId, const FontItem* font,
                       uint32_t textColour, uint32_t outlineColour, std::vector<std::wstring>& texts,
                       bool& blocked) override;
    void AddRoadLabel(int32_t label, const IntPoint* segment, int32_t count, int32_t labelKind,
                      uint16_t typeId) override;
    LineBatcher* GetLineBatcher() override { return context_ != nullptr ? &context_->Batcher() : nullptr; }
    eRGL_Screen* GetScreen() override { return screen_; }
    eRGL_Primitive* GetPrimitive() override { return primitive_; }

    StyleHolder::Options& Options() { return holder_->GetOptions(); }
    bool IsDay() const { return day_; }
    bool HasSkyPicture() const { return static_cast<bool>(sky_); }
    bool InFrame() const { return inFrame_; }
    INameReader* GetNameSource() const { return names_; }
    MapDrawContext* Context() const { return context_; }
    // The place (hundredths of a pixel) the frames' labels keep free of, the car's arrow; an
    // empty box for none. The labels also keep inside the view's rectangle.
    void SetLabelFreeBox(const LabelBox& box) { labelFree_ = box; }
    const LabelBox& GetLabelFreeBox() const { return labelFree_; }
    // The text set for a label, else its name from the open name source, else its number while
    // none is open; empty for a label without a name (a negative id). Valid until the next
    // call: each street segment of a dense view offers its label, a copy was a heap block.
    void SetLabelText(int32_t label, const std::wstring& text) { texts_[label] = text; }
    const std::wstring& LabelText(int32_t label) const;

protected:
    // For a layer that changes its frame between drawings.
    void SetFrame(CMapRenderer* renderer, MapViewTransform* view, eRGL_Screen* screen, float scale,
                  const IntRect& viewRect);

private:
    StyleHolderPtr holder_ = CreateMapStyleHolder();
    MapDrawContext* context_ = GetMapDrawContext(holder_);
    std::map<int32_t, std::wstring> texts_;
    // The names read from the name source during the frame: the many segments of a street
    // offer its label, one name, each.
    mutable std::unordered_map<int32_t, std::wstring> namesRead_;
    mutable std::wstring number_; // the text of a label that is neither set nor read
    LabelBox labelFree_;
    CMapRenderer* renderer_ = nullptr;
    MapViewTransform* view_ = nullptr;
    eRGL_Screen* screen_ = nullptr;
    float scale_ = 1.0f;
    IntRect viewRect_;
    MapStylePainter* painter_ = nullptr;
    INameReader* names_ = nullptr;
    six::RefCntPtr<IBitmapContext> sky_;
    bool day_ = true;
    bool background_ = true;
    bool inFrame_ = false;
    int32_t depth_ = 0;     // passes begun and not ended
    bool overmaps_ = false; // the frame's overmap passes announced
    eRGL_Primitive* primitive_ = nullptr;
};
