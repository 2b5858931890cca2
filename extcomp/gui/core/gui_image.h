#pragma once
// One picture: stretched over the object's rectangle or centred in it at its own size. A
// passive control that never takes the focus.
#include <cstdint>

#include "extcomp/gui/core/gui_object.h"

class CGUIBehaviour;

class CGUIImage : public CGUIObject {
public:
    // The factory's form: no image, stretched.
    CGUIImage();
    CGUIImage(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
              CGUIBehaviour* behaviour, int32_t id, bool stretch);
    CGUIImage(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
              CGUIBehaviour* behaviour, int32_t id, int32_t imageId, bool stretch);
    // As large as the image.
    CGUIImage(int32_t x, int32_t y, CGUICompositeObject* parent, CGUIBehaviour* behaviour, int32_t id, int32_t imageId,
              bool stretch);
    ~CGUIImage() override;

    // The same id changes nothing; with takeSize the object gets the new image's size.
    void SetImage(int32_t imageId, bool takeSize);
    int32_t GetImage() const { return m_imageId; }
    void SetStretch(bool stretch) { m_stretch = stretch; }
    bool IsStretched() const { return m_stretch; }

    bool DoDraw() override;
    // Image id and stretch flag, then the object part.
    void ReadFromStream() override;

private:
    void TakeImageSize();

    int32_t m_imageId = 0;
    bool m_stretch = true;
};
