#pragma once
// The commands of the settings dialogs: the fixed entries of the settings menu (command id 57),
// leaving a settings dialog (74), the click of a settings control (23) and the note button of
// a settings option. Interface thread only.
#include <cstdint>

#include "extcomp/gui/core/gui_command.h"
#include "appcore/ui_names.h"
#include "navmgmt/frame/nav_formatter.h"

class CNavSettingsControl;

// The picture of the maker's information popup.
class COemImageIdFormatter : public CNavFormatter {
public:
    static constexpr int32_t kImageId = ui::IMG_MAKER;
    bool GetData(int32_t& imageId)
    {
        imageId = kImageId;
        return true;
    }
};

class CNavHandleSettingsOptionsCmd : public CGUICommand {
public:
    enum Option : int32_t {
        kInformation = 0,
        kPinProtection = 1,
        kCalibrate = 2,
        kConfirmReset = 3,
        kReset = 4,
        kMakerPicture = 5,
        kNone = 6,
    };
    static constexpr ui::ObjectId kContainerId = ui::OBJ_SETTINGS_ROOT;
    static constexpr ui::ObjectId kMakerPictureId = ui::OBJ_MAKER_POPUP;
    static constexpr ui::DialogId kMakerPopupDialog = ui::DLG_MAKER_INFO_POPUP;

    CNavHandleSettingsOptionsCmd() : CGUICommand(0) {}
    explicit CNavHandleSettingsOptionsCmd(int32_t option) : CGUICommand(0), m_option(option) {}

    void ReadFromStream() override;
    void Do() override;
    int32_t GetOption() const { return m_option; }

private:
    int32_t m_option = kNone;
};

// The information box's message (option 0), built from the settings store's texts.
CTextString ComposeSettingsInformation();

class CNavLeaveSettingsCmd : public CGUICommand {
public:
    CNavLeaveSettingsCmd() : CGUICommand(0) {}
    // The follow-up becomes this command's; it is posted on each run, never handed over.
    CNavLeaveSettingsCmd(int32_t option, CGUICommand* followUp);
    // Takes the follow-up out of the command handler.
    ~CNavLeaveSettingsCmd() override;
    CNavLeaveSettingsCmd(const CNavLeaveSettingsCmd&) = delete;
    CNavLeaveSettingsCmd& operator=(const CNavLeaveSettingsCmd&) = delete;

    void ReadFromStream() override;
    // Option 0: a pending recalculation of a planned route is started. Then the follow-up.
    void Do() override;
    CGUICommand* GetFollowUp() const { return m_followUp; }

private:
    int32_t m_option = 1;
    CGUICommand* m_followUp = nullptr;
};

class CNavHandleSettingsControlCommands : public CGUICommand {
public:
    static constexpr ui::DialogId kChoicePopupDialog = ui::DLG_SETTINGS_CHOICE_POPUP;
    static constexpr auto kChoiceControlId = ui::ObjectId(506);

    CNavHandleSettingsControlCommands() : CGUICommand(0) {}
    void SetControl(CNavSettingsControl* control);

    void ReadFromStream() override;
    // Kind 0 opens the choice popup; kinds 1 and 2 take the entry or step the click landed on,
    // else the next one. A control with at most one entry, or none found, is left alone.
    void Do() override;
    ui::ObjectId GetControlId() const { return m_controlId; }

private:
    CNavSettingsControl* m_control = nullptr; // the control owns this command
    ui::ObjectId m_controlId{};
};

class CNavSettingsOptionNoteCmd : public CGUICommand {
public:
    explicit CNavSettingsOptionNoteCmd(int32_t noteTextId) : CGUICommand(0), m_note(noteTextId) {}
    // The note in a message box, and its value to the current settings category.
    void Do() override;
    int32_t GetNote() const { return m_note; }

private:
    int32_t m_note;
};
