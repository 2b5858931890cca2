#pragma once
// The save-target popup's handler (command id 24): prepares popup 26 (button 0), saves the
// typed name as a favourite by the dialog that opened the popup (1), refreshes the address
// book (2) or goes back to the GPS popup (3). The origin (365 when the GPS popup opened this
// one) is given by code only; a streamed handler has origin 0. A failure is reported and the
// popup closed; unlike the other popup handlers the command is not set finished. Interface
// thread only.
#include <cstdint>

#include "extcomp/gui/core/gui_command.h"
#include "appcore/ui_names.h"

class CGUICommand;

class CNavHandleSaveTargetPopupCmd : public CGUICommand {
public:
    enum Button : int32_t { kPrepare = 0, kSave = 1, kRefreshAddressBook = 2, kBackToGps = 3 };
    static constexpr ui::DialogId kPopupDialog = ui::DLG_SAVE_TARGET_POPUP;
    static constexpr int32_t kGpsOrigin = 365;
    static constexpr ui::ObjectId kTargetObjectId = ui::OBJ_SAVE_TARGET_POPUP;
    static constexpr ui::ObjectId kNameFieldId = ui::OBJ_SAVE_TARGET_NAME;
    static constexpr ui::ObjectId kCancelButtonId = ui::OBJ_SAVE_TARGET_CANCEL;
    static constexpr ui::ObjectId kSaveButtonId = ui::OBJ_SAVE_TARGET_SAVE;
    static constexpr ui::ObjectId kHomeChoiceId = ui::OBJ_SAVE_TARGET_HOME;
    static constexpr ui::ObjectId kVoiceButtonId = ui::OBJ_SAVE_TARGET_VOICE;

    // The stream form: all 0, origin 0.
    CNavHandleSaveTargetPopupCmd();
    CNavHandleSaveTargetPopupCmd(int32_t button, int32_t sourceDialog, ui::ObjectId fadeRectangleId,
                                 bool destroyKeyboard, int32_t origin);

    // Class version, button, source dialog, fade rectangle, destroy keyboard.
    void ReadFromStream() override;
    void Do() override;

    int32_t GetButton() const { return m_button; }
    int32_t GetSourceDialog() const { return m_sourceDialog; }
    ui::ObjectId GetFadeRectangleId() const { return m_fadeRectangleId; }
    bool GetDestroyKeyboard() const { return m_destroyKeyboard; }
    int32_t GetOrigin() const { return m_origin; }

private:
    void Prepare();
    void Save();
    void BackToGpsPopup();
    // The popup's closing with the follow-up (taken over, may be null), run once.
    void ClosePopup(CGUICommand* followUp) const;
    // The GPS popup's loading under the object, its handler as the follow-up.
    CGUICommand* NewGpsPopupLoad(ui::ObjectId parentId, bool modal) const;
    CNavHandleSaveTargetPopupCmd* NewHandler(int32_t button, int32_t origin) const;

    int32_t m_button = kPrepare;
    int32_t m_sourceDialog = 0;
    ui::ObjectId m_fadeRectangleId{};
    bool m_destroyKeyboard = false;
    int32_t m_origin = 0;
};

// The streamed builder (24) and the builder the general helper's popup loading uses.
void InstallSaveTargetPopupCommandBuilders();
void UninstallSaveTargetPopupCommandBuilders();
