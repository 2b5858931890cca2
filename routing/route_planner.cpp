/*
 * Turns start and destination points into calculated routes and keeps the set of links to be
 * avoided. Open must have set up the routing network first; without one, calculations answer
 * status 6 and changes to the avoidances answer false. Each search whose route is handed out goes
 * through RunSearch, which sets the costs from the options, searches, assembles the route and
 * wraps it with its engine in an item sequence. A recursive lock serialises the searches and
 * guards the avoidances; a second lock guards just the pointer to the engine kept for
 * recalculations. Calls take their own reference to the network, so Close can drop the planner's
 * while one is running.
 */
#include "routing/route_planner.h"

#include <new>

#include "base/component_error.h"
#include "base/ini_file.h"
#include "base/path_functions.h"
#include "mapdata/map_object.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "routing/cost_model.h"
#include "routing/route_sequence.h"

namespace {

// A failed allocation arrives here as null and becomes an empty pointer, which HasPoints later
// turns down like a list without points.
RoutePointListPtr Wrap(IRoutePointList* list)
{
    return RoutePointListPtr(list);
}

// A result without a route, length or time that still carries both ends, so that the caller can
// tell which pair failed.
RouteResult Failed(int32_t status, RoutePointListPtr start, RoutePointListPtr destination)
{
    RouteResult r(status);
    r.start = std::move(start);
    r.destination = std::move(destination);
    return r;
}

bool HasPoints(const RoutePointListPtr& list)
{
    return list && list->GetCount() >= 1;
}

} // namespace

// The search code is the row number, so rows must keep their places. Code 6, for example, gives
// {8, 29}. A code below 0 or past the last row gets the same pair as codes 7 and 15.
SearchOutcome OutcomeOfSearch(int32_t code)
{
    static const SearchOutcome kTable[] = {
        {0, 5},   {1, 26},   {2, 28},   {3, 23}, {4, 0},  {5, 33}, {8, 29},  {1, 27},  {6, 36},
        {6, 4},   {7, 9000}, {7, 9000}, {4, 7},  {1, 18}, {1, 17}, {1, 27},  {1, 32},  {9, 40},
        {10, 39}, {13, 22},  {14, 21},  {2, 20}, {3, 19}, {15, 1}, {16, 14}, {17, 31}, {18, 38},
        {19, 13}, {20, 30},  {21, 37},  {5, 6},  {22, 3}, {23, 2}, {11, 25}, {12, 24},
    };
    if (code < 0 || size_t(code) >= std::size(kTable))
        return {1, 27};
    return kTable[code];
}

// Decides whether a recalculation is tried again without the forward-only restriction: after an
// unusable status, or when a usable new route takes clearly longer than what was left of the old
// one.
bool NeedsSecondSearch(int32_t status, bool compare, uint8_t reuse, int32_t remaining, int32_t newTime)
{
    if (status != 0 && status != 5 && status != kRouteStatusUsable)
        return true;
    // The times are compared only when asked for, with reuse exactly 1 and a known remaining time;
    // a negative one means there is nothing to compare with.
    if (!compare || reuse != 1 || status != kRouteStatusUsable || remaining < 0)
        return false;
    // The tolerance in seconds grows with the time left. With 2000 s remaining it is 240, so a new
    // time of 2240 is accepted and 2241 asks for the second search.
    const int32_t limit = remaining >= 3600 ? 300 : remaining >= 1800 ? 240 : 180;
    // Added in 64 bits, as remaining plus the limit could overflow 32 bits.
    return int64_t(newTime) > int64_t(remaining) + limit;
}

RoutePlanner::RoutePlanner(six::IntfPtr<IRetrievalEngine> retrieval) : retrieval_(std::move(retrieval)) {}

RoutePlanner::~RoutePlanner()
{
    // Close leaves the log open, so the log is closed separately here.
    Close();
    if (log_)
        std::fclose(log_);
}

RoutePlannerPtr CreateRoutePlanner(six::IntfPtr<IRetrievalEngine> retrieval)
{
    RoutePlanner* planner = new (std::nothrow) RoutePlanner(std::move(retrieval));
    return RoutePlannerPtr(planner);
}

// Up to the point where mapPath_ is set, a false return leaves the previously opened network,
// settings and log in place. After that the old state is replaced, even when the new network
// cannot be opened.
bool RoutePlanner::Open(const std::wstring& mapPath)
{
    archives_ = SfsArchiveSet::GetDefault();
    std::wstring config = mapPath;
    bool throughArchive = false;
    // For a map file the settings lie inside the archive, which must be mounted before its folder
    // can be listed. Any other path is itself taken as the settings path and read directly.
    if (IsMapFile(mapPath, false)) {
        const size_t slash = mapPath.find_last_of(L"/\\");
        const std::wstring folder = slash == std::wstring::npos ? std::wstring() : mapPath.substr(0, slash + 1);
        if (!archives_ || !archives_->Mount(mapPath))
            return false;
        std::vector<std::wstring> names;
        if (!ListArchiveFolder(archives_.Get(), mapPath, names))
            return false;
        // The first listed name containing ".rd" is appended to the folder, slash included: with a
        // map "/maps/a" and a name "b.rd" the settings path is "/maps/b.rd". Without such a name
        // it stays the bare folder.
        config = folder;
        for (const std::wstring& name : names)
            if (name.find(L".rd") != std::wstring::npos) {
                config += name;
                break;
            }
        throughArchive = true;
    }
    mapPath_ = mapPath;
    recalcWithMessageBox_ = IniGetIntEx(L"General", L"RecalcWithMessageBox", config, 0, throughArchive);
    logEnabled_ = IniGetIntEx(L"General", L"RecalcWriteLogfile", config, 0, throughArchive) == 1;
    sects_ = IniGetIntEx(L"General", L"Sects", config, 0, throughArchive);
    // Opening again closes the earlier log first; mode "w" then starts the file afresh for the new
    // map.
    if (log_) {
        std::fclose(log_);
        log_ = nullptr;
    }
    if (logEnabled_) {
        if (const auto host = plat::ResolveDevicePath(L"\\Temp\\RouteLog.txt"))
            log_ = std::fopen(host->c_str(), "w");
        if (log_ && !std::ferror(log_)) {
            std::fputs("Map opened\n", log_);
            std::fflush(log_);
        }
    }
    openTime_ = plat::GetTickCount();
    {
        // The kept engine was set up with the previous network and zones. Dropping it makes the
        // next recalculation create one for the new map, while a calculation under way holds its
        // own reference.
        std::lock_guard<std::mutex> guard(recalcEngineLock_);
        recalcEngine_.reset();
    }
    network_ = OpenRoutingNetwork(mapPath, retrieval_);
    open_ = network_ != nullptr;
    if (network_) {
        // The avoidances belong to the planner: a freshly opened network carries them too.
        std::lock_guard<std::recursive_mutex> guard(lock_);
        for (const AvoidanceRecord& r : avoided_)
            network_->AddLinkAvoidance(r.avoidance);
    }
    return open_;
}

// Does nothing unless the last Open succeeded. The avoidances are kept, so a later Open can apply
// them to the new network.
void RoutePlanner::Close()
{
    if (!open_)
        return;
    network_.reset();
    {
        std::lock_guard<std::mutex> guard(recalcEngineLock_);
        recalcEngine_.reset();
    }
    open_ = false;
}

// Status 2 means no start point, 3 no destination point, 6 no network and 1 no engine or no route
// found. Each call makes its own engine, so the route behind the returned sequence is not
// overwritten by later calculations.
void RoutePlanner::CalculateRoute(RouteResult& out, RoutePointListPtr start, RoutePointListPtr destination,
                                  RouteProgressListener* listener)
{
    if (!HasPoints(start)) {
        out = Failed(2, start, destination);
        return;
    }
    if (!HasPoints(destination)) {
        out = Failed(3, start, destination);
        return;
    }
    RouteSearchEnginePtr engine = CreateRouteSearchEngine();
    std::shared_ptr<RoutingNetwork> network = network_;
    if (!network || !engine) {
        out = Failed(network ? 1 : 6, start, destination);
        return;
    }
    // RunSearch sets the speed and completion fields again from the options; set here, they also
    // apply to the trial searches, which do not go through it.
    RouteSearchRequest request;
    request.reuseAllowed = true;
    request.perLinkSpeed = options_.perLinkSpeedData;
    request.completion2 = options_.completionFlag != 0;
    engine->SetNetwork(network);
    engine->OpenZones(mapPath_);
    // Just the first start point is used, however many the list holds; a choice is made among
    // destinations alone.
    const RoutePoint& from = *start->Begin();
    if (destination->GetCount() == 1) {
        out = RunSearch(engine, from, start, *destination->Begin(), destination, request, listener);
        return;
    }
    // Several destination points: the one nearest by route length with the default costs.
    // The trial searches run under the planner's lock like every other search.
    const RoutePoint* chosen = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        // The best length is kept in whole units: after a route of 1200.7 it is 1200, so a later
        // one of 1200.3 does not replace it. The starting value is larger than any real route
        // length.
        uint32_t best = 0xFFFFFFFFu;
        for (const RoutePoint* d = destination->Begin(); d != destination->End(); ++d)
            if (engine->Calculate(from, *d, request) == kSearchFound && engine->GetLength() < float(best)) {
                best = uint32_t(engine->GetLength());
                chosen = d;
            }
    }
    if (!chosen) {
        out = Failed(1, start, destination);
        return;
    }
    // The chosen point is searched once more, this time with the costs of the options and with the
    // listener, since the trials gave neither progress nor a result to hand out.
    out = RunSearch(engine, from, start, *chosen, destination, request, listener);
}

// Runs one search on the given engine and builds the result from it. The request is taken by
// value, so the changes made here do not reach the caller's copy.
RouteResult RoutePlanner::RunSearch(const RouteSearchEnginePtr& engine, const RoutePoint& start,
                                    RoutePointListPtr startList, const RoutePoint& destination,
                                    RoutePointListPtr destinationList, RouteSearchRequest request,
                                    RouteProgressListener* listener)
{
    // The model is prepared as a copy and given to the engine under the lock, because a
    // recalculation engine may be in use by another call at this moment.
    RouteCostModel model = engine->GetCostModel();
    engine->CostModelFromOptions(model, options_);
    std::shared_ptr<RoutingNetwork> network = engine->GetNetwork();
    if (network && network->GetFormatFlag())
        model.allClasses = true;
    BuildSpeedTable(model);
    request.perLinkSpeed = options_.perLinkSpeedData;
    request.completion2 = options_.completionFlag != 0;

    // The search, the assembly and the copy of the route for the result form one step: a
    // recalculation on a shared engine cannot rewrite the route in between.
    std::lock_guard<std::recursive_mutex> guard(lock_);
    engine->SetCostModel(model);
    engine->SetProgressListener(listener);
    int32_t status = kRouteStatusUsable;
    // Kind 3 runs no search: it asks for the route from what the engine already holds, and fails
    // with status 1 when that yields no items. The status then stays usable.
    if (request.kind == 3) {
        if (engine->GetRoute(0xFFFFFFFFu, 1, 6).items.empty())
            return Failed(1, startList, destinationList);
    } else {
        const int32_t code = engine->Calculate(start, destination, request);
        const SearchOutcome outcome = OutcomeOfSearch(code);
        status = outcome.status;
        // A found route is no error: nothing is raised for it.
        if (code != kSearchFound)
            RaiseComponentError(kComponentRoutePlanner, outcome.error, code == kSearchCancelled ? 0 : 2, L"", L"", -1);
        if (listener)
            listener->OnProgress(engine->GetSearchShare());
        // Status 5 comes with a route just as the usable status does; any other ends here, before
        // a route is assembled.
        if (status != kRouteStatusUsable && status != 5)
            return Failed(status, startList, destinationList);
        engine->GetRoute(0xFFFFFFFFu, 1, 5);
    }
    // The assembly above must come first, as this call reads the items it left in the engine.
    const RouteVector& route = engine->GetRoute(0xFFFFFFFFu, 1, 0);
    // True when the start list is of kind 3 and the second item lies exactly at the start of the
    // start link. The size is tested first, so items[1] exists when it is read.
    const bool sameLink = startList && (startList->GetKind()) == 3 && route.items.size() > 2 &&
                          start.linkStart.x == route.items[1].x && start.linkStart.y == route.items[1].y;
    auto* sequence = new (std::nothrow) RouteItemSequence(engine, retrieval_, uint32_t(model.transportMode), sameLink);
    RouteResult result(status);
    result.route = RouteItemSequencePtr(sequence);
    if (listener)
        listener->OnProgress(100);
    result.length = int32_t(engine->GetLength());
    // Hours become whole seconds with the fraction cut off: 0.5 h gives 1800.
    result.time = int32_t(engine->GetTravelTime() * 3600.0);
    // When the sequence has adjusted the start, the first item counts twice more in the totals,
    // each value cut to a whole number before doubling: a length of 1000 with a first item of 40.7
    // becomes 1080. A clone is read, so the sequence handed out is left untouched.
    if (sequence && sequence->StartAdjusted()) {
        RouteItemSequencePtr copy = sequence->Clone();
        if (copy && copy->IsValid()) {
            result.length += 2 * int32_t(copy->Current().length);
            result.time += 2 * int32_t(copy->Current().time);
        }
    }
    // A completion that was cancelled leaves status 0 on an assembled route; an engine that
    // assembled nothing (equal ends) carries its initial 0, which is no cancellation.
    if (route.status == 0 && !route.items.empty())
        result.status = 0;
    result.start = std::move(startList);
    result.destination = std::move(destinationList);
    return result;
}

// Recalculates from a fix on one engine kept between calls, so that an earlier search can be
// reused. The first attempt may only go forward from the position; a second without that limit
// follows when NeedsSecondSearch asks for it.
void RoutePlanner::CalculateFromPosition(RouteResult& out, const PositionInfo& position, RoutePointListPtr destination,
                                         uint8_t reuse, RouteProgressListener* listener, int32_t remaining,
                                         int32_t kind, uint8_t compare)
{
    if (!HasPoints(destination)) {
        out = Failed(3, {}, destination);
        return;
    }
    std::shared_ptr<RoutingNetwork> network = network_;
    RouteSearchEnginePtr engine;
    {
        // This lock covers just the creation and the copy of the pointer. The search itself runs
        // under the planner's lock in RunSearch, where two recalculations on this engine take
        // turns.
        std::lock_guard<std::mutex> guard(recalcEngineLock_);
        if (!recalcEngine_) {
            recalcEngine_ = CreateRouteSearchEngine();
            if (recalcEngine_) {
                // An engine created while no network is open stays without one, but the next Open
                // drops it, so it is not used with the new map.
                if (network)
                    recalcEngine_->SetNetwork(network);
                recalcEngine_->OpenZones(mapPath_);
            }
        }
        engine = recalcEngine_;
    }
    if (!network) {
        out = Failed(6, {}, destination);
        return;
    }
    if (!engine) {
        out = Failed(1, {}, destination);
        return;
    }
    RoutePointListPtr start = Wrap(new (std::nothrow) LinkProjection(retrieval_, position));
    // Unlike in CalculateRoute, a position that cannot be projected is no early failure: the end
    // sentinel goes to the search, whose code then sets the status.
    const RoutePoint from = HasPoints(start) ? *start->Begin() : RoutePoint::EndSentinel();
    RouteSearchRequest request;
    request.forwardOnly = true;
    request.reuseAllowed = reuse != 0;
    request.kind = kind;
    request.completion1 = reuse != 0;
    // Of several destination points the first is taken; nothing is compared here as CalculateRoute
    // does.
    out = RunSearch(engine, from, start, *destination->Begin(), destination, request, listener);
    // The second result replaces the first whatever its status or time, so out describes the last
    // search run.
    if (NeedsSecondSearch(out.status, compare != 0, reuse, remaining, out.time)) {
        request.forwardOnly = false;
        out = RunSearch(engine, from, start, *destination->Begin(), destination, request, listener);
    }
}

// Each neighbouring pair becomes a leg of its own, so n points give n - 1 results. A failed leg is
// kept with its status, which keeps out[i] the leg from points[i] to points[i + 1].
void RoutePlanner::CalculateLegs(std::vector<RouteResult>& out, const std::vector<RoutePointListPtr>& points,
                                 RouteProgressListener* listener)
{
    out.clear();
    if (points.size() < 2)
        return;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        if (listener)
            listener->OnProgress(1);
        RouteResult leg;
        CalculateRoute(leg, points[i], points[i + 1], listener);
        out.push_back(std::move(leg));
    }
}

// This and the next four methods differ only in which LinkProjection constructor they use; each
// returns an empty pointer when memory runs out.
RoutePointListPtr RoutePlanner::ProjectRoadPosition(RoadPositionPtr position)
{
    return Wrap(new (std::nothrow) LinkProjection(retrieval_, std::move(position)));
}

RoutePointListPtr RoutePlanner::ProjectSearchResult(IRoadPositionQuery* result, const GeoPoint& reference)
{
    return Wrap(new (std::nothrow) LinkProjection(retrieval_, result, reference));
}

RoutePointListPtr RoutePlanner::ProjectLinkSequence(LinkNumberIteratorPtr links)
{
    return Wrap(new (std::nothrow) LinkProjection(retrieval_, std::move(links)));
}

RoutePointListPtr RoutePlanner::ProjectPointOnLink(const GeoPoint& point, int32_t link)
{
    return Wrap(new (std::nothrow) LinkProjection(retrieval_, point, link));
}

RoutePointListPtr RoutePlanner::ProjectLink(int32_t link)
{
    return Wrap(new (std::nothrow) LinkProjection(retrieval_, link));
}

// The map object gives the attribute word, and the routing network's record replaces some of its
// bits. Without a network, a second point or a record the map's word is returned as it is; an
// unknown link gives 0.
uint32_t RoutePlanner::GetLinkAttributes(int32_t link)
{
    uint32_t word = 0;
    MapObjectPtr object;
    if (retrieval_)
        retrieval_->GetObject(object, link);
    if (!object)
        return 0;
    word = object->GetAttributeWord();
    // A line: an object of at least two points.
    std::shared_ptr<RoutingNetwork> network = network_;
    if (network && object->GetPointCount() >= 2) {
        GeoPoint at;
        // The network finds a link's record by its number together with a point, here the first of
        // its shape.
        object->GetPoint(at, 0);
        JunctionLink record;
        if (network->GetLinkRecord(uint32_t(link), at, record)) {
            // Bits 0 to 4, 6 to 8 and 28 to 30, together 0x700001DF, come from the network. The
            // others keep the map's value, so bit 5 of the word survives whatever the record
            // holds.
            constexpr uint32_t kMask = 0x1Fu | 7u << 6 | 7u << 28;
            word = (word & ~kMask) | (record.routeFlags & kMask);
        }
    }
    return word;
}

// Items must agree in order as well: links A, B and links B, A are two different avoidances. The
// level words and the weight byte are not compared. Exact comparison of the floats works because
// both sides are built from the same map points.
bool SameAvoidance(const LinkAvoidance& a, const LinkAvoidance& b)
{
    if (a.kind != b.kind || a.items.size() != b.items.size())
        return false;
    for (size_t i = 0; i < a.items.size(); ++i) {
        const TrafficLocationItem& p = a.items[i];
        const TrafficLocationItem& q = b.items[i];
        if (p.mapLinkId != q.mapLinkId || p.x != q.x || p.y != q.y)
            return false;
    }
    return true;
}

// Links whose map object is missing or has no points are left out, so out may hold fewer items
// than were asked for. False means that none remained.
bool RoutePlanner::BuildAvoidanceEntries(const std::vector<AvoidedLink>& links, LinkAvoidance& out)
{
    out.items.clear();
    out.kind = 0;
    for (const AvoidedLink& a : links) {
        // The low 28 bits are the link number and the top two select the direction; bits 28 and 29
        // are dropped. 0x40000123 is link 0x123 with d = 1.
        const uint32_t n = a.link & 0x0FFFFFFFu;
        MapObjectPtr object;
        if (retrieval_)
            retrieval_->GetObject(object, int32_t(n));
        if (!object || object->GetPointCount() < 1)
            continue;
        const uint32_t d = a.link >> 30;
        GeoPoint point;
        // Values 1 and 2 take the first point of the link's shape, 0 and 3 the last.
        object->GetPoint(point, d == 1 || d == 2 ? 0 : object->GetPointCount() - 1);
        // Kind stays 0 only when every link kept has d = 2; a single other one makes the whole
        // avoidance kind 1.
        if (d != 2)
            out.kind = 1;
        TrafficLocationItem item;
        item.mapLinkId = n;
        item.x = float(point.x);
        item.y = float(point.y);
        for (int level = 0; level < 3; ++level)
            item.levelWords[level] = a.levels[level];
        out.items.push_back(item);
    }
    return !out.items.empty();
}

// Adds an avoidance, or changes the weight of one already held for the same links. True means that
// it is in force with this weight.
bool RoutePlanner::ApplyAvoidance(const std::vector<AvoidedLink>& links, uint32_t weight, bool absolute)
{
    std::shared_ptr<RoutingNetwork> network = network_;
    if (!network)
        return false;
    LinkAvoidance wanted;
    if (!BuildAvoidanceEntries(links, wanted))
        return false;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // The low eight bits of the weight are halved to make room for the flag in bit 7. A weight of
    // 200 is stored as 100, or as 228 with the flag.
    const uint8_t c = uint8_t(((weight & 0xFFu) >> 1) | (absolute ? 0x80u : 0u));
    for (AvoidanceRecord& r : avoided_)
        if (SameAvoidance(r.avoidance, wanted)) {
            // The stored avoidance refers to this same byte, so writing it changes the weight
            // without adding the avoidance to the network a second time.
            r.byte[0] = c;
            return true;
        }
    AvoidanceRecord record;
    record.byte.reset(new (std::nothrow) uint8_t[1]);
    if (!record.byte)
        return false;
    record.byte[0] = c;
    record.avoidance = std::move(wanted);
    // Must follow the move above, which would otherwise overwrite the reference to the byte.
    record.avoidance.record = record.byte;
    // A record the routing data refuses is not kept: a repeated request would answer true
    // with nothing applied.
    if (!network->AddLinkAvoidance(record.avoidance))
        return false;
    avoided_.push_back(std::move(record));
    return true;
}

bool RoutePlanner::AvoidLinksFlagged(const std::vector<AvoidedLink>& links, uint32_t weight)
{
    return ApplyAvoidance(links, weight, true);
}

bool RoutePlanner::AvoidLinks(const std::vector<AvoidedLink>& links, uint32_t weight)
{
    return ApplyAvoidance(links, weight, false);
}

// The list must match one given to AvoidLinks or AvoidLinksFlagged as a whole: an avoidance of
// links A and B is not lifted by naming A alone. The answer is false when nothing matches or the
// network did not remove it.
bool RoutePlanner::RestoreLinks(const std::vector<AvoidedLink>& links)
{
    std::shared_ptr<RoutingNetwork> network = network_;
    if (!network)
        return false;
    LinkAvoidance wanted;
    if (!BuildAvoidanceEntries(links, wanted))
        return false;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (auto it = avoided_.begin(); it != avoided_.end(); ++it)
        if (SameAvoidance(it->avoidance, wanted)) {
            // The network is told first, as the record's avoidance is its argument and is gone
            // after the erase. The record goes even when the network answers false.
            const bool removed = network->RemoveLinkAvoidance(it->avoidance);
            avoided_.erase(it);
            return removed;
        }
    return false;
}

// Returns the byte as stored, halved weight and flag bit, not the weight given: 200 reads back as
// 100 or 228. -1 means that these links are not avoided.
int32_t RoutePlanner::GetAvoidanceByte(const std::vector<AvoidedLink>& links)
{
    LinkAvoidance wanted;
    if (!BuildAvoidanceEntries(links, wanted))
        return -1;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (const AvoidanceRecord& r : avoided_)
        if (SameAvoidance(r.avoidance, wanted))
            return r.byte[0];
    return -1;
}

size_t RoutePlanner::GetAvoidanceCount()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return avoided_.size();
}

namespace {

// An empty pointer counts as link -1, so two empty lists compare as lying on the same link.
int32_t LinkOf(const RoutePointListPtr& list)
{
    return list ? list->GetLink() : -1;
}

bool SamePoint(const GeoPoint& a, const GeoPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

} // namespace

// Drops a point that lies on the same link as the one before it. The first and last points are
// kept, so two or more points never shrink below two. Links 5, 7, 7, 9 become 5, 7, 9.
void RoutePlanner::MergeSameLinkPoints(std::vector<RoutePointListPtr>& points)
{
    if (points.empty())
        return;
    std::vector<RoutePointListPtr> merged{points.front()};
    for (size_t i = 1; i < points.size(); ++i) {
        if (LinkOf(points[i]) != LinkOf(points[i - 1])) {
            merged.push_back(points[i]);
        } else if (i + 1 == points.size()) {
            // The destination must survive, so it takes the place of the last point kept: with
            // links 5, 7, 7 the earlier point on 7 goes. The start is never removed; links 5, 5
            // stay two points.
            if (merged.size() > 1)
                merged.pop_back();
            merged.push_back(points[i]);
        }
    }
    points = std::move(merged);
}

// The end point two link shapes share, or (-1, -1) when there is none or a shape is empty. Links
// that share both ends give the first point of a.
GeoPoint RoutePlanner::FindJoinPoint(const std::vector<GeoPoint>& a, const std::vector<GeoPoint>& b)
{
    if (a.empty() || b.empty())
        return GeoPoint{-1.0f, -1.0f};
    if (SamePoint(a.front(), b.front()))
        return b.front();
    if (SamePoint(a.front(), b.back()))
        return a.front();
    if (SamePoint(a.back(), b.front()))
        return b.front();
    if (SamePoint(a.back(), b.back()))
        return b.back();
    return GeoPoint{-1.0f, -1.0f};
}

std::vector<GeoPoint> RoutePlanner::ShapeOf(uint32_t link)
{
    std::vector<GeoPoint> shape;
    MapObjectPtr object;
    if (retrieval_)
        retrieval_->GetObject(object, int32_t(link));
    if (!object)
        return shape;
    for (int32_t i = 0; i < object->GetPointCount(); ++i) {
        GeoPoint p;
        object->GetPoint(p, i);
        shape.push_back(p);
    }
    return shape;
}

// The first pass routes through the points as given and replaces area points by places on that
// route; the second calculates again through those. If the first returns false, out is already
// final: a failure or a plain route between two points.
void RoutePlanner::CalculateViaRoute(RouteResult& out, const std::vector<RoutePointListPtr>& points, int32_t& reached,
                                     RouteProgressListener* listener, uint8_t forwardOnly)
{
    std::vector<RoutePointListPtr> current = points;
    // For each current point the caller's point it stands for.
    std::vector<RoutePointListPtr> origins = points;
    int32_t progress = 0;
    if (!ViaPass(out, current, origins, points, reached, listener, forwardOnly, true, progress))
        return;
    ViaPass(out, current, origins, points, reached, listener, forwardOnly, false, progress);
}

// Calculates the legs between neighbouring points and joins them into one route. True means that
// the joined route is in out; a failure in the second pass replaces the route of the first.
// Current and origins must stay parallel, entry by entry.
bool RoutePlanner::ViaPass(RouteResult& out, std::vector<RoutePointListPtr>& current,
                           std::vector<RoutePointListPtr>& origins, const std::vector<RoutePointListPtr>& caller,
                           int32_t& reached, RouteProgressListener* listener, uint8_t forwardOnly, bool firstPass,
                           int32_t& progress)
{
    if (current.size() < 2) {
        out = RouteResult(1);
        return false;
    }
    {
        // Origins follow their points through the reduction.
        std::vector<RoutePointListPtr> merged = current;
        MergeSameLinkPoints(merged);
        std::vector<RoutePointListPtr> mergedOrigins;
        size_t j = 0;
        // The reduced list keeps the order of the original, so one forward walk comparing pointers
        // finds each point's origin.
        for (const RoutePointListPtr& m : merged) {
            while (j < current.size() && current[j] != m)
                ++j;
            mergedOrigins.push_back(j < origins.size() ? origins[j] : m);
        }
        current = std::move(merged);
        origins = std::move(mergedOrigins);
    }
    if (current.size() < 2) {
        out = RouteResult(1);
        return false;
    }
    const RoutePointListPtr last = current.back();
    // With nothing to join, the ordinary calculation does the work, and reached is left as the
    // caller set it.
    if (current.size() == 2) {
        CalculateRoute(out, current[0], current[1], listener);
        return false;
    }
    // One engine serves all legs, so each leg's items must be copied before the next search
    // replaces them.
    RouteSearchEnginePtr engine = CreateRouteSearchEngine();
    reached = 0;
    const RoutePointListPtr first = current.front();
    auto joined = std::make_shared<SharedRoute>();
    // A via point usually lies within a link, so one leg ends and the next begins on parts of the
    // same link. The last item of a leg is held back here until the next leg's first item shows
    // how to join them.
    RouteItem held;
    bool holding = false;
    GeoPoint previousJoin{-1.0f, -1.0f};
    int32_t length = 0, time = 0, lastStatus = 1;
    RoutePointListPtr lastDestination;
    const size_t legs = current.size() - 1;
    for (size_t k = 0; k < legs; ++k) {
        const RoutePointListPtr& g = current[k];
        const RoutePointListPtr& h = current[k + 1];
        const bool lastLeg = k + 1 == legs;
        // Each list must hold exactly one point here; no choice among several is made as in
        // CalculateRoute.
        if (!g || g->GetCount() != 1) {
            out = Failed(2, g, h);
            return false;
        }
        if (!h || h->GetCount() != 1) {
            out = Failed(3, g, h);
            return false;
        }
        std::shared_ptr<RoutingNetwork> network = network_;
        if (!network || !engine) {
            out = Failed(6, g, h);
            return false;
        }
        // Compares links, not positions in the list, so a later leg that starts on the first
        // point's link counts as well.
        const bool fromStart = LinkOf(g) == LinkOf(first);
        RouteSearchRequest request;
        request.forwardOnly = fromStart && forwardOnly != 0;
        request.reuseAllowed = true;
        request.perLinkSpeed = options_.perLinkSpeedData;
        request.completion2 = options_.completionFlag != 0;
        engine->SetNetwork(network);
        engine->OpenZones(mapPath_);
        RouteResult leg = RunSearch(engine, *g->Begin(), g, *h->Begin(), h, request, nullptr);
        if (fromStart && leg.status != 0 && leg.status != 5 && leg.status != 6) {
            request.forwardOnly = false;
            leg = RunSearch(engine, *g->Begin(), g, *h->Begin(), h, request, nullptr);
        }
        if (listener) {
            if (firstPass || LinkOf(h) != LinkOf(last)) {
                // The whole division may fall short of 50 for a pass: four legs give 12 each, 48
                // in all. Progress carries on into the second pass, whose leg to the last link
                // reports 100.
                progress += 50 / int32_t(current.size() - 1);
                listener->OnProgress(progress);
            } else {
                listener->OnProgress(100);
            }
            // The legs run without the listener, so a cancellation is noticed here, between legs.
            // It ends the calculation with status 0 and no route.
            if (listener->IsCancelled()) {
                out = Failed(0, g, h);
                return false;
            }
        }
        if (leg.status != kRouteStatusUsable && leg.status != 5) {
            out = Failed(leg.status, g, h);
            return false;
        }
        const RouteVector& route = engine->GetRoute(0xFFFFFFFFu, 1, 0);
        const size_t n = route.items.size();
        std::vector<GeoPoint> a, b;
        GeoPoint join{-1.0f, -1.0f};
        for (size_t i = 0; i < n; ++i) {
            const RouteItem& item = route.items[i];
            if (i + 2 == n)
                a = ShapeOf(item.linkId);
            // The last two items meet at the point where the route enters the via link. For a leg
            // of one item a is empty, and the join becomes (-1, -1).
            if (i + 1 == n) {
                b = ShapeOf(item.linkId);
                join = FindJoinPoint(a, b);
            }
            if (lastLeg || i + 1 < n) {
                if (i == 0 && k > 0 && holding) {
                    holding = false;
                    if (n >= 2) {
                        // The point where this leg leaves the via link. If it equals the one where
                        // the previous leg entered, the route turned round on the link; otherwise
                        // it passes through.
                        const GeoPoint j = FindJoinPoint(ShapeOf(item.linkId), ShapeOf(route.items[1].linkId));
                        if (SamePoint(j, previousJoin)) {
                            // Reached and left the same way: both partial items go.
                            length -= 2 * int32_t(held.length);
                        } else {
                            // Passing through, both parts become a single item placed where the
                            // link was entered: parts of length 40 and 60 give one of 100.
                            held.x = previousJoin.x;
                            held.y = previousJoin.y;
                            held.length += item.length;
                            held.time += item.time;
                            joined->route.items.push_back(held);
                        }
                        // The leg's first item is dealt with by now; pushing it as well would put
                        // the link into the route twice.
                        continue;
                    }
                    // A leg of one item: nothing to join it with.
                    joined->route.items.push_back(held);
                }
                joined->route.items.push_back(item);
            } else {
                held = item;
                holding = true;
            }
        }
        previousJoin = join;
        joined->route.value1 = route.value1;
        joined->route.value2 = route.value2;
        lastStatus = leg.status;
        lastDestination = h;
        length += leg.length;
        time += leg.time;
        // Where the last completed leg started, as a position in the caller's list.
        size_t p = 0;
        while (p < current.size() && LinkOf(current[p]) != LinkOf(g))
            ++p;
        // In the second pass g may be a place on the edge of an area, which the caller never gave;
        // its origin leads back to the caller's point. If no link matches, reached becomes the
        // size of the caller's list.
        const int32_t originLink = p < origins.size() ? LinkOf(origins[p]) : LinkOf(g);
        int32_t r = 0;
        while (size_t(r) < caller.size() && LinkOf(caller[size_t(r)]) != originLink)
            ++r;
        reached = r;
    }

    // Area via points become the places where the route enters and leaves their circle.
    std::vector<RoutePointListPtr> refined, refinedOrigins;
    for (size_t e = 0; e < current.size(); ++e) {
        const RoutePointListPtr& entry = current[e];
        const uint32_t radius = uint32_t(entry->GetExtra());
        // The start, the destination and points with radius 0 are taken over unchanged.
        if (e == 0 || e + 1 == current.size() || radius == 0) {
            refined.push_back(entry);
            refinedOrigins.push_back(origins[e]);
            continue;
        }
        const GeoPoint centre = entry->GetPosition();
        bool inside = false;
        for (const RouteItem& item : joined->route.items) {
            const double d = FlatDistance(centre, item.x, item.y);
            // Looks first for an item nearer than the radius, then for one beyond it. With radius
            // 500 and items at 800, 450, 100 and 600, the places are those at 450 and 600. The
            // centre is not added, so the second pass need not go through it.
            if (!inside ? d < double(radius) : d > double(radius)) {
                RoutePointListPtr at = ProjectPointOnLink(GeoPoint{item.x, item.y}, int32_t(item.linkId));
                refined.push_back(at);
                // The area point itself is noted as the origin of both places, so that reached can
                // name it.
                refinedOrigins.push_back(entry);
                if (inside)
                    break;
                inside = true;
            }
        }
    }
    if (firstPass) {
        current = std::move(refined);
        origins = std::move(refinedOrigins);
    }
    // The joined route is shared with the sequence, as it must outlive this call.
    auto* sequence = new (std::nothrow) RouteItemSequence(engine, retrieval_, joined, uint32_t(options_.transportMode));
    out = RouteResult(lastStatus);
    out.route = RouteItemSequencePtr(sequence);
    out.length = length;
    out.time = time;
    out.start = first;
    out.destination = lastDestination;
    return true;
}
