#pragma once
// Runs one long-lived job on a thread of its own. The job's Run blocks until it ends or is
// cancelled; Stop cancels and waits for it without a time limit, so a job's Run must return
// promptly after Cancel (also a Cancel that comes before Run has begun).
#include <memory>

#include "base/component_error.h"
#include "base/ref_cnt_ptr.h"
#include "platform/sync.h"
#include "platform/thread.h"

namespace Onboard {

template <class Job> class JobHolder {
public:
    JobHolder() : done_(plat::Event::Create(true, true)) {}
    ~JobHolder() { Stop(); }
    JobHolder(const JobHolder&) = delete;
    JobHolder& operator=(const JobHolder&) = delete;

    // False, keeping the old job, while a run is in progress.
    bool Set(six::RefCntPtr<Job> job)
    {
        if (Running())
            return false;
        job_ = std::move(job);
        return true;
    }
    const six::RefCntPtr<Job>& Get() const { return job_; }
    bool Running() const { return done_ && !done_->IsSet(); }

    // Stops a current run and starts a new one; false when there is no job or no thread.
    bool Start()
    {
        Stop();
        if (!job_ || !done_)
            return false;
        done_->Reset();
        six::RefCntPtr<Job> job = job_;
        std::shared_ptr<plat::Event> done = done_;
        thread_ = plat::Thread::Start([job, done]() -> uint32_t {
            job->Run();
            ClearComponentError();
            done->Set();
            return 0;
        });
        if (!thread_) {
            done_->Set();
            return false;
        }
        return true;
    }

    void Stop()
    {
        if (Running() && job_)
            job_->Cancel();
        if (done_)
            plat::WaitForObject(done_.get(), plat::kInfinite);
        if (thread_) {
            thread_->Join();
            thread_.reset();
        }
    }

private:
    six::RefCntPtr<Job> job_;
    std::shared_ptr<plat::Event> done_; // manual reset; set while no run is in progress
    std::shared_ptr<plat::Thread> thread_;
};

} // namespace Onboard
