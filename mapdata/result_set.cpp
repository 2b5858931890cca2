/*
 * Walks the objects of a list of leaf blocks by one running index. LoadEntry turns the index into
 * a leaf and an entry and keeps that leaf's attribute records in entries_; Decode follows a
 * record's offset into a data block and unpacks the shape into points_. One leaf and one data
 * block are cached, so an object in the same blocks as the one before costs no new read.
 */
#include "mapdata/result_set.h"

#include <new>

#include "base/component_error.h"
#include "mapdata/map_data_error.h"
#include "mapdata/object_data.h"

ResultSet::ResultSet(ObjectIndex* index, std::vector<uint32_t> leaves) : index_(index), leaves_(std::move(leaves))
{
    if (!index_ || !index_->IsOpen())
        return;
    indexBuffer_.reset(new (std::nothrow) uint8_t[index_->GetBlockSize()]);
    dataBuffer_.reset(new (std::nothrow) uint8_t[kObjectDataBlockSize]);
    points_.reset(new (std::nothrow) IntPoint[ShapeRecord::kMaxPoints]);
    if (!indexBuffer_ || !dataBuffer_ || !points_) {
        RaiseMapDataError(ObjectIndex::kErrorNoMemory, kSeverityError, L"", __LINE__);
        return;
    }
    entries_.reserve(ObjectIndex::kLeafCapacity);
    valid_ = true;
    const uint32_t lastLeaf = index_->GetLastLeafBlock();
    for (uint32_t leaf : leaves_) {
        if (leaf != lastLeaf) {
            // Counted as full without being read. Two such leaves and a last one storing 40
            // entries make 2 * 127 + 40 = 294.
            count_ += ObjectIndex::kLeafCapacity;
            continue;
        }
        // Its count stands in the block; a damaged one adds nothing.
        if (index_->ReadIndexBlock(leaf, indexBuffer_.get())) {
            const int32_t stored = index_->CheckedEntryCount(indexBuffer_.get(), true);
            if (stored >= 0)
                count_ += static_cast<uint32_t>(stored);
        }
    }
}

int32_t ResultSet::LoadEntry(uint32_t i)
{
    if (!valid_) {
        RaiseMapDataError(ObjectIndex::kErrorInvalidSet, kSeverityError, L"", __LINE__);
        return -1;
    }
    // Index 200 is entry 73 of leaves_[1]. Plain division finds the leaf only while each slot
    // before the last stands for 127 entries.
    const size_t slot = i / ObjectIndex::kLeafCapacity;
    if (i >= count_ || slot >= leaves_.size()) {
        RaiseMapDataError(ObjectIndex::kErrorResultIndex, kSeverityWarning, L"", __LINE__);
        return -1;
    }
    const uint32_t block = leaves_[slot];
    if (block != indexBlock_) {
        // Reset before the read, because the read overwrites the buffer: after a failure the next
        // call has to load the leaf again. Clearing entries_ also ends the life of the records
        // handed out from it.
        indexBlock_ = kNone;
        entries_.clear();
        if (!index_->IsOpen() || !index_->ReadIndexBlock(block, indexBuffer_.get()))
            return -1;
        const int32_t stored = index_->CheckedEntryCount(indexBuffer_.get(), true);
        if (stored < 0)
            return -1;
        for (int32_t e = 0; e < stored; ++e)
            entries_.push_back(ObjectAttributes::Read(indexBuffer_.get() + ObjectIndex::kEntriesOffset +
                                                      size_t(e) * ObjectIndex::kLeafEntrySize));
        indexBlock_ = block;
    }
    const uint32_t entry = i % ObjectIndex::kLeafCapacity;
    // Reached when a leaf that was counted as full stores fewer entries.
    if (entry >= entries_.size()) {
        RaiseMapDataError(ObjectIndex::kErrorEntry, kSeverityWarning, L"", __LINE__);
        return -1;
    }
    return static_cast<int32_t>(entry);
}

const ShapeRecord* ResultSet::GetAt(uint32_t i)
{
    const int32_t entry = LoadEntry(i);
    if (entry < 0)
        return nullptr;
    // The id packs leaf block and entry; entries 0 to 126 fit in the low 7 bits. Entry 3 of block
    // 5 is 5 * 128 + 3 = 643.
    return Decode(entries_[size_t(entry)], static_cast<int32_t>(indexBlock_ << 7 | uint32_t(entry)));
}

const ShapeRecord* ResultSet::GetAt(uint32_t i, const ObjectAttributes& attributes)
{
    if (!valid_) {
        RaiseMapDataError(ObjectIndex::kErrorInvalidSet, kSeverityError, L"", __LINE__);
        return nullptr;
    }
    const size_t slot = i / ObjectIndex::kLeafCapacity;
    if (i >= count_ || slot >= leaves_.size()) {
        RaiseMapDataError(ObjectIndex::kErrorResultIndex, kSeverityWarning, L"", __LINE__);
        return nullptr;
    }
    // Gives the same id as the other GetAt, but from the leaf list alone. The attributes must
    // outlive the returned record, which keeps their address.
    return Decode(attributes, static_cast<int32_t>(leaves_[slot] << 7 | (i % ObjectIndex::kLeafCapacity)));
}

const ShapeRecord* ResultSet::Decode(const ObjectAttributes& attributes, int32_t id)
{
    const uint32_t block = attributes.offset / kObjectDataBlockSize;
    const uint32_t start = attributes.offset % kObjectDataBlockSize;
    if (block != dataBlock_) {
        dataBlock_ = kNone;
        if (!index_->ReadDataBlock(block, dataBuffer_.get(), dataLength_))
            return nullptr;
        dataBlock_ = block;
    }
    uint32_t decoded = 0;
    IntRect rect;
    // The start is tested first, since dataLength_ - start is unsigned and would otherwise wrap to
    // a huge length.
    if (start >= dataLength_ ||
        !DecodeObjectData(dataBuffer_.get() + start, dataLength_ - start, attributes.IsPoint(),
                          index_->GetCoordinateRegion(), points_.get(), ShapeRecord::kMaxPoints, decoded, rect)) {
        RaiseMapDataError(ObjectIndex::kErrorDataBlock, kSeverityError, L"", __LINE__);
        return nullptr;
    }
    current_.attributes = &attributes;
    current_.points = points_.get();
    current_.pointCount = static_cast<int16_t>(decoded);
    current_.objectId = id;
    current_.rect = rect;
    return &current_;
}

const ObjectAttributes* ResultSet::GetAttributesAt(uint32_t i)
{
    const int32_t entry = LoadEntry(i);
    return entry < 0 ? nullptr : &entries_[size_t(entry)];
}

int32_t ResultSet::GetIdAt(uint32_t i)
{
    // The leaf is loaded although the id is plain arithmetic, so that an entry the leaf does not
    // hold gets -1.
    const int32_t entry = LoadEntry(i);
    return entry < 0 ? -1 : static_cast<int32_t>(indexBlock_ << 7 | uint32_t(entry));
}
