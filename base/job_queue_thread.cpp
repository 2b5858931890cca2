/*
 * Runs posted jobs on a worker thread that is started on demand. The queue, the flags and both
 * events sit in a State that the owner and the thread share, so it survives an owner destroyed by
 * one of its own jobs. Post queues a job and starts or wakes the thread, Run drains the queue and
 * then waits, and Stop and the destructor set stopEvent to end it.
 */
#include "base/job_queue_thread.h"

#include <array>
#include <deque>
#include <mutex>

#include "base/component_error.h"
#include "platform/sync.h"
#include "platform/thread.h"

struct JobQueueThread::State {
    explicit State(uint32_t idle) : idleTimeoutMs(idle) {}

    void Run();

    const uint32_t idleTimeoutMs;
    mutable std::mutex lock; // everything below
    std::deque<Job> queue;
    // Cleared by Run under the lock as its last decision, so the thread may still be returning
    // when this is already false.
    bool running = false;
    std::shared_ptr<plat::Thread> thread;
    // Keeps its value after the thread has ended, so it counts only while running is true.
    uint32_t threadId = 0;
    std::function<void()> idleHook;
    const std::shared_ptr<plat::Event> workEvent = plat::Event::Create(false, false);
    const std::shared_ptr<plat::Event> stopEvent = plat::Event::Create(true, false);
};

void JobQueueThread::State::Run()
{
    for (;;) {
        Job job;
        {
            std::lock_guard<std::mutex> guard(lock);
            if (stopEvent->IsSet()) {
                running = false;
                return;
            }
            if (!queue.empty()) {
                job = std::move(queue.front());
                queue.pop_front();
            }
        }
        if (job) {
            job();
            job = nullptr;
            ClearComponentError();
            continue;
        }
        const std::array<plat::WaitObject*, 2> events{stopEvent.get(), workEvent.get()};
        // Several posts may leave a single signal; that is enough, since the queue is emptied
        // before each wait.
        if (plat::WaitForObjects(events, idleTimeoutMs) != plat::kWaitTimeout)
            continue;
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> guard(lock);
            // Copied so that the hook runs without the lock and can itself call Post.
            hook = idleHook;
        }
        if (hook)
            hook();
        // Ends only with nothing queued: a post that came with the time-out is served.
        std::lock_guard<std::mutex> guard(lock);
        if (queue.empty() || stopEvent->IsSet()) {
            running = false;
            return;
        }
    }
}

JobQueueThread::JobQueueThread(uint32_t idleTimeoutMs) : state_(std::make_shared<State>(idleTimeoutMs)) {}

JobQueueThread::~JobQueueThread()
{
    std::shared_ptr<plat::Thread> thread;
    {
        std::lock_guard<std::mutex> guard(state_->lock);
        state_->queue.clear();
        if (!state_->running)
            return;
        state_->stopEvent->Set();
        if (state_->threadId == plat::CurrentThreadId())
            return; // the thread keeps the state and ends after this job
        // Copied for the wait below, which must not hold the lock: Run needs it to end.
        thread = state_->thread;
    }
    plat::WaitForObject(thread.get(), plat::kInfinite);
}

bool JobQueueThread::Post(Job job)
{
    if (!job)
        return false;
    std::shared_ptr<plat::Thread> ended;
    std::lock_guard<std::mutex> guard(state_->lock);
    state_->queue.push_back(std::move(job));
    // A stop that has not ended the thread yet is taken back: it serves this job too.
    state_->stopEvent->Reset();
    if (!state_->running) {
        // The previous thread has left its loop; it only has to return.
        if (state_->thread)
            plat::WaitForObject(state_->thread.get(), plat::kInfinite);
        std::shared_ptr<State> state = state_;
        // The new thread blocks on the lock in Run until this call returns, so it finds threadId
        // and running already set.
        state_->thread = plat::Thread::Start([state]() mutable -> uint32_t {
            state->Run();
            state.reset();
            return 0;
        });
        if (!state_->thread) {
            state_->threadId = 0;
            return false;
        }
        state_->threadId = state_->thread->Id();
        state_->running = true;
    }
    state_->workEvent->Set();
    return true;
}

bool JobQueueThread::Stop(uint32_t milliseconds)
{
    std::shared_ptr<plat::Thread> thread;
    {
        std::lock_guard<std::mutex> guard(state_->lock);
        if (!state_->running)
            return true;
        state_->stopEvent->Set();
        if (state_->threadId == plat::CurrentThreadId())
            return false;
        thread = state_->thread;
    }
    // A Post during the wait can take the stop back; the thread then works on and this may time
    // out with false.
    return plat::WaitForObject(thread.get(), milliseconds) == plat::kWaitObject0;
}

bool JobQueueThread::IsRunning() const
{
    std::lock_guard<std::mutex> guard(state_->lock);
    return state_->running;
}

size_t JobQueueThread::GetQueuedCount() const
{
    std::lock_guard<std::mutex> guard(state_->lock);
    // The job being run has already left the queue and is not counted.
    return state_->queue.size();
}

void JobQueueThread::SetIdleHook(std::function<void()> hook)
{
    std::lock_guard<std::mutex> guard(state_->lock);
    state_->idleHook = std::move(hook);
}
