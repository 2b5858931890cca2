#pragma once
// The logbook's spreadsheet: the tab-separated trip text file rewritten as a one-sheet binary
// workbook (BIFF8) in the stream "Workbook" of a compound document. Every field becomes a text
// cell referring to the shared string table.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace plat {
class CompoundStream;
}

namespace spreadsheet {

// Rows a sheet takes from the text file; later lines are not exported.
constexpr uint32_t kMaxRows = 65407;
// The format's limits for one cell: 256 columns, 32,767 characters (16-bit units).
constexpr uint32_t kMaxColumns = 256;
constexpr size_t kMaxCellUnits = 32767;
// Bytes the shared strings may take before later lines are left out (a bound on memory only:
// continuation records carry any size).
constexpr uint64_t kMaxStringPayload = 64ull << 20;
// Data bytes of one record; longer shared string tables continue in CONTINUE records.
constexpr size_t kMaxRecordData = 8224;

// Field texts in 16-bit units, ordered by those units, with their string index.
using StringTable = std::map<std::u16string, uint32_t>;

struct SheetStrings {
    StringTable table;
    uint32_t rowCount = 0;
    uint32_t totalCells = 0;
    uint32_t maxFieldCount = 0;
};

// 0 to 15 for a hexadecimal digit (either case), 255 otherwise.
uint8_t HexDigitValue(char c);
// False at a character that is no hexadecimal digit or an odd digit count.
bool HexTextToBytes(const std::string& text, std::vector<uint8_t>& out);

// Writers of the stream; each returns the bytes written, 0 on failure.
size_t WriteHexBytes(const std::string& hex, plat::CompoundStream& stream);
// type as its two bytes stand in the file ("0908" is 0x0809); 4 + data length.
size_t WriteHexRecord(const std::string& type, const std::string& data, plat::CompoundStream& stream);
size_t WriteUInt16(uint16_t value, plat::CompoundStream& stream);
size_t WriteUInt32(uint32_t value, plat::CompoundStream& stream);

// The trip text file's lines cut into fields at tabs: UTF-8, lines ended by a line feed, empty
// lines skipped, a tab at the end of a line adds no field. Cut to the limits above.
bool CollectSheetStrings(const std::wstring& textPath, SheetStrings& out);
// The SST record and its CONTINUE records, each as type, length and data; indexes the table.
std::vector<uint8_t> WriteSharedStrings(SheetStrings& strings);
// One string as the table holds it: 16-bit count, option byte, characters. Appended to the
// records being built; starts a CONTINUE record where the current one is full.
void WriteSheetString(const std::u16string& text, std::vector<std::vector<uint8_t>>& records);
// Index of the text in the table; false when it is not there.
bool FindStringIndex(const StringTable& table, const std::u16string& text, uint32_t& index);
size_t WriteLabelCell(uint16_t row, uint16_t column, uint32_t index, plat::CompoundStream& stream);
// The cells of the first rowCount rows; the number of rows written.
uint32_t WriteSheetCells(const std::wstring& textPath, const SheetStrings& strings, plat::CompoundStream& stream);

// Both passes over the text file into the stream; true when at least one row was written.
bool WriteWorkbook(const std::wstring& textPath, plat::CompoundStream& stream);
// The whole export. False when the text file is missing, a file already exists at the export
// path (nothing is replaced) or the document cannot be made.
bool ExportSpreadsheet(const std::wstring& textPath, const std::wstring& exportPath);

} // namespace spreadsheet
