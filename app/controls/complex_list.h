#pragma once
// CNavComplexList: the search list of the destination-input dialogs. At rest a one-row header
// (a title over the current value, an optional icon and a confirm button); with the focus it
// takes typed letters, posts its search trigger, and opens a scrollable list of the results
// below the header. The header always shows the current result (the entry just above the
// visible ones) with the matched letters highlighted; taking it hands it to navigation
// management. The dialog stream brings the whole layout; the children are built in code.
//
// Positions and sizes are 16.16 pixels; stream lengths are scaled by the layout factors.
// Interface thread only; the opening and held scrolling run from the timer.
#include <cstdint>

#include "appcore/ui_names.h"
#include "base/text_string.h"
#include "extcomp/gui/core/gui_composite_object.h"

class CGUICommand;
class CNavExtended3LineTextField;
class CNavKeyboard;
class CNavScrollableList;
class CNavSearchDialogFiller;
class CNavSearchInputField;
class CNavSearchTrigger;

class CNavComplexList : public CGUICompositeObject {
public:
    // The lists of the address book, recent destinations and stored route dialogs: they never
    // stop the shared search and ask for more results only on Down.
    static constexpr ui::ObjectId kStoredList = ui::OBJ_STORED_LIST;
    static constexpr ui::ObjectId kCountryList = ui::OBJ_COUNTRY_LIST;
    static constexpr ui::ObjectId kInfoButtonId = ui::OBJ_INFO_BUTTON;
    static constexpr ui::ObjectId kInfoPopupId = ui::OBJ_INFO_POPUP_ROOT;
    // The data value of a more-results entry.
    static constexpr int32_t kMoreResults = -1;
    enum TimerMode : int32_t { kNoTimer = 0, kHeldScrolling = 1, kOpening = 2 };

    // The factory's form; the children come at the end of the record.
    CNavComplexList();
    // A bare composite without children (the header behaviour's view of a list).
    CNavComplexList(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id);
    // Stops the search (not for list 143), removes the first entry's search, drops the trigger
    // and the follow-up command and gives the 19 images back.
    ~CNavComplexList() override;

    // Set by the dialog switch commands once the dialog is loaded.
    void SetLevel(int32_t level) { m_level = level; }
    int32_t GetLevel() const { return m_level; }
    // The owning dialog's filler; not owned.
    void SetDialog(CNavSearchDialogFiller* filler) { m_dialogFiller = filler; }
    CNavSearchDialogFiller* GetDialog() const { return m_dialogFiller; }
    // The previous trigger is removed from the command handler. A list without a trigger that
    // has the focus already and nothing typed searches at once with it when its minimum length
    // is 0.
    void SetSearchCommand(CNavSearchTrigger* trigger);
    CNavSearchTrigger* GetSearchCommand() const { return m_searchTrigger; }
    // The keyboard switched to the layout when the list gets the focus; not owned.
    void SetListSource(CNavKeyboard* keyboard, int32_t layout);
    CNavKeyboard* GetListSource() const { return m_keyboard; }
    int32_t GetListSourceLayout() const { return m_keyboardLayout; }

    int32_t GetInputLineIndex() const { return m_inputLineIndex; }
    // The scrollable list (a CNavScrollableList once the children are built), or none.
    virtual CGUIObject* GetScrollableList();
    CNavScrollableList* GetList() const { return m_list; }
    CNavExtended3LineTextField* GetHeader() const { return m_header; }
    // The focused object is the control or lies inside it.
    bool HasFocusInside();
    // The pressed object lies inside the header.
    bool IsHeaderPressed();

    // Header state.
    void SetInputLine(int32_t index);
    void RefreshTextColours();
    void ShowConfirmButton(bool show);

    // Results and searches.
    // Adds one result (handle -1: the more-results entry); the image id is not used.
    void AddResultEntry(const CTextString& upper, const CTextString& lower, const CTextString& third, int32_t imageId,
                        int32_t iconImageId, int32_t handle);
    // Shows the current entry in the header; always true.
    bool UpdateHeader();
    void OnFirstResult();
    void ResetSearch();
    void ClearList(bool stopSearch);
    // -1 restores the streamed minimum length.
    void SetMinLength(int32_t length);
    int32_t GetMinLength() const { return m_minLength; }
    void ChooseEntry();
    void FinishInput();
    // Opens the result list on the timer (only while no timer mode runs).
    void Expand();

    // Built at the end of the record: the header and the scrollable list.
    void CreateChildren();
    void ApplyLayout();

    const CTextString& GetTypedText() const { return m_typedText; }
    // Counts the searches the list has asked for; results of an earlier one are stale: their
    // search has been or will be replaced, and a choice of them selects nothing.
    uint32_t GetSearchGeneration() const { return m_searchGeneration; }
    int32_t GetTypedLength() const { return m_typedLength; }
    bool IsActive() const { return m_active; }
    // A list of the same dialog is in input mode.
    bool AnotherListIsActive();
    bool IsExpanded() const { return m_expanded; }
    bool HasMoreResultsEntry() const { return m_moreResults; }
    int32_t GetTimerMode() const { return m_timerMode; }
    CGUIObject* GetInfoButton() const { return m_infoButton; }
    CGUICommand* GetFollowUpCommand() const { return m_followUp; }

    bool DoDraw() override;
    void DoAnimate(int32_t elapsed) override;
    bool ReleaseFocus() override;
    void SetGrayedOut(bool value) override;
    // The focus hook: SetFocus calls it once the control is the focused object.
    void Invalidate() override;
    void ReadFromStream() override;
    bool DoClick(int32_t x, int32_t y) override;
    bool DoLongClick(int32_t x, int32_t y) override;
    bool DoDoubleClick(int32_t x, int32_t y) override;
    bool DoButtonDown(int32_t x, int32_t y) override;
    bool DoButtonUp(int32_t x, int32_t y) override;
    bool DoUserEvent(CGUIEvent& event) override;

private:
    CNavSearchInputField* Line(int32_t index);
    CNavSearchInputField* InputLine();
    int32_t Pixels(int32_t count) const;
    bool IconShows();
    void PlaceLines(int32_t x, int32_t width, bool withLine2);
    void SetAllColours(CNavSearchInputField* line, uint32_t colour);
    void SetTitle();
    void PostStop();
    // The first entry's handle in a CRemoveSearchCmd when it is not 0.
    void PostRemoveFirst();
    void PostTrigger();
    // With minimum length 0 and a trigger: the title over an empty line, and the trigger posted.
    void SearchAtOnce();
    void LeaveTimer();
    bool IsEntry(CGUIObject* object);
    bool IsScrollButton(CGUIObject* object);
    CGUIObject* FocusedObject();
    void DrawSelectionBar();
    int32_t ChildScreenX(const CGUIObject& child) const;
    int32_t ChildScreenY(const CGUIObject& child) const;
    void DrawConfirm(bool pressed);
    bool HandleTyping(CGUIEvent& event);
    bool HandleDown();
    bool HandleUp();
    void Focused();

    int32_t m_marqueeDuration = 0; // ms
    int32_t m_timerMode = kNoTimer;
    bool m_moreResults = false;
    CGUIObject* m_infoButton = nullptr; // object 123, looked up on the first focus; not owned
    bool m_infoLookedUp = false;
    int32_t m_minLength = 0;
    int32_t m_level = 0;
    int32_t m_typedLength = 0;
    uint32_t m_searchGeneration = 0;
    CNavSearchDialogFiller* m_dialogFiller = nullptr; // not owned
    CNavExtended3LineTextField* m_header = nullptr;   // child
    // Idle without text (also grayed out), idle with text, active under key input, active
    // under pointer input, pressed, confirm symbol pressed, confirm symbol normal.
    int32_t m_headerImages[7] = {};
    int32_t m_confirmSymbolX = 0, m_confirmSymbolY = 0; // not scaled
    int32_t m_confirmBackgrounds[2] = {};               // pressed, normal
    int32_t m_textAreaWidth = 0;
    int32_t m_confirmY = 0;
    int32_t m_headerHeight = 0;
    int32_t m_line0Y = 0;
    int32_t m_inputLineIndex = 1;
    int32_t m_lineCount = 2;
    int32_t m_line1InputY = 0;
    int32_t m_inputFont = -1;
    int32_t m_inputHeight = 0;
    int32_t m_titleFont = -1;
    int32_t m_titleHeight = 0;
    int32_t m_titleTextId = 0;
    int32_t m_cursorWidth = 0;
    // Value, title idle, title grayed, title active, highlight.
    uint32_t m_colours[5] = {};
    int32_t m_valueFont = -1;
    int32_t m_valueHeight = 0;
    int32_t m_line1ValueY = 0;
    int32_t m_line2Y = 0;
    int32_t m_leftMargin = 0;
    int32_t m_fullHeight = 0;
    int32_t m_defaultMinLength = 0;
    bool m_active = false;
    CNavScrollableList* m_list = nullptr; // child
    int32_t m_listBackground = 0;
    int32_t m_iconHeight = 0, m_iconWidth = 0;
    int32_t m_entryLine0Font = -1;
    int32_t m_entryLine0Height = 0;
    int32_t m_entryLine1Font = -1;
    int32_t m_entryLine1Height = 0, m_entryLine1Y = 0, m_entryHeight = 0;
    uint32_t m_entryTextColour = 0;
    int32_t m_entryWidth = 0;
    int32_t m_listHeight = 0;
    int32_t m_repeatInterval = 0; // ms
    int32_t m_downIcons[3] = {};
    int32_t m_downButtonY = 0;
    int32_t m_scrollIconX = 0, m_scrollIconY = 0; // scaled by the buttons
    int32_t m_scrollFrames[3] = {};
    int32_t m_upIcons[3] = {};
    int32_t m_upButtonY = 0;
    int32_t m_scrollBarWidth = 0, m_scrollBarX = 0;
    int32_t m_openDuration = 0; // ms
    int32_t m_entryX = 0;
    int32_t m_listY = 0;
    CGUICommand* m_followUp = nullptr; // the command handler's; removed at destruction
    bool m_expanded = false;
    CNavKeyboard* m_keyboard = nullptr; // not owned
    int32_t m_keyboardLayout = 0;
    CNavSearchTrigger* m_searchTrigger = nullptr; // the command handler's; removed when replaced
    CTextString m_typedText;
    int32_t m_reservedValue = 0;
    uint32_t m_selectionColour = 0;
    int32_t m_reservedOffset = 0;
    int32_t m_selectionRightInset = 0, m_selectionRaise = 0, m_selectionBottomInset = 0;
    bool m_imagesRequested = false; // the 19 image ids are held
};
