/*
 * Runs the opening and closing of an animated popup as commands whose Do is called repeatedly
 * until they set themselves finished. The first pass blocks input and starts the animation; a
 * later pass, once the popup reports its end state, settles focus, posts the follow-up command and
 * deals with the block. The two commands share state through the popup itself: opening stores the
 * opener's focus ID and the fade rectangle's draw index there, and closing reads both back. A
 * failure in either ends the command and lifts a block it still holds.
 */
#include "app/commands/animate_popup_commands.h"

#include "app/controls/animated_popup.h"
#include "app/controls/fade_rectangle.h"
#include "app/general_helper.h"
#include "appcore/nav_unblock_input_cmd.h"
#include "appcore/post_command.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// The object id of the fade rectangle of the root dialog, which a closing popup puts back
// under the popup below it.
constexpr ui::ObjectId kRootFadeRectangleId = ui::OBJ_FADE_RECTANGLE;

CGUIObject* FindObject(int32_t id)
{
    // ID 0 stands for no object and is not looked up.
    CGUI* root = CGUI::GetInstance();
    return root && id != 0 ? root->GetObjectByID(id) : nullptr;
}

// A missing rectangle is reported and the animation goes on without fading.
CNavFadeRectangle* FindFadeRectangle(int32_t id, const char* missingText)
{
    if (id == 0)
        return nullptr;
    // An object of another class under this ID counts as missing and is reported; ID 0 asks for no
    // fading and returned silently above.
    auto* rectangle = dynamic_cast<CNavFadeRectangle*>(FindObject(id));
    if (!rectangle)
        CGUITrace::ReportError("ERROR: ", CTextString(missingText));
    return rectangle;
}

void SetInputBlock(bool blocked)
{
    if (CGUIEventHandler* events = CGUIEventHandler::GetInstance())
        events->SetInputLock(blocked);
}

void PostUnblockOnce()
{
    GetGeneralHelper().ExecuteCommand(new CNavUnblockInputCmd());
}

using appcore::Post;

void RememberOpenerFocus(CNavAnimatedPopup& popup)
{
    CGUIEventHandler* events = CGUIEventHandler::GetInstance();
    CGUIObject* focused = events ? events->GetFocusedObject() : nullptr;
    // Focus already inside the popup is no opener, so 0 is stored and closing falls back to the
    // first focusable object.
    popup.SetOpenerFocusId(focused && !focused->IsDescendantOf(&popup) ? focused->GetID() : 0);
}

// The root's first focusable object is often a search list, whose focus starts a new search
// over what the user had chosen: the focus goes back where it was while that still takes it.
bool GiveFocusBackToOpener(CNavAnimatedPopup& popup)
{
    CGUIObject* opener = FindObject(popup.GetOpenerFocusId());
    // The opener was stored as an ID, not a pointer, so it may have gone or stopped taking focus
    // since the popup opened; false lets the caller choose another target.
    if (!opener || opener->IsDescendantOf(&popup) || !opener->IsFocusable() || !opener->IsReachable())
        return false;
    return opener->SetFocus();
}

void Release(CGUICommand* command)
{
    if (!command)
        return;
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->RemoveCommand(command);
}

} // namespace

// Refers to the popup in one of two ways: by ID, looked up anew at each Find, or, for a popup
// without an ID, by pointer with a deletion watch. A null popup sets neither, and Find then
// returns null.
CNavPopupReference::CNavPopupReference(CNavAnimatedPopup* popup)
{
    if (popup && popup->GetID() != 0) {
        m_popupId = popup->GetID();
    } else if (popup) {
        m_popup = popup;
        if (CGUIEventHandler* events = CGUIEventHandler::GetInstance())
            events->AddDeletionWatcher(this);
    }
}

CNavPopupReference::~CNavPopupReference()
{
    // Runs for references by ID as well, which the constructor never registered as watchers.
    if (CGUIEventHandler* events = CGUIEventHandler::GetInstance())
        events->RemoveDeletionWatcher(this);
}

CNavAnimatedPopup* CNavPopupReference::Find() const
{
    if (m_popupId != 0)
        return dynamic_cast<CNavAnimatedPopup*>(FindObject(m_popupId));
    return m_popup;
}

void CNavPopupReference::OnObjectDeleted(CGUIObject* object)
{
    // Clearing the pointer makes the next Find return null instead of a deleted popup.
    if (m_popup && object == m_popup)
        m_popup = nullptr;
}

CNavOpenAnimatePopupCommand::CNavOpenAnimatePopupCommand() : CGUICommand(0) {}

CNavOpenAnimatePopupCommand::CNavOpenAnimatePopupCommand(const int32_t& popupId, const ui::ObjectId& fadeRectangleId,
                                                         CGUICommand* followUp, bool ownsFollowUp)
    : CGUICommand(0), m_followUp(followUp), m_fadeRectangleId(fadeRectangleId), m_popup(popupId),
      m_ownsFollowUp(ownsFollowUp)
{}

CNavOpenAnimatePopupCommand::CNavOpenAnimatePopupCommand(CNavAnimatedPopup* popup, const ui::ObjectId& fadeRectangleId,
                                                         CGUICommand* followUp, bool ownsFollowUp)
    : CGUICommand(0), m_followUp(followUp), m_fadeRectangleId(fadeRectangleId), m_popup(popup),
      m_ownsFollowUp(ownsFollowUp)
{}

CNavOpenAnimatePopupCommand::~CNavOpenAnimatePopupCommand()
{
    // Without ownership the follow-up is left alone, and whoever passed it in must see to its
    // release.
    if (m_ownsFollowUp)
        Release(m_followUp);
}

void CNavOpenAnimatePopupCommand::ReadFromStream()
{
    // The reads must keep the order of the stream: popup, fade rectangle, modal flag, ownership
    // flag, then the follow-up command.
    CGUIFactory::ReadClassVersion("CNavOpenAnimatePopupCommand");
    CGUIStreamReader& in = *CurrentStreamReader;
    m_popup.SetId(in.ReadInt("PopupID"));
    m_fadeRectangleId = ui::ReadObjectId("FadeRectangleID");
    m_modal = in.ReadBool("Modal");
    m_ownsFollowUp = in.ReadBool("OwnsFollowUp");
    m_followUp = CGUIFactory::Current().LoadCommandFromStream();
}

// The popup's own state selects the step: closed starts the opening, animation done completes it,
// and a pass in between changes nothing.
void CNavOpenAnimatePopupCommand::Do()
{
    try {
        // Looked up on each pass because the popup may be deleted while it opens; the throw then
        // leads to the catch block, which ends the input block.
        CNavAnimatedPopup* popup = m_popup.Find();
        if (!popup)
            throw CGUITrace::ReportError(
                "ERROR: ", "CNavOpenAnimatePopupCommand::Do: The pointer of the animated popup is NULL.\n");
        CGUICompositeObject* parent = popup->GetParent();

        if (popup->IsClosed()) {
            SetFinished(false);
            popup->StartOpen();
            SetInputBlock(true);
            // Records that the block is this command's own, so the catch block does not lift one
            // it never set.
            m_inputBlocked = true;
            // Must come before the last pass, where m_focusWhenOpen may move the focus into the
            // popup.
            RememberOpenerFocus(*popup);

            CNavFadeRectangle* fade = FindFadeRectangle(
                m_fadeRectangleId, "CNavOpenAnimatePopupCommand::Do: The fade rectangle pointer is NULL.\n");
            if (fade) {
                // Another popup already fades the screen: where the rectangle stands in the
                // topmost dialog lets the closing of this one put it back under that popup.
                if (!fade->IsInvisible()) {
                    CGUI* root = CGUI::GetInstance();
                    const uint32_t count = root->GetNumberOfObjects();
                    auto* topmost =
                        count ? dynamic_cast<CGUICompositeObject*>(root->GetObjectByIndex(count - 1)) : nullptr;
                    // The index has to be read before BringToFront below moves the rectangle. If
                    // it stood at 3, closing puts it back at 3 instead of fading it out.
                    if (topmost)
                        popup->SetFadeRectangleDrawIndex(topmost->GetDrawIndexOfObject(fade));
                }
                // A negative time keeps the rectangle's current duration; the closing command
                // restores the duration after a fade-out.
                if (m_fadeTime >= 0)
                    fade->SetFadeDuration(m_fadeTime);
                fade->StartFadeIn();
                if (fade->GetParent())
                    fade->GetParent()->BringToFront(fade);
                // Already frozen under the popup below: a snapshot without that popup would
                // hide it while this one shows.
                fade->Refreeze();
            }
            // Raised after the rectangle, so that under a common parent the popup is drawn above
            // the fade and not beneath it.
            if (parent)
                parent->BringToFront(popup);
            // A modal popup leaves its parent's passive state alone and relies on SetModalDialog
            // instead.
            if (!m_modal && parent)
                parent->SetPassiveRecursively(true, true);
            // Follows the parent's call, which reaches the popup as well; in the reverse order a
            // non-modal popup would end up passive.
            popup->SetPassiveRecursively(true, false);
            if (m_modal)
                CGUIEventHandler::GetInstance()->SetModalDialog(popup);
            if (fade) {
                bool passive = true;
                fade->SetPassive(passive);
            }
        } else if (popup->IsAnimationDone()) {
            SetFinished(true);
            if (m_focusWhenOpen)
                m_focusWhenOpen->SetFocus();
            Post(m_followUp);
            // If the block is to outlast the opening, m_leftBlock records that this command set
            // it. Either way m_inputBlocked is cleared, as the block is no longer this command's
            // to end.
            if (m_unblockWhenOpen)
                PostUnblockOnce();
            else
                m_leftBlock = m_inputBlocked;
            m_inputBlocked = false;
        }
    } catch (...) {
        // Finishing here keeps a failed opening from being run again.
        SetFinished(true);
        CGUITrace::ReportError("ERROR: ", CTextString("CNavOpenAnimatePopupCommand::Do: An exception occurred while "
                                                      "trying to open the popup with ID ") +
                                              CTextString(m_popup.GetId()) + ".\n");
        // The last pass that would end this command's input block never comes.
        if (m_inputBlocked) {
            // Cleared before the post, so the block is handed over to a single unblock command.
            m_inputBlocked = false;
            PostUnblockOnce();
        }
    }
}

CNavCloseAnimatePopupCommand::CNavCloseAnimatePopupCommand() : CGUICommand(0) {}

CNavCloseAnimatePopupCommand::CNavCloseAnimatePopupCommand(const int32_t& popupId, const ui::ObjectId& fadeRectangleId,
                                                           const ui::ObjectId& focusObjectId, CGUICommand* followUp)
    : CGUICommand(0), m_followUp(followUp), m_fadeRectangleId(fadeRectangleId), m_focusObjectId(focusObjectId),
      m_popup(popupId)
{}

CNavCloseAnimatePopupCommand::CNavCloseAnimatePopupCommand(CNavAnimatedPopup* popup,
                                                           const ui::ObjectId& fadeRectangleId,
                                                           const ui::ObjectId& focusObjectId, CGUICommand* followUp)
    : CGUICommand(0), m_followUp(followUp), m_fadeRectangleId(fadeRectangleId), m_focusObjectId(focusObjectId),
      m_popup(popup)
{}

CNavCloseAnimatePopupCommand::~CNavCloseAnimatePopupCommand()
{
    // The follow-up is released without an ownership flag, so a caller of this command must not
    // keep or release it itself.
    Release(m_followUp);
}

void CNavCloseAnimatePopupCommand::ReadFromStream()
{
    // The order of reads is that of the stream, with the follow-up command last; there is no modal
    // or ownership flag here, unlike in the opening command.
    CGUIFactory::ReadClassVersion("CNavCloseAnimatePopupCommand");
    CGUIStreamReader& in = *CurrentStreamReader;
    m_popup.SetId(in.ReadInt("PopupID"));
    m_fadeRectangleId = ui::ReadObjectId("FadeRectangleID");
    m_focusObjectId = ui::ReadObjectId("FocusObjectID");
    m_followUp = CGUIFactory::Current().LoadCommandFromStream();
}

void CNavCloseAnimatePopupCommand::Do()
{
    try {
        CNavAnimatedPopup* popup = m_popup.Find();
        if (!popup)
            throw CGUITrace::ReportError(
                "ERROR: ", "CNavCloseAnimatePopupCommand::Do: The pointer of the animated popup is NULL.\n");
        CGUIObject* focus = nullptr;
        if (m_focusObjectId != 0) {
            focus = FindObject(m_focusObjectId);
            // This check comes before the close starts, so a wrong focus ID on the first pass ends
            // the command with the popup still open and no input block set.
            if (!focus)
                throw CGUITrace::ReportError("ERROR: ",
                                             "CNavCloseAnimatePopupCommand::Do: The pointer of the object to "
                                             "set the focus back to is NULL.\n");
        }
        CNavFadeRectangle* fade = FindFadeRectangle(
            m_fadeRectangleId, "CNavCloseAnimatePopupCommand::Do: The fade rectangle pointer is NULL.\n");
        CGUICompositeObject* parent = popup->GetParent();

        // m_closing marks the start as done, so later passes skip it and just wait for the popup.
        // The first pass goes on to the closed test below and can complete the closing at once.
        if (!m_closing) {
            SetInputBlock(true);
            m_inputBlocked = true;
            m_closing = true;
            SetFinished(false);
            popup->StartClose();
            if (fade) {
                const int32_t index = popup->GetFadeRectangleDrawIndex();
                // -1 means that no fade was showing when this popup opened, so the rectangle fades
                // out with it. Any other index belongs to a popup below that still needs the fade.
                if (index == -1) {
                    fade->StartFadeOut();
                } else if (parent) {
                    // The rectangle stays under the popup that was open below this one.
                    CGUIObject* moved = FindObject(kRootFadeRectangleId);
                    parent->SetDrawIndex(moved, index);
                    // Back under that popup, which it must no longer hide.
                    if (auto* rectangle = dynamic_cast<CNavFadeRectangle*>(moved))
                        rectangle->Refreeze();
                }
            }
        }
        // While the animation runs the command stays unfinished and input stays blocked.
        if (!popup->IsClosed())
            return;

        // Resetting the flag lets the same command object start another closing.
        m_closing = false;
        SetFinished(true);
        // With a popup below still faded, the rectangle stays in use and keeps its state and
        // duration.
        if (fade && popup->GetFadeRectangleDrawIndex() == -1) {
            bool passive = true;
            fade->SetPassive(passive);
            fade->RestoreFadeDuration();
        }
        CGUIEventHandler* events = CGUIEventHandler::GetInstance();
        // Undoes whichever mode the opening used. This command has no modal flag of its own, so it
        // asks the event handler.
        if (events->IsModalDialog(popup))
            events->ReleaseModalDialog(popup);
        else if (parent)
            parent->SetPassiveRecursively(false, false);
        // Comes after the parent's call, which would otherwise make the closed popup active again
        // along with its siblings.
        popup->SetPassiveRecursively(true, true);
        // The target is the given object, else the opener, else the first focusable object. This
        // waits until the passive states are reset, so that the opener is tested in its final
        // state.
        if (focus)
            focus->SetFocus();
        else if (!GiveFocusBackToOpener(*popup))
            CGUI::GetInstance()->FocusFirst();
        Post(m_followUp);
        // Cleared ahead of the post, so that a throw from it does not make the catch block post a
        // second unblock.
        m_inputBlocked = false;
        PostUnblockOnce();
    } catch (...) {
        // A popup deleted while closing also ends up here, through the failed lookup at the top of
        // the next pass.
        SetFinished(true);
        CGUITrace::ReportError("ERROR: ", CTextString("CNavCloseAnimatePopupCommand::Do: An exception happens by "
                                                      "trying to close the popup with ID ") +
                                              CTextString(m_popup.GetId()) + ".\n");
        // The last pass that would end this command's input block never comes.
        if (m_inputBlocked) {
            m_inputBlocked = false;
            PostUnblockOnce();
        }
    }
}
