#pragma once
// The subcategories (type 14 elements) of the POI category in the parent chain, matched
// against the typed text; with the region flag only those present in the chain's city or
// postal code area.
#include <cstdint>
#include <memory>

#include "poi/poi_category_table.h"
#include "poi/result_list.h"

class ResultListI : public ResultListImpl {
public:
    ResultListI(const ResultItemPtr& parent, const wchar_t* text, int32_t kind, bool region);
    ResultListI(const ResultListI& other);
    ~ResultListI() override;

    // Every subcategory, neither limit nor name test applied; 0 when it cannot prepare.
    uint32_t CountUpTo(uint32_t limit) override;
    void GetFirst(ResultItemPtr& out) override;
    void GetNext(ResultItemPtr& out) override;
    bool IsSearchable() override { return CanSearch(); }
    six::RefCntPtr<IResultList> Clone() const override;

    bool CanSearch() const;
    bool Prepare();
    void Reset();

private:
    void BuildCurrent(ResultItemPtr& out);
    POICategoryTable* Catalogue();
    // The chain from the category element down with the region flag, else none.
    ResultItemPtr RegionChain() const { return region_ ? category_ : ResultItemPtr(); }

    ResultItemPtr parent_;
    std::unique_ptr<ResultTextMatcher> matcher_;
    ResultItemPtr category_;
    bool region_;
    CategoryKey key_;
    CategoryIteratorPtr cursor_;
    six::RefCntPtr<IPoiCategoryTable> catalogue_;
};

void CreateResultListI(six::RefCntPtr<IResultList>& out, const ResultItemPtr& parent, const wchar_t* text, int32_t kind,
                       bool region);
