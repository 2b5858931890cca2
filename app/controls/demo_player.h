#pragma once
// The full-screen player of the demo sequence, shown after the device has been left alone:
// every dialog carries one as object 588, invisible until a demo starts. It plays the frames
// the demo-player fillers hand it and the first input event ends it. Interface thread only.
#include <cstdint>
#include <functional>

#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_object.h"

class CGUICompositeObject;
class CGUIEvent;

class CNavDemoPlayer : public CGUIObject, private IObjectDeletionWatcher {
public:
    static constexpr ui::ObjectId kObjectId = ui::OBJ_DEMO_PLAYER;

    // Geometry 16.16. Resets the process-wide demo state and starts invisible.
    CNavDemoPlayer(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id);
    // Clears the current demo player, so that the next GetModalOverlay builds a new one.
    ~CNavDemoPlayer() override;

    bool DoDraw() override;
    void DoAnimate(int32_t elapsed) override;
    // Every event offered ends the demo and is consumed, shown or not.
    bool DoUserEvent(CGUIEvent& event) override;

    void Start();
    void Stop();
    // True stops the demo and keeps the key source from starting it; false restarts the
    // inactivity interval.
    void SetBlocked(bool blocked);

    // The next frame (frame time in ms); a new image id re-registers the timer at the frame
    // time, the same one keeps the running interval.
    void SetFrame(int32_t frameTime, int32_t imageId);
    int32_t GetImageId() const { return m_imageId; }
    int32_t GetFrameTime() const { return m_frameTime; }
    // The next slide of the demo sequence (frame time in ms, the picture handle kept whole): a
    // new handle re-registers the timer at the frame time, the same one keeps the running
    // interval and is not redrawn.
    void SetSlide(int32_t frameTime, uintptr_t slide);
    uintptr_t GetSlide() const { return m_slide; }

    // The sequence's first frame (frame time in ms, image id), read by Start; false when none
    // is available. The program installs it with the demo-player fillers; without it Start
    // shows nothing.
    using FirstFrameSource = std::function<bool(int32_t& frameTime, int32_t& imageId)>;
    static void SetFirstFrameSource(FirstFrameSource source);
    // The image id under which a slide's picture is drawn (0: none), registered for the
    // player, which frees it when the next frame replaces it or the demo stops. The program
    // installs it with the demo-player fillers; without it a slide changes no picture.
    using SlideImages = std::function<int32_t(uintptr_t slide)>;
    static void SetSlideImages(SlideImages images);

private:
    void OnObjectDeleted(CGUIObject* object) override;

    // Both forgotten when deleted while the demo runs.
    CGUIObject* m_savedModalDialog = nullptr;
    int32_t m_imageId = 0; // 0: no frame
    int32_t m_frameTime = 0;
    CGUIObject* m_savedFocus = nullptr;
    uintptr_t m_slide = 0; // 0: no slide
};

// Process-wide demo state, reset by every player's constructor.
struct DemoPlayerState {
    int32_t inactivityTimeSpan = 0; // ms without input before the demo starts; 0 = never
    bool blocked = false;
    bool shown = false;
    CNavDemoPlayer* current = nullptr;
};
DemoPlayerState& GetDemoPlayerState();

// The current demo player; without one, builds it with this geometry (16.16), parent and id
// and posts the filler that loads the inactivity time span.
CNavDemoPlayer* GetModalOverlay(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                                int32_t id);
