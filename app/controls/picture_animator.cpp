#include "app/controls/picture_animator.h"

#include <algorithm>
#include <mutex>

#include "app/config_reader.h"
#include "extcomp/ergl/comps/ergl/code/ergl_lock.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/gui/core/gfx_wrap_ergl.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image_ids.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/gui_scroll_bar.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"
#include "platform/sync.h"
#include "platform/thread.h"

namespace {

// The animators alive, so that the first start animation's thread finds the second one only
// while it exists: a destructor takes this lock before anything else.
std::mutex g_registryLock;
std::vector<CNavPictureAnimator*> g_registry; // g_registryLock

CNavPictureAnimator::ThreadMaker g_threadMaker; // tests only; set before any animation runs

// The animator whose thread this is, if any: a stop from there must not join itself.
thread_local CNavPictureAnimator* t_ownAnimator = nullptr;
// How deep this thread holds the draw lock through this file: a join with it held would
// wait for a thread that waits for the lock.
thread_local int t_drawDepth = 0;

class DrawLock {
public:
    DrawLock() : m_guard(eRGL_DrawLock()) { ++t_drawDepth; }
    ~DrawLock() { --t_drawDepth; }
    DrawLock(const DrawLock&) = delete;
    DrawLock& operator=(const DrawLock&) = delete;

private:
    eRGL_DrawGuard m_guard;
};

CGUIResourceManager* Resources()
{
    return CGUIResourceManager::GetInstance();
}

void Request(int32_t imageId)
{
    if (CGUIResourceManager* resources = Resources())
        resources->RequestImageResource(imageId);
}

// Only ids the table holds are ever kept (they are registered and requested before they
// are stored), and destructors call it: it never throws.
void Free(int32_t imageId) noexcept
{
    FreeImageIds(&imageId, 1);
}

// An empty file keeps the id's registered one.
void Register(int32_t imageId, const CTextString& file)
{
    if (imageId == 0 || file.GetLength() == 0)
        return;
    if (CGUIResourceManager* resources = Resources())
        resources->SetImageResource(file, imageId, 0);
}

void RemoveCommand(CGUICommand* command)
{
    if (!command)
        return;
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->RemoveCommand(command);
}

// A 16.16 offset times a 16.16 scale; one the screen cannot hold is a damaged record.
int32_t Scaled(int32_t value, int32_t scale, const char* tag)
{
    const int64_t scaled = static_cast<int64_t>(value) * scale >> 16;
    if (scaled <= -(int64_t{1} << 30) || scaled >= (int64_t{1} << 30))
        throw CGUITrace::ReportError("ERROR: ", CTextString("CNavPictureAnimator::ReadFromStream: Value of '") + tag +
                                                    "' out of range.\n");
    return static_cast<int32_t>(scaled);
}

eRGL_Screen* LibraryScreen()
{
    auto* wrapper = dynamic_cast<CGfxWrapeRGL*>(CurrentGfxWrap);
    return wrapper ? wrapper->GetLibraryScreen() : nullptr;
}

} // namespace

CNavPictureAnimator::CNavPictureAnimator() : m_stop(plat::Event::Create(true, false))
{
    std::lock_guard<std::mutex> lock(g_registryLock);
    g_registry.push_back(this);
}

CNavPictureAnimator::CNavPictureAnimator(int32_t x, int32_t y, int32_t width, int32_t height,
                                         CGUICompositeObject* parent, int32_t id, uint32_t frameCount, int32_t mode,
                                         int32_t frameTime, bool showFirstFrame, CGUICommand* followUp)
    : CGUIObject(x, y, width, height, parent, id), m_mode(mode), m_followUp(followUp), m_frames(frameCount, 0),
      m_showFirstFrame(showFirstFrame), m_frameTime(frameTime),
      m_threadFrameTime(frameTime > 0 ? static_cast<uint32_t>(frameTime) : 1u), m_stop(plat::Event::Create(true, false))
{
    SetInvisible(true);
    SetPassive(true);
    std::lock_guard<std::mutex> lock(g_registryLock);
    g_registry.push_back(this);
}

CNavPictureAnimator::~CNavPictureAnimator()
{
    {
        std::lock_guard<std::mutex> lock(g_registryLock);
        g_registry.erase(std::remove(g_registry.begin(), g_registry.end(), this), g_registry.end());
    }
    StopAnimation(true);
    // A thread that stopped itself may still be on its way out (the chain's wait).
    m_stop->Set();
    JoinThread();
    Free(m_backgroundImage);
    for (int32_t frame : m_frames)
        Free(frame);
    RemoveCommand(m_followUp);
    m_followUp = nullptr;
}

void CNavPictureAnimator::SetThreadMaker(ThreadMaker maker)
{
    g_threadMaker = std::move(maker);
}

bool CNavPictureAnimator::HasThread() const
{
    DrawLock lock;
    return m_thread != nullptr;
}

void CNavPictureAnimator::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    const int32_t version = in.ReadInt("ClassVersion");
    if (version != 1)
        throw CGUITrace::ReportError("ERROR: ", "CNavPictureAnimator::ReadFromStream: Incompatible class version! "
                                                "Current version is 1, read version is " +
                                                    CTextString(version) + ". \n");
    CGUIObject::ReadFromStream();
    m_mode = in.ReadInt("Mode");
    m_showFirstFrame = in.ReadBool("ShowFirstFrame") != 0;
    m_frameTime = in.ReadInt("FrameTime");
    m_threadFrameTime = m_frameTime > 0 ? static_cast<uint32_t>(m_frameTime) : 1u;
    m_running = false;
    m_finished = true;
    m_frameOffsetX = Scaled(in.ReadFixed("FrameOffsetX"), ScaleX, "FrameOffsetX");
    m_frameOffsetY = Scaled(in.ReadFixed("FrameOffsetY"), ScaleY, "FrameOffsetY");
    const int32_t count = in.ReadInt("FrameCount");
    if (count < 0)
        ThrowControlStreamingError("CNavPictureAnimator::ReadFromStream: A negative frame count.\n");
    const int32_t backgroundImage = in.ReadInt("BackgroundImageID");
    const CTextString background = in.ReadString("BackgroundImageFile");
    // Kept only once the table took it: an id outside it throws here, not later from the
    // destructor's free.
    Register(backgroundImage, background);
    Request(backgroundImage);
    Free(m_backgroundImage);
    m_backgroundImage = backgroundImage;
    for (int32_t frame : m_frames)
        Free(frame);
    m_frames.clear();
    // Grown one by one: a count the stream does not hold ends at the end of the data, not in
    // an allocation of its size.
    for (int32_t index = 0; index < count; ++index) {
        const int32_t id = in.ReadInt("FrameID");
        const CTextString file = in.ReadString("FrameFile");
        CGUIFactory::CheckEndOfData();
        Register(id, file);
        Request(id);
        m_frames.push_back(id);
        if (index == 0 && m_showFirstFrame) {
            // Drawn at the size the dialog will have once placed.
            const int32_t width = m_width, height = m_height;
            m_width = static_cast<int32_t>(static_cast<int64_t>(width) * ScaleX >> 16);
            m_height = static_cast<int32_t>(static_cast<int64_t>(height) * ScaleY >> 16);
            m_running = true;
            DrawFrame();
            m_running = false;
            m_width = width;
            m_height = height;
        }
    }
    CGUICommand* command = CGUIFactory::Current().LoadCommandFromStream();
    if (command != m_followUp) {
        RemoveCommand(m_followUp);
        m_followUp = command;
    }
}

void CNavPictureAnimator::CaptureBackground()
{
    m_captured.reset();
    eRGL_Screen* screen = LibraryScreen();
    const CNavRect rect = GetScreenRect();
    const int32_t width = (rect.x2 - rect.x1) >> 16, height = (rect.y2 - rect.y1) >> 16;
    if (!screen || width < 1 || height < 1)
        return;
    eRGL_Bitmap* copy = screen->CreateBitmap(screen->format, static_cast<uint32_t>(width),
                                             static_cast<uint32_t>(height), false, nullptr);
    if (!copy)
        return;
    copy->Lock();
    copy->Blit(screen, width, height, rect.x1 >> 16, rect.y1 >> 16, 0, 0, 0, 255);
    copy->Unlock(0, 0, 0, 0);
    m_captured.reset(copy);
}

void CNavPictureAnimator::StartAnimation(bool restart)
{
    m_stopAtCycleEnd = false;
    DrawLock lock;
    // Without frames there is nothing to draw: the sequence would index an empty array.
    if (m_thread || m_frameTime == 0 || m_frames.empty())
        return;
    if (restart)
        m_frameIndex = 0;
    if (m_backgroundImage == 0)
        CaptureBackground();
    SetInvisible(false);
    m_stop->Reset();
    // Set before the thread exists, so that one which ends at once still leaves it set.
    m_finished = false;
    m_running = true;
    std::function<uint32_t()> body = [this] { return RunThread(); };
    // The device raised the thread to the highest priority below time-critical; the
    // platform's threads have no priorities, and the draw lock keeps the frames in order.
    std::shared_ptr<plat::Thread> thread = g_threadMaker ? g_threadMaker(body) : plat::Thread::Start(body);
    if (!thread) {
        CGUITrace::ReportError("ERROR: ", "CNavPictureAnimator::StartAnimation(): could not create animator thread.\n");
        CGUITrace::ReportError("ERROR: ", "CNavPictureAnimator::StartAnimation(): An exception occures during "
                                          "thread creation.\n");
        // Running without a thread would keep the device keys' demo and the second start
        // animation waiting for an animation that does not play.
        m_running = false;
        m_finished = true;
        SetInvisible(true);
        return;
    }
    m_thread = std::move(thread);
    m_played = true;
}

uint32_t CNavPictureAnimator::RunThread()
{
    t_ownAnimator = this;
    AdvanceFrame();
    while (m_running) {
        if (!WaitForNextFrame(m_threadFrameTime))
            break;
        if (!m_running)
            break;
        AdvanceFrame();
    }
    if (GetID() == kFirstStartAnimation && !m_stop->IsSet()) {
        bool second = false;
        {
            std::lock_guard<std::mutex> registry(g_registryLock);
            second = std::any_of(g_registry.begin(), g_registry.end(),
                                 [](CNavPictureAnimator* a) { return a->GetID() == kSecondStartAnimation; });
        }
        // Looked up again after the wait: it may have been deleted meanwhile.
        if (second && WaitForNextFrame(m_threadFrameTime)) {
            std::lock_guard<std::mutex> registry(g_registryLock);
            for (CNavPictureAnimator* animator : g_registry) {
                if (animator == this || animator->GetID() != kSecondStartAnimation)
                    continue;
                animator->StartAnimation(true);
                break;
            }
        }
    }
    m_finished = true;
    return 0;
}

bool CNavPictureAnimator::WaitForNextFrame(uint32_t milliseconds)
{
    return plat::WaitForObject(m_stop.get(), milliseconds) == plat::kWaitTimeout;
}

void CNavPictureAnimator::PostFollowUp()
{
    if (!m_followUp)
        return;
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->AddCommand(m_followUp);
}

void CNavPictureAnimator::CycleEnd()
{
    if (m_stopAtCycleEnd)
        StopAnimation(true);
    PostFollowUp();
}

void CNavPictureAnimator::AdvanceFrame()
{
    DrawLock lock;
    const size_t count = m_frames.size();
    const int32_t i = m_frameIndex;
    // Compared in size_t: a count of 0 has no next frame (no wrap to the largest count).
    const bool next = i >= 0 && static_cast<size_t>(i) + 1 < count && m_frames[static_cast<size_t>(i) + 1] != 0;
    auto end = [this] {
        StopAnimation(true);
        PostFollowUp();
    };
    switch (m_mode) {
    case 0:
        if (next)
            m_frameIndex = i + 1;
        else
            end();
        break;
    case 1:
        if (!m_backwards) {
            if (next) {
                m_frameIndex = i + 1;
            } else if (i > 0) {
                m_backwards = true;
                m_frameIndex = i - 1;
                CycleEnd();
            } else {
                end();
            }
        } else if (i > 0) {
            m_frameIndex = i - 1;
        } else {
            m_backwards = false;
            m_frameIndex = 1;
            CycleEnd();
        }
        break;
    case 2:
        if (next) {
            m_frameIndex = i + 1;
        } else if (i > 0) {
            m_frameIndex = 0;
            CycleEnd();
        } else {
            end();
        }
        break;
    default:
        end();
        break;
    }
    DrawFrameLocked();
}

void CNavPictureAnimator::DrawFrame()
{
    DrawLock lock;
    DrawFrameLocked();
}

void CNavPictureAnimator::DrawFrameLocked()
{
    CGfxWrap* gfx = CurrentGfxWrap;
    if (!m_running || !gfx)
        return;
    const CNavRect rect = GetScreenRect();
    // The interface's own pending area is put back: only the animator's is shown here.
    const CNavRect pending = gfx->GetInvalidArea();
    gfx->SetInvalidArea(rect);
    CNavRect clip = rect;
    clip.Normalize();
    if ((clip.x2 - clip.x1) < 0x10000 || (clip.y2 - clip.y1) < 0x10000)
        clip = CNavRect();
    gfx->SetCliprect(clip);
    if (m_backgroundImage != 0) {
        gfx->DrawImage(m_backgroundImage, rect.x1, rect.y1, gfx->GetImgWidth(m_backgroundImage) * ImageScaleX,
                       gfx->GetImgHeight(m_backgroundImage) * ImageScaleY, true, 255);
    } else if (m_captured) {
        if (eRGL_Screen* screen = LibraryScreen())
            screen->Blit(m_captured.get(), static_cast<int32_t>(m_captured->width),
                         static_cast<int32_t>(m_captured->height), 0, 0, rect.x1 >> 16, rect.y1 >> 16, 0, 255);
    }
    const int32_t frame = m_frameIndex >= 0 && static_cast<size_t>(m_frameIndex) < m_frames.size()
                              ? m_frames[static_cast<size_t>(m_frameIndex)]
                              : 0;
    if (frame != 0)
        gfx->DrawImage(frame, rect.x1 + m_frameOffsetX, rect.y1 + m_frameOffsetY, gfx->GetImgWidth(frame) * ImageScaleX,
                       gfx->GetImgHeight(frame) * ImageScaleY, true, 255);
    gfx->RefreshScreen();
    gfx->ResetCliprect();
    if (pending.valid)
        gfx->SetInvalidArea(pending);
    else
        gfx->ResetInvalidArea();
}

void CNavPictureAnimator::HideAndInvalidateRoot()
{
    DrawLock lock;
    SetInvisible(true);
    if (CGUI* root = CGUI::GetInstance())
        if (CurrentGfxWrap)
            root->Invalidate();
}

void CNavPictureAnimator::JoinThread()
{
    if (t_ownAnimator == this || t_drawDepth > 0)
        return;
    std::shared_ptr<plat::Thread> thread;
    {
        DrawLock lock;
        thread = m_thread;
    }
    if (!thread)
        return;
    if (!thread->Join())
        CGUITrace::ReportError("ERROR: ", "CNavPictureAnimator::StopAnimation: Can not close the picture animation "
                                          "thread.\n");
    DrawLock lock;
    if (m_thread == thread)
        m_thread.reset();
}

void CNavPictureAnimator::StopAnimation(bool immediately)
{
    if (!m_running) {
        // The thread ended, or ends, by itself.
        JoinThread();
        return;
    }
    if (!immediately) {
        m_stopAtCycleEnd = true;
        return;
    }
    {
        DrawLock lock;
        DrawFrameLocked();
        m_stopAtCycleEnd = false;
        m_running = false;
    }
    // A stop from the thread itself ends its loop; one from elsewhere wakes it at once.
    if (t_ownAnimator != this)
        m_stop->Set();
    JoinThread();
    HideAndInvalidateRoot();
}

void CNavPictureAnimator::SetMode(int32_t mode)
{
    StopAnimation(true);
    m_mode = mode;
}

void CNavPictureAnimator::SetFrameOffset(int32_t x, int32_t y)
{
    StopAnimation(true);
    m_frameOffsetX = x;
    m_frameOffsetY = y;
}

void CNavPictureAnimator::SetBackgroundImage(int32_t imageId, const CTextString& file)
{
    StopAnimation(true);
    Register(imageId, file);
    Request(imageId);
    Free(m_backgroundImage);
    m_backgroundImage = imageId;
}

bool CNavPictureAnimator::SetFrame(uint32_t index, int32_t imageId, const CTextString& file)
{
    StopAnimation(true);
    if (index >= m_frames.size())
        return false;
    Register(imageId, file);
    Request(imageId);
    Free(m_frames[index]);
    m_frames[index] = imageId;
    return true;
}

void CNavPictureAnimator::SetFrameTime(int32_t milliseconds)
{
    m_frameTime = milliseconds;
    m_threadFrameTime = milliseconds > 0 ? static_cast<uint32_t>(milliseconds) : 1u;
}
