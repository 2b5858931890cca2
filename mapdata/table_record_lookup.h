#pragma once
// Lookup of a table record by a 16-bit key, read through the street index's record reader.
#include <cstdint>

#include "mapdata/table_record_reader.h"

class TableFile;

// Searches the table's key with the two little-endian bytes of key (full comparator) and
// reads the first record found into record. False when no record has the key or the
// reader cannot read it.
bool FindRecordByShortKey(const TableFile& table, uint16_t key, ITableRecordReader& reader, TableRecord& record);
