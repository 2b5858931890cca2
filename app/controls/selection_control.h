#pragma once
// An entry of a choice list: an image button with a selection mark, an optional icon and a
// second label. In radio style the mark is one image when selected and another when not; in
// check-box style a box, with a tick drawn over it when selected. A click posts the button's
// command; the selection changes only through the setters (the scrollable list selects).
// Offsets are 16.16 screen pixels. Every image id held was requested once and is freed once.
// Interface thread only.
#include <cstdint>

#include "base/text_string.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_image_button.h"

class CGUIText;

class CNavSelectionControl : public CGUIImageButton {
public:
    // The check-box style's box and tick, and the radio style's two marks.
    static constexpr int32_t kCheckBoxImage = 79;
    static constexpr int32_t kTickImage = ui::IMG_CHECK_MARK;
    static constexpr int32_t kRadioOffImage = ui::IMG_RADIO_OFF;
    static constexpr int32_t kRadioOnImage = ui::IMG_RADIO_ON;

    CNavSelectionControl();
    CNavSelectionControl(const CNavSelectionControl&) = delete;
    CNavSelectionControl& operator=(const CNavSelectionControl&) = delete;
    ~CNavSelectionControl() override;

    // Neither invalidates the control.
    void SetSelected(bool selected) { m_selected = selected; }
    void ToggleSelected() { m_selected = !m_selected; }
    bool IsSelected() const { return m_selected; }
    // Stores the style and takes its mark images.
    void SetCheckBoxStyle(bool checkBox);
    bool IsCheckBoxStyle() const { return m_checkBox; }
    void SetCheckImages(int32_t unselected, int32_t selected);
    // An icon puts the label back at its streamed x and width; none (0) gives the label the
    // icon's room from the icon's x, keeping its right edge.
    void SetIcon(int32_t imageId);
    int32_t GetIcon() const { return m_icon; }
    // Where the icon stands in the control (16.16).
    int32_t GetIconX() const { return m_iconX; }
    int32_t GetIconY() const { return m_iconY; }
    // The texts of the label and the second label; a missing label is skipped.
    void SetTexts(const CTextString& first, const CTextString& second);
    // From pixels of the design resolution (16.16), times the position factors.
    void SetCheckOffset(int32_t x, int32_t y);
    void SetTickOffset(int32_t x, int32_t y);
    void SetIconOffset(int32_t x, int32_t y);
    // Kept as given, and only when both are not 0; nothing draws with it.
    void SetSpareOffset(int32_t x, int32_t y);
    CGUIText* GetSecondLabel() const { return m_secondLabel; }

    bool DoDraw() override;
    // Version, style, mark images and offsets, icon and its offset, the spare offset, the
    // second label, then the image button part.
    void ReadFromStream() override;

private:
    enum { kUnselected, kSelected };

    int32_t m_marks[2] = {}; // unselected, selected
    int32_t m_icon = 0;
    int32_t m_spareX = 0;
    int32_t m_spareY = 0;
    bool m_selected = false;
    bool m_checkBox = false;
    int32_t m_checkX = 0;
    int32_t m_checkY = 0;
    int32_t m_tickX = 0;
    int32_t m_tickY = 0;
    int32_t m_iconX = 0;
    int32_t m_iconY = 0;
    CGUIText* m_secondLabel = nullptr; // owned
    // The label's width and x as streamed, which it has while an icon is shown.
    int32_t m_labelWidthWithIcon = 0;
    int32_t m_labelXWithIcon = 0;
};
