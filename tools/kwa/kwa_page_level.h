#pragma once
// A routing level held as working pages in memory, and a graph of such levels: the stand-in
// the node accessor and link iterator tests and benchmarks read written levels through.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "mapdata/kwa_graph.h"
#include "tools/kwa/kwa_writer.h"

namespace kwawriter {

class PageLevel final : public KwaGraphLevel {
public:
    PageLevel(std::vector<uint8_t> pages, uint32_t pageSize, uint32_t endPosition);
    explicit PageLevel(const Level& level, uint32_t pageSize);

    KwaRecordSpan NodeAt(uint32_t packedPosition) override;
    uint32_t GetEndPosition() const override { return endPosition_; }
    uint32_t GetOptimizationStart() const override { return optimizationStart_; }
    bool HasStreetAttributes() const override { return streetAttributes_; }
    bool NodeCoordRecord(const uint8_t*, KwaCoordRecord&) override { return false; }
    // The position set for the node, else the largest floats (no position).
    void NodePosition(const uint8_t* record, uint32_t packedPosition, float& x, float& y) override;

    void SetOptimizationStart(uint32_t start) { optimizationStart_ = start; }
    // Node count; a level built from a written Level counts its nodes.
    uint32_t GetCrossings() const { return crossings_; }
    void SetCrossings(uint32_t crossings) { crossings_ = crossings; }
    void SetStreetAttributes(bool on) { streetAttributes_ = on; }
    void SetPosition(uint32_t packedPosition, float x, float y) { positions_[packedPosition] = {x, y}; }
    std::vector<uint8_t>& Pages() { return pages_; }

private:
    std::vector<uint8_t> pages_;
    uint32_t pageSize_;
    uint32_t endPosition_;
    uint32_t optimizationStart_ = 0xFFFFFFFFu;
    uint32_t crossings_ = 0;
    bool streetAttributes_ = false;
    std::map<uint32_t, std::pair<float, float>> positions_;
};

class PageGraph final : public KwaNetwork {
public:
    // Level numbers in the order added.
    PageLevel& Add(std::unique_ptr<PageLevel> level);
    KwaGraphLevel* GetGraphLevel(uint16_t level) override;
    uint32_t GetLevelCount() const override { return uint32_t(levels_.size()); }
    uint32_t GetLevelCrossings(uint16_t level) const override
    {
        return level < levels_.size() ? levels_[level]->GetCrossings() : 0;
    }

private:
    std::vector<std::unique_ptr<PageLevel>> levels_;
};

} // namespace kwawriter
