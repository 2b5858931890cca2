/*
 * Answers how much memory the process may plan with and how much it holds, and tunes the C
 * library's heap. AvailableMemoryBytes takes the override if one is set, else the machine's
 * figure, which is kept for a second, and applies the cap last. The settings are atomics, so they
 * can change while other threads ask.
 */
#include "platform/memory.h"

#include <malloc.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/clock.h"

namespace plat {
namespace {

std::atomic<uint64_t> g_cap{64ull * 1024 * 1024};
std::atomic<uint64_t> g_override{0};
constexpr uint64_t kFigureLifeMs = 1000;
std::atomic<MemoryFigureReader> g_reader{nullptr};
// The machine's figure last read (0: none) and the tick it was read at.
std::atomic<uint64_t> g_figure{0};
std::atomic<uint64_t> g_figureTick{0};

uint64_t ReadMemAvailable()
{
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("MemAvailable:", 0) != 0)
            continue;
        // 13 is the length of "MemAvailable:". A line with 2048 kB gives 2048 * 1024 = 2097152
        // bytes.
        std::istringstream fields(line.substr(13));
        uint64_t kilobytes = 0;
        if (fields >> kilobytes)
            return kilobytes * 1024;
        return 0;
    }
    return 0;
}

uint64_t MachineFigure()
{
    const uint64_t now = GetTickCount64();
    const uint64_t kept = g_figure.load(std::memory_order_acquire);
    // Should another thread have stored a later tick than now, the unsigned difference wraps to a
    // huge value and the figure is simply read again.
    if (kept != 0 && now - g_figureTick.load(std::memory_order_relaxed) < kFigureLifeMs)
        return kept;
    const MemoryFigureReader reader = g_reader.load();
    const uint64_t figure = reader ? reader() : ReadMemAvailable();
    // A failed reading is tried again at the next call.
    g_figureTick.store(now, std::memory_order_relaxed);
    // Stored after the tick, with release order: a thread that loads this figure also sees its
    // tick or a later one.
    g_figure.store(figure, std::memory_order_release);
    return figure;
}

// The kilobytes of a "Name:   123 kB" line of a /proc status file.
uint64_t KilobytesOf(const std::string& line, size_t nameLength)
{
    std::istringstream fields(line.substr(nameLength));
    uint64_t kilobytes = 0;
    return fields >> kilobytes ? kilobytes : 0;
}

} // namespace

ResidentMemory ProcessResidentMemory()
{
    ResidentMemory memory;
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            memory.current = KilobytesOf(line, 6) * 1024;
        else if (line.rfind("VmHWM:", 0) == 0)
            memory.peak = KilobytesOf(line, 6) * 1024;
    }
    return memory;
}

uint64_t AvailableMemoryBytes()
{
    const uint64_t forced = g_override.load();
    // The override is capped as well: with the default cap, forcing 100 MB still yields 64 MB.
    const uint64_t available = forced != 0 ? forced : MachineFigure();
    const uint64_t cap = g_cap.load();
    return cap != 0 && available > cap ? cap : available;
}

void SetAvailableMemoryCap(uint64_t bytes)
{
    g_cap.store(bytes);
}
uint64_t GetAvailableMemoryCap()
{
    return g_cap.load();
}
void SetAvailableMemoryOverride(uint64_t bytes)
{
    g_override.store(bytes);
}
void SetMemoryFigureReader(MemoryFigureReader reader)
{
    // The reader goes in before the figure is cleared, so a call that finds the cleared figure
    // uses the new reader.
    g_reader.store(reader);
    g_figure.store(0);
}

bool UseOneAllocatorHeap()
{
    return mallopt(M_ARENA_MAX, 1) == 1;
}

void GiveBackFreeMemory()
{
    malloc_trim(0);
}

} // namespace plat
