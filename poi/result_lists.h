#pragma once
// The result lists of the address search steps: countries (with their federal states), cities,
// crossings and house numbers of a street. Each list refines the chain chosen so far (its
// parent) with the typed text and hands out one result chain per accepted record.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "addresssearch/address_data_reader.h"
#include "addresssearch/address_detail_reader.h"
#include "addresssearch/address_search.h"
#include "addresssearch/name_matcher_set.h"
#include "addresssearch/street_index_engine.h"
#include "mapdata/address_entries.h"
#include "poi/place_result_items.h"
#include "poi/result_list.h"

// Acceptance classes of the name matcher set that a list kind selects.
inline uint32_t MatchMaskOfKind(int32_t kind)
{
    return ResultTypeToListKind(kind);
}

// What the address search hands a list besides its context: the database info and whether the
// run only collects the characters that may follow the typed text.
class AddressStepSettings {
public:
    virtual ~AddressStepSettings() = default;
    void SetDatabaseInfo(const six::IntfPtr<AddressDatabaseInfo>& info) { databaseInfo_ = info; }
    const six::IntfPtr<AddressDatabaseInfo>& DatabaseInfo() const { return databaseInfo_; }
    void SetNextCharacterFlag(bool on) { nextCharacterFlag_ = on; }
    bool NextCharacterFlag() const { return nextCharacterFlag_; }
    // Asked during long collections: true once the search has been stopped.
    void SetCancelCheck(std::function<bool()> check) { cancelCheck_ = std::move(check); }
    bool Cancelled() const { return cancelCheck_ && cancelCheck_(); }

private:
    std::function<bool()> cancelCheck_;
    six::IntfPtr<AddressDatabaseInfo> databaseInfo_;
    bool nextCharacterFlag_ = false;
};

// An accepted candidate of a list that loads all of them at once.
template <class Record> struct ListEntry {
    Record record;
    CharSet256 mask;
    int32_t classIndex = 0;
};

// The accepted candidates, best acceptance class first and, within a class, in the order they
// were offered. Ordered once when complete, so many candidates of one class cost no more than
// a sort.
template <class Record> class RankedEntries {
public:
    void Clear() { entries_.clear(); }
    // Matches the name; keeps the record when some selected class takes it. next collects the
    // characters that may follow the typed text (may be null).
    bool Offer(NameMatcherSet& matcher, const std::wstring& name, Record record, CharSet256* next);
    void Finish();
    size_t Size() const { return entries_.size(); }
    const ListEntry<Record>& At(size_t index) const { return entries_[index]; }

private:
    std::vector<ListEntry<Record>> entries_;
};

// The matcher's class index for a wide name (-1: no class takes it).
int32_t MatchName(NameMatcherSet& matcher, const std::wstring& name, CharSet256& highlight, CharSet256* next);

// A list over a parent chain (possibly empty).
class ParentedResultList : public ResultListImpl, public AddressStepSettings {
public:
    ParentedResultList(const ResultItemPtr& parent, const wchar_t* text, int32_t kind);
    ParentedResultList(const ParentedResultList& other) = default;
    const ResultItemPtr& Parent() const { return parent_; }

private:
    ResultItemPtr parent_;
};

// A list that searches within the parent chain's country.
class CountryScopedResultList : public ParentedResultList {
public:
    using ParentedResultList::ParentedResultList;
    CountryScopedResultList(const CountryScopedResultList& other) = default;
    // Keeps the parent's country element; its number (0 without one).
    virtual int32_t ResolveCountry();
    bool IsSearchable() override;
    void ResetCounters() override;
    const ResultItemPtr& CountryElement() const { return country_; }

private:
    ResultItemPtr country_;
};

// The countries of the map (ResultListC), or the countries each followed by its federal states
// (ResultListD). language -1: the interface's language.
class ResultListC : public ResultListImpl, public AddressStepSettings {
public:
    ResultListC(const wchar_t* text, int32_t kind, int32_t language, bool withStates = false);
    ResultListC(const ResultListC& other);
    // The number of all accepted entries; the limit is the caller's.
    uint32_t CountUpTo(uint32_t limit) override;
    void GetFirst(ResultItemPtr& out) override;
    void GetNext(ResultItemPtr& out) override;
    void ResetCounters() override;
    six::RefCntPtr<IResultList> Clone() const override;
    // Loads the entries once; a failed load leaves the list empty for good.
    bool Prepare();

private:
    struct CountryOrState {
        CountryEntryPtr country;
        FederalStateEntryPtr state; // empty: the country alone
    };
    std::unique_ptr<NameMatcherSet> matcher_;
    RankedEntries<CountryOrState> entries_;
    size_t cursor_ = 0;
    int32_t language_;
    bool withStates_;
};

class ResultListD : public ResultListC {
public:
    ResultListD(const wchar_t* text, int32_t kind, int32_t language) : ResultListC(text, kind, language, true) {}
};

// The street index's language number of the interface's language; -1 without the interface.
int32_t ListLanguage(const six::IntfPtr<IComponentContext>& context);

// Names a new area element after the object's area of the level and puts it into the chain
// (on top when the chain's top type is lower, else in its place). True when the chain holds
// an element of the type afterwards.
bool AddAncestorLevel(ResultItemPtr& chain, int32_t type, int32_t objectNumber, int32_t level, IRetrievalEngine* engine,
                      const ResultItemPtr& element);

// The first area of levels 1, 2 and 20 (in that order) that holds the object; -1 when none.
int32_t FindAreaIdForCity(const six::IntfPtr<IComponentContext>& context, int32_t objectId);

// The next spelling of a typed postal code to search: first the text as typed, then (from three
// characters on) without its blanks when it has any, else with one blank after its 2nd, 3rd,
// ... 6th character in turn. False when there is none; text is changed in place.
bool NextPostalCodeVariant(std::wstring& text, const std::wstring& typed, int32_t& state);

// Postal codes of the parent's country (each spelling of the text in turn), then, in the two
// countries that have them, full postcodes.
class ResultListA : public CountryScopedResultList {
public:
    ResultListA(const ResultItemPtr& parent, const wchar_t* text);
    ResultListA(const ResultListA& other);
    void GetFirst(ResultItemPtr& out) override;
    void GetNext(ResultItemPtr& out) override;
    bool IsSearchable() override;
    void ResetCounters() override;
    six::RefCntPtr<IResultList> Clone() const override;

private:
    bool HasFullPostcodes();
    void SetSearchText(const std::wstring& text);
    // The next postal code of the cursor that passes the name and content tests.
    void BuildPostal(ResultItemPtr& out);
    void BuildFull(ResultItemPtr& out);
    bool HasContent(const PostalCodeEntry& entry);

    PostalCodeIteratorPtr postal_;
    FullPostalCodeIteratorPtr full_;
    int32_t countryNumber_ = 0;
    bool onFull_ = false;
    std::unique_ptr<NameMatcherSet> matcher_;
    int32_t language_ = 0;
    int32_t variant_ = 0;
    std::wstring current_;
};

// The city element of a city hit, with its record and city number (the city's area, else the
// first area of levels 1, 2 and 20 that holds its map object); empty when there is none.
six::RefCntPtr<ResultItemKind6> MakeCityOfHit(const six::IntfPtr<IComponentContext>& context,
                                              AddressDetailReader& reader, const AddressHit& hit);

// Cities by name, within the parent's country and federal state (any without).
class ResultListB : public ParentedResultList {
public:
    ResultListB(const ResultItemPtr& parent, const wchar_t* text, int32_t kind, bool shortText);
    ResultListB(const ResultListB& other);
    void GetFirst(ResultItemPtr& out) override;
    void GetNext(ResultItemPtr& out) override;
    // Without parent, or under a parent whose top is a place above the city.
    bool IsSearchable() override;
    void ResetCounters() override;
    six::RefCntPtr<IResultList> Clone() const override;

private:
    bool StartQuery();
    // The city of the cursor's hit, skipping hits without a usable city; empty at the end.
    void BuildCurrent(ResultItemPtr& out);
    // The city with its country, state and areas below.
    ResultItemPtr MakeCityChain(const AddressHit& hit);

    ResultItemPtr country_;
    int32_t countryNumber_ = 0;
    int32_t stateNumber_ = 0;
    int32_t language_ = 0;
    six::RefCntPtr<AddressDataReader> reader_; // the cursor reads through it
    AddressHitIteratorPtr cursor_;
    six::RefCntPtr<AddressDetailReader> cityReader_;
    bool shortText_;
};

// Adds to a crossing result the areas (types 4 and 7) of the crossing street, so that
// crossings of the same name can be told apart: the street chain below the crossing is replaced
// by a copy with the areas spliced in. False when there was nothing to add.
bool AddCrossingAreas(const ResultItemPtr& result, int32_t crossingStreetObjectNumber,
                      const six::IntfPtr<IComponentContext>& context);

// The crossings of the parent's street.
class ResultListE : public ParentedResultList {
public:
    ResultListE(const ResultItemPtr& parent, const wchar_t* text, int32_t kind);
    ResultListE(const ResultListE& other);
    uint32_t CountUpTo(uint32_t limit) override;
    void GetFirst(ResultItemPtr& out) override;
    void GetNext(ResultItemPtr& out) override;
    bool IsSearchable() override;
    void ResetCounters() override;
    six::RefCntPtr<IResultList> Clone() const override;
    bool Prepare();

private:
    // Under a chosen crossing street: its crossings with the street within the chain's city.
    bool CrossingPointsInCity(std::vector<CrossingHitPtr>& out);

    std::unique_ptr<NameMatcherSet> matcher_;
    ResultItemPtr street_;
    RankedEntries<CrossingHitPtr> entries_;
    size_t cursor_ = 0;
};

// The house numbers of the parent's street, in number order.
class ResultListF : public ParentedResultList {
public:
    // The most numbers fetched from a street's map objects.
    static constexpr uint32_t kMaxNumbers = 5000;

    ResultListF(const ResultItemPtr& parent, const wchar_t* text, int32_t kind);
    ResultListF(const ResultListF& other);
    uint32_t CountUpTo(uint32_t limit) override;
    void GetFirst(ResultItemPtr& out) override;
    void GetNext(ResultItemPtr& out) override;
    bool IsSearchable() override;
    void ResetCounters() override;
    six::RefCntPtr<IResultList> Clone() const override;
    bool Prepare();

private:
    std::unique_ptr<ResultTextMatcher> matcher_;
    ResultItemPtr street_;
    std::vector<std::wstring> numbers_;
    size_t cursor_ = 0;
};

// House numbers by the value of their leading digits, then by name.
void SortHouseNumbers(std::vector<std::wstring>& numbers);

// Factories: the list in a new counted reference; empty when memory runs out.
void CreateResultListA(six::RefCntPtr<IResultList>& out, const ResultItemPtr& parent, const wchar_t* text);
void CreateResultListB(six::RefCntPtr<IResultList>& out, const ResultItemPtr& parent, const wchar_t* text, int32_t kind,
                       bool shortText);
void CreateResultListC(six::RefCntPtr<IResultList>& out, const wchar_t* text, int32_t kind, int32_t language);
void CreateResultListD(six::RefCntPtr<IResultList>& out, const wchar_t* text, int32_t kind, int32_t language);
void CreateResultListE(six::RefCntPtr<IResultList>& out, const ResultItemPtr& parent, const wchar_t* text,
                       int32_t kind);
void CreateResultListF(six::RefCntPtr<IResultList>& out, const ResultItemPtr& parent, const wchar_t* text,
                       int32_t kind);

// Implementation of the template.

template <class Record>
bool RankedEntries<Record>::Offer(NameMatcherSet& matcher, const std::wstring& name, Record record, CharSet256* next)
{
    ListEntry<Record> entry;
    entry.classIndex = MatchName(matcher, name, entry.mask, next);
    if (static_cast<uint32_t>(entry.classIndex) >= static_cast<uint32_t>(matcher.End()))
        return false;
    entry.record = std::move(record);
    entries_.push_back(std::move(entry));
    return true;
}

template <class Record> void RankedEntries<Record>::Finish()
{
    std::stable_sort(entries_.begin(), entries_.end(), [](const ListEntry<Record>& a, const ListEntry<Record>& b) {
        return a.classIndex < b.classIndex;
    });
}
