/*
 * Walks a cursor over the items of a calculated route and works out each item's attribute word and
 * directed shape on demand. Cursors made from one another share a single route under its lock,
 * while each keeps its own position, junction query and side-link shapes. A move of the cursor
 * goes through LoadCurrent, which completes the item and resets the junction state; side links are
 * looked up only when asked for. GetShape then answers from what those two steps stored, so it
 * finds items up to the cursor and side links already listed.
 */
#include "routing/route_sequence.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "mapdata/map_object.h"
#include "routing/link_length.h"

namespace {

// Handed out by reference when the cursor stands on no item, so it has to outlive the call. Link
// id 0 is the value ObjectOf and FillShape treat as no link.
const RouteItem kEmptyItem = [] {
    RouteItem item;
    item.linkId = 0;
    return item;
}();

constexpr uint32_t kNoLink = 0xFFFFFFFFu;

uint32_t Bit(uint32_t value, uint32_t n)
{
    return (value >> n) & 1u;
}

bool SamePoint(const GeoPoint& a, const GeoPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

GeoPoint PositionOf(const RouteItem& item)
{
    return GeoPoint{item.x, item.y};
}

// value1 and value2 carry the bit patterns of the coordinates, so the bytes are copied; a numeric
// conversion would give different values.
GeoPoint DestinationOf(const RouteVector& route)
{
    GeoPoint d;
    std::memcpy(&d.x, &route.value1, sizeof d.x);
    std::memcpy(&d.y, &route.value2, sizeof d.y);
    return d;
}

// The end vertex of the nearest segment, at least 1.
size_t SegmentEnd(const GeoPoint& point, const std::vector<GeoPoint>& shape)
{
    return std::max<size_t>(NearestSegmentIndex(point, shape), 1);
}

// Repeated vertices are dropped.
void CopyShape(const std::vector<GeoPoint>& from, std::vector<GeoPoint>& out)
{
    GeoPoint last{-1.0f, -1.0f};
    for (const GeoPoint& p : from)
        if (!SamePoint(p, last))
            out.push_back(last = p);
}

} // namespace

// Measures from the foot of the point on its nearest segment, not from the point itself. With
// segments of 100 and 50 and a foot 30 along the first, the result is 70 + 50 = 120.
double RemainingShapeLength(const GeoPoint& point, const std::vector<GeoPoint>& shape)
{
    if (shape.size() < 2)
        return 0;
    const size_t i = SegmentEnd(point, shape);
    GeoPoint q;
    ClosestPointOnSegment(point, q, shape[i - 1], shape[i]);
    double total = GeoDistance(q.x, q.y, shape[i].x, shape[i].y);
    for (size_t k = i + 1; k < shape.size(); ++k)
        total += GeoDistance(shape[k - 1].x, shape[k - 1].y, shape[k].x, shape[k].y);
    return total;
}

// Shapes of fewer than two vertices have no segment to cut at and stay as they are.
void CutShapeBefore(const GeoPoint& point, std::vector<GeoPoint>& shape)
{
    if (shape.size() < 2)
        return;
    const size_t i = SegmentEnd(point, shape);
    // Vertex i - 1 is kept as the slot the point overwrites. With four vertices and i = 2, only
    // vertex 0 is erased and the shape becomes point, vertex 2, vertex 3.
    shape.erase(shape.begin(), shape.begin() + std::ptrdiff_t(i - 1));
    shape[0] = point;
}

void CutShapeAfter(const GeoPoint& point, std::vector<GeoPoint>& shape)
{
    if (shape.size() < 2)
        return;
    const size_t i = SegmentEnd(point, shape);
    shape.resize(i + 1);
    shape[i] = point;
}

// Bits 0-10 and 28-29 come from the item, the rest from the map word. Flags 0x28 set bits 0 and 2;
// street attributes 0x46 set bit 5 (from bit 2), bit 10 (from bit 1) and bit 28 (from bit 6), so
// over a map word of 0 the result is 0x10000425.
uint32_t ItemAttributeWord(uint32_t mapWord, const RouteItem& item)
{
    const uint32_t f = item.flags, s = item.streetAttributes;
    uint32_t word = mapWord & ~(0x7FFu | 3u << 28);
    word |= Bit(f, 3) << 0;
    // Flag bit 4 counts only while the low five bits of the road class are below 24.
    word |= (Bit(f, 4) & ((item.roadClass & 0x1Fu) < 24 ? 1u : 0u)) << 1;
    word |= Bit(f, 5) << 2 | Bit(f, 6) << 3 | Bit(f, 7) << 4;
    word |= ((s >> 2) & 0xFu) << 5;
    word |= (s & 3u) << 9;
    word |= Bit(s, 6) << 28 | Bit(s, 7) << 29;
    return word;
}

uint32_t MergeJunctionAttributes(uint32_t mapWord, uint32_t listed)
{
    constexpr uint32_t kMask = 0x1D7u | 3u << 28; // bits 0-2, 4, 6-8, 28, 29
    return (mapWord & ~kMask) | (listed & kMask);
}

RouteItemSequence::RouteItemSequence(RouteSearchEnginePtr engine, six::IntfPtr<IRetrievalEngine> retrieval,
                                     uint32_t transportMode, bool sameLinkStart)
    : engine_(std::move(engine)), retrieval_(std::move(retrieval)), transportMode_(transportMode)
{
    shared_ = std::make_shared<SharedRoute>();
    if (engine_)
        shared_->route = engine_->GetRoute(0xFFFFFFFFu, 1, 0);
    // Has to come before LoadCurrent, which fills an item's geometry only while it is empty: the
    // shape depends on the start position and on which item is first, and the adjustment changes
    // both.
    if (sameLinkStart)
        AdjustSameLinkStart();
    LoadCurrent(true);
}

RouteItemSequence::RouteItemSequence(RouteSearchEnginePtr engine, six::IntfPtr<IRetrievalEngine> retrieval,
                                     std::shared_ptr<SharedRoute> route, uint32_t transportMode)
    : engine_(std::move(engine)), retrieval_(std::move(retrieval)), shared_(std::move(route)),
      transportMode_(transportMode)
{
    LoadCurrent(true);
}

// Shares the route but copies the cursor state, including side links already computed. A member
// added to the class must be listed here too, or clones get its default value.
RouteItemSequence::RouteItemSequence(const RouteItemSequence& other)
    : IRouteItemSequence(other), engine_(other.engine_), retrieval_(other.retrieval_), shared_(other.shared_),
      index_(other.index_), query_(other.query_), previousLinkId_(other.previousLinkId_), junction_(other.junction_),
      allowedShapes_(other.allowedShapes_), otherShapes_(other.otherShapes_), transportMode_(other.transportMode_),
      adjusted_(other.adjusted_)
{}

bool RouteItemSequence::IsValid()
{
    return engine_ && shared_ && index_ >= 0 && size_t(index_) < shared_->route.items.size();
}

int32_t RouteItemSequence::GetCount()
{
    return shared_ ? int32_t(shared_->route.items.size()) : 0;
}

bool RouteItemSequence::Next()
{
    ++index_;
    return LoadCurrent(true);
}

// The index is not clamped: Prev on item 0 leaves it at -1, where the sequence is invalid, and the
// following Next stands on item 0 again.
bool RouteItemSequence::Prev()
{
    --index_;
    return LoadCurrent(false);
}

const RouteItem& RouteItemSequence::Current()
{
    return IsValid() ? shared_->route.items[size_t(index_)] : kEmptyItem;
}

const RouteItem& RouteItemSequence::PeekNext()
{
    if (engine_ && shared_ && index_ + 1 >= 0 && size_t(index_ + 1) < shared_->route.items.size())
        return shared_->route.items[size_t(index_ + 1)];
    return kEmptyItem;
}

MapObjectPtr RouteItemSequence::ObjectOf(uint32_t linkId) const
{
    MapObjectPtr object;
    if (retrieval_ && linkId != kNoLink && linkId != 0)
        retrieval_->GetObject(object, int32_t(linkId));
    return object;
}

bool RouteItemSequence::LoadCurrent(bool /*forward*/)
{
    // The side links belong to the item the cursor has left, so the next GetJunctionLinks must
    // compute them afresh.
    junction_ = false;
    if (!IsValid())
        return false;
    std::vector<RouteItem>& items = shared_->route.items;
    RouteItem& item = items[size_t(index_)];
    query_.x = item.x;
    query_.y = item.y;
    query_.packedPosition = item.node.page == 0xFFFF ? 0xFFFFFFFFu : item.node.Packed();
    query_.level = item.node.level;
    previousLinkId_ = index_ > 0 ? items[size_t(index_ - 1)].linkId : 0;
    query_.entryLinkId = previousLinkId_;
    query_.otherLinkId = item.linkId;
    {
        std::lock_guard<std::mutex> guard(shared_->lock);
        // Empty geometry marks an item as not completed. An item without map points stays empty
        // and is tried again at each visit; the word is built from the map word each time, so
        // repeating this does not reverse it twice.
        if (item.geometry.empty()) {
            const MapObjectPtr object = ObjectOf(item.linkId);
            uint32_t word = ItemAttributeWord(object ? object->GetAttributeWord() : 0, item);
            std::vector<GeoPoint> shape;
            FillShape(item.linkId, PositionOf(item), word, shape, object);
            item.routeFlags = word;
            item.geometry = std::move(shape);
        }
    }
    allowedShapes_.clear();
    otherShapes_.clear();
    query_.allowed.clear();
    query_.others.clear();
    return true;
}

// Turns the link's points into the direction of travel and cuts them at the route's ends. The word
// must be complete on entry, because it is reversed together with the shape.
void RouteItemSequence::FillShape(uint32_t linkId, const GeoPoint& position, uint32_t& word,
                                  std::vector<GeoPoint>& shape, const MapObjectPtr& object) const
{
    shape.clear();
    if (!object || linkId == 0)
        return;
    std::vector<GeoPoint> points;
    object->GetPoints(points);
    if (points.empty())
        return;
    shape = std::move(points);
    const std::vector<RouteItem>& items = shared_->route.items;
    const RouteItem& first = items.front();
    const GeoPoint destination = DestinationOf(shared_->route);
    // The link id alone does not identify the first item: after AdjustSameLinkStart the first two
    // items lie on the same link and differ only in position.
    const bool isFirst = linkId == first.linkId && SamePoint(position, PositionOf(first));
    const auto reverse = [&] {
        std::reverse(shape.begin(), shape.end());
        word = ReverseAttributeWord(word);
    };
    if (!isFirst) {
        const GeoPoint& a = shape.front();
        const GeoPoint& b = shape.back();
        if (FlatDistance(position, b.x, b.y) < FlatDistance(position, a.x, a.y))
            reverse();
        if (linkId == items.back().linkId)
            CutShapeAfter(destination, shape);
    } else if (items.size() == 1) {
        // With a single item there is no next item to give the direction, so the start must have
        // more of the shape left ahead of it than the destination has.
        if (RemainingShapeLength(position, shape) < RemainingShapeLength(destination, shape))
            reverse();
        CutShapeBefore(position, shape);
        CutShapeAfter(destination, shape);
    } else {
        const GeoPoint p = PositionOf(items[1]);
        const GeoPoint& a = shape.front();
        const GeoPoint& b = shape.back();
        // The first item may start in the middle of its link, so the direction comes from the
        // second item: the shape has to end at the vertex nearer to it.
        if (FlatDistance(p, a.x, a.y) < FlatDistance(p, b.x, b.y))
            reverse();
        CutShapeBefore(position, shape);
    }
}

// Needs a valid cursor, since it uses the engine and the query LoadCurrent filled. A failed lookup
// leaves both lists empty and still counts as computed, so it is not repeated until the cursor
// moves.
void RouteItemSequence::ComputeJunctionLinks()
{
    query_.allowed.clear();
    query_.others.clear();
    allowedShapes_.clear();
    otherShapes_.clear();
    std::shared_ptr<RoutingNetwork> network = engine_->GetNetwork();
    if (network && !network->GetJunctionLinks(query_, transportMode_)) {
        query_.allowed.clear();
        query_.others.clear();
    }
    const auto complete = [&](std::vector<JunctionLink>& links, std::vector<std::vector<GeoPoint>>& shapes) {
        for (JunctionLink& link : links) {
            const MapObjectPtr object = ObjectOf(link.linkId);
            uint32_t word = MergeJunctionAttributes(object ? object->GetAttributeWord() : 0, link.routeFlags);
            std::vector<GeoPoint> shape;
            FillShape(link.linkId, GeoPoint{link.x, link.y}, word, shape, object);
            link.routeFlags = word;
            // Pushed even when empty, so that shape i always belongs to link i, as GetShape relies
            // on.
            shapes.push_back(std::move(shape));
        }
    };
    complete(query_.allowed, allowedShapes_);
    complete(query_.others, otherShapes_);
    junction_ = true;
}

void RouteItemSequence::GetJunctionLinks(std::vector<JunctionLink>& allowed, std::vector<JunctionLink>& others)
{
    allowed.clear();
    others.clear();
    // The first item has no link before it and therefore no side links.
    if (!IsValid() || previousLinkId_ == 0)
        return;
    if (!junction_)
        ComputeJunctionLinks();
    allowed = query_.allowed;
    others = query_.others;
}

bool RouteItemSequence::GetShape(const LinkPoint& key, std::vector<GeoPoint>& out)
{
    out.clear();
    if (!shared_)
        return false;
    const std::vector<RouteItem>& items = shared_->route.items;
    if (!items.empty()) {
        std::lock_guard<std::mutex> guard(shared_->lock);
        // Searches backwards from the cursor, over items it has already completed, so the nearest
        // match wins. A cursor past the end starts at the last item.
        for (int64_t i = std::min<int64_t>(index_, int64_t(items.size()) - 1); i >= 0; --i) {
            const RouteItem& item = items[size_t(i)];
            if (int32_t(item.linkId) == key.linkId && SamePoint(PositionOf(item), key.point)) {
                CopyShape(item.geometry, out);
                return true;
            }
        }
    }
    for (size_t i = 0; i < query_.allowed.size(); ++i) {
        const JunctionLink& link = query_.allowed[i];
        if (int32_t(link.linkId) == key.linkId && SamePoint(GeoPoint{link.x, link.y}, key.point)) {
            if (i < allowedShapes_.size())
                CopyShape(allowedShapes_[i], out);
            // True means the key is known; the output can still be empty.
            return true;
        }
    }
    for (size_t i = 0; i < query_.others.size(); ++i) {
        const JunctionLink& link = query_.others[i];
        if (LinkPoint{GeoPoint{link.x, link.y}, int32_t(link.linkId)} == key) {
            if (i < otherShapes_.size())
                CopyShape(otherShapes_[i], out);
            return true;
        }
    }
    return false;
}

RouteItemSequencePtr RouteItemSequence::CreateFromStart()
{
    return RouteItemSequencePtr(new (std::nothrow) RouteItemSequence(engine_, retrieval_, shared_, transportMode_));
}

RouteItemSequencePtr RouteItemSequence::Clone()
{
    return RouteItemSequencePtr(new (std::nothrow) RouteItemSequence(*this));
}

// Splits a start that turns back on its own link into a drive ahead to the link's far end and a
// drive back over the whole link. With a link of 100, a first item of length 30 and time 3, the
// new front item gets length 70 and time 7, and the old one becomes 100 and 10.
void RouteItemSequence::AdjustSameLinkStart()
{
    std::vector<RouteItem>& items = shared_->route.items;
    if (items.size() < 2)
        return;
    const MapObjectPtr object = ObjectOf(items[0].linkId);
    std::vector<GeoPoint> shape;
    if (!object || !object->GetPoints(shape) || shape.empty())
        return;
    const GeoPoint next = PositionOf(items[1]);
    const double a = FlatDistance(shape.front(), next.x, next.y);
    const double b = FlatDistance(shape.back(), next.x, next.y);
    if (!(a < 5.0 || b < 5.0))
        return;
    // Puts the end near the second item last, so that the front is the far end where the turn
    // happens.
    if (a < b)
        std::reverse(shape.begin(), shape.end());
    const uint32_t h = uint32_t(RemainingShapeLength(shape.front(), shape));
    const uint32_t l = items[0].length;
    const uint32_t o = items[0].time;
    // Seconds per metre of the first item; a first item without length gives no time to
    // share out, so both parts get none rather than a division by zero.
    const double r = l > 0 && o > 0 ? 1.0 / (double(l) / double(o)) : 0.0;
    // The lengths are unsigned: 100 - 120 would wrap to a huge value, so the part ahead is then 0.
    const uint32_t ahead = h > l ? h - l : 0;
    // Copied before items[0] is moved to the far end, so the new front item keeps the original
    // start position.
    RouteItem x = items[0];
    x.length = ahead;
    x.time = uint32_t(double(ahead) * r);
    items[0].x = shape.front().x;
    items[0].y = shape.front().y;
    items[0].length = h;
    items[0].time = uint32_t(double(h) * r);
    items.insert(items.begin(), x);
    adjusted_ = true;
}
