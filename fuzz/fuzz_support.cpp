/*
 * Sets up the private device folder, the clock and the archive layer that fuzz targets work on.
 * Start creates the folder and keeps its path in the static behind Root(); Host and PutFile then
 * resolve device paths through the platform layer, so Start has to run before them.
 */
#include "fuzz/fuzz_support.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "base/component_error.h"
#include "base/sfs.h"
#include "platform/clock.h"
#include "platform/file.h"

namespace fuzzsupport {

namespace {

// Sleeps (retries on busy archives) would only slow the run down.
class InstantClock : public plat::ITimeSource {
public:
    uint64_t PerformanceCounter() override { return 0; }
    // Not zero, so that dividing by the frequency stays defined; with the counter fixed at 0,
    // measured time never advances.
    uint64_t PerformanceFrequency() override { return 1000; }
    uint64_t MonotonicMilliseconds() override { return 0; }
    void Sleep(uint32_t) override {}
};

std::filesystem::path& Root()
{
    static std::filesystem::path root;
    return root;
}

void RemoveRoot()
{
    // The error_code form doesn't throw, which would terminate the process inside an exit handler.
    std::error_code ec;
    std::filesystem::remove_all(Root(), ec);
}

} // namespace

void Start()
{
    // The stored path doubles as the mark that setup has run.
    if (!Root().empty())
        return;
    // In memory where the system has such a folder: saves sync every file they write, and a
    // sync to disk takes longer than the rest of a run.
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base = std::filesystem::is_directory(shm, ec) && access(shm.c_str(), W_OK) == 0
                                           ? shm
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "navfuzz.XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    Root() = pattern;
    // Registered after Root() has built its static, so the handler runs before that path is
    // destroyed.
    std::atexit(RemoveRoot);
    plat::SetDeviceRoot(Root());
    static InstantClock clock;
    plat::SetTimeSource(&clock);
    static const int kTag = 0;
    SFS_AddUser(&kTag);
    if (!SFS_Init())
        std::abort();
    ClearComponentError();
}

std::filesystem::path Host(const std::wstring& devicePath)
{
    auto host = plat::ResolveDevicePath(devicePath);
    return host ? *host : std::filesystem::path();
}

bool PutFile(const std::wstring& devicePath, const uint8_t* data, size_t size)
{
    const std::filesystem::path host = Host(devicePath);
    if (host.empty())
        return false;
    std::error_code ec;
    // A failure here isn't tested: the file then fails to open and the stream state returned below
    // reports it.
    std::filesystem::create_directories(host.parent_path(), ec);
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

bool PutFile(const std::wstring& devicePath, const std::vector<uint8_t>& bytes)
{
    return PutFile(devicePath, bytes.data(), bytes.size());
}

} // namespace fuzzsupport
