#pragma once
// Reader of a variable-length record table (.fsx): a header page, data pages of records
// each prefixed by its 32-bit length (a length of 0 ends a page's records) in key order,
// and a key directory with the first key bytes of every data page.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "mapdata/key_comparator.h"
#include "mapdata/key_directory.h"
#include "mapdata/map_file_cache.h"
#include "mapdata/page_cursor.h"
#include "mapdata/table_field_list.h"
#include "mapdata/table_iterator.h"

constexpr uint32_t kFsxMagic = 0x012CC174;
constexpr uint32_t kFsxFirstVersion = 4022002;
constexpr uint32_t kFsxHeaderSize = 152;
constexpr uint32_t kFsxMaxFields = 64; // type codes that fit before the collation variant

// The run of consecutive records equal to the searched key. A record that runs past its
// page ends the walk with error 3 (component 2, severity 2); after the last record of the
// last data page the iterator is invalid.
class FsxIterator {
public:
    bool IsValid() const { return record_ != nullptr; }
    void Next();
    // The record's bytes behind its length word; nullptr when invalid.
    const uint8_t* GetRecord() const { return record_; }
    uint32_t GetRecordLength() const { return length_; }
    uint32_t GetPage() const { return cursor_.GetPage(); }

private:
    friend class FsxTable;
    enum class ReadResult { Record, PageEnd, Damaged };
    void End();
    // Reads the record at the cursor's page and offset_; Damaged (error raised) for a
    // record running past the page.
    ReadResult ReadRecord();

    PageCursor cursor_;
    uint32_t offset_ = 0; // of the current length word in the page
    const uint8_t* record_ = nullptr;
    uint32_t length_ = 0;
    uint32_t lastPage_ = 0;
    KeyComparatorListPtr comparator_;
    TableKeyCopy key_;
};

class FsxTable {
public:
    // A private file cache, made at the first open with a budget of one page.
    FsxTable();
    explicit FsxTable(const MapFileCachePtr& cache);
    ~FsxTable();
    FsxTable(const FsxTable&) = delete;
    FsxTable& operator=(const FsxTable&) = delete;

    // Errors (component 2, severity 2): short header or wrong magic 2; version 1; a layout
    // no reader can walk (page size 0, too many fields, unknown type or collation variant,
    // a directory entry wider than a page or cutting a number) 2; directory 4; no memory
    // 9000; no file from the cache 6 (severity 1). A missing file fails without an error.
    bool Open(const std::wstring& path);
    bool OpenDirect(const std::wstring& path);
    void Close();
    bool IsOpen() const { return !file_.IsEmpty(); }

    // On the first record whose leading fields equal the key; invalid when none.
    FsxIterator Find(const uint8_t* key, size_t keyLength, bool prefix) const;

    uint32_t GetPageSize() const { return pageSize_; }
    uint32_t GetPageCount() const { return pageCount_; } // data pages
    uint32_t GetRecordCount() const { return recordCount_; }
    uint32_t GetCollation() const { return collation_; }
    const TableFieldListPtr& GetFieldList() const { return fields_; }

private:
    // Where each record of a data page starts, for a binary search of a full key.
    struct PageIndex;
    bool OpenWith(const std::wstring& path, bool direct);
    bool ReadHeader(IFile& file);
    void Reset();
    // The page's index, made on its first full-key lookup; null when the page is to be walked
    // record by record (out of memory, a record damaged, too short for the key or out of order).
    const PageIndex* IndexOf(uint32_t page, const uint8_t* bytes, uint32_t size) const;

    uint32_t pageSize_ = 0;
    uint32_t pageCount_ = 0;
    uint32_t recordCount_ = 0;
    uint32_t collation_ = 0;
    TableFieldListPtr fields_;
    KeyComparatorListPtr full_;
    KeyComparatorListPtr prefix_;
    KeyDirectory directory_;
    MapFileCachePtr cache_;
    MapFilePtr file_;
    // Bytes the full key's fields take; 0 when a field is no whole integer, whose order a
    // binary search could not be sure of (the pages are then walked).
    uint32_t keyEnd_ = 0;
    // By data page; a page's index stays while the table is open, as its bytes do not change.
    mutable std::unique_ptr<std::atomic<PageIndex*>[]> pageIndex_;
    size_t pageIndexSize_ = 0;
};
