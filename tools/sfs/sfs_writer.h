#pragma once
// Packs member files into an SFS archive (header version 300 or 400; stored, LZSS or
// deflate blocks) and damages archives on purpose for the reader's tests.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sfswriter {

enum class BlockKind {
    Stored,      // full blocks as is; a short last block as a deflate frame with method word 0
    Lzss,        // method 1
    Deflate,     // deflate frame, method word 8
    DeflateCopy, // deflate frame, method word 0 (the data as is)
    Hole,        // a block the file does not hold (span 0); see Options::holeBlocks
};

struct Member {
    std::wstring name; // path inside the archive, e.g. L"Data\\MapInfo.txt"
    std::vector<uint8_t> data;
    bool readOnly = true; // read-only flag of the entry; 0 lets the reader write in place
    uint32_t attributes = 0;
};

struct Options {
    uint32_t version = 400;
    BlockKind kind = BlockKind::Deflate;
    // Kind per block number where given; the rest take `kind`.
    std::vector<BlockKind> blockKinds;
    // Zero bytes between the name records and the first member, e.g. to push members
    // across block boundaries.
    uint64_t gap = 0;
    // Whole blocks of stream between the name records (padded to a block) and the members
    // that the file does not hold: each gets span 0. Puts members past 4 GB of stream in a
    // small file; only a reader that never touches those blocks can read such an archive.
    uint64_t holeBlocks = 0;
};

// Where the parts of a built archive lie, for tests and for damaging it.
struct Layout {
    uint32_t version = 400;
    uint64_t directoryOffset = 0;
    uint32_t entryCount = 0;
    uint64_t blockIndexOffset = 0;
    uint64_t streamSize = 0;
    std::vector<uint32_t> blockOffsets; // block count + 1
    std::vector<BlockKind> blockKinds;  // as written (a block that did not shrink is stored)
    // Per member in the order given: directory entry index and stream offset.
    std::vector<uint32_t> entryIndex;
    std::vector<uint64_t> memberOffset;
};

struct Archive {
    std::vector<uint8_t> bytes;
    Layout layout;
};

// The archive of the members; names that hash to the same pair are refused (empty bytes).
Archive Build(const std::vector<Member>& members, const Options& options = {});

// The name hash pair of a member path as the reader computes it (upper-cased, code page).
void HashMemberName(const std::wstring& name, uint32_t& hash1, uint32_t& hash2);

// LZSS encoding of a block's data (the payload after the method byte).
std::vector<uint8_t> EncodeLzss(const uint8_t* data, size_t size);
// Raw deflate stream of the data.
std::vector<uint8_t> EncodeDeflate(const uint8_t* data, size_t size);

// Sums the header again after a change (in the archive's own version).
void FixChecksum(Archive& archive);

enum class Damage {
    BadKindTag,          // checksum fixed: only the tag is wrong
    BadVersion,          // version word 500
    BadChecksum,         // one header byte changed
    ChecksumHighWord,    // version 400: upper 32 bits of the checksum wrong
    EntryCountHuge,      // directory reaches past the end of the file
    DirectoryOffsetOut,  // directory offset past the end of the file
    BlockIndexOffsetOut, // block index offset past the end of the file
    StreamSizeHuge,      // the block count asks for an index larger than the file
    BlockOffsetOut,      // last block index entry past the end of the file
    SpansBackwards,      // two block index entries swapped: spans overlap
    StoredSpanTooLong,   // a stored span of more than 32768 bytes
    ZeroSpan,            // a block without even a method byte
    MemberOutOfStream,   // a member's bytes reach past the data stream
    NameIndexOut,        // a name record past the data stream
    LongestNameHuge,     // longest member path of 250 characters
    Truncated,           // file cut in the middle of its last block
    CorruptBlock,        // block 0's compressed payload overwritten with garbage
    BadMethodWord,       // block 0's deflate frame with method word 9
    LzssOverflow,        // block 0 an LZSS payload that decodes past 32768 bytes
};
// Applies the damage; false when this archive has nothing it applies to.
bool Apply(Archive& archive, Damage damage);

// Writes bytes to a host file; false on failure.
bool WriteHostFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

} // namespace sfswriter
