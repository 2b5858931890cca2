#pragma once
// The handlers of the GPS receiver's popups: the GPS popup (popup dialog 38, command id 20)
// with the live GPS data and the store-position button; the autodetect question (popup dialog
// 47, command id 63), from which the user reaches the GPS settings or the GPS popup; and the
// GPS settings, the settings category popup (dialog 32) opened for category 7 (command id 62).
// One integer selects the action; a failure is reported and closes the handler's popup.
// Interface thread only.
#include <cstdint>

#include "extcomp/gui/core/gui_command.h"
#include "appcore/ui_ids.h"
#include "appcore/ui_names.h"

class CNavHandleGPSPopupCmd : public CGUICommand {
public:
    static constexpr ui::DialogId kPopupDialog = ui::DLG_GPS_POPUP;
    static constexpr int32_t kCloseButtonId = 364;
    static constexpr int32_t kStorePositionButtonId = 104;
    static constexpr auto kDataListId = ui::ObjectId(365);
    enum Button : int32_t { kFill = 0, kStorePosition = 1 };

    CNavHandleGPSPopupCmd() : CGUICommand(0) {}
    CNavHandleGPSPopupCmd(int32_t button, ui::ObjectId fadeRectangleId)
        : CGUICommand(0), m_button(button), m_fade(fadeRectangleId)
    {}
    // Class version, button, fade rectangle.
    void ReadFromStream() override;
    void Do() override;

    int32_t GetButton() const { return m_button; }
    ui::ObjectId GetFadeRectangle() const { return m_fade; }

private:
    void Fill();
    void StorePosition();

    int32_t m_button = kFill;
    ui::ObjectId m_fade{};
};

class CNavHandleGPSDetectionPopupCmd : public CGUICommand {
public:
    static constexpr ui::DialogId kPopupDialog = ui::DLG_GPS_AUTODETECT_POPUP;
    static constexpr int32_t kGpsPopupButtonId = 611;
    static constexpr int32_t kSettingsButtonId = 612;
    static constexpr int32_t kThirdButtonId = 613;
    static constexpr auto kIndicatorId = ui::ObjectId(609);
    // The parent under which the GPS popup is loaded from the question.
    static constexpr ui::ObjectId kGpsPopupParentId = ui::OBJ_TARGET_SELECTION_ROOT;
    // 0 and 1 load the question; 4 and 5 fill it (5 without the way on to the GPS popup).
    enum Button : int32_t { kLoad = 0, kLoadWithoutGpsPopup = 1, kFill = 4, kFillWithoutGpsPopup = 5 };

    CNavHandleGPSDetectionPopupCmd() : CGUICommand(0) {}
    CNavHandleGPSDetectionPopupCmd(int32_t button, ui::ObjectId fadeRectangleId)
        : CGUICommand(0), m_fade(fadeRectangleId), m_button(button)
    {}
    // Class version, button, then fade rectangle.
    void ReadFromStream() override;
    void Do() override;

    int32_t GetButton() const { return m_button; }
    ui::ObjectId GetFadeRectangle() const { return m_fade; }

private:
    void Load(int32_t fillButton);
    void Fill(bool toGpsPopup);

    ui::ObjectId m_fade{};
    int32_t m_button = kLoad;
};

class CNavHandleGPSSettingsPopupCmd : public CGUICommand {
public:
    static constexpr ui::DialogId kPopupDialog = ui::DLG_SETTINGS_CATEGORY_POPUP;
    static constexpr ui::ObjectId kChangedButtonId = ui::OBJ_SETTINGS_CHANGED_BUTTON;
    static constexpr ui::ObjectId kApplyButtonId = ui::OBJ_SETTINGS_APPLY_BUTTON;
    static constexpr ui::ObjectId kListId = ui::OBJ_SETTINGS_LIST;
    static constexpr ui::ObjectId kSettingsListId = ui::OBJ_SETTINGS_CATEGORY_POPUP;
    static constexpr int32_t kGpsCategory = 7;
    static constexpr int32_t kPageTextId = ui::TXT_GPS_SETTINGS_TITLE;
    enum Button : int32_t { kFill = 0, kApply = 1, kConfirm = 2, kClose = 3 };

    CNavHandleGPSSettingsPopupCmd() : CGUICommand(0) {}
    // The follow-up (may be null) runs after button 3 has closed the popup; registered with
    // the command handler, it is the closing command's once handed over.
    CNavHandleGPSSettingsPopupCmd(int32_t button, ui::ObjectId fadeRectangleId, CGUICommand* followUp)
        : CGUICommand(0), m_fade(fadeRectangleId), m_button(button), m_followUp(followUp)
    {}
    // Removes a follow-up never handed over from the handler.
    ~CNavHandleGPSSettingsPopupCmd() override;
    // Class version, button, then fade rectangle; the follow-up is never streamed.
    void ReadFromStream() override;
    void Do() override;

    int32_t GetButton() const { return m_button; }
    ui::ObjectId GetFadeRectangle() const { return m_fade; }
    CGUICommand* GetFollowUp() const { return m_followUp; }

private:
    ui::ObjectId m_fade{};
    int32_t m_button = kFill;
    CGUICommand* m_followUp = nullptr; // the handler's until handed to the closing
};
