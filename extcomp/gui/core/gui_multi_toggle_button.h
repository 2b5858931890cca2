#pragma once
// A composite that shows one child at a time and steps to the next on every click, wrapping
// from the last to the first. The shown child's index is the control's value.
#include <cstdint>

#include "extcomp/gui/core/gui_composite_object.h"

class CGUIMultiToggleButton : public CGUICompositeObject {
public:
    // The factory's form.
    CGUIMultiToggleButton();
    CGUIMultiToggleButton(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id);

    // The first child is shown, every later one hidden.
    void AddObject(CGUIObject* object) override;
    // The first child that is not invisible; reported and thrown when every child is.
    int32_t GetIndexOfVisibleChild();
    CGUIObject* GetVisibleChild();

    // Never consumed.
    bool DoClick(int32_t x, int32_t y) override;
    // The composite part.
    void ReadFromStream() override;

private:
    // -1 when every child is invisible.
    int32_t FindVisibleChild();
};
