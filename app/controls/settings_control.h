#pragma once
// One setting of the settings dialogs: an image button with a background and an arrow over
// its face and one of four presentations of its choices (entries): the current entry's text
// (mode 0; with multiple selection a summary of the flagged count), all entries side by side
// (mode 1), a bar of steps filled up to the current one (mode 2), or a provisional state that
// becomes mode 1 or mode 0 as entries arrive and fit beside each other or not (mode 3).
// With write back on, every update copies the choice into this control's option of the shared
// option table and posts a command that stores a copy of the table. Offsets are 16.16 screen
// pixels; every image id held was requested once and is freed once. Interface thread only.
#include <cstdint>
#include <vector>

#include "appcore/settings_option.h"
#include "appcore/ui_ids.h"
#include "appcore/ui_names.h"
#include "base/text_string.h"
#include "extcomp/gui/core/gui_image_button.h"

class CGUIText;

class CNavSettingsControl : public CGUIImageButton {
public:
    // The localised texts of the summary: "<388> <flagged> <135> <entries>".
    static constexpr int32_t kSummaryChosenTextId = ui::TXT_CHOICE_388;
    static constexpr int32_t kSummaryOfTextId = ui::TXT_OF;

    struct Entry {
        CGUIText* text = nullptr; // owned
        bool flag = false;
        int32_t value = 0;
    };

    // The factory's form; mode, offsets, spacing and colours come from the stream.
    CNavSettingsControl();
    // The image button's two forms plus the text area's right edge; mode 3, font -1.
    CNavSettingsControl(int32_t x, int32_t y, int32_t width, int32_t height, int32_t textId,
                        CGUICompositeObject* parent, int32_t id, CGUICommand* command, int32_t textAreaRight);
    CNavSettingsControl(int32_t x, int32_t y, int32_t width, int32_t height, const CTextString& label,
                        CGUICompositeObject* parent, int32_t id, CGUICommand* command, int32_t textAreaRight);
    // A copy of a template: its look, geometry, parent and id, no entries, no command, mode 3,
    // write back off. Every image is requested again.
    explicit CNavSettingsControl(const CNavSettingsControl& templ);
    CNavSettingsControl& operator=(const CNavSettingsControl&) = delete;
    ~CNavSettingsControl() override;

    // The shared option table: emptied, then a reference to each option of the page in order.
    static void ReloadOptions(const CDialogPage& options);
    static const CDialogPage& GetOptions();

    void AddEntry(const CTextString& text, bool flag, int32_t value);
    // The localised text of the id (an invalid id is the handler's error), value 0.
    void AddEntryFromTextID(int32_t textId, bool flag);
    void ClearEntries();
    // Beyond the entries (in mode 2 the steps) is reported and thrown, nothing changed.
    void SetCurrentEntry(int32_t index);
    int32_t GetCurrentEntry() const { return m_currentEntry; }
    // Lays out the current text, builds the summary, then writes the selection back.
    void UpdateEntries();
    // One entry's flag as the choice popup chose it; an index beyond the entries is ignored.
    void SetEntryFlag(size_t index, bool flag)
    {
        if (index < m_entries.size())
            m_entries[index].flag = flag;
    }
    // The state a choice popup's OK ends; changed only while the choices show as a text (mode 0).
    void SetSecondState(bool on)
    {
        if (m_mode == 0)
            m_secondState = on;
    }
    bool IsSecondState() const { return m_secondState; }
    void SetMultipleSelection(bool multiple);
    bool IsMultipleSelection() const { return m_multipleSelection; }
    void SetBar(int32_t steps, int32_t filledImage, int32_t emptyImage);
    void SetOptionIndex(int32_t index) { m_optionIndex = index; }
    int32_t GetOptionIndex() const { return m_optionIndex; }
    void SetParentObjectID(ui::ObjectId id) { m_parentObjectId = id; }
    ui::ObjectId GetParentObjectID() const { return m_parentObjectId; }
    void SetWriteBack(bool on) { m_writeBack = on; }
    bool IsWriteBack() const { return m_writeBack; }
    void SetTextAreaWidth(int32_t right) { m_textAreaRight = right; }

    void SetBackgroundImages(int32_t normal, int32_t pressed, int32_t grayed);
    // second: false the first set (modes 1 to 3), true the second (mode 0).
    void SetArrowImages(int32_t normal, int32_t pressed, int32_t grayed, bool second);
    void SetBarImages(int32_t filled, int32_t empty);
    void SetTextPosition(int32_t x, int32_t y);
    void SetBarOrigin(int32_t x, int32_t y);
    void SetColours(uint32_t inactive, uint32_t active, uint32_t initial);
    void SetFont(int32_t font) { m_font = font; }
    // Pixels; entry: true the entry spacing, false the segment spacing.
    void SetSpacing(int32_t pixels, bool entry);
    // From pixels of the design resolution (16.16), times the position factors.
    void SetBackgroundOffset(int32_t x, int32_t y);
    void SetArrowOffset(int32_t x, int32_t y);
    void AddFont(int32_t font) { m_fonts.push_back(font); }
    // Sets the fallback fonts on the current text in turn until it fits; else the last stays.
    void FitFont();
    // Copies the choice into the option at the option index and posts the store command; off:
    // nothing. An index beyond the table is reported and thrown before anything is written.
    void WriteBackSelection();

    int32_t GetMode() const { return m_mode; }
    int32_t GetEntryCount() const { return m_entryCount; }
    int32_t GetFlaggedCount() const { return m_flaggedCount; }
    const std::vector<Entry>& GetEntries() const { return m_entries; }
    CGUIText* GetCurrentText() const { return m_currentText; }
    int32_t GetTextX() const { return m_textX; }
    const int32_t* GetFirstArrows() const { return m_firstArrows; }
    const std::vector<int32_t>& GetFonts() const { return m_fonts; }

    // The rectangle the bar's segments cover, relative to the control (16.16); of no size
    // without steps or pictures.
    struct Area {
        int32_t x = 0, y = 0, width = 0, height = 0;
    };
    Area GetBarArea() const;
    // The side-by-side entry (mode 1) or the bar's step (mode 2) under a point (screen 16.16):
    // a tap there chooses it. -1 elsewhere, and always in mode 0, whose choices a popup lists.
    int32_t EntryAt(int32_t x, int32_t y) const;
    // The entry or step the last click landed on, once; -1 for a click beside them or a key's.
    int32_t TakeClickedEntry()
    {
        const int32_t clicked = m_clickedEntry;
        m_clickedEntry = -1;
        return clicked;
    }
    // Notes the entry under the click, then the image button's click posts the command.
    bool DoClick(int32_t x, int32_t y) override;

    bool DoDraw() override;
    // Version, the image button part, then the fields the mode calls for; a count beyond the
    // stream's end is a streaming error.
    void ReadFromStream() override;

private:
    CGUIText* MakeText(const CTextString& text, uint32_t colour, int32_t maxWidth);
    void PlaceAtTextPosition(CGUIText& text);
    void TakeSecondArrows();
    void DrawBar();
    // From one segment's left edge to the next one's (16.16).
    int64_t SegmentStep() const;

    std::vector<int32_t> m_fonts;
    int32_t m_backgrounds[3] = {};  // normal, pressed, grayed out
    int32_t m_firstArrows[3] = {};  // modes 1 to 3
    int32_t m_secondArrows[3] = {}; // mode 0
    int32_t m_segments[2] = {};     // filled, empty
    int32_t m_segmentSpacing = 0;   // pixels
    int32_t m_backgroundX = 0;
    int32_t m_backgroundY = 0;
    int32_t m_arrowX = 0; // from the background
    int32_t m_arrowY = 0;
    std::vector<Entry> m_entries;
    int32_t m_entryCount = 0; // in mode 2 the steps
    int32_t m_flaggedCount = 0;
    int32_t m_currentEntry = 0;
    int32_t m_entrySpacing = 0; // pixels
    int32_t m_textX = 0;
    int32_t m_textY = 0;
    int32_t m_barX = 0;
    int32_t m_barY = 0;
    int32_t m_mode = 3;
    bool m_multipleSelection = false;
    ui::ObjectId m_parentObjectId{};
    int32_t m_font = -1;
    uint32_t m_inactiveColour = 0;
    uint32_t m_activeColour = 0;
    uint32_t m_initialColour = 0;
    CGUIText* m_currentText = nullptr; // an entry's or the summary; not owned
    CGUIText* m_summaryText = nullptr; // owned
    int32_t m_textAreaRight = 0;
    int32_t m_optionIndex = 0;
    bool m_writeBack = false;
    bool m_secondState = false;
    int32_t m_clickedEntry = -1;
};
