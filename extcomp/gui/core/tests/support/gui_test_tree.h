#pragma once
// What a test of the object tree needs around it: a current recording wrapper and a root
// covering the wrapper's screen, with the services the root creates (the event handler
// among them). Torn down in the reverse order.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/tests/support/recording_gfx_wrap.h"

// Test failures show rectangles in pixels.
inline void PrintTo(const CNavRect& r, std::ostream* out)
{
    *out << (r.valid ? "valid" : "invalid") << " (" << r.x1 / 65536.0 << ", " << r.y1 / 65536.0 << ")-("
         << r.x2 / 65536.0 << ", " << r.y2 / 65536.0 << ")";
}

// Whole pixels in 16.16.
constexpr int32_t Px(int32_t pixels)
{
    return pixels * 65536;
}

class GuiTestTree {
public:
    explicit GuiTestTree(int32_t width = 320, int32_t height = 240);
    ~GuiTestTree();
    GuiTestTree(const GuiTestTree&) = delete;
    GuiTestTree& operator=(const GuiTestTree&) = delete;

    // Invalidates the whole screen and draws the tree once, as a pass of the run loop does;
    // the drawn geometry that hits and the directional search use is taken here.
    void Draw();
    CGUIObject* Focused() const { return handler->GetFocusedObject(); }

    RecordingGfxWrap gfx;
    CGUIEventHandler* handler;
    CGUI* root;

private:
    CurrentGfxWrapScope m_current;
};

// A plain object that can take the focus, records its draws into a shared log, counts the
// focus asks it gets, and can be told to refuse taking the focus or giving it away.
class TestObject : public CGUIObject {
public:
    TestObject(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id = 0,
               std::string name = "", std::vector<std::string>* log = nullptr)
        : CGUIObject(x, y, width, height, parent, id), name(std::move(name)), log(log)
    {}
    bool DoDraw() override
    {
        if (log)
            log->push_back(name);
        return true;
    }
    bool SetFocus() override
    {
        ++focusTries;
        return !refuseFocus && CGUIObject::SetFocus();
    }
    bool ReleaseFocus() override
    {
        ++releaseAsked;
        return !keepFocus && CGUIObject::ReleaseFocus();
    }
    std::string name;
    std::vector<std::string>* log;
    bool keepFocus = false;
    bool refuseFocus = false;
    int releaseAsked = 0;
    int focusTries = 0;
};
