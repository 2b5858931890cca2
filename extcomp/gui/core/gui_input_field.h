#pragma once
// One line of text entry: a composite whose content is a text and whose first child is a
// blinking cursor. Typed characters arrive as key events through DoUserEvent; a tentative
// character (the on-screen keyboard's first step) is shown and then replaced by the final one.
#include <cstdint>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_composite_object.h"

class CGUIBehaviour;
class CGUIText;

// A bar that blinks on the timer exactly while it is visible.
class CGUICursor : public CGUIObject {
public:
    // The factory's form: invisible, no blinking.
    CGUICursor();
    // Interval in milliseconds.
    CGUICursor(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id,
               uint32_t interval, bool invisible);
    ~CGUICursor() override;

    void SetInvisible(bool value) override;
    void DoAnimate(int32_t elapsed) override;
    bool DoDraw() override;
    // Interval, colour and phase, then the object part.
    void ReadFromStream() override;

    bool IsOn() const { return m_on; }
    uint32_t GetColour() const { return m_colour; }
    // Controls that lay out their fields in code give the cursor their own colour.
    void SetColour(uint32_t colour) { m_colour = colour; }
    uint32_t GetInterval() const { return m_interval; }

private:
    // Built in code, a read-only field's cursor takes colour 0.
    friend class CGUIInputField;
    void Register();

    uint32_t m_colour = 0;
    uint32_t m_interval = 0;
    bool m_on = false;
};

class CGUIInputField : public CGUICompositeObject {
public:
    // The factory's form: no content, no cursor until the record brings one.
    CGUIInputField();
    // Editable, the cursor at the end.
    CGUIInputField(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                   const CTextString& content, CGUIBehaviour* behaviour, int32_t id);
    // Shows a text id: never editable.
    CGUIInputField(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                   int32_t contentTextId, CGUIBehaviour* behaviour, int32_t id);
    ~CGUIInputField() override;

    // A field showing a text id stays read-only whatever the flag.
    void SetEditable(bool editable);
    bool IsEditable() const { return m_editable; }
    // Both put the cursor at the end.
    void SetText(const CTextString& text);
    void SetTextID(int32_t textId);
    void SetFont(int32_t fontId);
    void SetFontSize(float size);
    void SetFontParameter(float parameter);
    // Vertical 0 top, 1 centre, 2 bottom; horizontal 0 left, 1 centre, 2 right.
    void SetTextAlignment(int32_t vertical, int32_t horizontal);
    void SetColours(uint32_t normal, uint32_t focus, uint32_t pressed);
    void GetColours(uint32_t& normal, uint32_t& focus, uint32_t& pressed) const;

    CGUIText* GetContent() const { return m_content; }
    CGUICursor* GetCursor() const { return m_cursor; }
    int32_t GetCursorPosition() const { return m_cursorPosition; }
    bool IsTentativePending() const { return m_tentative; }

    bool DoDraw() override;
    bool ReleaseFocus() override;
    // Run by SetFocus when the field takes the focus: shows the cursor of an editable field.
    void Invalidate() override;
    void SetWidth(int32_t width) override;
    void SetHeight(int32_t height) override;
    void SetInvisibleRecursively(bool own, bool children) override;
    virtual void SetCursorHeight(int32_t height);

    bool DoUserEvent(CGUIEvent& event) override { return HandleKey(event); }
    bool HandleKey(CGUIEvent& event);
    // Content, flags, colours and cursor position, then the composite part; the cursor is
    // child 0.
    void ReadFromStream() override;

protected:
    // Moves the cursor to the index (characters), clamped to the content, as the keys would.
    void SetCursorIndex(int32_t index);

private:
    void Construct(CGUIBehaviour* behaviour);
    // Places the cursor after the text before it.
    void Update();
    // Shown exactly when visible, editable and focused.
    void ShowCursorIfDue();
    int32_t ContentLength() const;

    CGUIText* m_content = nullptr; // owned
    bool m_editable = false;
    uint32_t m_normalColour = 0;
    uint32_t m_focusColour = 0;
    uint32_t m_pressedColour = 0;
    int32_t m_cursorPosition = 0;
    CGUICursor* m_cursor = nullptr; // child 0, owned as a child
    bool m_tentative = false;
};
