/*
 * Small stateless helpers for controls: two blits that hand 16.16 positions and sizes to the
 * graphics wrapper, two predicates on focus and text ids, and two functions that keep the resource
 * count right for a single image id. The blits quietly do nothing without a wrapper, so a control
 * can call them before graphics exist.
 */
#include "app/controls/control_drawing.h"

#include "app/config_reader.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_image_ids.h"
#include "extcomp/gui/core/gui_object.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/gui_text.h"

void BlitAtImageScale(int32_t imageId, int32_t x, int32_t y)
{
    if (imageId == 0 || !CurrentGfxWrap)
        return;
    CGfxWrap& gfx = *CurrentGfxWrap;
    // The wrapper's sizes are whole pixels kept in 16 bits; pixels times a 16.16 factor is
    // already the 16.16 size.
    const int16_t width = static_cast<int16_t>(gfx.GetImgWidth(imageId));
    const int16_t height = static_cast<int16_t>(gfx.GetImgHeight(imageId));
    // The product is formed in 64 bits and then narrowed: 40 pixels at a factor of 1.5 (98304)
    // give 3932160, which is 60 pixels in 16.16.
    gfx.DrawImage(imageId, x, y, static_cast<int32_t>(static_cast<int64_t>(width) * ImageScaleX),
                  static_cast<int32_t>(static_cast<int64_t>(height) * ImageScaleY), true, 255);
}

void BlitOverObject(int32_t imageId, CGUIObject& object)
{
    if (imageId == 0 || !CurrentGfxWrap)
        return;
    CurrentGfxWrap->DrawImage(imageId, object.GetScreenOffsetX() + object.GetX(),
                              object.GetScreenOffsetY() + object.GetY(), object.GetWidth(), object.GetHeight(), true,
                              255);
}

bool ShowsFocusLook(CGUIObject& object)
{
    const CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    // Without an event handler nothing looks focused.
    return handler && !handler->IsPointerMode() && object.HasFocus();
}

bool IsLabelTextId(int32_t textId)
{
    return textId >= CGUIText::kStringText;
}

void FreeHeldImage(int32_t imageId)
{
    // Called from destructors: the shared release never throws.
    FreeImageIds(&imageId, 1);
}

void ReplaceHeldImage(int32_t& held, int32_t imageId)
{
    if (imageId != held)
        ReplaceImageIds(&held, &imageId, 1);
}
