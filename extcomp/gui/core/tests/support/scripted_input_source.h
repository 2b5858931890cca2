#pragma once
// Input for tests: a queue of events (and of empty polls) handed out one per GetEvent, and a
// clock the test drives by hand. Both made current for their lifetime.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_input_source.h"
#include "platform/clock.h"

class ScriptedInputSource : public CGUIInputSource {
public:
    ScriptedInputSource() : m_previous(CGUIInputSource::GetCurrent()) { CGUIInputSource::SetCurrent(this); }
    ~ScriptedInputSource() override
    {
        if (CGUIInputSource::GetCurrent() == this)
            CGUIInputSource::SetCurrent(m_previous);
    }
    ScriptedInputSource(const ScriptedInputSource&) = delete;
    ScriptedInputSource& operator=(const ScriptedInputSource&) = delete;

    // An empty queue, or a queued gap, gives none.
    std::unique_ptr<CGUIEvent> GetEvent() override
    {
        ++polls;
        if (m_queue.empty())
            return nullptr;
        std::unique_ptr<CGUIEvent> event = std::move(m_queue.front());
        m_queue.pop_front();
        return event;
    }

    void Push(std::unique_ptr<CGUIEvent> event) { m_queue.push_back(std::move(event)); }
    void Key(int32_t keyCode, int32_t value = 0)
    {
        Push(std::make_unique<CGUIKeyEvent>(CGUIEvent::kKeyDown, value, keyCode));
    }
    void KeyUp() { Push(std::make_unique<CGUIKeyEvent>(CGUIEvent::kKeyUp, 0, 0)); }
    // Pixels.
    void Pointer(int32_t type, int32_t x, int32_t y) { Push(std::make_unique<CGUIPointerEvent>(type, x, y)); }
    void Gap() { m_queue.push_back(nullptr); }
    size_t Pending() const { return m_queue.size(); }

    int polls = 0;

private:
    CGUIInputSource* m_previous;
    std::deque<std::unique_ptr<CGUIEvent>> m_queue;
};

// Milliseconds that move only when the test (or a sleep) moves them.
class DrivenClock : public plat::ITimeSource {
public:
    explicit DrivenClock(uint64_t startMilliseconds = 1000) : now(startMilliseconds)
    {
        m_previous = plat::SetTimeSource(this);
    }
    ~DrivenClock() override { plat::SetTimeSource(m_previous); }
    DrivenClock(const DrivenClock&) = delete;
    DrivenClock& operator=(const DrivenClock&) = delete;

    uint64_t PerformanceCounter() override { return now; }
    uint64_t PerformanceFrequency() override { return 1000; }
    uint64_t MonotonicMilliseconds() override { return now; }
    void Sleep(uint32_t milliseconds) override
    {
        now += milliseconds;
        slept += milliseconds;
        ++sleeps;
        if (onSleep)
            onSleep(sleeps);
    }

    uint64_t now;
    uint64_t slept = 0;
    int sleeps = 0;
    // Called after each sleep with the number of sleeps so far: where a test ends a loop.
    std::function<void(int)> onSleep;

private:
    plat::ITimeSource* m_previous = nullptr;
};
