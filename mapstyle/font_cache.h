#pragma once
// The map labels' drawing objects: a table that turns logical font descriptions into small
// ids and holds the two default fonts and the label colours, a cache of fonts by (id,
// escapement) and a process-wide cache of solid brushes, both evicting the least recently used
// object nobody else holds.
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/text_font.h"

// A font (none: the graphics library's debug font) or a solid brush.
struct GdiObject {
    std::unique_ptr<plat::TextFont> font;
    plat::LogicalFont description; // as created: escapement and height applied
    uint32_t brushColour = 0;      // 0x00BBGGRR
};

// Shared holder of one drawing object, counted without atomics: the caches and their users
// live on the drawing thread.
class GdiObjectRef {
public:
    GdiObjectRef() = default;
    explicit GdiObjectRef(std::unique_ptr<GdiObject> object);
    GdiObjectRef(const GdiObjectRef& other);
    GdiObjectRef& operator=(const GdiObjectRef& other);
    ~GdiObjectRef() { Release(); }

    GdiObject* Get() const { return holder_ != nullptr ? holder_->object.get() : nullptr; }
    GdiObject* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    int32_t UseCount() const { return holder_ != nullptr ? holder_->count : 0; }
    void Release();

private:
    struct Holder {
        int32_t count = 1;
        std::unique_ptr<GdiObject> object;
    };
    Holder* holder_ = nullptr;
};

class FontTable {
public:
    FontTable();

    // The id of an equal description (compared over its 92 bytes), else a new one from 3 on.
    int32_t Register(const plat::LogicalFont& description);
    // 0 and 1: the defaults; none for an id never handed out.
    const plat::LogicalFont* Get(int32_t id) const;
    void SetFont0(const plat::LogicalFont& description) { font0_ = description; }
    plat::LogicalFont& Font0() { return font0_; }
    plat::LogicalFont& Font1() { return font1_; }

    uint32_t GetTextColor() const { return textColor_; }
    uint32_t GetHaloColor() const { return haloColor_; }
    void SetTextColor(uint32_t colour) { textColor_ = colour; }
    void SetHaloColor(uint32_t colour) { haloColor_ = colour; }
    // Day: dark text on a light halo; night the reverse.
    void SetDayColors(bool day);
    int32_t NextId() const { return nextId_; }

private:
    std::map<std::array<uint8_t, plat::LogicalFont::kRecordSize>, int32_t> byDescription_;
    std::map<int32_t, plat::LogicalFont> byId_;
    int32_t nextId_ = 2;
    plat::LogicalFont font0_;
    plat::LogicalFont font1_;
    uint32_t textColor_ = 0x3C3C3C;
    uint32_t haloColor_ = 0xDCDCDC;
};

// Objects by key with least-recently-used eviction of objects nobody else holds.
template <class Key> class GdiCache {
public:
    // Creation may fail (none); the fallback never does.
    using Maker = std::function<std::unique_ptr<GdiObject>(const Key&)>;

    GdiCache(size_t capacity, Maker make, Maker fallback)
        : capacity_(capacity), make_(std::move(make)), fallback_(std::move(fallback))
    {}

    GdiObjectRef Get(const Key& key);
    // Evicts every entry nobody holds; true when the cache is then empty.
    bool Flush();
    size_t Size() const { return entries_.size(); }
    size_t Capacity() const { return capacity_; }
    bool Contains(const Key& key) const { return entries_.count(key) != 0; }
    void SetMaker(Maker make) { make_ = std::move(make); }
    // How often creation failed and the fallback was used.
    int32_t FallbackCount() const { return fallbacks_; }

private:
    struct Entry {
        GdiObjectRef ref;
        typename std::list<Key>::iterator recency;
    };
    void Evict(size_t capacity);

    size_t capacity_;
    Maker make_;
    Maker fallback_;
    std::map<Key, Entry> entries_;
    std::list<Key> recency_; // least recently used first
    int32_t fallbacks_ = 0;
};

struct FontKey {
    int32_t fontId = 0;
    int32_t escapement = 0; // tenths of a degree
    bool operator<(const FontKey& other) const
    {
        return fontId != other.fontId ? fontId < other.fontId : escapement < other.escapement;
    }
};

class FontCache {
public:
    // The screen resolution that descriptions are written for.
    static constexpr int32_t kDesignDpi = 96;

    explicit FontCache(size_t capacity, int32_t logPixelsY = kDesignDpi);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Id 1: the bold default whatever the escapement; {0, 0}: the normal default; anything
    // else through the cache.
    GdiObjectRef Get(int32_t fontId, int32_t escapement);
    // Pixels of the whole text, unrotated. Each text is measured once in a font: a dense view
    // offers the same street names thousands of times a frame.
    plat::TextExtent MeasureText(int32_t fontId, const std::wstring& text);
    bool Flush() { return cache_.Flush(); }
    // Makes the default fonts anew and the measuring device.
    void Rebuild();
    void ReleaseDevice();
    bool HasDevice() const { return hasDevice_; }

    FontTable& Table() { return table_; }
    size_t Size() const { return cache_.Size(); }
    bool Contains(int32_t fontId, int32_t escapement) const { return cache_.Contains({fontId, escapement}); }
    void SetLogPixelsY(int32_t dpi) { logPixelsY_ = dpi; }
    // Replaces the platform's font creation (tests make it fail).
    void SetFontMaker(std::function<std::unique_ptr<plat::TextFont>(const plat::LogicalFont&)> maker);
    int32_t FallbackCount() const { return cache_.FallbackCount(); }

private:
    // Texts are measured in a font of this escapement (bold: id 1 at any escapement).
    static constexpr int32_t kMeasureEscapement = 450;
    // The texts kept measured, over all fonts; beyond it they are measured afresh.
    static constexpr size_t kMeasuredCapacity = 2048;

    std::unique_ptr<GdiObject> Make(const FontKey& key, bool fallback);
    void ForgetMeasured();

    FontTable table_;
    int32_t logPixelsY_;
    std::function<std::unique_ptr<plat::TextFont>(const plat::LogicalFont&)> maker_;
    GdiCache<FontKey> cache_;
    GdiObjectRef font0Ref_;
    GdiObjectRef font1Ref_;
    bool hasDevice_ = false;
    std::vector<std::pair<int32_t, std::unordered_map<std::wstring, plat::TextExtent>>> measured_;
    size_t measuredCount_ = 0;
};

class BrushCache {
public:
    static constexpr size_t kCapacity = 6;
    // The process-wide cache; drawing-thread only.
    static BrushCache& Instance();

    explicit BrushCache(size_t capacity);
    // A solid brush of the colour (0x00BBGGRR).
    GdiObjectRef Get(uint32_t colour) { return cache_.Get(colour); }
    bool Flush() { return cache_.Flush(); }
    size_t Size() const { return cache_.Size(); }

private:
    GdiCache<uint32_t> cache_;
};
