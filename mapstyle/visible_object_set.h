#pragma once
// The objects of the level in view, grouped by draw class, kept between frames and rebuilt
// only when the map rectangle or the data set changes. Each object keeps its attribute record:
// the classes are drawn one after the other, and a dense view meets more index leaves than the
// index cache holds, so reading them from the index again reloaded every leaf for every class.
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "base/geo.h"
#include "mapdata/result_set.h"
#include "mapdata/shape_record.h"

class MapDataset;
class MapViewTransform;
struct VisibilityTable;

class VisibleObjectSet {
public:
    struct Entry {
        uint32_t index; // in the result set
        ObjectAttributes attributes;
    };
    // Blocks of entries: a class of a hundred thousand streets grows without a copy.
    using ClassList = std::deque<Entry>;

    // Records of type letter 't' are group 0, 'y' and 'z' group 2, all others group 1.
    static int32_t ObjectTypeGroup(uint8_t typeLetter);

    // Queries the data set's object index for the rectangle unless it equals the last one of
    // the same data set; records the table does not show at the resolution, or whose box
    // misses the rectangle, are left out.
    void Fill(MapDataset* dataset, const IntRect& rect, const VisibilityTable& visibility, float resolution);
    // Empties the classes; the next fill queries again.
    void Clear();
    // Also forgets the data set.
    void Reset();

    const std::map<uint8_t, ClassList>& GetClasses() const { return classes_; }
    // The entry's record, valid until the next call; its attributes are the entry's. Null
    // (8, 14, 1) when the data set does not deliver it.
    const ShapeRecord* Get(const Entry& entry);
    size_t Count(uint8_t drawClass) const;
    MapDataset* GetDataset() const { return dataset_; }

private:
    MapDataset* dataset_ = nullptr;
    ResultSetPtr results_;
    std::map<uint8_t, ClassList> classes_;
    IntRect rect_;
    bool filled_ = false;
    size_t total_ = 0;
};
