#pragma once
// The application's plain image button: the framework's image button with a class version of
// its own in the dialog stream. A streamed button holds each of its five state images twice,
// once through the image button part and once more here, and gives both back when destroyed.
// Interface thread only.
#include <cstdint>

#include "extcomp/gui/core/gui_image_button.h"

class CGUICommand;
class CGUICompositeObject;

class CNavImageButton : public CGUIImageButton {
public:
    // The factory's form: images 0.
    CNavImageButton();
    // No label, images 0.
    CNavImageButton(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id,
                    CGUICommand* command);
    CNavImageButton(const CNavImageButton&) = delete;
    CNavImageButton& operator=(const CNavImageButton&) = delete;
    ~CNavImageButton() override;

    // Version, then the image button part; then each image requested once more.
    void ReadFromStream() override;

private:
    // The second request of the streamed images: focused, grayed out, highlighted, pressed,
    // normal. Kept apart from the image button's own, so that images set later in code are
    // not given back twice.
    int32_t m_held[5] = {};
};
