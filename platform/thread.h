#pragma once
// Threads with 32-bit ids. A thread object is waitable (signalled when the function
// returned) and stays joinable while any handle to it exists; dropping the last handle of
// a running thread lets it run on to its end.
#include <cstdint>
#include <functional>
#include <memory>
#include "platform/sync.h"

namespace plat {

class Thread final : public WaitObject {
public:
    // Starts fn on a new thread; nullptr when the thread cannot be created.
    static std::shared_ptr<Thread> Start(std::function<uint32_t()> fn);
    ~Thread() override;

    uint32_t Id() const { return id_; }
    bool HasEnded() const;
    // Waits for the end (kInfinite: no limit) and reaps the thread. False on time-out.
    // The exit code is the function's result. A thread may not join itself (false).
    bool Join(uint32_t milliseconds = kInfinite, uint32_t* exitCode = nullptr);

    struct State;
    explicit Thread(std::shared_ptr<State> state);

private:
    bool IsSignalledLocked() const override;
    std::shared_ptr<State> state_;
    uint32_t id_ = 0;
};

// The calling thread's id: unique within the process, never 0 and never 0xFFFFFFFF.
uint32_t CurrentThreadId();

} // namespace plat
