#pragma once
// The catalogue of POI categories of the open maps: categories with their subcategories, read
// from the global "poi.cat" and from one category file per map.
//
// Readers (the result lists on the search worker, the element kinds, the interface) and
// writers (maps opened and closed, reload, language change) may run on different threads:
// every change builds a new state and publishes it whole, and every reader works on one
// published state, so an iterator never sees half a change. Views and the all-types set are
// built lazily under the catalogue's lock from one state.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "addresssearch/address_search.h"
#include "base/component_context.h"
#include "base/ref_cnt_ptr.h"
#include "base/services/speech_services.h"
#include "poi/map_object_key.h"
#include "poi/result_item.h"

// A map's entry of the map functionality: its map number (0xFFFF: none), its file path and
// its key (0: the global category file).
struct MapFileEntry {
    virtual ~MapFileEntry() = default;
    uint16_t mapNumber = 0xFFFF;
    std::wstring filePath;
    uint32_t mapKey = 0;
};
using MapFileEntryPtr = six::RefCntPtr<MapFileEntry>;

// Catalogue order: map key, then id, both unsigned; the sort key takes no part.
struct CategoryKeyLess {
    bool operator()(const CategoryKey& a, const CategoryKey& b) const
    {
        const uint32_t am = static_cast<uint32_t>(a.mapKey), bm = static_cast<uint32_t>(b.mapKey);
        if (am != bm)
            return am < bm;
        return static_cast<uint32_t>(a.id) < static_cast<uint32_t>(b.id);
    }
};

using CategoryKeySet = std::set<CategoryKey, CategoryKeyLess>;
// Category key -> its child keys (subcategories and base subcategories).
using CategoryTree = std::map<CategoryKey, CategoryKeySet, CategoryKeyLess>;
using CategoryEntries = std::map<CategoryKey, MapObjectKey, CategoryKeyLess>;

class CategoryIterator {
public:
    virtual ~CategoryIterator() = default;
    // Advances when valid; true when it advanced.
    virtual bool Next() = 0;
    // The current entry, or an empty one when not valid.
    virtual const MapObjectKey& Current() = 0;
    virtual bool IsValid() = 0;
};
using CategoryIteratorPtr = six::RefCntPtr<CategoryIterator>;

// Which POI types occur in a country, a city object or a postal code area of the open maps;
// the street index and the retrieval engine answer it through the core.
class IPoiTypeAvailability {
public:
    virtual ~IPoiTypeAvailability() = default;
    virtual void TypesOfCountry(int32_t country, std::set<int32_t>& out) = 0;
    virtual void TypesOfCity(int32_t objectNumber, std::set<int32_t>& out) = 0;
    // country 0: the chain holds no country.
    virtual void TypesOfPostalArea(int32_t country, const std::wstring& text, std::set<int32_t>& out) = 0;
};

class POICategoryTable : public IPoiCategoryTable, public IPoiTypeSource {
public:
    // What one published state holds.
    struct State {
        std::map<uint32_t, MapFileEntryPtr> maps;
        CategoryEntries entries;
        CategoryTree categories;
        // The types each category's own file gave it, before base subcategories added theirs.
        std::map<CategoryKey, std::set<int32_t>, CategoryKeyLess> ownTypes;
    };

    POICategoryTable();
    ~POICategoryTable() override;
    POICategoryTable(const POICategoryTable&) = delete;
    POICategoryTable& operator=(const POICategoryTable&) = delete;

    void SetContext(const six::IntfPtr<IComponentContext>& context);
    void SetAvailability(const std::shared_ptr<IPoiTypeAvailability>& availability);
    // The language whose names are read (the application's language number).
    void SetLanguage(int32_t language);
    // The folder of the global "poi.cat" (a device path ending in a separator or empty).
    void SetDataFolder(const std::wstring& folder);

    bool AddMap(const MapFileEntryPtr& entry);
    void RemoveMap(const MapFileEntryPtr& entry);
    bool Reload(const MapFileEntryPtr& globalEntry);
    bool LoadNames(const MapFileEntryPtr& entry);
    bool LoadAllNames();

    // mapKey -1: every map.
    CategoryIteratorPtr GetCategories(const ResultItemPtr& parent, bool countryMode, int32_t mapKey);
    int32_t CountCategories(const ResultItemPtr& parent, bool countryMode);
    CategoryIteratorPtr GetSubcategories(const CategoryKey& category, const ResultItemPtr& parent);
    int32_t CountSubcategories(const CategoryKey& category, const ResultItemPtr& parent);
    bool GetEntry(const CategoryKey& key, MapObjectKey& out);
    bool FindCategoryOfType(int32_t poiType, MapObjectKey& out);
    bool FindSubcategoryOfType(const CategoryKey& category, int32_t poiType, MapObjectKey& out);
    bool GetAllTypes(std::set<int32_t>& out);
    MapFileEntryPtr GetMap(uint32_t mapKey);
    MapFileEntryPtr GetMapOfType(int32_t poiType);

    // The state readers work on.
    std::shared_ptr<const State> Snapshot() const;

    // The speech output's view: the global file at that path (and every open map) again.
    int32_t ReloadAll(const std::wstring& categoryFile) override;
    void ReloadForLanguage() override;
    // The address search's view: every type of the catalogue.
    void GetAllTypes(std::set<uint32_t>& out) override;

    // The category file of a map file path: the extension replaced by "cat"; empty without ".".
    static std::wstring CategoryFileOf(const std::wstring& mapPath);

private:
    struct Views;
    struct ViewPick {
        std::shared_ptr<const State> state;
        std::shared_ptr<const CategoryTree> tree; // null: the state's own category table
    };
    bool AddInto(State& state, const MapFileEntryPtr& entry);
    bool ReadMap(State& state, const MapFileEntryPtr& entry);
    bool ReadNames(State& state, const MapFileEntryPtr& entry);
    void Publish(std::shared_ptr<State> state, bool resetAreaViews, bool resetAllViews, uint32_t removedMapKey);
    ViewPick Pick(const ResultItemPtr& parent, bool countryMode);
    std::shared_ptr<const CategoryTree> BuildView(const State& state, const std::set<int32_t>& types) const;
    bool FindInIterator(CategoryIterator& it, int32_t poiType, MapObjectKey& out);

    std::mutex writeLock_;    // one writer at a time, held while files are read
    mutable std::mutex lock_; // the published state, views, the all-types set and settings
    std::shared_ptr<const State> state_;
    std::unique_ptr<Views> views_;
    std::set<int32_t> allTypes_;
    six::IntfPtr<IComponentContext> context_;
    std::shared_ptr<IPoiTypeAvailability> availability_;
    int32_t language_ = 0;
    std::wstring dataFolder_;
};

// Which element of a walked range is the category key: the element itself (a key set) or its
// first (a category tree).
struct CategoryKeyIsElement {
    const CategoryKey& operator()(const CategoryKey& key) const { return key; }
};
struct CategoryKeyIsFirst {
    template <class Pair> const CategoryKey& operator()(const Pair& pair) const { return pair.first; }
};

// Walks a range of category keys against one published state; a key the state does not know
// ends the walk. owner keeps the range alive when the iterator must (a view), null when its
// maker does.
template <class Iter, class KeyOf = CategoryKeyIsElement> class CategoryRangeIterator : public CategoryIterator {
public:
    CategoryRangeIterator(std::shared_ptr<const POICategoryTable::State> state, Iter begin, Iter end,
                          std::shared_ptr<const void> owner = nullptr)
        : state_(std::move(state)), owner_(std::move(owner)), current_(begin), end_(end)
    {}
    bool Next() override
    {
        if (!IsValid())
            return false;
        ++current_;
        return true;
    }
    const MapObjectKey& Current() override
    {
        if (current_ == end_)
            return empty_;
        auto it = state_->entries.find(KeyOf{}(*current_));
        return it == state_->entries.end() ? empty_ : it->second;
    }
    bool IsValid() override { return current_ != end_ && state_->entries.count(KeyOf{}(*current_)) != 0; }

private:
    std::shared_ptr<const POICategoryTable::State> state_;
    std::shared_ptr<const void> owner_;
    Iter current_;
    Iter end_;
    MapObjectKey empty_;
};

// The same over a whole key set.
template <class KeySet>
CategoryIteratorPtr IterateCategoryKeys(std::shared_ptr<const POICategoryTable::State> state, const KeySet& keys,
                                        std::shared_ptr<const void> owner = nullptr)
{
    return CategoryIteratorPtr(new CategoryRangeIterator<typename KeySet::const_iterator>(
        std::move(state), keys.begin(), keys.end(), std::move(owner)));
}

using POICategoryTablePtr = six::RefCntPtr<POICategoryTable>;

// Parses a category file's type list into the entry's set: signed 16-bit items, map-qualified
// as (map << 12) | v | 0x800 when fileMap is not 0xFFFF. False (set emptied) on a 0, empty or
// non-numeric item, and in a map's file on an item outside 1..2047.
bool ParsePoiTypeList(const std::wstring& text, MapObjectKey& entry, uint16_t fileMap);

// The catalogue the context's core holds; null when there is no context, core or catalogue.
// holder keeps it alive while the caller uses it.
POICategoryTable* CatalogueOf(const six::IntfPtr<IComponentContext>& context,
                              six::RefCntPtr<IPoiCategoryTable>& holder);

// Makes the catalogue the address search's source of POI types (ServiceSlot<IPoiTypeSource>);
// an empty pointer clears the slot.
void InstallPoiCategoryTable(const POICategoryTablePtr& table);
