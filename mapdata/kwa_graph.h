#pragma once
// What the node accessors and link iterators need of the routing graph: per level the
// record at a packed position and the level's end position, and the levels by number.
#include <cstdint>

// A record's address and the bytes from there to the end of its page.
struct KwaRecordSpan {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    explicit operator bool() const { return data != nullptr; }
};

class KwaGraphLevel {
public:
    virtual ~KwaGraphLevel() = default;
    // The record at the packed position in the working layout; empty when the page holds no
    // records (not readable, damaged) or the offset lies outside the page. The bytes stay
    // valid while the level keeps the page.
    virtual KwaRecordSpan NodeAt(uint32_t packedPosition) = 0;
    // Packed position just behind the level's last record.
    virtual uint32_t GetEndPosition() const = 0;
    // First link id of the optimized links (-1: none).
    virtual uint32_t GetOptimizationStart() const = 0;
    virtual bool HasStreetAttributes() const = 0;
    // The 12-byte coordinate record of the node, nullptr when the level has none.
    virtual const uint8_t* NodeCoordRecord(const uint8_t* record) = 0;
    // The node's position in degrees.
    virtual void NodePosition(const uint8_t* record, uint32_t packedPosition, float& x, float& y) = 0;
};

class KwaGraph {
public:
    virtual ~KwaGraph() = default;
    // nullptr when the data set has no such level.
    virtual KwaGraphLevel* GetGraphLevel(uint16_t level) = 0;
};
