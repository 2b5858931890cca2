#include "extcomp/gui/core/gui.h"

#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

CGUI* g_instance = nullptr;

} // namespace

CGUI::CGUI(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id)
    : CGUICompositeObject(x, y, width, height, nullptr, id)
{
    if (g_instance) throw CGUITrace::ReportError("ERROR: ", "Trying to create a second instance of CGUI!\n");
    m_paused = false;
    g_instance = this;
    m_running = true;
}

CGUI::~CGUI()
{
    // The children are deleted by the composite part; the search list holds none of them.
    m_excluded.Clear();
    if (g_instance == this) g_instance = nullptr;
}

CGUI* CGUI::GetInstance()
{
    return g_instance;
}

bool CGUI::FocusFirst()
{
    if (CGUICompositeObject::FocusFirst()) return true;
    if (CGUIEventHandler* handler = CGUIEventHandler::GetInstance()) handler->SetFocusedObject(nullptr);
    return false;
}

bool CGUI::MoveFocus(int32_t direction)
{
    ResetBest();
    m_minimumDistance = 0;
    m_excluded.Clear();
    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    CGUIObject* focused = handler ? handler->GetFocusedObject() : nullptr;
    if (!focused) return false;

    CGUIObject* named = GetObjectByID(focused->GetNeighbourID(direction));
    if (named && named->SetFocus()) return true;

    for (;;) {
        FindNearestInDir(direction);
        CGUIObject* best = m_bestObject;
        if (!best) return false;
        if (best->SetFocus()) return true;
        // Each refusal excludes one more candidate, so the search ends.
        m_excluded.PushFront(best);
        m_minimumDistance = m_bestDistance;
        ResetBest();
    }
}
