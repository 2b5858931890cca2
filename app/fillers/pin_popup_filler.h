#pragma once
// The PIN popups' filler: runs after each input event of the last digit field of popup 78
// (fields 671 to 674, OK 681, change-PIN 685) or popup 79 (671 to 674 and 676 to 679, OK 684)
// and arms the buttons by what was typed; in mode 4 it is posted once by the settings and
// opens the popup that fits the stored PIN.
//
// The digits and the stored PIN live only in locals that are wiped after the comparison; they
// never reach the trace, the debug output or a shown text. The lock deters casual use of a
// device; it protects nothing from whoever holds the program or its key. Interface thread only.
#include <array>
#include <cstdint>
#include <memory>

#include "app/fillers/filler_cmd.h"
#include "appcore/ui_names.h"
#include "navmgmt/device/pin_protection.h"

class CGUIButton;
class CGUIObject;

// The keyboard's OK presses the popup's OK (681, or 684 in the new-PIN popup): it is greyed
// while neither can be pressed, so that it never looks pressable when a press does nothing.
void MatchKeypadOk(CGUIObject& popup);

class CPopUpPinFillerCmd : public CFillerCmdOf<PinData> {
public:
    enum Mode : int32_t {
        kUnlock = 0,
        kAsk = 1,
        kAskBeforeChange = 2,
        kNewPin = 3,
        kOpenPopup = 4,
    };
    static constexpr int32_t kChangePinButton = 685;
    static constexpr ui::DialogId kEntryPopup = ui::DLG_PIN_POPUP;
    static constexpr ui::DialogId kNewPinPopup = ui::DLG_NEW_PIN_POPUP;
    static constexpr ui::DialogId kInfoPopup = ui::DLG_PIN_INFO_POPUP;

    // (popup object id, formatter, mode, OK button id, fields A1 to A4 then B1 to B4, 0 where
    // the popup has none). The filler is no one-shot: the base Do never runs.
    CPopUpPinFillerCmd(ui::ObjectId popupId, std::unique_ptr<IFillerDataSource<PinData>> formatter, int32_t mode,
                       int32_t buttonId, const std::array<int32_t, 8>& fields);
    CPopUpPinFillerCmd(ui::ObjectId popupId, std::unique_ptr<CPinFormatter> formatter, int32_t mode, int32_t buttonId,
                       const std::array<int32_t, 8>& fields);

    // Run by the command handler only: a mode 4 run removes the filler from the handler.
    void Do() override;

    ui::ObjectId GetPopupId() const { return m_popupId; }
    int32_t GetMode() const { return m_mode; }
    int32_t GetButtonId() const { return m_buttonId; }
    const std::array<int32_t, 8>& GetFields() const { return m_fields; }
    // Wrong PINs in a row in mode 2.
    int32_t GetWrongEntries() const { return m_wrongEntries; }

private:
    struct GroupState;
    // Joins group A and compares it with the stored PIN; false without popup or formatter.
    bool ReadGroupA(CGUIObject& popup, GroupState& state);
    void Unlock(CGUIObject& popup, CGUIButton* ok, CGUIObject* change);
    void Ask(CGUIObject& popup, CGUIButton* ok);
    void AskBeforeChange(CGUIObject& popup, CGUIButton* ok, CGUIButton* change);
    void NewPin(CGUIObject& popup, CGUIButton* ok);
    void OpenPopup();
    // After a wrong PIN in mode 2: each button gets a command of its own.
    CGUICommand* MakeWrongPinCommand(CGUIObject& popup, bool resetCode) const;

    ui::ObjectId m_popupId;
    int32_t m_buttonId;
    int32_t m_mode;
    std::array<int32_t, 8> m_fields;
    int32_t m_wrongEntries = 0;
};
