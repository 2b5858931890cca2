#pragma once
// The record files of the address database: files addressed by byte offset and read one
// 32 KB block at a time, and the packed number lists in which their records keep numbers.
// Byte 0 of a record file is its format byte, so offset 0 never names a record.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/csfs_file.h"

class RecordCursor;

class BlockFileReader {
public:
    static constexpr uint32_t kBlockSize = 32768;

    BlockFileReader() = default;
    virtual ~BlockFileReader() = default;
    BlockFileReader(const BlockFileReader&) = delete;
    BlockFileReader& operator=(const BlockFileReader&) = delete;

    // Opens read-only through the archive file system and reads the format byte and size;
    // errors 17 and 18. A previously held file is released first.
    bool Open(const std::wstring& path);
    bool IsOpen() const { return file_ != nullptr; }
    // Makes the block holding the offset current; position: the offset within the block.
    // False without a report for an offset at or beyond the size or a block that cannot be
    // read whole (no block is current afterwards).
    bool Locate(uint32_t offset, uint32_t& position);

    uint32_t GetSize() const { return size_; }
    int32_t GetFormatByte() const { return formatByte_; }
    const uint8_t* GetBlock() const { return block_.get(); }
    // Blocks read from the file since opening.
    uint32_t GetBlockReads() const { return blockReads_; }

private:
    std::unique_ptr<CSfsFile> file_;
    uint32_t size_ = 0;
    int32_t formatByte_ = -1;
    std::unique_ptr<uint8_t[]> block_;
    int32_t currentBlock_ = -1;
    uint32_t blockReads_ = 0;
};

// Header byte of a packed list: bits 0-1 base width - 1, 2-3 delta width - 1, 4-5 count
// width (0 to 3 bytes), 6-7 coding.
enum PackedCoding : uint8_t {
    kPackedNone = 0,
    kPackedCentred = 1,   // lower deltas below the base, the base (odd counts), upper deltas above
    kPackedAscending = 2, // running sums from the base
};
// High nibble of a count-less value list.
enum : uint8_t {
    kValueListCentred = 0x4,
    kValueListSignedSteps = 0x8, // a delta of 0 means: subtract the next delta
};

namespace PackedList {
// The value at index of the count-less value list of count values at position in the
// buffer. False for a high nibble other than 0x4 and 0x8 or an index not below count;
// damaged is set (and false returned) when the list runs past the buffer.
bool ValueAt(const uint8_t* buffer, uint32_t bufferSize, uint32_t position, uint32_t count, uint32_t index,
             uint32_t& value, bool* damaged = nullptr);
} // namespace PackedList

// Reads the list at the offset (values cleared first). A count width of 0 gives no values.
// Errors 17 and 18; a list running past its block is error 18.
bool ReadPackedList(BlockFileReader& reader, uint32_t offset, std::vector<uint32_t>& values);
// As ReadPackedList for a list of keys, which are stored each once in ascending order: a list
// whose keys do not ascend is damaged (error 18).
bool ReadKeyList(BlockFileReader& reader, uint32_t offset, std::vector<uint32_t>& keys);
// Whether every key is above the one before it.
bool KeysAscend(const std::vector<uint32_t>& keys);
// As ReadPackedList, but a list of exactly one value (its base) whatever its count says.
bool ReadSingleValueList(BlockFileReader& reader, uint32_t offset, std::vector<uint32_t>& values);

namespace KeyedList {
// The value of key in the keyed list at the offset: a packed key list followed by a count-less
// value list. found false (result true) when the key is absent or the coding holds no
// values. Errors 18 (not located, a list running past its block, or keys that do not ascend)
// and 22 (no keys); false without a report for an unreadable value list.
bool Find(BlockFileReader& reader, uint32_t offset, uint32_t key, uint32_t& value, bool& found);
} // namespace KeyedList

// The start of a packed list whose header and count have been read.
struct PackedListHead {
    uint8_t header = 0;
    uint32_t count = 0;
    uint32_t base = 0;
    uint32_t deltaWidth = 1;
    PackedCoding Coding() const { return static_cast<PackedCoding>(header >> 6); }
    // Deltas the coding stores after the base.
    uint32_t DeltaCount() const;
};
// Reads header, count (forcedCount when given) and base; the cursor is left on the first
// delta. False when the head runs past the buffer.
bool ReadPackedListHead(RecordCursor& cursor, PackedListHead& head, const uint32_t* forcedCount = nullptr);
// Reads the values of a list whose head has been read; false when they run past the buffer.
// Room for the values is taken only once they are known to lie inside the buffer.
bool ReadPackedValues(RecordCursor& cursor, const PackedListHead& head, std::vector<uint32_t>& values,
                      bool& outOfMemory);
