/*
 * Grows a popup from a start point to a final rectangle and shrinks it back, in 16.16 fixed point.
 * SetFinalSize derives the aspect and the movement per pixel of height, so both points must be set
 * before it. StartOpen and StartClose choose the direction and put the object on the GUI timer,
 * which drives DoAnimate. DoAnimate moves and resizes until a limit is reached and then hands over
 * to FinishOpening or FinishClosing, which leave the timer and write the exact end state. Pinned
 * children are moved against the popup, so that they stand still on the screen.
 */
#include "app/controls/animated_popup.h"

#include <algorithm>

#include "app/config_reader.h"
#include "app/controls/control_drawing.h"
#include "app/gui_scaled_factory.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_timer.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

constexpr int32_t kOne = 0x10000;

// Truncated 16.16 quotient with a 64-bit intermediate.
int32_t FixDiv(int32_t a, int32_t b)
{
    // The divisor must not be 0. Multiplying first keeps the fraction: 300 pixels over 200 pixels
    // gives 0x18000, which is 1.5.
    return static_cast<int32_t>((static_cast<int64_t>(a) * kOne) / b);
}

int32_t FixMul(int32_t a, int32_t b)
{
    return static_cast<int32_t>((static_cast<int64_t>(a) * b) / kOne);
}

CGUIException Report(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

bool AnimationsOn()
{
    // Without a properties object the animation counts as on. With integer property 2 at 0,
    // DoAnimate jumps to the end state on its first call.
    const CGUIProperties* properties = CGUIProperties::GetInstance();
    return !properties || properties->GetGlobalIntegerProperty(2) != 0;
}

void RequestImage(int32_t imageId)
{
    if (CGUIResourceManager* resources = CGUIResourceManager::GetInstance())
        resources->RequestImageResource(imageId);
}

void FreeImage(int32_t imageId)
{
    if (CGUIResourceManager* resources = CGUIResourceManager::GetInstance())
        resources->FreeImageResource(imageId);
}

} // namespace

CNavAnimatedPopup::CNavAnimatedPopup() = default;

CNavAnimatedPopup::CNavAnimatedPopup(int32_t startX, int32_t startY, int32_t targetX, int32_t targetY,
                                     int32_t openDuration, int32_t closeDuration, int32_t finalWidth,
                                     int32_t finalHeight, int32_t imageId, CGUICompositeObject* parent, int32_t id,
                                     bool pinChildren)
    : CGUICompositeObject(startX, startY, 0, 0, parent, id), m_imageId(imageId), m_closeDuration(closeDuration),
      m_openDuration(openDuration), m_pinChildren(pinChildren), m_targetX(targetX), m_targetY(targetY),
      m_startX(startX), m_startY(startY)
{
    // Stands outside the try block: if the request itself throws, there is nothing for the catch
    // block to give back.
    RequestImage(m_imageId);
    try {
        if (m_imageId != 0) {
            const int32_t width = CurrentGfxWrap ? CurrentGfxWrap->GetImgWidth(m_imageId) : 0;
            const int32_t height = CurrentGfxWrap ? CurrentGfxWrap->GetImgHeight(m_imageId) : 0;
            if (width == 0 || height == 0)
                throw Report("CNavAnimatedPopup: Defective Image! \n");
            // The image's size in whole pixels replaces the given one, so 320 by 200 becomes 320 *
            // 0x10000 and 200 * 0x10000. It is not scaled here, whereas ReadFromStream applies
            // ImageScaleX and ImageScaleY.
            finalWidth = width * kOne;
            finalHeight = height * kOne;
        }
        // Both the steps and the timer interval divide by the final size.
        SetFinalSize(finalWidth, finalHeight);
    } catch (...) {
        // The destructor does not run for a refused construction.
        FreeImage(m_imageId);
        throw;
    }
    SetInvisibleRecursively(true, true);
}

CNavAnimatedPopup::~CNavAnimatedPopup()
{
    FreeImage(m_imageId);
    // A popup destroyed halfway through a movement is still registered; without this the timer
    // would call DoAnimate on a dead object.
    if (CGUITimer* timer = CGUITimer::GetInstance())
        timer->RemoveTimedObject(this);
}

void CNavAnimatedPopup::SetFinalSize(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        throw Report("CNavAnimatedPopup: Defective final dimensions. Final width = " + CTextString(width / kOne) +
                     ", final height = " + CTextString(height / kOne) + ".\n");
    m_finalWidth = width;
    m_finalHeight = height;
    m_aspect = FixDiv(width, height);
    // Distance / width * width / height comes to distance / height. With a final size of 200 by
    // 100 and a target 100 pixels left of the start, -100 / 200 is -0.5, the aspect is 2.0 and the
    // step is -1.0: after 100 pixels of height the popup has moved the full 100 pixels.
    m_xStep = FixMul(FixDiv(m_targetX - m_startX, width), m_aspect);
    m_yStep = FixDiv(m_targetY - m_startY, height);
}

void CNavAnimatedPopup::SetImageId(int32_t imageId)
{
    if (imageId == m_imageId)
        return;
    // An id the resource manager refuses leaves the held one as it was.
    RequestImage(imageId);
    FreeImage(m_imageId);
    m_imageId = imageId;
    InvalidateArea();
}

void CNavAnimatedPopup::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    const int32_t version = in.ReadInt("ClassVersion");
    if (version > 1)
        throw Report("CNavAnimatedPopup::ReadFromStream:             Incompatible class version! Current version is "
                     "1, read version is " +
                     CTextString(version) + ".\n");
    const int32_t imageId = in.ReadInt("ImageID");
    // Held from here on, so that a later refusal gives it back through the destructor.
    SetImageId(imageId);
    m_closeDuration = in.ReadFixed("CloseDuration");
    m_openDuration = in.ReadFixed("OpenDuration");
    m_pinChildren = in.ReadBool("PinChildren") != 0;
    m_targetX = ScaleFixed(in.ReadFixed("TargetX"), ScaleX);
    m_targetY = ScaleFixed(in.ReadFixed("TargetY"), ScaleY);
    m_startX = ScaleFixed(in.ReadFixed("StartX"), ScaleX);
    m_startY = ScaleFixed(in.ReadFixed("StartY"), ScaleY);
    int32_t finalWidth = ScaleFixed(in.ReadFixed("FinalWidth"), ScaleX);
    int32_t finalHeight = ScaleFixed(in.ReadFixed("FinalHeight"), ScaleY);
    if (finalWidth <= 0 || finalHeight <= 0)
        SetFinalSize(finalWidth, finalHeight); // refuses it
    if (m_imageId != 0) {
        const int32_t width = CurrentGfxWrap ? CurrentGfxWrap->GetImgWidth(m_imageId) : 0;
        const int32_t height = CurrentGfxWrap ? CurrentGfxWrap->GetImgHeight(m_imageId) : 0;
        finalWidth = ScaleFixed(width * kOne, ImageScaleX);
        finalHeight = ScaleFixed(height * kOne, ImageScaleY);
        if (finalWidth <= 0 || finalHeight <= 0)
            throw Report("CNavAnimatedPopup: Defective image size!\n");
    }
    // Must follow the reading of both points, because the steps are computed from them.
    SetFinalSize(finalWidth, finalHeight);
    CGUICompositeObject::ReadFromStream();
}

void CNavAnimatedPopup::Register(int32_t duration)
{
    CGUITimer* timer = CGUITimer::GetInstance();
    if (!timer)
        return;
    // Whole milliseconds per pixel of height; a negative duration jumps like an empty one.
    const int64_t interval = (static_cast<int64_t>(FixDiv(duration, m_finalHeight))) >> 16;
    // Needs a final height above 0, as SetFinalSize leaves it. 300 ms over 200 pixels is 1.5 and
    // is cut to 1 ms per pixel; fewer milliseconds than pixels give an interval of 0.
    timer->AddTimedObject(static_cast<uint32_t>(std::max<int64_t>(interval, 0)), this);
}

void CNavAnimatedPopup::StartOpen()
{
    m_closed = false;
    m_direction = kOpening;
    SetInvisible(m_stayInvisible);
    if (!m_pinChildren) {
        SetChildrenInvisible(true);
    } else {
        const uint32_t count = GetNumberOfObjects();
        // Taken only while none are held: at a later opening an unfinished movement may still
        // displace the children, and RestoreChildren would then treat those places as the design.
        if (!m_savedX) {
            m_savedX.emplace();
            for (uint32_t i = 0; i < count; ++i)
                m_savedX->push_back(GetObjectByIndex(i)->GetX());
        }
        if (!m_savedY) {
            m_savedY.emplace();
            for (uint32_t i = 0; i < count; ++i)
                m_savedY->push_back(GetObjectByIndex(i)->GetY());
        }
        m_childrenShifted = false;
    }
    Register(m_openDuration);
}

void CNavAnimatedPopup::StartClose()
{
    m_direction = kClosing;
    if (!m_pinChildren)
        SetChildrenInvisible(true);
    Register(m_closeDuration);
}

void CNavAnimatedPopup::MoveChildren(int32_t dx, int32_t dy)
{
    for (auto it = m_children.GetFirst(); it.IsValid(); ++it) {
        CGUIObject* child = *it;
        child->Reposition(child->GetX() + dx, child->GetY() + dy, child->GetWidth(), child->GetHeight(), nullptr);
    }
}

void CNavAnimatedPopup::SetChildrenInvisible(bool invisible)
{
    for (auto it = m_children.GetFirst(); it.IsValid(); ++it)
        (*it)->SetInvisible(invisible);
}

void CNavAnimatedPopup::RestoreChildren()
{
    // Only the children that were there at the first opening have design positions.
    uint32_t index = 0;
    for (auto it = m_children.GetFirst(); it.IsValid(); ++it, ++index) {
        CGUIObject* child = *it;
        int32_t x = child->GetX();
        int32_t y = child->GetY();
        if (m_savedX && index < m_savedX->size())
            x = (*m_savedX)[index];
        if (m_savedY && index < m_savedY->size())
            y = (*m_savedY)[index];
        child->Reposition(x, y, child->GetWidth(), child->GetHeight(), nullptr);
    }
}

void CNavAnimatedPopup::DoAnimate(int32_t elapsed)
{
    const bool animations = AnimationsOn();
    // StartOpen clears the flag, so this runs on the first step of an opening. With a final size
    // of 200 by 100, the target at 0,0 and the start at 100,50, a child at 20,10 goes to -80,-40.
    // Added to the popup's 100,50 that is 20,10 again, its place in the open popup.
    if (m_pinChildren && !m_childrenShifted) {
        // With the start point at the centre of the final rectangle this puts the children
        // where they stand in the open popup.
        m_childrenShifted = true;
        MoveChildren(-(m_finalWidth / 2), -(m_finalHeight / 2));
    }
    // elapsed is a 16.16 count of intervals and is used directly as pixels of height. With
    // animations off, or less than one whole interval, no step is made and the code falls through
    // to the finishing method.
    const bool step = animations && elapsed >= kOne;
    if (m_direction == kClosing) {
        InvalidateArea();
        if (step) {
            const int32_t dx = FixMul(elapsed, m_xStep);
            const int32_t dy = FixMul(elapsed, m_yStep);
            m_x -= dx;
            m_y -= dy;
            if (m_pinChildren)
                MoveChildren(dx, dy);
            SetWidth(m_width - FixMul(elapsed, m_aspect));
            SetHeight(m_height - elapsed);
            if (m_width > 0 && m_height > 0) {
                InvalidateArea();
                return;
            }
        }
        FinishClosing();
        return;
    }
    if (m_direction == kOpening) {
        InvalidateArea();
        if (step) {
            // In the 200 by 100 example one interval gives dx -1.0 and dy -0.5, while the width
            // grows by 2 and the height by 1. The children go +1.0 and +0.5 to make up for it.
            const int32_t dx = FixMul(elapsed, m_xStep);
            const int32_t dy = FixMul(elapsed, m_yStep);
            m_x += dx;
            m_y += dy;
            if (m_pinChildren)
                MoveChildren(-dx, -dy);
            SetWidth(m_width + FixMul(elapsed, m_aspect));
            SetHeight(m_height + elapsed);
            // Whichever side reaches its final length first ends the movement. A truncated aspect
            // can leave the width slightly short by then; FinishOpening corrects it.
            if (m_width < m_finalWidth && m_height < m_finalHeight) {
                InvalidateArea();
                return;
            }
        }
        FinishOpening();
        return;
    }
    if (CGUITimer* timer = CGUITimer::GetInstance())
        timer->RemoveTimedObject(this);
}

void CNavAnimatedPopup::FinishClosing()
{
    if (CGUITimer* timer = CGUITimer::GetInstance())
        timer->RemoveTimedObject(this);
    m_x = m_startX;
    m_y = m_startY;
    if (m_pinChildren)
        RestoreChildren();
    SetWidth(0);
    SetHeight(0);
    SetInvisible(true);
    m_closed = true;
    InvalidateArea();
}

void CNavAnimatedPopup::FinishOpening()
{
    if (CGUITimer* timer = CGUITimer::GetInstance())
        timer->RemoveTimedObject(this);
    m_x = m_targetX;
    m_y = m_targetY;
    if (m_pinChildren)
        RestoreChildren();
    else
        SetChildrenInvisible(false);
    // IsAnimationDone tests the width for equality, so it needs exactly this value and not the sum
    // of the steps.
    SetWidth(m_finalWidth);
    SetHeight(m_finalHeight);
    FocusFirst();
    InvalidateArea();
}

bool CNavAnimatedPopup::DoDraw()
{
    BlitOverObject(m_imageId, *this);
    return true;
}
