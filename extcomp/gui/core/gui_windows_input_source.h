#pragma once
// The framework's input source over the platform window's events: keys, typed characters and
// the pointer become events; double clicks and long presses are detected here; exposed areas
// join the invalid area. A key whose host code is in the device's key map is a hardware key
// (platform/device_listeners.h) and makes no event here. Timer messages have no counterpart: the run loop runs the
// timer. The window's own events (focus, orientation, raise, close) make no interface event either: they go to the
// application's hook, when one is set. Interface thread only.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>

#include "extcomp/gui/core/gui_input_source.h"

namespace plat {
class Window;
struct WindowEvent;
} // namespace plat

class CGUIWindowsInputSource : public CGUIInputSource {
public:
    static constexpr uint64_t kLongPressMilliseconds = 1000;

    // The window must outlive the source.
    explicit CGUIWindowsInputSource(plat::Window& window);

    std::unique_ptr<CGUIEvent> GetEvent() override;
    // Input given to the window is still to be handed out: a pushed event, or the rest of a
    // typed text.
    bool HasPendingInput() const;
    // While set, characters other than '0'-'9' and backspace (8) are dropped.
    void SetCharFilter(bool filter) { m_charFilter = filter; }

    // Gets FocusGained, FocusLost, Orientation, Raise, Close and Quit; unset, they are dropped.
    using WindowHook = std::function<void(const plat::WindowEvent&)>;
    void SetWindowHook(WindowHook hook) { m_hook = std::move(hook); }
    // The window remade at another size: events come from the new one. None: no window events.
    void SetWindow(plat::Window* window) { m_window = window; }

private:
    std::unique_ptr<CGUIEvent> Translate(const plat::WindowEvent& event);
    std::unique_ptr<CGUIEvent> Character(char16_t unit) const;

    plat::Window* m_window;
    WindowHook m_hook;
    bool m_buttonHeld = false;
    uint64_t m_pressTime = 0;
    bool m_moved = false;
    int32_t m_pressX = 0;
    int32_t m_pressY = 0;
    bool m_charFilter = false;
    bool m_pressed = false;            // a press has happened: the first press is never a double click
    std::deque<char16_t> m_typed;      // the rest of a typed text, one event per unit
    std::set<uint32_t> m_hardwareKeys; // host codes of hardware keys held down: their release is theirs too
    bool m_dropText = false;           // the text a hardware key's press types is not the interface's
};
