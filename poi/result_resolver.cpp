/*
 * Searches the map around a result's position for the object it stands for, then lets the top
 * element's completer finish the result. Both public entries go through Run, which calls
 * LocateResult only while the top element has no map object. LocateResult derives a wanted name
 * and a range of object types from the element's kind, and the query functions scan a growing
 * rectangle with them. A failed step ends the run with false, before the completer is called.
 */
#include "poi/result_resolver.h"

#include <cmath>
#include <limits>
#include <vector>

#include "mapdata/object_retrieval.h"
#include "poi/place_result_items.h"
#include "poi/result_actions.h"
#include "routing/geometry_services.h"

namespace {

constexpr int32_t kPointObject = 0;
constexpr int32_t kLineObject = 1;
constexpr float kLocateMargin = 0.0001f; // degrees around the position

bool SkippedType(uint16_t type)
{
    switch (type) {
    case 1100:
    case 1410:
    case 1420:
    case 1500:
    case 1990:
    case 1991:
        return true;
    default:
        return false;
    }
}

// Degrees from the point to the nearest point of the line.
double DistanceToShape(const GeoPoint& point, const std::vector<GeoPoint>& shape)
{
    // Infinity remains for a shape of fewer than two points, which has no segment, so such a shape
    // never wins a distance comparison.
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i + 1 < shape.size(); ++i) {
        GeoPoint nearest;
        ClosestPointOnSegment(point, nearest, shape[i], shape[i + 1]);
        const double dx = double(nearest.x) - point.x, dy = double(nearest.y) - point.y;
        best = std::min(best, std::sqrt(dx * dx + dy * dy));
    }
    return best;
}

} // namespace

MapObjectPtr QueryLocation(IRetrievalEngine* engine, GeoRect rect, const std::wstring& wanted, int32_t first,
                           int32_t last, int32_t passes, bool nameRequired)
{
    return QueryLocationExcluding(engine, rect, wanted, first, last, passes, nameRequired, {});
}

MapObjectPtr QueryLocationExcluding(IRetrievalEngine* engine, GeoRect rect, const std::wstring& wanted, int32_t first,
                                    int32_t last, int32_t passes, bool nameRequired, const std::set<int32_t>& excluded)
{
    if (!engine)
        return {};
    const GeoPoint centre{(rect.x1 + rect.x2) * 0.5f, (rect.y1 + rect.y2) * 0.5f};
    GeoRect bounds;
    engine->GetBoundingRect(bounds);
    // Negated as a whole so that a NaN centre, for which every comparison is false, is turned away
    // too.
    if (!(bounds.x1 <= centre.x && centre.x < bounds.x2 && bounds.y1 <= centre.y && centre.y < bounds.y2))
        return {};
    GeoPoint step{kLocateMargin, kLocateMargin};
    // best ends the search with the round that found it. fallback survives the rounds and is
    // returned only after the last one, so a name match in a wider round beats a nearer point with
    // another name.
    MapObjectPtr best, fallback;
    double bestDistance = 3.4028235e38;
    for (int32_t pass = 1;; ++pass) {
        ObjectIteratorPtr objects;
        // Without a type range the iterator stays null, no round finds anything and the result is
        // empty.
        if (first != -1)
            engine->QueryObjects(objects, rect, first, last + 1);
        bool pointTaken = false;
        for (; objects && objects->IsValid(); objects->Next()) {
            MapObjectPtr object;
            objects->GetCurrent(object);
            if (!object)
                continue;
            const uint16_t type = object->GetTypeCode();
            if (SkippedType(type) || excluded.count(type) != 0)
                continue;
            std::wstring name;
            if (nameRequired && !GetObjectName(object, name))
                continue;
            const int32_t kind = object->GetTypeGroup();
            if (!wanted.empty()) {
                if (ObjectHasName(object.Get(), wanted))
                    best = object;
                else if (kind == kPointObject && !fallback)
                    fallback = object;
                if (best)
                    break;
                continue;
            }
            if (kind == kPointObject) {
                // Wins at once, even over a point or line already chosen: 2100 (0x834) has the
                // bit, 1050 (0x41A) does not.
                if ((type & 0x800) != 0) {
                    best = object;
                    break;
                }
                // The first plain point replaces a line found earlier and shuts out later lines.
                // Between plain points the engine's order decides, not the distance.
                if (!pointTaken) {
                    pointTaken = true;
                    if (!best || best->GetTypeGroup() != kPointObject)
                        best = object;
                }
            } else if (kind == kLineObject && !pointTaken) {
                std::vector<GeoPoint> shape;
                if (object->GetPoints(shape) && shape.size() >= 2) {
                    const double distance = DistanceToShape(centre, shape);
                    if (distance < bestDistance) {
                        bestDistance = distance;
                        best = object;
                    }
                }
            }
        }
        if (best)
            return best;
        // Doubled before use: from 0.0001 the rectangle is inflated by 0.0002 after round one,
        // 0.0004 after round two and 0.0512 after round nine.
        step.x *= 2;
        step.y *= 2;
        InflateRect(rect, step);
        if (pass >= passes)
            return fallback;
    }
}

bool ResultResolver::Resolve(ResultItemPtr result)
{
    return Run(std::move(result), false);
}

bool ResultResolver::ResolveForRoute(ResultItemPtr result)
{
    return Run(std::move(result), true);
}

bool ResultResolver::Run(ResultItemPtr result, bool forRoute)
{
    ResultItemImpl* top = AsResultItemImpl(result);
    if (!top)
        return false;
    // Asked for first, so an element without a completer fails before any map search.
    std::unique_ptr<IResultCompleter> action = top->CreateCompleter();
    if (!action)
        return false;
    if (!top->GetMapObject() && !LocateResult(result))
        return false;
    return forRoute ? action->CompleteForRoute(result) : action->Complete(result);
}

bool ResultResolver::LocateResult(const ResultItemPtr& result)
{
    ResultItemImpl* top = AsResultItemImpl(result);
    if (!top)
        return false;
    six::IntfPtr<IResultValues> values = top->GetPayload();
    GeoPoint at;
    if (!values || !values->GetPoint(ResultAttributePosition, at.x, at.y))
        return false;
    std::wstring wanted;
    // Kinds that leave the range at -1, such as a house number without a street in its chain, get
    // no object and the call returns false.
    int32_t first = -1, last = -1;
    switch (top->GetType()) {
    case kResultCity:
        wanted = top->Name();
        first = 1;
        last = 31;
        break;
    case kResultObject:
    case kResultStreet:
    case kResultPosition:
    case kResultCrossing:
    case kResultHouseNumber:
    case kResultAddressPoint: {
        // These kinds are located by their street: a house number is searched under the street's
        // name among types 1001 to 1091, not under its own number.
        ResultItemPtr street = FindResultItemOfType(result, kResultObject);
        if (!street)
            street = FindResultItemOfType(result, kResultStreet);
        if (street) {
            const wchar_t* name = street->GetName();
            // An empty name switches the query from name matching to the first point or nearest
            // line.
            wanted = name ? name : L"";
            first = 1001;
            last = 1091;
        }
        break;
    }
    case kResultPoi: {
        wanted = top->Name();
        auto* poi = dynamic_cast<ResultItemKind15*>(top);
        const int32_t t = poi ? poi->GetPoiType() : -1;
        if (t != -1) {
            first = t;
            last = t + 1;
        }
        break;
    }
    default:
        break;
    }
    GeoRect rect{at.x, at.y, at.x, at.y};
    InflateRect(rect, GeoPoint{kLocateMargin, kLocateMargin});
    six::IntfPtr<IRetrievalEngine> engine;
    if (IsNaviLibOpen(GetContext()))
        GetContext()->GetRetrievalEngine(engine);
    MapObjectPtr object = QueryLocation(engine.Get(), rect, wanted, first, last, 10, false);
    if (!object)
        return false;
    top->SetMapObject(object);
    return true;
}
