/*
 * Carries one map frame from begin to end, gathering labels on the way and drawing them last.
 * BeginMap empties the label store and lets the painter fill the background, the Add calls turn
 * label ids into text and offer them to the drawing context, and EndMap draws the result. After
 * PrepareOvermapPass, nested BeginMap and EndMap pairs only move depth_, so they neither clear nor
 * draw labels. Renderer, view, painter and name source are plain pointers that are not released
 * here, whereas the primitive is.
 */
#include "mapstyle/screen_map_layer.h"

#include "extcomp/ergl/comps/ergl/code/ergl_primitive.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "mapdata/name_file.h"
#include "mapstyle/bitmap_context.h"
#include "mapstyle/map_renderer.h"
#include "mapstyle/map_style_painter.h"
#include "mapstyle/map_view_transform.h"

ScreenMapLayer::ScreenMapLayer(CMapRenderer* renderer, MapViewTransform* view, eRGL_Screen* screen, float scale,
                               const IntRect& viewRect)
{
    SetFrame(renderer, view, screen, scale, viewRect);
}

ScreenMapLayer::~ScreenMapLayer()
{
    if (primitive_ != nullptr)
        eRGL_ReleasePrimitive(primitive_);
}

void ScreenMapLayer::SetFrame(CMapRenderer* renderer, MapViewTransform* view, eRGL_Screen* screen, float scale,
                              const IntRect& viewRect)
{
    renderer_ = renderer;
    view_ = view;
    scale_ = scale;
    viewRect_ = viewRect;
    // The primitive is made from the screen, so it is replaced only when the screen changes, the
    // old one being released first. A null screen leaves no primitive. During construction screen_
    // is still null, so the first real screen takes this path too.
    if (screen != screen_) {
        if (primitive_ != nullptr)
            eRGL_ReleasePrimitive(primitive_);
        primitive_ = nullptr;
        screen_ = screen;
        if (screen_ != nullptr)
            primitive_ = screen_->CreatePrimitive(eRGL_PRIM_2D, 7);
    }
}

void ScreenMapLayer::PrepareOvermapPass(int32_t)
{
    if (!inFrame_)
        return;
    // The frame's own pass counts as depth 1. An overmap's BeginMap raises it to 2 and its EndMap
    // brings it back to 1, so the EndMap that finds 1 closes the frame.
    overmaps_ = true;
    depth_ = 1;
}

void ScreenMapLayer::BeginMap()
{
    // An overmap's pass adds to the frame. Any other begin starts a frame: a cancelled frame
    // ends without its end, and must not keep the next one nested.
    if (overmaps_) {
        ++depth_;
        return;
    }
    depth_ = 1;
    inFrame_ = true;
    namesRead_.clear();
    if (context_ != nullptr) {
        context_->Labels().Clear();
        // Label bounds are in hundredths of a pixel: a right edge at 800 becomes 80000.
        const IntRect view = GetViewRect();
        context_->Labels().SetBounds({view.left * 100, view.top * 100, view.right * 100, view.bottom * 100},
                                     labelFree_);
    }
    if (background_ && painter_ != nullptr)
        painter_->FillBackground(this);
    background_ = true; // the next frame fills again unless an overview map draws first
}

void ScreenMapLayer::SetSkyPicture(const six::RefCntPtr<IBitmapContext>& picture)
{
    sky_ = picture;
}

void ScreenMapLayer::DrawSky()
{
    // Half the size in hundredths of a pixel is size x 50: an 800 by 200 picture is placed at
    // {40000, 10000}, its centre when it starts at the screen's top left corner.
    if (sky_ && renderer_ != nullptr)
        renderer_->DrawBitmap({sky_->GetWidth() * 50, sky_->GetHeight() * 50}, sky_.Get(), 0.0f);
}

void ScreenMapLayer::EndMap()
{
    if (overmaps_ && depth_ > 1) {
        --depth_;
        return;
    }
    overmaps_ = false;
    depth_ = 0;
    if (context_ != nullptr)
        context_->Labels().DrawAll(this, true);
    inFrame_ = false;
    background_ = true; // the next frame fills again unless an overview map draws first
}

void ScreenMapLayer::ClassPassDone(int32_t pass, bool)
{
    if (LineBatcher* batcher = GetLineBatcher())
        batcher->Flush(this, pass);
}

void ScreenMapLayer::SetNameSource(INameReader* names)
{
    // Cached names belong to the source they were read from; setting the same source again keeps
    // them.
    if (names != names_)
        namesRead_.clear();
    names_ = names;
}

const std::wstring& ScreenMapLayer::LabelText(int32_t label) const
{
    const auto found = texts_.find(label);
    if (found != texts_.end())
        return found->second;
    // A negative id is the object record's "no name" (unnamed ramps among them): no text.
    if (label < 0) {
        number_.clear();
        return number_;
    }
    // With a name file open, an id it has no text for has none either: its number is no name.
    if (names_ != nullptr && names_->IsOpen()) {
        const auto read = namesRead_.find(label);
        if (read != namesRead_.end())
            return read->second;
        // A failed read is cached as an empty text, so a nameless id is not looked up again for
        // each segment. References into an unordered_map survive later inserts, so the returned
        // one holds until the names are cleared.
        std::wstring name;
        if (!names_->GetName(label, name))
            name.clear();
        return namesRead_.emplace(label, std::move(name)).first->second;
    }
    number_ = std::to_wstring(label);
    return number_;
}

void ScreenMapLayer::AddLineLabel(int32_t label, const IntPoint* segment, int32_t count, uint16_t typeId)
{
    if (segment == nullptr || count < 2 || context_ == nullptr)
        return;
    const std::wstring& text = LabelText(label);
    if (!text.empty())
        context_->Labels().AddPolylineText(segment, count, text, typeId, 0);
}

bool ScreenMapLayer::AddPointLabel(int32_t label, const IntPoint& position, int32_t offset, uint16_t typeId,
                                   const FontItem* font, uint32_t textColour, uint32_t outlineColour,
                                   std::vector<std::wstring>& texts, bool& blocked)
{
    blocked = false;
    const std::wstring& text = LabelText(label);
    if (text.empty()) {
        texts.clear();
        return false;
    }
    texts.assign(1, text);
    // Without a context nothing is placed, yet the caller still gets the text and true.
    if (context_ == nullptr)
        return true;
    const int32_t horizon = view_ != nullptr ? view_->GetHorizonY() : 0;
    return context_->Labels().AddText(position, {0, offset}, 0.0, texts.front(), typeId, context_->FontOf(font),
                                      textColour, outlineColour, horizon, &texts, &blocked);
}

void ScreenMapLayer::AddRoadLabel(int32_t label, const IntPoint* segment, int32_t count, int32_t, uint16_t typeId)
{
    if (segment == nullptr || count < 2 || context_ == nullptr)
        return;
    const std::wstring& text = LabelText(label);
    if (!text.empty())
        context_->Labels().AddPolylineBox(segment, count, text, {0xFFFFFF, 0x000000}, typeId, nullptr, 0);
}
