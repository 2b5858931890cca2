#pragma once
// The list of POI categories (elements of type 13) that may be searched in a place: the
// catalogue's categories of one or more maps, narrowed to the city, postal code area or
// country of the parent chain and matched against the typed text.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "poi/poi_category_table.h"
#include "poi/result_list.h"

struct CategoryListOptions {
    bool needsPlace = true;     // searchable only with a city or postal area (unless countryMode)
    bool countryMode = false;   // passed to the catalogue's queries
    int32_t globalPosition = 0; // where in the map list the global catalogue is asked; -1 never
    std::vector<MapFileEntryPtr> maps;
    bool allMaps = true; // one query for all maps (map key -1)
    bool merged = true;  // one sorted list without repetitions
};

// Merged order: sort key (unsigned, so -1 after all set ones), then map key and id (unsigned).
struct MergedCategoryLess {
    bool operator()(const CategoryKey& a, const CategoryKey& b) const
    {
        if (a.sortKey != b.sortKey)
            return static_cast<uint32_t>(a.sortKey) < static_cast<uint32_t>(b.sortKey);
        return CategoryKeyLess()(a, b);
    }
};

class FilteredResultList : public ResultListImpl {
public:
    FilteredResultList(const ResultItemPtr& parent, const wchar_t* text, int32_t kind,
                       const CategoryListOptions& options);
    FilteredResultList(const FilteredResultList& other);
    ~FilteredResultList() override;

    uint32_t CountUpTo(uint32_t limit) override;
    void GetFirst(ResultItemPtr& out) override;
    void GetNext(ResultItemPtr& out) override;
    bool IsSearchable() override { return CanSearch(); }
    six::RefCntPtr<IResultList> Clone() const override;

    bool CanSearch() const;
    void Reset();
    bool Prepare();
    // -1 when the list cannot prepare or there is no catalogue.
    int32_t CountCategories();

private:
    bool NextSource();
    void BuildCurrent(ResultItemPtr& out);
    POICategoryTable* Catalogue();

    ResultItemPtr parent_;
    std::unique_ptr<ResultTextMatcher> matcher_;
    ResultItemPtr scope_;
    CategoryListOptions options_;
    CategoryIteratorPtr current_;
    std::set<CategoryKey, MergedCategoryLess> mergedKeys_;
    size_t mapIndex_ = 0;
    int32_t globalPosition_ = 0;
    bool done_ = false;
    six::RefCntPtr<IPoiCategoryTable> catalogue_;
};

six::RefCntPtr<FilteredResultList> CreateFilteredResultList(const ResultItemPtr& parent, const wchar_t* text,
                                                            int32_t kind, const CategoryListOptions& options);
