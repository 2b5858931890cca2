#pragma once
// A button drawn from one image per visual state, with the plain button's label and command.
#include <cstdint>

#include "extcomp/gui/core/gui_button.h"

class CGUIImageButton : public CGUIButton {
public:
    // The factory's form: no images, no command, no label.
    CGUIImageButton();
    CGUIImageButton(int32_t x, int32_t y, int32_t width, int32_t height, int32_t textId, CGUICompositeObject* parent,
                    int32_t id, CGUICommand* command);
    CGUIImageButton(int32_t x, int32_t y, int32_t width, int32_t height, const CTextString& label,
                    CGUICompositeObject* parent, int32_t id, CGUICommand* command);
    ~CGUIImageButton() override;

    void SetImages(int32_t normal, int32_t pressed, int32_t highlighted, int32_t grayedOut, int32_t focused);
    // The image of the current state: pressed, highlighted, grayed out, focused, normal.
    int32_t GetStateImage();
    // The held image of each state, for controls that choose the state themselves.
    int32_t GetNormalImage() const { return m_images[kNormal]; }
    int32_t GetPressedImage() const { return m_images[kPressed]; }
    int32_t GetHighlightedImage() const { return m_images[kHighlighted]; }
    int32_t GetGrayedOutImage() const { return m_images[kGrayedOut]; }
    int32_t GetFocusedImage() const { return m_images[kFocused]; }

    bool DoDraw() override;
    // Normal, highlighted, pressed, grayed-out and focused image, then the button part.
    void ReadFromStream() override;

private:
    enum { kPressed, kHighlighted, kNormal, kGrayedOut, kFocused, kCount };
    int32_t m_images[kCount] = {};
};
