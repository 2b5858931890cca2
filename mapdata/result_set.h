#pragma once
// The answer of an object index query: the sorted leaf blocks that meet the rectangle and
// one buffer each for an index block, a data block and the current object, so walking the
// objects reloads a block only when an object lies in another one and decodes without
// allocating. Used by one thread at a time; valid while its index stays open.
#include <cstdint>
#include <memory>
#include <vector>

#include "mapdata/object_index.h"
#include "mapdata/shape_record.h"

class ResultSet {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // An invalid set (error 9000) when its buffers cannot be allocated.
    ResultSet(ObjectIndex* index, std::vector<uint32_t> leaves);
    ResultSet(const ResultSet&) = delete;
    ResultSet& operator=(const ResultSet&) = delete;

    bool IsValid() const { return valid_; }
    // 127 per leaf, the stored count for the last leaf block.
    uint32_t GetCount() const { return count_; }
    const std::vector<uint32_t>& GetLeaves() const { return leaves_; }

    // Object index i (leaf list[i / 127], entry i mod 127), decoded into the set's current
    // record, which the next call overwrites. Null: invalid set (26), i not below the count
    // (27, warning), entry beyond its block's count (22, warning), unreadable or damaged
    // blocks (7, 9).
    const ShapeRecord* GetAt(uint32_t i);
    // The object's attribute record, valid until another block is loaded; null as GetAt.
    const ObjectAttributes* GetAttributesAt(uint32_t i);
    // The object's id, -1 when there is none.
    int32_t GetIdAt(uint32_t i);
    // Object index i decoded from its attribute record as GetAttributesAt gave it, without
    // loading its leaf again: a caller that keeps the records of the objects it walks several
    // times reads each leaf once. The current record points at the caller's attributes. Null
    // as GetAt.
    const ShapeRecord* GetAt(uint32_t i, const ObjectAttributes& attributes);

private:
    const ShapeRecord* Decode(const ObjectAttributes& attributes, int32_t id);
    // Loads the leaf of result index i; the entry number, or -1 (error raised).
    int32_t LoadEntry(uint32_t i);

    ObjectIndex* index_;
    std::vector<uint32_t> leaves_;
    uint32_t count_ = 0;
    bool valid_ = false;
    std::unique_ptr<uint8_t[]> indexBuffer_;
    std::unique_ptr<uint8_t[]> dataBuffer_;
    std::unique_ptr<IntPoint[]> points_;
    std::vector<ObjectAttributes> entries_; // the index buffer's leaf entries, read field by field
    uint32_t indexBlock_ = kNone;
    uint32_t dataBlock_ = kNone;
    uint32_t dataLength_ = 0;
    ShapeRecord current_;
};
