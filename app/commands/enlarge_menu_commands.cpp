/*
 * Opens and closes an enlarge menu over several handler passes, swapping one button for another
 * and fading a rectangle in or out alongside. Both commands work alike: Do resolves its objects on
 * every pass, starts the animations on the first one, returns while they run, and settles
 * visibility, input and focus at the end. The two are counterparts through shared screen state:
 * opening leaves the menu's parent passive, and closing makes it active again. Objects are named
 * by id or handed over as pointers, and a failure ends the command with a report instead of an
 * exception.
 */
#include "app/commands/enlarge_menu_commands.h"

#include "app/controls/enlarge_menu.h"
#include "app/controls/fade_rectangle.h"
#include "appcore/ui_ids.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// Reports the text and returns the exception, leaving its use to the caller: As throws it, while
// the catch blocks drop it so that it does not leave Do.
CGUIException Report(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

// A wrong class is treated like a missing object. If the menu id names a plain button, the cast
// gives null, the text is reported and thrown, and the catch block in Do adds a second report with
// the menu id.
template <class T> T* As(CGUIObject* object, const char* missingText)
{
    T* typed = dynamic_cast<T*>(object);
    if (!typed)
        throw Report(missingText);
    return typed;
}

// Lets the pointer constructors take null without dereferencing it; the id is then the default
// one.
ui::ObjectId IdOf(const CGUIObject* object)
{
    return object ? ui::IdOf(*object) : ui::ObjectId{};
}

} // namespace

// --- open ---

CNavOpenEnlargeMenuCommand::CNavOpenEnlargeMenuCommand() : CGUICommand(0) {}

// Stores ids only; the objects are looked up when Do runs, so they need not exist yet.
CNavOpenEnlargeMenuCommand::CNavOpenEnlargeMenuCommand(ui::ObjectId oldButtonId, ui::ObjectId newButtonId,
                                                       ui::ObjectId menuId, ui::ObjectId fadeRectangleId)
    : CGUICommand(0), m_fadeRectangleId(fadeRectangleId), m_menuId(menuId), m_newButtonId(newButtonId),
      m_oldButtonId(oldButtonId)
{}

// Keeps the ids next to the held objects, because Do passes both to the lookup and names the menu
// by its id when it reports a failure.
CNavOpenEnlargeMenuCommand::CNavOpenEnlargeMenuCommand(CGUIObject* oldButton, CGUIObject* newButton,
                                                       CNavEnlargeMenu* menu, ui::ObjectId fadeRectangleId)
    : CGUICommand(0), m_fadeRectangleId(fadeRectangleId), m_menuId(IdOf(menu)), m_newButtonId(IdOf(newButton)),
      m_oldButtonId(IdOf(oldButton))
{
    m_menu.Hold(menu);
    m_oldButton.Hold(oldButton);
    m_newButton.Hold(newButton);
}

void CNavOpenEnlargeMenuCommand::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavOpenEnlargeMenuCommand");
    m_menuId = ui::ReadObjectId("MenuID");
    m_newButtonId = ui::ReadObjectId("NewButtonID");
    m_oldButtonId = ui::ReadObjectId("OldButtonID");
    m_fadeRectangleId = ui::ReadObjectId("FadeRectangleID");
}

void CNavOpenEnlargeMenuCommand::Do()
{
    constexpr const char* kClass = "CNavOpenEnlargeMenuCommand";
    try {
        constexpr const char* kNoMenu = "CNavOpenEnlargeMenuCommand::Do: The new enlarge menu pointer is NULL.\n";
        constexpr const char* kNoButton = "CNavOpenEnlargeMenuCommand::Do: The new button pointer is NULL.\n";
        constexpr const char* kNoFade = "CNavOpenEnlargeMenuCommand::Do: The fade rectangle pointer is NULL.\n";
        constexpr const char* kNoOld = "CNavOpenEnlargeMenuCommand::Do: The old button pointer is NULL.\n";
        auto* menu = As<CNavEnlargeMenu>(NeedKeptObject(m_menu, m_menuId, kClass, kNoMenu), kNoMenu);
        CGUIObject* newButton = NeedKeptObject(m_newButton, m_newButtonId, kClass, kNoButton);
        CNavFadeRectangle* fade = NeedFadeRectangle(m_fadeRectangle, m_fadeRectangleId, kClass, kNoFade);

        // The flag separates the pass that starts the animation from those that wait for it. It is
        // cleared on success and on failure, so the same command can be run again.
        if (!m_started) {
            SetFinished(false);
            m_started = true;
            menu->SetInvisible(false);
            menu->StartOpen();
            // The order of the calls to the front sets the stacking: the rectangle first, the menu
            // above it, and the new button on top of both.
            if (fade) {
                fade->StartFadeIn();
                BringObjectToFront(fade);
            }
            BringObjectToFront(menu);
            menu->SetPassiveRecursively(true, true);
            BringObjectToFront(newButton);
            newButton->SetInvisible(false);
            newButton->SetPassive(true);
            NeedKeptObject(m_oldButton, m_oldButtonId, kClass, kNoOld)->SetPassive(true);
            // Everything under the parent stays passive after this command ends, apart from the
            // new button and the menu, which are made active again below. The close command lifts
            // the rest.
            if (CGUICompositeObject* parent = menu->GetParent())
                parent->SetPassiveRecursively(true, true);
        }
        // An open menu keeps its opened flag when asked to open again: done on the first pass.
        if (!menu->IsOpen())
            return;

        SetFinished(true);
        m_started = false;
        // The old button is hidden only now, so it stays in place, though passive, while the menu
        // grows.
        NeedKeptObject(m_oldButton, m_oldButtonId, kClass, kNoOld)->SetInvisible(true);
        newButton->SetPassive(false);
        newButton->SetFocus();
        menu->SetPassiveRecursively(false, false);
        if (fade)
            fade->SetPassive(true);
    } catch (...) {
        // Finishing here keeps a failed command from being run pass after pass. The holders then
        // let go of objects that no longer exist, so a later run does not use them.
        SetFinished(true);
        m_started = false;
        m_menu.ForgetIfGone();
        m_oldButton.ForgetIfGone();
        m_newButton.ForgetIfGone();
        m_fadeRectangle.ForgetIfGone();
        Report(CTextString("CNavOpenEnlargeMenuCommand::Do: An exception happens by trying toopen the enlarge menu "
                           "with ID ") +
               CTextString(m_menuId) + ".\n");
    }
}

// --- close ---

CNavCloseEnlargeMenuCommand::CNavCloseEnlargeMenuCommand() : CGUICommand(0) {}

// The order here is old button, menu, new button, while the open command takes old button, new
// button, menu. All are object ids, so a swapped pair still compiles. The button roles also turn
// round: after opening with old 10 and new 20, closing with old 20 and new 10 shows 10 again and
// hides 20.
CNavCloseEnlargeMenuCommand::CNavCloseEnlargeMenuCommand(ui::ObjectId oldButtonId, ui::ObjectId menuId,
                                                         ui::ObjectId newButtonId, ui::ObjectId fadeRectangleId,
                                                         CGUICommand* followUp)
    : CGUICommand(0), m_newButtonId(newButtonId), m_menuId(menuId), m_oldButtonId(oldButtonId),
      m_fadeRectangleId(fadeRectangleId)
{
    m_followUp.Set(followUp);
}

CNavCloseEnlargeMenuCommand::CNavCloseEnlargeMenuCommand(CGUIObject* oldButton, CGUIObject* newButton,
                                                         CNavEnlargeMenu* menu, ui::ObjectId fadeRectangleId)
    : CGUICommand(0), m_newButtonId(IdOf(newButton)), m_menuId(IdOf(menu)), m_oldButtonId(IdOf(oldButton)),
      m_fadeRectangleId(fadeRectangleId)
{
    m_menu.Hold(menu);
    m_newButton.Hold(newButton);
    m_oldButton.Hold(oldButton);
}

void CNavCloseEnlargeMenuCommand::ReadFromStream()
{
    // The fields are read in stream order, which differs from the open command's: here the new
    // button comes before the menu. The nested follow-up is last.
    CGUIFactory::ReadClassVersion("CNavCloseEnlargeMenuCommand");
    m_newButtonId = ui::ReadObjectId("NewButtonID");
    m_menuId = ui::ReadObjectId("MenuID");
    m_oldButtonId = ui::ReadObjectId("OldButtonID");
    m_fadeRectangleId = ui::ReadObjectId("FadeRectangleID");
    SetFollowUpCommand(CGUIFactory::Current().LoadCommandFromStream());
}

void CNavCloseEnlargeMenuCommand::Do()
{
    constexpr const char* kClass = "CNavCloseEnlargeMenuCommand";
    try {
        constexpr const char* kNoMenu = "CNavCloseEnlargeMenuCommand::Do: The new enlarge menu pointer is NULL.\n";
        constexpr const char* kNoFade = "CNavCloseEnlargeMenuCommand::Do: The fade rectangle pointer is NULL.\n";
        constexpr const char* kNoButton = "CNavCloseEnlargeMenuCommand::Do: The new button pointer is NULL.\n";
        constexpr const char* kNoOld = "CNavCloseEnlargeMenuCommand::Do: The old button pointer is NULL.\n";
        auto* menu = As<CNavEnlargeMenu>(NeedKeptObject(m_menu, m_menuId, kClass, kNoMenu), kNoMenu);
        CNavFadeRectangle* fade = NeedFadeRectangle(m_fadeRectangle, m_fadeRectangleId, kClass, kNoFade);

        // The checks below run on this pass too, so a menu and rectangle that are already done
        // finish the command at once.
        if (!m_started) {
            m_started = true;
            SetFinished(false);
            menu->StartClose();
            if (fade)
                fade->StartFadeOut();
            // The new button shows while the menu shrinks but stays passive until the closing is
            // complete.
            CGUIObject* newButton = NeedKeptObject(m_newButton, m_newButtonId, kClass, kNoButton);
            newButton->SetInvisible(false);
            newButton->SetPassive(true);
        }
        if (!menu->IsClosed())
            return;
        // The menu and the rectangle run separate animations, and the slower one decides when the
        // command ends. Without a rectangle the menu alone counts.
        if (fade && !fade->IsInvisible())
            return;

        // Must come before the calls below: it makes everything under the parent active, the menu
        // included, so the closed menu has to be made passive again afterwards, and so does the
        // rectangle.
        if (CGUICompositeObject* parent = menu->GetParent())
            parent->SetPassiveRecursively(false, false);
        menu->SetInvisible(true);
        menu->SetPassiveRecursively(true, true);
        CGUIObject* newButton = NeedKeptObject(m_newButton, m_newButtonId, kClass, kNoButton);
        BringObjectToFront(newButton);
        newButton->SetPassive(false);
        newButton->SetFocus();
        NeedKeptObject(m_oldButton, m_oldButtonId, kClass, kNoOld)->SetInvisible(true);
        SetFinished(true);
        m_started = false;
        if (fade)
            fade->SetPassive(true);
        // Posted last, so the follow-up finds the menu hidden, the focus moved and this command
        // ready for another run. A failed closing does not get this far and posts nothing.
        m_followUp.Post();
    } catch (...) {
        SetFinished(true);
        m_started = false;
        m_menu.ForgetIfGone();
        m_oldButton.ForgetIfGone();
        m_newButton.ForgetIfGone();
        m_fadeRectangle.ForgetIfGone();
        Report(CTextString("CNavCloseEnlargeMenuCommand::Do: Caught an exception while trying to close the enlarge "
                           "menu with ID ") +
               CTextString(m_menuId) + ".\n");
    }
}
