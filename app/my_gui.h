#pragma once
// The application object: the single root of the interface. It owns the main window and the
// kept display orientation, starts the USB-connect watcher, brings the interface up in a fixed
// order (Init) and takes it down again (RemoveAllObjects, the shutdown). Another start of the
// program meets the running one through the platform's instance lock (platform/instance.h).
//
// Threads: everything runs on the interface thread except the watcher, which reads only its
// stop flag and the settings store, and the instance listener, which hands a raise request to
// the window (under m_windowLock) as a window event.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "appcore/ui_ids.h"
#include "base/text_string.h"
#include "extcomp/gui/core/gui.h"

namespace plat {
class InstanceLock;
class Window;
struct WindowEvent;
} // namespace plat

class CMyGUI : public CGUI {
public:
    // Window class and title; the instance lock and socket are named after it.
    static constexpr const char* kWindowClass = "Orvanta 6";
    // The watcher waits for the USB event in slices of this many milliseconds.
    static constexpr uint32_t kWatcherSliceMs = 1000;
    // How long a second start waits for the running instance to take its record.
    static constexpr uint32_t kHandOverTimeoutMs = 5000;

    // The root at (x, y) with the screen's size (16.16) and object id; starts the watcher.
    CMyGUI(int32_t showCommand, int32_t x, int32_t y, int32_t width, int32_t height, int32_t id);
    // Stops and joins the watcher and the instance listener, also when no shutdown ran (a
    // second start), then releases the instance lock.
    ~CMyGUI() override;

    // Not added when the most recent child is one of the dialogs 0 to 23: nothing is placed
    // over those.
    void AddObject(CGUIObject* object) override;
    // The shutdown.
    void RemoveAllObjects() override;
    // The start in its 24 steps; a failure is reported and thrown after the shutdown ran.
    void Init() override;

    // With a -T text and a running instance: the text is handed over, Quit is called and true
    // returned. Otherwise the text becomes the start text and false is returned.
    bool ActivateRunningInstance();
    // Step 1 found a running instance and asked it to come to the front.
    bool IsSecondStart() const { return m_secondStart; }

    // The platform window at the root's size; false when it cannot be made. Also used by the
    // resolution change, after DestroyMainWindow.
    bool CreateMainWindow();
    void DestroyMainWindow();
    plat::Window* GetWindow() const { return m_window.get(); }
    // The root's size (16.16) for a turned screen; the resolution change sets it between
    // DestroyMainWindow and CreateMainWindow.
    void SetScreenSize(int32_t width, int32_t height)
    {
        m_width = width;
        m_height = height;
    }

    void SaveDisplayOrientation();
    void RestoreDisplayOrientation();
    // Back to the orientation kept at start; false when the platform refused it.
    bool ResetDisplayOrientation();
    void ClearCurrentDisplayOrientation();
    int16_t GetCurrentDisplayOrientation() const { return m_currentOrientation; }
    int16_t GetInitialDisplayOrientation() const { return m_initialOrientation; }
    bool IsRestoreTaskbar() const { return m_restoreTaskbar; }

    // The dialog table's lookups (app/dialog_table.h).
    const CTextString& GetDialogFilename(int32_t dialogNumber) const;
    ui::ObjectId GetDialogObjectHandle(int32_t dialogNumber) const;
    int32_t GetDialogIDByObjectHandle(int32_t objectId) const;

    // The watcher's body: waits for "EVENT_NAME_USB_CONNECT" until the stop flag is set; on
    // a connect it signals "EVENT_NAME_STORAGE_ACCESS_TERMINATE" and ends the process.
    uint32_t USBConnectThread();
    // Sets the stop flag and wakes the watcher, which leaves at once.
    static void RequestWatcherStop();
    // Sets the stop flag and joins the watcher.
    static void StopWatcher();
    // A watcher started after this waits in slices of this length (kWatcherSliceMs by default).
    static void SetWatcherSliceForTest(uint32_t milliseconds);
    static bool IsWatcherRunning();
    // Called by the watcher right before it ends the program (restart: the device layer's
    // restart-requested end, else status 1), so a test in a child process sees the state the
    // end meets. None by default.
    using WatcherEndObserver = void (*)(bool restart);
    static void SetWatcherEndObserver(WatcherEndObserver observer);

    // What the window sends the application (the input source's hook).
    void OnWindowEvent(const plat::WindowEvent& event);

private:
    void StartListening();
    void StopListening();
    // The start dialog's root, added to the root; none when the file gave no object.
    CGUIObject* LoadStartDialog(int32_t dialogNumber, bool start);

    int32_t m_showCommand;
    std::mutex m_windowLock; // guards m_window against the instance listener's raise
    std::unique_ptr<plat::Window> m_window;
    int16_t m_currentOrientation = -1;
    int16_t m_initialOrientation = -1;
    bool m_restoreTaskbar = true;
    bool m_secondStart = false;
    std::unique_ptr<plat::InstanceLock> m_instance;
};

// The system taskbar has no counterpart on a desktop: hiding it (show false) brings the window
// to the front, showing it does nothing. Every call is recorded.
void ShowTaskbar(plat::Window* window, bool show);
// The show flags of the calls so far, oldest first, and the record emptied.
std::vector<bool> TakeTaskbarCalls();
