/*
 * Finds a record by its 16-bit key and passes its number to the caller's reader for decoding.
 */
#include "mapdata/table_record_lookup.h"

#include "mapdata/table_file.h"

bool FindRecordByShortKey(const TableFile& table, uint16_t key, ITableRecordReader& reader, TableRecord& record)
{
    // Key 0x0102 is searched as bytes 02 01.
    const uint8_t bytes[2] = {static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8)};
    const FilteredTableIterator it = table.Find(bytes, sizeof bytes, false);
    if (!it.IsValid())
        return false;
    return reader.ReadTableRecord(table, record, it.GetRecordNumber());
}
