#pragma once
// A named semaphore of count 1, used as a mutex across threads ("QueueSemaphore",
// "GfxWrapeRGLSemaphore"): Wait with a time-out, then Release.
#include <cstdint>
#include <memory>
#include "platform/sync.h"

class CSemaphore {
public:
    CSemaphore() = default;
    ~CSemaphore() { Close(); }
    CSemaphore(const CSemaphore&) = delete;
    CSemaphore& operator=(const CSemaphore&) = delete;

    // Creates or opens the semaphore of this Latin-1 name (initial and maximum count 1).
    bool Create(const char* name);
    // True when obtained; false on time-out or when never created.
    bool Wait(uint32_t milliseconds);
    bool Release();
    void Close();

private:
    std::shared_ptr<plat::Semaphore> handle_;
};
