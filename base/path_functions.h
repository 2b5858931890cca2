#pragma once
// Wide-character path helpers and the tests for map data folders and map archives.
// Paths use "\" or "/"; where a folder is cut from a path, the last separator of either kind
// counts and is not part of the folder.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/ref_cnt_ptr.h"

class IFile;

// The folder of path + "\" + name ("\" + name when that folder is empty; path + "\" + name
// when path has no separator).
std::wstring JoinPathParts(const std::wstring& path, const std::wstring& name);
// Up to the last '.', even one in a folder name; unchanged without a '.'.
std::wstring StripExtension(const std::wstring& path);
// Up to the last separator; unchanged without one.
std::wstring DirectoryOfPath(const std::wstring& path);
// Makes sure the folder exists (one level; its parent must exist) and returns it with one
// trailing "\"; empty when it could not be made. A null path counts as empty and gives "\".
std::wstring CreateDirectoryPath(const wchar_t* path);
// The path with the extension (as the caller writes it, e.g. ".rte") appended unless it
// already ends with it, compared without case, and is longer than it.
std::wstring EnsureFileExtension(const std::wstring& path, const std::wstring& extension);
// A 32-bit SHA-1 fingerprint of the file's bytes from its current position (limit 0: up to
// the end). 0 only when there is no open file.
uint32_t FileFingerprint(const six::RefCntPtr<IFile>& file, uint32_t limit);

// The subfolders "kwa", "db" and "maps" all exist.
bool HasMapFolders(const std::wstring& folder);
// False exactly when the subfolders "kwa" and "maps" both exist.
bool LacksMapFolders(const std::wstring& folder);
// The path ends with "." + extension (without case); with check, it is also a valid SFS
// archive.
bool HasExtension(const std::wstring& path, bool check, const std::wstring& extension);
bool IsMapFile(const std::wstring& path, bool check);
bool IsOvmFile(const std::wstring& path, bool check);
// Appends every valid archive with the extension under the folder and its subfolders (a map
// file's path searches its folder). True when the list is not empty afterwards.
bool FindMapArchives(const wchar_t* path, std::vector<std::wstring>& list, const std::wstring& extension);
bool FindMapFiles(const wchar_t* path, std::vector<std::wstring>& list);

// The device's open-file dialog. This platform has none: a chooser may be installed (tests
// install one); without one every dialog counts as cancelled.
struct FileChoiceRequest {
    void* owner = nullptr;
    std::wstring title;  // empty: the chooser's default title
    std::wstring filter; // pairs of description and pattern, each ended by a NUL character
};
// Returns true with the chosen path, false when cancelled.
using FileChoiceHook = std::function<bool(const FileChoiceRequest& request, std::wstring& path)>;
void SetFileChoiceHook(FileChoiceHook hook);
// A chosen path longer than the device's 259 characters counts as cancelled.
bool ShowFileChoice(const FileChoiceRequest& request, std::wstring& path);

class FileOpenDialog {
public:
    using Callback = std::function<void()>;
    static constexpr size_t kMaxPath = 260; // characters with the terminating NUL

    // The prompt (at most 259 characters kept) and the callback are kept with the dialog;
    // the dialog itself shows its default title.
    FileOpenDialog(void* owner, const std::wstring& prompt, Callback callback);

    // True when the user chose a file.
    bool Show();
    const std::wstring& GetPath() const { return path_; }
    const std::wstring& GetPrompt() const { return prompt_; }

private:
    void* owner_;
    std::wstring prompt_;
    Callback callback_;
    std::wstring path_;
};
