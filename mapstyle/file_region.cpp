/*
 * Presents a stretch of an open parent file as a read-only stream. The constructor fixes the
 * absolute bounds; ReadValues serves the three read methods and cuts requests to those bounds,
 * while Seek and GetPosition translate between region and parent positions. The parent is borrowed
 * and must outlive the region.
 */
#include "mapstyle/file_region.h"

#include <algorithm>
#include <cstdint>

CFileRegion::CFileRegion(IFile* parent, bool lengthPrefix) : parent_(parent)
{
    // Without an open parent both bounds stay 0 and mode_ is not set.
    if (!parent_ || !parent_->IsOpen())
        return;
    const uint32_t p = parent_->Seek(0, 1);
    if (p == kInvalidFilePosition)
        return;
    uint64_t start = p;
    uint64_t end = 0;
    if (lengthPrefix) {
        uint8_t bytes[4] = {};
        const uint32_t got = parent_->Read(bytes, 4);
        const uint32_t n =
            got == 4 ? bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24 : 0;
        // A short prefix counts as length 0, which gives an empty region with the end error set.
        if (got != 4)
            lastError_ = kErrorEnd;
        start = static_cast<uint64_t>(p) + 4;
        end = start + n;
    } else {
        end = start + parent_->GetSize();
    }
    // A damaged length must not wrap the end below the start.
    start_ = static_cast<uint32_t>(std::min<uint64_t>(start, UINT32_MAX));
    end_ = static_cast<uint32_t>(std::min<uint64_t>(end, UINT32_MAX));
    mode_ = kModeRead;
}

uint32_t CFileRegion::GetPosition()
{
    if (!parent_)
        return 0;
    const uint32_t position = parent_->Seek(0, 1);
    return position == kInvalidFilePosition || position < start_ ? 0 : position - start_;
}

uint32_t CFileRegion::ReadValues(void* values, uint32_t count, uint32_t width)
{
    if (!CheckAccess(kModeRead, kErrorNotReadable) || !values)
        return 0;
    const uint32_t remaining = GetRemaining();
    // Requests are cut to whole values: 4 values of 4 bytes with 10 bytes remaining become 2
    // values, 8 bytes. The product is 64-bit so that a large count cannot wrap and pass the test.
    if (static_cast<uint64_t>(count) * width > remaining) {
        count = remaining / width;
        lastError_ = kErrorEnd;
    }
    const uint32_t wanted = count * width;
    const uint32_t got = wanted > 0 ? parent_->Read(values, wanted) : 0;
    if (got < wanted)
        lastError_ = kErrorEnd;
    return got;
}

uint32_t CFileRegion::Read(void* buffer, uint32_t count)
{
    return ReadValues(buffer, count, 1);
}

uint32_t CFileRegion::Read16(uint16_t* values, uint32_t count)
{
    const uint32_t got = ReadValues(values, count, 2);
    // The result is in bytes, so half of it is the number of values to swap.
    if (swap_)
        Swap16(values, got / 2);
    return got;
}

uint32_t CFileRegion::Read32(uint32_t* values, uint32_t count)
{
    const uint32_t got = ReadValues(values, count, 4);
    if (swap_)
        Swap32(values, got / 4);
    return got;
}

bool CFileRegion::Seek(int32_t offset, uint32_t origin)
{
    if (!parent_ || !IsOpen())
        return false;
    int64_t target = start_;
    if (origin == 0) {
        target = static_cast<int64_t>(start_) + offset;
    } else if (origin == 1) {
        const uint32_t current = parent_->Seek(0, 1);
        if (current == kInvalidFilePosition)
            return false;
        target = static_cast<int64_t>(current) + offset;
    } else if (origin == 2) {
        // For a region from 104 to 204, offset 10 leads to 194; a negative offset lands past the
        // end and is clamped.
        target = static_cast<int64_t>(end_) - offset;
    } else {
        return true; // the start, without moving
    }
    if (target < start_) {
        parent_->Seek(static_cast<int32_t>(start_), 0);
        return false;
    }
    if (target > end_) {
        parent_->Seek(static_cast<int32_t>(end_), 0);
        return false;
    }
    return parent_->Seek(static_cast<int32_t>(target), 0) == target;
}
