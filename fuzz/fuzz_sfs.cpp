// SFS archives: mount, list and read every member to its end, with seeks. The header's
// checksum is summed again first, so that the fuzzer gets past it to the directory, the
// block index and the blocks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/sfs.h"
#include "base/sfs_format.h"
#include "fuzz/fuzz_support.h"
#include "platform/text.h"

namespace {

const std::wstring kArchive = L"\\Fuzz\\input.sfs";
const std::wstring kMount = L"\\Fuzz\\Mnt";

void ResumChecksum(std::vector<uint8_t>& bytes)
{
    if (bytes.size() < kSfsHeaderSize)
        return;
    const uint32_t version = SfsGet32(bytes.data() + kSfsVersionOffset);
    const uint64_t sum = SfsHeaderChecksum(bytes.data(), version);
    const size_t width = version == kSfsVersion400 ? 8 : 4;
    for (size_t i = 0; i < width; ++i)
        bytes[30 + i] = static_cast<uint8_t>(sum >> (8 * i));
}

void ReadMember(const std::wstring& path)
{
    const SfsHandle handle = SFS_CreateFile(path, kSfsGenericRead, kSfsShareRead, kSfsOpenExisting, 0);
    if (handle == kSfsInvalidHandle)
        return;
    uint8_t buffer[40000];
    uint32_t got = 0;
    // Members may claim up to 4 GB; a few megabytes show the decoding.
    for (int reads = 0; reads < 128 && SFS_Read(handle, buffer, sizeof buffer, &got) && got != 0; ++reads) {
    }
    if (SFS_SetFilePointer(handle, -5, kSfsFileEnd) != kSfsInvalidPosition)
        SFS_Read(handle, buffer, 100, &got);
    if (SFS_SetFilePointer(handle, 32760, kSfsFileBegin) != kSfsInvalidPosition)
        SFS_Read(handle, buffer, 20, &got);
    SFS_CloseHandle(handle);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Start();
    std::vector<uint8_t> bytes(data, data + size);
    ResumChecksum(bytes);
    if (!fuzzsupport::PutFile(kArchive, bytes))
        return 0;
    SFS_CheckArchive(kArchive);
    if (!SFS_Mount(kArchive, kMount, kSfsGenericRead, kSfsShareRead, kSfsModeDirect))
        return 0;
    std::vector<std::string> names;
    if (SFS_ListFiles(kArchive, names)) {
        for (const std::string& name : names)
            ReadMember(kMount + L"\\" + plat::CodePageToWide(name));
    }
    SFS_Unmount(kMount);
    return 0;
}
