#pragma once
// Events of the navigation library. A source owns one ListenerList per kind of event; a
// ListenerConnector links the list to one member function of one target. A pass never holds a
// lock while a connector runs, a connector removed during a pass is destroyed when the pass
// ends, and every target knows the connectors that point at it.
//
// The list structure (connectors, pending removals, the targets' records) is guarded by one
// internal lock taken only for short steps, never while a member runs, so connecting,
// removing and notifying are safe from any thread, also on a slot whose source notifies from
// a worker thread.
//
// Rules for targets:
// - A target may be destroyed with connectors still pointing at it: its destructor removes
//   them, waits for calls of its members running on other threads, and no member of it is
//   called afterwards. A target whose members run on other threads calls DisconnectAll()
//   first in its own destructor, since the base destructor runs after the derived part is
//   gone.
// - A target must not be destroyed while one of its own members runs on the same thread,
//   nor while it holds something that a member running on another thread waits for.
#include <cstdint>
#include <list>
#include <new>
#include <type_traits>
#include <vector>
#include "base/counted_mutex.h"
#include "base/ref_cnt_ptr.h"

// Lock handed to a notification pass; this plain form does nothing.
class ILock {
public:
    virtual int32_t Lock() { return 0; }
    virtual void Unlock() {}
    virtual ~ILock() = default;
};

// ILock over a CountedMutex; starts unlocked and releases on destruction.
class ScopedLock : public ILock {
public:
    explicit ScopedLock(CountedMutex& mutex) : guard_(mutex, false) {}
    int32_t Lock() override { return guard_.Lock(); }
    void Unlock() override { guard_.Unlock(); }

private:
    MutexGuard guard_;
};

class ListenerList;
class ListenerConnector;

// Base of every object that receives events; records the connectors pointing at it.
class ListenerTarget {
public:
    ListenerTarget() = default;
    ListenerTarget(const ListenerTarget&) = delete;
    ListenerTarget& operator=(const ListenerTarget&) = delete;

    // Removes every connector pointing at this target from its list (deferred to the end of a
    // running pass) and waits for calls of its members on other threads to return. No member
    // of this target is called afterwards.
    void DisconnectAll();
    size_t ConnectorCount() const;

protected:
    ~ListenerTarget() { DisconnectAll(); }

private:
    friend class ListenerConnector;
    friend class ListenerList;
    std::list<ListenerConnector*> connectors_;
};

// Links one list to one target. Owned by its list.
class ListenerConnector {
public:
    // Appends itself to the list's connectors and to the target's records (either may be
    // null).
    ListenerConnector(ListenerList* list, ListenerTarget* target);
    ListenerConnector(const ListenerConnector&) = delete;
    ListenerConnector& operator=(const ListenerConnector&) = delete;
    // Detaches nothing.
    virtual ~ListenerConnector() = default;

    // Takes the connector out of its list at once; the caller then owns it. During a pass
    // its node stays until the pass ends but is skipped.
    virtual void DetachFromList();
    // Takes the connector out of its target's records.
    virtual void DetachFromTarget();
    virtual void Invoke(const void* event);
    virtual ListenerTarget* GetTarget() const { return target_; }

private:
    friend class ListenerList;
    friend class ListenerTarget;
    void DetachFromListLocked();
    void DetachFromTargetLocked();

    ListenerList* list_;
    ListenerTarget* target_;
    std::list<ListenerConnector*>::iterator node_;       // in list_->connectors_
    std::list<ListenerConnector*>::iterator targetNode_; // in target_->connectors_
    bool inList_ = false;
    bool inTarget_ = false;
    bool queued_ = false; // pending removal at the end of the pass
    bool dead_ = false;   // its target is gone: never invoked again
};

struct ListenerSlot;

class ListenerList {
public:
    // Stores a new empty list in the slot (null when out of memory).
    static void Create(ListenerSlot& slot);
    // Detaches every connector from its target, destroys it and frees the list. Waits for a
    // pass through the slot on another thread to end. Not to be called from inside a pass of
    // the same list.
    static void Delete(ListenerSlot& slot);
    // One pass: every connector, including those appended during the pass, gets the event.
    static void Notify(ListenerList* list, const void* event, ILock& lock);
    // Removes every connector of the target, deferred to the end of a running pass (a removed
    // connector later in the list still gets that pass's event).
    static void RemoveListener(ListenerList* list, const ListenerTarget* target);

    // Connectors still in the list (those awaiting removal at the end of a pass included).
    size_t ConnectorCount() const;
    bool IsNotifying() const;

private:
    friend class ListenerConnector;
    friend class ListenerTarget;
    ListenerList() = default;
    // Both with the internal lock held.
    void RemoveLocked(ListenerConnector* connector);
    void FinishPassLocked();

    // A node whose entry is null belongs to a connector detached during a pass.
    std::list<ListenerConnector*> connectors_;
    int32_t passes_ = 0; // passes running; nested and concurrent ones count each
    std::vector<std::list<ListenerConnector*>::iterator> pending_;
};

// How a source holds one list. Every slot has both mutexes: the notify mutex is held for a
// whole pass, so passes do not overlap and a connection from another thread waits for the
// pass to end; the list mutex is the pass's lock. Order: notify mutex before list mutex.
struct ListenerSlot {
    ListenerList* list = nullptr;
    CountedMutex notifyMutex;
    CountedMutex listMutex;

    // event points at the event value in the form the connectors read it.
    void Notify(const void* event);
};

// Event value of the "word and flag" form.
template <class Word> struct WordAndFlag {
    Word word;
    bool flag;
};

// How a connector reads the event for a member parameter of type Value.
template <class Value> struct ListenerEvent {
    static const Value& Read(const void* event) { return *static_cast<const Value*>(event); }
};
// Shared reference: the event points at an IntfHolder pointer; the member owns a clone.
template <class I> struct ListenerEvent<six::IntfPtr<I>> {
    static six::IntfPtr<I> Read(const void* event)
    {
        six::IntfHolder<I>* holder = *static_cast<six::IntfHolder<I>* const*>(event);
        return six::IntfPtr<I>(holder ? holder->Clone() : nullptr);
    }
};

template <class Owner, class Member> class MemberConnector;

// Event of no value (or one the member does not take).
template <class Owner> class MemberConnector<Owner, void (Owner::*)()> : public ListenerConnector {
public:
    using Member = void (Owner::*)();
    MemberConnector(ListenerList* list, ListenerTarget* target, Owner* object, Member member)
        : ListenerConnector(list, target), object_(object), member_(member)
    {}
    void Invoke(const void*) override { (object_->*member_)(); }

private:
    Owner* object_;
    Member member_;
};

// Flag, word and shared reference forms.
template <class Owner, class Arg> class MemberConnector<Owner, void (Owner::*)(Arg)> : public ListenerConnector {
public:
    using Member = void (Owner::*)(Arg);
    MemberConnector(ListenerList* list, ListenerTarget* target, Owner* object, Member member)
        : ListenerConnector(list, target), object_(object), member_(member)
    {}
    void Invoke(const void* event) override
    {
        (object_->*member_)(ListenerEvent<std::remove_cvref_t<Arg>>::Read(event));
    }

private:
    Owner* object_;
    Member member_;
};

// Word and flag form.
template <class Owner, class Word>
class MemberConnector<Owner, void (Owner::*)(Word, bool)> : public ListenerConnector {
public:
    using Member = void (Owner::*)(Word, bool);
    MemberConnector(ListenerList* list, ListenerTarget* target, Owner* object, Member member)
        : ListenerConnector(list, target), object_(object), member_(member)
    {}
    void Invoke(const void* event) override
    {
        const auto& value = *static_cast<const WordAndFlag<std::remove_cvref_t<Word>>*>(event);
        (object_->*member_)(value.word, value.flag);
    }

private:
    Owner* object_;
    Member member_;
};

template <class Member> struct ListenerMemberOwner;
template <class Owner, class... Args> struct ListenerMemberOwner<void (Owner::*)(Args...)> {
    using Type = Owner;
};

// Wires target's member to the slot's list; false when the slot has no list or memory runs
// out (the wire is then absent).
template <class Target, class Member> bool ConnectListener(ListenerSlot& slot, Target* target, Member member)
{
    using Owner = typename ListenerMemberOwner<Member>::Type;
    static_assert(std::is_base_of_v<ListenerTarget, Target>, "targets derive from ListenerTarget");
    static_assert(std::is_base_of_v<Owner, Target>, "the member must belong to the target");
    MutexGuard notifyGuard(slot.notifyMutex);
    MutexGuard listGuard(slot.listMutex);
    if (!slot.list || !target)
        return false;
    return new (std::nothrow) MemberConnector<Owner, Member>(slot.list, target, target, member) != nullptr;
}

// Removes every wire of the target from the slot's list.
void DisconnectListener(ListenerSlot& slot, const ListenerTarget* target);

inline void NotifyListeners(ListenerSlot& slot)
{
    slot.Notify(nullptr);
}
// value: the flag, the word, a WordAndFlag, or the IntfHolder pointer of a shared reference.
template <class Value> void NotifyListeners(ListenerSlot& slot, const Value& value)
{
    slot.Notify(&value);
}
