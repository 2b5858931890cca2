#pragma once
// Fields of file formats in a fixed byte order, read and written byte by byte at an offset,
// never by copying memory, so the host's own order and alignment never matter. The checked
// forms take the whole buffer and say whether the field lies inside it (nothing is read or
// written when it does not).
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

namespace byteorder {

// Unsigned little-endian value of 1 to 8 bytes.
inline uint64_t ReadLE(const uint8_t* p, size_t width)
{
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value |= static_cast<uint64_t>(p[i]) << (8 * i);
    return value;
}

inline uint64_t ReadBE(const uint8_t* p, size_t width)
{
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value = value << 8 | p[i];
    return value;
}

inline void WriteLE(uint8_t* p, size_t width, uint64_t value)
{
    for (size_t i = 0; i < width; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void WriteBE(uint8_t* p, size_t width, uint64_t value)
{
    for (size_t i = 0; i < width; ++i)
        p[width - 1 - i] = static_cast<uint8_t>(value >> (8 * i));
}

inline uint16_t ReadLE16(const uint8_t* data, size_t offset = 0)
{
    return static_cast<uint16_t>(ReadLE(data + offset, 2));
}
inline uint32_t ReadLE24(const uint8_t* data, size_t offset = 0)
{
    return static_cast<uint32_t>(ReadLE(data + offset, 3));
}
inline uint32_t ReadLE32(const uint8_t* data, size_t offset = 0)
{
    return static_cast<uint32_t>(ReadLE(data + offset, 4));
}
inline uint64_t ReadLE64(const uint8_t* data, size_t offset = 0)
{
    return ReadLE(data + offset, 8);
}
inline uint16_t ReadBE16(const uint8_t* data, size_t offset = 0)
{
    return static_cast<uint16_t>(ReadBE(data + offset, 2));
}
inline uint32_t ReadBE32(const uint8_t* data, size_t offset = 0)
{
    return static_cast<uint32_t>(ReadBE(data + offset, 4));
}
inline uint64_t ReadBE64(const uint8_t* data, size_t offset = 0)
{
    return ReadBE(data + offset, 8);
}
inline int16_t ReadLEInt16(const uint8_t* data, size_t offset = 0)
{
    return static_cast<int16_t>(ReadLE16(data, offset));
}
inline int32_t ReadLEInt32(const uint8_t* data, size_t offset = 0)
{
    return static_cast<int32_t>(ReadLE32(data, offset));
}
// 32-bit IEEE float stored little-endian.
inline float ReadLEFloat(const uint8_t* data, size_t offset = 0)
{
    return std::bit_cast<float>(ReadLE32(data, offset));
}

inline void WriteLE16(uint8_t* data, size_t offset, uint16_t value)
{
    WriteLE(data + offset, 2, value);
}
inline void WriteLE32(uint8_t* data, size_t offset, uint32_t value)
{
    WriteLE(data + offset, 4, value);
}
inline void WriteLE64(uint8_t* data, size_t offset, uint64_t value)
{
    WriteLE(data + offset, 8, value);
}
inline void WriteBE16(uint8_t* data, size_t offset, uint16_t value)
{
    WriteBE(data + offset, 2, value);
}
inline void WriteBE32(uint8_t* data, size_t offset, uint32_t value)
{
    WriteBE(data + offset, 4, value);
}
inline void WriteBE64(uint8_t* data, size_t offset, uint64_t value)
{
    WriteBE(data + offset, 8, value);
}

// Fields added at the end, for writers that build a file front to back.
inline void AppendLE(std::vector<uint8_t>& out, size_t width, uint64_t value)
{
    const size_t at = out.size();
    out.resize(at + width);
    WriteLE(out.data() + at, width, value);
}

inline void AppendBE(std::vector<uint8_t>& out, size_t width, uint64_t value)
{
    const size_t at = out.size();
    out.resize(at + width);
    WriteBE(out.data() + at, width, value);
}

// Whether a field of width bytes at offset lies inside a buffer of size bytes (no overflow).
inline bool Fits(size_t size, size_t offset, size_t width)
{
    return offset <= size && width <= size - offset;
}

// Checked reads: false, value untouched, when the field does not lie inside the buffer.
template <typename T>
requires std::is_integral_v<T>
bool ReadLE(std::span<const uint8_t> data, size_t offset, T& value)
{
    if (!Fits(data.size(), offset, sizeof(T)))
        return false;
    value = static_cast<T>(ReadLE(data.data() + offset, sizeof(T)));
    return true;
}

template <typename T>
requires std::is_integral_v<T>
bool ReadBE(std::span<const uint8_t> data, size_t offset, T& value)
{
    if (!Fits(data.size(), offset, sizeof(T)))
        return false;
    value = static_cast<T>(ReadBE(data.data() + offset, sizeof(T)));
    return true;
}

// Checked writes: false, buffer untouched, when the field does not lie inside it.
template <typename T>
requires std::is_integral_v<T>
bool WriteLE(std::span<uint8_t> data, size_t offset, T value)
{
    if (!Fits(data.size(), offset, sizeof(T)))
        return false;
    WriteLE(data.data() + offset, sizeof(T), static_cast<uint64_t>(value));
    return true;
}

template <typename T>
requires std::is_integral_v<T>
bool WriteBE(std::span<uint8_t> data, size_t offset, T value)
{
    if (!Fits(data.size(), offset, sizeof(T)))
        return false;
    WriteBE(data.data() + offset, sizeof(T), static_cast<uint64_t>(value));
    return true;
}

} // namespace byteorder
