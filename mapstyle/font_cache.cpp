/*
 * Shares fonts and brushes through counted references and reuses them by key. FontTable turns
 * descriptions into ids; FontCache makes scaled and rotated fonts from them through GdiCache,
 * holds fonts 0 and 1 outside it after Rebuild, and remembers text measurements. GdiCache drops
 * the longest unused objects when above its capacity, but keeps those to which a caller still
 * holds a reference. BrushCache uses the same template with colours as keys.
 */
#include "mapstyle/font_cache.h"

#include <algorithm>

#include "platform/debug.h"

GdiObjectRef::GdiObjectRef(std::unique_ptr<GdiObject> object)
{
    if (object != nullptr) {
        holder_ = new Holder;
        holder_->object = std::move(object);
    }
}

GdiObjectRef::GdiObjectRef(const GdiObjectRef& other) : holder_(other.holder_)
{
    if (holder_ != nullptr)
        ++holder_->count;
}

GdiObjectRef& GdiObjectRef::operator=(const GdiObjectRef& other)
{
    if (other.holder_ != nullptr)
        ++other.holder_->count;
    Release();
    holder_ = other.holder_;
    return *this;
}

void GdiObjectRef::Release()
{
    if (holder_ != nullptr && --holder_->count == 0)
        delete holder_;
    holder_ = nullptr;
}

FontTable::FontTable()
{
    font0_.weight = 400;
    font0_.SetFace(L"Microsoft Sans Serif");
    font1_.weight = 700;
    font1_.SetFace(L"Microsoft Sans Serif");
}

// Descriptions equal byte for byte share one id. Fonts 0 and 1 are not entered in this map, so
// registering an identical description still gives it an id of its own.
int32_t FontTable::Register(const plat::LogicalFont& description)
{
    const auto bytes = description.Bytes();
    const auto found = byDescription_.find(bytes);
    if (found != byDescription_.end())
        return found->second;
    const int32_t id = ++nextId_;
    byDescription_.emplace(bytes, id);
    byId_.emplace(id, description);
    return id;
}

const plat::LogicalFont* FontTable::Get(int32_t id) const
{
    if (id == 0)
        return &font0_;
    if (id == 1)
        return &font1_;
    const auto found = byId_.find(id);
    return found != byId_.end() ? &found->second : nullptr;
}

void FontTable::SetDayColors(bool day)
{
    textColor_ = day ? 0x3C3C3C : 0xDCDCDC;
    haloColor_ = day ? 0xDCDCDC : 0x3C3C3C;
}

// recency_ runs from least to most recently used and holds each entry's key once. A hit moves its
// key to the back, a miss appends a new one.
template <class Key> GdiObjectRef GdiCache<Key>::Get(const Key& key)
{
    // Key needs just operator<: two keys are the same when neither is less.
    const auto same = [](const Key& a, const Key& b) { return !(a < b) && !(b < a); };
    if (!recency_.empty() && same(recency_.back(), key))
        return entries_.find(key)->second.ref;
    auto found = entries_.find(key);
    if (found != entries_.end()) {
        recency_.erase(found->second.recency);
    } else {
        std::unique_ptr<GdiObject> object = make_(key);
        if (object == nullptr) {
            // Creation failed: let go of what nobody holds and try once more; then take the
            // object that always exists rather than retrying without end.
            plat::DebugOutputA("NO_MEMORY_IN_CACHE");
            Flush();
            object = make_(key);
            if (object == nullptr) {
                object = fallback_(key);
                ++fallbacks_;
            }
        }
        found = entries_.emplace(key, Entry{GdiObjectRef(std::move(object)), {}}).first;
    }
    found->second.recency = recency_.insert(recency_.end(), key);
    // Taken before evicting: this second reference keeps Evict from choosing the object about to
    // be returned.
    GdiObjectRef result = found->second.ref;
    if (entries_.size() > capacity_)
        Evict(capacity_);
    return result;
}

template <class Key> void GdiCache<Key>::Evict(size_t capacity)
{
    while (entries_.size() > capacity) {
        auto victim = recency_.end();
        for (auto it = recency_.begin(); it != recency_.end(); ++it) {
            // A count of 1 is the cache's own reference, so nobody outside holds the object.
            if (entries_.find(*it)->second.ref.UseCount() <= 1) {
                victim = it;
                break;
            }
        }
        if (victim == recency_.end())
            return; // everything is held: stay above capacity
        // The key is read through victim, so the list node has to be erased second.
        entries_.erase(*victim);
        recency_.erase(victim);
    }
}

template <class Key> bool GdiCache<Key>::Flush()
{
    Evict(0);
    return entries_.empty();
}

// The member bodies are in this source file, so a further key type needs its own line here to
// link.
template class GdiCache<FontKey>;
template class GdiCache<uint32_t>;

// The callbacks capture this, so the object must stay at one address. They use maker_ at the time
// of the call, so SetFontMaker affects fonts made afterwards and leaves cached ones as they are.
FontCache::FontCache(size_t capacity, int32_t logPixelsY)
    : logPixelsY_(logPixelsY), maker_([](const plat::LogicalFont& font) { return plat::TextFont::Create(font); }),
      cache_(
          capacity, [this](const FontKey& key) { return Make(key, false); },
          [this](const FontKey& key) { return Make(key, true); })
{}

FontCache::~FontCache()
{
    ReleaseDevice();
    cache_.Flush();
}

void FontCache::SetFontMaker(std::function<std::unique_ptr<plat::TextFont>(const plat::LogicalFont&)> maker)
{
    maker_ = std::move(maker);
}

std::unique_ptr<GdiObject> FontCache::Make(const FontKey& key, bool fallback)
{
    // A font that texts are measured in is made anew: what was measured in the old one goes.
    if (key.fontId == 1 || key.escapement == kMeasureEscapement)
        ForgetMeasured();
    const plat::LogicalFont* stored = table_.Get(key.fontId);
    plat::LogicalFont description = stored != nullptr ? *stored : table_.Font0();
    // An unregistered id is refused on the normal path; the fallback call then builds from font
    // 0's description.
    if (stored == nullptr && !fallback)
        return nullptr;
    // Negative angles are raised by one full turn: -900 becomes 2700.
    description.escapement = description.orientation = key.escapement < 0 ? key.escapement + 3600 : key.escapement;
    // Stored heights are meant for 96 pixels per inch: -12 at 144 becomes -18.
    description.height = static_cast<int32_t>(static_cast<double>(logPixelsY_ * description.height) * (1.0 / 96.0));
    description.quality = 5;
    auto object = std::make_unique<GdiObject>();
    object->description = description;
    if (fallback) {
        // The pinned family, else the library's debug font (no text font at all).
        object->font = plat::TextFont::CreateFallback(description);
        return object;
    }
    object->font = maker_(description);
    if (object->font == nullptr)
        return nullptr;
    return object;
}

GdiObjectRef FontCache::Get(int32_t fontId, int32_t escapement)
{
    // The held font 1 is returned for any escapement, the held font 0 just for escapement 0.
    if (fontId == 1 && font1Ref_)
        return font1Ref_;
    if (fontId == 0 && escapement == 0 && font0Ref_)
        return font0Ref_;
    return cache_.Get({fontId, escapement});
}

plat::TextExtent FontCache::MeasureText(int32_t fontId, const std::wstring& text)
{
    auto byFont = std::find_if(measured_.begin(), measured_.end(), [&](const auto& m) { return m.first == fontId; });
    if (byFont == measured_.end()) {
        measured_.emplace_back(fontId, std::unordered_map<std::wstring, plat::TextExtent>{});
        byFont = measured_.end() - 1;
    }
    const auto known = byFont->second.find(text);
    if (known != byFont->second.end())
        return known->second;
    // Creating the font can call ForgetMeasured. That empties the inner maps but keeps the entries
    // of measured_, so byFont stays usable; the same holds for the clearing below.
    const GdiObjectRef font = fontId == 1 ? Get(1, 0) : Get(fontId, kMeasureEscapement);
    // Without a text font, 5 characters measure 30 by 10.
    const plat::TextExtent extent = !font || font->font == nullptr
                                        ? plat::TextExtent{static_cast<int32_t>(text.size()) * 6, 10} // debug cells
                                        : font->font->Measure(text);
    // The limit counts the texts of all fonts together, and reaching it clears them all before the
    // new one is stored.
    if (measuredCount_ >= kMeasuredCapacity)
        ForgetMeasured();
    byFont->second.emplace(text, extent);
    ++measuredCount_;
    return extent;
}

void FontCache::ForgetMeasured()
{
    for (auto& [id, texts] : measured_)
        texts.clear();
    measuredCount_ = 0;
}

// Makes both fonts directly instead of through cache_, so eviction does not touch them. Making
// font 1 also clears the measurements.
void FontCache::Rebuild()
{
    ReleaseDevice();
    const auto make = [this](int32_t id) {
        std::unique_ptr<GdiObject> object = Make({id, 0}, false);
        if (object == nullptr)
            object = Make({id, 0}, true);
        return GdiObjectRef(std::move(object));
    };
    font0Ref_ = make(0);
    font1Ref_ = make(1);
    hasDevice_ = true;
}

void FontCache::ReleaseDevice()
{
    hasDevice_ = false;
    font0Ref_.Release();
    font1Ref_.Release();
}

BrushCache& BrushCache::Instance()
{
    static BrushCache instance(kCapacity);
    return instance;
}

// Neither callback returns null, so the flush and retry in GdiCache::Get is not reached for
// brushes.
BrushCache::BrushCache(size_t capacity)
    : cache_(
          capacity,
          [](const uint32_t& colour) {
              auto brush = std::make_unique<GdiObject>();
              brush->brushColour = colour;
              return brush;
          },
          [](const uint32_t& colour) {
              auto brush = std::make_unique<GdiObject>();
              brush->brushColour = colour;
              return brush;
          })
{}
