/*
 * Builds two message boxes on CMessageBoxRequester and the commands that run when they close. The
 * setting box's CreateCommands makes a destructor command, which CreateButtons then gives the
 * loaded control, so on closing the current entry reaches the chosen answer. The GPS box's Do
 * creates the cancel command, lets the base class bring the box up and then subscribes a filler to
 * the status indicators. Its cancel and destructor commands both know the follow-up; the chosen
 * answer decides which one disposes of it. CreateCommands must run before CreateButtons, and the
 * GPS version needs the left command set by Do.
 */
#include "app/commands/setting_requesters.h"

#include <memory>

#include "app/controls/settings_control.h"
#include "appcore/nav_event_hub.h"
#include "appcore/post_command.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"
#include "navmgmt/search/search_control_cmds.h"

namespace {

using appcore::Post;

// Does nothing for a null command or when there is no handler, so callers pass optional commands
// such as a missing right answer without checking them first.
void Remove(CGUICommand* command)
{
    CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
    if (handler && command)
        handler->RemoveCommand(command);
}

constexpr ui::TextId kWaitMessage = ui::TXT_WAITING_FOR_GPS;
constexpr ui::TextId kWaitButton = ui::TXT_CANCEL;
constexpr bool kFade = true;
constexpr bool kNotScrollable = false;
constexpr bool kOneShot = true;

} // namespace

// ---------------------------------------------------------------------------------------------
// CSettingDestructorCommand

void CSettingDestructorCommand::Do()
{
    try {
        // A box that closes with no chosen command reports no entry to anyone and goes straight on
        // to Finish.
        if (CGUICommand* chosen = GetChosenCommand()) {
            if (!IsAnswer(chosen))
                throw CGUITrace::ReportError("ERROR: ", "CSettingDestructorCommand::Do: Unknown command to report "
                                                        "setting state to.\n");
            // Only answers made for it learn the choice; a missing control reports none.
            if (auto* answer = dynamic_cast<ISettingAnswer*>(chosen); answer && m_control)
                answer->SetSettingEntry(m_control->GetCurrentEntry());
        }
        Finish();
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CSettingDestructorCommand::Do: An exception was caught. The command "
                                          "failed.\n");
    }
}

// ---------------------------------------------------------------------------------------------
// CMessageBoxSettingRequester

CMessageBoxSettingRequester::CMessageBoxSettingRequester(const CTextString& message, const int32_t& icon,
                                                         const CTextString& left, CGUICommand* leftCommand,
                                                         const CTextString& settingLabel, const CTextString& first,
                                                         const CTextString& second, int32_t current, bool fade)
    : CMessageBoxRequester(message, icon, left, leftCommand,
                           {.fade = fade, .scrollable = kNotScrollable, .oneShot = kOneShot})
{
    // Runs in the body because the dialog id is a base class member: it can only be replaced once
    // the base constructor is done.
    SetUp(settingLabel, first, second, current);
}

CMessageBoxSettingRequester::CMessageBoxSettingRequester(const CTextString& message, const int32_t& icon,
                                                         const CTextString& left, CGUICommand* leftCommand,
                                                         const CTextString& right, CGUICommand* rightCommand,
                                                         const CTextString& settingLabel, const CTextString& first,
                                                         const CTextString& second, int32_t current, bool fade)
    : CMessageBoxRequester(message, icon, left, leftCommand, right, rightCommand,
                           {.fade = fade, .scrollable = kNotScrollable, .oneShot = kOneShot})
{
    SetUp(settingLabel, first, second, current);
}

CMessageBoxSettingRequester::CMessageBoxSettingRequester(const CTextString& message, const int32_t& icon,
                                                         const CTextString& left, CGUICommand* leftCommand,
                                                         const CTextString& right, CGUICommand* rightCommand,
                                                         const CTextString& middle, CGUICommand* middleCommand,
                                                         const CTextString& settingLabel, const CTextString& first,
                                                         const CTextString& second, int32_t current, bool fade)
    : CMessageBoxRequester(message, icon, left, leftCommand, right, rightCommand, middle, middleCommand,
                           {.fade = fade, .scrollable = kNotScrollable, .oneShot = kOneShot})
{
    SetUp(settingLabel, first, second, current);
}

// Only stores the values. The control they are meant for does not exist until CreateButtons loads
// it, so nothing is shown or checked here.
void CMessageBoxSettingRequester::SetUp(const CTextString& settingLabel, const CTextString& first,
                                        const CTextString& second, int32_t current)
{
    m_popupDialog = kSettingMessageBoxDialog;
    m_settingLabel = settingLabel;
    m_firstEntry = first;
    m_secondEntry = second;
    // An index into the two entries in the order they are added: 0 is the first, 1 the second.
    m_currentEntry = current;
}

// The three commands refer to each other, so the order is fixed: the destructor command takes the
// open animation, the close animation takes the destructor command, and the setter at the end
// closes the circle.
void CMessageBoxSettingRequester::CreateCommands()
{
    CRequesterBuilders& builders = GetRequesterBuilders();
    m_openAnimation = builders.navOpenAnimatePopupCommand(m_popup, m_fadeRectangleId, nullptr, true, 0);
    // Has to be a CSettingDestructorCommand: CreateButtons casts m_destructor to that type without
    // a check.
    m_destructor = new CSettingDestructorCommand(m_openAnimation, nullptr, m_leftCommand, m_rightCommand,
                                                 m_middleCommand, m_popup, this, m_keep);
    m_closeAnimation = builders.navCloseAnimatePopupCommand(m_popup, m_fadeRectangleId, ui::ObjectId{}, m_destructor);
    m_destructor->SetCloseAnimationCommand(m_closeAnimation);
}

// Adds the setting control to the popup after the ordinary buttons. Needs m_popup, and the
// destructor command that CreateCommands has made.
void CMessageBoxSettingRequester::CreateButtons()
{
    CMessageBoxRequester::CreateButtons();
    CGUIObject* loaded = LoadDialog(kSettingControlDialog, "CMessageBoxSettingRequester::Do: The file name or path "
                                                           "of the setting control is wrong?\n");
    // The cast gives null both for a load that returned nothing and for an object of another type.
    // Deleting null is harmless, so one branch covers both.
    auto* control = dynamic_cast<CNavSettingsControl*>(loaded);
    if (!control) {
        delete loaded;
        throw CGUITrace::ReportError("ERROR: ", "CMessageBoxSettingRequester::Do: The file name or path of the "
                                                "setting control is wrong?\n");
    }
    control->SetParent(m_popup);
    // The destructor command learns of the control here, since it was built before the control was
    // loaded. Without this call the chosen answer would not be told any entry.
    static_cast<CSettingDestructorCommand*>(m_destructor)->SetSettingsControl(control);
    control->AddEntry(m_firstEntry, false, 0);
    control->AddEntry(m_secondEntry, false, 0);
    // Comes after both AddEntry calls, so that the index refers to an entry that is there: with
    // m_currentEntry 1 the box opens on m_secondEntry.
    control->SetCurrentEntry(m_currentEntry);
    control->UpdateEntries();
    if (CGUIText* label = control->GetLabel())
        label->SetText(m_settingLabel);
    // Last: without its command the control still shows and keeps the choice.
    control->SetCommand(GetRequesterBuilders().navHandleSettingsControlCommands(control, control->GetID()));
}

// ---------------------------------------------------------------------------------------------
// CWaitForGPSCancelCmd

void CWaitForGPSCancelCmd::Do()
{
    try {
        // Ends the subscriptions by object id, so this command does not have to know the filler
        // itself.
        Post(new CUnsubscribeEventsCmd(CWaitForGPSRequester::kPopupObjectId));
        // The member is cleared before the pointer is handed on, so this command keeps no
        // reference to a follow-up that may be deleted after its run.
        CGUICommand* followUp = m_followUp;
        m_followUp = nullptr;
        // Posted to run once: nothing else would delete it after its run.
        if (m_runFollowUp)
            Post(followUp);
        // Reached on both paths. After a reported fix the follow-up has just been posted and this
        // arranges its deletion; when the user gave up, it is dropped without having been posted.
        Remove(followUp);
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CWaitForGPSCancelCmd::Do: An exception was caught. The command failed.\n");
    }
}

// ---------------------------------------------------------------------------------------------
// CWaitForGPSDestructorCommand

void CWaitForGPSDestructorCommand::Do()
{
    try {
        // The filler holds the cancel command, which goes with this run: it leaves the hub now,
        // before a GPS event or a next box with the same object id could post it.
        if (std::shared_ptr<CNavEventHub> hub = CNavEventHub::Instance(); hub && m_filler)
            hub->UnsubscribeCommand(HubEvent::Every, m_filler);
        // If the cancel command was the answer, it deals with the follow-up itself, and removing
        // it here as well would interfere with one it may have posted. With any other answer, or
        // none, nobody else drops it. A null m_cancel means SetWaitBox was not called or this has
        // run before.
        if (m_cancel && GetChosenCommand() != m_cancel)
            Remove(m_followUp);
        // Forgets all three before finishing, so that another run would neither unsubscribe nor
        // remove anything a second time.
        m_cancel = nullptr;
        m_filler = nullptr;
        m_followUp = nullptr;
        Finish();
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CDestructorCommand::Do: An exception was caught. The command failed.\n");
    }
}

// ---------------------------------------------------------------------------------------------
// CWaitForGPSRequester

CWaitForGPSRequester::CWaitForGPSRequester(CGUICommand* followUp)
    : CMessageBoxRequester(kWaitMessage, MessageBoxIcon::kInformation, kWaitButton, nullptr,
                           {.fade = kFade, .scrollable = kNotScrollable, .oneShot = kOneShot}),
      m_followUp(followUp)
{
    // The fixed id is what Do searches for to detect an open box, and what the subscription and
    // its removal are keyed on.
    m_popupObjectId = kPopupObjectId;
}

CWaitForGPSRequester::CWaitForGPSRequester(CGUICommand* followUp, ui::TextId rightLabel, CGUICommand* rightCommand)
    : CMessageBoxRequester(kWaitMessage, MessageBoxIcon::kInformation, kWaitButton, nullptr, rightLabel, rightCommand,
                           {.fade = kFade, .scrollable = kNotScrollable, .oneShot = kOneShot}),
      m_followUp(followUp)
{
    m_popupObjectId = kPopupObjectId;
}

// Delegates with an empty text id to get the common set-up, including the popup object id, and
// then replaces the right label by the given text.
CWaitForGPSRequester::CWaitForGPSRequester(CGUICommand* followUp, const CTextString& rightLabel,
                                           CGUICommand* rightCommand)
    : CWaitForGPSRequester(followUp, ui::TextId{}, rightCommand)
{
    // Set in the body, as a delegating constructor cannot initialise members of its own.
    m_rightLabel = std::make_unique<CRequesterText>();
    m_rightLabel->text = rightLabel;
}

// The same circular wiring as in the setting box, with a destructor command that also knows the
// cancel command and the follow-up.
void CWaitForGPSRequester::CreateCommands()
{
    CRequesterBuilders& builders = GetRequesterBuilders();
    m_openAnimation = builders.navOpenAnimatePopupCommand(m_popup, m_fadeRectangleId, nullptr, true, 0);
    auto* destructor = new CWaitForGPSDestructorCommand(m_openAnimation, nullptr, m_leftCommand, m_rightCommand,
                                                        m_middleCommand, m_popup, this, m_keep);
    // The cast relies on Do having put a CWaitForGPSCancelCmd into m_leftCommand; the constructors
    // leave that command null.
    destructor->SetWaitBox(static_cast<CWaitForGPSCancelCmd*>(m_leftCommand), m_followUp);
    m_destructor = destructor;
    m_closeAnimation = builders.navCloseAnimatePopupCommand(m_popup, m_fadeRectangleId, ui::ObjectId{}, m_destructor);
    m_destructor->SetCloseAnimationCommand(m_closeAnimation);
}

// Refuses a second box while one is open; otherwise opens the box first and starts watching for a
// fix afterwards.
void CWaitForGPSRequester::Do()
{
    CGUI* root = CGUI::GetInstance();
    // The object id serves as the lock: if a second requester runs while object 599 is in the GUI,
    // it takes this branch and shows nothing.
    if (root && root->GetObjectByID(kPopupObjectId)) {
        // It will never be shown: nothing it was given may run.
        Remove(m_followUp);
        Remove(m_rightCommand);
        m_followUp = m_rightCommand = nullptr;
        // The requester gives itself up here, so the return follows at once and no member is used
        // after it.
        Remove(this);
        return;
    }
    // Made only now, so a refused requester has no cancel command to clean up. It must be in
    // m_leftCommand before the base Do, because CreateCommands reads it from there.
    auto* cancel = new CWaitForGPSCancelCmd(m_followUp);
    m_leftCommand = cancel;
    // The message box's Do removes this requester after this run; its members stay usable.
    CMessageBoxRequester::Do();
    // Gives null also when m_destructor was never set, so the test below covers a box that failed
    // before its commands were made.
    auto* destructor = dynamic_cast<CWaitForGPSDestructorCommand*>(m_destructor);
    if (!destructor || !m_popup) {
        // The box did not come up: the follow-up stays as undone as the box.
        return;
    }
    try {
        // The unique_ptr keeps the formatter until the builder has returned. If the builder
        // throws, the formatter is freed here; after a normal return it is released to the filler.
        auto formatter = std::make_unique<CGPSIndicatorFormatter>();
        CGUICommand* filler = GetRequesterBuilders().waitForGPSFillerCmd(kPopupObjectId, formatter.get(), cancel);
        (void)formatter.release();
        // Done before the subscription is posted, so the destructor command already knows which
        // filler to take out of the hub when the box closes.
        destructor->SetFiller(filler);
        Post(new CSubscribeEventCmd(HubEvent::StatusIndicators, filler, kPopupObjectId));
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CWaitForGPSRequester::Do: An exception was caught. The command failed.\n");
    }
}
