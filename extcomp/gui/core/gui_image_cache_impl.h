#pragma once
// The image cache: keeps the sizes of the decoded images it counts under the cache size,
// unused and used images each in the order of its own replacement policy. Paths, sizes and
// use counts come from the resource manager's image list; the cache never computes a size,
// and images of size 0 are loaded without being counted. An evicted image's bitmap is
// released, and drawing it again loads it again.
//
// Until the settings file is read both orders keep everything (kind 0) under the initial
// cache size; that state counts as read settings, so a first read is refused while anything
// is counted. Interface thread only; the orders lock themselves.
#include <cstdint>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_image_cache.h"

class CGUIImageCacheImpl : public CGUIImageCache {
public:
    static constexpr uint32_t kInitialCacheSize = 6291456;
    static constexpr uint32_t kInitialMemorySize = 64;
    static constexpr int32_t kSettingsVersion = 1;

    CGUIImageCacheImpl();
    // Empties the cache (SetCacheSize(0)) before the policies go.
    ~CGUIImageCacheImpl() override;

    // The settings file in the XML stream form, opened through the resource file handler:
    // the last entry for the device key (screen size, and "_" and the name unless it is
    // empty or "0") whose minimum memory size is at most the memory size gives cache size
    // and both kinds. A failed read changes nothing, and the binary reader is current again
    // whatever happened.
    bool ReadCacheSettingsFromFile(const CTextString& fileName) override;
    void SetMemorySize(uint32_t megabytes) override { m_memorySize = megabytes; }
    // The key suffix of the settings entries.
    void SetName(const CTextString& name) override { m_keySuffix = name; }
    bool SetCacheSize(uint32_t bytes) override;
    void TouchImage(int32_t imageId) override;
    uint32_t GetUsedSize() override;
    uint32_t GetCacheSize() override { return m_cacheSize; }
    uint32_t GetImageSize(int32_t imageId) override;
    bool FreeMemory(uint32_t bytes) override;
    bool AddImage(const CTextString& path, int32_t imageId, uint32_t useCount, uint32_t size) override;
    bool PreloadImage(const CTextString& path, int32_t imageId, uint32_t size) override;
    void SetImageUsed(int32_t imageId) override;
    void SetImageUnused(int32_t imageId) override;
    bool RemoveImage(int32_t imageId) override;
    // Every record, whatever the old kind, lands in the new order.
    void MoveReplacementRecords(CGUIImageCacheReplacementPolicy* from, CGUIImageCacheReplacementPolicy* to) override;

    uint32_t GetMemorySize() const { return m_memorySize; }
    int32_t GetLastUsedImage() const { return m_lastUsedImage; }
    CGUIImageCacheReplacementPolicy* GetUnusedImagesPolicy() const { return m_unusedImages; }
    CGUIImageCacheReplacementPolicy* GetUsedImagesPolicy() const { return m_usedImages; }
    // Screen width "x" height of the current graphics wrapper, with the suffix.
    CTextString GetDeviceKey() const;

private:
    void ReadSettings(const CTextString& fileName);
    // Free room; negative when more is counted than the cache size allows.
    int64_t FreeRoom();
    static void Load(const CTextString& path, int32_t imageId);
    static void Release(int32_t imageId);

    uint32_t m_cacheSize = kInitialCacheSize;
    uint32_t m_memorySize = kInitialMemorySize;
    CTextString m_keySuffix;
    int32_t m_lastUsedImage = 0;
};
