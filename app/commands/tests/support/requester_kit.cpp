/*
 * Gives requester tests their popups without dialog files or real animations. The markup helpers
 * compose the dialogs as text, and the kit adds them under the numbers the requesters ask for. Its
 * builders make open and close commands that act at once, and these and the answers write to one
 * shared log, so a test can read the order of opening, running, closing and destruction. Popup and
 * Button find the objects by position, which ties them to the child order in the markup. The
 * constructor replaces the process's requesters service and the destructor puts the previous one
 * back.
 */
#include "app/commands/tests/support/requester_kit.h"

#include <gtest/gtest.h>

#include "app/fillers/tests/support/list_filler_kit.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_text.h"

namespace {

std::string Obj(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h)
{
    return KitDialogs::Object(id, x, y, w, h);
}

// The children go in as they are, so the order of the joined strings decides the child indexes
// that RequesterKit::Button relies on.
std::string Composite(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, const std::string& children)
{
    return "<CGUICompositeObject ClassVersion='1' " + Obj(id, x, y, w, h) + ">" + children + "</CGUICompositeObject>";
}

std::string PlainButton(int32_t id, int32_t x, const std::string& label)
{
    return "<CGUIButton ClassVersion='1' " + Obj(id, x, 0, 60, 24) + ">" + KitText(label) + "</CGUIButton>";
}

std::string PagingButton(int32_t id, int32_t y)
{
    return "<CNavGenericButton ClassVersion='1' IconNormal='0' IconPressed='0' IconHighlighted='0' "
           "IconGrayedOut='0' IconFocused='0' IconX='0' IconY='0' PressedShift='0' SecondPressedShift='0' "
           "Shadow='false' ImageButtonVersion='1' NormalImage='21' HighlightedImage='23' PressedImage='22' "
           "GrayedOutImage='24' FocusedImage='25' ButtonVersion='1' " +
           Obj(id, 0, y, 16, 16) + "/>";
}

// Icon, page view 347 (bar and content) and the placeholder of the button group.
std::string MessageBox(int32_t id)
{
    // The bar fills the right edge of the 200 wide page view (184 + 16). Its lower button ends 2
    // above the bottom, matching ButtonInset: 62 + 16 + 2 = 80.
    const std::string bar = "<CNavScrollBar ClassVersion='1' ButtonInset='2' BackgroundImage='0' "
                            "CompositeVersion='1' " +
                            Obj(0, 184, 0, 16, 80) + ">" + PagingButton(348, 2) + PagingButton(349, 62) +
                            "</CNavScrollBar>";
    // At 180 wide the field ends before the bar, which starts at 184.
    const std::string field = "<CNavTextFieldAutoFontSize ClassVersion='1' FontCount='0' TextFieldVersion='1' "
                              "BackgroundImageID='0' " +
                              Obj(RequesterKit::kContentId, 0, 0, 180, 40) + ">" + KitText("from the file") +
                              "</CNavTextFieldAutoFontSize>";
    // The order is fixed: icon 0, page view 1, placeholder 2. RequesterKit::Button takes child 2
    // as the place of the button group.
    return Composite(id, 20, 20, 280, 200,
                     "<CGUIImage ClassVersion='1' ImageID='" + std::to_string(RequesterKit::kIconInFile) +
                         "' Stretch='false' " + Obj(RequesterKit::kIconId, 0, 0, 20, 20) + "/>" +
                         "<CNavPageView ClassVersion='1' StepFactor='0.62' CompositeVersion='1' " +
                         Obj(CMessageBoxRequester::kPageViewId, 20, 0, 200, 80) + ">" + bar + field +
                         "</CNavPageView>" + Composite(RequesterKit::kPlaceholderId, 0, 150, 280, 40, ""));
}

// Button ids follow the group's id and stand 70 apart: group 590 with two buttons gives 591 at x 0
// and 592 at x 70. The count may not exceed the three labels.
std::string Group(int32_t id, int count)
{
    static const char* labels[] = {"left", "right", "middle"};
    std::string buttons;
    for (int i = 0; i < count; ++i)
        buttons += PlainButton(id + 1 + i, 70 * i, labels[i]);
    return Composite(id, 0, 0, 280, 40, buttons);
}

std::string SettingControl()
{
    // The object's attributes stand in the middle of the tag, so the text after them has to begin
    // with a space.
    return "<CNavSettingsControl ClassVersion='1' ImageButtonVersion='1' NormalImage='21' HighlightedImage='23' "
           "PressedImage='22' GrayedOutImage='24' FocusedImage='25' ButtonVersion='1' " +
           Obj(RequesterKit::kSettingControlId, 0, 100, 200, 30) +
           " Mode='0' ParentObjectID='77' BackgroundNormal='31' BackgroundPressed='32' BackgroundGrayedOut='33' "
           "BackgroundX='2' BackgroundY='3' SecondArrowNormal='51' SecondArrowPressed='52' "
           "SecondArrowGrayedOut='53' ArrowX='4' ArrowY='5' TextRight='180' TextX='8' TextY='9' Font='3' "
           "InactiveColour='111111' ActiveColour='222222' InitialColour='333333' EntrySpacing='5'>" +
           KitText("setting") + "</CNavSettingsControl>";
}

// Title, button, the scrollable list and the invisible group of the four entry templates.
std::string ListBox()
{
    std::string templates;
    // One template for each of the four ids, each with two texts, "t" and "T", which tell the
    // first from the second.
    for (int32_t i = 0; i < 4; ++i)
        templates += "<CNavGenericButton ClassVersion='1' IconNormal='0' IconPressed='0' IconHighlighted='0' "
                     "IconGrayedOut='0' IconFocused='0' IconX='0' IconY='0' PressedShift='0' SecondPressedShift='0' "
                     "Shadow='false' ImageButtonVersion='1' NormalImage='21' HighlightedImage='23' "
                     "PressedImage='22' GrayedOutImage='24' FocusedImage='25' ButtonVersion='1' " +
                     Obj(RequesterKit::kTemplateIds[i], 0, 0, 200, 20) + ">" + KitText("t") + KitText("T") +
                     "</CNavGenericButton>";
    // The bar again fills the right edge (204 + 16 = 220), and the lower button leaves the inset
    // free: 102 + 16 + 2 = 120.
    const std::string list =
        "<CNavScrollableList ClassVersion='1' BackgroundImage='0' FirstVisibleIndex='0' ScrollPastEnd='false' "
        "ListHeight='120' SelectionGroup='false' Wrap='false' RepeatInterval='150' Opened='true' PageWise='false' "
        "EntrySpacing='0' ResumeSearch='false' LayoutMode='0' CompositeVersion='1' " +
        Obj(RequesterKit::kListId, 0, 30, 220, 120) + ">" +
        "<CNavScrollBar ClassVersion='1' ButtonInset='2' BackgroundImage='0' CompositeVersion='1' " +
        Obj(0, 204, 0, 16, 120) + ">" + PagingButton(0, 2) + PagingButton(0, 102) + "</CNavScrollBar>" +
        "</CNavScrollableList>";
    // The template group is made invisible by replacing the 17 characters of "Invisible='false'"
    // in the object's attributes. This needs KitDialogs::Object to write exactly that text:
    // otherwise find returns npos and replace throws.
    return Composite(
        620, 20, 20, 280, 200,
        "<CGUITextField ClassVersion='1' BackgroundImageID='0' " + Obj(RequesterKit::kTitleId, 0, 0, 200, 20) + ">" +
            KitText("title in the file") + "</CGUITextField>" +
            PlainButton(RequesterKit::kListButtonId, 0, "button in the file") + list +
            "<CGUICompositeObject ClassVersion='1' " +
            Obj(624, 0, 0, 200, 20).replace(Obj(624, 0, 0, 200, 20).find("Invisible='false'"), 17, "Invisible='true'") +
            ">" + templates + "</CGUICompositeObject>");
}

} // namespace

std::string KitText(const std::string& text, int32_t textId)
{
    // Only id -1 writes the text itself. With another id the text argument is ignored:
    // KitText("x", 77) gives TextID='77' and no Text attribute. The text is not escaped, so it
    // must not contain an apostrophe or markup characters.
    return "<CGUIText TextVersion='1' Template='NO_TEMPLATE' NormalColor='FFFFFF' FocusedColor='FFFF00' "
           "GrayedColor='808080' PressedColor='00FFFF' Font='3' FontSize='12' FontParameter='0' SingleLine='false' "
           "VerticalAlignment='0' HorizontalAlignment='0' OffsetX='0' OffsetY='0' TextWidth='180' TextHeight='12' "
           "TextID='" +
           std::to_string(textId) + "'" + (textId == -1 ? " Text='" + text + "'" : std::string()) + "/>";
}

KitOpenAnimation::KitOpenAnimation(std::shared_ptr<RequesterLog> log, CGUICommand* followUp, bool owned)
    : CGUICommand(0), log(std::move(log)), followUp(followUp), owned(owned)
{
    // Needs this->, because plain log names the parameter, which is null after the move.
    ++this->log->openAlive;
}

KitOpenAnimation::~KitOpenAnimation()
{
    --log->openAlive;
    CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
    // Concerns an owned follow-up whose animation was removed before it ran. After Do the pointer
    // is null and nothing is removed here. The handler may already be gone at this point, hence
    // the test.
    if (owned && followUp && handler)
        handler->RemoveCommand(followUp);
}

void KitOpenAnimation::Do()
{
    log->events.push_back("open");
    // The popup has opened: the follow-up goes once, and the animation waits to be removed.
    if (followUp) {
        // Posted first and, unless owned, removed straight after; in the other order the removal
        // would come before there was anything to run.
        CGUICommandHandler::GetInstance()->AddCommand(followUp);
        if (!owned)
            CGUICommandHandler::GetInstance()->RemoveCommand(followUp);
    }
    // Makes the handing over happen once: a further Do logs "open" again but posts nothing, and
    // the destructor leaves the follow-up alone.
    followUp = nullptr;
}

KitCloseAnimation::KitCloseAnimation(std::shared_ptr<RequesterLog> log, CGUICommand* followUp)
    : CGUICommand(0), log(std::move(log)), followUp(followUp)
{
    ++this->log->closeAlive;
}

KitCloseAnimation::~KitCloseAnimation()
{
    --log->closeAlive;
    CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
    // Unlike the opening animation, this one keeps its pointer after Do, so the follow-up is
    // removed here whether it was posted or not.
    if (followUp && handler)
        handler->RemoveCommand(followUp);
}

void KitCloseAnimation::Do()
{
    log->events.push_back("close");
    CGUICommandHandler::GetInstance()->AddCommand(followUp);
}

LoggedAnswer::LoggedAnswer(std::shared_ptr<RequesterLog> log, std::string name)
    : CGUICommand(0), log(std::move(log)), name(std::move(name))
{}

LoggedAnswer::~LoggedAnswer()
{
    // Logging the destruction shows when an answer is released. A box closed without running its
    // answer leaves "open", "close", "gone follow-up".
    log->events.push_back("gone " + name);
}

void LoggedAnswer::SetSettingEntry(int32_t index)
{
    // The chosen entry becomes an event of its own, so its place before or after "run" can be
    // checked: index 2 gives "entry 2".
    log->events.push_back("entry " + std::to_string(index));
}

void LoggedAnswer::Do()
{
    log->events.push_back("run " + name);
}

// Logs "run" and "gone" in the same words as LoggedAnswer but writes no "entry" event.
PlainAnswer::PlainAnswer(std::shared_ptr<RequesterLog> log, std::string name)
    : CGUICommand(0), log(std::move(log)), name(std::move(name))
{}

PlainAnswer::~PlainAnswer()
{
    log->events.push_back("gone " + name);
}

void PlainAnswer::Do()
{
    log->events.push_back("run " + name);
}

RequesterKit::RequesterKit(CommandTestKit& kit) : kit(kit)
{
    // The text fields of the popups read the interface's text properties.
    SetControlTextProperties();
    // The composite the popups are expected to appear under; Popup searches its children.
    dialog = kit.fillers.AddComposite(100);
    CRequesterBuilders& builders = GetRequesterBuilders();
    // Captures the log and not the kit, so the commands it makes can write even after the kit is
    // destroyed. The fade id is recorded here, but not for closing.
    builders.navOpenAnimatePopupCommand.Install(
        [log = log](CGUIObject*, int32_t fade, CGUICommand* followUp, bool owned, int32_t) -> CGUICommand* {
            log->fadeIds.push_back(fade);
            return new KitOpenAnimation(log, followUp, owned);
        });
    builders.navCloseAnimatePopupCommand.Install(
        [log = log](CGUIObject*, int32_t, int32_t, CGUICommand* followUp) -> CGUICommand* {
            return new KitCloseAnimation(log, followUp);
        });
    // Read before the kit's own requesters are installed, as the destructor has to put this one
    // back.
    previousRequesters = ServiceSlot<INavRequesters>::Get();
    InstallRequesterBuilders();
}

// Empties more slots than the constructor fills by name, so a builder placed in one of them does
// not reach later tests.
RequesterKit::~RequesterKit()
{
    CRequesterBuilders& builders = GetRequesterBuilders();
    builders.navOpenAnimatePopupCommand.Install({});
    builders.navCloseAnimatePopupCommand.Install({});
    builders.navHandleSettingsControlCommands.Install({});
    builders.waitForGPSFillerCmd.Install({});
    GetAppBuilders().streamed.messageBoxRequester.Install({});
    GetAppBuilders().waitForGPSRequester.Install({});
    // With no service before the kit, the slot is cleared rather than given a null object.
    if (previousRequesters)
        ServiceSlot<INavRequesters>::InstallObject(previousRequesters);
    else
        ServiceSlot<INavRequesters>::Clear();
}

void RequesterKit::AddMessageBoxDialogs(bool withSettingControl)
{
    // The dialogs are only added here; the test still has to call kit.dialogs.Install(). The
    // groups start at 580, 590 and 600, so their button ids (581, 591 to 592, 601 to 603) do not
    // collide.
    kit.dialogs.Add(CMessageBoxRequester::kMessageBoxDialog, 560, "<Dialog>" + MessageBox(560) + "</Dialog>");
    kit.dialogs.Add(CMessageBoxSettingRequester::kSettingMessageBoxDialog, 570,
                    "<Dialog>" + MessageBox(570) + "</Dialog>");
    kit.dialogs.Add(CMessageBoxRequester::kOneButton, 580, "<Dialog>" + Group(580, 1) + "</Dialog>");
    kit.dialogs.Add(CMessageBoxRequester::kTwoButtons, 590, "<Dialog>" + Group(590, 2) + "</Dialog>");
    kit.dialogs.Add(CMessageBoxRequester::kThreeButtons, 600, "<Dialog>" + Group(600, 3) + "</Dialog>");
    if (withSettingControl)
        kit.dialogs.Add(CMessageBoxSettingRequester::kSettingControlDialog, kSettingControlId,
                        "<Dialog>" + SettingControl() + "</Dialog>");
}

void RequesterKit::AddListBoxDialog()
{
    kit.dialogs.Add(CListBoxRequester::kListBoxDialog, 620, "<Dialog>" + ListBox() + "</Dialog>");
}

CGUICompositeObject* RequesterKit::Popup() const
{
    const uint32_t count = dialog->GetNumberOfObjects();
    // Goes from the last child to the first, so the composite added last is found. Counting i from
    // count down to 1 and using i - 1 keeps the unsigned index from wrapping when there are no
    // children.
    for (uint32_t i = count; i > 0; --i)
        if (auto* popup = dynamic_cast<CGUICompositeObject*>(dialog->GetObjectByIndex(i - 1)))
            return popup;
    return nullptr;
}

CGUIButton* RequesterKit::Button(uint32_t index) const
{
    CGUICompositeObject* popup = Popup();
    // Follows the layout of MessageBox: child 2 is the placeholder, and its first child is the
    // loaded button group. A missing step gives null. It does not fit the list box, whose child 2
    // is the list.
    auto* placeholder = popup ? dynamic_cast<CGUICompositeObject*>(popup->GetObjectByIndex(2)) : nullptr;
    auto* group = placeholder ? dynamic_cast<CGUICompositeObject*>(placeholder->GetObjectByIndex(0)) : nullptr;
    return group ? dynamic_cast<CGUIButton*>(group->GetObjectByIndex(index)) : nullptr;
}

std::string RequesterKit::ButtonLabel(uint32_t index) const
{
    CGUIButton* button = Button(index);
    // An empty result can mean no popup, no such button, no label or an empty text; use Button to
    // tell them apart.
    return button && button->GetLabel() ? button->GetLabel()->GetText().GetData() : "";
}

void RequesterKit::Click(uint32_t index) const
{
    CGUIButton* button = Button(index);
    // ASSERT_NE leaves only this function, so after a missing button the test is marked failed but
    // goes on.
    ASSERT_NE(button, nullptr);
    button->DoClick(-1, -1);
}

uint32_t RequesterKit::Registered() const
{
    CGUICommandHandler& handler = kit.Handler();
    // Adds up all four states, so a command that has finished but was not removed still counts.
    // Taken before and after a box, equal numbers show that the box left no command behind.
    return handler.GetIdleCount() + handler.GetWaitingCount() + handler.GetWorkingCount() + handler.GetCompletedCount();
}
