/*
 * Keeps the one process-wide instance alive while it has users, and provides bitmaps with pixel
 * memory. The first eRGL_GetInstance creates the instance and builds the library's tables, later
 * calls only raise the count, and the release that brings the count to zero takes everything down
 * again. Both functions hold one lock from start to end, while the plain queries at the bottom
 * read the atomics without it. Callbacks sit in a linked list that the instance owns.
 */
#include "extcomp/ergl/comps/ergl/code/ergl.h"

#include <cstdint>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

#include "extcomp/ergl/comps/ergl/code/ergl_debug.h"
#include "extcomp/ergl/comps/ergl/code/ergl_font.h"
#include "extcomp/ergl/comps/ergl/code/ergl_math.h"
#include "extcomp/ergl/comps/ergl/code/ergl_pocket.h"
#include "extcomp/ergl/comps/ergl/code/ergl_scratch.h"

namespace {

// One instance per process, shared by the threads that draw: its users are counted under a
// lock, so that threads take and release it at once.
std::atomic<eRGL_Instance*> g_instance{nullptr};
// Changed under the lock; atomic because eRGL_UserCount reads it without one.
std::atomic<int32_t> g_users{0};

std::mutex& InstanceLock()
{
    // Built on the first call, so the lock also works for callers that run during static
    // initialisation.
    static std::mutex lock;
    return lock;
}

constexpr int32_t kGamma = 144179; // 2.2 in 16.16

void BuildTables()
{
    // The constant vectors and matrices are compile-time data; the rest in start-up order.
    eRGL_BuildFilterTable();
    eRGL_BuildGammaTable(kGamma);
    eRGL_BuildDebugFont();
    eRGL_CreateScratchPools();
    eRGL_BuildAAAlphaFromCount();
}

} // namespace

uint32_t eRGL_BitsPerPixel(eRGL_PixelFormat format)
{
    switch (format) {
    case eRGL_FORMAT_RGB32:
        return 32;
    case eRGL_FORMAT_A8:
        return 8;
    case eRGL_FORMAT_RGB565:
    case eRGL_FORMAT_RGB555:
        return 16;
    default:
        return 0;
    }
}

eRGL_Instance::eRGL_Instance()
{
    eRGL_ASSERT_AT("ergl", 245, g_instance == nullptr, "only one eRGL Instance can exist");
    // The constructor publishes the object itself, so an instance constructed directly is also the
    // one eRGL_GetInstance finds.
    g_instance = this;
}

eRGL_Instance::~eRGL_Instance()
{
    initialised_ = false;
    FreeCallbacks();
}

bool eRGL_Instance::QueryFlag()
{
    return flag_;
}

uint32_t eRGL_Instance::CallCallback(uint32_t identifier, uint32_t argument)
{
    // RegisterCallback refuses duplicates, so the first match is the only one. A null function
    // answers 0, just like an unknown identifier.
    for (CallbackEntry* entry = callbacks_; entry != nullptr; entry = entry->next)
        if (entry->identifier == identifier)
            return entry->function != nullptr ? entry->function(argument) : 0;
    return 0;
}

void* eRGL_Instance::AllocBitmapMemory(eRGL_PixelFormat format, bool external, uint32_t width, uint32_t height)
{
    if (external)
        return nullptr;
    uint64_t bytesPerPixel = 0;
    switch (format) {
    case eRGL_FORMAT_RGB32:
        bytesPerPixel = 4;
        break;
    case eRGL_FORMAT_A8:
        bytesPerPixel = 1;
        break;
    case eRGL_FORMAT_RGB565:
    case eRGL_FORMAT_RGB555:
        bytesPerPixel = 2;
        break;
    default:
        return nullptr;
    }
    // A byte count that does not fit is refused, never wrapped into a too-small block.
    const uint64_t pixelCount = static_cast<uint64_t>(width) * height;
    // Dividing avoids overflow in the check itself; bytesPerPixel is not 0 here because other
    // formats have already returned. With a 32-bit size_t, 40000x40000 in RGB32 is 1600000000
    // pixels against a limit of 1073741823 and is refused.
    if (pixelCount > SIZE_MAX / bytesPerPixel)
        return nullptr;
    return std::malloc(static_cast<size_t>(pixelCount * bytesPerPixel));
}

void eRGL_Instance::FreeBitmapMemory(void* memory, bool external)
{
    // The flag must be the one the memory was requested with: it alone tells the caller's memory
    // from the heap's.
    if (memory != nullptr && !external)
        std::free(memory);
}

uint32_t eRGL_Instance::QueryValue1()
{
    return 0;
}
uint32_t eRGL_Instance::QueryValue2()
{
    return 0;
}
uint32_t eRGL_Instance::QueryPair(uint32_t*, uint32_t*)
{
    return 0;
}

uint32_t eRGL_Instance::RegisterCallback(uint32_t identifier, CallbackFunction function)
{
    for (CallbackEntry* entry = callbacks_; entry != nullptr; entry = entry->next)
        if (entry->identifier == identifier)
            return 0;
    // A failed allocation answers 0 as well, so the caller cannot tell it from a taken identifier.
    CallbackEntry* entry = new (std::nothrow) CallbackEntry{identifier, function, callbacks_};
    if (entry == nullptr)
        return 0;
    callbacks_ = entry;
    return 1;
}

void eRGL_Instance::Init()
{
    unread_ = 0;
}
void eRGL_Instance::Exit() {}

void eRGL_Instance::FreeCallbacks()
{
    while (callbacks_ != nullptr) {
        // The link is read before the entry that holds it is deleted.
        CallbackEntry* next = callbacks_->next;
        delete callbacks_;
        callbacks_ = next;
    }
}

eRGL_Instance* eRGL_GetInstance()
{
    std::lock_guard<std::mutex> guard(InstanceLock());
    ++g_users;
    if (eRGL_Instance* current = g_instance)
        return current;

    eRGL_Instance* instance = new (std::nothrow) eRGL_PocketInstance;
    g_instance = instance;
    eRGL_ASSERT_AT("ergl", 86, instance != nullptr, "can not create eRGL instance");
    if (instance == nullptr)
        return nullptr;

    // Set before Init so that an overriding Init can report failure by clearing it; the check
    // below then undoes the creation.
    instance->initialised_ = true;
    instance->Init();
    if (!instance->initialised_) {
        delete instance;
        g_instance = nullptr;
        return nullptr;
    }
    // Empties the list after Init, so callbacks registered during construction or Init do not
    // survive; users register theirs once they have the instance.
    instance->FreeCallbacks();
    // Still under the lock: a second thread in eRGL_GetInstance waits until the tables are
    // complete.
    BuildTables();
    return instance;
}

void eRGL_ReleaseInstance()
{
    std::lock_guard<std::mutex> guard(InstanceLock());
    // The value before the decrement: with two users the first release sees 2 and leaves, the
    // second sees 1 and tears down.
    const int32_t users = g_users--;
    if (users != 1 || g_instance == nullptr)
        return;
    eRGL_Instance* instance = g_instance;
    instance->FreeCallbacks();
    eRGL_FreeScratchPools(); // the releasing thread's; other threads free theirs when they end
    eRGL_FreeDebugFont();
    // Exit is virtual and needs the whole object, so it comes before the delete.
    instance->Exit();
    delete instance;
    g_instance = nullptr;
}

eRGL_Instance* eRGL_CurrentInstance()
{
    return g_instance;
}
int32_t eRGL_UserCount()
{
    return g_users;
}
