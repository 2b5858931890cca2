#pragma once
// The navigation library's thin layer over the platform: millisecond time from the
// performance counter, sleeping, waits on one or several objects, program-relative paths
// and the two debug-print entry points.
#include <cstdint>
#include <span>
#include <string>
#include "platform/sync.h"

// 64-bit performance-counter reading split as the device hands it out.
struct TickCounterValue {
    uint32_t high = 0;
    uint32_t low = 0;
};

TickCounterValue QueryTickCount(TickCounterValue& out);
TickCounterValue QueryTickCount();

// Counter value to milliseconds (truncated). The interface timer takes the low 32 bits.
uint64_t TickCountToMilliseconds(uint32_t high, uint32_t low);

// Sleeps through the platform, or spins on the performance counter when busyWait is set.
bool SleepMilliseconds(uint32_t milliseconds, bool busyWait = false);

// Platform wait results: 0 (+ index) signalled, 258 time-out, 0xFFFFFFFF failure.
uint32_t WaitForObject(plat::WaitObject* object, uint32_t milliseconds);
uint32_t WaitForObjects(std::span<plat::WaitObject* const> objects, uint32_t milliseconds);

// A path without any backslash is taken relative to the program's folder.
std::wstring GetAbsolutePath(const std::wstring& path);

// 8-bit text to the system debug output (at most 255 characters).
void DebugOutput(const char* text);
// The navigation library's formatted diagnostics: never formatted, never stored.
void DebugTrace(const char* format, ...);
void DebugTrace(const wchar_t* format, ...);
