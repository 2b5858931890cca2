/*
 * Draws a traffic message row on top of the extended generic button. DoDraw lets the button paint
 * itself with its third image taken out, then paints the box, its text and that image, and finally
 * the icons from left to right. Icon ids are requested in AddIcon and freed in the destructor, and
 * the box text is owned through m_boxText, whether SetBoxText or the stream made it.
 */
#include "app/controls/tmc_entry_control.h"

#include "app/config_reader.h"
#include "app/controls/control_drawing.h"
#include "app/gui_scaled_factory.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image_ids.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// Streamed lengths are scaled by ScaleX here, whereas the constructor stores the same three values
// unscaled.
int32_t ReadX(const char* tag)
{
    return ScaleFixed(CurrentStreamReader->ReadFixed(tag), ScaleX);
}

// An image's pixel size times the image scale factors (16.16).
int32_t ScaledWidth(int32_t imageId)
{
    // A whole pixel count times a 16.16 factor is already 16.16, so no shift follows: 20 pixels at
    // a scale of 1.5 (98304) give 1966080, which is 30.0. CurrentGfxWrap must be set.
    return static_cast<int32_t>(int64_t{static_cast<int16_t>(CurrentGfxWrap->GetImgWidth(imageId))} * ImageScaleX);
}

int32_t ScaledHeight(int32_t imageId)
{
    return static_cast<int32_t>(int64_t{static_cast<int16_t>(CurrentGfxWrap->GetImgHeight(imageId))} * ImageScaleY);
}

} // namespace

CNavTMCEntryControl::CNavTMCEntryControl() = default;

CNavTMCEntryControl::CNavTMCEntryControl(int32_t x, int32_t y, int32_t iconX, int32_t iconY, int32_t thirdX,
                                         int32_t thirdY, int32_t width, int32_t height, const CTextString& label,
                                         const CTextString& secondLabel, CGUICompositeObject* parent, int32_t id,
                                         CGUICommand* command, bool shadow, int32_t iconGap, int32_t boxInset,
                                         int32_t lineWidth)
    : CNavGenericButtonExt(x, y, iconX, iconY, thirdX, thirdY, width, height, label, secondLabel,
                           {.parent = parent, .id = id, .command = command, .shadow = shadow}),
      m_iconGap(iconGap), m_boxInset(boxInset), m_lineWidth(lineWidth)
{}

CNavTMCEntryControl::~CNavTMCEntryControl()
{
    FreeImageIds(m_icons.data(), m_icons.size());
    delete m_boxText;
    m_boxText = nullptr;
    m_icons.clear();
}

void CNavTMCEntryControl::AddIcon(int32_t imageId)
{
    // Each call makes its own request, so an id added twice is also freed twice by the destructor.
    RequestImageIds(&imageId, 1);
    m_icons.push_back(imageId);
    InvalidateArea();
}

void CNavTMCEntryControl::SetOutlineColour(uint32_t colour)
{
    m_outlineColour = colour;
    // Reaches only a box text that exists now. SetBoxText does not apply the stored colour to a
    // text it creates, so set the colour after the text.
    if (m_boxText)
        m_boxText->SetColors(colour, colour, colour, colour);
    InvalidateArea();
}

// The returned text stays owned by the control, and a later ReadFromStream deletes it.
CGUIText* CNavTMCEntryControl::SetBoxText(const CTextString& text)
{
    if (!m_boxText)
        m_boxText = new CGUIText(this, text, 0, 0, true);
    else
        m_boxText->SetText(text);
    return m_boxText;
}

bool CNavTMCEntryControl::DoDraw()
{
    // The button draws without its third image, which the box shows over its fill; from then
    // on the whole third set is its normal image.
    const int32_t kept = GetThirdImages()[kNormal];
    // Held across the swap, so the image stays loaded while the set is empty.
    RequestImageIds(&kept, 1);
    SetImages(0, 0, 0, 0, 0);
    CNavGenericButtonExt::DoDraw();
    SetImages(kept, kept, kept, kept, kept);
    FreeImageIds(&kept, 1);
    // Checked only after the third images are back and the extra request is freed, so leaving here
    // keeps the button's state intact. The size helpers below need the wrapper.
    if (!CurrentGfxWrap)
        return true;
    CGfxWrap& gfx = *CurrentGfxWrap;
    const int32_t x = m_screenOffsetX + m_x;
    const int32_t y = m_screenOffsetY + m_y;
    const int32_t left = x + GetThirdImageOffsetX();
    const int32_t top = y + GetThirdImageOffsetY();
    const int32_t right = left + ScaledWidth(kept);
    const int32_t bottom = top + ScaledHeight(kept);
    if (m_boxText && m_boxText->GetText().GetLength() > 0) {
        // Without a third image the box has no room: its inset outline would be a dark nub at
        // the row's corner.
        if (right - left > 2 * m_boxInset && bottom - top > 2 * m_boxInset) {
            // The order matters: the fill comes first, then the outline, the text and the third
            // image, each painted over what came before.
            gfx.SetForegroundColor(m_boxColour);
            gfx.FillRect(left, top, right, bottom);
            gfx.SetForegroundColor(m_outlineColour);
            gfx.SetLineWidth(m_lineWidth);
            gfx.DrawRect(left + m_boxInset, top + m_boxInset, right - m_boxInset, bottom - m_boxInset);
        }
        m_boxText->Draw();
        BlitAtImageScale(kept, left, top);
    }
    // Icons start from the third image's right edge even when no box was drawn. With that edge at
    // 100, a gap of 4 and icons 16 wide, they land at 104 and 124; each is centred in the row's
    // height on its own.
    int32_t cursor = right;
    for (int32_t icon : m_icons) {
        cursor += m_iconGap;
        BlitAtImageScale(icon, cursor, y + (m_height - ScaledHeight(icon)) / 2);
        cursor += ScaledWidth(icon);
    }
    return true;
}

void CNavTMCEntryControl::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    const int32_t version = in.ReadInt("ClassVersion");
    // Lower version numbers are accepted and read with the same layout.
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", "CNavTMCEntryControl::ReadFromStream: Incompatible class version! "
                                                "Current version is 1, read version is " +
                                                    CTextString(version) + ".\n");
    m_iconGap = ReadX("IconGap");
    m_boxInset = ReadX("BoxInset");
    m_lineWidth = ReadX("LineWidth");
    // The new text is loaded before the old one is deleted, so an exception while loading leaves
    // m_boxText valid. The result may be null, which means no box text.
    CGUIText* text = CGUIFactory::Current().LoadText();
    delete m_boxText;
    m_boxText = text;
    if (m_boxText)
        m_boxText->SetOwner(this);
    CNavGenericButtonExt::ReadFromStream();
}
