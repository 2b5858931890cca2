/*
 * Implements the inner nodes of the object tree: most calls act on the composite and are passed
 * down to its children. HandleDraw has to run from the top down, because each level derives its
 * screen offset from its parent's. Focus traversal goes both ways: FocusNext and FocusPrevious go
 * down into the children, while Traverse steps to a neighbour or climbs to the parent. The
 * traversal's start and boundary holder are shared by the calls of one traversal.
 */
#include "extcomp/gui/core/gui_composite_object.h"

#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_trace.h"

CGUICompositeObject::CGUICompositeObject()
{
    SetDefaults();
}

CGUICompositeObject::CGUICompositeObject(int32_t x, int32_t y, int32_t width, int32_t height,
                                         CGUICompositeObject* parent, int32_t id)
    : CGUIObject(x, y, width, height, parent, id)
{
    SetDefaults();
}

// Runs inside the constructors, so the virtual setters resolve to this class's versions, not a
// derived class's. The child list is still empty, so only the composite's own flags change.
void CGUICompositeObject::SetDefaults()
{
    m_focusContainer = false;
    SetFocusableRecursively(false, false);
    SetPassiveRecursively(true, true);
    m_pickThrough = false;
}

CGUICompositeObject::~CGUICompositeObject()
{
    // Has to happen in the destructor body, while both lists still exist: the children's
    // destructors take themselves out of them.
    CGUICompositeObject::RemoveAllObjects();
}

// --- tree ---

void CGUICompositeObject::AddObject(CGUIObject* object)
{
    if (!object)
        throw CGUITrace::ReportError("ERROR: ", "CGUICompositeObject::AddObject: Trying to add NULL-pointer.\n");
    // Adding a child again changes nothing, not even its drawing position; without this test it
    // would stand twice in both lists.
    if (m_children.Contains(object))
        return;
    m_children.PushBack(object);
    m_drawOrder.PushBack(object);
    // Takes the object out of its previous parent.
    object->SetParent(this);
    object->InvalidateArea();
}

bool CGUICompositeObject::RemoveObject(CGUIObject* object)
{
    if (!object || !m_children.Contains(object))
        return false;
    if (CGUIEventHandler::GetInstance() && object->HasFocus())
        object->ReleaseFocus();
    // Taken out of the tree it is never drawn here again: its pixels must be.
    if (!IsInvisible())
        object->InvalidateDrawnArea();
    m_children.Remove(object);
    m_drawOrder.Remove(object);
    // From here on the caller owns the object; this composite no longer deletes it.
    object->SetParent(nullptr);
    return true;
}

void CGUICompositeObject::RemoveAllObjects()
{
    // Each child's destructor takes it out of both orders; the registered iterator follows.
    CGUIList<CGUIObject*>::SafeIterator it(m_children);
    while (it.GetNode()) {
        delete *it;
        ++it;
    }
    m_drawOrder.Clear();
}

void CGUICompositeObject::SetWidth(int32_t width)
{
    m_width = width;
    Layout();
}

void CGUICompositeObject::SetHeight(int32_t height)
{
    m_height = height;
    Layout();
}

void CGUICompositeObject::Layout()
{
    for (auto it = m_children.GetFirst(); it.IsValid(); ++it)
        (*it)->Layout();
}

CGUIObject* CGUICompositeObject::GetObjectByID(int32_t id)
{
    // Id 0 is never found, even if an object carries it. For other ids the search is depth first
    // with the composite ahead of its children, so the first match wins when an id occurs twice.
    if (id == 0)
        return nullptr;
    if (id == m_id)
        return this;
    for (auto it = m_children.GetFirst(); it.IsValid(); ++it)
        if (CGUIObject* found = (*it)->GetObjectByID(id))
            return found;
    return nullptr;
}

// Compares pointers without dereferencing the argument, so null simply gives false.
bool CGUICompositeObject::ContainsObject(const CGUIObject* object)
{
    if (object == this)
        return true;
    for (auto it = m_children.GetFirst(); it.IsValid(); ++it) {
        CGUIObject* child = *it;
        if (child == object)
            return true;
        if (child->IsComposite() && static_cast<CGUICompositeObject*>(child)->ContainsObject(object))
            return true;
    }
    return false;
}

// A nested composite receives the children value for both arguments, so it spreads to every depth:
// (false, true) leaves this composite active and makes everything below it passive. The qualified
// base call at the end sets the own flag without going through an override. The three setters that
// follow work the same way.
void CGUICompositeObject::SetPassiveRecursively(bool own, bool children)
{
    for (auto it = m_children.GetFirst(); it.IsValid(); ++it) {
        CGUIObject* child = *it;
        if (child->IsComposite())
            static_cast<CGUICompositeObject*>(child)->SetPassiveRecursively(children, children);
        else
            child->SetPassive(children);
    }
    CGUIObject::SetPassive(own);
}

void CGUICompositeObject::SetInvisibleRecursively(bool own, bool children)
{
    for (auto it = m_children.GetFirst(); it.IsValid(); ++it) {
        CGUIObject* child = *it;
        if (child->IsComposite())
            static_cast<CGUICompositeObject*>(child)->SetInvisibleRecursively(children, children);
        else
            child->SetInvisible(children);
    }
    CGUIObject::SetInvisible(own);
}

void CGUICompositeObject::SetGrayedOutRecursively(bool own, bool children)
{
    for (auto it = m_children.GetFirst(); it.IsValid(); ++it) {
        CGUIObject* child = *it;
        if (child->IsComposite())
            static_cast<CGUICompositeObject*>(child)->SetGrayedOutRecursively(children, children);
        else
            child->SetGrayedOut(children);
    }
    CGUIObject::SetGrayedOut(own);
}

void CGUICompositeObject::SetFocusableRecursively(bool own, bool children)
{
    for (auto it = m_children.GetFirst(); it.IsValid(); ++it) {
        CGUIObject* child = *it;
        if (child->IsComposite())
            static_cast<CGUICompositeObject*>(child)->SetFocusableRecursively(children, children);
        else
            child->SetFocusable(children);
    }
    CGUIObject::SetFocusable(own);
}

CGUIObject* CGUICompositeObject::GetObjectByIndex(uint32_t index)
{
    CGUIObject** found = m_children.GetAt(index);
    return found ? *found : nullptr;
}

CGUIObject* CGUICompositeObject::GetObjectByDrawIndex(uint32_t index)
{
    CGUIObject** found = m_drawOrder.GetAt(index);
    return found ? *found : nullptr;
}

namespace {

// Counts from 0; an object that is not in the list, null included, gives -1.
int32_t IndexIn(const CGUIList<CGUIObject*>& list, const CGUIObject* object)
{
    int32_t index = 0;
    for (auto it = list.GetFirst(); it.IsValid(); ++it, ++index)
        if (*it == object)
            return index;
    return -1;
}

} // namespace

int32_t CGUICompositeObject::GetIndexOfObject(CGUIObject* object)
{
    return IndexIn(m_children, object);
}

int32_t CGUICompositeObject::GetDrawIndexOfObject(CGUIObject* object)
{
    return IndexIn(m_drawOrder, object);
}

uint32_t CGUICompositeObject::GetNumberOfObjects()
{
    return m_children.GetCount();
}

// With the order A B C D, n = 2 puts A in front of C, giving B A C D, and n = 1 puts D in front of
// B, giving A D B C.
void CGUICompositeObject::SetDrawIndex(CGUIObject* object, int32_t n)
{
    const int32_t current = GetDrawIndexOfObject(object);
    const int32_t count = static_cast<int32_t>(m_drawOrder.GetCount());
    if (current < 0 || n < 1 || n > count || n == current)
        return;
    // Just before the object that stands at position n now; at the end for n = count.
    CGUIObject* before = n < count ? *m_drawOrder.GetAt(static_cast<uint32_t>(n)) : nullptr;
    // The neighbour was looked up before this removal, which shifts the positions behind the
    // object; it is found again by pointer, not by index.
    m_drawOrder.Remove(object);
    if (before)
        m_drawOrder.InsertBefore(object, m_drawOrder.Find(before));
    else
        m_drawOrder.PushBack(object);
    if (CGUI* root = CGUI::GetInstance())
        root->InvalidateArea();
}

void CGUICompositeObject::BringToFront(CGUIObject* child)
{
    // Remove doubles as the membership test: it fails for an object that is not a child, which
    // must not be appended.
    if (!child || !m_drawOrder.Remove(child))
        return;
    m_drawOrder.PushBack(child);
    child->InvalidateArea();
}

// --- drawing and hits ---

void CGUICompositeObject::HandleDraw(const CNavRect& clip)
{
    // An offset is the sum of the ancestors' positions: a parent with offset 10 at x 5 gives this
    // composite offset 15. A composite without a parent keeps the offset it has.
    if (m_parent) {
        m_screenOffsetX = m_parent->m_screenOffsetX + m_parent->m_x;
        m_screenOffsetY = m_parent->m_screenOffsetY + m_parent->m_y;
    }
    // Recorded ahead of the early returns, so an invisible composite or one outside the invalid
    // area is up to date too. Its children are not visited in that case and keep their old values.
    m_drawnX = m_x;
    m_drawnY = m_y;
    m_drawnWidth = m_width;
    m_drawnHeight = m_height;
    if (m_invisible || !CurrentGfxWrap)
        return;
    CNavRect rect = GetScreenRect();
    // The narrowed rectangle is also the clip handed to the children, so clips only shrink on the
    // way down, and a subtree that misses the invalid area is skipped whole.
    rect.Intersect(clip);
    if (!rect.Intersects(CurrentGfxWrap->GetInvalidArea()))
        return;
    CurrentGfxWrap->SetCliprect(rect);
    DoDraw();
    for (auto it = m_drawOrder.GetFirst(); it.IsValid(); ++it)
        (*it)->HandleDraw(rect);
}

namespace {

bool Contains(const CNavRect& r, int32_t x, int32_t y)
{
    return r.valid && x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
}

} // namespace

CGUIObject* CGUICompositeObject::PickObject(int32_t x, int32_t y)
{
    if (!Contains(GetDrawnScreenRect(), x, y))
        return nullptr;
    for (auto it = m_drawOrder.GetLast(); it.IsValid(); --it) {
        CGUIObject* child = *it;
        if (child->IsInvisible() || !Contains(child->GetDrawnScreenRect(), x, y))
            continue;
        if (CGUIObject* hit = child->PickObject(x, y))
            return hit;
        // A plain child that returns null lets the search go on to what lies below it, but a
        // composite that is not pick-through takes the hit itself. PickObject of this class
        // already returns the composite then, so this matters for overrides that return null.
        if (child->IsComposite() && !static_cast<CGUICompositeObject*>(child)->IsPickThrough())
            return child;
    }
    return m_invisible || m_pickThrough ? nullptr : this;
}

// --- focus ---

bool CGUICompositeObject::FocusFirst()
{
    if (SetFocus())
        return true;
    for (auto it = m_children.GetFirst(); it.IsValid(); ++it)
        if ((*it)->FocusFirst())
            return true;
    return false;
}

void CGUICompositeObject::FindNearestInDir(int32_t direction)
{
    CGUIObject::FindNearestInDir(direction);
    for (auto it = m_children.GetFirst(); it.IsValid(); ++it)
        (*it)->FindNearestInDir(direction);
}

// With children the step goes down to the first child; FocusPrevious enters at the last one, so
// going backwards mirrors going forwards.
bool CGUICompositeObject::FocusNext()
{
    if (m_children.IsEmpty())
        return CGUIObject::FocusNext();
    TraversalScope scope;
    return (*m_children.GetFirst())->FocusNext();
}

bool CGUICompositeObject::FocusPrevious()
{
    if (m_children.IsEmpty())
        return CGUIObject::FocusPrevious();
    TraversalScope scope;
    return (*m_children.GetLast())->FocusPrevious();
}

bool CGUICompositeObject::DoFocusNext(CGUIObject* child, bool forward)
{
    return Traverse(child, forward, true);
}

bool CGUICompositeObject::DoFocusPrevious(CGUIObject* child, bool forward)
{
    return Traverse(child, forward, false);
}

// A null child starts a traversal at this composite. Otherwise forward tells whether child is done
// and its neighbour is wanted (true) or child itself is to be entered (false); it does not give
// the direction, which is next.
bool CGUICompositeObject::Traverse(CGUIObject* child, bool forward, bool next)
{
    TraversalScope scope;
    auto own = [&]() { return next ? FocusNext() : FocusPrevious(); };
    // Dereferences m_parent, so each use has to come after the test for a missing parent.
    auto onward = [&](CGUIObject* from) {
        return next ? m_parent->DoFocusNext(from, true) : m_parent->DoFocusPrevious(from, true);
    };
    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();

    if (!child) {
        s_traversalStart = nullptr;
        if (!handler || !handler->GetFocusedObject()) {
            CGUI* root = CGUI::GetInstance();
            return root && root->FocusFirst();
        }
        if (!HasFocus())
            return false;
        // Fixed once at the start; the later calls compare themselves with it to know where the
        // climb must stop or wrap.
        s_boundaryHolder = FindBoundaryHolder();
        if (!m_children.IsEmpty())
            return own();
        if (!m_parent) {
            if (!IsFocusable())
                handler->SetFocusedObject(nullptr);
            return false;
        }
        if (IsFocusBoundary() || m_focusContainer)
            return false;
        return onward(this);
    }

    const bool holder = s_boundaryHolder == this;
    if (!m_children.IsEmpty()) {
        const CGUIListIterator<CGUIObject*> at = m_children.Find(child);
        if (!at.IsValid())
            return false;
        if (!forward)
            return next ? child->FocusNext() : child->FocusPrevious();
        // For children A B C, going on from A enters B through the call with forward false; going
        // backwards from A finds no neighbour and falls through to the end-of-list cases.
        CGUIListIterator<CGUIObject*> following = at;
        if (next)
            ++following;
        else
            --following;
        if (following.IsValid())
            return next ? DoFocusNext(*following, false) : DoFocusPrevious(*following, false);
        // The traversal has passed the last child (the first, going backwards).
        if ((holder && m_focusContainer) || !m_parent) {
            // Wrapping round: the composite gets its own turn first, then own() starts again at
            // the far end of its children. A false from EnterTraversal ends the search instead of
            // another round.
            if (!HasFocus()) {
                if (!EnterTraversal())
                    return false;
                if (SetFocus())
                    return true;
            }
            return own();
        }
        // A boundary that is no focus container does not wrap: the composite itself is the last
        // candidate, and the climb stops here.
        if (holder && IsFocusBoundary()) {
            if (HasFocus())
                return false;
            return EnterTraversal() && SetFocus();
        }
        // An ordinary composite is tried after its children, in both directions, and only then
        // does its parent look for the next neighbour.
        if (!HasFocus()) {
            if (!EnterTraversal())
                return false;
            if (SetFocus())
                return true;
        }
        return onward(this);
    }

    // Without children the same rules apply, except that there is nothing to wrap into, so a
    // container stops like a boundary.
    if (holder && (IsFocusBoundary() || m_focusContainer)) {
        if (HasFocus())
            return false;
        return EnterTraversal() && SetFocus();
    }
    if (!m_parent)
        return false;
    if (!HasFocus()) {
        if (!EnterTraversal())
            return false;
        if (SetFocus())
            return true;
    }
    return onward(this);
}
