/*
 * Mounts each archive on the folder it lies in and remembers its path in one process-wide registry
 * that the sets share. The first user creates the path list and starts the archive layer, and the
 * last one shuts the layer down and deletes the list; outside that span Mount and Exists return
 * false. A set keeps the folders it mounted, and its unmount looks up the registered paths that
 * lie in them.
 */
#include <atomic>
#include <mutex>
#include <new>
#include <set>

#include "base/sfs.h"
#include "platform/text.h"

namespace {

constexpr size_t kMaxNameLength = 260;

std::atomic<int32_t> g_userCount{0};

// The archive paths handed to SfsArchiveSet::Mount, as given (case matters). Archive sets
// of several threads meet here, so the registry has its own lock; it is taken before the
// archive layer's global lock, never inside it.
struct MountRegistry {
    std::mutex mutex;
    std::set<std::wstring>* paths = nullptr; // present while there are users
};

MountRegistry& Registry()
{
    // Never deleted, so a set destroyed during process exit, such as the one GetDefault holds,
    // still finds a valid mutex.
    static MountRegistry* const registry = new MountRegistry;
    return *registry;
}

std::wstring FolderOf(const std::wstring& path)
{
    // Either slash counts and is cut off with the name: C:\a\b.sfs gives C:\a. A path with no
    // slash comes back whole.
    const size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? path : path.substr(0, cut);
}

// Unmounts every registered archive of the folder; each unmount removes the archive that
// was mounted there last.
bool UnmountRegisteredFolder(std::set<std::wstring>& paths, const std::wstring& folder)
{
    // Collected first because erasing from the set would invalidate the iterator of a loop over
    // it. After a failure the paths already unmounted are gone from the set and the rest remain
    // for a later call.
    std::vector<std::wstring> collected;
    for (const std::wstring& path : paths) {
        if (FolderOf(path) == folder)
            collected.push_back(path);
    }
    for (const std::wstring& path : collected) {
        if (!SFS_Unmount(folder))
            return false;
        paths.erase(path);
    }
    return true;
}

} // namespace

void SFS_AddUser(const void* /*tag*/)
{
    if (g_userCount.fetch_add(1) != 0)
        return;
    MountRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    registry.paths = new (std::nothrow) std::set<std::wstring>;
    // When the allocation fails the layer is not started, and the null paths tells SFS_ReleaseUser
    // that there is nothing to shut down.
    if (registry.paths)
        SFS_Init();
}

void SFS_ReleaseUser(const void* /*tag*/)
{
    if (g_userCount.fetch_sub(1) != 1)
        return;
    MountRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    if (!registry.paths)
        return;
    SFS_Shutdown();
    delete registry.paths;
    registry.paths = nullptr;
}

SfsArchiveSet::SfsArchiveSet(const wchar_t* archivePath)
{
    if (archivePath)
        Mount(archivePath);
}

SfsArchiveSet::~SfsArchiveSet()
{
    UnmountAll();
}

bool SfsArchiveSet::Mount(const wchar_t* archivePath)
{
    MountRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    if (!registry.paths || !archivePath)
        return false;
    const std::wstring path(archivePath);
    const std::wstring folder = FolderOf(path);
    lastFolder_ = folder;
    registry.paths->insert(path);
    if (!SFS_Mount(path, folder, kSfsGenericRead, kSfsShareRead, kSfsModeDirect))
        return false;
    folders_.insert(folder);
    return true;
}

bool SfsArchiveSet::UnmountAll()
{
    MountRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    bool result = true;
    std::vector<std::wstring> done;
    for (const std::wstring& folder : folders_) {
        result = registry.paths ? UnmountRegisteredFolder(*registry.paths, folder) : true;
        if (result)
            done.push_back(folder);
    }
    // Erased only now, since the loop above still iterates over folders_. Folders that failed stay
    // for the next call.
    for (const std::wstring& folder : done)
        folders_.erase(folder);
    return result;
}

bool SfsArchiveSet::Exists(const std::wstring& name) const
{
    MountRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    if (!registry.paths)
        return false;
    // An empty name asks about this set alone; any other name is matched exactly against the
    // registry, so paths mounted through other sets count too.
    if (name.empty())
        return !folders_.empty();
    return registry.paths->count(name) != 0;
}

six::RefCntPtr<SfsArchiveSet> SfsArchiveSet::GetDefault()
{
    static six::RefCntPtr<SfsArchiveSet> shared(new (std::nothrow) SfsArchiveSet());
    return shared;
}

SfsMountHandle& SfsMountHandle::operator=(SfsMountHandle&& other) noexcept
{
    if (this != &other) {
        // The old set is unmounted before the new one is taken over; the self check keeps a
        // self-move from destroying its own set.
        Destroy();
        set_ = other.set_;
        other.set_ = nullptr;
    }
    return *this;
}

bool SfsMountHandle::Create(SfsMountHandle& out)
{
    out.Destroy();
    out.set_ = new (std::nothrow) SfsArchiveSet();
    return out.set_ != nullptr;
}

bool SfsMountHandle::Mount(const wchar_t* archivePath)
{
    return set_ && set_->Mount(archivePath);
}

bool SfsMountHandle::UnmountAll()
{
    return set_ && set_->UnmountAll();
}

void SfsMountHandle::Destroy()
{
    if (!set_)
        return;
    set_->UnmountAll();
    delete set_;
    set_ = nullptr;
}

bool ListArchiveFolder(const std::wstring& archivePath, std::vector<std::wstring>& names)
{
    std::vector<std::string> listed;
    if (!SFS_ListFiles(archivePath, listed))
        return false;
    for (const std::string& name : listed) {
        std::wstring wide = plat::CodePageToWide(name);
        // Cut to 260 wide characters; the names are appended to what the caller's vector already
        // holds.
        if (wide.size() > kMaxNameLength)
            wide.resize(kMaxNameLength);
        names.push_back(std::move(wide));
    }
    return true;
}

bool ListArchiveFolder(const SfsArchiveSet* /*set*/, const std::wstring& archivePath, std::vector<std::wstring>& names)
{
    return ListArchiveFolder(archivePath, names);
}
