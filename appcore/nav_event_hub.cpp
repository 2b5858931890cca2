#include "appcore/nav_event_hub.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "appcore/app_services.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_command_handler.h"

namespace {

struct HubAccessor {
    std::mutex lock;
    std::shared_ptr<CNavEventHub> hub; // guarded by lock
};

HubAccessor& Accessor()
{
    static HubAccessor accessor;
    return accessor;
}

// The kinds whose subscriber shows a state that already exists: it is filled at once rather
// than at the next change.
constexpr bool kPostedAtOnce[CNavEventHub::kKindCount] = {
    true,  true,  true, true, false, false, false, false, false, false, // 0..9
    false, false, true, true, true,  true,  true,  false, false, true,  // 10..19
    true,  true,  true, true, true,  false, false, false, true,  false, // 20..29
    false,                                                              // 30
};

// The kind's index in the tables; -1 for a number outside the kinds (a dialog file's, say).
int32_t IndexOf(HubEvent kind)
{
    const auto index = static_cast<int32_t>(kind);
    return index >= 0 && index < CNavEventHub::kKindCount ? index : -1;
}

} // namespace

void CNavEventHub::Create()
{
    auto hub = std::make_shared<CNavEventHub>();
    std::shared_ptr<CNavEventHub> previous;
    {
        HubAccessor& accessor = Accessor();
        std::lock_guard<std::mutex> guard(accessor.lock);
        previous = std::exchange(accessor.hub, std::move(hub));
    }
    ServiceSlot<ISearchEventHub>::Install([] { return std::shared_ptr<ISearchEventHub>(Instance()); });
    // previous goes here, outside the accessor's lock: its destructor reaches the command queue.
}

std::shared_ptr<CNavEventHub> CNavEventHub::Instance()
{
    HubAccessor& accessor = Accessor();
    std::lock_guard<std::mutex> guard(accessor.lock);
    return accessor.hub;
}

void CNavEventHub::Release()
{
    std::shared_ptr<CNavEventHub> last;
    HubAccessor& accessor = Accessor();
    std::lock_guard<std::mutex> guard(accessor.lock);
    last.swap(accessor.hub);
    // Unlocked before last goes (declared first, destroyed last).
}

CNavEventHub::~CNavEventHub()
{
    // The handlers run on other threads: none may reach the members below once they go.
    DisconnectAll();
    plat::Disconnect(static_cast<plat::IPMPowerListener*>(this));
    plat::Disconnect(static_cast<plat::IHardwareKeyListener*>(this));
    plat::Disconnect(static_cast<plat::IVTBluetoothListener*>(this));
    plat::Disconnect(static_cast<plat::IResumeDeviceListener*>(this));
    std::vector<CGUICommand*> commands;
    {
        MutexGuard guard(lock_);
        for (auto& list : subscriptions_) {
            for (const Subscription& entry : list)
                if (std::find(commands.begin(), commands.end(), entry.command) == commands.end())
                    commands.push_back(entry.command);
            list.clear();
        }
    }
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        for (CGUICommand* command : commands)
            handler->RemoveCommand(command);
}

bool CNavEventHub::IsPostedAtOnce(HubEvent kind)
{
    const int32_t index = IndexOf(kind);
    return index >= 0 && kPostedAtOnce[index];
}

size_t CNavEventHub::GetSubscriberCount(HubEvent kind)
{
    const int32_t index = IndexOf(kind);
    if (index < 0)
        return 0;
    MutexGuard guard(lock_);
    return subscriptions_[index].size();
}

bool CNavEventHub::Subscribe(HubEvent kind, CGUICommand* command, int32_t objectId)
{
    const int32_t index = IndexOf(kind);
    if (!command || index < 0)
        return false;
    {
        MutexGuard guard(lock_);
        std::vector<Subscription>& list = subscriptions_[index];
        if (std::any_of(list.begin(), list.end(), [command](const Subscription& s) { return s.command == command; }))
            return false;
        list.push_back({command, objectId});
        if (objectId != 0)
            if (std::shared_ptr<IFillerPersistence> fillers = ServiceSlot<IFillerPersistence>::Get())
                fillers->SetPersistent(command, true);
        if (kPostedAtOnce[index]) {
            if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
                handler->AddCommand(command);
            return true;
        }
    }
    // A traffic question fired while no collision filler listened (the map in another mode, or
    // not shown) would wait for good: the filler that comes asks it. Without the hub's lock: the
    // main object fires the hub under its own.
    if (kind == HubEvent::TmcQuestion)
        if (std::shared_ptr<ITmcQuestionState> question = ServiceSlot<ITmcQuestionState>::Get())
            if (question->IsTmcQuestionUnheard())
                if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
                    handler->AddCommand(command);
    return true;
}

bool CNavEventHub::IsSubscribedLocked(const CGUICommand* command) const
{
    for (const auto& list : subscriptions_)
        for (const Subscription& entry : list)
            if (entry.command == command)
                return true;
    return false;
}

template <class Match> CNavEventHub::Removed CNavEventHub::TakeFirstMatchesLocked(HubEvent kind, Match match)
{
    Removed removed;
    const bool every = kind == HubEvent::Every;
    const int32_t first = every ? 0 : IndexOf(kind);
    const int32_t last = every ? kKindCount - 1 : IndexOf(kind);
    for (int32_t k = first; k <= last; ++k) {
        std::vector<Subscription>& list = subscriptions_[k];
        const auto found = std::find_if(list.begin(), list.end(), match);
        if (found == list.end())
            continue;
        removed.push_back({found->command, k});
        list.erase(found);
    }
    return removed;
}

void CNavEventHub::Drop(const Removed& removed, bool releaseSearchListeners)
{
    if (releaseSearchListeners) {
        // Without the hub lock: the search session manager takes its models' locks, and a
        // model calls Unsubscribe under its own.
        std::shared_ptr<ISearchListenerRelease> searches = ServiceSlot<ISearchListenerRelease>::Get();
        for (const Taken& entry : removed)
            if (entry.kind == static_cast<int32_t>(HubEvent::SearchList) && searches)
                searches->ReleaseListener(entry.command);
    }
    MutexGuard guard(lock_);
    CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
    std::vector<CGUICommand*> handed;
    for (const Taken& entry : removed) {
        // A command still subscribed to another kind stays alive: that kind posts it again.
        if (IsSubscribedLocked(entry.command) || std::find(handed.begin(), handed.end(), entry.command) != handed.end())
            continue;
        handed.push_back(entry.command);
        if (handler)
            handler->RemoveCommand(entry.command);
    }
}

bool CNavEventHub::UnsubscribeObject(HubEvent kind, int32_t objectId)
{
    if (objectId == 0 || (kind != HubEvent::Every && IndexOf(kind) < 0))
        return false;
    Removed removed;
    {
        MutexGuard guard(lock_);
        removed = TakeFirstMatchesLocked(kind, [objectId](const Subscription& s) { return s.objectId == objectId; });
    }
    if (removed.empty())
        return false;
    Drop(removed, true);
    return true;
}

bool CNavEventHub::UnsubscribeCommand(HubEvent kind, CGUICommand* command)
{
    if (!command || (kind != HubEvent::Every && IndexOf(kind) < 0))
        return false;
    Removed removed;
    {
        MutexGuard guard(lock_);
        removed = TakeFirstMatchesLocked(kind, [command](const Subscription& s) { return s.command == command; });
    }
    if (removed.empty())
        return false;
    Drop(removed, false);
    return true;
}

void CNavEventHub::Purge()
{
    CGUI* root = CGUI::GetInstance();
    if (!root)
        return;
    Removed removed;
    {
        MutexGuard guard(lock_);
        for (int32_t k = 0; k < kKindCount; ++k) {
            std::vector<Subscription>& list = subscriptions_[k];
            for (auto it = list.begin(); it != list.end();) {
                if (it->objectId != 0 && !root->GetObjectByID(it->objectId)) {
                    removed.push_back({it->command, k});
                    it = list.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }
    // The list of a replaced dialog leaves its filler with the search model that fed it: a
    // filler deleted there stays that model's listener, and the model's next unsubscribe
    // follows the freed pointer.
    if (!removed.empty())
        Drop(removed, true);
}

void CNavEventHub::Fire(HubEvent kind)
{
    const int32_t index = IndexOf(kind);
    if (index < 0)
        return;
    MutexGuard guard(lock_);
    CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
    if (!handler)
        return;
    // A command already waiting is refused by the handler: several fires, one run.
    for (const Subscription& entry : subscriptions_[index])
        handler->AddCommand(entry.command);
}

bool CNavEventHub::Unsubscribe(int32_t kind, ISearchResultCommand* command)
{
    return UnsubscribeCommand(static_cast<HubEvent>(kind), dynamic_cast<CGUICommand*>(command));
}
