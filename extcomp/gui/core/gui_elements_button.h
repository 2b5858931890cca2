#pragma once
// A text button whose face is assembled from small images: per state four corners at their
// own size, four edges stretched between them, and a centre that is a stretched image or a
// plain colour. Click, command and label are the button's.
#include <cstdint>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_button.h"

class CGUIElementsButton : public CGUIButton {
public:
    enum State { kNormal, kHighlighted, kPressed, kGrayedOut };
    static constexpr int kStates = 4;
    // Frame images of a state, in record order.
    enum Frame { kBottom, kTop, kLeft, kRight, kBottomLeft, kTopLeft, kTopRight, kBottomRight };
    static constexpr int kFrames = 8;

    // The factory's form.
    CGUIElementsButton();
    // Every image and colour 0.
    CGUIElementsButton(int32_t x, int32_t y, int32_t width, int32_t height, const CTextString& label,
                       CGUICompositeObject* parent, int32_t id, CGUICommand* command);
    ~CGUIElementsButton() override;

    void SetNormalImages(int32_t top, int32_t bottom, int32_t left, int32_t right, int32_t topLeft, int32_t topRight,
                         int32_t bottomLeft, int32_t bottomRight);
    void SetHighlightedImages(int32_t top, int32_t bottom, int32_t left, int32_t right, int32_t topLeft,
                              int32_t topRight, int32_t bottomLeft, int32_t bottomRight);
    void SetPressedImages(int32_t top, int32_t bottom, int32_t left, int32_t right, int32_t topLeft, int32_t topRight,
                          int32_t bottomLeft, int32_t bottomRight);
    void SetGrayedOutImages(int32_t top, int32_t bottom, int32_t left, int32_t right, int32_t topLeft, int32_t topRight,
                            int32_t bottomLeft, int32_t bottomRight);
    void SetNormalCenterImage(int32_t imageId) { SetCenterImage(kNormal, imageId); }
    void SetHighlightedCenterImage(int32_t imageId) { SetCenterImage(kHighlighted, imageId); }
    void SetPressedCenterImage(int32_t imageId) { SetCenterImage(kPressed, imageId); }
    void SetGrayedOutCenterImage(int32_t imageId) { SetCenterImage(kGrayedOut, imageId); }
    void SetNormalCenterColor(uint32_t colour) { m_centreColours[kNormal] = colour; }
    void SetHighlightedCenterColor(uint32_t colour) { m_centreColours[kHighlighted] = colour; }
    void SetPressedCenterColor(uint32_t colour) { m_centreColours[kPressed] = colour; }
    void SetGrayedOutCenterColor(uint32_t colour) { m_centreColours[kGrayedOut] = colour; }

    // Pressed, then highlighted or focused, then grayed out, then normal.
    State GetState();
    int32_t GetFrameImage(State state, Frame frame) const { return m_images[state * kFrames + frame]; }
    int32_t GetCenterImage(State state) const { return m_images[kStates * kFrames + state]; }

    bool DoDraw() override;
    // The 32 frame and 4 centre images, then the button part.
    void ReadFromStream() override;

private:
    void SetFrame(State state, int32_t top, int32_t bottom, int32_t left, int32_t right, int32_t topLeft,
                  int32_t topRight, int32_t bottomLeft, int32_t bottomRight);
    void SetCenterImage(State state, int32_t imageId);
    void DrawFace(State state);

    static constexpr int kImageCount = kStates * kFrames + kStates;
    // The four frames in state order, then the centre images.
    int32_t m_images[kImageCount] = {};
    uint32_t m_centreColours[kStates] = {};
};
