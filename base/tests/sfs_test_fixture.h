/*
 * Builds the surroundings of an archive test and takes them down again. SetUp points device paths
 * at a temporary folder, puts the fake clock in place and restarts the archive layer; TearDown
 * goes back in reverse order. A test writes its archives with Put, reads members through the layer
 * with ReadAll and looks at raw files with HostBytes. SfsTestPayload supplies contents that can be
 * made again from their seed.
 */
#pragma once
// Device root in a temporary folder, a clock whose sleeps return at once, and the archive
// layer started for each test.
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "base/component_error.h"
#include "base/sfs.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/tests/temporary_device_root.h"
#include "tools/sfs/sfs_writer.h"

// Time stands still except when Sleep or the test itself moves it. The fields have no lock, so a
// test reads them once the sleeping thread is held or done.
class SfsFakeClock : public plat::ITimeSource {
public:
    // Counts microseconds to match the frequency below: 250 ms give 250000 ticks, a quarter of a
    // second.
    uint64_t PerformanceCounter() override { return now * 1000; }
    uint64_t PerformanceFrequency() override { return 1000000; }
    uint64_t MonotonicMilliseconds() override { return now; }
    void Sleep(uint32_t ms) override
    {
        sleeps.push_back(ms);
        now += ms;
        // Called last, so the hook finds its own sleep already in the list and the time moved on.
        if (onSleep)
            onSleep(ms);
    }
    uint64_t now = 0;
    std::vector<uint32_t> sleeps;
    std::function<void(uint32_t)> onSleep;
};

class SfsTest : public testing::Test {
protected:
    void SetUp() override
    {
        deviceRoot.emplace("sfsroot");
        root = deviceRoot->Path();
        std::filesystem::create_directories(root / "Card" / "Maps");
        // Replaced before SFS_Init, so the layer starts on the fake time.
        previousClock = plat::SetTimeSource(&clock);
        SFS_AddUser(&kTag);
        // Other units of the program are users too: start each test from a fresh layer.
        SFS_Shutdown();
        ASSERT_TRUE(SFS_Init());
        // Errors left by an earlier test or by the restart would otherwise show up in LastError.
        ClearComponentError();
    }
    void TearDown() override
    {
        SFS_ReleaseUser(&kTag);
        plat::SetTimeSource(previousClock);
        deviceRoot.reset();
    }

    std::filesystem::path Host(const std::wstring& devicePath)
    {
        auto host = plat::ResolveDevicePath(devicePath);
        return host ? *host : std::filesystem::path();
    }
    void Put(const std::wstring& devicePath, const std::vector<uint8_t>& bytes)
    {
        // A failed ASSERT leaves only Put; the calling test goes on unless it checks HasFailure.
        ASSERT_FALSE(bytes.empty());
        ASSERT_TRUE(sfswriter::WriteHostFile(Host(devicePath), bytes));
    }
    // A file that does not open gives the same empty result as an empty one.
    std::vector<uint8_t> HostBytes(const std::wstring& devicePath)
    {
        auto file = plat::File::Open(devicePath, plat::Access::Read, plat::Disposition::OpenExisting);
        std::vector<uint8_t> bytes(file ? static_cast<size_t>(file->Size()) : 0);
        if (file && !bytes.empty())
            file->Read(bytes.data(), bytes.size());
        return bytes;
    }
    static int32_t LastError()
    {
        const ComponentError* error = GetLastComponentError();
        return error ? error->GetCode() : 0;
    }
    // The whole member through SFS_Read in pieces of `chunk` bytes; nullopt-like empty
    // result with ok false when a call fails.
    static std::vector<uint8_t> ReadAll(const std::wstring& path, bool& ok, uint32_t chunk = 10000)
    {
        ok = false;
        std::vector<uint8_t> out;
        const SfsHandle h = SFS_CreateFile(path, kSfsGenericRead, kSfsShareRead, kSfsOpenExisting, 0);
        if (h == kSfsInvalidHandle)
            return out;
        std::vector<uint8_t> buffer(chunk);
        for (;;) {
            uint32_t got = 0;
            if (!SFS_Read(h, buffer.data(), chunk, &got)) {
                SFS_CloseHandle(h);
                // ok is still false here, and out holds the pieces read before the failure.
                return out;
            }
            // Success with no bytes marks the end; a short piece does not. 90000 bytes in pieces
            // of 32773 come as 32773, 32773, 24454 and then 0.
            if (got == 0)
                break;
            out.insert(out.end(), buffer.begin(), buffer.begin() + got);
        }
        ok = SFS_CloseHandle(h);
        return out;
    }

    // Only the address counts, as the name of this user; AddUser and ReleaseUser must get the same
    // one.
    static inline const int kTag = 0;
    std::optional<TemporaryDeviceRoot> deviceRoot;
    std::filesystem::path root;
    SfsFakeClock clock;
    plat::ITimeSource* previousClock = nullptr;
};

// Text with the repetition of real map and configuration data.
inline std::vector<uint8_t> SfsTestPayload(size_t size, uint32_t seed = 1)
{
    std::vector<uint8_t> out;
    uint32_t x = seed;
    while (out.size() < size) {
        // Unsigned arithmetic wraps, so a seed gives the same text everywhere; seed 1 starts with
        // Street_130;Town=0;Type=4.
        x = x * 1103515245u + 12345u;
        const std::string line = "Street_" + std::to_string((x >> 8) % 977) + ";Town=" + std::to_string((x >> 4) % 31) +
                                 ";Type=" + std::to_string(x % 7) + "\r\n";
        out.insert(out.end(), line.begin(), line.end());
    }
    // The loop runs past the size by part of a line; this cuts it to the exact length.
    out.resize(size);
    return out;
}
