/*
 * Builds composite text fields from search input lines: a plain two-line field, an extended one
 * that wraps it between an icon and a button, and one with two or three lines of its own. Parts
 * are either created with the field as parent or, after the base class has read the children,
 * looked up by index, so creation order and stream order must agree. Member pointers to parts do
 * not own them; the composite deletes its children. Image ids held by the fields themselves are
 * counted, and are exchanged and given back through the image id functions. Positions and sizes
 * are 16.16.
 */
#include "app/controls/db_text_field.h"

#include <algorithm>

#include "app/controls/control_drawing.h"
#include "app/controls/generic_button.h"
#include "app/controls/image.h"
#include "app/controls/search_input_field.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_image_ids.h"
#include "extcomp/gui/core/gui_scroll_bar.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// One pixel in 16.16, the unit of all positions and sizes here.
constexpr int32_t kPixel = 1 << 16;

// Returns the exception instead of throwing it, so the caller decides: the readers and line
// lookups throw it, while the draw methods drop it and keep only the report.
CGUIException Report(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

int32_t ReadVersion()
{
    return CurrentStreamReader->ReadInt("ClassVersion");
}

CGUIEventHandler* Handler()
{
    return CGUIEventHandler::GetInstance();
}

// Moves an object, keeping its size.
void MoveTo(CGUIObject* object, int32_t x, int32_t y)
{
    object->Reposition(x, y, object->GetWidth(), object->GetHeight(), nullptr);
}

} // namespace

// --- CNavDbTextField ---

CNavDbTextField::CNavDbTextField() = default;

// One body serves all four constructors: Upper and Lower are each a string or a text id, and
// overload resolution picks the matching line constructor. Each line gets half the height, so a
// field 40 pixels high has its lower line at y 20. The upper line is created first, the order in
// which ReadFromStream takes the children.
template <class Upper, class Lower>
void CNavDbTextField::Build(const Upper& upper, bool upperEditable, const Lower& lower, bool lowerEditable)
{
    m_lines[0] = new CNavSearchInputField(0, 0, m_width, m_height / 2, upper, this, nullptr);
    m_lines[1] = new CNavSearchInputField(0, m_height / 2, m_width, m_height / 2, lower, this, nullptr);
    m_lines[0]->SetEditable(upperEditable);
    m_lines[1]->SetEditable(lowerEditable);
}

CNavDbTextField::CNavDbTextField(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                                 int32_t id, const CTextString& upper, bool upperEditable, const CTextString& lower,
                                 bool lowerEditable)
    : CGUICompositeObject(x, y, width, height, parent, id)
{
    Build(upper, upperEditable, lower, lowerEditable);
}

CNavDbTextField::CNavDbTextField(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                                 int32_t id, const CTextString& upper, bool upperEditable, int32_t lowerTextId,
                                 bool lowerEditable)
    : CGUICompositeObject(x, y, width, height, parent, id)
{
    Build(upper, upperEditable, lowerTextId, lowerEditable);
}

CNavDbTextField::CNavDbTextField(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                                 int32_t id, int32_t upperTextId, bool upperEditable, const CTextString& lower,
                                 bool lowerEditable)
    : CGUICompositeObject(x, y, width, height, parent, id)
{
    Build(upperTextId, upperEditable, lower, lowerEditable);
}

CNavDbTextField::CNavDbTextField(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                                 int32_t id, int32_t upperTextId, bool upperEditable, int32_t lowerTextId,
                                 bool lowerEditable)
    : CGUICompositeObject(x, y, width, height, parent, id)
{
    Build(upperTextId, upperEditable, lowerTextId, lowerEditable);
}

// The lines are children: the composite deletes them.
CNavDbTextField::~CNavDbTextField() = default;

// Returns a line or throws, so the setters below use the result unchecked. The second test matters
// for a field made by the default constructor, which has no lines until it is read from a stream.
CNavSearchInputField* CNavDbTextField::GetLine(int32_t line)
{
    if (line < 0 || line >= kLineCount)
        throw Report("CNavDbTextField::GetLine: The line index " + CTextString(line) + " is out of range.\n");
    if (!m_lines[line])
        throw Report("CNavDbTextField::GetLine: The field has no lines.\n");
    return m_lines[line];
}

// The result may be null when the line has no content; an index out of range throws.
CGUIText* CNavDbTextField::GetLabel(int32_t line)
{
    return GetLine(line)->GetContent();
}

void CNavDbTextField::SetText(int32_t line, const CTextString& text)
{
    CNavSearchInputField* old = GetLine(line);
    const CGUIText* label = old->GetContent();
    // Only a label bound to a text id needs the line rebuilt; a plain string label, or a line
    // without a label, takes the new text directly.
    if (!label || !label->HasTextID()) {
        old->SetText(text);
        return;
    }
    // The new line takes over y, width and height, starts at x 0 and carries nothing else across.
    // Editable state, fonts and colours therefore have to be set after this call, and a pointer
    // obtained earlier from GetLine or GetLabel is no longer valid. The slot is overwritten before
    // the old line is deleted, so it never refers to a dead object.
    m_lines[line] = new CNavSearchInputField(0, old->GetY(), old->GetWidth(), old->GetHeight(), text, this, nullptr);
    delete old;
}

void CNavDbTextField::SetEditable(int32_t line, bool editable)
{
    GetLine(line)->SetEditable(editable);
}

void CNavDbTextField::SetInputSettings(int32_t line, uint32_t normal, uint32_t focus, uint32_t pressed)
{
    // The class has to be named: the line's own SetColours takes eight colours, as used below, and
    // this call wants the input field's form with three.
    GetLine(line)->CGUIInputField::SetColours(normal, focus, pressed);
}

void CNavDbTextField::SetFonts(int32_t line, int32_t font, int32_t highlightFont)
{
    GetLine(line)->SetFonts(font, highlightFont);
}

void CNavDbTextField::SetColours(int32_t line, uint32_t normal, uint32_t highlighted, uint32_t grayed, uint32_t pressed,
                                 uint32_t highlightNormal, uint32_t highlightHighlighted, uint32_t highlightGrayed,
                                 uint32_t highlightPressed)
{
    GetLine(line)->SetColours(normal, highlighted, grayed, pressed, highlightNormal, highlightHighlighted,
                              highlightGrayed, highlightPressed);
}

void CNavDbTextField::SetWidth(int32_t width)
{
    CGUICompositeObject::SetWidth(width);
    // Slots are null in a field that has not been read yet, so they are skipped here and in
    // SetHeight.
    for (CNavSearchInputField* line : m_lines)
        if (line)
            line->SetWidth(width);
}

void CNavDbTextField::SetHeight(int32_t height)
{
    CGUICompositeObject::SetHeight(height);
    for (CNavSearchInputField* line : m_lines)
        if (line)
            line->SetHeight(height / 2);
}

void CNavDbTextField::ReadFromStream()
{
    const int32_t version = ReadVersion();
    // Version 1 and lower are accepted; only a newer layout is refused, before anything else is
    // read.
    if (version > 1)
        throw Report("CNavDbTextField::ReadFromStream:             Incompatible class version! Current version is 1, "
                     "read version is " +
                     CTextString(version) + ".\n");
    // The base class has to read the children before they can be looked up by index. A child of
    // another type becomes null in the cast and is refused, so a successful read leaves both lines
    // set.
    CGUICompositeObject::ReadFromStream();
    for (int32_t i = 0; i < kLineCount; ++i) {
        m_lines[i] = dynamic_cast<CNavSearchInputField*>(GetObjectByIndex(static_cast<uint32_t>(i)));
        if (!m_lines[i])
            ThrowControlStreamingError("CNavDbTextField::ReadFromStream: Children 0 and 1 must be search input "
                                       "fields.\n");
    }
}

// --- CNavExtended2LineTextField ---

CNavExtended2LineTextField::CNavExtended2LineTextField() = default;

// Shared by the four constructors, for each mix of strings and text ids. The text field takes the
// room right of textX, but no more than maxTextWidth: in a field 200 pixels wide with textX 20, a
// maximum of 150 gives 150 and a maximum of 250 gives 180.
template <class Upper, class Lower>
void CNavExtended2LineTextField::Build(int32_t textX, int32_t maxTextWidth, const Upper& upper, bool upperEditable,
                                       const Lower& lower, bool lowerEditable, int32_t normalImage, int32_t iconImage,
                                       bool buttonVisible, int32_t value)
{
    // A click gives the field the focus.
    SetPassive(false);
    SetFocusable(true);
    m_textField = new CNavDbTextField(textX, 0, std::min(m_width - textX, maxTextWidth), m_height, this, 0, upper,
                                      upperEditable, lower, lowerEditable);
    // The text field has to exist by now: CreateParts takes the icon's width out of it and puts
    // the button at its right edge.
    CreateParts(normalImage, iconImage, buttonVisible, value);
}

CNavExtended2LineTextField::CNavExtended2LineTextField(int32_t x, int32_t y, int32_t width, int32_t height,
                                                       CGUICompositeObject* parent, int32_t id, int32_t textX,
                                                       int32_t maxTextWidth, const CTextString& upper,
                                                       bool upperEditable, const CTextString& lower, bool lowerEditable,
                                                       int32_t normalImage, int32_t iconImage, bool buttonVisible,
                                                       int32_t value)
    : CGUICompositeObject(x, y, width, height, parent, id)
{
    Build(textX, maxTextWidth, upper, upperEditable, lower, lowerEditable, normalImage, iconImage, buttonVisible,
          value);
}

CNavExtended2LineTextField::CNavExtended2LineTextField(int32_t x, int32_t y, int32_t width, int32_t height,
                                                       CGUICompositeObject* parent, int32_t id, int32_t textX,
                                                       int32_t maxTextWidth, const CTextString& upper,
                                                       bool upperEditable, int32_t lowerTextId, bool lowerEditable,
                                                       int32_t normalImage, int32_t iconImage, bool buttonVisible,
                                                       int32_t value)
    : CGUICompositeObject(x, y, width, height, parent, id)
{
    Build(textX, maxTextWidth, upper, upperEditable, lowerTextId, lowerEditable, normalImage, iconImage, buttonVisible,
          value);
}

CNavExtended2LineTextField::CNavExtended2LineTextField(int32_t x, int32_t y, int32_t width, int32_t height,
                                                       CGUICompositeObject* parent, int32_t id, int32_t textX,
                                                       int32_t maxTextWidth, int32_t upperTextId, bool upperEditable,
                                                       const CTextString& lower, bool lowerEditable,
                                                       int32_t normalImage, int32_t iconImage, bool buttonVisible,
                                                       int32_t value)
    : CGUICompositeObject(x, y, width, height, parent, id)
{
    Build(textX, maxTextWidth, upperTextId, upperEditable, lower, lowerEditable, normalImage, iconImage, buttonVisible,
          value);
}

CNavExtended2LineTextField::CNavExtended2LineTextField(int32_t x, int32_t y, int32_t width, int32_t height,
                                                       CGUICompositeObject* parent, int32_t id, int32_t textX,
                                                       int32_t maxTextWidth, int32_t upperTextId, bool upperEditable,
                                                       int32_t lowerTextId, bool lowerEditable, int32_t normalImage,
                                                       int32_t iconImage, bool buttonVisible, int32_t value)
    : CGUICompositeObject(x, y, width, height, parent, id)
{
    Build(textX, maxTextWidth, upperTextId, upperEditable, lowerTextId, lowerEditable, normalImage, iconImage,
          buttonVisible, value);
}

CNavExtended2LineTextField::~CNavExtended2LineTextField()
{
    // Only the counted image ids are given back here; text field, icon and button are children and
    // go with the composite.
    FreeImageIds(Images(), 5);
}

void CNavExtended2LineTextField::CreateParts(int32_t normalImage, int32_t iconImage, bool buttonVisible, int32_t value)
{
    // Only the normal image is given. The pressed and focus images stay 0, so DoDraw uses the
    // normal one in every state until SetImages supplies others.
    const int32_t images[5] = {0, 0, 0, 0, normalImage};
    ReplaceImageIds(Images(), images, 5);
    m_value = value;
    // Parts made before are replaced, not doubled.
    delete m_icon;
    delete m_button;
    // The icon is made even for image id 0, with no size, because ReadFromStream expects the
    // children text field, icon, button at indexes 0, 1 and 2.
    m_icon = new CNavImage(0, 0, 0, 0, this, 0, 0, iconImage);
    if (iconImage != 0 && CurrentGfxWrap && m_textField) {
        // Image sizes are whole pixels and become 16.16 here. An icon 24 pixels square in a field
        // 40 high sits at y 8. A text field at x 0 and 180 wide then becomes 156 wide and moves to
        // x 24, so its right edge stays at 180.
        const int32_t iconWidth = CurrentGfxWrap->GetImgWidth(iconImage) * kPixel;
        const int32_t iconHeight = CurrentGfxWrap->GetImgHeight(iconImage) * kPixel;
        m_icon->Reposition(0, (m_height - iconHeight) / 2, iconWidth, iconHeight, nullptr);
        m_textField->SetWidth(m_textField->GetWidth() - iconWidth);
        MoveTo(m_textField, iconWidth, m_textField->GetY());
    }
    // The button fills the rest of the row: with the text ending at 180 in a field 200 pixels
    // wide, it starts at 180 and is 20 wide. Without a text field it starts at 0 and covers the
    // whole width.
    const int32_t buttonX = m_textField ? m_textField->GetX() + m_textField->GetWidth() : 0;
    m_button = new CNavGenericButton(buttonX, 0, 0, 0, m_width - buttonX, m_height, 0, 0, {.parent = this});
    m_button->SetInvisible(!buttonVisible);
}

void CNavExtended2LineTextField::SetImages(int32_t normal, int32_t pressed, int32_t pointerFocus, int32_t spare,
                                           int32_t keyFocus)
{
    // The array follows the storage order behind Images(), not the parameter order: spare, key
    // focus, pointer focus, pressed, normal. ReadFromStream fills its array in the same order, and
    // the two have to stay in step.
    const int32_t images[5] = {spare, keyFocus, pointerFocus, pressed, normal};
    ReplaceImageIds(Images(), images, 5);
    InvalidateArea();
}

void CNavExtended2LineTextField::SetWidth(int32_t width)
{
    // The difference has to be taken while m_width is still the old width. Going from 200 to 240
    // pixels adds 40 to the text field; icon and button keep their widths, and the button moves to
    // the new right edge of the text.
    if (m_textField)
        m_textField->SetWidth(m_textField->GetWidth() + (width - m_width));
    CGUICompositeObject::SetWidth(width);
    if (m_button && m_textField)
        MoveTo(m_button, m_textField->GetX() + m_textField->GetWidth(), m_button->GetY());
}

void CNavExtended2LineTextField::SetHeight(int32_t height)
{
    CGUICompositeObject::SetHeight(height);
    if (m_textField)
        m_textField->SetHeight(height);
    // Icon and button keep their heights and are centred again: an icon 24 pixels high in a field
    // now 60 high moves to y 18.
    if (m_icon)
        MoveTo(m_icon, m_icon->GetX(), (height - m_icon->GetHeight()) / 2);
    if (m_button)
        MoveTo(m_button, m_button->GetX(), (height - m_button->GetHeight()) / 2);
}

bool CNavExtended2LineTextField::DoDraw()
{
    CGUIEventHandler* handler = Handler();
    int32_t image = 0;
    // The first match wins: passive, pressed, focused, then normal. A pressed image of 0 lets the
    // choice fall through to the focus test. The key focus image decides whether the focus look
    // applies at all; in pointer mode the pointer focus image is then used in its place.
    if (IsPassive() && m_normalImage != 0)
        image = m_normalImage;
    else if (handler && m_pressedImage != 0 && ContainsObject(handler->GetPressedObject()))
        image = m_pressedImage;
    else if (handler && m_keyFocusImage != 0 && ContainsObject(handler->GetFocusedObject()))
        image = handler->IsPointerMode() ? m_pointerFocusImage : m_keyFocusImage;
    else
        image = m_normalImage;
    try {
        // A failed blit is reported and swallowed, so one bad image does not break off the drawing
        // of the screen.
        BlitAtImageScale(image, GetScreenOffsetX() + m_x, GetScreenOffsetY() + m_y);
    } catch (...) {
        Report("CNavExtended2LineTextField::DoDraw: Problem with blitting the image with ID " + CTextString(image) +
               ".\n");
    }
    return true;
}

bool CNavExtended2LineTextField::ReleaseFocus()
{
    // The background depends on the focus, so losing it needs a repaint.
    InvalidateArea();
    return CGUICompositeObject::ReleaseFocus();
}

bool CNavExtended2LineTextField::DoClick(int32_t /*x*/, int32_t /*y*/)
{
    InvalidateArea();
    // The position does not matter: a click anywhere on the field focuses the field as a whole,
    // which also changes the image DoDraw picks.
    SetFocus();
    return false;
}

bool CNavExtended2LineTextField::DoDoubleClick(int32_t x, int32_t y)
{
    // The qualified name bypasses virtual dispatch: a class derived from this one that overrides
    // DoClick does not change what a double click does.
    return CNavExtended2LineTextField::DoClick(x, y);
}

bool CNavExtended2LineTextField::DoButtonDown(int32_t /*x*/, int32_t /*y*/)
{
    // Both pressing and releasing can change the image chosen in DoDraw, so each asks for a
    // repaint.
    InvalidateArea();
    return true;
}

bool CNavExtended2LineTextField::DoButtonUp(int32_t /*x*/, int32_t /*y*/)
{
    InvalidateArea();
    return true;
}

void CNavExtended2LineTextField::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    const int32_t version = in.ReadInt("ClassVersion");
    if (version > 1)
        throw Report("CNavExtended2LineTextField::ReadFromStream: Incompatible class version! Current version is 1, "
                     "read version is " +
                     CTextString(version) + ". \n");
    // The ids are collected first and exchanged in one call, which also gives back the ids held
    // before. The order of the reads is the stream's layout and has to stay as it is.
    int32_t images[5] = {};
    images[0] = in.ReadInt("SpareImage");
    images[1] = in.ReadInt("KeyFocusImage");
    images[2] = in.ReadInt("PointerFocusImage");
    images[3] = in.ReadInt("PressedImage");
    images[4] = in.ReadInt("NormalImage");
    m_value = in.ReadInt("Value");
    ReplaceImageIds(Images(), images, 5);
    CGUICompositeObject::ReadFromStream();
    // The indexes match the creation order in Build and CreateParts. All three parts are required,
    // even for a field that shows no icon or button.
    m_textField = dynamic_cast<CNavDbTextField*>(GetObjectByIndex(0));
    m_icon = dynamic_cast<CNavImage*>(GetObjectByIndex(1));
    m_button = dynamic_cast<CNavGenericButton*>(GetObjectByIndex(2));
    if (!m_textField || !m_icon || !m_button)
        ThrowControlStreamingError("CNavExtended2LineTextField::ReadFromStream: The children must be a double text "
                                   "field, an image with label and a generic button.\n");
}

// --- CNavExtended3LineTextField ---

CNavExtended3LineTextField::CNavExtended3LineTextField() = default;

CNavExtended3LineTextField::CNavExtended3LineTextField(int32_t x, int32_t y, int32_t width, int32_t height,
                                                       int32_t leftMargin, int32_t textWidth, int32_t iconWidth,
                                                       CGUICompositeObject* parent, int32_t id, int32_t lineCount,
                                                       int32_t iconImage)
    : CGUICompositeObject(x, y, width, height, parent, id)
{
    // Icon, button and lines are created in the order in which ReadFromStream looks them up, so a
    // new child belongs at the end or needs the indexes there changed.
    m_icon = new CGUIImage(leftMargin, 0, iconWidth, height, this, nullptr, 0, iconImage, true);
    // The button covers the strip from the end of the text area to the right edge: with a margin
    // of 10 and text of 150 in a width of 200 pixels, it starts at 160 and is 40 wide. It is
    // created hidden.
    const int32_t buttonX = leftMargin + textWidth;
    m_button = new CNavGenericButton(buttonX, 0, 0, 0, width - buttonX, height, 0, 0, {.parent = this});
    m_button->SetInvisible(true);
    const CTextString empty("");
    const int32_t lineHeight = height / 3;
    m_lines[0] = new CNavSearchInputField(leftMargin, 0, textWidth, lineHeight, empty, this, nullptr);
    m_lines[1] = new CNavSearchInputField(leftMargin, lineHeight, textWidth, lineHeight, empty, this, nullptr);
    // Any count other than 3 gives a two-line field, whose lines still take a third of the height
    // each.
    if (lineCount == 3) {
        const int32_t y2 = m_lines[1]->GetY() + m_lines[1]->GetHeight();
        // The last line takes what the first two leave, so the remainder of the division by 3 is
        // not lost: a raw height of 100 gives 33, 33 and 34.
        m_lines[2] = new CNavSearchInputField(leftMargin, y2, textWidth, height - y2, empty, this, nullptr);
    }
    if (iconImage != 0) {
        // The text starts one pixel right of the icon.
        for (CNavSearchInputField* line : m_lines) {
            // The third slot is empty in a two-line field.
            if (!line)
                continue;
            line->Reposition(leftMargin + iconWidth + kPixel, line->GetY(), line->GetWidth(), line->GetHeight(),
                             nullptr);
            line->SetWidth(leftMargin + textWidth - kPixel - iconWidth);
        }
    }
}

CNavExtended3LineTextField::~CNavExtended3LineTextField()
{
    // Only the background image is counted by this class itself; the icon's image id was handed to
    // the icon child.
    FreeImageIds(&m_image, 1);
}

CNavSearchInputField* CNavExtended3LineTextField::GetLine(int32_t line)
{
    if (line < 0 || line >= kMaxLines)
        throw Report("CNavExtended3LineTextField::GetLine: The line index " + CTextString(line) +
                     " is out of range.\n");
    // Unlike the two-line field's lookup, this one returns an empty slot as null, so callers have
    // to check the result, above all for index 2 of a two-line field.
    return m_lines[line];
}

void CNavExtended3LineTextField::SetImage(int32_t imageId)
{
    // The old background is given back in the same call that takes the new one.
    ReplaceImageIds(&m_image, &imageId, 1);
    InvalidateArea();
}

bool CNavExtended3LineTextField::ContainsFocusedObject()
{
    CGUIEventHandler* handler = Handler();
    // False without a handler or when nothing has the focus; ContainsObject is asked only about an
    // existing object. The pressed test below works the same way.
    return handler && handler->GetFocusedObject() && ContainsObject(handler->GetFocusedObject());
}

bool CNavExtended3LineTextField::ContainsPressedObject()
{
    CGUIEventHandler* handler = Handler();
    return handler && handler->GetPressedObject() && ContainsObject(handler->GetPressedObject());
}

bool CNavExtended3LineTextField::DoDraw()
{
    try {
        // One background serves all states here, so focus and presses do not affect the choice.
        // Image id 0 leaves the background undrawn, and a failed blit is only reported.
        BlitAtImageScale(m_image, GetScreenOffsetX() + m_x, GetScreenOffsetY() + m_y);
    } catch (...) {
        Report("CNavExtended3LineTextField::DoDraw: Problem with blitting the image with ID " + CTextString(m_image) +
               ".\n");
    }
    return true;
}

void CNavExtended3LineTextField::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    const int32_t version = in.ReadInt("ClassVersion");
    if (version > 1)
        throw Report("CNavExtended3LineTextField::ReadFromStream: Incompatible class version! Current version is 1, "
                     "read version is " +
                     CTextString(version) + ". \n");
    const int32_t image = in.ReadInt("BackgroundImage");
    ReplaceImageIds(&m_image, &image, 1);
    m_data = in.ReadInt("Data");
    // The class's own values precede the children in the stream, so the base class reads last, and
    // the lookups below depend on it having run.
    CGUICompositeObject::ReadFromStream();
    m_icon = dynamic_cast<CGUIImage*>(GetObjectByIndex(0));
    m_button = dynamic_cast<CNavGenericButton*>(GetObjectByIndex(1));
    m_lines[0] = dynamic_cast<CNavSearchInputField*>(GetObjectByIndex(2));
    m_lines[1] = dynamic_cast<CNavSearchInputField*>(GetObjectByIndex(3));
    // Cleared first, so that reading a two-line field over a three-line one does not keep a
    // pointer to the former third line.
    m_lines[2] = nullptr;
    // The child count tells the two layouts apart: icon, button and three lines make five. With
    // any other count the third line is left out, and the first four children are still checked.
    const bool third = GetNumberOfObjects() == 5;
    if (third)
        m_lines[2] = dynamic_cast<CNavSearchInputField*>(GetObjectByIndex(4));
    // The third line is required only when the count announced it; a fifth child of another type
    // is refused rather than ignored.
    if (!m_icon || !m_button || !m_lines[0] || !m_lines[1] || (third && !m_lines[2]))
        ThrowControlStreamingError("CNavExtended3LineTextField::ReadFromStream: The children must be an image, a "
                                   "generic button and two or three search input fields.\n");
}
