#pragma once
// The PIN request: with a PIN stored, opens the PIN popup (dialog 78) in its unlock use over
// the dialog on top, closing the new-PIN popup (dialog 79) first when it is open. The start
// flow subscribes it to the device's resume. Interface thread only.
#include <cstdint>

#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_command.h"

class CNavCheckPinProtectionCmd : public CGUICommand {
public:
    static constexpr ui::DialogId kEntryPopup = ui::DLG_PIN_POPUP;
    static constexpr ui::DialogId kNewPinPopup = ui::DLG_NEW_PIN_POPUP;
    // The wait after the request, in ms.
    static constexpr uint32_t kSettleTime = 1500;

    CNavCheckPinProtectionCmd();
    // Reads nothing.
    void ReadFromStream() override {}
    // Nothing, no animation and no wait when no PIN is stored or the flash cannot be read.
    void Do() override;
};
