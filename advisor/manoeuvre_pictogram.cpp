/*
 * Turns an advice into a pictogram kind and the angles of the streets to draw. ForAdvice lets the
 * manoeuvre code decide first and then the shape of the junction, handing over to one method per
 * shape. Angles at ordinary, T and plural junctions come from the classifier, while those of a
 * roundabout are bearings around a ring centre worked out from map objects. The route is walked on
 * clones, so the advice's own iterator stays where it was. A false result can leave the pictogram
 * partly filled, and ForPair then discards it.
 */
#include "advisor/manoeuvre_pictogram.h"

#include <cmath>

#include "advisor/advisor_street.h"
#include "mapdata/object_retrieval.h"

namespace {

constexpr int32_t kRoadClassFirst = 1001;
constexpr int32_t kRoadClassEnd = 1101;

// Exact comparison without tolerance: shapes count as joined only where their coordinates are
// identical.
bool SamePoint(const GeoPoint& a, const GeoPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

void Extend(GeoRect& rect, const GeoRect& other)
{
    rect.x1 = std::min(rect.x1, other.x1);
    rect.y1 = std::min(rect.y1, other.y1);
    rect.x2 = std::max(rect.x2, other.x2);
    rect.y2 = std::max(rect.y2, other.y2);
}

} // namespace

// All or nothing: if either picture of a combined advice fails, the list is empty, so the first is
// never returned without its partner. For an advice that is not combined, next is not looked at.
std::vector<six::RefCntPtr<ManoeuvrePictogram>> PictogramMaker::ForPair(const Advice& current, const Advice& next) const
{
    std::vector<six::RefCntPtr<ManoeuvrePictogram>> out;
    six::RefCntPtr<ManoeuvrePictogram> first(new (std::nothrow) ManoeuvrePictogram);
    if (!first || !ForAdvice(current, *first))
        return out;
    if (!current.base.combined) {
        out.push_back(first);
        return out;
    }
    six::RefCntPtr<ManoeuvrePictogram> second(new (std::nothrow) ManoeuvrePictogram);
    if (!second || !ForAdvice(next, *second))
        return out;
    out.push_back(first);
    out.push_back(second);
    return out;
}

bool PictogramMaker::TurnAngle(const ItemKey& junction, const ItemKey& street, IRouteItemSequence& at,
                               float& angle) const
{
    // The clone keeps the caller's place whatever the classifier does with the iterator. A result
    // of -1 is taken as failure.
    RouteItemSequencePtr clone = at.Clone();
    std::wstring word;
    return clone && classifier_.GetTurnDirection(junction, street, *clone, angle, word, true) != -1;
}

bool PictogramMaker::ForAdvice(const Advice& advice, ManoeuvrePictogram& out) const
{
    if (!advice.base.junctionIterator)
        return false;
    RouteItemSequencePtr at = advice.base.junctionIterator->Clone();
    if (!at || !at->IsValid())
        return false;
    const ItemKey junction = CurrentItemKey(*at);
    // The branches are read at the item after the junction. When the junction is the route's last
    // item there is none, and only kinds that need no following item can still succeed.
    RouteItemSequencePtr after = at->Clone();
    const bool hasAfter = after->Next();
    std::vector<ItemKey> first, second;
    if (hasAfter)
        GetBranches(*after, first, second);
    // Clears angles left from an earlier use, since the methods below append to the lists.
    out = ManoeuvrePictogram();
    out.rightHandTraffic = advice.base.rightHandTraffic;
    // These codes settle the picture before any geometry is read, so code 8 gives the bifurcation
    // picture even on a roundabout item.
    switch (advice.base.manoeuvreCode) {
    case 8:
        out.kind = ManoeuvrePictogram::kHighwayBifurcationLeft;
        return true;
    case 9:
        out.kind = ManoeuvrePictogram::kHighwayBifurcationRight;
        return true;
    case 34:
        out.kind = ManoeuvrePictogram::kLeftNotStraightAhead;
        return true;
    case 35:
        out.kind = ManoeuvrePictogram::kRightNotStraightAhead;
        return true;
    case 31:
    case 36:
    case 37:
        out.kind = ManoeuvrePictogram::kDestination;
        return true;
    default:
        break;
    }
    if (IsRoundAbout(junction)) {
        out.kind = ManoeuvrePictogram::kRoundabout;
        return Roundabout(*at, out);
    }
    if (advice.base.manoeuvreCode == 5) {
        out.kind = ManoeuvrePictogram::kUTurn;
        // Negative angles lie to the left. In right-hand traffic the U-turn runs over the left
        // side, hence -180.
        out.targetAngle = advice.base.rightHandTraffic ? -180.0f : 180.0f;
        return true;
    }
    if (hasAfter && IsPluralJunctionItem(CurrentItemKey(*after))) {
        out.kind = ManoeuvrePictogram::kPluralJunction;
        return PluralJunction(junction, *at, out);
    }
    out.kind = ManoeuvrePictogram::kJunction;
    // The T form goes first because it snaps both streets to exactly 90 degrees left and right.
    // Whatever does not fit it is drawn with measured angles instead.
    if (hasAfter && TJunction(junction, *after, first, out))
        return true;
    out.firstAngles.clear();
    return hasAfter && OrdinaryJunction(junction, *after, first, second, out);
}

bool PictogramMaker::TJunction(const ItemKey& junction, IRouteItemSequence& after, const std::vector<ItemKey>& first,
                               ManoeuvrePictogram& out) const
{
    // Half the configured angle on each side of 90, with whole-number division: a setting of 40
    // gives w = 20 and accepts angles between 70 and 110, both limits excluded.
    const int32_t w = classifier_.GetTStreetAngle() / 2;
    const auto right = [w](float a) { return 90.0f - w < a && a < 90.0f + w; };
    const auto left = [w](float a) { return -90.0f - w < a && a < -90.0f + w; };
    float a = 0.0f;
    if (!TurnAngle(junction, CurrentItemKey(after), after, a))
        return false;
    float target = 0.0f;
    if (right(a))
        target = 90.0f;
    else if (left(a))
        target = -90.0f;
    else
        return false;
    float b = 0.0f;
    // A T needs exactly one other street, and it must lie on the side opposite the target. Two
    // streets on the same side are left to the ordinary junction.
    if (first.size() != 1 || !TurnAngle(junction, first.front(), after, b))
        return false;
    if (target == -90.0f && right(b))
        out.firstAngles = {90.0f};
    else if (target == 90.0f && left(b))
        out.firstAngles = {-90.0f};
    else
        return false;
    out.targetAngle = target;
    return true;
}

bool PictogramMaker::OrdinaryJunction(const ItemKey& junction, IRouteItemSequence& after,
                                      const std::vector<ItemKey>& first, const std::vector<ItemKey>& second,
                                      ManoeuvrePictogram& out) const
{
    if (!TurnAngle(junction, CurrentItemKey(after), after, out.targetAngle))
        return false;
    for (const ItemKey& street : first) {
        float angle = 0.0f;
        if (!TurnAngle(junction, street, after, angle))
            return false;
        out.firstAngles.push_back(angle);
    }
    // A street of this list that has no angle is skipped, whereas one in the first list fails the
    // whole picture.
    for (const ItemKey& street : second) {
        float angle = 0.0f;
        if (TurnAngle(junction, street, after, angle))
            out.secondAngles.push_back(angle);
    }
    return true;
}

// Follows the route from the junction across consecutive plural-junction items and gathers the
// side streets at each. The first item beyond them is still visited and becomes the target. All
// angles are measured from the original junction, not from the item where a street branches off.
bool PictogramMaker::PluralJunction(const ItemKey& junction, IRouteItemSequence& at, ManoeuvrePictogram& out) const
{
    RouteItemSequencePtr walk = at.Clone();
    ItemKey last = junction;
    bool atEnd = false;
    do {
        if (!walk->Next()) {
            atEnd = true;
            break;
        }
        const ItemKey item = CurrentItemKey(*walk);
        std::vector<ItemKey> first, second;
        GetBranches(*walk, first, second);
        for (const ItemKey& street : first) {
            const int32_t code = GetTwoBitCode(street);
            if (code != 1 && code != 2)
                continue;
            float angle = 0.0f;
            if (!TurnAngle(junction, street, *walk, angle))
                return false;
            out.firstAngles.push_back(angle);
        }
        // Streets that belong to the plural junction itself are left out here. Unlike at an
        // ordinary junction, a missing angle in this list also fails the picture.
        for (const ItemKey& street : second) {
            const int32_t code = GetTwoBitCode(street);
            if ((code != 1 && code != 2) || IsPluralJunction(street))
                continue;
            float angle = 0.0f;
            if (!TurnAngle(junction, street, *walk, angle))
                return false;
            out.secondAngles.push_back(angle);
        }
        last = item;
    } while (IsPluralJunctionItem(last));
    std::wstring word;
    if (atEnd) {
        // The route ended before leaving the plural junction. The walk steps back from the failed
        // advance, and the plain turn into the last item is used.
        walk->Prev();
        return classifier_.GetTurnDirection(junction, last, *walk, out.targetAngle, word, true) != -1;
    }
    return classifier_.GetTurnOverPluralJunction(junction, last, *walk, out.targetAngle, word);
}

// Picks the point that stands for a street's direction: the shape point next to p when p is an end
// of the shape and that neighbour is close enough, otherwise p itself.
GeoPoint PictogramMaker::ExitPoint(const std::vector<GeoPoint>& shape, const GeoPoint& p)
{
    if (shape.size() < 2)
        return p;
    // Stays at 0,0 when p is neither end. That is normally far beyond the limit below, so p is
    // returned.
    GeoPoint s{0.0f, 0.0f};
    if (SamePoint(p, shape.front()))
        s = shape[1];
    else if (SamePoint(p, shape.back()))
        s = shape[shape.size() - 2];
    const double dx = (static_cast<double>(p.x) - s.x) * 116.0;
    const double dy = (static_cast<double>(p.y) - s.y) * 116.0;
    // Longitude differences shrink with the cosine of the latitude. A neighbour 0.0005 degrees
    // north gives 0.0005 * 116 * 1000 = 58 and is taken; at 0.0006 the result is 69.6 and p stays.
    const double c = std::cos(p.y * kDegToRad);
    const double length = 1000.0 * std::sqrt(dx * dx * c * c + dy * dy);
    return length < 66.7 ? s : p;
}

GeoPoint PictogramMaker::LinkExitPoint(int32_t linkId, const GeoPoint& p) const
{
    std::vector<GeoPoint> shape;
    AdvisorStreet::Find(map_, linkId).GetPoints(shape);
    return ExitPoint(shape, p);
}

// Bearing in degrees clockwise from north, negative to the west, with the rotation added.
// Coordinates are treated as a flat plane. On false, out is left untouched.
bool PictogramMaker::RotatedBearing(const GeoPoint& from, const GeoPoint& to, float rotation, float& out)
{
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0 || dy / length < -1.0 || dy / length > 1.0)
        return false;
    // The arc cosine yields only 0 to 180, so the sign has to come from the x difference: due west
    // gives 90 and becomes -90.
    double bearing = std::acos(dy / length) * 180.0 / 3.14159265359;
    if (to.x < from.x)
        bearing = -bearing;
    bearing += rotation;
    // One correction is enough while the rotation stays within -180 to 180: 90 + 180 = 270 becomes
    // -90.
    if (bearing > 180.0)
        bearing -= 360.0;
    else if (bearing < -180.0)
        bearing += 360.0;
    out = static_cast<float>(bearing);
    return true;
}

// Takes the centre of the box around the ring's segments, which are found by chaining map objects
// end to end from the ring's first item. Without a map, or when no segment joins on, the centre is
// that item's own position, so the result is always true.
bool PictogramMaker::RingCentre(const ItemKey& ringFirst, GeoPoint& centre) const
{
    GeoRect rect{ringFirst.position.x, ringFirst.position.y, ringFirst.position.x, ringFirst.position.y};
    centre = ringFirst.position;
    if (!map_)
        return true;
    QueryRect square;
    square.SetAround(ringFirst.position, 150);
    ObjectIteratorPtr objects;
    map_->QueryObjects(objects, GeoRect{square.lower.x, square.lower.y, square.upper.x, square.upper.y},
                       kRoadClassFirst, kRoadClassEnd);
    std::vector<RoundaboutSegment> ring;
    for (; objects && objects->IsValid(); objects->Next()) {
        MapObjectPtr object;
        objects->GetCurrent(object);
        std::vector<GeoPoint> points;
        if (!object || !(object->GetAttributeWord() & kItemRoundAbout) || !object->GetPoints(points) ||
            points.size() < 2)
            continue;
        RoundaboutSegment segment;
        segment.objectId = object->GetObjectId();
        segment.first = points.front();
        segment.last = points.back();
        segment.twoBitCode = GetTwoBitCode(object->GetAttributeWord());
        object->GetBoundingRect(segment.bounds);
        ring.push_back(segment);
    }
    // The chain starts at one end of the first item's own segment, chosen by its two-bit code.
    // With other codes, or if the segment was not found, it starts at the item's position.
    GeoPoint point = ringFirst.position;
    for (const RoundaboutSegment& segment : ring) {
        if (segment.objectId != ringFirst.itemId)
            continue;
        if (segment.twoBitCode == 1)
            point = segment.first;
        else if (segment.twoBitCode == 3)
            point = segment.last;
    }
    // Objects come in map order, not ring order, so the list is scanned repeatedly. An open chain
    // stored back to front gains one segment per pass, which is why up to ring.size() passes are
    // allowed. The used marks stop the chain from running back over a segment it has just taken.
    std::vector<bool> used(ring.size(), false);
    for (size_t pass = 0; pass < ring.size(); ++pass) {
        for (size_t i = 0; i < ring.size(); ++i) {
            if (used[i])
                continue;
            if (SamePoint(ring[i].first, point))
                point = ring[i].last;
            else if (SamePoint(ring[i].last, point))
                point = ring[i].first;
            else
                continue;
            used[i] = true;
            Extend(rect, ring[i].bounds);
        }
        if (pass > 0 && SamePoint(point, ringFirst.position))
            break;
    }
    centre = GeoPoint{(rect.x1 + rect.x2) / 2.0f, (rect.y1 + rect.y2) / 2.0f};
    return true;
}

// Finds the whole ring passage around the given item, collects the exits passed on the way, and
// expresses them as bearings around the centre, turned so that the entry lies at 180 or -180 and
// straight across is 0.
bool PictogramMaker::Roundabout(IRouteItemSequence& at, ManoeuvrePictogram& out) const
{
    // The item may lie anywhere in the ring, so the walk goes back to the item before it. A route
    // that starts inside the ring has no approach.
    RouteItemSequencePtr back = at.Clone();
    bool hasApproach = true;
    while (back->IsValid() && IsRoundAbout(CurrentItemKey(*back))) {
        if (!back->Prev()) {
            hasApproach = false;
            break;
        }
    }
    ItemKey approach;
    if (hasApproach) {
        // Plural-junction items before the ring are passed over when choosing the approach street;
        // the walk below still begins directly before the ring.
        RouteItemSequencePtr further = back->Clone();
        while (IsPluralJunction(CurrentItemKey(*further)) && further->Prev()) {
        }
        approach = CurrentItemKey(*further);
    }
    RouteItemSequencePtr walk = hasApproach ? back->Clone() : at.CreateFromStart();
    if (!walk)
        return false;
    ItemKey ringFirst;
    bool inRing = false;
    std::vector<GeoPoint> firstExits, secondExits;
    ItemKey exit;
    bool hasExit = false;
    for (; walk->IsValid(); walk->Next()) {
        const ItemKey item = CurrentItemKey(*walk);
        if (!IsRoundAbout(item)) {
            if (inRing) {
                exit = item;
                hasExit = true;
                break;
            }
            continue;
        }
        // The first ring item only marks the entry. Exits are gathered from the second ring item
        // on.
        if (!inRing) {
            inRing = true;
            ringFirst = item;
            continue;
        }
        std::vector<ItemKey> first, second;
        GetBranches(*walk, first, second);
        for (const ItemKey& street : first)
            firstExits.push_back(LinkExitPoint(street.itemId, street.position));
        for (const ItemKey& street : second)
            secondExits.push_back(LinkExitPoint(street.itemId, street.position));
    }
    // A route that ends inside the ring has no exit to point at, so there is no picture.
    if (!hasExit)
        return false;
    std::vector<ItemKey> exitFirst, exitSecond;
    GetBranches(*walk, exitFirst, exitSecond);
    // The ring must continue as a branch where the route leaves it; otherwise the picture is
    // refused.
    bool ringBranch = false;
    for (const ItemKey& street : exitFirst)
        ringBranch = ringBranch || IsRoundAbout(street);
    if (!ringBranch)
        return false;

    GeoPoint centre;
    RingCentre(ringFirst, centre);
    // Without an approach, the ring's first link stands in for the entry street.
    const GeoPoint entry = LinkExitPoint(hasApproach ? approach.itemId : ringFirst.itemId, ringFirst.position);
    const GeoPoint target = LinkExitPoint(exit.itemId, exit.position);
    float e = 0.0f;
    if (!RotatedBearing(centre, entry, 0.0f, e))
        return false;
    // An entry at bearing 170 gives a rotation of 10 and lands on 180; one at -90 gives -90 and
    // lands on -180. The rotation therefore stays within the range RotatedBearing can wrap.
    const float rotation = e >= 0.0f ? 180.0f - e : -180.0f - e;
    for (const GeoPoint& p : firstExits) {
        float angle = 0.0f;
        if (RotatedBearing(centre, p, rotation, angle))
            out.firstAngles.push_back(angle);
    }
    for (const GeoPoint& p : secondExits) {
        float angle = 0.0f;
        if (RotatedBearing(centre, p, rotation, angle))
            out.secondAngles.push_back(angle);
    }
    if (!RotatedBearing(centre, target, rotation, out.targetAngle))
        return false;
    // Merges a first-list exit with a second-list street lying at most slightly below it in angle.
    // With the target at 90 and two first exits, m = 90 / 6 = 15, so exits at 60 and 50 move the
    // first to 55. The first match in list order is used, and the second-list angle stays as it
    // is.
    const float m = (180.0f - out.targetAngle) / (2.0f * static_cast<float>(out.firstAngles.size()) + 2.0f);
    for (float& f : out.firstAngles) {
        for (float s : out.secondAngles) {
            if (f - s >= 0.0f && f - s < m) {
                f = (f + s) / 2.0f;
                break;
            }
        }
    }
    // Keeps the target clear of the entry on the negative side: -172 becomes -165.
    if (out.targetAngle < -165.0f)
        out.targetAngle = -165.0f;
    return true;
}
