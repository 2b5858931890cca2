#pragma once
// Time as the device gives it: a high-resolution performance counter, a 32-bit millisecond
// tick that wraps after 49.7 days, and sleep. Timing logic reads all three through the
// installed time source so that tests can drive the clock.
#include <cstdint>

namespace plat {

class ITimeSource {
public:
    virtual ~ITimeSource() = default;
    virtual uint64_t PerformanceCounter() = 0;     // counts since an arbitrary start
    virtual uint64_t PerformanceFrequency() = 0;   // counts per second, never 0
    virtual uint64_t MonotonicMilliseconds() = 0;  // milliseconds since an arbitrary start
    virtual void Sleep(uint32_t milliseconds) = 0; // 0 yields the processor once
};

// The real clock (CLOCK_MONOTONIC, nanosecond counter).
ITimeSource& SystemTimeSource();

// Installs a replacement for the whole process; nullptr restores the system clock.
// Returns the previous source. Not meant to change while other threads read the clock.
ITimeSource* SetTimeSource(ITimeSource* source);
ITimeSource& CurrentTimeSource();

uint64_t QueryPerformanceCounter();
uint64_t QueryPerformanceFrequency();
uint32_t GetTickCount();   // low 32 bits of the monotonic milliseconds: wraps
uint64_t GetTickCount64();
void Sleep(uint32_t milliseconds);

} // namespace plat
