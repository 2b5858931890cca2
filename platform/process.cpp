/*
 * Keeps the shutdown status in an atomic that threads may share, and ends the process after
 * draining the stream buffers, which _exit would drop unwritten.
 */
#include "platform/process.h"

#include <atomic>
#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace plat {

namespace {

std::atomic<int> g_shutdownStatus{kExitStatusShutdown};

} // namespace

void SetShutdownExitStatus(int status)
{
    g_shutdownStatus = status;
}

int ShutdownExitStatus()
{
    return g_shutdownStatus.load();
}

void EndProcess(int status)
{
    std::cout.flush();
    std::cerr.flush();
    std::wcout.flush();
    std::wcerr.flush();
    std::fflush(nullptr);
    _exit(status);
}

} // namespace plat
