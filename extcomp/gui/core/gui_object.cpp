/*
 * Keeps an element's place in the tree, its share of the screen's invalid area, its state flags
 * and its part in moving the focus. Two geometries run side by side: the current one, which
 * setters change, and the drawn one, which HandleDraw records and which hit tests and the
 * directional search use. Focus itself lives in the event handler; the flag setters take it away
 * from an object that may no longer hold it. Sequential stepping climbs from parent to parent and
 * shares two static pointers, while the directional search leaves its best candidate in the root
 * CGUI.
 */
#include "extcomp/gui/core/gui_object.h"

#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_behaviour.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_layouter.h"
#include "extcomp/gui/core/gui_trace.h"

CGUIObject* CGUIObject::s_traversalStart = nullptr;
CGUIObject* CGUIObject::s_boundaryHolder = nullptr;

namespace {

// Number of TraversalScope objects alive. FocusNext, DoFocusNext and StepFocus nest, so only the
// scope that brings the count back to 0 clears the shared pointers.
int g_traversalDepth = 0;

CGUIObject* Focused()
{
    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    return handler ? handler->GetFocusedObject() : nullptr;
}

void ClearFocus()
{
    if (CGUIEventHandler* handler = CGUIEventHandler::GetInstance())
        handler->SetFocusedObject(nullptr);
}

void ReportCaught(int line)
{
    CGUITrace::ReportError("ERROR: ", "General Exception caught in module " + CTextString(__FILE__) + ", line number " +
                                          CTextString(static_cast<int32_t>(line)) + "!");
}

} // namespace

CGUIObject::TraversalScope::TraversalScope()
{
    ++g_traversalDepth;
}

CGUIObject::TraversalScope::~TraversalScope()
{
    if (--g_traversalDepth == 0) {
        s_traversalStart = nullptr;
        s_boundaryHolder = nullptr;
    }
}

CGUIObject::CGUIObject() = default;

CGUIObject::CGUIObject(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id)
    : m_x(x), m_y(y), m_width(width), m_height(height), m_id(id), m_drawnWidth(width), m_drawnHeight(height),
      m_drawnX(x), m_drawnY(y)
{
    // Joining comes first so that the area below is placed and cut by the parent. The derived part
    // is not constructed yet: virtual calls the parent makes on this object end in this class.
    if (parent)
        parent->AddObject(this);
    InvalidateArea();
}

CGUIObject::~CGUIObject()
{
    if (m_parent)
        m_parent->RemoveObject(this);
    if (CGUIEventHandler* handler = CGUIEventHandler::GetInstance())
        handler->OnObjectDeleted(this);
    if (CurrentGfxWrap)
        InvalidateArea();
    delete m_behaviour;
    delete m_layouter;
    // An object deleted during a traversal must not stay behind as a dangling start or boundary
    // pointer.
    if (s_traversalStart == this)
        s_traversalStart = nullptr;
    if (s_boundaryHolder == this)
        s_boundaryHolder = nullptr;
}

// --- tree and layout ---

void CGUIObject::Reposition(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent)
{
    const bool moved = x != m_x || y != m_y || width != m_width || height != m_height;
    // Where it stood must be drawn again as well as where it goes.
    if (moved)
        InvalidateArea();
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    // Null keeps the current parent; it does not detach. The new area is added after this step
    // because its screen position depends on the parent.
    if (parent)
        SetParent(parent);
    if (moved)
        InvalidateArea();
}

// SetParent and the parent's AddObject call each other. m_parent is set before AddObject, so the
// nested call finds the parent unchanged and returns at the first test, which ends the recursion.
// Null only detaches.
void CGUIObject::SetParent(CGUICompositeObject* parent)
{
    if (parent == m_parent)
        return;
    if (m_parent)
        m_parent->RemoveObject(this);
    m_parent = parent;
    if (!parent)
        return;
    parent->AddObject(this);
    // After the parent's geometry is known and before any layout: what the layouter keeps.
    if (m_layouter && m_parent == parent)
        m_layouter->ObjectAttached();
}

bool CGUIObject::IsDescendantOf(const CGUIObject* ancestor) const
{
    if (!ancestor)
        return false;
    for (const CGUIObject* p = m_parent; p; p = p->m_parent)
        if (p == ancestor)
            return true;
    return false;
}

void CGUIObject::SetBehaviour(CGUIBehaviour* behaviour)
{
    // Setting the same behaviour again must stop here, or the delete below would destroy the one
    // being kept.
    if (behaviour == m_behaviour)
        return;
    delete m_behaviour;
    m_behaviour = behaviour;
    if (behaviour)
        behaviour->SetObject(this);
}

void CGUIObject::Layout()
{
    if (m_layouter)
        m_layouter->DoLayout();
}

int32_t CGUIObject::GetNeighbourID(int32_t direction) const
{
    switch (direction) {
    case kLeft:
        return m_leftID;
    case kRight:
        return m_rightID;
    case kUp:
        return m_upID;
    case kDown:
        return m_downID;
    default:
        return 0;
    }
}

void CGUIObject::SetNeighbourID(int32_t direction, int32_t id)
{
    switch (direction) {
    case kLeft:
        m_leftID = id;
        break;
    case kRight:
        m_rightID = id;
        break;
    case kUp:
        m_upID = id;
        break;
    case kDown:
        m_downID = id;
        break;
    default:
        break;
    }
}

// Id 0 means no id, so a search for 0 finds nothing even though unnamed objects carry it.
CGUIObject* CGUIObject::GetObjectByID(int32_t id)
{
    return id != 0 && id == m_id ? this : nullptr;
}

// --- geometry, invalidation, drawing, hits ---

CNavRect CGUIObject::GetScreenRect() const
{
    const int32_t x = m_screenOffsetX + m_x;
    const int32_t y = m_screenOffsetY + m_y;
    return CNavRect(x, y, x + m_width, y + m_height);
}

CNavRect CGUIObject::GetDrawnScreenRect() const
{
    const int32_t x = m_screenOffsetX + m_drawnX;
    const int32_t y = m_screenOffsetY + m_drawnY;
    return CNavRect(x, y, x + m_drawnWidth, y + m_drawnHeight);
}

// The screen rectangle by the current geometry of the object and of its ancestors: the screen
// offsets are those of the last drawing, stale for an object added or moved since.
CNavRect CGUIObject::CurrentScreenRect() const
{
    // Adds up the positions of the whole parent chain, then the stored offset of the topmost
    // object alone. An object at x 10 in a parent at 20 inside a top object at 5 with offset 0
    // lies at 35, whatever its own offset says.
    int32_t x = m_x, y = m_y;
    const CGUIObject* top = this;
    for (const CGUIObject* p = m_parent; p; p = p->m_parent) {
        x += p->m_x;
        y += p->m_y;
        top = p;
    }
    if (top != this) {
        x += top->m_screenOffsetX;
        y += top->m_screenOffsetY;
    } else {
        x += m_screenOffsetX;
        y += m_screenOffsetY;
    }
    return CNavRect(x, y, x + m_width, y + m_height);
}

// Does nothing while the object is invisible, so callers that change visibility must mind the
// order of their steps.
void CGUIObject::InvalidateArea()
{
    if (m_invisible || !CurrentGfxWrap)
        return;
    CNavRect area = CurrentGfxWrap->GetInvalidArea();
    area.Unite(CurrentArea());
    CurrentGfxWrap->SetInvalidArea(area);
}

// Only the direct parent cuts the rectangle; ancestors further up do not.
CNavRect CGUIObject::CurrentArea() const
{
    CNavRect rect = CurrentScreenRect();
    if (m_parent)
        rect.Intersect(m_parent->CurrentScreenRect());
    return rect;
}

void CGUIObject::InvalidateDrawnArea()
{
    if (m_invisible || !CurrentGfxWrap)
        return;
    // Geometry changed without a redraw since (a layouter, an animation) leaves the pixels
    // where the object was last drawn; the current rectangle does not cover them.
    CNavRect drawn = GetDrawnScreenRect();
    if (m_parent)
        drawn.Intersect(m_parent->GetDrawnScreenRect());
    CNavRect area = CurrentGfxWrap->GetInvalidArea();
    area.Unite(drawn);
    area.Unite(CurrentArea());
    CurrentGfxWrap->SetInvalidArea(area);
}

void CGUIObject::Invalidate()
{
    InvalidateArea();
}

void CGUIObject::HandleDraw(const CNavRect& clip)
{
    // Recorded before the visibility test, so a hidden object's offsets and drawn geometry follow
    // along too. Without a parent, both keep their former values.
    if (m_parent) {
        m_screenOffsetX = m_parent->m_screenOffsetX + m_parent->m_x;
        m_screenOffsetY = m_parent->m_screenOffsetY + m_parent->m_y;
        m_drawnX = m_x;
        m_drawnY = m_y;
        m_drawnWidth = m_width;
        m_drawnHeight = m_height;
    }
    if (m_invisible || !CurrentGfxWrap)
        return;
    CNavRect rect = GetScreenRect();
    rect.Intersect(clip);
    // The clip rectangle is set just before DoDraw, and an object whose visible part misses the
    // invalid area is not drawn at all.
    if (rect.Intersects(CurrentGfxWrap->GetInvalidArea())) {
        CurrentGfxWrap->SetCliprect(rect);
        DoDraw();
    }
}

CGUIObject* CGUIObject::PickObject(int32_t x, int32_t y)
{
    if (m_invisible)
        return nullptr;
    const CNavRect r = GetDrawnScreenRect();
    // Both edges count: a touch on the last pixel column still hits.
    return r.valid && x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2 ? this : nullptr;
}

// --- queries and flags ---

bool CGUIObject::IsAvailable()
{
    return !m_grayedOut && !m_invisible && !m_passive;
}

bool CGUIObject::IsVisible()
{
    return !m_invisible;
}

bool CGUIObject::IsReachable()
{
    if (!IsAvailable())
        return false;
    // Ancestors count only by their invisible flag; a greyed-out or passive ancestor does not make
    // the object unreachable. With a modal dialog open, only the dialog and its descendants remain
    // reachable.
    for (CGUIObject* p = m_parent; p; p = p->m_parent)
        if (p->IsInvisible())
            return false;
    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    CGUIObject* modal = handler ? handler->GetModalDialog() : nullptr;
    return !modal || modal == this || IsDescendantOf(modal);
}

bool CGUIObject::IsFocusable()
{
    return IsReachable() && m_focusable;
}

bool CGUIObject::HasFocus()
{
    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    return handler && handler->GetFocusedObject() == this;
}

bool CGUIObject::IsHighlighted()
{
    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    return handler && handler->GetHighlightedObject() == this;
}

bool CGUIObject::IsPressed()
{
    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    return handler && handler->GetPressedObject() == this;
}

bool CGUIObject::IsGrayedOut()
{
    return m_grayedOut;
}

bool CGUIObject::IsInvisible()
{
    return m_invisible;
}

bool CGUIObject::IsPassive()
{
    return m_passive;
}

bool CGUIObject::IsFocusBoundary()
{
    return m_focusBoundary;
}

void CGUIObject::SetGrayedOut(bool value)
{
    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    // Focus is dropped without asking ReleaseFocus, and the handler is told while m_grayedOut is
    // still false. OnEnabledAgain comes only on a real change back, after the flag is cleared.
    if (value && !m_grayedOut && HasFocus()) {
        ClearFocus();
        if (handler)
            handler->OnFocusGreyedOut(this);
    }
    if (value == m_grayedOut)
        return;
    m_grayedOut = value;
    InvalidateArea();
    if (!value && handler)
        handler->OnEnabledAgain(this);
}

void CGUIObject::SetPassive(bool value)
{
    if (value && !m_passive && HasFocus())
        ClearFocus();
    m_passive = value;
}

void CGUIObject::SetInvisible(bool value)
{
    CGUIObject* focused = Focused();
    // Hiding a composite also takes the focus from any descendant, not just from the composite
    // itself.
    if (focused && value && !m_invisible && (focused == this || (IsComposite() && focused->IsDescendantOf(this))))
        ClearFocus();
    if (value == m_invisible)
        return;
    // Before hiding the area is added while still visible, with where it was last drawn;
    // after showing, once visible.
    if (value)
        InvalidateDrawnArea();
    else
        InvalidateArea();
    // InvalidateArea ignores invisible objects, so of the calls around this line only one takes
    // effect: the one before it when hiding, the one after it when showing.
    m_invisible = value;
    InvalidateArea();
}

void CGUIObject::SetFocusable(bool value)
{
    // Tested before the flag changes, since IsFocusable would be false afterwards and the focus
    // would stay.
    if (!value && HasFocus() && IsFocusable())
        ClearFocus();
    m_focusable = value;
}

void CGUIObject::SetFocusBoundary(bool value)
{
    m_focusBoundary = value;
}

// --- focus ---

bool CGUIObject::SetFocus()
{
    if (!IsFocusable())
        return false;
    if (HasFocus())
        return true;
    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    if (!handler)
        return false;
    CGUIObject* focused = handler->GetFocusedObject();
    // The current holder is asked while it still has the focus. Its ReleaseFocus passes the
    // question up through its parents, so an override anywhere on that chain can refuse, and
    // nothing has changed by then.
    if (focused && !focused->ReleaseFocus())
        return false;
    handler->SetFocusedObject(this);
    Invalidate();
    return true;
}

bool CGUIObject::ReleaseFocus()
{
    if (HasFocus())
        InvalidateArea();
    return m_parent ? m_parent->ReleaseFocus() : true;
}

bool CGUIObject::FocusFirst()
{
    return SetFocus();
}

// If A, B and C all refuse the focus, A becomes the start, B and C pass, and coming back to A
// returns false, which ends the round.
bool CGUIObject::EnterTraversal()
{
    if (!s_traversalStart)
        s_traversalStart = this;
    else if (s_traversalStart == this)
        return false;
    return true;
}

bool CGUIObject::IsFocusContainerComposite()
{
    return IsComposite() && static_cast<CGUICompositeObject*>(this)->IsFocusContainer();
}

// The topmost object is never returned, as the loop stops at an object without a parent.
CGUIObject* CGUIObject::FindBoundaryHolder()
{
    for (CGUIObject* o = this; o && o->m_parent; o = o->m_parent)
        if (o->IsFocusContainerComposite() || o->IsFocusBoundary())
            return o;
    return nullptr;
}

bool CGUIObject::FocusNext()
{
    TraversalScope scope;
    if (!m_parent)
        return false;
    // An object without the focus first tries to take it; the one holding it goes straight on to
    // its parent for the step.
    if (!HasFocus()) {
        if (!EnterTraversal())
            return false;
        if (SetFocus())
            return true;
    }
    return m_parent->DoFocusNext(this, true);
}

bool CGUIObject::FocusPrevious()
{
    TraversalScope scope;
    if (!m_parent)
        return false;
    if (!HasFocus()) {
        if (!EnterTraversal())
            return false;
        if (SetFocus())
            return true;
    }
    return m_parent->DoFocusPrevious(this, true);
}

bool CGUIObject::DoFocusNext(CGUIObject* child, bool /*forward*/)
{
    return StepFocus(child, true);
}

bool CGUIObject::DoFocusPrevious(CGUIObject* child, bool /*forward*/)
{
    return StepFocus(child, false);
}

// One step of a traversal in either direction; the parent continues it.
bool CGUIObject::StepFocus(CGUIObject* child, bool next)
{
    TraversalScope scope;
    auto onToParent = [this, next] {
        return next ? m_parent->DoFocusNext(this, true) : m_parent->DoFocusPrevious(this, true);
    };
    try {
        // A null child means the step begins at this object: it must hold the focus, or, when
        // nobody does, the root picks a first object. A non-null child means the step has climbed
        // up from below.
        if (!child) {
            s_traversalStart = nullptr;
            if (!Focused()) {
                CGUI* root = CGUI::GetInstance();
                return root && root->FocusFirst();
            }
            if (!HasFocus())
                return false;
            if (!m_parent) {
                if (!IsFocusable())
                    ClearFocus();
                return false;
            }
            // Recorded before climbing, so that the ancestors can tell where to stop.
            s_boundaryHolder = FindBoundaryHolder();
            if (IsFocusBoundary())
                return false;
            return onToParent();
        }
        if (!HasFocus()) {
            if (!EnterTraversal())
                return false;
            if (SetFocus())
                return true;
        }
        // Climbing ends at the top or at the recorded holder, but the holder stops it here only if
        // it is itself a focus boundary.
        if (!m_parent || (s_boundaryHolder == this && IsFocusBoundary()))
            return false;
        return onToParent();
    } catch (...) {
        // An exception ends the step as a plain false; the scope still clears the shared pointers
        // while unwinding.
        ReportCaught(__LINE__);
        return false;
    }
}

// --- directional search ---

int64_t CGUIObject::CentreX() const
{
    // Summed in 64 bits because 16.16 values in 32 bits reach only about 32767 pixels.
    return int64_t{m_screenOffsetX} + m_drawnX + m_drawnWidth / 2;
}

int64_t CGUIObject::CentreY() const
{
    return int64_t{m_screenOffsetY} + m_drawnY + m_drawnHeight / 2;
}

// Splits the plane around the focused centre into four quarters. At dx = -10, dy = 10, left
// accepts because 10 >= 10 and up refuses because 10 < 10 is false. The other diagonals go
// up-right to up, down-right to right and down-left to down. Equal centres lie in no direction.
bool CGUIObject::IsInDirection(int32_t direction)
{
    CGUIObject* focused = Focused();
    CGUI* root = CGUI::GetInstance();
    if (!focused) {
        if (root)
            root->m_bestObject = nullptr;
        return false;
    }
    // Whole pixels; dy grows upwards.
    const int32_t dx = static_cast<int32_t>((CentreX() - focused->CentreX()) >> 16);
    // The shift rounds downwards: half a pixel below the focused centre gives -1, half a pixel
    // above gives 0.
    const int32_t dy = static_cast<int32_t>((focused->CentreY() - CentreY()) >> 16);
    // Each exact diagonal belongs to one direction only.
    switch (direction) {
    case kLeft:
        return dx < 0 && (dy > 0 ? -dx >= dy : -dx > -dy);
    case kRight:
        return dx > 0 && (dy >= 0 ? dx > dy : dx >= -dy);
    case kUp:
        return dy > 0 && (dx > 0 ? dx <= dy : -dx < dy);
    case kDown:
        return dy < 0 && (dx >= 0 ? dx < -dy : -dx <= -dy);
    default:
        return false;
    }
}

void CGUIObject::FindNearestInDir(int32_t direction)
{
    CGUI* root = CGUI::GetInstance();
    CGUIObject* focused = Focused();
    // IsInDirection is false when nothing has the focus, so the lines below can rely on focused.
    if (!root || this == focused || !IsFocusable() || !IsInDirection(direction))
        return;
    // Unsigned arithmetic wraps in a defined way and squares a negative difference correctly: dx =
    // -3 and dy = 4 give 9 + 16 = 25.
    const uint32_t dx = static_cast<uint32_t>(static_cast<int32_t>((CentreX() - focused->CentreX()) >> 16));
    const uint32_t dy = static_cast<uint32_t>(static_cast<int32_t>((focused->CentreY() - CentreY()) >> 16));
    const uint32_t d = dx * dx + dy * dy;
    // The root's limits carry over from one candidate to the next, so m_bestDistance must be set
    // before a search starts. Both limits are squared pixel distances and inclusive.
    if (d > root->m_bestDistance || d < root->m_minimumDistance || root->m_excluded.Contains(this))
        return;
    // At equal distance the later one wins.
    root->m_bestDistance = d;
    root->m_bestObject = this;
}
