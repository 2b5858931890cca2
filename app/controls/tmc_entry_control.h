#pragma once
// One row of the traffic message list: an extended generic button whose three labels carry
// the message's texts, with a fourth text in a coloured, outlined box at the place of the
// button's third image and the message's icons in a row to the right of the box. Gap, inset
// and line width are 16.16 pixels. The box text belongs to the control; every icon id was
// requested once and is freed once. Interface thread only.
#include <cstdint>
#include <vector>

#include "app/controls/generic_button.h"

class CNavTMCEntryControl : public CNavGenericButtonExt {
public:
    // The factory's form: no box text, no icons.
    CNavTMCEntryControl();
    // The extended button's arguments, then the icon gap, box inset and line width as given.
    CNavTMCEntryControl(int32_t x, int32_t y, int32_t iconX, int32_t iconY, int32_t thirdX, int32_t thirdY,
                        int32_t width, int32_t height, const CTextString& label, const CTextString& secondLabel,
                        CGUICompositeObject* parent, int32_t id, CGUICommand* command, bool shadow, int32_t iconGap,
                        int32_t boxInset, int32_t lineWidth);
    CNavTMCEntryControl(const CNavTMCEntryControl&) = delete;
    CNavTMCEntryControl& operator=(const CNavTMCEntryControl&) = delete;
    ~CNavTMCEntryControl() override;

    void AddIcon(int32_t imageId);
    // Also the four colours of the box text when there is one.
    void SetOutlineColour(uint32_t colour);
    // Makes the box text (single-line, at (0, 0)) when there is none.
    CGUIText* SetBoxText(const CTextString& text);

    CGUIText* GetBoxText() const { return m_boxText; }
    const std::vector<int32_t>& GetIcons() const { return m_icons; }
    uint32_t GetOutlineColour() const { return m_outlineColour; }

    // The button without its third image, then the box with its text and third image when
    // the box text is not empty, then the icons.
    bool DoDraw() override;
    // Version, icon gap, box inset, line width, box text, then the extended button's record.
    void ReadFromStream() override;

    uint32_t m_boxColour = 0; // 0x00RRGGBB, written by the traffic dialog's filler

private:
    uint32_t m_outlineColour = 0; // the outline and the box text
    int32_t m_iconGap = 0;
    int32_t m_boxInset = 0;
    int32_t m_lineWidth = 0;
    CGUIText* m_boxText = nullptr; // owned
    std::vector<int32_t> m_icons;
};
