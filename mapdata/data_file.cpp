/*
 * Reads a whole file into memory with a zero byte behind it, and retries a failed path by its bare
 * name in a shared, mutex-guarded list of folders.
 */
#include "mapdata/data_file.h"

#include <mutex>

#include "platform/file.h"

namespace {

std::mutex& FoldersLock()
{
    static std::mutex lock;
    return lock;
}
std::vector<std::wstring>& Folders() // guarded by FoldersLock
{
    static std::vector<std::wstring> folders;
    return folders;
}

} // namespace

bool MemoryDataFile::Open(const std::wstring& path, uint32_t)
{
    // Dropping the old content first means a failed Open leaves the object closed instead of
    // showing the previous file.
    Release();
    const std::unique_ptr<plat::File> file =
        plat::File::Open(path, plat::Access::Read, plat::Disposition::OpenExisting);
    if (!file)
        return false;
    const int64_t size = file->Size();
    if (size < 0 || uint64_t(size) > kMaxSize)
        return false;
    std::vector<uint8_t> buffer(size_t(size) + 1, 0);
    size_t done = 0;
    while (done < size_t(size)) {
        // A read may return fewer bytes than asked, so it repeats; an end before the stated size
        // counts as failure.
        const int64_t n = file->Read(buffer.data() + done, size_t(size) - done);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    buffer_ = std::move(buffer);
    open_ = true;
    return true;
}

void MemoryDataFile::Release()
{
    buffer_.clear();
    buffer_.shrink_to_fit();
    open_ = false;
}

void SetDataSearchFolders(std::vector<std::wstring> folders)
{
    std::lock_guard<std::mutex> guard(FoldersLock());
    Folders() = std::move(folders);
}

std::vector<std::wstring> GetDataSearchFolders()
{
    std::lock_guard<std::mutex> guard(FoldersLock());
    return Folders();
}

bool OpenDataFile(MemoryDataFile& file, const std::wstring& path, uint32_t flags)
{
    if (file.Open(path, flags))
        return true;
    const size_t cut = path.find_last_of(L"\\:");
    // C:\data\zones.dat gives zones.dat; a path without a separator is used whole.
    const std::wstring name = cut == std::wstring::npos ? path : path.substr(cut + 1);
    // Works on a copy of the list, so the lock is not held while files are opened.
    for (const std::wstring& folder : GetDataSearchFolders())
        if (file.Open(folder + L"\\" + name, flags))
            return true;
    return false;
}
