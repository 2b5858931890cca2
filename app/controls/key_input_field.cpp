/*
 * Keeps the whole entry in the base input field's label and mirrors it, one character per cell, in
 * a row of text objects. An accepted key first changes the label through the base's key handling;
 * LayoutCells then reads label and cursor position back, fills, measures and places the cells, and
 * ends by placing the cursor after them. The label is therefore the source and the cells are only
 * a view, rebuilt by each layout pass. Setters that change font, style or offsets finish with that
 * same pass.
 */
#include "app/controls/key_input_field.h"

#include <algorithm>
#include <string>

#include "app/config_reader.h"
#include "app/gui_scaled_factory.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_input_source.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/gui_scroll_bar.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"
#include "extcomp/gui/core/gui_windows_input_source.h"

namespace {

// The one key-down value DoUserEvent passes on even when the field is full, so that a full field
// can still be emptied.
constexpr int32_t kDelete = 8;

} // namespace

// The filter is set on the current source, not on a field, so it is not tied to one input field.
// With no current source the cast gives null and nothing happens.
void SetInputCharFilter(bool on)
{
    // The device key source derives the window's source, so it is reached the same way.
    if (auto* source = dynamic_cast<CGUIWindowsInputSource*>(CGUIInputSource::GetCurrent()))
        source->SetCharFilter(on);
}

CNavKeyInputField::CNavKeyInputField() = default;

// The filler command is stored directly because there is no earlier one to take out of the
// handler.
CNavKeyInputField::CNavKeyInputField(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                                     CGUIBehaviour* behaviour, uint32_t cellCount, int32_t cellSpacing,
                                     CGUICommand* fillerCommand, int32_t backgroundImageId)
    : CGUIInputField(x, y, width, height, parent, CTextString(""), behaviour, 0), m_cellHeight(height),
      m_usableWidth(width), m_cellSpacing(cellSpacing), m_filler(fillerCommand)
{
    SetBackgroundImage(backgroundImageId);
    // A count that is too large is cut here, 300 becoming 256, whereas ReadFromStream refuses it.
    MakeCells(std::min<uint32_t>(cellCount, kMaxCells));
    GetContent()->SetSingleLine(true);
    GetContent()->SetHorizontalAlignment(0);
    // PlaceCursor is virtual and is reached from here; during construction this class's version
    // runs, not an override in a derived class.
    LayoutCells();
}

CNavKeyInputField::~CNavKeyInputField()
{
    // Id 0 requests nothing, so this only frees the image held.
    SetBackgroundImage(0);
    if (m_filler)
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(m_filler);
    m_filler = nullptr;
}

void CNavKeyInputField::SetBackgroundImage(int32_t imageId)
{
    // The same id again must not request the image a second time, as only one free would follow.
    if (imageId == m_backgroundImage)
        return;
    CGUIResourceManager* resources = CGUIResourceManager::GetInstance();
    // Id 0 stands for no image on either side: going from 0 to 5 only requests, from 5 to 0 only
    // frees, and from 5 to 7 requests 7 before freeing 5.
    if (resources && imageId != 0)
        resources->RequestImageResource(imageId);
    if (resources && m_backgroundImage != 0)
        resources->FreeImageResource(m_backgroundImage);
    m_backgroundImage = imageId;
}

// Replaces all cells with empty ones. Callers must run a layout pass afterwards, as the
// constructor does directly and ReadFromStream through SetTextStyle.
void CNavKeyInputField::MakeCells(uint32_t count)
{
    m_cells.clear();
    const CGUIText* label = GetContent();
    for (uint32_t i = 0; i < count; ++i) {
        auto cell = std::make_unique<CGUIText>(this, CTextString(""), 0, 0, true);
        if (label) {
            cell->SetFont(label->GetFont());
            // The y offset matters most here: LayoutCells computes x anew for each cell but leaves
            // y alone.
            cell->SetOffset(i == 0 ? label->GetOffsetX() : 0, label->GetOffsetY());
            // The cells show the content in the label's place: its colours and its vertical
            // alignment, or a character lands on the top edge in colour 0.
            uint32_t normal = 0, focused = 0, grayed = 0, pressed = 0;
            label->GetColors(normal, focused, grayed, pressed);
            cell->SetColors(normal, focused, grayed, pressed);
            cell->SetVerticalAlignment(label->GetVerticalAlignment());
        }
        cell->SetHeight(m_cellHeight);
        m_cells.push_back(std::move(cell));
    }
}

// Read from the label, not joined from the cells, which are blank past the usable width.
CTextString CNavKeyInputField::GetText() const
{
    return GetContent() ? GetContent()->GetText() : CTextString("");
}

void CNavKeyInputField::SetFillerCommand(CGUICommand* command)
{
    // Without this check, setting the same command again would remove from the handler the very
    // command the field goes on using.
    if (command == m_filler)
        return;
    if (m_filler)
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(m_filler);
    m_filler = command;
}

void CNavKeyInputField::SetCellMargins(int32_t left, int32_t top, int32_t /*right*/, int32_t /*bottom*/)
{
    for (auto& cell : m_cells)
        cell->SetOffset(left, top);
    LayoutCells();
}

// Needs no layout pass, since the height plays no part in the horizontal placing. The cursor is
// kept as tall as the cells.
void CNavKeyInputField::SetCellHeight(int32_t height)
{
    m_cellHeight = height;
    for (auto& cell : m_cells)
        cell->SetHeight(height);
    SetCursorHeight(height);
}

void CNavKeyInputField::SetUsableWidth(int32_t width)
{
    // Only stored; the cells follow at the next layout pass, for example after the next accepted
    // key.
    m_usableWidth = width;
}

void CNavKeyInputField::SetLeftPosition(int32_t x)
{
    // LayoutCells starts the row from the label's x offset, so the label has to be moved before
    // the pass.
    if (CGUIText* label = GetContent())
        label->SetOffset(x, label->GetOffsetY());
    if (!m_cells.empty())
        m_cells[0]->SetOffset(x, m_cells[0]->GetOffsetY());
    LayoutCells();
}

void CNavKeyInputField::SetTopPosition(int32_t y)
{
    if (CGUIText* label = GetContent())
        label->SetOffset(label->GetOffsetX(), y);
    // The layout pass keeps each y as it finds it, so the cells and the cursor must be moved one
    // by one here.
    for (auto& cell : m_cells)
        cell->SetOffset(cell->GetOffsetX(), y);
    if (CGUICursor* cursor = GetCursor())
        cursor->Reposition(cursor->GetX(), y, cursor->GetWidth(), cursor->GetHeight(), nullptr);
    LayoutCells();
}

void CNavKeyInputField::SetFont(int32_t fontId)
{
    CGUIInputField::SetFont(fontId);
    for (auto& cell : m_cells)
        cell->SetFont(fontId);
    LayoutCells();
}

void CNavKeyInputField::SetTextStyle(bool singleLine, int32_t alignment)
{
    if (CGUIText* label = GetContent()) {
        label->SetSingleLine(singleLine);
        // The alignment is stored on the label for LayoutCells, which aligns the row as a whole. A
        // cell is exactly as wide as its character, so inside it left alignment is enough.
        label->SetHorizontalAlignment(alignment);
    }
    for (auto& cell : m_cells) {
        cell->SetSingleLine(singleLine);
        cell->SetHorizontalAlignment(0);
    }
    LayoutCells();
}

// Works in two passes, because the start of the row depends on the total width: the first fills
// and measures the cells, the second places them from left to right and blanks those that do not
// fit.
void CNavKeyInputField::LayoutCells()
{
    const std::wstring text = ToWString(GetText());
    const int32_t cursor = GetCursorPosition();
    // Summed in 64 bits: 256 cells of 200 pixels make 51200 pixels, more than a 32-bit 16.16 value
    // can hold.
    int64_t used = 0;
    std::vector<int32_t> widths(m_cells.size(), 0);
    for (size_t i = 0; i < m_cells.size(); ++i) {
        CGUIText& cell = *m_cells[i];
        cell.SetText(i < text.size() ? CTextString(text.substr(i, 1).c_str()) : CTextString(""));
        int32_t height = 0;
        cell.GetTextExtent(widths[i], height);
        cell.SetWidth(widths[i]);
        used += widths[i];
    }
    // Counts the gaps between the characters before the cursor: at position 3 there are two. At
    // position 0 the formula would subtract a gap, hence the condition.
    if (cursor > 0)
        used += static_cast<int64_t>(m_cellSpacing) * (cursor - 1);
    used = std::min<int64_t>(used, m_usableWidth);

    const CGUIText* label = GetContent();
    const int32_t labelX = label ? label->GetOffsetX() : 0;
    const int32_t alignment = label ? label->GetHorizontalAlignment() : 0;
    const int32_t cursorWidth = GetCursor() ? GetCursor()->GetWidth() : 0;
    const int32_t used32 = static_cast<int32_t>(used);
    int32_t first = 0;
    // Example for a field and usable width of 100, label offset 0, spacing 2, cursor width 1 and
    // three characters of 20 with the cursor at 3: used is 64. Centred, the row starts at 50 - 32
    // = 18. Right-aligned, it starts at 100 - (2 + 64 + 1) = 33, and the cursor at 99 ends on the
    // field's edge. Left-aligned, it starts at min(0, 33) = 0; a longer entry makes the second
    // value smaller and shifts the row left to keep room for the cursor.
    if (alignment == 1)
        first = labelX + (m_width - labelX) / 2 - used32 / 2;
    else if (alignment == 2)
        first = m_width - labelX - (cursor > 0 ? m_cellSpacing + used32 + cursorWidth : 0);
    else
        first = std::min(labelX, m_width - cursorWidth - m_cellSpacing - used32);

    // Cells past the usable width show nothing; the content keeps their characters.
    bool past = false;
    int32_t x = first;
    for (size_t i = 0; i < m_cells.size(); ++i) {
        CGUIText& cell = *m_cells[i];
        if (i > 0) {
            const CGUIText& before = *m_cells[i - 1];
            x = past ? before.GetOffsetX() : before.GetOffsetX() + before.GetWidth() + m_cellSpacing;
        }
        // With usable width 50, spacing 2 and widths of 20, the cells start at 0, 22 and 44 from
        // the row's start. The third would end at 64, so it is blanked and set back to 42, the end
        // of the second. Later cells stay there too, and the cursor then follows one spacing after
        // the visible text.
        if (!past && static_cast<int64_t>(x) + widths[i] > static_cast<int64_t>(m_usableWidth) + first) {
            past = true;
            x -= m_cellSpacing;
        }
        if (past) {
            cell.SetText(CTextString(""));
            cell.SetWidth(0);
        }
        cell.SetOffset(x, cell.GetOffsetY());
    }
    // Must come after the loop, as it reads the offsets and widths just set.
    PlaceCursor();
    InvalidateArea();
}

void CNavKeyInputField::PlaceCursor()
{
    CGUICursor* cursor = GetCursor();
    if (!cursor)
        return;
    // Clamped at both ends, so that index - 1 below names an existing cell whenever index is above
    // 0.
    const size_t index = std::min<size_t>(static_cast<size_t>(std::max(GetCursorPosition(), 0)), m_cells.size());
    // With no character before it, the cursor stands in the middle of the usable width, whatever
    // the alignment.
    int32_t x = m_usableWidth / 2;
    if (index > 0) {
        const CGUIText& before = *m_cells[index - 1];
        x = before.GetOffsetX() + before.GetWidth() + m_cellSpacing;
    }
    // Invalidated before and after the move, so that the old spot is repainted as well as the new
    // one.
    cursor->InvalidateArea();
    cursor->Reposition(x, cursor->GetY(), cursor->GetWidth(), cursor->GetHeight(), nullptr);
    cursor->InvalidateArea();
}

bool CNavKeyInputField::DoDraw()
{
    if (m_backgroundImage != 0 && CurrentGfxWrap) {
        CGfxWrap& gfx = *CurrentGfxWrap;
        const int32_t width =
            static_cast<int32_t>(static_cast<int64_t>(gfx.GetImgWidth(m_backgroundImage)) * ImageScaleX);
        const int32_t height =
            static_cast<int32_t>(static_cast<int64_t>(gfx.GetImgHeight(m_backgroundImage)) * ImageScaleY);
        gfx.DrawImage(m_backgroundImage, GetScreenOffsetX() + m_x, GetScreenOffsetY() + m_y, width, height, true, 255);
    }
    // Drawn after the image, which would otherwise cover the characters.
    for (auto& cell : m_cells)
        cell->Draw();
    return true;
}

bool CNavKeyInputField::DoUserEvent(CGUIEvent& event)
{
    if (event.GetType() == CGUIEvent::kKeyDown && event.GetFirstValue() != kDelete) {
        const int32_t cells = static_cast<int32_t>(m_cells.size());
        // A cursor moved back into a full field must not make room for one more character.
        const bool typing = event.GetSecondValue() == CGUIEvent::kCharacter;
        // With four cells holding "1234" and the cursor moved back to 2, another character is
        // refused but a key-down that is no character still reaches HandleKey. A field without
        // cells refuses every key-down but kDelete.
        if (GetCursorPosition() >= cells || (typing && static_cast<int32_t>(ToWString(GetText()).size()) >= cells))
            return false;
    }
    if (!HandleKey(event))
        return false;
    // The cells are brought up to date before the command is posted.
    LayoutCells();
    if (m_filler)
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->AddCommand(m_filler);
    return true;
}

void CNavKeyInputField::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    const int32_t version = in.ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", "CNavKeyInputField::ReadFromStream: Incompatible class version! "
                                                "Current version is 1, read version is " +
                                                    CTextString(version) + ".\n");
    // Held back until the base record is read, so a record that fails before then leaves the
    // present image in place.
    const int32_t background = in.ReadInt("BackgroundImage");
    m_cellHeight = ScaleFixed(in.ReadFixed("CellHeight"), ScaleY);
    m_usableWidth = ScaleFixed(in.ReadFixed("UsableWidth"), ScaleX);
    const int32_t count = in.ReadInt("CellCount");
    // The count sizes the cells with nothing of the stream behind it.
    if (count < 0 || count > kMaxCells)
        ThrowControlStreamingError("CNavKeyInputField::ReadFromStream: The cell count " + CTextString(count) +
                                   " is out of range.\n");
    m_cellSpacing = ScaleFixed(in.ReadFixed("CellSpacing"), ScaleX);
    SetFillerCommand(CGUIFactory::Current().LoadCommandFromStream());
    CGUIInputField::ReadFromStream();
    SetBackgroundImage(background);
    // Follows the base record because the cells copy the label's font, offsets and colours. The
    // range check above keeps a negative count from turning into a huge unsigned one.
    MakeCells(static_cast<uint32_t>(count));
    const CGUIText* label = GetContent();
    // Gives the label back its own style; the purpose is to pass the single-line flag to the new
    // cells and run the layout.
    SetTextStyle(label->IsSingleLine(), label->GetHorizontalAlignment());
}
