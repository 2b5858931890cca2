/*
 * Passes a message to the installed handler, or to the debug output when there is none. One lock
 * guards handler and context, so a message cannot pair a new handler with an old context.
 */
#include "mapdata/kwa_message_box.h"

#include <mutex>

#include "platform/debug.h"

namespace {

std::mutex g_lock;
KwaMessageBoxHandler g_handler = nullptr;
void* g_context = nullptr;

} // namespace

void KwaMessageBox(const std::wstring& text, const std::wstring& caption)
{
    KwaMessageBoxHandler handler;
    void* context;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        handler = g_handler;
        context = g_context;
    }
    // Runs after the lock is released, so a handler may itself replace the handler without
    // deadlock.
    if (handler) {
        handler(context, text, caption);
        return;
    }
    plat::DebugOutputW(caption + L": " + text + L"\n");
}

void SetKwaMessageBoxHandler(KwaMessageBoxHandler handler, void* context)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_handler = handler;
    g_context = context;
}
