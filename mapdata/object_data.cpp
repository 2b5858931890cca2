/*
 * Turns the packed bytes of one object into micro-degree points. DecodeObjectData first has
 * ObjectDataLength prove that the whole object lies within the available bytes, and its later
 * reads rely on that. The first point is absolute, the others are running sums of deltas, and the
 * bounding rectangle grows along with them.
 */
#include "mapdata/object_data.h"

#include "base/byte_order.h"
#include <algorithm>

namespace {

using byteorder::ReadLE24;

uint32_t ReadDelta(const uint8_t* p, uint32_t width)
{
    return static_cast<uint32_t>(byteorder::ReadLE(p, width));
}

// Damaged data may sum beyond 32 bits: wrap as the device's arithmetic does, without
// signed overflow.
int32_t Scale(int32_t units)
{
    return static_cast<int32_t>(static_cast<uint32_t>(units) * 10u);
}

} // namespace

int32_t DecodeObjectX(uint32_t raw24, uint32_t region)
{
    raw24 &= 0xFFFFFFu;
    // Bit 23 is the sign: shifting it up to bit 31 and back copies it into the high byte, so
    // 0xFFFFFF becomes -1.
    if (region == 0)
        return static_cast<int32_t>(raw24 << 8) >> 8;
    if (region == 1)
        return static_cast<int32_t>(raw24 | 0xFF000000u);
    return static_cast<int32_t>(raw24);
}

int32_t DecodeObjectY(uint32_t raw24)
{
    return static_cast<int32_t>((raw24 & 0xFFFFFFu) << 8) >> 8;
}

uint32_t ObjectDataLength(const uint8_t* data, uint32_t available, bool point)
{
    if (point)
        return available >= kPointObjectBytes ? kPointObjectBytes : 0;
    if (available < 2)
        return 0;
    const uint32_t header = uint32_t(data[0]) | uint32_t(data[1]) << 8;
    const uint32_t count = header / 4;
    const uint32_t width = header % 4;
    if (count == 0 || width == 0)
        return 0;
    // Two header bytes, six for the first point, then two deltas per further point. Header 14
    // means 3 points of width 2: 2 * (2 * 2 + 4) = 16 bytes.
    const uint32_t length = 2 * ((count - 1) * width + 4);
    return length <= available ? length : 0;
}

bool DecodeObjectData(const uint8_t* data, uint32_t available, bool point, uint32_t region, IntPoint* out,
                      uint32_t maxPoints, uint32_t& decoded, IntRect& rect)
{
    decoded = 0;
    rect = IntRect{};
    const uint32_t length = ObjectDataLength(data, available, point);
    if (length == 0)
        return false;
    uint32_t count = 1;
    uint32_t width = 0;
    const uint8_t* p = data;
    if (!point) {
        const uint32_t header = uint32_t(data[0]) | uint32_t(data[1]) << 8;
        count = header / 4;
        width = header % 4;
        p += 2;
    }
    // The length check covered the full count, so a smaller maxPoints only shortens the output.
    // With maxPoints 0 the result is true, with no points and the default rectangle.
    count = std::min(count, maxPoints);
    if (count == 0)
        return true;
    IntPoint current{Scale(DecodeObjectX(ReadLE24(p), region)), Scale(DecodeObjectY(ReadLE24(p + 3)))};
    p += kPointObjectBytes;
    out[0] = current;
    rect = {current.x, current.y, current.x, current.y};
    for (uint32_t i = 1; i < count; ++i) {
        const uint32_t dx = ReadDelta(p, width);
        const uint32_t dy = ReadDelta(p + width, width);
        p += 2 * width;
        // Odd values move down by their integer half, even ones up.
        const uint32_t mx = 10u * (dx / 2);
        const uint32_t my = 10u * (dy / 2);
        // Adding 0u - mx subtracts in unsigned arithmetic, which may wrap: dx = 7 gives mx = 30
        // and moves x by -30.
        current.x = static_cast<int32_t>(static_cast<uint32_t>(current.x) + ((dx & 1) ? 0u - mx : mx));
        current.y = static_cast<int32_t>(static_cast<uint32_t>(current.y) + ((dy & 1) ? 0u - my : my));
        out[i] = current;
        rect.left = std::min(rect.left, current.x);
        rect.bottom = std::min(rect.bottom, current.y);
        rect.right = std::max(rect.right, current.x);
        rect.top = std::max(rect.top, current.y);
    }
    decoded = count;
    return true;
}
