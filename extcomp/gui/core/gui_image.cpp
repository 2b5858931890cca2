#include "extcomp/gui/core/gui_image.h"

#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image_ids.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"

CGUIImage::CGUIImage() = default;

CGUIImage::CGUIImage(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                     CGUIBehaviour* behaviour, int32_t id, bool stretch)
    : CGUIObject(x, y, width, height, parent, id), m_stretch(stretch)
{
    if (behaviour)
        SetBehaviour(behaviour);
    SetPassive(true);
    SetFocusable(false);
}

CGUIImage::CGUIImage(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                     CGUIBehaviour* behaviour, int32_t id, int32_t imageId, bool stretch)
    : CGUIImage(x, y, width, height, parent, behaviour, id, stretch)
{
    SetImage(imageId, false);
}

CGUIImage::CGUIImage(int32_t x, int32_t y, CGUICompositeObject* parent, CGUIBehaviour* behaviour, int32_t id,
                     int32_t imageId, bool stretch)
    : CGUIImage(x, y, 0, 0, parent, behaviour, id, stretch)
{
    SetImage(imageId, true);
}

CGUIImage::~CGUIImage()
{
    FreeImageIds(&m_imageId, 1);
}

void CGUIImage::TakeImageSize()
{
    if (!CurrentGfxWrap)
        return;
    m_width = CurrentGfxWrap->GetImgWidth(m_imageId) << 16;
    m_height = CurrentGfxWrap->GetImgHeight(m_imageId) << 16;
}

void CGUIImage::SetImage(int32_t imageId, bool takeSize)
{
    if (imageId == m_imageId)
        return;
    ReplaceImageIds(&m_imageId, &imageId, 1);
    if (takeSize)
        TakeImageSize();
    InvalidateArea();
}

bool CGUIImage::DoDraw()
{
    if (m_imageId == 0 || !CurrentGfxWrap)
        return true;
    CGfxWrap& gfx = *CurrentGfxWrap;
    const int32_t x = GetScreenOffsetX() + m_x;
    const int32_t y = GetScreenOffsetY() + m_y;
    try {
        if (m_stretch) {
            gfx.DrawImage(m_imageId, x, y, m_width, m_height, true, 255);
        } else {
            const int32_t w = gfx.GetImgWidth(m_imageId);
            const int32_t h = gfx.GetImgHeight(m_imageId);
            gfx.BlitImage(m_imageId, 0, 0, w, h, x + (m_width - (w << 16)) / 2, y + (m_height - (h << 16)) / 2, w << 16,
                          h << 16, 255);
        }
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CGUIImage::DoDraw: Problem with blitting the image with ID " +
                                              CTextString(m_imageId) + ".\n");
    }
    return true;
}

void CGUIImage::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CGUIImage");
    CGUIStreamReader* reader = CurrentStreamReader;
    const int32_t imageId = reader->ReadInt("ImageID");
    m_stretch = reader->ReadBool("Stretch") != 0;
    ReplaceImageIds(&m_imageId, &imageId, 1);
    CGUIObject::ReadFromStream();
}
