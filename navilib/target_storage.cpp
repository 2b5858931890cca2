#include "navilib/target_storage.h"

#include <algorithm>
#include <array>
#include <cwchar>

#include "base/file_manifest.h"
#include "base/path_functions.h"
#include "base/sfs.h"
#include "base/text_file.h"
#include "platform/file.h"
#include "platform/text.h"

namespace {

constexpr const wchar_t* kSaveSuffix = L".tmp";
// The first line of a checked file: this prefix and the SHA-1 of the UTF-16LE lines after it
// in hexadecimal digits, so that a file cut at any line end, or one whose check line lost its
// line end, no longer matches. Earlier writers put the same line last, over the lines before
// it; such files are still read. A target's line starts with its bracket, never with this.
constexpr std::wstring_view kCheckPrefix = L"#SHA1 ";

std::wstring CheckLine(const std::wstring& lines)
{
    std::vector<uint8_t> bytes;
    plat::AppendUtf16LE(bytes, lines);
    const std::array<uint8_t, 20> digest = Sha1Of(bytes.data(), bytes.size());
    static const wchar_t* hex = L"0123456789abcdef";
    std::wstring line(kCheckPrefix);
    for (uint8_t b : digest) {
        line += hex[b >> 4];
        line += hex[b & 15];
    }
    return line + L"\n";
}

// The side file: the path up to its last "." with the extension ".ext".
std::wstring SideFilePath(const std::wstring& path)
{
    const size_t dot = path.rfind(L'.');
    return (dot == std::wstring::npos ? path : path.substr(0, dot)) + L".ext";
}

// The archive layer matches members by the path as mounted: one kind of separator.
std::wstring WithBackslashes(std::wstring path)
{
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

bool SameObject(const TargetPtr& a, const TargetPtr& b)
{
    return a.Get() == b.Get();
}

// Equal for the extended storage: both have a chain, the same one or equal by the top element.
bool SameChain(const TargetPtr& a, const TargetPtr& b)
{
    if (!a || !b)
        return false;
    ResultItemPtr ca = a->GetResultChain(true);
    ResultItemPtr cb = b->GetResultChain(true);
    if (!ca || !cb)
        return false;
    return ca.Get() == cb.Get() || ca->IsSameAs(cb);
}

// What the writer can have made of a line: one "[" per chain item after the name and kind
// groups (a "[" inside a field is escaped). A line with more or fewer lost part of its chain
// to damage (an item dropped with what follows, or two joined), which would otherwise read as a
// moved or lost target.
bool WrittenAsRead(const std::wstring& line, const TargetPtr& target)
{
    const size_t groups = static_cast<size_t>(std::count(line.begin(), line.end(), L'['));
    size_t items = 0;
    if (target->GetKind() != kTargetCurrentPosition)
        for (ResultItemPtr item = target->GetResultChain(false); item; item = item->GetNext())
            ++items;
    return groups == 2 + items;
}

} // namespace

// --- StoredTargetList ---

StoredTargetList::StoredTargetList(std::vector<Entry> entries, const wchar_t* filter, int32_t kind,
                                   std::shared_ptr<ITargetTextProvider> provider)
    : entries_(std::move(entries)), matcher_(filter ? filter : L"", ResultTypeToListKind(kind)),
      provider_(std::move(provider))
{}

std::wstring StoredTargetList::GetText(const Entry& entry) const
{
    if (provider_)
        return provider_->GetTargetText(entry.target);
    const wchar_t* name = entry.target ? entry.target->GetName() : nullptr;
    return name ? name : L"";
}

bool StoredTargetList::SkipToMatch()
{
    while (current_ < entries_.size()) {
        match_ = FormatterEntryData();
        const std::wstring text = GetText(entries_[current_]);
        if (matcher_.Matches(text.c_str(), match_))
            return true;
        ++current_;
    }
    match_ = FormatterEntryData();
    return false;
}

bool StoredTargetList::Next()
{
    std::lock_guard lock(lock_);
    match_ = FormatterEntryData();
    if (current_ < entries_.size())
        ++current_;
    return SkipToMatch();
}

TargetPtr StoredTargetList::GetCurrent() const
{
    std::lock_guard lock(lock_);
    return current_ < entries_.size() ? entries_[current_].target : TargetPtr();
}

bool StoredTargetList::IsValid() const
{
    std::lock_guard lock(lock_);
    return current_ < entries_.size();
}

int32_t StoredTargetList::GetIndex() const
{
    std::lock_guard lock(lock_);
    return current_ < entries_.size() ? entries_[current_].position : -1;
}

FormatterEntryData StoredTargetList::GetMatchState() const
{
    std::lock_guard lock(lock_);
    return match_;
}

void StoredTargetList::Reset()
{
    std::lock_guard lock(lock_);
    current_ = 0;
    SkipToMatch();
}

void StoredTargetList::SortByName()
{
    std::lock_guard lock(lock_);
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        const wchar_t* na = a.target ? a.target->GetName() : nullptr;
        const wchar_t* nb = b.target ? b.target->GetName() : nullptr;
        if (!na || !nb)
            return !na && nb;
        return CompareNames(na, nb) < 0;
    });
}

// --- TargetStorage ---

TargetStorage::TargetStorage(const six::IntfPtr<IComponentContext>& context, const std::wstring& filePath,
                             const std::wstring& archivePath)
    : BasicComp(context), filePath_(filePath), archivePath_(archivePath), fromArchive_(!archivePath.empty())
{
    if (fromArchive_) {
        filePath_ = WithBackslashes(filePath_);
        archivePath_ = WithBackslashes(archivePath_);
    }
}

int32_t TargetStorage::GetCount()
{
    std::lock_guard lock(lock_);
    return static_cast<int32_t>(entries_.size());
}

bool TargetStorage::Insert(const TargetPtr& target, int32_t position, int32_t policy)
{
    if (!target)
        return false;
    std::lock_guard lock(lock_);
    const int32_t count = static_cast<int32_t>(entries_.size());
    if (position != kInsertAtEnd && position != kInsertAtFront && (position < 0 || position >= count))
        return false;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i]->Equals(target.Get()))
            continue;
        if (policy == kDuplicateRefuse)
            return false;
        if (policy == kDuplicateReplace) {
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            if (position >= 0 && static_cast<int32_t>(i) < position)
                --position; // the same entry stays in front of it
        }
        break;
    }
    if (position == kInsertAtEnd || position > static_cast<int32_t>(entries_.size()))
        entries_.push_back(target);
    else if (position == kInsertAtFront)
        entries_.insert(entries_.begin(), target);
    else
        entries_.insert(entries_.begin() + position, target);
    unchanged_ = false;
    return true;
}

bool TargetStorage::RemoveAt(int32_t position)
{
    std::lock_guard lock(lock_);
    if (position < 0 || position >= static_cast<int32_t>(entries_.size()))
        return false;
    entries_.erase(entries_.begin() + position);
    unchanged_ = false;
    return true;
}

bool TargetStorage::Remove(const TargetPtr& target)
{
    std::lock_guard lock(lock_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (SameObject(*it, target)) {
            entries_.erase(it);
            unchanged_ = false;
            return true;
        }
    }
    return false;
}

StoredTargetListPtr TargetStorage::CreateList(const wchar_t* filter, bool sort, int32_t kind,
                                              std::shared_ptr<ITargetTextProvider> provider)
{
    std::lock_guard lock(lock_);
    std::vector<StoredTargetList::Entry> copy;
    copy.reserve(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i)
        copy.push_back({entries_[i], static_cast<int32_t>(i)});
    auto list = std::make_shared<StoredTargetList>(std::move(copy), filter, kind, std::move(provider));
    list->Reset();
    if (sort) {
        list->SortByName();
        list->Reset();
    }
    return list;
}

TargetPtr TargetStorage::GetAt(int32_t position)
{
    // Locked like every other operation: another thread may be loading or inserting.
    std::lock_guard lock(lock_);
    if (position < 0 || position >= static_cast<int32_t>(entries_.size()))
        return TargetPtr();
    return entries_[static_cast<size_t>(position)];
}

void TargetStorage::Clear()
{
    std::lock_guard lock(lock_);
    if (!entries_.empty())
        unchanged_ = false;
    entries_.clear();
}

bool TargetStorage::Load(std::wstring& sideText)
{
    return Read(&sideText);
}

bool TargetStorage::LoadEntries()
{
    return Read(nullptr);
}

bool TargetStorage::Read(std::wstring* sideText)
{
    if (sideText)
        sideText->clear();
    SfsArchiveSet archive;
    if (fromArchive_ && !archive.Mount(archivePath_)) {
        archive.UnmountAll();
        return false;
    }
    // The whole file at once: a line is never cut, however long.
    std::wstring text;
    bool read = ReadTextFile(text, filePath_, false);
    if (!read && !fromArchive_) {
        // An empty file holds no entries; a missing one is a failure.
        read = plat::FileExists(filePath_);
        text.clear();
    }
    if (!read) {
        archive.UnmountAll();
        return false;
    }
    {
        std::lock_guard lock(lock_);
        entries_.clear();
        // The writer ends every line: text after the last line end is a cut one.
        whole_ = text.empty() || text.back() == L'\n';
        const size_t lastLine = text.size() < 2 ? 0 : text.rfind(L'\n', text.size() - 2) + 1;
        if (text.compare(0, kCheckPrefix.size(), kCheckPrefix) == 0) {
            const size_t firstEnd = std::min(text.find(L'\n'), text.size() - 1);
            whole_ = whole_ && CheckLine(text.substr(firstEnd + 1)) == text.substr(0, firstEnd + 1);
            text.erase(0, firstEnd + 1);
        } else if (text.compare(lastLine, kCheckPrefix.size(), kCheckPrefix) == 0) {
            // An earlier writer's check line ends the file: it must match what stands before it.
            whole_ = whole_ && CheckLine(text.substr(0, lastLine)) == text.substr(lastLine);
            text.resize(lastLine);
        } else if (checked_ && text.find(kCheckPrefix, lastLine) != std::wstring::npos) {
            // A route's last stop joined to an earlier writer's check line: read as a route
            // stored before checks, it would move that stop.
            whole_ = false;
        }
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find(L'\n', start);
            if (end == std::wstring::npos)
                end = text.size();
            std::wstring line = text.substr(start, end - start);
            if (!line.empty() && line.back() == L'\r')
                line.pop_back();
            start = end + 1;
            if (line.empty())
                continue;
            six::RefCntPtr<Target> target(new (std::nothrow) Target(GetContext()));
            // Kept as before for the storages that list what reads; a stored route asks
            // IsWhole and is refused.
            if (target && target->FromText(line)) {
                whole_ = whole_ && WrittenAsRead(line, TargetPtr(target));
                entries_.push_back(TargetPtr(target));
            } else {
                whole_ = false;
            }
        }
        unchanged_ = true;
    }
    if (sideText) {
        std::wstring side;
        if (ReadTextFile(side, SideFilePath(filePath_), false))
            *sideText = side;
    }
    archive.UnmountAll();
    return true;
}

bool TargetStorage::Save(bool force)
{
    if (fromArchive_)
        return false;
    std::lock_guard lock(lock_);
    if (unchanged_ && !force)
        return true;
    if (filePath_.empty())
        return false;
    bool complete = true;
    std::vector<uint8_t> bytes{0xFF, 0xFE};
    std::wstring lines;
    for (const TargetPtr& target : entries_) {
        const std::wstring line = target ? target->ToText() : std::wstring();
        if (line.empty()) {
            complete = false;
            continue;
        }
        lines += line + L"\n";
    }
    plat::AppendUtf16LE(bytes, checked_ ? CheckLine(lines) + lines : lines);
    // A new file replaces the old one only once it is complete.
    const std::wstring temporary = filePath_ + kSaveSuffix;
    bool written = false;
    {
        auto file = plat::File::Open(temporary, plat::Access::Write, plat::Disposition::CreateAlways);
        if (!file)
            return false;
        written = file->Write(bytes.data(), bytes.size()) == static_cast<int64_t>(bytes.size()) && file->Flush();
    }
    written = written && plat::ReplaceFile(temporary, filePath_);
    if (!written) {
        plat::DeleteFile(temporary);
        return false; // still changed: the entries are not on disk
    }
    unchanged_ = true;
    return complete;
}

void TargetStorage::SetChecked(bool checked)
{
    std::lock_guard lock(lock_);
    checked_ = checked;
}

bool TargetStorage::IsWhole()
{
    std::lock_guard lock(lock_);
    return whole_;
}

bool TargetStorage::IsUnchanged()
{
    std::lock_guard lock(lock_);
    return unchanged_;
}

void TargetStorage::ReplaceEntries(const std::vector<TargetPtr>& entries)
{
    std::lock_guard lock(lock_);
    entries_ = entries;
    unchanged_ = false;
}

void TargetStorage::MarkChanged()
{
    std::lock_guard lock(lock_);
    unchanged_ = false;
}

std::vector<TargetPtr> TargetStorage::Entries()
{
    std::lock_guard lock(lock_);
    return entries_;
}

// --- ExtendedTargetStorage ---

int32_t TargetNumber(const TargetPtr& target)
{
    const wchar_t* extra = target ? target->GetExtraText() : nullptr;
    if (!extra)
        return -1;
    return static_cast<int32_t>(std::wcstol(extra, nullptr, 10));
}

namespace {

void SetNumber(const TargetPtr& target, int32_t number)
{
    if (number < 0)
        target->SetExtraText(nullptr);
    else
        target->SetExtraText(std::to_wstring(number).c_str());
}

bool EraseObject(std::vector<TargetPtr>& list, const TargetPtr& target)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (SameObject(*it, target)) {
            list.erase(it);
            return true;
        }
    }
    return false;
}

bool Holds(const std::vector<TargetPtr>& list, const TargetPtr& target)
{
    return std::any_of(list.begin(), list.end(), [&](const TargetPtr& t) { return SameObject(t, target); });
}

} // namespace

ExtendedTargetStorage::ExtendedTargetStorage(const six::IntfPtr<IComponentContext>& context,
                                             const std::wstring& filePath, const std::wstring& archivePath)
    : storage_(context, filePath, archivePath)
{}

TargetPtr ExtendedTargetStorage::Numbered(int32_t number) const
{
    for (const TargetPtr& t : numbered_)
        if (TargetNumber(t) == number)
            return t;
    return TargetPtr();
}

int32_t ExtendedTargetStorage::PositionOf(const TargetPtr& target) const
{
    for (size_t i = 0; i < ordered_.size(); ++i)
        if (SameObject(ordered_[i], target))
            return static_cast<int32_t>(i);
    return -1;
}

bool ExtendedTargetStorage::Insert(const TargetPtr& target, int32_t position, int32_t policy)
{
    if (!target)
        return false;
    std::lock_guard lock(lock_);
    if (position != kInsertAtEnd && position != kInsertAtFront &&
        (position < 0 || position >= static_cast<int32_t>(ordered_.size())))
        return false;
    if (policy != kDuplicateKeepBoth) {
        TargetPtr found;
        bool inFree = false;
        for (const TargetPtr& t : numbered_)
            if (!found && SameChain(t, target))
                found = t;
        for (const TargetPtr& t : free_)
            if (!found && SameChain(t, target)) {
                found = t;
                inFree = true;
            }
        if (found) {
            if (policy != kDuplicateReplace)
                return false;
            if (inFree) {
                EraseObject(free_, found);
                free_.push_back(found);
                Rebuild();
            }
            if (const wchar_t* name = target->GetName())
                found->SetName(name);
            storage_.MarkChanged();
            return true;
        }
    }
    if (numbered_.size() >= kCapacity)
        return false;
    if (position == kInsertAtEnd) {
        SetNumber(target, -1);
        free_.insert(free_.begin(), target);
    } else if (position == kInsertAtFront) {
        SetNumber(target, -1);
        free_.push_back(target);
    } else {
        if (Numbered(position))
            return false;
        SetNumber(target, position);
        numbered_.push_back(target);
    }
    if (numbered_.size() + free_.size() > kCapacity && !free_.empty())
        free_.erase(free_.begin());
    Rebuild();
    return true;
}

void ExtendedTargetStorage::Rebuild()
{
    const size_t count = numbered_.size() + free_.size();
    // Numbers given twice: all but the first move beyond the list.
    int32_t beyond = static_cast<int32_t>(count);
    for (size_t i = 0; i < numbered_.size(); ++i)
        for (size_t j = i + 1; j < numbered_.size(); ++j)
            if (TargetNumber(numbered_[j]) == TargetNumber(numbered_[i]))
                SetNumber(numbered_[j], beyond++);
    std::vector<TargetPtr> pool = numbered_;
    std::vector<TargetPtr> rest = free_;
    ordered_.clear();
    for (size_t i = 0; i < count; ++i) {
        const int32_t at = static_cast<int32_t>(i);
        auto pinned = std::find_if(pool.begin(), pool.end(), [&](const TargetPtr& t) { return TargetNumber(t) == at; });
        if (pinned != pool.end()) {
            ordered_.push_back(*pinned);
            pool.erase(pinned);
            continue;
        }
        if (!rest.empty()) {
            ordered_.push_back(rest.back());
            rest.pop_back();
            continue;
        }
        auto next = pool.end();
        for (auto it = pool.begin(); it != pool.end(); ++it)
            if (TargetNumber(*it) >= at && (next == pool.end() || TargetNumber(*it) < TargetNumber(*next)))
                next = it;
        if (next == pool.end())
            break;
        SetNumber(*next, at);
        ordered_.push_back(*next);
        pool.erase(next);
    }
    storage_.ReplaceEntries(ordered_);
}

bool ExtendedTargetStorage::RemoveNumber(int32_t number)
{
    std::lock_guard lock(lock_);
    TargetPtr target = Numbered(number);
    return target && Remove(target);
}

bool ExtendedTargetStorage::Remove(const TargetPtr& target)
{
    if (!target)
        return false;
    std::lock_guard lock(lock_);
    auto drop = [&](std::vector<TargetPtr>& list) {
        const size_t before = list.size();
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const TargetPtr& t) { return SameObject(t, target) || SameChain(t, target); }),
                   list.end());
        return before != list.size();
    };
    bool removed = drop(numbered_);
    removed = drop(free_) || removed;
    Rebuild();
    return removed;
}

bool ExtendedTargetStorage::RemoveAt(int32_t position)
{
    std::lock_guard lock(lock_);
    if (position < 0 || position >= static_cast<int32_t>(ordered_.size()))
        return false;
    const TargetPtr target = ordered_[static_cast<size_t>(position)];
    EraseObject(numbered_, target) || EraseObject(free_, target);
    Rebuild();
    return true;
}

void ExtendedTargetStorage::Clear()
{
    std::lock_guard lock(lock_);
    numbered_.clear();
    free_.clear();
    ordered_.clear();
    storage_.Clear();
    storage_.MarkChanged();
}

void ExtendedTargetStorage::Distribute()
{
    numbered_.clear();
    free_.clear();
    ordered_ = storage_.Entries();
    for (const TargetPtr& t : ordered_) {
        if (TargetNumber(t) >= 0)
            numbered_.push_back(t);
        else
            free_.insert(free_.begin(), t);
    }
}

bool ExtendedTargetStorage::Load(std::wstring& sideText)
{
    std::lock_guard lock(lock_);
    if (!storage_.Load(sideText))
        return false;
    Distribute();
    return true;
}

bool ExtendedTargetStorage::LoadEntries()
{
    std::lock_guard lock(lock_);
    if (!storage_.LoadEntries())
        return false;
    Distribute();
    return true;
}

bool ExtendedTargetStorage::PinAt(int32_t position)
{
    std::lock_guard lock(lock_);
    if (position < 0 || position >= static_cast<int32_t>(ordered_.size()))
        return false;
    const TargetPtr target = ordered_[static_cast<size_t>(position)];
    if (!EraseObject(free_, target))
        return false;
    SetNumber(target, position);
    numbered_.push_back(target);
    storage_.MarkChanged();
    return true;
}

bool ExtendedTargetStorage::Pin(const TargetPtr& target)
{
    std::lock_guard lock(lock_);
    return PinAt(PositionOf(target));
}

bool ExtendedTargetStorage::UnpinAt(int32_t position)
{
    std::lock_guard lock(lock_);
    if (position < 0 || position >= static_cast<int32_t>(ordered_.size()))
        return false;
    const TargetPtr target = ordered_[static_cast<size_t>(position)];
    if (!EraseObject(numbered_, target))
        return false;
    SetNumber(target, -1);
    // Behind the free entries before it in the list (free runs backwards).
    size_t before = 0;
    for (size_t i = 0; i < static_cast<size_t>(position); ++i)
        if (Holds(free_, ordered_[i]))
            ++before;
    free_.insert(free_.end() - static_cast<std::ptrdiff_t>(before), target);
    storage_.MarkChanged();
    return true;
}

bool ExtendedTargetStorage::Unpin(const TargetPtr& target)
{
    std::lock_guard lock(lock_);
    return UnpinAt(PositionOf(target));
}

bool ExtendedTargetStorage::MoveUpNumber(int32_t number)
{
    std::lock_guard lock(lock_);
    if (number <= 0 || number >= GetCount())
        return false;
    TargetPtr target = Numbered(number);
    if (!target)
        return false;
    TargetPtr other = Numbered(number - 1);
    SetNumber(target, number - 1);
    if (other)
        SetNumber(other, number);
    Rebuild();
    return true;
}

bool ExtendedTargetStorage::MoveUp(const TargetPtr& target)
{
    const int32_t number = TargetNumber(target);
    return number > 0 && MoveUpNumber(number);
}

bool ExtendedTargetStorage::MoveDownNumber(int32_t number)
{
    std::lock_guard lock(lock_);
    if (number < 0 || number + 1 >= GetCount())
        return false;
    TargetPtr target = Numbered(number);
    if (!target)
        return false;
    TargetPtr other = Numbered(number + 1);
    SetNumber(target, number + 1);
    if (other)
        SetNumber(other, number);
    Rebuild();
    return true;
}

bool ExtendedTargetStorage::MoveDown(const TargetPtr& target)
{
    const int32_t number = TargetNumber(target);
    return number >= 0 && MoveDownNumber(number);
}

bool ExtendedTargetStorage::IsPinned(const TargetPtr& target) const
{
    return target && target->GetExtraText() != nullptr;
}
