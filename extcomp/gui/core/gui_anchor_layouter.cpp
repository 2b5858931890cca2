/*
 * Recomputes an object's place within its parent from four anchor flags, in two steps. SetObject,
 * ObjectAttached and ReadFromStream take the distances to the parent's far edges. DoLayout later
 * applies them to the parent's current size through LayoutAxis, once per axis. The last parent
 * size is state carried between layouts: it is the base for the proportional move, and DoLayout
 * renews it at its end.
 */
#include "extcomp/gui/core/gui_anchor_layouter.h"

#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_stream_reader.h"

namespace {

// One axis: position and size of the object, the parent's extent now and at the last layout.
void LayoutAxis(bool nearEdge, bool farEdge, int32_t& position, int32_t& size, int32_t parentSize, int32_t farDistance,
                int32_t lastParentSize)
{
    // With a parent grown from 100 to 200, position 10, size 30 and far distance 20: both edges
    // give size 170, the far edge alone gives position 150, no edge gives position 20. The near
    // edge alone changes nothing.
    if (nearEdge && farEdge) {
        size = parentSize - farDistance - position;
    } else if (farEdge) {
        position = parentSize - farDistance - size;
    } else if (!nearEdge && lastParentSize != 0) {
        // A parent size never recorded would divide by 0: the step waits for one.
        position = static_cast<int32_t>(int64_t{position} * parentSize / lastParentSize);
    }
}

} // namespace

CGUIAnchorLayouter::CGUIAnchorLayouter(CGUIObject* object) : CGUILayouter(nullptr)
{
    if (object)
        SetObject(object);
}

void CGUIAnchorLayouter::SetObject(CGUIObject* object)
{
    CGUILayouter::SetObject(object);
    ObjectAttached();
}

bool CGUIAnchorLayouter::RecordDistances()
{
    CGUICompositeObject* parent = m_object ? m_object->GetParent() : nullptr;
    if (!parent)
        return false;
    m_bottomDistance = parent->GetHeight() - (m_object->GetY() + m_object->GetHeight());
    m_rightDistance = parent->GetWidth() - (m_object->GetX() + m_object->GetWidth());
    return true;
}

void CGUIAnchorLayouter::ObjectAttached()
{
    if (!RecordDistances())
        return;
    m_lastParentHeight = m_object->GetParent()->GetHeight();
    m_lastParentWidth = m_object->GetParent()->GetWidth();
}

void CGUIAnchorLayouter::ReadFromStream()
{
    CGUIStreamReader* reader = CurrentStreamReader;
    const bool right = reader->ReadBool("Right") != 0;
    const bool left = reader->ReadBool("Left") != 0;
    const bool bottom = reader->ReadBool("Bottom") != 0;
    const bool top = reader->ReadBool("Top") != 0;
    m_anchors =
        static_cast<uint8_t>((right ? kRight : 0) | (left ? kLeft : 0) | (bottom ? kBottom : 0) | (top ? kTop : 0));
    // Refreshes the distances but not the last parent size, and does nothing while the object has
    // no parent.
    RecordDistances();
}

void CGUIAnchorLayouter::DoLayout()
{
    CGUICompositeObject* parent = m_object ? m_object->GetParent() : nullptr;
    if (!parent)
        return;
    const int32_t w = parent->GetWidth();
    const int32_t h = parent->GetHeight();
    int32_t x = m_object->GetX();
    int32_t y = m_object->GetY();
    int32_t width = m_object->GetWidth();
    int32_t height = m_object->GetHeight();
    // Vertical axis first, then horizontal; each works on local copies, so the object changes once
    // both are done.
    LayoutAxis(m_anchors & kTop, m_anchors & kBottom, y, height, h, m_bottomDistance, m_lastParentHeight);
    LayoutAxis(m_anchors & kLeft, m_anchors & kRight, x, width, w, m_rightDistance, m_lastParentWidth);
    // The fields directly: a layout is no redraw.
    m_object->m_x = x;
    m_object->m_y = y;
    m_object->m_width = width;
    m_object->m_height = height;
    m_lastParentWidth = w;
    m_lastParentHeight = h;
}
