#include "app/controls/complex_list.h"

#include <algorithm>

#include "app/behaviours.h"
#include "app/config_reader.h"
#include "app/controls/control_drawing.h"
#include "app/controls/db_text_field.h"
#include "app/controls/generic_button.h"
#include "app/controls/keyboard.h"
#include "app/controls/scroll_bar.h"
#include "app/controls/scrollable_list.h"
#include "app/controls/search_commands.h"
#include "app/controls/search_input_field.h"
#include "app/gui_scaled_factory.h"
#include "appcore/post_command.h"
#include "appcore/ui_ids.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_image_ids.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_timer.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/search/search_control_cmds.h"
#include "navmgmt/search/search_result_cmds.h"

namespace {

using appcore::Post;

constexpr int32_t kOne = 0x10000; // one pixel, or one timer interval, in 16.16
constexpr int32_t kCursorColourProperty = 4;
constexpr int32_t kBackspace = 8; // event value
constexpr int32_t kDeleteKey = 8; // key code
// The arrays of image ids in the destructor and in ReadFromStream both use this count and list the
// same members. A new image has to go into both; if only the count were raised, the last slot
// would be filled with 0.
constexpr int32_t kImageCount = 19;
// Colour slots of the stream's five text colours.
enum { kValue, kTitleIdle, kTitleGrayed, kTitleActive, kHighlight };
// Header image slots.
enum { kIdleEmpty, kIdleText, kActiveKey, kActivePointer, kPressed, kConfirmPressed, kConfirmNormal };

CGUIException Report(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

CGUIEventHandler* Handler()
{
    return CGUIEventHandler::GetInstance();
}

CTextString TextOf(CNavSearchInputField* line)
{
    // A missing line, or one without content, reads as empty text, so callers can pass the result
    // of Line() unchecked.
    if (!line || !line->GetContent())
        return CTextString("");
    return line->GetContent()->GetText();
}

void SetText(CNavSearchInputField* line, const CTextString& text)
{
    if (line)
        line->SetText(text);
}

void SetCursorShown(CNavSearchInputField* line, bool shown)
{
    if (line && line->GetCursor())
        line->GetCursor()->SetInvisible(!shown);
}

void SetReadOnly(CNavSearchInputField* line)
{
    if (!line)
        return;
    line->SetEditable(false);
    SetCursorShown(line, false);
}

// The header's text after an icon keeps the margin the icon keeps from the edge: one pixel let
// a category picture touch the name once the cursor no longer stood in front of the name. The
// lines end where they did.
int32_t TextXAfterIcon(int32_t leftMargin, int32_t iconWidth)
{
    return leftMargin + iconWidth + leftMargin;
}

void MoveY(CGUIObject* object, int32_t y)
{
    object->Reposition(object->GetX(), y, object->GetWidth(), object->GetHeight(), nullptr);
}

void MoveX(CGUIObject* object, int32_t x)
{
    object->Reposition(x, object->GetY(), object->GetWidth(), object->GetHeight(), nullptr);
}

// Whole pixels of an image dimension in 16.16.
int32_t ImagePixels(int32_t imageId, bool width)
{
    if (imageId == 0 || !CurrentGfxWrap)
        return 0;
    return (width ? CurrentGfxWrap->GetImgWidth(imageId) : CurrentGfxWrap->GetImgHeight(imageId)) * kOne;
}

// The whole pixels of a 16.16 value.
int32_t WholePixels(int64_t value)
{
    // The shift rounds down, also below zero: 2.5 pixels (163840) gives 2 and -0.5 gives -1. The
    // parameter has 64 bits so that callers can pass the full product of a size and a scale.
    return static_cast<int32_t>(value >> 16);
}

void SetGrayed(CGUIObject* object, bool grayed)
{
    // Compares first, so that the repeated calls from UpdateHeader do not set a state the object
    // already has.
    if (object && object->IsGrayedOut() != grayed)
        object->SetGrayedOut(grayed);
}

} // namespace

CNavComplexList::CNavComplexList() = default;

CNavComplexList::CNavComplexList(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                                 int32_t id)
    : CGUICompositeObject(x, y, width, height, parent, id)
{}

CNavComplexList::~CNavComplexList()
{
    // Posted while the list can still be asked, because PostRemoveFirst reads the handle of the
    // first result from it. An exception that left the destructor would end the program.
    try {
        if (CGUICommandHandler::GetInstance()) {
            PostStop();
            PostRemoveFirst();
        }
    } catch (...) {
        // A destructor reports and goes on.
    }
    m_dialogFiller = nullptr;
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance()) {
        if (m_searchTrigger)
            handler->RemoveCommand(m_searchTrigger);
        if (m_followUp)
            handler->RemoveCommand(m_followUp);
    }
    m_searchTrigger = nullptr;
    m_followUp = nullptr;
    LeaveTimer();
    if (m_imagesRequested) {
        const int32_t ids[kImageCount] = {m_headerImages[0],
                                          m_headerImages[1],
                                          m_headerImages[2],
                                          m_headerImages[3],
                                          m_headerImages[4],
                                          m_headerImages[5],
                                          m_headerImages[6],
                                          m_confirmBackgrounds[0],
                                          m_confirmBackgrounds[1],
                                          m_listBackground,
                                          m_downIcons[0],
                                          m_downIcons[1],
                                          m_downIcons[2],
                                          m_scrollFrames[0],
                                          m_scrollFrames[1],
                                          m_scrollFrames[2],
                                          m_upIcons[0],
                                          m_upIcons[1],
                                          m_upIcons[2]};
        FreeImageIds(ids, kImageCount);
    }
}

void CNavComplexList::SetSearchCommand(CNavSearchTrigger* trigger)
{
    // Passing the trigger that is already held changes nothing; a different one first takes the
    // old one out of the handler. hadNone is read before the assignment, so that merely replacing
    // a trigger does not start a search.
    if (m_searchTrigger && m_searchTrigger != trigger)
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(m_searchTrigger);
    const bool hadNone = !m_searchTrigger;
    m_searchTrigger = trigger;
    // The switch focuses its new dialog before it wires the lists: a list that took the focus
    // without a trigger searches once one comes, as it would have on the focus.
    if (hadNone && m_active && m_typedLength == 0)
        SearchAtOnce();
}

void CNavComplexList::SetListSource(CNavKeyboard* keyboard, int32_t layout)
{
    m_keyboard = keyboard;
    m_keyboardLayout = layout;
}

CGUIObject* CNavComplexList::GetScrollableList()
{
    return m_list;
}

bool CNavComplexList::HasFocusInside()
{
    CGUIObject* focused = FocusedObject();
    return focused && ContainsObject(focused);
}

bool CNavComplexList::IsHeaderPressed()
{
    CGUIEventHandler* handler = Handler();
    CGUIObject* pressed = handler ? handler->GetPressedObject() : nullptr;
    return pressed && m_header && m_header->ContainsObject(pressed);
}

CGUIObject* CNavComplexList::FocusedObject()
{
    CGUIEventHandler* handler = Handler();
    return handler ? handler->GetFocusedObject() : nullptr;
}

CNavSearchInputField* CNavComplexList::Line(int32_t index)
{
    return m_header ? m_header->GetLine(index) : nullptr;
}

CNavSearchInputField* CNavComplexList::InputLine()
{
    return Line(m_inputLineIndex == 0 ? 0 : 1);
}

int32_t CNavComplexList::Pixels(int32_t count) const
{
    // Whole pixels of the layout factor: 5 pixels of the design are cut to the screen's.
    return WholePixels(static_cast<int64_t>(count) * ScaleX) * kOne;
}

bool CNavComplexList::IconShows()
{
    CGUIImage* icon = m_header ? m_header->GetIcon() : nullptr;
    return icon && !icon->IsInvisible();
}

void CNavComplexList::PlaceLines(int32_t x, int32_t width, bool withLine2)
{
    for (int32_t i = 0; i < 3; ++i) {
        CNavSearchInputField* line = Line(i);
        if (!line || (i == 2 && !withLine2))
            continue;
        MoveX(line, x);
        line->SetWidth(width);
    }
}

void CNavComplexList::SetAllColours(CNavSearchInputField* line, uint32_t colour)
{
    if (line)
        line->SetColours(colour, colour, colour, colour, colour, colour, colour, colour);
}

void CNavComplexList::SetTitle()
{
    CTextString title("");
    if (const CGUILocalisationHandler* texts = CGUILocalisationHandler::GetInstance()) {
        try {
            title = texts->GetText(m_titleTextId);
        } catch (const CGUIException&) {
            // No texts loaded yet: the title stays empty.
        }
    }
    SetText(Line(0), title);
}

void CNavComplexList::PostStop()
{
    // The list with the id kStoredList posts no stop command. DoClick and UpdateHeader leave out
    // the resume command for it in the same way.
    if (GetID() != kStoredList)
        Post(new NavigationManagement::CStopCurSearchCmd());
}

void CNavComplexList::PostRemoveFirst()
{
    // The handle comes from entry 0, so this has to run before the entries are removed, as it does
    // in ResetSearch. An empty list or a handle of 0 posts nothing.
    if (!m_list || m_list->GetEntryCount() == 0)
        return;
    auto* first = dynamic_cast<CNavExtended3LineTextField*>(m_list->GetEntry(0));
    if (first && first->GetData() != 0)
        Post(new CRemoveSearchCmd(static_cast<uint32_t>(first->GetData())));
}

void CNavComplexList::PostTrigger()
{
    // Without a trigger the call does nothing, so text typed before one is set starts no search.
    // The same trigger object serves each search: its text and target are overwritten just before
    // it is posted.
    if (!m_searchTrigger)
        return;
    ++m_searchGeneration;
    m_searchTrigger->SetSearchText(m_typedText);
    m_searchTrigger->SetTargetId(ui::IdOf(*this));
    Post(m_searchTrigger);
}

void CNavComplexList::SearchAtOnce()
{
    if (m_minLength != 0 || !m_searchTrigger)
        return;
    SetInputLine(1);
    SetTitle();
    SetText(Line(1), CTextString(""));
    SetText(Line(2), CTextString(""));
    PostTrigger();
}

void CNavComplexList::LeaveTimer()
{
    if (CGUITimer* timer = CGUITimer::GetInstance())
        timer->RemoveTimedObject(this);
}

bool CNavComplexList::IsEntry(CGUIObject* object)
{
    // The list object itself and the parts of its scroll bar do not count as entries.
    // DrawSelectionBar relies on this check to get an index of 0 or more.
    if (!object || !m_list || object == m_list)
        return false;
    CNavScrollBar* bar = m_list->GetScrollBar();
    if (bar && bar->ContainsObject(object))
        return false;
    return m_list->GetIndexOf(object) >= 0;
}

bool CNavComplexList::IsScrollButton(CGUIObject* object)
{
    CNavScrollBar* bar = m_list ? m_list->GetScrollBar() : nullptr;
    return object && bar && (object == bar->GetUpButton() || object == bar->GetDownButton());
}

// Header state ---------------------------------------------------------------------------

void CNavComplexList::SetInputLine(int32_t index)
{
    if (!m_active || index == m_inputLineIndex || !m_header)
        return;
    CNavSearchInputField* line0 = Line(0);
    CNavSearchInputField* line1 = Line(1);
    // Without the focus inside, the lines still change their places, heights and fonts, but
    // neither becomes editable or shows a cursor.
    const bool focused = HasFocusInside();
    m_inputLineIndex = index;
    if (index == 1) {
        SetReadOnly(line0);
        line0->SetHeight(m_titleHeight);
        line0->SetFonts(m_titleFont, 0);
        SetTitle();
        MoveY(line1, m_line1InputY);
        line1->SetHeight(m_inputHeight);
        line1->SetFonts(m_inputFont, 0);
        if (focused) {
            line1->SetEditable(true);
            SetCursorShown(line1, true);
        }
    } else {
        line0->SetHeight(m_inputHeight);
        line0->SetFonts(m_inputFont, 0);
        if (focused) {
            line0->SetEditable(true);
            SetCursorShown(line0, true);
        }
        SetReadOnly(line1);
        MoveY(line1, m_line1ValueY);
        line1->SetHeight(m_valueHeight);
        line1->SetFonts(m_valueFont, 0);
    }
    RefreshTextColours();
}

void CNavComplexList::RefreshTextColours()
{
    if (!m_header)
        return;
    const bool grayed = IsGrayedOut();
    const uint32_t value = m_colours[kValue];
    // While the control is grayed out the highlight takes the value colour, so the highlighted
    // part does not stand out.
    const uint32_t highlight = grayed ? value : m_colours[kHighlight];
    CNavSearchInputField* line0 = Line(0);
    CNavSearchInputField* line1 = Line(1);
    if (m_inputLineIndex == 1) {
        uint32_t title = m_colours[kTitleIdle];
        if (grayed)
            title = m_colours[kTitleGrayed];
        else if (HasFocusInside() || TextOf(line1).GetLength() != 0)
            title = m_colours[kTitleActive];
        SetAllColours(line0, title);
        line1->SetColours(value, value, value, value, highlight, highlight, highlight, highlight);
    } else {
        line0->SetColours(value, value, value, value, highlight, highlight, highlight, highlight);
        SetAllColours(line1, value);
    }
    if (m_lineCount == 3)
        SetAllColours(Line(2), value);
    m_header->InvalidateArea();
}

void CNavComplexList::ShowConfirmButton(bool show)
{
    if (!m_header)
        return;
    CNavGenericButton* button = m_header->GetButton();
    // True only when the button has to change, so the lines are not laid out again on each call.
    // With a margin of 10, an icon of 40, a text area of 300 and a ScaleX of 1.0, lines beside an
    // icon start at 60 and are 300 - 10 + 1 - 60 = 231 wide, ending at 291 whatever the icon's
    // width. With the button but no icon they are 300 - 5 - 10 = 285 wide.
    if (button && button->IsInvisible() == show) {
        button->SetInvisible(!show);
        const int32_t five = Pixels(5);
        if (show && IconShows())
            PlaceLines(TextXAfterIcon(m_leftMargin, m_iconWidth),
                       m_textAreaWidth - 2 * five + ScaleX - TextXAfterIcon(m_leftMargin, m_iconWidth), true);
        else if (show)
            PlaceLines(Line(0)->GetX(), m_textAreaWidth - five - m_leftMargin, true);
        else
            PlaceLines(Line(0)->GetX(), m_width - five - m_leftMargin, true);
    }
    // Runs even when the button kept its state, so the cursor goes away together with the button.
    // HandleTyping therefore has to show the cursor again right after it hides the button.
    SetCursorShown(InputLine(), show);
}

void CNavComplexList::SetGrayedOut(bool value)
{
    if (value == IsGrayedOut())
        return;
    // The state is set before the colours, because RefreshTextColours reads it back through
    // IsGrayedOut.
    SetGrayedOutRecursively(value, value);
    RefreshTextColours();
}

// Children and layout ---------------------------------------------------------------------

void CNavComplexList::CreateChildren()
{
    const int32_t width = ScaleFixed(m_width, ScaleX);
    const int32_t five = Pixels(5);
    m_header = new CNavExtended3LineTextField(0, 0, width, m_headerHeight, m_leftMargin, width - five - m_leftMargin,
                                              m_iconWidth, this, 0, m_lineCount, 0);
    if (m_header->GetIcon())
        m_header->GetIcon()->SetInvisible(true);
    m_list = new CNavScrollableList(0, m_listY, width, m_listHeight, 0, this, nullptr,
                                    {.scrollPastEnd = true, .repeatInterval = m_repeatInterval});
    SetPassiveRecursively(false, false);
    SetFocusableRecursively(true, false);
}

void CNavComplexList::ApplyLayout()
{
    if (!m_header)
        return;
    if (CGUIImage* icon = m_header->GetIcon()) {
        icon->Reposition(m_leftMargin, m_line0Y, m_iconWidth, m_iconHeight, nullptr);
        icon->SetInvisible(true);
    }
    const CGUIProperties* properties = CGUIProperties::GetInstance();
    const uint32_t cursorColour = properties ? properties->GetGlobalColorProperty(kCursorColourProperty) : 0;
    auto cursor = [&](CNavSearchInputField* line) {
        if (CGUICursor* c = line->GetCursor()) {
            c->Reposition(c->GetX(), c->GetY(), m_cursorWidth, c->GetHeight(), nullptr);
            c->SetColour(cursorColour);
        }
    };
    CNavSearchInputField* line0 = Line(0);
    line0->Reposition(m_leftMargin, m_line0Y, line0->GetWidth(), m_titleHeight, nullptr);
    line0->SetHeight(m_titleHeight);
    line0->SetAlignment(1, 0);
    line0->SetFonts(m_titleFont, 0);
    SetAllColours(line0, m_colours[kTitleGrayed]);
    SetTitle();
    cursor(line0);
    CNavSearchInputField* line1 = Line(1);
    line1->Reposition(m_leftMargin, m_line1InputY, line1->GetWidth(), m_inputHeight, nullptr);
    line1->SetHeight(m_inputHeight);
    line1->SetAlignment(1, 0);
    line1->SetFonts(m_inputFont, 0);
    const uint32_t value = m_colours[kValue];
    const uint32_t highlight = m_colours[kHighlight];
    line1->SetColours(value, value, value, value, highlight, highlight, highlight, highlight);
    cursor(line1);
    if (CNavSearchInputField* line2 = Line(2)) {
        line2->Reposition(m_leftMargin, m_line2Y, line2->GetWidth(), m_valueHeight, nullptr);
        line2->SetHeight(m_valueHeight);
        line2->SetAlignment(1, 0);
        line2->SetFonts(m_valueFont, 0);
        SetAllColours(line2, value);
    }
    line0->SetHighlightGaps(m_cursorWidth, m_cursorWidth);
    line1->SetHighlightGaps(m_cursorWidth, m_cursorWidth);
    line0->SetRestFollowsHighlight(true);
    line1->SetRestFollowsHighlight(true);

    CNavScrollBar* bar = m_list ? m_list->GetScrollBar() : nullptr;
    if (!bar)
        return;
    bar->Reposition(m_scrollBarX, bar->GetY(), m_scrollBarWidth, m_listHeight, nullptr);
    const int32_t frameC = m_scrollFrames[2];
    // The buttons take the size of the third frame image; without that image they are squares as
    // wide as the bar.
    const int32_t buttonWidth = frameC != 0 ? ImagePixels(frameC, true) : m_scrollBarWidth;
    const int32_t buttonHeight = frameC != 0 ? ImagePixels(frameC, false) : m_scrollBarWidth;
    auto button = [&](CNavGenericButton* b, int32_t x, int32_t y, const int32_t* icons) {
        if (!b)
            return;
        b->Reposition(x, y, buttonWidth, buttonHeight, nullptr);
        // Normal, pressed, highlighted, grayed out, focused: c, b, c, a, c.
        b->CGUIImageButton::SetImages(m_scrollFrames[2], m_scrollFrames[1], m_scrollFrames[2], m_scrollFrames[0],
                                      m_scrollFrames[2]);
        // Sets the icons, in the same order of states as the frames that the qualified call has
        // just given to the base class.
        b->SetImages(icons[2], icons[1], icons[2], icons[0], icons[2]);
        b->SetScaledValue(m_scrollIconX, m_scrollIconY);
    };
    button(bar->GetUpButton(), 0, m_upButtonY, m_upIcons);
    // The up button stands at the bar's left edge, the down button at its right one: a bar of 40
    // and a button of 36 give an x of 4.
    button(bar->GetDownButton(), m_scrollBarWidth - buttonWidth, m_downButtonY, m_downIcons);
}

// Stream ---------------------------------------------------------------------------------

void CNavComplexList::ReadFromStream()
{
    CGUIStreamReader* reader = CurrentStreamReader;
    const int32_t version = reader->ReadInt("ClassVersion");
    if (version > 1)
        throw Report("CNavComplexList::ReadFromStream: Incompatible class version! Current version is 1, read "
                     "version is " +
                     CTextString(version) + ". \n");
    // Lengths across are scaled with ScaleX and lengths down with ScaleY while they are read, so
    // these members hold screen sizes from here on and must not be scaled again. The offsets of
    // the confirm symbol and of the scroll icons are read without this scaling.
    auto h = [&](const char* tag) { return ScaleFixed(reader->ReadFixed(tag), ScaleX); };
    auto v = [&](const char* tag) { return ScaleFixed(reader->ReadFixed(tag), ScaleY); };
    m_minLength = reader->ReadInt("MinLength");
    // Kept apart so that SetMinLength(-1) can return to the stream's value after another one was
    // set.
    m_defaultMinLength = m_minLength;
    static const char* const headerImages[] = {"IdleImage",          "IdleTextImage", "ActiveKeyImage",
                                               "ActivePointerImage", "PressedImage",  "ConfirmSymbolPressed",
                                               "ConfirmSymbolNormal"};
    for (int i = 0; i < 7; ++i)
        m_headerImages[i] = reader->ReadInt(headerImages[i]);
    m_confirmSymbolX = reader->ReadFixed("ConfirmSymbolX");
    m_confirmSymbolY = reader->ReadFixed("ConfirmSymbolY");
    m_confirmBackgrounds[0] = reader->ReadInt("ConfirmBackgroundPressed");
    m_confirmBackgrounds[1] = reader->ReadInt("ConfirmBackgroundNormal");
    m_textAreaWidth = h("TextAreaWidth");
    m_confirmY = v("ConfirmY");
    m_headerHeight = v("HeaderHeight");
    m_line0Y = v("Line0Y");
    m_lineCount = reader->ReadInt("LineCount");
    m_line1InputY = v("Line1InputY");
    m_inputFont = reader->ReadInt("InputFont");
    m_inputHeight = v("InputHeight");
    m_titleFont = reader->ReadInt("TitleFont");
    m_titleHeight = v("TitleHeight");
    m_titleTextId = reader->ReadInt("TitleTextID");
    m_cursorWidth = h("CursorWidth");
    static const char* const colours[] = {"ValueColor", "TitleColorIdle", "TitleColorGrayed", "TitleColorActive",
                                          "HighlightColor"};
    for (int i = 0; i < 5; ++i)
        m_colours[i] = reader->ReadHex(colours[i]);
    m_valueFont = reader->ReadInt("ValueFont");
    m_valueHeight = v("ValueHeight");
    m_line1ValueY = v("Line1ValueY");
    m_line2Y = v("Line2Y");
    m_leftMargin = h("LeftMargin");
    m_fullHeight = v("FullHeight");
    m_listBackground = reader->ReadInt("ListBackgroundImage");
    m_iconHeight = v("IconHeight");
    m_iconWidth = h("IconWidth");
    m_entryLine0Font = reader->ReadInt("EntryLine0Font");
    m_entryLine0Height = v("EntryLine0Height");
    m_entryLine1Font = reader->ReadInt("EntryLine1Font");
    m_entryLine1Height = v("EntryLine1Height");
    m_entryLine1Y = v("EntryLine1Y");
    m_entryHeight = v("EntryHeight");
    m_entryTextColour = reader->ReadHex("EntryTextColor");
    m_entryWidth = h("EntryWidth");
    m_listHeight = v("ListHeight");
    m_repeatInterval = reader->ReadInt("RepeatInterval");
    m_downIcons[0] = reader->ReadInt("DownIconA");
    m_downIcons[1] = reader->ReadInt("DownIconB");
    m_downIcons[2] = reader->ReadInt("DownIconC");
    m_downButtonY = v("DownButtonY");
    m_scrollIconX = reader->ReadFixed("ScrollIconX");
    m_scrollIconY = reader->ReadFixed("ScrollIconY");
    m_scrollFrames[0] = reader->ReadInt("ScrollFrameA");
    m_scrollFrames[1] = reader->ReadInt("ScrollFrameB");
    m_scrollFrames[2] = reader->ReadInt("ScrollFrameC");
    m_upIcons[0] = reader->ReadInt("UpIconA");
    m_upIcons[1] = reader->ReadInt("UpIconB");
    m_upIcons[2] = reader->ReadInt("UpIconC");
    m_upButtonY = v("UpButtonY");
    m_scrollBarWidth = h("ScrollBarWidth");
    m_scrollBarX = h("ScrollBarX");
    m_openDuration = reader->ReadInt("OpenDuration");
    m_entryX = h("EntryX");
    m_listY = v("ListY");
    m_marqueeDuration = reader->ReadInt("MarqueeDuration");
    m_reservedValue = reader->ReadInt("Reserved");
    m_selectionColour = reader->ReadHex("SelectionColor");
    m_reservedOffset = v("ReservedOffset");
    m_selectionRaise = v("SelectionRaise");
    m_selectionRightInset = v("SelectionRightInset");
    m_selectionBottomInset = v("SelectionBottomInset");
    const int32_t ids[kImageCount] = {m_headerImages[0],
                                      m_headerImages[1],
                                      m_headerImages[2],
                                      m_headerImages[3],
                                      m_headerImages[4],
                                      m_headerImages[5],
                                      m_headerImages[6],
                                      m_confirmBackgrounds[0],
                                      m_confirmBackgrounds[1],
                                      m_listBackground,
                                      m_downIcons[0],
                                      m_downIcons[1],
                                      m_downIcons[2],
                                      m_scrollFrames[0],
                                      m_scrollFrames[1],
                                      m_scrollFrames[2],
                                      m_upIcons[0],
                                      m_upIcons[1],
                                      m_upIcons[2]};
    RequestImageIds(ids, kImageCount);
    // Set only after the request, so that the destructor frees nothing for a list that was never
    // read or whose reading threw before this point.
    m_imagesRequested = true;
    m_followUp = CGUIFactory::Current().LoadCommandFromStream();
    // The record holds no children: the list makes its own.
    CGUIObject::ReadFromStream(); // NOLINT(bugprone-parent-virtual-call)
    // The order counts: CreateChildren uses m_width and the sizes read above, ApplyLayout needs
    // the children, and the behaviour needs the header.
    CreateChildren();
    ApplyLayout();
    m_header->SetBehaviour(new CNavComplexListHeaderBehaviour(m_header, this));
}

// Drawing --------------------------------------------------------------------------------

// A child's screen position from this control's: the child's own offset is that of the last
// drawing, and the children draw after the control. After a move it would put the header's
// picture where the control stood before.
int32_t CNavComplexList::ChildScreenX(const CGUIObject& child) const
{
    return child.GetParent() == this ? GetScreenOffsetX() + m_x + child.GetX()
                                     : child.GetScreenOffsetX() + child.GetX();
}

int32_t CNavComplexList::ChildScreenY(const CGUIObject& child) const
{
    return child.GetParent() == this ? GetScreenOffsetY() + m_y + child.GetY()
                                     : child.GetScreenOffsetY() + child.GetY();
}

void CNavComplexList::DrawConfirm(bool pressed)
{
    if (!m_header || !CurrentGfxWrap)
        return;
    CNavGenericButton* button = m_header->GetButton();
    if (!button || button->IsInvisible())
        return;
    const int32_t x = ChildScreenX(*m_header) + m_textAreaWidth;
    const int32_t y = ChildScreenY(*m_header) + m_confirmY;
    // Slot 0 holds the pressed picture and slot 1 the normal one. The background goes first
    // because the symbol is drawn over it; an id of 0 leaves out that layer.
    const int32_t background = m_confirmBackgrounds[pressed ? 0 : 1];
    const int32_t symbol = m_headerImages[pressed ? kConfirmPressed : kConfirmNormal];
    if (background != 0)
        CurrentGfxWrap->BlitImage(background, x, y);
    if (symbol != 0)
        CurrentGfxWrap->BlitImage(symbol, x + m_confirmSymbolX, y + m_confirmSymbolY);
}

void CNavComplexList::DrawSelectionBar()
{
    CGUIObject* focused = FocusedObject();
    if (!m_list || !CurrentGfxWrap || !IsEntry(focused))
        return;
    const int32_t index = m_list->GetIndexOf(focused);
    const int32_t listX = ChildScreenX(*m_list);
    // The row is counted from the first visible entry: with index 4, first visible 2 and an entry
    // height of 40 pixels, the bar starts 80 pixels below the list's top. The row difference is a
    // plain integer, so the product stays in 16.16. From index 2 on the bar is also raised by
    // m_selectionRaise.
    int32_t top = ChildScreenY(*m_list) + (index - m_list->GetFirstVisibleIndex()) * m_entryHeight;
    if (index > 1)
        top -= m_selectionRaise;
    CurrentGfxWrap->SetForegroundColor(m_selectionColour);
    CurrentGfxWrap->FillRect(listX + m_entryX, top, listX + m_scrollBarX - m_selectionRightInset,
                             top + m_entryHeight - m_selectionBottomInset);
}

bool CNavComplexList::DoDraw()
{
    if (!m_header || !m_list || !CurrentGfxWrap)
        return true;
    CGfxWrap& gfx = *CurrentGfxWrap;
    // The lines' colours follow the state drawn here, and the lines draw next in this pass.
    // Their invalidation must not widen the pass: the objects after this one would draw over
    // what the pass did not clear (a text drawn over itself darkens).
    struct KeepArea {
        CGfxWrap& gfx;
        const CNavRect area;
        ~KeepArea() { gfx.SetInvalidArea(area); }
    } keep{gfx, gfx.GetInvalidArea()};
    const int32_t headerX = ChildScreenX(*m_header);
    const int32_t headerY = ChildScreenY(*m_header);
    if (IsEntry(FocusedObject())) {
        CNavRect clip(0, 0, headerX + m_list->GetWidth(), headerY + m_header->GetHeight() + m_list->GetHeight());
        if (CGUI* root = CGUI::GetInstance())
            clip.Intersect(root->GetScreenRect());
        gfx.SetCliprect(clip);
    }
    if (m_expanded && m_listBackground != 0) {
        const int32_t height = m_fullHeight - m_listY;
        // The picture is aligned at its bottom edge. A height of 200 pixels with an ImageScaleY of
        // 1.5 needs 300 source rows; an image of 320 rows is then read from row 20 on, and one
        // shorter than 300 from row 0.
        const int32_t sourceHeight = WholePixels(static_cast<int64_t>(height) * ImageScaleY >> 16);
        const int32_t imageHeight = gfx.GetImgHeight(m_listBackground);
        gfx.BlitImage(m_listBackground, 0, std::max(0, imageHeight - sourceHeight), gfx.GetImgWidth(m_listBackground),
                      sourceHeight, ChildScreenX(*m_list), ChildScreenY(*m_list), m_width, height, 255);
    }
    // The first match decides: grayed out, header pressed, input mode or focus inside, idle with
    // text, idle and empty. A grayed control therefore shows neither a press nor the focus.
    if (IsGrayedOut()) {
        BlitAtImageScale(m_headerImages[kIdleEmpty], headerX, headerY);
    } else if (IsHeaderPressed()) {
        BlitAtImageScale(m_headerImages[kPressed], headerX, headerY);
        DrawConfirm(true);
        // Holds for the time of the press; RefreshTextColours brings the usual colours back when
        // the button goes up.
        for (int32_t i = 0; i < 3; ++i)
            SetAllColours(Line(i), m_colours[kTitleIdle]);
    } else if (m_active || HasFocusInside()) {
        CGUIEventHandler* handler = Handler();
        const bool pointer = handler && handler->IsPointerMode();
        const int32_t image = m_headerImages[pointer ? kActivePointer : kActiveKey];
        // With the list open, just the part of the picture down to m_listY is drawn, so that it
        // ends where the list begins.
        if (m_expanded && image != 0) {
            const int32_t sourceWidth = WholePixels(static_cast<int64_t>(gfx.GetImgWidth(image)) * ImageScaleX);
            gfx.BlitImage(image, 0, 0, sourceWidth, WholePixels(m_listY), headerX, headerY, m_header->GetWidth(),
                          m_listY, 255);
        } else {
            BlitAtImageScale(image, headerX, headerY);
        }
        if (pointer && m_expanded)
            DrawSelectionBar();
        DrawConfirm(false);
    } else if (TextOf(InputLine()).GetLength() != 0) {
        BlitAtImageScale(m_headerImages[kIdleText], headerX, headerY);
    } else {
        BlitAtImageScale(m_headerImages[kIdleEmpty], headerX, headerY);
        SetAllColours(Line(0), m_colours[kTitleGrayed]);
        SetAllColours(Line(1), m_colours[kTitleGrayed]);
        if (m_lineCount == 3)
            SetAllColours(Line(2), m_colours[kTitleActive]);
    }
    return true;
}

// Timer ----------------------------------------------------------------------------------

void CNavComplexList::DoAnimate(int32_t /*elapsed*/)
{
    if (!m_list)
        return;
    if (m_timerMode == kHeldScrolling) {
        // Below index 2 the header shows entry 0 or nothing, so there is no earlier result to
        // scroll to; HandleUp stops at the same limit. DoLongClick took the list off the timer,
        // which is why its step is made by hand here.
        if (m_list->GetFirstVisibleIndex() < 2) {
            LeaveTimer();
            m_timerMode = kNoTimer;
        } else {
            m_list->DoAnimate(kOne);
        }
        UpdateHeader();
    } else if (m_timerMode == kOpening) {
        SetHeight(m_listY + m_list->GetHeight());
        // Until now the control's height followed the list; from here m_fullHeight takes the place
        // of the sum. The timer mode is cleared before anything else happens, and if the focus
        // went elsewhere during the opening, the list is closed again at once.
        if (m_list->GetHeight() >= m_listHeight) {
            LeaveTimer();
            m_timerMode = kNoTimer;
            SetHeight(m_fullHeight);
            InvalidateArea();
            if (!HasFocusInside())
                ClearList(true);
            if (CNavSearchInputField* line = InputLine())
                line->StartMarquee(m_marqueeDuration);
        }
    }
}

void CNavComplexList::Expand()
{
    // There is one m_timerMode for opening and held scrolling, so an opening cannot start while
    // either of them runs.
    if (m_timerMode != kNoTimer || !m_list)
        return;
    m_expanded = true;
    if (m_list->GetFirstVisibleIndex() <= 3)
        if (CNavScrollBar* bar = m_list->GetScrollBar())
            SetGrayed(bar->GetUpButton(), true);
    m_list->StartOpen(m_openDuration);
    // The control follows the list's one-pixel steps; a list under one pixel high opens in
    // one step rather than dividing by zero.
    const int32_t steps = std::max(1, WholePixels(m_listHeight));
    // An open duration of 300 and a list 200 pixels high give 300 / 200, cut to an interval of 1.
    // A negative duration counts as 0.
    if (CGUITimer* timer = CGUITimer::GetInstance())
        timer->AddTimedObject(static_cast<uint32_t>(std::max(0, m_openDuration) / steps), this);
    m_timerMode = kOpening;
}

bool CNavComplexList::DoLongClick(int32_t /*x*/, int32_t /*y*/)
{
    CGUIEventHandler* handler = Handler();
    if (m_timerMode != kNoTimer || !handler || !IsScrollButton(handler->GetPressedObject()))
        return false;
    if (CGUITimer* timer = CGUITimer::GetInstance()) {
        timer->RemoveTimedObject(m_list);
        timer->RemoveTimedObject(this);
    }
    // Set before the direct call, because DoAnimate picks its branch by it. That call makes the
    // first step without waiting for the timer.
    m_timerMode = kHeldScrolling;
    DoAnimate(kOne);
    if (CGUITimer* timer = CGUITimer::GetInstance())
        timer->AddTimedObject(static_cast<uint32_t>(std::max(0, m_repeatInterval)), this);
    return false;
}

// Focus ----------------------------------------------------------------------------------

void CNavComplexList::Invalidate()
{
    // m_active keeps later invalidations from entering input mode again. FinishInput clears it, so
    // that the next focus counts as a new one.
    InvalidateArea();
    // Every other invalidation of the control goes through InvalidateArea: this slot is the
    // one SetFocus calls once the control is the focused object.
    if (FocusedObject() == this && !m_active)
        Focused();
}

bool CNavComplexList::AnotherListIsActive()
{
    CGUICompositeObject* parent = GetParent();
    if (!parent)
        return false;
    // Looks at the direct children of the same parent; a list nested in another container is not
    // found.
    for (uint32_t i = 0; i < parent->GetNumberOfObjects(); ++i) {
        auto* list = dynamic_cast<CNavComplexList*>(parent->GetObjectByIndex(i));
        if (list && list != this && list->IsActive())
            return true;
    }
    return false;
}

void CNavComplexList::Focused()
{
    if (!m_header)
        return;
    // While the info popup is open the list it was opened from stays in input mode (see
    // ReleaseFocus). The focus that passes by another list as the popup closes (the root's first
    // focusable object) must not put that one in input mode too: the popup's Select and Close
    // take the first list in input mode, and it would start a search over the popup's.
    if (CGUI* root = CGUI::GetInstance(); root && root->GetObjectByID(kInfoPopupId) && AnotherListIsActive())
        return;
    if (!m_infoLookedUp) {
        // Set before the lookup, so that it is not repeated when no object has that id.
        // m_infoButton then stays null, and the methods that use it test for that.
        m_infoLookedUp = true;
        if (CGUI* root = CGUI::GetInstance())
            m_infoButton = root->GetObjectByID(kInfoButtonId);
    }
    // Input mode has to be on before SearchAtOnce, whose call to SetInputLine would otherwise
    // return early. The typed text is emptied before that call too, because the trigger carries
    // m_typedText.
    m_active = true;
    InvalidateArea();
    if (m_keyboard)
        m_keyboard->SwitchLayout(m_keyboardLayout);
    RefreshTextColours();
    CNavSearchInputField* line1 = Line(1);
    line1->SetEditable(true);
    line1->SetCursorPosition(0);
    SetCursorShown(InputLine(), true);
    m_typedText = CTextString("");
    m_typedLength = 0;
    SearchAtOnce();
    // Text kept from an earlier choice gets its confirm button back when the list takes the focus
    // again.
    if (Line(1)->GetAfterText().GetLength() != 0)
        ShowConfirmButton(true);
}

bool CNavComplexList::ReleaseFocus()
{
    CGUI* root = CGUI::GetInstance();
    if (m_active && root && root->GetObjectByID(kInfoPopupId))
        return CGUICompositeObject::ReleaseFocus();
    if (m_header) {
        CNavGenericButton* button = m_header->GetButton();
        if (button && button->IsInvisible())
            SetText(Line(1), CTextString(""));
        if (!IsGrayedOut() && TextOf(InputLine()).GetLength() == 0)
            SetAllColours(Line(0), m_colours[kTitleIdle]);
        ShowConfirmButton(false);
        FinishInput();
        SetCursorShown(InputLine(), false);
    }
    m_active = false;
    return CGUICompositeObject::ReleaseFocus();
}

// Events ---------------------------------------------------------------------------------

bool CNavComplexList::DoDoubleClick(int32_t /*x*/, int32_t /*y*/)
{
    if (m_header)
        m_header->InvalidateArea();
    return false;
}

bool CNavComplexList::DoButtonDown(int32_t /*x*/, int32_t /*y*/)
{
    RefreshTextColours();
    return true;
}

bool CNavComplexList::DoButtonUp(int32_t /*x*/, int32_t /*y*/)
{
    RefreshTextColours();
    return true;
}

bool CNavComplexList::DoUserEvent(CGUIEvent& event)
{
    if (!m_header || !m_list)
        return false;
    if (event.GetType() == CGUIEvent::kLeftButtonUp) {
        InvalidateArea();
        if (m_timerMode == kHeldScrolling) {
            LeaveTimer();
            m_timerMode = kNoTimer;
        }
        if (IsHeaderPressed())
            RefreshTextColours();
        return false;
    }
    if (event.GetType() != CGUIEvent::kKeyDown)
        return false;
    switch (event.GetSecondValue()) {
    case CGUIEvent::kDown:
        return HandleDown();
    case CGUIEvent::kUp:
        return HandleUp();
    case CGUIEvent::kEnter:
    case CGUIEvent::kLeft:
    case CGUIEvent::kRight:
    case CGUIEvent::kEscape: // the desktop's quit key, never a character of the text
        return false;
    default:
        return HandleTyping(event);
    }
}

bool CNavComplexList::HandleTyping(CGUIEvent& event)
{
    // The key code and the character are separate values of the event, although both constants are
    // 8. Delete is tested first, so that its key is not also taken for a backspace.
    const bool isDelete = event.GetSecondValue() == kDeleteKey;
    const bool isBackspace = !isDelete && event.GetFirstValue() == kBackspace;
    if (isBackspace && m_typedText.GetLength() == 0)
        return true;
    InvalidateArea();
    CNavSearchInputField* input = InputLine();
    // The field gets the key first, but its text is replaced further down from m_typedText, which
    // is what the search uses. Delete returns before that: it leaves m_typedText as it is and
    // starts no search.
    input->DoUserEvent(event);
    ShowConfirmButton(false);
    SetCursorShown(InputLine(), true);
    if (isDelete)
        return true;
    if (isBackspace) {
        const int length = m_typedText.GetLength();
        if (length == 1) {
            ResetSearch();
            if (m_dialogFiller) {
                m_dialogFiller->SetApplyFocus(false);
                Post(m_dialogFiller);
            }
        }
        // Keeps the first length - 1 units: Rom has length 3, is split at 2 and leaves Ro. The
        // early return for empty text above means that length is at least 1 here.
        m_typedText.Split(length - 1, &m_typedText, nullptr, 0);
    } else {
        // One UTF-16 unit; a surrogate half alone adds nothing to the text.
        const wchar_t unit[2] = {static_cast<wchar_t>(event.GetFirstValue() & 0xFFFF), 0};
        m_typedText += CTextString(unit);
    }
    m_typedLength = m_typedText.GetLength();
    InputLine()->SetText(m_typedText);
    // The changed text no longer stands for the result shown before. With the handle at 0,
    // ChooseEntry posts no selection until UpdateHeader stores a new one.
    m_header->SetData(0);
    if (m_inputLineIndex == 0) {
        SetText(Line(1), CTextString(""));
        if (m_lineCount == 3)
            SetText(Line(2), CTextString(""));
        if (m_typedLength == 0) {
            SetText(Line(1), Line(0)->GetHighlightText());
            SetInputLine(1);
        }
    }
    // With a minimum of 3, going from three characters to two closes an open list. The minimum
    // does not hold back the trigger below: it goes out for any text that is not empty, and for
    // empty text when the minimum is 0.
    if (m_expanded && m_typedLength < m_minLength)
        ClearList(true);
    if (m_typedLength > 0 || m_minLength == 0)
        PostTrigger();
    return true;
}

bool CNavComplexList::HandleDown()
{
    const int32_t count = m_list->GetEntryCount();
    // The first result normally stands in the header already, so it takes a second one to have
    // something to scroll to. A three-line list can keep its first result out of the header (see
    // AddResultEntry), so there one entry is enough.
    if (count < 2 && !(count == 1 && m_lineCount == 3))
        return false;
    if (!m_expanded)
        Expand();
    CGUIObject* first = m_list->GetEntry(m_list->GetFirstVisibleIndex());
    auto* entry = dynamic_cast<CNavExtended3LineTextField*>(first);
    // The row that stands for more results is not scrolled into the header: it is removed and the
    // search goes on. Clearing m_moreResults allows UpdateHeader to ask for further results by
    // itself again.
    if (entry && entry->GetData() == kMoreResults) {
        m_list->RemoveEntryObject(entry);
        Post(new NavigationManagement::CResumeCurSearchCmd());
        m_moreResults = false;
    }
    CNavScrollBar* bar = m_list->GetScrollBar();
    CGUIObject* down = bar ? bar->GetDownButton() : nullptr;
    if (!down || !down->IsGrayedOut())
        m_list->ScrollDown(1);
    UpdateHeader();
    return true;
}

bool CNavComplexList::HandleUp()
{
    if (!m_expanded)
        return false;
    // At index 1 the header shows entry 0, and one more step up would leave it without a result.
    // The key counts as handled all the same.
    if (m_list->GetFirstVisibleIndex() < 2)
        return true;
    m_list->ScrollUp(1);
    UpdateHeader();
    return true;
}

bool CNavComplexList::DoClick(int32_t x, int32_t /*y*/)
{
    if (!m_header || !m_list)
        return false;
    CGUIEventHandler* handler = Handler();
    CGUIObject* pressed = handler ? handler->GetPressedObject() : nullptr;
    bool taken = false;
    // A click on the header, or a call with an x of -1, confirms the result in the header,
    // provided that the confirm button shows.
    if (IsHeaderPressed() || x == -1) {
        CNavGenericButton* button = m_header->GetButton();
        if (button && !button->IsInvisible()) {
            ChooseEntry();
            taken = true;
        }
    } else {
        CGUIObject* selected = m_list->GetSelectedEntry();
        auto* entry = dynamic_cast<CNavExtended3LineTextField*>(selected);
        if (!selected || !pressed || !(selected == pressed || (entry && entry->ContainsObject(pressed)))) {
            if (IsScrollButton(pressed))
                UpdateHeader();
        } else if (entry && entry->GetData() == kMoreResults) {
            m_list->RemoveEntryObject(entry);
            m_moreResults = false;
            if (GetID() != kStoredList)
                Post(new NavigationManagement::CResumeCurSearchCmd());
        } else {
            // Scrolls until the clicked entry is the one just before the first visible: with the
            // first visible at 2 and entry 4 clicked, it scrolls by 3 to 5, and the header shows
            // entry 4. UpdateHeader has to run before ChooseEntry, which works with the handle
            // stored in the header.
            m_list->ScrollDown(m_list->GetSelectedIndex() - m_list->GetFirstVisibleIndex() + 1);
            UpdateHeader();
            ChooseEntry();
            taken = true;
        }
    }
    if (m_dialogFiller) {
        SetGrayed(m_dialogFiller->GetOpenOptionsButton(), !taken);
        SetGrayed(m_dialogFiller->GetCloseOptionsButton(), !taken);
    }
    SetFocus();
    return false;
}

// Results --------------------------------------------------------------------------------

void CNavComplexList::AddResultEntry(const CTextString& upper, const CTextString& lower, const CTextString& third,
                                     int32_t /*imageId*/, int32_t iconImageId, int32_t handle)
{
    if (!m_list)
        return;
    // With an empty list the row for more results would stand alone, so the search is resumed at
    // once and no row is made. Otherwise m_moreResults keeps UpdateHeader from resuming the search
    // while the row is there.
    if (handle == kMoreResults) {
        if (m_list->GetEntryCount() == 0) {
            Post(new NavigationManagement::CResumeCurSearchCmd());
            return;
        }
        m_moreResults = true;
    }
    auto* entry = new CNavExtended3LineTextField(m_entryX, 0, m_entryWidth, m_entryHeight, 0, m_entryWidth, m_iconWidth,
                                                 this, 0, m_lineCount, iconImageId);
    entry->SetBehaviour(new CNavComplexListHeaderBehaviour(entry, this));
    // The icon keeps the header's square, centred on the entry's height: over the full height
    // a round category picture was drawn as an oval.
    if (CGUIImage* icon = entry->GetIcon())
        icon->Reposition(0, (m_entryHeight - m_iconHeight) / 2, m_iconWidth, m_iconHeight, nullptr);
    // Its text keeps the header's margin from the icon, as the header's does.
    if (iconImageId != 0)
        for (int32_t i = 0; i < m_lineCount; ++i)
            if (CNavSearchInputField* line = entry->GetLine(i)) {
                // With an entry width of 400, an icon of 40 and a margin of 10, the text starts at
                // 50 and is 350 wide, so it still ends at the entry's right edge.
                MoveX(line, m_iconWidth + m_leftMargin);
                line->SetWidth(m_entryWidth - m_iconWidth - m_leftMargin);
            }
    if (m_lineCount == 3)
        SetText(entry->GetLine(2), third);
    entry->SetData(handle);
    entry->SetPassiveRecursively(false, false);
    entry->SetFocusableRecursively(false, false);
    CNavSearchInputField* line0 = entry->GetLine(0);
    CNavSearchInputField* line1 = entry->GetLine(1);
    MoveY(line1, m_entryLine1Y);
    line0->SetHeight(m_entryLine0Height);
    line1->SetHeight(m_entryLine1Height);
    line0->SetAlignment(1, 0);
    line1->SetAlignment(1, 0);
    line0->SetFonts(m_entryLine0Font, 0);
    line1->SetFonts(m_entryLine1Font, 0);
    line0->SetRestFollowsHighlight(true);
    line1->SetRestFollowsHighlight(true);
    SetAllColours(line0, m_entryTextColour);
    SetAllColours(line1, m_entryTextColour);
    if (m_lineCount == 3)
        if (CNavSearchInputField* line2 = entry->GetLine(2))
            line2->SetInvisibleRecursively(true, true);
    line0->SetText(upper);
    line1->SetText(lower);
    m_list->AddEntry(entry, -1);
    // The first result goes straight into the header: scrolling by 1 takes the first visible index
    // from 0 to 1. In a three-line list with nothing typed, a result with a handle stays in the
    // list instead and the title remains.
    if (m_list->GetEntryCount() == 1 && !(handle != 0 && m_lineCount == 3 && m_typedText.GetLength() == 0)) {
        m_list->ScrollDown(1);
        UpdateHeader();
        RefreshTextColours();
    }
    // An entry placed beyond the visible height gives the down button something to scroll to. This
    // step can enable the button but does not gray it.
    if (entry->GetY() >= m_listHeight)
        if (CNavScrollBar* bar = m_list->GetScrollBar())
            SetGrayed(bar->GetDownButton(), false);
    m_list->InvalidateArea();
}

bool CNavComplexList::UpdateHeader()
{
    if (!m_header || !m_list)
        return true;
    // The header shows entry f - 1: with f at 3 it holds entry 2 and the visible list starts with
    // entry 3. An f of 0 or an empty list means that there is no result for the header, which then
    // goes back to the title.
    int32_t f = m_list->GetFirstVisibleIndex();
    const int32_t n = m_list->GetEntryCount();
    const int32_t five = Pixels(5);
    CGUIImage* icon = m_header->GetIcon();
    CNavGenericButton* button = m_header->GetButton();
    const bool confirmShows = button && !button->IsInvisible();
    if (n == 0 || f < 1) {
        if (icon && icon->GetImage() != 0) {
            icon->SetImage(0, false);
            icon->SetInvisible(true);
            PlaceLines(m_leftMargin, Line(0)->GetWidth(), true);
        }
        const int32_t width = (confirmShows ? m_textAreaWidth : m_width) - five - m_leftMargin;
        Line(0)->SetWidth(width);
        Line(1)->SetWidth(width);
        if (CNavSearchInputField* line2 = Line(2))
            line2->SetWidth(m_textAreaWidth - five - m_leftMargin);
        m_header->SetData(0);
        SetTitle();
        SetText(Line(1), CTextString(""));
        SetText(Line(2), CTextString(""));
    } else {
        auto* current = dynamic_cast<CNavExtended3LineTextField*>(m_list->GetEntry(f - 1));
        // The row for more results must not appear in the header, so the list goes back by one and
        // f is read again. A real entry has to stand before that row, which holds because
        // AddResultEntry does not add the row to an empty list.
        if (current && current->GetData() == kMoreResults) {
            m_list->ScrollUp(1);
            f = m_list->GetFirstVisibleIndex();
            if (f < 1)
                throw Report("CNavComplexList::UpdateHeader: Assertion violated, first visible index out of range.\n");
            current = dynamic_cast<CNavExtended3LineTextField*>(m_list->GetEntry(f - 1));
        }
        if (!current)
            return true;
        // Has no effect outside input mode, so the index can still be 1 afterwards. That is why
        // the next branch handles three lines as well.
        if (m_inputLineIndex == 1 && m_lineCount == 3)
            SetInputLine(0);
        if (m_inputLineIndex == 1) {
            if (m_lineCount == 3)
                SetText(Line(2), TextOf(current->GetLine(1)));
            SetText(Line(1), TextOf(current->GetLine(0)));
            SetTitle();
        } else {
            CGUIImage* entryIcon = current->GetIcon();
            const int32_t image = entryIcon ? entryIcon->GetImage() : 0;
            // Read before the icon changes, so that the lines move only when an icon appears or
            // goes and not when one picture replaces another.
            const bool showed = IconShows();
            if (icon && image != 0) {
                icon->SetImage(image, false);
                icon->SetInvisible(false);
                if (!showed)
                    PlaceLines(TextXAfterIcon(m_leftMargin, m_iconWidth),
                               m_textAreaWidth - 2 * five + ScaleX - TextXAfterIcon(m_leftMargin, m_iconWidth), true);
            } else if (icon) {
                icon->SetImage(0, false);
                icon->SetInvisible(true);
                if (showed)
                    PlaceLines(m_leftMargin, m_textAreaWidth - five - m_leftMargin, true);
            }
            for (int32_t i = 0; i < 3; ++i)
                if (i < 2 || m_lineCount == 3)
                    SetText(Line(i), TextOf(current->GetLine(i)));
        }
        const int32_t handle = current->GetData();
        m_header->SetData(handle);
        // The input line takes over the highlight start of the entry's first line, and its cursor
        // goes to the highlight's end.
        CNavSearchInputField* input = InputLine();
        CNavSearchInputField* source = current->GetLine(0);
        input->SetHighlightStart(source->GetHighlightStart());
        input->SetCursorPosition(source->GetHighlightEnd());
        if (HasFocusInside() && n > 0)
            ShowConfirmButton(true);
        if (handle != 0)
            Post(new CSetSelectedIndexCmd(handle));
    }
    if (CNavScrollBar* bar = m_list->GetScrollBar()) {
        // With f at 0 or 1 there is no earlier result to go back to. The down button can only be
        // enabled here; this method does not gray it.
        SetGrayed(bar->GetUpButton(), f < 2);
        if (f < n)
            SetGrayed(bar->GetDownButton(), false);
    }
    // While the last entry still starts within the list's area, further results are asked for, so
    // that the list fills up without a key or click. A row for more results leaves that decision
    // to the user, and a single entry does not ask either.
    CGUIObject* last = n > 0 ? m_list->GetEntry(n - 1) : nullptr;
    if (!m_moreResults && n > 1 && last && last->GetY() <= m_listY + m_listHeight && GetID() != kStoredList)
        Post(new NavigationManagement::CResumeCurSearchCmd());
    if (CNavSearchInputField* input = InputLine()) {
        if (m_expanded)
            input->StartMarquee(m_marqueeDuration);
        else
            input->StopMarquee();
    }
    InvalidateArea();
    return true;
}

void CNavComplexList::OnFirstResult()
{
    if (m_inputLineIndex == 1 && (m_lineCount != 3 || m_typedText.GetLength() != 0) && GetID() != kCountryList)
        SetInputLine(0);
    UpdateHeader();
    if (m_infoButton && GetID() != 125 && GetID() != 126)
        SetGrayed(m_infoButton, false);
}

void CNavComplexList::ResetSearch()
{
    if (m_list && m_list->GetEntryCount() > 0) {
        PostRemoveFirst();
        m_list->RemoveAllEntries();
        m_moreResults = false;
        SetInputLine(1);
    }
    // Runs even if the list was already empty: with no entries it also clears the header's icon,
    // lower lines and handle.
    UpdateHeader();
}

void CNavComplexList::ClearList(bool stopSearch)
{
    if (CNavSearchInputField* input = InputLine())
        input->StopMarquee();
    if (stopSearch) {
        PostStop();
        PostRemoveFirst();
    }
    if (m_list)
        m_list->StartClose(0, true);
    // Expand refuses to start unless the mode is kNoTimer, so a mode left at kOpening would keep
    // the list from opening again.
    if (m_timerMode == kOpening) {
        LeaveTimer();
        m_timerMode = kNoTimer;
    }
    // Comes before the height shrinks, so that the area the open list covered is drawn again.
    InvalidateArea();
    if (m_header)
        SetHeight(m_header->GetHeight());
    m_expanded = false;
    // A lone result closes the list but stays in the header: Info still has it to show.
    const bool shown = m_header && m_header->GetData() != 0;
    if (m_typedText.GetLength() != 0 && m_list && m_list->GetSelectedIndex() == -1 && m_infoButton && !shown)
        SetGrayed(m_infoButton, true);
}

void CNavComplexList::SetMinLength(int32_t length)
{
    // A length of -1 brings back the stream's minimum. An open list whose text is now too short is
    // closed, but no stop is posted for its search, as ClearList gets false.
    m_minLength = length == -1 ? m_defaultMinLength : length;
    if (m_typedLength < m_minLength && m_expanded)
        ClearList(false);
}

void CNavComplexList::ChooseEntry()
{
    // The selection is posted first, followed by the dialog's command, the follow-up and the stop.
    // FinishInput comes last because closing an open list also posts the removal of its first
    // result, which must not get ahead of the selection.
    if (m_header && m_header->GetData() != 0)
        Post(new CSelectSearchResultCmd());
    Post(m_dialogFiller);
    Post(m_followUp);
    PostStop();
    FinishInput();
}

void CNavComplexList::FinishInput()
{
    if (!m_header)
        return;
    CNavSearchInputField* line0 = Line(0);
    CNavSearchInputField* line1 = Line(1);
    if (m_inputLineIndex == 0) {
        if (m_lineCount == 3)
            SetText(Line(2), TextOf(line1));
        SetText(line1, TextOf(line0));
        SetInputLine(1);
    }
    if (m_expanded)
        ClearList(true);
    SetReadOnly(line0);
    SetReadOnly(line1);
    if (m_lineCount != 3)
        SetTitle();
    m_typedLength = TextOf(line0).GetLength();
    line0->SetCursorPosition(m_typedLength);
    m_typedLength = TextOf(line1).GetLength();
    line1->SetCursorPosition(m_typedLength);
    m_typedText = CTextString("");
    m_active = false;
    m_header->InvalidateArea();
}
