#pragma once
// The route search's view of the routing data set. The search speaks of links, link
// references and adjacent links where the data set speaks of node records, node references
// and link iterators; these classes are thin handles that translate the names and nothing
// else, so the search always reads the real data:
//
//   search                              routing data set
//   RoutingNetwork                      KwaDataset (KwaNetwork: also a graph held in memory)
//   OpenRoutingNetwork                  OpenKwaDataset (retrieval engine form)
//   GetLink / GetUpperLink              GetNode / GetUpperNode
//   Configure                           AdjustCaches
//   FindLink                            LocateLink (LinkCandidate)
//   GetLevelCount                       GetLevelCount
//   GetLinkCount (level)                GetLevelCrossings: the level's node record count
//   CompleteRoute                       BuildRoute (RouteLinkItem = RouteItem, RouteItemList)
//   GetLinkSpeedByte                    GetTrafficAttribute
//   AddLinkAvoidance/RemoveLinkAvoidance  AddTrafficEvent/RemoveTrafficEvent (TrafficEvent)
//   IsSameRoad                          IsMapLinkOf
//   GetFormatFlag                       IsAmericasOrAustralia
//   GetLinkRecord                       GetLinkInfo (JunctionLink)
//   GetJunctionLinks                    GetJunctionLinks (JunctionQuery, JunctionLink)
//   VehicleCodeForMode                  KwaVehicleClassForMode
//   LinkRef                             KwaNodeRef: element number = page, index in element =
//                                       offset, word = link index, level
//   RoutingLink                         KwaNodeAccessor
//     SetLinkRef / GetLinkRef           MoveTo / GetRef
//     GetLinkIndex                      GetId (24-bit node id)
//     IsTurnRestricted                  IsTurnBanned
//     GetManoeuvres / HasRestrictions   GetExtension / HasExtension (header bit 31)
//     IsLevelChangeBarrier              HasTurnBans (header bit 29)
//     GetKind                           the header's link count (bits 24 to 27)
//   GetAdjacentLinks                    CreateSimpleLinkIterator / CreateLinkIterator
//   AdjacentLinkIterator                KwaLinkIterator
//     GetClass / GetDirectionCode       GetClassFlags / GetAccess
//     GetAttributes / GetLinkRef        GetRouteFlags / GetTargetRef
//     GetEntrySlot / GetLinkIndex       GetReverseIndex / GetTargetId
//     IsOutsideLevel                    IsOptimized
//     RestartFiltered / Restart         ResetFiltered / ResetSimple
//     GetTurnCode / GetJunctionFlag     GetStartAccess / MayDependOnHistory
//   NodeTableCursor                     KwaManoeuvreHistory
//   FindNode (map matcher)              LocateLink on level 0, GetNode
//   RoutingNode link count / link       KwaNodeAccessor GetLinkCount / a simple KwaLinkIterator
//                                       (GetLinkId, GetAccess for mode 0: 3 = arriving only)
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/geo.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/kwa_dataset.h"
#include "mapdata/kwa_link_iterator.h"
#include "mapdata/kwa_node_accessor.h"
#include "mapdata/retrieval_engine.h"
#include "mapdata/routing_types.h"

using LinkRef = KwaNodeRef;
using RouteLinkItem = RouteItem;
using LinkAvoidance = TrafficEvent;
using ItemKey = JunctionLink;

// The search's equality: element number and index in element; level and word do not count.
inline bool SameLink(const LinkRef& a, const LinkRef& b)
{
    return a.page == b.page && a.offset == b.offset;
}
// The search's order: element number, index, level, then word, each unsigned.
struct LinkRefLess {
    bool operator()(const LinkRef& a, const LinkRef& b) const
    {
        if (a.page != b.page)
            return a.page < b.page;
        if (a.offset != b.offset)
            return a.offset < b.offset;
        if (a.level != b.level)
            return a.level < b.level;
        return uint32_t(a.linkIndex) < uint32_t(b.linkIndex);
    }
};

constexpr uint32_t VehicleCodeForMode(uint32_t mode)
{
    return KwaVehicleClassForMode(mode);
}

class RoutingLink {
public:
    explicit RoutingLink(six::RefCntPtr<KwaNodeAccessor> node) : node_(std::move(node)) {}

    bool IsLevelChangeBarrier() const { return node_->HasTurnBans(); }
    // Largest floats without a record.
    GeoPoint GetPosition() const;
    bool SetLinkRef(const LinkRef& ref) { return node_->MoveTo(ref); }
    LinkRef GetLinkRef() const { return node_->GetRef(); }
    int32_t GetLinkIndex() const { return node_->GetId(); }
    bool IsTurnRestricted(uint32_t entrySlot, uint32_t exitSlot) const
    {
        return node_->IsTurnBanned(entrySlot, exitSlot);
    }
    std::optional<KwaNodeExtension> GetManoeuvres() const { return node_->GetExtension(); }
    uint32_t GetKind() const { return node_->GetLinkCount(); }
    bool HasRestrictions() const { return node_->HasExtension(); }
    bool IsValid() const { return node_->IsValid(); }

    KwaNodeAccessor& Node() const { return *node_; }
    const six::RefCntPtr<KwaNodeAccessor>& NodePtr() const { return node_; }

private:
    six::RefCntPtr<KwaNodeAccessor> node_;
};

using RoutingLinkPtr = six::RefCntPtr<RoutingLink>;

class AdjacentLinkIterator {
public:
    explicit AdjacentLinkIterator(six::RefCntPtr<KwaLinkIterator> links) : links_(std::move(links)) {}

    uint32_t GetLength() const { return links_->GetLength(); }
    uint32_t GetClass() const { return links_->GetClassFlags(); }
    uint32_t GetLinkId() const { return links_->GetLinkId(); }
    uint32_t GetDirectionCode() const { return links_->GetAccess(); }
    uint32_t GetAttributes() const { return links_->GetRouteFlags(); }
    void Next() { links_->Next(); }
    LinkRef GetLinkRef() const { return links_->GetTargetRef(); }
    bool IsValid() const { return links_->IsValid(); }
    uint32_t GetEntrySlot() const { return links_->GetReverseIndex(); }
    int32_t GetLinkIndex() const { return links_->GetTargetId(); }
    bool IsOutsideLevel() const { return links_->IsOptimized(); }
    void RestartFiltered(const RoutingLink& link, KwaDirection direction, uint32_t entrySlot, uint32_t mode,
                         KwaManoeuvreHistory* cursor)
    {
        links_->ResetFiltered(link.Node(), direction, entrySlot, mode, cursor);
    }
    void Restart(const RoutingLink& link, uint32_t slot, uint32_t mode)
    {
        links_->ResetSimple(link.Node(), slot, mode);
    }
    uint32_t GetTurnCode() const { return links_->GetStartAccess(); }
    bool GetJunctionFlag() const { return links_->MayDependOnHistory(); }

    const KwaLinkIterator& Links() const { return *links_; }

private:
    six::RefCntPtr<KwaLinkIterator> links_;
};

using AdjacentLinkIteratorPtr = six::RefCntPtr<AdjacentLinkIterator>;

// Every link listed at the link's end junction from the slot on; empty when out of memory.
AdjacentLinkIteratorPtr GetAdjacentLinks(const RoutingLink& link, uint32_t startSlot, uint32_t mode);
// The links that may follow the link entered at the slot; restrictions over several links
// look back along the search through the cursor (may be null).
AdjacentLinkIteratorPtr GetAdjacentLinks(const RoutingLink& link, KwaDirection direction, uint32_t entrySlot,
                                         uint32_t mode, KwaManoeuvreHistory* cursor);

// A junction of level 0 as the map matcher walks it: its links with their numbers and the
// one-way value seen from the junction.
class RoutingNode {
public:
    // The data's access code of a link that may only be arrived at here.
    static constexpr uint32_t kNotEnterable = 3;
    struct Link {
        uint32_t linkId = 0xFFFFFFFFu;
        uint32_t oneWay = 0; // access code 0 to 3 for every vehicle
    };

    explicit RoutingNode(six::RefCntPtr<KwaNodeAccessor> node) : node_(std::move(node)) {}
    uint32_t GetLinkCount() const { return node_->GetLinkCount(); }
    // An empty link (id -1) for an index not below the count.
    Link GetLink(uint32_t index) const;
    GeoPoint GetPosition() const;

private:
    six::RefCntPtr<KwaNodeAccessor> node_;
};

using RoutingNodePtr = std::shared_ptr<RoutingNode>;

class ExpansionCacheLender;

class RoutingNetwork {
public:
    // Over an opened routing data set.
    explicit RoutingNetwork(six::RefCntPtr<KwaDataset> data);
    // Over a graph held in memory (hand-made graphs, which must outlive the network): the
    // operations that need the whole data set (position lookup, route completion, avoidances,
    // junctions, road identity of optimized links) answer empty or false.
    explicit RoutingNetwork(KwaNetwork& graph);

    RoutingLinkPtr GetLink(const LinkRef& ref) const;
    RoutingLinkPtr GetUpperLink(const RoutingLink& link) const;
    void Configure(uint32_t levelCount, bool reuse);
    bool FindLink(LinkCandidate& candidate);
    uint16_t GetLevelCount() const;
    uint32_t GetLinkCount(uint16_t level) const;
    // The route's status word, 0 when it could not be completed.
    uint32_t CompleteRoute(RouteItemList& route, RouteProgress* progress, uint32_t startPercent, bool shortRoute,
                           bool reuse, bool attributes);
    // direction 1 or 2; null when the link has none.
    std::shared_ptr<const uint8_t[]> GetLinkSpeedByte(const AdjacentLinkIterator& link, uint32_t direction) const;
    bool IsSameRoad(uint32_t linkId, uint32_t otherLinkId) const;
    bool GetFormatFlag() const;
    bool GetLinkRecord(uint32_t linkId, const GeoPoint& point, JunctionLink& out);
    bool GetJunctionLinks(JunctionQuery& query, uint32_t mode);
    bool AddLinkAvoidance(const LinkAvoidance& avoidance);
    bool RemoveLinkAvoidance(const LinkAvoidance& avoidance);
    // The level 0 junction at the point that holds the link: within tolerance metres of the
    // point, or the end of the link nearest to it where the data translates map links by
    // table. Empty when there is none (or over a graph held in memory).
    RoutingNodePtr FindNode(const GeoPoint& point, uint32_t linkId, float tolerance);

    KwaDataset* GetData() const { return data_.Get(); }
    // What route searches decoded of this network, kept for the next one.
    ExpansionCacheLender& GetExpansionCaches() const { return *expansions_; }

private:
    six::RefCntPtr<KwaDataset> data_;
    KwaNetwork* graph_;
    std::shared_ptr<ExpansionCacheLender> expansions_;
};

using RoutingNetworkPtr = std::shared_ptr<RoutingNetwork>;

// Null when the path is not a routing description (".rd"/".RD") or map (".map") or does not open.
RoutingNetworkPtr OpenRoutingNetwork(const std::wstring& path, const six::IntfPtr<IRetrievalEngine>& engine);
