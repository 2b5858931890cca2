#pragma once
// The cache of decoded images, as its users see it: the resource manager preloads, requests
// and releases images through it, and the graphics wrapper touches an image each time it
// draws one. Sizes in bytes. The implementation with its replacement managers comes with the
// application; until one is installed there is none, and nothing is touched.
#include <cstdint>

#include "base/text_string.h"

// Keeps the eviction order of one kind of cached image (unused or used).
class CGUIReplacementManager {
public:
    virtual ~CGUIReplacementManager() = default;
};

class CGUIImageCache {
public:
    CGUIImageCache() = default;
    CGUIImageCache(const CGUIImageCache&) = delete;
    CGUIImageCache& operator=(const CGUIImageCache&) = delete;

    // The cache in use, or none.
    static CGUIImageCache* GetInstance();
    // Installs a cache (or none); the caller keeps it and removes it before deleting it.
    static void SetInstance(CGUIImageCache* cache);

    // The settings of the device's memory size.
    virtual void ReadCacheSettingsFromFile(const CTextString& fileName) = 0;
    virtual void SetMemorySize(uint32_t megabytes) = 0;
    virtual void SetName(const CTextString& name) = 0;
    // Shrinking below the used size evicts first and fails when not enough can go.
    virtual bool SetCacheSize(uint32_t bytes) = 0;
    // Called on every draw of an image: keeps it in front and brings an evicted one back.
    virtual void TouchImage(int32_t imageId) = 0;
    virtual uint32_t GetUsedSize() = 0;
    virtual uint32_t GetCacheSize() = 0;
    virtual uint32_t GetImageSize(int32_t imageId) = 0;
    // Evicts, unused images first, until that many bytes are free.
    virtual bool FreeMemory(uint32_t bytes) = 0;
    // A manager already set hands its records to the new one and is deleted.
    virtual void SetUnusedImagesManager(CGUIReplacementManager* manager);
    virtual void SetUsedImagesManager(CGUIReplacementManager* manager);
    // Size 0 loads without caching; false when no room can be made.
    virtual bool AddImage(const CTextString& path, int32_t imageId, uint32_t useCount, uint32_t size) = 0;
    // Loads as unused only when it fits without evicting.
    virtual bool PreloadImage(const CTextString& path, int32_t imageId, uint32_t size) = 0;
    virtual void SetImageUsed(int32_t imageId) = 0;
    virtual void SetImageUnused(int32_t imageId) = 0;
    virtual bool RemoveImage(int32_t imageId) = 0;
    virtual void MoveReplacementRecords(CGUIReplacementManager* from, CGUIReplacementManager* to) = 0;
    virtual ~CGUIImageCache();

protected:
    CGUIReplacementManager* m_unusedImages = nullptr; // owned
    CGUIReplacementManager* m_usedImages = nullptr;   // owned
};
