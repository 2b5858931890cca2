#pragma once
// Turns the image, font and sound ids of the controls into files: reads the three list files
// of the resource pack, keeps path and options of every id, registers the fonts with the
// graphics wrapper and preloads what the lists flag while the preload switch is on. Controls
// request a resource before they draw or play it and free it afterwards; the first request
// and the last free load and release it through the image cache, the graphics wrapper or the
// sound wrapper. Interface thread only; no lock.
//
// Every id is checked against its table, list records included: a list with a record
// outside its table is refused as a whole.
#include <cstdint>
#include <memory>

#include "base/text_string.h"

class CGUIImageCache;

class CGUIResourceManager {
public:
    static constexpr int32_t kFirstImageId = -47;
    static constexpr int32_t kLastImageId = 1882;
    static constexpr int32_t kFirstFontId = -1;
    static constexpr int32_t kLastFontId = 21;
    static constexpr int32_t kFirstSoundId = 0;
    static constexpr int32_t kLastSoundId = 1;
    static constexpr int32_t kListVersion = 1;

    // The single manager; it creates the image cache. CreateInstance does nothing when it exists.
    static void CreateInstance();
    // Deletes the image cache, the tables and the manager.
    static void DeleteInstance();
    static CGUIResourceManager* GetInstance();

    CGUIResourceManager(const CGUIResourceManager&) = delete;
    CGUIResourceManager& operator=(const CGUIResourceManager&) = delete;

    // While set, the list readers load what their records flag for preloading. The image
    // list reader clears it when the image cache refuses a preload.
    void SetPreloadResources(uint8_t preload) { m_preload = preload; }
    uint8_t GetPreloadResources() const { return m_preload; }

    // Each reads one list file through the current stream reader and returns 1; failures are
    // reported and thrown. Registering again keeps the use counts.
    int32_t RegisterImageResourcesFromFile(const CTextString& name);
    int32_t RegisterFontResourcesFromFile(const CTextString& name);
    int32_t RegisterSoundResourcesFromFile(const CTextString& name);

    // Image 0 is no image: requesting or freeing it does nothing.
    void RequestImageResource(int32_t imageId);
    void FreeImageResource(int32_t imageId);
    void RequestFontResource(int32_t fontId);
    void FreeFontResource(int32_t fontId);
    // A sound id outside the table does nothing.
    void RequestSoundResource(int32_t soundId);
    void FreeSoundResource(int32_t soundId);

    // Run-time replacements of an id's file (picture animations step through frames so).
    void SetImageResource(const CTextString& path, int32_t imageId, uint8_t preload);
    void SetFontResource(const CTextString& path, int32_t fontId, int32_t size, uint32_t style);
    void SetSoundResource(const CTextString& path, int32_t soundId, uint8_t preload);

    CTextString GetImagePath(int32_t imageId) const;
    uint32_t GetImageSize(int32_t imageId) const;
    uint32_t GetImageUseCount(int32_t imageId) const;
    uint8_t GetImagePreload(int32_t imageId) const;
    uint32_t GetFontUseCount(int32_t fontId) const;
    CTextString GetSoundPath(int32_t soundId) const;
    uint32_t GetSoundUseCount(int32_t soundId) const;

    CGUIImageCache* GetImageCache() const { return m_imageCache; }

private:
    struct ImageEntry {
        CTextString path;
        uint32_t useCount = 0;
        uint8_t preload = 0;
        uint32_t size = 0;
    };
    struct FontEntry {
        uint32_t useCount = 0;
        uint8_t keepLoaded = 1;
    };
    struct SoundEntry {
        CTextString path;
        uint32_t useCount = 0;
        uint8_t preload = 0;
    };
    enum ListKind { kImages, kFonts, kSounds };

    CGUIResourceManager();
    ~CGUIResourceManager();

    // The common frame of the list readers: open, attach, header tag and version, records,
    // closing tag, detach and close on every path.
    void ReadList(const CTextString& name, ListKind kind);
    void ReadImageRecords(const CTextString& name);
    void ReadFontRecords(const CTextString& name);
    void ReadSoundRecords(const CTextString& name);

    // The entry of a checked id, or a thrown "<operation>: Invalid <kind> ID <id>.\n".
    ImageEntry& Image(int32_t imageId, const char* operation) const;
    FontEntry& Font(int32_t fontId, const char* operation) const;
    SoundEntry& Sound(int32_t soundId, const char* operation) const;

    std::unique_ptr<ImageEntry[]> m_images; // index = id + 47
    std::unique_ptr<FontEntry[]> m_fonts;   // index = id + 1
    std::unique_ptr<SoundEntry[]> m_sounds; // index = id
    CGUIImageCache* m_imageCache = nullptr;
    uint8_t m_preload = 0;
};
