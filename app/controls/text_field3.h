#pragma once
// CNavTextField3: three framework text fields stacked over a background image. The route list
// entry builds one in code and copies it from its template; streamed fields take their three
// lines from the record's children. Lines are indexed 0 to 2 from the top; other indexes are
// reported and thrown. Positions and sizes are 16.16 screen pixels. Interface thread only.
#include <cstdint>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_composite_object.h"

class CGUIText;
class CGUITextField;

class CNavTextField3 : public CGUICompositeObject {
public:
    static constexpr int32_t kLineCount = 3;

    // A line's label in code: a text id or a string.
    struct LineLabel {
        LineLabel(int32_t id) : textId(id) {}
        LineLabel(const CTextString& string) : text(string) {}
        LineLabel(const char* string) : text(string) {}
        int32_t textId = -1; // -1: the string
        CTextString text;
    };

    CNavTextField3();
    // y1 and y2 of 0 share the height below y0 in thirds; each line reaches the next one's y,
    // the last the bottom.
    CNavTextField3(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                   const LineLabel& label0, const LineLabel& label1, const LineLabel& label2, int32_t backgroundImage,
                   int32_t id, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                   bool interactive);
    ~CNavTextField3() override;

    // Labels left-aligned and vertically centred; the field focusable and active, or neither.
    void Init(int32_t backgroundImage, bool interactive);

    CGUITextField* GetLine(int32_t index) const;
    CGUIText* GetLabel(int32_t index) const;
    int32_t GetImage() const { return m_image; }
    void SetImage(int32_t imageId);
    // Position, size, background image and the lines' rectangles and labels of the template;
    // the field keeps its parent.
    void CopyFrom(const CNavTextField3& source);
    // A line of the other label kind is replaced by a new one with the old line's look,
    // behaviour and layouter.
    void SetLineText(int32_t index, const CTextString& text);
    void SetLineTextID(int32_t index, int32_t textId);
    // Index -1 moves the field itself; a line moved in x keeps reaching the right edge.
    void SetLineX(int32_t index, int32_t x);
    void SetLineY(int32_t index, int32_t y);
    // The line takes the height (at most down to the bottom), the others share the rest, and
    // the three are stacked again from the top.
    void SetLineHeight(int32_t index, int32_t height);

    void SetWidth(int32_t width) override;
    // Three equal lines stacked from the top.
    void SetHeight(int32_t height) override;
    // The background image at its own size under the image scale factors; id 0 draws nothing.
    bool DoDraw() override;
    // Version, background image, then the composite part whose first three children must be
    // text fields.
    void ReadFromStream() override;

private:
    CGUITextField* Line(int32_t index, const char* method) const;
    void ReplaceLine(int32_t index, const LineLabel& label);
    void Stack();

    int32_t m_image = 0;
    CGUITextField* m_lines[kLineCount] = {}; // children
};
