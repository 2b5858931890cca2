#pragma once
// A road level of the routing data set read page by page: the graph file in one paged
// store, for a separated level the ".sep" companion file with the node positions in a
// second one, and the level's index. The in-memory kind (KwaLevelInMemory) derives from it.
//
// Every reader holds its record through a pin (KwaRecordSpan), so a page that the store
// recycles never changes under a record in use, on this thread or another. The level's lock
// guards every lookup in both stores; records are then read without it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/geo.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/kwa_graph.h"
#include "mapdata/kwa_level_index.h"
#include "mapdata/kwa_link_geometry_source.h"
#include "mapdata/kwa_node_record.h"
#include "mapdata/paged_file.h"
#include "platform/sync.h"

// Link filters of the area cursor and FindNearestNode; any other value is a link id.
constexpr uint32_t kKwaSelectByRect = 0xFFFFFFFFu; // nodes in the query rectangle
constexpr uint32_t kKwaSelectAll = 0xFFFFFFFEu;    // every node of each cell's first pages

// The largest finite floats: the node has no position.
constexpr float kKwaNoCoordinate = 3.40282347e38f;
// The position could not be decided from the map's geometry.
constexpr float kKwaUndeterminedCoordinate = -1.0f;

// What the routing description gives a level to open with.
struct KwaLevelParams {
    std::wstring graphPath;
    std::wstring indexPath;
    uint32_t crossings = 0;
    uint32_t endPosition = 0; // packed: last page, last offset
    GeoRect rect;
    uint32_t pageSize = 0;
    uint32_t mode = 0;
    bool reserved = false; // set: the index is not read
    bool separated = false;
    bool throughArchives = false;
    bool streetAttributes = false;
    bool expandPages = false; // pages are stored in the compact layout
    bool skipIndex = false;
    bool reducedSmallPages = false;
};

class KwaLevel : public KwaGraphLevel {
public:
    explicit KwaLevel(six::RefCntPtr<KwaLinkGeometrySource> adapter = {});
    ~KwaLevel() override;
    KwaLevel(const KwaLevel&) = delete;
    KwaLevel& operator=(const KwaLevel&) = delete;

    // No stores, flags cleared, optimization start -1; takes the adapter reference.
    void Reset(six::RefCntPtr<KwaLinkGeometrySource> adapter);
    // Closes first, so a level can be reopened. False when the graph file does not open, its
    // page size cannot hold records, or a separated level has neither its companion file nor
    // an open retrieval engine. An index that does not open leaves the level without one.
    virtual bool Open(const KwaLevelParams& params);
    virtual void Close();
    // Kilobytes for the page stores: two thirds to the graph pages when a companion store
    // exists, the rest to the companion; at least one page each.
    virtual void SetCacheSize(uint32_t kilobytes);

    KwaRecordSpan NodeAt(uint32_t packedPosition) override;
    uint32_t GetEndPosition() const override { return endPosition_; }
    uint32_t GetOptimizationStart() const override { return optimizationStart_; }
    bool HasStreetAttributes() const override { return streetAttributes_; }
    // Separated levels with stored positions only: the 12-byte record of the node's id.
    bool NodeCoordRecord(const uint8_t* record, KwaCoordRecord& out) override;
    // Word 2 of the coordinate record, -1 without one.
    uint32_t NodeCoordWord(const uint8_t* record);
    // Stored position of a separated level, else derived from the map's link geometry;
    // kKwaNoCoordinate without engine or geometry, kKwaUndeterminedCoordinate when the
    // geometry does not decide.
    void NodePosition(const uint8_t* record, uint32_t packedPosition, float& x, float& y) override;

    // The record that follows the one at position (the next of its page, or the first of the
    // next page); the position is moved to it. Empty at or behind the end position.
    KwaRecordSpan NextRecord(uint32_t& position);
    // The record at a position before the end position, parsed and pinned; none otherwise.
    KwaNodeRecord LoadRecord(uint32_t position);
    // Nearest node within radius metres of point (kKwaSelectByRect: any node; kKwaSelectAll:
    // any node of the square, no distance limit; else nodes with that link id). Its packed
    // position, or kKwaNoPosition; when found the point is moved to the node's position.
    uint32_t FindNearestNode(GeoPoint& point, int32_t radius, uint32_t linkFilter);

    void SetOptimizationStart(uint32_t start) { optimizationStart_ = start; }
    const GeoRect& GetRect() const { return rect_; }
    // nullptr when the level has no index.
    const KwaLevelIndex* GetIndex() const { return index_.get(); }
    uint32_t GetPageSize() const { return pageSize_; }
    uint32_t GetCrossings() const { return crossings_; }
    const std::wstring& GetGraphPath() const { return graphPath_; }
    const std::wstring& GetIndexPath() const { return indexPath_; }
    bool IsSeparated() const { return separated_; }
    bool PositionsFromEngine() const { return positionsFromEngine_; }
    bool IsOpened() const { return opened_; }
    bool HasReducedSmallPages() const { return reducedSmallPages_; }
    const six::RefCntPtr<KwaLinkGeometrySource>& GetAdapter() const { return adapter_; }
    // The paged kind's stores; nullptr when closed, and always for the in-memory kind.
    const CPagedFile* GetPageStore() const { return pages_.get(); }
    const CPagedFile* GetCompanionStore() const { return companion_.get(); }

protected:
    // Stores the parameters shared by both kinds and drops the old index. False (with a
    // damaged-data error) when the page size cannot hold records.
    bool TakeParams(const KwaLevelParams& params);
    // A separated level without its companion file opens when the engine is open.
    bool CompanionMissing();
    void LoadIndex(const KwaLevelParams& params);
    static std::wstring CompanionPath(const std::wstring& graphPath);

    virtual bool HasCompanion() const { return companion_ != nullptr; }
    // The 8 bytes of the companion data at the node's place; false outside the data.
    virtual bool StoredPosition(uint32_t packedPosition, float& x, float& y);
    // The 12 bytes of the companion data at (id / q) pages + (id mod q) × 12, q records a page.
    virtual bool StoredCoordRecord(uint32_t id, KwaCoordRecord& out);

    mutable plat::CriticalSection lock_;
    std::unique_ptr<CPagedFile> pages_;
    std::unique_ptr<CPagedFile> companion_;
    GeoRect rect_;
    uint32_t endPosition_ = 0xFFFFFFFFu;
    std::wstring graphPath_;
    std::wstring indexPath_;
    uint32_t crossings_ = 0;
    std::unique_ptr<KwaLevelIndex> index_;
    uint32_t pageSize_ = 0;
    bool separated_ = false;
    bool positionsFromEngine_ = false;
    bool opened_ = false;
    uint32_t optimizationStart_ = 0xFFFFFFFFu;
    bool streetAttributes_ = false;
    bool reducedSmallPages_ = false;
    six::RefCntPtr<KwaLinkGeometrySource> adapter_;

private:
    void PositionFromGeometry(uint32_t packedPosition, float& x, float& y);
    bool LinkGeometry(uint32_t linkId, std::vector<GeoPoint>& points);
    bool ReadCompanion(uint32_t page, uint32_t offset, uint32_t count, uint8_t* out);
};

// Page sizes a level accepts: room for a record, and offsets of 16 bits.
constexpr bool KwaValidPageSize(uint32_t pageSize)
{
    return pageSize >= 16 && pageSize <= 65536;
}
