/*
 * Serves reads, writes and seeks straight from a fixed block of memory, with one position shared
 * by both directions. The 16-bit and 32-bit calls go through the plain byte calls and reorder
 * bytes afterwards when swap_ is set. Transfers return byte counts and leave the reason for a
 * refusal in lastError_. A transfer that reaches the last byte also sets kErrorEnd although it
 * succeeded; a successful Seek clears it.
 */
#include "base/memory_file.h"

#include <algorithm>
#include <cstring>

CMemoryFile::CMemoryFile(void* buffer, uint32_t size, uint32_t flags)
{
    if ((flags & (kModeRead | kModeWrite)) == 0 || buffer == nullptr || size == 0) {
        lastError_ = kErrorNotOpen;
        return;
    }
    mode_ = flags;
    SetByteOrder(flags);
    size_ = size;
    data_ = static_cast<uint8_t*>(buffer);
}

uint32_t CMemoryFile::Read(void* buffer, uint32_t count)
{
    if (!CheckAccess(kModeRead, kErrorNotReadable))
        return 0;
    if (position_ >= size_) {
        lastError_ = kErrorEnd;
        return 0;
    }
    // position_ is below size_ here, so the subtraction cannot wrap. With size 10, position 8 and
    // count 5, n is 2.
    const uint32_t n = std::min(count, size_ - position_);
    std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    if (position_ == size_)
        lastError_ = kErrorEnd;
    return n;
}

uint32_t CMemoryFile::Read16(uint16_t* values, uint32_t count)
{
    if (!CheckAccess(kModeRead, kErrorNotReadable))
        return 0;
    if (position_ >= size_) {
        lastError_ = kErrorEnd;
        return 0;
    }
    const uint32_t got = Read(values, count * 2);
    if (got > 0 && swap_)
        Swap16(values, count);
    return got;
}

uint32_t CMemoryFile::Read32(uint32_t* values, uint32_t count)
{
    if (!CheckAccess(kModeRead, kErrorNotReadable))
        return 0;
    if (position_ >= size_) {
        lastError_ = kErrorEnd;
        return 0;
    }
    const uint32_t got = Read(values, count * 4);
    if (got > 0 && swap_)
        Swap32(values, count);
    return got;
}

uint32_t CMemoryFile::Write(const void* buffer, uint32_t count)
{
    if (!CheckAccess(kModeWrite, kErrorNotWritable))
        return 0;
    if (position_ >= size_) {
        lastError_ = kErrorEnd;
        return 0;
    }
    // Unlike Read, a write that does not fit is refused whole and the position stays. Comparing
    // with the room left avoids the overflow that position_ + count could have.
    if (count > size_ - position_) {
        lastError_ = kErrorRange;
        return 0;
    }
    std::memcpy(data_ + position_, buffer, count);
    position_ += count;
    if (position_ == size_)
        lastError_ = kErrorEnd;
    return count;
}

uint32_t CMemoryFile::Write16(const uint16_t* values, uint32_t count)
{
    const uint32_t start = position_;
    const uint32_t written = Write(values, count * 2);
    // Swapping the stored copy leaves the caller's values untouched: bytes 34 12 become 12 34.
    if (written > 0 && swap_) {
        // Byte order is fixed up in place; the buffer may be unaligned for 16-bit access.
        for (uint32_t i = start; i + 1 < start + written; i += 2)
            std::swap(data_[i], data_[i + 1]);
    }
    return written;
}

uint32_t CMemoryFile::Write32(const uint32_t* values, uint32_t count)
{
    const uint32_t start = position_;
    const uint32_t written = Write(values, count * 4);
    if (written > 0 && swap_) {
        for (uint32_t i = start; i + 3 < start + written; i += 4) {
            std::swap(data_[i], data_[i + 3]);
            std::swap(data_[i + 1], data_[i + 2]);
        }
    }
    return written;
}

bool CMemoryFile::Seek(int32_t offset, uint32_t origin)
{
    if (!IsOpen()) {
        lastError_ = kErrorNotOpen;
        return false;
    }
    int64_t target = 0;
    switch (origin) {
    case 0:
        target = offset;
        break;
    case 1:
        // Widened to 64 bits so the sum cannot wrap: position 10 with offset -20 gives -10,
        // refused below.
        target = int64_t{position_} + offset;
        break;
    case 2:
        if (offset != 0) {
            lastError_ = kErrorRange;
            return false;
        }
        target = size_;
        break;
    default:
        lastError_ = kErrorOrigin;
        return false;
    }
    // A target equal to size_ is allowed; the next read there returns 0 with kErrorEnd. A refused
    // seek keeps the old position.
    if (target < 0 || target > size_) {
        lastError_ = kErrorRange;
        return false;
    }
    position_ = static_cast<uint32_t>(target);
    lastError_ = kErrorNone;
    return true;
}
