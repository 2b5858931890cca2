/*
 * Turns a record number into a block and an offset, reads that block unless it is already held,
 * and decodes the slot's three numbers. Open has to succeed first, because it sets the count,
 * record size and descriptors that ReadRecord computes with. One block buffer serves successive
 * reads, so neighbouring records seldom cost another file read.
 */
#include "addresssearch/index_table_reader.h"

#include <limits>
#include <new>

#include "addresssearch/address_error.h"

// Bytes join high byte first. On a stop byte the lowest bit is a flag, not data: the shift drops
// it, and a set flag ends the field. With descriptor 0x12 (two bytes at most, stop bit on byte 0),
// 0x07 gives 3 in one byte, while 0x06 0x05 gives 3 * 256 + 5 = 773 in two.
uint32_t DecodeStopBitField(uint8_t descriptor, const uint8_t* bytes, uint32_t& used)
{
    const uint32_t n = descriptor & 0x0Fu;
    const auto stop = [descriptor](uint32_t k) { return k < 4 && ((descriptor >> (4 + k)) & 1u); };
    uint32_t value = bytes[0];
    used = 1;
    if (stop(0)) {
        value >>= 1;
        if (bytes[0] & 1u)
            return value;
    }
    for (uint32_t k = 1; k < n; ++k) {
        value = (value << 8) | bytes[k];
        used = k + 1;
        if (stop(k)) {
            value >>= 1;
            if (bytes[k] & 1u)
                break;
        }
    }
    return value;
}

bool IndexTableReader::Open(const std::wstring& basePath)
{
    // The buffer outlives a reopening, so its block number must be forgotten; otherwise the same
    // block number in the new file would return the old file's bytes.
    currentBlock_ = -1;
    count_ = 0;
    recordSize_ = 0;
    file_.reset(new (std::nothrow) CSfsFile());
    if (!block_)
        block_.reset(new (std::nothrow) uint8_t[kBlockSize]);
    if (!file_ || !block_) {
        file_.reset();
        RaiseAddressError(kAddressErrorAllocation);
        return false;
    }
    uint8_t header[kHeaderSize] = {};
    if (!file_->Open(basePath + L".itbl", 0, 1, 2, 2) || file_->Read(header, kHeaderSize) != kHeaderSize) {
        file_.reset();
        RaiseAddressError(kAddressErrorFile);
        return false;
    }
    const auto word = [&header](uint32_t at) {
        return static_cast<uint32_t>(header[at]) | static_cast<uint32_t>(header[at + 1]) << 8 |
               static_cast<uint32_t>(header[at + 2]) << 16 | static_cast<uint32_t>(header[at + 3]) << 24;
    };
    if (word(0) != kVersion) {
        file_.reset();
        return false;
    }
    uint32_t size = 0;
    for (int f = 0; f < 3; ++f) {
        descriptors_[f] = header[8 + 4 * f];
        // A field is at least one byte long (byte 0 is always read); a length of 0 would
        // read outside its slot and, for every field, divide by a record size of 0.
        if ((descriptors_[f] & 0x0Fu) == 0) {
            file_.reset();
            RaiseAddressError(kAddressErrorFile);
            return false;
        }
        size += descriptors_[f] & 0x0Fu;
    }
    count_ = word(4);
    recordSize_ = size;
    return true;
}

// The header shortens the first block. With a record size of 10 it holds (32768 - 20) / 10 = 3274
// records and later blocks 3276, so record 5000 is number 1726 after the first block: block 1,
// offset 17260.
bool IndexTableReader::ReadRecord(uint32_t r, uint32_t values[3])
{
    if (!file_ || r >= count_)
        return false;
    const uint32_t perFirst = (kBlockSize - kHeaderSize) / recordSize_;
    const uint32_t perBlock = kBlockSize / recordSize_;
    uint64_t block = 0;
    uint32_t offset = 0;
    if (r < perFirst) {
        offset = kHeaderSize + r * recordSize_;
    } else {
        block = 1 + static_cast<uint64_t>(r - perFirst) / perBlock;
        offset = (r - perFirst) % perBlock * recordSize_;
    }
    if (static_cast<int64_t>(block) != currentBlock_) {
        const uint64_t start = block * kBlockSize;
        const bool read = start <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) &&
                          file_->Seek(static_cast<int32_t>(start), 0) == start &&
                          file_->Read(block_.get(), kBlockSize) == kBlockSize;
        if (!read) {
            // A failed read may have overwritten part of the buffer, so it no longer counts as any
            // block.
            currentBlock_ = -1;
            RaiseAddressError(kAddressErrorFile);
            return false;
        }
        currentBlock_ = static_cast<int32_t>(block);
    }
    // The slot lies inside the block (offset + S <= 32768), and no field reads beyond its
    // length, so the three fields stay inside the slot.
    const uint8_t* p = block_.get() + offset;
    for (int f = 0; f < 3; ++f) {
        uint32_t used = 0;
        values[f] = DecodeStopBitField(descriptors_[f], p, used);
        // The next field starts right after the bytes used, not after the largest length; unused
        // bytes gather at the slot's end.
        p += used;
    }
    return true;
}

bool IndexTableReader::ReadRecord(uint32_t r, StreetRecordLinks& links)
{
    uint32_t values[3] = {};
    if (!ReadRecord(r, values))
        return false;
    links = {values[0], values[1], values[2]};
    return true;
}

bool ParseHouseNumberText(const wchar_t* text, uint32_t& value)
{
    value = 0;
    if (!text || !text[0])
        return false;
    if (text[0] == L'0')
        return text[1] == 0;
    uint64_t number = 0;
    for (const wchar_t* c = text; *c; ++c) {
        if (*c < L'0' || *c > L'9')
            return false;
        number = number * 10 + static_cast<uint32_t>(*c - L'0');
        // Testing after each digit keeps the 64-bit number far from overflow, however long the
        // text is.
        if (number > std::numeric_limits<uint32_t>::max())
            return false;
    }
    value = static_cast<uint32_t>(number);
    return true;
}
