#include "app/controls/reposition_composite_object.h"

#include "app/config_reader.h"
#include "app/gui_scaled_factory.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"

CNavRepositionCompositeObject::CNavRepositionCompositeObject()
{
    SetPickThrough(true);
}

CNavRepositionCompositeObject::CNavRepositionCompositeObject(int32_t x, int32_t y, int32_t width, int32_t height,
                                                             CGUICompositeObject* parent, int32_t id, int32_t stacking,
                                                             int32_t gap)
    : CGUICompositeObject(x, y, width, height, parent, id), m_stacking(stacking), m_gap(gap)
{
    SetPickThrough(true);
}

void CNavRepositionCompositeObject::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    const int32_t version = in.ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", "CNavRepositionCompositeObject::ReadFromStream: Incompatible class "
                                                "version! Current version is 1, read version is " +
                                                    CTextString(version) + ".\n");
    m_stacking = in.ReadInt("Stacking");
    const int32_t gap = in.ReadFixed("Gap");
    const bool horizontal = m_stacking == kLeftToRight || m_stacking == kRightToLeft;
    m_gap = ScaleFixed(gap, horizontal ? ScaleX : ScaleY);
    CGUICompositeObject::ReadFromStream();
}

void CNavRepositionCompositeObject::RepositionElements()
{
    if (m_children.IsEmpty())
        return;
    switch (m_stacking) {
    case kTopDown:
        Stack(true, false);
        break;
    case kBottomUp:
        Stack(true, true);
        break;
    case kLeftToRight:
        Stack(false, false);
        break;
    case kRightToLeft:
        Stack(false, true);
        break;
    default:
        break;
    }
}

namespace {

// One axis of a child's geometry: its position and size along the stacking direction.
int32_t Position(CGUIObject& child, bool vertical)
{
    return vertical ? child.GetY() : child.GetX();
}

int32_t Extent(CGUIObject& child, bool vertical)
{
    return vertical ? child.GetHeight() : child.GetWidth();
}

void MoveTo(CGUIObject& child, bool vertical, int32_t position)
{
    if (vertical)
        child.Reposition(child.GetX(), position, child.GetWidth(), child.GetHeight(), nullptr);
    else
        child.Reposition(position, child.GetY(), child.GetWidth(), child.GetHeight(), nullptr);
}

} // namespace

void CNavRepositionCompositeObject::Stack(bool vertical, bool fromFarEdge)
{
    if (!fromFarEdge) {
        // Each child starts after the previous visible one; an invisible last child leaves the
        // gap of the visible child before it in the total.
        int32_t total = 0;
        CGUIObject* previous = nullptr;
        for (auto it = m_children.GetFirst(); it.IsValid(); ++it) {
            CGUIObject& child = **it;
            int32_t position = 0;
            if (previous)
                position = previous->IsInvisible()
                               ? Position(*previous, vertical)
                               : Position(*previous, vertical) + Extent(*previous, vertical) + m_gap;
            MoveTo(child, vertical, position);
            previous = &child;
        }
        for (auto it = m_children.GetFirst(); it.IsValid(); ++it) {
            CGUIObject& child = **it;
            if (child.IsInvisible())
                continue;
            total += Extent(child, vertical);
            if (&child != previous)
                total += m_gap;
        }
        if (vertical)
            SetHeight(total);
        else
            SetWidth(total);
        return;
    }

    // The far edge stays where it is: the container moves by what its size changes, and the
    // first child lies at that edge with the others stacked towards the near one.
    int32_t total = 0;
    for (auto it = m_children.GetFirst(); it.IsValid(); ++it)
        if (!(*it)->IsInvisible())
            total += Extent(**it, vertical) + m_gap;
    const int32_t size = total > 0 ? total - m_gap : 0;
    if (vertical) {
        m_y += m_height - size;
        SetHeight(size);
    } else {
        m_x += m_width - size;
        SetWidth(size);
    }
    int32_t edge = size;
    for (auto it = m_children.GetFirst(); it.IsValid(); ++it) {
        CGUIObject& child = **it;
        if (child.IsInvisible()) {
            MoveTo(child, vertical, edge);
            continue;
        }
        const int32_t top = edge - Extent(child, vertical);
        MoveTo(child, vertical, top);
        edge = top - m_gap;
    }
}
