#include "platform/memory.h"

#include <malloc.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>

namespace plat {
namespace {

std::atomic<uint64_t> g_cap{64ull * 1024 * 1024};
std::atomic<uint64_t> g_override{0};

uint64_t ReadMemAvailable()
{
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("MemAvailable:", 0) != 0)
            continue;
        std::istringstream fields(line.substr(13));
        uint64_t kilobytes = 0;
        if (fields >> kilobytes)
            return kilobytes * 1024;
        return 0;
    }
    return 0;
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
    const uint64_t available = forced != 0 ? forced : ReadMemAvailable();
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

bool UseOneAllocatorHeap()
{
    return mallopt(M_ARENA_MAX, 1) == 1;
}

void GiveBackFreeMemory()
{
    malloc_trim(0);
}

} // namespace plat
