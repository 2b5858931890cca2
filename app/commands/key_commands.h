#pragma once
// The commands between the device's keys, the on-screen keyboard and the focus: the back key
// (command id 73), one key of the on-screen keyboard (9), the keyboard brought up or down,
// the focus moved by a button that acts as an arrow key (49) and the selector description
// filled from the focused selector button. Synthesised key events go straight through
// CGUIEventHandler::HandleEvent. Interface thread only.
#include <cstdint>

#include "extcomp/gui/core/gui_command.h"

class CNaviBackKeyCommand : public CGUICommand {
public:
    // Stay flag non-zero: outside a text entry the key does nothing.
    explicit CNaviBackKeyCommand(int32_t stay = 0);
    // Class version, stay flag.
    void ReadFromStream() override;
    // In a text entry deletes the character before the cursor, whatever the stay flag;
    // elsewhere steps the dialog history back unless stay is set.
    void Do() override;
    int32_t GetStay() const { return m_stay; }

private:
    int32_t m_stay;
};

class CNavKeyboardCommand : public CGUICommand {
public:
    // The UTF-16 code of the key; the stream form has 0.
    explicit CNavKeyboardCommand(int32_t character = 0);
    // Class version, the character in hexadecimal.
    void ReadFromStream() override;
    // Types the character into the focused object; a keyboard (object 349) in mode 3 goes
    // back to layout 1 after one character.
    void Do() override;
    int32_t GetCharacter() const { return m_character; }

private:
    int32_t m_character;
};

class CNavShowHideKeyboardCmd : public CGUICommand {
public:
    explicit CNavShowHideKeyboardCmd(bool show);
    // Layout 1 with its keys active, or layout 5 (hidden); a missing keyboard is reported.
    void Do() override;
    bool GetShow() const { return m_show; }

private:
    bool m_show;
};

class CNavManualFourWayFocusCmd : public CGUICommand {
public:
    // 0 left, 1 right, 2 up, 3 down; the stream form has 0.
    explicit CNavManualFourWayFocusCmd(int32_t direction = 0);
    // Class version, direction.
    void ReadFromStream() override;
    // Other directions do nothing.
    void Do() override;
    int32_t GetDirection() const { return m_direction; }

private:
    int32_t m_direction;
};

class CNavSelectorDescriptionCmd : public CGUICommand {
public:
    CNavSelectorDescriptionCmd();
    // The number and the description text of the focused selector button (262 to 270) in the
    // selector description control (object 271); any other focus empties it.
    void Do() override;
};
