#pragma once
// Grow-only working memory of the polygon and line code, one set per thread so that threads
// draw at once without a lock. A request returns the current block when it holds enough
// elements; otherwise the old block is dropped and a bigger one taken, without copying. A
// thread's pools start empty (the library's start-up fills the starting thread's) and are
// freed when the thread ends.
#include <cstddef>
#include <cstdint>

#include "extcomp/ergl/comps/ergl/code/ergl_math.h"

class eRGL_ScratchPool {
public:
    enum class Zero : uint8_t {
        None,       // contents left as the heap gives them
        FirstWords, // the first n 32-bit words of a new block of n elements
        All,        // the whole new block
    };

    eRGL_ScratchPool(std::size_t elementSize, uint32_t startCapacity, Zero zero)
        : elementSize_(elementSize), startCapacity_(startCapacity), zero_(zero)
    {}
    ~eRGL_ScratchPool() { Free(); }
    eRGL_ScratchPool(const eRGL_ScratchPool&) = delete;
    eRGL_ScratchPool& operator=(const eRGL_ScratchPool&) = delete;

    // Block of at least n elements; none when the heap has no memory (capacity then 0).
    void* Get(uint32_t n);
    template <class T> T* Get(uint32_t n) { return static_cast<T*>(Get(n)); }

    // Allocates the start capacity (library start-up) / frees the block (library release).
    void Create();
    void Free();

    uint32_t Capacity() const { return capacity_; }
    std::size_t ElementSize() const { return elementSize_; }

private:
    void* Grow(uint32_t n);

    void* block_ = nullptr;
    uint32_t capacity_ = 0; // elements
    std::size_t elementSize_;
    uint32_t startCapacity_;
    Zero zero_;
};

// Element sizes of the pools in bytes on this machine. The records hold links (pointers),
// so they are wider than on the 32-bit device; a record type must not exceed its size.
constexpr std::size_t eRGL_ScratchEdgeSize = 40;   // 9 words + direction byte
constexpr std::size_t eRGL_ScratchStartSize = 32;  // row, two edge links, next link
constexpr std::size_t eRGL_ScratchActiveSize = 24; // next link, edge link, end row
constexpr std::size_t eRGL_ScratchAAEdgeSize = 72; // 10 words, 2 links, 2 masks, kind byte
constexpr std::size_t eRGL_ScratchPointSize = sizeof(eRGL_Vec2);
constexpr std::size_t eRGL_ScratchWordSize = sizeof(void*); // row buckets hold edge links

extern thread_local eRGL_ScratchPool eRGL_ScratchEdges;
extern thread_local eRGL_ScratchPool eRGL_ScratchStarts;
extern thread_local eRGL_ScratchPool eRGL_ScratchAAEdges;
extern thread_local eRGL_ScratchPool eRGL_ScratchActives;
extern thread_local eRGL_ScratchPool eRGL_ScratchPointsA;
extern thread_local eRGL_ScratchPool eRGL_ScratchPointsB;
extern thread_local eRGL_ScratchPool eRGL_ScratchWords;

// All seven of the calling thread, in the order above.
void eRGL_CreateScratchPools();
void eRGL_FreeScratchPools();
