/*
 * Shows message boxes and list boxes as animated popups and cleans up after the user's answer. A
 * requester's Do loads the popup under the topmost dialog, builds the commands that link opening,
 * answering and closing, and posts the opening animation. The closing animation has a
 * CDestructorCommand as its follow-up, which posts the chosen answer, deletes the popup and
 * removes the remaining commands. The popup and its commands can therefore outlive the requester
 * that made them. Ownership depends on m_keep: a kept message box owns its answer commands for
 * further showings, otherwise the destructor command removes them.
 */
#include "app/commands/requester.h"

#include <climits>
#include <utility>

#include "app/commands/animate_popup_commands.h"
#include "app/commands/requester_services.h"
#include "app/commands/setting_requesters.h"
#include "app/config_reader.h"
#include "app/controls/page_view.h"
#include "app/controls/scroll_bar.h"
#include "app/controls/text_field.h"
#include "app/dialog_table.h"
#include "app/fillers/list_box_filler_cmd.h"
#include "app/general_helper.h"
#include "appcore/list_choice_command.h"
#include "appcore/nav_unblock_input_cmd.h"
#include "appcore/post_command.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/search/search_control_cmds.h"
#include "poi/search_result_model.h"

namespace {

// Building the exception already reports the text, so a failure inside a Do leaves two reports:
// this precise one and the general one from the catch block.
CGUIException Fail(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

using appcore::Post;

// Accepts null and a missing handler, so cleanup code can pass its members without checking them,
// also during shutdown.
void Remove(CGUICommand* command)
{
    CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
    if (handler && command)
        handler->RemoveCommand(command);
}

CRequesterTextPtr MakeText(int32_t textId)
{
    auto made = std::make_unique<CRequesterText>();
    made->textId = textId;
    return made;
}

CRequesterTextPtr MakeText(const CTextString& text)
{
    auto made = std::make_unique<CRequesterText>();
    made->text = text;
    return made;
}

// A text block of the stream; none when the block holds none.
CRequesterTextPtr ReadText()
{
    // The loaded text object is only a carrier: its id or its string is copied into a
    // CRequesterText and the object is freed on return.
    std::unique_ptr<CGUIText> read(CGUIFactory::Current().LoadText());
    if (!read)
        return nullptr;
    // An id takes precedence; the plain string is used only for a text without one.
    if (read->HasTextID())
        return MakeText(read->GetTextID());
    return MakeText(read->GetText());
}

} // namespace

CRequesterBuilders& GetRequesterBuilders()
{
    // One shared table, made at the first call. The popup command builders fill it, and it must be
    // filled before a requester runs.
    static CRequesterBuilders builders;
    return builders;
}

void InstallRequesterBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    builders.streamed.messageBoxRequester.Install([] { return new CMessageBoxRequester(); });
    builders.waitForGPSRequester.Install(
        [](CGUICommand* followUp, const CTextString& rightLabel, CGUICommand* rightCommand) -> CGUICommand* {
            // The right label selects the form: an empty one gives the requester that has only the
            // follow-up, any other text adds the right button with its command.
            if (rightLabel.GetLength() == 0)
                return new CWaitForGPSRequester(followUp);
            return new CWaitForGPSRequester(followUp, rightLabel, rightCommand);
        });
    ServiceSlot<INavRequesters>::InstallObject(std::make_shared<CRequesterService>());
}

// ---------------------------------------------------------------------------------------------
// CDestructorCommand

CDestructorCommand::CDestructorCommand(CGUICommand* openAnimation, CGUICommand* closeAnimation, CGUICommand* first,
                                       CGUICommand* second, CGUICommand* third, CGUIObject* popup,
                                       CRequester* requester, bool keep)
    : CGUICommand(0), m_first(first), m_second(second), m_third(third), m_openAnimation(openAnimation),
      m_closeAnimation(closeAnimation), m_popup(popup), m_requester(requester), m_keep(keep)
{
    // The popup can be deleted by someone else while this command waits for the close animation.
    // Being told of deletions keeps m_popup from dangling.
    if (CGUIEventHandler* handler = CGUIEventHandler::GetInstance())
        handler->AddDeletionWatcher(this);
}

CDestructorCommand::~CDestructorCommand()
{
    // Matches the registration in the constructor; without it the event handler would go on
    // notifying a destroyed watcher.
    if (CGUIEventHandler* handler = CGUIEventHandler::GetInstance())
        handler->RemoveDeletionWatcher(this);
}

void CDestructorCommand::OnObjectDeleted(CGUIObject* object)
{
    // Told while the popup is being deleted, so the address still names it.
    if (!m_popup || object != m_popup)
        return;
    m_popup = nullptr;
    // Without its popup the filler ends its own subscription at its next run.
    m_filler = nullptr;
}

bool CDestructorCommand::IsAnswer(const CGUICommand* command) const
{
    // The null test comes first because unused answers are null too: in a one-button box a null
    // command would otherwise match the second and third.
    return command && (command == m_first || command == m_second || command == m_third);
}

// Runs after the closing animation. The answer is posted first, then the list filler is detached,
// the popup deleted, and finally the animations and unused answers are removed. Members are
// cleared along the way, so a second run finds nothing to delete twice.
void CDestructorCommand::Finish()
{
    if (m_chosen) {
        // Only one of the three commands handed over at construction may be run, since only those
        // have a known owner.
        if (!IsAnswer(m_chosen))
            throw Fail("CDestructorCommand::Do: Unknown command to execute.\n");
        // It runs in a later pass, after the popup has gone.
        Post(m_chosen);
    }
    // The subscription must end before the popup is deleted, because the filler writes into a list
    // inside it.
    if (m_filler) {
        m_filler->EndSubscription();
        m_filler = nullptr;
    }
    Remove(m_unheld);
    m_unheld = nullptr;
    // Cleared before the delete, because deleting the popup calls OnObjectDeleted on this very
    // command. With m_popup already null that call returns at once.
    CGUIObject* popup = std::exchange(m_popup, nullptr);
    delete popup;
    // Removing the close animation removes this command too, once this run has completed.
    CGUICommand* open = m_openAnimation;
    // The pointers are copied and the members cleared before either command is removed, so nothing
    // here reads a member that refers to a removed animation.
    CGUICommand* close = m_closeAnimation;
    m_openAnimation = m_closeAnimation = nullptr;
    Remove(open);
    Remove(close);
    // With m_keep set the answers stay registered for the next showing, and ~CMessageBoxRequester
    // removes them.
    if (!m_keep) {
        // A posted answer is deleted after its run.
        Remove(m_first);
        Remove(m_second);
        Remove(m_third);
        m_first = m_second = m_third = nullptr;
    }
}

void CDestructorCommand::Do()
{
    try {
        Finish();
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CDestructorCommand::Do: An exception was caught. The command failed.\n");
    }
}

// ---------------------------------------------------------------------------------------------
// CRequester

CGUIObject* CRequester::LoadDialog(int32_t number, const char* missing)
{
    // A missing factory, an exception while reading and a null result all end the same way: the
    // caller's text is reported and thrown. The function therefore never returns null.
    CGUIObject* dialog = nullptr;
    try {
        if (CGUIFactory* factory = CGUIFactory::GetInstance())
            dialog = factory->LoadDialogFromFile(DialogFolder + GetDialogTable().GetDialogFilename(number));
    } catch (...) {
        dialog = nullptr;
    }
    if (!dialog)
        throw Fail(missing);
    return dialog;
}

void CRequester::PostOnce(CGUICommand* command)
{
    GetGeneralHelper().ExecuteCommand(command);
}

// Loads the dialog, checks that there is a composite object to put it on, and attaches it. Until
// SetParent the popup belongs to this function, so each failure before that point deletes it.
void CRequester::LoadPopup(int32_t dialogNumber)
{
    CGUIObject* loaded = LoadDialog(dialogNumber, "CMessageBoxRequester::Do: The file name or path of the popup is "
                                                  "wrong?\n");
    auto* popup = dynamic_cast<CGUICompositeObject*>(loaded);
    if (!popup) {
        delete loaded;
        throw Fail("CMessageBoxRequester::Do: The file name or path of the popup is wrong?\n");
    }
    popup->SetID(m_popupObjectId);
    CGUI* root = CGUI::GetInstance();
    CGUIObject* top = nullptr;
    try {
        if (!root)
            throw Fail("CMessageBoxRequester::Do: No GUI object found.\n");
        // The popup goes onto the last child of the root, which is the topmost dialog: with 2
        // children that is index 1.
        const uint32_t count = root->GetNumberOfObjects();
        if (count == 0)
            throw Fail("CMessageBoxRequester::Do: GUI object has no child.\n");
        top = root->GetObjectByIndex(count - 1);
        if (!top)
            throw Fail("CMessageBoxRequester::Do: Could not get the last GUI object.\n");
        if (!top->IsComposite())
            throw Fail("CMessageBoxRequester::Do: Last child of GUI object is not a composite object and thus no "
                       "dialog.\n");
    } catch (...) {
        // Nobody else would own it.
        delete popup;
        throw;
    }
    // From here on the popup is part of the dialog tree, and m_popup only refers to it.
    popup->SetParent(static_cast<CGUICompositeObject*>(top));
    m_popup = popup;
    // The fade id is kept only if fading is wanted and the rectangle exists. Otherwise the
    // animations get an empty id instead of one that leads nowhere.
    m_fadeRectangleId = (m_fade && root->GetObjectByID(kFadeRectangleId)) ? kFadeRectangleId : ui::ObjectId{};
}

// ---------------------------------------------------------------------------------------------
// CMessageBoxRequester

CMessageBoxRequester::CMessageBoxRequester()
{
    // The stream form: layout, texts, icon and answer commands follow in ReadFromStream.
    m_popupDialog = kMessageBoxDialog;
}

void CMessageBoxRequester::SetTexts(CRequesterTextPtr message, CRequesterTextPtr left, CRequesterTextPtr right,
                                    CRequesterTextPtr middle)
{
    // A null text is allowed and leaves the control with the text from its dialog file. An empty
    // string is not the same: it overwrites that text.
    m_message = std::move(message);
    m_leftLabel = std::move(left);
    m_rightLabel = std::move(right);
    m_middleLabel = std::move(middle);
}

void CMessageBoxRequester::Init(int32_t layout, int32_t icon, const MessageBoxStyle& style)
{
    m_popupDialog = kMessageBoxDialog;
    m_layout = layout;
    m_icon = icon;
    m_fade = style.fade;
    m_scrollable = style.scrollable;
    // A one-shot box removes itself after Do and leaves its answers to the destructor command; any
    // other box stays and can be shown again.
    m_keep = !style.oneShot;
}

CMessageBoxRequester::CMessageBoxRequester(const CTextString& message, const int32_t& icon, const CTextString& left,
                                           CGUICommand* leftCommand, const MessageBoxStyle& style)
{
    Init(kOneButton, icon, style);
    SetTexts(MakeText(message), MakeText(left), nullptr, nullptr);
    m_leftCommand = leftCommand;
}

CMessageBoxRequester::CMessageBoxRequester(ui::TextId message, const int32_t& icon, ui::TextId left,
                                           CGUICommand* leftCommand, const MessageBoxStyle& style)
{
    Init(kOneButton, icon, style);
    SetTexts(MakeText(message), MakeText(left), nullptr, nullptr);
    m_leftCommand = leftCommand;
}

CMessageBoxRequester::CMessageBoxRequester(const CTextString& message, const int32_t& icon, const CTextString& left,
                                           CGUICommand* leftCommand, const CTextString& right,
                                           CGUICommand* rightCommand, const MessageBoxStyle& style)
{
    // The layout has to match the labels given: it selects the button group file and also how many
    // buttons CreateButtons connects.
    Init(kTwoButtons, icon, style);
    SetTexts(MakeText(message), MakeText(left), MakeText(right), nullptr);
    m_leftCommand = leftCommand;
    m_rightCommand = rightCommand;
}

CMessageBoxRequester::CMessageBoxRequester(ui::TextId message, const int32_t& icon, ui::TextId left,
                                           CGUICommand* leftCommand, ui::TextId right, CGUICommand* rightCommand,
                                           const MessageBoxStyle& style)
{
    Init(kTwoButtons, icon, style);
    SetTexts(MakeText(message), MakeText(left), MakeText(right), nullptr);
    m_leftCommand = leftCommand;
    m_rightCommand = rightCommand;
}

CMessageBoxRequester::CMessageBoxRequester(const CTextString& message, const int32_t& icon, const CTextString& left,
                                           CGUICommand* leftCommand, const CTextString& right,
                                           CGUICommand* rightCommand, const CTextString& middle,
                                           CGUICommand* middleCommand, const MessageBoxStyle& style)
{
    Init(kThreeButtons, icon, style);
    // SetTexts expects message, left, right, middle, which is also the order of the constructor's
    // arguments and of the stream.
    SetTexts(MakeText(message), MakeText(left), MakeText(right), MakeText(middle));
    m_leftCommand = leftCommand;
    m_rightCommand = rightCommand;
    m_middleCommand = middleCommand;
}

CMessageBoxRequester::CMessageBoxRequester(ui::TextId message, const int32_t& icon, ui::TextId left,
                                           CGUICommand* leftCommand, ui::TextId right, CGUICommand* rightCommand,
                                           ui::TextId middle, CGUICommand* middleCommand, const MessageBoxStyle& style)
{
    Init(kThreeButtons, icon, style);
    SetTexts(MakeText(message), MakeText(left), MakeText(right), MakeText(middle));
    m_leftCommand = leftCommand;
    m_rightCommand = rightCommand;
    m_middleCommand = middleCommand;
}

CMessageBoxRequester::~CMessageBoxRequester()
{
    // A box that is not kept must leave the answers alone: its popup may still be open, and the
    // destructor command will post or remove them later.
    if (m_keep) {
        Remove(m_leftCommand);
        Remove(m_rightCommand);
        Remove(m_middleCommand);
    }
}

void CMessageBoxRequester::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CMessageBoxRequester");
    CGUIStreamReader& in = *CurrentStreamReader;
    CGUIFactory& factory = CGUIFactory::Current();
    // The fields are read in stream order. All three label and command pairs are read whatever the
    // layout, so a one-button box must have entries for the other two as well.
    m_layout = in.ReadInt("ButtonLayout");
    m_message = ReadText();
    m_icon = in.ReadInt("IconKind");
    m_fade = in.ReadBool("FadeFlag") != 0;
    m_leftLabel = ReadText();
    m_leftCommand = factory.LoadCommandFromStream();
    m_rightLabel = ReadText();
    m_rightCommand = factory.LoadCommandFromStream();
    m_middleLabel = ReadText();
    m_middleCommand = factory.LoadCommandFromStream();
}

int32_t CMessageBoxRequester::IconImage(int32_t kind)
{
    static constexpr int32_t kImages[] = {0, 823, 207, 208, 209, 210};
    // Kinds 0 to 5 index the table, so kind 1 gives image 823 and kind 5 image 210. Kind 6 gives
    // -1, and LoadPopup then leaves the dialog's own picture in place.
    if (kind < 0 || kind > 5)
        return -1;
    return kImages[kind];
}

namespace {

// The message control of the popup: the page view's content when child 1 is the page view.
CGUIObject* MessageControl(CGUICompositeObject* popup, CNavPageView** pageView)
{
    // Child 1 is either the text control itself or a page view wrapped around it; the id tells
    // which. An object with the page view's id but another class yields null, so no text is set.
    CGUIObject* child = popup->GetObjectByIndex(1);
    *pageView = nullptr;
    if (child && child->GetID() == CMessageBoxRequester::kPageViewId) {
        *pageView = dynamic_cast<CNavPageView*>(child);
        return *pageView ? (*pageView)->GetContentObject() : nullptr;
    }
    return child;
}

void SetLabelOf(const CRequesterText* source, CGUIButton* button)
{
    if (source->HasTextID())
        button->SetLabel(source->textId);
    else
        button->SetLabelText(source->text);
}

} // namespace

void CMessageBoxRequester::LoadPopup(int32_t dialogNumber)
{
    // The base class attaches the popup and sets m_popup, which everything below relies on. The
    // popup file must hold the icon at index 0, the message at 1 and the button placeholder at 2.
    CRequester::LoadPopup(dialogNumber);
    const int32_t image = IconImage(m_icon);
    if (image >= 0)
        if (auto* icon = dynamic_cast<CGUIImage*>(m_popup->GetObjectByIndex(0)))
            icon->SetImage(image, false);
    CNavPageView* pageView = nullptr;
    CGUIObject* control = MessageControl(m_popup, &pageView);
    if (!control || !m_message)
        return;
    // Two kinds of text control are supported. A control of any other kind keeps its own text
    // without a report.
    if (auto* field = dynamic_cast<CNavTextFieldAutoFontSize*>(control)) {
        if (m_message->HasTextID())
            field->SetLabel(m_message->textId);
        else
            field->SetText(m_message->text);
    } else if (auto* plain = dynamic_cast<CGUITextField*>(control)) {
        if (CGUIText* label = plain->GetLabel()) {
            if (m_message->HasTextID())
                label->SetTextID(m_message->textId);
            else
                label->SetText(m_message->text);
        }
    }
}

void CMessageBoxRequester::CreateCommands()
{
    CRequesterBuilders& builders = GetRequesterBuilders();
    m_openAnimation = builders.navOpenAnimatePopupCommand(m_popup, m_fadeRectangleId, nullptr, true, 0);
    // The destructor command and the closing animation refer to each other. The first is therefore
    // built without the animation, and receives it below once the animation has been made with the
    // destructor as its follow-up.
    m_destructor = new CDestructorCommand(m_openAnimation, nullptr, m_leftCommand, m_rightCommand, m_middleCommand,
                                          m_popup, this, m_keep);
    m_closeAnimation = builders.navCloseAnimatePopupCommand(m_popup, m_fadeRectangleId, ui::ObjectId{}, m_destructor);
    m_destructor->SetCloseAnimationCommand(m_closeAnimation);
}

void CMessageBoxRequester::SetButton(CGUICompositeObject* group, uint32_t index, const char* name,
                                     const CRequesterText* label, CGUICommand* command)
{
    // The button does not get the answer command directly. It gets this wrapper, which knows the
    // answer, the destructor command and the closing animation, so the answer runs only after the
    // popup has closed.
    auto* reporting = new CUserActionReportingCommand(m_destructor, command, m_closeAnimation);
    auto* button = dynamic_cast<CGUIButton*>(group->GetObjectByIndex(index));
    try {
        if (!button)
            throw Fail(CTextString("CMessageBoxRequester::Do: Pointer to the ") + name + " button is NULL.\n");
        if (!button->GetLabel())
            throw Fail(CTextString("CMessageBoxRequester::Do: Pointer to the label of the ") + name +
                       " button is NULL.\n");
    } catch (...) {
        // No button holds the wrapper yet, so it has to be removed here before the exception goes
        // on.
        Remove(reporting);
        throw;
    }
    if (label)
        SetLabelOf(label, button);
    button->SetCommand(reporting);
}

void CMessageBoxRequester::CreateButtons()
{
    // The layout value doubles as the number of the dialog file that holds the button group.
    CGUIObject* loaded =
        LoadDialog(m_layout, "CMessageBoxRequester::Do: The file name or path of the button group is wrong?\n");
    auto* group = dynamic_cast<CGUICompositeObject*>(loaded);
    auto* placeholder = dynamic_cast<CGUICompositeObject*>(m_popup->GetObjectByIndex(2));
    if (!group || !placeholder) {
        // Still unattached at this point, so it is freed here. After SetParent below the popup's
        // tree owns the group, and later failures need not delete it.
        delete loaded;
        if (!group)
            throw Fail("CMessageBoxRequester::Do: The file name or path of the button group is wrong?\n");
        throw Fail("CMessageBoxRequester::Do: Cannot get subtitute button group.\n");
    }
    group->SetParent(placeholder);
    // The cases fall through from the largest layout to the smallest: three buttons connect
    // indexes 2, 1 and 0, two buttons 1 and 0, one button only 0. Index 0 is the left button and 1
    // the right, so the middle one comes last in the file.
    switch (m_layout) {
    case kThreeButtons:
        SetButton(group, 2, "middle", m_middleLabel.get(), m_middleCommand);
        [[fallthrough]];
    case kTwoButtons:
        SetButton(group, 1, "right", m_rightLabel.get(), m_rightCommand);
        [[fallthrough]];
    case kOneButton:
        SetButton(group, 0, "left", m_leftLabel.get(), m_leftCommand);
        break;
    default:
        throw Fail("CMessageBoxRequester::Do: Unknown layout. Internal error.\n");
    }
}

// Fits the message to the page view. A fixed box adapts the font to the visible height, while a
// scrollable one lets the content grow beyond it. Popups without a page view or with another text
// control are left as loaded.
void CMessageBoxRequester::LayOutMessage()
{
    if (!m_message || !m_popup)
        return;
    auto* pageView = dynamic_cast<CNavPageView*>(m_popup->GetObjectByIndex(1));
    if (!pageView || pageView->GetID() != kPageViewId)
        return;
    auto* content = dynamic_cast<CNavTextFieldAutoFontSize*>(pageView->GetContentObject());
    CGUIText* text = content ? content->GetLabel() : nullptr;
    if (!text)
        return;
    CNavScrollBar* bar = pageView->GetScrollBar();
    const int32_t viewHeight = pageView->GetHeight();
    if (!m_scrollable) {
        if (bar)
            bar->SetInvisibleRecursively(true, true);
        // The height must be set before FitFont, since it is the space the font is fitted to.
        content->SetHeight(viewHeight);
        text->SetHeight(content->GetHeight());
        content->FitFont();
        return;
    }
    // A practically unlimited height keeps the page view from restricting the font here. The real
    // height is measured afterwards and set below.
    text->SetHeight(INT32_MAX);
    content->FitFont();
    int32_t width = 0;
    int32_t height = 0;
    text->GetLinesExtent(width, height);
    // The content is never lower than the view. With a view of 100, lines of 240 give a content
    // height of 240, and lines of 60 give 100.
    content->SetHeight(height > viewHeight ? height : viewHeight);
    text->SetHeight(content->GetHeight());
    // Nothing to scroll: the content just fills the view, so the bar's first child is grayed out.
    // In the example above this happens for 60 but not for 240.
    if (content->GetHeight() <= viewHeight && bar)
        if (CGUIObject* first = bar->GetObjectByIndex(0))
            first->SetGrayedOut(true);
}

// The order matters: the commands need the loaded popup, and the buttons need the destructor
// command and closing animation from CreateCommands. The opening is posted only when all of them
// exist.
void CMessageBoxRequester::Do()
{
    try {
        LoadPopup(m_popupDialog);
        CreateCommands();
        CreateButtons();
        auto* open = dynamic_cast<CNavOpenAnimatePopupCommand*>(m_openAnimation);
        // The placeholder's first child is the group that CreateButtons attached, and index 1 in
        // it is the right button. A one-button group has no such button and is skipped.
        if (m_focusRight && m_layout != kOneButton && open)
            if (auto* placeholder = dynamic_cast<CGUICompositeObject*>(m_popup->GetObjectByIndex(2)))
                if (auto* group = dynamic_cast<CGUICompositeObject*>(placeholder->GetObjectByIndex(0)))
                    open->SetFocusWhenOpen(group->GetObjectByIndex(1));
        Post(m_openAnimation);
        LayOutMessage();
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CMessageBoxRequester::Do: An exception was caught. The command failed.\n");
    }
    // A one-shot box goes after this run, shown or not: nothing uses it later.
    if (!m_keep)
        Remove(this);
    // Outside the try block, so input is unblocked whether or not the box could be shown.
    PostOnce(new CNavUnblockInputCmd());
}

// ---------------------------------------------------------------------------------------------
// CListBoxRequester

CListBoxRequester::CListBoxRequester(const CTextString& title, const CTextString& button, CGUICommand* initial,
                                     CListChoiceCommand* receiver, std::unique_ptr<BaseComplexListFormatter> formatter,
                                     std::unique_ptr<CSearchResultModel> model, const bool& fade,
                                     const bool& buttonEnabled)
    : CListBoxRequester(MakeText(title), MakeText(button), initial, receiver, std::move(formatter), std::move(model),
                        fade, buttonEnabled)
{}

// Differs from the constructor above only in taking text ids; both turn their texts into
// CRequesterText and share the constructor below.
CListBoxRequester::CListBoxRequester(int32_t title, int32_t button, CGUICommand* initial, CListChoiceCommand* receiver,
                                     std::unique_ptr<BaseComplexListFormatter> formatter,
                                     std::unique_ptr<CSearchResultModel> model, const bool& fade,
                                     const bool& buttonEnabled)
    : CListBoxRequester(MakeText(title), MakeText(button), initial, receiver, std::move(formatter), std::move(model),
                        fade, buttonEnabled)
{}

CListBoxRequester::CListBoxRequester(CRequesterTextPtr title, CRequesterTextPtr button, CGUICommand* initial,
                                     CListChoiceCommand* receiver, std::unique_ptr<BaseComplexListFormatter> formatter,
                                     std::unique_ptr<CSearchResultModel> model, bool fade, bool buttonEnabled)
    : m_receiver(receiver), m_formatter(std::move(formatter)), m_model(std::move(model)),
      m_buttonLabel(std::move(button)), m_title(std::move(title)), m_initial(initial), m_buttonEnabled(buttonEnabled)
{
    m_popupDialog = kListBoxDialog;
    m_fade = fade;
    // A list box is shown once, so its receiver is left to the destructor command.
    m_keep = false;
}

CListBoxRequester::~CListBoxRequester()
{
    if (m_keep)
        Remove(m_receiver);
}

// Sets the title and prepares the button. The list itself is filled later by the command that
// CreateCommands builds.
void CListBoxRequester::LoadPopup(int32_t dialogNumber)
{
    CRequester::LoadPopup(dialogNumber);
    if (auto* title = dynamic_cast<CGUITextField*>(m_popup->GetObjectByIndex(0)))
        if (CGUIText* label = title->GetLabel()) {
            if (m_title->HasTextID())
                label->SetTextID(m_title->textId);
            else
                label->SetText(m_title->text);
        }
    // One reporting command serves both the button and the list filler. Its links to the
    // destructor command and closing animation are still missing here and are set in
    // CreateCommands.
    m_reporting = new CListBoxEntryReportingCommand(m_receiver);
    auto* button = dynamic_cast<CGUIButton*>(m_popup->GetObjectByIndex(1));
    // Until a button holds it, the reporting command is the requester's to remove.
    try {
        if (!button)
            throw Fail("CListBoxRequester::Do: Pointer to the button is NULL.\n");
        if (!button->GetLabel())
            throw Fail("CListBoxRequester::Do: Pointer to the label of the button is NULL.\n");
    } catch (...) {
        Remove(m_reporting);
        m_reporting = nullptr;
        throw;
    }
    SetLabelOf(m_buttonLabel.get(), button);
    // Only an enabled button takes hold of the command. With a disabled one nobody does, which is
    // why CreateCommands then hands it to the destructor command.
    if (m_buttonEnabled)
        button->SetCommand(m_reporting);
    else
        button->SetGrayedOut(true);
}

// Builds the chain backwards: the opening animation needs the search as its follow-up, the search
// needs the filler, and the filler needs the reporting command. The destructor command comes first
// and receives the later pieces through its setters.
void CListBoxRequester::CreateCommands()
{
    CRequesterBuilders& builders = GetRequesterBuilders();
    // The receiver takes the place of the first answer; the other two stay null, so it is the only
    // command that can be chosen.
    m_destructor = new CDestructorCommand(nullptr, nullptr, m_receiver, nullptr, nullptr, m_popup, this, false);
    m_closeAnimation = builders.navCloseAnimatePopupCommand(m_popup, m_fadeRectangleId, ui::ObjectId{}, m_destructor);
    m_destructor->SetCloseAnimationCommand(m_closeAnimation);
    m_reporting->SetDestructorCommand(m_destructor);
    m_reporting->SetCloseAnimationCommand(m_closeAnimation);
    // No button holds the prototype of a disabled button: it goes with the popup.
    if (!m_buttonEnabled)
        m_destructor->SetUnheldCommand(m_reporting);
    // Posted before the opening animation, which Do posts only after this method returns.
    if (m_initial)
        PostOnce(m_initial);
    m_initial = nullptr;
    // The formatter is moved out here and the model two lines below, so this method can run only
    // once for each requester.
    auto* filler = new CListBoxFillerCmd(m_popup, std::move(m_formatter), m_reporting);
    // Lets the destructor command end the filler's subscription before the popup with the list is
    // deleted.
    m_destructor->SetListFiller(filler);
    // The search is the follow-up of the opening animation instead of being posted directly, so
    // its results find a popup that is already open.
    CGUICommand* search = new CStartSearchCmd(std::move(m_model), filler);
    m_openAnimation = builders.navOpenAnimatePopupCommand(m_popup, m_fadeRectangleId, search, false, 0);
    m_destructor->SetOpenAnimationCommand(m_openAnimation);
}

// Posts the opening only when the popup and the complete command chain exist; an exception before
// that is reported and nothing is opened.
void CListBoxRequester::Do()
{
    try {
        LoadPopup(m_popupDialog);
        CreateCommands();
        Post(m_openAnimation);
        PostOnce(new CNavUnblockInputCmd());
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CListBoxRequester::Do: An exception was caught. The command failed.\n");
    }
    // Shown once: its popup and commands live on without it.
    Remove(this);
}
