/*
 * Implements the ordered lists of image ids and the eviction policies on top of them. A manager
 * keeps the entries and their total size under a semaphore; a policy decides where an insertion
 * goes, whether a draw moves an entry, and which entry is the victim. The evicting policies take
 * their victim from the end of the list, so they differ in how they order it. The Take methods
 * work out the bytes removed by comparing the manager's total before and after.
 */
#include "extcomp/gui/core/gui_image_cache_replacement.h"

#include <algorithm>

#include "extcomp/gui/core/gui_trace.h"

// Waits without time limit and releases on every path, throws included.
class CGUIImageCacheReplacementManagerImpl::Guard {
public:
    // A semaphore has no owner, so a thread that waits again while it holds this one blocks
    // itself. A method with a Guard must therefore not call another method that takes one.
    explicit Guard(plat::Semaphore* lock) : m_lock(lock) { plat::WaitForObject(m_lock, plat::kInfinite); }
    ~Guard() { m_lock->Release(1); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    plat::Semaphore* m_lock;
};

CGUIImageCacheReplacementManagerImpl::CGUIImageCacheReplacementManagerImpl() : m_lock(plat::Semaphore::Create(1, 1)) {}

// Takes no lock itself: its callers already hold the Guard, and must keep it for as long as they
// use the iterator.
std::list<CGUIImageCacheReplacementManagerImpl::Entry>::iterator
CGUIImageCacheReplacementManagerImpl::Find(int32_t imageId)
{
    return std::find_if(m_entries.begin(), m_entries.end(), [imageId](const Entry& e) { return e.id == imageId; });
}

// Does not look for an id that is already listed. A second record would count the size twice, so
// the cache checks Contains before it adds an image.
bool CGUIImageCacheReplacementManagerImpl::AddFirst(int32_t imageId, uint32_t size)
{
    Guard guard(m_lock.get());
    if (imageId == 0 || size == 0)
        return false;
    m_totalSize += size;
    m_entries.push_front({imageId, size});
    return true;
}

bool CGUIImageCacheReplacementManagerImpl::AddBySize(int32_t imageId, uint32_t size)
{
    Guard guard(m_lock.get());
    if (imageId == 0 || size == 0)
        return false;
    m_totalSize += size;
    // Before the first image that is not smaller: equal sizes keep the newest nearer the front.
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [size](const Entry& e) { return e.size >= size; });
    // With sizes 10, 20, 30, a new 20 goes in front of the old one: 10, new 20, old 20, 30.
    // Removal from the end then takes 30 first and the old 20 next.
    m_entries.insert(it, {imageId, size});
    return true;
}

bool CGUIImageCacheReplacementManagerImpl::MoveToFront(int32_t imageId)
{
    Guard guard(m_lock.get());
    auto it = Find(imageId);
    if (it == m_entries.end() || it == m_entries.begin())
        return false;
    // Splicing relinks the existing node, so nothing is copied and the total stays the same.
    m_entries.splice(m_entries.begin(), m_entries, it);
    return true;
}

bool CGUIImageCacheReplacementManagerImpl::Contains(int32_t imageId)
{
    Guard guard(m_lock.get());
    return Find(imageId) != m_entries.end();
}

uint32_t CGUIImageCacheReplacementManagerImpl::GetTotalSize()
{
    return m_totalSize;
}

uint32_t CGUIImageCacheReplacementManagerImpl::GetCount()
{
    Guard guard(m_lock.get());
    return static_cast<uint32_t>(m_entries.size());
}

bool CGUIImageCacheReplacementManagerImpl::IsEmpty()
{
    Guard guard(m_lock.get());
    return m_entries.empty();
}

void CGUIImageCacheReplacementManagerImpl::Remove(int32_t imageId)
{
    Guard guard(m_lock.get());
    auto it = Find(imageId);
    if (it == m_entries.end())
        return;
    // Checked before the subtraction, which would otherwise wrap the unsigned total; on the throw
    // the entry stays listed.
    if (m_totalSize < it->size)
        throw CGUITrace::ReportError("ERROR: ", "CGUIImageCacheReplacementManagerImpl::Remove: Size error!");
    m_totalSize -= it->size;
    m_entries.erase(it);
}

int32_t CGUIImageCacheReplacementManagerImpl::RemoveFromEnd()
{
    Guard guard(m_lock.get());
    if (m_entries.empty())
        return 0;
    // Copied, since a reference to the entry would dangle after pop_back and the id is still
    // needed for the result.
    const Entry last = m_entries.back();
    if (m_totalSize < last.size)
        throw CGUITrace::ReportError("ERROR: ", "CGUIImageCacheReplacementManagerImpl::RemoveFromEnd: Size error!");
    m_totalSize -= last.size;
    m_entries.pop_back();
    return last.id;
}

CGUIImageCacheReplacementPolicy::CGUIImageCacheReplacementPolicy(CGUIImageCacheReplacementManager* manager)
    : m_manager(manager)
{}

CGUIImageCacheReplacementPolicy::~CGUIImageCacheReplacementPolicy()
{
    delete m_manager;
}

// By default a draw leaves the order alone; the LRU policy is the one that overrides this.
bool CGUIImageCacheReplacementPolicy::OnAccess(int32_t)
{
    return false;
}

// SelectVictim returns just an id, so its size is the drop in the total: 100 before and 70 after
// give 30. Without a victim the total does not move and the size is 0.
int32_t CGUIImageCacheReplacementPolicy::TakeVictim(uint32_t& size)
{
    const uint32_t before = m_manager->GetTotalSize();
    const int32_t victim = SelectVictim();
    size = before - m_manager->GetTotalSize();
    return victim;
}

// Bypasses SelectVictim, so it also empties the list of a policy that gives no victims.
int32_t CGUIImageCacheReplacementPolicy::TakeLast(uint32_t& size)
{
    const uint32_t before = m_manager->GetTotalSize();
    const int32_t last = m_manager->RemoveFromEnd();
    size = before - m_manager->GetTotalSize();
    return last;
}

uint32_t CGUIImageCacheReplacementPolicy::TakeOut(int32_t imageId)
{
    if (!m_manager->Contains(imageId))
        return 0;
    const uint32_t before = m_manager->GetTotalSize();
    m_manager->Remove(imageId);
    return before - m_manager->GetTotalSize();
}

// Each policy gets a manager of its own, so the used and unused lists share neither entries nor
// lock. An unknown kind gives null, which the caller has to check.
std::unique_ptr<CGUIImageCacheReplacementPolicy> CGUIImageCacheReplacementPolicy::Create(int32_t kind)
{
    switch (kind) {
    case 0:
        return std::make_unique<CGUIImageCacheNoReplacement>(new CGUIImageCacheReplacementManagerImpl);
    case 1:
        return std::make_unique<CGUIImageCacheLargestFirstReplacement>(new CGUIImageCacheReplacementManagerImpl);
    case 2:
        return std::make_unique<CGUIImageCacheFifoReplacement>(new CGUIImageCacheReplacementManagerImpl);
    case 3:
        return std::make_unique<CGUIImageCacheLruReplacement>(new CGUIImageCacheReplacementManagerImpl);
    default:
        return nullptr;
    }
}

bool CGUIImageCacheNoReplacement::OnInsert(int32_t imageId, uint32_t size)
{
    return m_manager->AddFirst(imageId, size);
}
// Giving no victim makes FreeMemory fail once the other list has none either, so an image that
// does not fit is refused instead of replacing another.
int32_t CGUIImageCacheNoReplacement::SelectVictim()
{
    return 0;
}

bool CGUIImageCacheLargestFirstReplacement::OnInsert(int32_t imageId, uint32_t size)
{
    return m_manager->AddBySize(imageId, size);
}
// The list is kept in ascending size, so the end holds the largest image.
int32_t CGUIImageCacheLargestFirstReplacement::SelectVictim()
{
    return m_manager->RemoveFromEnd();
}

bool CGUIImageCacheFifoReplacement::OnInsert(int32_t imageId, uint32_t size)
{
    return m_manager->AddFirst(imageId, size);
}
// Insertions go to the front and draws move nothing, so the end holds the image that was added
// first.
int32_t CGUIImageCacheFifoReplacement::SelectVictim()
{
    return m_manager->RemoveFromEnd();
}

bool CGUIImageCacheLruReplacement::OnInsert(int32_t imageId, uint32_t size)
{
    return m_manager->AddFirst(imageId, size);
}
int32_t CGUIImageCacheLruReplacement::SelectVictim()
{
    return m_manager->RemoveFromEnd();
}
// This is the whole difference from FIFO: a drawn image returns to the front, which leaves the one
// undrawn for longest at the end.
bool CGUIImageCacheLruReplacement::OnAccess(int32_t imageId)
{
    return m_manager->MoveToFront(imageId);
}
