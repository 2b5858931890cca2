#pragma once
// Writes the interface's resource pack: a header, a directory sorted by name bytes and the
// members' data. All integers 32-bit little-endian; names Latin-1, NUL-padded to a multiple
// of 4 bytes with at least one NUL.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace guipack {

constexpr uint32_t kVersion = 1;
constexpr uint32_t kHeaderSize = 16;

struct Member {
    std::string name; // UTF-8; every character must be Latin-1
    std::vector<uint8_t> data;
};

// Where the fields of a built pack lie, in directory (sorted) order, for tests that damage packs.
struct Entry {
    std::string name; // Latin-1 bytes as stored
    uint32_t nameOffset = 0;
    uint32_t sizeOffset = 0;   // of the size field
    uint32_t offsetOffset = 0; // of the offset field
    uint32_t dataOffset = 0;
    uint32_t dataSize = 0;
};

struct Pack {
    std::vector<uint8_t> bytes; // empty when refused
    std::string error;          // why it was refused
    uint32_t directorySize = 0; // header and directory
    std::vector<Entry> entries;
};

// Refuses (empty bytes, error set) an empty or non-Latin-1 name, a name given twice and an
// empty member, which the pack's reader cannot open.
Pack Build(const std::vector<Member>& members);

// Little-endian 32-bit value at an offset of a built pack.
void Put32(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t value);
uint32_t Get32(const std::vector<uint8_t>& bytes, uint32_t offset);

// Writes bytes to a host file; false on failure.
bool WriteHostFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

} // namespace guipack
