/*
 * Opens a paged table of length-prefixed records and finds the run of records equal to a key.
 * OpenWith checks the header, builds the comparators and loads the directory before it sets file_,
 * which IsOpen tests. Find asks the directory for candidate pages, then searches each through a
 * lazily built offset index or, where that cannot be used, record by record. The iterator carries
 * comparator and key, so Next can cross page borders and stop at the first record that differs.
 * Lookups may build indexes concurrently, but Close deletes them and must not overlap a lookup.
 */
#include "mapdata/fsx_table.h"

#include <algorithm>
#include <new>
#include <vector>

#include "base/ifile.h"
#include "mapdata/table_common.h"

// --- iterator ---

void FsxIterator::End()
{
    cursor_ = PageCursor();
    record_ = nullptr;
    length_ = 0;
    comparator_.Reset();
    key_.Clear();
}

FsxIterator::ReadResult FsxIterator::ReadRecord()
{
    record_ = nullptr;
    const uint8_t* page = cursor_.GetPagePointer();
    const uint32_t pageSize = cursor_.GetPageSize();
    // A page filled to its last bytes has no room for the closing zero length.
    if (!page || offset_ > pageSize || pageSize - offset_ < 4)
        return ReadResult::PageEnd;
    const uint32_t length = TableRead32(page + offset_);
    if (length == 0)
        return ReadResult::PageEnd;
    // The subtraction cannot wrap, as at least 4 bytes are known to remain; with 96 bytes left, a
    // length up to 92 fits.
    if (length > pageSize - offset_ - 4) {
        TableFail(kTableErrorPage);
        return ReadResult::Damaged;
    }
    record_ = page + offset_ + 4;
    length_ = length;
    return ReadResult::Record;
}

void FsxIterator::Next()
{
    if (!record_)
        return;
    offset_ += 4 + length_;
    ReadResult result = ReadRecord();
    // A run of equal records may continue on the next page, and pages in between may hold no
    // records, hence a loop.
    while (result == ReadResult::PageEnd && cursor_.GetPage() < lastPage_) {
        cursor_.SeekPage(cursor_.GetPage() + 1);
        offset_ = 0;
        if (cursor_.IsEmpty())
            break;
        result = ReadRecord();
    }
    if (result != ReadResult::Record ||
        (comparator_ && !key_.IsEmpty() &&
         CompareKey(*comparator_, key_.GetData(), key_.GetSize(), record_, length_) != 0))
        End();
}

// --- table ---

struct FsxTable::PageIndex {
    bool walk = false;             // walked record by record
    std::vector<uint16_t> offsets; // of each record's length word, in page order
};

FsxTable::FsxTable() = default;

FsxTable::FsxTable(const MapFileCachePtr& cache) : cache_(cache) {}

FsxTable::~FsxTable()
{
    Close();
}

void FsxTable::Reset()
{
    // The array owns only the atomics, so the indexes they point to are deleted by hand before it
    // goes.
    for (size_t page = 0; pageIndex_ && page < pageIndexSize_; ++page)
        delete pageIndex_[page].load();
    pageIndex_.reset();
    pageIndexSize_ = 0;
    keyEnd_ = 0;
    fields_.Reset();
    full_.Reset();
    prefix_.Reset();
    directory_.Clear();
    pageSize_ = pageCount_ = recordCount_ = collation_ = 0;
}

void FsxTable::Close()
{
    if (!file_)
        return;
    Reset();
    if (cache_)
        cache_->CloseFile(file_);
    file_.Reset();
}

bool FsxTable::Open(const std::wstring& path)
{
    return OpenWith(path, false);
}

bool FsxTable::OpenDirect(const std::wstring& path)
{
    return OpenWith(path, true);
}

bool FsxTable::ReadHeader(IFile& file)
{
    uint8_t h[kFsxHeaderSize];
    if (file.Read(h, sizeof h) != sizeof h || TableRead32(h) != kFsxMagic)
        return TableFail(kTableErrorHeader);
    if (TableRead32(h + 4) < kFsxFirstVersion)
        return TableFail(kTableErrorVersion);
    pageSize_ = TableRead16(h + 8);
    const uint32_t entrySize = TableRead16(h + 10);
    pageCount_ = TableRead32(h + 12);
    recordCount_ = TableRead32(h + 16);
    const uint32_t fieldCount = TableRead16(h + 20);
    collation_ = TableRead16(h + 150);
    // UINT32_MAX pages are refused because the count plus the header page would wrap to 0. The
    // limit of 64 fields leaves two bytes for each type code between offsets 22 and 150.
    if (pageSize_ == 0 || fieldCount > kFsxMaxFields || collation_ >= 7 || pageCount_ == UINT32_MAX)
        return TableFail(kTableErrorHeader);
    // Every field of a record takes part in its key, as far as a searched key reaches.
    if (!ReadTableFields(h + 22, fieldCount, fieldCount, fields_))
        return false;
    if (recordCount_ > 0 && pageCount_ > 0 && !CheckDirectoryEntrySize(*fields_, entrySize, pageSize_))
        return false;
    if (!BuildTableComparators(*fields_, collation_, full_, prefix_))
        return TableFail(kTableErrorNoMemory);
    if (recordCount_ == 0)
        return true;
    // The directory lies behind the header page and the data pages: 10 data pages of 4096 bytes
    // put it at 11 x 4096 = 45056. The product is widened to 64 bits so that large tables do not
    // overflow it.
    if (!directory_.Load(file, static_cast<uint64_t>(pageSize_) * (static_cast<uint64_t>(pageCount_) + 1), entrySize,
                         pageCount_, false))
        return false;
    uint32_t keyEnd = 0;
    for (const KeyComparatorEntry& e : full_->entries) {
        if (e.comparator && e.kind == KeyCompareKind::Virtual) {
            keyEnd = 0;
            break;
        }
        // Fields of 4 bytes at 0 and 2 bytes at 4 give 6, the shortest record that holds the whole
        // key.
        keyEnd = std::max(keyEnd, e.offset + e.size);
    }
    if (keyEnd > 0) {
        // Data pages are 1 to the page count, which the directory behind them bounds by the
        // file's size; the offsets fit the 16-bit page size.
        pageIndexSize_ = static_cast<size_t>(pageCount_) + 1;
        // The trailing parentheses zero the slots, and null means not built yet. Slot 0 would be
        // the header page and stays empty. A failed allocation only costs speed: keyEnd_ stays 0
        // and Find walks the pages.
        pageIndex_.reset(new (std::nothrow) std::atomic<PageIndex*>[pageIndexSize_]());
        if (!pageIndex_)
            pageIndexSize_ = 0;
        keyEnd_ = pageIndex_ ? keyEnd : 0;
    }
    return true;
}

bool FsxTable::OpenWith(const std::wstring& path, bool direct)
{
    Close();
    MapFilePtr file;
    if (ReadTableHeader(path, direct, [this](IFile& header) { return ReadHeader(header); }))
        file = OpenTablePages(cache_, path, direct, pageSize_);
    if (!file) {
        // ReadHeader may already have filled members, and Close returns early without a file_, so
        // they are cleared here.
        Reset();
        return false;
    }
    file->SetPageCount(pageCount_ + 1);
    file_ = file;
    return true;
}

const FsxTable::PageIndex* FsxTable::IndexOf(uint32_t page, const uint8_t* bytes, uint32_t size) const
{
    std::atomic<PageIndex*>& slot = pageIndex_[page];
    // The acquire pairs with the release in the exchange below, so a reader that sees the pointer
    // also sees the finished offsets. A page marked for walking is remembered too and not scanned
    // again.
    if (PageIndex* index = slot.load(std::memory_order_acquire))
        return index->walk ? nullptr : index;
    auto* made = new (std::nothrow) PageIndex;
    if (!made)
        return nullptr;
    try {
        const uint8_t* previous = nullptr;
        uint32_t previousLength = 0;
        for (uint32_t offset = 0; offset <= size && size - offset >= 4;) {
            const uint32_t length = TableRead32(bytes + offset);
            if (length == 0)
                break;
            const uint8_t* record = bytes + offset + 4;
            // The walk raises what it meets; a record cut short compares equal to any key.
            if (length > size - offset - 4 || length < keyEnd_ ||
                (previous && CompareKey(*full_, previous, previousLength, record, length) > 0)) {
                made->walk = true;
                break;
            }
            made->offsets.push_back(static_cast<uint16_t>(offset));
            previous = record;
            previousLength = length;
            offset += 4 + length;
        }
    } catch (const std::bad_alloc&) {
        delete made;
        return nullptr;
    }
    if (made->walk)
        made->offsets = std::vector<uint16_t>();
    PageIndex* expected = nullptr;
    if (!slot.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) {
        delete made; // another thread's is the same
        made = expected;
    }
    return made->walk ? nullptr : made;
}

FsxIterator FsxTable::Find(const uint8_t* key, size_t keyLength, bool prefix) const
{
    FsxIterator it;
    if (!IsOpen() || recordCount_ == 0 || !key)
        return it;
    const KeyComparatorListPtr& list = prefix ? prefix_ : full_;
    uint32_t first = 0;
    uint32_t last = 0;
    if (!directory_.Search(key, keyLength, *list, first, last))
        return it;
    // Directory entries count from 0 and data pages from 1, page 0 being the header.
    for (uint32_t page = first + 1; page <= last + 1; ++page) {
        it.cursor_ = PageCursor(file_, page);
        if (it.cursor_.IsEmpty())
            return FsxIterator();
        it.offset_ = 0;
        if (const PageIndex* index =
                !prefix && keyEnd_ ? IndexOf(page, it.cursor_.GetPagePointer(), it.cursor_.GetPageSize()) : nullptr) {
            // The records are in key order: the first one not before the key is the first
            // equal to it, if any is.
            const uint8_t* bytes = it.cursor_.GetPagePointer();
            const auto before = [&](uint16_t offset) {
                return CompareKey(*list, key, keyLength, bytes + offset + 4, TableRead32(bytes + offset)) > 0;
            };
            // With keys 3, 5, 5, 8 and a search for 5, only 3 is before it, so the point is the
            // first 5.
            const auto at = std::partition_point(index->offsets.begin(), index->offsets.end(), before);
            if (at == index->offsets.end() ||
                CompareKey(*list, key, keyLength, bytes + *at + 4, TableRead32(bytes + *at)) != 0)
                continue;
            it.offset_ = *at;
            it.ReadRecord();
            if (!it.key_.Assign(key, keyLength))
                return FsxIterator();
            it.comparator_ = list;
            // The page count, not last + 1: Next finds the end of the run by comparing.
            it.lastPage_ = pageCount_;
            return it;
        }
        FsxIterator::ReadResult result;
        // Checks each record instead of stopping at a larger one, since a page that is walked may
        // be out of order.
        while ((result = it.ReadRecord()) == FsxIterator::ReadResult::Record) {
            if (CompareKey(*list, key, keyLength, it.record_, it.length_) == 0) {
                if (!it.key_.Assign(key, keyLength))
                    return FsxIterator();
                it.comparator_ = list;
                it.lastPage_ = pageCount_;
                return it;
            }
            it.offset_ += 4 + it.length_;
        }
        // Damage ends the whole search, while a page without a match leads on to the next.
        if (result == FsxIterator::ReadResult::Damaged)
            return FsxIterator();
    }
    return FsxIterator();
}
