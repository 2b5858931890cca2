#pragma once
// Screenshots on a hardware key: the configured key saves the main window's last presented
// frame as the next numbered bitmap file in "NaviShots" under the base folder, the running
// number kept in a counter file so that numbering goes on across restarts. Beside it, the
// storage card listener that stops the application on a card event.
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/device_listeners.h"

namespace plat {
class Window;
}

class ScreenshotService : public plat::IHardwareKeyListener {
public:
    // The process's service, made on first call.
    static ScreenshotService& Instance();
    // A service of its own (tests); numbering starts at 1.
    ScreenshotService() = default;

    // "/Settings/ShotKey": 2 zoom in, 3 back, 4 home, 5 info, 6 settings, 7 return, any other
    // value zoom out.
    void SetTrigger(int32_t settingValue);
    plat::eHardwareKey GetTrigger() const;
    // The window captured; none makes every capture fail. Cleared before the window goes.
    void SetWindow(const plat::Window* window);
    // The trigger key captures; others are ignored.
    void OnHardwareKey(const plat::eHardwareKey& key) override;
    // Writes one file; false without a window or when the file cannot be written whole. Holds
    // the renderer's draw lock, then the service's lock, for the whole capture.
    bool TakeScreenshot();
    // For the start: the files of captures stopped half-way (a kill, a power loss) go; each
    // may be as large as a picture, and nothing else removes them. The number removed.
    size_t RemoveUnfinishedShots();

private:
    mutable std::mutex lock_; // guards everything below; held for a whole capture
    const plat::Window* window_ = nullptr;
    int32_t counter_ = 1; // number of the next screenshot
    plat::eHardwareKey key_ = plat::HK_ZOOMOUT;
};

// Calls the main object's FatalExit with -9999 on a storage card event.
class StorageCardListener : public plat::ICardListener {
public:
    static constexpr int32_t kExitCode = -9999;
    void OnCardEvent() override;
};
