#pragma once
// A stand-in of the map view's layer for one frame: it holds the renderer, view, screen and
// drawing state it is given, follows the drawing pass's frame protocol (day mode, begin with
// the background filled by the painter unless an overview map already drew it, sky, class
// passes, end) and records what it is told, so tests can check the order and the labels.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "mapdata/map_layer.h"
#include "mapstyle/line_batcher.h"
#include "mapstyle/map_draw_context.h"

class StandInMapLayer : public MapLayer {
public:
    struct Label {
        int32_t label = 0;
        IntPoint at;
        int32_t labelKind = 0;
        uint16_t typeId = 0;
    };

    StandInMapLayer(CMapRenderer* renderer, MapViewTransform* view, eRGL_Screen* screen, float scale,
                    const IntRect& viewRect);
    ~StandInMapLayer() override;
    StandInMapLayer(const StandInMapLayer&) = delete;
    StandInMapLayer& operator=(const StandInMapLayer&) = delete;

    StyleHolderPtr GetStyleHolder() override { return holder_; }
    void PrepareOvermapPass(int32_t value) override;
    void SetDayMode(bool day) override;
    void BeginMap() override;
    void SetSkyPicture(const six::RefCntPtr<IBitmapContext>& picture) override;
    void DrawSky() override;
    // Draws the frame's labels.
    void EndMap() override;
    // Draws what the line batcher holds for the pass.
    void ClassPassDone(int32_t pass, bool complete) override;
    void SetNameSource(INameReader* names) override { names_ = names; }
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
    // Offers the label to the drawing context's label placement with its number as text
    // (or the text set for it) and the type id as priority.
    bool AddPointLabel(int32_t label, const IntPoint& position, int32_t offset, uint16_t typeId,
                       const FontItem* font, uint32_t textColour, uint32_t outlineColour,
                       std::vector<std::wstring>& texts, bool& blocked) override;
    void AddRoadLabel(int32_t label, const IntPoint* segment, int32_t count, int32_t labelKind,
                      uint16_t typeId) override;
    LineBatcher* GetLineBatcher() override { return context_ != nullptr ? &context_->Batcher() : nullptr; }
    eRGL_Screen* GetScreen() override { return screen_; }
    eRGL_Primitive* GetPrimitive() override { return primitive_; }

    StyleHolder::Options& Options() { return holder_->GetOptions(); }
    const std::vector<std::string>& Events() const { return events_; }
    const std::vector<Label>& Labels() const { return labels_; }
    bool IsDay() const { return day_; }
    bool InFrame() const { return inFrame_; }
    INameReader* GetNameSource() const { return names_; }
    MapDrawContext* Context() const { return context_; }
    // The text a label number stands for; its number otherwise.
    void SetLabelText(int32_t label, const std::wstring& text) { texts_[label] = text; }
    std::wstring LabelText(int32_t label) const;

private:
    StyleHolderPtr holder_ = CreateMapStyleHolder();
    MapDrawContext* context_ = GetMapDrawContext(holder_);
    std::map<int32_t, std::wstring> texts_;
    CMapRenderer* renderer_;
    MapViewTransform* view_;
    eRGL_Screen* screen_;
    float scale_;
    IntRect viewRect_;
    MapStylePainter* painter_ = nullptr;
    INameReader* names_ = nullptr;
    six::RefCntPtr<IBitmapContext> sky_;
    bool day_ = true;
    bool background_ = true;
    bool inFrame_ = false;
    int32_t depth_ = 0; // passes begun and not ended
    std::vector<std::string> events_;
    std::vector<Label> labels_;
    eRGL_Primitive* primitive_ = nullptr;
};
