#pragma once
// The bar of the application's scrollable list (and of the page view): a background image
// with an up and a down button. The bar itself only places its buttons; the list that owns it
// reads the clicks on them and grays them out. Positions and sizes are 16.16 pixels relative
// to the parent. Interface thread only.
#include <cstdint>

#include "extcomp/gui/core/gui_composite_object.h"

class CNavGenericButton;

class CNavScrollBar : public CGUICompositeObject {
public:
    // The factory's form: no buttons until the stream supplies them.
    CNavScrollBar();
    // Makes the up and then the down button (children 0 and 1), without images or size.
    CNavScrollBar(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent);
    // Gives the background image back.
    ~CNavScrollBar() override;

    CNavGenericButton* GetUpButton() const { return m_upButton; }
    CNavGenericButton* GetDownButton() const { return m_downButton; }
    int32_t GetButtonInset() const { return m_inset; }
    int32_t GetBackgroundImage() const { return m_backgroundImage; }

    // The up button at the inset from the top, the down button at the inset from the bottom.
    void SetButtonInset(int32_t inset);
    // Swaps the image. With resize the bar takes the image's pixel size (unscaled), each button
    // the size of its normal image, and both are centred across the bar at the inset.
    void SetBackgroundImage(int32_t imageId, bool resize);

    bool DoDraw() override;
    // Version, inset (unscaled), background image, then the composite part whose children 0
    // and 1 must be the up and the down button: anything else is a streaming error.
    void ReadFromStream() override;

private:
    CNavGenericButton* m_downButton = nullptr; // child 1
    CNavGenericButton* m_upButton = nullptr;   // child 0
    int32_t m_inset = 0;
    int32_t m_backgroundImage = 0;
};
