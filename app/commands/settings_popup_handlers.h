#pragma once
// The handlers of the settings popups: the category popup (popup dialog 32, command id 28)
// fills a category's option list and closes by applying it or reporting it changed; the
// choice popup of a settings control (popup dialog 34, command id 29) lists the control's
// choices, writes the chosen ones back on OK and closes. Interface thread only.
#include <cstdint>

#include "extcomp/gui/core/gui_command.h"
#include "appcore/ui_names.h"

class CNavScrollableList;
class CNavSettingsControl;

class CNavHandleSettingsPopupCmd : public CGUICommand {
public:
    static constexpr ui::DialogId kPopupDialog = ui::DLG_SETTINGS_CATEGORY_POPUP;
    static constexpr ui::ObjectId kChangedButtonId = ui::OBJ_SETTINGS_CHANGED_BUTTON;
    static constexpr ui::ObjectId kApplyButtonId = ui::OBJ_SETTINGS_APPLY_BUTTON;
    static constexpr ui::ObjectId kListId = ui::OBJ_SETTINGS_LIST;
    static constexpr ui::ObjectId kSettingsListId = ui::OBJ_SETTINGS_CATEGORY_POPUP;

    CNavHandleSettingsPopupCmd() : CGUICommand(0) {}
    // Buttons 0 to 3 fill the list with categories 1, 4, 2, 3; 4 applies, 5 reports changed.
    CNavHandleSettingsPopupCmd(ui::ObjectId pageObjectId, int32_t button, ui::ObjectId fadeRectangleId)
        : CGUICommand(0), m_pageObject(pageObjectId), m_button(button), m_fade(fadeRectangleId)
    {}
    void ReadFromStream() override;
    void Do() override;
    int32_t GetButton() const { return m_button; }
    ui::ObjectId GetPageObject() const { return m_pageObject; }
    ui::ObjectId GetFadeRectangle() const { return m_fade; }

private:
    ui::ObjectId m_pageObject{};
    int32_t m_button = 0;
    ui::ObjectId m_fade{};
};

class CNavHandleSettings2PopupCmd : public CGUICommand {
public:
    static constexpr ui::DialogId kPopupDialog = ui::DLG_SETTINGS_CHOICE_POPUP;
    static constexpr ui::ObjectId kCancelId = ui::OBJ_SETTINGS_CHOICE_CANCEL;
    static constexpr ui::ObjectId kOkId = ui::OBJ_SETTINGS_CHOICE_OK;
    static constexpr ui::ObjectId kTitleId = ui::OBJ_SETTINGS_CHOICE_TITLE;
    static constexpr ui::ObjectId kListId = ui::OBJ_SETTINGS_CHOICE_LIST;
    static constexpr ui::ObjectId kWaitAnimationId = ui::OBJ_BUSY_ANIMATION_ROOT;
    static constexpr auto kDefaultControlId = ui::ObjectId(506);
    static constexpr ui::DialogId kSelectionDialog = ui::DLG_SELECTION_CONTROL;
    enum Button : int32_t { kFill = 0, kOk = 1, kClose = 2 };

    // The stream form reads only the button; it works on object 506 without fade rectangle.
    CNavHandleSettings2PopupCmd() : CGUICommand(0) {}
    CNavHandleSettings2PopupCmd(ui::ObjectId controlId, int32_t button, ui::ObjectId fadeRectangleId)
        : CGUICommand(0), m_control(controlId), m_button(button), m_fade(fadeRectangleId)
    {}
    void ReadFromStream() override;
    void Do() override;
    int32_t GetButton() const { return m_button; }
    ui::ObjectId GetControlId() const { return m_control; }
    ui::ObjectId GetFadeRectangle() const { return m_fade; }

private:
    void Fill(CNavSettingsControl& control, CNavScrollableList& list);

    ui::ObjectId m_control{}; // ui::ObjectId{}: object 506
    int32_t m_button = 0;
    ui::ObjectId m_fade{};
};
