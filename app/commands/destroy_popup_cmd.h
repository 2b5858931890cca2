#pragma once
// Closes a popup (command id 19): plays its closing animation through a
// CNavCloseAnimatePopupCommand, waits over the handler's passes until the popup is closed,
// deletes it (and the on-screen keyboard when asked), then posts the follow-up exactly once.
// A popup that no longer exists counts as closed; a popup whose closing never ends keeps the
// command waiting. Interface thread only.
#include <cstdint>

#include "appcore/ui_ids.h"
#include "extcomp/gui/core/gui_command.h"

class CNavCloseAnimatePopupCommand;

class CNavDestroyPopupCmd : public CGUICommand {
public:
    // The stream form: nothing set.
    CNavDestroyPopupCmd();
    CNavDestroyPopupCmd(ui::DialogId dialogNumber, const ui::ObjectId& fadeRectangleId, const bool& destroyKeyboard,
                        CGUICommand* followUp);
    // Removes the follow-up and a closing command still held from the handler.
    ~CNavDestroyPopupCmd() override;

    // Class version, dialog number, fade rectangle id, "DestroyKeyboard", the nested follow-up.
    void ReadFromStream() override;
    void Do() override;

    // The old follow-up, when it differs, goes to the handler for removal.
    void SetFollowUpCommand(CGUICommand* command);

    ui::DialogId GetDialogNumber() const { return m_dialogNumber; }
    ui::ObjectId GetFadeRectangleId() const { return m_fadeRectangleId; }
    bool GetDestroyKeyboard() const { return m_destroyKeyboard; }
    CGUICommand* GetFollowUpCommand() const { return m_followUp; }
    bool IsStarted() const { return m_started; }

protected:
    // Posts the closing animation; takes the keyboard down when asked.
    void StartClosing();
    // Deletes the popup and, when asked, the keyboard popup (dialog 52).
    void DeletePopup();

private:
    void ForgetClosingCommand();

    ui::DialogId m_dialogNumber{};
    ui::ObjectId m_fadeRectangleId{};
    bool m_destroyKeyboard = false;
    CGUICommand* m_followUp = nullptr; // owned through the handler
    bool m_started = false;
    CNavCloseAnimatePopupCommand* m_closing = nullptr; // the handler's
};
