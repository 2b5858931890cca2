/*
 * Serves file calls from one owned plat::File, where an empty handle_ means closed. Open maps
 * index arguments to platform values and records in canRead_ and canWrite_ what the access index
 * allows; Read, Write and SetSize check these flags before they touch the handle. Errors come back
 * as 0, false or kInvalidFilePosition, so a Read of 0 can mean a closed file, missing read access
 * or no data.
 */
#include "base/win32_file.h"

#include "platform/file.h"

bool CloseFileHandle(std::unique_ptr<plat::File>& handle)
{
    handle.reset();
    return true;
}

Win32File::Win32File() = default;

Win32File::~Win32File()
{
    CloseFileHandle(handle_);
}

bool Win32File::Open(const std::wstring& path, uint32_t accessIndex, uint32_t shareIndex, uint32_t creationIndex,
                     uint32_t flagsIndex)
{
    // Checked before the old file is closed, so a bad index leaves an open file as it was.
    if (accessIndex > 3 || shareIndex > 3 || creationIndex > 3 || flagsIndex > 3)
        return false;
    CloseFileHandle(handle_);
    static const plat::Disposition kCreation[] = {plat::Disposition::CreateNew, plat::Disposition::CreateAlways,
                                                  plat::Disposition::OpenExisting, plat::Disposition::OpenAlways};
    // Index 3 opens for reading but leaves both flags false: Seek and GetSize work, Read and Write
    // return 0.
    static const plat::Access kAccess[] = {plat::Access::Read, plat::Access::Write, plat::Access::ReadWrite,
                                           plat::Access::Read};
    canRead_ = accessIndex == kFileAccessRead || accessIndex == kFileAccessReadWrite;
    canWrite_ = accessIndex == kFileAccessWrite || accessIndex == kFileAccessReadWrite;
    handle_ = plat::File::Open(path, kAccess[accessIndex], kCreation[creationIndex]);
    return handle_ != nullptr;
}

bool Win32File::IsOpen() const
{
    return handle_ != nullptr;
}

bool Win32File::Close()
{
    return CloseFileHandle(handle_);
}

uint32_t Win32File::Seek(int32_t offset, uint32_t origin)
{
    if (!handle_)
        return kInvalidFilePosition;
    const plat::SeekOrigin from = origin == 1   ? plat::SeekOrigin::Current
                                  : origin == 2 ? plat::SeekOrigin::End
                                                : plat::SeekOrigin::Begin;
    const int64_t position = handle_->Seek(offset, from);
    return position < 0 ? kInvalidFilePosition : static_cast<uint32_t>(position);
}

uint32_t Win32File::Read(void* buffer, uint32_t count)
{
    if (!handle_ || !canRead_)
        return 0;
    const int64_t got = handle_->Read(buffer, count);
    return got > 0 ? static_cast<uint32_t>(got) : 0;
}

uint32_t Win32File::Write(const void* buffer, uint32_t count)
{
    if (!handle_ || !canWrite_)
        return 0;
    const int64_t written = handle_->Write(buffer, count);
    return written > 0 ? static_cast<uint32_t>(written) : 0;
}

uint32_t Win32File::GetSize()
{
    if (!handle_)
        return 0;
    const int64_t size = handle_->Size();
    return size > 0 ? static_cast<uint32_t>(size) : 0;
}

bool Win32File::SetSize(uint32_t size)
{
    if (!handle_ || !canWrite_)
        return false;
    // Truncate takes no size, so the position is moved to size first; it is not put back
    // afterwards.
    return handle_->Seek(size, plat::SeekOrigin::Begin) >= 0 && handle_->Truncate();
}
