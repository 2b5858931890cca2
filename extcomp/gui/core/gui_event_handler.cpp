#include "extcomp/gui/core/gui_event_handler.h"

#include <algorithm>
#include <utility>

#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_behaviour.h"
#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_object.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

CGUIEventHandler* g_instance = nullptr;

} // namespace

CGUIEventHandler* CGUIEventHandler::CreateInstance()
{
    if (!g_instance)
        g_instance = new CGUIEventHandler();
    return g_instance;
}

void CGUIEventHandler::DeleteInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

CGUIEventHandler* CGUIEventHandler::GetInstance()
{
    return g_instance;
}

void CGUIEventHandler::SetFocusedObject(CGUIObject* object)
{
    if (!object && m_focused)
        m_focused->ReleaseFocus();
    m_focused = object;
    if (!object)
        return;
    // Given by the next event while a greyed control waits: held for it. Any other taker
    // keeps the focus.
    m_standInFocus = m_givingFirstFocus && m_greyedFocus;
    if (!m_standInFocus)
        m_greyedFocus = nullptr;
}

void CGUIEventHandler::OnFocusGreyedOut(CGUIObject* object)
{
    // A stand-in greyed in turn keeps the place for the control it stood in for.
    if (!m_standInFocus || !m_greyedFocus)
        m_greyedFocus = object;
    m_standInFocus = false;
}

void CGUIEventHandler::OnEnabledAgain(CGUIObject* object)
{
    if (!object || object != m_greyedFocus)
        return;
    const bool free = !m_focused || m_standInFocus;
    m_greyedFocus = nullptr;
    m_standInFocus = false;
    if (free)
        object->SetFocus();
}

void CGUIEventHandler::OnObjectDeleted(CGUIObject* object)
{
    if (!object)
        return;
    if (m_highlighted == object)
        m_highlighted = nullptr;
    if (m_focused == object)
        SetFocusedObject(nullptr);
    if (m_greyedFocus == object)
        m_greyedFocus = nullptr;
    if (m_previouslyHighlighted == object)
        m_previouslyHighlighted = nullptr;
    if (m_pressed == object)
        m_pressed = nullptr;
    if (m_picked == object)
        m_picked = nullptr;
    if (m_modalStack.Contains(object))
        ReleaseModalDialog(object);
    if (m_dispatch == object)
        m_dispatch = nullptr;
    // Nearly every deletion finds no watcher: no copy then.
    if (m_deletionWatchers.empty())
        return;
    // A copy: a watcher may be added or removed by another's call.
    const std::vector<IObjectDeletionWatcher*> watchers = m_deletionWatchers;
    for (IObjectDeletionWatcher* watcher : watchers) {
        if (std::find(m_deletionWatchers.begin(), m_deletionWatchers.end(), watcher) != m_deletionWatchers.end())
            watcher->OnObjectDeleted(object);
    }
}

void CGUIEventHandler::AddDeletionWatcher(IObjectDeletionWatcher* watcher)
{
    if (!watcher)
        return;
    if (std::find(m_deletionWatchers.begin(), m_deletionWatchers.end(), watcher) == m_deletionWatchers.end())
        m_deletionWatchers.push_back(watcher);
}

void CGUIEventHandler::RemoveDeletionWatcher(IObjectDeletionWatcher* watcher)
{
    m_deletionWatchers.erase(std::remove(m_deletionWatchers.begin(), m_deletionWatchers.end(), watcher),
                             m_deletionWatchers.end());
}

bool CGUIEventHandler::IsInside(CGUIObject* object, CGUIObject* dialog)
{
    return object == dialog || object->IsDescendantOf(dialog);
}

void CGUIEventHandler::SetModalDialog(CGUIObject* dialog)
{
    if (!dialog)
        throw CGUITrace::ReportError("ERROR: ", "CGUIEventHandler::SetModalDialog: If you want to release the modal "
                                                "dialog, use CGUIEventHandler::ReleaseModalDialog().\n");
    m_modalStack.Remove(dialog);
    m_modalStack.PushBack(dialog);
    m_greyedFocus = nullptr;
    m_standInFocus = false;
    if (m_pressed && !IsInside(m_pressed, dialog))
        m_pressed = nullptr;
    if (m_focused && !IsInside(m_focused, dialog) && !dialog->FocusFirst()) {
        // Nothing in the dialog takes the focus: nothing keeps it.
        if (m_focused)
            m_focused->ReleaseFocus();
        m_focused = nullptr;
    }
}

void CGUIEventHandler::ReleaseModalDialog(CGUIObject* dialog)
{
    if (!m_modalStack.Remove(dialog))
        return;
    m_greyedFocus = nullptr;
    m_standInFocus = false;
    if (!m_modalStack.IsEmpty())
        SetModalDialog(*m_modalStack.GetLast());
}

CGUIObject* CGUIEventHandler::GetModalDialog() const
{
    return m_modalStack.IsEmpty() ? nullptr : *m_modalStack.GetLast();
}

bool CGUIEventHandler::IsModalDialog(const CGUIObject* object) const
{
    for (auto it = m_modalStack.GetFirst(); it.IsValid(); ++it)
        if (*it == object)
            return true;
    return false;
}

// --- dispatch ---

namespace {

// Pixels to 16.16; the shift keeps what the pixel value's low 16 bits give.
int32_t Fixed(int32_t pixels)
{
    return static_cast<int32_t>(static_cast<uint32_t>(pixels) << 16);
}

} // namespace

bool CGUIEventHandler::IsInsideModal(CGUIObject* object) const
{
    CGUIObject* modal = GetModalDialog();
    return !modal || IsInside(object, modal);
}

template <class Call> bool CGUIEventHandler::Walk(CGUIObject* start, Call call, CGUIObject* stopAfter)
{
    m_dispatch = start;
    // The current dispatch object is read before each step: an object destroyed by its own
    // handler has cleared it and the walk ends there.
    while (CGUIObject* object = m_dispatch) {
        if (CGUIEventReceiver* behaviour = object->GetBehaviour()) {
            if (call(*behaviour))
                return true;
            if (m_dispatch != object)
                return false;
        }
        if (call(static_cast<CGUIEventReceiver&>(*object)))
            return true;
        if (m_dispatch != object || object == stopAfter)
            return false;
        m_dispatch = object->GetParent();
    }
    return false;
}

void CGUIEventHandler::HandleEvent(CGUIEvent* event)
{
    CGUI* root = CGUI::GetInstance();
    if (!m_focused && root) {
        m_givingFirstFocus = true;
        root->FocusFirst();
        m_givingFirstFocus = false;
    }
    if (!event || m_inputLock)
        return;
    switch (event->GetType()) {
    case CGUIEvent::kKeyDown:
    case CGUIEvent::kLeftButtonDown:
    case CGUIEvent::kDoubleClick:
    case CGUIEvent::kLongPress:
    case CGUIEvent::kRightButtonDown:
        // The user goes on from the focus as it stands.
        m_greyedFocus = nullptr;
        m_standInFocus = false;
        break;
    default:
        break;
    }

    if (m_focused) {
        const bool consumed = Walk(
            m_focused, [event](CGUIEventReceiver& r) { return r.DoUserEvent(*event); }, GetModalDialog());
        // An object that consumed the event and was destroyed doing so lets it go on.
        if (consumed && m_dispatch)
            return;
    }

    const int32_t first = event->GetFirstValue();
    const int32_t second = event->GetSecondValue();
    switch (event->GetType()) {
    case CGUIEvent::kKeyDown:
        HandleKeyDown(second);
        break;
    case CGUIEvent::kKeyUp:
        HandleKeyUp();
        break;
    case CGUIEvent::kPointerMove:
        HandlePointerMove(first, second);
        break;
    case CGUIEvent::kLeftButtonDown:
        HandleLeftButtonDown(first, second);
        break;
    case CGUIEvent::kLeftButtonUp:
        HandleLeftButtonUp(first, second);
        break;
    case CGUIEvent::kDoubleClick:
        HandleDoubleClick(first, second);
        break;
    case CGUIEvent::kLongPress:
        HandleLongPress(first, second);
        break;
    case CGUIEvent::kRightButtonDown:
    case CGUIEvent::kRightButtonUp:
        m_pointerMode = true;
        break;
    default:
        break;
    }
}

void CGUIEventHandler::HandleKeyDown(int32_t keyCode)
{
    m_pointerMode = false;
    if (keyCode == CGUIEvent::kEscape) {
        if (CGUI* root = CGUI::GetInstance())
            root->Quit();
        return;
    }
    if (!m_focused)
        return;
    int32_t direction = -1;
    switch (keyCode) {
    case CGUIEvent::kEnter:
        m_pressed = m_focused;
        // Enter clicks bubble past the modal dialog up to the root.
        Walk(m_focused, [](CGUIEventReceiver& r) { return r.DoClick(-1, -1); });
        break;
    case CGUIEvent::kDown:
        direction = CGUIObject::kDown;
        break;
    case CGUIEvent::kUp:
        direction = CGUIObject::kUp;
        break;
    case CGUIEvent::kLeft:
        direction = CGUIObject::kLeft;
        break;
    case CGUIEvent::kRight:
        direction = CGUIObject::kRight;
        break;
    default:
        break;
    }
    if (direction >= 0 && m_focused->GetNeighbourID(direction) != CGUIObject::kNoMove) {
        if (CGUI* root = CGUI::GetInstance())
            root->MoveFocus(direction);
    }
    if (m_focused)
        m_focused->InvalidateArea();
}

void CGUIEventHandler::HandleKeyUp()
{
    if (m_pressed)
        m_pressed->InvalidateArea();
    m_pressed = nullptr;
}

void CGUIEventHandler::HandlePointerMove(int32_t x, int32_t y)
{
    m_pointerMode = true;
    if (m_leftButtonHeld) {
        if (m_pressed && m_pressed->IsVisible()) {
            const int32_t dx = Fixed(x - m_lastX);
            const int32_t dy = Fixed(y - m_lastY);
            const int32_t fx = Fixed(x);
            const int32_t fy = Fixed(y);
            Walk(m_pressed, [&](CGUIEventReceiver& r) { return r.DoDrag(dx, dy, fx, fy); });
        }
    } else {
        CGUI* root = CGUI::GetInstance();
        m_picked = root ? root->PickObject(Fixed(x), Fixed(y)) : nullptr;
        const bool available = m_picked && m_picked->IsAvailable();
        m_highlighted = available && IsInsideModal(m_picked) ? m_picked : nullptr;
        if (m_previouslyHighlighted != m_highlighted) {
            if (m_previouslyHighlighted)
                m_previouslyHighlighted->InvalidateArea();
            if (available)
                m_picked->InvalidateArea();
        }
    }
    SetLastPointerPosition(x, y);
    m_previouslyHighlighted = m_highlighted;
}

void CGUIEventHandler::HandleLeftButtonDown(int32_t x, int32_t y)
{
    m_pointerMode = true;
    m_leftButtonHeld = true;
    if (m_pressed)
        m_pressed->InvalidateArea();
    CGUI* root = CGUI::GetInstance();
    const int32_t fx = Fixed(x);
    const int32_t fy = Fixed(y);
    m_picked = root ? root->PickObject(fx, fy) : nullptr;
    if (m_picked && !IsInsideModal(m_picked)) {
        m_pressed = nullptr;
        m_picked = nullptr;
    } else if (!m_picked) {
        m_pressed = nullptr;
    } else if (m_picked->IsReachable()) {
        CGUIObject* picked = m_picked;
        Walk(picked, [&](CGUIEventReceiver& r) { return r.DoButtonDown(fx, fy); });
        // A receiver may have destroyed it, or made it unreachable.
        if (m_picked == picked && picked->IsReachable()) {
            m_pressed = picked;
            picked->InvalidateArea();
        }
    }
    SetLastPointerPosition(x, y);
}

void CGUIEventHandler::HandleLeftButtonUp(int32_t x, int32_t y)
{
    m_leftButtonHeld = false;
    m_pointerMode = true;
    if (m_pressed)
        m_pressed->InvalidateArea();
    CGUI* root = CGUI::GetInstance();
    const int32_t fx = Fixed(x);
    const int32_t fy = Fixed(y);
    m_picked = root ? root->PickObject(fx, fy) : nullptr;
    CGUIObject* picked = m_picked;
    if (picked && picked == m_pressed) {
        if (IsInsideModal(picked) && picked->IsReachable()) {
            Walk(picked, [&](CGUIEventReceiver& r) { return r.DoClick(fx, fy); });
            if (m_picked == picked)
                picked->SetFocus();
        }
    } else if (picked && m_pressed && IsInsideModal(m_pressed) && m_pressed->IsReachable()) {
        CGUIObject* pressed = m_pressed;
        m_releaseIsClick = false;
        Walk(pressed, [&](CGUIEventReceiver& r) { return r.DoButtonUp(fx, fy); });
        // A receiver destroyed with its walk has cleared the pressed object.
        if (std::exchange(m_releaseIsClick, false) && m_pressed == pressed && IsInsideModal(pressed) &&
            pressed->IsReachable()) {
            m_picked = pressed;
            Walk(pressed, [&](CGUIEventReceiver& r) { return r.DoClick(fx, fy); });
            if (m_picked == pressed)
                pressed->SetFocus();
        }
    }
    m_pressed = nullptr;
}

void CGUIEventHandler::HandleDoubleClick(int32_t x, int32_t y)
{
    m_pointerMode = true;
    CGUI* root = CGUI::GetInstance();
    const int32_t fx = Fixed(x);
    const int32_t fy = Fixed(y);
    m_picked = root ? root->PickObject(fx, fy) : nullptr;
    CGUIObject* picked = m_picked;
    if (!picked || !IsInsideModal(picked) || !picked->IsReachable())
        return;
    picked->InvalidateArea();
    m_pressed = picked;
    Walk(picked, [&](CGUIEventReceiver& r) { return r.DoDoubleClick(fx, fy); });
    if (m_picked == picked)
        picked->SetFocus();
}

void CGUIEventHandler::HandleLongPress(int32_t x, int32_t y)
{
    m_pointerMode = true;
    CGUI* root = CGUI::GetInstance();
    const int32_t fx = Fixed(x);
    const int32_t fy = Fixed(y);
    m_picked = root ? root->PickObject(fx, fy) : nullptr;
    CGUIObject* picked = m_picked;
    if (!picked)
        return;
    picked->InvalidateArea();
    if (picked != m_pressed || !IsInsideModal(picked) || !picked->IsReachable())
        return;
    Walk(picked, [&](CGUIEventReceiver& r) { return r.DoLongClick(fx, fy); });
    if (m_picked == picked)
        picked->SetFocus();
}
