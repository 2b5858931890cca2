/*
 * Builds the twelve keys as children, or picks them up from a dialog stream, and turns a click on
 * one into an edit of m_text. Both ways sort the keys by the same order table into m_digits,
 * m_undo and m_clear, and DoClick recognises a key by comparing the event handler's pressed object
 * with these pointers. The linked field is read only in SetDisplay and overwritten after a click.
 */
#include "extcomp/gui/core/gui_num_pad.h"

#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_scroll_bar.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

constexpr int32_t kKey = 50 << 16;
// Child order of the keys, row by row: digits by value, then -1 for UNDO and -2 for CLEAR.
constexpr int32_t kKeyOrder[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, -1, 0, -2};
const char* const kKeyLabels[12] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "UNDO", "0", "CLEAR"};

} // namespace

CGUINumPad::CGUINumPad()
{
    SetFocusBoundary(true);
    SetFocusContainer(false);
}

CGUINumPad::CGUINumPad(int32_t x, int32_t y, int32_t width, int32_t height, int32_t maxLength,
                       CGUICompositeObject* parent, int32_t id)
    : CGUICompositeObject(x, y, width, height, parent, id), m_maxLength(maxLength)
{
    SetFocusBoundary(true);
    SetFocusContainer(false);
    for (int32_t n = 0; n < 12; ++n) {
        // Passing this as parent makes the key a child. For n = 10 it sits in column 1 of row 3,
        // at 50, 150 pixels, is labelled 0 and goes into m_digits[0].
        auto* key =
            new CGUIButton((n % 3) * kKey, (n / 3) * kKey, kKey, kKey, CTextString(kKeyLabels[n]), this, 0, nullptr);
        if (kKeyOrder[n] >= 0)
            m_digits[kKeyOrder[n]] = key;
        else if (kKeyOrder[n] == -1)
            m_undo = key;
        else
            m_clear = key;
    }
}

// Null unlinks the field but keeps the text. A label longer than the maximum is taken over whole;
// further digits are then refused until UNDO or CLEAR has shortened it.
void CGUINumPad::SetDisplay(CGUITextField* display)
{
    m_display = display;
    if (!display)
        return;
    CGUIText* label = display->GetLabel();
    m_text = label ? label->GetText() : CTextString();
}

void CGUINumPad::SetKeyFont(int32_t fontId)
{
    for (CGUIButton* key : m_digits)
        if (key && key->GetLabel())
            key->GetLabel()->SetFont(fontId);
}

void CGUINumPad::SetKeyFontSize(float size)
{
    for (CGUIButton* key : m_digits)
        if (key && key->GetLabel())
            key->GetLabel()->SetFontSize(size);
}

bool CGUINumPad::DoClick(int32_t /*x*/, int32_t /*y*/)
{
    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    CGUIObject* pressed = handler ? handler->GetPressedObject() : nullptr;
    if (pressed) {
        if (pressed == m_clear) {
            m_text = CTextString();
        } else if (pressed == m_undo) {
            // "407" has length 3 and is rebuilt from its first 2 as "40"; an empty text matches
            // neither branch and stays.
            const int length = m_text.GetLength();
            if (length == 1)
                m_text.Clear();
            else if (length > 1)
                m_text = CTextString(m_text.GetData(), length - 1, CTextString::kUtf8);
        } else {
            for (int32_t d = 0; d < 10; ++d) {
                if (pressed != m_digits[d])
                    continue;
                // With a maximum of 3, a digit pressed at "407" is dropped and the display gets
                // the same text again.
                if (static_cast<int32_t>(m_text.GetLength()) < m_maxLength)
                    m_text += static_cast<char>('0' + d);
                break;
            }
        }
    }
    if (m_display) {
        m_display->SetLabelText(m_text);
        m_display->Invalidate();
    }
    return true;
}

void CGUINumPad::ReadFromStream()
{
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", "CGUINumPad::ReadFromStream:             Incompatible class "
                                                "version!             Current version is 1, read version is " +
                                                    CTextString(version) + ".\n");
    m_maxLength = CurrentStreamReader->ReadInt("MaxLength");
    // This must come before the lookup by index, which needs the children the composite part
    // brings in.
    CGUICompositeObject::ReadFromStream();
    CGUIButton* keys[12] = {};
    for (uint32_t n = 0; n < 12; ++n) {
        keys[n] = dynamic_cast<CGUIButton*>(GetObjectByIndex(n));
        if (!keys[n])
            ThrowControlStreamingError("CGUINumPad::ReadFromStream: The first twelve children must be the keys.\n");
    }
    // All twelve are checked before the first member is set, so a wrong child leaves the key
    // pointers as they were.
    for (uint32_t n = 0; n < 12; ++n) {
        if (kKeyOrder[n] >= 0)
            m_digits[kKeyOrder[n]] = keys[n];
        else if (kKeyOrder[n] == -1)
            m_undo = keys[n];
        else
            m_clear = keys[n];
    }
}
