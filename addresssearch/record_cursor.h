#pragma once
// Reads the little-endian fields of one record inside a block buffer. A read past the
// buffer's end yields 0 and marks the cursor failed, so a damaged record is refused after
// decoding instead of being read beyond its block.
#include <cstdint>

class RecordCursor {
public:
    RecordCursor(const uint8_t* data, uint32_t size, uint32_t position)
        : data_(data), size_(size), position_(position), ok_(position <= size)
    {}

    // width 0 to 4 bytes.
    uint32_t Read(uint32_t width)
    {
        if (!Fits(width)) {
            ok_ = false;
            position_ = size_;
            return 0;
        }
        uint32_t value = 0;
        for (uint32_t i = 0; i < width; ++i)
            value |= static_cast<uint32_t>(data_[position_ + i]) << (8 * i);
        position_ += width;
        return value;
    }
    uint8_t Byte() { return static_cast<uint8_t>(Read(1)); }
    void Skip(uint64_t count)
    {
        if (!Fits(count)) {
            ok_ = false;
            position_ = size_;
            return;
        }
        position_ += static_cast<uint32_t>(count);
    }
    // Whether count more bytes lie inside the buffer.
    bool Fits(uint64_t count) const { return ok_ && count <= static_cast<uint64_t>(size_ - position_); }
    bool Ok() const { return ok_; }
    uint32_t Position() const { return position_; }

private:
    const uint8_t* data_;
    uint32_t size_;
    uint32_t position_;
    bool ok_;
};
