#pragma once
// The library keeps no drawing state shared between threads: the clip window, depth range,
// scratch pools and report buffers are the calling thread's, the arc table is built once and
// the instance's users are counted under a lock of their own. Threads that draw into screens
// of their own need no lock. This lock is for what threads share: a screen or bitmap drawn
// from more than one thread (the GUI's wrapper takes it around each of its calls, or around a
// whole frame that must stay its own). Re-entrant.
#include <mutex>

std::recursive_mutex& eRGL_DrawLock();

using eRGL_DrawGuard = std::lock_guard<std::recursive_mutex>;
