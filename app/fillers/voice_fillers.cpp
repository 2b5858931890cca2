/*
 * Four filler commands ask their data source for a record and turn the answer into one step. Three
 * of them post a voice popup handler command through the general helper; the last writes the
 * record's text into a text field. The work of each Do runs inside RunDo, and a GetData that
 * answers false ends it with no popup step and no text change. The two fillers for match and
 * training results also keep a done flag, so that repeated events lead to one handler command at
 * the most.
 */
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

// Numbers passed to navHandleVoicePopupCmd as its first argument. The record's result chooses
// within a pair: true gives 4 or 9, false gives 3 or 10.
constexpr int32_t kMatchedState = 4;
constexpr int32_t kNotMatchedState = 3;
constexpr int32_t kTrainedState = 9;
constexpr int32_t kNotTrainedState = 10;
constexpr ui::ObjectId kMatchedParent = ui::OBJ_TARGET_SELECTION_ROOT;
constexpr int32_t kTrainState = 2;
constexpr int32_t kInfoState = 1;
constexpr ui::ObjectId kAddressBookParent = ui::OBJ_TARGET_SELECTION_ROOT;

} // namespace

CVoiceCommandMatchedFillerCmd::CVoiceCommandMatchedFillerCmd(
    ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<VoiceMatchData>> formatter)
    : CFillerCmdOf<VoiceMatchData>(targetId, std::move(formatter))
{}

void CVoiceCommandMatchedFillerCmd::Do()
{
    // Every run ends the training popup's subscriptions, this filler's included.
    CGUICommandHandler::GetInstance()->AddCommand(new CUnsubscribeEventsCmd(kTrainingPopup));
    RunDo("CVoiceCommandMatchedFillerCmd", {.needs = DoFrame::kTarget}, [&] {
        if (m_done)
            return;
        // Set before the source is asked, so the first run uses up the only chance: if GetData
        // answers false now, later runs return at the check above and post nothing.
        m_done = true;
        VoiceMatchData record;
        if (!Source() || !Source()->GetData(record))
            return;
        GetGeneralHelper().ExecuteCommand(
            GetAppBuilders().navHandleVoicePopupCmd(record.result ? kMatchedState : kNotMatchedState, kMatchedParent));
    });
}

CVoiceTrainingFinishedFillerCmd::CVoiceTrainingFinishedFillerCmd(
    ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<VoiceMatchData>> formatter, ui::ObjectId parentObjectId)
    : CFillerCmdOf<VoiceMatchData>(targetId, std::move(formatter)), m_parentObjectId(parentObjectId)
{}

void CVoiceTrainingFinishedFillerCmd::Do()
{
    RunDo("CVoiceTrainingFinishedFillerCmd", {.needs = DoFrame::kTarget}, [&] {
        if (m_done)
            return;
        m_done = true;
        VoiceMatchData record;
        if (!Source() || !Source()->GetData(record))
            return;
        // The popup's parent is the one given to the constructor, whereas the matched filler
        // passes a fixed object.
        GetGeneralHelper().ExecuteCommand(GetAppBuilders().navHandleVoicePopupCmd(
            record.result ? kTrainedState : kNotTrainedState, m_parentObjectId));
    });
}

CRecordedVoiceCommandsFillerCmd::CRecordedVoiceCommandsFillerCmd(ui::ObjectId targetId,
                                                                 std::unique_ptr<IFillerDataSource<bool>> formatter)
    : CFillerCmdOf<bool>(targetId, std::move(formatter))
{}

void CRecordedVoiceCommandsFillerCmd::Do()
{
    RunDo("CRecordedVoiceCommandsFillerCmd", {.needs = DoFrame::kNothing}, [&] {
        // Starts as true, so a source that answers true without writing the flag leads to state 2.
        bool recorded = true;
        if (!Source() || !Source()->GetData(recorded))
            return;
        GetGeneralHelper().ExecuteCommand(
            GetAppBuilders().navHandleVoicePopupCmd(recorded ? kTrainState : kInfoState, kAddressBookParent));
    });
}

CVoiceCommandMessageFillerCmd::CVoiceCommandMessageFillerCmd(
    ui::ObjectId targetId, const int32_t& textFieldId, std::unique_ptr<IFillerDataSource<VoiceMatchData>> formatter)
    : CFillerCmdOf<VoiceMatchData>(targetId, std::move(formatter)), m_textFieldId(textFieldId)
{}

void CVoiceCommandMessageFillerCmd::Do()
{
    RunDo("CVoiceCommandMessageFillerCmd", [&] {
        VoiceMatchData record;
        if (!Source()->GetData(record))
            return;
        CGUI* root = CGUI::GetInstance();
        CGUIObject* object = root ? root->GetObjectByID(m_textFieldId) : nullptr;
        // A missing GUI root and an unknown id both leave the object null and are reported as an
        // error; an object of another kind or a field without a label is passed over quietly
        // below.
        if (!object)
            throw CGUITrace::ReportError("ERROR: ",
                                         "CVoiceCommandMessageFillerCmd::Do: the text field pointer is NULL.\n");
        auto* field = dynamic_cast<CGUITextField*>(object);
        if (!field || !field->GetLabel())
            return;
        field->GetLabel()->SetText(record.text);
        // The text went to the label and not through the field, so the field has to be told that
        // its area needs drawing again.
        field->InvalidateArea();
    });
}
