/*
 * Shows a blocking warning through the installed function or, when none is set, through SDL with
 * both texts converted to UTF-8.
 */
#include "platform/message_box.h"

#include <SDL.h>

#include <mutex>
#include <string>

#include "platform/debug.h"
#include "platform/text.h"

namespace plat {

namespace {

std::mutex& ShowerLock()
{
    static std::mutex lock;
    return lock;
}

MessageBoxShower& Shower()
{
    static MessageBoxShower shower;
    return shower;
}

} // namespace

void ShowWarningMessageBox(const std::wstring& text, const std::wstring& caption)
{
    MessageBoxShower shower;
    {
        // Only the copy is made under the lock. The call comes after its release, since a shower
        // that itself calls SetMessageBoxShower would otherwise block on this mutex.
        std::lock_guard<std::mutex> guard(ShowerLock());
        shower = Shower();
    }
    if (shower) {
        shower(text, caption);
        return;
    }
    const std::string utf8Text = WideToUtf8(text);
    const std::string utf8Caption = WideToUtf8(caption);
    // Without a display SDL refuses the box; the message then goes where diagnostics go.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, utf8Caption.c_str(), utf8Text.c_str(), nullptr) != 0)
        DebugOutputW(caption + L": " + text + L"\n");
}

void SetMessageBoxShower(MessageBoxShower shower)
{
    std::lock_guard<std::mutex> guard(ShowerLock());
    Shower() = std::move(shower);
}

} // namespace plat
