/*
 * Holds one destination, either a chain of search result items or the moving current position,
 * with its names, its last route result and the road points it projects to. Resolving the chain is
 * put off until needed: IsValid makes the lighter check, GetResultChain(true) the one for routing,
 * and check_ remembers the outcome. GetRoutePoint builds on both the resolved chain and
 * GetPosition, asks the planner and caches what it finds. A new kind or chain drops those cached
 * points. ToText and FromText carry a target through a line of text, after which its chain counts
 * as unchecked again.
 */
#include "navilib/target.h"

#include <cwchar>
#include <new>

#include "addresssearch/route_item_snapshot.h"
#include "base/escaped_fields.h"
#include "poi/place_result_items.h"
#include "poi/result_resolver.h"
#include "poi/result_text.h"
#include "routing/link_length.h"
#include "routing/link_projection.h"

namespace {

constexpr int32_t kValueStreetState = 11;

bool HasPoints(const RoutePointListPtr& list)
{
    return list && list->GetCount() >= 1;
}

// The planner's points for a bare position, asked through a position result.
RoutePointListPtr PointsAt(RoutePlanner& planner, const six::IntfPtr<IComponentContext>& context, GeoPoint at)
{
    six::RefCntPtr<CoordinateResultItem> query(new (std::nothrow) CoordinateResultItem);
    if (!query)
        return RoutePointListPtr();
    query->SetFilter(context);
    query->SetPosition(at.x, at.y);
    RoutePointListPtr points = planner.ProjectSearchResult(query.Get(), at);
    // An empty list is turned into a null one, so callers need to test just the pointer.
    return HasPoints(points) ? points : RoutePointListPtr();
}

// One bracketed field of a target line, split into its three texts.
void SplitTexts(const std::wstring& fields, bool escaped, std::wstring& name, std::wstring& description,
                std::wstring& extra)
{
    // With one separator the second part is the description and extra stays empty; a third or
    // later separator remains part of extra.
    const size_t first = fields.find(kFieldSeparator);
    name = fields.substr(0, first);
    description.clear();
    extra.clear();
    if (first != std::wstring::npos) {
        const size_t second = fields.find(kFieldSeparator, first + 1);
        description = fields.substr(first + 1, second == std::wstring::npos ? std::wstring::npos : second - first - 1);
        if (second != std::wstring::npos)
            extra = fields.substr(second + 1);
    }
    // Unescaping waits until after the split, so a separator that comes out of an escape is not
    // taken for a field boundary.
    if (escaped) {
        name = escaped_fields::Unescape(name);
        description = escaped_fields::Unescape(description);
        extra = escaped_fields::Unescape(extra);
    }
}

// The chain's own road or object for a bare position: the picked map object (a POI goes
// to its entry points, a road onto itself), else the nearest object of the street below a
// house number; -1 when the chain names none.
int32_t OwnObjectOf(const ResultItemPtr& chain, const six::IntfPtr<IComponentContext>& context, GeoPoint at)
{
    // An object id of -1 does not count as picked, and the search goes on with the street.
    if (ResultItemImpl* top = AsResultItemImpl(chain))
        if (six::RefCntPtr<MapObject> object = top->GetMapObject())
            if (object->GetObjectId() != -1)
                return object->GetObjectId();
    std::vector<uint32_t> ids;
    if (auto* street = dynamic_cast<ResultItemKind9*>(AsResultItemImpl(FindResultItemOfType(chain, kResultStreet))))
        ids = street->GetObjectIds();
    else if (auto* named = dynamic_cast<ResultItemKind8*>(AsResultItemImpl(FindResultItemOfType(chain, kResultObject))))
        if (StreetElementPtr element = named->GetStreetElement())
            ids = element->GetObjectIds();
    six::IntfPtr<IRetrievalEngine> engine;
    if (context)
        context->GetRetrievalEngine(engine);
    if (!engine)
        return -1;
    int32_t best = -1;
    double bestDistance = 0;
    for (uint32_t id : ids) {
        MapObjectPtr object;
        std::vector<GeoPoint> shape;
        engine->GetObject(object, MapObjectNumber(id));
        // Fewer than two points make no line to measure a distance to.
        if (!object || !object->GetPoints(shape) || shape.size() < 2)
            continue;
        const double d = MinDistanceToShape(at, shape);
        // -1 marks that nothing was found yet, so the first usable object is taken at any
        // distance. Equal distances keep the earlier one: 12, 5, 5 picks the second.
        if (best == -1 || d < bestDistance) {
            best = object->GetObjectId();
            bestDistance = d;
        }
    }
    return best;
}

} // namespace

Target::Target(const six::IntfPtr<IComponentContext>& context) : BasicComp(context) {}

// A kind out of range is refused before anything changes. fallback matters just for the current
// position; null there stores (0, 0), which GetPosition reads as no fallback.
bool Target::SetKind(int32_t kind, const GeoPoint* fallback)
{
    if (kind < kTargetByChain || kind > kTargetCurrentPosition)
        return false;
    kind_ = kind;
    routePoint_.Reset();
    if (kind == kTargetCurrentPosition) {
        chain_.Reset();
        fallback_ = fallback ? *fallback : GeoPoint{};
    }
    return true;
}

void Target::SetResultChain(const ResultItemPtr& chain)
{
    // The current position has no chain, so giving it one makes it an ordinary chain target.
    if (kind_ == kTargetCurrentPosition)
        kind_ = kTargetByChain;
    chain_ = chain;
    routePoint_.Reset();
    // An earlier verdict belonged to the old chain; going back to unchecked makes the next IsValid
    // or GetResultChain(true) resolve the new one.
    check_ = chain_ ? kTargetUnchecked : kTargetNoChain;
    // The keep-name kind holds on to name and description across a new chain, but extra is cleared
    // for it too.
    if (kind_ != kTargetByChainKeepName) {
        name_.clear();
        description_.clear();
    }
    extra_.clear();
}

// Without check the chain comes back as it stands and nothing is looked up.
ResultItemPtr Target::GetResultChain(bool check)
{
    if (kind_ == kTargetCurrentPosition || !chain_)
        return ResultItemPtr();
    // A chain that IsValid merely found is still resolved here, as routing needs more than that.
    // Both outcomes of this step are remembered, so a failed attempt is not repeated until a chain
    // is set again.
    if (check && check_ != kTargetCompleted && check_ != kTargetNotCompleted) {
        ResultResolver resolver(GetContext());
        check_ = resolver.ResolveForRoute(chain_) ? kTargetCompleted : kTargetNotCompleted;
    }
    // The chain is returned even when it could not be completed; callers who need to know must ask
    // IsValid.
    return chain_;
}

// The current position yields no element, so the getters built on this answer null or false for
// it, as they do for a type the chain lacks.
ResultItemPtr Target::Element(int32_t type) const
{
    if (kind_ == kTargetCurrentPosition || !chain_)
        return ResultItemPtr();
    return FindResultItemOfType(chain_, type);
}

const wchar_t* Target::GetElementName(int32_t type) const
{
    ResultItemPtr element = Element(type);
    return element ? element->GetName() : nullptr;
}

const wchar_t* Target::GetElementText(int32_t type) const
{
    ResultItemPtr element = Element(type);
    return element ? element->GetText() : nullptr;
}

// Looks at the one element asked for, whereas GetPosition goes on to the next item when one has no
// position.
bool Target::GetElementPosition(int32_t type, GeoPoint& out) const
{
    ResultItemPtr element = Element(type);
    if (!element)
        return false;
    six::IntfPtr<IResultValues> values = element->GetPayload();
    return values && values->GetPoint(ResultAttributePosition, out.x, out.y);
}

bool Target::HasElementOfType(int32_t type) const
{
    return static_cast<bool>(Element(type));
}

bool Target::GetPosition(GeoPoint& out) const
{
    out = GeoPoint{};
    if (kind_ == kTargetCurrentPosition) {
        // A live fix wins over the stored fallback. The shared pointer keeps the source alive
        // during the call.
        std::shared_ptr<ICurrentFixSource> fix = ServiceSlot<ICurrentFixSource>::Get();
        if (fix && fix->GetCurrentFix(out))
            return true;
        // A failed call may have written into out, so it is cleared before the fallback is looked
        // at.
        out = GeoPoint{};
        // Only exactly (0, 0) means no fallback: a point on the equator or the prime meridian is
        // a position.
        if (fallback_.x == 0.0f && fallback_.y == 0.0f)
            return false;
        out = fallback_;
        return true;
    }
    // From the top item down, the first one with a position wins: if the top has none and the next
    // has one, the next one's is returned. The local point keeps out at (0, 0) when none is found.
    for (ResultItemPtr item = chain_; item; item = item->GetNext()) {
        six::IntfPtr<IResultValues> values = item->GetPayload();
        GeoPoint at;
        if (values && values->GetPoint(ResultAttributePosition, at.x, at.y)) {
            out = at;
            return true;
        }
    }
    return false;
}

bool Target::IsValid()
{
    if (kind_ == kTargetCurrentPosition)
        return true;
    if (check_ == kTargetNoChain || !chain_)
        return false;
    // Resolved once per chain. A chain already completed by GetResultChain(true) passes below
    // without a second search; one that failed there is invalid.
    if (check_ == kTargetUnchecked) {
        ResultResolver resolver(GetContext());
        check_ = resolver.Resolve(chain_) ? kTargetFound : kTargetNotFound;
    }
    if (check_ != kTargetFound && check_ != kTargetCompleted)
        return false;
    if (chain_->GetType() == kResultStreet) {
        six::IntfPtr<IResultValues> values = chain_->GetPayload();
        int32_t state = 0;
        // A street that carries this value is valid just when it is 1; a street without it falls
        // through to the type comparison.
        if (values && values->GetNumber(kValueStreetState, state))
            return state == 1;
    }
    return chain_->GetType() >= kResultPlace;
}

// -1 when there is no usable route, so that 0 remains a real length; GetRouteTime does the same.
int32_t Target::GetRouteLength() const
{
    return route_.status == kRouteStatusUsable ? route_.length : -1;
}

int32_t Target::GetRouteTime() const
{
    return route_.status == kRouteStatusUsable ? route_.time : -1;
}

int32_t Target::GetDestinationSide()
{
    // Asked once per route and then cached; SetRouteResult, with its new route, and ForgetRoute
    // empty the cache.
    if (side_ != kDestinationSideUnknown)
        return side_;
    if (route_.status != kRouteStatusUsable || !route_.destination)
        return kDestinationSideUnknown;
    // The destination list gives the side along the last part in driving direction.
    switch (route_.destination->GetLastSideForElement(route_)) {
    case kRoadSideLeft:
        side_ = 0;
        break;
    case kRoadSideRight:
        side_ = 1;
        break;
    case kRoadSideOnRoad:
        side_ = 2;
        break;
    // An unclear side stays unknown and is therefore asked for again at the next call.
    default:
        break;
    }
    return side_;
}

// The side was derived from the route, so both have to go together.
void Target::ForgetRoute()
{
    route_ = RouteResult(kRouteStatusNone);
    side_ = kDestinationSideUnknown;
}

std::wstring Target::ToText() const
{
    // One text that needs escaping makes all three escaped, because the single marker in front
    // tells FromText to unescape the three alike.
    const bool escaped = escaped_fields::NeedsEscape(name_) || escaped_fields::NeedsEscape(description_) ||
                         escaped_fields::NeedsEscape(extra_);
    auto field = [escaped](const std::wstring& text) { return escaped ? escaped_fields::Escape(text) : text; };
    std::wstring out;
    if (escaped)
        out += escaped_fields::kMarker;
    out += L'[';
    out += field(name_);
    out += kFieldSeparator;
    out += field(description_);
    out += kFieldSeparator;
    out += field(extra_);
    out += L"][";
    // The line reads as three texts in brackets, the kind in brackets, then the chain's own text.
    // The fallback position is not written.
    out += std::to_wstring(kind_);
    out += L']';
    if (kind_ != kTargetCurrentPosition && chain_) {
        if (ResultItemImpl* top = AsResultItemImpl(chain_))
            out += top->ChainToText();
    }
    return out;
}

bool Target::FromText(const std::wstring& text)
{
    // The old chain is dropped before parsing, so a line that cannot be read leaves the target
    // without one.
    chain_.Reset();
    routePoint_.Reset();
    check_ = kTargetNoChain;
    kind_ = kTargetByChain;
    std::wstring_view view(text);
    const bool escaped = escaped_fields::TakeMarker(view);
    // The extraction works on a terminated text, which a view does not promise. close and
    // kindClose point into this copy, so it must outlive them.
    const std::wstring body(view);

    std::wstring fields;
    const wchar_t* close = ExtractDelimitedText(body.c_str(), fields, L'[', L']');
    if (!close)
        return false;
    std::wstring name, description, extra;
    SplitTexts(fields, escaped, name, description, extra);

    std::wstring kindText;
    const wchar_t* kindClose = ExtractDelimitedText(close + 1, kindText, L'[', L']');
    if (!kindClose)
        return false;
    // Leading digits only: "1x" reads as 1.
    int32_t kind = 0;
    // The limit on kind prevents overflow: at most 100,000,000 goes into the step, which gives
    // 1,000,000,009 at most and fits 32 bits. An empty field reads as 0.
    for (wchar_t c : kindText) {
        if (c < L'0' || c > L'9' || kind > 100000000)
            break;
        kind = kind * 10 + (c - L'0');
    }
    kind_ = kind;
    if (kind < kTargetByChain || kind > kTargetCurrentPosition)
        return false;
    if (kind == kTargetCurrentPosition)
        return true;

    ResultItemPtr chain = ParseResultChain(GetContext(), std::wstring(kindClose + 1), 0);
    if (!chain)
        return false;
    // This has to come before the three texts are set, since it clears them. It also leaves the
    // chain unchecked, to be resolved when first needed.
    SetResultChain(chain);
    name_ = name;
    description_ = description;
    extra_ = extra;
    return true;
}

TargetPtr Target::Clone() const
{
    six::RefCntPtr<Target> copy(new (std::nothrow) Target(GetContext()));
    if (!copy)
        return TargetPtr();
    copy->kind_ = kind_;
    copy->fallback_ = fallback_;
    copy->name_ = name_;
    copy->description_ = description_;
    copy->extra_ = extra_;
    // Chain and route points are shared with the original, not duplicated. A later SetResultChain
    // on either target replaces just its own pointer.
    copy->chain_ = chain_;
    copy->routePoint_ = routePoint_;
    copy->route_ = route_;
    copy->reached_ = reached_;
    copy->check_ = check_;
    copy->side_ = side_;
    return TargetPtr(copy);
}

// Compares what the target names, not its state: the route, the check result, the cached points
// and the fallback do not count.
bool Target::Equals(const ITarget* other) const
{
    const auto* that = dynamic_cast<const Target*>(other);
    if (!that)
        return false;
    if (kind_ != that->kind_ || name_ != that->name_ || description_ != that->description_ || extra_ != that->extra_)
        return false;
    // Two targets without a chain are equal at this point; one with and one without are not.
    if (!chain_ || !that->chain_)
        return !chain_ && !that->chain_;
    // The same chain object settles it without comparing the items.
    return chain_.Get() == that->chain_.Get() || chain_->IsSameAs(that->chain_);
}

void Target::SetRouteResult(const RouteResult& result, bool snapshot)
{
    route_ = result;
    // The snapshot replaces the route's item sequence with one built from the route's start;
    // status, length and time stay as given.
    if (snapshot && result.route) {
        RouteItemSequencePtr copy(new (std::nothrow) RouteItemSnapshot(result.route->CreateFromStart()));
        route_.route = copy;
    }
    side_ = kDestinationSideUnknown;
}

RoutePointListPtr Target::GetRoutePoint(RoutePlanner* planner)
{
    if (!planner)
        return RoutePointListPtr();
    GeoPoint at;
    // The position moves, so its points are projected anew at each call and not cached.
    if (kind_ == kTargetCurrentPosition) {
        routePoint_.Reset();
        return GetPosition(at) ? PointsAt(*planner, GetContext(), at) : RoutePointListPtr();
    }
    if (routePoint_)
        return routePoint_;
    // Asks for the routing check first, but goes on with the chain even if that failed, since a
    // stored position may still lead to a road.
    ResultItemPtr chain = GetResultChain(true);
    if (!chain)
        return RoutePointListPtr();
    const bool positioned = GetPosition(at);
    // Results that know their roads (streets, crossings, POIs, house numbers) offer their own
    // road positions; the position alone is the fallback except for cities, streets and crossings,
    // which have no single point to stand for them.
    if (auto* query = dynamic_cast<IRoadPositionQuery*>(chain.Get())) {
        RoutePointListPtr points = planner->ProjectSearchResult(query, at);
        if (HasPoints(points))
            routePoint_ = points;
    }
    const int32_t type = chain->GetType();
    const bool noFallback =
        type == kResultCity || type == kResultObject || type == kResultStreet || type == kResultCrossing;
    // A result that offered only its position (a stored address whose place is not found
    // again, a picked map object) goes onto its own road or object: the nearest link of a
    // house at a junction may be the other street's.
    const bool bare = !routePoint_ || (routePoint_->GetKind() & 0xFF) == kProjectionNearestLink;
    // An object picked on the map has a definite place, so it may use its position although its
    // type is among those without a fallback.
    ResultItemImpl* top = AsResultItemImpl(chain);
    const bool pickedObject = type == kResultObject && top && top->GetMapObject();
    if (bare && positioned && (!noFallback || pickedObject)) {
        const int32_t own = OwnObjectOf(chain, GetContext(), at);
        RoutePointListPtr points = own != -1 ? planner->ProjectPointOnLink(at, own) : RoutePointListPtr();
        // Earlier points are replaced only by ones with a real link, so a failed try keeps the
        // nearest-link result.
        if (HasPoints(points) && points->Begin()->link != -1)
            routePoint_ = points;
    }
    // Last resort for a result with a position that is none of the four excluded types. If this
    // finds nothing either, nothing is cached and the next call tries again.
    if (!routePoint_ && positioned && !noFallback)
        routePoint_ = PointsAt(*planner, GetContext(), at);
    return routePoint_;
}

// The first call may resolve the chain and project it, as it goes through GetRoutePoint. The first
// point's link decides.
bool Target::IsInPedestrianZone(RoutePlanner* planner)
{
    RoutePointListPtr points = GetRoutePoint(planner);
    if (!points || points->GetCount() < 1 || points->Begin()->link < 0)
        return false;
    six::IntfPtr<IRetrievalEngine> engine;
    if (GetContext())
        GetContext()->GetRetrievalEngine(engine);
    MapObjectPtr object;
    if (engine)
        engine->GetObject(object, points->Begin()->link);
    // Without an engine or object the type is 0, which matches neither code, so the answer is
    // false.
    const int32_t type = object ? object->GetTypeCode() : 0;
    return type == 1005 || type == 1007;
}

// -1 stands for no chain, which includes the current position.
int32_t Target::GetTopType() const
{
    if (kind_ == kTargetCurrentPosition || !chain_)
        return -1;
    return chain_->GetType();
}

// Null when memory runs out, so the result has to be tested.
TargetPtr CreateTarget(const six::IntfPtr<IComponentContext>& context)
{
    six::RefCntPtr<Target> target(new (std::nothrow) Target(context));
    return target ? TargetPtr(target) : TargetPtr();
}

// Null for a null pointer and for an ITarget of another class.
Target* AsTarget(const TargetPtr& target)
{
    return dynamic_cast<Target*>(target.Get());
}
