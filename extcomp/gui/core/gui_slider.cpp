#include "extcomp/gui/core/gui_slider.h"

#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image_ids.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

constexpr int32_t kPixel = 1 << 16;

int32_t Property(int32_t id)
{
    CGUIProperties* properties = CGUIProperties::GetInstance();
    return properties ? properties->GetGlobalIntegerProperty(id) : 0;
}

int32_t Clamp(int64_t value, int32_t low, int32_t high)
{
    if (value > high)
        return high;
    if (value < low)
        return low;
    return static_cast<int32_t>(value);
}

} // namespace

// --- CGUISlider ---

CGUISlider::CGUISlider() : m_inset(Property(-11)), m_knobBorder(Property(-12)) {}

CGUISlider::CGUISlider(int32_t x, int32_t y, int32_t width, int32_t height, int32_t value, int32_t minimum,
                       int32_t maximum, CGUICompositeObject* parent, int32_t id)
    : CGUIObject(x, y, width, height, parent, id), m_value(value), m_minimum(minimum), m_maximum(maximum),
      m_inset(Property(-11)), m_knobBorder(Property(-12))
{}

void CGUISlider::Reposition(int32_t x, int32_t y, int32_t width, int32_t height, int32_t value, int32_t minimum,
                            int32_t maximum, CGUICompositeObject* parent)
{
    CGUIObject::Reposition(x, y, width, height, parent);
    m_value = value;
    m_minimum = minimum;
    m_maximum = maximum;
}

int32_t CGUISlider::SetValue(int32_t value)
{
    m_value = value > m_maximum ? m_maximum : (value < m_minimum ? m_minimum : value);
    InvalidateArea();
    return m_value;
}

int32_t CGUISlider::ChangeValue(int32_t delta)
{
    // In 64 bits: a step from near the ends of the int range must not wrap around.
    return SetValue(Clamp(static_cast<int64_t>(m_value) + delta, m_minimum, m_maximum));
}

int32_t CGUISlider::KnobOffset(int32_t usableWidth) const
{
    // In 64 bits, and a range of one value sits at its start rather than dividing by zero.
    const int64_t range = static_cast<int64_t>(m_maximum) - m_minimum;
    if (range == 0)
        return 0;
    const int64_t percent = (static_cast<int64_t>(m_value) - m_minimum) * 100 / range;
    return static_cast<int32_t>(percent * usableWidth / 100);
}

bool CGUISlider::DoDraw()
{
    if (!CurrentGfxWrap)
        return true;
    CGfxWrap& gfx = *CurrentGfxWrap;
    const int32_t x = GetScreenOffsetX() + m_x;
    const int32_t y = GetScreenOffsetY() + m_y;
    const int32_t w = m_width;
    const int32_t cy = y + m_height / 2;
    const int32_t i = m_inset * kPixel;
    const int32_t b = m_knobBorder * kPixel;
    const int32_t offset = KnobOffset(m_width / kPixel - 2 * m_inset) * kPixel;
    gfx.SetForegroundColorRGB(47, 47, 47);
    gfx.DrawLine(x + i, cy, x + w - i, cy);
    gfx.DrawLine(x + i, cy - 5 * kPixel, x + i, cy + 5 * kPixel);
    gfx.DrawLine(x + w - i, cy - 5 * kPixel, x + w - i, cy + 5 * kPixel);
    gfx.FillEllipse(x + offset, cy - i, x + offset + 2 * i, cy + i, true);
    int32_t state = -26;
    if (IsPressed())
        state = -25;
    else if (IsHighlighted() || HasFocus())
        state = -24;
    gfx.SetForegroundColor(static_cast<uint32_t>(Property(state)));
    gfx.FillEllipse(x + offset + b, cy - i + b, x + offset + 2 * i - b, cy + i - b, true);
    return true;
}

bool CGUISlider::DoClick(int32_t x, int32_t /*y*/)
{
    const int32_t track = m_width / kPixel - 2 * m_inset;
    // A slider too narrow for a track has no place to map the pointer to.
    if (track <= 0)
        return true;
    const int32_t d = (x - GetScreenOffsetX() - m_x) / kPixel - m_inset;
    const double range = static_cast<double>(m_maximum) - m_minimum;
    const double v = static_cast<double>(m_minimum) + d * range / track;
    SetValue(Clamp(static_cast<int64_t>(v), m_minimum, m_maximum));
    return true;
}

bool CGUISlider::DoDrag(int32_t /*dx*/, int32_t /*dy*/, int32_t x, int32_t y)
{
    return DoClick(x, y);
}

bool CGUISlider::DoDecrease()
{
    ChangeValue(-m_step);
    return true;
}

bool CGUISlider::DoIncrease()
{
    ChangeValue(m_step);
    return true;
}

void CGUISlider::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CGUISlider");
    CGUIStreamReader* reader = CurrentStreamReader;
    m_value = reader->ReadInt("Value");
    m_minimum = reader->ReadInt("Minimum");
    m_maximum = reader->ReadInt("Maximum");
    CGUIObject::ReadFromStream();
}

// --- CGUIImageSlider ---

CGUIImageSlider::CGUIImageSlider() = default;

CGUIImageSlider::CGUIImageSlider(int32_t x, int32_t y, int32_t width, int32_t height, int32_t value, int32_t minimum,
                                 int32_t maximum, CGUICompositeObject* parent, int32_t trackImage, int32_t knobImage,
                                 int32_t highlightedKnobImage, int32_t pressedKnobImage, int32_t id)
    : CGUISlider(x, y, width, height, value, minimum, maximum, parent, id)
{
    SetImages(trackImage, knobImage, highlightedKnobImage, pressedKnobImage);
}

CGUIImageSlider::CGUIImageSlider(int32_t x, int32_t y, int32_t width, int32_t height, int32_t value, int32_t minimum,
                                 int32_t maximum, CGUICompositeObject* parent, int32_t id)
    : CGUIImageSlider(x, y, width, height, value, minimum, maximum, parent, -11, -10, -9, -8, id)
{}

CGUIImageSlider::~CGUIImageSlider()
{
    FreeImageIds(m_images, kImages);
}

void CGUIImageSlider::Measure()
{
    if (!CurrentGfxWrap)
        return;
    m_knobWidth = CurrentGfxWrap->GetImgWidth(m_images[kKnob]);
    m_knobHeight = CurrentGfxWrap->GetImgHeight(m_images[kKnob]);
    m_trackHeight = CurrentGfxWrap->GetImgHeight(m_images[kTrack]);
}

void CGUIImageSlider::SetImages(int32_t trackImage, int32_t knobImage, int32_t highlightedKnobImage,
                                int32_t pressedKnobImage)
{
    const int32_t next[kImages] = {trackImage, knobImage, highlightedKnobImage, pressedKnobImage};
    ReplaceImageIds(m_images, next, kImages);
    Measure();
    InvalidateArea();
}

int32_t CGUIImageSlider::GetKnobImage()
{
    if (IsPressed())
        return m_images[kPressedKnob];
    if (IsHighlighted() || HasFocus())
        return m_images[kHighlightedKnob];
    return m_images[kKnob];
}

bool CGUIImageSlider::DoDraw()
{
    if (!CurrentGfxWrap)
        return true;
    CGfxWrap& gfx = *CurrentGfxWrap;
    const int32_t x = GetScreenOffsetX() + m_x;
    const int32_t cy = GetScreenOffsetY() + m_y + m_height / 2;
    const int32_t offset = KnobOffset(m_width / kPixel - m_knobWidth) * kPixel;
    try {
        gfx.DrawImage(m_images[kTrack], x, cy - m_trackHeight * kPixel / 2, m_width, m_trackHeight * kPixel, true, 255);
        gfx.DrawImage(GetKnobImage(), x + offset, cy - m_knobHeight * kPixel / 2, m_knobWidth * kPixel,
                      m_knobHeight * kPixel, false, 255);
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CGUIImageSlider::DoDraw(): Problem with slider images!\n");
    }
    return true;
}

void CGUIImageSlider::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CGUIImageSlider");
    CGUIStreamReader* reader = CurrentStreamReader;
    int32_t next[kImages];
    next[kTrack] = reader->ReadInt("TrackImage");
    next[kKnob] = reader->ReadInt("KnobImage");
    next[kHighlightedKnob] = reader->ReadInt("HighlightedKnobImage");
    next[kPressedKnob] = reader->ReadInt("PressedKnobImage");
    ReplaceImageIds(m_images, next, kImages);
    Measure();
    CGUISlider::ReadFromStream();
}
