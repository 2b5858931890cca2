#pragma once
// The root of the object tree, one per process. The application derives its root from it,
// covering the whole screen, and every object that is drawn or gets input lies below it. It
// also holds the state of the directional focus search of the arrow keys.
#include <cstdint>

#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_list.h"

class CGUI : public CGUICompositeObject {
public:
    // A second root is refused (reported and thrown); the first is left as it was.
    CGUI(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id);
    ~CGUI() override;

    // The single root, or none.
    static CGUI* GetInstance();

    // Clears the focus when nothing in the tree takes it.
    bool FocusFirst() override;

    virtual void Init() {}
    virtual void Quit() { m_running = false; }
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
