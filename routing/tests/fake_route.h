/*
 * Steps a signed index through a route held by shared pointer, so clones and sequences made from
 * the start see the same items, shapes and counter while each keeps its own position. A test that
 * keeps the pointer can change the shapes after the sequence is built. Reading outside the items
 * gives a default-built item.
 */
#pragma once
// A route item sequence over a fixed list of items whose shapes the test gives.
#include <map>
#include <memory>
#include <vector>

#include "routing/route_item_sequence.h"

class FakeRouteSequence : public IRouteItemSequence {
public:
    struct Route {
        std::vector<RouteItem> items;
        std::map<int32_t, std::vector<GeoPoint>> shapes;
        int created = 0; // sequences made from the start
    };

    FakeRouteSequence(std::shared_ptr<Route> route, int32_t index) : route_(std::move(route)), index_(index) {}

    // The comma moves the index first and then reports on the new place. The index is not clamped:
    // with three items, Next() at 2 gives 3 and false, and one Prev() leads back to 2.
    bool Next() override { return ++index_, IsValid(); }
    const RouteItem& Current() override { return IsValid() ? route_->items[size_t(index_)] : empty_; }
    bool IsValid() override { return index_ >= 0 && index_ < GetCount(); }
    void GetJunctionLinks(std::vector<JunctionLink>& allowed, std::vector<JunctionLink>& others) override
    {
        allowed.clear();
        others.clear();
    }
    bool GetShape(const LinkPoint& key, std::vector<GeoPoint>& out) override
    {
        // Only the link id of the key counts. An unknown link returns false and leaves out
        // untouched, while a link with an empty shape returns true.
        const auto it = route_->shapes.find(key.linkId);
        if (it == route_->shapes.end())
            return false;
        out = it->second;
        return true;
    }
    RouteItemSequencePtr CreateFromStart() override
    {
        // Clone() leaves this counter alone, so it tells restarts from copies.
        ++route_->created;
        return RouteItemSequencePtr(new FakeRouteSequence(route_, 0));
    }
    RouteItemSequencePtr Clone() override { return RouteItemSequencePtr(new FakeRouteSequence(route_, index_)); }
    bool Prev() override { return --index_, IsValid(); }
    int32_t GetCount() override { return int32_t(route_->items.size()); }
    const RouteItem& PeekNext() override
    {
        // From index -1 the next item is item 0, hence the lower check on index_ + 1.
        return index_ + 1 >= 0 && index_ + 1 < GetCount() ? route_->items[size_t(index_ + 1)] : empty_;
    }

    // A sequence standing at index over the items, without shapes.
    static RouteItemSequencePtr Over(std::vector<RouteItem> items, int32_t index = 0)
    {
        auto route = std::make_shared<Route>();
        route->items = std::move(items);
        return RouteItemSequencePtr(new FakeRouteSequence(std::move(route), index));
    }
    // The same over items that carry only their links.
    static RouteItemSequencePtr OverLinks(const std::vector<int32_t>& links, int32_t index = 0)
    {
        std::vector<RouteItem> items;
        for (int32_t link : links)
            items.push_back(Item(link));
        return Over(std::move(items), index);
    }

    static RouteItem Item(int32_t link)
    {
        RouteItem item;
        item.linkId = uint32_t(link);
        return item;
    }

private:
    std::shared_ptr<Route> route_;
    int32_t index_;
    RouteItem empty_;
};
