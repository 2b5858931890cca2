#include "platform/window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "platform/clock.h"
#include "platform/debug.h"

namespace plat {

namespace {

// Every window alive, for the events the whole display sends (the orientation).
std::mutex g_windowsLock;
std::set<Window*> g_windows; // under g_windowsLock
int32_t g_orientation = 0;   // under g_windowsLock

// What the program's options chose; unset, the environment decides.
std::mutex g_programLock;
bool g_kindSet = false;              // under g_programLock
WindowKind g_kind = WindowKind::Sdl; // under g_programLock
int32_t g_width = 0, g_height = 0;   // under g_programLock; 0: not set

} // namespace

Window::Window(int32_t width, int32_t height)
    : surface_(static_cast<size_t>(width) * static_cast<size_t>(height), 0), width_(width), height_(height),
      frame_(surface_.size(), 0)
{
    std::lock_guard<std::mutex> guard(g_windowsLock);
    g_windows.insert(this);
}

Window::~Window()
{
    std::lock_guard<std::mutex> guard(g_windowsLock);
    g_windows.erase(this);
}

void Window::Post(const WindowEvent& event)
{
    std::lock_guard<std::mutex> guard(postLock_);
    posted_.push_back(event);
}

bool Window::TakePosted(WindowEvent& event)
{
    std::lock_guard<std::mutex> guard(postLock_);
    if (posted_.empty())
        return false;
    event = posted_.front();
    posted_.pop_front();
    return true;
}

int32_t GetDisplayOrientation()
{
    std::lock_guard<std::mutex> guard(g_windowsLock);
    return g_orientation;
}

bool ChangeDisplayOrientation(int32_t orientation)
{
    if (std::find(std::begin(kOrientationCodes), std::end(kOrientationCodes), orientation) ==
        std::end(kOrientationCodes))
        return false;
    std::lock_guard<std::mutex> guard(g_windowsLock);
    // As the device's display: only a change is announced, so a restore does not answer itself.
    if (g_orientation == orientation)
        return true;
    g_orientation = orientation;
    WindowEvent event;
    event.type = WindowEvent::Orientation;
    for (Window* window : g_windows)
        window->Post(event);
    return true;
}

WindowKind ProgramWindowKind()
{
    {
        std::lock_guard<std::mutex> guard(g_programLock);
        if (g_kindSet)
            return g_kind;
    }
    const char* headless = std::getenv("ORVANTA_HEADLESS");
    return headless && *headless && std::strcmp(headless, "0") != 0 ? WindowKind::Headless : WindowKind::Sdl;
}

void SetProgramWindowKind(std::optional<WindowKind> kind)
{
    std::lock_guard<std::mutex> guard(g_programLock);
    g_kindSet = kind.has_value();
    g_kind = kind.value_or(WindowKind::Sdl);
}

bool ParseScreenSize(const std::string& text, int32_t& width, int32_t& height)
{
    int w = 0, h = 0;
    char end = 0;
    // Digits, 'x', digits and nothing after: the %c must find nothing.
    if (text.empty() || text[0] < '0' || text[0] > '9' || std::sscanf(text.c_str(), "%5dx%5d%c", &w, &h, &end) != 2 ||
        w < 1 || w > 8192 || h < 1 || h > 8192)
        return false;
    const size_t x = text.find('x');
    if (x + 1 >= text.size() || text[x + 1] < '0' || text[x + 1] > '9')
        return false;
    width = w;
    height = h;
    return true;
}

bool SetScreenSize(int32_t width, int32_t height)
{
    if (width == 0 && height == 0) {
        std::lock_guard<std::mutex> guard(g_programLock);
        g_width = g_height = 0;
        return true;
    }
    if (width < 1 || width > 8192 || height < 1 || height > 8192)
        return false;
    std::lock_guard<std::mutex> guard(g_programLock);
    g_width = width;
    g_height = height;
    return true;
}

void GetScreenSize(int32_t& width, int32_t& height)
{
    {
        std::lock_guard<std::mutex> guard(g_programLock);
        if (g_width > 0) {
            width = g_width;
            height = g_height;
            return;
        }
    }
    width = 800;
    height = 480;
    const char* text = std::getenv("ORVANTA_SCREEN_SIZE");
    if (!text || !*text)
        return;
    if (ParseScreenSize(text, width, height))
        return;
    width = 800;
    height = 480;
    DebugOutputA(std::string("ERROR: GetScreenSize: $ORVANTA_SCREEN_SIZE is not WxH: ") + text + "\n");
}

void Window::Present(int32_t x, int32_t y, int32_t width, int32_t height)
{
    const int32_t x1 = std::max(x, 0), y1 = std::max(y, 0);
    const int32_t x2 = std::min(x + std::max(width, 0), width_), y2 = std::min(y + std::max(height, 0), height_);
    if (x2 <= x1 || y2 <= y1)
        return;
    std::lock_guard<std::mutex> guard(presentLock_);
    Show(x1, y1, x2 - x1, y2 - y1);
    for (int32_t row = y1; row < y2; ++row) {
        const size_t at = static_cast<size_t>(row) * static_cast<size_t>(width_) + static_cast<size_t>(x1);
        std::memcpy(&frame_[at], &surface_[at], static_cast<size_t>(x2 - x1) * sizeof(uint16_t));
    }
    ++presents_;
    lastPresentTick_ = GetTickCount64();
}

void Window::CaptureFrame(std::vector<uint16_t>& pixels, int32_t& width, int32_t& height) const
{
    std::lock_guard<std::mutex> guard(presentLock_);
    pixels = frame_;
    width = width_;
    height = height_;
}

uint64_t Window::PresentCount() const
{
    std::lock_guard<std::mutex> guard(presentLock_);
    return presents_;
}

uint64_t Window::LastPresentTick() const
{
    std::lock_guard<std::mutex> guard(presentLock_);
    return lastPresentTick_;
}

HeadlessWindow::HeadlessWindow(int32_t width, int32_t height) : Window(width, height), display_(surface_.size(), 0) {}

void HeadlessWindow::Show(int32_t x, int32_t y, int32_t width, int32_t height)
{
    std::lock_guard<std::mutex> guard(displayLock_);
    for (int32_t row = y; row < y + height; ++row) {
        const size_t at = static_cast<size_t>(row) * static_cast<size_t>(Width()) + static_cast<size_t>(x);
        std::memcpy(&display_[at], &surface_[at], static_cast<size_t>(width) * sizeof(uint16_t));
    }
}

uint16_t HeadlessWindow::DisplayPixel(int32_t x, int32_t y) const
{
    std::lock_guard<std::mutex> guard(displayLock_);
    return display_[static_cast<size_t>(y) * static_cast<size_t>(Width()) + static_cast<size_t>(x)];
}

std::vector<uint16_t> HeadlessWindow::Display() const
{
    std::lock_guard<std::mutex> guard(displayLock_);
    return display_;
}

bool HeadlessWindow::PollEvent(WindowEvent& event)
{
    if (TakePosted(event))
        return true;
    std::lock_guard<std::mutex> guard(displayLock_);
    if (events_.empty())
        return false;
    event = events_.front();
    events_.pop_front();
    return true;
}

void HeadlessWindow::Push(const WindowEvent& event)
{
    std::lock_guard<std::mutex> guard(displayLock_);
    events_.push_back(event);
}

bool HeadlessWindow::HasPushed() const
{
    std::lock_guard<std::mutex> guard(displayLock_);
    return !events_.empty();
}

namespace {

std::mutex g_sdlLock;

std::u16string Utf16(const char* utf8)
{
    std::u16string out;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        uint32_t c = *p++;
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        c &= more == 3 ? 0x07 : more == 2 ? 0x0F : more == 1 ? 0x1F : 0x7F;
        for (; more > 0 && (*p & 0xC0) == 0x80; --more)
            c = (c << 6) | (*p++ & 0x3F);
        if (more > 0)
            continue; // cut sequence: dropped
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

WindowKey KeyOf(SDL_Keycode key)
{
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return WindowKey::Enter;
    case SDLK_ESCAPE:
        return WindowKey::Escape;
    case SDLK_LEFT:
        return WindowKey::Left;
    case SDLK_UP:
        return WindowKey::Up;
    case SDLK_RIGHT:
        return WindowKey::Right;
    case SDLK_DOWN:
        return WindowKey::Down;
    case SDLK_F1:
        return WindowKey::F1;
    case SDLK_BACKSPACE:
        return WindowKey::Backspace;
    case SDLK_DELETE:
        return WindowKey::Delete;
    default:
        return WindowKey::Other;
    }
}

} // namespace

uint32_t HostCodeOfKey(WindowKey key)
{
    switch (key) {
    case WindowKey::Enter:
        return SDLK_RETURN;
    case WindowKey::Escape:
        return SDLK_ESCAPE;
    case WindowKey::Left:
        return SDLK_LEFT;
    case WindowKey::Up:
        return SDLK_UP;
    case WindowKey::Right:
        return SDLK_RIGHT;
    case WindowKey::Down:
        return SDLK_DOWN;
    case WindowKey::F1:
        return SDLK_F1;
    case WindowKey::Backspace:
        return SDLK_BACKSPACE;
    case WindowKey::Delete:
        return SDLK_DELETE;
    default:
        return 0;
    }
}

namespace {

class SdlWindow : public Window {
public:
    SdlWindow(int32_t width, int32_t height, SDL_Window* window) : Window(width, height), window_(window) {}
    ~SdlWindow() override
    {
        SDL_DestroyWindow(window_);
        SdlStop(SDL_INIT_VIDEO);
    }

    void Push(const WindowEvent& event) override
    {
        std::lock_guard<std::mutex> guard(pushLock_);
        pushed_.push_back(event);
    }

    bool HasPushed() const override
    {
        std::lock_guard<std::mutex> guard(pushLock_);
        return !pushed_.empty();
    }

    bool PollEvent(WindowEvent& event) override
    {
        if (TakePosted(event))
            return true;
        if (PollHost(event))
            return true;
        std::lock_guard<std::mutex> guard(pushLock_);
        if (pushed_.empty())
            return false;
        event = pushed_.front();
        pushed_.pop_front();
        return true;
    }

    void Raise() override { SDL_RaiseWindow(window_); }
    bool IsShown() const override
    {
        const uint32_t flags = SDL_GetWindowFlags(window_);
        return (flags & SDL_WINDOW_SHOWN) != 0 && (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
    }

private:
    bool PollHost(WindowEvent& event)
    {
        SDL_Event e;
        // Peeking, not SDL_PollEvent: that answers "nothing" once per pump at its sentinel.
        SDL_PumpEvents();
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
            event = WindowEvent();
            switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                event.type = e.type == SDL_KEYDOWN ? WindowEvent::KeyDown : WindowEvent::KeyUp;
                event.key = KeyOf(e.key.keysym.sym);
                event.code = static_cast<uint32_t>(e.key.keysym.sym);
                return true;
            case SDL_TEXTINPUT:
                event.type = WindowEvent::Text;
                event.text = Utf16(e.text.text);
                return true;
            case SDL_MOUSEMOTION:
                event.type = WindowEvent::PointerMove;
                event.x = e.motion.x;
                event.y = e.motion.y;
                return true;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT)
                    continue;
                event.type = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::ButtonDown : WindowEvent::ButtonUp;
                event.right = e.button.button == SDL_BUTTON_RIGHT;
                event.x = e.button.x;
                event.y = e.button.y;
                return true;
            case SDL_QUIT:
                event.type = WindowEvent::Quit;
                return true;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    event.type = WindowEvent::Close;
                    return true;
                }
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    event.type = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ? WindowEvent::FocusGained
                                                                                : WindowEvent::FocusLost;
                    return true;
                }
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    event.type = WindowEvent::Expose; // SDL names no area: the whole window
                    event.width = Width();
                    event.height = Height();
                    return true;
                }
                continue;
            default:
                continue;
            }
        }
        return false;
    }

    void Show(int32_t x, int32_t y, int32_t width, int32_t height) override
    {
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        if (!target)
            return;
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(surface_.data(), Width(), Height(), 16, Width() * 2,
                                                                 SDL_PIXELFORMAT_RGB565);
        if (!source)
            return;
        SDL_Rect rect{x, y, width, height};
        SDL_Rect place = rect;
        SDL_BlitSurface(source, &rect, target, &place);
        SDL_FreeSurface(source);
        SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
    }

    SDL_Window* window_;
    mutable std::mutex pushLock_;
    std::deque<WindowEvent> pushed_; // under pushLock_
};

} // namespace

bool SdlStart(uint32_t subsystems)
{
    std::lock_guard<std::mutex> guard(g_sdlLock);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(subsystems) == 0; // SDL counts each subsystem's starts
}

void SdlStop(uint32_t subsystems)
{
    std::lock_guard<std::mutex> guard(g_sdlLock);
    SDL_QuitSubSystem(subsystems);
}

std::unique_ptr<Window> CreateWindow(WindowKind kind, int32_t width, int32_t height, std::string_view title)
{
    if (width <= 0 || height <= 0) {
        DebugOutputA("ERROR: CreateWindow: The window size must be positive.\n");
        return nullptr;
    }
    if (kind == WindowKind::Headless) {
        std::unique_ptr<Window> window = std::make_unique<HeadlessWindow>(width, height);
        window->title_ = title;
        return window;
    }
    if (kind == WindowKind::SdlDummy)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy"); // read only when video starts
    // The window's surface is copied to the screen as it is: through a 3D texture, SDL loads a
    // software GL stack of about 90 MB on a desktop without a GPU, for a 16-bit picture. Set at
    // normal priority, so SDL_FRAMEBUFFER_ACCELERATION in the environment still decides.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!SdlStart(SDL_INIT_VIDEO)) {
        DebugOutputA(std::string("ERROR: CreateWindow: SDL video did not start: ") + SDL_GetError() + "\n");
        return nullptr;
    }
    const std::string titleText(title);
    SDL_Window* window = SDL_CreateWindow(titleText.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                          height, SDL_WINDOW_SHOWN);
    if (!window) {
        DebugOutputA(std::string("ERROR: CreateWindow: No window: ") + SDL_GetError() + "\n");
        SdlStop(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_StartTextInput();
    std::unique_ptr<Window> made = std::make_unique<SdlWindow>(width, height, window);
    made->title_ = titleText;
    return made;
}

} // namespace plat
