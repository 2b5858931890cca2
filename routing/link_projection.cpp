#include "routing/link_projection.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>

#include "mapdata/map_object.h"
#include "mapdata/retrieval_engine.h"
#include "routing/geometry_services.h"
#include "routing/link_length.h"
#include "routing/route_result.h"

namespace {

// Road object type codes, [first, end).
constexpr int32_t kRoadTypesFirst = 1001;
constexpr int32_t kRoadTypesEnd = 1101;
// Closer than this, the given point lies on the road.
constexpr double kOnRoadMetres = 5.0;
// How far into its end segment a projection onto a link's end vertex goes.
constexpr double kEndInsetMetres = 1.0;
// Manhattan distance in degrees below which a position counts as on a vertex.
constexpr double kOnVertex = 1.1920928955078125e-07;
// Links this close to a point meet there (a crossing): the nearest link is chosen among them.
constexpr double kSameDistanceMetres = 0.1;

// How well a link that ends at the point serves as the point's link: 0 passable both ways,
// 1 one-way away from the point, 2 otherwise. A point moved into a one-way link that leads to
// it is reached only along the whole link, round the block; from a link that can be left
// there, it is reached from every street into the junction.
int32_t JunctionRank(MapObject& object, const GeoPoint& point, const std::vector<GeoPoint>& shape)
{
    const uint32_t direction = (object.GetAttributeWord() >> 9) & 3u; // 1 along, 2 both, 3 against
    if (direction == 2)
        return 0;
    const bool atStart = GeoDistance(point.x, point.y, shape.front().x, shape.front().y) < kSameDistanceMetres;
    const bool atEnd = GeoDistance(point.x, point.y, shape.back().x, shape.back().y) < kSameDistanceMetres;
    return (atStart && direction == 1) || (atEnd && direction == 3) ? 1 : 2;
}

bool SamePoint(const GeoPoint& a, const GeoPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

bool IsVertex(const GeoPoint& p, const std::vector<GeoPoint>& shape)
{
    return std::any_of(shape.begin(), shape.end(), [&](const GeoPoint& v) { return SamePoint(v, p); });
}

// The matched segment's ends are a route item's, whose shape is cut at the route's start and
// destination: one end may lie between two vertices of the link. Such a segment is placed on
// the shape by its ends' distances along it.
bool DrivenAgainstShape(const PositionInfo& position, const std::vector<GeoPoint>& shape)
{
    if (!IsVertex(position.segmentFirst, shape) || !IsVertex(position.segmentSecond, shape)) {
        const double first = DistanceAlongShape(position.segmentFirst, shape);
        const double second = DistanceAlongShape(position.segmentSecond, shape);
        if (first != second)
            return second < first;
    }
    for (const GeoPoint& vertex : shape) {
        if (SamePoint(vertex, position.segmentFirst))
            return false;
        if (SamePoint(vertex, position.segmentSecond))
            return true;
    }
    return false;
}

double Manhattan(const GeoPoint& a, const GeoPoint& b)
{
    return std::fabs(double(a.x) - double(b.x)) + std::fabs(double(a.y) - double(b.y));
}

// The first of the vertices 0 .. count - 1 nearest to the point by Manhattan distance.
size_t NearestVertex(const GeoPoint& point, const std::vector<GeoPoint>& shape, size_t count)
{
    size_t index = 0;
    double best = std::numeric_limits<double>::max();
    for (size_t i = 0; i < count; ++i) {
        const double d = Manhattan(point, shape[i]);
        if (d < best) {
            best = d;
            index = i;
        }
    }
    return index;
}

// The side seen from the other end of the link.
int32_t Swapped(int32_t side)
{
    return side == kRoadSideLeft ? kRoadSideRight : kRoadSideLeft;
}

} // namespace

LinkProjection::LinkProjection(EnginePtr engine, int32_t link)
    : points_{RoutePoint::EndSentinel()}, engine_(std::move(engine))
{
    MapObjectPtr object;
    std::vector<GeoPoint> shape;
    if (FetchLink(link, object, shape))
        AddPoint(link, shape[shape.size() / 2], false);
}

LinkProjection::LinkProjection(EnginePtr engine, const GeoPoint& point, int32_t link)
    : points_{RoutePoint::EndSentinel()}, engine_(std::move(engine))
{
    AddPoint(link, point);
}

LinkProjection::LinkProjection(EnginePtr engine, const PositionInfo& position)
    : points_{RoutePoint::EndSentinel()}, engine_(std::move(engine))
{
    AddPosition(position);
}

LinkProjection::LinkProjection(EnginePtr engine, LinkNumberIteratorPtr links)
    : points_{RoutePoint::EndSentinel()}, engine_(std::move(engine))
{
    for (; links && links->IsValid(); links->Next()) {
        const int32_t link = links->Current();
        MapObjectPtr object;
        std::vector<GeoPoint> shape;
        if (FetchLink(link, object, shape))
            AddPoint(link, shape[shape.size() / 2], false);
    }
    links.Reset();
}

LinkProjection::LinkProjection(EnginePtr engine, IRoadPositionQuery* result, const GeoPoint& reference)
    : points_{RoutePoint::EndSentinel()}, engine_(std::move(engine))
{
    if (!result)
        return;
    std::vector<RoadPositionPtr> positions;
    result->QueryRoadPositions(positions, reference, 5000);
    if (positions.empty() || !positions.front())
        return;
    roadPosition_ = positions.front();
    AddPoint(roadPosition_->GetLinkNumber(), roadPosition_->GetPosition());
    if ((kind_ & 0xFF) == kProjectionOnLink)
        kind_ = std::bit_cast<uint32_t>(reference.x) != 0 ? kProjectionResultNear : kProjectionResult;
}

LinkProjection::LinkProjection(EnginePtr engine, RoadPositionPtr roadPosition)
    : points_{RoutePoint::EndSentinel()}, engine_(std::move(engine)), roadPosition_(std::move(roadPosition))
{
    if (!roadPosition_)
        return;
    AddPoint(-1, roadPosition_->GetPosition());
    kind_ = kProjectionResultNear;
}

LinkProjection::~LinkProjection() = default;

int32_t LinkProjection::GetLink() const
{
    return GetCount() == 1 ? points_[0].link : -1;
}

GeoPoint LinkProjection::GetPosition() const
{
    return GetCount() == 1 ? points_[0].position : GeoPoint{};
}

int32_t LinkProjection::GetExtra() const
{
    return GetCount() == 1 ? points_[0].extra : 0;
}

void LinkProjection::Insert(const RoutePoint& record)
{
    points_.insert(points_.end() - 1, record);
}

bool LinkProjection::FetchLink(int32_t link, MapObjectPtr& object, std::vector<GeoPoint>& shape) const
{
    if (link == -1 || !engine_)
        return false;
    engine_->GetObject(object, link);
    return object && object->GetPoints(shape);
}

RoutePoint LinkProjection::ProjectOntoShape(int32_t link, const GeoPoint& point, const std::vector<GeoPoint>& shape,
                                            bool atEnd)
{
    GeoPoint p;
    NearestPointOnPolyline(p, point, shape);
    // The projection never stands on an end vertex: it moves into the end segment. A point at
    // the link's end (a crossing, a house at a junction) stays within a metre of that end rather
    // than half a block away, so a route to it ends where its flag stands.
    const double moved = FlatDistance(p, point.x, point.y);
    const size_t n = shape.size();
    for (const auto& [end, next] : {std::pair<size_t, size_t>{0, 1}, {n - 1, n - 2}}) {
        if (n < 2 || !atEnd)
            break;
        const double toEnd = FlatDistance(shape[end], point.x, point.y);
        const double segment = FlatDistance(shape[end], shape[next].x, shape[next].y);
        if (toEnd + kEndInsetMetres > moved || segment <= 0.0)
            continue;
        const double t = std::min(0.5, kEndInsetMetres / segment);
        p = GeoPoint{float(shape[end].x + (shape[next].x - shape[end].x) * t),
                     float(shape[end].y + (shape[next].y - shape[end].y) * t)};
        break;
    }
    return RoutePoint{p, shape[0], link, float(DistanceAlongShape(p, shape)), 0};
}

void LinkProjection::AddPoint(int32_t link, const GeoPoint& point, bool atEnd)
{
    MapObjectPtr object;
    std::vector<GeoPoint> shape;
    if (link != -1 && engine_) {
        engine_->GetObject(object, link);
        if (object)
            object->GetPoints(shape);
    }
    if (object && shape.size() >= 2) {
        kind_ = kProjectionOnLink;
        Insert(ProjectOntoShape(link, point, shape, atEnd));
        given_.push_back(point);
        int32_t side = GetLastSide(shape);
        const int32_t count = GetCount();
        if (count != 1 && side != kRoadSideOnRoad) {
            // Points added against the shape's direction see its sides the other way round.
            const size_t vertices = shape.size() - 1;
            const size_t a = NearestVertex(points_[0].position, shape, vertices);
            const size_t b = NearestVertex(points_[count - 1].position, shape, vertices);
            if (b < a)
                side = Swapped(side);
        }
        kind_ |= side;
        return;
    }
    std::vector<EntryPoint> entries;
    if (object && object->GetEntryPoints(entries) && !entries.empty()) {
        kind_ = kProjectionEntryPoints;
        for (const EntryPoint& entry : entries) {
            const RoutePoint record = RoutePointNear(GeoPoint{entry.x, entry.y});
            if (record.link == -1)
                kind_ = kProjectionNoLink;
            Insert(record);
            given_.push_back(point);
            int32_t side = GetLastSide(shape);
            if (side != kRoadSideOnRoad && !shape.empty() && SamePoint(record.linkStart, shape.back()))
                side = Swapped(side);
            kind_ |= side;
        }
        return;
    }
    kind_ = kProjectionNearestLink;
    const RoutePoint record = RoutePointNear(point);
    if (record.link == -1)
        kind_ = kProjectionNoLink;
    Insert(record);
    given_.push_back(point);
}

void LinkProjection::AddPosition(const PositionInfo& position)
{
    kind_ = kProjectionMatched;
    // A coordinate of 0 is a real coordinate: the fix's validity and the sensors' no-data
    // sample tell whether the receiver gave a position.
    const bool usable = position.gps.HasPosition();
    const GeoPoint point = usable ? GeoPoint{position.gps.longitude, position.gps.latitude} : position.matchedPosition;
    MapObjectPtr object;
    std::vector<GeoPoint> shape;
    if (position.linkNumber != -1 && usable && FetchLink(position.linkNumber, object, shape)) {
        if (shape.size() >= 2) {
            // Driven against the shape: measure from the end the vehicle came from.
            if (DrivenAgainstShape(position, shape))
                std::reverse(shape.begin(), shape.end());
            Insert(RoutePoint{position.matchedPosition, shape[0], position.linkNumber,
                              float(DistanceAlongShape(position.matchedPosition, shape)), 0});
            return;
        }
        std::vector<EntryPoint> entries;
        if (object->GetEntryPoints(entries) && !entries.empty()) {
            kind_ = kProjectionEntryPoints;
            for (const EntryPoint& entry : entries) {
                const RoutePoint record = RoutePointNear(GeoPoint{entry.x, entry.y});
                if (record.link == -1)
                    kind_ = kProjectionNoLink;
                Insert(record);
            }
            return;
        }
    }
    AddPoint(usable ? position.linkNumber : -1, point);
}

RoutePoint LinkProjection::RoutePointNear(const GeoPoint& point) const
{
    const int32_t link = FindNearestLink(point);
    MapObjectPtr object;
    std::vector<GeoPoint> shape;
    if (FetchLink(link, object, shape) && shape.size() >= 2)
        return ProjectOntoShape(link, point, shape);
    return RoutePoint{point, point, link, 0.0f, 0};
}

int32_t LinkProjection::FindNearestLink(const GeoPoint& point) const
{
    // No test of a zero longitude or latitude here: 0 is a real coordinate, and a point off
    // the map is refused by the bounds below.
    if (!engine_)
        return -1;
    GeoRect bounds;
    engine_->GetBoundingRect(bounds);
    if (point.x < bounds.x1 || point.x > bounds.x2 || point.y < bounds.y1 || point.y > bounds.y2)
        return -1;
    double best = double(std::numeric_limits<float>::max());
    int32_t found = -1;
    int32_t foundRank = 2;
    // Squares of half-size 0.005, 0.05, 0.5 and 1 degree.
    for (double r = 0.005; r <= 5.0;) {
        const double h = r > 1.0 ? 1.0 : r;
        const GeoRect square{float(point.x - h), float(point.y - h), float(point.x + h), float(point.y + h)};
        ObjectIteratorPtr objects;
        engine_->QueryObjects(objects, square, kRoadTypesFirst, kRoadTypesEnd);
        for (; objects && objects->IsValid(); objects->Next()) {
            MapObjectPtr object;
            objects->GetCurrent(object);
            std::vector<GeoPoint> shape;
            if (!object || !object->GetPoints(shape))
                continue;
            const double d = MinDistanceToShape(point, shape);
            if (object->GetObjectId() == -1 || d >= best + kSameDistanceMetres)
                continue;
            const int32_t rank = JunctionRank(*object, point, shape);
            if (d < best - kSameDistanceMetres || rank < foundRank || (rank == foundRank && d < best)) {
                best = std::min(best, d);
                found = object->GetObjectId();
                foundRank = rank;
            }
        }
        r = h * 10.0;
        if (found != -1)
            return found;
    }
    return -1;
}

int32_t LinkProjection::GetSideAt(int32_t index, const std::vector<GeoPoint>& shape) const
{
    if (roadPosition_) {
        const int32_t side = roadPosition_->GetSide();
        if (side == 1)
            return kRoadSideRight;
        if (side == 0)
            return kRoadSideLeft;
    }
    // Records made from a matched position have no given point.
    if (index < 0 || index >= GetCount() || size_t(index) >= given_.size() || shape.size() < 2)
        return kRoadSideUnknown;
    const GeoPoint& given = given_[size_t(index)];
    const GeoPoint& at = points_[size_t(index)].position;
    if (FlatDistance(given, at.x, at.y) < kOnRoadMetres)
        return kRoadSideOnRoad;
    const size_t last = shape.size() - 1;
    size_t v = 0; // the segment (v, v + 1)
    if (Manhattan(at, shape[last]) < kOnVertex) {
        v = last - 1;
    } else if (Manhattan(at, shape[0]) < kOnVertex) {
        v = 0;
    } else {
        const size_t k = NearestVertex(at, shape, shape.size());
        if (k == 0)
            v = 0;
        else if (k == last)
            v = last - 1;
        else
            v = Manhattan(shape[k], shape[k + 1]) < Manhattan(shape[k - 1], shape[k]) ? k - 1 : k;
    }
    const double dx = double(shape[v + 1].x) - double(shape[v].x);
    const double dy = double(shape[v + 1].y) - double(shape[v].y);
    const double px = double(given.x) - double(shape[v].x);
    const double py = double(given.y) - double(shape[v].y);
    const double c = py * dx - px * dy;
    if (c < 0)
        return kRoadSideRight;
    if (c > 0)
        return kRoadSideLeft;
    return kRoadSideOnRoad;
}

int32_t LinkProjection::SideOfRouteLink(int32_t index, const RouteResult& route, bool last) const
{
    RouteItemSequencePtr items = route.GetObject();
    if (!items || !items->IsValid())
        return kRoadSideUnknown;
    if (last) {
        while (items->Next()) {
        }
        if (!items->Prev())
            return kRoadSideUnknown;
    }
    const RouteItem& item = items->Current();
    std::vector<GeoPoint> shape;
    if (!items->GetShape(LinkPoint{GeoPoint{item.x, item.y}, int32_t(item.linkId)}, shape))
        return kRoadSideUnknown;
    return GetSideAt(index < 0 ? GetCount() - 1 : index, shape);
}

int32_t LinkProjection::GetSideForElement(int32_t index, const RouteResult& route) const
{
    return index < 0 ? kRoadSideUnknown : SideOfRouteLink(index, route, false);
}

int32_t LinkProjection::GetFirstSideForElement(const RouteResult& route) const
{
    return SideOfRouteLink(0, route, false);
}

int32_t LinkProjection::GetLastSideForElement(const RouteResult& route) const
{
    return SideOfRouteLink(-1, route, true);
}
