#pragma once
// Walks the node records of one routing level that lie in a query rectangle, or that carry
// a given link, through the level's index: first the cells of the index tree that meet the
// rectangle (the tiles, lower-left to upper-right), then the records of each cell from its
// first page on, stopping where the cell's records end.
#include <cstdint>
#include <vector>

#include "base/geo.h"
#include "mapdata/kwa_node_accessor.h"
#include "mapdata/kwa_node_record.h"

class KwaLevel;

class KwaAreaCursor final : public KwaNodeCursor {
public:
    // The level must outlive the cursor; levelNumber goes into the references.
    KwaAreaCursor(KwaLevel& level, uint16_t levelNumber);

    // linkFilter: kKwaSelectByRect, kKwaSelectAll (every node of each cell's first pages), or
    // a link id (nodes of each cell's first pages that carry it); reduced: the level's reduced
    // small pages, one more page per cell in link mode. True when the cursor stands on a
    // selected node.
    bool Start(const GeoRect& query, uint32_t startPosition, uint32_t linkFilter, bool reduced);

    bool IsValid() const override { return record_.IsValid(); }
    void Next() override;
    const KwaNodeRecord& GetRecord() const override { return record_; }
    KwaNodeRef GetRef() const override;
    KwaGraphLevel* GetLevel() const override;
    uint32_t GetPosition() const { return position_; }
    // Records examined in the current cell.
    uint32_t GetVisitedCount() const { return visited_; }

    struct Tile {
        uint32_t start = 0; // packed, offset 0
        GeoRect cell;
    };
    const std::vector<Tile>& GetTiles() const { return tiles_; }

private:
    void BuildTiles();
    void Load(uint32_t position);
    // Moves to the tile's start; false after the last tile.
    bool EnterTile(size_t tile);
    // From the current record on, to the first selected one.
    void Seek();
    void Advance();

    KwaLevel* level_;
    uint16_t levelNumber_;
    uint32_t position_ = 0;
    KwaNodeRecord record_;
    uint32_t filter_ = 0xFFFFFFFFu;
    bool reduced_ = false;
    std::vector<Tile> tiles_;
    size_t tile_ = 0;
    GeoRect query_;
    IntRect queryMicro_;
    uint32_t visited_ = 0;
    uint32_t cellEnd_ = 0;
    GeoRect cell_;
    IntRect cellMicro_;
    bool seenInside_ = false;
};
