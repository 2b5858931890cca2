/*
 * Matches traffic messages against the current route and has the planner avoid the links of
 * messages, by itself or on request depending on the mode. The engine's notifications keep a table
 * of message ids and flags, while route changes and progress replace the items that messages are
 * matched to. Ids coming onto or leaving the route go out through two listener lists once the
 * locks are released. Code that takes several locks takes them in the order report, route,
 * message; another order could deadlock.
 */
#include "navilib/traffic_route_observer.h"

namespace Onboard {
namespace {

constexpr uint32_t kLinkIndexMask = 0x0FFFFFFFu;
constexpr uint32_t kRangeBit = 0x8000u;
constexpr uint32_t kItemReversedBit = 1u << 27;

// Edges count as inside: a box ending at x = 5 overlaps one starting at x = 5.
bool Overlaps(const GeoRect& a, const GeoRect& b)
{
    return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

// The tests are independent, not else-if, because a box built from swapped corners may need both
// sides moved: x1 = 10 and x2 = 4 widened by x = 7 become 7 and 7.
void Widen(GeoRect& box, float x, float y)
{
    if (x < box.x1)
        box.x1 = x;
    if (x > box.x2)
        box.x2 = x;
    if (y < box.y1)
        box.y1 = y;
    if (y > box.y2)
        box.y2 = y;
}

// Whether an update leaves what a message has the planner avoid as it was.
bool SameAvoidedLinks(const TmcMessage& a, const TmcMessage& b)
{
    // Links are compared position by position, so the same links in another order count as a
    // change.
    if (a.links.size() != b.links.size() || a.avoidance.value != b.avoidance.value ||
        a.avoidance.lower != b.avoidance.lower || a.avoidance.upper != b.avoidance.upper)
        return false;
    for (size_t i = 0; i < a.links.size(); ++i)
        if (a.links[i].link != b.links[i].link)
            return false;
    return true;
}

} // namespace

// The low 28 bits must agree; the top two bits of the message's word then choose the direction.
// For example 0xC0000005 gives 3 and matches link index 5 only where the route item has its
// reversed bit set, 0x40000005 only where it is clear, and 0x80000005 both ways. A word with 0
// there matches nothing.
bool MessageLinkMatches(uint32_t linkWord, const RouteItem& item)
{
    if ((linkWord & kLinkIndexMask) != (item.linkId & kLinkIndexMask))
        return false;
    const bool reversed = (item.routeFlags & kItemReversedBit) != 0;
    switch (linkWord >> 30) {
    case 2:
        return true;
    case 1:
        return !reversed;
    case 3:
        return reversed;
    default:
        return false;
    }
}

TrafficRouteObserver::TrafficRouteObserver(RoutePlannerPtr planner, six::RefCntPtr<ITmcEngine> engine)
    : planner_(std::move(planner)), engine_(std::move(engine))
{
    ListenerList::Create(onRouteList_);
    ListenerList::Create(offRouteList_);
    if (engine_) {
        ConnectListener(engine_->messageAddedList, this, &TrafficRouteObserver::OnMessageAdded);
        ConnectListener(engine_->messageRemovedList, this, &TrafficRouteObserver::OnMessageRemoved);
        ConnectListener(engine_->messageChangedList, this, &TrafficRouteObserver::OnMessageChanged);
    }
}

TrafficRouteObserver::~TrafficRouteObserver()
{
    // Must come first: the engine's handlers notify the two lists deleted below.
    DisconnectAll();
    ListenerList::Delete(onRouteList_);
    ListenerList::Delete(offRouteList_);
}

bool TrafficRouteObserver::SetRoute(const RouteResult& route, bool notify, bool skip)
{
    {
        MutexGuard guard(routeLock_);
        items_ = route.GetObject();
        if (route.status != kRouteStatusUsable || !items_ || !items_->IsValid()) {
            box_ = GeoRect{};
            return false;
        }
        const GeoPoint from = route.start ? route.start->GetPosition() : GeoPoint{};
        const GeoPoint to = route.destination ? route.destination->GetPosition() : GeoPoint{};
        // The corners may be in any order here; the first item passed to Widen puts them right.
        box_ = GeoRect{from.x, from.y, to.x, to.y};
        RouteItemSequencePtr walk = items_->Clone();
        for (bool more = walk && walk->IsValid(); more; more = walk->Next())
            Widen(box_, walk->Current().x, walk->Current().y);
    }
    if (skip)
        return true;
    return Evaluate(notify);
}

void TrafficRouteObserver::OnRouteProgress(const RouteProgressEvent& event)
{
    MutexGuard guard(routeLock_);
    items_ = event.items ? event.items->Clone() : RouteItemSequencePtr();
}

// Reads box_, so the caller must hold the route lock. The box test spares most messages far from
// the route the walk, which compares each item with each link. The walk uses a clone, leaving the
// position of the passed sequence alone.
bool TrafficRouteObserver::LiesOnRoute(const TmcMessage& message, const RouteItemSequencePtr& items)
{
    const GeoRect box{message.rect[0], message.rect[1], message.rect[2], message.rect[3]};
    if (!items || !Overlaps(box, box_))
        return false;
    RouteItemSequencePtr walk = items->Clone();
    for (bool more = walk && walk->IsValid(); more; more = walk->Next())
        for (const AvoidedLink& link : message.links)
            if (MessageLinkMatches(link.link, walk->Current()))
                return true;
    return false;
}

// Needs the report lock held by the caller, which guards traffic_, and takes the other two itself.
// Only ids newly put on the route go into reported.
bool TrafficRouteObserver::EvaluateLocked(std::vector<uint32_t>& reported)
{
    traffic_ = false;
    MutexGuard routeGuard(routeLock_);
    MutexGuard messageGuard(messageLock_);
    if (mode_ == kTrafficOff || !items_ || !items_->IsValid() || !engine_)
        return false;
    for (const auto& [id, flag] : known_) {
        if (onRoute_.count(id))
            continue;
        const std::shared_ptr<const TmcMessage> message = engine_->GetMessage(id);
        if (!message || !LiesOnRoute(*message, items_))
            continue;
        if (onRoute_.insert(id).second)
            reported.push_back(id);
        traffic_ = true;
    }
    return traffic_;
}

bool TrafficRouteObserver::Evaluate(bool notify)
{
    std::vector<uint32_t> reported;
    bool traffic;
    {
        MutexGuard guard(reportLock_);
        traffic = EvaluateLocked(reported);
    }
    // Reported after the walk, with no lock held: a listener may call back in.
    if (notify)
        NotifyOnRoute(reported);
    return traffic;
}

void TrafficRouteObserver::NotifyOnRoute(const std::vector<uint32_t>& ids)
{
    for (uint32_t id : ids)
        NotifyListeners(onRouteList_, WordAndFlag<uint32_t>{id, false});
}

void TrafficRouteObserver::NotifyOffRoute(uint32_t id)
{
    NotifyListeners(offRouteList_, WordAndFlag<uint32_t>{id, false});
}

void TrafficRouteObserver::SetMode(int32_t mode)
{
    int32_t old;
    {
        MutexGuard reportGuard(reportLock_);
        MutexGuard messageGuard(messageLock_);
        old = mode_;
        if (mode == old)
            return;
        // Emptied so that the evaluation after leaving the off mode can report ids again.
        onRoute_.clear();
        for (const auto& [id, flag] : known_) {
            if (!flag && !avoided_.count(id))
                continue;
            // Entering automatic mode avoids flagged messages; one already avoided by hand keeps
            // its entry, as AvoidLocked refuses a second. In other changes, and for unflagged
            // messages, the avoidance is given back.
            if (flag && mode == kTrafficAutomatic && old != kTrafficAutomatic)
                AvoidLocked(id);
            else
                RestoreLocked(id);
        }
        mode_ = mode;
    }
    // Runs after the block because Evaluate takes the same locks, and needs the new mode already
    // stored.
    if (old == kTrafficOff)
        Evaluate(true);
}

int32_t TrafficRouteObserver::GetMode()
{
    MutexGuard guard(messageLock_);
    return mode_;
}

bool TrafficRouteObserver::AvoidLocked(uint32_t id)
{
    const std::shared_ptr<const TmcMessage> message = engine_ ? engine_->GetMessage(id) : nullptr;
    if (!planner_ || !message)
        return false;
    // The links are copied under the id, so that RestoreLocked gives back exactly these even after
    // the engine has changed or dropped the message.
    if (!avoided_.emplace(id, message->links).second)
        return false;
    const TmcAvoidance& avoidance = message->avoidance;
    if (!(avoidance.value & kRangeBit))
        return planner_->AvoidLinksFlagged(message->links, avoidance.value);
    const uint32_t lower = avoidance.lower;
    const uint32_t upper = avoidance.upper;
    // The middle of the range, rounded down: 20 and 51 give 20 + 31 / 2 = 35.
    return planner_->AvoidLinks(message->links, lower + (upper - lower) / 2);
}

bool TrafficRouteObserver::RestoreLocked(uint32_t id)
{
    auto found = avoided_.find(id);
    // Without a planner the entry stays, since nothing has been given back.
    if (found == avoided_.end() || !planner_)
        return false;
    std::vector<AvoidedLink> links = std::move(found->second);
    avoided_.erase(found);
    return planner_->RestoreLinks(links);
}

bool TrafficRouteObserver::AvoidMessage(uint32_t id)
{
    MutexGuard guard(messageLock_);
    if (mode_ != kTrafficManual || !planner_)
        return false;
    return AvoidLocked(id);
}

bool TrafficRouteObserver::RestoreMessage(uint32_t id)
{
    MutexGuard guard(messageLock_);
    if (mode_ != kTrafficManual || !planner_)
        return false;
    return RestoreLocked(id);
}

bool TrafficRouteObserver::HasTrafficOnRoute()
{
    MutexGuard guard(reportLock_);
    return traffic_;
}

bool TrafficRouteObserver::IsAvoided(uint32_t id)
{
    MutexGuard guard(messageLock_);
    return avoided_.count(id) != 0;
}

void TrafficRouteObserver::OnMessageAdded(const TmcMessage* added)
{
    if (!added)
        return;
    const TmcMessage& message = *added;
    bool reported = false;
    {
        MutexGuard reportGuard(reportLock_);
        MutexGuard routeGuard(routeLock_);
        MutexGuard messageGuard(messageLock_);
        // Recorded even in off mode, so that a later SetMode or Evaluate finds the message.
        known_[message.id] = message.flag;
        if (mode_ == kTrafficOff)
            return;
        if (mode_ == kTrafficAutomatic && message.flag)
            AvoidLocked(message.id);
        if (items_ && items_->IsValid() && LiesOnRoute(message, items_)) {
            // False for an id already on the route, which keeps it from being reported twice.
            reported = onRoute_.insert(message.id).second;
            traffic_ = true;
        }
    }
    if (reported)
        NotifyOnRoute({message.id});
}

void TrafficRouteObserver::OnMessageRemoved(const TmcMessage* removed)
{
    if (!removed)
        return;
    const TmcMessage& message = *removed;
    bool wasOnRoute;
    {
        MutexGuard reportGuard(reportLock_);
        MutexGuard messageGuard(messageLock_);
        known_.erase(message.id);
        if (mode_ == kTrafficAutomatic && message.flag)
            RestoreLocked(message.id);
        // Remembered under the lock and reported after it, so a listener may call back in.
        wasOnRoute = onRoute_.erase(message.id) != 0;
    }
    if (wasOnRoute)
        NotifyOffRoute(message.id);
}

void TrafficRouteObserver::OnMessageChanged(const TmcMessageChange* change)
{
    if (!change || !change->after)
        return;
    const TmcMessage& message = *change->after;
    bool cameOn = false;
    bool wentOff = false;
    {
        MutexGuard reportGuard(reportLock_);
        MutexGuard routeGuard(routeLock_);
        MutexGuard messageGuard(messageLock_);
        auto known = known_.find(message.id);
        // Must be read before the next line overwrites it; the change's own earlier message serves
        // only when the id is not in the table.
        const bool oldFlag = known != known_.end() ? known->second : (change->before && change->before->flag);
        known_[message.id] = message.flag;
        if (mode_ == kTrafficOff)
            return;
        if (mode_ == kTrafficAutomatic && oldFlag != message.flag) {
            if (message.flag)
                AvoidLocked(message.id);
            else
                RestoreLocked(message.id);
        } else if (mode_ == kTrafficAutomatic && message.flag && change->before &&
                   !SameAvoidedLinks(*change->before, message)) {
            // An update that moves or widens an avoided message: its old links would stay
            // avoided and its new ones open.
            RestoreLocked(message.id);
            // Works only after the restore, since AvoidLocked turns down an id that still has an
            // entry.
            AvoidLocked(message.id);
        }
        const bool onRoute = items_ && items_->IsValid() && LiesOnRoute(message, items_);
        if (onRoute) {
            cameOn = onRoute_.insert(message.id).second;
            traffic_ = true;
        } else {
            // Reported only if the id had been on the route; an update that stays off it is
            // silent.
            wentOff = onRoute_.erase(message.id) != 0;
        }
    }
    if (cameOn)
        NotifyOnRoute({message.id});
    if (wentOff)
        NotifyOffRoute(message.id);
}

} // namespace Onboard
