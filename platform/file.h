#pragma once
// Files with the device's semantics. Paths are device paths such as "\My Documents\x.gps":
// "\" and "/" both separate, every component matches case-insensitively (the device's
// file system ignores case), and the whole tree lies under one configurable device root
// folder of the host. "." components are skipped; ".." is refused, so no path leaves the root.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

// The host folder that "\" stands for. Default: DefaultDeviceRoot().
void SetDeviceRoot(const std::filesystem::path& hostFolder);
std::filesystem::path GetDeviceRoot();
// $ORVANTA_DEVICE_ROOT when set, else a folder of the user's: $XDG_DATA_HOME/orvanta (an
// absolute $XDG_DATA_HOME only), else ~/.local/share/orvanta, created when missing. Never the
// host's "/": a program started without a root must not write at the top of the host.
std::filesystem::path DefaultDeviceRoot();

// The program's folder as a device path without trailing separator ("" for the root).
// Default: the executable's folder, when it lies under the device root, else the root.
void SetProgramFolder(const std::wstring& devicePath);
std::wstring GetProgramFolder();
// Device path of the program file itself (program folder + "\" + executable name).
std::wstring GetModuleFileName();

// Host path of a device path; nullopt for a refused path (".." or an empty path).
// Existing components are matched case-insensitively; missing ones are taken as written.
std::optional<std::filesystem::path> ResolveDevicePath(const std::wstring& devicePath);
// Device path of a host path under the device root; nullopt outside it.
std::optional<std::wstring> ToDevicePath(const std::filesystem::path& hostPath);

enum FileAttributes : uint32_t {
    kAttrReadOnly = 0x01,
    kAttrHidden = 0x02,
    kAttrDirectory = 0x10,
    kAttrNormal = 0x80,
    kAttrInvalid = 0xFFFFFFFFu,
};

enum class Access : uint8_t { Read, Write, ReadWrite };
enum class Disposition : uint8_t {
    CreateNew,        // fails when it exists
    CreateAlways,     // truncates an existing file
    OpenExisting,     // fails when missing
    OpenAlways,       // creates when missing
    TruncateExisting, // fails when missing
};
enum class SeekOrigin : uint8_t { Begin, Current, End };

class File {
public:
    // nullptr when it cannot be opened (missing, a folder, refused path, no access).
    static std::unique_ptr<File> Open(const std::wstring& devicePath, Access access, Disposition disposition);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Bytes read; 0 at the end; -1 on failure.
    int64_t Read(void* buffer, size_t size);
    // The same at the offset, in one call of the host; the position does not move.
    int64_t ReadAt(void* buffer, size_t size, int64_t offset);
    // Bytes written; -1 on failure.
    int64_t Write(const void* buffer, size_t size);
    // New position, or -1 (a negative result position fails and leaves the position).
    int64_t Seek(int64_t offset, SeekOrigin origin);
    int64_t Tell() const;
    int64_t Size() const;
    // Cuts or extends the file at the current position.
    bool Truncate();
    bool Flush();

private:
    explicit File(int fd);
    int fd_;
};

// A whole file mapped read-only. Size 0 files map to an empty view.
class FileMapping {
public:
    static std::unique_ptr<FileMapping> Map(const std::wstring& devicePath);
    ~FileMapping();
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;
    const uint8_t* Data() const { return data_; }
    uint64_t Size() const { return size_; }

private:
    FileMapping(const uint8_t* data, uint64_t size) : data_(data), size_(size) {}
    const uint8_t* data_;
    uint64_t size_;
};

struct FindEntry {
    std::wstring name;   // the name as stored on the host
    uint32_t attributes; // FileAttributes; a symbolic link is never a directory
    uint64_t size;
    int64_t modifiedUnixSeconds;
};

// Entries of the folder of the pattern whose names match its last component ("*" any run,
// "?" one character, case-insensitive), "." and ".." excluded, sorted by name.
// An empty result when the folder is missing.
std::vector<FindEntry> FindFiles(const std::wstring& devicePattern);
bool WildcardMatch(std::wstring_view pattern, std::wstring_view name);

bool CreateFolder(const std::wstring& devicePath); // false when it exists or fails
bool RemoveFolder(const std::wstring& devicePath); // empty folders only
bool DeleteFile(const std::wstring& devicePath);   // files only; false for read-only
bool CopyFile(const std::wstring& from, const std::wstring& to, bool failIfExists);
// Renames or moves a file or folder; fails when the target exists.
bool MoveFile(const std::wstring& from, const std::wstring& to);
// Atomically replaces target by source (both files, same folder tree); the target may be missing.
bool ReplaceFile(const std::wstring& source, const std::wstring& target);
// Removes the temporary files that a copy stopped half-way (a kill, a power loss) left in the
// folder; for the start, before anything copies there. The number removed.
size_t RemoveStaleCopies(const std::wstring& deviceFolder);
uint32_t GetFileAttributes(const std::wstring& devicePath);                  // kAttrInvalid when missing
bool SetFileAttributes(const std::wstring& devicePath, uint32_t attributes); // read-only only
bool FileExists(const std::wstring& devicePath);                             // a file, not a folder
bool FolderExists(const std::wstring& devicePath);

// Tests: a hook asked before every change to a file (an open that may write, a write, a
// flush, a truncation, a copy, a move, a replace, a delete) so that a save can be run into
// a full disk or a stopped process at each of its steps. A failed operation does nothing and
// reports failure, except a write, which first puts down `partial` bytes (fewer than asked)
// as an interrupted one does. Set or cleared only while no other thread touches files.
enum class FileOp : uint8_t { OpenForWrite, Write, Flush, Truncate, Copy, Move, Replace, Delete };
struct FileFault {
    bool fail = false;
    size_t partial = 0;
};
using FileFaultHook = std::function<FileFault(FileOp op, size_t size)>;
void SetFileFaultHook(FileFaultHook hook);

} // namespace plat
