#include "mapdata/shape_record.h"

#include "base/byte_order.h"
#include <algorithm>
#include <new>
#include <utility>

namespace {

using byteorder::ReadLE32;

void Write32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

} // namespace

ObjectAttributes ObjectAttributes::Read(const uint8_t* bytes)
{
    ObjectAttributes a;
    a.flags = ReadLE32(bytes);
    a.offset = ReadLE32(bytes + 4);
    a.typeCode = uint16_t(bytes[8] | bytes[9] << 8);
    a.attribute = bytes[10];
    a.typeLetter = bytes[11];
    a.link = static_cast<int32_t>(ReadLE32(bytes + 12));
    return a;
}

void ObjectAttributes::Write(uint8_t* bytes) const
{
    Write32(bytes, flags);
    Write32(bytes + 4, offset);
    bytes[8] = uint8_t(typeCode);
    bytes[9] = uint8_t(typeCode >> 8);
    bytes[10] = attribute;
    bytes[11] = typeLetter;
    Write32(bytes + 12, static_cast<uint32_t>(link));
}

ShapeRecord::ShapeRecord(const ShapeRecord& other) : objectId(other.objectId), rect(other.rect), ownsMemory(true)
{
    auto* copy = new (std::nothrow) ObjectAttributes;
    if (copy && other.attributes)
        *copy = *other.attributes;
    attributes = copy;
    if (other.pointCount > 0 && other.points) {
        points = new (std::nothrow) IntPoint[static_cast<size_t>(other.pointCount)];
        if (points) {
            std::copy(other.points, other.points + other.pointCount, points);
            pointCount = other.pointCount;
        }
    }
}

ShapeRecord& ShapeRecord::operator=(const ShapeRecord& other)
{
    if (this != &other) {
        ShapeRecord copy(other);
        *this = std::move(copy);
    }
    return *this;
}

ShapeRecord::ShapeRecord(ShapeRecord&& other) noexcept
    : attributes(std::exchange(other.attributes, nullptr)), pointCount(std::exchange(other.pointCount, int16_t(0))),
      points(std::exchange(other.points, nullptr)), objectId(std::exchange(other.objectId, 0)),
      rect(std::exchange(other.rect, IntRect{})), ownsMemory(std::exchange(other.ownsMemory, false))
{}

ShapeRecord& ShapeRecord::operator=(ShapeRecord&& other) noexcept
{
    if (this != &other) {
        Clear();
        attributes = std::exchange(other.attributes, nullptr);
        pointCount = std::exchange(other.pointCount, int16_t(0));
        points = std::exchange(other.points, nullptr);
        objectId = std::exchange(other.objectId, 0);
        rect = std::exchange(other.rect, IntRect{});
        ownsMemory = std::exchange(other.ownsMemory, false);
    }
    return *this;
}

ShapeRecord::~ShapeRecord()
{
    Clear();
}

void ShapeRecord::Clear()
{
    if (ownsMemory) {
        delete[] points;
        delete attributes;
    }
    attributes = nullptr;
    points = nullptr;
    pointCount = 0;
    objectId = 0;
    rect = IntRect{};
    ownsMemory = false;
}
