/*
 * Lists the route files of one folder or archive and loads, saves, deletes and renames routes by
 * their index in that sorted listing. The listing is read on first need and kept; a successful
 * change to the folder clears scanned_, so the next call reads it again and an index obtained
 * earlier may then mean another route. RouteFileList is a filtered cursor over its own copy of the
 * names and does not follow such changes. Archives can be listed and loaded from, but the writing
 * calls refuse them.
 */
#include "navilib/route_storage.h"

#include <algorithm>

#include "base/path_functions.h"
#include "base/sfs.h"
#include "navilib/navilib_factories.h"
#include "platform/file.h"
#include "platform/text.h"

namespace {

constexpr const wchar_t* kRouteExtension = L".rte";
constexpr size_t kMaxName = 260;

// Looks at the last dot only and folds just A to Z, so the outcome does not depend on the locale:
// "Trip.RTE" passes and "trip.rte.bak" does not.
bool EndsWithRouteExtension(const std::wstring& name)
{
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos)
        return false;
    std::wstring extension = name.substr(dot);
    for (wchar_t& c : extension)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return extension == kRouteExtension;
}

} // namespace

// Separators would let a name lead to another folder, and an embedded null would end it early
// wherever it is read as a C string.
bool IsPlainRouteName(const std::wstring& name)
{
    if (name.empty() || name == L"." || name == L"..")
        return false;
    return name.find_first_of(L"\\/") == std::wstring::npos && name.find(L'\0') == std::wstring::npos;
}

// --- RouteFileList ---

RouteFileList::RouteFileList(std::vector<std::wstring> entries, const wchar_t* filter, int32_t mode)
    : entries_(std::move(entries)), matcher_(filter ? filter : L"", ResultTypeToListKind(mode))
{}

// The caller holds lock_. The entry at current_ is tested first, so Next has to step forward
// before calling this. When nothing matches, current_ ends up at the size of the list, which is
// the end state IsValid tests for.
bool RouteFileList::SkipToMatch()
{
    while (current_ < entries_.size()) {
        // A fresh state for each attempt keeps traces of a failed match out of the next one.
        match_ = FormatterEntryData();
        if (matcher_.Matches(entries_[current_].c_str(), match_))
            return true;
        ++current_;
    }
    match_ = FormatterEntryData();
    return false;
}

bool RouteFileList::Next()
{
    std::lock_guard lock(lock_);
    match_ = FormatterEntryData();
    if (current_ < entries_.size())
        ++current_;
    return SkipToMatch();
}

std::wstring RouteFileList::GetDisplayName() const
{
    std::lock_guard lock(lock_);
    if (current_ >= entries_.size())
        return std::wstring();
    const std::wstring& name = entries_[current_];
    // Cuts at the last dot, so "My.Trip.rte" shows as "My.Trip".
    return name.substr(0, name.rfind(L'.'));
}

bool RouteFileList::IsValid() const
{
    std::lock_guard lock(lock_);
    return current_ < entries_.size();
}

// Gives the position in the full list, not among the matches: if the filter accepts entries 1 and
// 4, the answers are 1 and then 4. That makes it usable as a RouteStorage index while the listing
// is unchanged.
int32_t RouteFileList::GetIndex() const
{
    std::lock_guard lock(lock_);
    return current_ < entries_.size() ? static_cast<int32_t>(current_) : -1;
}

FormatterEntryData RouteFileList::GetMatchState() const
{
    std::lock_guard lock(lock_);
    return match_;
}

void RouteFileList::Reset()
{
    std::lock_guard lock(lock_);
    current_ = 0;
    SkipToMatch();
}

// Reads by position in the full list, whatever the filter and cursor say.
std::wstring RouteFileList::GetText(size_t entry) const
{
    std::lock_guard lock(lock_);
    return entry < entries_.size() ? entries_[entry] : std::wstring();
}

// --- RouteStorage ---

RouteStorage::RouteStorage(const six::IntfPtr<IComponentContext>& context, const std::wstring& path)
    : BasicComp(context), archive_(SFS_CheckArchive(path))
{
    // An empty folder_ stands for a directory that could not be had; Scan then lists nothing and
    // SaveRoute refuses.
    folder_ = archive_ ? path : CreateDirectoryPath(path.c_str());
}

// The caller holds lock_ and calls this before using an index, since ValidIndex only compares
// against the names held now.
void RouteStorage::Scan()
{
    if (scanned_ || folder_.empty())
        return;
    entries_.clear();
    if (archive_) {
        if (folder_.find_last_of(L"\\/") == std::wstring::npos)
            return;
        SfsArchiveSet set;
        if (set.Mount(folder_)) {
            std::vector<std::wstring> names;
            ListArchiveFolder(folder_, names);
            for (std::wstring& name : names) {
                // Cutting comes before the extension test, so a 300-character name normally loses
                // its ".rte" here and is left out.
                if (name.size() > kMaxName)
                    name.resize(kMaxName);
                if (EndsWithRouteExtension(name))
                    entries_.push_back(name);
            }
        }
        set.UnmountAll();
    } else {
        // A directory whose name ends in ".rte" also fits the pattern, hence the attribute test.
        for (const plat::FindEntry& entry : plat::FindFiles(folder_ + L"*" + kRouteExtension))
            if (!(entry.attributes & plat::kAttrDirectory))
                entries_.push_back(entry.name);
    }
    // Gives indices an order that does not hang on how the names were delivered. The comparison is
    // by character code, so "Zoo" comes before "alpha".
    std::sort(entries_.begin(), entries_.end());
    scanned_ = true;
}

bool RouteStorage::ValidIndex(int32_t index) const
{
    return index >= 0 && index < static_cast<int32_t>(entries_.size());
}

int32_t RouteStorage::GetCount()
{
    std::lock_guard lock(lock_);
    Scan();
    return static_cast<int32_t>(entries_.size());
}

void RouteStorage::GetRouteList(RouteFileListPtr& out, const wchar_t* filter, int32_t mode)
{
    std::lock_guard lock(lock_);
    out.reset();
    Scan();
    if (entries_.empty())
        return;
    out = std::make_shared<RouteFileList>(entries_, filter, mode);
    // Puts the cursor on the first match before the list is handed out; if the filter accepts
    // nothing, the caller gets a list that is not valid rather than a null pointer.
    out->Reset();
}

void RouteStorage::LoadRoute(std::shared_ptr<IRouteManager>& out, int32_t index, TargetPtr& failed)
{
    std::lock_guard lock(lock_);
    out.reset();
    failed.Reset();
    Scan();
    if (!IsNaviLibOpen(GetContext()) || !ValidIndex(index))
        return;
    std::shared_ptr<IRouteManager> route = CreateRouteManager(GetContext());
    // A route that loads with no targets counts as a failure, so out stays null while failed may
    // name the target that caused it.
    if (route && route->Load(folder_.c_str(), entries_[static_cast<size_t>(index)].c_str(), failed) > 0)
        out = route;
}

bool RouteStorage::SaveRoute(const std::shared_ptr<IRouteManager>& route, const wchar_t* name, bool overwrite)
{
    std::lock_guard lock(lock_);
    if (archive_ || !route || !name || folder_.empty())
        return false;
    // The name becomes a file of this folder and nothing else.
    if (!IsPlainRouteName(name))
        return false;
    if (!overwrite && plat::FileExists(RouteFilePath(folder_, name)))
        return false;
    // Cleared before the outcome is known; if saving fails, the cost is one more listing.
    scanned_ = false;
    return route->Save(folder_.c_str(), name);
}

bool RouteStorage::DeleteRoute(int32_t index)
{
    std::lock_guard lock(lock_);
    Scan();
    if (archive_ || !ValidIndex(index))
        return false;
    const std::wstring path = folder_ + entries_[static_cast<size_t>(index)];
    if (!plat::FileExists(path))
        return false;
    scanned_ = false;
    return plat::DeleteFile(path);
}

bool RouteStorage::RenameRoute(int32_t index, const wchar_t* name, bool overwrite)
{
    std::lock_guard lock(lock_);
    Scan();
    if (archive_ || !name || !ValidIndex(index) || !IsPlainRouteName(name))
        return false;
    const std::wstring from = folder_ + entries_[static_cast<size_t>(index)];
    const std::wstring to = RouteFilePath(folder_, name);
    // Giving a route the name it already has returns false, just like a source file that has
    // vanished since the listing.
    if (from == to || !plat::FileExists(from))
        return false;
    bool moved;
    if (plat::FileExists(to)) {
        if (!overwrite)
            return false;
        // One step: the old route under the new name, never a moment without either file.
        moved = plat::ReplaceFile(from, to);
    } else {
        moved = plat::MoveFile(from, to);
    }
    if (moved)
        scanned_ = false;
    return moved;
}

// The pointer refers to nameBuffer_, which the next successful call overwrites, so a caller that
// needs two names must copy the first.
const wchar_t* RouteStorage::GetRouteName(int32_t index)
{
    std::lock_guard lock(lock_);
    Scan();
    if (!ValidIndex(index))
        return nullptr;
    const std::wstring& name = entries_[static_cast<size_t>(index)];
    nameBuffer_ = name.substr(0, name.rfind(L'.'));
    return nameBuffer_.c_str();
}
