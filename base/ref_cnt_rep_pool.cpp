#include "base/ref_cnt_rep_pool.h"

#include <algorithm>
#include <new>

RefCntRepPool::RefCntRepPool(int blockTableSize) : blockTableSize_(std::clamp(blockTableSize, 0, kBlockTableSize)) {}

RefCntRepPool::~RefCntRepPool()
{
    std::lock_guard<std::mutex> guard(lock_);
    FreeBlocks();
}

RefCntCell* RefCntRepPool::Allocate()
{
    std::lock_guard<std::mutex> guard(lock_);
    // An earlier growth failed: try again before handing anything out.
    if (!head_ && !Grow(inUse_))
        return nullptr;
    RefCntCell* cell = head_;
    const int32_t inUseBefore = inUse_++;
    RefCntCell* next = cell->next;
    if (next) {
        head_ = next;
    } else {
        // Last free cell taken: grow now. On failure head_ stays null and the next call
        // retries; the cell taken here is still good.
        head_ = nullptr;
        Grow(inUseBefore);
    }
    cell->next = nullptr;
    return cell;
}

bool RefCntRepPool::Grow(int32_t inUseBefore)
{
    if (end_ >= blockTableSize_)
        return false; // table full: never write past it
    const int32_t size = inUseBefore + 9;
    RefCntCell* block = new (std::nothrow) RefCntCell[static_cast<size_t>(size)];
    if (!block)
        return false;
    for (int32_t i = 0; i + 1 < size; ++i)
        block[i].next = &block[i + 1];
    block[size - 1].next = nullptr;
    blocks_[end_++] = block;
    head_ = block;
    return true;
}

void RefCntRepPool::Free(RefCntCell* cell)
{
    if (!cell)
        return;
    std::lock_guard<std::mutex> guard(lock_);
    cell->next = head_;
    head_ = cell;
    if (--inUse_ == 0) {
        FreeBlocks();
        head_ = &first_;
        first_.count.store(0);
        first_.next = nullptr;
    }
}

void RefCntRepPool::FreeBlocks()
{
    while (end_ > 0) {
        --end_;
        delete[] blocks_[end_];
        blocks_[end_] = nullptr;
    }
}

int32_t RefCntRepPool::CellsInUse() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return inUse_;
}

int RefCntRepPool::BlockCount() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return end_;
}
