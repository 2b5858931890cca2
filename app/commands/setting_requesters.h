#pragma once
// Two message boxes with more to them. The setting message box (dialog 57) puts a setting
// control of two choices (dialog 61) under the message and tells the chosen answer which choice
// was current. The wait-for-GPS box (popup object 599) waits for a position fix: a filler
// watching the GPS state (hub kind 2) clicks its left button once a fix is there, and the
// follow-up command runs after the box has closed; the user may give up with the left button,
// which drops the follow-up. Interface thread only.
#include <cstdint>

#include "app/commands/requester.h"
#include "app/fillers/wait_for_gps_cancel.h"
#include "appcore/setting_answer.h"
#include "appcore/ui_names.h"
#include "base/text_string.h"

class CNavSettingsControl;

class CSettingDestructorCommand : public CDestructorCommand {
public:
    using CDestructorCommand::CDestructorCommand;
    void SetSettingsControl(CNavSettingsControl* control) { m_control = control; }
    void Do() override;

private:
    CNavSettingsControl* m_control = nullptr; // the popup's
};

class CMessageBoxSettingRequester : public CMessageBoxRequester {
public:
    static constexpr ui::DialogId kSettingMessageBoxDialog = ui::DLG_MESSAGE_BOX_LARGE;
    static constexpr ui::DialogId kSettingControlDialog = ui::DLG_SETTING_CONTROL;

    // One-shot, not scrollable; the current entry is the index shown first.
    CMessageBoxSettingRequester(const CTextString& message, const int32_t& icon, const CTextString& left,
                                CGUICommand* leftCommand, const CTextString& settingLabel, const CTextString& first,
                                const CTextString& second, int32_t current, bool fade);
    CMessageBoxSettingRequester(const CTextString& message, const int32_t& icon, const CTextString& left,
                                CGUICommand* leftCommand, const CTextString& right, CGUICommand* rightCommand,
                                const CTextString& settingLabel, const CTextString& first, const CTextString& second,
                                int32_t current, bool fade);
    CMessageBoxSettingRequester(const CTextString& message, const int32_t& icon, const CTextString& left,
                                CGUICommand* leftCommand, const CTextString& right, CGUICommand* rightCommand,
                                const CTextString& middle, CGUICommand* middleCommand, const CTextString& settingLabel,
                                const CTextString& first, const CTextString& second, int32_t current, bool fade);

    void CreateButtons() override;
    void CreateCommands() override;

private:
    void SetUp(const CTextString& settingLabel, const CTextString& first, const CTextString& second, int32_t current);
    CTextString m_settingLabel;
    CTextString m_firstEntry;
    CTextString m_secondEntry;
    int32_t m_currentEntry = 0;
};

// The wait-for-GPS box's left answer. Its run ends the filler's subscriptions and posts the
// follow-up when a fix was reported, else drops it.
class CWaitForGPSCancelCmd : public CGUICommand, public IWaitForGpsCancel {
public:
    // The follow-up stays the handler's until this runs.
    explicit CWaitForGPSCancelCmd(CGUICommand* followUp) : CGUICommand(0), m_followUp(followUp) {}
    void SetRunFollowUp() override { m_runFollowUp = true; }
    bool GetRunFollowUp() const { return m_runFollowUp; }
    CGUICommand* GetFollowUp() const { return m_followUp; }
    void Do() override;

private:
    CGUICommand* m_followUp;
    bool m_runFollowUp = false;
};

// The wait box's destructor command: when the box closed without its cancel command (the right
// button), it ends the filler and drops the follow-up as the cancel command would, so neither
// outlives the box.
class CWaitForGPSDestructorCommand : public CDestructorCommand {
public:
    using CDestructorCommand::CDestructorCommand;
    void SetWaitBox(CWaitForGPSCancelCmd* cancel, CGUICommand* followUp)
    {
        m_cancel = cancel;
        m_followUp = followUp;
    }
    void SetFiller(CGUICommand* filler) { m_filler = filler; }
    void Do() override;

private:
    CWaitForGPSCancelCmd* m_cancel = nullptr;
    CGUICommand* m_followUp = nullptr;
    CGUICommand* m_filler = nullptr;
};

class CWaitForGPSRequester : public CMessageBoxRequester {
public:
    static constexpr auto kPopupObjectId = ui::ObjectId(599);

    // One button: text 586, icon 2, label 372 (the cancel command), fade, one-shot.
    explicit CWaitForGPSRequester(CGUICommand* followUp);
    // Two buttons: the right one runs its own command.
    CWaitForGPSRequester(CGUICommand* followUp, ui::TextId rightLabel, CGUICommand* rightCommand);
    // The same with the right label as a text, as navigation management hands it over.
    CWaitForGPSRequester(CGUICommand* followUp, const CTextString& rightLabel, CGUICommand* rightCommand);

    // A box already open: shows nothing and drops itself, the follow-up and the right answer.
    void Do() override;
    void CreateCommands() override;

private:
    CGUICommand* m_followUp;
};
