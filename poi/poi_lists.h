#pragma once
// POIs by name around a position: the nearby search ring by ring, from the inner radius (POIs
// nearer are passed over) to the outer one, nearest first. A category chosen before (a type 14
// or type 13 element in the parent chain) restricts the POI types.
#include <cstdint>
#include <memory>

#include "addresssearch/street_index_engine.h"
#include "base/geo.h"
#include "poi/result_list.h"

class ResultListH : public ResultListImpl {
public:
    ResultListH(const ResultItemPtr& parent, const wchar_t* text, int32_t kind, const GeoPoint& position,
                uint32_t innerRadius, int32_t outerRadius);
    ResultListH(const ResultListH& other);
    ~ResultListH() override;

    void GetFirst(ResultItemPtr& out) override;
    void GetNext(ResultItemPtr& out) override;
    bool IsSearchable() override { return CanSearch(); }
    six::RefCntPtr<IResultList> Clone() const override;

    bool CanSearch() const { return position_.x != 0.0f || position_.y != 0.0f; }
    void Reset();

private:
    void BuildCurrent(ResultItemPtr& out);
    // The category's types, else every type of the catalogue.
    void SetQueryOptions(StreetIndexEngine& index);

    ResultItemPtr parent_;
    std::unique_ptr<ResultTextMatcher> matcher_;
    ResultItemPtr category_;
    StreetIteratorPtr cursor_;
    GeoPoint position_;
    uint32_t innerRadius_;
    int32_t outerRadius_;
};

void CreateResultListH(six::RefCntPtr<IResultList>& out, const ResultItemPtr& parent, const wchar_t* text,
                       int32_t kind, const GeoPoint& position, uint32_t innerRadius, int32_t outerRadius);
