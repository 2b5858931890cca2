#pragma once
// What the node accessors and link iterators need of the routing graph: per level the
// record at a packed position and the level's end position, and the levels by number.
#include <cstdint>
#include <memory>

// Keeps the bytes of a page alive while a record read from it is in use: a paged level
// recycles its page buffers, and a record must never see another page's bytes appear
// under it (another node opened on the same thread, or the route search and the map
// matcher reading the same level). Empty for bytes that live as long as their level.
using KwaPagePin = std::shared_ptr<const uint8_t[]>;

// A record's address, the bytes from there to the end of its page, and the pin that keeps
// them valid.
struct KwaRecordSpan {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    KwaPagePin pin = {};
    explicit operator bool() const { return data != nullptr; }
};

// The 12-byte coordinate record of a node, copied out of the level's companion data.
struct KwaCoordRecord {
    uint8_t bytes[12] = {};
    // Little-endian word i (0 to 2).
    uint32_t Word(uint32_t i) const
    {
        const uint8_t* p = bytes + 4 * i;
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }
};

class KwaGraphLevel {
public:
    virtual ~KwaGraphLevel() = default;
    // The record at the packed position in the working layout; empty when the page holds no
    // records (not readable, damaged) or the offset lies outside the page. The bytes stay
    // valid while the span's pin (or a copy of it) is held.
    virtual KwaRecordSpan NodeAt(uint32_t packedPosition) = 0;
    // Packed position just behind the level's last record.
    virtual uint32_t GetEndPosition() const = 0;
    // First link id of the optimized links (-1: none).
    virtual uint32_t GetOptimizationStart() const = 0;
    virtual bool HasStreetAttributes() const = 0;
    // The node's coordinate record; false when the level has none for it.
    virtual bool NodeCoordRecord(const uint8_t* record, KwaCoordRecord& out) = 0;
    // The node's position in degrees.
    virtual void NodePosition(const uint8_t* record, uint32_t packedPosition, float& x, float& y) = 0;
};

class KwaGraph {
public:
    virtual ~KwaGraph() = default;
    // nullptr when the data set has no such level.
    virtual KwaGraphLevel* GetGraphLevel(uint16_t level) = 0;
};

// A graph with its level count and each level's node count (the `Crossings` of a data set):
// what route search sizes its tables by, since a level's node ids run from 0 below that count.
class KwaNetwork : public KwaGraph {
public:
    virtual uint32_t GetLevelCount() const = 0;
    // 0 when the level does not exist.
    virtual uint32_t GetLevelCrossings(uint16_t level) const = 0;
};
