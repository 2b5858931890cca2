#pragma once
// The search for POIs of chosen categories along the route ahead: the route is walked in
// batches of consecutive segments, the map is asked for POIs in a corridor around each batch,
// and the finds are handed out in route order, each category up to its quota.
#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "mapdata/object_retrieval.h"
#include "mapdata/retrieval_engine.h"
#include "platform/sync.h"
#include "poi/place_result_items.h"
#include "routing/route_item_sequence.h"

// One requested category of the search with its remaining quota.
class POIAlongRouteCategory {
public:
    POIAlongRouteCategory(const six::IntfPtr<IComponentContext>& context, const ResultItemPtr& category, int32_t quota);

    bool IsExhausted() const { return quota_ <= 0; }
    // Adds the category's POI types; false when it has none to add or is exhausted.
    bool CollectTypeIds(std::set<int32_t>& out) const;
    // The key of the category when it holds the type, else (-1, 0, 0).
    CategoryKey GetKeyIds(int32_t poiType) const;
    // A type 15 element over the object with a copy of the category below it; empty (and no
    // quota spent) when the object's type is not the category's.
    ResultItemPtr MakeResult(const MapObjectPtr& object, int32_t poiType);

private:
    six::IntfPtr<IComponentContext> context_;
    ResultItemPtr element_;
    const ResultItemKind13* key_ = nullptr; // the element itself when of type 13 or 14
    int32_t quota_;
};

class POIAlongRouteWorker {
public:
    POIAlongRouteWorker(int32_t wideWidth, int32_t normalWidth, const std::vector<ResultItemPtr>& categories,
                        int32_t perCategory);
    // Same widths, categories and quota; idle.
    POIAlongRouteWorker(const POIAlongRouteWorker& other);
    POIAlongRouteWorker& operator=(const POIAlongRouteWorker&) = delete;
    ~POIAlongRouteWorker();

    // cursor: on the segment after the vehicle's link; startDistance: metres to its start. The
    // worker shares the cursor (and through it its route) until it is done or aborted.
    bool Start(const six::IntfPtr<IComponentContext>& context, const RouteItemSequencePtr& cursor,
               uint32_t startDistance);
    // The same for a caller that read AbortCount() before it began: an abort since then ends
    // this search too.
    bool Start(const six::IntfPtr<IComponentContext>& context, const RouteItemSequencePtr& cursor,
               uint32_t startDistance, uint32_t abortCountAtBegin);
    uint32_t AbortCount() const { return abortCount_.load(); }
    bool Next();
    const ResultItemPtr& Current() const;
    bool IsValid() const { return current_ < results_.size(); }
    // From another thread: ends the running search and waits up to 5000 ms for a step that
    // is reading the route. An abort that meets a Start still ends that search.
    void Abort();
    void Reset();

private:
    struct Candidate {
        PolylineHit hit;
        MapObjectPtr object;
        uint32_t routeDistance = 0;
    };
    struct CandidateLess {
        bool operator()(const Candidate& a, const Candidate& b) const;
    };

    bool Aborted() const { return abortCount_.load() != startAbortCount_; }
    bool FetchBatch();
    bool CollectSegments(double limit, Polylines& polylines, std::vector<uint32_t>& starts);
    bool MakeCandidate(const PolylineHit& hit, const std::vector<uint32_t>& starts, Candidate& out);
    void AddWithSameCategoryRule(std::set<Candidate, CandidateLess>& set, const Candidate& candidate);
    // The key ids of the first active category that holds the object's type.
    CategoryKey CategoryOfObject(const MapObjectPtr& object) const;
    void HandOut(const std::set<Candidate, CandidateLess>& set);

    int32_t wideWidth_;
    int32_t normalWidth_;
    int32_t perCategory_;
    std::vector<ResultItemPtr> categories_;
    std::vector<std::unique_ptr<POIAlongRouteCategory>> active_;
    std::set<int32_t> takenIds_;
    RouteItemSequencePtr cursor_;
    uint32_t runningDistance_ = 0;
    six::IntfPtr<IRetrievalEngine> engine_;
    std::vector<ResultItemPtr> results_;
    size_t current_ = 0;
    std::shared_ptr<plat::Event> busy_;
    std::atomic<uint32_t> abortCount_{0};
    uint32_t startAbortCount_ = 0;
    six::IntfPtr<IComponentContext> context_;
};
