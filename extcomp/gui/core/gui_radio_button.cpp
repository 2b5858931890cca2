/*
 * Keeps radio buttons exclusive and draws them either from shapes or from images. A click sets the
 * button's own flag through SetChecked and then has the group clear its other buttons; SetChecked
 * itself does not touch the siblings, which lets UncheckOthers use it without recursion. The
 * checked flag lives in the button, and the group stores no selection of its own. The image
 * variant replaces the drawing and adds six image ids, while label, click and group handling stay
 * in the base class.
 */
#include "extcomp/gui/core/gui_radio_button.h"

#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image_ids.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// One pixel in 16.16 fixed point, the unit of the coordinates here.
constexpr int32_t kPixel = 1 << 16;

int32_t Property(int32_t id)
{
    // Colours come through here as well, so their entries must have the integer type: an entry
    // stored as a colour makes the getter throw. Without a table the result is 0.
    CGUIProperties* properties = CGUIProperties::GetInstance();
    return properties ? properties->GetGlobalIntegerProperty(id) : 0;
}

} // namespace

// --- CGUIRadioButtonGroup ---

CGUIRadioButtonGroup::CGUIRadioButtonGroup() = default;

CGUIRadioButtonGroup::CGUIRadioButtonGroup(int32_t x, int32_t y, int32_t width, int32_t height,
                                           CGUICompositeObject* parent, int32_t id)
    : CGUICompositeObject(x, y, width, height, parent, id)
{}

void CGUIRadioButtonGroup::AddObject(CGUIObject* object)
{
    CGUICompositeObject::AddObject(object);
}

void CGUIRadioButtonGroup::UncheckOthers(CGUIRadioButton* button)
{
    for (auto it = m_drawOrder.GetFirst(); it.IsValid(); ++it) {
        // A group may hold other children too; they have no checked state.
        auto* radio = dynamic_cast<CGUIRadioButton*>(*it);
        // A null argument leaves no button out, so every radio button child is unchecked.
        if (radio && radio != button)
            radio->SetChecked(false);
    }
    InvalidateArea();
}

void CGUIRadioButtonGroup::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CGUIRadioButtonGroup");
    CGUICompositeObject::ReadFromStream();
}

// --- CGUIRadioButton ---

CGUIRadioButton::CGUIRadioButton() = default;

CGUIRadioButton::CGUIRadioButton(int32_t x, int32_t y, int32_t width, int32_t height, const CTextString& label,
                                 CGUIRadioButtonGroup* group, int32_t id)
    : CGUIObject(x, y, width, height, nullptr, id)
{
    // The base is built without a parent so that the label exists before Construct hands the
    // button to the group.
    m_label = new CGUIText(this, label, 0, 0, true);
    Construct(group);
}

CGUIRadioButton::CGUIRadioButton(int32_t x, int32_t y, int32_t width, int32_t height, int32_t labelTextId,
                                 CGUIRadioButtonGroup* group, int32_t id)
    : CGUIObject(x, y, width, height, nullptr, id)
{
    m_label = new CGUIText(this, labelTextId, 0, 0, true);
    Construct(group);
}

void CGUIRadioButton::Construct(CGUIRadioButtonGroup* group)
{
    if (group)
        group->AddObject(this);
}

CGUIRadioButton::~CGUIRadioButton()
{
    delete m_label;
}

CGUIRadioButtonGroup* CGUIRadioButton::Group() const
{
    return dynamic_cast<CGUIRadioButtonGroup*>(m_parent);
}

void CGUIRadioButton::Reposition(int32_t x, int32_t y, int32_t width, int32_t height, bool checked,
                                 CGUIRadioButtonGroup* group)
{
    // The parent must be set first, since Group() below looks it up.
    CGUIObject::Reposition(x, y, width, height, group);
    SetChecked(checked);
    if (checked)
        if (CGUIRadioButtonGroup* holder = Group())
            holder->UncheckOthers(this);
}

void CGUIRadioButton::SetChecked(bool checked)
{
    // UncheckOthers calls this for each sibling; those already clear ask for no redraw of their
    // own.
    if (checked == m_checked)
        return;
    m_checked = checked;
    InvalidateArea();
}

bool CGUIRadioButton::DoClick(int32_t /*x*/, int32_t /*y*/)
{
    SetChecked(true);
    // A button outside a group has no others to uncheck.
    if (CGUIRadioButtonGroup* group = Group())
        group->UncheckOthers(this);
    return false;
}

void CGUIRadioButton::DrawLabel()
{
    if (m_label)
        m_label->Draw();
}

bool CGUIRadioButton::DoDraw()
{
    if (!CurrentGfxWrap)
        return true;
    CGfxWrap& gfx = *CurrentGfxWrap;
    const int32_t x = GetScreenOffsetX() + m_x;
    const int32_t y = GetScreenOffsetY() + m_y;
    const int32_t w = m_width;
    const int32_t h = m_height;
    // The body's colour: pressed wins over highlighted or focused.
    int32_t state = -26;
    if (IsPressed())
        state = -25;
    else if (IsHighlighted() || HasFocus())
        state = -24;
    gfx.SetForegroundColor(static_cast<uint32_t>(Property(state)));
    // The body is a bar with round ends. At 100 by 20 pixels the right circle spans 80 to 100, the
    // rectangle 10 to 90 and the left circle 0 to 20; the left one comes last to cover the
    // rectangle's end.
    gfx.FillEllipse(x + w - h, y, x + w, y + h, true);
    gfx.FillRect(x + h / 2, y, x + w - h / 2, y + h + kPixel);
    gfx.SetForegroundColor(static_cast<uint32_t>(Property(-26)));
    gfx.FillEllipse(x, y, x + h, y + h, true);
    gfx.SetForegroundColorRGB(23, 23, 23);
    // For a height of 20 pixels the dark disc spans 3 to 18 and the checked mark inside it 5 to
    // 16.
    gfx.FillEllipse(x + 3 * kPixel, y + 3 * kPixel, x + h - 2 * kPixel, y + h - 2 * kPixel, true);
    if (m_checked) {
        gfx.SetForegroundColor(static_cast<uint32_t>(Property(-24)));
        gfx.FillEllipse(x + 5 * kPixel, y + 5 * kPixel, x + h - 4 * kPixel, y + h - 4 * kPixel, true);
    }
    DrawLabel();
    return true;
}

void CGUIRadioButton::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CGUIRadioButton");
    if (CGUIText* label = CGUIFactory::Current().LoadText()) {
        // The loaded label replaces the old one and is owned from here; when LoadText returns
        // null, the present label stays.
        delete m_label;
        m_label = label;
        label->SetOwner(this);
    }
    m_checked = CurrentStreamReader->ReadBool("Checked") != 0;
    CGUIObject::ReadFromStream();
}

// --- CGUIImageRadioButton ---

CGUIImageRadioButton::CGUIImageRadioButton() = default;

CGUIImageRadioButton::CGUIImageRadioButton(int32_t x, int32_t y, int32_t width, int32_t height,
                                           const CTextString& label, CGUIRadioButtonGroup* group,
                                           const int32_t (&images)[kImages], int32_t id)
    : CGUIRadioButton(x, y, width, height, label, group, id)
{
    SetImages(images);
}

CGUIImageRadioButton::CGUIImageRadioButton(int32_t x, int32_t y, int32_t width, int32_t height, int32_t labelTextId,
                                           CGUIRadioButtonGroup* group, const int32_t (&images)[kImages], int32_t id)
    : CGUIRadioButton(x, y, width, height, labelTextId, group, id)
{
    SetImages(images);
}

CGUIImageRadioButton::CGUIImageRadioButton(int32_t x, int32_t y, int32_t width, int32_t height,
                                           const CTextString& label, CGUIRadioButtonGroup* group, int32_t id)
    : CGUIRadioButton(x, y, width, height, label, group, id)
{
    // In the order of the enum, which the property ids do not follow: unchecked pressed is -2,
    // highlighted -1 and normal -3.
    const int32_t defaults[kImages] = {Property(-4), Property(-5), Property(-6),
                                       Property(-2), Property(-1), Property(-3)};
    SetImages(defaults);
}

CGUIImageRadioButton::~CGUIImageRadioButton()
{
    // Pairs with ReplaceImageIds, through which SetImages and ReadFromStream change the ids.
    FreeImageIds(m_images, kImages);
}

void CGUIImageRadioButton::SetImages(const int32_t (&images)[kImages])
{
    ReplaceImageIds(m_images, images, kImages);
    InvalidateArea();
}

int32_t CGUIImageRadioButton::GetStateImage()
{
    // Relies on the enum keeping pressed, highlighted and normal together in that order: unchecked
    // with the focus gives 3 + 1, kUncheckedHighlighted.
    const int32_t base = m_checked ? kCheckedPressed : kUncheckedPressed;
    if (IsPressed())
        return m_images[base];
    if (IsHighlighted() || HasFocus())
        return m_images[base + 1];
    return m_images[base + 2];
}

bool CGUIImageRadioButton::DoDraw()
{
    if (CurrentGfxWrap) {
        try {
            // At its own size from the top-left corner.
            CurrentGfxWrap->DrawImage(GetStateImage(), GetScreenOffsetX() + m_x, GetScreenOffsetY() + m_y, m_width,
                                      m_height, false, 255);
        } catch (...) {
            // The exception that ReportError returns is dropped, so a bad image costs a report at
            // each drawing but the label is still drawn.
            CGUITrace::ReportError("ERROR: ", "CGUIImageRadioButton::DoDraw(): Problem with button images!\n");
        }
    }
    DrawLabel();
    return true;
}

void CGUIImageRadioButton::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CGUIImageRadioButton");
    static const char* const kTags[kImages] = {"CheckedPressed",   "CheckedHighlighted",   "CheckedNormal",
                                               "UncheckedPressed", "UncheckedHighlighted", "UncheckedNormal"};
    // Collected first, so that a read that throws leaves the present images in place.
    int32_t next[kImages];
    for (int i = 0; i < kImages; ++i)
        next[i] = CurrentStreamReader->ReadInt(kTags[i]);
    ReplaceImageIds(m_images, next, kImages);
    CGUIRadioButton::ReadFromStream();
}
