/*
 * A box of two text lines over a background image, which gives up height from the top when a line
 * is hidden while its bottom edge stays in place. The constructor or ReadFromStream provides the
 * lines, and TakeLayoutOfLines then records the edges of the full box. LayoutInfoFieldTexts works
 * from these edges and the lines' visibility, so it has to run again after a line is shown or
 * hidden. The lines are children that the composite deletes, but the two box images are held and
 * freed here.
 */
#include "app/mapscreen/intersection.h"

#include "app/config_reader.h"
#include "app/controls/control_drawing.h"
#include "app/gui_scaled_factory.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_scroll_bar.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

CGUIException Report(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

// The image's size at the image scale (16.16); 0 without a wrapper. Sizes are whole pixels
// kept in 16 bits.
int32_t ImageWidth(int32_t imageId)
{
    if (!CurrentGfxWrap || imageId == 0)
        return 0;
    // The pixels times a 16.16 scale give a 16.16 size: 100 pixels at 1.5 are 100 * 98304 =
    // 9830400, which stands for 150.
    return static_cast<int32_t>(static_cast<int64_t>(static_cast<int16_t>(CurrentGfxWrap->GetImgWidth(imageId))) *
                                ImageScaleX);
}

int32_t ImageHeight(int32_t imageId)
{
    if (!CurrentGfxWrap || imageId == 0)
        return 0;
    return static_cast<int32_t>(static_cast<int64_t>(static_cast<int16_t>(CurrentGfxWrap->GetImgHeight(imageId))) *
                                ImageScaleY);
}

// Moves the field to y within its parent, keeping its x and size.
void MoveTo(CGUITextField& field, int32_t y)
{
    field.Reposition(field.GetX(), y, field.GetWidth(), field.GetHeight(), field.GetParent());
}

} // namespace

CNavIntersection::CNavIntersection()
{
    CGUIObject::SetFocusable(false);
}

CNavIntersection::CNavIntersection(int32_t x, int32_t y, int32_t width, int32_t height, int32_t gap,
                                   const CTextString& firstText, const CTextString& secondText,
                                   int32_t lineBackgroundImage, int32_t twoLineImage, int32_t oneLineImage,
                                   CGUICompositeObject* parent, int32_t id)
    : CGUICompositeObject(x, y, width, height, parent, id), m_gap(gap)
{
    const int32_t lineWidth = ImageWidth(lineBackgroundImage);
    const int32_t lineHeight = ImageHeight(lineBackgroundImage);
    m_firstLine = new CGUITextField(gap, gap, lineWidth, lineHeight, this, firstText, nullptr, 0, lineBackgroundImage);
    m_secondLine = new CGUITextField(gap, lineHeight + 2 * gap, lineWidth, lineHeight, this, secondText, nullptr, 0,
                                     lineBackgroundImage);
    ReplaceHeldImage(m_twoLineImage, twoLineImage);
    ReplaceHeldImage(m_oneLineImage, oneLineImage);
    TakeLayoutOfLines(y, height);
    SetPassiveRecursively(true, true);
    CGUIObject::SetFocusable(false);
}

CNavIntersection::~CNavIntersection()
{
    FreeHeldImage(m_twoLineImage);
    FreeHeldImage(m_oneLineImage);
    // Deleted with the other children by the composite.
    m_firstLine = m_secondLine = nullptr;
}

// Needs both lines to exist. With y 100, height 72, a first line of 30 and a gap of 4, the box's
// top is 100 with two lines and 134 with one, and its bottom is 172 in both cases.
void CNavIntersection::TakeLayoutOfLines(int32_t y, int32_t height)
{
    m_twoLineTop = y;
    m_oneLineTop = y + m_firstLine->GetHeight() + m_gap;
    m_bottom = y + height;
    // A second line without a label leaves the two stored label values as they were.
    if (const CGUIText* label = m_secondLine->GetLabel()) {
        m_secondLineLabelStart = label->GetOffsetX();
        m_secondLineLabelWidth = label->GetWidth();
    }
}

void CNavIntersection::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    const int32_t version = in.ReadInt("ClassVersion");
    // Only a version above 1 is refused; the fields that follow are read the same way for each
    // accepted one.
    if (version > 1)
        throw Report("CNavIntersection::ReadFromStream:                 Incompatible class version! Current version "
                     "is 1, read version is " +
                     CTextString(version) + ". \n");
    const int32_t twoLineImage = in.ReadInt("TwoLineImage");
    const int32_t oneLineImage = in.ReadInt("OneLineImage");
    m_gap = ScaleFixed(in.ReadFixed("Gap"), ScaleY);
    ReplaceHeldImage(m_twoLineImage, twoLineImage);
    ReplaceHeldImage(m_oneLineImage, oneLineImage);
    // The children come with the base's record, so the lines can be looked up only after this
    // call.
    CGUICompositeObject::ReadFromStream();
    // The object record sets the flag itself: the box is never focusable, whatever it says.
    CGUIObject::SetFocusable(false);
    // The layout moves and sizes both lines: a box without them cannot work.
    m_firstLine = dynamic_cast<CGUITextField*>(GetObjectByIndex(0));
    m_secondLine = dynamic_cast<CGUITextField*>(GetObjectByIndex(1));
    if (!m_firstLine || !m_secondLine) {
        // Both are cleared before the error, so that the box never keeps one line without the
        // other.
        m_firstLine = m_secondLine = nullptr;
        ThrowControlStreamingError("CNavIntersection::ReadFromStream: Children 0 and 1 must be the two lines "
                                   "(CGUITextField).\n");
    }
    // The box's own geometry is scaled after its record; its lines already are.
    TakeLayoutOfLines(ScaleFixed(m_y, ScaleY), ScaleFixed(m_height, ScaleY));
}

void CNavIntersection::LayoutInfoFieldTexts()
{
    if (!m_firstLine || !m_secondLine)
        return;
    // The second line decides for the whole box: when it is hidden the box disappears, even if the
    // first line is visible. Its height becomes 0 and its top moves to the bottom edge.
    if (m_secondLine->IsInvisible()) {
        SetInvisible(true);
        CGUICompositeObject::SetHeight(0);
        m_y = m_bottom;
        return;
    }
    // Takes back the hiding of an earlier run in which the second line was invisible.
    SetInvisible(false);
    if (m_firstLine->IsInvisible()) {
        // In the example of TakeLayoutOfLines the height becomes 172 - 134 = 38, which is one line
        // of 30 with a gap above and below.
        CGUICompositeObject::SetHeight(m_bottom - m_oneLineTop);
        m_y = m_oneLineTop;
        m_firstLine->SetHeight(0);
        MoveTo(*m_secondLine, m_gap);
    } else {
        CGUICompositeObject::SetHeight(m_bottom - m_twoLineTop);
        m_y = m_twoLineTop;
        // An earlier run may have set this height to 0, so it is taken from the second line, whose
        // height this method does not change.
        m_firstLine->SetHeight(m_secondLine->GetHeight());
        MoveTo(*m_secondLine, m_secondLine->GetHeight() + 2 * m_gap);
    }
}

CGUIText* CNavIntersection::GetLineLabel(int32_t line) const
{
    // A line number other than 0 or 1 gives null, as does a line or label that is missing.
    const CGUITextField* field = line == 0 ? m_firstLine : line == 1 ? m_secondLine : nullptr;
    return field ? field->GetLabel() : nullptr;
}

void CNavIntersection::SetImages(int32_t lineBackgroundImage, int32_t twoLineImage, int32_t oneLineImage)
{
    if (m_firstLine)
        m_firstLine->SetBackgroundImage(lineBackgroundImage);
    if (m_secondLine)
        m_secondLine->SetBackgroundImage(lineBackgroundImage);
    ReplaceHeldImage(m_twoLineImage, twoLineImage);
    ReplaceHeldImage(m_oneLineImage, oneLineImage);
}

bool CNavIntersection::DoDraw()
{
    try {
        // A hidden second line needs no image of its own here, because the layout then makes the
        // whole box invisible.
        BlitOverObject(m_firstLine && m_firstLine->IsInvisible() ? m_oneLineImage : m_twoLineImage, *this);
    } catch (...) {
        // Replaces whatever the drawing threw, so the first error's own text does not reach the
        // caller.
        throw Report("CNavIntersection::DoDraw () : Background image may not exist.\n");
    }
    return true;
}
