#pragma once
// The routing data set: the road graph of up to four levels that route calculation runs on,
// read from its routing description file (".rd") with the level files beside it, the tables
// that translate between graph links and the drawing map's links, route building from the
// route search's results, and the store of traffic events attached to graph links.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/geo.h"
#include "base/ref_cnt_ptr.h"
#include "base/sfs.h"
#include "mapdata/kwa_file.h"
#include "mapdata/kwa_graph.h"
#include "mapdata/kwa_level.h"
#include "mapdata/kwa_link_iterator.h"
#include "mapdata/kwa_node_accessor.h"
#include "mapdata/routing_types.h"
#include "mapdata/table_file.h"

// What the routing data set reads of the drawing map's links (the map retrieval engine's
// objects): geometry, the object's attribute word and its type code.
class KwaMapLinks {
public:
    virtual ~KwaMapLinks() = default;
    virtual bool IsOpen() = 0;
    // False when the map has no such link.
    virtual bool GetLinkGeometry(uint32_t mapLinkId, std::vector<GeoPoint>& points) = 0;
    virtual bool GetLinkAttributes(uint32_t mapLinkId, uint32_t& attributeWord, uint32_t& typeCode) = 0;
};

class KwaDataset;

// The levels' way to the drawing map.
class KwaRetrievalAdapter final : public KwaLinkGeometrySource {
public:
    KwaRetrievalAdapter(KwaDataset& dataset, std::shared_ptr<KwaMapLinks> engine);
    std::shared_ptr<KwaMapLinks> GetEngine() const { return engine_; }
    bool IsEngineOpen() const override { return engine_ && engine_->IsOpen(); }
    uint32_t FirstMapLink(uint32_t linkId) override;
    bool GetLinkGeometry(uint32_t mapLinkId, std::vector<GeoPoint>& points) override;
    // The data set is going away.
    void Detach() { dataset_ = nullptr; }

private:
    KwaDataset* dataset_;
    std::shared_ptr<KwaMapLinks> engine_;
};

// One link of a chain of an optimized link.
struct KwaChainEntry {
    uint32_t linkId = 0;
    uint32_t mapLinkId = 0;
    float x = kKwaNoCoordinate; // start of the map link in travel direction
    float y = kKwaNoCoordinate;
    uint32_t linkValue = 0xFFFFFFFFu;
    uint32_t pointValue = 0xFFFFFFFFu;
};

class KwaDataset final : public KwaNetwork {
public:
    static constexpr uint32_t kMaxLevels = 4;
    // Process-wide cache size limits, KB.
    static constexpr uint32_t kCacheMinKb = 1536;
    static constexpr uint32_t kCacheMaxKb = 4096;

    KwaDataset();
    ~KwaDataset() override;
    KwaDataset(const KwaDataset&) = delete;
    KwaDataset& operator=(const KwaDataset&) = delete;

    // path: device path of the ".rd" file (or ".map" archive). False with a component error.
    bool Open(const std::wstring& path, std::shared_ptr<KwaMapLinks> engine);

    KwaGraphLevel* GetGraphLevel(uint16_t level) override;
    KwaLevel* GetLevel(uint16_t level) const { return level < levelCount_ ? levels_[level].get() : nullptr; }

    six::RefCntPtr<KwaNodeAccessor> GetNode(const KwaNodeRef& ref);
    six::RefCntPtr<KwaNodeAccessor> GetUpperNode(six::RefCntPtr<KwaNodeAccessor> node);
    six::RefCntPtr<KwaLinkIterator> CreateLinkIterator(const KwaNodeAccessor& node, KwaDirection direction,
                                                       uint32_t entryLink, uint32_t vehicleMode,
                                                       KwaManoeuvreHistory* history)
    {
        return KwaCreateLinkIterator(node, direction, entryLink, vehicleMode, history);
    }
    six::RefCntPtr<KwaLinkIterator> CreateSimpleLinkIterator(const KwaNodeAccessor& node, uint32_t startLink,
                                                             uint32_t vehicleMode)
    {
        return KwaCreateSimpleLinkIterator(node, startLink, vehicleMode);
    }
    uint32_t AdjustCaches(uint32_t topLevel, bool flag);
    GeoRect GetLevelRect(uint16_t level) const;
    uint32_t GetLevelCount() const override { return levelCount_; }
    uint32_t GetLevelCrossings(uint16_t level) const override;
    bool HasStreetAttributes() const { return streetAttributes_; }
    six::RefCntPtr<KwaRetrievalAdapter> GetEngineAdapter() const { return engineAdapter_; }
    bool IsAmericasOrAustralia() const { return americasOrAustralia_; }
    bool HasC2kwa() const { return c2kwaFile_ != nullptr; }
    uint32_t GetO2sKind() const { return o2sKind_; }

    // Link translation and position lookup.
    bool LocateLink(LinkCandidate& candidate);
    uint32_t FirstMapLink(uint32_t linkId);
    bool IsMapLinkOf(uint32_t mapLinkId, uint32_t linkId);
    std::vector<uint32_t> GetOptimizedLinks(uint32_t mapLinkId);
    int32_t GetLevelOfLink(uint32_t linkId) const;
    bool IsOptimized(uint32_t linkId) const;
    std::vector<KwaChainEntry> GetChain(uint32_t linkId);
    // out: packed node position with the page in bits 16-31; -2 when no optimized link of
    // the level holds the map link.
    bool GetLinkNode(uint32_t mapLinkId, uint16_t level, int32_t& out);
    bool GetJunctionLinks(JunctionQuery& query, uint32_t vehicleMode);
    bool GetLinkInfo(uint32_t mapLinkId, const GeoPoint& position, JunctionLink& out);

    // Route building.
    bool BuildRoute(RouteItemList& route, RouteProgress* progress, uint32_t startPercent, bool shortRoute, bool reuse,
                    bool attributes);
    bool ExpandOptimizedLink(uint32_t linkId, KwaNodeRef& ref, RouteItemList& route);
    void SetRouteFlagReversal(RouteFlagReversal reversal) { reversal_ = reversal; }
    // A copy of the last built route.
    RouteItemList GetCurrentRoute() const
    {
        std::lock_guard<std::mutex> guard(trafficLock_);
        return currentRoute_;
    }

    // Traffic events.
    bool AddTrafficEvent(const TrafficEvent& event);
    bool RemoveTrafficEvent(const TrafficEvent& event);
    // The slowest record on the link for the kind; empty when none.
    std::shared_ptr<const uint8_t[]> GetTrafficAttribute(const KwaLinkIterator& link, uint32_t kind);
    size_t GetTrafficEntryCount(uint16_t level) const;
    // Without a link id: the nearest level 0 node within 4500 m with an open link; with
    // one: whether that link near the second position is open.
    bool IsPassable(PassableQuery& query);
    // An accessor walking the nodes of the level inside the rectangle; empty without the level.
    six::RefCntPtr<KwaNodeAccessor> GetNodesInArea(const GeoRect& rect, uint16_t level);

    // Process-wide cache size, KB.
    static uint32_t GetCacheSizeKb();
    // Memory available in KB times percent / 100, limited to kCacheMinKb..kCacheMaxKb.
    static uint32_t ComputeCacheSizeKb(uint32_t percent);

private:
    struct TrafficEntry {
        uint32_t kind;
        std::shared_ptr<const uint8_t[]> record;
    };
    using TrafficRecord = std::shared_ptr<const uint8_t[]>;
    // Entries of one page by (offset << 6 | link index); equal keys keep their filing order.
    using TrafficPage = std::multimap<uint32_t, TrafficEntry>;
    struct TrafficLevel {
        std::vector<std::unique_ptr<TrafficPage>> pages;
        size_t count = 0;
    };
    struct TrafficFiling {
        uint16_t level;
        uint16_t page;
        uint32_t key;
        uint32_t kind;
        const uint8_t* record;
    };
    struct PlaceState {
        uint32_t remembered[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
        six::RefCntPtr<KwaNodeAccessor> current;
    };

    void CloseLevels();
    bool OpenTable(TableFile& table, const std::wstring& value, const std::wstring& folder, bool archives);
    bool ReadC2kwa(uint32_t mapLinkId, uint32_t words[2]);
    bool LocateNode(uint32_t linkId, const GeoPoint& position, uint16_t level, six::RefCntPtr<KwaNodeAccessor>& node);
    // The node of the junction: the known position, else found near the point holding the link.
    six::RefCntPtr<KwaNodeAccessor> JunctionNode(uint16_t level, uint32_t packedPosition, const GeoPoint& point,
                                                 uint32_t linkId);
    static bool FindLink(const KwaNodeAccessor& node, uint32_t linkId, KwaLinkIterator& out);
    KwaNodeRef StepAlong(const KwaNodeRef& ref, uint32_t linkId);
    uint32_t LinkLength(const KwaNodeAccessor& node, uint32_t linkId);
    void FillAttributes(RouteItem& item);

    // Traffic store; the caller holds trafficLock_.
    bool Attach(uint32_t linkId, six::RefCntPtr<KwaNodeAccessor>& node, const TrafficRecord& record, uint32_t kind,
                bool add, std::vector<TrafficFiling>* journal);
    void File(const KwaLinkIterator& link, uint16_t level, const TrafficRecord& record, uint32_t kind,
              std::vector<TrafficFiling>* journal);
    void Unfile(const KwaLinkIterator& link, uint16_t level, const uint8_t* record);
    TrafficRecord Slowest(const KwaLinkIterator& link, uint32_t kind) const;
    bool NodeIsOpen(const KwaNodeAccessor& node) const;
    bool RemoveEntry(uint16_t level, uint16_t page, uint32_t key, const uint8_t* record, const uint32_t* kind);
    bool PlaceItem(const TrafficLocationItem& item, uint16_t level, const TrafficEvent& event, bool add,
                   PlaceState& state, std::vector<TrafficFiling>* journal);
    bool WalkEvent(const TrafficEvent& event, bool add, std::vector<TrafficFiling>* journal);

    TableFile s2oTable_;
    uint32_t o2sKind_ = 3;
    TableFile o2sTable_;
    std::array<TrafficLevel, 3> traffic_;
    mutable std::mutex trafficLock_; // guards traffic_, the three routes' changes and savedRoute_
    uint16_t levelCount_ = 0;
    std::array<std::unique_ptr<KwaLevel>, 8> levels_;
    std::array<uint32_t, kMaxLevels> crossings_ = {};
    bool streetAttributes_ = false;
    six::RefCntPtr<KwaRetrievalAdapter> engineAdapter_;
    std::shared_ptr<KwaMapLinks> engine_;
    RouteItemList currentRoute_;
    RouteItemList previousRoute_;
    RouteItemList savedRoute_;
    std::unique_ptr<KwaFile> c2kwaFile_;
    std::mutex c2kwaLock_; // LocateLink runs on several threads; the file has one position
    SfsArchiveSet archives_;
    bool americasOrAustralia_ = false;
    RouteFlagReversal reversal_ = nullptr;
};

// Null when the path is not a routing description (".rd"/".RD") or map archive (".map"), or
// when it does not open.
six::RefCntPtr<KwaDataset> OpenKwaDataset(const std::wstring& path, std::shared_ptr<KwaMapLinks> engine);
