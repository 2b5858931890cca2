/*
 * Turns records into the complete bytes of a table in memory and, as a separate step, puts them on
 * disk. RecordBuilder lays out single records; BuildFsr and BuildFsx check the options, sort the
 * records, cut them into pages and add a header page in front and a directory of first keys
 * behind. Both sort through RecordOrder, so the stored order follows the map library's
 * comparators. The builders clear the output first and fill it after the last check, so a refused
 * call leaves it empty. WriteTableFile is independent of the format and takes the finished bytes.
 */
#include "tools/tables/table_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <system_error>

#include "base/byte_order.h"
#include "mapdata/collation_tables.h"
#include "mapdata/fsx_table.h"
#include "mapdata/key_comparator.h"
#include "mapdata/scrambled_page_decoder.h"
#include "mapdata/table_field_list.h"
#include "mapdata/table_file.h"

namespace tablewriter {

namespace {

// Keeps the low 16 bits. The builders refuse page and record sizes above 0xFFFF beforehand, so
// those are not cut here.
void Put16(uint8_t* p, uint32_t v)
{
    byteorder::WriteLE16(p, 0, static_cast<uint16_t>(v));
}

void Put32(uint8_t* p, uint32_t v)
{
    byteorder::WriteLE32(p, 0, v);
}

void PutLE(uint8_t* p, uint64_t v, uint32_t width)
{
    byteorder::WriteLE(p, width, v);
}

// Returns false so that a check can report and leave in one statement; a caller that wants no text
// passes null.
bool Error(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
    return false;
}

// Fills fields from the type numbers. The key count is compared at full width before it is
// narrowed to 16 bits, so a huge count cannot wrap into a small valid one.
bool MakeFields(const std::vector<uint32_t>& types, uint32_t keyFieldCount, TableFieldList& fields, std::string* error)
{
    for (uint32_t type : types) {
        if (!fields.Append(type))
            return Error(error, "unknown field type " + std::to_string(type));
    }
    if (keyFieldCount > types.size())
        return Error(error, "more key fields than fields");
    fields.keyFieldCount = static_cast<uint16_t>(keyFieldCount);
    return true;
}

// Order of stored records: field by field, a text that is a prefix of another before it
// (the search compare, where the key's end decides, would call them equal).
int RecordOrder(const TableFieldList& fields, uint32_t variant, const Bytes& a, const Bytes& b)
{
    const int32_t* weights = GetCollationTable(variant).data();
    const size_t count = std::min<size_t>(fields.keyFieldCount, fields.fields.size());
    for (size_t i = 0; i < count; ++i) {
        const TableField& f = fields.fields[i];
        // Variable-length records may end before this field. The shorter one then sorts first, and
        // equal lengths count as equal.
        if (f.offset >= a.size() || f.offset >= b.size())
            return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
        const size_t aPart = std::min<size_t>(f.width, a.size() - f.offset);
        const size_t bPart = std::min<size_t>(f.width, b.size() - f.offset);
        const uint8_t* pa = a.data() + f.offset;
        const uint8_t* pb = b.data() + f.offset;
        int result = 0;
        if (IsTextFieldType(f.type)) {
            // A zero may just mean that the side taken as the key ended first, so the compare runs
            // again with the sides swapped and the sign turned. That keeps "AB" and "ABC" apart in
            // whichever order they are passed.
            result = CompareFieldText(weights, pa, aPart, pb, bPart, f.width);
            if (result == 0)
                result = -CompareFieldText(weights, pb, bPart, pa, aPart, f.width);
        } else if (const KeyComparator* c = SelectKeyComparator(f.type, variant, false)) {
            result = c->Compare(pa, aPart, pb, bPart);
        }
        if (result != 0)
            return result;
    }
    return 0;
}

// The sort is stable: records with equal keys stay in the order the caller gave them, which makes
// the output repeatable.
void SortRecords(std::vector<Bytes>& records, const TableFieldList& fields, uint32_t variant)
{
    std::stable_sort(records.begin(), records.end(),
                     [&](const Bytes& a, const Bytes& b) { return RecordOrder(fields, variant, a, b) < 0; });
}

} // namespace

// The loop reads types_ because the parameter has been moved from. The buffer is at least as long
// as the fields together, so a recordSize that is too small is ignored and NextField stays inside
// it. An Int32 and a UInt16 with recordSize 200 give 6 field bytes and 194 zero bytes.
RecordBuilder::RecordBuilder(std::vector<uint32_t> types, uint32_t recordSize) : types_(std::move(types))
{
    uint32_t width = 0;
    for (uint32_t type : types_)
        width += FieldTypeWidth(type);
    record_.assign(std::max(width, recordSize), 0);
}

// Hands out the place of the next field and moves next_ and offset_ on, so values must be given in
// the order of the types. Once the types are used up it returns null, and the setters drop the
// extra value.
uint8_t* RecordBuilder::NextField(uint32_t& type, uint32_t& width)
{
    if (next_ >= types_.size())
        return nullptr;
    type = types_[next_++];
    width = FieldTypeWidth(type);
    uint8_t* p = record_.data() + offset_;
    offset_ += width;
    return p;
}

// Writes the low bytes of the two's complement value: -5 in a 4-byte field becomes FB FF FF FF. A
// value too large for the field loses its upper bytes.
RecordBuilder& RecordBuilder::Int(int64_t value)
{
    uint32_t type = 0;
    uint32_t width = 0;
    if (uint8_t* p = NextField(type, width))
        PutLE(p, static_cast<uint64_t>(value), std::min<uint32_t>(width, 8));
    return *this;
}

RecordBuilder& RecordBuilder::Real(double value)
{
    uint32_t type = 0;
    uint32_t width = 0;
    // Float and Double fields get the bit pattern of the value. Other types get the value cut
    // toward zero, so 2.9 is stored as 2.
    if (uint8_t* p = NextField(type, width)) {
        if (type == kFieldFloat)
            PutLE(p, std::bit_cast<uint32_t>(static_cast<float>(value)), 4);
        else if (type == kFieldDouble)
            PutLE(p, std::bit_cast<uint64_t>(value), 8);
        else
            PutLE(p, static_cast<uint64_t>(static_cast<int64_t>(value)), std::min<uint32_t>(width, 8));
    }
    return *this;
}

// A text as long as the field or longer fills it without a closing zero; a shorter one relies on
// the zeros set by the constructor.
RecordBuilder& RecordBuilder::Text(std::string_view text)
{
    uint32_t type = 0;
    uint32_t width = 0;
    if (uint8_t* p = NextField(type, width))
        std::memcpy(p, text.data(), std::min<size_t>(text.size(), width));
    return *this;
}

RecordBuilder& RecordBuilder::Raw(const Bytes& bytes)
{
    uint32_t type = 0;
    uint32_t width = 0;
    if (uint8_t* p = NextField(type, width))
        std::memcpy(p, bytes.data(), std::min<size_t>(bytes.size(), width));
    return *this;
}

// Kept apart from the fields, so it may be called before, between or after them; repeated calls
// append.
RecordBuilder& RecordBuilder::Tail(const Bytes& bytes)
{
    tail_.insert(tail_.end(), bytes.begin(), bytes.end());
    return *this;
}

// Copies, so the builder stays usable, but the field position is not reset. The tail follows the
// whole record buffer, padding included.
Bytes RecordBuilder::Build() const
{
    Bytes out = record_;
    out.insert(out.end(), tail_.begin(), tail_.end());
    return out;
}

// Takes the records by value because it sorts them and appends the sentinel. The file is a header
// page, the data pages and one directory entry of keySize bytes per data page.
bool BuildFsr(const std::vector<uint32_t>& types, std::vector<Bytes> records, const FsrOptions& options, Bytes& out,
              std::string* error)
{
    out.clear();
    TableFieldList fields;
    if (!MakeFields(types, options.keyFieldCount, fields, error))
        return false;
    if (types.size() > kTableFileMaxFields)
        return Error(error, "too many fields");
    const uint32_t recordSize = options.recordSize ? options.recordSize : fields.GetRecordWidth();
    const uint32_t pageSize = options.pageSize;
    if (recordSize == 0 || recordSize < fields.GetRecordWidth() || recordSize > 0xFFFF)
        return Error(error, "bad record size");
    // A page that holds at least one record also keeps the division for perPage below from giving
    // zero.
    if (pageSize < kTableFileHeaderSize || pageSize > 0xFFFF || pageSize < recordSize)
        return Error(error, "bad page size");
    // The directory copies keySize bytes from the front of a record, so the key may not be longer
    // than the record.
    const uint32_t keySize = options.keySize ? options.keySize : fields.GetKeyWidth();
    if (keySize > recordSize)
        return Error(error, "key size beyond the record");
    for (const Bytes& r : records) {
        if (r.size() != recordSize)
            return Error(error, "record of the wrong size");
    }
    if (options.sentinel && options.sentinel->size() != recordSize)
        return Error(error, "sentinel of the wrong size");

    if (options.sort) {
        SortRecords(records, fields, kTableFileCollation);
        // After the sort the last record is the greatest, so one compare is enough. A sentinel
        // equal to it is accepted; without sorting nothing is compared.
        if (options.sentinel && !records.empty() &&
            RecordOrder(fields, kTableFileCollation, *options.sentinel, records.back()) < 0)
            return Error(error, "sentinel sorts before the records");
    }
    // Added after the sort so that it stays last; from here on it counts as a record in the header
    // and the paging.
    if (options.sentinel)
        records.push_back(*options.sentinel);

    const uint32_t perPage = pageSize / recordSize;
    const uint64_t count = records.size();
    // Rounds up: 5 records at 3 a page give (5 + 2) / 3 = 2 pages. No records give 0 pages, and
    // the file is the header page alone.
    const uint64_t pages = (count + perPage - 1) / perPage;
    out.assign(static_cast<size_t>((pages + 1) * pageSize + pages * keySize), 0);

    // Header bytes that are not set below stay zero from the assign above.
    uint8_t* h = out.data();
    Put32(h + 2, kTableFileMagic);
    Put32(h + 6, options.version);
    Put16(h + 10, pageSize);
    Put16(h + 12, recordSize);
    Put16(h + 14, keySize);
    Put32(h + 16, static_cast<uint32_t>(count));
    Put16(h + 26, static_cast<uint32_t>(types.size()));
    Put16(h + 28, options.keyFieldCount);
    for (size_t i = 0; i < types.size(); ++i)
        Put16(h + 30 + 2 * i, types[i]);
    Put16(h + 548, options.scrambled ? 1 : 0);

    uint8_t* directory = out.data() + (pages + 1) * pageSize;
    for (uint64_t n = 0; n < count; ++n) {
        // Page 0 is the header, so data starts at page 1. With 600-byte pages and 200-byte
        // records, n = 4 goes to page 2, slot 1, at byte 1400.
        const uint64_t page = n / perPage + 1;
        uint8_t* at = out.data() + page * pageSize + (n % perPage) * recordSize;
        std::memcpy(at, records[n].data(), recordSize);
        if (n % perPage == 0)
            std::memcpy(directory + (page - 1) * keySize, records[n].data(), keySize);
    }
    // Data page 1 takes seed 0, page 2 seed 1, and so on. The directory is treated as one run with
    // its own seed, and the header stays plain.
    if (options.scrambled) {
        for (uint64_t page = 1; page <= pages; ++page)
            Descramble({out.data() + page * pageSize, pageSize}, static_cast<uint32_t>(page - 1));
        Descramble({directory, static_cast<size_t>(pages * keySize)}, kScrambleFixedSeed);
    }
    return true;
}

bool BuildFsx(const std::vector<uint32_t>& types, std::vector<Bytes> records, const FsxOptions& options, Bytes& out,
              std::string* error)
{
    out.clear();
    TableFieldList fields;
    if (!MakeFields(types, options.keyFieldCount, fields, error))
        return false;
    if (types.size() > kFsxMaxFields)
        return Error(error, "too many fields");
    // Has to come before the sort, which uses the variant to pick the collation table.
    if (options.collation >= 7)
        return Error(error, "bad collation variant");
    const uint32_t pageSize = options.pageSize;
    if (pageSize < kFsxHeaderSize || pageSize > 0xFFFF)
        return Error(error, "bad page size");
    const uint32_t entrySize = options.entrySize ? options.entrySize : fields.GetKeyWidth();
    if (entrySize == 0 || entrySize > pageSize)
        return Error(error, "bad directory entry size");
    if (options.sort) {
        // The reader compares every field as far as a key reaches.
        TableFieldList all = fields;
        all.keyFieldCount = static_cast<uint16_t>(types.size());
        SortRecords(records, all, options.collation);
    }

    // Each page keeps room for the zero length that ends its records.
    std::vector<Bytes> pages;
    Bytes directory;
    // Starting with a full page makes the first record open page one; with no records no page is
    // made.
    uint32_t used = pageSize;
    for (const Bytes& r : records) {
        // The 8 bytes are the record's length word and the closing zero length, so a 1024-byte
        // page takes at most 1016 bytes. An empty record would have length zero and read as the
        // end of its page.
        if (r.empty() || r.size() + 8 > pageSize)
            return Error(error, "record does not fit a page");
        // With 1024-byte pages, three 300-byte records use 912 bytes; a fourth would need 912 +
        // 308 = 1220 and opens a new page. Its first bytes become the directory entry, zero-padded
        // when the record is shorter.
        if (used + 4 + r.size() + 4 > pageSize) {
            pages.emplace_back(pageSize, 0);
            used = 0;
            Bytes entry(entrySize, 0);
            std::memcpy(entry.data(), r.data(), std::min<size_t>(entrySize, r.size()));
            directory.insert(directory.end(), entry.begin(), entry.end());
        }
        uint8_t* at = pages.back().data() + used;
        Put32(at, static_cast<uint32_t>(r.size()));
        std::memcpy(at + 4, r.data(), r.size());
        used += 4 + static_cast<uint32_t>(r.size());
    }

    out.assign(pageSize, 0);
    uint8_t* h = out.data();
    Put32(h, kFsxMagic);
    Put32(h + 4, options.version);
    Put16(h + 8, pageSize);
    Put16(h + 10, entrySize);
    Put32(h + 12, static_cast<uint32_t>(pages.size()));
    Put32(h + 16, static_cast<uint32_t>(records.size()));
    Put16(h + 20, static_cast<uint32_t>(types.size()));
    // The types start at byte 22 and must end before the collation word at 150, which leaves room
    // for 64.
    for (size_t i = 0; i < types.size(); ++i)
        Put16(h + 22 + 2 * i, types[i]);
    Put16(h + 150, options.collation);
    for (const Bytes& page : pages)
        out.insert(out.end(), page.begin(), page.end());
    out.insert(out.end(), directory.begin(), directory.end());
    return true;
}

bool WriteTableFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        // The block closes the file before the rename, since some hosts refuse to rename an open
        // file.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file)
            return false;
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file)
            return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (!ec)
        return true;
    // Reuses ec, which a successful remove clears, so the result below is a plain false.
    std::filesystem::remove(temporary, ec);
    return false;
}

} // namespace tablewriter
