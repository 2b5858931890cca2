/*
 * Runs the opening, closing and swapping of roll menus as step-by-step commands whose Do is called
 * again until the menu has finished moving. A started flag separates the one-time set-up from the
 * later calls, which look at the menu's state and return early while it is still rolling. Reaching
 * the end and catching an exception both mark the command finished and clear its started flags, so
 * the same object can be posted again. The open and close commands then post their follow-up. On
 * an exception, each of the three reports the menu id and posts its failure command instead.
 */
#include "app/commands/roll_menu_commands.h"

#include "app/controls/fade_rectangle.h"
#include "app/controls/roll_menu.h"
#include "appcore/ui_ids.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// Reports and hands back the exception without throwing it. The helpers below write "throw
// Report(...)" to abort a pass, while the catch blocks call it plainly, so the error is reported
// and goes no further.
CGUIException Report(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

// A dynamic_cast of null gives null, so a missing object and one of the wrong class end in the
// same throw. Callers can use the result without testing it.
template <class T> T* As(CGUIObject* object, const char* missingText)
{
    T* typed = dynamic_cast<T*>(object);
    if (!typed)
        throw Report(missingText);
    return typed;
}

// The quiet counterpart of As: a missing object or one that is not a roll menu gives null, and
// nothing is reported or thrown.
CNavRollMenu* FindMenu(int32_t id)
{
    return dynamic_cast<CNavRollMenu*>(FindRootObject(id));
}

} // namespace

// A null result means that no rectangle was asked for, not that a lookup failed, so callers use a
// plain null test to decide whether to fade.
CNavFadeRectangle* NeedFadeRectangle(CKeptObject& kept, ui::ObjectId id, const char* className, const char* missingText)
{
    if (id == ui::ObjectId{})
        return nullptr;
    return As<CNavFadeRectangle>(NeedKeptObject(kept, id, className, missingText), missingText);
}

void CNavOwnedCommand::Set(CGUICommand* command)
{
    // Without this test, setting the command already held would remove it from the handler while
    // m_command still pointed to it.
    if (command == m_command)
        return;
    // The member is switched before the old command is removed, so it does not name a command that
    // is being taken away. Set(nullptr) uses the same path to let go of the last one.
    CGUICommand* previous = m_command;
    m_command = command;
    if (previous)
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(previous);
}

void CNavOwnedCommand::Post() const
{
    if (!m_command)
        return;
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->AddCommand(m_command);
}

// --- open ---

CNavOpenRollMenuCommand::CNavOpenRollMenuCommand() : CGUICommand(0) {}

// The ids share one type, so swapped arguments still compile. The order here is old button, new
// button, menu, while the close command takes old button, menu, new button. parentDisable is
// copied into the member, so the referenced bool need not outlive the call.
CNavOpenRollMenuCommand::CNavOpenRollMenuCommand(ui::ObjectId oldButtonId, ui::ObjectId newButtonId,
                                                 ui::ObjectId menuId, ui::ObjectId fadeRectangleId,
                                                 const bool& parentDisable)
    : CGUICommand(0), m_parentDisable(parentDisable), m_menuId(menuId), m_newButtonId(newButtonId),
      m_oldButtonId(oldButtonId), m_fadeRectangleId(fadeRectangleId)
{}

// The menu id is read first here, whereas the close command's stream starts with the new button
// id. Keep each order as its stream has it.
void CNavOpenRollMenuCommand::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavOpenRollMenuCommand");
    CGUIStreamReader& in = *CurrentStreamReader;
    m_menuId = in.ReadInt("MenuID");
    m_newButtonId = in.ReadInt("NewButtonID");
    m_oldButtonId = in.ReadInt("OldButtonID");
    m_fadeRectangleId = ui::ReadObjectId("FadeRectangleID");
    m_parentDisable = in.ReadBool("ParentDisable") != 0;
    SetFollowUpCommand(CGUIFactory::Current().LoadCommandFromStream());
}

void CNavOpenRollMenuCommand::Do()
{
    constexpr const char* kClass = "CNavOpenRollMenuCommand";
    try {
        constexpr const char* kNoMenu = "CNavOpenRollMenuCommand::Do: The new roll menu pointer is NULL.\n";
        constexpr const char* kNoButton = "CNavOpenRollMenuCommand::Do: The new button pointer is NULL.\n";
        constexpr const char* kNoFade = "CNavOpenRollMenuCommand::Do: The fade rectangle point is NULL.\n";
        auto* menu = As<CNavRollMenu>(NeedKeptObject(m_menu, m_menuId, kClass, kNoMenu), kNoMenu);
        CGUIObject* newButton = NeedKeptObject(m_newButton, m_newButtonId, kClass, kNoButton);
        CNavFadeRectangle* fade = NeedFadeRectangle(m_fadeRectangle, m_fadeRectangleId, kClass, kNoFade);

        // Set-up for the first pass only. The flag is set before the work, and the catch block
        // clears it if a step throws, so a failed start does not count as running.
        if (!m_started) {
            m_started = true;
            SetFinished(false);
            menu->StartOpen();
            if (fade) {
                fade->StartFadeIn();
                // The order of the three calls to the front gives the stacking: rectangle, then
                // menu above it, then new button on top.
                BringObjectToFront(fade);
            }
            BringObjectToFront(menu);
            NeedRootObject(m_oldButtonId, "CNavOpenRollMenuCommand::Do: The old button pointer is NULL.\n")
                ->SetInvisible(true);
            BringObjectToFront(newButton);
            newButton->SetInvisible(false);
            // The parent goes first because its recursive call can reach the menu too. With
            // m_parentDisable false, running it last could make the menu usable again in mid-roll.
            if (CGUICompositeObject* parent = menu->GetParent())
                parent->SetPassiveRecursively(m_parentDisable, m_parentDisable);
            menu->SetPassiveRecursively(true, true);
            newButton->SetPassive(true);
        }
        // An open menu keeps its opened flag when asked to open again: done on this pass.
        if (!menu->IsOpen())
            return;

        // Only the menu's state decides the end; the fade-in is not waited for. The parent is not
        // released here: if m_parentDisable made it passive, it stays so until something such as
        // the close command's Do lifts it.
        SetFinished(true);
        m_started = false;
        newButton->SetPassive(false);
        newButton->SetFocus();
        menu->SetPassiveRecursively(false, false);
        if (fade)
            fade->SetPassive(true);
        m_followUp.Post();
    } catch (...) {
        SetFinished(true);
        // A later post starts afresh and looks up what was deleted again.
        m_started = false;
        m_menu.ForgetIfGone();
        m_newButton.ForgetIfGone();
        m_fadeRectangle.ForgetIfGone();
        Report(
            CTextString("CNavOpenRollMenuCommand::Do: An exception happens by trying toopen the roll menu with ID ") +
            CTextString(m_menuId) + ".\n");
        m_failure.Post();
    }
}

// --- close ---

CNavCloseRollMenuCommand::CNavCloseRollMenuCommand() : CGUICommand(0) {}

CNavCloseRollMenuCommand::CNavCloseRollMenuCommand(ui::ObjectId oldButtonId, ui::ObjectId menuId,
                                                   ui::ObjectId newButtonId, ui::ObjectId fadeRectangleId,
                                                   CGUICommand* followUp)
    : CGUICommand(0), m_newButtonId(newButtonId), m_oldButtonId(oldButtonId), m_fadeRectangleId(fadeRectangleId),
      m_menuId(menuId)
{
    // Ownership starts here: the follow-up is removed from the handler when it is replaced or when
    // this command is destroyed.
    m_followUp.Set(followUp);
}

void CNavCloseRollMenuCommand::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavCloseRollMenuCommand");
    CGUIStreamReader& in = *CurrentStreamReader;
    m_newButtonId = in.ReadInt("NewButtonID");
    m_menuId = in.ReadInt("MenuID");
    m_oldButtonId = in.ReadInt("OldButtonID");
    m_fadeRectangleId = ui::ReadObjectId("FadeRectangleID");
    SetFollowUpCommand(CGUIFactory::Current().LoadCommandFromStream());
}

void CNavCloseRollMenuCommand::Do()
{
    try {
        // Looked up on every pass, so nothing deleted meanwhile is followed.
        constexpr const char* kNoMenu = "CNavCloseRollMenuCommand::Do: The new roll menu pointer is NULL.\n";
        constexpr const char* kNoFade = "CNavCloseRollMenuCommand::Do: The fade rectangle point is NULL.\n";
        auto* menu = As<CNavRollMenu>(NeedRootObject(m_menuId, kNoMenu), kNoMenu);
        CNavFadeRectangle* fade = nullptr;
        if (m_fadeRectangleId != ui::ObjectId{})
            fade = As<CNavFadeRectangle>(NeedRootObject(m_fadeRectangleId, kNoFade), kNoFade);

        if (!m_started) {
            SetFinished(false);
            m_started = true;
            menu->StartClose();
            if (fade)
                fade->StartFadeOut();
        }
        // Both movements must be over. If the menu is closed on pass 5 but the rectangle turns
        // invisible on pass 8, passes 5 to 7 return at the second test and pass 8 finishes.
        if (!menu->IsClosed())
            return;
        if (fade && !fade->IsInvisible())
            return;

        // The parent is released before the button lookups, which can throw, so a missing button
        // does not leave it passive.
        CGUICompositeObject* parent = menu->GetParent();
        if (parent)
            parent->SetPassiveRecursively(false, false);
        NeedRootObject(m_oldButtonId, "CNavCloseRollMenuCommand::Do: The old button pointer is NULL.\n")
            ->SetInvisible(true);
        CGUIObject* newButton =
            NeedRootObject(m_newButtonId, "CNavCloseRollMenuCommand::Do: The new button pointer is NULL.\n");
        newButton->SetInvisible(false);
        newButton->SetFocus();
        SetFinished(true);
        m_started = false;
        if (fade)
            fade->SetPassive(true);
        m_followUp.Post();
        if (parent)
            parent->Invalidate();
    } catch (...) {
        SetFinished(true);
        m_started = false;
        Report(
            CTextString("CNavCloseRollMenuCommand::Do: An exception happens by trying toclose the roll menu with ID ") +
            CTextString(m_menuId) + ".\n");
        m_failure.Post();
    }
}

// --- close, then open ---

CNavCloseOpenRollMenuCommand::CNavCloseOpenRollMenuCommand() : CNavCancellableCommand(0) {}

// The order is hidden button, closing menu, new button, opening menu, which differs from the order
// in the stream.
CNavCloseOpenRollMenuCommand::CNavCloseOpenRollMenuCommand(ui::ObjectId hiddenButtonId, ui::ObjectId closingMenuId,
                                                           ui::ObjectId newButtonId, ui::ObjectId openingMenuId,
                                                           const bool& parentDisable)
    : CNavCancellableCommand(0), m_parentDisable(parentDisable), m_closingMenuId(closingMenuId),
      m_hiddenButtonId(hiddenButtonId), m_openingMenuId(openingMenuId), m_newButtonId(newButtonId)
{}

void CNavCloseOpenRollMenuCommand::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavCloseOpenRollMenuCommand");
    CGUIStreamReader& in = *CurrentStreamReader;
    m_closingMenuId = in.ReadInt("CloseMenuID");
    m_hiddenButtonId = in.ReadInt("HiddenButtonID");
    m_openingMenuId = in.ReadInt("OpenMenuID");
    m_newButtonId = in.ReadInt("NewButtonID");
    m_parentDisable = in.ReadBool("ParentDisable") != 0;
}

// Two flags mark the phases. Say pass 1 starts the closing roll and pass 4 finds it closed: pass 4
// goes straight on to start the opening roll, and a later pass that finds that menu open finishes
// the command.
void CNavCloseOpenRollMenuCommand::Do()
{
    try {
        if (m_skip) {
            m_skip = false;
            return;
        }
        // Looked up on every pass; anything missing ends the command quietly.
        CNavRollMenu* closing = FindMenu(m_closingMenuId);
        CNavRollMenu* opening = FindMenu(m_openingMenuId);
        // An id of 0 skips the lookup and gives null, so the test below has to compare the id as
        // well to tell "none" from "not found".
        CGUIObject* hidden = m_hiddenButtonId != 0 ? FindRootObject(m_hiddenButtonId) : nullptr;
        CGUIObject* newButton = m_newButtonId != 0 ? FindRootObject(m_newButtonId) : nullptr;
        if (!closing || !opening || (m_hiddenButtonId != 0 && !hidden) || (m_newButtonId != 0 && !newButton)) {
            SetFinished(true);
            return;
        }

        if (!m_closingStarted) {
            m_closingStarted = true;
            SetFinished(false);
            closing->StartClose();
        }
        if (!closing->IsClosed())
            return;

        if (!m_openingStarted) {
            m_openingStarted = true;
            if (hidden)
                hidden->SetInvisible(true);
            BringObjectToFront(opening);
            if (newButton) {
                BringObjectToFront(newButton);
                newButton->SetInvisible(false);
                newButton->SetPassive(true);
            }
            // The second argument is the getter's opposite: a menu with entries usable while
            // rolling gets (true, false), another gets (true, true). The final pass clears both
            // with (false, false).
            opening->SetPassiveRecursively(true, !opening->GetEntriesUsableWhileRolling());
            opening->StartOpen();
            // SetPassive is used here, not the recursive call of the open command. It is made
            // either way, so m_parentDisable false actively sets the parent back to usable.
            if (CGUICompositeObject* parent = opening->GetParent())
                parent->SetPassive(m_parentDisable);
        }
        if (!opening->IsOpen())
            return;

        SetFinished(true);
        m_closingStarted = false;
        m_openingStarted = false;
        if (newButton) {
            newButton->SetPassive(false);
            newButton->SetFocus();
        }
        opening->SetPassiveRecursively(false, false);
    } catch (...) {
        SetFinished(true);
        m_closingStarted = false;
        m_openingStarted = false;
        Report(CTextString("CNavCloseOpenRollMenuCommand::Do: An exception happens by trying toclose the roll menu "
                           "with ID ") +
               CTextString(m_closingMenuId) + " and open theroll menu with ID " + CTextString(m_openingMenuId) + ".\n");
        m_failure.Post();
    }
}

void CNavCloseOpenRollMenuCommand::Cancel()
{
    // Without this test, cancelling a finished command would set m_skip, and the next regular post
    // would be swallowed.
    if (IsFinished())
        return;
    SetFinished(true);
    m_skip = true;
    m_closingStarted = false;
    m_openingStarted = false;
}
