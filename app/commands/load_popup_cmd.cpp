/*
 * Carries a popup from its dialog file to the opened state over several passes of Do. The first
 * pass hangs the popup under its parent and posts an open animation; every pass then looks the
 * popup up afresh and returns early while the animation or the popup itself is busy. Open
 * completes the sequence: it finishes the command, arranges the keyboard, posts the follow-up and
 * only then the end of the input block. A throw on this path ends in the catch of Do, which drops
 * the animation and makes the command startable again.
 */
#include "app/commands/load_popup_cmd.h"

#include "app/commands/animate_popup_commands.h"
#include "app/commands/key_commands.h"
#include "app/config_reader.h"
#include "app/controls/animated_popup.h"
#include "app/controls/keyboard.h"
#include "app/controls/picture_animator.h"
#include "app/dialog_table.h"
#include "app/general_helper.h"
#include "app/commands/kept_object.h"
#include "appcore/nav_unblock_input_cmd.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

constexpr ui::ObjectId kWaitAnimationId = ui::OBJ_BUSY_ANIMATION_ROOT;
constexpr ui::DialogId kKeyboardDialog = ui::DLG_KEYBOARD;
// The keyboard's three key set dialogs.
constexpr int32_t kKeyboardLayoutDialogs[] = {63, 64, 65};

CGUIException Report(const char* text)
{
    return CGUITrace::ReportError("ERROR: ", CTextString(text));
}

// The result is not kept between passes, so a popup that has gone in the meantime shows up as null
// instead of being used through a stale pointer.
CGUIObject* FindDialog(int32_t dialogNumber)
{
    return FindRootObject(GetDialogTable().GetDialogObjectHandle(dialogNumber));
}

// A null command or an absent handler makes this a no-op, so callers need no test of their own.
void Release(CGUICommand* command)
{
    if (!command)
        return;
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->RemoveCommand(command);
}

void SetPassive(CGUIObject* object, bool own, bool children)
{
    if (auto* composite = dynamic_cast<CGUICompositeObject*>(object))
        composite->SetPassiveRecursively(own, children);
}

void SetVisible(CGUIObject* object)
{
    bool invisible = false;
    object->SetInvisible(invisible);
}

// Raises the object among its parent's children, so the last call wins: keyboard first and popup
// second leaves the popup on top when both share a parent.
void BringToFront(CGUIObject* object)
{
    if (object && object->GetParent())
        object->GetParent()->BringToFront(object);
}

} // namespace

CNavLoadPopupCmd::CNavLoadPopupCmd() : CGUICommand(0) {}

CNavLoadPopupCmd::CNavLoadPopupCmd(ui::DialogId dialogNumber, ui::ObjectId parentObjectId, ui::ObjectId fadeRectangleId,
                                   CGUICommand* followUp, const PopupLoadOptions& options)
    : CGUICommand(0), m_dialogNumber(dialogNumber), m_parentObjectId(parentObjectId),
      m_fadeRectangleId(fadeRectangleId), m_loadKeyboard(options.loadKeyboard), m_followUp(followUp),
      m_setPopupInvisible(options.setPopupInvisible), m_stopWaitCursor(options.stopWaitCursor),
      m_popUpDiaIsParent(options.popUpDiaIsParent)
{}

CNavLoadPopupCmd::~CNavLoadPopupCmd()
{
    Release(m_followUp);
}

void CNavLoadPopupCmd::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavLoadPopupCmd");
    CGUIStreamReader& in = *CurrentStreamReader;
    m_dialogNumber = ui::ReadDialogId("DialogNumber");
    m_parentObjectId = ui::ReadObjectId("ParentObjectID");
    m_fadeRectangleId = ui::ReadObjectId("FadeRectangleID");
    m_loadKeyboard = in.ReadBool("LoadKeyboard");
    m_setModalDialog = in.ReadBool("SetModalDialog");
    m_setPopupInvisible = in.ReadBool("SetPopupInvisible");
    m_stopWaitCursor = in.ReadBool("StopWaitCursor");
    m_popUpDiaIsParent = in.ReadBool("PopUpDiaIsParent");
    m_followUp = CGUIFactory::Current().LoadCommandFromStream();
}

void CNavLoadPopupCmd::SetFollowUpCommand(CGUICommand* command)
{
    // Setting the same command again must not release it, or the pointer stored below would refer
    // to a command already handed over for removal.
    if (command != m_followUp)
        Release(m_followUp);
    m_followUp = command;
}

void CNavLoadPopupCmd::ForgetOpenAnimation()
{
    Release(m_openAnimation);
    m_openAnimation = nullptr;
}

void CNavLoadPopupCmd::Do()
{
    try {
        // Only the first pass enters here. After SetStarted(true) it is skipped altogether,
        // m_openAnimation stays null and the first wait below does not apply.
        if (!m_started) {
            m_started = true;
            LoadPopup();
            if (m_stopWaitCursor)
                if (auto* wait = dynamic_cast<CNavPictureAnimator*>(FindRootObject(kWaitAnimationId)))
                    wait->StopAnimation(true);
            const int32_t popupId = GetDialogTable().GetDialogObjectHandle(m_dialogNumber);
            m_openAnimation = new CNavOpenAnimatePopupCommand(popupId, m_fadeRectangleId, nullptr, true);
            m_openAnimation->SetModal(m_setModalDialog);
            m_openAnimation->SetFadeTime(0);
            // The popup's buttons get their commands from the follow-up: until it has run, a
            // click on the opened popup would only take the focus. Open ends the block after it.
            m_openAnimation->SetUnblockWhenOpen(false);
            CGUICommandHandler::GetInstance()->AddCommand(m_openAnimation);
            SetFinished(false);
        }

        CGUIObject* popup = FindDialog(m_dialogNumber);
        if (!popup || !popup->GetParent())
            throw Report("CNavLoadPopupCmd::Do: the popup or the parent of popup is not found.\n");
        // First wait, on the animation command. The popup is raised again on each such pass, so a
        // sibling raised above it meanwhile does not stay in front.
        if (m_openAnimation && !m_openAnimation->IsFinished()) {
            popup->GetParent()->BringToFront(popup);
            return;
        }
        // Second wait, on the popup's own animation state; a popup that is not a CNavAnimatedPopup
        // goes straight on to Open.
        auto* animated = dynamic_cast<CNavAnimatedPopup*>(popup);
        if (animated && !animated->IsAnimationDone())
            return;

        Open();
    } catch (...) {
        SetFinished(true);
        CGUITrace::ReportError("ERROR: ", CTextString("CNavLoadPopupCmd::Do: An exception happens when trying to load "
                                                      "the popup with dialog ID ") +
                                              CTextString(m_dialogNumber) + ".\n");
        // The open animation goes before its last pass: its block and its modal dialog would
        // stay. Whoever blocked input before posting this load gets it back too.
        ForgetOpenAnimation();
        // Find gives a result that can be tested, so a dialog number missing from the table skips
        // this cleanup. The release happens only if this popup is registered as modal.
        if (const DialogInfo* info = GetDialogTable().Find(m_dialogNumber)) {
            CGUIObject* popup = FindRootObject(info->objectId);
            CGUIEventHandler* events = CGUIEventHandler::GetInstance();
            if (popup && events && events->IsModalDialog(popup))
                events->ReleaseModalDialog(popup);
        }
        GetGeneralHelper().ExecuteCommand(new CNavUnblockInputCmd());
        // A streamed instance loads afresh on its next click instead of failing for good.
        m_started = false;
    }
}

void CNavLoadPopupCmd::Open()
{
    CGUIObject* popup = FindDialog(m_dialogNumber);
    // Both states are set before the keyboard work, which can throw, so the command already counts
    // as finished and can be started again.
    m_started = false;
    SetFinished(true);

    CGUIObject* keyboard = nullptr;
    bool found = false;
    if (m_loadKeyboard) {
        CNavKeyboard* loaded = LoadKeyboard();
        GetGeneralHelper().ExecuteCommand(new CNavShowHideKeyboardCmd(true));
        // The two PIN popups use the keyboard just loaded, other popups look it up by dialog
        // number. That lookup also runs without LoadKeyboard, so a keyboard already on screen is
        // still arranged around the popup.
        if (loaded && (m_dialogNumber == ui::DLG_PIN_POPUP || m_dialogNumber == ui::DLG_NEW_PIN_POPUP)) {
            keyboard = loaded;
            found = true;
        }
    }
    if (!found)
        keyboard = FindDialog(kKeyboardDialog);

    auto* navKeyboard = dynamic_cast<CNavKeyboard*>(keyboard);
    // A keyboard in mode 0 is left as it is, and the popup is then not raised here either.
    if (navKeyboard && navKeyboard->GetMode() != 0) {
        switch (m_dialogNumber) {
        case ui::DLG_INFO_POPUP:
        case ui::DLG_PIN_INFO_POPUP:
            BringToFront(popup);
            break;
        case ui::DLG_PIN_POPUP:
        case ui::DLG_NEW_PIN_POPUP:
            // Layout 4 with both passive flags false; the default case takes layout 1 and passes
            // true for the keyboard itself but false for its children. In both, the popup is
            // raised after the keyboard.
            navKeyboard->SwitchLayout(4);
            SetPassive(navKeyboard, false, false);
            SetVisible(navKeyboard);
            BringToFront(navKeyboard);
            BringToFront(popup);
            break;
        default:
            navKeyboard->SwitchLayout(1);
            SetPassive(navKeyboard, true, false);
            SetVisible(navKeyboard);
            BringToFront(navKeyboard);
            BringToFront(popup);
            break;
        }
    }

    if (m_followUp)
        CGUICommandHandler::GetInstance()->AddCommand(m_followUp);
    // LeftBlock has to be read before ForgetOpenAnimation clears the pointer. Without an animation
    // endBlock is false and no unblock is posted.
    const bool endBlock = m_openAnimation && m_openAnimation->LeftBlock();
    ForgetOpenAnimation();
    // After the follow-up: commands of one priority run in posting order.
    if (endBlock)
        GetGeneralHelper().ExecuteCommand(new CNavUnblockInputCmd());
}

void CNavLoadPopupCmd::LoadPopup()
{
    // The parent is checked before the file is loaded, so a wrong parent leaves no loaded popup
    // without an owner. The IsComposite test is also what the static_cast at the end relies on.
    CGUIObject* parent = FindRootObject(m_parentObjectId);
    if (!parent)
        throw Report("CNavLoadPopupCmd::LoadPopup: The parent of the popup pointer is NULL.\n");
    if (!parent->IsComposite())
        throw Report("CNavLoadPopupCmd::LoadPopup: The given parent is not a composite object.\n");
    CGUIObject* popup = CGUIFactory::GetInstance()->LoadDialogFromFile(
        DialogFolder + GetDialogTable().GetDialogFilename(m_dialogNumber));
    if (!popup)
        throw Report("CNavLoadPopupCmd::LoadPopup: The popup pointer is NULL.\n");
    if (m_setPopupInvisible)
        if (auto* animated = dynamic_cast<CNavAnimatedPopup*>(popup))
            animated->SetStayInvisible(true);
    static_cast<CGUICompositeObject*>(parent)->AddObject(popup);
}

CNavKeyboard* CNavLoadPopupCmd::LoadKeyboard()
{
    if (!m_loadKeyboard)
        return nullptr;
    // Using the popup as parent needs it to be in the tree already; Do has checked that before it
    // calls Open.
    CGUIObject* parent = m_popUpDiaIsParent ? FindDialog(m_dialogNumber) : FindRootObject(m_parentObjectId);
    if (!parent)
        throw Report("CNavLoadPopupCmd::LoadKeyboard: The parent of the popup pointer is NULL.\n");
    if (!parent->IsComposite())
        throw Report("CNavLoadPopupCmd::LoadKeyboard: The given parent is not a composite object.\n");
    CGUIObject* loaded = CGUIFactory::GetInstance()->LoadDialogFromFile(
        DialogFolder + GetDialogTable().GetDialogFilename(kKeyboardDialog));
    auto* keyboard = dynamic_cast<CNavKeyboard*>(loaded);
    // A failed load and a root object of another type both end here. Nothing owns the object yet,
    // so it is deleted before the throw; delete on null does nothing.
    if (!keyboard) {
        delete loaded;
        throw Report("CNavLoadPopupCmd::LoadKeyboard: The keyboard pointer is NULL.\n");
    }
    if (keyboard->GetMode() != 0) {
        try {
            keyboard->SetKeyboardLayouts(kKeyboardLayoutDialogs[0], kKeyboardLayoutDialogs[1],
                                         kKeyboardLayoutDialogs[2]);
        } catch (...) {
            delete keyboard; // hung nowhere yet
            throw;
        }
    }
    static_cast<CGUICompositeObject*>(parent)->AddObject(keyboard);
    return keyboard;
}
