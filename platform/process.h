#pragma once
// The end of the program: the fatal stop, the shutdown and the device reset leave through here.
#include <cstdint>

namespace plat {

// Exit statuses of the program.
constexpr int kExitStatusShutdown = 0;          // the navigation shutdown's end: a normal one
constexpr int kExitStatusRestartRequested = 75; // the device reset: start the program again

// Flushes what the program wrote (C and C++ streams), then ends the process with the status at
// once: no static destructors and no atexit handlers run, so worker threads still running
// cannot meet objects being destroyed under them.
[[noreturn]] void EndProcess(int status);

// The status the navigation shutdown ends the process with: kExitStatusShutdown unless a run
// that failed asked for another before it quit. Any thread.
void SetShutdownExitStatus(int status);
int ShutdownExitStatus();

} // namespace plat
