#pragma once
// The one-line text of the search lists: an input field whose text is drawn in three parts,
// the part before the highlight, the highlighted part (the letters matching the typed text,
// in its own font and colours) up to the cursor, and the rest after the cursor. A text too
// long for the field can scroll through it as a marquee on the timer.
//
// Positions, sizes and gaps are 16.16 screen pixels; indexes count characters. The parts
// follow the input field's cursor index, not the stored highlight end. Interface thread only.
#include <cstdint>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_input_field.h"

class CGUIBehaviour;
class CGUIText;

class CNavSearchInputField : public CGUIInputField {
public:
    // The factory's form: no parts until the record brings them.
    CNavSearchInputField();
    // The before part shows the same text id; the other two parts show text id 0.
    CNavSearchInputField(int32_t x, int32_t y, int32_t width, int32_t height, int32_t textId,
                         CGUICompositeObject* parent, CGUIBehaviour* behaviour, int32_t id = 0);
    // The before part holds the same string, the other two empty strings.
    CNavSearchInputField(int32_t x, int32_t y, int32_t width, int32_t height, const CTextString& text,
                         CGUICompositeObject* parent, CGUIBehaviour* behaviour, int32_t id = 0);
    ~CNavSearchInputField() override;

    // Only for a field showing a string: the cursor goes to the end and the whole text is
    // highlighted; a running marquee starts again over the new text.
    void SetText(const CTextString& text);
    void SetHighlightStart(int32_t start);
    // Stored only: the complex list keeps a result's match end here.
    void SetHighlightEnd(int32_t end) { m_highlightEnd = end; }
    // The cursor index and the highlight end, cut to the text length.
    void SetCursorPosition(int32_t position);
    int32_t GetHighlightStart() const { return m_highlightStart; }
    int32_t GetHighlightEnd() const { return m_highlightEnd; }
    // The text's length when SetText last put it in; 0 for a text that came another way.
    int32_t GetSetLength() const { return m_setLength; }
    CTextString GetBeforeText() const;
    CTextString GetHighlightText() const;
    CTextString GetAfterText() const;
    CGUIText* GetBeforePart() const { return m_before; }
    CGUIText* GetHighlightPart() const { return m_highlight; }
    CGUIText* GetAfterPart() const { return m_after; }

    // A highlight font of 0 takes the font.
    void SetFonts(int32_t font, int32_t highlightFont);
    // Normal, highlighted, grayed and pressed colours of the plain parts, then of the
    // highlighted part.
    void SetColours(uint32_t normal, uint32_t highlighted, uint32_t grayed, uint32_t pressed, uint32_t highlightNormal,
                    uint32_t highlightHighlighted, uint32_t highlightGrayed, uint32_t highlightPressed);
    void SetHighlightGaps(int32_t beforeCursor, int32_t afterCursor);
    // For a line showing a result for typed letters: the rest follows the highlighted part with
    // no cursor or gap between them, and the cursor stands after the rest.
    void SetRestFollowsHighlight(bool follows);
    bool GetRestFollowsHighlight() const { return m_restFollowsHighlight; }
    int32_t GetGapBeforeCursor() const { return m_gapBeforeCursor; }
    int32_t GetGapAfterCursor() const { return m_gapAfterCursor; }
    // Vertical 0 top, 1 centre, 2 bottom; horizontal 0 left, 1 centre, 2 right.
    void SetAlignment(int32_t vertical, int32_t horizontal);

    // Duration in ms over which the text scrolls by the field's width; only a text cut to fit
    // the field scrolls.
    void StartMarquee(int32_t duration);
    void StopMarquee();
    bool IsMarqueeRunning() const { return m_marqueeDuration != 0; }

    bool DoDraw() override;
    // Moves the label left by the step; a text gone at the left enters again at the right.
    void DoAnimate(int32_t elapsed) override;
    void SetWidth(int32_t width) override;
    void SetHeight(int32_t height) override;
    // The input field's keys, then a new split when they changed something.
    bool DoUserEvent(CGUIEvent& event) override;
    // Gaps (scaled by ScaleX), highlight start and end, the three optional parts, then the
    // input field part; the parts are laid out with the label's alignment.
    void ReadFromStream() override;

private:
    void Construct();
    // Splits the label's text at the highlight start and the cursor index; nothing for a label
    // that shows a text id.
    void SplitText();
    // The layout with the label's own alignment values.
    void LayOut();

    CGUIText* m_before = nullptr;    // owned
    CGUIText* m_highlight = nullptr; // owned
    CGUIText* m_after = nullptr;     // owned
    int32_t m_gapAfterCursor = 0;
    int32_t m_gapBeforeCursor = 0;
    int32_t m_highlightStart = 0;
    int32_t m_highlightEnd = 0;
    int32_t m_setLength = 0;
    int32_t m_marqueeDuration = 0; // ms; 0 while no marquee runs
    bool m_restFollowsHighlight = false;
};
