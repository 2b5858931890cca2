/*
 * Shows which of two map tools is active and switches between them on a click. The toggle keeps no
 * state of its own: the choice is the map control's tool flag, which DoClick inverts and DoDraw
 * reads, so the two cannot disagree. Its images lie in one array, in runs that start at a named
 * index and continue by state; setters, stream reading and drawing all rely on that order.
 */
#include "app/mapscreen/tool_toggle.h"

#include "app/config_reader.h"
#include "app/controls/control_drawing.h"
#include "app/gui_scaled_factory.h"
#include "app/mapscreen/map.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_image_ids.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// Gives null when there is no GUI, no object with the map's id, or one of another type. The map is
// looked up on each use, so no pointer is kept that could outlive it.
CNavMap* FindMap()
{
    CGUI* root = CGUI::GetInstance();
    return root ? dynamic_cast<CNavMap*>(root->GetObjectByID(CNavMap::kObjectId)) : nullptr;
}

// Whole pixels times a 16.16 scale give a 16.16 length: 32 pixels at 1.5 (98304) make 3145728,
// which is 48 pixels.
int32_t ScaledImageSize(int32_t pixels, int32_t scale)
{
    return static_cast<int32_t>(static_cast<int64_t>(pixels) * scale);
}

} // namespace

CNavToolToggle::CNavToolToggle() = default;

CNavToolToggle::CNavToolToggle(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                               CGUIBehaviour* behaviour, int32_t id, int32_t firstIconX, int32_t firstIconY,
                               int32_t secondIconX, int32_t secondIconY)
    : CGUIObject(x, y, width, height, parent, id), m_firstIconX(firstIconX), m_firstIconY(firstIconY),
      m_secondIconX(secondIconX), m_secondIconY(secondIconY)
{
    SetBehaviour(behaviour);
}

CNavToolToggle::~CNavToolToggle()
{
    FreeImageIds(m_images.data(), m_images.size());
}

void CNavToolToggle::SetBackgroundImages(int32_t secondNormal, int32_t secondFocused, int32_t firstNormal,
                                         int32_t firstFocused)
{
    // The second tool comes first here, the reverse of the icons. The order must match the array,
    // where DoDraw finds the focused image one place after the normal one.
    const int32_t ids[] = {secondNormal, secondFocused, firstNormal, firstFocused};
    ReplaceImageIds(&m_images[kSecondBackground], ids, 4);
}

void CNavToolToggle::SetIconImages(int32_t firstNormal, int32_t firstGrayedOut, int32_t firstPressed,
                                   int32_t secondNormal, int32_t secondGrayedOut, int32_t secondPressed)
{
    // Three images per tool, in the order normal, grayed out, pressed; DoDraw adds 0, 1 or 2 to
    // the tool's first index.
    const int32_t ids[] = {firstNormal, firstGrayedOut, firstPressed, secondNormal, secondGrayedOut, secondPressed};
    ReplaceImageIds(&m_images[kFirstIcon], ids, 6);
}

bool CNavToolToggle::DoClick(int32_t /*x*/, int32_t /*y*/)
{
    CNavMap* map = FindMap();
    if (!map) {
        CGUITrace::ReportError("ERROR: ", "CNavToolToggle::DoClick: The map pointer is NULL.\n");
        return false;
    }
    // Only the flag changes here; the new look appears when the toggle is next drawn.
    map->SetToolFlag(!map->GetToolFlag());
    return true;
}

bool CNavToolToggle::DoDraw()
{
    try {
        const CNavMap* map = FindMap();
        // Tested before the graphics wrapper, so a missing map is reported even when there is
        // nothing to draw on. The handler below catches the throw.
        if (!map)
            throw CGUIException(CTextString("CNavToolToggle::DoDraw: No map control.\n"));
        if (!CurrentGfxWrap)
            return true;
        CGfxWrap& gfx = *CurrentGfxWrap;
        const bool firstTool = map->GetToolFlag();
        const bool pressed = IsPressed();
        const bool grayedOut = IsGrayedOut();
        // Pressed and grayed out rule the focus look out, so the focused background never appears
        // together with either of those icons.
        const bool focused = !pressed && !grayedOut && ShowsFocusLook(*this);

        const size_t background = firstTool ? kFirstBackground : kSecondBackground;
        BlitOverObject(m_images[background + (focused ? 1 : 0)], *this);

        const int32_t x = m_screenOffsetX + m_x;
        const int32_t y = m_screenOffsetY + m_y;
        const size_t active = firstTool ? kFirstIcon : kSecondIcon;
        // Pressed goes before grayed out when both hold.
        const size_t activeState = pressed ? 2 : (grayedOut ? 1 : 0);
        BlitAtImageScale(m_images[active + activeState], x + (firstTool ? m_firstIconX : m_secondIconX),
                         y + (firstTool ? m_firstIconY : m_secondIconY));

        // The inactive icon shows its normal image in the box of its grayed-out one.
        const size_t inactive = firstTool ? kSecondIcon : kFirstIcon;
        // The size comes from the grayed-out image although the normal one is drawn, so the normal
        // image is stretched if the two differ in size.
        const int32_t grayedImage = m_images[inactive + 1];
        gfx.DrawImage(m_images[inactive], x + (firstTool ? m_secondIconX : m_firstIconX),
                      y + (firstTool ? m_secondIconY : m_firstIconY),
                      ScaledImageSize(gfx.GetImgWidth(grayedImage), ImageScaleX),
                      ScaledImageSize(gfx.GetImgHeight(grayedImage), ImageScaleY), true, 255);
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CNavToolToggle::DoDraw: Maybe the map object is not found or problem with "
                                          "blitting images! Not set or standard image not loaded.\n");
    }
    return true;
}

void CNavToolToggle::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    const int32_t version = in.ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", "CNavToolToggle::ReadFromStream: Incompatible class version! Current "
                                                "version is 1, read version is " +
                                                    CTextString(version) + ".\n");
    // The order is that of the parameters of SetBackgroundImages and then SetIconImages, to which
    // the values are passed by position; moving a tag would put its image in another state's
    // place.
    static const char* const kImageTags[kImageCount] = {
        "SecondBackgroundNormal", "SecondBackgroundFocused", "FirstBackgroundNormal", "FirstBackgroundFocused",
        "FirstIconNormal",        "FirstIconGrayedOut",      "FirstIconPressed",      "SecondIconNormal",
        "SecondIconGrayedOut",    "SecondIconPressed"};
    // Ids and offsets are read into locals first, so a read that throws on the way leaves the
    // toggle's images and offsets as they were.
    std::array<int32_t, kImageCount> images{};
    for (size_t i = 0; i < kImageCount; ++i)
        images[i] = in.ReadInt(kImageTags[i]);
    const int32_t firstX = ScaleFixed(in.ReadFixed("FirstIconX"), ScaleX);
    const int32_t firstY = ScaleFixed(in.ReadFixed("FirstIconY"), ScaleY);
    const int32_t secondX = ScaleFixed(in.ReadFixed("SecondIconX"), ScaleX);
    const int32_t secondY = ScaleFixed(in.ReadFixed("SecondIconY"), ScaleY);
    SetBackgroundImages(images[0], images[1], images[2], images[3]);
    SetIconImages(images[4], images[5], images[6], images[7], images[8], images[9]);
    m_firstIconX = firstX;
    m_firstIconY = firstY;
    m_secondIconX = secondX;
    m_secondIconY = secondY;
    CGUIObject::ReadFromStream();
}
