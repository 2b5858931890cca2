/*
 * Walks a route, searches for map objects on both sides of it and hands them out as type 15
 * elements, up to a quota per category. Start sets up the engine, cursor and categories and
 * fetches the first batch; Next steps through results_ and fetches another batch when they run
 * out. A batch goes from collected polylines through hits and sorted candidates to the categories
 * still active. Abort raises a count that the running steps check, then waits on busy_, an event
 * that is reset while the route cursor is being read.
 */
#include "poi/poi_along_route.h"

#include <algorithm>
#include <cfloat>

#include "base/geo.h"

namespace {

constexpr uint32_t kAbortWaitMs = 5000;

const ResultItemPtr& EmptyItem()
{
    static const ResultItemPtr empty;
    return empty;
}

six::RefCntPtr<ResultItemKind13> CopyCategory(const ResultItemKind13& source)
{
    six::RefCntPtr<ResultItemKind13> copy(new ResultItemKind13(source.GetType()));
    copy->Assign(source);
    copy->SetObjectKey(source.GetObjectKey());
    return copy;
}

int32_t PoiTypeOf(const MapObjectPtr& object)
{
    return object ? static_cast<int32_t>(object->GetTypeCode()) : -1;
}

} // namespace

POIAlongRouteCategory::POIAlongRouteCategory(const six::IntfPtr<IComponentContext>& context,
                                             const ResultItemPtr& category, int32_t quota)
    : context_(context), element_(category), quota_(quota)
{
    // key_ points at the object held by element_, so the two have to stay together. Other element
    // types get no key, and such a category supplies neither types nor results.
    if (element_ && (element_->GetType() == kResultPoiCategory || element_->GetType() == kResultPoiSubcategory))
        key_ = dynamic_cast<const ResultItemKind13*>(element_.Get());
}

bool POIAlongRouteCategory::CollectTypeIds(std::set<int32_t>& out) const
{
    if (!key_ || IsExhausted())
        return false;
    const MapObjectKey& key = key_->GetObjectKey();
    if (!key.IsValid())
        return false;
    if (!key.types.empty()) {
        out.insert(key.types.begin(), key.types.end());
    } else {
        // The counter has 64 bits so that a range ending at the largest int32_t still terminates;
        // a 32-bit increment would overflow there. Both ends are included: 5 to 7 gives 5, 6 and
        // 7.
        for (int64_t t = key.rangeLow; t <= key.rangeHigh; ++t)
            out.insert(static_cast<int32_t>(t));
    }
    return true;
}

CategoryKey POIAlongRouteCategory::GetKeyIds(int32_t poiType) const
{
    if (key_ && key_->GetObjectKey().Contains(poiType))
        return key_->GetObjectKey().GetIds();
    return CategoryKey{-1, 0, 0};
}

ResultItemPtr POIAlongRouteCategory::MakeResult(const MapObjectPtr& object, int32_t poiType)
{
    if (IsExhausted())
        return {};
    // A closed map or a missing key ends the category by clearing its quota, whereas an object of
    // a foreign type just gives nothing and costs no quota.
    if (!IsNaviLibOpen(context_) || !key_) {
        quota_ = 0;
        return {};
    }
    if (!object || !key_->GetObjectKey().Contains(poiType))
        return {};
    six::RefCntPtr<ResultItemKind15> poi(new ResultItemKind15(2));
    poi->SetFilter(context_);
    poi->SetName(object->GetName().c_str());
    poi->SetPoiType(poiType);
    poi->SetMapObjectWithPosition(object);
    poi->SetNext(MakeResultItemPtr(CopyCategory(*key_)));
    --quota_;
    return MakeResultItemPtr(poi);
}

// The fields after the route distance break ties. Without them, two different objects at the same
// distance would count as equal and the set would drop one.
bool POIAlongRouteWorker::CandidateLess::operator()(const Candidate& a, const Candidate& b) const
{
    if (a.routeDistance != b.routeDistance)
        return a.routeDistance < b.routeDistance;
    if (a.hit.polyline != b.hit.polyline)
        return a.hit.polyline < b.hit.polyline;
    if (a.hit.distance != b.hit.distance)
        return a.hit.distance < b.hit.distance;
    return a.hit.objectId < b.hit.objectId;
}

POIAlongRouteWorker::POIAlongRouteWorker(int32_t wideWidth, int32_t normalWidth,
                                         const std::vector<ResultItemPtr>& categories, int32_t perCategory)
    : wideWidth_(wideWidth), normalWidth_(normalWidth), perCategory_(perCategory), categories_(categories),
      busy_(plat::Event::Create(true, true))
{}

// Takes over widths, categories and quota only; the copy has no route and no results and needs its
// own Start.
POIAlongRouteWorker::POIAlongRouteWorker(const POIAlongRouteWorker& other)
    : POIAlongRouteWorker(other.wideWidth_, other.normalWidth_, other.categories_, other.perCategory_)
{}

POIAlongRouteWorker::~POIAlongRouteWorker()
{
    Reset();
    context_.Reset();
}

void POIAlongRouteWorker::Reset()
{
    active_.clear();
    takenIds_.clear();
    cursor_.Reset();
    runningDistance_ = 0;
    results_.clear();
    current_ = 0;
    // The abort count stays: an abort is cleared only by the next Start.
}

// The count goes up before the wait, so that a running CollectSegments sees it at its next item
// and leaves. The wait covers the reading of the route cursor, not the object search, and gives up
// after 5000 ms.
void POIAlongRouteWorker::Abort()
{
    ++abortCount_;
    plat::WaitForObject(busy_.get(), kAbortWaitMs);
    busy_->Set();
}

const ResultItemPtr& POIAlongRouteWorker::Current() const
{
    return IsValid() ? results_[current_] : EmptyItem();
}

bool POIAlongRouteWorker::Start(const six::IntfPtr<IComponentContext>& context, const RouteItemSequencePtr& cursor,
                                uint32_t startDistance)
{
    // Aborts from here on end this search; earlier ones belonged to the previous one.
    return Start(context, cursor, startDistance, abortCount_.load());
}

// With an abort count read earlier by the caller, an abort made between that reading and this call
// still ends the search. Reset has to come before the cursor and start distance are stored,
// because it clears both.
bool POIAlongRouteWorker::Start(const six::IntfPtr<IComponentContext>& context, const RouteItemSequencePtr& cursor,
                                uint32_t startDistance, uint32_t abortCountAtBegin)
{
    startAbortCount_ = abortCountAtBegin;
    Reset();
    context_ = context;
    engine_.Reset();
    if (context_)
        context_->GetRetrievalEngine(engine_);
    if (!engine_)
        return false;
    runningDistance_ = startDistance;
    cursor_ = cursor;
    for (const ResultItemPtr& category : categories_)
        active_.push_back(std::make_unique<POIAlongRouteCategory>(context_, category, perCategory_));
    // A negative quota counts as 0 here; cast to size_t directly, -1 would ask for a huge
    // reservation.
    results_.reserve(static_cast<size_t>(std::max(0, perCategory_)) * categories_.size());
    return FetchBatch();
}

bool POIAlongRouteWorker::Next()
{
    if (IsValid()) {
        ++current_;
        if (IsValid())
            return true;
    }
    return FetchBatch();
}

// Takes route items until the diagonal of their bounding box reaches limit, so the last item may
// go past it. starts holds the route distance at which each polyline begins: from 1000, items of
// length 300 and 500 give 1000 and 1300, and runningDistance_ stands at 1800 for the next batch.
bool POIAlongRouteWorker::CollectSegments(double limit, Polylines& polylines, std::vector<uint32_t>& starts)
{
    busy_->Reset();
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    while (cursor_ && cursor_->IsValid()) {
        // The extent is measured once something was collected: an empty box has none.
        if (!polylines.empty() && GeoDistance(minX, minY, maxX, maxY) >= limit)
            break;
        if (Aborted()) {
            cursor_.Reset();
            break;
        }
        const RouteItem& item = cursor_->Current();
        for (const GeoPoint& p : item.geometry) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        polylines.push_back(item.geometry);
        starts.push_back(runningDistance_);
        runningDistance_ += item.length;
        cursor_->Next();
    }
    busy_->Set();
    return !polylines.empty();
}

bool POIAlongRouteWorker::MakeCandidate(const PolylineHit& hit, const std::vector<uint32_t>& starts, Candidate& out)
{
    MapObjectPtr object;
    engine_->GetObject(object, hit.objectId);
    // takenIds_ lasts over all batches until Reset, so an object near two stretches becomes a
    // candidate once, with its first hit. The fetch is tested first, so an object that did not
    // load is not marked as taken.
    if (!object || !takenIds_.insert(hit.objectId).second)
        return false;
    const uint32_t start = hit.polyline >= 0 && static_cast<size_t>(hit.polyline) < starts.size()
                               ? starts[static_cast<size_t>(hit.polyline)]
                               : 0;
    out.hit = hit;
    out.object = object;
    // The way along the route plus the way off it. With starts 1000 and 1300, a hit on polyline 1
    // with along 120.7 and distance 40.6 gives 1300 + 120 + 40 = 1460, as each part is cut to
    // whole units by itself. Negative parts count as 0, since converting them to unsigned would be
    // undefined.
    out.routeDistance =
        start + static_cast<uint32_t>(std::max(0.0, hit.along)) + static_cast<uint32_t>(std::max(0.0, hit.distance));
    return true;
}

CategoryKey POIAlongRouteWorker::CategoryOfObject(const MapObjectPtr& object) const
{
    const int32_t type = PoiTypeOf(object);
    for (const auto& category : active_) {
        const CategoryKey key = category->GetKeyIds(type);
        if (key.sortKey != -1 || key.id != 0 || key.mapKey != 0)
            return key;
    }
    return CategoryKey{-1, 0, 0};
}

// Of two objects with the same category id and map key on opposite sides of one polyline, only one
// is kept. The candidate's type group decides: groups in the list prefer side 0, others side 1. A
// candidate of group 23 on side 0 replaces its counterpart on side 1; found on side 1, it is
// dropped itself. Objects with category id 0 are not paired.
void POIAlongRouteWorker::AddWithSameCategoryRule(std::set<Candidate, CandidateLess>& set, const Candidate& candidate)
{
    static const std::set<int32_t> kClassesOnLeft = {3, 23, 30, 40, 48, 54, 56, 61, 63, 66, 71};
    const CategoryKey mine = CategoryOfObject(candidate.object);
    for (auto it = set.begin(); it != set.end() && it->hit.polyline <= candidate.hit.polyline; ++it) {
        if (it->hit.polyline != candidate.hit.polyline || it->hit.side == candidate.hit.side)
            continue;
        const CategoryKey theirs = CategoryOfObject(it->object);
        if (theirs.id != mine.id || theirs.mapKey != mine.mapKey || mine.id == 0)
            continue;
        const int32_t k = kClassesOnLeft.count(candidate.object->GetTypeGroup()) != 0 ? 0 : 1;
        if (k == candidate.hit.side) {
            set.erase(it);
            set.insert(candidate);
        }
        return;
    }
    set.insert(candidate);
}

void POIAlongRouteWorker::HandOut(const std::set<Candidate, CandidateLess>& set)
{
    for (const Candidate& candidate : set) {
        if (active_.empty())
            return;
        if (!candidate.object)
            continue;
        const int32_t type = PoiTypeOf(candidate.object);
        // The first active category that accepts the object gets it, and no other does. Erasing an
        // exhausted category invalidates the iterator, so the break has to follow directly.
        for (auto it = active_.begin(); it != active_.end(); ++it) {
            ResultItemPtr element = (*it)->MakeResult(candidate.object, type);
            if (!element)
                continue;
            if (six::IntfPtr<IResultValues> values = element->GetPayload()) {
                if (auto* map = dynamic_cast<ResultValueMap*>(values.Get())) {
                    map->SetNumber(kValuePoiValue, static_cast<int32_t>(candidate.routeDistance));
                    map->SetNumber(kValuePoiFlag, candidate.hit.side != 0 ? 1 : 0);
                }
            }
            results_.push_back(element);
            if ((*it)->IsExhausted())
                active_.erase(it);
            break;
        }
    }
}

bool POIAlongRouteWorker::FetchBatch()
{
    if (!cursor_ || !cursor_->IsValid() || !engine_)
        return false;
    // Gathering the types once per call is enough: a category is removed only after it gave a
    // result, and a result ends the loop below.
    std::set<int32_t> types;
    for (const auto& category : active_)
        category->CollectTypeIds(types);
    if (types.empty())
        return false;
    TypeCodes codes;
    for (int32_t t : types)
        codes.insert(static_cast<uint32_t>(t));
    results_.clear();
    current_ = 0;
    while (results_.empty() && !active_.empty()) {
        if (!cursor_ || !cursor_->IsValid())
            break;
        Polylines polylines;
        std::vector<uint32_t> starts;
        busy_->Reset();
        MapObjectPtr link;
        engine_->GetObject(link, static_cast<int32_t>(cursor_->Current().linkId));
        busy_->Set();
        // The link at the cursor decides the width, and whether the same-category rule applies,
        // for the whole stretch collected next. A width of 500 lets the stretch grow until its box
        // measures 2000.
        const bool major = link && (link->GetTypeCode() == 1010 || link->GetTypeCode() == 1020);
        const int32_t width = major ? wideWidth_ : normalWidth_;
        if (!CollectSegments(4.0 * width, polylines, starts) || Aborted())
            break;
        std::vector<PolylineHit> hits;
        engine_->SearchAlongPolylines(polylines, width, kSideBoth, codes, hits);
        std::set<Candidate, CandidateLess> candidates;
        for (const PolylineHit& hit : hits) {
            Candidate candidate;
            if (!MakeCandidate(hit, starts, candidate))
                continue;
            if (major)
                AddWithSameCategoryRule(candidates, candidate);
            else
                candidates.insert(candidate);
        }
        if (Aborted())
            break;
        HandOut(candidates);
    }
    // What an aborted step found belongs to a route that is being replaced.
    if (Aborted()) {
        results_.clear();
        cursor_.Reset();
    }
    current_ = 0;
    return !results_.empty();
}
