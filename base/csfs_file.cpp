#include "base/csfs_file.h"

namespace {

const char kSfsUserTag = 0;
struct SfsUser {
    SfsUser() { SFS_AddUser(&kSfsUserTag); }
    ~SfsUser() { SFS_ReleaseUser(&kSfsUserTag); }
} g_sfsUser;

} // namespace

CSfsFile::~CSfsFile()
{
    Close(handle_);
}

bool CSfsFile::Open(const std::wstring& path, uint32_t accessIndex, uint32_t shareIndex, uint32_t creationIndex,
                    uint32_t flagsIndex)
{
    static const uint32_t kAccess[] = {kSfsGenericRead, kSfsGenericWrite, kSfsGenericRead | kSfsGenericWrite};
    static const uint32_t kShare[] = {0, kSfsShareRead, kSfsShareRead | kSfsShareWrite,
                                      kSfsShareRead | kSfsShareWrite | kSfsShareDelete};
    static const uint32_t kCreation[] = {kSfsCreateNew, kSfsCreateAlways, kSfsOpenExisting, kSfsOpenAlways};
    static const uint32_t kFlags[] = {0, kSfsFlagSequentialScan, kSfsFlagRandomAccess};
    if (!SFS_IsStarted() || accessIndex > 2 || shareIndex > 3 || creationIndex > 3 || flagsIndex > 2)
        return false;
    Close(handle_);
    handle_ =
        SFS_CreateFile(path, kAccess[accessIndex], kShare[shareIndex], kCreation[creationIndex], kFlags[flagsIndex]);
    return handle_ != kSfsInvalidHandle;
}

uint32_t CSfsFile::Seek(int32_t offset, uint32_t origin)
{
    if (handle_ == kSfsInvalidHandle)
        return kSfsInvalidPosition;
    const uint32_t from = origin == 1 ? kSfsFileCurrent : origin == 2 ? kSfsFileEnd : kSfsFileBegin;
    return SFS_SetFilePointer(handle_, offset, from);
}

uint32_t CSfsFile::Read(void* buffer, uint32_t count)
{
    // A failed read still counts the bytes it copied.
    uint32_t got = 0;
    if (handle_ != kSfsInvalidHandle)
        SFS_Read(handle_, buffer, count, &got);
    return got;
}

uint32_t CSfsFile::Write(const void* buffer, uint32_t count)
{
    uint32_t written = 0;
    if (handle_ != kSfsInvalidHandle)
        SFS_Write(handle_, buffer, count, &written);
    return written;
}

bool CSfsFile::Close(SfsHandle& cell)
{
    if (cell == kSfsInvalidHandle)
        return true;
    const bool closed = SFS_CloseHandle(cell);
    cell = kSfsInvalidHandle;
    return closed;
}

uint32_t CSfsFile::GetSize(SfsHandle cell)
{
    if (cell == kSfsInvalidHandle)
        return 0;
    const uint32_t position = SFS_SetFilePointer(cell, 0, kSfsFileCurrent);
    const uint32_t size = SFS_SetFilePointer(cell, 0, kSfsFileEnd);
    if (position != kSfsInvalidPosition)
        SFS_SetFilePointer(cell, static_cast<int32_t>(position), kSfsFileBegin);
    return size == kSfsInvalidPosition ? 0 : size;
}

SfsFile::SfsFile() : cell_(std::make_unique<SfsHandle>(kSfsInvalidHandle)) {}

SfsFile::~SfsFile()
{
    if (cell_)
        CSfsFile::Close(*cell_);
}

bool SfsFile::Open(const std::wstring& path)
{
    if (!cell_ || !SFS_IsStarted())
        return false;
    CSfsFile::Close(*cell_);
    *cell_ = SFS_CreateFile(path, kSfsGenericRead, kSfsShareRead, kSfsOpenExisting, 0);
    return *cell_ != kSfsInvalidHandle;
}

bool SfsFile::Close()
{
    return !cell_ || CSfsFile::Close(*cell_);
}

uint32_t SfsFile::Read(void* buffer, uint32_t length)
{
    uint32_t got = 0;
    if (!IsOpen() || !SFS_Read(*cell_, buffer, length, &got))
        return 0;
    return got;
}

uint32_t SfsFile::Seek(uint32_t position)
{
    if (!IsOpen())
        return kSfsInvalidPosition;
    return SFS_SetFilePointer(*cell_, static_cast<int32_t>(position), kSfsFileBegin);
}

uint32_t SfsFile::GetSize()
{
    return IsOpen() ? CSfsFile::GetSize(*cell_) : 0;
}
