#pragma once
// A key input field for PIN entry: every entered character shows as "*", and the field
// chains to a previous and a next PIN field so that digits flow on into the next field and
// Delete in an empty field reaches the previous one. The content is handed only to the
// popup handlers that compare it with the stored PIN; it never goes to the trace.
// Interface thread only.
#include <cstdint>

#include "app/controls/key_input_field.h"

class CNavPinInputField : public CNavKeyInputField {
public:
    // The factory's form: leaves the input source's character filter alone.
    CNavPinInputField();
    // The key input field's arguments. Switches a keyboard that is set up (object 349) to
    // layout 4 with its button panel no longer grayed out, empties the field and turns the
    // character filter on.
    CNavPinInputField(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                      CGUIBehaviour* behaviour, uint32_t cellCount, int32_t cellSpacing, CGUICommand* fillerCommand,
                      int32_t backgroundImageId);
    // Turns the character filter off.
    ~CNavPinInputField() override;

    void SetTextID(int32_t textId);
    void SetText(const CTextString& text);
    void SetPreviousFieldId(int32_t id) { m_previousFieldId = id; }
    void SetNextFieldId(int32_t id) { m_nextFieldId = id; }
    void SetEmptyCursorX(int32_t x) { m_emptyCursorX = x; }
    void SetPinCursorHeight(int32_t height) { m_pinCursorHeight = height; }
    bool HasContent() const { return m_hasContent; }

    // The cursor height is the PIN field's own.
    void SetCursorHeight(int32_t /*height*/) override {}
    void SetTextStyle(bool singleLine, int32_t alignment) override;
    void PlaceCursor() override;
    bool DoDraw() override;
    // Delete in an empty field goes to the previous field; a key for a full field goes to
    // the next one, and a field that a key fills hands the focus on.
    bool DoUserEvent(CGUIEvent& event) override;
    // Version, cell height, cell count, cursor height, empty cursor x, previous and next
    // field ids, then the key input field's whole record.
    void ReadFromStream() override;

private:
    CNavPinInputField* FindField(int32_t id);
    bool IsFull();

    int32_t m_pinCursorHeight = 0;
    int32_t m_emptyCursorX = 0;
    int32_t m_previousFieldId = 0; // below the parent; 0 none
    int32_t m_nextFieldId = 0;
    bool m_hasContent = false;
};
