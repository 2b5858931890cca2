#pragma once
// A road sign of the map screen's header: a coloured board with a border in the main text's
// colour, an optional short text framed by an ellipse, and the main text beside it in the
// first of five fonts with which it fits. A click posts the control's command. Rectangles,
// widths and the text gap are 16.16 pixels from the control's on-screen origin. The framed
// text and the command belong to the control. Interface thread only.
#include <array>
#include <cstdint>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_text_field.h"

class CGUIBehaviour;
class CGUICommand;
class CGUIText;

class CNavSignPostControl : public CGUITextField {
public:
    struct Rect {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
    };

    // The factory's form: no framed text, no command, both rectangles empty.
    CNavSignPostControl();
    // Label " ", board colour 255, no border, fonts 0, no gap and a framed text " ".
    CNavSignPostControl(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                        CGUIBehaviour* behaviour, int32_t id, CGUICommand* command);
    CNavSignPostControl(const CNavSignPostControl&) = delete;
    CNavSignPostControl& operator=(const CNavSignPostControl&) = delete;
    ~CNavSignPostControl() override;

    // The main text, in the first font with which it fits on one line, else in several
    // lines; a text that fits in none keeps font 5 in several lines.
    void SetText(const CTextString& text);
    // A control without a framed text gets one (single-line, at (0, 0)).
    void SetFramedText(const CTextString& text);
    void SetFonts(const std::array<int32_t, 5>& fonts) { m_fonts = fonts; }
    // A replaced command goes to the command handler for removal.
    void SetCommand(CGUICommand* command);
    void SetBackgroundColour(uint32_t colour) { m_boardColour = colour; }
    // The four state colours of the main and the framed text.
    void SetTextColour(uint32_t normal, uint32_t focused, uint32_t grayed, uint32_t pressed);
    void SetBoard(const Rect& board, int32_t borderWidth);
    void SetFrame(const Rect& frame, int32_t lineWidth, int32_t textGap);

    CGUIText* GetFramedText() const { return m_framedText; }
    CGUICommand* GetCommand() const { return m_command; }
    const std::array<int32_t, 5>& GetFonts() const { return m_fonts; }

    // Posts the command; without one the click is not consumed.
    bool DoClick(int32_t x, int32_t y) override;
    bool DoDraw() override;
    // Version, framed text, command, board colour and rectangle, border width, frame
    // rectangle and line width, fonts, text gap, then the text-field part.
    void ReadFromStream() override;

    uint32_t m_boardColour = 0; // 0x00RRGGBB, written by the header filler

private:
    std::array<int32_t, 5> m_fonts{};
    CGUIText* m_framedText = nullptr; // owned
    CGUICommand* m_command = nullptr; // owned through the command handler
    Rect m_board;
    int32_t m_borderWidth = 0;
    Rect m_frame;
    int32_t m_frameLineWidth = 0;
    int32_t m_textGap = 0;
};
