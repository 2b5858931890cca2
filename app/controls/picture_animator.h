#pragma once
// A sequence of pictures played on a thread of its own, drawn straight to the screen at a
// fixed frame time: the start animations (objects 378 and 380) and the wait animation (379).
// The interface loop never draws it.
//
// Threads: the interface thread starts, stops and destroys it; its animation thread advances
// and draws the frames. Frame state, the thread handle, the tree changes of a stop and every
// drawing go under the renderer's draw lock (eRGL_DrawLock), which the interface loop holds
// around each redraw, so the two never draw at once. A stop from the interface thread wakes
// the animation thread through the stop event and joins it, never with the draw lock held.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "appcore/ui_names.h"
#include "base/text_string.h"
#include "extcomp/gui/core/gui_object.h"

class CGUICommand;
class eRGL_Bitmap;

namespace plat {
class Event;
class Thread;
} // namespace plat

class CNavPictureAnimator : public CGUIObject {
public:
    static constexpr ui::ObjectId kFirstStartAnimation = ui::OBJ_START_ANIMATION_ROOT;
    static constexpr ui::ObjectId kWaitAnimation = ui::OBJ_BUSY_ANIMATION_ROOT;
    static constexpr ui::ObjectId kSecondStartAnimation = ui::OBJ_START_ANIMATION_END_ROOT;

    // The factory's form: mode 3, no frames, frame time 0.
    CNavPictureAnimator();
    // Invisible and passive; frameCount entries of no image. Takes the follow-up command.
    CNavPictureAnimator(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id,
                        uint32_t frameCount, int32_t mode, int32_t frameTime, bool showFirstFrame,
                        CGUICommand* followUp);
    ~CNavPictureAnimator() override;

    // Any class version but 1 is refused; so are a negative frame count and one the stream
    // does not hold.
    void ReadFromStream() override;

    // Does nothing while a thread is left, without frames or with frame time 0. A thread that
    // cannot be made leaves the animator stopped and hidden.
    void StartAnimation(bool restart);
    // Immediately: the current frame once more, then the thread is woken and joined and the
    // animator hidden. Otherwise the thread stops at the end of the current cycle.
    void StopAnimation(bool immediately);
    bool IsRunning() const { return m_running.load(); }
    bool IsRepeatingOrStopped() const { return m_mode != 0 || !IsRunning(); }

    // One step of the sequence (mode 0 once, 1 back and forth, 2 loop), then the frame drawn.
    void AdvanceFrame();
    // Nothing unless running.
    void DrawFrame();

    // Each stops a running animation first.
    void SetMode(int32_t mode);
    void SetFrameOffset(int32_t x, int32_t y);
    void SetBackgroundImage(int32_t imageId, const CTextString& file);
    // False for an index not below the frame count.
    bool SetFrame(uint32_t index, int32_t imageId, const CTextString& file);
    // Does not stop: the thread takes it at its next wait.
    void SetFrameTime(int32_t milliseconds);

    int32_t GetMode() const { return m_mode; }
    int32_t GetFrameTime() const { return m_frameTime; }
    int32_t GetFrameIndex() const { return m_frameIndex; }
    uint32_t GetFrameCount() const { return static_cast<uint32_t>(m_frames.size()); }
    int32_t GetFrame(uint32_t index) const { return index < m_frames.size() ? m_frames[index] : 0; }
    int32_t GetBackgroundImage() const { return m_backgroundImage; }
    int32_t GetFrameOffsetX() const { return m_frameOffsetX; }
    int32_t GetFrameOffsetY() const { return m_frameOffsetY; }
    bool IsShowFirstFrame() const { return m_showFirstFrame; }
    CGUICommand* GetFollowUp() const { return m_followUp; }
    bool HasThread() const;
    // Set while no animation thread is alive.
    bool IsFinished() const { return m_finished.load(); }
    // Once a thread was made for it. A start animation plays by the clock while the start
    // works, so on a slow start it may have ended before anyone looked.
    bool HasPlayed() const { return m_played.load(); }

    // Tests: how threads are made (null: the platform's); a maker that answers null stands
    // for a failed creation.
    using ThreadMaker = std::function<std::shared_ptr<plat::Thread>(std::function<uint32_t()>)>;
    static void SetThreadMaker(ThreadMaker maker);

protected:
    // The thread's wait between two frames; false when a stop woke it.
    virtual bool WaitForNextFrame(uint32_t milliseconds);
    plat::Event& StopEvent() { return *m_stop; }

private:
    uint32_t RunThread();
    void CaptureBackground();
    void HideAndInvalidateRoot();
    // Wakes and joins a thread that is left; never called on the animation thread itself.
    void JoinThread();
    void PostFollowUp();
    void CycleEnd();
    void DrawFrameLocked();

    int32_t m_mode = 3;
    std::unique_ptr<eRGL_Bitmap> m_captured; // the screen under the animator, without a background image
    int32_t m_backgroundImage = 0;
    CGUICommand* m_followUp = nullptr; // owned, through the command handler
    int32_t m_frameIndex = 0;          // draw lock
    std::vector<int32_t> m_frames;     // image ids; an entry 0 ends the sequence there
    bool m_backwards = false;          // draw lock
    bool m_showFirstFrame = false;
    std::atomic<bool> m_stopAtCycleEnd{true};
    std::shared_ptr<plat::Thread> m_thread;     // draw lock
    int32_t m_frameTime = 0;                    // ms; 0: cannot start
    std::atomic<uint32_t> m_threadFrameTime{1}; // ms, never 0
    int32_t m_frameOffsetX = 0;                 // 16.16
    int32_t m_frameOffsetY = 0;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_finished{true};
    std::atomic<bool> m_played{false};
    std::shared_ptr<plat::Event> m_stop; // manual reset, set by an immediate stop
};
