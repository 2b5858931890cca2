/*
 * Wraps a named platform semaphore; until Create succeeds, and after Close, Wait and Release
 * return false.
 */
#include "base/semaphore.h"

#include <string>

bool CSemaphore::Create(const char* name)
{
    std::wstring wide;
    // Going through unsigned char keeps 0xE9 as U+00E9 where char is signed; a null name counts as
    // empty.
    for (const char* p = name ? name : ""; *p != '\0'; ++p)
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*p))); // Latin-1
    handle_ = plat::Semaphore::CreateNamed(wide, 1, 1);
    return handle_ != nullptr;
}

bool CSemaphore::Wait(uint32_t milliseconds)
{
    if (!handle_)
        return false;
    return plat::WaitForObject(handle_.get(), milliseconds) == plat::kWaitObject0;
}

bool CSemaphore::Release()
{
    return handle_ && handle_->Release(1);
}

void CSemaphore::Close()
{
    handle_.reset();
}
