/*
 * Shows a setting's value on an image button: one text at a time (mode 0), texts side by side
 * (mode 1) or a bar of segments (mode 2). AddEntry collects the texts and falls back from side by
 * side to one at a time when they run out of room. SetCurrentEntry sets the flags, UpdateEntries
 * derives the current entry and its text from them, and WriteBackSelection stores the outcome in
 * an option table shared by all these controls and posts a command with it. Taps are mapped to an
 * entry or segment with the same measures that place and draw them.
 */
#include "app/controls/settings_control.h"

#include <algorithm>
#include <iterator>

#include "app/config_reader.h"
#include "app/controls/control_drawing.h"
#include "app/gui_scaled_factory.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image_ids.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/mapscreen/map_state_formatters.h"

namespace {

// The table the settings dialog shows; the controls write into it and post copies of it.
CDialogPage s_options;

// Hands the exception back instead of throwing it, so the caller decides: most write "throw
// Report(...)", which also shows the compiler that the path ends there.
CGUIException Report(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

const CTextString& Localised(int32_t id)
{
    CGUILocalisationHandler* texts = CGUILocalisationHandler::GetInstance();
    if (!texts)
        throw Report("CNavSettingsControl: No localisation handler.\n");
    return texts->GetText(id);
}

// Whole pixels in and out, for the spacings; ScaleX is 16.16, so the product is shifted back by
// 16. With a factor of 1.5 (98304), 10 pixels become 983040 >> 16 = 15. The 64-bit product keeps
// large values from overflowing, and fractions are dropped.
int32_t ScaledPixels(int32_t pixels)
{
    return static_cast<int32_t>((static_cast<int64_t>(pixels) * ScaleX) >> 16);
}

// A counted value: a count beyond what the stream holds ends here, never in values that no
// byte supplied.
int32_t ReadCounted(const char* tag)
{
    const int32_t value = CurrentStreamReader->ReadInt(tag);
    CGUIFactory::CheckEndOfData();
    return value;
}

// There is room for three ids, so count must not exceed 3. The held ids are replaced in one go
// after all the new ones are read.
void ReadImages(int32_t* held, size_t count, const char* const* tags)
{
    int32_t next[3] = {};
    for (size_t i = 0; i < count; ++i)
        next[i] = CurrentStreamReader->ReadInt(tags[i]);
    ReplaceImageIds(held, next, count);
}

void SetAllColours(CGUIText& text, uint32_t colour)
{
    text.SetColors(colour, colour, colour, colour);
}

} // namespace

CNavSettingsControl::CNavSettingsControl() = default;

// textAreaRight is a position, not a width: the room for a single text is textAreaRight less
// m_textX.
CNavSettingsControl::CNavSettingsControl(int32_t x, int32_t y, int32_t width, int32_t height, int32_t textId,
                                         CGUICompositeObject* parent, int32_t id, CGUICommand* command,
                                         int32_t textAreaRight)
    : CGUIImageButton(x, y, width, height, textId, parent, id, command), m_textAreaRight(textAreaRight)
{}

CNavSettingsControl::CNavSettingsControl(int32_t x, int32_t y, int32_t width, int32_t height, const CTextString& label,
                                         CGUICompositeObject* parent, int32_t id, CGUICommand* command,
                                         int32_t textAreaRight)
    : CGUIImageButton(x, y, width, height, label, parent, id, command), m_textAreaRight(textAreaRight)
{}

// Copies look and layout only. Entries, fit fonts, mode, option index and the write-back setting
// are not taken over, so the new control has to be given its own before it can show or store a
// value.
CNavSettingsControl::CNavSettingsControl(const CNavSettingsControl& templ) : CGUIImageButton()
{
    Reposition(templ.GetX(), templ.GetY(), templ.GetWidth(), templ.GetHeight(), templ.GetParent());
    SetID(templ.GetID());
    if (const CGUIText* label = templ.GetLabel())
        ReplaceLabel(new CGUIText(*label));
    if (CGUIText* label = GetLabel())
        label->SetOwner(this);
    SetImages(templ.GetNormalImage(), templ.GetPressedImage(), templ.GetHighlightedImage(), templ.GetGrayedOutImage(),
              templ.GetFocusedImage());
    // Goes through ReplaceImageIds and not plain assignment, because both destructors free their
    // ids and each control must therefore hold its own request.
    ReplaceImageIds(m_backgrounds, templ.m_backgrounds, 3);
    ReplaceImageIds(m_firstArrows, templ.m_firstArrows, 3);
    ReplaceImageIds(m_secondArrows, templ.m_secondArrows, 3);
    ReplaceImageIds(m_segments, templ.m_segments, 2);
    m_segmentSpacing = templ.m_segmentSpacing;
    m_backgroundX = templ.m_backgroundX;
    m_backgroundY = templ.m_backgroundY;
    m_arrowX = templ.m_arrowX;
    m_arrowY = templ.m_arrowY;
    m_entrySpacing = templ.m_entrySpacing;
    m_textX = templ.m_textX;
    m_textY = templ.m_textY;
    m_barX = templ.m_barX;
    m_barY = templ.m_barY;
    m_multipleSelection = templ.m_multipleSelection;
    m_parentObjectId = templ.m_parentObjectId;
    m_font = templ.m_font;
    m_inactiveColour = templ.m_inactiveColour;
    m_activeColour = templ.m_activeColour;
    m_initialColour = templ.m_initialColour;
    m_textAreaRight = templ.m_textAreaRight;
}

CNavSettingsControl::~CNavSettingsControl()
{
    ClearEntries();
    FreeImageIds(m_backgrounds, 3);
    FreeImageIds(m_firstArrows, 3);
    FreeImageIds(m_secondArrows, 3);
    FreeImageIds(m_segments, 2);
    delete m_summaryText;
    m_summaryText = nullptr;
}

// The list is emptied before the copying starts, so the argument must not be the table that
// GetOptions returns. Controls keep only an index into this table, which after a reload refers to
// the new list.
void CNavSettingsControl::ReloadOptions(const CDialogPage& options)
{
    s_options.options.clear();
    for (const auto& option : options.options)
        s_options.options.push_back(option);
}

// A reference to the live table: later reloads and write-backs show through it.
const CDialogPage& CNavSettingsControl::GetOptions()
{
    return s_options;
}

// The font has to be set before measuring, as the extent depends on it. A text wider than maxWidth
// is cut to it; a narrower one keeps its own width, which AddEntry needs to put the next entry
// right behind it. The caller takes ownership by storing the text in m_entries.
CGUIText* CNavSettingsControl::MakeText(const CTextString& text, uint32_t colour, int32_t maxWidth)
{
    auto* made = new CGUIText(this, text, 0, 0, true);
    made->SetFont(m_font);
    SetAllColours(*made, colour);
    int32_t width = 0;
    int32_t height = 0;
    made->GetTextExtent(width, height);
    made->SetWidth(std::min(width, maxWidth));
    made->SetHeight(height);
    return made;
}

// Appends a text and decides the layout as it goes. In mode 0 it joins the others at the one text
// position; in any other mode but the bar's it is placed to the right of the last entry while
// there is room. A bar has steps instead of entries and ignores the call.
void CNavSettingsControl::AddEntry(const CTextString& text, bool flag, int32_t value)
{
    if (m_mode == 2)
        return;
    // A copied control without a text position writes where its label starts.
    if (m_textX == 0)
        if (const CGUIText* label = GetLabel())
            m_textX = label->GetOffsetX();
    CGUIText* made = nullptr;
    if (m_mode == 0) {
        made = MakeText(text, m_activeColour, m_textAreaRight - m_textX);
        made->SetOffset(m_textX, m_textY);
    } else {
        made = MakeText(text, m_initialColour, m_textAreaRight);
        // The first entry settles the layout as side by side, also for a control streamed in mode
        // 3.
        if (m_entries.empty()) {
            made->SetOffset(m_textX, m_textY);
            m_currentEntry = 0;
            m_mode = 1;
        } else {
            const CGUIText& last = *m_entries.back().text;
            // Offsets are 16.16 but the spacing is whole pixels, hence the shift. In pixels: a
            // last entry at 10 with width 60 and spacing 8 puts the next one at 78. If that is 50
            // wide it ends at 128, which fits a room of 130 but not one of 120.
            const int32_t x = last.GetOffsetX() + last.GetWidth() + (m_entrySpacing << 16);
            int32_t width = 0;
            int32_t height = 0;
            made->GetTextExtent(width, height);
            const int32_t room = GetLabel() ? GetLabel()->GetWidth() : GetWidth();
            if (x + width <= room) {
                m_mode = 1;
                made->SetOffset(x, m_textY);
            } else {
                // The entries no longer fit beside each other: one at a time from now on.
                m_mode = 0;
                TakeSecondArrows();
                // Stored before the loop so that the new text is moved and coloured with the older
                // ones. This branch does its own counting and returns, otherwise the entry would
                // be added again below.
                m_entries.push_back({made, flag, value});
                for (Entry& entry : m_entries) {
                    entry.text->SetOffset(m_textX, m_textY);
                    SetAllColours(*entry.text, m_activeColour);
                }
                if (flag)
                    ++m_flaggedCount;
                m_entryCount = static_cast<int32_t>(m_entries.size());
                return;
            }
        }
    }
    m_entries.push_back({made, flag, value});
    if (flag)
        ++m_flaggedCount;
    m_entryCount = static_cast<int32_t>(m_entries.size());
}

// The id is resolved at once, so the entry is made from a string and not from the id.
void CNavSettingsControl::AddEntryFromTextID(int32_t textId, bool flag)
{
    AddEntry(Localised(textId), flag, 0);
}

// m_currentText only points to a text owned elsewhere, so it is reset before its entry goes; when
// it points to the summary text it stays valid. The mode is kept: a control that has fallen back
// to one text at a time shows its next entries that way too.
void CNavSettingsControl::ClearEntries()
{
    for (Entry& entry : m_entries) {
        if (m_currentText == entry.text)
            m_currentText = nullptr;
        delete entry.text;
    }
    m_entries.clear();
}

void CNavSettingsControl::SetCurrentEntry(int32_t index)
{
    // The unsigned comparison turns away indexes from the count upwards and negative ones below
    // -1. -1 itself wraps to 0 and passes: in single selection no entry is then flagged, and a bar
    // draws all its segments empty.
    if (static_cast<uint32_t>(index) + 1 > static_cast<uint32_t>(m_entryCount))
        throw Report("CNavSettingsControl::SetCurrentEntry: Set Current entry" + CTextString(index) +
                     " is not possible !!! Number of Entries is : " + CTextString(m_entryCount) + "\n");
    m_currentEntry = index;
    // The flags have to be set before UpdateEntries, which works the current entry out again from
    // them. With multiple selection they stay as they are, so the index given here does not select
    // anything. A bar has no entries and keeps the index itself.
    if (!m_multipleSelection)
        for (size_t i = 0; i < m_entries.size(); ++i)
            m_entries[i].flag = static_cast<int32_t>(i) == index;
    UpdateEntries();
}

// Sets the normal font again, undoing a smaller one that FitFont may have chosen earlier.
void CNavSettingsControl::PlaceAtTextPosition(CGUIText& text)
{
    text.SetOffset(m_textX, m_textY);
    text.SetFont(m_font);
    text.SetWidth(m_textAreaRight - m_textX);
}

// Brings the current entry, the shown text and the option table in line with the flags. It has to
// run after flags change; a bar skips to the write-back, since its m_currentEntry is already the
// value.
void CNavSettingsControl::UpdateEntries()
{
    if (m_mode != 2) {
        m_flaggedCount = 0;
        m_currentEntry = 0;
        m_currentText = nullptr;
        // In single selection the count of unflagged entries before the first flagged one is its
        // index: flags 0, 0, 1, 0 give 2. With no flag set it ends at the number of entries. In
        // multiple selection there is no break, so m_currentEntry is only the number of unflagged
        // entries and m_currentText stays null.
        for (Entry& entry : m_entries) {
            if (!entry.flag) {
                ++m_currentEntry;
            } else if (m_multipleSelection) {
                ++m_flaggedCount;
            } else {
                m_currentText = entry.text;
                break;
            }
        }
        if (m_currentText && m_mode == 0) {
            // Width and font must be in place before IsTruncated is asked.
            PlaceAtTextPosition(*m_currentText);
            if (!m_fonts.empty() && m_currentText->IsTruncated())
                FitFont();
        }
        InvalidateArea();
        if (m_multipleSelection) {
            if (!m_currentText) {
                // Made on first use, kept for later updates and freed by the destructor, apart
                // from the entries.
                if (!m_summaryText)
                    m_summaryText = new CGUIText(this, CTextString(" "), 0, 0, true);
                PlaceAtTextPosition(*m_summaryText);
                m_currentText = m_summaryText;
            }
            // With two of five entries flagged, this reads as the first localised word, 2, the
            // second localised word, 5.
            m_currentText->SetText(Localised(kSummaryChosenTextId) + " " + CTextString(m_flaggedCount) + " " +
                                   Localised(kSummaryOfTextId) + " " + CTextString(m_entryCount));
        }
        if (m_currentText) {
            m_currentText->SetColors(m_activeColour, m_activeColour, m_inactiveColour, m_activeColour);
            InvalidateArea();
        }
    }
    WriteBackSelection();
}

// From here on both arrow sets hold the same images, so the arrows look the same whichever set
// DoDraw picks.
void CNavSettingsControl::TakeSecondArrows()
{
    ReplaceImageIds(m_firstArrows, m_secondArrows, 3);
}

// Switching on also forces mode 0 and runs a write-back through UpdateEntries, so the option index
// has to be valid by then if writing back is enabled. Switching off changes the flag alone: mode,
// arrows and shown text stay until something else updates them.
void CNavSettingsControl::SetMultipleSelection(bool multiple)
{
    m_multipleSelection = multiple;
    if (!multiple)
        return;
    m_mode = 0;
    TakeSecondArrows();
    UpdateEntries();
}

// In mode 2 m_entryCount means the number of segments, not the size of m_entries. The current step
// is left alone; SetCurrentEntry chooses it and needs the count set here.
void CNavSettingsControl::SetBar(int32_t steps, int32_t filledImage, int32_t emptyImage)
{
    SetBarImages(filledImage, emptyImage);
    m_entryCount = steps;
    m_mode = 2;
}

void CNavSettingsControl::SetBackgroundImages(int32_t normal, int32_t pressed, int32_t grayed)
{
    const int32_t next[3] = {normal, pressed, grayed};
    ReplaceImageIds(m_backgrounds, next, 3);
}

// The second set is the one drawn in mode 0, the first in the other modes.
void CNavSettingsControl::SetArrowImages(int32_t normal, int32_t pressed, int32_t grayed, bool second)
{
    const int32_t next[3] = {normal, pressed, grayed};
    ReplaceImageIds(second ? m_secondArrows : m_firstArrows, next, 3);
}

void CNavSettingsControl::SetBarImages(int32_t filled, int32_t empty)
{
    const int32_t next[2] = {filled, empty};
    ReplaceImageIds(m_segments, next, 2);
}

// Taken as 16.16 screen pixels without scaling, unlike the background and arrow offsets. An x of 0
// counts as not set: AddEntry then takes the label's x.
void CNavSettingsControl::SetTextPosition(int32_t x, int32_t y)
{
    m_textX = x;
    m_textY = y;
}

void CNavSettingsControl::SetBarOrigin(int32_t x, int32_t y)
{
    m_barX = x;
    m_barY = y;
}

// Texts already made are not touched here. Side-by-side entries pick up the new colours at the
// next draw, the current text at the next UpdateEntries.
void CNavSettingsControl::SetColours(uint32_t inactive, uint32_t active, uint32_t initial)
{
    m_inactiveColour = inactive;
    m_activeColour = active;
    m_initialColour = initial;
}

// Whole screen pixels, not 16.16 and not scaled here. Entry spacing should be set before the
// entries are added, as those already placed do not move.
void CNavSettingsControl::SetSpacing(int32_t pixels, bool entry)
{
    (entry ? m_entrySpacing : m_segmentSpacing) = pixels;
}

void CNavSettingsControl::SetBackgroundOffset(int32_t x, int32_t y)
{
    m_backgroundX = ScaleFixed(x, ScaleX);
    m_backgroundY = ScaleFixed(y, ScaleY);
}

void CNavSettingsControl::SetArrowOffset(int32_t x, int32_t y)
{
    m_arrowX = ScaleFixed(x, ScaleX);
    m_arrowY = ScaleFixed(y, ScaleY);
}

// Tries the fonts in the order they were added and stops at the first that shows the whole text,
// so the preferred ones belong first. When none fits, the last one tried stays.
void CNavSettingsControl::FitFont()
{
    if (!m_currentText)
        return;
    for (int32_t font : m_fonts) {
        m_currentText->SetFont(font);
        if (!m_currentText->IsTruncated())
            return;
    }
}

// Puts the selection into the shared table: a single option gets m_currentEntry, a multiple one
// the indexes of the flagged entries, so flags 1, 0, 1 become 0 and 2. Nothing is written or
// posted unless m_writeBack is set. An index outside the table throws, which also reaches callers
// of SetCurrentEntry and SetMultipleSelection.
void CNavSettingsControl::WriteBackSelection()
{
    if (!m_writeBack)
        return;
    if (m_optionIndex < 0 || static_cast<size_t>(m_optionIndex) >= s_options.options.size())
        throw Report("CNavSettingsControl::WriteBackSelection: Option index " + CTextString(m_optionIndex) +
                     " lies beyond the option table.\n");
    CSettingsOption* option = s_options.options[static_cast<size_t>(m_optionIndex)].Get();
    OptionValues* values = option ? option->GetValue() : nullptr;
    // dynamic_cast on a null pointer gives null, so an option without a value passes both branches
    // unchanged; the command is still posted.
    if (auto* single = dynamic_cast<SingleOptionValue*>(values)) {
        single->SetIndex(static_cast<uint32_t>(m_currentEntry));
    } else if (auto* multi = dynamic_cast<MultiOptionValue*>(values)) {
        multi->GetIndices().clear();
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].flag)
                multi->GetIndices().push_back(static_cast<uint32_t>(i));
    }
    auto* command = new CApplySettingsOptionsCmd(s_options);
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->AddCommand(command);
}

// Distance from one segment's left edge to the next, in 16.16: whole image pixels plus whole
// spacing pixels, times the 16.16 image factor. An empty image 12 wide with spacing 3 at factor
// 1.0 gives 15 pixels. It uses CurrentGfxWrap unchecked, so callers must have made sure that it is
// there.
int64_t CNavSettingsControl::SegmentStep() const
{
    return static_cast<int64_t>(static_cast<int16_t>(CurrentGfxWrap->GetImgWidth(m_segments[1])) + m_segmentSpacing) *
           ImageScaleX;
}

CNavSettingsControl::Area CNavSettingsControl::GetBarArea() const
{
    Area area;
    if (m_entryCount < 1 || !CurrentGfxWrap)
        return area;
    CGfxWrap& gfx = *CurrentGfxWrap;
    area.x = m_barX;
    area.y = m_barY;
    const int64_t width = static_cast<int64_t>(static_cast<int16_t>(gfx.GetImgWidth(m_segments[0]))) * ImageScaleX;
    // The last segment adds its image width but no gap. Five steps of 15 pixels with a filled
    // image 14 wide make 15 * 4 + 14 = 74.
    area.width = static_cast<int32_t>(SegmentStep() * (m_entryCount - 1) + width);
    area.height =
        static_cast<int32_t>(static_cast<int64_t>(static_cast<int16_t>(gfx.GetImgHeight(m_segments[0]))) * ImageScaleY);
    return area;
}

// Turns a screen point into an entry or segment index, or -1 when it hits none. Only the
// horizontal place decides once the point is inside the control, so a tap above or below a text or
// the bar still counts. Mode 0 shows a single text and gives -1.
int32_t CNavSettingsControl::EntryAt(int32_t x, int32_t y) const
{
    // A click by key carries no point.
    if (x < 0 || y < 0)
        return -1;
    const int64_t rx = int64_t{x} - (int64_t{GetScreenOffsetX()} + m_x);
    const int64_t ry = int64_t{y} - (int64_t{GetScreenOffsetY()} + m_y);
    if (ry < 0 || ry >= m_height || rx < 0 || rx >= m_width)
        return -1;
    if (m_mode == 1) {
        // Each entry owns half the gap on either side, so a tap between two picks the nearer.
        const int64_t half = (int64_t{m_entrySpacing} << 16) / 2;
        // In pixels, with spacing 8, an entry at 10 of width 60 owns 6 up to but not including 74,
        // and its neighbour at 78 starts at 74. The half-open range gives a point on the border to
        // the right-hand entry.
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const CGUIText& text = *m_entries[i].text;
            const int64_t left = int64_t{text.GetOffsetX()} - half;
            const int64_t right = int64_t{text.GetOffsetX()} + text.GetWidth() + half;
            if (rx >= left && rx < right)
                return static_cast<int32_t>(i);
        }
        return -1;
    }
    if (m_mode == 2) {
        const Area bar = GetBarArea();
        // SegmentStep is asked only when the bar has a width, which GetBarArea gives only with
        // graphics present.
        const int64_t step = bar.width > 0 ? SegmentStep() : 0;
        if (step <= 0 || rx < bar.x || rx >= int64_t{bar.x} + bar.width)
            return -1;
        // The limit matters when the filled image is wider than a step: with steps of 15, a filled
        // width of 20 and five segments the bar is 80 wide, and a tap at 78 would give 5 instead
        // of the last index, 4.
        return static_cast<int32_t>(std::min<int64_t>((rx - bar.x) / step, m_entryCount - 1));
    }
    return -1;
}

bool CNavSettingsControl::DoClick(int32_t x, int32_t y)
{
    // Stored before the button handles the click, so that whatever the click sets off already
    // finds the entry that was hit.
    m_clickedEntry = EntryAt(x, y);
    return CGUIImageButton::DoClick(x, y);
}

void CNavSettingsControl::DrawBar()
{
    if (m_entryCount < 1 || !CurrentGfxWrap)
        return;
    CGfxWrap& gfx = *CurrentGfxWrap;
    const int32_t x = GetScreenOffsetX() + m_x + m_barX;
    const int32_t y = GetScreenOffsetY() + m_y + m_barY;
    const int64_t step = SegmentStep();
    // Every segment takes the filled image's size.
    const int16_t width = static_cast<int16_t>(gfx.GetImgWidth(m_segments[0]));
    const int16_t height = static_cast<int16_t>(gfx.GetImgHeight(m_segments[0]));
    // The current step counts as filled: with m_currentEntry 2, segments 0, 1 and 2 take the
    // filled image. An id of 0 leaves its place blank without shifting the others.
    for (int32_t i = 0; i < m_entryCount; ++i) {
        const int32_t image = i <= m_currentEntry ? m_segments[0] : m_segments[1];
        if (image == 0)
            continue;
        gfx.DrawImage(image, static_cast<int32_t>(x + i * step), y,
                      static_cast<int32_t>(static_cast<int64_t>(width) * ImageScaleX),
                      static_cast<int32_t>(static_cast<int64_t>(height) * ImageScaleY), true, 255);
    }
}

bool CNavSettingsControl::DoDraw()
{
    if (!CurrentGfxWrap)
        return true;
    try {
        const CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
        if (handler && handler->IsPointerMode() && HasFocus()) {
            // Under the pointer the focus look does not show.
            BlitOverObject(GetNormalImage(), *this);
            if (CGUIText* label = GetLabel())
                label->Draw();
        } else {
            CGUIImageButton::DoDraw();
        }
        const bool grayed = IsGrayedOut();
        // Indexes the image sets in their order normal, pressed, grayed; pressed wins when both
        // apply.
        const int state = IsPressed() ? 1 : grayed ? 2 : 0;
        const int32_t* arrows = m_mode == 0 ? m_secondArrows : m_firstArrows;
        const int32_t x = GetScreenOffsetX() + m_x + m_backgroundX;
        const int32_t y = GetScreenOffsetY() + m_y + m_backgroundY;
        BlitAtImageScale(m_backgrounds[state], x, y);
        // The arrow offset is added to the background's place, so moving the background moves the
        // arrows too.
        BlitAtImageScale(arrows[state], x + m_arrowX, y + m_arrowY);
        if (m_mode == 0) {
            CGUIText* text = m_currentText;
            // Entries can be drawn before UpdateEntries has chosen a text, for example right after
            // loading; the first flagged one then stands in.
            if (!text)
                for (const Entry& entry : m_entries)
                    if (entry.flag) {
                        text = entry.text;
                        break;
                    }
            if (text)
                text->Draw();
        } else if (m_mode == 1) {
            for (const Entry& entry : m_entries) {
                // Set on each draw, because neither a changed flag nor graying out recolours the
                // side-by-side texts by itself.
                SetAllColours(*entry.text, entry.flag && !grayed ? m_activeColour : m_inactiveColour);
                entry.text->Draw();
            }
        } else if (m_mode == 2) {
            // A grayed-out bar is drawn as the normal one.
            DrawBar();
        }
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CNavSettingsControl::DoDraw: Problem with blitting images! Not set or "
                                          "standard image not loaded.\n");
    }
    return true;
}

// The mode decides which fields the record holds, so each condition here has to match the way
// records are laid out; reading one field too many or too few would shift all that follow.
void CNavSettingsControl::ReadFromStream()
{
    CGUIStreamReader* reader = CurrentStreamReader;
    const int32_t version = reader->ReadInt("ClassVersion");
    if (version > 1)
        throw Report("CNavSettingsControl::ReadFromStream: Incompatible class version!             Current version "
                     "is 1, read version is " +
                     CTextString(version) + ". \n");
    CGUIImageButton::ReadFromStream();
    // Besides the three drawn modes a record may carry 3, which has bar fields as well as entries.
    // It lasts until the first entry is added; before that neither texts nor a bar are drawn.
    m_mode = reader->ReadInt("Mode");
    if (m_mode != 3)
        m_parentObjectId = ui::ReadObjectId("ParentObjectID");
    static const char* const backgrounds[] = {"BackgroundNormal", "BackgroundPressed", "BackgroundGrayedOut"};
    ReadImages(m_backgrounds, 3, backgrounds);
    m_backgroundX = ScaleFixed(reader->ReadFixed("BackgroundX"), ScaleX);
    m_backgroundY = ScaleFixed(reader->ReadFixed("BackgroundY"), ScaleY);
    static const char* const first[] = {"FirstArrowNormal", "FirstArrowPressed", "FirstArrowGrayedOut"};
    if (m_mode != 0)
        ReadImages(m_firstArrows, 3, first);
    static const char* const second[] = {"SecondArrowNormal", "SecondArrowPressed", "SecondArrowGrayedOut"};
    ReadImages(m_secondArrows, 3, second);
    m_arrowX = ScaleFixed(reader->ReadFixed("ArrowX"), ScaleX);
    m_arrowY = ScaleFixed(reader->ReadFixed("ArrowY"), ScaleY);
    m_textAreaRight = ScaleFixed(reader->ReadFixed("TextRight"), ScaleX);
    if (m_mode == 2 || m_mode == 3) {
        static const char* const segments[] = {"SegmentFilled", "SegmentEmpty"};
        ReadImages(m_segments, 2, segments);
        m_barX = ScaleFixed(reader->ReadFixed("BarX"), ScaleX);
        m_barY = ScaleFixed(reader->ReadFixed("BarY"), ScaleY);
        m_segmentSpacing = ScaledPixels(reader->ReadInt("SegmentSpacing"));
    }
    if (m_mode == 2)
        m_entryCount = reader->ReadInt("Steps");
    // AddEntry can change m_mode inside this block, from 3 to 1 and on to 0, so tests for the
    // streamed mode belong above the loop. Text position, font, colours, spacing, the right limit
    // and the second arrows must also be read by then, because AddEntry uses them.
    if (m_mode != 2) {
        m_textX = ScaleFixed(reader->ReadFixed("TextX"), ScaleX);
        m_textY = ScaleFixed(reader->ReadFixed("TextY"), ScaleY);
        m_font = reader->ReadInt("Font");
        m_inactiveColour = reader->ReadHex("InactiveColour");
        m_activeColour = reader->ReadHex("ActiveColour");
        m_initialColour = reader->ReadHex("InitialColour");
        m_entrySpacing = ScaledPixels(reader->ReadInt("EntrySpacing"));
        const int32_t entries = ReadCounted("EntryCount");
        // The first entry starts out as the selected one.
        for (int32_t i = 0; i < entries; ++i)
            AddEntryFromTextID(ReadCounted("TextID"), i == 0);
    }
    // Stands outside the mode conditions, so a bar's record carries this count too.
    const int32_t fonts = ReadCounted("FontCount");
    for (int32_t i = 0; i < fonts; ++i)
        AddFont(ReadCounted("FontID"));
}
