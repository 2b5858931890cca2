#pragma once
// Reader of one fixed-record table file (.fsr): validates the header, keeps the field list
// and the page directory in memory, reads pages through the map file cache and finds
// records by key. Text keys order by the folding weights (case, accents and punctuation
// folded) and prefix searches by the accent-order weights (collation variant 6). No lock of
// its own: the owner serialises Open and Close against searches.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "mapdata/key_comparator.h"
#include "mapdata/key_directory.h"
#include "mapdata/map_file_cache.h"
#include "mapdata/table_field_list.h"
#include "mapdata/table_iterator.h"
#include "mapdata/table_key_value.h"

constexpr uint32_t kTableFileMagic = 19641129;
constexpr uint32_t kTableFileFirstVersion = 9021996;
constexpr uint32_t kTableFileScrambleVersion = 9021997; // the scrambled flag counts from here
constexpr uint32_t kTableFileHeaderSize = 550;
constexpr uint32_t kTableFileMaxFields = 259; // type codes that fit before offset 548
constexpr uint32_t kTableFileCollation = 6;

class TableFile {
public:
    // A private file cache, made at the first open with a budget of one page.
    TableFile();
    // Shares the data set's cache.
    explicit TableFile(const MapFileCachePtr& cache);
    ~TableFile();
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    // Through the archive file system (members of mounted archives, or plain files).
    // Errors (component 2): no path 5; short header or wrong magic 2; version 1; a layout
    // no reader can walk (record size 0, page smaller than a record, too many fields,
    // unknown types, fields wider than the record, a key size that cuts a number or exceeds
    // the record) 2; directory unreadable or out of order 4; a file longer than the header's
    // pages and directory 2; no memory 9000; no file from the cache 6 (severity 1). A file
    // that cannot be opened fails without an error of its own.
    bool Open(const std::wstring& path);
    // The same over the plain file system only (memory-mapped).
    bool OpenDirect(const std::wstring& path);
    void Close();
    bool IsOpen() const { return !file_.IsEmpty(); }

    // True when the table has exactly these field type codes in this order.
    bool CheckFields(const uint32_t* codes, size_t count) const;
    bool CheckFields(std::initializer_list<uint32_t> codes) const { return CheckFields(codes.begin(), codes.size()); }

    uint32_t GetPageCount() const { return dataPages_; } // data pages
    uint32_t GetRecordCount() const { return recordCount_; }
    uint32_t GetRecordSize() const { return recordSize_; }
    uint32_t GetPageSize() const { return pageSize_; }
    bool IsScrambled() const { return scrambled_; }
    const TableFieldListPtr& GetFieldList() const { return fields_; }
    const KeyComparatorListPtr& GetFullComparator() const { return full_; }
    const KeyComparatorListPtr& GetPrefixComparator() const { return prefix_; }
    const KeyComparatorListPtr& GetContainsComparator() const { return contains_; }

    // On that record, the range running to the table's last record; invalid when closed or
    // the number is not below the record count.
    TableIterator IteratorAt(uint32_t recordNumber) const;
    // On the first record equal to the key (a key shorter than the record matches on its
    // leading fields); invalid when there is none. Searches that reach a data page whose first
    // record is not its directory entry find nothing and raise error 4 (FindFloor as well).
    FilteredTableIterator Find(const uint8_t* key, size_t keyLength, bool prefix) const;
    KeyedTableIterator FindFirst(const TableKeyValue& value, bool prefix) const;
    // The byte images of the values, one after another, as one key.
    KeyedTableIterator FindByValues(const std::vector<TableKeyValue>& values, bool prefix) const;
    // On the record with the greatest key not above the searched one (the first of equal
    // keys). Invalid when the key lies below every record, and also when that record is the
    // table's last: the system's lookup tables end in a sentinel record whose key lies
    // behind every real key, so a key at or past the sentinel finds nothing.
    TableIterator FindFloor(const uint8_t* key, size_t keyLength, bool prefix) const;

private:
    bool OpenWith(const std::wstring& path, bool direct);
    bool ReadHeader(IFile& file);
    void Reset();
    // Iterator on a record, or invalid when its page cannot be loaded.
    bool Position(TableIterator& it, uint32_t recordNumber, const KeyComparatorListPtr& comparator) const;
    // The same with the record's page already at hand.
    void Position(TableIterator& it, uint32_t recordNumber, const KeyComparatorListPtr& comparator,
                  PageCursor&& cursor) const;
    uint32_t RecordsInPage(uint32_t dataPage) const;
    // First record of the data page not below the key: index in the page and the compare.
    // The page stays in cursor for the caller.
    bool LowerBoundInPage(uint32_t dataPage, const uint8_t* key, size_t keyLength, const KeyComparatorList& list,
                          uint32_t& index, int& compare, PageCursor& cursor) const;

    uint32_t recordSize_ = 0;
    uint32_t pageSize_ = 0;
    uint32_t recordCount_ = 0;
    bool scrambled_ = false;
    TableFieldListPtr fields_;
    KeyComparatorListPtr full_;
    KeyComparatorListPtr prefix_;
    KeyComparatorListPtr contains_;
    KeyDirectory directory_;
    uint32_t recordsPerPage_ = 0;
    uint32_t dataPages_ = 0;
    MapFileCachePtr cache_;
    MapFilePtr file_;
};
