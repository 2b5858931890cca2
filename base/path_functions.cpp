/*
 * Cuts and joins wide path strings, recognises map folders and archives on disk, fingerprints open
 * files and passes file choices to an installable hook. The string helpers work on the text alone,
 * while the folder and archive tests ask the platform layer or SFS. FindMapArchives builds on
 * these tests: it reduces a map file's path to its folder, then keeps the entries that pass the
 * extension and archive check. The hook is the only state shared between calls here, and
 * g_hookLock guards it.
 */
#include "base/path_functions.h"

#include <cerrno>
#include <mutex>
#include <utility>

#include "base/file_finder.h"
#include "base/ifile.h"
#include "base/sfs.h"
#include "base/sha1.h"
#include "platform/debug.h"
#include "platform/file.h"
#include "platform/text.h"

namespace {

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

size_t LastSeparator(const std::wstring& path)
{
    return path.find_last_of(L"\\/");
}

// Drops one separator at most, so a path ending in two keeps one.
std::wstring WithoutTrailingSeparator(std::wstring path)
{
    if (!path.empty() && IsSeparator(path.back()))
        path.pop_back();
    return path;
}

// Asks only whether attributes can be read, not whether the entry is a folder.
bool EntryExists(const std::wstring& path)
{
    return plat::GetFileAttributes(path) != plat::kAttrInvalid;
}

bool EqualNoCase(std::wstring_view a, std::wstring_view b)
{
    return a.size() == b.size() && plat::CompareNoCase(a, b) == 0;
}

std::mutex g_hookLock;
FileChoiceHook g_hook; // guarded by g_hookLock

} // namespace

// Replaces the last component instead of adding to it: "maps\a.map" with "b.map" gives
// "maps\b.map". To join onto a folder, the path must end with a separator.
std::wstring JoinPathParts(const std::wstring& path, const std::wstring& name)
{
    const size_t cut = LastSeparator(path);
    if (cut == std::wstring::npos)
        return path + L"\\" + name;
    return path.substr(0, cut) + L"\\" + name;
}

std::wstring StripExtension(const std::wstring& path)
{
    // The search ignores separators, so "a.b\c" becomes "a".
    const size_t dot = path.rfind(L'.');
    return dot == std::wstring::npos ? path : path.substr(0, dot);
}

std::wstring DirectoryOfPath(const std::wstring& path)
{
    const size_t cut = LastSeparator(path);
    return cut == std::wstring::npos ? path : path.substr(0, cut);
}

std::wstring CreateDirectoryPath(const wchar_t* path)
{
    std::wstring folder = path != nullptr ? path : L"";
    if (!folder.empty()) {
        folder = WithoutTrailingSeparator(std::move(folder));
        // The path can be empty again here, since "\" alone loses its separator; nothing is
        // created then and "\" is returned.
        if (!folder.empty() && !EntryExists(folder) && !plat::CreateFolder(folder)) {
            // Saved at once, because building the message below may change errno.
            const int error = errno;
            plat::DebugOutputW(L"Create directory " + folder + L" failed with error " + std::to_wstring(error) + L"\n");
            return std::wstring();
        }
    }
    return folder + L"\\";
}

std::wstring EnsureFileExtension(const std::wstring& path, const std::wstring& extension)
{
    // The strict size test also keeps the subtraction from wrapping. A path that is only ".rte"
    // becomes ".rte.rte".
    if (path.size() > extension.size() &&
        EqualNoCase(std::wstring_view(path).substr(path.size() - extension.size()), extension))
        return path;
    return path + extension;
}

// Hashes the file in pieces and folds the first four digest bytes into one number. Reading moves
// the file's position, so a second call without a seek starts where this one stopped.
uint32_t FileFingerprint(const six::RefCntPtr<IFile>& file, uint32_t limit)
{
    if (!file || !file->IsOpen())
        return 0;
    constexpr uint32_t kPiece = 512;
    Sha1 sha;
    uint8_t piece[kPiece];
    uint64_t fed = 0;
    for (;;) {
        const uint32_t read = file->Read(piece, kPiece);
        // Never hash past the piece, whatever the file reports.
        const uint32_t count = read < kPiece ? read : kPiece;
        sha.Update(piece, count);
        fed += count;
        // A short piece marks the end of the file. The limit is tested after whole pieces, so
        // limit 1000 stops after two pieces, with 1024 bytes hashed.
        if (count < kPiece || (limit != 0 && fed > limit))
            break;
    }
    uint8_t digest[Sha1::kDigestSize];
    sha.Final(digest);
    // Lowest byte first, whatever the machine's byte order: digest bytes 01 02 03 04 give
    // 0x04030201.
    uint32_t value = static_cast<uint32_t>(digest[0]) | (static_cast<uint32_t>(digest[1]) << 8) |
                     (static_cast<uint32_t>(digest[2]) << 16) | (static_cast<uint32_t>(digest[3]) << 24);
    // 0 means "no file"; 0xFFFFFFFF is kept free as well.
    if (value == 0)
        value = 1;
    else if (value == 0xFFFFFFFFu)
        value = 0xFFFFFFFEu;
    return value;
}

bool HasMapFolders(const std::wstring& folder)
{
    const std::wstring base = WithoutTrailingSeparator(folder);
    return EntryExists(base + L"/kwa") && EntryExists(base + L"/db") && EntryExists(base + L"/maps");
}

// Not the opposite of HasMapFolders, since "db" is not looked at: a folder with only "kwa" and
// "maps" gets false from both.
bool LacksMapFolders(const std::wstring& folder)
{
    const std::wstring base = WithoutTrailingSeparator(folder);
    return !(EntryExists(base + L"/kwa") && EntryExists(base + L"/maps"));
}

bool HasExtension(const std::wstring& path, bool check, const std::wstring& extension)
{
    const size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos)
        return false;
    // The extension is passed without its dot here, unlike in EnsureFileExtension. A last dot
    // inside a folder name fails by itself, as the rest of the path is compared too.
    if (!EqualNoCase(std::wstring_view(path).substr(dot), L"." + extension))
        return false;
    if (!check)
        return true;
    // The archive check needs SFS running, so the first checked call starts it.
    if (!SFS_IsStarted() && !SFS_Init())
        return false;
    return SFS_CheckArchive(path);
}

bool IsMapFile(const std::wstring& path, bool check)
{
    return HasExtension(path, check, L"map");
}

bool IsOvmFile(const std::wstring& path, bool check)
{
    return HasExtension(path, check, L"ovm");
}

bool FindMapArchives(const wchar_t* path, std::vector<std::wstring>& list, const std::wstring& extension)
{
    if (path == nullptr)
        return false;
    std::wstring folder = path;
    if (IsMapFile(folder, false))
        folder = DirectoryOfPath(folder);
    // A lone "\" keeps its separator; stripping it would leave an empty folder.
    if (folder.size() > 1)
        folder = WithoutTrailingSeparator(std::move(folder));
    for (CFileFinder finder(folder, L"*." + extension, true); finder.HasMatch(); finder.Next()) {
        if (finder.IsDirectory() || finder.GetName() == L"." || finder.GetName() == L"..")
            continue;
        const std::wstring full = finder.CurrentFolder() + L"\\" + finder.GetName();
        if (HasExtension(full, true, extension))
            list.push_back(full);
    }
    // Entries the caller already had in the list count too, so pass an empty list to learn whether
    // this search found something.
    return !list.empty();
}

bool FindMapFiles(const wchar_t* path, std::vector<std::wstring>& list)
{
    return FindMapArchives(path, list, L"map");
}

void SetFileChoiceHook(FileChoiceHook hook)
{
    std::lock_guard<std::mutex> lock(g_hookLock);
    g_hook = std::move(hook);
}

bool ShowFileChoice(const FileChoiceRequest& request, std::wstring& path)
{
    FileChoiceHook hook;
    {
        // The hook is copied under the lock and called after its release, so a slow chooser blocks
        // nobody and may itself call SetFileChoiceHook without deadlock.
        std::lock_guard<std::mutex> lock(g_hookLock);
        hook = g_hook;
    }
    std::wstring chosen;
    // An empty hook is tested first, since calling an empty std::function throws. The caller's
    // path stays unchanged on each failure.
    if (!hook || !hook(request, chosen) || chosen.empty() || chosen.size() >= FileOpenDialog::kMaxPath)
        return false;
    path = std::move(chosen);
    return true;
}

FileOpenDialog::FileOpenDialog(void* owner, const std::wstring& prompt, Callback callback)
    : owner_(owner), prompt_(prompt.substr(0, kMaxPath - 1)), callback_(std::move(callback))
{}

bool FileOpenDialog::Show()
{
    FileChoiceRequest request;
    request.owner = owner_;
    // The NULs are added as single characters because a wide literal converted to a string would
    // end at its first NUL.
    request.filter = std::wstring(L"All files") + L'\0' + L"*.*" + L'\0';
    std::wstring chosen;
    // A cancelled dialog keeps the path of an earlier successful Show.
    if (!ShowFileChoice(request, chosen))
        return false;
    path_ = std::move(chosen);
    return true;
}
