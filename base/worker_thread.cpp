/*
 * Runs a job on a platform thread held by shared_ptr: Start stores it, Join copies it, waits and
 * then drops it.
 */
#include "base/worker_thread.h"

#include "base/component_error.h"

CNavWorkerThread::CNavWorkerThread() : event_(plat::Event::Create(false, false)) {}

CNavWorkerThread::~CNavWorkerThread() = default; // dropping the handle lets the job run on

bool CNavWorkerThread::Start(JobFunction job, void* userData)
{
    if (job == nullptr)
        return false;
    // Captures no this, so the job may outlive the object.
    std::shared_ptr<plat::Thread> thread = plat::Thread::Start([job, userData]() -> uint32_t {
        const uint32_t result = job(userData);
        ClearComponentError(); // no error record outlives the job
        return result;
    });
    std::lock_guard<std::mutex> lock(threadMutex_);
    thread_ = std::move(thread);
    threadId_ = thread_ ? thread_->Id() : 0;
    return threadId_ != 0;
}

bool CNavWorkerThread::Join(uint32_t milliseconds, uint32_t* exitCode)
{
    std::shared_ptr<plat::Thread> thread;
    {
        std::lock_guard<std::mutex> lock(threadMutex_);
        // Copied so that the wait below runs without the lock.
        thread = thread_;
    }
    if (!thread)
        return false;
    if (!thread->Join(milliseconds, exitCode))
        return false;
    std::lock_guard<std::mutex> lock(threadMutex_);
    // A Start during the wait may have stored a new thread, which must stay.
    if (thread_ == thread)
        thread_.reset();
    return true;
}
