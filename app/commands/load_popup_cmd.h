#pragma once
// Puts a popup dialog on screen (command id 18): loads its dialog file under a parent object,
// lets it fly in through a CNavOpenAnimatePopupCommand, brings up the on-screen keyboard when
// asked or present, then posts the follow-up (as a rule the popup's filler or handler). Runs
// over several handler passes until the popup is open. Interface thread only.
//
// A failed load posts one CNavUnblockInputCmd, takes the popup off the modal stack and clears
// started, so that neither input nor a streamed instance stays stuck after a failure.
#include <cstdint>

#include "app/popup_load_options.h"
#include "appcore/ui_ids.h"
#include "extcomp/gui/core/gui_command.h"

class CNavKeyboard;
class CNavOpenAnimatePopupCommand;

class CNavLoadPopupCmd : public CGUICommand {
public:
    // The stream form: nothing started, no open animation.
    CNavLoadPopupCmd();
    // SetModalDialog starts false: creators that want a modal popup set it afterwards.
    CNavLoadPopupCmd(ui::DialogId dialogNumber, ui::ObjectId parentObjectId, ui::ObjectId fadeRectangleId,
                     CGUICommand* followUp, const PopupLoadOptions& options);
    // Removes the follow-up from the handler.
    ~CNavLoadPopupCmd() override;

    // Class version, dialog number, parent, fade rectangle, the five flags, the nested
    // follow-up.
    void ReadFromStream() override;
    void Do() override;

    // The old follow-up, when it differs, goes to the handler for removal.
    void SetFollowUpCommand(CGUICommand* command);
    void SetModalDialog(bool modal) { m_setModalDialog = modal; }
    // Set for a popup already on screen: with no open animation the command goes straight to
    // its open steps.
    void SetStarted(bool started) { m_started = started; }

    ui::DialogId GetDialogNumber() const { return m_dialogNumber; }
    ui::ObjectId GetParentObjectId() const { return m_parentObjectId; }
    ui::ObjectId GetFadeRectangleId() const { return m_fadeRectangleId; }
    bool GetLoadKeyboard() const { return m_loadKeyboard; }
    CGUICommand* GetFollowUpCommand() const { return m_followUp; }
    bool IsStarted() const { return m_started; }
    bool GetSetModalDialog() const { return m_setModalDialog; }
    bool GetSetPopupInvisible() const { return m_setPopupInvisible; }
    bool GetStopWaitCursor() const { return m_stopWaitCursor; }
    bool GetPopUpDiaIsParent() const { return m_popUpDiaIsParent; }

protected:
    // Loads the dialog file and hangs the popup under the parent.
    void LoadPopup();
    // Loads the keyboard popup (dialog 52) and hangs it; none without LoadKeyboard.
    CNavKeyboard* LoadKeyboard();

private:
    void Open();
    void ForgetOpenAnimation();

    ui::DialogId m_dialogNumber{};
    ui::ObjectId m_parentObjectId{};
    ui::ObjectId m_fadeRectangleId{};
    bool m_loadKeyboard = false;
    CGUICommand* m_followUp = nullptr; // owned through the handler
    bool m_started = false;
    CNavOpenAnimatePopupCommand* m_openAnimation = nullptr; // the handler's
    bool m_setModalDialog = false;
    bool m_setPopupInvisible = false;
    bool m_stopWaitCursor = false;
    bool m_popUpDiaIsParent = false;
};
