#include "mapdata/map_archive_mount.h"

#include <map>
#include <mutex>
#include <new>
#include <utility>

#include "base/ref_cnt_ptr.h"
#include "base/sfs.h"
#include "platform/text.h"

namespace {

const int kSfsUserTag = 0;
struct SfsUser {
    SfsUser() { SFS_AddUser(&kSfsUserTag); }
    ~SfsUser() { SFS_ReleaseUser(&kSfsUserTag); }
} g_sfsUser;

struct FolderMount {
    six::RefCntPtr<SfsArchiveSet> set;
    int32_t users = 0;
};

// Folders compare as the archive layer compares mount paths: upper-cased.
struct Registry {
    std::mutex mutex;
    std::map<std::wstring, FolderMount> folders;
};

Registry& GetRegistry()
{
    static Registry* const registry = new Registry;
    return *registry;
}

std::wstring FolderKey(const std::wstring& archivePath)
{
    const size_t cut = archivePath.find_last_of(L"\\/");
    return plat::ToUpperWide(cut == std::wstring::npos ? archivePath : archivePath.substr(0, cut));
}

} // namespace

MapArchiveMount::MapArchiveMount(MapArchiveMount&& other) noexcept : folderKey_(std::move(other.folderKey_))
{
    other.folderKey_.clear();
}

MapArchiveMount& MapArchiveMount::operator=(MapArchiveMount&& other) noexcept
{
    if (this != &other) {
        Release();
        folderKey_ = std::move(other.folderKey_);
        other.folderKey_.clear();
    }
    return *this;
}

bool MapArchiveMount::Mount(const std::wstring& archivePath)
{
    Release();
    if (archivePath.empty())
        return false;
    const std::wstring key = FolderKey(archivePath);
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    FolderMount& mount = registry.folders[key];
    if (mount.set.IsEmpty())
        mount.set = six::RefCntPtr<SfsArchiveSet>(new (std::nothrow) SfsArchiveSet());
    // A second archive of the folder is mounted beside the first; the same archive again
    // only counts another user.
    if (mount.set.IsEmpty() || !mount.set->Mount(archivePath)) {
        if (mount.users == 0)
            registry.folders.erase(key);
        return false;
    }
    ++mount.users;
    folderKey_ = key;
    // Readers that look for mounted archives in the shared default set find it there too;
    // the folder is still unmounted only through this count.
    if (const six::RefCntPtr<SfsArchiveSet> shared = SfsArchiveSet::GetDefault())
        shared->Mount(archivePath);
    return true;
}

void MapArchiveMount::Release()
{
    if (folderKey_.empty())
        return;
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.folders.find(folderKey_);
    folderKey_.clear();
    if (found == registry.folders.end())
        return;
    if (--found->second.users > 0)
        return;
    found->second.set->UnmountAll();
    registry.folders.erase(found);
}

const SfsArchiveSet* MapArchiveMount::GetSet() const
{
    if (folderKey_.empty())
        return nullptr;
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.folders.find(folderKey_);
    return found == registry.folders.end() ? nullptr : found->second.set.Get();
}

bool MapArchiveMount::AnyMounted()
{
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    return !registry.folders.empty();
}

int32_t MapArchiveMount::UserCount(const std::wstring& archivePath)
{
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.folders.find(FolderKey(archivePath));
    return found == registry.folders.end() ? 0 : found->second.users;
}
