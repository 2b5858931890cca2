#include "mapdata/map_file.h"

#include <utility>

MapFile::MapFile(BlockCache* cache, std::wstring name, uint32_t blockSize, uint32_t pageSize)
    : cache_(cache), blockSize_(blockSize), pageSize_(pageSize), name_(std::move(name)), hook_(new NullPageHook)
{}

void MapFile::SetHook(const six::RefCntPtr<PageHook>& hook)
{
    six::RefCntPtr<PageHook> old;
    {
        std::lock_guard guard(hookLock_);
        if (hook.Get() == hook_.Get())
            return;
        old = hook_;
        hook_ = hook ? hook : six::RefCntPtr<PageHook>(new NullPageHook);
        nullHook_ = !hook_ || dynamic_cast<NullPageHook*>(hook_.Get()) != nullptr;
    }
}

six::RefCntPtr<PageHook> MapFile::GetHook() const
{
    std::lock_guard guard(hookLock_);
    return hook_;
}

bool MapFile::HasNullHook() const
{
    std::lock_guard guard(hookLock_);
    return nullHook_;
}

void MapFile::ForgetBlocks()
{
    if (cache_)
        cache_->RemoveFile(this);
}
