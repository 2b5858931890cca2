#pragma once
// Result lists of the steps not anchored at a city: the cities a street runs through, the
// crossings and house numbers of a street found outside any city, and the streets of a
// federal state. Each asks the street index's address reader for an iterator and turns its
// records into result chains.
#include <cstdint>
#include <string>

#include "poi/result_lists.h"

// The street key of the chain's street element (type 9); all ones without one.
StreetRef StreetKeyOfChain(const ResultItemPtr& chain);

// The address reader's search parameters.
struct SearchParameters {
    int32_t countryNumber = 0;
    uint16_t stateId = 0;
    int32_t language = 0;
    int32_t mode = 0;
    uint32_t secondaryMask = 0;
    uint32_t mask = 1;
    uint8_t flag = 0;
};

// The parameters as the address reader's filter; a state stored under its bare number is taken
// within the country.
AddressFilter FilterOfParameters(const SearchParameters& parameters);

// Lists driven by one address reader iterator.
class IteratorResultList : public ParentedResultList {
public:
    using ParentedResultList::ParentedResultList;
    IteratorResultList(const IteratorResultList& other) = default;
    void GetFirst(ResultItemPtr& out) override;
    void GetNext(ResultItemPtr& out) override;
    void ResetCounters() override;

protected:
    // Builds the search; false when it cannot run.
    virtual bool Start() = 0;
    // The chain of the iterator's current record; empty at the end.
    virtual void ProduceCurrent(ResultItemPtr& out) = 0;
    // A new reader with the list's parameters, kept with the list; empty when the map is not
    // usable.
    six::RefCntPtr<AddressDataReader> Reader(const SearchParameters& parameters);
    // Where the search writes its display data: only when the statistics switch is on.
    CharSet256* SearchData() { return Statistics() ? &SearchEntryData() : nullptr; }
    SearchParameters ParametersOfParent(int32_t mode);

    ResultItemPtr anchor_;
    six::RefCntPtr<AddressDataReader> reader_; // the iterator reads through it
    AddressHitIteratorPtr iterator_;
};

// The cities of the parent's street (of its house number or crossing when it has one).
class StreetCityResultList : public IteratorResultList {
public:
    StreetCityResultList(const ResultItemPtr& parent, const wchar_t* text, int32_t kind, bool secondaryMask);
    StreetCityResultList(const StreetCityResultList& other);
    bool IsSearchable() override;
    // With an empty text the count the search reports, without walking the results.
    uint32_t CountUpTo(uint32_t limit) override;
    void ResetCounters() override;
    six::RefCntPtr<IResultList> Clone() const override;

protected:
    bool Start() override { return Prepare(); }
    void ProduceCurrent(ResultItemPtr& out) override;

private:
    // Builds the iterator whenever the list has none: every run and every copy searches
    // afresh, and a run after a count still finds its results.
    bool Prepare();

    ResultItemPtr source_; // the street, or the crossing or house number above it
    six::RefCntPtr<AddressDetailReader> cityReader_;
    bool secondaryMask_;
    int32_t count_ = -1;
};

// The crossings of a street found outside any city.
class CrossingResultList : public IteratorResultList {
public:
    using IteratorResultList::IteratorResultList;
    bool IsSearchable() override { return static_cast<bool>(Parent()); }
    six::RefCntPtr<IResultList> Clone() const override;

protected:
    bool Start() override;
    void ProduceCurrent(ResultItemPtr& out) override;
};

// The house numbers of a street found outside any city.
class HouseNumberResultList : public IteratorResultList {
public:
    using IteratorResultList::IteratorResultList;
    bool IsSearchable() override { return static_cast<bool>(Parent()); }
    six::RefCntPtr<IResultList> Clone() const override;

protected:
    bool Start() override;
    void ProduceCurrent(ResultItemPtr& out) override;
};

// The streets of the parent's federal state. Each street's text names its towns: same-named
// streets of several towns are told apart in the list by them.
class StateStreetResultList : public IteratorResultList {
public:
    // The towns a street's text names; more are told by a trailing ", ...".
    static constexpr size_t kMostTownsNamed = 3;

    using IteratorResultList::IteratorResultList;
    bool IsSearchable() override;
    void ResetCounters() override;
    six::RefCntPtr<IResultList> Clone() const override;

protected:
    bool Start() override;
    void ProduceCurrent(ResultItemPtr& out) override;

private:
    std::wstring TownsOf(const StreetRef& street);

    six::RefCntPtr<AddressDataReader> townReader_; // apart from the street search's reader
};

// The points of interest of the parent's category (or subcategory) in the parent's country, or
// on the whole map without a country, ranked by how well their names match the typed text.
class CategoryPoiResultList : public ParentedResultList {
public:
    // The most points of interest one run ranks: a whole country holds far more than anyone
    // pages through, and the collection must end in reasonable time.
    static constexpr size_t kMaxCollected = 5000;

    CategoryPoiResultList(const ResultItemPtr& parent, const wchar_t* text, int32_t kind);
    CategoryPoiResultList(const CategoryPoiResultList& other);
    void GetFirst(ResultItemPtr& out) override;
    void GetNext(ResultItemPtr& out) override;
    bool IsSearchable() override;
    void ResetCounters() override;
    six::RefCntPtr<IResultList> Clone() const override;

private:
    struct Candidate {
        MapObjectPtr object;
        std::wstring name;
    };
    void Produce(ResultItemPtr& out);

    std::unique_ptr<NameMatcherSet> matcher_;
    ResultItemPtr country_;
    ResultItemPtr category_;
    int32_t countryNumber_ = 0;
    std::vector<ListEntry<Candidate>> ranked_;
    size_t cursor_ = 0;
};
