#pragma once
// Memory the process may still use: what the machine has available, capped at a configured
// value, so budgets computed from it stay within 32 bits of kilobytes on large machines.
#include <cstdint>

namespace plat {

// MemAvailable of the machine, capped at the cap below; 0 when it cannot be read. The machine's
// figure is read again only once a second has passed on the platform's clock: a route
// calculation asks for it every time, and reading it took a few percent of a short one.
uint64_t AvailableMemoryBytes();
// 0 removes the cap. Default: 64 MB, the most the handheld the data was made for could offer.
void SetAvailableMemoryCap(uint64_t bytes);
uint64_t GetAvailableMemoryCap();
// Replaces the machine's figure (tests); 0 goes back to reading it.
void SetAvailableMemoryOverride(uint64_t bytes);
// Replaces the reading of the machine's figure (tests); nullptr goes back to /proc/meminfo.
// Either way the next call reads afresh.
using MemoryFigureReader = uint64_t (*)();
void SetMemoryFigureReader(MemoryFigureReader reader);

// The process's resident memory now and at its peak (VmRSS, VmHWM); 0 when it cannot be read.
struct ResidentMemory {
    uint64_t current = 0;
    uint64_t peak = 0;
};
ResidentMemory ProcessResidentMemory();

// Every thread allocates from the process's one heap: the C library otherwise gives threads
// heaps of their own (up to eight a core), each keeping what its thread freed, about 10 MB of
// the program's resident memory on the region's drive. Called first thing, before any thread
// starts; false when the library refused.
bool UseOneAllocatorHeap();

// Hands the heap's free pages back to the system: the C library keeps what was freed inside
// its heap, so a route's search left the process that much larger until the next one.
void GiveBackFreeMemory();

} // namespace plat
