#pragma once
// The header of the information popup: a list of entries, each tied to a search result by its
// result handle and a sub id, of which one is shown (an image and two texts) in one of two
// layouts. The arrow layout steps between the entries with a left and a right button, from
// the first to the last entry and no further; the compact layout shows a lone entry without
// arrows. Each change of the shown entry posts the popup's body filler for its result, so the
// body follows the header. Consecutive entries of one result handle form a group; numbered
// entries show their group number and the group count. Interface thread only.
#include <cstdint>
#include <list>

#include "base/text_string.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_composite_object.h"

class CGUIImage;
class CGUITextField;
class CNavGenericButton;

class CNavHorizontalCyclicControl : public CGUICompositeObject {
public:
    // The localised text between the group number and the group count.
    static constexpr int32_t kGroupOfTextId = ui::TXT_OF;
    // The object ids of the left and right arrows built in code.
    static constexpr ui::ObjectId kLeftArrowId = ui::OBJ_INFO_ARROW_LEFT;
    static constexpr ui::ObjectId kRightArrowId = ui::OBJ_INFO_ARROW_RIGHT;

    struct Entry {
        CTextString firstText;
        CTextString secondText;
        int32_t resultHandle = 0; // never 0
        int32_t subId = 0;
        int32_t image = 0; // 0: none
        bool preselect = false;
        bool numbered = false;
        int32_t groupNumber = 0;
    };
    using Entries = std::list<Entry>;

    // The factory's form: no parts until the stream is read, no entries. The mode starts at 0
    // and the more-entries flag clear until the popup sets them.
    CNavHorizontalCyclicControl();
    // Builds both layouts, hidden, of the control's size; the arrows (ids 389 and 390) grayed
    // out, their clicks the arrow commands of directions 1 and 2.
    CNavHorizontalCyclicControl(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                                int32_t id, bool compact);
    ~CNavHorizontalCyclicControl() override;

    // A result handle of 0 is reported and thrown. The first entry becomes current and is
    // shown with the body posted; later ones only refresh the layout and the arrows.
    void AddEntry(const CTextString& firstText, const CTextString& secondText, int32_t resultHandle, int32_t subId,
                  int32_t image, bool preselect, bool numbered);
    // Back to the empty state; what is on screen stays.
    void ClearEntries();
    // 1-based; a change shows the entry and posts the body.
    void SetCurrentIndex(uint32_t position);
    // The first entry with the key becomes current; without one nothing happens.
    void SelectEntry(int32_t resultHandle, int32_t subId);

    // A position or key that matches no entry is reported and thrown.
    Entries::iterator GetCurrentEntryIter();
    Entries::iterator FindEntryIter(int32_t resultHandle, int32_t subId);
    int32_t GetCurrentResultID();
    const CTextString& GetEntrySecondText(int32_t resultHandle, int32_t subId);
    // Whether text field 2 of the visible layout cuts the entry's second text; its own text
    // is put back.
    bool IsSecondTextCut(int32_t resultHandle, int32_t subId);

    // Mode 1 expects more entries (the right arrow stays usable on the last entry).
    void SetMode(int32_t mode);
    int32_t GetMode() const { return m_mode; }
    void SetEndOfList(bool endReached);
    bool HasMoreEntries() const { return m_moreEntries; }

    // Shows the current entry in the layout its count calls for; with notify, posts the body
    // filler to the parent, and without a parent reports and throws once the layout changed.
    void Show(bool notify);
    void UpdateArrows();
    // Text field 1's text: the first text, with the group numbering for a numbered entry
    // among two groups or more.
    CTextString BuildEntryText(const Entry& entry, int32_t textId) const;

    uint32_t GetEntryCount() const { return m_entryCount; }
    int32_t GetGroupCount() const { return m_groupCount; }
    uint32_t GetCurrentIndex() const { return m_current; }
    const Entries& GetEntries() const { return m_entries; }
    CGUICompositeObject* GetCompactLayout() const { return m_compactLayout; }
    CGUICompositeObject* GetArrowLayout() const { return m_arrowLayout; }
    CNavGenericButton* GetLeftArrow() const { return m_leftArrow; }
    CNavGenericButton* GetRightArrow() const { return m_rightArrow; }

    // Version, the composite part with the two layouts, then the compact flag; a layout part
    // of another class than its place asks for is a streaming error.
    void ReadFromStream() override;

private:
    struct Layout {
        CGUIImage* image = nullptr;
        CGUITextField* text1 = nullptr;
        CGUITextField* text2 = nullptr;
        int32_t textX = 0; // text field 1's x and width as built or streamed (16.16)
        int32_t textWidth = 0;
    };

    void TakeParts();
    void ArrangeLayout(Layout& layout, const Entry& entry);
    void ShowEntryTexts(const Entry& entry);
    Layout& VisibleLayout();

    int32_t m_mode = 0;
    CGUICompositeObject* m_compactLayout = nullptr; // child 0
    CGUICompositeObject* m_arrowLayout = nullptr;   // child 1
    Layout m_arrow;
    CNavGenericButton* m_leftArrow = nullptr;
    CNavGenericButton* m_rightArrow = nullptr;
    Layout m_compact;
    uint32_t m_entryCount = 0;
    int32_t m_groupCount = 0;
    uint32_t m_current = 0; // 1-based; 0 none
    Entries m_entries;
    bool m_moreEntries = false;
    bool m_compactFlag = false; // with fewer than two entries, the compact layout
};
