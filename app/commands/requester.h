#pragma once
// The requesters: a popup over the topmost dialog that asks the user something and, once it
// has closed, runs the command tied to the answer. The message box (dialog 56, one to three
// buttons; command id 35 when streamed) and the list box (dialog 62, the results of a search and
// one button). Each showing builds an open animation, a destructor command and a close
// animation: a button's reporting command tells the destructor command the answer and posts the
// close animation, which posts the destructor command when the popup has closed; that posts the
// answer, deletes the popup and removes the animations. The animations come through
// GetRequesterBuilders(). Interface thread only.
#include <cstdint>
#include <memory>

#include "app/builders.h"
#include "app/fillers/user_action_reporting_command.h"
#include "appcore/message_box_style.h"
#include "appcore/ui_names.h"
#include "base/text_string.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_event_handler.h"

class BaseComplexListFormatter;
class CGPSIndicatorFormatter;
class CGUICompositeObject;
class CGUIObject;
class CGUIText;
class CListBoxFillerCmd;
class CListChoiceCommand;
class CNavSettingsControl;
class CRequester;
class CSearchResultModel;
class IWaitForGpsCancel;

// The commands the requesters build that other libraries own; the program installs the real
// ones, tests stand-ins.
struct CRequesterBuilders {
    // (popup, fade rectangle id, follow-up, follow-up owned, fade time)
    CBuilder<CGUICommand*(CGUIObject*, ui::ObjectId, CGUICommand*, bool, int32_t)> navOpenAnimatePopupCommand{
        "CNavOpenAnimatePopupCommand"};
    // (popup, fade rectangle id, focus object id, follow-up); removing it removes the follow-up.
    CBuilder<CGUICommand*(CGUIObject*, ui::ObjectId, ui::ObjectId, CGUICommand*)> navCloseAnimatePopupCommand{
        "CNavCloseAnimatePopupCommand"};
    // The setting control's command: (control, the control's object id).
    CBuilder<CGUICommand*(CNavSettingsControl*, int32_t)> navHandleSettingsControlCommands{
        "CNavHandleSettingsControlCommands"};
    // (target object id, formatter taken over whenever it returns, cancel command)
    CBuilder<CGUICommand*(ui::ObjectId, CGPSIndicatorFormatter*, IWaitForGpsCancel*)> waitForGPSFillerCmd{
        "CWaitForGPSFillerCmd"};
};
CRequesterBuilders& GetRequesterBuilders();

// Installs the streamed message box (command id 35) and the wait-for-GPS box into the
// application's builders, and the requesters navigation management asks for (INavRequesters).
void InstallRequesterBuilders();

// Posts the answer, deletes the popup, removes the animations and, unless kept, the answers.
// It watches its popup: a popup deleted with its dialog (a dialog switch while the box closes)
// is not deleted again, and the list filler, which then ends itself, is left alone.
class CDestructorCommand : public CGUICommand, public IDestructorCommand, public IObjectDeletionWatcher {
public:
    CDestructorCommand(CGUICommand* openAnimation, CGUICommand* closeAnimation, CGUICommand* first, CGUICommand* second,
                       CGUICommand* third, CGUIObject* popup, CRequester* requester, bool keep);
    ~CDestructorCommand() override;
    void OnObjectDeleted(CGUIObject* object) override;

    void SetChosenCommand(CGUICommand* command) override { m_chosen = command; }
    void SetOpenAnimationCommand(CGUICommand* command) { m_openAnimation = command; }
    void SetCloseAnimationCommand(CGUICommand* command) { m_closeAnimation = command; }
    // The list box's filler: released from its search and its subscription before the popup
    // goes, so that no later batch reaches the deleted list.
    void SetListFiller(CListBoxFillerCmd* filler) { m_filler = filler; }
    // A command of the popup that no button holds; removed after the filler has gone.
    void SetUnheldCommand(CGUICommand* command) { m_unheld = command; }
    CGUICommand* GetChosenCommand() const { return m_chosen; }

    void Do() override;

protected:
    // The shared part of Do, without its own catch.
    void Finish();
    bool IsAnswer(const CGUICommand* command) const;
    CGUICommand* m_first;
    CGUICommand* m_second;
    CGUICommand* m_third;

private:
    CGUICommand* m_chosen = nullptr;
    CGUICommand* m_openAnimation;
    CGUICommand* m_closeAnimation;
    CGUIObject* m_popup;
    CRequester* m_requester;
    CListBoxFillerCmd* m_filler = nullptr;
    CGUICommand* m_unheld = nullptr;
    bool m_keep;
};

class CRequester : public CGUICommand {
public:
    CRequester() : CGUICommand(0) {}

    // Loads the popup dialog over the topmost dialog; subclasses fill it.
    virtual void LoadPopup(int32_t dialogNumber);

    CGUICompositeObject* GetPopup() const { return m_popup; }
    ui::ObjectId GetFadeRectangleId() const { return m_fadeRectangleId; }

    static constexpr ui::ObjectId kFadeRectangleId = ui::OBJ_FADE_RECTANGLE;

protected:
    // Loads the dialog by number from the current resolution's folder; missing: the text is
    // reported and thrown.
    static CGUIObject* LoadDialog(int32_t number, const char* missing);
    static void PostOnce(CGUICommand* command);

    CGUICompositeObject* m_popup = nullptr;
    int32_t m_popupDialog = 56;
    ui::ObjectId m_fadeRectangleId{};
    CGUICommand* m_openAnimation = nullptr;
    CDestructorCommand* m_destructor = nullptr;
    CGUICommand* m_closeAnimation = nullptr;
    bool m_keep = true;
    bool m_fade = false;
    int32_t m_popupObjectId = 0;
};

// A label or the message: a text id (shown localised) or a plain text. Kept apart from the
// framework's text objects, which need the interface's properties when they are made.
struct CRequesterText {
    int32_t textId = -1;
    CTextString text;
    bool HasTextID() const { return textId >= 0; }
};
using CRequesterTextPtr = std::unique_ptr<CRequesterText>;

class CMessageBoxRequester : public CRequester {
public:
    static constexpr int32_t kCommandId = 35;
    static constexpr ui::DialogId kMessageBoxDialog = ui::DLG_MESSAGE_BOX;
    static constexpr ui::DialogId kOneButton = ui::DLG_BUTTONS_ONE;
    static constexpr ui::DialogId kTwoButtons = ui::DLG_BUTTONS_TWO;
    static constexpr ui::DialogId kThreeButtons = ui::DLG_BUTTONS_THREE;
    static constexpr ui::ObjectId kPageViewId = ui::OBJ_INFO_PAGE_VIEW;

    // The stream's: layout -1, icon 0, no fade, kept, not scrollable, no texts.
    CMessageBoxRequester();
    // Labels and message as texts or as text ids; the keep flag is !oneShot.
    CMessageBoxRequester(const CTextString& message, const int32_t& icon, const CTextString& left,
                         CGUICommand* leftCommand, const MessageBoxStyle& style);
    CMessageBoxRequester(ui::TextId message, const int32_t& icon, ui::TextId left, CGUICommand* leftCommand,
                         const MessageBoxStyle& style);
    CMessageBoxRequester(const CTextString& message, const int32_t& icon, const CTextString& left,
                         CGUICommand* leftCommand, const CTextString& right, CGUICommand* rightCommand,
                         const MessageBoxStyle& style);
    CMessageBoxRequester(ui::TextId message, const int32_t& icon, ui::TextId left, CGUICommand* leftCommand,
                         ui::TextId right, CGUICommand* rightCommand, const MessageBoxStyle& style);
    CMessageBoxRequester(const CTextString& message, const int32_t& icon, const CTextString& left,
                         CGUICommand* leftCommand, const CTextString& right, CGUICommand* rightCommand,
                         const CTextString& middle, CGUICommand* middleCommand, const MessageBoxStyle& style);
    CMessageBoxRequester(ui::TextId message, const int32_t& icon, ui::TextId left, CGUICommand* leftCommand,
                         ui::TextId right, CGUICommand* rightCommand, ui::TextId middle, CGUICommand* middleCommand,
                         const MessageBoxStyle& style);
    // Deletes the texts; a kept box removes its answers.
    ~CMessageBoxRequester() override;

    void ReadFromStream() override;
    void Do() override;
    void LoadPopup(int32_t dialogNumber) override;
    virtual void CreateButtons();
    virtual void CreateCommands();

    // The icon kinds' images; other kinds keep the popup file's icon.
    static int32_t IconImage(int32_t kind);
    // The right button, not the first, holds the focus when the box opens.
    void FocusRightButton() { m_focusRight = true; }

protected:
    // The fields every constructor for code sets alike.
    void Init(int32_t layout, int32_t icon, const MessageBoxStyle& style);
    void SetTexts(CRequesterTextPtr message, CRequesterTextPtr left, CRequesterTextPtr right, CRequesterTextPtr middle);
    void SetButton(CGUICompositeObject* group, uint32_t index, const char* name, const CRequesterText* label,
                   CGUICommand* command);
    void LayOutMessage();

    CRequesterTextPtr m_leftLabel, m_rightLabel, m_middleLabel, m_message;
    CGUICommand* m_leftCommand = nullptr;
    CGUICommand* m_rightCommand = nullptr;
    CGUICommand* m_middleCommand = nullptr;
    int32_t m_icon = 0;
    int32_t m_layout = -1;
    bool m_scrollable = false;
    bool m_focusRight = false;
};

// The list box: a title, the results of a search through a list formatter, one button. It is
// removed after its Do; the popup and its commands live on until the destructor command.
class CListBoxRequester : public CRequester {
public:
    static constexpr ui::DialogId kListBoxDialog = ui::DLG_LIST_BOX;

    // The requester takes over the formatter and the model; the receiver and the initial
    // command stay the handler's.
    CListBoxRequester(const CTextString& title, const CTextString& button, CGUICommand* initial,
                      CListChoiceCommand* receiver, std::unique_ptr<BaseComplexListFormatter> formatter,
                      std::unique_ptr<CSearchResultModel> model, const bool& fade, const bool& buttonEnabled);
    CListBoxRequester(int32_t title, int32_t button, CGUICommand* initial, CListChoiceCommand* receiver,
                      std::unique_ptr<BaseComplexListFormatter> formatter, std::unique_ptr<CSearchResultModel> model,
                      const bool& fade, const bool& buttonEnabled);
    ~CListBoxRequester() override;

    void Do() override;
    void LoadPopup(int32_t dialogNumber) override;
    virtual void CreateCommands();

private:
    // What both forms share once their texts are made.
    CListBoxRequester(CRequesterTextPtr title, CRequesterTextPtr button, CGUICommand* initial,
                      CListChoiceCommand* receiver, std::unique_ptr<BaseComplexListFormatter> formatter,
                      std::unique_ptr<CSearchResultModel> model, bool fade, bool buttonEnabled);

    CListChoiceCommand* m_receiver;
    std::unique_ptr<BaseComplexListFormatter> m_formatter;
    std::unique_ptr<CSearchResultModel> m_model;
    CRequesterTextPtr m_buttonLabel, m_title;
    CListBoxEntryReportingCommand* m_reporting = nullptr;
    CGUICommand* m_initial;
    bool m_buttonEnabled;
};
