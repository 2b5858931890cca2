#include "extcomp/gui/core/gui_event_handler.h"

#include "extcomp/gui/core/gui_object.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

CGUIEventHandler* g_instance = nullptr;

} // namespace

CGUIEventHandler* CGUIEventHandler::CreateInstance()
{
    if (!g_instance) g_instance = new CGUIEventHandler();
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
    if (!object && m_focused) m_focused->ReleaseFocus();
    m_focused = object;
}

void CGUIEventHandler::OnObjectDeleted(CGUIObject* object)
{
    if (!object) return;
    if (m_highlighted == object) m_highlighted = nullptr;
    if (m_focused == object) SetFocusedObject(nullptr);
    if (m_previouslyHighlighted == object) m_previouslyHighlighted = nullptr;
    if (m_pressed == object) m_pressed = nullptr;
    if (m_picked == object) m_picked = nullptr;
    if (m_modalStack.Contains(object)) ReleaseModalDialog(object);
    if (m_dispatch == object) m_dispatch = nullptr;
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
    if (m_pressed && !IsInside(m_pressed, dialog)) m_pressed = nullptr;
    if (m_focused && !IsInside(m_focused, dialog) && !dialog->FocusFirst()) {
        // Nothing in the dialog takes the focus: nothing keeps it.
        if (m_focused) m_focused->ReleaseFocus();
        m_focused = nullptr;
    }
}

void CGUIEventHandler::ReleaseModalDialog(CGUIObject* dialog)
{
    if (!m_modalStack.Remove(dialog)) return;
    if (!m_modalStack.IsEmpty()) SetModalDialog(*m_modalStack.GetLast());
}

CGUIObject* CGUIEventHandler::GetModalDialog() const
{
    return m_modalStack.IsEmpty() ? nullptr : *m_modalStack.GetLast();
}

bool CGUIEventHandler::IsModalDialog(const CGUIObject* object) const
{
    for (auto it = m_modalStack.GetFirst(); it.IsValid(); ++it)
        if (*it == object) return true;
    return false;
}
