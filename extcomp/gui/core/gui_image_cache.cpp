#include "extcomp/gui/core/gui_image_cache.h"

#include <atomic>

#include "extcomp/gui/core/gui_image_cache_impl.h"
#include "extcomp/gui/core/gui_image_cache_replacement.h"

namespace {
std::atomic<CGUIImageCache*> g_imageCache{nullptr};
// The cache CreateInstance made; one installed by SetInstance belongs to its installer.
CGUIImageCache* g_createdCache = nullptr;
} // namespace

void CGUIImageCache::CreateInstance()
{
    if (g_imageCache.load())
        return;
    g_createdCache = new CGUIImageCacheImpl();
    g_imageCache.store(g_createdCache);
}

void CGUIImageCache::DeleteInstance()
{
    CGUIImageCache* created = g_createdCache;
    g_createdCache = nullptr;
    delete created;
}

CGUIImageCache* CGUIImageCache::GetInstance()
{
    return g_imageCache.load();
}

void CGUIImageCache::SetInstance(CGUIImageCache* cache)
{
    g_imageCache.store(cache);
}

CGUIImageCache::~CGUIImageCache()
{
    CGUIImageCache* self = this;
    g_imageCache.compare_exchange_strong(self, nullptr);
    if (g_createdCache == this)
        g_createdCache = nullptr;
    delete m_unusedImages;
    delete m_usedImages;
}

void CGUIImageCache::SetUnusedImagesManager(CGUIImageCacheReplacementPolicy* policy)
{
    if (!policy)
        return; // the cache always keeps an order
    if (m_unusedImages) {
        MoveReplacementRecords(m_unusedImages, policy);
        delete m_unusedImages;
    }
    m_unusedImages = policy;
}

void CGUIImageCache::SetUsedImagesManager(CGUIImageCacheReplacementPolicy* policy)
{
    if (!policy)
        return;
    if (m_usedImages) {
        MoveReplacementRecords(m_usedImages, policy);
        delete m_usedImages;
    }
    m_usedImages = policy;
}
