#pragma once
// A road level whose whole graph file (and companion file) fits its memory budget: both are
// read at open time and every page stays. Records are pinned to the blocks, so reopening
// the level never pulls bytes from under a reader.
#include <cstdint>
#include <memory>
#include <vector>

#include "mapdata/kwa_level.h"

class KwaLevelInMemory final : public KwaLevel {
public:
    explicit KwaLevelInMemory(six::RefCntPtr<KwaLinkGeometrySource> adapter = {});
    ~KwaLevelInMemory() override;

    // Reads (last page + 1) pages of the graph file and, for a separated level, last page
    // pages + last offset bytes of the companion; a short read fails the open.
    bool Open(const KwaLevelParams& params) override;
    void Close() override;
    // No stores: nothing to bound.
    void SetCacheSize(uint32_t) override {}
    KwaRecordSpan NodeAt(uint32_t packedPosition) override;

    uint32_t GetGraphSize() const { return graphSize_; }
    uint32_t GetCompanionSize() const { return uint32_t(companionData_.size()); }

protected:
    bool HasCompanion() const override { return !companionData_.empty(); }
    bool StoredPosition(uint32_t packedPosition, float& x, float& y) override;
    bool StoredCoordRecord(uint32_t id, KwaCoordRecord& out) override;

private:
    bool ReadCompanionData(const std::wstring& path, const KwaLevelParams& params);

    std::shared_ptr<uint8_t[]> graphData_;
    uint32_t graphSize_ = 0;
    // Pages whose stored layout could not be expanded hold no records.
    std::vector<bool> damagedPages_;
    std::vector<uint8_t> companionData_;
};
