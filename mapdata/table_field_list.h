#pragma once
// Field layout shared by the fixed-record (.fsr) and variable-length (.fsx) tables: type
// codes, their widths and the running offsets of the fields in a record.
#include <cstdint>
#include <vector>

#include "base/ref_cnt_ptr.h"

// Type codes as the table headers store them.
enum TableFieldType : uint32_t {
    kFieldInt8 = 0,
    kFieldUInt8 = 1,
    kFieldInt16 = 2,
    kFieldUInt16 = 3,
    kFieldInt32 = 4,
    kFieldUInt32 = 5,
    kFieldFloat = 6,
    kFieldDouble = 7,
    kFieldText8 = 8,
    kFieldText16 = 9,
    kFieldText32 = 10,
    kFieldText64 = 11,
    kFieldText128 = 12,
    kFieldText256 = 13,
    kFieldInt64 = 14,
    kFieldUInt64 = 15,
    kFieldBytes100 = 16, // no order, never part of a key
    kFieldTypeCount = 17,
};

// Error codes the table readers raise (component kComponentMapTables).
enum : int32_t {
    kTableErrorVersion = 1,
    kTableErrorHeader = 2,    // short header, wrong magic, or a layout no reader can walk
    kTableErrorPage = 3,      // a data page whose records run past its end
    kTableErrorDirectory = 4, // directory seek or read failed, or it lies outside the file
    kTableErrorNoPath = 5,
    kTableErrorNoCacheFile = 6,
    kTableErrorNoMemory = 9000,
};

// Bytes of a field of that type; 0 for codes outside the table.
uint32_t FieldTypeWidth(uint32_t type);
inline bool IsTextFieldType(uint32_t type)
{
    return type >= kFieldText8 && type <= kFieldText256;
}

struct TableField {
    uint32_t type = 0;
    uint32_t width = 0;
    uint32_t offset = 0;
};

struct TableFieldList {
    std::vector<TableField> fields;
    uint16_t keyFieldCount = 0;

    // Appends a field at the running offset; false for an unknown type code.
    bool Append(uint32_t type);
    // Bytes of all fields together.
    uint32_t GetRecordWidth() const;
    // Bytes of the leading key fields.
    uint32_t GetKeyWidth() const;
};

using TableFieldListPtr = six::RefCntPtr<TableFieldList>;
