#pragma once
// The SFS archive file system: members of mounted SFS archives and plain files behind one
// set of file calls shaped like the device's (create, read, write, set file pointer, close).
// An archive is mounted under a folder path; every path that begins with that mount path is
// first looked up in the archive, so its members read like files of that folder. Paths are
// device paths (platform/file.h) and compare after the device's wide upper-casing only
// ("/" is not "\"). All state is process-wide. Calls of several threads go on side by side:
// a read waits only for short list look-ups and for other calls on its own handle, never
// for another archive's reads, decoding or retry pauses. Errors raise a component error of
// component 15 whose text is the error's name.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/ref_cnt_ptr.h"

// Pointer-sized opaque handle of an open member or plain file.
using SfsHandle = intptr_t;
constexpr SfsHandle kSfsInvalidHandle = -1;
// SFS_SetFilePointer's failure result.
constexpr uint32_t kSfsInvalidPosition = 0xFFFFFFFFu;

// The device's file-call constants, by value.
constexpr uint32_t kSfsGenericRead = 0x80000000u;
constexpr uint32_t kSfsGenericWrite = 0x40000000u;
constexpr uint32_t kSfsShareRead = 1;
constexpr uint32_t kSfsShareWrite = 2;
constexpr uint32_t kSfsShareDelete = 4;
constexpr uint32_t kSfsCreateNew = 1;
constexpr uint32_t kSfsCreateAlways = 2;
constexpr uint32_t kSfsOpenExisting = 3;
constexpr uint32_t kSfsOpenAlways = 4;
constexpr uint32_t kSfsTruncateExisting = 5;
constexpr uint32_t kSfsFlagSequentialScan = 0x08000000u;
constexpr uint32_t kSfsFlagRandomAccess = 0x10000000u;
constexpr uint32_t kSfsFlagNoBuffering = 0x20000000u;
constexpr uint32_t kSfsFlagOverlapped = 0x40000000u;
constexpr uint32_t kSfsAttrReadOnly = 0x01;
constexpr uint32_t kSfsAttrDirectory = 0x10;
constexpr uint32_t kSfsFileBegin = 0;
constexpr uint32_t kSfsFileCurrent = 1;
constexpr uint32_t kSfsFileEnd = 2;

// Access modes of a mount: 0 direct reads, 1 sector-aligned reads, 2 read-ahead through
// 8 KB blocks of the file (needs pool 0 to have blocks), 3 memory-mapped.
enum SfsAccessMode : uint32_t {
    kSfsModeDirect = 0,
    kSfsModeSectorAligned = 1,
    kSfsModeReadAhead = 2,
    kSfsModeMapped = 3,
};

// Error codes; the text of each is its name.
enum SfsError : int32_t {
    SFS_ERR_SmallMem = -1,
    SFS_ERR_BadHandle = -2,
    SFS_ERR_FileNotFound = -3,
    SFS_ERR_FileIsDir = -4,
    SFS_ERR_FileNotCreate = -5,
    SFS_ERR_BadAccess = -6,
    SFS_ERR_IO = -7,
    SFS_ERR_Read = -8,
    SFS_ERR_Write = -9,
    SFS_ERR_BadBuffer = -10,
    SFS_ERR_Open = -11,
    SFS_ERR_Seek = -12,
    SFS_ERR_Close = -13,
    SFS_ERR_BadHeader = -14,
    SFS_ERR_UnknownVersion = -15,
    // Raised here for a directory or block index whose contents contradict the file
    // (offsets past its end, spans running backwards, members outside the data stream).
    SFS_ERR_CorruptedHeader = -16,
    SFS_ERR_BigSizePath = -17,
    SFS_ERR_ExistOpenFiles = -18,
    SFS_ERR_NotMounted = -19,
};

// "SFS_ERR_SmallMem" ... "SFS_ERR_NotMounted"; "SFS_ERR_Unknown" for any other code.
const wchar_t* SFS_GetErrorText(int32_t code);
// Raises the code as the calling thread's component error (component 15, severity 2).
void SFS_SetError(int32_t code);

// Called after a failed raw read of an archive file, on the reading thread, with no lock of
// the layer held but the reading handle's own. code = (low 32 bits of the file offset << 2) | reason; reason 0 the read
// failed, 1 a seek failed, 2 the read delivered fewer bytes.
using SfsReadErrorCallback = void (*)(void* context, int32_t code);
void SFS_SetReadErrorCallback(SfsReadErrorCallback callback, void* context);

// Pool 0: read-ahead blocks of 8 KB (empty by default, which disables mode 2); pool 1:
// decoded 32 KB blocks (256 KB after SFS_Init, never fewer than one block).
bool SFS_SetCacheSize(int pool, uint32_t bytes);

// Starts the layer (a second call does nothing and returns true).
bool SFS_Init();
// Stops the layer: unmounts everything and invalidates every open handle.
void SFS_Shutdown();
bool SFS_IsStarted();

// True when the file is an archive with a valid header.
bool SFS_CheckArchive(const std::wstring& archivePath);
// Mounts the archive under mountPath (upper-cased, a backslash appended). True when mounted
// or when that archive file is already mounted. A mount with kSfsGenericWrite always reads
// in mode 0. The share bits are accepted for the device's signature only.
bool SFS_Mount(const std::wstring& archivePath, const std::wstring& mountPath, uint32_t access, uint32_t share,
               uint32_t mode);
// Unmounts the archive mounted last at mountPath; refused while one of its members is open.
// Waits for reads and listings of that archive still in progress.
bool SFS_Unmount(const std::wstring& mountPath);

// Opens a member of a mounted archive, or else the plain file of that path.
// Members need kSfsOpenExisting and never grow; plain files take creation 1-5.
SfsHandle SFS_CreateFile(const std::wstring& path, uint32_t access, uint32_t share, uint32_t creation, uint32_t flags);
// bytesRead/bytesWritten may be null. A read at or past a member's end gives 0 bytes.
bool SFS_Read(SfsHandle handle, void* buffer, uint32_t length, uint32_t* bytesRead);
// Reads at the offset from the start without using or moving the handle's position (one call
// of the host for a plain file); otherwise as SFS_Read after seeking there. An offset past a
// member's end fails as the seek would.
bool SFS_ReadAt(SfsHandle handle, uint32_t offset, void* buffer, uint32_t length, uint32_t* bytesRead);
// Overwrites member bytes in place (never past the member's end); only members whose
// blocks are all stored can be written.
bool SFS_Write(SfsHandle handle, const void* buffer, uint32_t length, uint32_t* bytesWritten);
// origin kSfsFileBegin/Current/End; returns the new position or kSfsInvalidPosition.
uint32_t SFS_SetFilePointer(SfsHandle handle, int32_t offset, uint32_t origin);
bool SFS_CloseHandle(SfsHandle handle);

// The member paths (8-bit code-page text) of the mounted archive file archivePath, in
// directory order. Names that would lead out of the mount folder are left out.
bool SFS_ListFiles(const std::wstring& archivePath, std::vector<std::string>& names);

// Archive users: every unit that reads through the layer registers once; the first user
// starts the layer and creates the mount registry, the last one stops both. tag: the
// address of a per-unit constant (not used).
void SFS_AddUser(const void* tag);
void SFS_ReleaseUser(const void* tag);

// Mounts archive files in place (each under the folder that holds it) and unmounts what
// it mounted together. Not locked: owners that share one between threads guard it.
class SfsArchiveSet {
public:
    explicit SfsArchiveSet(const wchar_t* archivePath = nullptr);
    ~SfsArchiveSet();
    SfsArchiveSet(const SfsArchiveSet&) = delete;
    SfsArchiveSet& operator=(const SfsArchiveSet&) = delete;

    // Mounts with read access, shared read, mode 0. False for a null path or without users.
    bool Mount(const wchar_t* archivePath);
    bool Mount(const std::wstring& archivePath) { return Mount(archivePath.c_str()); }
    // Unmounts every registered archive of each folder of the set; the result is the last
    // folder's (true for an empty set). Folders that failed stay in the set.
    bool UnmountAll();
    // False without users; an empty name: whether this set holds a mounted folder;
    // otherwise whether the registry knows that archive path.
    bool Exists(const std::wstring& name) const;

    const std::wstring& GetLastFolder() const { return lastFolder_; }

    // The process-wide shared set of the plain file system (no folder of its own), made on
    // first use and released at exit.
    static six::RefCntPtr<SfsArchiveSet> GetDefault();

private:
    std::set<std::wstring> folders_;
    std::wstring lastFolder_;
};

// Pointer-sized holder of an archive set for classes that keep one as a member.
class SfsMountHandle {
public:
    SfsMountHandle() = default;
    ~SfsMountHandle() { Destroy(); }
    SfsMountHandle(SfsMountHandle&& other) noexcept : set_(other.set_) { other.set_ = nullptr; }
    SfsMountHandle& operator=(SfsMountHandle&& other) noexcept;
    SfsMountHandle(const SfsMountHandle&) = delete;
    SfsMountHandle& operator=(const SfsMountHandle&) = delete;

    // A handle with a new empty set (empty when out of memory).
    static bool Create(SfsMountHandle& out);
    bool IsValid() const { return set_ != nullptr; }
    bool Mount(const wchar_t* archivePath);
    bool Mount(const std::wstring& archivePath) { return Mount(archivePath.c_str()); }
    bool UnmountAll();
    // Unmounts all and frees the set; the handle is then empty.
    void Destroy();
    SfsArchiveSet* GetSet() const { return set_; }

private:
    SfsArchiveSet* set_ = nullptr;
};

// Names of the entries of the mounted archive file archivePath (as its callers pass it),
// widened from the code page and cut to 260 characters, appended in directory order.
// False when the archive is not mounted or cannot be listed. The set is not used.
bool ListArchiveFolder(const std::wstring& archivePath, std::vector<std::wstring>& names);
bool ListArchiveFolder(const SfsArchiveSet* set, const std::wstring& archivePath, std::vector<std::wstring>& names);
