#pragma once
// An on-screen keypad of twelve buttons (the digits, UNDO and CLEAR) that edits a string of
// digits up to a maximum length and writes it into a linked text field after every key.
// Interface thread only; no lock.
#include <cstdint>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_subject.h"

class CGUIButton;
class CGUITextField;

class CGUINumPad : public CGUICompositeObject, public CGUISubject {
public:
    // The factory's form: no keys, maximum length 0.
    CGUINumPad();
    // Keys 50 x 50 in four rows: 1 2 3, 4 5 6, 7 8 9, UNDO 0 CLEAR.
    CGUINumPad(int32_t x, int32_t y, int32_t width, int32_t height, int32_t maxLength, CGUICompositeObject* parent,
               int32_t id);

    // The text starts as the display's label text; a display without a label starts it empty.
    void SetDisplay(CGUITextField* display);
    CGUITextField* GetDisplay() const { return m_display; }
    CTextString GetText() const { return m_text; }
    int32_t GetMaxLength() const { return m_maxLength; }
    // Both act on the ten digit keys' labels.
    void SetKeyFont(int32_t fontId);
    void SetKeyFontSize(float size);

    bool DoDraw() override { return true; }
    // Always consumed; the display is rewritten after every click.
    bool DoClick(int32_t x, int32_t y) override;
    // Version, maximum length, then the composite part, whose first twelve children must be
    // the keys 1 to 9, UNDO, 0 and CLEAR: anything else is a streaming error.
    void ReadFromStream() override;

private:
    CGUITextField* m_display = nullptr; // not owned
    CGUIButton* m_digits[10] = {};      // index = digit
    CGUIButton* m_clear = nullptr;
    CGUIButton* m_undo = nullptr;
    CTextString m_text;
    int32_t m_maxLength = 0;
};
