#pragma once
// POIs by name through the street index around a position, ring by ring, from the inner radius
// (POIs nearer are passed over) to the outer one, nearest first. A category chosen before (a type 14 or type 13 element in the parent
// chain) restricts the POI types.
#include <cstdint>
#include <memory>

#include "addresssearch/street_index_engine.h"
#include "base/geo.h"
#include "poi/result_list.h"

// What the POI lists share: the name test, the category and the street index's cursor.
class PoiNameList : public ResultListImpl {
public:
    PoiNameList(const ResultItemPtr& parent, const wchar_t* text, int32_t kind);
    PoiNameList(const PoiNameList& other);
    ~PoiNameList() override;

    void GetFirst(ResultItemPtr& out) override;
    void GetNext(ResultItemPtr& out) override;
    virtual void Reset();

protected:
    // The cursor of the list's query; empty when it cannot search.
    virtual StreetIteratorPtr Query(StreetIndexEngine& index) = 0;
    // The element of an accepted hit, or empty to pass the hit over.
    virtual ResultItemPtr Build(const StreetElementPtr& hit, const std::wstring& name) = 0;
    virtual bool DistanceOrder() const = 0;
    const ResultItemPtr& Parent() const { return parent_; }
    const ResultItemPtr& Category() const { return category_; }

private:
    void BuildCurrent(ResultItemPtr& out);
    // The category's types, else every type of the catalogue.
    void SetQueryOptions(StreetIndexEngine& index);

    ResultItemPtr parent_;
    std::unique_ptr<ResultTextMatcher> matcher_;
    ResultItemPtr category_;
    StreetIteratorPtr cursor_;
};

class ResultListH : public PoiNameList {
public:
    ResultListH(const ResultItemPtr& parent, const wchar_t* text, int32_t kind, const GeoPoint& position,
                uint32_t innerRadius, int32_t outerRadius);
    bool IsSearchable() override { return CanSearch(); }
    six::RefCntPtr<IResultList> Clone() const override;
    bool CanSearch() const { return position_.x != 0.0f || position_.y != 0.0f; }

protected:
    StreetIteratorPtr Query(StreetIndexEngine& index) override;
    ResultItemPtr Build(const StreetElementPtr& hit, const std::wstring& name) override;
    bool DistanceOrder() const override { return true; }

private:
    GeoPoint position_;
    uint32_t innerRadius_;
    int32_t outerRadius_;
};

void CreateResultListH(six::RefCntPtr<IResultList>& out, const ResultItemPtr& parent, const wchar_t* text,
                       int32_t kind, const GeoPoint& position, uint32_t innerRadius, int32_t outerRadius);
