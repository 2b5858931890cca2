#include "platform/thread.h"

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

namespace plat {

struct Thread::State {
    std::function<uint32_t()> fn;
    uint32_t id = 0;
    std::mutex handleMutex; // guards thread
    std::thread thread;
    // Guarded by the wait lock.
    bool ended = false;
    uint32_t exitCode = 0;
    Thread* handle = nullptr; // the object threads wait on, while it exists
};

namespace {

std::atomic<uint32_t> g_nextThreadId{0};
thread_local uint32_t t_threadId = 0;

uint32_t NewThreadId()
{
    for (;;) {
        uint32_t id = ++g_nextThreadId;
        // 0 means "no thread" and 0xFFFFFFFF is the invalid handle value to callers.
        if (id != 0 && id != 0xFFFFFFFFu)
            return id;
    }
}

} // namespace

uint32_t CurrentThreadId()
{
    if (t_threadId == 0)
        t_threadId = NewThreadId();
    return t_threadId;
}

Thread::Thread(std::shared_ptr<State> state) : state_(std::move(state)), id_(state_->id)
{
    auto lock = LockWaits();
    state_->handle = this;
}

Thread::~Thread()
{
    {
        auto waitLock = LockWaits();
        state_->handle = nullptr;
    }
    // The last handle is gone: the thread runs on to its end and reaps itself.
    std::lock_guard<std::mutex> lock(state_->handleMutex);
    if (state_->thread.joinable())
        state_->thread.detach();
}

std::shared_ptr<Thread> Thread::Start(std::function<uint32_t()> fn)
{
    if (!fn)
        return nullptr;
    auto state = std::make_shared<State>();
    state->fn = std::move(fn);
    state->id = NewThreadId();
    auto handle = std::make_shared<Thread>(state);
    std::lock_guard<std::mutex> lock(state->handleMutex);
    try {
        state->thread = std::thread([state]() mutable {
            t_threadId = state->id;
            uint32_t code = 0;
            {
                // Moved out so that a handle captured by the function (even the last one)
                // is released here, before the thread counts as ended.
                auto fn = std::move(state->fn);
                state->fn = nullptr;
                code = fn();
            }
            auto waitLock = LockWaits();
            state->exitCode = code;
            state->ended = true;
            if (state->handle)
                state->handle->WakeWaitersLocked();
        });
    } catch (const std::system_error&) {
        return nullptr;
    }
    return handle;
}

bool Thread::HasEnded() const
{
    auto lock = LockWaits();
    return state_->ended;
}

bool Thread::Join(uint32_t milliseconds, uint32_t* exitCode)
{
    if (CurrentThreadId() == id_)
        return false;
    if (WaitForObject(this, milliseconds) != kWaitObject0)
        return false;
    {
        std::lock_guard<std::mutex> lock(state_->handleMutex);
        if (state_->thread.joinable())
            state_->thread.join();
    }
    if (exitCode) {
        auto lock = LockWaits();
        *exitCode = state_->exitCode;
    }
    return true;
}

bool Thread::IsSignalledLocked() const
{
    return state_->ended;
}

} // namespace plat
