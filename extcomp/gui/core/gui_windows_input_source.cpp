/*
 * Turns platform window events into interface events, at most one per GetEvent call. Typed text is
 * queued in m_typed and drained before the window is polled again, so characters keep their place
 * ahead of later events. Translate filters out hardware keys and keeps the press state (position,
 * time, held, moved) from which it detects double clicks; GetEvent uses the same state for long
 * presses. Expose events only widen the graphics wrapper's invalid area, and window-level events
 * go to the hook.
 */
#include "extcomp/gui/core/gui_windows_input_source.h"

#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui.h"
#include "platform/clock.h"
#include "platform/device_listeners.h"
#include "platform/window.h"

CGUIWindowsInputSource::CGUIWindowsInputSource(plat::Window& window) : m_window(&window) {}

// Null means the filter dropped the unit. With the filter on, '7' and 8 pass, while 'a' and '-' do
// not.
std::unique_ptr<CGUIEvent> CGUIWindowsInputSource::Character(char16_t unit) const
{
    if (m_charFilter && unit != 8 && (unit < u'0' || unit > u'9'))
        return nullptr;
    return std::make_unique<CGUIKeyEvent>(CGUIEvent::kKeyDown, static_cast<int32_t>(unit), CGUIEvent::kCharacter);
}

// Null means that no interface event results directly; for text, the units are then waiting in
// m_typed.
std::unique_ptr<CGUIEvent> CGUIWindowsInputSource::Translate(const plat::WindowEvent& event)
{
    using plat::WindowEvent;
    using plat::WindowKey;
    // The device layer sees every key-down first; what its map holds never reaches the interface.
    const bool dropText = m_dropText;
    // Cleared on every event, so a hardware key's press suppresses text only in the event right
    // after it.
    m_dropText = false;
    // Code 0 is never offered to the device layer and stays an interface key.
    if (event.type == WindowEvent::KeyDown && event.code != 0 && plat::OfferHostKey(event.code)) {
        m_hardwareKeys.insert(event.code);
        m_dropText = true;
        return nullptr;
    }
    if (event.type == WindowEvent::KeyDown)
        m_hardwareKeys.erase(event.code); // pressed again as the interface's key: so is its release
    // The release is matched against the recorded press rather than offered to the device layer
    // again, so press and release go to the same side.
    if (event.type == WindowEvent::KeyUp && m_hardwareKeys.erase(event.code) != 0)
        return nullptr;
    if (event.type == WindowEvent::Text && dropText)
        return nullptr;
    switch (event.type) {
    case WindowEvent::KeyDown:
        switch (event.key) {
        case WindowKey::Enter:
            return std::make_unique<CGUIKeyEvent>(CGUIEvent::kKeyDown, 13, CGUIEvent::kEnter);
        case WindowKey::Escape:
            return std::make_unique<CGUIKeyEvent>(CGUIEvent::kKeyDown, 27, CGUIEvent::kEscape);
        case WindowKey::Left:
            return std::make_unique<CGUIKeyEvent>(CGUIEvent::kKeyDown, 37, CGUIEvent::kLeft);
        case WindowKey::Up:
            return std::make_unique<CGUIKeyEvent>(CGUIEvent::kKeyDown, 38, CGUIEvent::kUp);
        case WindowKey::Right:
            return std::make_unique<CGUIKeyEvent>(CGUIEvent::kKeyDown, 39, CGUIEvent::kRight);
        case WindowKey::Down:
            return std::make_unique<CGUIKeyEvent>(CGUIEvent::kKeyDown, 40, CGUIEvent::kDown);
        // Both keys become character 8, which also passes the digit filter.
        case WindowKey::Backspace:
        case WindowKey::Delete:
            return Character(8);
        default:
            return nullptr; // F1 dropped; other keys arrive as text
        }
    case WindowEvent::KeyUp:
        // The release carries no key code, whichever key it was.
        return std::make_unique<CGUIKeyEvent>(CGUIEvent::kKeyUp, 0, 0);
    case WindowEvent::Text:
        m_typed.insert(m_typed.end(), event.text.begin(), event.text.end());
        return nullptr; // handed out below, one unit per call
    case WindowEvent::PointerMove:
        // Any movement after the press rules out a long press; the next left press resets the
        // mark.
        m_moved = true;
        return std::make_unique<CGUIPointerEvent>(CGUIEvent::kPointerMove, event.x, event.y);
    case WindowEvent::ButtonDown: {
        // Right presses leave the double-click and long-press state alone.
        if (event.right)
            return std::make_unique<CGUIPointerEvent>(CGUIEvent::kRightButtonDown, event.x, event.y);
        const uint64_t now = plat::GetTickCount64();
        const double elapsed = static_cast<double>(static_cast<int64_t>(now - m_pressTime));
        m_buttonHeld = true;
        m_moved = false;
        // A double click needs an earlier press, the time limit and exactly the same position. The
        // state is updated on every left press, so three quick presses give one button-down and
        // two double clicks.
        const bool twice = m_pressed && elapsed <= static_cast<double>(plat::kDoubleClickMilliseconds) &&
                           event.x == m_pressX && event.y == m_pressY;
        m_pressed = true;
        m_pressX = event.x;
        m_pressY = event.y;
        m_pressTime = plat::GetTickCount64();
        return std::make_unique<CGUIPointerEvent>(twice ? CGUIEvent::kDoubleClick : CGUIEvent::kLeftButtonDown, event.x,
                                                  event.y);
    }
    case WindowEvent::ButtonUp:
        if (event.right)
            return std::make_unique<CGUIPointerEvent>(CGUIEvent::kRightButtonUp, event.x, event.y);
        m_buttonHeld = false;
        return std::make_unique<CGUIPointerEvent>(CGUIEvent::kLeftButtonUp, event.x, event.y);
    case WindowEvent::Expose:
        if (CurrentGfxWrap) {
            // Only the root cuts the area: the clip rectangle is whatever was drawn last.
            CNavRect exposed(event.x << 16, event.y << 16, (event.x + event.width) << 16,
                             (event.y + event.height) << 16);
            if (CGUI* root = CGUI::GetInstance())
                exposed.Intersect(root->GetScreenRect());
            CNavRect area = CurrentGfxWrap->GetInvalidArea();
            // Pixels were shifted to 16.16 above, so 10 became 655360. An exposed area wholly
            // outside the root has turned invalid by now and adds nothing.
            area.Unite(exposed);
            CurrentGfxWrap->SetInvalidArea(area);
        }
        return nullptr;
    case WindowEvent::Close:
    case WindowEvent::Quit:
    case WindowEvent::FocusGained:
    case WindowEvent::FocusLost:
    case WindowEvent::Orientation:
    case WindowEvent::Raise:
        if (m_hook)
            m_hook(event);
        return nullptr;
    }
    return nullptr;
}

bool CGUIWindowsInputSource::HasPendingInput() const
{
    return !m_typed.empty() || (m_window && m_window->HasPushed());
}

// Null does not mean the window's queue is empty: an expose event or a filtered character also
// ends the call without a result.
std::unique_ptr<CGUIEvent> CGUIWindowsInputSource::GetEvent()
{
    std::unique_ptr<CGUIEvent> result;
    if (!m_typed.empty()) {
        const char16_t unit = m_typed.front();
        m_typed.pop_front();
        result = Character(unit);
    } else {
        plat::WindowEvent event;
        if (m_window && m_window->PollEvent(event)) {
            result = Translate(event);
            // Text that has just arrived gives its first unit in this same call; of "abc", 'b' and
            // 'c' follow in the next two.
            if (!result && !m_typed.empty()) {
                const char16_t unit = m_typed.front();
                m_typed.pop_front();
                result = Character(unit);
            }
        }
    }
    // Checked only when nothing else came out of this call, so it depends on GetEvent being called
    // regularly while the button is held.
    if (!result && m_buttonHeld && !m_moved) {
        const double elapsed = static_cast<double>(static_cast<int64_t>(plat::GetTickCount64() - m_pressTime));
        if (elapsed >= static_cast<double>(kLongPressMilliseconds)) {
            // Clearing the flag limits it to one long press per button press. Pressed at 5000 and
            // not moved, the pointer gives none at 5999 and one at 6000, at the pressed position.
            m_buttonHeld = false;
            result = std::make_unique<CGUIPointerEvent>(CGUIEvent::kLongPress, m_pressX, m_pressY);
        }
    }
    return result;
}
