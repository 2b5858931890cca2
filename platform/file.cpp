#include "platform/file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/text.h"

namespace plat {
namespace fs = std::filesystem;

namespace {

struct PathConfig {
    std::mutex mutex;
    bool rootSet = false;
    fs::path root;
    bool programFolderSet = false;
    std::wstring programFolder;
};

PathConfig& Config()
{
    static PathConfig* const config = new PathConfig;
    return *config;
}

fs::path NormalFolder(const fs::path& folder)
{
    std::error_code ec;
    fs::path p = fs::absolute(folder, ec);
    if (ec)
        p = folder;
    p = p.lexically_normal();
    if (!p.has_filename() && p != p.root_path())
        p = p.parent_path();
    return p;
}

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// Components of a device path; nullopt for ".." or an embedded zero character.
std::optional<std::vector<std::wstring>> SplitDevicePath(const std::wstring& devicePath)
{
    if (devicePath.empty())
        return std::nullopt;
    std::vector<std::wstring> parts;
    size_t i = 0;
    while (i <= devicePath.size()) {
        size_t end = i;
        while (end < devicePath.size() && !IsSeparator(devicePath[end]))
            ++end;
        std::wstring part = devicePath.substr(i, end - i);
        i = end + 1;
        if (part.empty() || part == L".")
            continue;
        if (part == L".." || part.find(L'\0') != std::wstring::npos)
            return std::nullopt;
        parts.push_back(std::move(part));
    }
    return parts;
}

template <typename F> auto RetryOnInterrupt(F call)
{
    for (;;) {
        auto result = call();
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

bool StatPath(const fs::path& path, struct stat& st)
{
    return ::stat(path.c_str(), &st) == 0;
}
bool LstatPath(const fs::path& path, struct stat& st)
{
    return ::lstat(path.c_str(), &st) == 0;
}

bool IsReadOnly(const struct stat& st)
{
    return (st.st_mode & S_IWUSR) == 0;
}

uint32_t AttributesOf(const struct stat& st)
{
    uint32_t attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= kAttrDirectory;
    if (!S_ISLNK(st.st_mode) && IsReadOnly(st))
        attributes |= kAttrReadOnly;
    return attributes ? attributes : kAttrNormal;
}

// The existing entry of folder whose name equals name ignoring case; the exact spelling
// wins, then the first in byte order so that the choice is stable.
std::optional<std::string> MatchEntry(const fs::path& folder, const std::wstring& name)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return std::nullopt;
    std::optional<std::string> best;
    while (dirent* entry = ::readdir(dir)) {
        const char* host = entry->d_name;
        if (std::strcmp(host, ".") == 0 || std::strcmp(host, "..") == 0)
            continue;
        if (CompareNoCase(Utf8ToWide(host), name) != 0)
            continue;
        if (!best || std::strcmp(host, best->c_str()) < 0)
            best = host;
    }
    ::closedir(dir);
    return best;
}

// Renames without replacing an existing target, also on file systems without renameat2.
// A rename lives in its folder: until the folder reaches the disk, a power loss can undo it.
// Best effort: the file itself is whole either way.
void SyncFolderOf(const fs::path& file)
{
    const int fd = RetryOnInterrupt([&] {
        return ::open(file.parent_path().empty() ? "." : file.parent_path().c_str(),
                      O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    });
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool RenameNoReplace(const fs::path& from, const fs::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    struct stat st {};
    if (LstatPath(to, st))
        return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = RetryOnInterrupt([&] { return ::write(fd, data, size); });
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

std::wstring StripTrailingSeparators(std::wstring path)
{
    while (!path.empty() && IsSeparator(path.back()))
        path.pop_back();
    return path;
}

fs::path ExecutablePath()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

} // namespace

// --- device root and program folder ---

void SetDeviceRoot(const fs::path& hostFolder)
{
    PathConfig& config = Config();
    std::lock_guard<std::mutex> lock(config.mutex);
    config.root = NormalFolder(hostFolder);
    config.rootSet = true;
}

fs::path DefaultDeviceRoot()
{
    if (const char* env = std::getenv("ORVANTA_DEVICE_ROOT"); env && *env)
        return fs::path(env);
    fs::path data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        data = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* user = getpwuid(getuid());
            home = user ? user->pw_dir : nullptr;
        }
        // Without any home the working folder serves, still never the host's "/".
        data = fs::path(home && *home ? home : ".") / ".local" / "share";
    }
    const fs::path root = data / "orvanta";
    std::error_code ec;
    fs::create_directories(root, ec); // a failure shows later as files that cannot be opened
    return root;
}

fs::path GetDeviceRoot()
{
    PathConfig& config = Config();
    std::lock_guard<std::mutex> lock(config.mutex);
    if (!config.rootSet) {
        config.root = NormalFolder(DefaultDeviceRoot());
        config.rootSet = true;
    }
    return config.root;
}

void SetProgramFolder(const std::wstring& devicePath)
{
    PathConfig& config = Config();
    std::lock_guard<std::mutex> lock(config.mutex);
    config.programFolder = StripTrailingSeparators(devicePath);
    config.programFolderSet = true;
}

std::wstring GetProgramFolder()
{
    {
        PathConfig& config = Config();
        std::lock_guard<std::mutex> lock(config.mutex);
        if (config.programFolderSet)
            return config.programFolder;
    }
    const fs::path exe = ExecutablePath();
    if (exe.empty())
        return std::wstring();
    const auto device = ToDevicePath(exe.parent_path());
    return device ? StripTrailingSeparators(*device) : std::wstring();
}

std::wstring GetModuleFileName()
{
    const fs::path exe = ExecutablePath();
    const std::wstring name = exe.empty() ? std::wstring(L"orvanta") : Utf8ToWide(exe.filename().string());
    return GetProgramFolder() + L"\\" + name;
}

std::optional<fs::path> ResolveDevicePath(const std::wstring& devicePath)
{
    const auto parts = SplitDevicePath(devicePath);
    if (!parts)
        return std::nullopt;
    fs::path host = GetDeviceRoot();
    bool folderExists = true;
    for (const std::wstring& part : *parts) {
        const std::string written = WideToUtf8(part);
        if (folderExists) {
            struct stat st {};
            if (LstatPath(host / written, st)) {
                host /= written;
                continue;
            }
            if (auto match = MatchEntry(host, part)) {
                host /= *match;
                continue;
            }
            folderExists = false;
        }
        host /= written;
    }
    return host;
}

std::optional<std::wstring> ToDevicePath(const fs::path& hostPath)
{
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(GetDeviceRoot(), ec);
    if (ec)
        return std::nullopt;
    const fs::path host = fs::weakly_canonical(fs::absolute(hostPath, ec), ec);
    if (ec)
        return std::nullopt;
    const fs::path relative = host.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..")
        return std::nullopt;
    std::wstring device;
    for (const fs::path& part : relative) {
        if (part.empty() || part == ".")
            continue;
        device += L"\\";
        device += Utf8ToWide(part.string());
    }
    return device.empty() ? std::wstring(L"\\") : device;
}

// --- File ---

namespace {
FileFaultHook g_faultHook; // tests only; see SetFileFaultHook

FileFault Fault(FileOp op, size_t size = 0)
{
    return g_faultHook ? g_faultHook(op, size) : FileFault{};
}

bool Fails(FileOp op)
{
    return Fault(op).fail;
}
} // namespace

void SetFileFaultHook(FileFaultHook hook)
{
    g_faultHook = std::move(hook);
}

File::File(int fd) : fd_(fd) {}

File::~File()
{
    ::close(fd_);
}

std::unique_ptr<File> File::Open(const std::wstring& devicePath, Access access, Disposition disposition)
{
    const auto host = ResolveDevicePath(devicePath);
    if (!host)
        return nullptr;
    const bool write = access != Access::Read;
    const bool truncate = disposition == Disposition::CreateAlways || disposition == Disposition::TruncateExisting;
    if (disposition == Disposition::TruncateExisting && !write)
        return nullptr; // as on the device: truncating needs write access
    if (write && Fails(FileOp::OpenForWrite))
        return nullptr;
    int flags = O_CLOEXEC;
    flags |= access == Access::Read ? O_RDONLY : access == Access::Write ? O_WRONLY : O_RDWR;
    switch (disposition) {
    case Disposition::CreateNew:
        flags |= O_CREAT | O_EXCL;
        break;
    case Disposition::CreateAlways:
        flags |= O_CREAT;
        break;
    case Disposition::OpenAlways:
        flags |= O_CREAT;
        break;
    case Disposition::OpenExisting:
    case Disposition::TruncateExisting:
        break;
    }
    const int fd = RetryOnInterrupt([&] { return ::open(host->c_str(), flags, 0666); });
    if (fd < 0)
        return nullptr;
    struct stat st {};
    // The read-only attribute is the owner's write bit; checked here because the
    // process may run with rights that ignore it. Truncation waits until it passed.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || ((write || truncate) && IsReadOnly(st)) ||
        (truncate && (write ? ::ftruncate(fd, 0) : ::truncate(host->c_str(), 0)) != 0)) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<File>(new File(fd));
}

int64_t File::Read(void* buffer, size_t size)
{
    auto* out = static_cast<uint8_t*>(buffer);
    size_t total = 0;
    while (total < size) {
        const ssize_t got = RetryOnInterrupt([&] { return ::read(fd_, out + total, size - total); });
        if (got < 0)
            return total > 0 ? static_cast<int64_t>(total) : -1;
        if (got == 0)
            break;
        total += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(total);
}

int64_t File::ReadAt(void* buffer, size_t size, int64_t offset)
{
    if (offset < 0)
        return -1;
    auto* out = static_cast<uint8_t*>(buffer);
    size_t total = 0;
    while (total < size) {
        const ssize_t got = RetryOnInterrupt(
            [&] { return ::pread(fd_, out + total, size - total, static_cast<off_t>(offset + int64_t(total))); });
        if (got < 0)
            return total > 0 ? static_cast<int64_t>(total) : -1;
        if (got == 0)
            break;
        total += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(total);
}

int64_t File::Write(const void* buffer, size_t size)
{
    const auto* in = static_cast<const uint8_t*>(buffer);
    size_t total = 0;
    if (const FileFault fault = Fault(FileOp::Write, size); fault.fail) {
        const size_t partial = std::min(fault.partial, size);
        while (total < partial) {
            const ssize_t put = RetryOnInterrupt([&] { return ::write(fd_, in + total, partial - total); });
            if (put <= 0)
                break;
            total += static_cast<size_t>(put);
        }
        return total > 0 ? static_cast<int64_t>(total) : -1;
    }
    while (total < size) {
        const ssize_t put = RetryOnInterrupt([&] { return ::write(fd_, in + total, size - total); });
        if (put <= 0)
            return total > 0 ? static_cast<int64_t>(total) : -1;
        total += static_cast<size_t>(put);
    }
    return static_cast<int64_t>(total);
}

int64_t File::Seek(int64_t offset, SeekOrigin origin)
{
    int64_t base = 0;
    if (origin == SeekOrigin::Current)
        base = Tell();
    else if (origin == SeekOrigin::End)
        base = Size();
    if (base < 0)
        return -1;
    int64_t target = 0;
    if (__builtin_add_overflow(base, offset, &target) || target < 0)
        return -1;
    const off_t result = ::lseek(fd_, static_cast<off_t>(target), SEEK_SET);
    return result < 0 ? -1 : static_cast<int64_t>(result);
}

int64_t File::Tell() const
{
    const off_t position = ::lseek(fd_, 0, SEEK_CUR);
    return position < 0 ? -1 : static_cast<int64_t>(position);
}

int64_t File::Size() const
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return -1;
    return static_cast<int64_t>(st.st_size);
}

bool File::Truncate()
{
    if (Fails(FileOp::Truncate))
        return false;
    const int64_t position = Tell();
    return position >= 0 && ::ftruncate(fd_, static_cast<off_t>(position)) == 0;
}

bool File::Flush()
{
    return !Fails(FileOp::Flush) && ::fsync(fd_) == 0;
}

// --- FileMapping ---

namespace {
const uint8_t kEmptyView[1] = {0};
}

std::unique_ptr<FileMapping> FileMapping::Map(const std::wstring& devicePath)
{
    const auto host = ResolveDevicePath(devicePath);
    if (!host)
        return nullptr;
    const int fd = RetryOnInterrupt([&] { return ::open(host->c_str(), O_RDONLY | O_CLOEXEC); });
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    if (st.st_size == 0) {
        ::close(fd);
        return std::unique_ptr<FileMapping>(new FileMapping(kEmptyView, 0));
    }
    const size_t size = static_cast<size_t>(st.st_size);
    void* view = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (view == MAP_FAILED)
        return nullptr;
    return std::unique_ptr<FileMapping>(new FileMapping(static_cast<const uint8_t*>(view), size));
}

FileMapping::~FileMapping()
{
    if (size_ > 0)
        ::munmap(const_cast<uint8_t*>(data_), static_cast<size_t>(size_));
}

// --- finding ---

namespace {

bool MatchFrom(std::wstring_view pattern, std::wstring_view name)
{
    size_t p = 0, n = 0;
    size_t starP = std::wstring_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == L'?' || ToUpperWide(pattern[p]) == ToUpperWide(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::wstring_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool WildcardMatch(std::wstring_view pattern, std::wstring_view name)
{
    if (MatchFrom(pattern, name))
        return true;
    // As on the device, a final ".*" also matches a name without extension ("*.*" is all).
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == L".*")
        return MatchFrom(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

std::vector<FindEntry> FindFiles(const std::wstring& devicePattern)
{
    std::vector<FindEntry> found;
    size_t cut = devicePattern.size();
    while (cut > 0 && !IsSeparator(devicePattern[cut - 1]))
        --cut;
    const std::wstring pattern = devicePattern.substr(cut);
    if (pattern.empty() || pattern.find(L'\0') != std::wstring::npos)
        return found;
    const std::wstring folder = devicePattern.substr(0, cut);
    const auto host = folder.empty() ? std::optional<fs::path>(GetDeviceRoot()) : ResolveDevicePath(folder);
    if (!host)
        return found;
    DIR* dir = ::opendir(host->c_str());
    if (!dir)
        return found;
    while (dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        std::wstring wide = Utf8ToWide(name);
        if (!WildcardMatch(pattern, wide))
            continue;
        // lstat: a walk must never step into a linked folder, which could lead out of
        // the tree or round in a loop.
        struct stat st {};
        if (!LstatPath(*host / name, st))
            continue;
        FindEntry item;
        item.name = std::move(wide);
        item.attributes = AttributesOf(st);
        item.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
        item.modifiedUnixSeconds = static_cast<int64_t>(st.st_mtime);
        found.push_back(std::move(item));
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(), [](const FindEntry& a, const FindEntry& b) {
        const int order = CompareNoCase(a.name, b.name);
        return order != 0 ? order < 0 : a.name < b.name;
    });
    return found;
}

// --- folder and file operations ---

bool CreateFolder(const std::wstring& devicePath)
{
    const auto host = ResolveDevicePath(devicePath);
    return host && ::mkdir(host->c_str(), 0777) == 0;
}

bool RemoveFolder(const std::wstring& devicePath)
{
    const auto host = ResolveDevicePath(devicePath);
    return host && ::rmdir(host->c_str()) == 0;
}

bool DeleteFile(const std::wstring& devicePath)
{
    if (Fails(FileOp::Delete))
        return false;
    const auto host = ResolveDevicePath(devicePath);
    struct stat st {};
    if (!host || !LstatPath(*host, st) || S_ISDIR(st.st_mode))
        return false;
    if (S_ISREG(st.st_mode) && IsReadOnly(st))
        return false;
    return ::unlink(host->c_str()) == 0;
}

bool CopyFile(const std::wstring& from, const std::wstring& to, bool failIfExists)
{
    if (Fails(FileOp::Copy))
        return false;
    const auto source = ResolveDevicePath(from);
    const auto target = ResolveDevicePath(to);
    if (!source || !target || !target->has_filename())
        return false;
    struct stat targetSt {};
    if (StatPath(*target, targetSt) && (failIfExists || S_ISDIR(targetSt.st_mode) || IsReadOnly(targetSt)))
        return false;

    const int in = RetryOnInterrupt([&] { return ::open(source->c_str(), O_RDONLY | O_CLOEXEC); });
    if (in < 0)
        return false;
    struct stat sourceSt {};
    if (::fstat(in, &sourceSt) != 0 || !S_ISREG(sourceSt.st_mode)) {
        ::close(in);
        return false;
    }
    // The copy is written beside the target and renamed over it at the end, so that a
    // failed copy leaves an existing target as it was.
    std::string temp = (target->parent_path() / ".copy.XXXXXX").string();
    const int out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t got = RetryOnInterrupt([&] { return ::read(in, buffer, sizeof buffer); });
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        if (!WriteAll(out, buffer, static_cast<size_t>(got))) {
            ok = false;
            break;
        }
    }
    ::close(in);
    if (ok) {
        // The device's copy keeps the attributes and the time of last change.
        const timespec times[2] = {sourceSt.st_atim, sourceSt.st_mtim};
        ::futimens(out, times);
        ok = ::fchmod(out, sourceSt.st_mode & 0777) == 0 && ::fsync(out) == 0;
    }
    if (::close(out) != 0)
        ok = false;
    if (ok)
        ok = failIfExists ? RenameNoReplace(temp, *target) : ::rename(temp.c_str(), target->c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    else
        SyncFolderOf(*target);
    return ok;
}

bool MoveFile(const std::wstring& from, const std::wstring& to)
{
    if (Fails(FileOp::Move))
        return false;
    const auto source = ResolveDevicePath(from);
    const auto target = ResolveDevicePath(to);
    const auto targetParts = SplitDevicePath(to);
    if (!source || !target || !targetParts || targetParts->empty())
        return false;
    struct stat sourceSt {};
    if (!LstatPath(*source, sourceSt))
        return false;
    struct stat targetSt {};
    if (LstatPath(*target, targetSt)) {
        // The target found is the source itself under another case: a change of spelling.
        const bool sameEntry = targetSt.st_dev == sourceSt.st_dev && targetSt.st_ino == sourceSt.st_ino &&
                               source->parent_path() == target->parent_path();
        if (!sameEntry)
            return false;
        const fs::path respelled = source->parent_path() / WideToUtf8(targetParts->back());
        if (respelled == *source)
            return true;
        return RenameNoReplace(*source, respelled);
    }
    return RenameNoReplace(*source, *target);
}

bool ReplaceFile(const std::wstring& source, const std::wstring& target)
{
    if (Fails(FileOp::Replace))
        return false;
    const auto from = ResolveDevicePath(source);
    const auto to = ResolveDevicePath(target);
    if (!from || !to)
        return false;
    struct stat st {};
    if (!LstatPath(*from, st) || !S_ISREG(st.st_mode))
        return false;
    if (StatPath(*to, st) && (!S_ISREG(st.st_mode) || IsReadOnly(st)))
        return false;
    if (::rename(from->c_str(), to->c_str()) != 0)
        return false;
    SyncFolderOf(*to);
    return true;
}

size_t RemoveStaleCopies(const std::wstring& deviceFolder)
{
    size_t removed = 0;
    for (const FindEntry& entry : FindFiles(deviceFolder + L"/.copy.??????")) {
        if ((entry.attributes & kAttrDirectory) == 0 && DeleteFile(deviceFolder + L"/" + entry.name))
            ++removed;
    }
    return removed;
}

uint32_t GetFileAttributes(const std::wstring& devicePath)
{
    const auto host = ResolveDevicePath(devicePath);
    struct stat st {};
    if (!host || !StatPath(*host, st))
        return kAttrInvalid;
    return AttributesOf(st);
}

bool SetFileAttributes(const std::wstring& devicePath, uint32_t attributes)
{
    const auto host = ResolveDevicePath(devicePath);
    struct stat st {};
    if (!host || attributes == kAttrInvalid || !StatPath(*host, st))
        return false;
    const mode_t mode = (attributes & kAttrReadOnly) ? (st.st_mode & 07777 & ~0222u) : ((st.st_mode & 07777) | S_IWUSR);
    return ::chmod(host->c_str(), mode) == 0;
}

bool FileExists(const std::wstring& devicePath)
{
    const auto host = ResolveDevicePath(devicePath);
    struct stat st {};
    return host && StatPath(*host, st) && !S_ISDIR(st.st_mode);
}

bool FolderExists(const std::wstring& devicePath)
{
    const auto host = ResolveDevicePath(devicePath);
    struct stat st {};
    return host && StatPath(*host, st) && S_ISDIR(st.st_mode);
}

} // namespace plat
