#include "base/listener_list.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// A connector call in progress, linked while the member runs so that a target being
// destroyed on another thread can wait for it.
struct CallFrame {
    const ListenerConnector* connector;
    std::thread::id thread;
    CallFrame* prev;
    CallFrame* next;
};

// One lock for the structure of every list and every target's records. Held only for short
// steps and never while a member runs or another lock is taken, so it cannot take part in a
// deadlock; a single lock also spares an order between list and target.
struct Wiring {
    std::mutex mutex;
    std::condition_variable callEnded;
    CallFrame* calls = nullptr;
};

// Never destroyed: targets and lists in static storage may still unwire at exit.
Wiring& TheWiring()
{
    static Wiring* wiring = new Wiring;
    return *wiring;
}

bool RunningOnOtherThread(const Wiring& wiring, const ListenerConnector* connector)
{
    const std::thread::id self = std::this_thread::get_id();
    for (const CallFrame* frame = wiring.calls; frame; frame = frame->next) {
        if (frame->connector == connector && frame->thread != self)
            return true;
    }
    return false;
}

} // namespace

// ---- ListenerConnector ----

ListenerConnector::ListenerConnector(ListenerList* list, ListenerTarget* target) : list_(list), target_(target)
{
    std::lock_guard<std::mutex> guard(TheWiring().mutex);
    if (list_) {
        node_ = list_->connectors_.insert(list_->connectors_.end(), this);
        inList_ = true;
    }
    if (target_) {
        targetNode_ = target_->connectors_.insert(target_->connectors_.end(), this);
        inTarget_ = true;
    }
}

void ListenerConnector::DetachFromList()
{
    std::lock_guard<std::mutex> guard(TheWiring().mutex);
    DetachFromListLocked();
}

void ListenerConnector::DetachFromListLocked()
{
    if (!inList_)
        return;
    inList_ = false;
    if (list_->passes_ > 0) {
        // A walk may stand on this node: empty it and let the pass end erase it.
        *node_ = nullptr;
        if (!queued_)
            list_->pending_.push_back(node_);
    } else {
        list_->connectors_.erase(node_);
    }
    queued_ = false;
    list_ = nullptr;
}

void ListenerConnector::DetachFromTarget()
{
    std::lock_guard<std::mutex> guard(TheWiring().mutex);
    DetachFromTargetLocked();
}

void ListenerConnector::DetachFromTargetLocked()
{
    if (!inTarget_)
        return;
    inTarget_ = false;
    target_->connectors_.erase(targetNode_);
}

void ListenerConnector::Invoke(const void*) {}

// ---- ListenerTarget ----

void ListenerTarget::DisconnectAll()
{
    Wiring& wiring = TheWiring();
    std::unique_lock<std::mutex> lock(wiring.mutex);
    while (!connectors_.empty()) {
        ListenerConnector* connector = connectors_.front();
        // No walk starts a call through it from now on.
        connector->dead_ = true;
        if (RunningOnOtherThread(wiring, connector)) {
            // While waiting the connector may be destroyed by the end of a pass: start over.
            wiring.callEnded.wait(lock);
            continue;
        }
        connector->DetachFromTargetLocked();
        connector->target_ = nullptr;
        if (connector->inList_)
            connector->list_->RemoveLocked(connector);
        // A connector taken out of its list by its owner stays with the owner.
    }
}

size_t ListenerTarget::ConnectorCount() const
{
    std::lock_guard<std::mutex> guard(TheWiring().mutex);
    return connectors_.size();
}

// ---- ListenerList ----

void ListenerList::Create(ListenerSlot& slot)
{
    slot.list = new (std::nothrow) ListenerList;
}

void ListenerList::Delete(ListenerSlot& slot)
{
    MutexGuard notifyGuard(slot.notifyMutex);
    MutexGuard listGuard(slot.listMutex);
    ListenerList* list = slot.list;
    if (!list)
        return;
    slot.list = nullptr;
    {
        std::lock_guard<std::mutex> guard(TheWiring().mutex);
        for (ListenerConnector* connector : list->connectors_) {
            if (!connector)
                continue;
            connector->DetachFromTargetLocked();
            delete connector;
        }
        list->connectors_.clear();
        list->pending_.clear();
    }
    delete list;
}

void ListenerList::Notify(ListenerList* list, const void* event, ILock& lock)
{
    if (!list)
        return;
    Wiring& wiring = TheWiring();
    lock.Lock();
    {
        std::lock_guard<std::mutex> guard(wiring.mutex);
        ++list->passes_;
    }
    lock.Unlock();

    {
        std::unique_lock<std::mutex> guard(wiring.mutex);
        // Nodes are not erased while passes_ > 0, so the iterator survives every call, and the
        // next link is read after the call: connectors appended meanwhile are reached.
        for (auto it = list->connectors_.begin(); it != list->connectors_.end(); ++it) {
            ListenerConnector* connector = *it;
            if (!connector || connector->dead_)
                continue;
            CallFrame frame{connector, std::this_thread::get_id(), nullptr, wiring.calls};
            if (wiring.calls)
                wiring.calls->prev = &frame;
            wiring.calls = &frame;
            guard.unlock();
            connector->Invoke(event);
            guard.lock();
            // The connector itself may be gone by now; only the frame is touched.
            if (frame.prev)
                frame.prev->next = frame.next;
            else
                wiring.calls = frame.next;
            if (frame.next)
                frame.next->prev = frame.prev;
            wiring.callEnded.notify_all();
        }
    }

    lock.Lock();
    {
        std::lock_guard<std::mutex> guard(wiring.mutex);
        if (--list->passes_ == 0)
            list->FinishPassLocked();
    }
    lock.Unlock();
}

void ListenerList::FinishPassLocked()
{
    for (auto node : pending_) {
        ListenerConnector* connector = *node;
        if (connector) {
            connector->DetachFromTargetLocked();
            delete connector;
        }
        connectors_.erase(node);
    }
    pending_.clear();
}

void ListenerList::RemoveListener(ListenerList* list, const ListenerTarget* target)
{
    if (!list || !target)
        return;
    std::lock_guard<std::mutex> guard(TheWiring().mutex);
    for (auto it = list->connectors_.begin(); it != list->connectors_.end();) {
        ListenerConnector* connector = *it;
        ++it; // before a removal can erase the node
        if (connector && connector->target_ == target)
            list->RemoveLocked(connector);
    }
}

void ListenerList::RemoveLocked(ListenerConnector* connector)
{
    if (passes_ > 0) {
        // Queued once, however often it is removed during the pass.
        if (!connector->queued_) {
            connector->queued_ = true;
            pending_.push_back(connector->node_);
        }
        return;
    }
    connector->DetachFromTargetLocked();
    connectors_.erase(connector->node_);
    delete connector;
}

size_t ListenerList::ConnectorCount() const
{
    std::lock_guard<std::mutex> guard(TheWiring().mutex);
    size_t count = 0;
    for (const ListenerConnector* connector : connectors_) {
        if (connector)
            ++count;
    }
    return count;
}

bool ListenerList::IsNotifying() const
{
    std::lock_guard<std::mutex> guard(TheWiring().mutex);
    return passes_ > 0;
}

// ---- ListenerSlot ----

void ListenerSlot::Notify(const void* event)
{
    MutexGuard notifyGuard(notifyMutex);
    ScopedLock lock(listMutex);
    ListenerList::Notify(list, event, lock);
}

void DisconnectListener(ListenerSlot& slot, const ListenerTarget* target)
{
    MutexGuard listGuard(slot.listMutex);
    ListenerList::RemoveListener(slot.list, target);
}
