#pragma once
// The street box at the bottom of the map screen: two text lines, one above the other, on a
// background image, anchored at its bottom edge. The street footer fillers write the lines
// (text field children 0 and 1), show or hide them and ask the box to lay itself out again:
// with both lines it grows upwards, with the second alone it shrinks, and without the second
// it hides; its bottom edge stays where it is. It never takes the focus. Lengths are 16.16
// screen pixels. Interface thread only.
#include <cstdint>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_composite_object.h"

class CGUIText;
class CGUITextField;

class CNavIntersection : public CGUICompositeObject {
public:
    // The factory's form: no lines until the stream supplies them.
    CNavIntersection();
    // Builds the two lines as text fields of the line background image's size, the first at
    // (gap, gap), the second below it; the box and its lines are passive.
    CNavIntersection(int32_t x, int32_t y, int32_t width, int32_t height, int32_t gap, const CTextString& firstText,
                     const CTextString& secondText, int32_t lineBackgroundImage, int32_t twoLineImage,
                     int32_t oneLineImage, CGUICompositeObject* parent, int32_t id);
    CNavIntersection(const CNavIntersection&) = delete;
    CNavIntersection& operator=(const CNavIntersection&) = delete;
    // Gives the two background images back; the lines go with the other children.
    ~CNavIntersection() override;

    // The images and the gap, then the composite part, whose first two children must be the
    // lines (text fields).
    void ReadFromStream() override;
    // The one-line image while the first line is hidden, else the two-line image, over the
    // whole box. A failure is reported and thrown.
    bool DoDraw() override;
    void SetFocusable(bool /*value*/) override {}

    // By the visibility of the lines: see the class comment.
    void LayoutInfoFieldTexts();
    // The label of line 0 or 1; none for another index or a line without one.
    CGUIText* GetLineLabel(int32_t line) const;
    // The background of both lines, and the box's two images, each held in place of the old.
    void SetImages(int32_t lineBackgroundImage, int32_t twoLineImage, int32_t oneLineImage);
    int32_t GetSecondLineLabelStart() const { return m_secondLineLabelStart; }
    int32_t GetSecondLineLabelWidth() const { return m_secondLineLabelWidth; }
    CGUITextField* GetFirstLine() const { return m_firstLine; }
    CGUITextField* GetSecondLine() const { return m_secondLine; }
    int32_t GetTwoLineTop() const { return m_twoLineTop; }
    int32_t GetOneLineTop() const { return m_oneLineTop; }
    int32_t GetBottom() const { return m_bottom; }
    int32_t GetGap() const { return m_gap; }
    int32_t GetTwoLineImage() const { return m_twoLineImage; }
    int32_t GetOneLineImage() const { return m_oneLineImage; }

private:
    void TakeLayoutOfLines(int32_t y, int32_t height);

    int32_t m_secondLineLabelStart = 0;
    int32_t m_secondLineLabelWidth = 0;
    int32_t m_twoLineTop = 0;
    int32_t m_oneLineTop = 0;
    int32_t m_bottom = 0;
    int32_t m_gap = 0;
    int32_t m_twoLineImage = 0;
    int32_t m_oneLineImage = 0;
    CGUITextField* m_firstLine = nullptr;  // child 0, owned as such
    CGUITextField* m_secondLine = nullptr; // child 1, owned as such
};
