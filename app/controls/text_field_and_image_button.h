#pragma once
// CNavTextFieldAndImageButton: an image button at the left or right end of a row, centred
// vertically with the same distance from that end as from the top, and one or two text lines
// in the rest of the width; the second line takes half the height only when it has text. The
// button handles its own clicks. A stream without its three children is refused. Positions
// and sizes are 16.16 screen pixels. Interface thread only.
#include <cstdint>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_composite_object.h"

class CGUIImageButton;
class CGUITextField;

class CNavTextFieldAndImageButton : public CGUICompositeObject {
public:
    // A line's text in code: a text id (0 counts as no text) or a string (empty is none).
    struct LineText {
        LineText(int32_t id) : textId(id) {}
        LineText(const CTextString& string) : text(string) {}
        LineText(const char* string) : text(string) {}
        int32_t textId = -1; // -1: the string
        CTextString text;
        bool IsText() const { return textId == -1 ? text.GetLength() > 0 : textId != 0; }
    };

    CNavTextFieldAndImageButton();
    // Button side 1 puts the button at the left end, 0 at the right end.
    CNavTextFieldAndImageButton(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                                int32_t id, int32_t buttonWidth, int32_t buttonHeight, const LineText& first,
                                const LineText& second, int32_t buttonSide);
    ~CNavTextFieldAndImageButton() override;

    // Sets both labels, then splits the height by the second text.
    void SetTexts(const LineText& first, const LineText& second);
    CGUIImageButton* GetImageButton() const { return m_button; }
    CGUITextField* GetFirstLine() const { return m_lines[0]; }
    CGUITextField* GetSecondLine() const { return m_lines[1]; }
    int32_t GetButtonSide() const { return m_buttonSide; }

    void SetWidth(int32_t width) override;
    void SetHeight(int32_t height) override;
    // Version, button side, then the composite part: the image button and the two lines.
    void ReadFromStream() override;

private:
    void SplitHeight(bool secondHasText, bool halves);

    int32_t m_buttonSide = 1;
    CGUIImageButton* m_button = nullptr; // child
    CGUITextField* m_lines[2] = {};      // children
};
