#pragma once
// Pooled reference counting of the application side: the count of each object lives in a
// cell taken from a pool of its pointee type, so the many small singletons and models do not
// each cost a heap record.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <type_traits>
#include <utility>
#include "platform/sync.h"

// A count cell. While handed out it holds the count; while free it links to the next free
// cell.
struct RefCntCell {
    std::atomic<int32_t> count{0};
    RefCntCell* next = nullptr;
};

// Cells are handed out from blocks that grow with the number of cells in use. Cells come
// back from any thread, so allocation and release are serialised by the pool's own lock.
class RefCntRepPool {
public:
    static constexpr int kBlockTableSize = 255;

    // blockTableSize below kBlockTableSize only lets a test reach a full table.
    explicit RefCntRepPool(int blockTableSize = kBlockTableSize);
    ~RefCntRepPool();
    RefCntRepPool(const RefCntRepPool&) = delete;
    RefCntRepPool& operator=(const RefCntRepPool&) = delete;

    // A cell (its count still to be set by the caller), or nullptr when the pool cannot grow
    // (out of memory or all block table entries used).
    RefCntCell* Allocate();
    // Returns a cell; when it was the last one in use every block is freed.
    void Free(RefCntCell* cell);

    int32_t CellsInUse() const;
    int BlockCount() const;
    const RefCntCell* FirstCell() const { return &first_; }

    // The pool of one pointee type. Never destroyed, so pointers released by static
    // destructors at exit still find it.
    template <class T> static RefCntRepPool& Of()
    {
        static RefCntRepPool& pool = *new RefCntRepPool();
        return pool;
    }

private:
    bool Grow(int32_t inUseBefore); // with lock_ held
    void FreeBlocks();              // with lock_ held

    mutable std::mutex lock_;
    RefCntCell first_;
    RefCntCell* head_ = &first_;
    int32_t inUse_ = 0;
    RefCntCell* blocks_[kBlockTableSize] = {};
    int blockTableSize_;
    int end_ = 0; // next free entry of blocks_
};

// Counted pointer whose count cell comes from the pool of T. Two words of state plus the pool
// the cell belongs to, so a pointer converted to a base class returns the cell to the right
// pool.
template <class T> class RefCntPtr {
public:
    RefCntPtr() = default;

    // Takes ownership. When the pool cannot give a cell the object is destroyed and the
    // pointer stays empty.
    explicit RefCntPtr(T* object)
    {
        if (!object)
            return;
        RefCntRepPool& pool = RefCntRepPool::Of<T>();
        RefCntCell* cell = pool.Allocate();
        if (!cell) {
            delete object;
            return;
        }
        cell->count.store(1);
        cell_ = cell;
        object_ = object;
        pool_ = &pool;
    }

    RefCntPtr(const RefCntPtr& other) : cell_(other.cell_), object_(other.object_), pool_(other.pool_) { AddRef(); }
    RefCntPtr(RefCntPtr&& other) noexcept
        : cell_(std::exchange(other.cell_, nullptr)), object_(std::exchange(other.object_, nullptr)),
          pool_(std::exchange(other.pool_, nullptr))
    {}

    // From a derived class; the object is then destroyed through T's virtual destructor.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
    RefCntPtr(const RefCntPtr<U>& other) : cell_(other.Cell()), object_(other.Get()), pool_(other.Pool())
    {
        static_assert(std::has_virtual_destructor_v<T>, "a base owning a derived object needs a virtual destructor");
        AddRef();
    }

    ~RefCntPtr() { Reset(); }

    RefCntPtr& operator=(const RefCntPtr& other)
    {
        if (object_ != other.object_) {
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

    // The release whose decrement reaches zero destroys the object, outside the pool's lock.
    void Reset()
    {
        T* object = std::exchange(object_, nullptr);
        RefCntCell* cell = std::exchange(cell_, nullptr);
        RefCntRepPool* pool = std::exchange(pool_, nullptr);
        if (object && plat::InterlockedDecrement(cell->count) == 0) {
            delete object;
            pool->Free(cell);
        }
    }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    bool IsEmpty() const { return object_ == nullptr; }
    int32_t UseCount() const { return cell_ ? cell_->count.load() : 0; }

    void Swap(RefCntPtr& other) noexcept
    {
        std::swap(cell_, other.cell_);
        std::swap(object_, other.object_);
        std::swap(pool_, other.pool_);
    }

    RefCntCell* Cell() const { return cell_; }
    RefCntRepPool* Pool() const { return pool_; }

private:
    void AddRef()
    {
        if (cell_)
            plat::InterlockedIncrement(cell_->count);
    }

    RefCntCell* cell_ = nullptr;
    T* object_ = nullptr;
    RefCntRepPool* pool_ = nullptr;
};
