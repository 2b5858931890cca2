#pragma once
// One object of a data set's object index as the readers hand it out: its 16-byte attribute
// record and its decoded points. Points and rectangles are in micro-degrees.
#include <cstddef>
#include <cstdint>

#include "base/geo.h"

// The leaf entry of an object in the ".rid" file, read field by field (little-endian).
struct ObjectAttributes {
    static constexpr size_t kSize = 16;
    static constexpr uint8_t kPointLetter = 't';

    // The default record stands for an unknown object: flags all set, every other byte 0.
    uint32_t flags = 0xFFFFFFFFu;
    uint32_t offset = 0; // byte offset of the object's coordinates in the ".dat" file
    uint16_t typeCode = 0;
    uint8_t attribute = 0;
    uint8_t typeLetter = 0; // 't' a single point, any other letter a point list
    int32_t link = 0;       // name id in the name file, -1 none

    static ObjectAttributes Read(const uint8_t* bytes);
    void Write(uint8_t* bytes) const;
    bool IsPoint() const { return typeLetter == kPointLetter; }
    bool operator==(const ObjectAttributes&) const = default;
};

struct ShapeRecord {
    // Points decoded per object: a longer point list is cut to its first 500.
    static constexpr int16_t kMaxPoints = 500;

    const ObjectAttributes* attributes = nullptr;
    int16_t pointCount = 0;
    IntPoint* points = nullptr;
    int32_t objectId = 0;
    IntRect rect; // bounding rectangle of the decoded points
    bool ownsMemory = false;

    ShapeRecord() = default;
    // Deep copies: the copy owns attributes (the default record when the source has none)
    // and points. When memory runs out the copy is left without points.
    ShapeRecord(const ShapeRecord& other);
    ShapeRecord& operator=(const ShapeRecord& other);
    ShapeRecord(ShapeRecord&& other) noexcept;
    ShapeRecord& operator=(ShapeRecord&& other) noexcept;
    ~ShapeRecord();

    // Frees what the record owns and makes it the empty record.
    void Clear();
};
