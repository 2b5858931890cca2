#pragma once
// An input field of fixed length that shows each character of its content in a cell of its
// own, over an optional background image, with the blinking cursor after the last entered
// character. It edits as the framework's input field does, takes at most as many characters
// as it has cells, and posts its filler command after every key it accepts.
//
// Positions and sizes are 16.16 screen pixels; indexes count characters. Interface thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_input_field.h"

class CGUIBehaviour;
class CGUICommand;
class CGUIText;

class CNavKeyInputField : public CGUIInputField {
public:
    // Far above any dialog's need; a record asking for more is damaged.
    static constexpr int32_t kMaxCells = 256;

    // The factory's form: no cells until the record brings them.
    CNavKeyInputField();
    // Empty, single-line and left-aligned; the cells are the field's height, laid over its
    // width. The filler command becomes the field's.
    CNavKeyInputField(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                      CGUIBehaviour* behaviour, uint32_t cellCount, int32_t cellSpacing, CGUICommand* fillerCommand,
                      int32_t backgroundImageId);
    // Frees the background image and removes the filler command from the handler.
    ~CNavKeyInputField() override;

    CTextString GetText() const;
    // The previous command is removed from the handler.
    void SetFillerCommand(CGUICommand* command);
    CGUICommand* GetFillerCommand() const { return m_filler; }
    // Only the left and top margins place a cell's text; right and bottom are kept for callers.
    void SetCellMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void SetCellHeight(int32_t height);
    void SetUsableWidth(int32_t width);
    // Each of these three lays the cells out again.
    void SetLeftPosition(int32_t x);
    void SetTopPosition(int32_t y);
    void SetFont(int32_t fontId);
    int32_t GetBackgroundImage() const { return m_backgroundImage; }

    // The label takes both, every cell the flag and left alignment; the cells are laid out again.
    virtual void SetTextStyle(bool singleLine, int32_t alignment);
    virtual void PlaceCursor();

    uint32_t GetCellCount() const { return static_cast<uint32_t>(m_cells.size()); }
    CGUIText* GetCell(uint32_t index) const { return index < m_cells.size() ? m_cells[index].get() : nullptr; }
    int32_t GetCellHeight() const { return m_cellHeight; }
    int32_t GetUsableWidth() const { return m_usableWidth; }
    int32_t GetCellSpacing() const { return m_cellSpacing; }

    // The background image, then the cells; the cursor is drawn as a child.
    bool DoDraw() override;
    // A full field refuses every key-down but Delete; an accepted key lays the cells out
    // and posts the filler command.
    bool DoUserEvent(CGUIEvent& event) override;
    // Version, background image, cell height, usable width, cell count (at most 256), cell
    // spacing, filler command, then the input field's record.
    void ReadFromStream() override;

protected:
    void LayoutCells();
    void MakeCells(uint32_t count);
    void SetBackgroundImage(int32_t imageId);

    int32_t m_backgroundImage = 0;
    int32_t m_cellHeight = 0;
    int32_t m_usableWidth = 0;
    int32_t m_cellSpacing = 0;

private:
    std::vector<std::unique_ptr<CGUIText>> m_cells; // one per character the field takes
    CGUICommand* m_filler = nullptr;                // the handler's; removed by the destructor
};

// Turns the current input source's character filter (digits and Delete only) on or off; a
// source that is not the window's has none.
void SetInputCharFilter(bool on);
