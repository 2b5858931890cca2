/*
 * Handles input for a two-line field whose lower line is typed into, and keeps up to three
 * dependent objects grayed out or enabled to match. Invalidate shows the cursor and, for a numeric
 * field, switches the on-screen keyboard to its digit layout; ReleaseFocus hides the cursor and
 * switches the keyboard back. Key presses pass through DoUserEvent to HandleKey, which lets the
 * lower line edit itself and then compares the resulting length with the state of the upper line
 * and the partner field.
 */
#include "app/controls/two_line_text_field_store.h"

#include "app/controls/key_input_field.h"
#include "app/controls/keyboard.h"
#include "app/controls/search_input_field.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_input_field.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

constexpr int32_t kBackspace = 8; // Delete arrives as backspace too
constexpr int32_t kKeyDown = 2;   // key codes of the arrow keys
constexpr int32_t kKeyUp = 3;

CGUIException Report(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

// The keyboard when it has its key sets: layout 0 means none were loaded.
CNavKeyboard* LoadedKeyboard()
{
    CGUI* gui = CGUI::GetInstance();
    auto* keyboard =
        gui ? dynamic_cast<CNavKeyboard*>(gui->GetObjectByID(CNav2LineTextFieldStore::kKeyboardId)) : nullptr;
    return keyboard && keyboard->GetMode() != 0 ? keyboard : nullptr;
}

// A line without content counts as empty.
int32_t Length(const CNavSearchInputField* line)
{
    const CGUIText* text = line->GetContent();
    return text ? text->GetText().GetLength() : 0;
}

} // namespace

CNav2LineTextFieldStore::CNav2LineTextFieldStore() = default;

CNav2LineTextFieldStore::CNav2LineTextFieldStore(int32_t x, int32_t y, int32_t width, int32_t height,
                                                 CGUICompositeObject* parent, int32_t id, int32_t textX,
                                                 int32_t maxTextWidth, int32_t upperTextId, const CTextString& lower,
                                                 int32_t normalImage, int32_t iconImage, bool buttonVisible,
                                                 int32_t value, int32_t firstDependent, int32_t secondDependent,
                                                 int32_t thirdDependent, bool numeric, int32_t partnerId)
    : CNavExtended2LineTextField(x, y, width, height, parent, id, textX, maxTextWidth, upperTextId, false, lower, true,
                                 normalImage, iconImage, buttonVisible, value),
      m_dependentIds{firstDependent, secondDependent, thirdDependent}, m_numeric(numeric), m_partnerId(partnerId)
{}

CNav2LineTextFieldStore::~CNav2LineTextFieldStore()
{
    // Invalidate may have switched the filter on for a numeric field; it must not stay on once the
    // field is gone.
    SetInputCharFilter(false);
}

// Null while the field has no double text field, so callers check the result.
CNavSearchInputField* CNav2LineTextFieldStore::LowerLine()
{
    CNavDbTextField* text = GetDoubleTextField();
    return text ? text->GetLine(1) : nullptr;
}

// Does more than ask for a repaint: it also changes the cursor, the keyboard and the character
// filter. Where only a redraw is wanted, this class calls InvalidateArea.
void CNav2LineTextFieldStore::Invalidate()
{
    InvalidateArea();
    if (CNavSearchInputField* line = LowerLine())
        if (CGUICursor* cursor = line->GetCursor())
            cursor->SetInvisible(false);
    ShowDigitKeys();
    // An ordinary input field taking the focus next leaves the filter as it is.
    SetInputCharFilter(m_numeric);
}

void CNav2LineTextFieldStore::ShowDigitKeys()
{
    if (!m_numeric)
        return;
    if (CNavKeyboard* keyboard = LoadedKeyboard()) {
        // The button panel is handled before the layout switch; ReleaseFocus goes the other way
        // round, layout 1 first and then the panel.
        if (auto* panel = dynamic_cast<CGUICompositeObject*>(keyboard->GetButtonPanel()))
            panel->SetGrayedOutRecursively(true, true);
        keyboard->SwitchLayout(2);
    }
}

bool CNav2LineTextFieldStore::ReleaseFocus()
{
    if (CNavSearchInputField* line = LowerLine())
        if (CGUICursor* cursor = line->GetCursor())
            cursor->SetInvisible(true);
    // Only a numeric field changed the keyboard, so only a numeric field restores it.
    if (m_numeric) {
        if (CNavKeyboard* keyboard = LoadedKeyboard()) {
            keyboard->SwitchLayout(1);
            if (auto* panel = dynamic_cast<CGUICompositeObject*>(keyboard->GetButtonPanel()))
                panel->SetGrayedOutRecursively(true, false);
        }
    }
    InvalidateArea();
    return CNavExtended2LineTextField::ReleaseFocus();
}

bool CNav2LineTextFieldStore::DoUserEvent(CGUIEvent& event)
{
    try {
        return HandleKey(event);
    } catch (...) {
        // Whatever HandleKey throws leaves as this one reported exception; the original type and
        // text are not passed on.
        throw Report("CNav2LineTextFieldStore::DoUserEvent (): Caught an exception while executing! \n");
    }
}

bool CNav2LineTextFieldStore::HandleKey(CGUIEvent& event)
{
    CNavSearchInputField* line = LowerLine();
    // Other events, and keys for a field without a lower line, are reported as not handled.
    if (event.GetType() != CGUIEvent::kKeyDown || !line) {
        InvalidateArea();
        return false;
    }
    const int32_t before = Length(line);
    const int32_t character = event.GetFirstValue();
    const int32_t keyCode = event.GetSecondValue();
    // Backspace and the up and down arrows still reach a full line, so an entry can be shortened
    // or left.
    const bool full = m_strictEntry && before >= kStrictLength && m_numeric && character != kBackspace &&
                      keyCode != kKeyDown && keyCode != kKeyUp;
    // A full entry lets the key go on to the ancestors.
    const bool result = full ? false : line->DoUserEvent(event);
    const int32_t after = Length(line);
    // The dependents can change only at length 0 or 1. Typing a second character takes the length
    // from 1 to 2 and ends here; deleting back to 1 runs the checks below again.
    if (after > 1) {
        InvalidateArea();
        return result;
    }
    const CGUIText* content = line->GetContent();
    if (after == 1 && content && content->GetText() == CTextString(" ")) {
        // A leading space is dropped through the line itself, so its cursor goes back to 0
        // with the text; the dependent objects stay as they are.
        line->SetText(CTextString(""));
        InvalidateArea();
        return result;
    }
    CGUIObject* dependents[3] = {};
    // Dependents are searched for in the whole GUI, the partner only below this field's parent. An
    // id of 0 means none, and slots not found stay null and are skipped.
    if (CGUI* gui = CGUI::GetInstance())
        for (int i = 0; i < 3; ++i)
            if (m_dependentIds[i] != 0)
                dependents[i] = gui->GetObjectByID(m_dependentIds[i]);
    CNavExtended2LineTextField* partner = nullptr;
    if (m_partnerId != 0 && m_parent)
        partner = dynamic_cast<CNavExtended2LineTextField*>(m_parent->GetObjectByID(m_partnerId));
    // An empty line grays the dependents out. One character enables them, unless strict entry
    // finds the upper line empty, which grays them out, or the partner's lower line is empty,
    // which leaves them as they are. Without a partner, typing 5 into an empty field that is not
    // strict enables them, and backspace grays them out again.
    bool grayOut = after == 0;
    bool change = true;
    if (after == 1) {
        // The lower line came from the same double text field, so this pointer is used without a
        // check.
        const CNavSearchInputField* upper = GetDoubleTextField()->GetLine(0);
        if (m_strictEntry && Length(upper) == 0)
            grayOut = true;
        else if (partner && partner->GetDoubleTextField() && Length(partner->GetDoubleTextField()->GetLine(1)) == 0)
            change = false;
    }
    if (change)
        for (CGUIObject* object : dependents)
            if (object)
                object->SetGrayedOut(grayOut);
    InvalidateArea();
    return result;
}

void CNav2LineTextFieldStore::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    const int32_t version = in.ReadInt("ClassVersion");
    if (version > 1)
        throw Report("CNav2LineTextFieldStore::ReadFromStream: Incompatible class version! Current version is 1, "
                     "read version is " +
                     CTextString(version) + ". \n");
    // The same tag is read once per array slot, so the record holds the ids in array order. The
    // reads must keep this sequence, with the base class part last.
    for (int32_t& id : m_dependentIds)
        id = in.ReadInt("DependentID");
    m_numeric = in.ReadBool("Numeric") != 0;
    m_partnerId = in.ReadInt("PartnerID");
    CNavExtended2LineTextField::ReadFromStream();
}
