#include "extcomp/gui/core/gui.h"

#include <climits>
#include <memory>

#include "extcomp/ergl/comps/ergl/code/ergl_lock.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_input_source.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/gui_timer.h"
#include "extcomp/gui/core/gui_trace.h"
#include "platform/clock.h"

namespace {

// The loop's pause between two passes, and the passes in a row a post may start without it.
constexpr uint32_t kPassPauseMs = 10;
constexpr int32_t kEarlyPasses = 8;

CGUI* g_instance = nullptr;

// One service's creation: whatever it throws becomes the root's own error.
template <class Create> void CreateService(Create create, const char* failure)
{
    try {
        create();
    } catch (...) {
        throw CGUITrace::ReportError("ERROR: ", failure);
    }
}

} // namespace

CGUI::CGUI(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id)
    : CGUICompositeObject(x, y, width, height, nullptr, id)
{
    if (g_instance)
        throw CGUITrace::ReportError("ERROR: ", "Trying to create a second instance of CGUI!\n");
    m_paused = false;
    g_instance = this;
    try {
        CreateService([] { CGUITimer::CreateInstance(); }, "CGUI: Could not create timer.\n");
        CreateService([] { CGUICommandHandler::CreateInstance(); }, "CGUI: Could not create command handler.\n");
        CreateService([] { CGUIResourceManager::CreateInstance(); }, "CGUI: Could not create resource manager.\n");
        CreateService([] { CGUIEventHandler::CreateInstance(); }, "CGUI: Could not create event handler.\n");
        CreateService([] { CGUIProperties::CreateInstance(); }, "CGUI: Could not create properties.\n");
        CreateService([] { CGUIResourceFileHandler::CreateInstance(); },
                      "CGUI: Could not create resource file handler.\n");
        CreateService([] { CGUILocalisationHandler::CreateInstance(); },
                      "CGUI: Could not create localisation handler.\n");
    } catch (...) {
        DeleteServices();
        g_instance = nullptr;
        throw;
    }
    m_running = true;
}

CGUI::~CGUI()
{
    // Children first: their destructors may still reach the services.
    CGUICompositeObject::RemoveAllObjects();
    DeleteServices();
    m_excluded.Clear();
    if (g_instance == this)
        g_instance = nullptr;
}

void CGUI::RemoveAllObjects()
{
    DeleteServices();
}

void CGUI::DeleteServices()
{
    CGUIResourceFileHandler::DeleteInstance();
    CGUIProperties::DeleteInstance();
    CGUIEventHandler::DeleteInstance();
    CGUIResourceManager::DeleteInstance();
    CGUICommandHandler::DeleteInstance();
    CGUITimer::DeleteInstance();
    CGUILocalisationHandler::DeleteInstance();
}

bool CGUI::Run()
{
    int32_t earlyPasses = 0;
    while (m_running) {
        // Posts before the pass are the pass's own work.
        if (CGUICommandHandler* commands = CGUICommandHandler::GetInstance())
            commands->TakePosted();
        std::unique_ptr<CGUIEvent> event;
        if (CGUIInputSource* source = CGUIInputSource::GetCurrent())
            event = source->GetEvent();
        if (!m_paused) {
            try {
                if (CGUIEventHandler* handler = CGUIEventHandler::GetInstance())
                    handler->HandleEvent(event.get());
                if (CGUICommandHandler* commands = CGUICommandHandler::GetInstance())
                    commands->Process();
                if (CGUITimer* timer = CGUITimer::GetInstance())
                    timer->Process();
            } catch (...) {
                throw CGUITrace::ReportError("ERROR: ", "CGUI::Run: Problem with event handling.\n");
            }
            CGfxWrap* gfx = CurrentGfxWrap;
            if (gfx && gfx->GetInvalidArea().valid) {
                try {
                    // The frame is the screen's own until it is shown: other threads draw
                    // with the same renderer.
                    eRGL_DrawGuard frame(eRGL_DrawLock());
                    HandleDraw(CNavRect(0, 0, INT32_MAX, INT32_MAX));
                    gfx->RefreshScreen();
                    gfx->ResetInvalidArea();
                } catch (...) {
                    throw CGUITrace::ReportError("ERROR: ", "CGUI::Run: Problem with handle draw.\n");
                }
            }
        }
        // Input that came while paused is thrown away here too.
        event.reset();
        // A command posted during the pass (the next step of a key's commands, a frame the
        // drawing thread handed over) starts the next pass at once instead of after the pause;
        // a few such passes in a row at most, so commands that post one another for ever
        // still leave the pauses. A command another thread posts ends the pause (a hardware
        // key's command, a route found): it waited up to a pass for nothing.
        CGUICommandHandler* commands = CGUICommandHandler::GetInstance();
        if (commands && earlyPasses < kEarlyPasses && commands->TakePosted()) {
            ++earlyPasses;
        } else {
            if (commands)
                commands->Pause(kPassPauseMs);
            else
                plat::Sleep(kPassPauseMs);
            earlyPasses = 0;
        }
    }
    return m_running;
}

CGUI* CGUI::GetInstance()
{
    return g_instance;
}

bool CGUI::FocusFirst()
{
    if (CGUICompositeObject::FocusFirst())
        return true;
    if (CGUIEventHandler* handler = CGUIEventHandler::GetInstance())
        handler->SetFocusedObject(nullptr);
    return false;
}

bool CGUI::MoveFocus(int32_t direction)
{
    ResetBest();
    m_minimumDistance = 0;
    m_excluded.Clear();
    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    CGUIObject* focused = handler ? handler->GetFocusedObject() : nullptr;
    if (!focused)
        return false;

    CGUIObject* named = GetObjectByID(focused->GetNeighbourID(direction));
    if (named && named->SetFocus())
        return true;

    for (;;) {
        FindNearestInDir(direction);
        CGUIObject* best = m_bestObject;
        if (!best)
            return false;
        if (best->SetFocus())
            return true;
        // Each refusal excludes one more candidate, so the search ends.
        m_excluded.PushFront(best);
        m_minimumDistance = m_bestDistance;
        ResetBest();
    }
}
