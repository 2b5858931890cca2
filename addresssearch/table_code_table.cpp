/*
 * Collects the records of one code by walking the table from that code's key and decoding each
 * record's little-endian fields.
 */
#include "addresssearch/table_code_table.h"

#include "mapdata/table_file.h"
#include "mapdata/table_iterator.h"

void TableCodeTable::FindCode(uint16_t code, std::vector<CodeRecord>& out) const
{
    if (!table_ || !table_->IsOpen() || table_->GetRecordSize() < kRecordSize)
        return;
    // Low byte first, as in the record: code 0x1234 gives the key bytes 34 12.
    const uint8_t key[2] = {static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8)};
    for (FilteredTableIterator it = table_->Find(key, sizeof key, false); it.IsValid(); it.Next()) {
        const uint8_t* r = it.GetRecord();
        CodeRecord record;
        record.code = static_cast<uint16_t>(r[0] | r[1] << 8);
        if (record.code != code)
            break;
        record.typeCode = static_cast<uint16_t>(r[2] | r[3] << 8);
        size_t length = 0;
        // A name that fills all 64 bytes has no terminator.
        while (length < 64 && r[4 + length] != 0)
            ++length;
        record.name.assign(reinterpret_cast<const char*>(r + 4), length);
        // The cast keeps the top byte from being shifted into an int's sign bit.
        record.id = r[68] | r[69] << 8 | r[70] << 16 | static_cast<uint32_t>(r[71]) << 24;
        record.subCode = static_cast<uint16_t>(r[72] | r[73] << 8);
        out.push_back(std::move(record));
    }
}
