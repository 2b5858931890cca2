/*
 * Keeps one growing heap block per pool and thread. Get hands out the current block while it is
 * large enough and otherwise lets Grow replace it, so pointers from earlier calls on that pool die
 * with the old block. Clearing happens only in Grow; a reused block comes back as its last user
 * left it.
 */
#include "extcomp/ergl/comps/ergl/code/ergl_scratch.h"

#include <cstdlib>
#include <cstring>

thread_local eRGL_ScratchPool eRGL_ScratchEdges(eRGL_ScratchEdgeSize, 16, eRGL_ScratchPool::Zero::None);
thread_local eRGL_ScratchPool eRGL_ScratchStarts(eRGL_ScratchStartSize, 16, eRGL_ScratchPool::Zero::None);
// Only the first n words are cleared: the anti-aliased fill relies on no more.
thread_local eRGL_ScratchPool eRGL_ScratchAAEdges(eRGL_ScratchAAEdgeSize, 16, eRGL_ScratchPool::Zero::FirstWords);
thread_local eRGL_ScratchPool eRGL_ScratchActives(eRGL_ScratchActiveSize, 16, eRGL_ScratchPool::Zero::None);
thread_local eRGL_ScratchPool eRGL_ScratchPointsA(eRGL_ScratchPointSize, 16, eRGL_ScratchPool::Zero::None);
thread_local eRGL_ScratchPool eRGL_ScratchPointsB(eRGL_ScratchPointSize, 16, eRGL_ScratchPool::Zero::None);
// Row buckets must start empty, so a new block is cleared whole.
thread_local eRGL_ScratchPool eRGL_ScratchWords(eRGL_ScratchWordSize, 256, eRGL_ScratchPool::Zero::All);

void* eRGL_ScratchPool::Grow(uint32_t n)
{
    std::free(block_);
    block_ = std::malloc(static_cast<std::size_t>(n) * elementSize_);
    // malloc may answer a request for 0 bytes with null, which is no failure. After a real failure
    // block_ stays null, so the next Get tries again.
    if (block_ == nullptr && n != 0) {
        capacity_ = 0;
        return nullptr;
    }
    capacity_ = n;
    if (zero_ == Zero::FirstWords)
        std::memset(block_, 0, static_cast<std::size_t>(n) * 4);
    else if (zero_ == Zero::All)
        std::memset(block_, 0, static_cast<std::size_t>(n) * elementSize_);
    return block_;
}

void* eRGL_ScratchPool::Get(uint32_t n)
{
    if (block_ != nullptr && capacity_ >= n)
        return block_;
    return Grow(n);
}

void eRGL_ScratchPool::Create()
{
    Grow(startCapacity_);
}

void eRGL_ScratchPool::Free()
{
    std::free(block_);
    // Set to null so that a second call, such as the destructor's, frees nothing.
    block_ = nullptr;
    capacity_ = 0;
}

namespace {
// The calling thread's pools.
template <class Use> void ForEachPool(Use use)
{
    // Not static: the addresses belong to the calling thread and have to be taken anew in each
    // call.
    eRGL_ScratchPool* const pools[] = {&eRGL_ScratchEdges,   &eRGL_ScratchStarts,  &eRGL_ScratchAAEdges,
                                       &eRGL_ScratchActives, &eRGL_ScratchPointsA, &eRGL_ScratchPointsB,
                                       &eRGL_ScratchWords};
    for (eRGL_ScratchPool* pool : pools)
        use(*pool);
}
} // namespace

void eRGL_CreateScratchPools()
{
    ForEachPool([](eRGL_ScratchPool& pool) { pool.Create(); });
}

void eRGL_FreeScratchPools()
{
    ForEachPool([](eRGL_ScratchPool& pool) { pool.Free(); });
}
