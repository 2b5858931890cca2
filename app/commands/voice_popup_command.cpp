/*
 * Runs the voice popups as a chain of small commands, each carrying out one state and then ending.
 * The next state travels inside a popup's follow-up, a button's command or a filler, together with
 * the parent id, so no object outlives the steps to remember the progress. Load and Close build
 * the popup commands without running them, which lets Do nest them into sequences. The set-up
 * states look up buttons by id and therefore have to run after their popup is loaded. A failure in
 * a step is caught in Do and reported with the state number.
 */
#include "app/commands/voice_popup_command.h"

#include <memory>

#include "app/builders.h"
#include "app/commands/destroy_popup_cmd.h"
#include "app/commands/kept_object.h"
#include "app/commands/load_popup_cmd.h"
#include "app/commands/switch_dialog_command.h"
#include "app/controls/countdown.h"
#include "app/general_helper.h"
#include "appcore/hub_event.h"
#include "appcore/post_command.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/map/map_popup_formatters.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"
#include "navmgmt/route/favorite_cmds.h"

namespace {

constexpr ui::ObjectId kAddressBookList = ui::OBJ_ADDRESS_BOOK_ROOT;
constexpr ui::ObjectId kFadingParent = ui::OBJ_TARGET_SELECTION_ROOT;
constexpr ui::ObjectId kFadeRectangle = ui::OBJ_FADE_RECTANGLE;
constexpr auto kRecordedCommandsList = ui::ObjectId(21);
constexpr auto kTrainingText = ui::ObjectId(359);
// The ids of the buttons, texts and countdown have to match the objects in the popups' dialogs, as
// they are looked up by number at run time.
constexpr auto kRepeatButton = ui::ObjectId(354);
constexpr auto kMessageCancelButton = ui::ObjectId(355);
constexpr ui::ObjectId kStartNavigationButton{514};
constexpr auto kRecognisedCancelButton = ui::ObjectId(363);
constexpr auto kCountdown = ui::ObjectId(358);
// The message filler's target and text field: the message popup's, the recognised popup's.
constexpr auto kMessageTarget = ui::ObjectId(360);
constexpr auto kMessageField = ui::ObjectId(356);
constexpr auto kRecognisedTarget = ui::ObjectId(361);
constexpr auto kRecognisedField = ui::ObjectId(357);
// The switch to the map that starts navigation.
constexpr ui::DialogId kSourceDialog = ui::DLG_TARGET_SELECTION;
constexpr ui::DialogId kMapDialog = ui::DLG_MAP;

// The numbers arrive as plain integers from dialog streams and from the builder's callers, so
// renumbering an entry would change what those start.
enum State : int32_t {
    kListRecorded = 0,
    kShowInfo = 1,
    kTrain = 2,
    kNotMatched = 3,
    kMatched = 4,
    kSetUpMessage = 5,
    kSetUpRecognised = 6,
    kStartNavigation = 7,
    kTrainName = 8,
    kTrained = 9,
    kNotTrained = 10,
    kSetUpMessageAfterTraining = 11,
    kStartPressed = 12,
};

using appcore::Post;

// Popup, flag, dialog switch and follow-on state commands take this way through the general
// helper; the fillers and event subscriptions go through Post.
void PostOnce(CGUICommand* command)
{
    GetGeneralHelper().ExecuteCommand(command);
}

// The result is not null: a missing object and an object that is not a button both throw, and Do
// catches it.
CGUIButton* NeedButton(int32_t id, const char* missingText)
{
    auto* button = dynamic_cast<CGUIButton*>(FindRootObject(id));
    if (!button)
        throw CGUITrace::ReportError("ERROR: ", CTextString(missingText));
    return button;
}

} // namespace

// The argument stays as the caller set it, so the false result has to be checked before the value
// is used.
bool CVoiceResultFormatter::GetData(bool& /*recorded*/)
{
    return false;
}

bool CVoiceMatchFormatter::GetData(VoiceMatchData& /*record*/)
{
    return false;
}

CNavHandleVoicePopupCmd::CNavHandleVoicePopupCmd() : CGUICommand(0) {}

CNavHandleVoicePopupCmd::CNavHandleVoicePopupCmd(int32_t state, ui::ObjectId parentObjectId)
    : CGUICommand(0), m_state(state), m_parentObjectId(parentObjectId)
{}

void CNavHandleVoicePopupCmd::ReadFromStream()
{
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", "CNavHandleVoicePopupCmd::ReadFromStream: Incompatible class "
                                                "version!             Current version is 1, read version is " +
                                                    CTextString(version) + ".\n");
    // The state is not range checked here; an unknown number reaches the default case of Do and
    // has no effect.
    m_state = CurrentStreamReader->ReadInt("State");
    m_parentObjectId = ui::ReadObjectId("ParentObjectID");
}

ui::ObjectId CNavHandleVoicePopupCmd::GetFadeRectangle() const
{
    // Load and Close both ask here, so a popup is closed with the same rectangle it was loaded
    // with as long as the parent id is handed on unchanged. Id 0 stands for no rectangle.
    return m_parentObjectId == kAddressBookList || m_parentObjectId == kFadingParent ? kFadeRectangle : ui::ObjectId{};
}

// Builds the command without running it; the caller either posts it or nests it as the follow-up
// of another. A null follow-up ends the chain.
CGUICommand* CNavHandleVoicePopupCmd::Load(ui::DialogId dialog, CGUICommand* followUp) const
{
    auto* load = new CNavLoadPopupCmd(dialog, m_parentObjectId, GetFadeRectangle(), followUp, {});
    load->SetModalDialog(true);
    return load;
}

// Like Load, this gives back a command that has yet to be run, so it can also be stored in a
// button.
CGUICommand* CNavHandleVoicePopupCmd::Close(ui::DialogId dialog, CGUICommand* followUp) const
{
    const bool destroyKeyboard = false;
    return new CNavDestroyPopupCmd(dialog, GetFadeRectangle(), destroyKeyboard, followUp);
}

void CNavHandleVoicePopupCmd::Do()
{
    try {
        switch (m_state) {
        case kListRecorded:
            // The filler takes ownership of the formatter, here and in the other states.
            Post(new CRecordedVoiceCommandsFillerCmd(kRecordedCommandsList, std::make_unique<CVoiceResultFormatter>()));
            break;
        case kShowInfo:
            PostOnce(Load(kInfoPopup, nullptr));
            break;
        case kTrain: {
            // The popup load is issued before the subscription, which refers to the training text
            // by id. The flag is false here and true for the name training of state 8.
            PostOnce(Load(kTrainingPopup, new CVoicePopupCmd(false)));
            const ui::ObjectId target = kTrainingText;
            Post(new CSubscribeEventCmd(
                HubEvent::VoiceRecognition,
                new CVoiceCommandMatchedFillerCmd(target, std::make_unique<CVoiceMatchFormatter>()), kTrainingText));
            break;
        }
        case kNotMatched:
            // Read from the outside in: popup 27 closes, its follow-up loads popup 30, and the
            // follow-up of that load is this handler in state 5. The set-up comes last because it
            // needs the buttons of the loaded popup.
            PostOnce(Close(kTrainingPopup,
                           Load(kMessagePopup, new CNavHandleVoicePopupCmd(kSetUpMessage, m_parentObjectId))));
            break;
        case kMatched:
            // The same chain as for state 3, but through popup 28 to state 6.
            PostOnce(Close(kTrainingPopup,
                           Load(kRecognisedPopup, new CNavHandleVoicePopupCmd(kSetUpRecognised, m_parentObjectId))));
            break;
        case kSetUpMessage:
            SetUpMessagePopup(kTrain, true);
            break;
        case kSetUpRecognised:
            SetUpRecognisedPopup();
            break;
        case kStartNavigation:
            StartNavigation();
            break;
        case kTrainName: {
            PostOnce(Load(kTrainingPopup, new CVoicePopupCmd(true)));
            const ui::ObjectId target = kTrainingText;
            // Differs from state 2 in the filler, which also receives the parent id of the run.
            Post(new CSubscribeEventCmd(
                HubEvent::VoiceRecognition,
                new CVoiceTrainingFinishedFillerCmd(target, std::make_unique<CVoiceMatchFormatter>(), m_parentObjectId),
                kTrainingText));
            break;
        }
        case kTrained:
            PostOnce(Close(kTrainingPopup, nullptr));
            PostOnce(new CFlagCmd(false));
            break;
        case kNotTrained:
            // Ends in state 11 instead of 5, so that the repeat button leads back to name training
            // and not to command recognition.
            PostOnce(Close(kTrainingPopup, Load(kMessagePopup, new CNavHandleVoicePopupCmd(kSetUpMessageAfterTraining,
                                                                                           m_parentObjectId))));
            break;
        case kSetUpMessageAfterTraining:
            SetUpMessagePopup(kTrainName, false);
            break;
        case kStartPressed:
            // The countdown is stopped before navigation starts, so it does not run on beside it.
            // A missing countdown is accepted here, while SetUpRecognisedPopup treats it as an
            // error.
            if (auto* countdown = dynamic_cast<CNavCountdown*>(FindRootObject(kCountdown)))
                countdown->Stop();
            // The parent passed here has no effect on the next step, since state 7 does not read
            // it.
            PostOnce(new CNavHandleVoicePopupCmd(kStartNavigation, kFadingParent));
            break;
        default:
            break;
        }
    } catch (...) {
        // A step that throws is marked finished; commands it had already posted are not taken
        // back.
        SetFinished(true);
        CGUITrace::ReportError("ERROR: ", "CNavHandleVoicePopupCmd::Do: An Exception happened by handling the command "
                                          "with ID (" +
                                              CTextString(m_state) + ") .\n");
    }
}

// Serves both failure messages: state 5 passes 2 and true, state 11 passes 8 and false. The repeat
// button closes popup 30 and re-enters the handler in repeatState.
void CNavHandleVoicePopupCmd::SetUpMessagePopup(int32_t repeatState, bool cancelFlag)
{
    const ui::ObjectId target = kMessageTarget, field = kMessageField;
    Post(new CVoiceCommandMessageFillerCmd(target, field, std::make_unique<CVoiceMatchFormatter>()));
    CGUIButton* repeat = NeedButton(
        kRepeatButton, "CNavHandleVoicePopupCmd::Do: The pointer of repeat button in the popup does not exist.\n");
    // The whole chain is built now but runs when the button is pressed, and it carries the parent
    // id of this run.
    repeat->SetCommand(Close(kMessagePopup, new CNavHandleVoicePopupCmd(repeatState, m_parentObjectId)));
    CGUIButton* cancel =
        NeedButton(kMessageCancelButton,
                   "CNavHandleVoicePopupCmd::Do: The pointer of the cancel button in the popup does not exist.\n");
    // After a failed recognition the cancel hands on a flag; after a failed training nothing.
    cancel->SetCommand(Close(kMessagePopup, cancelFlag ? new CFlagCmd(false) : nullptr));
}

void CNavHandleVoicePopupCmd::SetUpRecognisedPopup()
{
    const ui::ObjectId target = kRecognisedTarget, field = kRecognisedField;
    Post(new CVoiceCommandMessageFillerCmd(target, field, std::make_unique<CVoiceMatchFormatter>()));
    CGUIButton* start = NeedButton(
        kStartNavigationButton,
        "CNavHandleVoicePopupCmd::Do: The pointer of start navigation button in the popup does not exist.\n");
    // The button leads to state 12 rather than directly to 7, because 12 stops the countdown
    // first.
    start->SetCommand(new CNavHandleVoicePopupCmd(kStartPressed, m_parentObjectId));
    CGUIButton* cancel = NeedButton(kRecognisedCancelButton, "CNavHandleVoicePopupCmd::Do: The pointer of the cancel "
                                                             "button in the voice matched popup does not exist.\n");
    cancel->SetCommand(Close(kRecognisedPopup, new CFlagCmd(false)));
    // The timer starts as the last step, after both buttons have their commands. If a button is
    // missing, the throw comes earlier and no countdown begins.
    auto* countdown = dynamic_cast<CNavCountdown*>(FindRootObject(kCountdown));
    if (!countdown)
        throw CGUITrace::ReportError(
            "ERROR: ",
            "CNavHandleVoicePopupCmd::Do: The countdown object in the voice matched popup does not exist.\n");
    countdown->StartOneSecondTimer();
}

void CNavHandleVoicePopupCmd::StartNavigation()
{
    // The flag command is issued before the dialog switch, so it goes ahead of the change to the
    // map.
    PostOnce(new CFlagCmd(false));
    const bool check = true;
    PostOnce(new CNavSwitchDialogCommand(kSourceDialog, kMapDialog, kStartNavigationButton, nullptr, check));
}

void InstallVoicePopupCommandBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    // Two ways to create the handler: the stream slot makes one in state 0 whose values
    // ReadFromStream then sets, the other takes state and parent directly.
    builders.streamed.navHandleVoicePopupCmd.Install([] { return new CNavHandleVoicePopupCmd(); });
    builders.navHandleVoicePopupCmd.Install(
        [](int32_t state, ui::ObjectId parent) -> CGUICommand* { return new CNavHandleVoicePopupCmd(state, parent); });
}

void UninstallVoicePopupCommandBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    // Both slots have to be emptied, matching the two installs above.
    builders.streamed.navHandleVoicePopupCmd.Install({});
    builders.navHandleVoicePopupCmd.Install({});
}
