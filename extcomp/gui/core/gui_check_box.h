#pragma once
// Controls with a checked state that a click toggles. The click is left unconsumed after the
// toggle, so the dialog or a behaviour above can react to the change.
#include <cstdint>

#include "extcomp/gui/core/gui_object.h"

class CGUIBehaviour;

// Drawn from a box in the lower left three quarters and a tick up to the top right corner.
class CGUICheckBox : public CGUIObject {
public:
    // The factory's form.
    CGUICheckBox();
    // Unchecked.
    CGUICheckBox(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                 CGUIBehaviour* behaviour, int32_t id);

    using CGUIObject::Reposition;
    void Reposition(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, bool checked);

    // The same state changes nothing, not even a redraw.
    virtual void SetChecked(bool checked);
    virtual bool IsChecked() { return m_checked; }

    bool DoClick(int32_t x, int32_t y) override;
    bool DoDraw() override;
    // The state, then the object part.
    void ReadFromStream() override;

private:
    bool m_checked = false;
};

// Drawn from ten images: five states for each of checked and unchecked.
class CGUIImageCheckBox : public CGUIObject {
public:
    // The factory's form.
    CGUIImageCheckBox();
    // No images.
    CGUIImageCheckBox(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                      CGUIBehaviour* behaviour, int32_t id, bool checked);
    ~CGUIImageCheckBox() override;

    void SetImages(int32_t checkedNormal, int32_t checkedPressed, int32_t checkedHighlighted, int32_t checkedGrayedOut,
                   int32_t checkedFocused, int32_t uncheckedNormal, int32_t uncheckedPressed,
                   int32_t uncheckedHighlighted, int32_t uncheckedGrayedOut, int32_t uncheckedFocused);
    // The image of the current state within the group of the checked state.
    int32_t GetStateImage();

    virtual void SetChecked(bool checked);
    virtual bool IsChecked() { return m_checked; }

    bool DoClick(int32_t x, int32_t y) override;
    bool DoDraw() override;
    // Checked images (normal, highlighted, pressed, grayed out, focused), the unchecked ones
    // in the same order and the state, then the object part.
    void ReadFromStream() override;

private:
    enum { kNormal, kPressed, kHighlighted, kGrayedOut, kFocused, kStates };
    // Checked group first, then unchecked.
    int32_t m_images[2 * kStates] = {};
    bool m_checked = false;
};
