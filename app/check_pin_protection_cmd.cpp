/*
 * Asks for the stored PIN by posting a command chosen from what is on screen. With a PIN set, Do
 * starts the wait animation, looks up the topmost object and both popups, then builds the commands
 * from the inside out: the unlock handler goes into the popup command, which may go into a destroy
 * command. The nested try blocks give back what a failed builder did not take over.
 */
#include "app/check_pin_protection_cmd.h"

#include "app/builders.h"
#include "app/controls/picture_animator.h"
#include "app/dialog_table.h"
#include "app/general_helper.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/device/pin_protection.h"
#include "platform/clock.h"

namespace {

constexpr ui::ObjectId kFadeRectangle = ui::OBJ_FADE_RECTANGLE;
constexpr int32_t kHandlerUnlock = 0;

CGUIObject* RootObject(int32_t id)
{
    CGUI* root = CGUI::GetInstance();
    return root ? root->GetObjectByID(id) : nullptr;
}

bool DialogShown(int32_t dialog)
{
    // A nonzero handle is not enough: the root must also hold an object under it for the dialog to
    // count as shown.
    const int32_t handle = GetDialogTable().GetDialogObjectHandle(dialog);
    return handle != 0 && RootObject(handle) != nullptr;
}

CNavPictureAnimator* WaitAnimation()
{
    return dynamic_cast<CNavPictureAnimator*>(RootObject(CNavPictureAnimator::kWaitAnimation));
}

// An unposted command goes back to the handler, which deletes it with what it took over.
void Discard(CGUICommand* command)
{
    if (!command)
        return;
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->RemoveCommand(command);
}

} // namespace

CNavCheckPinProtectionCmd::CNavCheckPinProtectionCmd() : CGUICommand(0) {}

void CNavCheckPinProtectionCmd::Do()
{
    bool isSet = false;
    // An unreadable flash counts as no PIN.
    if (!CPinProtection().IsPinSet(&isSet) || !isSet)
        return;
    try {
        if (CNavPictureAnimator* animation = WaitAnimation())
            animation->StartAnimation(true);
        CGUI* root = CGUI::GetInstance();
        const uint32_t count = root ? root->GetNumberOfObjects() : 0;
        CGUIObject* top = count > 0 ? root->GetObjectByIndex(count - 1) : nullptr;
        // With an empty root there is no top object, and the popup command gets a
        // value-initialised ID.
        const ui::ObjectId topId = top ? ui::IdOf(*top) : ui::ObjectId{};
        const bool newPinShown = DialogShown(kNewPinPopup);
        const bool entryShown = DialogShown(kEntryPopup);

        CAppBuilders& builders = GetAppBuilders();
        CGUICommand* handler = builders.navHandlePinProtectionPopupCmd(kEntryPopup, kHandlerUnlock);
        CGUICommand* popup = nullptr;
        try {
            popup = builders.navLoadPopupCmdSetUp(
                kEntryPopup, topId, kFadeRectangle, handler,
                {.loadKeyboard = true, .stopWaitCursor = true, .popUpDiaIsParent = true}, true, false);
        } catch (...) {
            // No popup command exists to own the handler command, so it is given back here.
            Discard(handler);
            throw;
        }

        CGUICommand* chosen = popup;
        if (newPinShown) {
            try {
                // The popup command travels inside the destroy command, so one post covers both.
                // This case is tested first and wins when both popups are up.
                chosen = builders.navDestroyPopupCmd(kNewPinPopup, kFadeRectangle, true, popup);
            } catch (...) {
                Discard(popup);
                throw;
            }
        } else if (entryShown) {
            // Discarding the popup command takes the handler command inside it along, so a fresh
            // one is built below if the start is done; otherwise chosen stays null.
            Discard(popup);
            chosen = nullptr;
            // Before the start has run, the popup on screen is the start's own: it asks already.
            if (GetGeneralHelper().IsStartDone())
                chosen = builders.navHandlePinProtectionPopupCmd(kEntryPopup, kHandlerUnlock);
            else if (CNavPictureAnimator* animation = WaitAnimation())
                animation->StopAnimation(true);
        }
        GetGeneralHelper().ExecuteCommand(chosen);
    } catch (...) {
        // The exception stops here, so the settle wait below follows a failed request too.
        CGUITrace::ReportError("ERROR: ", "CNavCheckPinProtectionCmd::Do: Caught an exception.\n");
    }
    // The interface thread pauses while the popup comes up; tests drive the platform's clock.
    plat::Sleep(kSettleTime);
}
