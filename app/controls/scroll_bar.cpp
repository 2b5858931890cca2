/*
 * Draws one background image and places an up and a down button on it, one at the inset from the
 * top and the other at the same inset from the bottom. The buttons are children 0 and 1, created
 * by the sized constructor or found by index after streaming, so their order must not change. The
 * inset is kept in a field because a later image change with resize places both buttons from it
 * again.
 */
#include "app/controls/scroll_bar.h"

#include "app/controls/control_drawing.h"
#include "app/controls/generic_button.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_image_ids.h"
#include "extcomp/gui/core/gui_scroll_bar.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// Whole pixels of an image as 16.16; 0 without a wrapper.
int32_t ImageWidth(int32_t imageId)
{
    return CurrentGfxWrap ? CurrentGfxWrap->GetImgWidth(imageId) << 16 : 0;
}

int32_t ImageHeight(int32_t imageId)
{
    return CurrentGfxWrap ? CurrentGfxWrap->GetImgHeight(imageId) << 16 : 0;
}

void MoveTo(CGUIObject* object, int32_t x, int32_t y)
{
    // Passes the object's own width and height back in, so only its place changes.
    if (object)
        object->Reposition(x, y, object->GetWidth(), object->GetHeight(), nullptr);
}

} // namespace

CNavScrollBar::CNavScrollBar() = default;

CNavScrollBar::CNavScrollBar(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent)
    : CGUICompositeObject(x, y, width, height, parent, 0)
{
    // Creation order gives the child index that ReadFromStream expects: up first, then down.
    m_upButton = new CNavGenericButton(0, 0, 0, 0, 0, 0, 0, 0, {.parent = this});
    m_downButton = new CNavGenericButton(0, 0, 0, 0, 0, 0, 0, 0, {.parent = this});
}

CNavScrollBar::~CNavScrollBar()
{
    FreeImageIds(&m_backgroundImage, 1);
}

void CNavScrollBar::SetButtonInset(int32_t inset)
{
    m_inset = inset;
    if (m_upButton)
        MoveTo(m_upButton, m_upButton->GetX(), inset);
    if (m_downButton)
        MoveTo(m_downButton, m_downButton->GetX(), m_height - inset - m_downButton->GetHeight());
}

void CNavScrollBar::SetBackgroundImage(int32_t imageId, bool resize)
{
    ReplaceImageIds(&m_backgroundImage, &imageId, 1);
    if (!resize)
        return;
    // The bar takes its new size first, because the button placement below reads m_width and
    // m_height.
    Reposition(m_x, m_y, ImageWidth(imageId), ImageHeight(imageId), nullptr);
    for (CNavGenericButton* button : {m_upButton, m_downButton}) {
        if (!button)
            continue;
        const int32_t normal = button->GetNormalImage();
        // A 30 pixel wide button in a 40 pixel wide bar gets x = (40 - 30) / 2 = 5 pixels.
        button->Reposition((m_width - ImageWidth(normal)) / 2, button->GetY(), ImageWidth(normal), ImageHeight(normal),
                           nullptr);
    }
    if (m_upButton)
        MoveTo(m_upButton, m_upButton->GetX(), m_inset);
    // Measured from the bottom: bar height 200, button height 30 and inset 4 give y = 166. The
    // button's new height must already be set here.
    if (m_downButton)
        MoveTo(m_downButton, m_downButton->GetX(), m_height - m_downButton->GetHeight() - m_inset);
}

bool CNavScrollBar::DoDraw()
{
    BlitAtImageScale(m_backgroundImage, m_screenOffsetX + m_x, m_screenOffsetY + m_y);
    return true;
}

void CNavScrollBar::ReadFromStream()
{
    CGUIStreamReader* reader = CurrentStreamReader;
    const int32_t version = reader->ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", "CNavScrollBar::ReadFromStream: Incompatible class version! Current "
                                                "Version is 1, read version is " +
                                                    CTextString(version) + ".\n");
    m_inset = reader->ReadFixed("ButtonInset");
    const int32_t image = reader->ReadInt("BackgroundImage");
    ReplaceImageIds(&m_backgroundImage, &image, 1);
    CGUICompositeObject::ReadFromStream();
    // The list reaches into both buttons without asking again.
    auto* up = dynamic_cast<CNavGenericButton*>(GetObjectByIndex(0));
    auto* down = dynamic_cast<CNavGenericButton*>(GetObjectByIndex(1));
    if (!up || !down)
        ThrowControlStreamingError("CNavScrollBar::ReadFromStream: Children 0 and 1 must be the up and the down "
                                   "button.\n");
    // Set only after both casts succeeded, so neither member ever points at a child of another
    // class.
    m_upButton = up;
    m_downButton = down;
}
