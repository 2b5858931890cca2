/*
 * Keeps a list of route points and paints each one as a white line with an icon at its left end.
 * Changing the list invalidates the area, and DoDraw later paints from the list as it stands. The
 * icon ids are held by the control: they are exchanged through ReplaceImageIds and given back in
 * the destructor.
 */
#include "app/controls/abstract_route_control.h"

#include "app/config_reader.h"
#include "app/controls/control_drawing.h"
#include "app/gui_scaled_factory.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_image_ids.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"

CNavAbstractRouteControl::CNavAbstractRouteControl() = default;

CNavAbstractRouteControl::CNavAbstractRouteControl(int32_t x, int32_t y, int32_t width, int32_t height,
                                                   CGUICompositeObject* parent, CGUIBehaviour* behaviour, int32_t id,
                                                   int32_t lineX)
    : CGUIObject(x, y, width, height, parent, id), m_lineX(lineX)
{
    SetBehaviour(behaviour);
}

CNavAbstractRouteControl::~CNavAbstractRouteControl()
{
    // Gives back the ids taken through ReplaceImageIds; a slot that was not set still holds 0.
    FreeImageIds(m_icons.data(), m_icons.size());
    m_elements.clear();
}

void CNavAbstractRouteControl::AddElement(int32_t iconY, int32_t lineEndY, int32_t kind)
{
    // Elements are painted in the order added, so a later one covers an earlier one where they
    // overlap.
    m_elements.push_back({iconY, lineEndY, kind});
    InvalidateArea();
}

void CNavAbstractRouteControl::ClearElements()
{
    m_elements.clear();
    InvalidateArea();
}

void CNavAbstractRouteControl::SetIcons(int32_t first, int32_t second, int32_t third)
{
    const int32_t next[] = {first, second, third};
    ReplaceImageIds(m_icons.data(), next, m_icons.size());
}

bool CNavAbstractRouteControl::DoDraw()
{
    // Without a graphics wrapper nothing is painted, yet the result is the same as after a full
    // draw.
    if (!CurrentGfxWrap)
        return true;
    CGfxWrap& gfx = *CurrentGfxWrap;
    const int32_t x = m_screenOffsetX + m_x;
    const int32_t y = m_screenOffsetY + m_y;
    gfx.SetForegroundColorRGB(255, 255, 255);
    for (const Element& element : m_elements) {
        // The line is drawn before the icon, so the icon lies on top where they meet.
        gfx.DrawLine(x + m_lineX, y + element.iconY, x + m_width, y + element.lineEndY);
        // Kinds count from 1 and the array from 0, so kind 2 takes m_icons[1]. The range check
        // guards the index; kind 0 or 4 gives icon 0 and keeps its line.
        const int32_t icon =
            element.kind >= 1 && element.kind <= 3 ? m_icons[static_cast<size_t>(element.kind - 1)] : 0;
        BlitAtImageScale(icon, x, y + element.iconY);
    }
    return true;
}

void CNavAbstractRouteControl::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    const int32_t version = in.ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", "CNavAbstractRouteControl::ReadFromStream: Incompatible class version! "
                                                "Current version is 1, read version is " +
                                                    CTextString(version) + ".\n");
    // The stream's offset is scaled to the current resolution, so the configuration has to be read
    // first. The constructor stores its lineX unscaled.
    m_lineX = ScaleFixed(in.ReadFixed("LineX"), ScaleX);
    // A braced list is evaluated from left to right, which keeps the three reads in stream order.
    const int32_t icons[] = {in.ReadInt("Icon1"), in.ReadInt("Icon2"), in.ReadInt("Icon3")};
    ReplaceImageIds(m_icons.data(), icons, m_icons.size());
    // The object part follows the control's own values in the stream, so the base class reads
    // last.
    CGUIObject::ReadFromStream();
}
