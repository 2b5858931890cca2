#pragma once
// The root of the object tree, one per process. The application derives its root from it,
// covering the whole screen, and every object that is drawn or gets input lies below it. It
// also holds the state of the directional focus search of the arrow keys, creates and deletes
// the framework's services and runs the main loop.
#include <cstdint>

#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_list.h"

class CGUI : public CGUICompositeObject {
public:
    // A second root is refused (reported and thrown); the first is left as it was. Creates
    // the services: timer, command handler, resource manager (with the image cache), event
    // handler, global properties, resource file handler, localisation handler. When one
    // fails, all are deleted and the error thrown.
    CGUI(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id);
    // Deletes the remaining children while the services they may reach still exist, then
    // the services.
    ~CGUI() override;

    // The exit operation: deletes the services (a second call does nothing) but not the
    // children; a derived root that needs that calls the composite's version itself.
    void RemoveAllObjects() override;

    // The single root, or none.
    static CGUI* GetInstance();

    // Clears the focus when nothing in the tree takes it.
    bool FocusFirst() override;

    virtual void Init() {}
    virtual void Quit() { m_running = false; }
    // The main loop: each pass takes at most one event from the current input source,
    // dispatches it, runs the command queue and the timers, redraws the invalid area and
    // sleeps 10 ms. While paused, input is taken and thrown away. An exception ends the loop
    // with a reported error. Returns false once Quit was called.
    virtual bool Run();
    virtual void Resume() { m_paused = false; }
    virtual void Pause() { m_paused = true; }
    bool IsRunning() const { return m_running; }
    bool IsPaused() const { return m_paused; }

    // Moves the focus to the neighbour named for the direction (0 left, 1 right, 2 up,
    // 3 down), else to the nearest object in that direction that takes it; true when the
    // focus moved.
    bool MoveFocus(int32_t direction);

private:
    friend class CGUIObject;

    static constexpr uint32_t kNoDistance = 0xFFFFFFFFu;

    static void DeleteServices();

    void ResetBest()
    {
        m_bestDistance = kNoDistance;
        m_bestObject = nullptr;
    }

    bool m_running = false;
    bool m_paused = false;
    // Directional search: squared pixel distance and object of the best candidate so far,
    // the distance below which candidates are skipped, and the candidates that refused the
    // focus in the current move (not owned).
    uint32_t m_bestDistance = kNoDistance;
    CGUIObject* m_bestObject = nullptr;
    uint32_t m_minimumDistance = 0;
    CGUIList<CGUIObject*> m_excluded;
};
