#pragma once
// The voice command popups' fillers: the training popup (object 359) learns whether a spoken
// name matched or a training succeeded and posts the voice popup handler's next step; the
// message and name-recognised popups get the recogniser's text. The system's data source
// answers false, so in practice they change nothing. Interface thread only.
#include <cstdint>
#include <memory>

#include "app/fillers/filler_cmd.h"
#include "appcore/ui_names.h"
#include "base/text_string.h"

struct VoiceMatchData {
    bool result = false; // matched, or the training succeeded
    CTextString text;
};

class CVoiceCommandMatchedFillerCmd : public CFillerCmdOf<VoiceMatchData> {
public:
    static constexpr ui::ObjectId kTrainingPopup = ui::OBJ_VOICE_TRAINING_POPUP;

    CVoiceCommandMatchedFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<VoiceMatchData>> formatter);
    void Do() override;

private:
    bool m_done = false; // acts once, although it stays subscribed
};

class CVoiceTrainingFinishedFillerCmd : public CFillerCmdOf<VoiceMatchData> {
public:
    CVoiceTrainingFinishedFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<VoiceMatchData>> formatter,
                                    ui::ObjectId parentObjectId);
    void Do() override;

private:
    bool m_done = false; // acts once, although it stays subscribed
    ui::ObjectId m_parentObjectId;
};

// The address book's voice command button (target 21, not used): trains a new voice command
// (handler state 2) when the recogniser has recorded ones, else shows the information popup
// (state 1). The record is the flag, set before GetData.
class CRecordedVoiceCommandsFillerCmd : public CFillerCmdOf<bool> {
public:
    CRecordedVoiceCommandsFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<bool>> formatter);
    void Do() override;
};

class CVoiceCommandMessageFillerCmd : public CFillerCmdOf<VoiceMatchData> {
public:
    CVoiceCommandMessageFillerCmd(ui::ObjectId targetId, const int32_t& textFieldId,
                                  std::unique_ptr<IFillerDataSource<VoiceMatchData>> formatter);
    void Do() override;

private:
    int32_t m_textFieldId;
};
