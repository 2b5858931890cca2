#pragma once
// Device root in a temporary folder, sleeps that return at once and a fresh archive layer
// for each test of the map file cache.
#include <filesystem>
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

class InstantClock : public plat::ITimeSource {
public:
    uint64_t PerformanceCounter() override { return 0; }
    uint64_t PerformanceFrequency() override { return 1000; }
    uint64_t MonotonicMilliseconds() override { return 0; }
    void Sleep(uint32_t) override {}
};

class MapFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        deviceRoot.emplace("mapfile");
        root = deviceRoot->Path();
        std::filesystem::create_directories(root / "Maps");
        previousClock = plat::SetTimeSource(&clock);
        SFS_AddUser(&kTag);
        SFS_Shutdown(); // other units are users too: each test starts with a fresh layer
        ASSERT_TRUE(SFS_Init());
        ClearComponentError();
    }
    void TearDown() override
    {
        SFS_ReleaseUser(&kTag);
        plat::SetTimeSource(previousClock);
        deviceRoot.reset();
    }

    std::filesystem::path Host(const std::wstring& devicePath) const
    {
        auto host = plat::ResolveDevicePath(devicePath);
        return host ? *host : std::filesystem::path();
    }
    void Put(const std::wstring& devicePath, const std::vector<uint8_t>& bytes) const
    {
        ASSERT_TRUE(sfswriter::WriteHostFile(Host(devicePath), bytes));
    }
    // Packs the members into an archive in the folder and mounts it there.
    void PutArchive(const std::wstring& archivePath, const std::wstring& folder,
                    const std::vector<sfswriter::Member>& members,
                    sfswriter::BlockKind kind = sfswriter::BlockKind::Deflate) const
    {
        sfswriter::Options options;
        options.kind = kind;
        Put(archivePath, sfswriter::Build(members, options).bytes);
        ASSERT_TRUE(SFS_Mount(archivePath, folder, kSfsGenericRead, kSfsShareRead, kSfsModeDirect));
    }
    static int32_t LastErrorCode()
    {
        const ComponentError* error = GetLastComponentError();
        return error ? error->GetCode() : 0;
    }

    static inline const int kTag = 0;
    std::optional<TemporaryDeviceRoot> deviceRoot;
    std::filesystem::path root;
    InstantClock clock;
    plat::ITimeSource* previousClock = nullptr;
};

// Bytes that differ from page to page and are never 0 (a record starts everywhere).
inline std::vector<uint8_t> MapTestBytes(size_t size, uint32_t seed = 1)
{
    std::vector<uint8_t> out(size);
    uint32_t x = seed;
    for (auto& b : out) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(1 + (x >> 16) % 255);
    }
    return out;
}
