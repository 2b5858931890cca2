/*
 * Implements a text input field that is edited at a cursor, and the blinking cursor it owns as a
 * child. HandleKey splits the content at m_cursorPosition, changes it and calls Update, which
 * measures the text left of that index and moves the cursor there. The setters that change text,
 * font, alignment or size end in Update too, so the cursor follows the layout. The cursor blinks
 * through the GUI timer while it is visible, and the field shows it when it is editable, visible
 * and focused. A field built from a stream gets its content and cursor in ReadFromStream.
 */
#include "extcomp/gui/core/gui_input_field.h"

#include <string>

#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_streaming_exception.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_timer.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

constexpr uint32_t kBlinkInterval = 500; // ms
// Positions and sizes are fixed-point numbers with 16 fractional bits: 12 pixels are 12 * 65536 =
// 786432.
constexpr int32_t kPixel = 1 << 16;
constexpr int32_t kBackspace = 8;
constexpr int32_t kTentative = 8; // key code of a character that the next one replaces

// Falls back to 0 when the properties do not exist.
uint32_t Colour(int32_t property)
{
    CGUIProperties* properties = CGUIProperties::GetInstance();
    return properties ? static_cast<uint32_t>(properties->GetGlobalIntegerProperty(property)) : 0;
}

// The object's position is relative, so the screen offset is added to get the corners that the
// graphics wrapper fills.
void FillOwnRect(CGUIObject& object, uint32_t colour)
{
    if (!CurrentGfxWrap)
        return;
    const int32_t x = object.GetScreenOffsetX() + object.GetX();
    const int32_t y = object.GetScreenOffsetY() + object.GetY();
    CurrentGfxWrap->SetForegroundColor(colour);
    CurrentGfxWrap->FillRect(x, y, x + object.GetWidth(), y + object.GetHeight());
}

// A record that lacks what the control cannot work without.
[[noreturn]] void ThrowBadRecord()
{
    CGUIStreamingException error;
    error.SetKind(CGUIStreamingException::kControlAttributes);
    if (CurrentStreamReader)
        error.SetLineNumber(CurrentStreamReader->GetLineNumber());
    throw error;
}

} // namespace

// --- CGUICursor ---

CGUICursor::CGUICursor()
{
    m_focusable = false;
    m_invisible = true;
}

CGUICursor::CGUICursor(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id,
                       uint32_t interval, bool invisible)
    : CGUIObject(x, y, width, height, parent, id), m_colour(Colour(-26)), m_interval(interval), m_on(true)
{
    // SetInvisible also registers the cursor with the timer, so it comes after the interval has
    // been set.
    SetFocusable(false);
    SetInvisible(invisible);
}

CGUICursor::~CGUICursor()
{
    // The timer holds a pointer to this object and must lose it before the object is gone.
    if (CGUITimer* timer = CGUITimer::GetInstance())
        timer->RemoveTimedObject(this);
}

// Removing first makes repeated calls harmless: the cursor does not end up registered twice, and a
// changed interval takes effect. A hidden cursor or an interval of 0 stays unregistered.
void CGUICursor::Register()
{
    CGUITimer* timer = CGUITimer::GetInstance();
    if (!timer)
        return;
    timer->RemoveTimedObject(this);
    if (!m_invisible && m_interval != 0)
        timer->AddTimedObject(m_interval, this);
}

void CGUICursor::SetInvisible(bool value)
{
    CGUIObject::SetInvisible(value);
    Register();
}

// One call flips one phase, so with an interval of 500 ms a full blink takes 1000 ms.
void CGUICursor::DoAnimate(int32_t /*elapsed*/)
{
    m_on = !m_on;
    InvalidateArea();
}

bool CGUICursor::DoDraw()
{
    if (m_on)
        FillOwnRect(*this, m_colour);
    return true;
}

void CGUICursor::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CGUICursor");
    CGUIStreamReader* reader = CurrentStreamReader;
    m_interval = static_cast<uint32_t>(reader->ReadInt("BlinkInterval"));
    m_colour = static_cast<uint32_t>(reader->ReadInt("Colour"));
    m_on = reader->ReadBool("On") != 0;
    CGUIObject::ReadFromStream();
    // Register looks at the visibility and the interval, so it runs after the whole record has
    // been read.
    Register();
}

// --- CGUIInputField ---

CGUIInputField::CGUIInputField()
{
    m_focusable = true;
    m_passive = false;
}

CGUIInputField::CGUIInputField(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                               const CTextString& content, CGUIBehaviour* behaviour, int32_t id)
    : CGUICompositeObject(x, y, width, height, parent, id)
{
    m_content = new CGUIText(this, content, 0, 0, true);
    // Set before Construct, which picks the cursor's colour by it.
    m_editable = true;
    Construct(behaviour);
    SetPassive(false);
}

CGUIInputField::CGUIInputField(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                               int32_t contentTextId, CGUIBehaviour* behaviour, int32_t id)
    : CGUICompositeObject(x, y, width, height, parent, id)
{
    m_content = new CGUIText(this, contentTextId, 0, 0, true);
    // Text that comes from a text id cannot be edited, and SetEditable keeps to the same rule.
    m_editable = false;
    Construct(behaviour);
}

// Shared by both constructors, which must have created m_content and set m_editable before. The
// edit position starts behind the last character, and the cursor is placed at the width of the
// lines to match.
void CGUIInputField::Construct(CGUIBehaviour* behaviour)
{
    if (behaviour)
        SetBehaviour(behaviour);
    m_content->SetVerticalAlignment(1);
    m_content->SetHorizontalAlignment(0);
    m_normalColour = Colour(-26);
    m_focusColour = Colour(-24);
    m_pressedColour = Colour(-25);
    m_cursorPosition = ContentLength();
    int32_t linesWidth = 0;
    int32_t linesHeight = 0;
    m_content->GetLinesExtent(linesWidth, linesHeight);
    const int32_t fontPixels = CurrentGfxWrap ? CurrentGfxWrap->GetFontSize(m_content->GetFont()) : 0;
    // Half the font height is subtracted from the middle of the field. The division is done in
    // whole pixels, so a 15 pixel font moves the cursor up by 7. It starts hidden, and as a child
    // of this field it is not created again later.
    m_cursor = new CGUICursor(linesWidth, m_height / 2 - (fontPixels / 2) * kPixel, kPixel, linesHeight, this, 0,
                              kBlinkInterval, true);
    // The cursor stays out of the focus traversal: it never holds the focus itself.
    SetFocusable(true);
    if (!m_editable)
        m_cursor->m_colour = 0;
}

// The content is deleted here, while the cursor, being a child object, is just taken off the
// timer.
CGUIInputField::~CGUIInputField()
{
    delete m_content;
    m_content = nullptr;
    if (m_cursor)
        if (CGUITimer* timer = CGUITimer::GetInstance())
            timer->RemoveTimedObject(m_cursor);
}

// Counts wide characters, the unit of m_cursorPosition, and not the bytes of the stored text.
int32_t CGUIInputField::ContentLength() const
{
    return m_content ? static_cast<int32_t>(ToWString(m_content->GetText()).size()) : 0;
}

// Works in both directions: the cursor is hidden as soon as one of the three conditions fails.
void CGUIInputField::ShowCursorIfDue()
{
    if (m_cursor)
        m_cursor->SetInvisible(!(m_editable && !m_invisible && HasFocus()));
}

void CGUIInputField::SetEditable(bool editable)
{
    // A content with a text id overrides the request, so SetEditable(true) leaves such a field
    // read-only.
    m_editable = (m_content && m_content->HasTextID()) ? false : editable;
    if (HasFocus())
        ShowCursorIfDue();
}

// New text puts the edit position at its end, since the old index may lie beyond it.
void CGUIInputField::SetText(const CTextString& text)
{
    if (!m_content)
        m_content = new CGUIText(this, text, 0, 0, true);
    m_content->SetWidth(m_width);
    m_content->SetText(text);
    m_cursorPosition = ContentLength();
    Update();
}

void CGUIInputField::SetTextID(int32_t textId)
{
    if (!m_content)
        m_content = new CGUIText(this, textId, 0, 0, true);
    m_content->SetWidth(m_width);
    m_content->SetTextID(textId);
    m_cursorPosition = ContentLength();
    Update();
}

void CGUIInputField::SetFont(int32_t fontId)
{
    if (!m_content)
        return;
    m_content->SetFont(fontId);
    Update();
}

void CGUIInputField::SetFontSize(float size)
{
    if (!m_content)
        return;
    m_content->SetFontSize(size);
    Update();
}

void CGUIInputField::SetFontParameter(float parameter)
{
    if (!m_content)
        return;
    m_content->SetFontParameter(parameter);
    Update();
}

void CGUIInputField::SetTextAlignment(int32_t vertical, int32_t horizontal)
{
    if (!m_content)
        return;
    m_content->SetVerticalAlignment(vertical);
    m_content->SetHorizontalAlignment(horizontal);
    Update();
}

void CGUIInputField::SetColours(uint32_t normal, uint32_t focus, uint32_t pressed)
{
    m_normalColour = normal;
    m_focusColour = focus;
    m_pressedColour = pressed;
    InvalidateArea();
}

void CGUIInputField::GetColours(uint32_t& normal, uint32_t& focus, uint32_t& pressed) const
{
    normal = m_normalColour;
    focus = m_focusColour;
    pressed = m_pressedColour;
}

void CGUIInputField::SetWidth(int32_t width)
{
    CGUICompositeObject::SetWidth(width);
    if (m_content)
        m_content->SetWidth(width);
    Update();
}

void CGUIInputField::SetHeight(int32_t height)
{
    CGUICompositeObject::SetHeight(height);
    Update();
}

// Clamped to the text: with 5 characters, -2 becomes 0 and 9 becomes 5, the place behind the last
// character.
void CGUIInputField::SetCursorIndex(int32_t index)
{
    const int32_t length = ContentLength();
    m_cursorPosition = index < 0 ? 0 : (index > length ? length : index);
    Update();
}

void CGUIInputField::SetCursorHeight(int32_t height)
{
    if (m_cursor)
        m_cursor->Reposition(m_cursor->GetX(), m_cursor->GetY(), m_cursor->GetWidth(), height, nullptr);
}

// Recomputes the cursor's place from the content, its alignment and m_cursorPosition. Code that
// changes one of these has to call it afterwards, or the cursor is drawn at the old place.
void CGUIInputField::Update()
{
    if (!m_content)
        return;
    int32_t textWidth = 0;
    int32_t textHeight = 0;
    m_content->GetTextExtent(textWidth, textHeight);
    m_content->SetWidth(textWidth);

    // Measured with the content's font, size and font parameter.
    const std::wstring whole = ToWString(m_content->GetText());
    // Measures a copy, so the shown content keeps its text. The copy is detached from this field
    // before its text is cut.
    CGUIText before(*m_content);
    before.SetOwner(nullptr);
    before.SetText(CTextString(whole.substr(0, static_cast<size_t>(m_cursorPosition)).c_str()));
    int32_t w = 0;
    int32_t h = 0;
    before.GetTextExtent(w, h);

    int32_t tw = 0;
    int32_t th = 0;
    m_content->GetLinesExtent(tw, th);
    // The content's offsets are its left and top margins.
    const int32_t left = m_content->GetOffsetX();
    const int32_t top = m_content->GetOffsetY();
    int32_t x0 = left;
    if (m_content->GetHorizontalAlignment() == 1)
        x0 = m_width / 2 + left - tw / 2;
    else if (m_content->GetHorizontalAlignment() != 0)
        x0 = left + m_width - tw;
    int32_t y0 = top;
    if (m_content->GetVerticalAlignment() == 1)
        y0 = m_height / 2 + top - th / 2;
    else if (m_content->GetVerticalAlignment() != 0)
        y0 = top + m_height - th;

    if (m_cursor) {
        // Invalidated before and after the move, so both the place it leaves and the one it
        // reaches are redrawn.
        m_cursor->InvalidateArea();
        // With text starting at 74 and 25 of width before the index, the cursor lands at 99. At
        // index 0 the measured width is not used.
        m_cursor->Reposition(m_cursorPosition == 0 ? x0 : x0 + w, y0, m_cursor->GetWidth(), m_cursor->GetHeight(),
                             nullptr);
        SetCursorHeight(h);
        m_cursor->InvalidateArea();
    }
}

// Returns true for keys it has used; false leaves the text unchanged, as for up, down and escape,
// which do not edit. An arrow key moves the index, while other keys edit the text at it.
bool CGUIInputField::HandleKey(CGUIEvent& event)
{
    if (!m_editable || event.GetType() != CGUIEvent::kKeyDown || !m_content)
        return false;
    const int32_t keyCode = event.GetSecondValue();
    if (keyCode == CGUIEvent::kDown || keyCode == CGUIEvent::kUp || keyCode == CGUIEvent::kEscape)
        return false;

    const std::wstring whole = ToWString(m_content->GetText());
    // A streamed or stale position never splits outside the text.
    if (m_cursorPosition < 0)
        m_cursorPosition = 0;
    // The substr call for the right part throws std::out_of_range when its start lies beyond the
    // end.
    if (m_cursorPosition > static_cast<int32_t>(whole.size()))
        m_cursorPosition = static_cast<int32_t>(whole.size());
    std::wstring left = whole.substr(0, static_cast<size_t>(m_cursorPosition));
    const std::wstring right = whole.substr(static_cast<size_t>(m_cursorPosition));

    if (keyCode == CGUIEvent::kLeft) {
        if (m_cursorPosition > 0)
            --m_cursorPosition;
    } else if (keyCode == CGUIEvent::kRight) {
        if (m_cursorPosition < static_cast<int32_t>(whole.size()))
            ++m_cursorPosition;
    } else {
        const int32_t v = event.GetFirstValue();
        // Other control characters are turned down here, before the text is changed.
        if (v < 32 && v != kBackspace)
            return false;
        std::wstring inserted;
        if (v == kBackspace) {
            // Backspace at the start of the text has nothing to remove, but still counts as
            // handled.
            if (!left.empty()) {
                --m_cursorPosition;
                left.pop_back();
            }
        } else {
            // A pending tentative character is replaced; with nothing left of the cursor to
            // replace, the character is simply added.
            if (m_tentative && !left.empty())
                left.pop_back();
            else
                ++m_cursorPosition;
            // Set after the old value has been used, so it describes the character typed now. If
            // "xa" ends in a tentative a, typing b gives "xb" and the index stays at 2.
            m_tentative = keyCode == kTentative;
            inserted.push_back(static_cast<wchar_t>(static_cast<uint16_t>(v)));
        }
        // Typing x into "abcd" at index 2 joins "ab", "x" and "cd" to "abxcd", with the index
        // already moved to 3.
        m_content->SetText(CTextString((left + inserted + right).c_str()));
        int32_t textWidth = 0;
        int32_t textHeight = 0;
        m_content->GetTextExtent(textWidth, textHeight);
        m_content->SetWidth(textWidth);
    }
    Update();
    InvalidateArea();
    return true;
}

bool CGUIInputField::DoDraw()
{
    uint32_t colour = m_normalColour;
    // Highlight and focus win over the pressed state, so the pressed colour shows just when
    // neither applies.
    if (IsHighlighted() || HasFocus())
        colour = m_focusColour;
    else if (IsPressed())
        colour = m_pressedColour;
    FillOwnRect(*this, colour);
    if (m_content)
        m_content->Draw();
    return true;
}

bool CGUIInputField::ReleaseFocus()
{
    // Hidden directly and not through ShowCursorIfDue, which would still find the focus here,
    // before the base class has released it.
    if (m_cursor)
        m_cursor->SetInvisible(true);
    return CGUICompositeObject::ReleaseFocus();
}

void CGUIInputField::Invalidate()
{
    if (HasFocus())
        ShowCursorIfDue();
    InvalidateArea();
}

void CGUIInputField::SetInvisibleRecursively(bool own, bool children)
{
    CGUIObject::SetInvisible(own);
    // Making the field visible is not enough to show the cursor: it also needs an editable field
    // with the focus, and the children must not be hidden.
    if (m_cursor)
        m_cursor->SetInvisible(!(!own && !children && m_editable && HasFocus()));
}

// The reads follow the order of the record and must stay in it. Newer class versions are refused
// before anything in the field changes.
void CGUIInputField::ReadFromStream()
{
    CGUIStreamReader* reader = CurrentStreamReader;
    const int32_t version = reader->ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", "CGUIInputField::ReadFromStream:             Incompatible class "
                                                "version!             Current version is 1, read version is " +
                                                    CTextString(version) + ".\n");
    CGUIText* content = CGUIFactory::Current().LoadText();
    // The field cannot work without its content.
    if (!content)
        ThrowBadRecord();
    // The old content is deleted after the new one is known to exist, so a missing text leaves the
    // field with a valid pointer.
    delete m_content;
    m_content = content;
    content->SetOwner(this);
    m_editable = reader->ReadBool("Editable") != 0;
    m_normalColour = static_cast<uint32_t>(reader->ReadInt("NormalColour"));
    m_focusColour = static_cast<uint32_t>(reader->ReadInt("FocusColour"));
    m_pressedColour = static_cast<uint32_t>(reader->ReadInt("PressedColour"));
    const int32_t position = reader->ReadInt("CursorPosition");
    CGUICompositeObject::ReadFromStream();

    // Child 0 is the cursor; without one the keys would move nothing that is drawn.
    m_cursor = dynamic_cast<CGUICursor*>(GetObjectByIndex(0));
    if (!m_cursor)
        ThrowBadRecord();
    int32_t width = 0;
    int32_t height = 0;
    m_content->GetTextExtent(width, height);
    m_content->SetWidth(width);
    m_content->SetHeight(height);
    // Keys split the content at this index: it must lie within the text.
    const int32_t length = ContentLength();
    // Clamped as in SetCursorIndex, so a stored position of 12 in a text of 5 characters becomes
    // 5.
    m_cursorPosition = position < 0 ? 0 : (position > length ? length : position);
}
