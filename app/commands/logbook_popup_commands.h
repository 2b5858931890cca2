#pragma once
// The handler of the trip logbook's popups (command id 44), on their OK buttons: the start-trip
// popup (dialog 42: mileage, comment, purpose), the trip-update popup (dialog 43: comment,
// purpose) and the end-trip popup (dialog 44). It reads the popup's inputs, posts the logbook
// command and closes the popup. A missing popup or input leaves everything as it is; a failure
// is reported and closes nothing. Interface thread only.
#include <cstdint>

#include "extcomp/gui/core/gui_command.h"
#include "appcore/ui_names.h"

class CNavHandleLogbookPopupsCmd : public CGUICommand {
public:
    static constexpr ui::DialogId kStartPopup = ui::DLG_LOGBOOK_START_POPUP;
    static constexpr ui::DialogId kUpdatePopup = ui::DLG_LOGBOOK_UPDATE_POPUP;
    static constexpr ui::DialogId kEndPopup = ui::DLG_LOGBOOK_END_POPUP;
    static constexpr int32_t kCommentId = 561;
    static constexpr int32_t kMileageId = 562;
    static constexpr int32_t kPurposeId = 563;
    static constexpr ui::ObjectId kFadeRectangleId = ui::OBJ_FADE_RECTANGLE;
    enum Button : int32_t { kStartTrip = 0, kUpdateTrip = 1, kEndTrip = 2 };

    CNavHandleLogbookPopupsCmd() : CGUICommand(0) {}
    // The popup's inputs are looked up inside the popup object (0: none).
    CNavHandleLogbookPopupsCmd(int32_t button, ui::ObjectId popupObjectId)
        : CGUICommand(0), m_button(button), m_popup(popupObjectId)
    {}
    // Class version, button, popup object.
    void ReadFromStream() override;
    void Do() override;

    int32_t GetButton() const { return m_button; }
    ui::ObjectId GetPopupObject() const { return m_popup; }

private:
    int32_t m_button = kStartTrip;
    ui::ObjectId m_popup{};
};
