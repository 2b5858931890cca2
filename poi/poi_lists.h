#pragma once
// POIs by name through the street index: in the parent's city or postal code area (G), around
// a position, ring by ring, from the inner radius (POIs nearer are passed over) to the outer
// one, nearest first (H), or in the parent's country (L). A category chosen before (a type 14
// or type 13 element in the parent chain) restricts the POI types.
#include <cstdint>
#include <memory>

#include "addresssearch/street_index_engine.h"
#include "base/geo.h"
#include "poi/result_list.h"
#include "poi/result_lists.h"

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
    // The parent's category element that restricts the search.
    virtual ResultItemPtr FindCategory() const;
    // Without a category: every type of the catalogue (else no type set).
    virtual bool CatalogueTypes() const { return true; }
    // The code table's sub code the search asks for; -1 any.
    virtual int32_t SubCode() { return -1; }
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

void CreateResultListH(six::RefCntPtr<IResultList>& out, const ResultItemPtr& parent, const wchar_t* text, int32_t kind,
                       const GeoPoint& position, uint32_t innerRadius, int32_t outerRadius);

// POIs by name in the parent's city, else its postal code area within its country.
class ResultListG : public PoiNameList, public AddressStepSettings {
public:
    ResultListG(const ResultItemPtr& parent, const wchar_t* text, int32_t kind);
    ResultListG(const ResultListG& other) = default;
    bool IsSearchable() override;
    void Reset() override;
    six::RefCntPtr<IResultList> Clone() const override;

protected:
    StreetIteratorPtr Query(StreetIndexEngine& index) override;
    ResultItemPtr Build(const StreetElementPtr& hit, const std::wstring& name) override;
    bool DistanceOrder() const override { return false; }

private:
    ResultItemPtr place_;
};

// POIs by name in the parent's country, or on the whole map without one; each result names
// the country, state and areas the POI lies in.
class ResultListL : public PoiNameList, public AddressStepSettings {
public:
    ResultListL(const ResultItemPtr& parent, const wchar_t* text, int32_t kind);
    ResultListL(const ResultListL& other) = default;
    bool IsSearchable() override;
    void Reset() override;
    six::RefCntPtr<IResultList> Clone() const override;

protected:
    StreetIteratorPtr Query(StreetIndexEngine& index) override;
    ResultItemPtr Build(const StreetElementPtr& hit, const std::wstring& name) override;
    bool DistanceOrder() const override { return false; }
    ResultItemPtr FindCategory() const override;
    bool CatalogueTypes() const override { return false; }
    int32_t SubCode() override;

private:
    ResultItemPtr country_;
    int32_t language_ = -1;
};

// Whether a dotted version is newer than another, part by part as numbers; an empty version
// is never newer.
bool IsVersionNewer(const std::wstring& version, const std::wstring& than);

void CreateResultListG(six::RefCntPtr<IResultList>& out, const ResultItemPtr& parent, const wchar_t* text,
                       int32_t kind);
void CreateResultListL(six::RefCntPtr<IResultList>& out, const ResultItemPtr& parent, const wchar_t* text,
                       int32_t kind);
