#pragma once
// Ordered lists of targets kept in a text file of one target line per entry: the recent
// destinations, the favourites and each stored route's points. A file inside an SFS archive
// can be read but not written.
//
// The file is written as UTF-16 LE with a byte-order mark, which keeps every character of a
// name; files are read by their mark (UTF-16 LE or BE, UTF-8), and a file without one as 8-bit
// text in the platform's code page, which is how the device's text output wrote them.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/basic_comp.h"
#include "base/ref_cnt_ptr.h"
#include "navilib/target.h"
#include "poi/result_list.h"

// Duplicate policies of Insert.
constexpr int32_t kDuplicateRefuse = 0;
constexpr int32_t kDuplicateReplace = 1;
constexpr int32_t kDuplicateKeepBoth = 2;

// Insert positions besides an existing one.
constexpr int32_t kInsertAtEnd = -1;
constexpr int32_t kInsertAtFront = -2;

// The display text of a list entry, when the caller wants its own.
class ITargetTextProvider {
public:
    virtual ~ITargetTextProvider() = default;
    virtual std::wstring GetTargetText(const TargetPtr& target) = 0;
};

// A filtered and optionally sorted copy of a storage's entries; later changes of the storage
// do not reach it.
class StoredTargetList {
public:
    struct Entry {
        TargetPtr target;
        int32_t position = -1;
    };

    StoredTargetList(std::vector<Entry> entries, const wchar_t* filter, int32_t kind,
                     std::shared_ptr<ITargetTextProvider> provider);
    StoredTargetList(const StoredTargetList&) = delete;
    StoredTargetList& operator=(const StoredTargetList&) = delete;

    bool Next();
    // Empty when there is no current entry.
    TargetPtr GetCurrent() const;
    bool IsValid() const;
    // The current entry's position in the storage; -1 when none.
    int32_t GetIndex() const;
    FormatterEntryData GetMatchState() const;
    void Reset();
    std::wstring GetText(const Entry& entry) const;

    // Sorts by the targets' names, entries without a name first.
    void SortByName();

private:
    bool SkipToMatch();

    mutable std::recursive_mutex lock_;
    std::vector<Entry> entries_;
    size_t current_ = 0;
    ResultTextMatcher matcher_;
    FormatterEntryData match_;
    std::shared_ptr<ITargetTextProvider> provider_;
};

using StoredTargetListPtr = std::shared_ptr<StoredTargetList>;

class ITargetStorage {
public:
    virtual ~ITargetStorage() = default;
    virtual int32_t GetCount() = 0;
    virtual bool Insert(const TargetPtr& target, int32_t position, int32_t policy) = 0;
    virtual bool RemoveAt(int32_t position) = 0;
    // The entry that holds this very target object.
    virtual bool Remove(const TargetPtr& target) = 0;
    virtual StoredTargetListPtr CreateList(const wchar_t* filter, bool sort, int32_t kind,
                                           std::shared_ptr<ITargetTextProvider> provider) = 0;
    virtual TargetPtr GetAt(int32_t position) = 0;
    virtual void Clear() = 0;
    // sideText: the text of the side file (".ext"), empty when there is none.
    virtual bool Load(std::wstring& sideText) = 0;
    virtual bool LoadEntries() = 0;
    virtual bool Save(bool force) = 0;
    // False when the last load met a line that is cut, damaged or not as the writer makes it,
    // or a check line that does not match the lines before it.
    virtual bool IsWhole() { return true; }
    // Saves begin with a check line (a digest of the lines after it), as stored routes do: a
    // changed stop, name or a lost last stop then reads as damaged, not as another route. Set
    // before a load, a last line joined to an earlier writer's closing check line is damage.
    virtual void SetChecked(bool /*checked*/) {}
};

class TargetStorage : public ITargetStorage, public BasicComp {
public:
    // archivePath: the SFS archive that holds the file; empty for a plain file.
    TargetStorage(const six::IntfPtr<IComponentContext>& context, const std::wstring& filePath,
                  const std::wstring& archivePath);

    int32_t GetCount() override;
    bool Insert(const TargetPtr& target, int32_t position, int32_t policy) override;
    bool RemoveAt(int32_t position) override;
    bool Remove(const TargetPtr& target) override;
    StoredTargetListPtr CreateList(const wchar_t* filter, bool sort, int32_t kind,
                                   std::shared_ptr<ITargetTextProvider> provider) override;
    TargetPtr GetAt(int32_t position) override;
    void Clear() override;
    bool Load(std::wstring& sideText) override;
    bool LoadEntries() override;
    bool Save(bool force) override;
    bool IsWhole() override;
    void SetChecked(bool checked) override;

    bool IsUnchanged();
    // For the extended storage: its order replaces the entries; flags the storage changed.
    void ReplaceEntries(const std::vector<TargetPtr>& entries);
    void MarkChanged();
    std::vector<TargetPtr> Entries();

private:
    bool Read(std::wstring* sideText);

    std::recursive_mutex lock_;
    std::vector<TargetPtr> entries_;
    bool unchanged_ = true;
    bool whole_ = true;
    bool checked_ = false;
    std::wstring filePath_;
    std::wstring archivePath_;
    bool fromArchive_;
};

// Entries can be pinned to numbered positions (the number is kept in the target's extra
// text); unpinned entries fill the other positions, the newest first.
class ExtendedTargetStorage : public ITargetStorage {
public:
    static constexpr size_t kCapacity = 100;

    ExtendedTargetStorage(const six::IntfPtr<IComponentContext>& context, const std::wstring& filePath,
                          const std::wstring& archivePath);

    int32_t GetCount() override { return storage_.GetCount(); }
    bool Insert(const TargetPtr& target, int32_t position, int32_t policy) override;
    bool RemoveNumber(int32_t number);
    // Every entry whose result chain equals the target's.
    bool Remove(const TargetPtr& target) override;
    bool RemoveAt(int32_t position) override;
    StoredTargetListPtr CreateList(const wchar_t* filter, bool sort, int32_t kind,
                                   std::shared_ptr<ITargetTextProvider> provider) override
    {
        return storage_.CreateList(filter, sort, kind, std::move(provider));
    }
    TargetPtr GetAt(int32_t position) override { return storage_.GetAt(position); }
    void Clear() override;
    bool Load(std::wstring& sideText) override;
    bool LoadEntries() override;
    bool Save(bool force) override { return storage_.Save(force); }
    bool PinAt(int32_t position);
    bool Pin(const TargetPtr& target);
    bool UnpinAt(int32_t position);
    bool Unpin(const TargetPtr& target);
    bool MoveUpNumber(int32_t number);
    bool MoveUp(const TargetPtr& target);
    bool MoveDownNumber(int32_t number);
    bool MoveDown(const TargetPtr& target);
    bool IsPinned(const TargetPtr& target) const;

private:
    void Distribute();
    void Rebuild();
    int32_t PositionOf(const TargetPtr& target) const;
    TargetPtr Numbered(int32_t number) const;

    TargetStorage storage_;
    mutable std::recursive_mutex lock_;
    std::vector<TargetPtr> numbered_;
    std::vector<TargetPtr> free_; // reverse list order: the last unpinned entry first
    std::vector<TargetPtr> ordered_;
};

// -1: no number.
int32_t TargetNumber(const TargetPtr& target);
