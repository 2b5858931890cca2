#pragma once
// Street crossings: "CStreetCross.lst" keys per street the streets that cross it (by their
// record number within the CStreets group) to a record of "CStreetCrossReps.bin", which holds
// the pairs of map objects that meet there and the areas of the crossing. One record serves
// both streets; each item says for which order of the two street keys it counts.
#include <cstdint>
#include <vector>

#include "addresssearch/area_table.h"
#include "addresssearch/block_file_reader.h"

class MapDataset;

// The key list at a street's link is read with ReadKeyList, a crossing looked up with
// KeyedList::Find.
using StreetCrossListReader = BlockFileReader;
class IndexTableReader;

// Crossing is mutual: when the first street's list lacks the second, a second street whose
// own list names the first (its key firstKey) shows the first list damaged. True when the
// second street's list names the first; false with the error raised when its links or list
// cannot be read.
bool ListsStreetBack(IndexTableReader& index, StreetCrossListReader& cross, uint32_t secondNumber, uint32_t firstKey,
                     bool& listed);

struct ObjectPair {
    uint32_t first = 0;  // map object of the first street
    uint32_t second = 0; // map object of the second street
    bool operator==(const ObjectPair&) const = default;
};

// What the crossing reader asks the map data set when a record carries no area lists.
class IObjectAreaSource {
public:
    virtual ~IObjectAreaSource() = default;
    // The object's area; -1 when unknown or the data set is closed.
    virtual int32_t GetObjectArea(uint32_t objectId) = 0;
    // The areas of a level (1, 2, 20) that contain the area, the list ended by -1.
    virtual void GetAreasOfLevel(std::vector<int32_t>& out, int32_t area, int32_t level) = 0;
};

// The answers of an open map data set: the object's area key, and the areas of the area type
// that equals the level, each under the data set's read lock.
class MapDatasetAreaSource : public IObjectAreaSource {
public:
    explicit MapDatasetAreaSource(MapDataset* dataset) : dataset_(dataset) {}
    int32_t GetObjectArea(uint32_t objectId) override;
    void GetAreasOfLevel(std::vector<int32_t>& out, int32_t area, int32_t level) override;

private:
    MapDataset* dataset_; // not owned
};

class CrossRepsReader : public BlockFileReader {
public:
    static constexpr uint32_t kAreaLimit = 64;           // area ids kept per item
    static constexpr uint32_t kObjectMask = 0x0FFFFFFFu; // map object ids have 28 bits

    // Neither is owned; the source may be null (records without area lists then give none).
    CrossRepsReader(IObjectAreaSource* source, AreaTable* table) : source_(source), table_(table) {}

    // The Cities records of the areas of every item that counts for the order of the two
    // street keys, ascending without duplicates; count: the area ids taken, duplicates included.
    bool ReadCrossing(uint32_t offset, uint32_t firstKey, uint32_t secondKey, std::vector<uint32_t>& references,
                      uint32_t& count);
    // The object pairs of every item that counts.
    bool ReadCrossing(uint32_t offset, uint32_t firstKey, uint32_t secondKey, std::vector<ObjectPair>& pairs);
    // Only the items whose areas include the area key.
    bool ReadCrossing(uint32_t offset, uint32_t firstKey, uint32_t secondKey, uint32_t areaKey,
                      std::vector<ObjectPair>& pairs);

    // The areas of levels 1, 2 and 20 of the first object's area, then of the second's when it
    // differs, at most limit of them.
    static void AreasOfObjects(IObjectAreaSource* source, const ObjectPair& pair, std::vector<uint32_t>& ids,
                               uint32_t limit);

private:
    enum class Form { kAreas, kPairs, kFilteredPairs };
    bool Read(Form form, uint32_t offset, uint32_t firstKey, uint32_t secondKey, uint32_t areaKey,
              std::vector<uint32_t>* references, uint32_t* count, std::vector<ObjectPair>* pairs);

    IObjectAreaSource* source_;
    AreaTable* table_;
};
