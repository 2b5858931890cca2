#pragma once
// The street index engine's reader of table records: it decodes the record of a given
// number of a table file into the engine's own record. Map data code that finds a record
// by key hands it over through this interface.
#include <cstdint>

class TableFile;

// What the street index decodes a table record into; its record kinds derive from it.
class TableRecord {
public:
    virtual ~TableRecord() = default;
};

class ITableRecordReader {
public:
    virtual ~ITableRecordReader() = default;
    // Reads record recordNumber of the table into record; false when it cannot be read.
    virtual bool ReadTableRecord(const TableFile& table, TableRecord& record, uint32_t recordNumber) = 0;
};
