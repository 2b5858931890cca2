/*
 * Answers the layer's scale and rectangle from the view at each call, while the base class is
 * handed the scale read at construction or at SetScreen.
 */
#include "mapview/map_layer_impl.h"

#include "mapview/map_renderer_impl.h"
#include "mapview/view_transform.h"

MapLayerImpl::MapLayerImpl(MapRendererImpl* renderer, MapViewTransformImpl* view, eRGL_Screen* screen)
    : ScreenMapLayer(renderer, view, screen, view->GetScale(), {}), renderer_(renderer), view_(view)
{}

float MapLayerImpl::GetScale()
{
    return view_->GetScale();
}

IntRect MapLayerImpl::GetViewRect()
{
    return {0, view_->GetHeight(), view_->GetWidth(), 0};
}

void MapLayerImpl::SetScreen(eRGL_Screen* screen)
{
    SetFrame(renderer_, view_, screen, view_->GetScale(), {});
}
