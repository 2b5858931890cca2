/*
 * Turns route results into legs that can be drawn without walking the route again. Each leg reads
 * its shapes once, in its constructor, and is only read afterwards.
 */
#include "mapview/route_draw_set.h"

#include <algorithm>
#include <new>

RouteDrawLeg::RouteDrawLeg(std::shared_ptr<RouteResult> result, bool shapes) : result_(std::move(result))
{
    if (!shapes || !result_)
        return;
    RouteItemSequencePtr sequence = result_->GetObject();
    if (!sequence)
        return;
    // A negative count would become a huge size_t and make reserve throw, so it is taken as 0.
    shapes_.reserve(size_t(std::max(sequence->GetCount(), 0)));
    for (; sequence->IsValid(); sequence->Next()) {
        const RouteItem& item = sequence->Current();
        RouteDrawShape shape;
        shape.link = item.linkId;
        LinkPoint key;
        key.point = GeoPoint{item.x, item.y};
        key.linkId = int32_t(item.linkId);
        sequence->GetShape(key, shape.points);
        shapes_.push_back(std::move(shape));
    }
}

void RouteDrawSet::Fill(const std::vector<RouteResult>& routes, bool shapes)
{
    if (routes.empty())
        return;
    legs_.clear();
    legs_.reserve(routes.size());
    for (const RouteResult& r : routes) {
        std::shared_ptr<RouteDrawLeg> leg;
        auto copy = std::make_shared<RouteResult>(r);
        RouteDrawLeg* made = new (std::nothrow) RouteDrawLeg(copy, shapes);
        if (made)
            leg.reset(made);
        // A leg that could not be allocated is still added, as null, so leg i belongs to
        // routes[i]. Readers must check for null.
        legs_.push_back(std::move(leg));
    }
}
