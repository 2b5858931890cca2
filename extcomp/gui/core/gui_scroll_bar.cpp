/*
 * Lays out a vertical bar's track image and its two arrow buttons, which are children of the bar.
 * An arrow is first centred across the width, and the x this gives then serves as its gap from the
 * top or bottom edge, so CentreArrow has to run before PlaceUpArrow or PlaceDownArrow. The
 * children come from the sizing constructor or from ReadFromStream, and the setters skip a child
 * that is still null. Positions and sizes are 16.16 fixed point, so image sizes in pixels are
 * shifted left by 16.
 */
#include "extcomp/gui/core/gui_scroll_bar.h"

#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_image_button.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_streaming_exception.h"
#include "extcomp/gui/core/gui_trace.h"

void ThrowControlStreamingError(const CTextString& reason)
{
    CGUITrace::ReportError("ERROR: ", reason);
    CGUIStreamingException error;
    error.SetKind(CGUIStreamingException::kControlAttributes);
    // Without a current reader the error is thrown with no line number set.
    if (CurrentStreamReader)
        error.SetLineNumber(CurrentStreamReader->GetLineNumber());
    throw error;
}

CGUIScrollBar::CGUIScrollBar() = default;

CGUIScrollBar::CGUIScrollBar(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                             int32_t id)
    : CGUICompositeObject(x, y, width, height, parent, id)
{
    // The creation order gives the child indexes 0, 1 and 2, the same order that ReadFromStream
    // demands.
    m_track = new CGUIImage(0, 0, width, height, this, nullptr, kTrackID, true);
    m_upArrow = new CGUIImageButton(0, 0, 0, 0, 0, this, kUpArrowID, nullptr);
    m_downArrow = new CGUIImageButton(0, height, 0, 0, 0, this, kDownArrowID, nullptr);
}

void CGUIScrollBar::CentreArrow(CGUIImageButton* arrow)
{
    if (!arrow)
        return;
    // Only x changes: a bar 20 pixels wide and an arrow 12 wide give (20 - 12) / 2 = 4 pixels.
    arrow->Reposition((m_width - arrow->GetWidth()) / 2, arrow->GetY(), arrow->GetWidth(), arrow->GetHeight(), nullptr);
}

// The arrows keep their distance from the side edges at the top and the bottom too.
void CGUIScrollBar::PlaceUpArrow()
{
    if (m_upArrow)
        m_upArrow->Reposition(m_upArrow->GetX(), m_upArrow->GetX(), m_upArrow->GetWidth(), m_upArrow->GetHeight(),
                              nullptr);
}

void CGUIScrollBar::PlaceDownArrow()
{
    // With a bar height of 100, an arrow 12 high and its x at 4, y becomes 100 - 4 - 12 = 84,
    // which leaves 4 pixels below the arrow.
    if (m_downArrow)
        m_downArrow->Reposition(m_downArrow->GetX(), m_height - m_downArrow->GetX() - m_downArrow->GetHeight(),
                                m_downArrow->GetWidth(), m_downArrow->GetHeight(), nullptr);
}

void CGUIScrollBar::SetWidth(int32_t width)
{
    CGUICompositeObject::SetWidth(width);
    CentreArrow(m_upArrow);
    CentreArrow(m_downArrow);
}

void CGUIScrollBar::SetHeight(int32_t height)
{
    CGUICompositeObject::SetHeight(height);
    PlaceUpArrow();
    PlaceDownArrow();
}

void CGUIScrollBar::SetTrackImage(int32_t imageId)
{
    if (!m_track)
        return;
    m_track->SetImage(imageId, false);
    if (CurrentGfxWrap) {
        m_width = CurrentGfxWrap->GetImgWidth(imageId) << 16;
        const int32_t height = CurrentGfxWrap->GetImgHeight(imageId) << 16;
        m_track->Reposition(m_track->GetX(), m_track->GetY(), m_width, height, nullptr);
    }
    // m_width was written directly above, not through SetWidth, so the arrows still sit by the old
    // width until these calls. Both x values must be settled before the two vertical placements
    // read them.
    CentreArrow(m_upArrow);
    CentreArrow(m_downArrow);
    PlaceUpArrow();
    PlaceDownArrow();
    InvalidateArea();
}

namespace {

// The arrow takes the normal image's size.
void SetArrowImages(CGUIImageButton* arrow, int32_t normal, int32_t pressed, int32_t highlighted, int32_t grayedOut)
{
    arrow->SetImages(normal, pressed, highlighted, grayedOut, normal);
    if (CurrentGfxWrap)
        arrow->Reposition(arrow->GetX(), arrow->GetY(), CurrentGfxWrap->GetImgWidth(normal) << 16,
                          CurrentGfxWrap->GetImgHeight(normal) << 16, nullptr);
}

} // namespace

void CGUIScrollBar::SetUpButtonImages(int32_t normal, int32_t pressed, int32_t highlighted, int32_t grayedOut)
{
    if (!m_upArrow)
        return;
    SetArrowImages(m_upArrow, normal, pressed, highlighted, grayedOut);
    CentreArrow(m_upArrow);
    PlaceUpArrow();
}

void CGUIScrollBar::SetDownButtonImages(int32_t normal, int32_t pressed, int32_t highlighted, int32_t grayedOut)
{
    if (!m_downArrow)
        return;
    // The size comes first, because centring uses the arrow's new width and the bottom position
    // its new height.
    SetArrowImages(m_downArrow, normal, pressed, highlighted, grayedOut);
    CentreArrow(m_downArrow);
    PlaceDownArrow();
}

void CGUIScrollBar::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CGUIScrollBar");
    CGUICompositeObject::ReadFromStream();
    // The list reaches into these children unchecked later, so the record must supply them.
    auto* track = dynamic_cast<CGUIImage*>(GetObjectByIndex(0));
    auto* up = dynamic_cast<CGUIImageButton*>(GetObjectByIndex(1));
    auto* down = dynamic_cast<CGUIImageButton*>(GetObjectByIndex(2));
    // dynamic_cast turns a null child and a child of another class alike into null, so one test
    // covers both. The members are assigned only after it, so a throw here leaves them as they
    // were.
    if (!track || !up || !down)
        ThrowControlStreamingError("CGUIScrollBar::ReadFromStream: The children must be the track image, the up "
                                   "arrow and the down arrow.\n");
    m_track = track;
    m_upArrow = up;
    m_downArrow = down;
}
