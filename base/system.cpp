/*
 * Turns performance-counter readings into milliseconds, sleeps or spins on that time, passes waits
 * and debug text to the platform, and completes bare file names. A reading travels as two 32-bit
 * halves and is divided by a cached, scaled frequency. The two atomics holding that cache are the
 * state shared between threads.
 */
#include "base/system.h"

#include <atomic>
#include <string>
#include "platform/clock.h"
#include "platform/debug.h"
#include "platform/file.h"

namespace {

// Frequency / 65536 as the conversion uses it, recomputed whenever the clock's frequency
// changes (a replaced time source); the device computes it once.
std::atomic<uint64_t> g_cachedFrequencyRaw{0};
std::atomic<double> g_cachedFrequencyScaled{0.0};

double ScaledFrequency()
{
    const uint64_t raw = plat::QueryPerformanceFrequency();
    // The raw value is stored last with release and loaded here with acquire, so a thread that
    // finds it matching also sees the scaled value written before it.
    if (g_cachedFrequencyRaw.load(std::memory_order_acquire) != raw) {
        const uint32_t low = static_cast<uint32_t>(raw);
        const int32_t high = static_cast<int32_t>(static_cast<uint32_t>(raw >> 32));
        // Single precision on purpose: the result must match the device's timer values.
        const float scaled = static_cast<float>(low) * (1.0f / 65536.0f) + static_cast<float>(high) * 65536.0f;
        g_cachedFrequencyScaled.store(static_cast<double>(scaled), std::memory_order_relaxed);
        g_cachedFrequencyRaw.store(raw, std::memory_order_release);
    }
    return g_cachedFrequencyScaled.load(std::memory_order_relaxed);
}

uint32_t NowMillisecondsLow()
{
    const TickCounterValue now = QueryTickCount();
    return static_cast<uint32_t>(TickCountToMilliseconds(now.high, now.low));
}

} // namespace

TickCounterValue QueryTickCount(TickCounterValue& out)
{
    const uint64_t counter = plat::QueryPerformanceCounter();
    out.high = static_cast<uint32_t>(counter >> 32);
    out.low = static_cast<uint32_t>(counter);
    return out;
}

TickCounterValue QueryTickCount()
{
    TickCounterValue value;
    return QueryTickCount(value);
}

uint64_t TickCountToMilliseconds(uint32_t high, uint32_t low)
{
    const double scaled = ScaledFrequency();
    // Avoids dividing by zero; a frequency that is not positive reads as time 0.
    if (scaled <= 0.0)
        return 0;
    const double value = static_cast<double>(high) * 4294967296.0 + static_cast<double>(low);
    // The factor 1/65536 is in both operands and cancels: at 10,000,000 Hz the scaled frequency is
    // 152.587890625, and 25,000,000 ticks give 381.4697265625 / 152.587890625 * 1000 = 2500.
    return static_cast<uint64_t>(value * (1.0 / 65536.0) / scaled * 1000.0);
}

bool SleepMilliseconds(uint32_t milliseconds, bool busyWait)
{
    if (!busyWait) {
        plat::Sleep(milliseconds);
        return true;
    }
    // Elapsed time by unsigned difference, so a target past the 32-bit wrap still waits.
    const uint32_t start = NowMillisecondsLow();
    // With start 0xFFFFFFF0 and a current reading of 0x10, the difference is 32.
    while (NowMillisecondsLow() - start < milliseconds) {
    }
    return true;
}

uint32_t WaitForObject(plat::WaitObject* object, uint32_t milliseconds)
{
    return plat::WaitForObject(object, milliseconds);
}

uint32_t WaitForObjects(std::span<plat::WaitObject* const> objects, uint32_t milliseconds)
{
    return plat::WaitForObjects(objects, milliseconds);
}

std::wstring GetAbsolutePath(const std::wstring& path)
{
    if (path.find(L'\\') != std::wstring::npos)
        return path;
    std::wstring module = plat::GetModuleFileName();
    const size_t cut = module.find_last_of(L"\\/");
    // Cuts the program's file name off: C:\Nav\app.exe and map.dat give C:\Nav\map.dat. Without a
    // separator the folder is empty and the result is \map.dat.
    module.resize(cut == std::wstring::npos ? 0 : cut);
    return module + L"\\" + path;
}

void DebugOutput(const char* text)
{
    if (text == nullptr || !plat::DebugOutputEnabled())
        return;
    std::wstring wide;
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended: 0xE4 becomes
    // 0x00E4.
    for (size_t i = 0; text[i] != '\0' && i < 255; ++i)
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(text[i])));
    plat::DebugOutputW(wide);
}

void DebugTrace(const char*, ...) {}
void DebugTrace(const wchar_t*, ...) {}
