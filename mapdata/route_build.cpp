#include <algorithm>
#include <mutex>

#include "mapdata/kwa_dataset.h"
#include "platform/clock.h"

namespace {

bool Known(const KwaNodeRef& ref)
{
    return ref.page != 0xFFFF;
}

KwaNodeRef NodeOnly(KwaNodeRef ref)
{
    ref.linkIndex = -1;
    return ref;
}

} // namespace

KwaNodeRef KwaDataset::StepAlong(const KwaNodeRef& ref, uint32_t linkId)
{
    if (!Known(ref))
        return KwaNodeRef{};
    auto node = GetNode(NodeOnly(ref));
    KwaLinkIterator link;
    if (!node || !FindLink(*node, linkId, link))
        return KwaNodeRef{};
    return link.GetTargetRef();
}

uint32_t KwaDataset::LinkLength(const KwaNodeAccessor& node, uint32_t linkId)
{
    KwaLinkIterator link;
    return FindLink(node, linkId, link) ? link.GetLength() : 0;
}

void KwaDataset::FillAttributes(RouteItem& item)
{
    uint32_t word = 0, typeCode = 0;
    if (!engine_ || !engine_->GetLinkAttributes(item.linkId, word, typeCode))
        return;
    auto bit = [](uint32_t value, uint32_t n) { return (value >> n) & 1u; };
    const uint32_t f = item.flags, s = item.streetAttributes;
    uint32_t flags = word & ~(0x7FFu | (3u << 28));
    flags |= bit(f, 3) << 0;
    flags |= (bit(f, 4) & ((item.roadClass & 0x1F) < 24 ? 1u : 0u)) << 1;
    flags |= bit(f, 5) << 2 | bit(f, 6) << 3 | bit(f, 7) << 4;
    flags |= ((s >> 2) & 0xF) << 5;
    flags |= (s & 3u) << 9;
    flags |= bit(s, 6) << 28 | bit(s, 7) << 29;
    item.routeFlags = flags;
    std::vector<GeoPoint> points;
    if (!engine_->GetLinkGeometry(item.linkId, points))
        return;
    item.geometry = std::move(points);
    if (item.geometry.size() > 1) {
        const GeoPoint at{item.x, item.y};
        const GeoPoint& first = item.geometry.front();
        const GeoPoint& last = item.geometry.back();
        if (FlatDistance(at, last.x, last.y) < FlatDistance(at, first.x, first.y)) {
            std::reverse(item.geometry.begin(), item.geometry.end());
            if (reversal_)
                item.routeFlags = reversal_(item.routeFlags);
        }
    }
}

bool KwaDataset::BuildRoute(RouteItemList& route, RouteProgress* progress, uint32_t startPercent, bool shortRoute,
                            bool reuse, bool attributes)
{
    const std::vector<RouteItem>& input = route.items;
    const size_t n = input.size();

    // The route is built apart and put in place at the end under the lock that traffic
    // events take to save the current route: an event added meanwhile saves the last route.
    RouteItemList built;
    RouteItemList previous;
    bool reuseTail = false;
    size_t g = 0, i = 0;
    if (reuse && n != 0) {
        {
            std::lock_guard<std::mutex> guard(trafficLock_);
            previous = currentRoute_;
        }
        const std::vector<RouteItem>& last = previous.items;
        if (!last.empty()) {
            g = n - 1;
            i = last.size() - 1;
            while (!(progress && progress->IsCancelled())) {
                if (i == 0 || input[g].linkId != last[i].sourceLinkId)
                    break;
                const uint32_t source = last[i].sourceLinkId;
                while (i > 0 && last[i].sourceLinkId == source)
                    --i;
                if (g == 0 || --g == 0)
                    break;
            }
            reuseTail = last.size() - i > 5;
        }
        if (!reuseTail)
            previous.Clear();
    }

    built.items.reserve(1024);
    built.status = kRouteUsable;
    built.value1 = route.value1;
    built.value2 = route.value2;

    const uint32_t a = std::min<uint32_t>(startPercent, 99);
    const size_t k = std::max<size_t>(n / (100 - a), 1);
    uint32_t lastReport = plat::GetTickCount();

    KwaNodeRef current;
    uint32_t previousLink = 0xFFFFFFFFu;
    bool result = true;
    for (size_t j = 0; j < n; ++j) {
        if (progress) {
            if (progress->IsCancelled()) {
                built.status = kRouteCancelled;
                break;
            }
            const uint32_t now = plat::GetTickCount();
            if (j % k == 0 && now - lastReport > 200) {
                progress->SetPercent(uint32_t(std::min<size_t>(a + j / k, 99)));
                lastReport = now;
            }
        }
        const RouteItem& in = input[j];
        if (in.linkId == 0xFFFFFFFFu)
            continue;
        if (shortRoute && j > 30 && j != n - 1)
            break;
        if (reuseTail && j == g + 1) {
            built.items.insert(built.items.end(), previous.items.begin() + ptrdiff_t(i) + 1, previous.items.end());
            break;
        }
        const bool inner = j != 0 && j != n - 1;
        if (IsOptimized(in.linkId)) {
            const std::vector<KwaChainEntry> chain = GetChain(in.linkId);
            if (chain.empty()) {
                result = false;
                break;
            }
            const float speed = in.time == 0 ? 0.0f : float(double(in.length) * 3.6 / in.time);
            for (const KwaChainEntry& entry : chain) {
                KwaNodeRef ref = StepAlong(current, previousLink);
                six::RefCntPtr<KwaNodeAccessor> node = Known(ref) ? GetNode(ref) : six::RefCntPtr<KwaNodeAccessor>();
                KwaLinkIterator link;
                if (!node || !FindLink(*node, entry.mapLinkId, link)) {
                    ref = current;
                    node = Known(ref) ? GetNode(NodeOnly(ref)) : six::RefCntPtr<KwaNodeAccessor>();
                }
                GeoPoint position{entry.x, entry.y};
                if (entry.x == kKwaNoCoordinate && node)
                    node->GetPosition(position.x, position.y);
                const uint32_t length = node ? LinkLength(*node, entry.mapLinkId) : 0;
                RouteItem item(entry.mapLinkId, float(length), in.roadClass, in.flags, in.streetAttributes, position,
                               speed);
                if (attributes && inner)
                    FillAttributes(item);
                item.node = NodeOnly(ref);
                item.sourceLinkId = in.linkId;
                built.items.push_back(std::move(item));
                current = built.items.back().node;
                previousLink = entry.mapLinkId;
            }
            continue;
        }
        RouteItem item = in;
        if (!Known(item.node)) {
            const KwaNodeRef stepped = StepAlong(current, previousLink);
            auto node = Known(stepped) ? GetNode(stepped) : six::RefCntPtr<KwaNodeAccessor>();
            KwaLinkIterator link;
            if (node && FindLink(*node, item.linkId, link))
                current = stepped;
            item.node = NodeOnly(current);
        } else {
            const KwaNodeRef previousRef = current;
            current = NodeOnly(item.node);
            auto node = GetNode(current);
            KwaLinkIterator link;
            if ((!node || !FindLink(*node, item.linkId, link)) && j != 0) {
                const KwaNodeRef stepped = StepAlong(previousRef, previousLink);
                auto there = Known(stepped) ? GetNode(stepped) : six::RefCntPtr<KwaNodeAccessor>();
                if (there && FindLink(*there, item.linkId, link)) {
                    current = stepped;
                    item.node = stepped;
                    there->GetPosition(item.x, item.y);
                }
            }
        }
        item.sourceLinkId = item.linkId;
        if (attributes && inner)
            FillAttributes(item);
        built.items.push_back(std::move(item));
        current = built.items.back().node;
        previousLink = built.items.back().linkId;
    }

    route.items = built.items;
    route.value1 = built.value1;
    route.value2 = built.value2;
    route.status = built.status;
    {
        std::lock_guard<std::mutex> guard(trafficLock_);
        currentRoute_ = std::move(built);
        previousRoute_.Clear();
        savedRoute_.Clear();
    }

    for (uint16_t l = 0; l < levelCount_ && l < 3; ++l)
        if (levels_[l])
            levels_[l]->SetCacheSize(l == 0 ? 384 : 96);
    return result;
}

bool KwaDataset::ExpandOptimizedLink(uint32_t linkId, KwaNodeRef& ref, RouteItemList& route)
{
    if (!Known(ref))
        return false;
    for (const KwaChainEntry& entry : GetChain(linkId)) {
        auto node = GetNode(NodeOnly(ref));
        GeoPoint position{kKwaNoCoordinate, kKwaNoCoordinate};
        if (node)
            node->GetPosition(position.x, position.y);
        const uint32_t length = node ? LinkLength(*node, entry.mapLinkId) : 0;
        route.items.emplace_back(entry.mapLinkId, float(length), 0, 0, 0, position, 1.0f);
        ref = StepAlong(ref, entry.mapLinkId);
        if (!Known(ref))
            return false;
    }
    return true;
}
