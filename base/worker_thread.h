#pragma once
// Starts one job function on a new thread. The object may be destroyed while the job runs
// on; owners that must wait for the end keep the object and call Join. The event is the
// owner's wake-up event (auto-reset); this class never signals or waits on it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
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
    // Waits for the job to end (plat::kInfinite: no limit) and releases the thread. Several
    // threads may join at once (guidance is stopped from the interface and from its own job):
    // each waits on its own hold of the thread, and one of them releases it.
    bool Join(uint32_t milliseconds = plat::kInfinite, uint32_t* exitCode = nullptr);

    uint32_t GetThreadId() const { return threadId_; }
    plat::Thread* GetThread() const
    {
        std::lock_guard<std::mutex> lock(threadMutex_);
        return thread_.get();
    }
    plat::Event* GetEvent() const { return event_.get(); }

private:
    mutable std::mutex threadMutex_; // thread_, between starting and joining threads
    std::shared_ptr<plat::Thread> thread_;
    std::atomic<uint32_t> threadId_{0};
    std::shared_ptr<plat::Event> event_;
};
