#pragma once
// A text over an optional background image. Never takes the focus.
#include <cstdint>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_object.h"

class CGUIBehaviour;
class CGUIText;

class CGUITextField : public CGUIObject {
public:
    // The factory's form: no label, no background.
    CGUITextField();
    CGUITextField(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                  const CTextString& label, CGUIBehaviour* behaviour, int32_t id, int32_t backgroundImageId);
    CGUITextField(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t textId,
                  CGUIBehaviour* behaviour, int32_t id, int32_t backgroundImageId);
    ~CGUITextField() override;

    // The label takes the field's new size.
    void Reposition(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent) override;
    // Text ids 0 to 858; others are reported and thrown, the label unchanged.
    void SetLabel(int32_t textId);
    void SetLabelText(const CTextString& text);
    CGUIText* GetLabel() const { return m_label; }
    void SetWidth(int32_t width);
    void SetHeight(int32_t height);
    // The same id changes nothing; 0 is none.
    void SetBackgroundImage(int32_t imageId);
    int32_t GetBackgroundImage() const { return m_backgroundImageId; }

    bool DoDraw() override;
    // Label and background image, then the object part.
    void ReadFromStream() override;

private:
    void Construct(CGUIBehaviour* behaviour, int32_t backgroundImageId);

    CGUIText* m_label = nullptr; // owned
    int32_t m_backgroundImageId = 0;
};
