#pragma once
// The lock of the renderer's process-wide drawing state (clip window, depth range, scratch
// pools, report buffers, arc table, instance users). Everything that draws with the library
// while another thread may do the same takes it around one operation (a line, a fill, a
// blit, a decode), or around a whole frame that must stay its own. Re-entrant.
#include <mutex>

std::recursive_mutex& eRGL_DrawLock();

using eRGL_DrawGuard = std::lock_guard<std::recursive_mutex>;
