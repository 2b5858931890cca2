#pragma once
// One input event: a type and two values (key value and key code, or a pointer position in
// pixels). Made by an input source, dispatched by the event handler, deleted by its owner
// through the virtual destructor.
#include <cstdint>

class CGUIEvent {
public:
    enum Type : int32_t {
        kKeyDown = 2, // also a character
        kKeyUp = 3,
        kPointerMove = 5,
        kLeftButtonUp = 6,
        kLeftButtonDown = 7,
        kDoubleClick = 8, // in place of a left button down
        kRightButtonUp = 9,
        kRightButtonDown = 10,
        kLongPress = 11, // at the position of the press
    };
    // Second value of a key-down event. The application adds codes of its own; the handler
    // passes codes it does not know only to DoUserEvent.
    enum KeyCode : int32_t {
        kCharacter = 0, // the first value is the character code
        kEnter = 1,
        kDown = 2,
        kUp = 3,
        kLeft = 4,
        kRight = 5,
        kEscape = 6,
    };

    CGUIEvent(int32_t type, int32_t first, int32_t second) : m_type(type), m_first(first), m_second(second) {}
    virtual ~CGUIEvent() = default;

    int32_t GetType() const { return m_type; }
    int32_t GetFirstValue() const { return m_first; }
    int32_t GetSecondValue() const { return m_second; }

protected:
    int32_t m_type;
    int32_t m_first;
    int32_t m_second;
};

// Key down (value: virtual key or character code; key code) and key up (both 0).
class CGUIKeyEvent : public CGUIEvent {
public:
    CGUIKeyEvent(int32_t type, int32_t value, int32_t keyCode) : CGUIEvent(type, value, keyCode) {}
    int32_t GetValue() const { return m_first; }
    int32_t GetKeyCode() const { return m_second; }
};

// Pointer events: a position in pixels of the window's client area, and two flags that the
// framework's source leaves false.
class CGUIPointerEvent : public CGUIEvent {
public:
    CGUIPointerEvent(int32_t type, int32_t x, int32_t y, bool firstFlag = false, bool secondFlag = false)
        : CGUIEvent(type, x, y), m_firstFlag(firstFlag), m_secondFlag(secondFlag)
    {}
    int32_t GetX() const { return m_first; }
    int32_t GetY() const { return m_second; }
    bool GetFirstFlag() const { return m_firstFlag; }
    bool GetSecondFlag() const { return m_secondFlag; }

private:
    bool m_firstFlag;
    bool m_secondFlag;
};
