#pragma once
// Walks a folder, optionally with all its subfolders (depth first: a folder's files before
// those of its subfolders), and yields the entries whose names match a mask such as "*" or
// "*.map". Linked folders are never entered, so a walk cannot leave the tree or loop.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file.h"

class CFileFinder {
public:
    // A missing start folder, or one that is not a folder, gives no match; an empty folder
    // stands for the root.
    CFileFinder(const std::wstring& folder, const std::wstring& mask, bool recursive);
    ~CFileFinder();
    CFileFinder(const CFileFinder&) = delete;
    CFileFinder& operator=(const CFileFinder&) = delete;

    bool HasMatch() const { return searching_; }
    // The current match; only while HasMatch().
    const std::wstring& GetName() const { return files_[fileIndex_].name; }
    uint32_t GetAttributes() const { return files_[fileIndex_].attributes; }
    bool IsDirectory() const { return (GetAttributes() & plat::kAttrDirectory) != 0; }
    uint64_t GetSize() const { return files_[fileIndex_].size; }
    // The folder the current match lies in.
    const std::wstring& CurrentFolder() const;
    // False, and no current match, at the end.
    bool Next();

private:
    // One folder of the walk and the listing of its parent it was found in.
    struct Level {
        std::vector<plat::FindEntry> siblings;
        size_t index = 0;
        std::wstring parent;
        std::wstring path;
    };

    bool StartFileSearch();
    bool NextFolder();
    bool Descend();
    bool Advance();

    std::vector<Level> stack_; // the current folder at the back
    std::vector<plat::FindEntry> files_;
    size_t fileIndex_ = 0;
    bool searching_ = false;
    std::wstring mask_;
    bool recursive_ = false;
};
