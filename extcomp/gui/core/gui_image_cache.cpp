#include "extcomp/gui/core/gui_image_cache.h"

#include <atomic>

namespace {
std::atomic<CGUIImageCache*> g_imageCache{nullptr};
} // namespace

CGUIImageCache* CGUIImageCache::GetInstance() { return g_imageCache.load(); }

void CGUIImageCache::SetInstance(CGUIImageCache* cache) { g_imageCache.store(cache); }

CGUIImageCache::~CGUIImageCache()
{
    CGUIImageCache* self = this;
    g_imageCache.compare_exchange_strong(self, nullptr);
    delete m_unusedImages;
    delete m_usedImages;
}

void CGUIImageCache::SetUnusedImagesManager(CGUIReplacementManager* manager)
{
    if (m_unusedImages) {
        MoveReplacementRecords(m_unusedImages, manager);
        delete m_unusedImages;
    }
    m_unusedImages = manager;
}

void CGUIImageCache::SetUsedImagesManager(CGUIReplacementManager* manager)
{
    if (m_usedImages) {
        MoveReplacementRecords(m_usedImages, manager);
        delete m_usedImages;
    }
    m_usedImages = manager;
}
