/*
 * Implements two toggling controls that differ in how they are drawn: one from rectangles and
 * lines, the other from image ids kept per state. In both, DoClick flips the state through
 * SetChecked, which asks for a redraw only on a real change. ReadFromStream sets the state
 * directly and leaves the common object fields to CGUIObject, whose part comes last in the stream.
 */
#include "extcomp/gui/core/gui_check_box.h"

#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image_ids.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

constexpr int32_t kActiveColour = -26;
constexpr int32_t kNormalColour = -24;

uint32_t Colour(int32_t property)
{
    CGUIProperties* properties = CGUIProperties::GetInstance();
    return properties ? static_cast<uint32_t>(properties->GetGlobalIntegerProperty(property)) : 0;
}

} // namespace

// --- CGUICheckBox ---

CGUICheckBox::CGUICheckBox() = default;

CGUICheckBox::CGUICheckBox(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                           CGUIBehaviour* behaviour, int32_t id)
    : CGUIObject(x, y, width, height, parent, id)
{
    if (behaviour)
        SetBehaviour(behaviour);
}

void CGUICheckBox::Reposition(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                              bool checked)
{
    // The five-argument overload of the base, visible here through the using declaration in the
    // class; without that, this six-argument overload would hide it.
    Reposition(x, y, width, height, parent);
    SetChecked(checked);
}

void CGUICheckBox::SetChecked(bool checked)
{
    if (checked == m_checked)
        return;
    m_checked = checked;
    InvalidateArea();
}

bool CGUICheckBox::DoClick(int32_t /*x*/, int32_t /*y*/)
{
    // Goes through the virtual getter and setter, so a derived class that overrides them also
    // governs clicks.
    SetChecked(!IsChecked());
    return false;
}

bool CGUICheckBox::DoDraw()
{
    if (!CurrentGfxWrap)
        return true;
    CGfxWrap& gfx = *CurrentGfxWrap;
    const int32_t x = GetScreenOffsetX() + m_x;
    const int32_t y = GetScreenOffsetY() + m_y;
    const int32_t w = m_width;
    const int32_t h = m_height;
    constexpr int32_t two = 2 << 16;
    const bool active = IsPressed() || IsHighlighted() || HasFocus();
    gfx.SetForegroundColor(Colour(active ? kActiveColour : kNormalColour));
    // For a 40 by 40 control the box covers x 0 to 30 and y 10 to 40, which leaves the top and
    // right free for the tick.
    gfx.FillRect(x, y + h / 4, x + w - w / 4, y + h);
    gfx.SetForegroundColorRGB(55, 55, 55);
    // Inset by two pixels on each side, so the first rectangle remains visible as a border.
    gfx.FillRect(x + two, y + h / 4 + two, x + w - w / 4 - two, y + h - two);
    if (m_checked) {
        // The line width belongs to the shared graphics object; the old value is kept and put back
        // after the tick, or later lines would come out thick.
        const int32_t previous = gfx.SetLineWidth(3 << 16);
        // Two strokes, moved down by the shift. At 40 by 40 they run from (2, 20) to about (13,
        // 33) and up to (40, 0).
        auto tick = [&](int32_t shift) {
            gfx.DrawLine(x + two, y + h / 2 + shift, x + w / 3, y + h - h / 6 + shift);
            gfx.DrawLine(x + w / 3, y + h - h / 6 + shift, x + w, y + shift);
        };
        gfx.SetForegroundColorRGB(100, 100, 100);
        // The grey copy lies two pixels lower and is drawn first, so the coloured tick covers it
        // where they overlap.
        tick(two);
        gfx.SetForegroundColor(Colour(kNormalColour));
        tick(0);
        gfx.SetLineWidth(previous);
    }
    return true;
}

void CGUICheckBox::ReadFromStream()
{
    // The version comes before the fields; a binary stream has no tags to find them by, so this
    // order must match the data.
    CGUIFactory::ReadClassVersion("CGUICheckBox");
    m_checked = CurrentStreamReader->ReadBool("Checked") != 0;
    CGUIObject::ReadFromStream();
}

// --- CGUIImageCheckBox ---

CGUIImageCheckBox::CGUIImageCheckBox() = default;

CGUIImageCheckBox::CGUIImageCheckBox(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                                     CGUIBehaviour* behaviour, int32_t id, bool checked)
    : CGUIObject(x, y, width, height, parent, id), m_checked(checked)
{
    if (behaviour)
        SetBehaviour(behaviour);
}

CGUIImageCheckBox::~CGUIImageCheckBox()
{
    // Covers both groups, five ids each.
    FreeImageIds(m_images, 2 * kStates);
}

void CGUIImageCheckBox::SetImages(int32_t checkedNormal, int32_t checkedPressed, int32_t checkedHighlighted,
                                  int32_t checkedGrayedOut, int32_t checkedFocused, int32_t uncheckedNormal,
                                  int32_t uncheckedPressed, int32_t uncheckedHighlighted, int32_t uncheckedGrayedOut,
                                  int32_t uncheckedFocused)
{
    // The order must follow the state enum: normal, pressed, highlighted, grayed out, focused,
    // with the checked group first. The stream uses another order.
    const int32_t next[2 * kStates] = {checkedNormal,      checkedPressed,  checkedHighlighted, checkedGrayedOut,
                                       checkedFocused,     uncheckedNormal, uncheckedPressed,   uncheckedHighlighted,
                                       uncheckedGrayedOut, uncheckedFocused};
    ReplaceImageIds(m_images, next, 2 * kStates);
    InvalidateArea();
}

int32_t CGUIImageCheckBox::GetStateImage()
{
    // The unchecked group starts at index 5, so an unchecked, pressed control uses index 6.
    const int32_t* group = m_images + (m_checked ? 0 : kStates);
    // The order of the tests is the precedence: a pressed control that also has the focus shows
    // its pressed image.
    if (IsPressed())
        return group[kPressed];
    if (IsHighlighted())
        return group[kHighlighted];
    if (IsGrayedOut())
        return group[kGrayedOut];
    if (HasFocus())
        return group[kFocused];
    return group[kNormal];
}

void CGUIImageCheckBox::SetChecked(bool checked)
{
    if (checked == m_checked)
        return;
    m_checked = checked;
    InvalidateArea();
}

bool CGUIImageCheckBox::DoClick(int32_t /*x*/, int32_t /*y*/)
{
    SetChecked(!IsChecked());
    return false;
}

bool CGUIImageCheckBox::DoDraw()
{
    if (!CurrentGfxWrap)
        return true;
    try {
        CurrentGfxWrap->DrawImage(GetStateImage(), GetScreenOffsetX() + m_x, GetScreenOffsetY() + m_y, m_width,
                                  m_height, true, 255);
    } catch (...) {
        // The report is not thrown on: a failed image leaves this control undrawn, and drawing of
        // the others can continue.
        CGUITrace::ReportError("ERROR: ", "CGUIImageCheckBox::DoDraw(): Problem with button images! Not set or "
                                          "standard image not loaded?\n");
    }
    return true;
}

void CGUIImageCheckBox::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CGUIImageCheckBox");
    CGUIStreamReader* reader = CurrentStreamReader;
    // Collected locally first, so the held ids stay as they are until the whole set and the state
    // have been read.
    int32_t next[2 * kStates];
    // Both groups are streamed normal, highlighted, pressed, grayed out, focused.
    static const char* const kTags[2][kStates] = {
        {"CheckedNormal", "CheckedHighlighted", "CheckedPressed", "CheckedGrayedOut", "CheckedFocused"},
        {"UncheckedNormal", "UncheckedHighlighted", "UncheckedPressed", "UncheckedGrayedOut", "UncheckedFocused"}};
    // Maps stream position to array index, since the stream has highlighted before pressed.
    // "UncheckedHighlighted" is group 1, position 1, and lands at 1 * 5 + 2 = 7.
    static const int kStreamOrder[kStates] = {kNormal, kHighlighted, kPressed, kGrayedOut, kFocused};
    for (int group = 0; group < 2; ++group)
        for (int i = 0; i < kStates; ++i)
            next[group * kStates + kStreamOrder[i]] = reader->ReadInt(kTags[group][i]);
    const bool checked = reader->ReadBool("Checked") != 0;
    ReplaceImageIds(m_images, next, 2 * kStates);
    m_checked = checked;
    CGUIObject::ReadFromStream();
}
