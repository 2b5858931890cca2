#pragma once
// The PIN popups' handler (command id 75): the entry popup (dialog 78: digit fields 671 to 674,
// OK 681, cancel 682, change-PIN 685) and the new-PIN popup (dialog 79: 671 to 674 and 676 to
// 679, OK 684, cancel 686). The mode prepares a popup for one use (unlock at start, ask, ask
// before a change, new PIN), closes it, switches the device off, refocuses, starts again or
// checks the typed PIN against the stored one.
//
// The lock deters casual use of a device; it protects nothing from whoever holds the program
// or its key. The check compares the four digits with the stored PIN in constant time and
// clears its copies of both afterwards; neither ever reaches the trace or the debug output.
// Interface thread only.
#include <array>
#include <cstdint>

#include "app/builders.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_command.h"

class CGUIObject;
class CNavKeyboard;

// The PIN popup filler, which the dialog fillers hold; the program installs it. While it is
// not installed the digit field gets no filler (the popup still comes up, OK stays greyed).
struct CPinPopupFillerBuilders {
    // (popup object id, mode 0 to 3, OK button id, fields A1 to A4 and B1 to B4, 0 where the
    // popup has none); the builder makes the CPinFormatter. Handed back unposted.
    CBuilder<CGUICommand*(ui::ObjectId, int32_t, int32_t, const std::array<int32_t, 8>&)> popUpPinFillerCmd{
        "CPopUpPinFillerCmd"};
};
CPinPopupFillerBuilders& GetPinPopupFillerBuilders();

class CNavHandlePinProtectionPopupCmd : public CGUICommand {
public:
    static constexpr int32_t kCommandId = 75;
    static constexpr ui::DialogId kEntryPopup = ui::DLG_PIN_POPUP;
    static constexpr ui::DialogId kNewPinPopup = ui::DLG_NEW_PIN_POPUP;
    static constexpr ui::DialogId kInfoPopup = ui::DLG_PIN_INFO_POPUP;
    enum Mode : int32_t {
        kUnlock = 0,
        kAsk = 1,
        kAskBeforeChange = 2,
        kNewPinGreyTarget = 3,
        kNewPin = 4,
        kClose = 5,
        kSwitchOff = 6,
        kContinue = 7,
        kStartAgain = 8,
        kAttachInfo = 9,
        kAttachAndStartAgain = 10,
        kCheck = 11,
    };

    // The stream form. It gets the same digit fields as code builds, so that a streamed check
    // reads the popup's fields.
    CNavHandlePinProtectionPopupCmd();
    // The follow-up runs after the right PIN has closed the popup; it passes on to the check
    // that the unlock binds to OK, and the closing command takes it over from there.
    CNavHandlePinProtectionPopupCmd(ui::DialogId popup, int32_t mode, CGUICommand* followUp);
    // Removes a follow-up still held from the handler.
    ~CNavHandlePinProtectionPopupCmd() override;

    // Class version, popup dialog number, mode.
    void ReadFromStream() override;
    void Do() override;

    ui::DialogId GetPopup() const { return m_popup; }
    int32_t GetMode() const { return m_mode; }
    CGUICommand* GetFollowUp() const { return m_followUp; }
    // Wrong PINs through this instance since it was made or last showed the reset code.
    int32_t GetWrongEntries() const { return m_wrongEntries; }

private:
    CGUIObject* Popup() const;
    // Inside the popup; none without a popup.
    CGUIObject* Find(int32_t id) const;
    CGUIObject* Need(int32_t id, const char* missingText) const;
    CNavKeyboard* Keyboard(bool anywhere) const;

    void Clear();
    void Focus();
    void KeyboardInfo();
    // The keypad's OK confirms as the popup's OK does.
    void BindKeypadOk();
    void GreyKeyboardTarget();
    void ShowFirstField();
    void AttachFiller(int32_t mode, int32_t okButton, int32_t lastField, bool bothGroups);
    void PrepareUnlock();
    void PrepareAsk(bool beforeChange);
    void PrepareNewPin();
    void Check();

    ui::DialogId m_popup = kEntryPopup;
    int32_t m_mode = kUnlock;
    CGUICommand* m_followUp = nullptr; // owned through the handler until handed on
    std::array<int32_t, 8> m_fields;
    int32_t m_wrongEntries = 0;
};

// The PIN keypad's OK: a press confirms what was typed as the popup's own OK (681 or 684) does,
// once that one is usable; before, it does nothing. Bound by the handler to the keyboard.
class CNavPinKeypadOkCmd : public CGUICommand {
public:
    explicit CNavPinKeypadOkCmd(ui::DialogId popup) : CGUICommand(0), m_popup(popup) {}
    void Do() override;

private:
    ui::DialogId m_popup;
};

// The handler's stream slot (75) and the application's builder for code (dialog, mode).
void InstallPinPopupCommandBuilders();
void UninstallPinPopupCommandBuilders();
