#pragma once
// What the fixed-record (.fsr) and variable-length (.fsx) table readers share: little-endian
// header fields, their errors, the header's field list, the directory entry rule, the
// search within sorted entries, and opening a table's file and pages.
#include <cstdint>
#include <functional>
#include <string>

#include "base/byte_order.h"
#include "base/component_error.h"
#include "mapdata/key_comparator.h"
#include "mapdata/map_file_cache.h"
#include "mapdata/table_field_list.h"

class IFile;

inline uint16_t TableRead16(const uint8_t* p)
{
    return byteorder::ReadLE16(p);
}
inline uint32_t TableRead32(const uint8_t* p)
{
    return byteorder::ReadLE32(p);
}

// Raises the table error (component 2) and returns false.
bool TableFail(int32_t code, int32_t severity = kSeverityError);

// The field list from count 16-bit type codes; error 2 for an unknown code, 9000 for no memory.
bool ReadTableFields(const uint8_t* codes, uint32_t count, uint32_t keyFields, TableFieldListPtr& fields);

// The comparators of whole keys and of key prefixes in the collation; false when either
// cannot be had (the caller raises 9000).
bool BuildTableComparators(const TableFieldList& fields, uint32_t collation, KeyComparatorListPtr& full,
                           KeyComparatorListPtr& prefix);

// Directory entries hold the leading key bytes of a record: none, or more than limit, could
// not be searched, and a key number they cut could not be compared. Raises error 2.
bool CheckDirectoryEntrySize(const TableFieldList& fields, uint32_t entrySize, uint32_t limit);

// Index of the first of count sorted entries not below the key (compare(i) <= 0), or the
// last entry when all lie below; count must not be 0.
template <class Compare> uint32_t FirstNotBelow(uint32_t count, Compare compare)
{
    uint32_t low = 0;
    uint32_t high = count - 1;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        if (compare(middle) <= 0)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

// Reads the header through the archive file system, or the plain one when direct. No path
// raises error 5, no memory 9000; a file that cannot be opened fails without an error of
// its own.
bool ReadTableHeader(const std::wstring& path, bool direct, const std::function<bool(IFile&)>& read);

// The table's pages through the cache, which is made at first use with a budget of one page.
// No memory raises 9000; no file from the cache, or one it already serves in pages of another
// size, 6 (severity 1).
MapFilePtr OpenTablePages(MapFileCachePtr& cache, const std::wstring& path, bool direct, uint32_t pageSize);
