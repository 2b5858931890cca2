#include "app/controls/enlarge_menu.h"

#include <algorithm>

#include "app/config_reader.h"
#include "app/controls/control_drawing.h"
#include "app/gui_scaled_factory.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_timer.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

constexpr int32_t kOne = 0x10000;

bool AnimationsOn()
{
    const CGUIProperties* properties = CGUIProperties::GetInstance();
    return !properties || properties->GetGlobalIntegerProperty(2) != 0;
}

int64_t FixMul(int32_t a, int32_t b)
{
    return (static_cast<int64_t>(a) * b) / kOne;
}

} // namespace

CNavEnlargeMenu::CNavEnlargeMenu()
{
    CGUIObject::SetInvisible(true);
    CGUIObject::SetFocusable(false);
}

CNavEnlargeMenu::CNavEnlargeMenu(int32_t x, int32_t y, int32_t finalWidth, int32_t finalHeight, int32_t direction,
                                 int32_t speed, int32_t interval, int32_t imageId, CGUICompositeObject* parent,
                                 int32_t id)
    : CGUICompositeObject(x, y, 0, 0, parent, id), m_finalWidth(finalWidth), m_finalHeight(finalHeight),
      m_direction(direction), m_speed(speed), m_interval(interval)
{
    if (imageId == 0)
        throw CGUITrace::ReportError("ERROR: ",
                                     "CNavEnlargeMenu::CNavEnlargeMenu: DUMMY_IMAGE is given as background.\n");
    SetImage(imageId);
    if (direction == kLeft || direction == kRight)
        m_height = finalHeight;
    else
        m_width = finalWidth;
    SetInvisibleRecursively(true, true);
    CGUIObject::SetFocusable(false);
}

CNavEnlargeMenu::~CNavEnlargeMenu()
{
    SetImage(0);
    Unregister();
}

void CNavEnlargeMenu::SetImage(int32_t imageId)
{
    if (imageId == m_imageId)
        return;
    CGUIResourceManager* resources = CGUIResourceManager::GetInstance();
    if (resources && imageId != 0)
        resources->RequestImageResource(imageId);
    if (resources && m_imageId != 0)
        resources->FreeImageResource(m_imageId);
    m_imageId = imageId;
}

void CNavEnlargeMenu::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    const int32_t version = in.ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", "CNavEnlargeMenu::ReadFromStream: Incompatible class version! Current "
                                                "version is 1, read version is " +
                                                    CTextString(version) + ".\n");
    m_finalWidth = ScaleFixed(in.ReadFixed("FinalWidth"), ScaleX);
    m_finalHeight = ScaleFixed(in.ReadFixed("FinalHeight"), ScaleY);
    m_direction = in.ReadInt("Direction");
    m_speed = in.ReadFixed("Speed");
    m_interval = in.ReadInt("Interval");
    SetImage(in.ReadInt("ImageID"));
    CGUICompositeObject::ReadFromStream();
}

void CNavEnlargeMenu::Register()
{
    if (CGUITimer* timer = CGUITimer::GetInstance())
        timer->AddTimedObject(static_cast<uint32_t>(std::max(m_interval, 0)), this);
}

void CNavEnlargeMenu::Unregister()
{
    if (CGUITimer* timer = CGUITimer::GetInstance())
        timer->RemoveTimedObject(this);
}

void CNavEnlargeMenu::StartOpen()
{
    SetInvisibleRecursively(false, false);
    m_opening = true;
    m_closed = false;
    Register();
}

void CNavEnlargeMenu::StartClose()
{
    m_opening = false;
    m_open = false;
    Register();
}

void CNavEnlargeMenu::DoAnimate(int32_t elapsed)
{
    InvalidateArea();
    if (m_direction < kLeft || m_direction > kDown) {
        Unregister();
        InvalidateArea();
        return;
    }
    const bool horizontal = m_direction == kLeft || m_direction == kRight;
    const int32_t final = horizontal ? m_finalWidth : m_finalHeight;
    // Animations off or the timer's -1.0 end the animation in this step.
    // A step beyond the final size ends the animation as the final size does; clamped, so that
    // a long stall cannot overflow the extent.
    const int64_t wanted = AnimationsOn() && elapsed != -kOne ? FixMul(elapsed, m_speed) : final;
    const int32_t step = static_cast<int32_t>(std::min<int64_t>(wanted, std::max(final, 0)));
    // Directions 0 and 2 keep the far edge: the position moves against the size.
    const bool movesOrigin = m_direction == kLeft || m_direction == kUp;
    auto setSize = [&](int32_t size) {
        if (horizontal)
            SetWidth(size);
        else
            SetHeight(size);
    };
    auto moveBy = [&](int32_t delta) {
        if (!movesOrigin)
            return;
        if (horizontal)
            m_x += delta;
        else
            m_y += delta;
    };
    const int32_t before = m_extent;
    if (m_opening) {
        m_extent += step;
        if (m_extent >= final) {
            m_extent = final;
            moveBy(-(final - before));
            setSize(final);
            Unregister();
            m_open = true;
        } else {
            moveBy(-step);
            setSize(m_extent);
        }
    } else {
        m_extent -= step;
        if (m_extent <= 0) {
            m_extent = 0;
            moveBy(before);
            setSize(0);
            Unregister();
            m_closed = true;
            SetInvisibleRecursively(true, true);
        } else {
            moveBy(step);
            setSize(m_extent);
        }
    }
    InvalidateArea();
}

bool CNavEnlargeMenu::DoDraw()
{
    try {
        // At the menu's corner: with directions 0 and 2 the picture moves with the growing
        // edge, with 1 and 3 the clip rectangle uncovers it.
        BlitAtImageScale(m_imageId, GetScreenOffsetX() + m_x, GetScreenOffsetY() + m_y);
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CNavEnlargeMenu::DoDraw(): Problem with blitting menu background image.\n");
    }
    return true;
}
