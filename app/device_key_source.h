#pragma once
// The interface loop's input source: the device's hardware navigation keys first, as key
// events, then the window's own events; with neither, it watches for inactivity and starts
// the demo player. Made once and installed as the current source; the shutdown deletes it.
// Interface thread only.
#include <cstdint>
#include <functional>
#include <memory>

#include "extcomp/gui/core/gui_windows_input_source.h"

class CGUIObject;

// The hardware-key queue of the application core, which the program installs once the core
// exists (ServiceSlot); none before. Any thread fills it; PopKey takes the next code under the
// queue's own lock, 24 when it is empty.
class IHardwareKeyQueue {
public:
    virtual ~IHardwareKeyQueue() = default;
    virtual int32_t PopKey() = 0;
};

class CDeviceKeySource : public CGUIWindowsInputSource {
public:
    static constexpr int32_t kEmptyQueue = 24;

    // Makes the single source over the window and makes it current; a second call changes
    // nothing and returns the first. The window must outlive the source.
    static CDeviceKeySource* Create(plat::Window& window);
    static CDeviceKeySource* GetInstance();
    ~CDeviceKeySource() override;

    std::unique_ptr<CGUIEvent> GetEvent() override;

    // The last input is now: the inactivity interval starts again.
    void RestartInactivity();
    // Milliseconds of the timer's clock.
    uint64_t GetLastInputTime() const { return m_lastInput; }

    // Whether the object (the wait animation, 379) is playing; the program installs the
    // picture animator's answer. Unset: it never is.
    using AnimationQuery = std::function<bool(CGUIObject&)>;
    static void SetAnimationQuery(AnimationQuery query);

private:
    explicit CDeviceKeySource(plat::Window& window);

    uint64_t m_lastInput = 0;
};
