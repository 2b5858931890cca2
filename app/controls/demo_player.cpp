#include "app/controls/demo_player.h"

#include <utility>

#include "app/builders.h"
#include "app/dynamic_images.h"
#include "app/device_key_source.h"
#include "appcore/post_command.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_timer.h"
#include "navmgmt/mapscreen/map_state_formatters.h"

namespace {

CNavDemoPlayer::FirstFrameSource& FrameSource()
{
    static CNavDemoPlayer::FirstFrameSource source;
    return source;
}

CNavDemoPlayer::SlideImages& SlideImageSource()
{
    static CNavDemoPlayer::SlideImages images;
    return images;
}

using appcore::Post;

} // namespace

DemoPlayerState& GetDemoPlayerState()
{
    static DemoPlayerState state;
    return state;
}

CNavDemoPlayer::CNavDemoPlayer(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                               int32_t id)
    : CGUIObject(x, y, width, height, parent, id)
{
    DemoPlayerState& state = GetDemoPlayerState();
    state.inactivityTimeSpan = 0;
    state.blocked = false;
    state.shown = false;
    SetInvisible(true);
    if (CGUIEventHandler* handler = CGUIEventHandler::GetInstance())
        handler->AddDeletionWatcher(this);
}

CNavDemoPlayer::~CNavDemoPlayer()
{
    DemoPlayerState& state = GetDemoPlayerState();
    if (state.current == this)
        state.current = nullptr;
    if (CGUITimer* timer = CGUITimer::GetInstance())
        timer->RemoveTimedObject(this);
    if (CGUIEventHandler* handler = CGUIEventHandler::GetInstance())
        handler->RemoveDeletionWatcher(this);
}

void CNavDemoPlayer::SetFirstFrameSource(FirstFrameSource source)
{
    FrameSource() = std::move(source);
}

void CNavDemoPlayer::SetSlideImages(SlideImages images)
{
    SlideImageSource() = std::move(images);
}

void CNavDemoPlayer::OnObjectDeleted(CGUIObject* object)
{
    // Stop must not hand the modal state or the focus to an object that is gone.
    if (object == m_savedModalDialog)
        m_savedModalDialog = nullptr;
    if (object == m_savedFocus)
        m_savedFocus = nullptr;
}

void CNavDemoPlayer::SetFrame(int32_t frameTime, int32_t imageId)
{
    const int32_t previous = m_imageId;
    m_imageId = imageId;
    m_frameTime = frameTime;
    if (imageId == previous)
        return;
    // A slide's picture was registered for the player (other ids are left alone).
    FreeDynamicImage(previous);
    if (CGUITimer* timer = CGUITimer::GetInstance()) {
        timer->RemoveTimedObject(this);
        timer->AddTimedObject(static_cast<uint32_t>(frameTime), this);
    }
    Invalidate();
}

void CNavDemoPlayer::SetSlide(int32_t frameTime, uintptr_t slide)
{
    const uintptr_t previous = m_slide;
    m_slide = slide;
    m_frameTime = frameTime;
    if (slide == previous)
        return;
    if (SlideImageSource()) {
        const int32_t image = SlideImageSource()(slide);
        if (image != m_imageId)
            FreeDynamicImage(m_imageId);
        m_imageId = image;
    }
    if (CGUITimer* timer = CGUITimer::GetInstance()) {
        timer->RemoveTimedObject(this);
        timer->AddTimedObject(static_cast<uint32_t>(frameTime), this);
    }
    Invalidate();
}

void CNavDemoPlayer::Start()
{
    DemoPlayerState& state = GetDemoPlayerState();
    if (state.shown)
        return;
    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    if (!handler)
        return;

    // Released so that the player, outside the dialog, gets the input.
    m_savedModalDialog = handler->GetModalDialog();
    if (m_savedModalDialog)
        handler->ReleaseModalDialog(m_savedModalDialog);

    if (!FrameSource())
        return;
    int32_t frameTime = 0;
    int32_t imageId = 0;
    // An empty sequence leaves both 0: the first draw then ends the demo.
    if (!FrameSource()(frameTime, imageId))
        frameTime = imageId = 0;
    SetFrame(frameTime, imageId);

    if (CGUICompositeObject* parent = GetParent()) {
        SetInvisible(false);
        parent->BringToFront(this);
    }
    m_savedFocus = handler->GetFocusedObject();
    handler->SetFocusedObject(this);
    state.shown = true;
}

void CNavDemoPlayer::Stop()
{
    DemoPlayerState& state = GetDemoPlayerState();
    if (!state.shown)
        return;
    SetInvisible(true);
    state.shown = false;
    FreeDynamicImage(m_imageId);
    m_imageId = 0;
    m_frameTime = 0;
    m_slide = 0;
    if (CGUITimer* timer = CGUITimer::GetInstance())
        timer->RemoveTimedObject(this);

    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    if (handler && m_savedModalDialog && handler->GetModalDialog() != m_savedModalDialog)
        handler->SetModalDialog(m_savedModalDialog);

    Post(new CStopDemoPlayerCmd());

    // The focus goes back only into the dialog that is modal again (or when none was).
    if (handler && m_savedFocus && handler->GetModalDialog() == m_savedModalDialog)
        handler->SetFocusedObject(m_savedFocus);
    m_savedModalDialog = nullptr;
    m_savedFocus = nullptr;
}

void CNavDemoPlayer::SetBlocked(bool blocked)
{
    if (blocked) {
        Stop();
    } else if (CDeviceKeySource* source = CDeviceKeySource::GetInstance()) {
        source->RestartInactivity();
    }
    GetDemoPlayerState().blocked = blocked;
}

bool CNavDemoPlayer::DoUserEvent(CGUIEvent& /*event*/)
{
    Stop();
    return true;
}

void CNavDemoPlayer::DoAnimate(int32_t /*elapsed*/)
{
    // The filler advances the sequence when the queue runs it.
    Post(GetAppBuilders().demoPlayerFillerCmd(kObjectId));
}

bool CNavDemoPlayer::DoDraw()
{
    if (m_imageId == 0) {
        Stop();
        return true;
    }
    CGUI* root = CGUI::GetInstance();
    if (!CurrentGfxWrap || !root)
        return true;
    CGfxWrap& gfx = *CurrentGfxWrap;
    // The whole screen, whatever the object's own rectangle.
    gfx.BlitImage(m_imageId, 0, 0, gfx.GetImgWidth(m_imageId), gfx.GetImgHeight(m_imageId), 0, 0, root->GetWidth(),
                  root->GetHeight(), 255);
    return true;
}

CNavDemoPlayer* GetModalOverlay(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                                int32_t id)
{
    DemoPlayerState& state = GetDemoPlayerState();
    if (state.current)
        return state.current;
    state.current = new CNavDemoPlayer(x, y, width, height, parent, id);
    Post(GetAppBuilders().demoPlayerInitialFillerCmd(CNavDemoPlayer::kObjectId));
    return state.current;
}
