#pragma once
// Writes fixed-record (.fsr) and variable-length (.fsx) tables from records, sorted with the
// map library's own comparators, plain or scrambled: for tests and for the demo map.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tablewriter {

using Bytes = std::vector<uint8_t>;

// One record, field after field in the table's order. Numbers are written little-endian,
// texts as Windows-1252 bytes cut to the field and zero-padded.
class RecordBuilder {
public:
    // recordSize 0: the sum of the field widths.
    explicit RecordBuilder(std::vector<uint32_t> types, uint32_t recordSize = 0);

    RecordBuilder& Int(int64_t value); // integer types (64-bit low word first)
    RecordBuilder& Real(double value); // Float and Double
    RecordBuilder& Text(std::string_view text);
    RecordBuilder& Raw(const Bytes& bytes); // any field: up to its width
    // Bytes behind the fields (the rest of a variable-length record).
    RecordBuilder& Tail(const Bytes& bytes);
    // The record; fields not given stay zero.
    Bytes Build() const;

private:
    uint8_t* NextField(uint32_t& type, uint32_t& width);

    std::vector<uint32_t> types_;
    Bytes record_;
    Bytes tail_;
    size_t next_ = 0;
    uint32_t offset_ = 0;
};

struct FsrOptions {
    uint32_t pageSize = 1024; // at least the 550 header bytes
    uint32_t recordSize = 0;  // 0: the sum of the field widths
    uint32_t keyFieldCount = 1;
    uint32_t keySize = 0; // directory entry width; 0: the width of the key fields
    uint32_t version = 9021997;
    bool scrambled = false;
    bool sort = true;
    // Written last, behind the sorted records: the lookup tables of a map end in a record
    // whose key lies behind every real key (a cookie table's is the last real id + 1), so
    // that a floor lookup finds the last real record. Must not sort before the records.
    std::optional<Bytes> sentinel;
};

struct FsxOptions {
    uint32_t pageSize = 1024;   // at least the 152 header bytes
    uint32_t keyFieldCount = 1; // fields whose bytes make up a directory entry
    uint32_t entrySize = 0;     // 0: the width of those fields
    uint32_t collation = 0;     // variant 0 to 6 of the text fields
    uint32_t version = 4022002;
    bool sort = true;
};

// False, with the reason in error, when a record or the options do not fit the format.
bool BuildFsr(const std::vector<uint32_t>& types, std::vector<Bytes> records, const FsrOptions& options, Bytes& out,
              std::string* error = nullptr);
bool BuildFsx(const std::vector<uint32_t>& types, std::vector<Bytes> records, const FsxOptions& options, Bytes& out,
              std::string* error = nullptr);

// Host file, written through a temporary file beside it.
bool WriteTableFile(const std::filesystem::path& path, const Bytes& bytes);

} // namespace tablewriter
