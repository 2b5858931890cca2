#pragma once
// Starts one job function on a new thread. The object may be destroyed while the job runs
// on; owners that must wait for the end keep the object and call Join. The event is the
// owner's wake-up event (auto-reset); this class never signals or waits on it.
#include <cstdint>
#include <memory>
#include "platform/sync.h"
#include "platform/thread.h"

class CNavWorkerThread {
public:
    using JobFunction = uint32_t (*)(void* userData);

    CNavWorkerThread();
    virtual ~CNavWorkerThread();
    CNavWorkerThread(const CNavWorkerThread&) = delete;
    CNavWorkerThread& operator=(const CNavWorkerThread&) = delete;

    // True when the thread was created. The thread clears its component error after the job.
    bool Start(JobFunction job, void* userData);
    // Waits for the job to end (plat::kInfinite: no limit) and releases the thread.
    bool Join(uint32_t milliseconds = plat::kInfinite, uint32_t* exitCode = nullptr);

    uint32_t GetThreadId() const { return threadId_; }
    plat::Thread* GetThread() const { return thread_.get(); }
    plat::Event* GetEvent() const { return event_.get(); }

private:
    std::shared_ptr<plat::Thread> thread_;
    uint32_t threadId_ = 0;
    std::shared_ptr<plat::Event> event_;
};
