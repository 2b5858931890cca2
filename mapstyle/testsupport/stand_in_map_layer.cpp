#include "mapstyle/testsupport/stand_in_map_layer.h"

#include "extcomp/ergl/comps/ergl/code/ergl_primitive.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "mapstyle/bitmap_context.h"
#include "mapstyle/map_renderer.h"
#include "mapstyle/map_style_painter.h"
#include "mapstyle/map_view_transform.h"

StandInMapLayer::StandInMapLayer(CMapRenderer* renderer, MapViewTransform* view, eRGL_Screen* screen, float scale,
                                 const IntRect& viewRect)
    : renderer_(renderer), view_(view), screen_(screen), scale_(scale), viewRect_(viewRect)
{
    if (screen_ != nullptr)
        primitive_ = screen_->CreatePrimitive(eRGL_PRIM_2D, 7);
}

StandInMapLayer::~StandInMapLayer()
{
    if (primitive_ != nullptr)
        eRGL_ReleasePrimitive(primitive_);
}

void StandInMapLayer::PrepareOvermapPass(int32_t value) { events_.push_back("overmap " + std::to_string(value)); }

void StandInMapLayer::SetDayMode(bool day)
{
    day_ = day;
    events_.push_back(day ? "day" : "night");
}

void StandInMapLayer::BeginMap()
{
    events_.push_back("begin");
    // A pass begun inside a frame (an overmap's) adds to that frame.
    if (depth_++ > 0)
        return;
    inFrame_ = true;
    if (context_ != nullptr)
        context_->Labels().Clear();
    if (background_ && painter_ != nullptr)
        painter_->FillBackground(this);
}

void StandInMapLayer::SetSkyPicture(const six::RefCntPtr<IBitmapContext>& picture) { sky_ = picture; }

void StandInMapLayer::DrawSky()
{
    events_.push_back(sky_ ? "sky" : "sky none");
    if (sky_ && renderer_ != nullptr)
        renderer_->DrawBitmap({sky_->GetWidth() * 50, sky_->GetHeight() * 50}, sky_.Get(), 0.0f);
}

void StandInMapLayer::EndMap()
{
    if (depth_ > 0 && --depth_ > 0) {
        events_.push_back("end");
        return;
    }
    if (context_ != nullptr)
        context_->Labels().DrawAll(this, true);
    inFrame_ = false;
    background_ = true; // the next frame fills again unless an overview map draws first
    events_.push_back("end");
}

void StandInMapLayer::ClassPassDone(int32_t pass, bool complete)
{
    if (LineBatcher* batcher = GetLineBatcher())
        batcher->Flush(this, pass);
    events_.push_back("pass " + std::to_string(pass) + (complete ? " done" : " open"));
}

void StandInMapLayer::AddLineLabel(int32_t label, const IntPoint* segment, int32_t count, uint16_t typeId)
{
    if (segment == nullptr || count < 2)
        return;
    labels_.push_back({label, segment[0], 0, typeId});
    if (context_ != nullptr)
        context_->Labels().AddPolylineText(segment, count, LabelText(label), typeId, 0);
}
std::wstring StandInMapLayer::LabelText(int32_t label) const
{
    const auto found = texts_.find(label);
    return found != texts_.end() ? found->second : std::to_wstring(label);
}

bool StandInMapLayer::AddPointLabel(int32_t label, const IntPoint& position, int32_t offset, uint16_t typeId,
                                    const FontItem* font, uint32_t textColour, uint32_t outlineColour,
                                    std::vector<std::wstring>& texts, bool& blocked)
{
    labels_.push_back({label, position, 0, typeId});
    texts.assign(1, LabelText(label));
    blocked = false;
    if (context_ == nullptr)
        return true;
    const int32_t horizon = view_ != nullptr ? view_->GetHorizonY() : 0;
    return context_->Labels().AddText(position, {0, offset}, 0.0, texts.front(), typeId, context_->FontOf(font),
                                      textColour, outlineColour, horizon, &texts, &blocked);
}
void StandInMapLayer::AddRoadLabel(int32_t label, const IntPoint* segment, int32_t count, int32_t labelKind,
                                   uint16_t typeId)
{
    if (segment == nullptr || count < 2)
        return;
    labels_.push_back({label, segment[0], labelKind, typeId});
    if (context_ != nullptr)
        context_->Labels().AddPolylineBox(segment, count, LabelText(label), {0xFFFFFF, 0x000000}, typeId, nullptr, 0);
}