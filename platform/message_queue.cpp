/*
 * Gives threads message queues that others post to by thread id. A registry maps ids to queues,
 * and each owner reaches its own through a thread-local holder whose destructor removes the entry.
 * A post looks the queue up under the registry's lock, releases that and only then takes the
 * queue's own, so the two are never held together. A fetch scans from the oldest message and
 * sleeps until one in its range arrives or time runs out.
 */
#include "platform/message_queue.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "platform/thread.h"

namespace plat {
namespace {

struct Queue {
    std::mutex mutex; // guards messages and waiting
    std::condition_variable posted;
    std::deque<ThreadMessage> messages;
    uint32_t waiting = 0; // fetches inside a wait
};

struct Registry {
    std::mutex mutex; // guards byThread
    std::map<uint32_t, std::shared_ptr<Queue>> byThread;
};

// Never destroyed: threads may still post while the process ends.
Registry& Queues()
{
    static Registry* const registry = new Registry;
    return *registry;
}

// Removes the thread's queue when the thread ends, so that posting to it fails from then on.
struct OwnQueue {
    std::shared_ptr<Queue> queue;
    uint32_t threadId = 0;
    ~OwnQueue()
    {
        if (!queue)
            return;
        Registry& registry = Queues();
        std::lock_guard<std::mutex> lock(registry.mutex);
        registry.byThread.erase(threadId);
    }
};

thread_local OwnQueue t_queue;

Queue& OwnQueueOfThread()
{
    if (!t_queue.queue) {
        auto queue = std::make_shared<Queue>();
        t_queue.threadId = CurrentThreadId();
        Registry& registry = Queues();
        std::lock_guard<std::mutex> lock(registry.mutex);
        registry.byThread[t_queue.threadId] = queue;
        t_queue.queue = std::move(queue);
    }
    return *t_queue.queue;
}

// Both ends count: 5 to 7 takes 5, 6 and 7. Only the pair 0, 0 means no limit.
bool InRange(uint32_t message, uint32_t first, uint32_t last)
{
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

} // namespace

void CreateThreadMessageQueue()
{
    OwnQueueOfThread();
}

bool PostThreadMessage(uint32_t threadId, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    std::shared_ptr<Queue> queue;
    {
        Registry& registry = Queues();
        std::lock_guard<std::mutex> lock(registry.mutex);
        auto found = registry.byThread.find(threadId);
        if (found == registry.byThread.end())
            return false;
        // The shared pointer keeps the queue alive if its thread ends between the two locks.
        queue = found->second;
    }
    {
        std::lock_guard<std::mutex> lock(queue->mutex);
        queue->messages.push_back(ThreadMessage{message, wParam, lParam});
    }
    queue->posted.notify_all();
    return true;
}

bool GetThreadMessage(ThreadMessage& out, uint32_t first, uint32_t last, uint32_t milliseconds)
{
    Queue& queue = OwnQueueOfThread();
    // Time-outs run on the real clock, as every wait of this layer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock<std::mutex> lock(queue.mutex);
    auto take = [&] {
        for (auto it = queue.messages.begin(); it != queue.messages.end(); ++it) {
            if (InRange(it->message, first, last)) {
                out = *it;
                queue.messages.erase(it);
                return true;
            }
        }
        return false;
    };
    for (;;) {
        if (take())
            return true;
        if (milliseconds == 0)
            return false;
        // Counted under the mutex that the wait gives up as it falls asleep, so whoever reads a
        // count above 0 knows that a later post cannot slip past this fetch.
        ++queue.waiting;
        // A wake for a message outside the range goes round the loop with the same deadline, so
        // such posts do not lengthen the total wait.
        const bool timedOut =
            milliseconds != kInfinite && queue.posted.wait_until(lock, deadline) == std::cv_status::timeout;
        if (milliseconds == kInfinite)
            queue.posted.wait(lock);
        --queue.waiting;
        if (timedOut)
            return take(); // a post may have come with the time-out
    }
}

uint32_t ThreadMessageWaiters(uint32_t threadId)
{
    std::shared_ptr<Queue> queue;
    {
        Registry& registry = Queues();
        std::lock_guard<std::mutex> lock(registry.mutex);
        auto found = registry.byThread.find(threadId);
        if (found == registry.byThread.end())
            return 0;
        queue = found->second;
    }
    std::lock_guard<std::mutex> lock(queue->mutex);
    return queue->waiting;
}

} // namespace plat
