#include "app/controls/roll_menu.h"

#include <algorithm>

#include "app/config_reader.h"
#include "app/controls/reposition_composite_object.h"
#include "app/gui_scaled_factory.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/gui_scroll_bar.h"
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

} // namespace

CNavRollMenu::CNavRollMenu() = default;

CNavRollMenu::CNavRollMenu(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id,
                           int32_t direction, int32_t duration, int32_t imageId, int32_t gap)
    : CGUICompositeObject(x, y, 0, 0, parent, id), m_direction(direction), m_duration(duration), m_closedX(x),
      m_closedY(y)
{
    SetImage(imageId);
    // The entries start where the closed menu hides them: behind the fixed edge.
    int32_t entriesX = 0;
    int32_t entriesY = 0;
    int32_t stacking = CNavRepositionCompositeObject::kLeftToRight;
    switch (direction) {
    case kRight:
        entriesX = -width;
        stacking = CNavRepositionCompositeObject::kRightToLeft;
        break;
    case kUp:
        stacking = CNavRepositionCompositeObject::kTopDown;
        break;
    case kDown:
        entriesY = -height;
        stacking = CNavRepositionCompositeObject::kBottomUp;
        break;
    default:
        break;
    }
    m_entries = new CNavRepositionCompositeObject(entriesX, entriesY, width, height, this, 0, stacking, gap);
    if (direction == kLeft || direction == kRight)
        m_height = height;
    else
        m_width = width;
    CGUIObject::SetInvisible(true);
    m_entries->SetInvisible(true);
    CGUIObject::SetFocusable(false);
    CGUIObject::SetPassive(true);
}

CNavRollMenu::~CNavRollMenu()
{
    SetImage(0);
    // Deleted with the other children by the composite.
    m_entries = nullptr;
    Unregister();
}

void CNavRollMenu::SetImage(int32_t imageId)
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

void CNavRollMenu::AddObject(CGUIObject* object)
{
    if (!object)
        throw CGUITrace::ReportError("ERROR: ", "CNavRollMenu::AddObject: Trying to add NULL pointer.\n");
    if (m_children.Contains(object))
        return;
    if (m_children.IsEmpty()) {
        CGUICompositeObject::AddObject(object);
        return;
    }
    // Ignored: an object that came through SetParent must not believe it is ours.
    if (object->GetParent() == this)
        object->SetParent(nullptr);
    if (m_reading)
        delete object;
}

void CNavRollMenu::SetPassiveRecursively(bool /*own*/, bool children)
{
    CGUICompositeObject::SetPassiveRecursively(true, children);
}

void CNavRollMenu::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    const int32_t version = in.ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", "CNavRollMenu::ReadFromStream: Incompatible class version! Current "
                                                "version is 1, read version is " +
                                                    CTextString(version) + ".\n");
    m_direction = in.ReadInt("Direction");
    m_duration = in.ReadInt("Duration");
    SetImage(in.ReadInt("ImageID"));
    m_reading = true;
    try {
        CGUICompositeObject::ReadFromStream();
    } catch (...) {
        m_reading = false;
        throw;
    }
    m_reading = false;
    // The animation and the re-layout work on the entries container alone.
    m_entries = dynamic_cast<CNavRepositionCompositeObject*>(GetObjectByIndex(0));
    if (!m_entries)
        ThrowControlStreamingError("CNavRollMenu::ReadFromStream: The first child must be the entries container "
                                   "(CNavRepositionCompositeObject).\n");
    m_entries->SetInvisible(true);
    m_closedX = ScaleFixed(m_x, ScaleX);
    m_closedY = ScaleFixed(m_y, ScaleY);
}

void CNavRollMenu::Register()
{
    CGUITimer* timer = CGUITimer::GetInstance();
    if (!timer || !m_entries)
        return;
    // Whole milliseconds per pixel of the entries' size; an empty or not yet laid out
    // container counts as one pixel, so the whole duration passes in one step.
    const int64_t size = m_direction == kLeft || m_direction == kRight ? m_entries->GetWidth() : m_entries->GetHeight();
    const int64_t interval = static_cast<int64_t>(std::max(m_duration, 0)) * kOne / std::max<int64_t>(size, kOne);
    timer->AddTimedObject(static_cast<uint32_t>(interval), this);
}

void CNavRollMenu::Unregister()
{
    if (CGUITimer* timer = CGUITimer::GetInstance())
        timer->RemoveTimedObject(this);
}

void CNavRollMenu::StartOpen()
{
    CGUIObject::SetInvisible(false);
    if (m_entries)
        m_entries->SetInvisible(false);
    m_opening = true;
    m_closed = false;
    Register();
}

void CNavRollMenu::StartClose()
{
    if (!m_entriesUsableWhileRolling)
        SetPassiveRecursively(true, true);
    m_opening = false;
    m_open = false;
    Register();
}

void CNavRollMenu::RepositionElements()
{
    if (!m_closed)
        throw CGUITrace::ReportError("ERROR: ", "CNavRollMenu::RepositionElements: By calling to reposition elements "
                                                "if the roll menu is not close is a program error.\n");
    if (m_entries)
        m_entries->RepositionElements();
}

void CNavRollMenu::FinishClosing()
{
    Unregister();
    m_closed = true;
    CGUIObject::SetInvisible(true);
    m_entries->SetInvisible(true);
}

void CNavRollMenu::DoAnimate(int32_t elapsed)
{
    if (!m_entries || m_direction < kLeft || m_direction > kDown) {
        Unregister();
        return;
    }
    InvalidateArea();
    const bool horizontal = m_direction == kLeft || m_direction == kRight;
    const int32_t full = horizontal ? m_entries->GetWidth() : m_entries->GetHeight();
    // One pixel per interval; animations off or the timer's -1.0 end the roll in this step.
    // Clamped to the whole size, which already ends the roll, so that the extent cannot overflow.
    const int32_t step = AnimationsOn() && elapsed != -kOne ? std::min(elapsed, std::max(full, 0)) : full;
    // Directions 0 and 2 move the menu's near edge; 1 and 3 slide the entries inside it.
    const bool movesMenu = m_direction == kLeft || m_direction == kUp;
    auto setSize = [&](int32_t size) {
        if (horizontal)
            SetWidth(size);
        else
            SetHeight(size);
    };
    auto moveMenu = [&](int32_t position) {
        if (horizontal)
            m_x = position;
        else
            m_y = position;
    };
    const int32_t menuPosition = horizontal ? m_x : m_y;
    const int32_t closedPosition = horizontal ? m_closedX : m_closedY;
    auto moveEntries = [&](int32_t position) {
        CGUIObject& e = *m_entries;
        if (horizontal)
            e.Reposition(position, e.GetY(), e.GetWidth(), e.GetHeight(), nullptr);
        else
            e.Reposition(e.GetX(), position, e.GetWidth(), e.GetHeight(), nullptr);
    };
    const int32_t entriesPosition = horizontal ? m_entries->GetX() : m_entries->GetY();

    if (m_opening) {
        m_extent += step;
        if (m_extent >= full) {
            m_extent = full;
            setSize(m_extent);
            if (movesMenu)
                moveMenu(closedPosition - m_extent);
            else
                moveEntries(0);
            Unregister();
            m_open = true;
        } else {
            setSize(m_extent);
            if (movesMenu)
                moveMenu(menuPosition - step);
            else
                moveEntries(entriesPosition + step);
        }
    } else {
        m_extent -= step;
        if (m_extent <= 0) {
            m_extent = 0;
            setSize(0);
            if (movesMenu)
                moveMenu(closedPosition);
            else
                moveEntries(-full);
            FinishClosing();
        } else {
            setSize(m_extent);
            if (movesMenu)
                moveMenu(menuPosition + step);
            else
                moveEntries(entriesPosition - step);
        }
    }
    InvalidateArea();
}

bool CNavRollMenu::DoDraw()
{
    if (m_imageId == 0 || !CurrentGfxWrap)
        return true;
    try {
        CGfxWrap& gfx = *CurrentGfxWrap;
        // Pixels times a 16.16 factor is already the 16.16 size.
        const int32_t width = static_cast<int32_t>(static_cast<int64_t>(gfx.GetImgWidth(m_imageId)) * ImageScaleX);
        const int32_t height = static_cast<int32_t>(static_cast<int64_t>(gfx.GetImgHeight(m_imageId)) * ImageScaleY);
        int32_t x = GetScreenOffsetX() + m_x;
        int32_t y = GetScreenOffsetY() + m_y;
        // The picture travels with the entries: against the moving edge.
        if (m_direction == kRight)
            x += m_width - width;
        if (m_direction == kDown)
            y += m_height - height;
        gfx.DrawImage(m_imageId, x, y, width, height, true, 255);
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CNavRollMenu::DoDraw: Problem with blitting menu background image.\n");
    }
    return true;
}
