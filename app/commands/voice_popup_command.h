#pragma once
// The voice command popups' handler (command id 16): a small state machine over the training
// popup (dialog 27), the name-recognised popup (28), the information popup (29) and the message
// popup (30). Each state is one step; the buttons and fillers of a step carry the command of
// the next. Every popup of a run fades on rectangle 2 when the parent is the address book list
// (137) or object 14, else on none.
//
// This build has no voice recogniser: both formatters answer false, so the fillers never post
// the recognition's states (3, 4, 9, 10) and the flow stops at the training popup. Interface
// thread only.
#include <cstdint>

#include "app/fillers/voice_fillers.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_command.h"
#include "navmgmt/frame/nav_formatter.h"

// What the recorded voice commands filler asks: whether the recogniser holds recorded ones.
class CVoiceResultFormatter : public CNavFormatter, public IFillerDataSource<bool> {
public:
    bool GetData(bool& recorded) override;
};

// Whether a spoken name matched or a training succeeded, and the recogniser's text.
class CVoiceMatchFormatter : public CNavFormatter, public IFillerDataSource<VoiceMatchData> {
public:
    bool GetData(VoiceMatchData& record) override;
};

class CNavHandleVoicePopupCmd : public CGUICommand {
public:
    static constexpr int32_t kCommandId = 16;
    static constexpr ui::DialogId kTrainingPopup = ui::DLG_VOICE_TRAINING_POPUP;
    static constexpr ui::DialogId kRecognisedPopup = ui::DLG_VOICE_RECORD_POPUP;
    static constexpr ui::DialogId kInfoPopup = ui::DLG_VOICE_INFO_POPUP;
    static constexpr ui::DialogId kMessagePopup = ui::DLG_VOICE_MATCH_POPUP;

    // The stream form: state 0, parent 0.
    CNavHandleVoicePopupCmd();
    CNavHandleVoicePopupCmd(int32_t state, ui::ObjectId parentObjectId);

    // Class version, state, parent object id.
    void ReadFromStream() override;
    void Do() override;

    int32_t GetState() const { return m_state; }
    ui::ObjectId GetParentObjectId() const { return m_parentObjectId; }
    // The fade rectangle of every popup of the run.
    ui::ObjectId GetFadeRectangle() const;

private:
    // Loads the popup under the parent, modal, without keyboard; the follow-up passes on.
    CGUICommand* Load(ui::DialogId dialog, CGUICommand* followUp) const;
    CGUICommand* Close(ui::DialogId dialog, CGUICommand* followUp) const;
    void SetUpMessagePopup(int32_t repeatState, bool cancelFlag);
    void SetUpRecognisedPopup();
    void StartNavigation();

    int32_t m_state = 0;
    ui::ObjectId m_parentObjectId{};
};

// The handler's stream slot (16) and the application's builder for code (state, parent).
void InstallVoicePopupCommandBuilders();
void UninstallVoicePopupCommandBuilders();
