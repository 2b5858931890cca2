#pragma once
// The power warning popup's handler (popup dialog 49, command id 72): the application services
// run it once when the battery calls for a warning; it opens the popup (or refreshes it when
// it is already open), shows the warning state on the battery picture (button 643) and closes
// it. The hardware key popup's button command (command id 60) carries two values and does
// nothing. Interface thread only.
#include <cstdint>

#include "base/text_string.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_command.h"

class CNavHandlePowerWarningPopupCmd : public CGUICommand {
public:
    static constexpr ui::DialogId kPopupDialog = ui::DLG_POWER_WARNING_POPUP;
    // Present exactly while the popup is open.
    static constexpr ui::ObjectId kPopupMarkId = ui::OBJ_POWER_WARNING_POPUP_ROOT;
    static constexpr int32_t kPictureButtonId = 643;
    enum Button : int32_t { kOpen = 0, kClose = 1, kShowState = 2 };

    // The stream form starts with an empty text.
    CNavHandlePowerWarningPopupCmd() : CGUICommand(0) {}
    CNavHandlePowerWarningPopupCmd(int32_t button, int32_t warningState, const CTextString& warningText,
                                   ui::ObjectId fadeRectangleId)
        : CGUICommand(0), m_fade(fadeRectangleId), m_button(button), m_text(warningText), m_state(warningState)
    {}
    // Class version, button, fade rectangle, "WarningText", "WarningState".
    void ReadFromStream() override;
    void Do() override;

    int32_t GetButton() const { return m_button; }
    int32_t GetWarningState() const { return m_state; }
    const CTextString& GetWarningText() const { return m_text; }
    ui::ObjectId GetFadeRectangle() const { return m_fade; }

private:
    void Open();
    void ShowState();

    ui::ObjectId m_fade{};
    int32_t m_button = kOpen;
    CTextString m_text;  // carried from the opener to the state step; not shown here
    int32_t m_state = 0; // battery warning level 0 to 3
};

class CNavHandleHardwareKeyPopupCmd : public CGUICommand {
public:
    CNavHandleHardwareKeyPopupCmd() : CGUICommand(0) {}
    // Class version, then the two values.
    void ReadFromStream() override;
    void Do() override {}

    int32_t GetFirstValue() const { return m_first; }
    int32_t GetSecondValue() const { return m_second; }

private:
    int32_t m_first = 0;
    int32_t m_second = 0;
};
