/*
 * Implements three read-only sources behind one interface: disk files and archive files pass each
 * call on to an open handle, while memory files load everything in Open and then work on their own
 * block. Each Open first closes what was open and refuses any mode but 0, so a failed Open leaves
 * the object closed. OpenKwaFile chooses between the first two.
 */
#include "mapdata/kwa_file.h"

#include <cstring>
#include <limits>
#include <new>

#include "base/csfs_file.h"
#include "platform/file.h"

namespace {

// Only the address of this tag matters: it identifies this user when the static object below
// registers at start-up and releases at exit.
const char kSfsUserTag = 0;
struct SfsUser {
    SfsUser() { SFS_AddUser(&kSfsUserTag); }
    ~SfsUser() { SFS_ReleaseUser(&kSfsUserTag); }
} g_sfsUser;

SfsHandle OpenArchiveForReading(const std::wstring& path)
{
    return SFS_CreateFile(path, kSfsGenericRead, kSfsShareRead, kSfsOpenExisting, kSfsFlagRandomAccess);
}

} // namespace

bool KwaFile::OpenPath(KwaFile& file, const std::wstring& path, uint32_t mode)
{
    file.Close();
    file.Open(path, mode);
    return file.IsOpen();
}

// Defined here because the header only declares plat::File, and unique_ptr needs the complete type
// to delete it.
KwaDiskFile::KwaDiskFile() = default;
KwaDiskFile::~KwaDiskFile() = default;

bool KwaDiskFile::Open(const std::wstring& path, uint32_t mode)
{
    Close();
    if (mode != 0)
        return false;
    file_ = plat::File::Open(path, plat::Access::Read, plat::Disposition::OpenExisting);
    return file_ != nullptr;
}

bool KwaDiskFile::Seek(int32_t offset, uint32_t origin)
{
    if (!file_)
        return false;
    const plat::SeekOrigin from = origin == kKwaSeekCurrent ? plat::SeekOrigin::Current
                                  : origin == kKwaSeekEnd   ? plat::SeekOrigin::End
                                                            : plat::SeekOrigin::Begin;
    return file_->Seek(offset, from) >= 0;
}

bool KwaDiskFile::Read(void* buffer, uint32_t count)
{
    return file_ && file_->Read(buffer, count) == static_cast<int64_t>(count);
}

bool KwaDiskFile::Write(const void* buffer, uint32_t count)
{
    return file_ && file_->Write(buffer, count) == static_cast<int64_t>(count);
}

uint32_t KwaDiskFile::Tell()
{
    if (!file_)
        return kKwaNoFilePosition;
    const int64_t position = file_->Tell();
    // A position that does not fit 32 bits, or equals the reserved value, is reported as unknown
    // instead of being cut off.
    if (position < 0 || position >= static_cast<int64_t>(kKwaNoFilePosition))
        return kKwaNoFilePosition;
    return static_cast<uint32_t>(position);
}

void KwaDiskFile::Close()
{
    file_.reset();
}

KwaArchiveFile::~KwaArchiveFile()
{
    // The handle is a plain value, so nothing else would release it.
    Close();
}

bool KwaArchiveFile::Open(const std::wstring& path, uint32_t mode)
{
    Close();
    if (mode != 0)
        return false;
    handle_ = OpenArchiveForReading(path);
    return handle_ != kSfsInvalidHandle;
}

bool KwaArchiveFile::Seek(int32_t offset, uint32_t origin)
{
    if (handle_ == kSfsInvalidHandle)
        return false;
    const uint32_t from = origin == kKwaSeekCurrent ? kSfsFileCurrent
                          : origin == kKwaSeekEnd   ? kSfsFileEnd
                                                    : kSfsFileBegin;
    return SFS_SetFilePointer(handle_, offset, from) != kSfsInvalidPosition;
}

bool KwaArchiveFile::Read(void* buffer, uint32_t count)
{
    uint32_t got = 0;
    return handle_ != kSfsInvalidHandle && SFS_Read(handle_, buffer, count, &got) && got == count;
}

uint32_t KwaArchiveFile::Tell()
{
    if (handle_ == kSfsInvalidHandle)
        return kKwaNoFilePosition;
    return SFS_SetFilePointer(handle_, 0, kSfsFileCurrent);
}

void KwaArchiveFile::Close()
{
    CSfsFile::Close(handle_);
}

bool KwaMemoryFile::Open(const std::wstring& path, uint32_t mode)
{
    Close();
    if (mode != 0 || !SFS_IsStarted())
        return false;
    SfsHandle handle = OpenArchiveForReading(path);
    if (handle == kSfsInvalidHandle)
        return false;
    const uint32_t size = CSfsFile::GetSize(handle);
    bool ok = size != kSfsInvalidPosition;
    if (ok) {
        try {
            // The extra byte keeps the block non-empty even for a file of size 0, which matters
            // because an empty block means closed.
            block_.assign(static_cast<size_t>(size) + 1, 0);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    if (ok && size > 0) {
        uint32_t got = 0;
        ok = SFS_SetFilePointer(handle, 0, kSfsFileBegin) == 0 && SFS_Read(handle, block_.data(), size, &got) &&
             got == size;
    }
    // The handle serves only for loading and is released here on success and failure alike.
    CSfsFile::Close(handle);
    if (!ok) {
        // Drops a block that was allocated but not completely filled, since IsOpen would otherwise
        // report true.
        Close();
        return false;
    }
    size_ = size;
    position_ = 0;
    return true;
}

bool KwaMemoryFile::Seek(int32_t offset, uint32_t origin)
{
    if (block_.empty())
        return false;
    // Summed in 64 bits so that a large position plus an offset cannot wrap. With size 100, offset
    // 4 from the end gives 96; target 100 is still accepted, and only reads of zero bytes succeed
    // there.
    int64_t target = 0;
    if (origin == kKwaSeekCurrent)
        target = static_cast<int64_t>(position_) + offset;
    else if (origin == kKwaSeekEnd)
        target = static_cast<int64_t>(size_) - offset;
    else
        target = offset;
    if (target < 0 || target > static_cast<int64_t>(size_))
        return false;
    position_ = static_cast<uint32_t>(target);
    return true;
}

bool KwaMemoryFile::Read(void* buffer, uint32_t count)
{
    // Compares with the bytes left, as position_ + count could wrap; IsOpen guarantees position_
    // <= size_, so the subtraction cannot. With size 10 and position 8, a read of 3 fails and the
    // position stays 8.
    if (!IsOpen() || count > size_ - position_)
        return false;
    if (count > 0)
        std::memcpy(buffer, block_.data() + position_, count);
    position_ += count;
    return true;
}

void KwaMemoryFile::Close()
{
    // Swapping with an empty vector gives the memory back, whereas clear() would keep the
    // capacity.
    std::vector<uint8_t>().swap(block_);
    position_ = 0;
    size_ = 0;
}

std::unique_ptr<KwaFile> OpenKwaFile(const std::wstring& path, uint32_t mode, bool throughArchives)
{
    std::unique_ptr<KwaFile> file;
    if (throughArchives)
        file.reset(new (std::nothrow) KwaArchiveFile);
    else
        file.reset(new (std::nothrow) KwaDiskFile);
    if (file)
        KwaFile::OpenPath(*file, path, mode);
    return file;
}
