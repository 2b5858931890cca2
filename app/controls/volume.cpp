/*
 * Builds, draws and operates a vertical loudness bar: a stack of segments between a louder button
 * on top and a quieter button and mute toggle at the bottom. The children and images come either
 * from the long constructor or from the stream, and both ways fill the same child pointers and
 * image ids that clicks and drawing use later. A click on a button only posts a command and leaves
 * the shown level alone, while SetLevel, Increase and Decrease change the shown level and post
 * nothing. Four image ids are requested and released as a group, so those members must hold
 * exactly what was last requested, or 0.
 */
#include "app/controls/volume.h"

#include "app/config_reader.h"
#include "app/controls/control_drawing.h"
#include "app/controls/countdown.h"
#include "app/controls/generic_button.h"
#include "app/controls/generic_button_toggle.h"
#include "app/general_helper.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_image_ids.h"
#include "extcomp/gui/core/gui_scroll_bar.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/device/sound_device_cmds.h"

namespace {

constexpr ui::ObjectId kLouderId = ui::OBJ_VOLUME_LOUDER;
constexpr ui::ObjectId kQuieterId = ui::OBJ_VOLUME_QUIETER;
constexpr ui::ObjectId kMuteId = ui::OBJ_VOLUME_MUTE;
constexpr ui::ObjectId kCountdownId = ui::OBJ_VOLUME_COUNTDOWN;
constexpr ui::ObjectId kCloseButtonId = ui::OBJ_VOLUME_BAR_CLOSE;

// Whole pixels; 0 without a wrapper or for image 0.
int32_t ImgWidth(int32_t imageId)
{
    return CurrentGfxWrap && imageId ? CurrentGfxWrap->GetImgWidth(imageId) : 0;
}

int32_t ImgHeight(int32_t imageId)
{
    return CurrentGfxWrap && imageId ? CurrentGfxWrap->GetImgHeight(imageId) : 0;
}

// Multiplies in 64 bits and narrows afterwards. With a 16.16 factor the result is 16.16 too: 10
// pixels at factor 98304 (1.5) give 983040, which is 15.0.
int32_t Scale(int64_t pixels, int32_t factor)
{
    return static_cast<int32_t>(pixels * factor);
}

// Throws instead of returning null, so DoClick can use the reference without a check of its own.
CGUIObject& Root()
{
    CGUI* root = CGUI::GetInstance();
    if (!root)
        throw CGUITrace::ReportError("ERROR: ", "CNavVolume::DoClick: The application object does not exist.\n");
    return *root;
}

// Makes a button as large as its normal image, whole pixels shifted into 16.16. The caller keeps a
// plain pointer, and the button is tied to the bar through the parent argument.
CNavGenericButton* MakeButton(CGUICompositeObject* parent, int32_t id, const CNavVolume::ButtonImages& images)
{
    auto* button = new CNavGenericButton(0, 0, 0, 0, ImgWidth(images[0]) << 16, ImgHeight(images[0]) << 16, 0, 0,
                                         {.parent = parent, .id = id});
    // The stream's order is normal, focused, pressed, icon, pressed icon.
    button->CGUIImageButton::SetImages(images[0], images[2], 0, 0, images[1]);
    // The qualified call above reaches the base class's setter for the background images; this one
    // sets the icons through the button's own class. Swapping the two would mix up icons and
    // backgrounds.
    button->SetImages(images[3], images[4], 0, 0, 0);
    return button;
}

} // namespace

CNavVolume::CNavVolume() = default;

CNavVolume::CNavVolume(int32_t x, int32_t y, CGUICompositeObject* parent, int32_t id, int16_t steps,
                       int32_t backgroundImage, const ButtonImages& louder, const ButtonImages& quieter,
                       int32_t onImage, int32_t offImage, int32_t segmentGap, int16_t level, const ToggleImages& toggle)
    : CGUICompositeObject(x, y, 0, 0, parent, id), m_steps(steps), m_backgroundImage(backgroundImage),
      m_louderImages(louder), m_quieterImages(quieter), m_onImage(onImage), m_offImage(offImage),
      m_segmentGap(segmentGap), m_level(level)
{
    // Reads the ids from the members, so it has to come after the initialiser list has stored
    // them.
    RequestOwnImages();
    try {
        m_first = MakeButton(this, kLouderId, louder);
        m_second = MakeButton(this, kQuieterId, quieter);
        const int32_t offNormal = toggle.background[0];
        m_toggle = new CNavGenericButtonToggle(0, 0, 0, 0, ImgWidth(offNormal) << 16, ImgHeight(offNormal) << 16, this,
                                               kMuteId, nullptr);
        const auto& b = toggle.background;
        m_toggle->SetBackgroundImages(b[0], b[1], b[2], b[3], b[4], b[5], b[6]);
        const auto& i = toggle.icons;
        m_toggle->SetIconImages(i[0], i[1], i[2], i[3], i[4]);
    } catch (...) {
        // A constructor that throws never gets its own destructor run, so the images requested
        // above have to be released here before the exception goes on.
        FreeOwnImages();
        throw;
    }
    const int32_t louderHeight = ImgHeight(louder[0]);
    const int32_t quieterHeight = ImgHeight(quieter[0]);
    const int32_t toggleHeight = ImgHeight(toggle.background[0]);
    // Summed in 64 bits as whole pixels. With three 40-pixel images, 10 steps of 12 pixels and a
    // gap of 2 this is 120 + 120 + 18 + 7 = 265.
    const int64_t height = int64_t{louderHeight} + quieterHeight + toggleHeight + int64_t{steps} * ImgHeight(offImage) +
                           9 * int64_t{segmentGap} + 7;
    CGUICompositeObject::SetWidth(ImgWidth(louder[0]) << 16);
    CGUICompositeObject::SetHeight(static_cast<int32_t>(height << 16));
    // Louder on top; the quieter button and the mute toggle at the bottom, below the stack.
    m_toggle->Reposition(0, m_height - (toggleHeight << 16), m_toggle->GetWidth(), m_toggle->GetHeight(), nullptr);
    // Depends on the toggle having been placed just before, and that in turn on the height being
    // set. In the 265-pixel example the toggle starts at 225 and the quieter button at 225 - 42 =
    // 183.
    m_second->Reposition(0, m_toggle->GetY() - ((quieterHeight + segmentGap) << 16), m_second->GetWidth(),
                         m_second->GetHeight(), nullptr);
    SetPassiveRecursively(false, true);
    SetFocusable(false);
}

CNavVolume::~CNavVolume()
{
    FreeOwnImages();
}

void CNavVolume::RequestOwnImages()
{
    const int32_t ids[] = {m_backgroundImage, m_quieterImages[0], m_onImage, m_offImage};
    RequestImageIds(ids, 4);
}

// Must list the same four members as RequestOwnImages. It leaves the ids in place, so a caller
// that goes on using the object has to overwrite them before the next release.
void CNavVolume::FreeOwnImages() noexcept
{
    const int32_t ids[] = {m_backgroundImage, m_quieterImages[0], m_onImage, m_offImage};
    FreeImageIds(ids, 4);
}

// Both ends are valid: with 10 steps, 0 shows no lit segment and 10 lights them all. A rejected
// level causes no redraw either.
void CNavVolume::SetLevel(int16_t level)
{
    if (level < 0 || level > m_steps)
        return;
    m_level = level;
    Invalidate();
}

// Sets the toggle's flag directly and posts no command. Without a toggle, as after the default
// constructor, it does nothing.
void CNavVolume::SetMuteState(bool mute)
{
    if (m_toggle)
        m_toggle->m_on = mute;
}

// Moves only the displayed level; no volume command is sent. At the top nothing changes and
// nothing is redrawn, yet the call still reports the event as handled.
bool CNavVolume::Increase()
{
    if (m_level < m_steps) {
        ++m_level;
        Invalidate();
    }
    return true;
}

bool CNavVolume::Decrease()
{
    if (m_level > 0) {
        --m_level;
        Invalidate();
    }
    return true;
}

void CNavVolume::Post(CGUICommand* command)
{
    GetGeneralHelper().ExecuteCommand(command);
}

// The coordinates are ignored; the event handler's pressed object tells which child was hit. The
// countdown is looked up before the id is examined, so a missing one throws for every click, mute
// included. With no handler or no pressed object the id is 0 and the click is consumed without
// effect.
bool CNavVolume::DoClick(int32_t /*x*/, int32_t /*y*/)
{
    CGeneralHelper& helper = GetGeneralHelper();
    auto* countdown =
        static_cast<CNavCountdown*>(helper.GetAndCheckObjectByID(&Root(), kCountdownId, "Volume Count Down"));
    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    const CGUIObject* pressed = handler ? handler->GetPressedObject() : nullptr;
    const int32_t id = pressed ? pressed->GetID() : 0;
    if (id == kLouderId || id == kQuieterId) {
        // A bar without steps has no step size: its louder and quieter clicks do nothing.
        if (m_steps < 1)
            return true;
        // The share of 100 for one step, rounded down; the check above keeps the divisor from
        // being 0. With 8 steps it is 12, so a louder click at level 3 posts 12 * 4 = 48.
        const int32_t stepSize = ((100 << 16) / m_steps) >> 16;
        // Computed for the command only. m_level stays as it is until SetLevel brings the new
        // value.
        const int32_t level = id == kLouderId ? m_level + 1 : m_level - 1;
        countdown->Reset();
        countdown->StartOneSecondTimer();
        Post(new CSetVolumeCmd(stepSize * level));
    } else if (id == kMuteId) {
        Post(new CSetMuteCmd(m_toggle && m_toggle->m_on ? 1 : 0));
        // The mute click ends by clicking the close button in code, and unlike the other two it
        // does not restart the countdown.
        CGUIObject* close = helper.GetAndCheckObjectByID(&Root(), kCloseButtonId, "ButtonClosingVolumeBar");
        static_cast<CGUIEventReceiver*>(close)->DoClick(-1, -1);
    }
    return true;
}

// Draws the background first and the segments over it, from the lowest upwards. Image heights are
// whole pixels here, while m_height and a child's GetHeight are 16.16, so the pixel values go
// through Scale before they are combined with those.
bool CNavVolume::DoDraw()
{
    if (!CurrentGfxWrap)
        return true;
    const int32_t x = m_screenOffsetX + m_x;
    const int32_t y = m_screenOffsetY + m_y;
    const int32_t louderHeight = ImgHeight(m_louderImages[0]);
    BlitAtImageScale(m_backgroundImage, x, y + Scale(louderHeight, ImageScaleY));

    const int32_t onHeight = ImgHeight(m_onImage);
    const int32_t offHeight = ImgHeight(m_offImage);
    const int32_t toggleHeight = m_toggle ? ImgHeight(m_toggle->GetOffNormalImage()) : 0;
    const int32_t firstHeight = m_first ? m_first->GetHeight() : 0;
    // Centres the stack on the background (whole pixels).
    const int32_t centring = (m_steps * onHeight + (m_steps - 1) * m_segmentGap - ImgHeight(m_backgroundImage)) / 2;
    const int32_t segmentX = x + 6 * ScaleX;
    const int32_t bottom = y + m_height - firstHeight - Scale(m_segmentGap, ScaleY);
    for (int32_t i = 0; i < m_steps; ++i) {
        // Level 4 lights segments 0 to 3.
        const bool on = i < m_level;
        const int32_t height = on ? onHeight : offHeight;
        // Distance from the bottom line up to the segment's top edge. With a 40-pixel toggle,
        // height 12, gap 2 and centring -6, segment 2 gets 40 + 12 + 28 + 6 = 86.
        const int64_t up = int64_t{toggleHeight} + height + int64_t{i} * (height + m_segmentGap) - centring;
        BlitAtImageScale(on ? m_onImage : m_offImage, segmentX, bottom - Scale(up, ImageScaleY));
    }
    return true;
}

// The reads must stay in the stream's order. The version and step checks come before the old
// images are released, so a failure there leaves the held images untouched.
void CNavVolume::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    const int32_t version = in.ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", "CNavVolume::ReadFromStream: Incompatible class version! Current "
                                                "version is 1, read version is " +
                                                    CTextString(version) + ". \n");
    m_steps = static_cast<int16_t>(in.ReadShort("Steps"));
    if (m_steps < 1)
        ThrowControlStreamingError("CNavVolume::ReadFromStream: A volume bar needs at least one step.\n");
    FreeOwnImages();
    // Zeroed right after the release: if a later read throws, the destructor must not release the
    // old ids a second time.
    m_backgroundImage = m_quieterImages[0] = m_onImage = m_offImage = 0;
    const int32_t background = in.ReadInt("BackgroundImage");
    static const char* const kLouderTags[] = {"LouderNormal", "LouderFocused", "LouderPressed", "LouderIcon",
                                              "LouderIconPressed"};
    static const char* const kQuieterTags[] = {"QuieterNormal", "QuieterFocused", "QuieterPressed", "QuieterIcon",
                                               "QuieterIconPressed"};
    ButtonImages louder{};
    ButtonImages quieter{};
    for (size_t i = 0; i < louder.size(); ++i)
        louder[i] = in.ReadInt(kLouderTags[i]);
    for (size_t i = 0; i < quieter.size(); ++i)
        quieter[i] = in.ReadInt(kQuieterTags[i]);
    const int32_t on = in.ReadInt("OnImage");
    const int32_t off = in.ReadInt("OffImage");
    m_segmentGap = in.ReadInt("SegmentGap");
    m_level = static_cast<int16_t>(in.ReadShort("Level"));
    m_louderImages = louder;
    const int32_t held[] = {background, quieter[0], on, off};
    // The new ids are requested from a local array and stored in the members only afterwards, so
    // an exception from the request leaves the members at 0.
    RequestImageIds(held, 4);
    m_backgroundImage = background;
    m_quieterImages = quieter;
    m_onImage = on;
    m_offImage = off;
    CGUICompositeObject::ReadFromStream();
    // Clicks and drawing reach into all three without asking again.
    CGUIObject* first = GetObjectByIndex(0);
    CGUIObject* second = GetObjectByIndex(1);
    // The cast gives null both for a missing child and for one of another type, so one test covers
    // both cases. The members are set only once all three children have passed.
    auto* toggle = dynamic_cast<CNavGenericButtonToggle*>(GetObjectByIndex(2));
    if (!first || !second || !toggle)
        ThrowControlStreamingError("CNavVolume::ReadFromStream: Children 0 and 1 and the mute toggle as child 2 are "
                                   "needed.\n");
    m_first = first;
    m_second = second;
    m_toggle = toggle;
}
