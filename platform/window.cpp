#include "platform/window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/debug.h"

namespace plat {

Window::Window(int32_t width, int32_t height)
    : surface_(static_cast<size_t>(width) * static_cast<size_t>(height), 0), width_(width), height_(height)
{
}

void Window::Present(int32_t x, int32_t y, int32_t width, int32_t height)
{
    const int32_t x1 = std::max(x, 0), y1 = std::max(y, 0);
    const int32_t x2 = std::min(x + std::max(width, 0), width_), y2 = std::min(y + std::max(height, 0), height_);
    if (x2 <= x1 || y2 <= y1)
        return;
    std::lock_guard<std::mutex> guard(presentLock_);
    Show(x1, y1, x2 - x1, y2 - y1);
    ++presents_;
}

uint64_t Window::PresentCount() const
{
    std::lock_guard<std::mutex> guard(presentLock_);
    return presents_;
}

HeadlessWindow::HeadlessWindow(int32_t width, int32_t height)
    : Window(width, height), display_(surface_.size(), 0)
{
}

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

namespace {

std::mutex g_sdlLock;

class SdlWindow : public Window {
public:
    SdlWindow(int32_t width, int32_t height, SDL_Window* window) : Window(width, height), window_(window) {}
    ~SdlWindow() override
    {
        SDL_DestroyWindow(window_);
        SdlStop(SDL_INIT_VIDEO);
    }

private:
    void Show(int32_t x, int32_t y, int32_t width, int32_t height) override
    {
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        if (!target)
            return;
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(surface_.data(), Width(), Height(), 16,
                                                                  Width() * 2, SDL_PIXELFORMAT_RGB565);
        if (!source)
            return;
        SDL_Rect rect{x, y, width, height};
        SDL_Rect place = rect;
        SDL_BlitSurface(source, &rect, target, &place);
        SDL_FreeSurface(source);
        SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
    }

    SDL_Window* window_;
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

std::unique_ptr<Window> CreateWindow(WindowKind kind, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0) {
        DebugOutputA("ERROR: CreateWindow: The window size must be positive.\n");
        return nullptr;
    }
    if (kind == WindowKind::Headless)
        return std::make_unique<HeadlessWindow>(width, height);
    if (kind == WindowKind::SdlDummy)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy"); // read only when video starts
    if (!SdlStart(SDL_INIT_VIDEO)) {
        DebugOutputA(std::string("ERROR: CreateWindow: SDL video did not start: ") + SDL_GetError() + "\n");
        return nullptr;
    }
    SDL_Window* window =
        SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, SDL_WINDOW_SHOWN);
    if (!window) {
        DebugOutputA(std::string("ERROR: CreateWindow: No window: ") + SDL_GetError() + "\n");
        SdlStop(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::make_unique<SdlWindow>(width, height, window);
}

} // namespace plat
