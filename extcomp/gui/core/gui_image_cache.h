#pragma once
// The cache of decoded images, as its users see it: the resource manager preloads, requests
// and releases images through it, and the graphics wrapper touches an image each time it
// draws one. Sizes in bytes. Images are counted as unused (preloaded, or released but worth
// keeping) or used, each kind in the eviction order of its replacement policy.
#include <cstdint>

#include "base/text_string.h"

class CGUIImageCacheReplacementPolicy;

class CGUIImageCache {
public:
    CGUIImageCache() = default;
    CGUIImageCache(const CGUIImageCache&) = delete;
    CGUIImageCache& operator=(const CGUIImageCache&) = delete;

    // Creates the single cache (CGUIImageCacheImpl) unless one is installed.
    static void CreateInstance();
    // Deletes the installed cache, if any.
    static void DeleteInstance();
    // The cache in use, or none.
    static CGUIImageCache* GetInstance();
    // Installs a cache (or none); the caller keeps it and removes it before deleting it.
    static void SetInstance(CGUIImageCache* cache);

    // Chooses cache size and policies for the device's screen and memory; false (changing
    // nothing) while images are counted. Failures are reported and thrown.
    virtual bool ReadCacheSettingsFromFile(const CTextString& fileName) = 0;
    virtual void SetMemorySize(uint32_t megabytes) = 0;
    virtual void SetName(const CTextString& name) = 0;
    // Shrinking below the used size evicts first and fails when not enough can go.
    virtual bool SetCacheSize(uint32_t bytes) = 0;
    // Called on every draw of an image: lets the policy see the access and brings an evicted
    // image back.
    virtual void TouchImage(int32_t imageId) = 0;
    virtual uint32_t GetUsedSize() = 0;
    virtual uint32_t GetCacheSize() = 0;
    virtual uint32_t GetImageSize(int32_t imageId) = 0;
    // Evicts, unused images first, until that many bytes are free.
    virtual bool FreeMemory(uint32_t bytes) = 0;
    // Takes the policy. A policy already set hands its records to the new one and is deleted.
    virtual void SetUnusedImagesManager(CGUIImageCacheReplacementPolicy* policy);
    virtual void SetUsedImagesManager(CGUIImageCacheReplacementPolicy* policy);
    // Size 0 loads without caching; false when no room can be made.
    virtual bool AddImage(const CTextString& path, int32_t imageId, uint32_t useCount, uint32_t size) = 0;
    // Loads as unused only when it fits without evicting.
    virtual bool PreloadImage(const CTextString& path, int32_t imageId, uint32_t size) = 0;
    virtual void SetImageUsed(int32_t imageId) = 0;
    virtual void SetImageUnused(int32_t imageId) = 0;
    virtual bool RemoveImage(int32_t imageId) = 0;
    virtual void MoveReplacementRecords(CGUIImageCacheReplacementPolicy* from, CGUIImageCacheReplacementPolicy* to) = 0;
    virtual ~CGUIImageCache();

protected:
    CGUIImageCacheReplacementPolicy* m_unusedImages = nullptr; // owned
    CGUIImageCacheReplacementPolicy* m_usedImages = nullptr;   // owned
};
