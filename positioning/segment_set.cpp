/*
 * Cuts road and route shapes into straight two-point pieces and answers which lie nearest a point,
 * which may be driven next and where a candidate sits on the route. The base class holds the piece
 * list and a distance-sorted copy that is rebuilt when the point or the pieces change. For a
 * sample, LoadArea replaces the pieces, then either keeps the earlier paths or has ExtendPaths
 * walk the network, with EmitPath storing a path wherever the walk ends. SetRoute and the route
 * searches share one mutex, so a search sees a whole route.
 */
#include "positioning/segment_set.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "mapdata/map_object.h"

namespace {

constexpr int32_t kRoadTypesFirst = 1001;
constexpr int32_t kRoadTypesEnd = 1101; // exclusive
// Passed to the same query as the road types, so the end is exclusive here too: 1604 and 1605
// count as tunnels.
constexpr int32_t kTunnelTypesFirst = 1604;
constexpr int32_t kTunnelTypesEnd = 1606;
// A chain of junctions with two links each cannot go on for ever: links of no length stop here.
constexpr size_t kMaxPathLinks = 32;

// Exact comparison without tolerance: two pieces count as joined when they hold the same stored
// point, not merely a close one.
bool SamePoint(const GeoPoint& a, const GeoPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// Takes bits 9 and 10, so the result is 0 to 3; a word of 0x400 gives 2. Road attributes and route
// flags are both read this way.
int32_t DirectionCodeOf(uint32_t attributeWord)
{
    return int32_t((attributeWord >> 9) & 3u);
}

GeoRect SquareAround(const GeoPoint& p, int32_t side)
{
    // Integer halves: an odd side loses a metre, so 25 reaches 12 metres each way.
    GeoRect r;
    OffsetPositionByMetres(p.x, p.y, -side / 2, -side / 2, r.x1, r.y1);
    OffsetPositionByMetres(p.x, p.y, side / 2, side / 2, r.x2, r.y2);
    return r;
}

// Metres along the shape from the point's foot on it to the shape's last point.
float RemainingAlong(const std::vector<GeoPoint>& shape, const GeoPoint& point)
{
    // Index of the piece's far point; 0 can't be a piece and so means that none was found. The
    // shape must hold at least one point, since front() is read below.
    size_t best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    GeoPoint foot = shape.front();
    for (size_t i = 1; i < shape.size(); ++i) {
        GeoPoint c;
        ClosestPointOnSegment(point, c, shape[i - 1], shape[i]);
        const float d = AreaDistance(point, c);
        // Strictly less, so of two equally near pieces the earlier one wins.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            foot = c;
        }
    }
    if (best == 0)
        return 0.0f;
    // The rest of the foot's own piece, then every later piece whole. With points at 0, 30 and 100
    // metres on a straight road and the foot at 20, this gives 10 + 70 = 80.
    float remaining = AreaDistance(foot, shape[best]);
    for (size_t i = best + 1; i < shape.size(); ++i)
        remaining += AreaDistance(shape[i - 1], shape[i]);
    return remaining;
}

} // namespace

// The result refers to a member that the next call for another point overwrites, so a caller that
// needs both lists must copy the first.
const std::vector<SortedSegment>& SegmentSet::NearestSegments(const GeoPoint& point)
{
    if (sortedValid_ && SamePoint(point, sortedFor_))
        return sorted_;
    sorted_.clear();
    sorted_.reserve(segments_.size());
    // Distances are cut to whole metres, so 4.1 and 4.9 tie at 4. The sort is not stable and the
    // order within a tie is unspecified.
    for (const LinkSegment& s : segments_)
        sorted_.push_back({s, std::trunc(SegmentDistance(point, s))});
    std::sort(sorted_.begin(), sorted_.end(),
              [](const SortedSegment& a, const SortedSegment& b) { return a.distance < b.distance; });
    sortedFor_ = point;
    sortedValid_ = true;
    return sorted_;
}

void SegmentSet::ClearSegments()
{
    segments_.clear();
    // Needed wherever the pieces change; otherwise a query for the same point would return pieces
    // that are gone.
    sortedValid_ = false;
}

void SegmentSet::AppendShape(int32_t link, int32_t directionCode, const std::vector<GeoPoint>& shape)
{
    for (size_t i = 1; i < shape.size(); ++i) {
        LinkSegment s;
        s.link = link;
        s.start = shape[i - 1];
        s.end = shape[i];
        s.directionCode = directionCode;
        // Numbered from 1 by the piece's far point in the road's own shape; EmitPath rebuilds the
        // same number for reversed roads.
        s.index = uint16_t(i);
        segments_.push_back(s);
    }
    sortedValid_ = false;
}

AreaSegments::AreaSegments(six::IntfPtr<IRetrievalEngine> engine, RoutingNetworkPtr network)
    : engine_(std::move(engine)), network_(std::move(network))
{}

bool AreaSegments::LoadArea(const MatchCandidate* last, const GpsData& sample, int32_t side, bool ignoreOneWay,
                            bool pathsAllowed)
{
    // Cleared before any check, so a sample without a position, or a missing engine, ends with no
    // pieces and false.
    ClearSegments();
    const GeoPoint position{sample.longitude, sample.latitude};
    if (!HasNoPosition(sample) && engine_) {
        const GeoRect rect = SquareAround(position, side);
        SetLoadedArea(rect, float(side));
        ObjectIteratorPtr objects;
        engine_->QueryObjects(objects, rect, kRoadTypesFirst, kRoadTypesEnd);
        std::vector<GeoPoint> shape;
        for (; objects && objects->IsValid(); objects->Next()) {
            MapObjectPtr object;
            objects->GetCurrent(object);
            if (!object || !object->GetPoints(shape))
                continue;
            AppendShape(object->GetObjectId(), DirectionCodeOf(object->GetAttributeWord()), shape);
        }
    }
    if (segments_.empty())
        return false;
    // The pieces alone already count as success. Leaving here keeps the paths of an earlier load
    // as they were.
    if (!pathsAllowed || !last || last->link == -1 || !network_ || ignoreOneWay)
        return true;

    // Smallest distance from any path's end to the sample (a) and to the last matched point (b).
    // Both stay at the maximum without paths, which is why the test below also asks for a path.
    float a = std::numeric_limits<float>::max();
    float b = std::numeric_limits<float>::max();
    for (const auto& path : paths_) {
        if (path.empty())
            continue;
        a = std::min(a, AreaDistance(position, path.back().end));
        b = std::min(b, AreaDistance(last->matched, path.back().end));
    }
    // Three seconds of travel, from km/h to metres, but at least 20: 90 km/h gives 75 metres, 10
    // km/h would give about 8 and is raised to 20.
    const float ahead = std::max(3.0f * float(sample.speed) * 0.2777778f, 20.0f);
    // The old paths still reach far enough ahead and do not begin at the end of the last matched
    // piece: keep them and recompute just the links that follow the current one. Otherwise they
    // are built anew.
    if (std::min(a, b) > ahead && !paths_.empty() && !paths_.front().empty() &&
        !SamePoint(paths_.front().front().start, last->segment.end)) {
        UpdatePathLinks(last->link);
        return true;
    }
    ExtendPaths(last->segment, last->matched);
    return true;
}

bool AreaSegments::IsInTunnel(const GeoPoint& point, int32_t side)
{
    if (!engine_)
        return false;
    ObjectIteratorPtr objects;
    engine_->QueryObjects(objects, SquareAround(point, side), kTunnelTypesFirst, kTunnelTypesEnd);
    // One hit is enough, so the objects are not walked.
    return objects && objects->IsValid();
}

bool AreaSegments::OnPath(const LinkSegment& segment) const
{
    for (const auto& path : paths_)
        for (const LinkSegment& s : path)
            if (s.SameAs(segment))
                return true;
    return false;
}

void AreaSegments::ForgetPaths()
{
    paths_.clear();
    pathLinks_.clear();
}

bool AreaSegments::GetShape(int32_t link, std::vector<GeoPoint>& shape, int32_t& directionCode)
{
    if (!engine_ || link == -1)
        return false;
    MapObjectPtr object;
    engine_->GetObject(object, link);
    // Fewer than two points form no piece, and callers read front() and back() of the shape.
    if (!object || !object->GetPoints(shape) || shape.size() < 2)
        return false;
    directionCode = DirectionCodeOf(object->GetAttributeWord());
    return true;
}

// Rebuilds the paths from the last matched piece. The network must be set, which LoadArea checks
// before calling.
void AreaSegments::ExtendPaths(const LinkSegment& start, const GeoPoint& lastPoint)
{
    ForgetPaths();
    Step first;
    first.link = start.link;
    if (!GetShape(start.link, first.shape, first.directionCode))
        return;
    // Forward: towards the shape's last point.
    first.forward = RemainingAlong(first.shape, start.end) < RemainingAlong(first.shape, start.start);
    for (size_t i = 0; i < first.shape.size(); ++i)
        first.indexes.push_back(uint16_t(i));
    // Shape and indexes are reversed together, so that each point keeps its position in the road's
    // own shape.
    if (!first.forward) {
        std::reverse(first.shape.begin(), first.shape.end());
        std::reverse(first.indexes.begin(), first.indexes.end());
    }
    // Set before Walk, because EmitPath reads both. The shape is in travel order by now, so the
    // metres are those left to the junction ahead.
    pathStart_ = start;
    pathUsed_ = std::trunc(RemainingAlong(first.shape, lastPoint));
    std::vector<Step> chain{first};
    // An unresolved junction discards the paths already emitted too, so the set is never half
    // built.
    if (!Walk(chain, pathUsed_, 0))
        ForgetPaths();
}

// Depth-first search over the links leaving the chain's last point. The chain is extended and cut
// back around each recursion, so it is unchanged on return.
bool AreaSegments::Walk(std::vector<Step>& chain, float length, int32_t depth)
{
    if (depth >= kPathDepth || length >= kPathLength || chain.size() >= kMaxPathLinks) {
        EmitPath(chain);
        return true;
    }
    const Step& current = chain.back();
    // A copy, because push_back below may move the steps; for the same reason the loop reads
    // chain.back() and not current.
    const GeoPoint junction = current.shape.back();
    RoutingNodePtr node = network_->FindNode(junction, uint32_t(current.link), kNodeTolerance);
    if (!node)
        return false;
    const uint32_t count = node->GetLinkCount();
    // A node with two links is a mere continuation and costs no depth; with three or more there is
    // a choice. At a depth of 2 the walk stops.
    const int32_t nextDepth = count >= 3 ? depth + 1 : depth;
    bool continued = false;
    for (uint32_t i = 0; i < count; ++i) {
        const RoutingNode::Link link = node->GetLink(i);
        const int32_t id = int32_t(link.linkId);
        if (id == -1 || id == chain.back().link || link.oneWay == RoutingNode::kNotEnterable)
            continue;
        // A link already in the chain is not entered again, which keeps a roundabout or loop from
        // being walked in circles.
        if (std::any_of(chain.begin(), chain.end(), [id](const Step& s) { return s.link == id; }))
            continue;
        Step next;
        next.link = id;
        if (!GetShape(id, next.shape, next.directionCode))
            continue;
        for (size_t k = 0; k < next.shape.size(); ++k)
            next.indexes.push_back(uint16_t(k));
        // The end nearer the junction is where the vehicle enters; equal distances count as
        // forward.
        next.forward = AreaDistance(next.shape.front(), junction) <= AreaDistance(next.shape.back(), junction);
        if (!next.forward) {
            std::reverse(next.shape.begin(), next.shape.end());
            std::reverse(next.indexes.begin(), next.indexes.end());
        }
        float added = 0.0f;
        for (size_t k = 1; k < next.shape.size(); ++k)
            added += AreaDistance(next.shape[k - 1], next.shape[k]);
        chain.push_back(std::move(next));
        const bool found = Walk(chain, length + added, nextDepth);
        chain.pop_back();
        if (!found)
            return false;
        continued = true;
    }
    // Dead end, or no link that may be entered: what was walked so far is still a path.
    if (!continued)
        EmitPath(chain);
    return true;
}

void AreaSegments::EmitPath(const std::vector<Step>& chain)
{
    std::vector<LinkSegment> path;
    float length = 0.0f;
    for (size_t c = 0; c < chain.size(); ++c) {
        const Step& step = chain[c];
        bool started = c != 0;
        for (size_t k = 1; k < step.shape.size(); ++k) {
            LinkSegment s;
            s.link = step.link;
            s.start = step.shape[k - 1];
            s.end = step.shape[k];
            s.directionCode = step.directionCode;
            // The larger index names the piece as AppendShape does. A reversed road of three
            // points has indexes 2, 1, 0, and its first piece gets 2.
            s.index = uint16_t(std::max(step.indexes[k - 1], step.indexes[k]));
            // Travelling against the shape swaps codes 1 and 3; 0 and 2 stay.
            if (!step.forward && (s.directionCode == 1 || s.directionCode == 3))
                s.directionCode = 4 - s.directionCode;
            // The first link from the start piece onward.
            if (!started) {
                if (!s.SameAs(pathStart_))
                    continue;
                // Tested before the piece is added, so the last one may overshoot: from 40 metres
                // used, pieces of 50 bring 90, then 140, and the third is left out.
                started = true;
            } else if (c != 0 && length >= kPathLength) {
                break;
            }
            path.push_back(s);
            length += AreaDistance(s.start, s.end);
        }
        if (c == 0 && path.empty()) {
            // The start piece is not on the road's shape any more: take the road whole.
            for (size_t k = 1; k < step.shape.size(); ++k) {
                LinkSegment s;
                s.link = step.link;
                s.start = step.shape[k - 1];
                s.end = step.shape[k];
                s.directionCode = step.directionCode;
                s.index = uint16_t(std::max(step.indexes[k - 1], step.indexes[k]));
                path.push_back(s);
            }
        }
        if (c == 0)
            length = pathUsed_; // later links fill what the start link left of the length
    }
    // The start link is left out; the set merges links shared by several paths.
    if (chain.size() > 1)
        for (size_t c = 1; c < chain.size(); ++c)
            pathLinks_.insert(chain[c].link);
    paths_.push_back(std::move(path));
}

void AreaSegments::UpdatePathLinks(int32_t lastLink)
{
    pathLinks_.clear();
    int32_t pathsWithLink = 0;
    for (const auto& path : paths_) {
        bool after = false;
        bool has = false;
        for (const LinkSegment& s : path) {
            if (after)
                pathLinks_.insert(s.link);
            else if (s.link == lastLink)
                after = has = true;
        }
        if (has)
            ++pathsWithLink;
    }
    // With the link on one path or none there is no branching to tell apart, and the set stays
    // empty.
    if (pathsWithLink <= 1)
        pathLinks_.clear();
}

void RouteSegments::SetRoute(RouteItemSequencePtr route)
{
    MutexGuard guard(lock_);
    ClearSegments();
    for (; route && route->IsValid(); route->Next()) {
        const RouteItem& item = route->Current();
        // One item without a usable shape voids the whole route, rather than leaving a gap that
        // WalkRoute would step across.
        if (item.geometry.size() < 2) {
            ClearSegments();
            break;
        }
        AppendShape(int32_t(item.linkId), DirectionCodeOf(item.routeFlags), item.geometry);
    }
    last_ = segments_.empty() ? LinkSegment() : segments_.back();
}

void RouteSegments::Clear()
{
    MutexGuard guard(lock_);
    ClearSegments();
    last_ = LinkSegment();
    currentLink_ = -1;
}

LinkSegment RouteSegments::GetLastSegment()
{
    MutexGuard guard(lock_);
    return last_;
}

// Searches the first unbroken run of pieces on the candidate's link and stops when the run ends.
// Without a match, out is left untouched.
bool RouteSegments::FindOnRoute(const LinkSegment& candidate, LinkSegment& out)
{
    MutexGuard guard(lock_);
    const int32_t bearing = SegmentBearing(candidate, false, false);
    bool inRun = false;
    float best = std::numeric_limits<float>::max();
    bool found = false;
    for (const LinkSegment& s : segments_) {
        if (s.link != candidate.link) {
            if (inRun)
                break;
            continue;
        }
        inRun = true;
        const bool shares = SamePoint(s.start, candidate.start) || SamePoint(s.start, candidate.end) ||
                            SamePoint(s.end, candidate.start) || SamePoint(s.end, candidate.end);
        if (!shares || AngleDifference(SegmentBearing(s, false, false), bearing) > 10)
            continue;
        // Both ends measured against the candidate, so among several fitting pieces the one lying
        // closest along its whole length wins.
        const float sum = SegmentDistance(s.start, candidate) + SegmentDistance(s.end, candidate);
        if (sum < best) {
            best = sum;
            out = s;
            found = true;
        }
    }
    return found;
}

// Returns false when the start is not on the route or the route ends before distance; in the
// second case out still holds the pieces up to the route's end.
bool RouteSegments::WalkRoute(const LinkSegment& start, const GeoPoint& startPoint, float distance,
                              std::vector<LinkSegment>& out, bool& uTurn)
{
    MutexGuard guard(lock_);
    out.clear();
    uTurn = false;
    const int32_t bearing = SegmentBearing(start, false, false);
    size_t i = 0;
    for (; i < segments_.size(); ++i) {
        const LinkSegment& s = segments_[i];
        if (s.link == start.link && SamePoint(s.end, start.end) &&
            AngleDifference(SegmentBearing(s, false, false), bearing) <= 10)
            break;
    }
    if (i == segments_.size())
        return false;
    out.push_back(segments_[i]);
    // The start piece counts from startPoint, not from its beginning. With 30 metres left, pieces
    // of 40 and a distance of 100, the sum runs 30, 70, 110 and the walk stops.
    float walked = AreaDistance(startPoint, start.end);
    for (++i; walked < distance && i < segments_.size(); ++i) {
        const LinkSegment& s = segments_[i];
        const LinkSegment& before = out.back();
        if (s.link == before.link) {
            const int32_t turn = std::abs(SegmentBearing(s, false, false) - SegmentBearing(before, false, false));
            // Bearings are whole degrees, so rounding can move a reversal off 180: 179 to 181 are
            // accepted. A change from 190 to 10 gives 180.
            if (turn > 178 && turn <= 181)
                uTurn = true;
        }
        out.push_back(s);
        walked += AreaDistance(s.start, s.end);
    }
    return !out.empty() && walked >= distance;
}
