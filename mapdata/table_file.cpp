#include "mapdata/table_file.h"

#include <memory>
#include <new>

#include "base/component_error.h"
#include "base/csfs_file.h"
#include "base/win32_file.h"
#include "mapdata/scrambled_page_decoder.h"

namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool Fail(int32_t code, int32_t severity = kSeverityError)
{
    RaiseComponentError(kComponentMapTables, code, severity, L"");
    return false;
}

constexpr uint32_t kShareRead = 1;

} // namespace

TableFile::TableFile() = default;

TableFile::TableFile(const MapFileCachePtr& cache) : cache_(cache) {}

TableFile::~TableFile()
{
    Close();
}

void TableFile::Reset()
{
    fields_.Reset();
    full_.Reset();
    prefix_.Reset();
    contains_.Reset();
    directory_.Clear();
    recordSize_ = pageSize_ = recordCount_ = recordsPerPage_ = dataPages_ = 0;
    scrambled_ = false;
}

void TableFile::Close()
{
    if (!file_)
        return;
    Reset();
    if (cache_)
        cache_->CloseFile(file_);
    file_.Reset();
}

bool TableFile::Open(const std::wstring& path)
{
    return OpenWith(path, false);
}

bool TableFile::OpenDirect(const std::wstring& path)
{
    return OpenWith(path, true);
}

bool TableFile::ReadHeader(IFile& file)
{
    uint8_t h[kTableFileHeaderSize];
    if (file.Read(h, sizeof h) != sizeof h || U32(h + 2) != kTableFileMagic)
        return Fail(kTableErrorHeader);
    const uint32_t version = U32(h + 6);
    if (version < kTableFileFirstVersion)
        return Fail(kTableErrorVersion);
    pageSize_ = U16(h + 10);
    recordSize_ = U16(h + 12);
    const uint32_t keySize = U16(h + 14);
    recordCount_ = U32(h + 16);
    const uint32_t fieldCount = U16(h + 26);
    const uint32_t keyFields = U16(h + 28);
    scrambled_ = version >= kTableFileScrambleVersion && U16(h + 548) != 0;

    // No record fits a page, or the field list overlaps the scrambled flag: not a table.
    if (recordSize_ == 0 || pageSize_ < recordSize_ || fieldCount > kTableFileMaxFields || keyFields > fieldCount)
        return Fail(kTableErrorHeader);
    fields_ = TableFieldListPtr(new (std::nothrow) TableFieldList);
    if (!fields_)
        return Fail(kTableErrorNoMemory);
    fields_->keyFieldCount = static_cast<uint16_t>(keyFields);
    for (uint32_t i = 0; i < fieldCount; ++i) {
        if (!fields_->Append(U16(h + 30 + 2 * i)))
            return Fail(kTableErrorHeader);
    }
    if (fields_->GetRecordWidth() > recordSize_)
        return Fail(kTableErrorHeader);
    if (recordCount_ > 0 && keyFields > 0) {
        // Directory entries hold leading key bytes of a record: never more than a record,
        // and a number they cut could not be compared.
        if (keySize == 0 || keySize > recordSize_)
            return Fail(kTableErrorHeader);
        for (uint32_t i = 0; i < keyFields; ++i) {
            const TableField& f = fields_->fields[i];
            if (f.offset < keySize && f.offset + f.width > keySize && !IsTextFieldType(f.type))
                return Fail(kTableErrorHeader);
        }
    }
    full_ = BuildKeyComparators(*fields_, kTableFileCollation, false);
    prefix_ = BuildKeyComparators(*fields_, kTableFileCollation, true);
    contains_ = BuildContainsComparators(*fields_);
    if (!full_ || !prefix_ || !contains_)
        return Fail(kTableErrorNoMemory);

    recordsPerPage_ = pageSize_ / recordSize_;
    const uint64_t pages = (static_cast<uint64_t>(recordCount_) + recordsPerPage_ - 1) / recordsPerPage_;
    if (pages + 1 > UINT32_MAX)
        return Fail(kTableErrorDirectory);
    dataPages_ = static_cast<uint32_t>(pages);
    if (recordCount_ == 0)
        return true;
    return directory_.Load(file, static_cast<uint64_t>(pageSize_) * (dataPages_ + 1), keySize, dataPages_,
                           scrambled_);
}

bool TableFile::OpenWith(const std::wstring& path, bool direct)
{
    Close();
    if (path.empty())
        return Fail(kTableErrorNoPath);
    {
        std::unique_ptr<IFile> file;
        if (direct)
            file.reset(new (std::nothrow) Win32File);
        else
            file.reset(new (std::nothrow) CSfsFile);
        if (!file)
            return Fail(kTableErrorNoMemory);
        if (!file->Open(path, kFileAccessRead, kShareRead, kFileOpenExisting, 0))
            return false;
        const bool valid = ReadHeader(*file);
        file->Close();
        if (!valid) {
            Reset();
            return false;
        }
    }
    if (!cache_) {
        cache_ = MapFileCache::Create((pageSize_ + 1023) / 1024);
        if (!cache_) {
            Reset();
            return Fail(kTableErrorNoMemory);
        }
    }
    MapFilePtr file = direct ? cache_->OpenMapped(path, kFileOpenExisting, kFileAccessRead, kShareRead, pageSize_)
                             : cache_->OpenArchived(path, kFileOpenExisting, kFileAccessRead, kShareRead, pageSize_);
    // A file the cache already serves in other pages would put records at wrong places.
    if (!file || file->GetPageSize() != pageSize_) {
        Reset();
        return Fail(kTableErrorNoCacheFile, kSeverityWarning);
    }
    file->SetPageCount(dataPages_ + 1);
    if (scrambled_) {
        six::RefCntPtr<PageHook> hook(new (std::nothrow) ScrambledPageDecoder(pageSize_, dataPages_));
        if (!hook) {
            Reset();
            return Fail(kTableErrorNoMemory);
        }
        file->SetHook(hook);
    }
    file_ = file;
    return true;
}

bool TableFile::CheckFields(const uint32_t* codes, size_t count) const
{
    if (!fields_ || fields_->fields.size() != count || (count > 0 && !codes))
        return false;
    for (size_t i = 0; i < count; ++i) {
        if (fields_->fields[i].type != codes[i])
            return false;
    }
    return true;
}

uint32_t TableFile::RecordsInPage(uint32_t dataPage) const
{
    if (dataPage == 0 || dataPage > dataPages_)
        return 0;
    return dataPage < dataPages_ ? recordsPerPage_ : recordCount_ - (dataPages_ - 1) * recordsPerPage_;
}

bool TableFile::Position(TableIterator& it, uint32_t recordNumber, const KeyComparatorListPtr& comparator) const
{
    PageCursor cursor(file_, recordNumber / recordsPerPage_ + 1);
    if (cursor.IsEmpty())
        return false;
    it.record_ = cursor.GetPagePointer() + static_cast<size_t>(recordNumber % recordsPerPage_) * recordSize_;
    it.cursor_ = cursor;
    it.recordSize_ = recordSize_;
    it.recordNumber_ = recordNumber;
    it.lastRecord_ = recordCount_ - 1;
    it.recordsPerPage_ = recordsPerPage_;
    it.comparator_ = comparator;
    return true;
}

TableIterator TableFile::IteratorAt(uint32_t recordNumber) const
{
    TableIterator it;
    if (IsOpen() && recordNumber < recordCount_)
        Position(it, recordNumber, {});
    return it;
}

bool TableFile::LowerBoundInPage(uint32_t dataPage, const uint8_t* key, size_t keyLength,
                                 const KeyComparatorList& list, uint32_t& index, int& compare) const
{
    const uint32_t count = RecordsInPage(dataPage);
    PageCursor cursor(file_, dataPage);
    if (count == 0 || cursor.IsEmpty())
        return false;
    const uint8_t* page = cursor.GetPagePointer();
    auto at = [&](uint32_t i) { return CompareKey(list, key, keyLength, page + static_cast<size_t>(i) * recordSize_, recordSize_); };
    uint32_t low = 0;
    uint32_t high = count - 1;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        if (at(middle) <= 0)
            high = middle;
        else
            low = middle + 1;
    }
    index = low;
    compare = at(low);
    return true;
}

FilteredTableIterator TableFile::Find(const uint8_t* key, size_t keyLength, bool prefix) const
{
    FilteredTableIterator it;
    if (!IsOpen() || recordCount_ == 0 || !key)
        return it;
    const KeyComparatorListPtr& list = prefix ? prefix_ : full_;
    uint32_t first = 0;
    uint32_t last = 0;
    if (!directory_.Search(key, keyLength, *list, first, last))
        return it;
    for (uint32_t entry = first; entry <= last; ++entry) {
        uint32_t index = 0;
        int compare = 0;
        if (!LowerBoundInPage(entry + 1, key, keyLength, *list, index, compare))
            return it;
        if (compare == 0) {
            TableKeyBytesPtr filter(new (std::nothrow) TableKeyBytes(key, key + keyLength));
            if (!filter || !Position(it, entry * recordsPerPage_ + index, list))
                return FilteredTableIterator();
            it.filter_ = filter;
            return it;
        }
    }
    return it;
}

KeyedTableIterator TableFile::FindFirst(const TableKeyValue& value, bool prefix) const
{
    const auto [data, size] = value.GetData();
    if (!data)
        return {};
    return KeyedTableIterator(Find(data, size, prefix), fields_);
}

KeyedTableIterator TableFile::FindByValues(const std::vector<TableKeyValue>& values, bool prefix) const
{
    TableKeyBytes key;
    for (const TableKeyValue& value : values) {
        const auto [data, size] = value.GetData();
        if (!data)
            return {};
        key.insert(key.end(), data, data + size);
    }
    if (key.empty())
        return {};
    return KeyedTableIterator(Find(key.data(), key.size(), prefix), fields_);
}

TableIterator TableFile::FindFloor(const uint8_t* key, size_t keyLength, bool prefix) const
{
    TableIterator it;
    if (!IsOpen() || recordCount_ == 0 || !key)
        return it;
    const KeyComparatorListPtr& list = prefix ? prefix_ : full_;
    uint32_t first = 0;
    uint32_t last = 0;
    if (!directory_.Search(key, keyLength, *list, first, last) || last > first + 1)
        return it;
    uint32_t index = 0;
    int compare = 0;
    if (!LowerBoundInPage(first + 1, key, keyLength, *list, index, compare))
        return it;
    uint64_t floor = static_cast<uint64_t>(first) * recordsPerPage_ + index;
    if (compare > 0 && last > first) {
        // The key equals the first key of the range's second page, so the searched page
        // holds only smaller keys: the floor lies in the second page (or is its first
        // record's predecessor).
        if (!LowerBoundInPage(last + 1, key, keyLength, *list, index, compare))
            return it;
        floor = static_cast<uint64_t>(last) * recordsPerPage_ + index;
    }
    if (compare < 0) {
        if (floor == 0)
            return it;
        --floor;
    } else if (floor + 1 >= recordCount_) {
        return it; // the sentinel, or a table without one: nothing behind the last key
    }
    Position(it, static_cast<uint32_t>(floor), list);
    return it;
}
