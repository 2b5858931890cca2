// The logbook's append after a stopped program: whatever the log and its marker file hold, the
// next append settles the marker first. Afterwards the log ends with the new item, the marker
// is gone, and what lies before the item is the old log cut at an item boundary the marker
// named, the old log as it was, or (a backup of the oldest kind) the backup's copy.
// Input: the log as a part, the marker file as a part (empty: none), then the new item.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "navilib/log_facility.h"
#include "platform/file.h"

namespace {

std::vector<uint8_t> HostBytes(const std::wstring& devicePath)
{
    std::ifstream in(fuzzsupport::Host(devicePath), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool IsPrefix(const std::vector<uint8_t>& part, const std::vector<uint8_t>& whole)
{
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Start();
    fuzzsupport::ByteReader in(data, size);
    const std::vector<uint8_t> log = in.TakePart();
    const std::vector<uint8_t> marker = in.TakePart();
    const std::vector<uint8_t> item(in.Rest(), in.Rest() + std::min<size_t>(in.RestSize(), 4096));
    const std::wstring logPath = L"\\Fuzz\\QX6DriversLog.bin";
    const std::wstring markerPath = LogFacilityImpl::BackupPath(logPath);
    plat::DeleteFile(markerPath);
    if (!fuzzsupport::PutFile(logPath, log) || (!marker.empty() && !fuzzsupport::PutFile(markerPath, marker)))
        return 0;
    const size_t block = std::min<size_t>(item.size(), 12);
    if (item.size() == block ||
        !LogFacilityImpl::AppendToLogFile(logPath, item.data(), block, item.data() + block, item.size() - block))
        return 0;
    const std::vector<uint8_t> after = HostBytes(logPath);
    if (plat::FileExists(markerPath) || after.size() < item.size() ||
        !std::equal(item.begin(), item.end(), after.end() - static_cast<std::ptrdiff_t>(item.size())))
        std::abort();
    const std::vector<uint8_t> before(after.begin(), after.end() - static_cast<std::ptrdiff_t>(item.size()));
    if (!IsPrefix(before, log) && before != marker)
        std::abort();
    return 0;
}
