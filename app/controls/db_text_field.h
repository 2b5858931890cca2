#pragma once
// The multi-line text fields made of search input lines:
// - CNavDbTextField, the double text field: two lines stacked, each half the field's height;
// - CNavExtended2LineTextField: a double text field with an icon at its left, a button at its
//   right and a background image by state (normal, pressed, focused under keys, focused under
//   the pointer); a click gives it the focus;
// - CNavExtended3LineTextField: an icon, a hidden button and two or three lines over a
//   background image, with a data value; the complex search list builds its header and its
//   entries from it.
// The fields rely on their children, so a stream without them, or with children of other
// classes, is refused. Positions and sizes are 16.16 screen pixels. Every image id held was
// requested once and is freed once. Interface thread only.
#include <cstdint>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_composite_object.h"

class CGUIImage;
class CGUIText;
class CNavGenericButton;
class CNavImage;
class CNavSearchInputField;

class CNavDbTextField : public CGUICompositeObject {
public:
    static constexpr int32_t kLineCount = 2;

    // The factory's form: no lines until the record brings them.
    CNavDbTextField();
    // The upper line at the top, the lower one at half the height, both as wide as the field.
    CNavDbTextField(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id,
                    const CTextString& upper, bool upperEditable, const CTextString& lower, bool lowerEditable);
    CNavDbTextField(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id,
                    const CTextString& upper, bool upperEditable, int32_t lowerTextId, bool lowerEditable);
    CNavDbTextField(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id,
                    int32_t upperTextId, bool upperEditable, const CTextString& lower, bool lowerEditable);
    CNavDbTextField(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id,
                    int32_t upperTextId, bool upperEditable, int32_t lowerTextId, bool lowerEditable);
    ~CNavDbTextField() override;

    // Line 0 is the upper, 1 the lower line; any other index is reported and thrown.
    CNavSearchInputField* GetLine(int32_t line);
    // The label that holds the line's text.
    CGUIText* GetLabel(int32_t line);
    // A line showing a text id is replaced by a new string line in its place; what was set on
    // the old line is not carried over.
    void SetText(int32_t line, const CTextString& text);
    void SetEditable(int32_t line, bool editable);
    // The line's normal, focus and pressed colours.
    void SetInputSettings(int32_t line, uint32_t normal, uint32_t focus, uint32_t pressed);
    void SetFonts(int32_t line, int32_t font, int32_t highlightFont);
    void SetColours(int32_t line, uint32_t normal, uint32_t highlighted, uint32_t grayed, uint32_t pressed,
                    uint32_t highlightNormal, uint32_t highlightHighlighted, uint32_t highlightGrayed,
                    uint32_t highlightPressed);

    // Both lines take the width.
    void SetWidth(int32_t width) override;
    // Each line takes half the height and keeps its y.
    void SetHeight(int32_t height) override;
    // Version, then the composite part, whose children 0 and 1 must be search input fields.
    void ReadFromStream() override;

private:
    template <class Upper, class Lower>
    void Build(const Upper& upper, bool upperEditable, const Lower& lower, bool lowerEditable);

    CNavSearchInputField* m_lines[kLineCount] = {}; // children
};

class CNavExtended2LineTextField : public CGUICompositeObject {
public:
    // The factory's form: no children and no images until the record brings them.
    CNavExtended2LineTextField();
    // The double text field at (textX, 0), min(width - textX, maxTextWidth) wide and as high as
    // the field, then the icon and the button (CreateParts).
    CNavExtended2LineTextField(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                               int32_t id, int32_t textX, int32_t maxTextWidth, const CTextString& upper,
                               bool upperEditable, const CTextString& lower, bool lowerEditable, int32_t normalImage,
                               int32_t iconImage, bool buttonVisible, int32_t value);
    CNavExtended2LineTextField(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                               int32_t id, int32_t textX, int32_t maxTextWidth, const CTextString& upper,
                               bool upperEditable, int32_t lowerTextId, bool lowerEditable, int32_t normalImage,
                               int32_t iconImage, bool buttonVisible, int32_t value);
    CNavExtended2LineTextField(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                               int32_t id, int32_t textX, int32_t maxTextWidth, int32_t upperTextId, bool upperEditable,
                               const CTextString& lower, bool lowerEditable, int32_t normalImage, int32_t iconImage,
                               bool buttonVisible, int32_t value);
    CNavExtended2LineTextField(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                               int32_t id, int32_t textX, int32_t maxTextWidth, int32_t upperTextId, bool upperEditable,
                               int32_t lowerTextId, bool lowerEditable, int32_t normalImage, int32_t iconImage,
                               bool buttonVisible, int32_t value);
    ~CNavExtended2LineTextField() override;

    // Only the normal image stays; the icon takes the icon image's size at the left end and
    // the double text field narrows by it; the button fills the rest at the right.
    void CreateParts(int32_t normalImage, int32_t iconImage, bool buttonVisible, int32_t value);

    CNavDbTextField* GetDoubleTextField() const { return m_textField; }
    CNavImage* GetIcon() const { return m_icon; }
    CNavGenericButton* GetButton() const { return m_button; }
    int32_t GetSpareImage() const { return m_spareImage; }
    int32_t GetKeyFocusImage() const { return m_keyFocusImage; }
    int32_t GetPointerFocusImage() const { return m_pointerFocusImage; }
    int32_t GetPressedImage() const { return m_pressedImage; }
    int32_t GetNormalImage() const { return m_normalImage; }
    void SetImages(int32_t normal, int32_t pressed, int32_t pointerFocus, int32_t spare, int32_t keyFocus);
    void SetValue(int32_t value) { m_value = value; }
    int32_t GetValue() const { return m_value; }

    // The double text field widens by the change, the button follows its right edge.
    void SetWidth(int32_t width) override;
    // The double text field takes the height; icon and button are centred in it.
    void SetHeight(int32_t height) override;
    // The background image of the state; the children draw on top.
    bool DoDraw() override;
    bool ReleaseFocus() override;
    // Takes the focus and passes the click on to the parents.
    bool DoClick(int32_t x, int32_t y) override;
    // A double click is a click.
    bool DoDoubleClick(int32_t x, int32_t y) override;
    bool DoButtonDown(int32_t x, int32_t y) override;
    bool DoButtonUp(int32_t x, int32_t y) override;
    // Version, the five images and the value, then the composite part, whose children are the
    // double text field, the icon (a CNavImage) and the button, in this order.
    void ReadFromStream() override;

private:
    template <class Upper, class Lower>
    void Build(int32_t textX, int32_t maxTextWidth, const Upper& upper, bool upperEditable, const Lower& lower,
               bool lowerEditable, int32_t normalImage, int32_t iconImage, bool buttonVisible, int32_t value);
    // The five ids in one array: spare, key focus, pointer focus, pressed, normal.
    int32_t* Images() { return &m_spareImage; }

    CNavDbTextField* m_textField = nullptr; // child
    CNavImage* m_icon = nullptr;            // child
    CNavGenericButton* m_button = nullptr;  // child
    // Kept in this order: Images() walks them.
    int32_t m_spareImage = 0; // held, never drawn
    int32_t m_keyFocusImage = 0;
    int32_t m_pointerFocusImage = 0;
    int32_t m_pressedImage = 0;
    int32_t m_normalImage = 0;
    int32_t m_value = 0;
};

class CNavExtended3LineTextField : public CGUICompositeObject {
public:
    static constexpr int32_t kMaxLines = 3;

    CNavExtended3LineTextField();
    // The icon at (leftMargin, 0), iconWidth wide; the lines of a third of the height at
    // leftMargin, textWidth wide (moved right of the icon when there is an icon image); the
    // third line only for a line count of 3, down to the bottom; the button, hidden, right of
    // the text.
    CNavExtended3LineTextField(int32_t x, int32_t y, int32_t width, int32_t height, int32_t leftMargin,
                               int32_t textWidth, int32_t iconWidth, CGUICompositeObject* parent, int32_t id,
                               int32_t lineCount, int32_t iconImage);
    ~CNavExtended3LineTextField() override;

    // Lines 0 to 2 (none for line 2 of a two-line field); any other index is reported and
    // thrown.
    CNavSearchInputField* GetLine(int32_t line);
    CGUIImage* GetIcon() const { return m_icon; }
    CNavGenericButton* GetButton() const { return m_button; }
    void SetData(int32_t data) { m_data = data; }
    int32_t GetData() const { return m_data; }
    void SetImage(int32_t imageId);
    int32_t GetImage() const { return m_image; }
    bool ContainsFocusedObject();
    bool ContainsPressedObject();

    // The background image at its own size under the image scale factors.
    bool DoDraw() override;
    // Version, background image, data, then the composite part: the icon (an image), the
    // button, two lines and a third only when there are exactly five children.
    void ReadFromStream() override;

private:
    CGUIImage* m_icon = nullptr;                   // child
    CNavGenericButton* m_button = nullptr;         // child
    CNavSearchInputField* m_lines[kMaxLines] = {}; // children; the third may be none
    int32_t m_image = 0;
    int32_t m_data = 0;
};
