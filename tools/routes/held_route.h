#pragma once
// Hand-made routes: items with their shapes, held in memory.
#include <vector>

#include "routing/route_item_sequence.h"
#include "routing/route_result.h"

// A route held in memory: its items with their shapes in driving order.
class HeldRoute final : public IRouteItemSequence {
public:
    explicit HeldRoute(std::vector<RouteItem> items) : items_(std::move(items)) {}
    bool Next() override { return ++at_ < items_.size(); }
    const RouteItem& Current() override { return IsValid() ? items_[at_] : empty_; }
    bool IsValid() override { return at_ < items_.size(); }
    void GetJunctionLinks(std::vector<JunctionLink>& a, std::vector<JunctionLink>& o) override
    {
        a.clear();
        o.clear();
    }
    bool GetShape(const LinkPoint& key, std::vector<GeoPoint>& out) override
    {
        for (const RouteItem& i : items_)
            if (int32_t(i.linkId) == key.linkId && i.x == key.point.x && i.y == key.point.y) {
                out = i.geometry;
                return true;
            }
        return false;
    }
    RouteItemSequencePtr CreateFromStart() override { return RouteItemSequencePtr(new HeldRoute(items_)); }
    RouteItemSequencePtr Clone() override { return CreateFromStart(); }
    bool Prev() override { return at_ > 0 && --at_ < items_.size(); }
    int32_t GetCount() override { return int32_t(items_.size()); }
    const RouteItem& PeekNext() override { return at_ + 1 < items_.size() ? items_[at_ + 1] : empty_; }

private:
    std::vector<RouteItem> items_;
    size_t at_ = 0;
    RouteItem empty_;
};

inline RouteItem Item(uint32_t link, uint32_t length, std::vector<GeoPoint> shape)
{
    RouteItem item;
    item.linkId = link;
    item.length = length;
    item.x = shape.front().x;
    item.y = shape.front().y;
    item.geometry = std::move(shape);
    return item;
}

inline RouteResult Leg(std::vector<RouteItem> items)
{
    RouteResult r(kRouteStatusUsable);
    r.route = RouteItemSequencePtr(new HeldRoute(std::move(items)));
    return r;
}
