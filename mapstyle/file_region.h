#pragma once
// A read-only stream over a stretch of another file, so that a decoder expecting a stream
// of its own can read a block embedded in a larger file. The parent's position is the
// region's: reads and seeks move it.
#include <cstdint>

#include "base/file_base.h"
#include "base/ifile.h"

class CFileRegion : public CFileBase {
public:
    // The region starts at the parent's current position. With lengthPrefix a 32-bit
    // little-endian length is read there first and the region is that long; without, it
    // reaches the parent's size past the start.
    CFileRegion(IFile* parent, bool lengthPrefix);

    // Reads past the region's end are cut to it (last error 4).
    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Read16(uint16_t* values, uint32_t count) override;
    uint32_t Read32(uint32_t* values, uint32_t count) override;
    uint32_t Write(const void*, uint32_t) override { return 0; }
    uint32_t Write16(const uint16_t*, uint32_t) override { return 0; }
    uint32_t Write32(const uint32_t*, uint32_t) override { return 0; }
    // origin 0 from the region's start, 1 from the current position, 2 backwards from its
    // end; any other origin stays. A target outside the region is clamped to it and false.
    bool Seek(int32_t offset, uint32_t origin) override;
    uint32_t GetSize() override { return end_ - start_; }
    uint32_t GetPosition() override;

    uint32_t GetStart() const { return start_; }
    uint32_t GetEnd() const { return end_; }

private:
    uint32_t ReadValues(void* values, uint32_t count, uint32_t width);

    IFile* parent_;
    uint32_t start_ = 0;
    uint32_t end_ = 0;
};
