/*
 * Turns small index arguments into the archive layer's constants and forwards open and seek calls
 * to it. A static object registers this module as a user of the layer for as long as the module
 * lives.
 */
#include "mapdata/archive_file.h"

namespace {

// Serves as an identity through its address; both calls must pass the same one.
const char kSfsUserTag = 0;
struct SfsUser {
    SfsUser() { SFS_AddUser(&kSfsUserTag); }
    ~SfsUser() { SFS_ReleaseUser(&kSfsUserTag); }
} g_sfsUser;

const uint32_t kAccess[] = {kSfsGenericRead, kSfsGenericWrite, kSfsGenericRead | kSfsGenericWrite};
const uint32_t kShare[] = {0, kSfsShareRead, kSfsShareRead | kSfsShareWrite,
                           kSfsShareRead | kSfsShareWrite | kSfsShareDelete};
const uint32_t kCreation[] = {kSfsCreateNew, kSfsCreateAlways, kSfsOpenExisting, kSfsOpenAlways};
const uint32_t kFlags[] = {0, kSfsFlagSequentialScan, kSfsFlagRandomAccess};

} // namespace

bool OpenArchiveFile(SfsHandle& handle, const std::wstring& path, uint32_t accessIndex, uint32_t shareIndex,
                     uint32_t creationIndex, uint32_t flagsIndex)
{
    handle = kSfsInvalidHandle;
    // The limits mirror the table lengths above and must change with them. Indexes 0, 1, 2, 2 mean
    // read, share read, open existing, random access.
    if (!SFS_IsStarted() || accessIndex > 2 || shareIndex > 3 || creationIndex > 3 || flagsIndex > 2)
        return false;
    handle =
        SFS_CreateFile(path, kAccess[accessIndex], kShare[shareIndex], kCreation[creationIndex], kFlags[flagsIndex]);
    return handle != kSfsInvalidHandle;
}

uint32_t ArchiveFileSeek(SfsHandle handle, int32_t offset, uint32_t origin)
{
    const uint32_t method = origin == 1 ? kSfsFileCurrent : origin == 2 ? kSfsFileEnd : kSfsFileBegin;
    return SFS_SetFilePointer(handle, offset, method);
}
