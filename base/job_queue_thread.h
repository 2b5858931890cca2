#pragma once
// A worker thread with a queue of jobs run one at a time in the order they were posted. The
// thread starts with the first job posted, ends after an idle time without work or when it is
// stopped, and the next post starts it again. Jobs still queued when it is stopped run when it
// is started again.
//
// The thread decides to end under the queue's lock and only with an empty queue, so a job
// posted while it times out is run, never stranded. Stop waits a bounded time and never waits
// for its own thread (a job may stop its queue).
#include <cstdint>
#include <functional>
#include <memory>

class JobQueueThread {
public:
    using Job = std::function<void()>;
    static constexpr uint32_t kStopWaitMs = 10000;

    explicit JobQueueThread(uint32_t idleTimeoutMs);
    // Drops the queued jobs and waits for the running one, which may reach its owner.
    ~JobQueueThread();
    JobQueueThread(const JobQueueThread&) = delete;
    JobQueueThread& operator=(const JobQueueThread&) = delete;

    // False when the thread cannot be started (the job stays queued for the next post).
    bool Post(Job job);
    // Asks the thread to end after its running job and waits at most the given time; true
    // when it has ended. On the queue's own thread it only asks.
    bool Stop(uint32_t milliseconds = kStopWaitMs);
    bool IsRunning() const;
    size_t GetQueuedCount() const;

    // Tests: called on the thread each time its idle wait has timed out, before it decides
    // whether to end.
    void SetIdleHook(std::function<void()> hook);

    struct State;

private:
    std::shared_ptr<State> state_;
};
