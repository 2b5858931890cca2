/*
 * Turns a tab-separated text file into a binary workbook stream by reading the text twice. The
 * first pass gathers the distinct field texts and counts rows and cells; the second writes one
 * cell per field that names its text by index. WriteSharedStrings has to run between the two,
 * because it gives the texts their indexes. Both passes go through ForEachRow, so lines are cut
 * into fields the same way both times. The stream is written front to back, so the sheet's offset
 * is computed from record sizes before the sheet exists.
 */
#include "navilib/spreadsheet_export.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "platform/compound_document.h"
#include "platform/file.h"
#include "platform/text.h"

namespace spreadsheet {

namespace {

// The fixed part of the global records, in the order they are written.
const char* const kBof = "00060500D318CD07C1C0000006030000";
const char* const kWindow1 = "80015400EC2E0C2738000000000001005802";
const char* const kFont = "C8000000FF7F90010000000000FD050141007200690061006C00";
const char* const kXfStyle0 = "00000000F5FF200000000000000000000000C020";
const char* const kXfStyle1 = "01000000F5FF200000F40000000000000000C020";
const char* const kXfStyle2 = "02000000F5FF200000F40000000000000000C020";
const char* const kXfStyle = "00000000F5FF200000F40000000000000000C020";
const char* const kXfCell = "000000000100200000000000000000000000C020";
const char* const kStyles[] = {"108000FF", "118006FF", "128005FF", "008000FF", "138004FF", "148007FF"};
const char* const kSheetName = "00000800546162656C6C6531"; // visible worksheet "Tabelle1"
const char* const kSheetBof = "00061000D318CD07C1C0000006030000";
const char* const kWindow2 = "B60600000000400000000000000000000000";
constexpr uint16_t kCellFormat = 15;

// These types are numbers that Put16 stores low byte first, so 0x0085 becomes 85 00. The types
// given as hex text to WriteHexRecord are already in file order.
constexpr uint16_t kTypeBoundSheet = 0x0085;
constexpr uint16_t kTypeSst = 0x00FC;
constexpr uint16_t kTypeContinue = 0x003C;
constexpr uint16_t kTypeIndex = 0x020B;
constexpr uint16_t kTypeDimensions = 0x0200;
constexpr uint16_t kTypeLabelSst = 0x00FD;
// Bytes of one line kept in memory; ForEachRow drops what lies beyond it.
constexpr size_t kMaxLineBytes = 16u << 20;

// Low byte first whatever the machine's own byte order: 0x0809 is stored as 09 08.
void Put16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, static_cast<uint16_t>(value));
    Put16(out, static_cast<uint16_t>(value >> 16));
}

bool WriteBytes(const std::vector<uint8_t>& bytes, plat::CompoundStream& stream)
{
    return stream.Write(bytes.data(), bytes.size());
}

// The length field has 16 bits and a larger size would be cut silently, so callers must keep data
// short; shared strings are split at kMaxRecordData before they come here.
std::vector<uint8_t> Record(uint16_t type, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out;
    Put16(out, type);
    Put16(out, static_cast<uint16_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// 16-bit units into out (its storage reused), cut to the cell limit without splitting a
// surrogate pair.
void ToCellUnits(std::wstring_view text, std::u16string& units)
{
    units.clear();
    for (wchar_t c : text) {
        const uint32_t code = static_cast<uint32_t>(c);
        // Codes above 0xFFFF need a surrogate pair. Testing the full need before adding stops
        // 32,766 units plus a pair at 32,766, not in the middle of the pair.
        const size_t need = code > 0xFFFF ? 2 : 1;
        if (units.size() + need > kMaxCellUnits)
            break;
        if (code > 0xFFFF && code <= 0x10FFFF) {
            // U+1F600 gives 0xF600 after the subtraction: the upper ten bits 0x3D make 0xD83D and
            // the lower ten bits 0x200 make 0xDE00.
            units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            // A value above 0x10FFFF is no Unicode character and has no surrogate pair, so the
            // replacement character stands in for it.
            units.push_back(code > 0xFFFF ? u'\uFFFD' : static_cast<char16_t>(code));
        }
    }
}

// Calls row for every non-empty line with its first count fields until it returns false or
// the file ends. The field strings are reused from line to line.
using RowCallback = std::function<bool(const std::vector<std::u16string>& fields, size_t count)>;
// False means the file could not be opened. A callback that stops early still gives true, so
// callers judge the outcome by what their callback counted.
bool ForEachRow(const std::wstring& textPath, const RowCallback& row)
{
    std::unique_ptr<plat::File> file = plat::File::Open(textPath, plat::Access::Read, plat::Disposition::OpenExisting);
    if (!file)
        return false;
    std::vector<char> buffer(64 * 1024);
    std::string line;
    std::vector<std::u16string> fields;
    bool atEnd = false;
    // pos and filled live outside the line loop because one block usually holds many lines, and a
    // line may run across several blocks.
    size_t pos = 0;
    size_t filled = 0;
    while (!atEnd) {
        line.clear();
        bool ended = false;
        while (!ended) {
            if (pos == filled) {
                const int64_t got = file->Read(buffer.data(), buffer.size());
                // The end of the file leaves the inner loop with whatever the line holds, so a
                // last line without a line feed is still delivered.
                if (got <= 0) {
                    atEnd = true;
                    break;
                }
                filled = static_cast<size_t>(got);
                pos = 0;
            }
            const char* start = buffer.data() + pos;
            const void* found = std::memchr(start, '\n', filled - pos);
            const size_t count = found ? static_cast<size_t>(static_cast<const char*>(found) - start) : filled - pos;
            // Past the limit the bytes are dropped but pos still moves on to the line feed;
            // otherwise the rest of an overlong line would be read as a new row.
            if (line.size() < kMaxLineBytes)
                line.append(start, std::min(count, kMaxLineBytes - line.size()));
            pos += count;
            if (found) {
                ended = true;
                ++pos;
            }
        }
        if (line.empty())
            continue;
        const std::wstring text = plat::Utf8ToWide(line);
        size_t count = 0;
        size_t start = 0;
        // "a", tab, "b", tab has length 4: the fields start at 0 and 2, then start is 4 and the
        // loop ends with two fields. Two tabs in a row give an empty field between them. Fields
        // after the 256th are dropped.
        while (start < text.size() && count < kMaxColumns) {
            size_t tab = text.find(L'\t', start);
            if (tab == std::wstring::npos)
                tab = text.size();
            // The vector grows to the widest line so far and does not shrink, so entries from
            // count on still hold texts of earlier lines. Callbacks must go by count, not by
            // fields.size().
            if (fields.size() == count)
                fields.emplace_back();
            ToCellUnits(std::wstring_view(text).substr(start, tab - start), fields[count++]);
            start = tab + 1;
        }
        if (!row(fields, count))
            break;
    }
    return true;
}

// Units up to 0xFF fit the one-byte form of a string; a single larger one makes the whole string
// two-byte. 0xFC stays narrow, 0x142 is wide.
bool IsWide(const std::u16string& text)
{
    for (char16_t unit : text) {
        if (unit > 0xFF)
            return true;
    }
    return false;
}

// Three bytes for the 16-bit count and the option byte, then the characters: four narrow units
// take 7 bytes, four wide ones 11. Option bytes repeated in continuation records are not counted.
size_t PayloadOf(const std::u16string& text)
{
    return 3 + text.size() * (IsWide(text) ? 2 : 1);
}

} // namespace

uint8_t HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<uint8_t>(c - 'a' + 10);
    return 255;
}

// On a bad digit out keeps the bytes decoded before it, so its content counts only when the result
// is true.
bool HexTextToBytes(const std::string& text, std::vector<uint8_t>& out)
{
    out.clear();
    if (text.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        const uint8_t high = HexDigitValue(text[i]);
        const uint8_t low = HexDigitValue(text[i + 1]);
        // HexDigitValue gives 255 for a non-digit, which this range test catches.
        if (high > 15 || low > 15)
            return false;
        out.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return true;
}

// An empty text also gives 0, although nothing failed.
size_t WriteHexBytes(const std::string& hex, plat::CompoundStream& stream)
{
    std::vector<uint8_t> bytes;
    if (!HexTextToBytes(hex, bytes) || !WriteBytes(bytes, stream))
        return 0;
    return bytes.size();
}

// The length field is worked out from the data: type "0A00" with empty data writes the four bytes
// 0A 00 00 00. The record goes out in one write, so a bad hex text leaves the stream untouched.
size_t WriteHexRecord(const std::string& type, const std::string& data, plat::CompoundStream& stream)
{
    std::vector<uint8_t> typeBytes;
    std::vector<uint8_t> dataBytes;
    if (!HexTextToBytes(type, typeBytes) || typeBytes.size() != 2 || !HexTextToBytes(data, dataBytes))
        return 0;
    std::vector<uint8_t> record = typeBytes;
    Put16(record, static_cast<uint16_t>(dataBytes.size()));
    record.insert(record.end(), dataBytes.begin(), dataBytes.end());
    return WriteBytes(record, stream) ? record.size() : 0;
}

size_t WriteUInt16(uint16_t value, plat::CompoundStream& stream)
{
    std::vector<uint8_t> bytes;
    Put16(bytes, value);
    return WriteBytes(bytes, stream) ? 2 : 0;
}

size_t WriteUInt32(uint32_t value, plat::CompoundStream& stream)
{
    std::vector<uint8_t> bytes;
    Put32(bytes, value);
    return WriteBytes(bytes, stream) ? 4 : 0;
}

bool CollectSheetStrings(const std::wstring& textPath, SheetStrings& out)
{
    out = SheetStrings();
    uint64_t payload = 0;
    return ForEachRow(textPath, [&](const std::vector<std::u16string>& fields, size_t count) {
        // The limits are tested before a row, so the row that crosses the payload limit is still
        // taken whole and the counts match its cells.
        if (out.rowCount >= kMaxRows || payload >= kMaxStringPayload || out.totalCells == 0xFFFFFFFFu)
            return false;
        ++out.rowCount;
        for (size_t i = 0; i < count; ++i) {
            ++out.totalCells;
            // The index 0 is a placeholder until WriteSharedStrings numbers the table. A repeated
            // text adds a cell but no payload: rows "a", tab, "b" and then "a" give 3 cells and 2
            // table entries.
            if (out.table.try_emplace(fields[i], 0).second)
                payload += PayloadOf(fields[i]);
        }
        if (count > out.maxFieldCount)
            out.maxFieldCount = static_cast<uint32_t>(count);
        return true;
    });
}

// records must already hold at least one record, since the text is appended to the last one. The
// option byte is chosen once for the whole string and repeated wherever it continues.
void WriteSheetString(const std::u16string& text, std::vector<std::vector<uint8_t>>& records)
{
    const bool wide = IsWide(text);
    const size_t unitBytes = wide ? 2 : 1;
    const uint8_t options = wide ? 1 : 0;
    // No record may grow past kMaxRecordData, or this unsigned subtraction would wrap to a huge
    // room.
    auto room = [&] { return kMaxRecordData - records.back().size(); };
    // The count and option byte stay together with at least the first character.
    if (room() < 3 + (text.empty() ? 0 : unitBytes))
        records.emplace_back();
    // The count fits 16 bits because ToCellUnits cuts fields to 32,767 units.
    Put16(records.back(), static_cast<uint16_t>(text.size()));
    records.back().push_back(options);
    size_t done = 0;
    while (done < text.size()) {
        if (room() < unitBytes) {
            // A continued string repeats its option byte at the start of the new record.
            records.emplace_back();
            records.back().push_back(options);
        }
        // Whole units only: with 5 bytes left a wide string puts 2 units here and leaves one byte
        // unused.
        size_t count = std::min(text.size() - done, room() / unitBytes);
        const char16_t last = text[done + count - 1];
        if (count < text.size() - done && last >= 0xD800 && last < 0xDC00)
            --count; // a surrogate pair stays in one record
        // Just the high half of a pair would have fitted. The pair moves to a fresh record, which
        // has 8,223 bytes after its option byte, so the loop makes progress.
        if (count == 0) {
            records.emplace_back();
            records.back().push_back(options);
            continue;
        }
        for (size_t i = done; i < done + count; ++i) {
            if (wide)
                Put16(records.back(), text[i]);
            else
                records.back().push_back(static_cast<uint8_t>(text[i]));
        }
        done += count;
    }
}

std::vector<uint8_t> WriteSharedStrings(SheetStrings& strings)
{
    std::vector<std::vector<uint8_t>> records(1);
    // The table opens with two counts, all cells that refer to it and then the distinct texts.
    // They take the first 8 bytes of the first record and are not repeated in continuations.
    Put32(records[0], strings.totalCells);
    Put32(records[0], static_cast<uint32_t>(strings.table.size()));
    uint32_t index = 0;
    for (auto& [text, position] : strings.table) {
        // The index is the text's place in the table, so numbering and writing share one loop over
        // the map's order. Cells written before this has run would all point to string 0.
        position = index++;
        WriteSheetString(text, records);
    }
    std::vector<uint8_t> out;
    for (size_t i = 0; i < records.size(); ++i) {
        const std::vector<uint8_t> record = Record(i == 0 ? kTypeSst : kTypeContinue, records[i]);
        out.insert(out.end(), record.begin(), record.end());
    }
    return out;
}

bool FindStringIndex(const StringTable& table, const std::u16string& text, uint32_t& index)
{
    const auto it = table.find(text);
    if (it == table.end())
        return false;
    index = it->second;
    return true;
}

size_t WriteLabelCell(uint16_t row, uint16_t column, uint32_t index, plat::CompoundStream& stream)
{
    // The data length 10 is row 2, column 2, cell format 2 and string index 4 bytes; with the 4
    // header bytes that makes 14.
    const uint8_t record[14] = {static_cast<uint8_t>(kTypeLabelSst),
                                static_cast<uint8_t>(kTypeLabelSst >> 8),
                                10,
                                0,
                                static_cast<uint8_t>(row),
                                static_cast<uint8_t>(row >> 8),
                                static_cast<uint8_t>(column),
                                static_cast<uint8_t>(column >> 8),
                                static_cast<uint8_t>(kCellFormat),
                                static_cast<uint8_t>(kCellFormat >> 8),
                                static_cast<uint8_t>(index),
                                static_cast<uint8_t>(index >> 8),
                                static_cast<uint8_t>(index >> 16),
                                static_cast<uint8_t>(index >> 24)};
    return stream.Write(record, sizeof record) ? sizeof record : 0;
}

// If the file cannot be opened again, the count stays 0 and WriteWorkbook reports failure.
uint32_t WriteSheetCells(const std::wstring& textPath, const SheetStrings& strings, plat::CompoundStream& stream)
{
    uint32_t row = 0;
    ForEachRow(textPath, [&](const std::vector<std::u16string>& fields, size_t count) {
        // Stopping at the first pass's row count keeps out lines that pass left out, whose texts
        // may not be in the table. The second test keeps the row within the cell's 16-bit field.
        if (row >= strings.rowCount || row > 0xFFFF)
            return false;
        for (size_t column = 0; column < count; ++column) {
            uint32_t index = 0;
            if (!FindStringIndex(strings.table, fields[column], index))
                return false; // the file changed between the passes
            if (WriteLabelCell(static_cast<uint16_t>(row), static_cast<uint16_t>(column), index, stream) == 0)
                return false;
        }
        ++row;
        return true;
    });
    return row;
}

bool WriteWorkbook(const std::wstring& textPath, plat::CompoundStream& stream)
{
    size_t globalSize = 0;
    size_t written = 0;
    size_t expected = 0;
    auto hexRecord = [&](const char* type, const char* data) {
        // Four header bytes plus one byte for two hex digits: the 32 digits of kBof make a record
        // of 20 bytes.
        const size_t size = 4 + std::char_traits<char>::length(data) / 2;
        expected += size;
        // A failed record adds 0 here but its full size to expected, so the one comparison after
        // the last record catches a failure in any of them.
        written += WriteHexRecord(type, data, stream);
        globalSize += size;
    };
    hexRecord("0908", kBof);
    hexRecord("3D00", kWindow1);
    for (int i = 0; i < 5; ++i)
        hexRecord("3100", kFont);
    hexRecord("E000", kXfStyle0);
    for (const char* xf : {kXfStyle1, kXfStyle1, kXfStyle2, kXfStyle2})
        hexRecord("E000", xf);
    for (int i = 0; i < 10; ++i)
        hexRecord("E000", kXfStyle);
    // Fifteen format records come before this one (1 + 4 + 10), which gives it index 15, the value
    // of kCellFormat in each cell. Adding or removing one above means changing that constant.
    hexRecord("E000", kXfCell);
    for (const char* style : kStyles)
        hexRecord("9302", style);
    if (written != expected)
        return false;

    SheetStrings strings;
    if (!CollectSheetStrings(textPath, strings) || strings.rowCount == 0 || strings.table.empty())
        return false;
    // Built in memory first, because its size goes into the BOUNDSHEET record that precedes it in
    // the stream.
    const std::vector<uint8_t> sst = WriteSharedStrings(strings);

    // The sheet's BOF follows the BOUNDSHEET, the shared strings and the global EOF.
    std::vector<uint8_t> sheetInfo;
    // The 20 is the BOUNDSHEET record itself (header 4, offset 4, name part 12) and the last 4 the
    // global EOF. The global records take 624 bytes, so a string table of 100 bytes puts the sheet
    // at 748. A sheet name of another length changes the 20.
    Put32(sheetInfo, static_cast<uint32_t>(globalSize + 20 + sst.size() + 4));
    std::vector<uint8_t> name;
    HexTextToBytes(kSheetName, name);
    sheetInfo.insert(sheetInfo.end(), name.begin(), name.end());
    bool ok = WriteBytes(Record(kTypeBoundSheet, sheetInfo), stream) && WriteBytes(sst, stream) &&
              WriteHexRecord("0A00", "", stream) == 4 && WriteHexRecord("0908", kSheetBof, stream) == 20;

    std::vector<uint8_t> index;
    // The third word is the row bound, rowCount + 1, the same value the dimensions carry: 10 rows
    // give 11.
    for (uint32_t word : {0u, 0u, strings.rowCount + 1, 0u, 0u})
        Put32(index, word);
    std::vector<uint8_t> dimensions;
    Put32(dimensions, 0);
    Put32(dimensions, strings.rowCount + 1);
    Put16(dimensions, 0);
    Put16(dimensions, static_cast<uint16_t>(strings.maxFieldCount + 2));
    Put16(dimensions, 0);
    ok = ok && WriteBytes(Record(kTypeIndex, index), stream) && WriteBytes(Record(kTypeDimensions, dimensions), stream);
    if (!ok)
        return false;

    const uint32_t rows = WriteSheetCells(textPath, strings, stream);
    // The sheet is closed with its window record (4 + 18 bytes) and its EOF however many rows were
    // written; a sheet without rows still counts as a failure below.
    ok = WriteHexRecord("3E02", kWindow2, stream) == 22 && WriteHexRecord("0A00", "", stream) == 4;
    return ok && rows > 0;
}

bool ExportSpreadsheet(const std::wstring& textPath, const std::wstring& exportPath)
{
    // Tested before the document is created, so a missing text file leaves no new file at the
    // export path.
    if (plat::GetFileAttributes(textPath) == plat::kAttrInvalid)
        return false;
    std::unique_ptr<plat::CompoundDocument> document = plat::CompoundDocument::Create(exportPath);
    if (!document)
        return false;
    plat::CompoundStream* stream = document->CreateStream("Workbook");
    if (!stream)
        return false;
    const bool written = WriteWorkbook(textPath, *stream);
    // Commit runs even after a failed write, so a false result does not mean that no document was
    // made.
    const bool committed = document->Commit();
    return written && committed;
}

} // namespace spreadsheet
