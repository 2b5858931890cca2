/*
 * Steps through matching entries one folder at a time, with a stack of levels leading to the
 * current folder. The constructor finds the first match; Next uses up the folder's matches, then
 * moves to another folder and searches again until one has a match or the stack is empty.
 */
#include "base/file_finder.h"

namespace {

// Leaving out names with a leading dot keeps "." and ".." from sending the walk round in circles;
// a folder such as ".cache" is passed over too.
bool IsWalkableFolder(const plat::FindEntry& entry)
{
    return (entry.attributes & plat::kAttrDirectory) != 0 && !entry.name.empty() && entry.name[0] != L'.';
}

} // namespace

CFileFinder::CFileFinder(const std::wstring& folder, const std::wstring& mask, bool recursive)
    : mask_(mask), recursive_(recursive)
{
    if (!folder.empty()) {
        const uint32_t attributes = plat::GetFileAttributes(folder);
        if (attributes == plat::kAttrInvalid || (attributes & plat::kAttrDirectory) == 0)
            return;
    }
    Level start;
    start.path = folder; // no siblings: it was looked up by its own name
    stack_.push_back(std::move(start));
    StartFileSearch();
}

CFileFinder::~CFileFinder() = default;

const std::wstring& CFileFinder::CurrentFolder() const
{
    static const std::wstring kNone;
    return stack_.empty() ? kNone : stack_.back().path;
}

bool CFileFinder::StartFileSearch()
{
    for (;;) {
        files_ = plat::FindFiles(stack_.back().path + L"\\" + mask_);
        fileIndex_ = 0;
        searching_ = !files_.empty();
        if (searching_)
            return true;
        // Folders without a match are still descended into, as their subfolders may have some.
        if (!recursive_ || !NextFolder())
            return false;
    }
}

bool CFileFinder::Next()
{
    if (!searching_)
        return false;
    if (++fileIndex_ < files_.size())
        return true;
    searching_ = false;
    files_.clear();
    fileIndex_ = 0;
    if (!recursive_ || !NextFolder())
        return false;
    return StartFileSearch();
}

bool CFileFinder::NextFolder()
{
    return Descend() || Advance();
}

bool CFileFinder::Descend()
{
    const std::wstring& current = stack_.back().path;
    std::vector<plat::FindEntry> listing = plat::FindFiles(current + L"\\*");
    for (size_t i = 0; i < listing.size(); ++i) {
        if (!IsWalkableFolder(listing[i]))
            continue;
        Level child;
        child.parent = current;
        // The path is built before the listing is moved away, and before push_back, which may move
        // the levels and leave current dangling.
        child.path = current + L"\\" + listing[i].name;
        child.siblings = std::move(listing);
        child.index = i;
        stack_.push_back(std::move(child));
        return true;
    }
    return false;
}

bool CFileFinder::Advance()
{
    while (!stack_.empty()) {
        Level& level = stack_.back();
        while (++level.index < level.siblings.size()) {
            if (IsWalkableFolder(level.siblings[level.index])) {
                level.path = level.parent + L"\\" + level.siblings[level.index].name;
                return true;
            }
        }
        // This folder's siblings are used up, so the search goes on beside its parent. The start
        // level has no siblings, and removing it ends the walk.
        stack_.pop_back();
    }
    return false;
}
