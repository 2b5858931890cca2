#pragma once
// The bytes of an SFS archive: the 136-byte header of versions 300 and 400, the directory
// entries (32 or 40 bytes), the block index and the 512-byte name records. All integers
// are little-endian and are read field by field.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {
class File;
}

constexpr size_t kSfsHeaderSize = 136;
constexpr size_t kSfsVersionOffset = 26;
constexpr uint32_t kSfsVersion300 = 300;
constexpr uint32_t kSfsVersion400 = 400;
constexpr size_t kSfsEntrySize300 = 32;
constexpr size_t kSfsEntrySize400 = 40;
constexpr size_t kSfsNameRecordSize = 512;
constexpr size_t kSfsNameOffsetInRecord = 4;
// Marks a file as an archive of this system; reader and producer share it.
constexpr std::array<uint8_t, 4> kSfsKindTag = {'O', 'S', 'F', 'A'};
constexpr size_t kSfsKindTagOffset = 22;

// The header in the version 400 layout (a version 300 header is widened to it).
struct SfsHeader {
    uint32_t directoryOffset = 0;
    uint32_t blockIndexOffset = 0;
    uint64_t streamSize = 0;
    uint16_t longestName = 0;
    uint64_t checksum = 0;
    uint32_t entryCount = 0;
};

// A directory entry in the 40-byte layout; shareMode and openCount are the reader's own.
struct SfsDirEntry {
    uint32_t hash1 = 0;
    uint32_t hash2 = 0;
    uint32_t nameIndex = 0;
    uint32_t size = 0;
    uint16_t readOnly = 0;
    uint32_t attributes = 0;
    uint64_t streamOffset = 0;
    uint32_t shareMode = 0;
    uint64_t openCount = 0;
};

inline uint16_t SfsGet16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t SfsGet32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t SfsGet64(const uint8_t* p)
{
    return SfsGet32(p) | (static_cast<uint64_t>(SfsGet32(p + 4)) << 32);
}

// Byte sum of the 136 header bytes with the checksum field taken as zero: 64-bit over
// bytes 30-37 for version 400, 32-bit over bytes 30-33 for version 300.
uint64_t SfsHeaderChecksum(const uint8_t* header, uint32_t version);

// Validates (checksum, then kind tag) and widens a header; false when it is refused.
bool SfsParseHeader(const uint8_t* header, uint32_t version, SfsHeader& out);
// One entry of the given version's layout.
SfsDirEntry SfsParseDirEntry(const uint8_t* entry, uint32_t version);

// Block count of a data stream: ceil(size / 32768).
inline uint64_t SfsBlockCount(uint64_t streamSize)
{
    return streamSize / 32768 + (streamSize % 32768 != 0);
}

enum class SfsReadResult { Ok, UnknownVersion, BadHeader, IO };
// Reads the version word at offset 26, then the header (SFS_ReadHeader).
SfsReadResult SFS_ReadHeader(plat::File& file, uint32_t& version, SfsHeader& header);
// Reads count entries of the version's layout at offset (SFS_ReadDirectory); false when
// they do not lie within the file or cannot be read.
bool SFS_ReadDirectory(plat::File& file, uint64_t fileSize, uint32_t version, uint32_t offset, uint32_t count,
                       std::vector<SfsDirEntry>& out);
