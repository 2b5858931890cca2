#include "app/fillers/voice_fillers.h"

#include "app/builders.h"
#include "app/general_helper.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/search/search_control_cmds.h"

namespace {

constexpr int32_t kMatchedState = 4;
constexpr int32_t kNotMatchedState = 3;
constexpr int32_t kTrainedState = 9;
constexpr int32_t kNotTrainedState = 10;
constexpr int32_t kMatchedParent = 14;
constexpr int32_t kTrainState = 2;
constexpr int32_t kInfoState = 1;
constexpr int32_t kAddressBookParent = 14;

} // namespace

CVoiceCommandMatchedFillerCmd::CVoiceCommandMatchedFillerCmd(
    const int32_t& targetId, std::unique_ptr<IFillerDataSource<VoiceMatchData>> formatter)
    : CFillerCmdOf<VoiceMatchData>(targetId, std::move(formatter))
{}

void CVoiceCommandMatchedFillerCmd::Do()
{
    try {
        // Every run ends the training popup's subscriptions, this filler's included.
        CGUICommandHandler::GetInstance()->AddCommand(new CUnsubscribeEventsCmd(kTrainingPopup));
        CFillerCmd::Do();
        if (!GetTarget() || m_done)
            return;
        m_done = true;
        VoiceMatchData record;
        if (!Source() || !Source()->GetData(record))
            return;
        GetGeneralHelper().ExecuteCommand(
            GetAppBuilders().navHandleVoicePopupCmd(record.result ? kMatchedState : kNotMatchedState, kMatchedParent));
    } catch (...) {
        ReportCaught("CVoiceCommandMatchedFillerCmd::Do: Caught an exception.\n");
    }
}

CVoiceTrainingFinishedFillerCmd::CVoiceTrainingFinishedFillerCmd(
    const int32_t& targetId, std::unique_ptr<IFillerDataSource<VoiceMatchData>> formatter, int32_t parentObjectId)
    : CFillerCmdOf<VoiceMatchData>(targetId, std::move(formatter)), m_parentObjectId(parentObjectId)
{}

void CVoiceTrainingFinishedFillerCmd::Do()
{
    try {
        CFillerCmd::Do();
        if (!GetTarget() || m_done)
            return;
        m_done = true;
        VoiceMatchData record;
        if (!Source() || !Source()->GetData(record))
            return;
        GetGeneralHelper().ExecuteCommand(GetAppBuilders().navHandleVoicePopupCmd(
            record.result ? kTrainedState : kNotTrainedState, m_parentObjectId));
    } catch (...) {
        ReportCaught("CVoiceTrainingFinishedFillerCmd::Do: Caught an exception.\n");
    }
}

CRecordedVoiceCommandsFillerCmd::CRecordedVoiceCommandsFillerCmd(int32_t targetId,
                                                                 std::unique_ptr<IFillerDataSource<bool>> formatter)
    : CFillerCmdOf<bool>(targetId, std::move(formatter))
{}

void CRecordedVoiceCommandsFillerCmd::Do()
{
    try {
        CFillerCmd::Do();
        bool recorded = true;
        if (!Source() || !Source()->GetData(recorded))
            return;
        GetGeneralHelper().ExecuteCommand(
            GetAppBuilders().navHandleVoicePopupCmd(recorded ? kTrainState : kInfoState, kAddressBookParent));
    } catch (...) {
        ReportCaught("CRecordedVoiceCommandsFillerCmd::Do: Caught an exception.\n");
    }
}

CVoiceCommandMessageFillerCmd::CVoiceCommandMessageFillerCmd(
    const int32_t& targetId, const int32_t& textFieldId, std::unique_ptr<IFillerDataSource<VoiceMatchData>> formatter)
    : CFillerCmdOf<VoiceMatchData>(targetId, std::move(formatter)), m_textFieldId(textFieldId)
{}

void CVoiceCommandMessageFillerCmd::Do()
{
    try {
        CFillerCmd::Do();
        if (!Source() || !GetTarget())
            return;
        VoiceMatchData record;
        if (!Source()->GetData(record))
            return;
        CGUI* root = CGUI::GetInstance();
        CGUIObject* object = root ? root->GetObjectByID(m_textFieldId) : nullptr;
        if (!object)
            throw CGUITrace::ReportError("ERROR: ", "CVoiceCommandMessageCmd::Do: the text field pointer is NULL.\n");
        auto* field = dynamic_cast<CGUITextField*>(object);
        if (!field || !field->GetLabel())
            return;
        field->GetLabel()->SetText(record.text);
        field->InvalidateArea();
    } catch (...) {
        ReportCaught("CVoiceCommandMessageFillerCmd::Do: Caught an exception.\n");
    }
}
