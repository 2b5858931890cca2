#pragma once
// Reference-counted ownership of the objects the components hand to each other.
// Counts change only by interlocked operations, so pointers to one object may be copied and
// released on any thread; one pointer variable is still used by one thread at a time.
#include <atomic>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include "platform/sync.h"

namespace six {

// Counting model of the framework: every count change is interlocked.
struct MTModel {
    static int32_t Increment(std::atomic<int32_t>& count) { return plat::InterlockedIncrement(count); }
    static int32_t Decrement(std::atomic<int32_t>& count) { return plat::InterlockedDecrement(count); }
};

// Count part of a record. A pointer converted to a base class keeps sharing the record of
// the object it was made for, so the record carries the function that frees it the way it
// was made (its own factory, its own object type).
struct RefCntRepBase {
    std::atomic<int32_t> count{1};
    void (*release)(RefCntRepBase* rep) = nullptr;
};

template <class T, class Model = MTModel> struct RefCntRep : RefCntRepBase {
    T* object = nullptr;
};

} // namespace six

// Makes and destroys the count record of a class. Classes may specialise it.
template <class T, class Model = six::MTModel> struct TFactory {
    // Count 1; nullptr when out of memory.
    static six::RefCntRep<T, Model>* AllocRep(T* object)
    {
        auto* rep = new (std::nothrow) six::RefCntRep<T, Model>;
        if (rep)
            rep->object = object;
        return rep;
    }
    // A record without an object is freed without a destructor call.
    static void DeallocRep(six::RefCntRep<T, Model>* rep)
    {
        if (!rep)
            return;
        if (rep->object)
            delete rep->object; // virtual destructor: a record of a base may hold a derived object
        delete rep;
    }
};

namespace six {

template <class T, class Model = MTModel, class Factory = TFactory<T, Model>> class RefCntPtr {
public:
    RefCntPtr() = default;

    // Takes ownership; nullptr stays empty. When no record can be made the object is
    // destroyed and the pointer stays empty, so nothing leaks.
    explicit RefCntPtr(T* object)
    {
        if (!object)
            return;
        RefCntRep<T, Model>* rep = Factory::AllocRep(object);
        if (!rep) {
            delete object;
            return;
        }
        rep->release = &ReleaseRep;
        rep_ = rep;
        object_ = object;
    }

    RefCntPtr(const RefCntPtr& other) : rep_(other.rep_), object_(other.object_) { AddRef(); }
    // To a part of what owner points to, sharing owner's record: the whole lives while any
    // pointer to it or to one of its parts does. Empty when owner is.
    template <class U, class F>
    RefCntPtr(const RefCntPtr<U, Model, F>& owner, T* part) : rep_(owner.Rep()), object_(owner ? part : nullptr)
    {
        if (!object_)
            rep_ = nullptr;
        AddRef();
    }
    RefCntPtr(RefCntPtr&& other) noexcept
        : rep_(std::exchange(other.rep_, nullptr)), object_(std::exchange(other.object_, nullptr))
    {}

    // From a pointer to a derived class: shares its record.
    template <class U, class F, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefCntPtr(const RefCntPtr<U, Model, F>& other) : rep_(other.Rep()), object_(other.Get())
    {
        AddRef();
    }
    template <class U, class F, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefCntPtr(RefCntPtr<U, Model, F>&& other) noexcept : object_(other.Get())
    {
        rep_ = other.DetachRep();
    }

    ~RefCntPtr() { Reset(); }

    RefCntPtr& operator=(const RefCntPtr& other)
    {
        if (rep_ != other.rep_) {
            RefCntPtr copy(other);
            Swap(copy);
        }
        return *this;
    }
    RefCntPtr& operator=(RefCntPtr&& other) noexcept
    {
        if (this != &other) {
            RefCntPtr taken(std::move(other));
            Swap(taken);
        }
        return *this;
    }
    template <class U, class F, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefCntPtr& operator=(const RefCntPtr<U, Model, F>& other)
    {
        RefCntPtr copy(other);
        Swap(copy);
        return *this;
    }

    // Drops the reference; the last one destroys the object.
    void Reset()
    {
        RefCntRepBase* rep = std::exchange(rep_, nullptr);
        object_ = nullptr;
        if (rep && Model::Decrement(rep->count) == 0)
            rep->release(rep);
    }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    bool IsEmpty() const { return object_ == nullptr; }
    int32_t UseCount() const { return rep_ ? rep_->count.load() : 0; }

    void Swap(RefCntPtr& other) noexcept
    {
        std::swap(rep_, other.rep_);
        std::swap(object_, other.object_);
    }

    RefCntRepBase* Rep() const { return rep_; }
    // Hands the reference over to the caller (used by conversions).
    RefCntRepBase* DetachRep()
    {
        object_ = nullptr;
        return std::exchange(rep_, nullptr);
    }

    template <class U, class M2, class F2> bool operator==(const RefCntPtr<U, M2, F2>& other) const
    {
        return Get() == other.Get();
    }
    bool operator==(std::nullptr_t) const { return object_ == nullptr; }

private:
    void AddRef()
    {
        if (rep_)
            Model::Increment(rep_->count);
    }
    static void ReleaseRep(RefCntRepBase* rep) { Factory::DeallocRep(static_cast<RefCntRep<T, Model>*>(rep)); }

    RefCntRepBase* rep_ = nullptr;
    T* object_ = nullptr;
};

// One counted reference to an object seen as the interface I. Copies are made by Clone.
template <class I> class IntfHolder {
public:
    template <class T, class M, class F, class = std::enable_if_t<std::is_convertible_v<T*, I*>>>
    explicit IntfHolder(const RefCntPtr<T, M, F>& object) : ref_(object)
    {}
    virtual ~IntfHolder() = default;

    // A new holder on the same object, or nullptr when out of memory.
    virtual IntfHolder* Clone() const { return new (std::nothrow) IntfHolder(*this); }

    I* GetInterface() const { return ref_.Get(); }
    const RefCntPtr<I>& GetRef() const { return ref_; }

protected:
    IntfHolder(const IntfHolder&) = default;
    IntfHolder& operator=(const IntfHolder&) = delete;

private:
    RefCntPtr<I> ref_;
};

// Counted pointer through an interface; owns one holder or none.
template <class I> class IntfPtr {
public:
    IntfPtr() = default;
    // Takes ownership of the holder.
    explicit IntfPtr(IntfHolder<I>* holder) : holder_(holder) {}
    // An empty pointer gives an empty IntfPtr, not a holder without an interface.
    template <class T, class M, class F, class = std::enable_if_t<std::is_convertible_v<T*, I*>>>
    IntfPtr(const RefCntPtr<T, M, F>& object)
    {
        if (object)
            holder_ = new (std::nothrow) IntfHolder<I>(object);
    }

    IntfPtr(const IntfPtr& other) : holder_(other.holder_ ? other.holder_->Clone() : nullptr) {}
    IntfPtr(IntfPtr&& other) noexcept : holder_(std::exchange(other.holder_, nullptr)) {}
    ~IntfPtr() { delete holder_; }

    // Clone first, so assigning a pointer to itself (or to a pointer sharing its holder's
    // object) never reads a deleted holder.
    IntfPtr& operator=(const IntfPtr& other)
    {
        IntfHolder<I>* clone = other.holder_ ? other.holder_->Clone() : nullptr;
        delete holder_;
        holder_ = clone;
        return *this;
    }
    IntfPtr& operator=(IntfPtr&& other) noexcept
    {
        if (this != &other) {
            delete holder_;
            holder_ = std::exchange(other.holder_, nullptr);
        }
        return *this;
    }

    void Reset(IntfHolder<I>* holder = nullptr)
    {
        if (holder == holder_)
            return;
        delete holder_;
        holder_ = holder;
    }
    // Gives the holder to the caller, who deletes it when done.
    IntfHolder<I>* Release() { return std::exchange(holder_, nullptr); }

    IntfHolder<I>* GetHolder() const { return holder_; }
    I* Get() const { return holder_ ? holder_->GetInterface() : nullptr; }
    I* operator->() const { return Get(); }
    I& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsEmpty() const { return Get() == nullptr; }

private:
    IntfHolder<I>* holder_ = nullptr;
};

} // namespace six
