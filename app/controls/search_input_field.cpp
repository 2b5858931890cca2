/*
 * Shows an input field's text as three adjoining texts, so that the stretch between
 * m_highlightStart and the cursor can have its own font and colours. The label from GetContent
 * holds the whole text; SplitText cuts it into the parts, and LayOut then sizes and places parts
 * and cursor through SetAlignment. A change of text, cursor or highlight start therefore needs
 * SplitText, while a new font, gap or height needs only LayOut. A label with a text id is not cut.
 * While m_marqueeDuration is not 0, the label is drawn instead of the parts and the timer moves it
 * through DoAnimate.
 */
#include "app/controls/search_input_field.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "app/config_reader.h"
#include "app/gui_scaled_factory.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_timer.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// One pixel in 16.16 fixed point, the unit of the widths, heights and offsets here.
constexpr int32_t kPixel = 1 << 16;

// A missing text counts as 0 wide, so the layout can add up the parts without testing each one.
int32_t TextWidth(const CGUIText* text)
{
    int32_t width = 0;
    int32_t height = 0;
    if (text)
        text->GetTextExtent(width, height);
    return width;
}

void SetString(CGUIText* part, const std::wstring& text)
{
    if (part)
        part->SetText(CTextString(text.c_str()));
}

CTextString StringOf(const CGUIText* part)
{
    return part ? part->GetText() : CTextString();
}

} // namespace

// Creates no parts; they stay missing until ReadFromStream loads them, which is why the methods
// test each part before use.
CNavSearchInputField::CNavSearchInputField() = default;

CNavSearchInputField::CNavSearchInputField(int32_t x, int32_t y, int32_t width, int32_t height, int32_t textId,
                                           CGUICompositeObject* parent, CGUIBehaviour* behaviour, int32_t id)
    : CGUIInputField(x, y, width, height, parent, textId, behaviour, id)
{
    // The first part takes the whole text and the others start empty. With a text id it stays that
    // way, because SplitText leaves such a label alone.
    m_before = new CGUIText(this, textId, 0, 0, true);
    m_highlight = new CGUIText(this, 0, 0, 0, true);
    m_after = new CGUIText(this, 0, 0, 0, true);
    Construct();
}

CNavSearchInputField::CNavSearchInputField(int32_t x, int32_t y, int32_t width, int32_t height, const CTextString& text,
                                           CGUICompositeObject* parent, CGUIBehaviour* behaviour, int32_t id)
    : CGUIInputField(x, y, width, height, parent, text, behaviour, id)
{
    m_before = new CGUIText(this, text, 0, 0, true);
    m_highlight = new CGUIText(this, CTextString(""), 0, 0, true);
    m_after = new CGUIText(this, CTextString(""), 0, 0, true);
    Construct();
}

void CNavSearchInputField::Construct()
{
    for (CGUIText* part : {m_before, m_highlight, m_after}) {
        part->SetVerticalAlignment(1);
        part->SetHorizontalAlignment(0);
    }
    // Placed at once, so a field built in code shows its text before any setter ran.
    LayOut();
}

// The parts belong to this object and are deleted here. The timer entry must go as well: a marquee
// still running would otherwise have the timer call a destroyed field.
CNavSearchInputField::~CNavSearchInputField()
{
    delete m_before;
    delete m_highlight;
    delete m_after;
    m_before = m_highlight = m_after = nullptr;
    if (CGUITimer* timer = CGUITimer::GetInstance())
        timer->RemoveTimedObject(this);
}

// Replaces the text and highlights all of it: the start returns to 0 and the cursor stands at the
// end. A label showing a text id is left unchanged.
void CNavSearchInputField::SetText(const CTextString& text)
{
    CGUIText* label = GetContent();
    if (!label || label->HasTextID())
        return;
    // Kept because StopMarquee sets the member to 0. The restart below measures the new text, so
    // one that fits the field ends the marquee for good.
    const int32_t duration = m_marqueeDuration;
    StopMarquee();
    // The input field puts the cursor at the end and sizes the label to the text.
    CGUIInputField::SetText(text);
    m_highlightStart = 0;
    m_highlightEnd = GetCursorPosition();
    m_setLength = m_highlightEnd;
    SplitText();
    if (duration != 0)
        StartMarquee(duration);
}

void CNavSearchInputField::SetHighlightStart(int32_t start)
{
    // Stored unclamped, since SplitText limits it on each use. A start of 5 on a three-letter text
    // gives an empty highlight, and takes effect once typing has made the text longer than that.
    m_highlightStart = start;
    SplitText();
}

// Limits the position to 0 up to the text length and ends the highlight there, so moving the
// cursor also moves the border between the highlight and the rest.
void CNavSearchInputField::SetCursorPosition(int32_t position)
{
    const CGUIText* label = GetContent();
    const int32_t length = label ? static_cast<int32_t>(ToWString(label->GetText()).size()) : 0;
    const int32_t index = std::clamp(position, 0, length);
    SetCursorIndex(index);
    m_highlightEnd = index;
    SplitText();
}

CTextString CNavSearchInputField::GetBeforeText() const
{
    return StringOf(m_before);
}

CTextString CNavSearchInputField::GetHighlightText() const
{
    return StringOf(m_highlight);
}

CTextString CNavSearchInputField::GetAfterText() const
{
    return StringOf(m_after);
}

void CNavSearchInputField::SplitText()
{
    const CGUIText* label = GetContent();
    if (!label || label->HasTextID())
        return;
    const std::wstring whole = ToWString(label->GetText());
    const int32_t length = static_cast<int32_t>(whole.size());
    // A start beyond the cursor leaves the highlight empty rather than splitting backwards.
    const size_t start = static_cast<size_t>(std::clamp(m_highlightStart, 0, length));
    // With "Berlin", start 2 and cursor 4 the parts are "Be", "rl" and "in". With start 5 and
    // cursor 2 the cut moves up to 5, giving "Berli", an empty highlight and "n".
    const size_t cursor = std::max(start, static_cast<size_t>(std::clamp(GetCursorPosition(), 0, length)));
    SetString(m_before, whole.substr(0, start));
    SetString(m_highlight, whole.substr(start, cursor - start));
    SetString(m_after, whole.substr(cursor));
    LayOut();
}

void CNavSearchInputField::LayOut()
{
    if (const CGUIText* label = GetContent())
        SetAlignment(label->GetVerticalAlignment(), label->GetHorizontalAlignment());
}

// Sizes and places label, parts and cursor. Horizontal 1 centres, 2 aligns right and other values
// align left; vertical 0 is the top, 2 the bottom and other values the middle.
void CNavSearchInputField::SetAlignment(int32_t vertical, int32_t horizontal)
{
    CGUIText* label = GetContent();
    if (!label)
        return;
    CGUICursor* cursor = GetCursor();
    const int32_t cursorWidth = cursor ? cursor->GetWidth() : 0;
    const int32_t gaps = m_gapBeforeCursor + m_gapAfterCursor;
    const int32_t room = m_width - label->GetOffsetX();

    int32_t textWidth = 0;
    int32_t textHeight = 0;
    label->GetTextExtent(textWidth, textHeight);
    label->SetWidth(std::min(textWidth + cursorWidth + gaps, room));
    label->SetHeight(textHeight);

    // Room is handed out from left to right, so when the text is too long the last part is cut
    // first and the leading part last.
    const int32_t beforeWidth = std::min(TextWidth(m_before), room);
    const int32_t highlightWidth = std::min(TextWidth(m_highlight), room - beforeWidth);
    // The cursor and its gaps take space between highlight and rest only when the rest does not
    // follow directly. With 100 pixels of room, 20 before, 30 highlighted and 4 for cursor and
    // gaps, the rest may use 46 pixels, or 50 when it follows.
    const int32_t inRow = m_restFollowsHighlight ? 0 : gaps + cursorWidth;
    const int32_t afterWidth = std::min(TextWidth(m_after), room - (beforeWidth + inRow + highlightWidth));
    auto size = [&](CGUIText* part, int32_t width) {
        if (!part)
            return;
        part->SetWidth(width);
        part->SetHeight(label->GetHeight());
        part->SetVerticalAlignment(vertical);
        part->SetHorizontalAlignment(horizontal);
    };
    size(m_before, beforeWidth);
    size(m_highlight, highlightWidth);
    size(m_after, afterWidth);

    int32_t beforeX = 0;
    if (horizontal == 1)
        beforeX = m_width / 2 - (label->GetWidth() + gaps) / 2;
    else if (horizontal == 2)
        beforeX = m_width - label->GetWidth() - gaps;
    const int32_t highlightX = beforeX + (m_before ? m_before->GetWidth() : 0);
    const int32_t seam = highlightX + (m_highlight ? m_highlight->GetWidth() : 0);
    // Left-aligned with parts of 20, 30 and 40 pixels, a 2 pixel cursor and gaps of 1, the seam is
    // at 50, the cursor at 51 and the rest at 54. When the rest follows the highlight, it starts
    // at 50 and the cursor stands at 91.
    int32_t cursorX = seam + m_gapBeforeCursor;
    int32_t afterX = cursorX + cursorWidth + m_gapAfterCursor;
    if (m_restFollowsHighlight) {
        // The rest of a result goes on right after its typed letters, or the two read as two
        // words; the cursor, drawn over the parts, waits after the rest instead of on a letter.
        afterX = seam;
        cursorX = afterX + (m_after ? m_after->GetWidth() : 0) + m_gapBeforeCursor;
    }

    int32_t y = m_height / 2 - label->GetHeight() / 2;
    if (vertical == 0)
        y = 3 * kPixel;
    else if (vertical == 2)
        y = m_height - label->GetHeight();
    label->SetOffset(label->GetOffsetX(), y);
    if (m_before)
        m_before->SetOffset(beforeX, y);
    if (m_highlight)
        m_highlight->SetOffset(highlightX, y);
    if (m_after)
        m_after->SetOffset(afterX, y);
    if (cursor) {
        // Invalidated before the move, while the cursor still has its old place, so that place is
        // repainted too.
        cursor->InvalidateArea();
        cursor->Reposition(cursorX, y, cursorWidth, label->GetHeight(), nullptr);
    }
    InvalidateArea();
}

void CNavSearchInputField::SetFonts(int32_t font, int32_t highlightFont)
{
    CGUIInputField::SetFont(font);
    if (m_before)
        m_before->SetFont(font);
    if (m_after)
        m_after->SetFont(font);
    // A highlight font of 0 means the highlight uses the normal font. Fonts change the text
    // widths, hence the new layout afterwards.
    if (m_highlight)
        m_highlight->SetFont(highlightFont != 0 ? highlightFont : font);
    LayOut();
}

void CNavSearchInputField::SetColours(uint32_t normal, uint32_t highlighted, uint32_t grayed, uint32_t pressed,
                                      uint32_t highlightNormal, uint32_t highlightHighlighted, uint32_t highlightGrayed,
                                      uint32_t highlightPressed)
{
    if (m_before)
        m_before->SetColors(normal, highlighted, grayed, pressed);
    if (m_after)
        m_after->SetColors(normal, highlighted, grayed, pressed);
    if (m_highlight)
        m_highlight->SetColors(highlightNormal, highlightHighlighted, highlightGrayed, highlightPressed);
    // Colours do not affect any width, so a repaint is enough.
    InvalidateArea();
}

void CNavSearchInputField::SetRestFollowsHighlight(bool follows)
{
    m_restFollowsHighlight = follows;
    LayOut();
}

void CNavSearchInputField::SetHighlightGaps(int32_t beforeCursor, int32_t afterCursor)
{
    m_gapBeforeCursor = beforeCursor;
    m_gapAfterCursor = afterCursor;
    LayOut();
}

// Scrolls the label only if its text is truncated. The duration is the time in milliseconds for
// moving one field width, not the whole text.
void CNavSearchInputField::StartMarquee(int32_t duration)
{
    StopMarquee();
    CGUIText* label = GetContent();
    // A negative duration is no more a marquee than 0 is.
    if (!label || !label->IsTruncated() || duration <= 0)
        return;
    m_marqueeDuration = duration;
    if (CGUICursor* cursor = GetCursor())
        cursor->SetInvisible(true);
    // Widened to the full text, so that the hidden end can scroll into view and DoAnimate wraps
    // only after all of it has passed.
    label->SetWidth(TextWidth(label));
    // A field under one pixel wide still scrolls, one pixel per step; an interval of 0 would
    // make the timer hand over -1.0, which moves the text the wrong way.
    const int32_t pixels = std::max(m_width >> 16, 1);
    // A duration of 5000 on a field 200 pixels wide gives a step every 25 ms.
    const int32_t interval = std::max(duration / pixels, 1);
    if (CGUITimer* timer = CGUITimer::GetInstance())
        timer->AddTimedObject(static_cast<uint32_t>(interval), this);
}

void CNavSearchInputField::StopMarquee()
{
    // A duration of 0 means no marquee is running, so repeated calls change nothing.
    if (m_marqueeDuration == 0)
        return;
    if (CGUITimer* timer = CGUITimer::GetInstance())
        timer->RemoveTimedObject(this);
    if (CGUIText* label = GetContent()) {
        // The x offset must return to 0: SetAlignment subtracts it from the room, and a leftover
        // scroll position would give the parts wrong widths.
        label->SetOffset(0, label->GetOffsetY());
        label->SetWidth(m_width);
    }
    if (CGUICursor* cursor = GetCursor())
        if (IsEditable())
            cursor->SetInvisible(false);
    m_marqueeDuration = 0;
    InvalidateArea();
}

void CNavSearchInputField::DoAnimate(int32_t elapsed)
{
    CGUIText* label = GetContent();
    if (!label)
        return;
    const int32_t x = label->GetOffsetX();
    // The text moves left until it lies wholly beyond the left edge, then re-enters at the right
    // edge. A label 300 pixels wide jumps from -300 to the field's width.
    if (x > -label->GetWidth())
        label->SetOffset(x - elapsed, label->GetOffsetY());
    else
        label->SetOffset(m_width, label->GetOffsetY());
    InvalidateArea();
}

bool CNavSearchInputField::DoDraw()
{
    // The parts keep their places during a marquee and do not scroll, so only the label is drawn
    // then.
    if (m_marqueeDuration != 0) {
        if (CGUIText* label = GetContent())
            label->Draw();
        return true;
    }
    for (CGUIText* part : {m_before, m_highlight, m_after})
        if (part)
            part->Draw();
    return true;
}

void CNavSearchInputField::SetWidth(int32_t width)
{
    CGUIInputField::SetWidth(width);
    SplitText();
}

void CNavSearchInputField::SetHeight(int32_t height)
{
    CGUIInputField::SetHeight(height);
    LayOut();
}

bool CNavSearchInputField::DoUserEvent(CGUIEvent& event)
{
    // A consumed key may have changed the text or moved the cursor, so the parts are cut again;
    // otherwise they are still right.
    const bool consumed = HandleKey(event);
    if (consumed)
        SplitText();
    return consumed;
}

// Reads must keep the order of the stream: gaps, highlight range, the three parts, then the input
// field's own data. Versions above 1 are refused before any field is changed.
void CNavSearchInputField::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    const int32_t version = in.ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", "CNavSearchInputField::ReadFromStream:             Incompatible class "
                                                "version! Current version is 1, read version is " +
                                                    CTextString(version) + ".\n");
    // Both gaps are horizontal distances, so they scale with the x factor.
    m_gapAfterCursor = ScaleFixed(in.ReadFixed("GapAfterCursor"), ScaleX);
    m_gapBeforeCursor = ScaleFixed(in.ReadFixed("GapBeforeCursor"), ScaleX);
    m_highlightStart = in.ReadInt("HighlightStart");
    m_highlightEnd = in.ReadInt("HighlightEnd");
    CGUIFactory& factory = CGUIFactory::Current();
    for (CGUIText** part : {&m_before, &m_highlight, &m_after}) {
        // Loaded before the old part is deleted, so a load that throws leaves the member pointing
        // at a living text.
        CGUIText* text = factory.LoadText();
        delete *part;
        *part = text;
        if (text)
            text->SetOwner(this);
    }
    CGUIInputField::ReadFromStream();
    // Has to come after the input field's data, because the layout takes its alignment and height
    // from the label. The parts keep the texts they were loaded with until the next split.
    LayOut();
}
