#pragma once
// Named map objects by name within the parent's city or postal code area: one element per
// object for maps without geo streets (ResultListJ), one per named group of objects, with the
// city's area of level 1, for maps with them (ResultListK). Points of interest come as type 15.
#include <cstdint>
#include <memory>
#include <string>

#include "addresssearch/street_index_engine.h"
#include "poi/result_lists.h"

template <class Record> class PlaceStreetList : public ParentedResultList {
public:
    using Cursor = six::RefCntPtr<StreetResultIterator<Record>>;

    // range: the type range 1001 to 1091 instead of the searchable POI types, and only the
    // general element kind.
    PlaceStreetList(const ResultItemPtr& parent, const wchar_t* text, int32_t kind, bool range);
    PlaceStreetList(const PlaceStreetList& other);
    void GetFirst(ResultItemPtr& out) override;
    void GetNext(ResultItemPtr& out) override;
    bool IsSearchable() override;
    void ResetCounters() override;

protected:
    virtual bool NeedsGeoStreets() const = 0;
    // The cursor of the city's (number) or the postal code area's (country, code) objects.
    virtual Cursor QueryCity(StreetIndexEngine& index, int32_t city, CharSet256* next) = 0;
    virtual Cursor QueryPostalCode(StreetIndexEngine& index, uint16_t country, const std::wstring& code,
                                   CharSet256* next) = 0;
    // The element of an accepted record, with the scope below; empty ends the run.
    virtual ResultItemPtr Build(const six::RefCntPtr<Record>& record, IRetrievalEngine& engine) = 0;
    bool Range() const { return range_; }
    const ResultItemPtr& Scope() const { return scope_; }

private:
    bool StartQuery();
    void BuildCurrent(ResultItemPtr& out);

    std::unique_ptr<ResultTextMatcher> matcher_;
    Cursor cursor_;
    ResultItemPtr scope_;
    bool range_;
};

class ResultListJ : public PlaceStreetList<StreetElement> {
public:
    using PlaceStreetList::PlaceStreetList;
    six::RefCntPtr<IResultList> Clone() const override;

protected:
    bool NeedsGeoStreets() const override { return false; }
    Cursor QueryCity(StreetIndexEngine& index, int32_t city, CharSet256* next) override;
    Cursor QueryPostalCode(StreetIndexEngine& index, uint16_t country, const std::wstring& code,
                           CharSet256* next) override;
    ResultItemPtr Build(const StreetElementPtr& record, IRetrievalEngine& engine) override;
};

class ResultListK : public PlaceStreetList<StreetGroup> {
public:
    using PlaceStreetList::PlaceStreetList;
    six::RefCntPtr<IResultList> Clone() const override;

protected:
    bool NeedsGeoStreets() const override { return true; }
    Cursor QueryCity(StreetIndexEngine& index, int32_t city, CharSet256* next) override;
    Cursor QueryPostalCode(StreetIndexEngine& index, uint16_t country, const std::wstring& code,
                           CharSet256* next) override;
    ResultItemPtr Build(const StreetGroupPtr& record, IRetrievalEngine& engine) override;
};

void CreateResultListJ(six::RefCntPtr<IResultList>& out, const ResultItemPtr& parent, const wchar_t* text, int32_t kind,
                       bool range);
// Without a city or postal code area in the parent: the streets of its federal state.
void CreateResultListK(six::RefCntPtr<IResultList>& out, const ResultItemPtr& parent, const wchar_t* text, int32_t kind,
                       bool range);
