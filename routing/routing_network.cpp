/*
 * Answers the route search by calling the routing data set and wrapping the nodes and link
 * iterators it gets back in small handles. Both constructors set graph_, which serves node lookups
 * and level counts. data_ stays null over a graph held in memory, so operations that need the
 * whole data set test it before using it. A search gets a link from GetLink or GetUpperLink, lists
 * its neighbours with GetAdjacentLinks, and can pass an iterator's LinkRef back to GetLink to go
 * on. An empty pointer is the usual sign of failure, so results must be tested before use.
 */
#include "routing/routing_network.h"

#include <limits>
#include <new>

#include "mapdata/kwa_engine_links.h"
#include "routing/expansion_cache.h"

GeoPoint RoutingLink::GetPosition() const
{
    GeoPoint p{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    node_->GetPosition(p.x, p.y);
    return p;
}

namespace {

AdjacentLinkIteratorPtr Wrap(six::RefCntPtr<KwaLinkIterator> links)
{
    if (!links)
        return {};
    // A failed allocation yields a null handle here instead of an exception, so callers see the
    // same empty result as for a missing iterator.
    return AdjacentLinkIteratorPtr(new (std::nothrow) AdjacentLinkIterator(std::move(links)));
}

RoutingLinkPtr WrapLink(six::RefCntPtr<KwaNodeAccessor> node)
{
    if (!node)
        return {};
    return RoutingLinkPtr(new (std::nothrow) RoutingLink(std::move(node)));
}

} // namespace

AdjacentLinkIteratorPtr GetAdjacentLinks(const RoutingLink& link, uint32_t startSlot, uint32_t mode)
{
    return Wrap(KwaCreateSimpleLinkIterator(link.Node(), startSlot, mode));
}

AdjacentLinkIteratorPtr GetAdjacentLinks(const RoutingLink& link, KwaDirection direction, uint32_t entrySlot,
                                         uint32_t mode, KwaManoeuvreHistory* cursor)
{
    return Wrap(KwaCreateLinkIterator(link.Node(), direction, entrySlot, mode, cursor));
}

// The order of the members matters: data_ is declared before graph_, so it already holds the moved
// pointer when graph_ is read from it. The parameter itself is no longer usable by then.
RoutingNetwork::RoutingNetwork(six::RefCntPtr<KwaDataset> data)
    : data_(std::move(data)), graph_(data_.Get()), expansions_(std::make_shared<ExpansionCacheLender>())
{}

RoutingNetwork::RoutingNetwork(KwaNetwork& graph)
    : graph_(&graph), expansions_(std::make_shared<ExpansionCacheLender>())
{}

RoutingLinkPtr RoutingNetwork::GetLink(const LinkRef& ref) const
{
    if (ref.level >= GetLevelCount())
        return {};
    // Only a null node gives an empty result here; unlike GetUpperLink, this does not ask
    // IsValid(), so that test is left to the caller.
    return WrapLink(KwaGetNode(*graph_, ref));
}

RoutingLinkPtr RoutingNetwork::GetUpperLink(const RoutingLink& link) const
{
    // The top level has nothing above it: with 3 levels, a link of level 2 gives 2 + 1 >= 3 and
    // ends here.
    if (uint32_t(link.GetLinkRef().level) + 1 >= GetLevelCount())
        return {};
    six::RefCntPtr<KwaNodeAccessor> upper = KwaGetUpperNode(*graph_, link.NodePtr());
    if (!upper || !upper->IsValid())
        return {};
    return WrapLink(std::move(upper));
}

// A count becomes the number of the highest level, so 4 levels pass 3. Zero is kept at 0, as the
// unsigned subtraction would wrap around.
void RoutingNetwork::Configure(uint32_t levelCount, bool reuse)
{
    // the data set takes the top level of the calculation
    if (data_)
        data_->AdjustCaches(levelCount == 0 ? 0 : levelCount - 1, reuse);
}

bool RoutingNetwork::FindLink(LinkCandidate& candidate)
{
    return data_ && data_->LocateLink(candidate);
}

uint16_t RoutingNetwork::GetLevelCount() const
{
    return uint16_t(graph_->GetLevelCount());
}

uint32_t RoutingNetwork::GetLinkCount(uint16_t level) const
{
    if (level >= GetLevelCount())
        return 0;
    return graph_->GetLevelCrossings(level);
}

uint32_t RoutingNetwork::CompleteRoute(RouteItemList& route, RouteProgress* progress, uint32_t startPercent,
                                       bool shortRoute, bool reuse, bool attributes)
{
    if (!data_ || !data_->BuildRoute(route, progress, startPercent, shortRoute, reuse, attributes))
        return 0;
    return route.status;
}

std::shared_ptr<const uint8_t[]> RoutingNetwork::GetLinkSpeedByte(const AdjacentLinkIterator& link,
                                                                  uint32_t direction) const
{
    return data_ ? data_->GetTrafficAttribute(link.Links(), direction) : nullptr;
}

bool RoutingNetwork::IsSameRoad(uint32_t linkId, uint32_t otherLinkId) const
{
    if (linkId == otherLinkId)
        return true;
    // The relation is asked in both directions, so the order of the two ids does not affect the
    // answer.
    return data_ && (data_->IsMapLinkOf(linkId, otherLinkId) || data_->IsMapLinkOf(otherLinkId, linkId));
}

bool RoutingNetwork::GetFormatFlag() const
{
    return data_ && data_->IsAmericasOrAustralia();
}

bool RoutingNetwork::GetLinkRecord(uint32_t linkId, const GeoPoint& point, JunctionLink& out)
{
    return data_ && data_->GetLinkInfo(linkId, point, out);
}

bool RoutingNetwork::GetJunctionLinks(JunctionQuery& query, uint32_t mode)
{
    return data_ && data_->GetJunctionLinks(query, mode);
}

bool RoutingNetwork::AddLinkAvoidance(const LinkAvoidance& avoidance)
{
    return data_ && data_->AddTrafficEvent(avoidance);
}

bool RoutingNetwork::RemoveLinkAvoidance(const LinkAvoidance& avoidance)
{
    return data_ && data_->RemoveTrafficEvent(avoidance);
}

RoutingNetworkPtr OpenRoutingNetwork(const std::wstring& path, const six::IntfPtr<IRetrievalEngine>& engine)
{
    six::RefCntPtr<KwaDataset> data = OpenKwaDataset(path, engine);
    if (!data)
        return nullptr;
    return std::make_shared<RoutingNetwork>(std::move(data));
}

RoutingNode::Link RoutingNode::GetLink(uint32_t index) const
{
    Link link;
    if (index >= GetLinkCount())
        return link;
    // Mode 0 reads the link's own access bits, the same for every vehicle.
    six::RefCntPtr<KwaLinkIterator> at = KwaCreateSimpleLinkIterator(*node_, index, 0);
    // If this fails, the link keeps its default id 0xFFFFFFFF and oneWay 0. Since 0 is also an
    // access code, test the id before reading oneWay.
    if (at && at->IsValid()) {
        link.linkId = at->GetLinkId();
        link.oneWay = at->GetAccess();
    }
    return link;
}

GeoPoint RoutingNode::GetPosition() const
{
    GeoPoint p{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    node_->GetPosition(p.x, p.y);
    return p;
}

RoutingNodePtr RoutingNetwork::FindNode(const GeoPoint& point, uint32_t linkId, float tolerance)
{
    if (!data_)
        return {};
    LinkCandidate c;
    c.queryX = point.x;
    c.queryY = point.y;
    c.radius = tolerance;
    c.linkId = linkId;
    c.level = 0;
    if (!data_->LocateLink(c))
        return {};
    LinkRef ref;
    // The low 16 bits are the page and the high 16 bits the offset: 0x00050012 gives page 18 and
    // offset 5.
    ref.page = uint16_t(c.packedPosition);
    ref.offset = uint16_t(c.packedPosition >> 16);
    ref.level = 0;
    six::RefCntPtr<KwaNodeAccessor> node = data_->GetNode(ref);
    if (!node || !node->IsValid())
        return {};
    return std::make_shared<RoutingNode>(std::move(node));
}
