#pragma once
// A window of the interface: an RGB565 surface (red 11-15, green 5-10, blue 0-4) the caller
// draws into, and a display that shows a rectangle of it when it is presented. Three kinds:
// an SDL window on the video driver SDL picks, an SDL window on SDL's dummy driver, and a
// headless window whose display is memory (tests and CI read it).
//
// Threads: Present may come from any thread; presents are serialised.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class WindowKey { Other, Enter, Escape, Left, Up, Right, Down, F1, Backspace, Delete };

// One input or window event of a platform window.
struct WindowEvent {
    // FocusGained and FocusLost: the window took or lost the keyboard focus. Orientation: the
    // display orientation changed (ChangeDisplayOrientation). Raise: another start of the
    // program asked for this window to come to the front.
    enum Type {
        KeyDown,
        KeyUp,
        Text,
        PointerMove,
        ButtonDown,
        ButtonUp,
        Expose,
        Close,
        Quit,
        FocusGained,
        FocusLost,
        Orientation,
        Raise
    };
    Type type = KeyDown;
    WindowKey key = WindowKey::Other; // KeyDown, KeyUp
    uint32_t code = 0;                // KeyDown, KeyUp: the host's key code (SDL's), 0 when unknown
    std::u16string text;              // Text: what was typed, UTF-16
    int32_t x = 0;                    // pointer position, or the exposed area's corner
    int32_t y = 0;
    int32_t width = 0; // Expose
    int32_t height = 0;
    bool right = false; // ButtonDown, ButtonUp: the right button, else the left
};

// The longest time in milliseconds between two presses that make a double click (SDL has no
// such setting; this is the usual desktop default).
constexpr uint64_t kDoubleClickMilliseconds = 500;

enum class WindowKind { Sdl, SdlDummy, Headless };

// The host's key code (SDL's) of a key; 0 for Other.
uint32_t HostCodeOfKey(WindowKey key);

class Window {
public:
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // The title the window was created with (the host's title bar shows it).
    const std::string& Title() const { return title_; }
    // The surface: Width() x Height() pixels, rows packed.
    uint16_t* Pixels() { return surface_.data(); }
    // Shows the rectangle of the surface, clipped to it; an empty rectangle shows nothing.
    void Present(int32_t x, int32_t y, int32_t width, int32_t height);
    // Presents counted since creation (tests check that nothing was shown).
    uint64_t PresentCount() const;
    // The system tick (GetTickCount64) of the last present, 0 before any: when the screen
    // last changed, which a benchmark tells apart from when a script looked.
    uint64_t LastPresentTick() const;
    // A copy of the frame as presented so far (RGB565, rows top-down, all 0 before the first
    // present), taken under the present lock: never a frame the drawing thread is still writing.
    void CaptureFrame(std::vector<uint16_t>& pixels, int32_t& width, int32_t& height) const;
    // Takes the next pending event; false when there is none. Never waits. The thread that
    // created the window polls.
    virtual bool PollEvent(WindowEvent& event) = 0;
    // Queues an event from any thread; PollEvent hands posted events out before the host's.
    void Post(const WindowEvent& event);
    // Queues an event from any thread as if the user had made it, host key code included:
    // it comes after the host's own events.
    virtual void Push(const WindowEvent& event) = 0;
    // A pushed event waits to be taken: the input given so far is not all handed out yet.
    virtual bool HasPushed() const = 0;
    // Brings the window in front of the others.
    virtual void Raise() = 0;
    // Shown: on the screen, not hidden or minimised (a window without the focus is still shown).
    virtual bool IsShown() const = 0;

protected:
    Window(int32_t width, int32_t height);
    // The next posted event; false when none is queued.
    bool TakePosted(WindowEvent& event);
    // Called under the present lock with a rectangle inside the surface.
    virtual void Show(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    std::vector<uint16_t> surface_;

private:
    friend std::unique_ptr<Window> CreateWindow(WindowKind kind, int32_t width, int32_t height, std::string_view title);
    int32_t width_;
    int32_t height_;
    std::string title_;
    mutable std::mutex presentLock_;
    uint64_t presents_ = 0;
    uint64_t lastPresentTick_ = 0; // under presentLock_
    std::vector<uint16_t> frame_;  // what was presented; under presentLock_
    std::mutex postLock_;
    std::deque<WindowEvent> posted_; // under postLock_
};

class HeadlessWindow : public Window {
public:
    HeadlessWindow(int32_t width, int32_t height);
    // What has been presented so far.
    uint16_t DisplayPixel(int32_t x, int32_t y) const;
    std::vector<uint16_t> Display() const;
    bool PollEvent(WindowEvent& event) override;
    void Push(const WindowEvent& event) override;
    bool HasPushed() const override;
    void Raise() override { ++raises_; }
    uint32_t RaiseCount() const { return raises_.load(); }
    bool IsShown() const override { return shown_.load(); }
    // As if the user minimised the window (false) or showed it again.
    void SetShown(bool shown) { shown_ = shown; }

private:
    std::atomic<uint32_t> raises_{0};
    std::atomic<bool> shown_{true};
    std::deque<WindowEvent> events_;
    void Show(int32_t x, int32_t y, int32_t width, int32_t height) override;
    mutable std::mutex displayLock_;
    std::vector<uint16_t> display_;
};

// The window of the kind with the title; an SDL window has its client size from width and
// height. None, reported, when it cannot start (no display for the real driver, sizes not positive).
std::unique_ptr<Window> CreateWindow(WindowKind kind, int32_t width, int32_t height, std::string_view title = {});

// The window kind of the program: the kind set with SetProgramWindowKind, else Headless when
// $ORVANTA_HEADLESS is set to anything but "" or "0", else Sdl.
WindowKind ProgramWindowKind();
// None: the environment decides again.
void SetProgramWindowKind(std::optional<WindowKind> kind);
// The screen the program's window covers: the size set with SetScreenSize, else
// $ORVANTA_SCREEN_SIZE as "WxH" (both 1 to 8192), else 800 x 480; a malformed value is reported
// and the default taken.
void GetScreenSize(int32_t& width, int32_t& height);
// 0 x 0: the environment decides again. False, and nothing changed, for other sizes outside
// 1 to 8192.
bool SetScreenSize(int32_t width, int32_t height);
// "WxH" with both 1 to 8192, digits only; false for anything else.
bool ParseScreenSize(const std::string& text, int32_t& width, int32_t& height);

// The display orientation, in the device's codes: 0, 1, 2 and 4 for 0, 90, 180 and 270
// degrees; 0 at start. Only this value changes: the host's display is never turned.
constexpr int32_t kOrientationCodes[] = {0, 1, 2, 4};
int32_t GetDisplayOrientation();
// Stores the orientation and, when it changed, posts the Orientation event to every window;
// false, and nothing changed, for any other value (-1 among them).
bool ChangeDisplayOrientation(int32_t orientation);

// Starts SDL's subsystems for the process, counted, with SDL's signal handlers off so that
// SIGINT and SIGTERM keep their default action. True when the subsystem runs.
bool SdlStart(uint32_t subsystems);
void SdlStop(uint32_t subsystems);

} // namespace plat
