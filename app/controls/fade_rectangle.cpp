/*
 * Fades a dimming image in and out on timer calls, and swaps the live screen for a still copy once
 * the fade-in is complete. StartFadeIn and StartFadeOut only set the direction and register with
 * the timer; DoAnimate then moves the alpha and unregisters at either end. The last fade-in step
 * sets m_freeze, and the next DoDraw takes the copy and hides the siblings. The first fade-out
 * step undoes both before the alpha falls. If no copy can be made, the dimming image goes on being
 * drawn over the visible siblings.
 */
#include "app/controls/fade_rectangle.h"

#include <algorithm>
#include <memory>

#include "app/dynamic_images.h"
#include "extcomp/ergl/comps/ergl/code/ergl_lock.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/gui/core/gfx_wrap_ergl.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_timer.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// Without a properties object animations count as on; with them off, DoAnimate finishes a fade in
// one step.
bool AnimationsOn()
{
    const CGUIProperties* properties = CGUIProperties::GetInstance();
    return !properties || properties->GetGlobalIntegerProperty(2) != 0;
}

} // namespace

CNavFadeRectangle::CNavFadeRectangle()
{
    if (CGUIResourceManager* resources = CGUIResourceManager::GetInstance())
        resources->RequestImageResource(kDimmingImageId);
    m_focusable = false;
}

CNavFadeRectangle::CNavFadeRectangle(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                                     int32_t id, uint8_t maximumAlpha, int32_t fadeDuration)
    : CGUIObject(x, y, width, height, parent, id), m_maximumAlpha(maximumAlpha), m_fadeDuration(fadeDuration)
{
    if (CGUIResourceManager* resources = CGUIResourceManager::GetInstance())
        resources->RequestImageResource(kDimmingImageId);
    m_focusable = false;
    m_passive = true;
    m_invisible = true;
}

CNavFadeRectangle::~CNavFadeRectangle()
{
    if (CGUIResourceManager* resources = CGUIResourceManager::GetInstance())
        resources->FreeImageResource(kDimmingImageId);
    // The timer was given a pointer to this object, so it must be taken out before the object
    // goes.
    Unregister();
    ReleaseSnapshot();
    m_covered.clear();
}

void CNavFadeRectangle::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    const int32_t version = in.ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", "CNavFadeRectangle::ReadFromStream: Incompatible class version! "
                                                "Current version is 1, read version is " +
                                                    CTextString(version) + ".\n");
    // Only the low 8 bits count: a stream value of 300 gives 44. The base class's record follows
    // these two fields.
    m_maximumAlpha = static_cast<uint8_t>(in.ReadShort("MaxAlpha") & 0xFF);
    m_fadeDuration = in.ReadInt("FadeDuration");
    CGUIObject::ReadFromStream();
}

// The interval is the time for one alpha unit, rounded down: 1000 ms with a maximum of 150 gives 6
// ms, so about 900 ms in all. A duration shorter than the maximum, such as 100 ms for 200 units,
// gives 0 and a single step.
void CNavFadeRectangle::Register()
{
    CGUITimer* timer = CGUITimer::GetInstance();
    if (!timer)
        return;
    // The whole duration: its low 16 bits as a signed number turned the steps negative from
    // 32768 ms on. Without alpha steps (maximum 0) the fade is a single step.
    const uint32_t interval =
        m_maximumAlpha == 0 || m_fadeDuration <= 0 ? 0 : static_cast<uint32_t>(m_fadeDuration) / m_maximumAlpha;
    timer->AddTimedObject(interval, this);
}

void CNavFadeRectangle::Unregister()
{
    if (CGUITimer* timer = CGUITimer::GetInstance())
        timer->RemoveTimedObject(this);
}

void CNavFadeRectangle::StartFadeIn()
{
    if (m_fadingIn)
        return;
    m_alpha = 0;
    m_fadingIn = true;
    SetInvisible(false);
    Register();
}

// Starts from the maximum even when the fade-in had not reached it. A freeze stays in force until
// the next DoAnimate call, which brings the siblings back.
void CNavFadeRectangle::StartFadeOut()
{
    if (!m_fadingIn)
        return;
    m_fadingIn = false;
    m_alpha = m_maximumAlpha;
    Register();
}

// The siblings must be visible before the next draw, because the new snapshot copies the screen as
// it is then. Clearing m_snapshotTried lets that draw try again.
void CNavFadeRectangle::Refreeze()
{
    if (!m_freeze)
        return;
    ShowCoveredObjects();
    ReleaseSnapshot();
    m_snapshotTried = false;
    InvalidateArea();
}

void CNavFadeRectangle::Uncover(CGUIObject* object)
{
    m_covered.erase(std::remove(m_covered.begin(), m_covered.end(), object), m_covered.end());
}

// Keeps one earlier value only: from 500, setting 200 and then 50 leaves 200 for the restore. The
// interval is worked out in Register, so this call does not change a running fade's pace.
void CNavFadeRectangle::SetFadeDuration(int32_t milliseconds)
{
    if (milliseconds < 0)
        return;
    m_savedFadeDuration = m_fadeDuration;
    m_fadeDuration = milliseconds;
}

void CNavFadeRectangle::RestoreFadeDuration()
{
    if (m_savedFadeDuration > 0)
        m_fadeDuration = m_savedFadeDuration;
}

void CNavFadeRectangle::DoAnimate(int32_t elapsed)
{
    // Alpha units of this step; the timer passes -1.0 for an interval of 0.
    int32_t step = m_maximumAlpha;
    // The elapsed value counts timer intervals in 16.16, so 0x38000 (3.5) moves the alpha by 3. In
    // the other cases the step stays the whole maximum and this call ends the fade.
    if (elapsed >= 0 && AnimationsOn())
        step = std::min<int32_t>(elapsed >> 16, m_maximumAlpha);
    if (m_fadingIn) {
        // Tested before the sum is stored: with a maximum of 150 and a step of 10, 135 goes to
        // 145, and 145 goes straight to 150. The 8-bit alpha therefore cannot wrap.
        if (m_alpha < m_maximumAlpha - step) {
            m_alpha = static_cast<uint8_t>(m_alpha + step);
        } else {
            m_alpha = m_maximumAlpha;
            Unregister();
            m_freeze = true;
            m_snapshotTried = false;
        }
    } else {
        // The snapshot holds the full dimming and cannot show a falling alpha, so the siblings
        // must be back before the first weaker draw.
        if (m_freeze) {
            ShowCoveredObjects();
            ReleaseSnapshot();
            m_freeze = false;
        }
        if (m_alpha > step) {
            m_alpha = static_cast<uint8_t>(m_alpha - step);
        } else {
            m_alpha = 0;
            SetInvisible(true);
            Unregister();
        }
    }
    InvalidateArea();
}

void CNavFadeRectangle::DrawImage(int32_t imageId, uint8_t alpha)
{
    if (!CurrentGfxWrap)
        return;
    // Laid out full screen at 0,0: the source part and the destination are the same size, in
    // whole pixels. A scaled block's size has a fraction: a blit to it resamples the snapshot,
    // and the frozen screen then differs from the one it was taken of.
    const int32_t width = m_width >> 16, height = m_height >> 16;
    CurrentGfxWrap->BlitImage(imageId, 0, 0, width, height, 0, 0, width << 16, height << 16, alpha);
}

bool CNavFadeRectangle::DoDraw()
{
    if (!m_freeze) {
        DrawImage(kDimmingImageId, m_alpha);
    } else if (m_snapshotImageId != 0) {
        // Drawn opaque, since the dimming is already part of the copy.
        DrawImage(m_snapshotImageId, 255);
    } else {
        // The dimming goes on the screen first because TakeSnapshot copies the screen as it now
        // stands, siblings included.
        DrawImage(kDimmingImageId, m_alpha);
        if (!m_snapshotTried) {
            m_snapshotTried = true;
            // Without the snapshot the siblings must stay: nothing else would show them.
            if (TakeSnapshot())
                HideCoveredObjects();
        }
    }
    return true;
}

bool CNavFadeRectangle::TakeSnapshot()
{
    auto* wrapper = dynamic_cast<CGfxWrapeRGL*>(CurrentGfxWrap);
    eRGL_Screen* screen = wrapper ? wrapper->GetLibraryScreen() : nullptr;
    if (!screen)
        return false;
    // Checked first: a copy nobody can register would only be thrown away.
    if (GetDynamicImages()->AllocDynamicImageID() == 0)
        return false;
    auto holder = std::make_unique<CGfxImage>();
    {
        eRGL_DrawGuard draw(eRGL_DrawLock());
        eRGL_Bitmap* copy = screen->CreateBitmap(screen->format, screen->width, screen->height, false, nullptr);
        if (!copy)
            return false;
        copy->Lock();
        copy->Blit(screen, static_cast<int32_t>(screen->width), static_cast<int32_t>(screen->height), 0, 0, 0, 0, 0,
                   255);
        copy->Unlock(0, 0, 0, 0);
        holder->colour = copy;
    }
    const int32_t id = RegisterDynamicImage(holder.get());
    if (id == 0) {
        CGfxWrapeRGL::ReleaseImage(holder.get());
        return false;
    }
    holder.release(); // the wrapper's now
    m_snapshotImageId = id;
    return true;
}

void CNavFadeRectangle::ReleaseSnapshot()
{
    // An id of 0 means no snapshot, so a second call does nothing, as from the destructor after a
    // finished fade-out.
    if (m_snapshotImageId == 0)
        return;
    FreeDynamicImage(m_snapshotImageId);
    m_snapshotImageId = 0;
}

void CNavFadeRectangle::HideCoveredObjects()
{
    CGUICompositeObject* parent = GetParent();
    if (!parent)
        return;
    const int32_t own = parent->GetDrawIndexOfObject(this);
    for (int32_t index = 0; index < own; ++index) {
        CGUIObject* sibling = parent->GetObjectByDrawIndex(static_cast<uint32_t>(index));
        if (!sibling)
            break;
        // Siblings that were hidden already stay off the list, or the fade-out would reveal them.
        if (sibling->IsInvisible())
            continue;
        sibling->SetInvisible(true);
        m_covered.push_back(sibling);
    }
}

void CNavFadeRectangle::ShowCoveredObjects()
{
    if (CGUICompositeObject* parent = GetParent()) {
        // Walks the parent's present children instead of the list: with A and B covered and B
        // deleted since, A is shown and B's pointer is merely dropped by the clear below.
        for (uint32_t index = 0; index < parent->GetNumberOfObjects(); ++index) {
            CGUIObject* child = parent->GetObjectByIndex(index);
            if (!child)
                break;
            auto it = std::find(m_covered.begin(), m_covered.end(), child);
            if (it == m_covered.end())
                continue;
            child->SetInvisible(false);
            m_covered.erase(it);
        }
    }
    m_covered.clear();
}
