#pragma once
// A horizontal slider over an integer range: a track with a knob at the value's place, shown
// with a resolution of one per cent of the range. A click or a drag sets the value from the
// pointer's x; the step operations move it by the step.
#include <cstdint>

#include "extcomp/gui/core/gui_object.h"

class CGUISlider : public CGUIObject {
public:
    // The factory's form: the range comes from the record.
    CGUISlider();
    // The value is stored as given, unclamped.
    CGUISlider(int32_t x, int32_t y, int32_t width, int32_t height, int32_t value, int32_t minimum, int32_t maximum,
               CGUICompositeObject* parent, int32_t id);

    using CGUIObject::Reposition;
    // Value and range stored as given, unclamped.
    void Reposition(int32_t x, int32_t y, int32_t width, int32_t height, int32_t value, int32_t minimum,
                    int32_t maximum, CGUICompositeObject* parent);

    // Clamped to the range; returns what was stored.
    virtual int32_t SetValue(int32_t value);
    virtual int32_t ChangeValue(int32_t delta);
    int32_t GetValue() const { return m_value; }
    int32_t GetMinimum() const { return m_minimum; }
    int32_t GetMaximum() const { return m_maximum; }
    void SetStep(int32_t step) { m_step = step; }
    int32_t GetStep() const { return m_step; }
    int32_t GetInset() const { return m_inset; }

    // The knob's left edge from the slider's left edge, whole pixels, for a usable width.
    int32_t KnobOffset(int32_t usableWidth) const;

    bool DoDraw() override;
    bool DoClick(int32_t x, int32_t y) override;
    bool DoDrag(int32_t dx, int32_t dy, int32_t x, int32_t y) override;
    bool DoDecrease() override;
    bool DoIncrease() override;
    bool DoUserEvent(CGUIEvent& /*event*/) override { return false; }
    // Value, minimum and maximum, then the object part.
    void ReadFromStream() override;

protected:
    int32_t m_value = 0;
    int32_t m_minimum = 0;
    int32_t m_maximum = 0;
    int32_t m_step = 5;
    int32_t m_inset = 0;      // pixels: knob radius and track end distance from the edges
    int32_t m_knobBorder = 0; // pixels
};

// The same control drawn from a stretched track image and a knob image per state.
class CGUIImageSlider : public CGUISlider {
public:
    // The factory's form: no images.
    CGUIImageSlider();
    CGUIImageSlider(int32_t x, int32_t y, int32_t width, int32_t height, int32_t value, int32_t minimum,
                    int32_t maximum, CGUICompositeObject* parent, int32_t trackImage, int32_t knobImage,
                    int32_t highlightedKnobImage, int32_t pressedKnobImage, int32_t id);
    // The framework's own images.
    CGUIImageSlider(int32_t x, int32_t y, int32_t width, int32_t height, int32_t value, int32_t minimum,
                    int32_t maximum, CGUICompositeObject* parent, int32_t id);
    ~CGUIImageSlider() override;

    void SetImages(int32_t trackImage, int32_t knobImage, int32_t highlightedKnobImage, int32_t pressedKnobImage);
    int32_t GetKnobImage();
    int32_t GetKnobWidth() const { return m_knobWidth; }
    int32_t GetKnobHeight() const { return m_knobHeight; }
    int32_t GetTrackHeight() const { return m_trackHeight; }

    bool DoDraw() override;
    // The four image ids, then the slider part.
    void ReadFromStream() override;

private:
    void Measure();

    enum { kTrack, kKnob, kHighlightedKnob, kPressedKnob, kImages };
    int32_t m_images[kImages] = {};
    int32_t m_knobWidth = 0; // pixels, as the three below
    int32_t m_knobHeight = 0;
    int32_t m_trackHeight = 0;
};
