#pragma once
// Turns what the system knows about an end of a route (a link, a coordinate, the matched
// position, a sequence of links, a search result, a road position) into route points: the
// nearest places on links' shapes. A projection is filled completely by its constructor and
// only read afterwards.
#include <cstdint>
#include <vector>

#include "base/geo.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/object_retrieval.h"
#include "routing/position_info.h"
#include "routing/road_position.h"
#include "routing/route_point.h"

class IRetrievalEngine;

// Kinds of a projection (low byte of its kind word).
constexpr int32_t kProjectionNoLink = 0;      // a point for which no link was found
constexpr int32_t kProjectionOnLink = 1;      // projected onto the given link
constexpr int32_t kProjectionNearestLink = 2; // projected onto the nearest link around the point
constexpr int32_t kProjectionMatched = 3;     // from a position on its matched link
constexpr int32_t kProjectionEntryPoints = 4; // the positions of an object without a line shape
constexpr int32_t kProjectionResult = 5;      // a search result without reference position
constexpr int32_t kProjectionResultNear = 6;  // a search result with a reference position, or a road position

// Link numbers handed in one by one.
class ILinkNumberIterator {
public:
    virtual ~ILinkNumberIterator() = default;
    virtual bool IsValid() = 0;
    virtual int32_t Current() = 0;
    virtual void Next() = 0;
};
using LinkNumberIteratorPtr = six::RefCntPtr<ILinkNumberIterator>;

class LinkProjection final : public IRoutePointList {
public:
    using EnginePtr = six::IntfPtr<IRetrievalEngine>;

    // The middle vertex of the link's shape.
    LinkProjection(EnginePtr engine, int32_t link);
    LinkProjection(EnginePtr engine, const GeoPoint& point, int32_t link);
    LinkProjection(EnginePtr engine, const PositionInfo& position);
    // The middle vertex of each link the engine has; the iterator is released at the end.
    LinkProjection(EnginePtr engine, LinkNumberIteratorPtr links);
    // The result's first road position near the reference ((0, 0): none). A result that
    // offers no road position gives a projection without records (GetCount 0).
    LinkProjection(EnginePtr engine, IRoadPositionQuery* result, const GeoPoint& reference);
    LinkProjection(EnginePtr engine, RoadPositionPtr roadPosition);
    ~LinkProjection() override;
    LinkProjection(const LinkProjection&) = delete;
    LinkProjection& operator=(const LinkProjection&) = delete;

    int32_t GetKind() const override { return kind_; }
    int32_t GetLink() const override;
    GeoPoint GetPosition() const override;
    int32_t GetExtra() const override;
    int32_t GetSideForElement(int32_t index, const RouteResult& route) const override;
    int32_t GetSideAt(int32_t index, const std::vector<GeoPoint>& shape) const override;
    int32_t GetFirstSideForElement(const RouteResult& route) const override;
    int32_t GetFirstSide(const std::vector<GeoPoint>& shape) const override { return GetSideAt(0, shape); }
    int32_t GetLastSideForElement(const RouteResult& route) const override;
    int32_t GetLastSide(const std::vector<GeoPoint>& shape) const override { return GetSideAt(GetCount() - 1, shape); }
    const RoutePoint* Begin() const override { return points_.data(); }
    const RoutePoint* End() const override { return points_.data() + points_.size() - 1; }
    int32_t GetCount() const override { return int32_t(points_.size()) - 1; }

    // The given point of each record made from one (not those of a matched position).
    const std::vector<GeoPoint>& GetGivenPoints() const { return given_; }

    // The record of the point on the shape (two vertices or more).
    // atEnd: a place at an end vertex stays a metre inside the link; without it, it goes to the
    // end segment's middle (a link's own place, its middle vertex of two).
    static RoutePoint ProjectOntoShape(int32_t link, const GeoPoint& point, const std::vector<GeoPoint>& shape,
                                       bool atEnd = true);

    // The constructors' steps: a route point for the point on the link (-1: on the nearest
    // link), and for a matched position. Several points on one link see its sides from the
    // direction in which they follow each other.
    void AddPoint(int32_t link, const GeoPoint& point, bool atEnd = true);
    void AddPosition(const PositionInfo& position);

private:
    void Insert(const RoutePoint& record);
    // The map object and shape of a link; false when the engine has neither.
    bool FetchLink(int32_t link, MapObjectPtr& object, std::vector<GeoPoint>& shape) const;
    RoutePoint RoutePointNear(const GeoPoint& point) const;
    int32_t FindNearestLink(const GeoPoint& point) const;
    // The side of the record against the link of the route's first item (or its last); index -1
    // is the last record.
    int32_t SideOfRouteLink(int32_t index, const RouteResult& route, bool last) const;

    std::vector<GeoPoint> given_;
    std::vector<RoutePoint> points_; // always ends with the end sentinel
    int32_t kind_ = kProjectionNoLink;
    EnginePtr engine_;
    RoadPositionPtr roadPosition_;
};
