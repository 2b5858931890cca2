#pragma once
// The vertical bar of a scrollable list: a track image with an up and a down arrow button.
// It has no thumb; the list grays out an arrow when nothing is hidden on that side, and
// interprets the clicks on the arrows itself.
#include <cstdint>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_composite_object.h"

class CGUIImage;
class CGUIImageButton;

class CGUIScrollBar : public CGUICompositeObject {
public:
    // Ids of the children, by which the list knows them.
    static constexpr int32_t kTrackID = -3;
    static constexpr int32_t kUpArrowID = -2;
    static constexpr int32_t kDownArrowID = -1;

    // The factory's form: no children until the stream supplies them.
    CGUIScrollBar();
    // Makes the track over the whole bar and two arrows of size 0.
    CGUIScrollBar(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id);

    // Both keep the arrows centred, the up arrow at the top and the down arrow at the bottom.
    void SetWidth(int32_t width) override;
    void SetHeight(int32_t height) override;

    // The bar takes the image's width, the track its size.
    void SetTrackImage(int32_t imageId);
    // Normal, pressed, highlighted, grayed out; the normal image is also the focused one.
    void SetUpButtonImages(int32_t normal, int32_t pressed, int32_t highlighted, int32_t grayedOut);
    void SetDownButtonImages(int32_t normal, int32_t pressed, int32_t highlighted, int32_t grayedOut);

    CGUIImage* GetTrack() const { return m_track; }
    CGUIImageButton* GetUpArrow() const { return m_upArrow; }
    CGUIImageButton* GetDownArrow() const { return m_downArrow; }

    // The composite part, whose first three children must be the track image, the up arrow
    // and the down arrow: anything else is a streaming error.
    void ReadFromStream() override;

private:
    void CentreArrow(CGUIImageButton* arrow);
    void PlaceUpArrow();
    void PlaceDownArrow();

    CGUIImage* m_track = nullptr;           // child 0
    CGUIImageButton* m_upArrow = nullptr;   // child 1
    CGUIImageButton* m_downArrow = nullptr; // child 2
};

// A streaming error of the current record, at the reader's line: what the record says makes
// no working control. The reason is reported first.
[[noreturn]] void ThrowControlStreamingError(const CTextString& reason);
