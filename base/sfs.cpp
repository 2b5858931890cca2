/*
 * Serves file calls from members of mounted archives or from plain files, choosing by path when a
 * handle is opened. One process-wide state under a global lock holds the mount list and the handle
 * table; reads and writes look their handle up under that lock, pin its mount and go on under the
 * record's own lock. Member bytes are addressed by their position in the archive's data stream,
 * cut into blocks by SfsWalkBlocks and fetched with SFS_Zip_Decode. Writes put whole stored blocks
 * back and then refresh the cache. Unmount and shutdown wait until the pin counts reach zero
 * before they free a mount. SFS_Init must have succeeded before mounting or opening works.
 */
#include "base/sfs.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <new>

#include "base/sfs_cache.h"
#include "base/sfs_decode.h"
#include "base/sfs_format.h"
#include "platform/file.h"
#include "platform/text.h"

namespace {

constexpr size_t kMaxPath = 260; // the device's path limit

// The state of one open member. The mount is not owned: it stays alive because SFS_Unmount refuses
// while a handle in the table points at it, and because calls in progress pin it.
struct MemberHandle {
    SfsMount* mount = nullptr;
    // Index into mount->directory, which keeps its size and order once the mount is in the list.
    size_t entry = 0;
    // Counted from the member's start, not the stream's; it stays within 0 to the member's size.
    uint32_t position = 0;
    // The access asked for at opening; ReadMember and SFS_Write test it again on each call.
    uint32_t access = 0;
    uint32_t flags = 0;
};

struct HandleRecord {
    // Selects the half in use: true means m is set and plain is null, false means plain holds the
    // file and m stays at its defaults.
    bool member = false;
    MemberHandle m;
    std::unique_ptr<plat::File> plain;
    // The position and the plain file of this handle; a callback may read it again.
    std::recursive_mutex lock;
};

// Guarded by the global lock. Handles are numbers that are never reused, so a handle kept
// after its close can never reach another file. A record lives on while a call that found
// it before the close is still using it.
struct FileSystemState {
    // Held by pointer so that a mount's address never changes: open handles and cache entries both
    // refer to a mount by address.
    std::list<std::unique_ptr<SfsMount>> mounts; // newest first
    std::map<SfsHandle, std::shared_ptr<HandleRecord>> handles;
    // Counts up from 0x100, so the first handles are 0x100 and 0x101, and 0 stays free to mean a
    // bad handle.
    SfsHandle nextHandle = 0x100;
};

FileSystemState& Fs()
{
    // Allocated once and never freed, so code that still runs while the process exits can reach
    // it.
    static FileSystemState* const state = new FileSystemState;
    return *state;
}

using Guard = std::lock_guard<plat::CriticalSection>;

// Signalled under the global lock when a mount's last user leaves while an unmount or
// shutdown waits for one.
std::condition_variable_any& Unpinned()
{
    static auto* const condition = new std::condition_variable_any;
    return *condition;
}

// Unmounts and shutdowns waiting for pins. Raised before they look at a pin count, looked at
// by a leaving user after its own count went down: one of the two sees the other.
std::atomic<int> g_pinWaiters{0};

// Counts its owner as a waiter for as long as it is in scope, early returns included. Copying is
// off because a copy would lower the count a second time.
class PinWaiter {
public:
    PinWaiter() { ++g_pinWaiters; }
    ~PinWaiter() { --g_pinWaiters; }
    PinWaiter(const PinWaiter&) = delete;
    PinWaiter& operator=(const PinWaiter&) = delete;
};

// Keeps a mount from being unmounted while a read or listing uses it without the global lock.
class MountPin {
public:
    MountPin() = default;
    MountPin(const MountPin&) = delete;
    MountPin& operator=(const MountPin&) = delete;
    ~MountPin()
    {
        // A pin that was never set, as for a plain file's handle, has nothing to give back.
        if (!mount_)
            return;
        // Once the count reaches zero another thread may free the mount, so mount_ is not touched
        // after this. The waiter tests the count and falls asleep under the global lock; taking
        // that lock before notifying keeps the signal from falling between the two and being lost.
        if (mount_->users.fetch_sub(1) == 1 && g_pinWaiters.load() > 0) {
            Guard guard(SfsGlobalLock());
            Unpinned().notify_all();
        }
    }
    // Under the global lock.
    void Pin(SfsMount* mount)
    {
        // One call per pin: a second one would overwrite the first mount, whose count would then
        // never go down.
        mount_ = mount;
        ++mount_->users;
    }

private:
    SfsMount* mount_ = nullptr;
};

// Gives the form in which mount paths are stored and compared. "c:\data" becomes "C:\DATA\"; the
// closing backslash keeps "C:\DATA2\X" from matching as a prefix. An empty path stays empty, and
// such a mount is tried for any path that is not empty.
std::wstring MountPathOf(const std::wstring& path)
{
    std::wstring upper = plat::ToUpperWide(path);
    if (!upper.empty() && upper.back() != L'\\')
        upper.push_back(L'\\');
    return upper;
}

// Orders by hash1 first and by hash2 on a tie: (3,9) comes before (7,0) and after (3,2).
// SearchDirectory needs the directory in ascending order of this pair.
bool PairLess(uint32_t a1, uint32_t a2, const SfsDirEntry& e)
{
    return a1 < e.hash1 || (a1 == e.hash1 && a2 < e.hash2);
}

bool PairEqual(uint32_t a1, uint32_t a2, const SfsDirEntry& e)
{
    return a1 == e.hash1 && a2 == e.hash2;
}

// Index of the entry with the hash pair, or -1.
int64_t SearchDirectory(const std::vector<SfsDirEntry>& dir, uint32_t h1, uint32_t h2)
{
    if (dir.empty())
        return -1;
    // Pairs outside the directory's range leave early. The temporary entry only lets PairLess be
    // used with its sides swapped, to ask whether the last entry lies below the pair.
    if (PairLess(h1, h2, dir.front()) || PairLess(dir.back().hash1, dir.back().hash2, SfsDirEntry{h1, h2}))
        return -1;
    if (PairEqual(h1, h2, dir.front()))
        return 0;
    if (PairEqual(h1, h2, dir.back()))
        return static_cast<int64_t>(dir.size() - 1);
    size_t low = 0;
    size_t high = dir.size() - 1;
    // With (1,5), (3,2), (3,9), (7,0) and the pair (3,9): low 0 and high 3 give mid 1, which is
    // too small, so low becomes 2; mid is then 2 and matches.
    while (low <= high) {
        const size_t mid = low + (high - low) / 2;
        if (PairEqual(h1, h2, dir[mid]))
            return static_cast<int64_t>(mid);
        if (PairLess(h1, h2, dir[mid])) {
            // The indexes are unsigned, so mid - 1 at 0 would wrap to a huge value and the loop
            // would read far outside the vector.
            if (mid == 0)
                break;
            high = mid - 1;
        } else {
            low = mid + 1;
        }
    }
    return -1;
}

// Points into the mount list, so it holds good only while the global lock is kept.
struct FoundEntry {
    SfsMount* mount = nullptr;
    size_t index = 0;
};

// SFS_FindEntry: the first mount (newest first) whose archive holds the path's hash pair.
bool SFS_FindEntry(const std::wstring& path, FoundEntry& found)
{
    const std::wstring upper = plat::ToUpperWide(path);
    for (const auto& mount : Fs().mounts) {
        const std::wstring& prefix = mount->mountPath;
        // The path must be longer than the prefix: the mount folder itself names no member.
        if (upper.size() <= prefix.size() || upper.compare(0, prefix.size(), prefix) != 0)
            continue;
        // For the mount path "C:\DATA\" and the path "C:\DATA\A.TXT" this leaves "A.TXT", the name
        // that is hashed.
        const std::string member = plat::WideToCodePage(std::wstring_view(upper).substr(prefix.size()));
        // A zero inside the name would end it early at c_str(), and the hash of a shorter name
        // could then match another member.
        if (member.size() > kMaxPath || member.find('\0') != std::string::npos)
            continue;
        uint32_t h1 = 0;
        uint32_t h2 = 0;
        SFS_HashName(member.c_str(), h1, h2);
        const int64_t index = SearchDirectory(mount->directory, h1, h2);
        if (index >= 0) {
            found.mount = mount.get();
            found.index = static_cast<size_t>(index);
            return true;
        }
    }
    return false;
}

// Under the global lock.
std::shared_ptr<HandleRecord> FindHandle(SfsHandle handle)
{
    auto& handles = Fs().handles;
    auto it = handles.find(handle);
    return it == handles.end() ? nullptr : it->second;
}

// The handle's record, the mount of a member pinned; null (and SFS_ERR_BadHandle raised)
// for an unknown handle.
std::shared_ptr<HandleRecord> LookUpHandle(SfsHandle handle, MountPin* pin)
{
    std::shared_ptr<HandleRecord> record;
    // Both fixed bad values are refused without taking the lock.
    if (handle != 0 && handle != kSfsInvalidHandle) {
        Guard guard(SfsGlobalLock());
        record = FindHandle(handle);
        // Pinned under the same lock as the look-up; otherwise another thread could close the
        // handle and unmount the archive between the two steps.
        if (record && record->member && pin)
            pin->Pin(record->m.mount);
    }
    if (!record)
        SFS_SetError(SFS_ERR_BadHandle);
    return record;
}

// Needs the global lock, which guards both the counter and the table.
SfsHandle AddHandle(std::shared_ptr<HandleRecord> record)
{
    FileSystemState& fs = Fs();
    const SfsHandle handle = fs.nextHandle++;
    fs.handles.emplace(handle, std::move(record));
    return handle;
}

// Looks at handles in the table, whereas SfsMount::users counts calls in progress. A handle closed
// during a read is gone from here while its pin still counts, so SFS_Unmount tests both. Needs the
// global lock.
bool HasOpenMembers(const SfsMount* mount)
{
    for (const auto& [handle, record] : Fs().handles) {
        if (record->member && record->m.mount == mount)
            return true;
    }
    return false;
}

// Needs the global lock, under which new pins are taken; a count seen as zero then cannot rise
// again until the lock is released.
bool AnyMountInUse()
{
    for (const auto& mount : Fs().mounts) {
        if (mount->users > 0)
            return true;
    }
    return false;
}

// Call this under the global lock with no pins left and before the mount object is freed. Cache
// entries go by the mount's address, which a later mount could be given again, so they must not
// outlive it.
void ReleaseMount(SfsMount& mount)
{
    mount.mapping.reset();
    mount.file.reset();
    SfsLower().cache.Release(&mount);
}

// Reads and checks everything of the archive the reader relies on; an error code or 0.
int32_t ReadArchive(SfsMount& mount)
{
    plat::File& file = *mount.file;
    switch (SFS_ReadHeader(file, mount.version, mount.header)) {
    case SfsReadResult::Ok:
        break;
    case SfsReadResult::UnknownVersion:
        return SFS_ERR_UnknownVersion;
    default:
        return SFS_ERR_BadHeader;
    }
    const SfsHeader& header = mount.header;
    if (!SFS_ReadDirectory(file, mount.fileSize, mount.version, header.directoryOffset, header.entryCount,
                           mount.directory))
        return SFS_ERR_IO;
    for (SfsDirEntry& entry : mount.directory) {
        // Folds the separate flag into the attribute bits, so that SFS_CreateFile has one place to
        // test.
        if (entry.readOnly)
            entry.attributes |= kSfsAttrReadOnly;
        entry.shareMode = 0;
        entry.openCount = 0;
        // Subtracting after the first test avoids a sum that could wrap. With a stream of 100
        // bytes, offset 90 and size 20 fail because 20 is more than 10; offset 100 with size 0
        // passes.
        if (entry.streamOffset > header.streamSize || entry.size > header.streamSize - entry.streamOffset)
            return SFS_ERR_CorruptedHeader;
    }
    // The block index must lie in the file; this also bounds the count taken from the header.
    const uint64_t blocks = SfsBlockCount(header.streamSize);
    const uint64_t indexOffset = header.blockIndexOffset;
    // The table has blocks + 1 entries of 4 bytes. With 40 bytes left in the file, 10 entries fit,
    // so 9 blocks pass and 10 are refused. Testing the offset first keeps the subtraction from
    // wrapping.
    if (indexOffset > mount.fileSize || blocks >= (mount.fileSize - indexOffset) / 4)
        return SFS_ERR_IO;
    std::vector<uint8_t> raw;
    try {
        // The extra entry marks where the last block ends, so the length of block k is always
        // entry k + 1 minus entry k.
        raw.resize(static_cast<size_t>((blocks + 1) * 4));
        mount.blockIndex.resize(static_cast<size_t>(blocks + 1));
    } catch (const std::bad_alloc&) {
        return SFS_ERR_SmallMem;
    }
    // A short read counts as a failure too, since the rest of the table would be zeros.
    if (file.Seek(static_cast<int64_t>(indexOffset), plat::SeekOrigin::Begin) != static_cast<int64_t>(indexOffset) ||
        file.Read(raw.data(), raw.size()) != static_cast<int64_t>(raw.size()))
        return SFS_ERR_IO;
    for (size_t i = 0; i <= blocks; ++i) {
        const uint32_t offset = SfsGet32(raw.data() + i * 4);
        // Spans run forwards and end inside the file: no block reaches past the file or
        // over another.
        if (offset > mount.fileSize || (i > 0 && offset < mount.blockIndex[i - 1]))
            return SFS_ERR_CorruptedHeader;
        mount.blockIndex[i] = offset;
    }
    return 0;
}

// Asking for neither read nor write opens the file for reading.
plat::Access PlainAccess(uint32_t access)
{
    const bool read = access & kSfsGenericRead;
    const bool write = access & kSfsGenericWrite;
    if (write)
        return read ? plat::Access::ReadWrite : plat::Access::Write;
    return plat::Access::Read;
}

// Returns false for values outside 1 to 5 and leaves out untouched.
bool PlainDisposition(uint32_t creation, plat::Disposition& out)
{
    switch (creation) {
    case kSfsCreateNew:
        out = plat::Disposition::CreateNew;
        return true;
    case kSfsCreateAlways:
        out = plat::Disposition::CreateAlways;
        return true;
    case kSfsOpenExisting:
        out = plat::Disposition::OpenExisting;
        return true;
    case kSfsOpenAlways:
        out = plat::Disposition::OpenAlways;
        return true;
    case kSfsTruncateExisting:
        out = plat::Disposition::TruncateExisting;
        return true;
    default:
        return false;
    }
}

// A listed name must stay inside the mount folder when a caller appends it to that folder.
bool IsSafeMemberName(const std::string& name)
{
    if (name.empty() || name[0] == '\\' || name[0] == '/')
        return false;
    size_t start = 0;
    // Walks the name part by part, split at either slash, and compares whole parts: "A\..\B" is
    // refused while "A..B" passes. After a closing slash start equals size(), which gives one last
    // empty part.
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

bool SFS_Init()
{
    Guard guard(SfsGlobalLock());
    SfsLowerState& lower = SfsLower();
    if (lower.started)
        return true;
    // started is set only after the cache is ready; a failed start clears what was set up, so a
    // later call can try again.
    if (!lower.cache.Init()) {
        lower.cache.Clear();
        return false;
    }
    lower.started = true;
    return true;
}

void SFS_Shutdown()
{
    std::unique_lock lock(SfsGlobalLock());
    SfsLowerState& lower = SfsLower();
    if (!lower.started)
        return;
    PinWaiter waiter;
    FileSystemState& fs = Fs();
    fs.handles.clear();
    // Reads and listings in progress finish first; closing every handle stops new ones.
    while (AnyMountInUse()) {
        Unpinned().wait(lock);
        // Another shutdown may have finished during the wait and already emptied the list.
        if (!lower.started)
            return;
        // The layer still counts as started during the wait, so other threads may have opened new
        // handles.
        fs.handles.clear();
    }
    for (auto& mount : fs.mounts)
        ReleaseMount(*mount);
    fs.mounts.clear();
    lower.cache.Clear();
    lower.started = false;
}

bool SFS_IsStarted()
{
    Guard guard(SfsGlobalLock());
    return SfsLower().started;
}

// Reads the header only and needs neither SFS_Init nor a lock. The directory and block index are
// not looked at, so SFS_Mount can still refuse a file that passes here.
bool SFS_CheckArchive(const std::wstring& archivePath)
{
    auto file = plat::File::Open(archivePath, plat::Access::Read, plat::Disposition::OpenExisting);
    if (!file) {
        SFS_SetError(SFS_ERR_FileNotFound);
        return false;
    }
    uint32_t version = 0;
    SfsHeader header;
    switch (SFS_ReadHeader(*file, version, header)) {
    case SfsReadResult::Ok:
        return true;
    case SfsReadResult::UnknownVersion:
        SFS_SetError(SFS_ERR_UnknownVersion);
        return false;
    default:
        SFS_SetError(SFS_ERR_BadHeader);
        return false;
    }
}

bool SFS_Mount(const std::wstring& archivePath, const std::wstring& mountPath, uint32_t access, uint32_t /*share*/,
               uint32_t mode)
{
    const std::wstring upperArchive = plat::ToUpperWide(archivePath);
    // True when that archive file is mounted; under the global lock.
    auto alreadyMounted = [&] {
        for (const auto& mount : Fs().mounts) {
            if (mount->archivePath == upperArchive)
                return true;
        }
        return false;
    };
    {
        Guard guard(SfsGlobalLock());
        if (!SfsLower().started) {
            SFS_SetError(SFS_ERR_NotMounted);
            return false;
        }
        // The archive keeps the mount path, access and mode of its first mount, even if this call
        // asked for others.
        if (alreadyMounted())
            return true;
    }
    // The archive's tables are read with no lock held; the mount joins the list complete.
    mode &= 3;
    const bool write = access & kSfsGenericWrite;
    if (write)
        mode = kSfsModeDirect;
    auto mount = std::unique_ptr<SfsMount>(new (std::nothrow) SfsMount);
    if (!mount) {
        SFS_SetError(SFS_ERR_SmallMem);
        return false;
    }
    mount->file = plat::File::Open(archivePath, write ? plat::Access::ReadWrite : plat::Access::Read,
                                   plat::Disposition::OpenExisting);
    if (!mount->file) {
        SFS_SetError(SFS_ERR_FileNotFound);
        return false;
    }
    // A failed size query counts as 0, which no block index fits into, so ReadArchive then returns
    // an error.
    mount->fileSize = static_cast<uint64_t>(std::max<int64_t>(mount->file->Size(), 0));
    if (mode == kSfsModeSectorAligned || mode == kSfsModeReadAhead)
        mount->sectorSize = kSfsSectorSize;
    if (const int32_t error = ReadArchive(*mount)) {
        SFS_SetError(error);
        return false;
    }
    mount->mountPath = MountPathOf(mountPath);
    // Bounds the full path of the longest member: a mount path of 20 characters allows names up to
    // 240.
    if (mount->mountPath.size() + mount->header.longestName > kMaxPath) {
        SFS_SetError(SFS_ERR_BigSizePath);
        return false;
    }
    mount->archivePath = upperArchive;
    mount->access = access;
    mount->mode = mode;
    if (mode == kSfsModeMapped) {
        mount->mapping = plat::FileMapping::Map(archivePath);
        // Block offsets were checked against fileSize, so a shorter view would not cover them all.
        // The mount then goes on with direct reads instead of failing.
        if (!mount->mapping || mount->mapping->Size() < mount->fileSize) {
            mount->mapping.reset();
            mount->mode = kSfsModeDirect;
        }
    }
    Guard guard(SfsGlobalLock());
    // Shutdown may have run while the tables were read; a mount added now would sit in a stopped
    // layer.
    if (!SfsLower().started) {
        SFS_SetError(SFS_ERR_NotMounted);
        return false;
    }
    // Another thread mounted the same archive meanwhile.
    if (alreadyMounted())
        return true;
    // At the front, so its members hide those of the same path in older mounts.
    Fs().mounts.push_front(std::move(mount));
    return true;
}

bool SFS_Unmount(const std::wstring& mountPath)
{
    std::unique_lock lock(SfsGlobalLock());
    PinWaiter waiter;
    FileSystemState& fs = Fs();
    const std::wstring upper = MountPathOf(mountPath);
    auto it = fs.mounts.end();
    for (;;) {
        // Searched again after each wait, because the list may have changed while the lock was
        // released. The newest mount of that path is found first.
        it = std::find_if(fs.mounts.begin(), fs.mounts.end(),
                          [&](const auto& mount) { return mount->mountPath == upper; });
        if (it == fs.mounts.end()) {
            SFS_SetError(SFS_ERR_NotMounted);
            return false;
        }
        if (HasOpenMembers(it->get())) {
            SFS_SetError(SFS_ERR_ExistOpenFiles);
            return false;
        }
        // A read whose handle was closed meanwhile, or a listing, still uses it.
        if ((*it)->users == 0)
            break;
        Unpinned().wait(lock);
    }
    ReleaseMount(**it);
    fs.mounts.erase(it);
    return true;
}

// A path found in an archive is settled there: if a check refuses it, the call fails and does not
// fall back to a plain file. Other paths go to the host, with the lock released while the file
// opens.
SfsHandle SFS_CreateFile(const std::wstring& path, uint32_t access, uint32_t share, uint32_t creation, uint32_t flags)
{
    std::unique_lock lock(SfsGlobalLock());
    if (!SfsLower().started) {
        SFS_SetError(SFS_ERR_NotMounted);
        return kSfsInvalidHandle;
    }
    FoundEntry found;
    if (SFS_FindEntry(path, found)) {
        SfsMount& mount = *found.mount;
        SfsDirEntry& entry = mount.directory[found.index];
        int32_t error = 0;
        const uint32_t both = kSfsGenericRead | kSfsGenericWrite;
        if (creation != kSfsOpenExisting)
            error = SFS_ERR_FileNotCreate;
        else if (entry.attributes & kSfsAttrDirectory)
            error = SFS_ERR_FileIsDir;
        else if (flags & kSfsFlagOverlapped)
            error = SFS_ERR_BadAccess;
        else if ((access & kSfsGenericRead) && !(mount.access & kSfsGenericRead))
            error = SFS_ERR_BadAccess;
        else if ((access & kSfsGenericWrite) &&
                 (!(mount.access & kSfsGenericWrite) || (entry.attributes & kSfsAttrReadOnly)))
            error = SFS_ERR_BadAccess;
        else if (entry.openCount > 0) {
            // The first opener's share bits rule while the member is open: later ones must pass
            // the same bits and ask only for access these allow. If the first passed 1 (share
            // read), a second reader with share 1 succeeds, while a writer, or a reader with share
            // 3, is refused.
            const uint32_t stored = entry.shareMode;
            const uint32_t mode = access & both;
            if ((mode == kSfsGenericRead && !(stored & kSfsShareRead)) ||
                (mode == kSfsGenericWrite && !(stored & kSfsShareWrite)) ||
                (mode == both && (stored & (kSfsShareRead | kSfsShareWrite)) != (kSfsShareRead | kSfsShareWrite)) ||
                share != stored)
                error = SFS_ERR_BadAccess;
        }
        if (error) {
            SFS_SetError(error);
            return kSfsInvalidHandle;
        }
        auto record = std::make_shared<HandleRecord>();
        record->member = true;
        record->m.mount = &mount;
        record->m.entry = found.index;
        record->m.access = access;
        record->m.flags = flags;
        // Overwrites what an earlier round of opens left behind, so closing need not clear it.
        if (entry.openCount == 0)
            entry.shareMode = share;
        ++entry.openCount;
        return AddHandle(std::move(record));
    }
    // A plain file opens with no lock held.
    lock.unlock();
    plat::Disposition disposition{};
    std::unique_ptr<plat::File> file;
    // An unknown creation value leaves file null and ends in the same error as a failed open.
    if (PlainDisposition(creation, disposition))
        file = plat::File::Open(path, PlainAccess(access), disposition);
    if (!file) {
        SFS_SetError(SFS_ERR_Open);
        return kSfsInvalidHandle;
    }
    auto record = std::make_shared<HandleRecord>();
    record->plain = std::move(file);
    lock.lock();
    // The lock was released during the open, so the layer may have stopped. Returning here drops
    // the record, which closes the file.
    if (!SfsLower().started) {
        SFS_SetError(SFS_ERR_NotMounted);
        return kSfsInvalidHandle;
    }
    return AddHandle(std::move(record));
}

namespace {

// Reads member bytes from position on; the position behind them is returned in it.
bool ReadMember(MemberHandle& m, uint32_t& position, uint8_t* out, uint32_t length, uint32_t* bytesRead)
{
    if (!(m.access & kSfsGenericRead)) {
        SFS_SetError(SFS_ERR_BadAccess);
        return false;
    }
    const SfsDirEntry& entry = m.mount->directory[m.entry];
    // Cuts the request at the member's end: size 100000, position 90000 and length 20000 give
    // 10000 bytes; at or past the end it gives 0.
    const uint32_t n = position < entry.size ? std::min(length, entry.size - position) : 0;
    return SfsWalkBlocks(entry.streamOffset + position, n, [&](uint64_t b, uint32_t o, uint32_t chunk) {
        if (!SFS_Zip_Decode(*m.mount, b, o, chunk, out)) {
            SFS_SetError(SFS_ERR_Read);
            return false;
        }
        // Moves on only after a block was decoded, so on a failure the position and the count
        // cover exactly the blocks delivered.
        out += chunk;
        position += chunk;
        if (bytesRead)
            *bytesRead += chunk;
        return true;
    });
}

} // namespace

bool SFS_Read(SfsHandle handle, void* buffer, uint32_t length, uint32_t* bytesRead)
{
    // Declared first and so destroyed last: the handle's lock is released before the pin's
    // destructor, which may take the global lock.
    MountPin pin;
    const std::shared_ptr<HandleRecord> record = LookUpHandle(handle, &pin);
    if (!record)
        return false;
    std::lock_guard handleGuard(record->lock);
    if (bytesRead)
        *bytesRead = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    if (!record->member) {
        const int64_t got = length ? record->plain->Read(out, length) : 0;
        if (got < 0) {
            SFS_SetError(SFS_ERR_Read);
            return false;
        }
        if (bytesRead)
            *bytesRead = static_cast<uint32_t>(got);
        return true;
    }
    return ReadMember(record->m, record->m.position, out, length, bytesRead);
}

bool SFS_ReadAt(SfsHandle handle, uint32_t offset, void* buffer, uint32_t length, uint32_t* bytesRead)
{
    MountPin pin;
    const std::shared_ptr<HandleRecord> record = LookUpHandle(handle, &pin);
    if (!record)
        return false;
    std::lock_guard handleGuard(record->lock);
    if (bytesRead)
        *bytesRead = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    if (!record->member) {
        const int64_t got = length ? record->plain->ReadAt(out, length, offset) : 0;
        if (got < 0) {
            SFS_SetError(SFS_ERR_Read);
            return false;
        }
        if (bytesRead)
            *bytesRead = static_cast<uint32_t>(got);
        return true;
    }
    // An offset equal to the size passes and reads 0 bytes; one byte further fails.
    if (offset > record->m.mount->directory[record->m.entry].size) {
        SFS_SetError(SFS_ERR_Seek);
        return false;
    }
    uint32_t position = offset;
    return ReadMember(record->m, position, out, length, bytesRead);
}

bool SFS_Write(SfsHandle handle, const void* buffer, uint32_t length, uint32_t* bytesWritten)
{
    MountPin pin;
    const std::shared_ptr<HandleRecord> record = LookUpHandle(handle, &pin);
    if (!record)
        return false;
    std::lock_guard handleGuard(record->lock);
    if (bytesWritten)
        *bytesWritten = 0;
    const auto* in = static_cast<const uint8_t*>(buffer);
    if (!record->member) {
        const int64_t put = length ? record->plain->Write(in, length) : 0;
        if (put < 0) {
            SFS_SetError(SFS_ERR_Write);
            return false;
        }
        if (bytesWritten)
            *bytesWritten = static_cast<uint32_t>(put);
        return true;
    }
    MemberHandle& m = record->m;
    if (!(m.access & kSfsGenericWrite)) {
        SFS_SetError(SFS_ERR_BadAccess);
        return false;
    }
    SfsMount& mount = *m.mount;
    const SfsDirEntry& entry = mount.directory[m.entry];
    const uint32_t n = m.position < entry.size ? std::min(length, entry.size - m.position) : 0;
    // Nothing lies between the position and the member's end, so the call succeeds with a count of
    // 0.
    if (n == 0)
        return true;
    // The full 64-bit stream position: a member beyond 4 GB of stream is written where it lies.
    const uint64_t s = entry.streamOffset + m.position;
    // Whole blocks go back to the file as stored data: every block touched must be stored
    // and clear of the archive's tables, or the write would overwrite what follows it.
    const bool storedBlocks = SfsWalkBlocks(s, n, [&mount](uint64_t k, uint32_t, uint32_t) {
        // A span of exactly kSfsBlockSize marks a stored block. All blocks are tested before the
        // first write, so a refusal leaves the file unchanged.
        return k < mount.BlockCount() && mount.blockIndex[k + 1] - mount.blockIndex[k] == kSfsBlockSize &&
               !mount.OverlapsTables(mount.blockIndex[k]);
    });
    if (!storedBlocks) {
        SFS_SetError(SFS_ERR_Write);
        return false;
    }
    SfsCache& cache = SfsLower().cache;
    // One writer of this archive at a time, so that two writes into one block both last.
    std::lock_guard writeGuard(mount.writeLock);
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[kSfsBlockSize]);
    if (!data) {
        SFS_SetError(SFS_ERR_SmallMem);
        return false;
    }
    return SfsWalkBlocks(s, n, [&](uint64_t b, uint32_t o, uint32_t chunk) {
        const int64_t key = static_cast<int64_t>(b);
        // The file takes whole blocks, so a partial write first fetches the block's present
        // content and lays the new bytes over it. A full chunk replaces the entire buffer and
        // needs no fetch.
        if (chunk < kSfsBlockSize && !SFS_Zip_Decode(mount, b, 0, kSfsBlockSize, data.get())) {
            SFS_SetError(SFS_ERR_Write);
            return false;
        }
        std::memcpy(data.get() + o, in, chunk);
        ++mount.writeGeneration; // odd: a write-back is under way
        const bool written = SfsWriteBackBlock(mount, data.get(), b);
        // Raised after a failed write too, so that the count is even again whenever no write-back
        // is running.
        ++mount.writeGeneration;
        if (!written) {
            // The cache keeps no copy that might not match the file.
            cache.Drop(1, &mount, key);
            SFS_SetError(SFS_ERR_Write);
            return false;
        }
        // Replaces a copy decoded before the write, which would otherwise give later reads the old
        // bytes.
        cache.Enter(1, &mount, key, data.get(), kSfsBlockSize);
        in += chunk;
        // Counted block by block: if a later block fails, the call returns false, but the earlier
        // blocks stay written and are included in the position and in *bytesWritten.
        m.position += chunk;
        if (bytesWritten)
            *bytesWritten += chunk;
        return true;
    });
}

uint32_t SFS_SetFilePointer(SfsHandle handle, int32_t offset, uint32_t origin)
{
    MountPin pin;
    const std::shared_ptr<HandleRecord> record = LookUpHandle(handle, &pin);
    if (!record)
        return kSfsInvalidPosition;
    std::lock_guard handleGuard(record->lock);
    if (!record->member) {
        const plat::SeekOrigin origins[] = {plat::SeekOrigin::Begin, plat::SeekOrigin::Current, plat::SeekOrigin::End};
        // origin indexes the table, whose order follows kSfsFileBegin, Current and End (0, 1, 2);
        // the range test must come first.
        const int64_t result = origin <= kSfsFileEnd ? record->plain->Seek(offset, origins[origin]) : -1;
        if (result < 0) {
            SFS_SetError(SFS_ERR_Seek);
            return kSfsInvalidPosition;
        }
        return static_cast<uint32_t>(result);
    }
    MemberHandle& m = record->m;
    const int64_t size = m.mount->directory[m.entry].size;
    // Worked out in signed 64 bits so that no sum can wrap. With size 100, End and -30 give 70;
    // Current and +40 from there give 110, which is refused, and the position stays at 70.
    int64_t target = -1;
    switch (origin) {
    case kSfsFileBegin:
        target = offset;
        break;
    case kSfsFileCurrent:
        target = static_cast<int64_t>(m.position) + offset;
        break;
    case kSfsFileEnd:
        target = size + offset;
        break;
    default:
        break;
    }
    if (target < 0 || target > size) {
        SFS_SetError(SFS_ERR_Seek);
        return kSfsInvalidPosition;
    }
    m.position = static_cast<uint32_t>(target);
    return m.position;
}

bool SFS_CloseHandle(SfsHandle handle)
{
    if (handle == 0 || handle == kSfsInvalidHandle) {
        SFS_SetError(SFS_ERR_BadHandle);
        return false;
    }
    Guard guard(SfsGlobalLock());
    FileSystemState& fs = Fs();
    auto it = fs.handles.find(handle);
    if (it == fs.handles.end()) {
        SFS_SetError(SFS_ERR_BadHandle);
        return false;
    }
    // The mount is sure to exist here: this handle is still in the table, and that alone makes
    // SFS_Unmount refuse. The count must go down before the erase, which may free the record.
    if (it->second->member) {
        SfsDirEntry& entry = it->second->m.mount->directory[it->second->m.entry];
        if (entry.openCount > 0)
            --entry.openCount;
    }
    // Drops the table's reference only; a call still using the record keeps it, and with it a
    // plain file, until it returns.
    fs.handles.erase(it);
    return true;
}

bool SFS_ListFiles(const std::wstring& archivePath, std::vector<std::string>& names)
{
    // The pin keeps another thread's unmount waiting until the walk is done.
    MountPin pin;
    SfsMount* found = nullptr;
    {
        Guard guard(SfsGlobalLock());
        FileSystemState& fs = Fs();
        // The not-mounted cases return false without raising an error.
        if (!SfsLower().started || fs.mounts.empty())
            return false;
        const std::wstring upper = plat::ToUpperWide(archivePath);
        auto it = std::find_if(fs.mounts.begin(), fs.mounts.end(),
                               [&](const auto& mount) { return mount->archivePath == upper; });
        if (it == fs.mounts.end())
            return false;
        found = it->get();
        pin.Pin(found);
    }
    SfsMount& mount = *found;
    std::vector<std::string> list;
    // Walked without the global lock: the pin keeps the mount, and nameIndex does not change after
    // mounting.
    for (const SfsDirEntry& entry : mount.directory) {
        // nameIndex counts name records in the stream. With records of 512 bytes and blocks of 32
        // KB, index 70 starts at 35840, which is block 1, offset 3072.
        const uint64_t start = static_cast<uint64_t>(entry.nameIndex) * kSfsNameRecordSize;
        if (start + kSfsNameRecordSize > mount.header.streamSize) {
            SFS_SetError(SFS_ERR_Read);
            return false;
        }
        // Records are 512-byte aligned, so one never straddles a block.
        constexpr uint32_t maxLength = kSfsNameRecordSize - kSfsNameOffsetInRecord;
        char text[maxLength];
        if (!SFS_Zip_Decode(mount, start / kSfsBlockSize,
                            static_cast<uint32_t>(start % kSfsBlockSize) + kSfsNameOffsetInRecord, maxLength,
                            reinterpret_cast<uint8_t*>(text)))
            return false;
        // A name that fills the whole field has no closing zero; the search then stops at the end
        // of the buffer.
        std::string name(text, std::find(text, text + maxLength, '\0'));
        if (IsSafeMemberName(name))
            list.push_back(std::move(name));
    }
    // Handed over only when complete, so a failure leaves the caller's vector as it was.
    names = std::move(list);
    return true;
}
