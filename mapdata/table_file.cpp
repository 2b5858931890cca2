#include "mapdata/table_file.h"

#include <cstring>
#include <new>

#include "base/ifile.h"
#include "mapdata/scrambled_page_decoder.h"
#include "mapdata/table_common.h"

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
    if (file.Read(h, sizeof h) != sizeof h || TableRead32(h + 2) != kTableFileMagic)
        return TableFail(kTableErrorHeader);
    const uint32_t version = TableRead32(h + 6);
    if (version < kTableFileFirstVersion)
        return TableFail(kTableErrorVersion);
    pageSize_ = TableRead16(h + 10);
    recordSize_ = TableRead16(h + 12);
    const uint32_t keySize = TableRead16(h + 14);
    recordCount_ = TableRead32(h + 16);
    const uint32_t fieldCount = TableRead16(h + 26);
    const uint32_t keyFields = TableRead16(h + 28);
    scrambled_ = version >= kTableFileScrambleVersion && TableRead16(h + 548) != 0;

    // No record fits a page, or the field list overlaps the scrambled flag: not a table.
    if (recordSize_ == 0 || pageSize_ < recordSize_ || fieldCount > kTableFileMaxFields || keyFields > fieldCount)
        return TableFail(kTableErrorHeader);
    if (!ReadTableFields(h + 30, fieldCount, keyFields, fields_))
        return false;
    if (fields_->GetRecordWidth() > recordSize_)
        return TableFail(kTableErrorHeader);
    if (recordCount_ > 0 && keyFields > 0 && !CheckDirectoryEntrySize(*fields_, keySize, recordSize_))
        return false;
    const bool keys = BuildTableComparators(*fields_, kTableFileCollation, full_, prefix_);
    contains_ = BuildContainsComparators(*fields_);
    if (!keys || !contains_)
        return TableFail(kTableErrorNoMemory);

    recordsPerPage_ = pageSize_ / recordSize_;
    const uint64_t pages = (static_cast<uint64_t>(recordCount_) + recordsPerPage_ - 1) / recordsPerPage_;
    if (pages + 1 > UINT32_MAX)
        return TableFail(kTableErrorDirectory);
    dataPages_ = static_cast<uint32_t>(pages);
    const uint64_t directoryStart = static_cast<uint64_t>(pageSize_) * (dataPages_ + 1);
    if (recordCount_ > 0 && !directory_.Load(file, directoryStart, keySize, dataPages_, scrambled_))
        return false;
    // Header page, data pages and directory make up the whole file. A file going on behind
    // them has another count or size than its header says: the directory would be read from
    // the middle of the records.
    const uint64_t end = directoryStart + (recordCount_ > 0 ? static_cast<uint64_t>(keySize) * dataPages_ : 0);
    if (file.GetSize() != end)
        return TableFail(kTableErrorHeader);
    if (!directory_.IsInOrder(*full_))
        return TableFail(kTableErrorDirectory);
    return true;
}

bool TableFile::OpenWith(const std::wstring& path, bool direct)
{
    Close();
    MapFilePtr file;
    if (ReadTableHeader(path, direct, [this](IFile& header) { return ReadHeader(header); }))
        file = OpenTablePages(cache_, path, direct, pageSize_);
    if (!file) {
        Reset();
        return false;
    }
    file->SetPageCount(dataPages_ + 1);
    if (scrambled_) {
        six::RefCntPtr<PageHook> hook(new (std::nothrow) ScrambledPageDecoder(pageSize_, dataPages_));
        if (!hook) {
            Reset();
            return TableFail(kTableErrorNoMemory);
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
    Position(it, recordNumber, comparator, std::move(cursor));
    return true;
}

void TableFile::Position(TableIterator& it, uint32_t recordNumber, const KeyComparatorListPtr& comparator,
                         PageCursor&& cursor) const
{
    it.record_ = cursor.GetPagePointer() + static_cast<size_t>(recordNumber % recordsPerPage_) * recordSize_;
    it.cursor_ = std::move(cursor);
    it.recordSize_ = recordSize_;
    it.recordNumber_ = recordNumber;
    it.lastRecord_ = recordCount_ - 1;
    it.recordsPerPage_ = recordsPerPage_;
    it.comparator_ = comparator;
}

TableIterator TableFile::IteratorAt(uint32_t recordNumber) const
{
    TableIterator it;
    if (IsOpen() && recordNumber < recordCount_)
        Position(it, recordNumber, {});
    return it;
}

bool TableFile::LowerBoundInPage(uint32_t dataPage, const uint8_t* key, size_t keyLength, const KeyComparatorList& list,
                                 uint32_t& index, int& compare, PageCursor& cursor) const
{
    const uint32_t count = RecordsInPage(dataPage);
    if (count == 0)
        return false;
    // The cursor keeps its file and geometry from one page to the next: a lookup builds none.
    if (cursor.GetFile() != file_)
        cursor = PageCursor(file_);
    cursor.SeekPage(dataPage);
    if (cursor.IsEmpty())
        return false;
    const uint8_t* page = cursor.GetPagePointer();
    // The search chose the page by its directory entry, which is its first record's key: a
    // page that does not begin with it is damage, and its records would be answered as keys
    // they are not.
    // Equal bytes compare equal under every key comparator, so the byte test settles the
    // usual case and the full compare runs only for entries that differ in their bytes.
    const uint8_t* entry = directory_.GetEntry(dataPage - 1);
    const uint32_t entrySize = directory_.GetEntrySize();
    if (std::memcmp(entry, page, entrySize) != 0 && CompareKey(*full_, entry, entrySize, page, recordSize_) != 0) {
        cursor.ReleasePage();
        return TableFail(kTableErrorDirectory);
    }
    const KeyProbe probe(list, key, keyLength);
    probe.Visit([&](auto compareEntry) {
        auto at = [&](uint32_t i) { return compareEntry(page + static_cast<size_t>(i) * recordSize_, recordSize_); };
        index = FirstNotBelow(count, at);
        compare = at(index);
    });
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
    PageCursor cursor(file_);
    for (uint32_t entry = first; entry <= last; ++entry) {
        uint32_t index = 0;
        int compare = 0;
        if (!LowerBoundInPage(entry + 1, key, keyLength, *list, index, compare, cursor))
            return it;
        if (compare == 0) {
            if (!it.filter_.Assign(key, keyLength))
                return FilteredTableIterator();
            Position(it, entry * recordsPerPage_ + index, list, std::move(cursor));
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
    PageCursor cursor(file_);
    uint32_t cursorPage = first + 1;
    if (!LowerBoundInPage(first + 1, key, keyLength, *list, index, compare, cursor))
        return it;
    uint64_t floor = static_cast<uint64_t>(first) * recordsPerPage_ + index;
    if (compare > 0 && last > first) {
        // The key equals the first key of the range's second page, so the searched page
        // holds only smaller keys: the floor lies in the second page (or is its first
        // record's predecessor).
        if (!LowerBoundInPage(last + 1, key, keyLength, *list, index, compare, cursor))
            return it;
        cursorPage = last + 1;
        floor = static_cast<uint64_t>(last) * recordsPerPage_ + index;
    }
    if (compare < 0) {
        if (floor == 0)
            return it;
        --floor;
    } else if (floor + 1 >= recordCount_) {
        return it; // the sentinel, or a table without one: nothing behind the last key
    }
    if (floor / recordsPerPage_ + 1 == cursorPage)
        Position(it, static_cast<uint32_t>(floor), list, std::move(cursor));
    else
        Position(it, static_cast<uint32_t>(floor), list);
    return it;
}
