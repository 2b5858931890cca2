#pragma once
// The code table of the street searches: the map's first address table ("GlobalPois.fsr"),
// records of a 16-bit code, type code, 64-byte name, object id and sub code, keyed by code.
#include "addresssearch/street_engine_state.h"

class TableFile;

class TableCodeTable : public ICodeTable {
public:
    static constexpr size_t kRecordSize = 74;

    explicit TableCodeTable(const TableFile* table) : table_(table) {}
    // Nothing when the table is closed or its records are too short for the fields.
    void FindCode(uint16_t code, std::vector<CodeRecord>& out) const override;

private:
    const TableFile* table_; // not owned
};
