#pragma once
// The PIN information popup (popup dialog 77, object 659), shown after wrong PIN entries or on
// request: three localised texts and the reset code of the stored PIN, and its OK button
// (object 4) bound to close it and return to the PIN popup it came from. Interface thread only.
#include <cstdint>
#include <memory>

#include "app/fillers/filler_cmd.h"
#include "appcore/ui_names.h"
#include "navmgmt/device/pin_protection.h"

class CShowPinInfoFillerCmd : public CFillerCmdOf<PinResetCodeData> {
public:
    static constexpr ui::DialogId kInfoPopupDialog = ui::DLG_PIN_INFO_POPUP;
    static constexpr ui::ObjectId kInfoPopupObject = ui::OBJ_PIN_INFO_POPUP;
    static constexpr int32_t kOkButton = 4;

    // After a new PIN was stored the popup confirms it: its OK only closes it.
    static constexpr int32_t kAfterNewPin = 3;

    // The target is the PIN popup's object handle; mode 1 returns to it with button 10
    // (attach and start again), kAfterNewPin (the target the information popup itself, the
    // PIN popup being gone) returns nowhere, any other with button 9 (attach the information
    // popup).
    CShowPinInfoFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<PinResetCodeData>> formatter,
                          const int32_t& mode);
    CShowPinInfoFillerCmd(ui::ObjectId targetId, std::unique_ptr<CPinResetCodeFormatter> formatter,
                          const int32_t& mode);
    void Do() override;

private:
    int32_t m_dialogObjectHandle;
    int32_t m_mode;
};
