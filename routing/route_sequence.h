#pragma once
// The route planner's route: a cursor over the items of a calculated route that completes
// each item (attribute word, shape in the direction of travel, cut at the route's ends) the
// first time a cursor stands on it, and lists the side links where the current item begins.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "base/ref_cnt_ptr.h"
#include "mapdata/retrieval_engine.h"
#include "routing/route_item_sequence.h"
#include "routing/route_search_engine.h"

// The items of one calculated route, shared by every sequence over it. Each result gets its
// own copy of the engine's route, so a later calculation on the same engine leaves the
// routes already handed out alone; completing an item writes under the lock.
struct SharedRoute {
    std::mutex lock;
    RouteVector route;
};

// Shape measures over float vertices in degrees.
double RemainingShapeLength(const GeoPoint& point, const std::vector<GeoPoint>& shape);
// The shape then runs point, vertex i, ..., last (i: the end of the nearest segment).
void CutShapeBefore(const GeoPoint& point, std::vector<GeoPoint>& shape);
// The shape then runs vertex 0, ..., vertex i - 1, point.
void CutShapeAfter(const GeoPoint& point, std::vector<GeoPoint>& shape);
// The item's attribute word with the bits its attribute record holds put in.
uint32_t ItemAttributeWord(uint32_t mapWord, const RouteItem& item);
// The junction listing's bits 0-2, 4, 6-8, 28 and 29 over the map object's word.
uint32_t MergeJunctionAttributes(uint32_t mapWord, uint32_t listed);

class RouteItemSequence final : public IRouteItemSequence {
public:
    // Over the engine's current route (copied); with sameLinkStart the route from the current
    // position that turns back along its start link gets the start link's part ahead as an
    // item of its own.
    RouteItemSequence(RouteSearchEnginePtr engine, six::IntfPtr<IRetrievalEngine> retrieval, uint32_t transportMode,
                      bool sameLinkStart);
    RouteItemSequence(RouteSearchEnginePtr engine, six::IntfPtr<IRetrievalEngine> retrieval,
                      std::shared_ptr<SharedRoute> route, uint32_t transportMode);
    RouteItemSequence(const RouteItemSequence& other);
    RouteItemSequence& operator=(const RouteItemSequence&) = delete;

    bool Next() override;
    const RouteItem& Current() override;
    bool IsValid() override;
    void GetJunctionLinks(std::vector<JunctionLink>& allowed, std::vector<JunctionLink>& others) override;
    bool GetShape(const LinkPoint& key, std::vector<GeoPoint>& out) override;
    RouteItemSequencePtr CreateFromStart() override;
    RouteItemSequencePtr Clone() override;
    bool Prev() override;
    int32_t GetCount() override;
    const RouteItem& PeekNext() override;

    // Whether the same-link start adjustment added an item in front.
    bool StartAdjusted() const { return adjusted_; }

private:
    bool LoadCurrent(bool forward);
    MapObjectPtr ObjectOf(uint32_t linkId) const;
    void FillShape(uint32_t linkId, const GeoPoint& position, uint32_t& word, std::vector<GeoPoint>& shape,
                   const MapObjectPtr& object) const;
    void ComputeJunctionLinks();
    void AdjustSameLinkStart();

    RouteSearchEnginePtr engine_;
    six::IntfPtr<IRetrievalEngine> retrieval_;
    std::shared_ptr<SharedRoute> shared_;
    int32_t index_ = 0;
    JunctionQuery query_;
    uint32_t previousLinkId_ = 0;
    bool junction_ = false;
    std::vector<std::vector<GeoPoint>> allowedShapes_;
    std::vector<std::vector<GeoPoint>> otherShapes_;
    uint32_t transportMode_ = 0;
    bool adjusted_ = false;
};
