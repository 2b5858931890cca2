#pragma once
// A route's items drained once from a live route item sequence into a shared, unchanging copy
// that serves the same interface, so a stored target keeps its items after the route object
// has changed or gone. Copies share the items and keep their own position.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/geo.h"
#include "routing/route_item_sequence.h"

// The advisor has a route item record of the same name; the snapshot's keeps to a namespace of
// its own so the two never meet in one program.
namespace snapshot {

// Names an item: two keys are the same item when ids and both point coordinates (as floats)
// are equal; the values and the spare word take no part.
struct ItemKey {
    GeoPoint point;
    uint32_t id = 0;
    int32_t first = 0;
    int32_t second = 0;
    uint32_t spare = 0;

    ItemKey() = default;
    ItemKey(const GeoPoint& p, const uint32_t& itemId, int32_t firstValue, int32_t secondValue)
        : point(p), id(itemId), first(firstValue), second(secondValue)
    {}
    bool SameItem(const ItemKey& other) const
    {
        return id == other.id && point.x == other.point.x && point.y == other.point.y;
    }
};

// All zero: no item.
extern const ItemKey EmptyItemKey;

} // namespace snapshot

class RouteItemSnapshot : public IRouteItemSequence {
public:
    struct SideElement {
        JunctionLink link;
        std::vector<GeoPoint> points;
    };
    struct Element {
        RouteItem item;
        std::vector<GeoPoint> points;
        std::unique_ptr<std::vector<SideElement>> allowed; // null: the source gave none
        std::unique_ptr<std::vector<SideElement>> others;
    };
    using Elements = std::shared_ptr<const std::vector<Element>>;

    // Drains the source (may be empty: the snapshot then has no elements, count -1).
    explicit RouteItemSnapshot(RouteItemSequencePtr source);
    RouteItemSnapshot(Elements elements, int32_t index) : elements_(std::move(elements)), index_(index) {}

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

private:
    static Elements Fill(IRouteItemSequence& source);
    static bool Test(const Element& element, const LinkPoint& key, std::vector<GeoPoint>& out);

    Elements elements_;
    int32_t index_ = 0;
};
