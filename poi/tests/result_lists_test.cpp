/*
 * Runs the result lists of the address search against a generated town and compares what they give
 * with the data the town was made from. Most tests build a parent chain of result items, hand it
 * to one of the CreateResultList functions, run the list through the shared address search and
 * inspect the chains that come back. Chains are read from the top down, so a street comes before
 * its city and its country. A run happens in the test's own thread or on the search's worker,
 * where a listener gathers the announced items. The remaining tests exercise the text helpers
 * alone, without a town.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/service_slot.h"
#include "base/services/app_functionality.h"
#include "addresssearch/address_detail_reader.h"
#include "poi/address_search_list.h"
#include "poi/address_text_list.h"
#include "poi/area_result_items.h"
#include "poi/iterator_result_lists.h"
#include "poi/place_street_lists.h"
#include "poi/poi_lists.h"
#include "poi/place_result_items.h"
#include "poi/result_lists.h"
#include "poi/result_text.h"
#include "town_context.h"

namespace {

using namespace std::chrono_literals;

// Turns each byte into one wide character without decoding anything, so the result is right for
// plain ASCII names only.
std::wstring Wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

// An empty item and an item without a name both give an empty string. Callers can therefore
// compare, search and insert names without a null check of their own.
std::wstring NameOf(const ResultItemPtr& item)
{
    const wchar_t* name = item ? item->GetName() : nullptr;
    return name ? name : L"";
}

// Types of the chain from the top down.
std::vector<int32_t> TypesOf(ResultItemPtr item)
{
    std::vector<int32_t> types;
    // The item is taken by value, so the walk moves only this local pointer and the caller's chain
    // stays at its top. An empty chain gives an empty vector; a city directly over its country
    // gives {kResultCity, kResultCountry}.
    for (; item; item = item->GetNext())
        types.push_back(item->GetType());
    return types;
}

// Collects what an asynchronous search announces.
class Collector : public ListenerTarget {
public:
    // Both signals are connected here, so the object has to exist before the search starts.
    // Connected later, it could miss the first results or even the end of a short search.
    explicit Collector(IAddressSearch& search)
    {
        ConnectListener(search.ResultFound(), this, &Collector::Found);
        ConnectListener(search.SearchFinished(), this, &Collector::Finished);
    }
    // The destructor's body runs before the members go away, so the connections are dropped while
    // the mutex and the vector still exist.
    ~Collector() { DisconnectAll(); }
    void Found(const AddressResultEvent& event)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // Keeps a clone, so a collected result does not depend on what becomes of the announced
        // element afterwards. An event without an item is stored as an empty pointer, which keeps
        // the number of results equal to the number of events.
        results_.push_back(ResultItemPtr(event.item ? event.item->Clone() : nullptr));
    }
    void Finished()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // The flag is set under the same mutex Wait uses for its check. Otherwise the notification
        // could fall between that check and the sleep, and Wait would run into its time limit.
        finished_ = true;
        changed_.notify_all();
    }
    // The results once the search has finished; false when it does not within a few seconds.
    bool Wait(std::vector<ResultItemPtr>& out)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Because of the predicate, a search that finished before Wait was called returns at once,
        // and a spurious wake-up does not end the wait. After 20 seconds without an end the
        // caller's vector is left as it was.
        if (!changed_.wait_for(lock, 20s, [this] { return finished_; }))
            return false;
        out = results_;
        return true;
    }

private:
    // Guards results_ and finished_, which the search's callbacks write while the test's thread
    // waits for them.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<ResultItemPtr> results_;
    // Set once and never cleared, so one Collector serves one search.
    bool finished_ = false;
};

// The search takes its lists through this adapter. A new adapter is made per call, so a test can
// wrap the same list several times and still call the list directly.
AddressSearchListPtr Wrap(const six::RefCntPtr<IResultList>& list)
{
    return AddressSearchListPtr(new AddressSearchResultList(list));
}

} // namespace

TEST(ResultListFamily, EntriesRankByClassThenKeepTheirOrderEvenWhenMany)
{
    // Kind 4 also accepts names that hold the text behind their beginning. Without that, the odd
    // half of the names below would be refused.
    NameMatcherSet matcher(L"ab", MatchMaskOfKind(4), true);
    RankedEntries<int> entries;
    // Many candidates of one class: ordering them must stay cheap.
    const int count = 20000;
    for (int i = 0; i < count; ++i) {
        // Even numbers give names such as "ab2", odd ones names such as "x ab3". The record is the
        // running number, so the offered order can be read back from the sorted entries.
        const std::wstring name = (i % 2 ? L"x ab" : L"ab") + std::to_wstring(i);
        EXPECT_TRUE(entries.Offer(matcher, name, i, nullptr));
    }
    // A refused name must not take a place, which is why the size below is still exactly 20000.
    EXPECT_FALSE(entries.Offer(matcher, L"xyz", -1, nullptr));
    // The entries are read by position only after Finish. Position 1 then holds record 2 and
    // position 9999 holds record 19998; the names with the text further inside follow from
    // position 10000 on.
    entries.Finish();
    ASSERT_EQ(entries.Size(), size_t(count));
    // The names that begin with the text come first, each class in the offered order.
    for (size_t i = 0; i < count / 2; ++i)
        EXPECT_EQ(entries.At(i).record, int(2 * i));
    // A strict order between neighbours gives the order of the whole list, including the step from
    // one class to the next. Within a class the record must rise, as the records were offered in
    // rising order.
    for (size_t i = 1; i < entries.Size(); ++i) {
        const auto& a = entries.At(i - 1);
        const auto& b = entries.At(i);
        ASSERT_TRUE(a.classIndex < b.classIndex || (a.classIndex == b.classIndex && a.record < b.record));
    }
}

TEST(ResultListFamily, KindSelectsTheAcceptedNames)
{
    NameMatcherSet exact(L"bah", MatchMaskOfKind(0), true);
    NameMatcherSet anywhere(L"bah", MatchMaskOfKind(4), true);
    CharSet256 mask;
    // A match gives an index from 0, no match gives -1. The text heads "Bahnhofstr", but in "Alter
    // Bahnhof" it starts only the second word, which kind 0 refuses and kind 4 accepts.
    EXPECT_GE(MatchName(exact, L"Bahnhofstr", mask, nullptr), 0);
    EXPECT_EQ(MatchName(exact, L"Alter Bahnhof", mask, nullptr), -1);
    EXPECT_GE(MatchName(anywhere, L"Alter Bahnhof", mask, nullptr), 0);
}

TEST(ResultListFamily, HouseNumbersInOrderOfTheirValue)
{
    // Sorting as plain text would put "10" before "2". By value, "x" has no number and goes first,
    // then 2, 3 and 10 follow, and the suffix decides between the equal values "10" and "10a".
    std::vector<std::wstring> numbers{L"2", L"10a", L"10", L"3", L"x"};
    SortHouseNumbers(numbers);
    EXPECT_EQ(numbers, (std::vector<std::wstring>{L"x", L"2", L"3", L"10", L"10a"}));
}

// Base for the tests that need a town. Its helpers build on each other: Run carries out a list,
// Country uses Run, State puts a state over Country, and StateStreet looks up a street over State.
class ResultListTownTest : public TownTest {
protected:
    void SetUp() override
    {
        // The base goes first because the lines below already use its raw_ and context_.
        TownTest::SetUp();
        // The country list needs the app to load its entries; without it the list stays empty, and
        // with it Country, State and StateStreet would find nothing.
        raw_->app = std::make_shared<FakeApp>();
        search_.SetContext(context_);
    }
    void TearDown() override
    {
        // Stopped before the base takes the town down, since a search that outlived a timed-out
        // Wait could still be reading from it.
        search_.StopSearch(true);
        TownTest::TearDown();
    }
    // Every result of the list, run through the address search in the caller's thread.
    std::vector<ResultItemPtr> Run(const six::RefCntPtr<IResultList>& list)
    {
        std::vector<ResultItemPtr> out;
        std::unique_ptr<AddressResultIterator> it;
        // The iterator may stay empty, and the loop treats that like a list without results. Run
        // therefore cannot tell a list that cannot search from one that finds nothing; tests that
        // care ask IsSearchable or CountResults.
        search_.CreateResultIterator(it, Wrap(list));
        for (; it && it->IsValid(); it->Next()) {
            ResultItemPtr item;
            it->Current(item);
            out.push_back(item);
        }
        return out;
    }
    // Every result of the list, run on the address search's worker.
    std::vector<ResultItemPtr> RunOnWorker(const AddressSearchListPtr& list)
    {
        // Created ahead of StartSearch so that no event is lost, and destroyed on return, which
        // ends its connections before the next run.
        Collector collector(search_);
        std::vector<ResultItemPtr> out;
        EXPECT_TRUE(search_.StartSearch(list, false));
        // A refused start does not leave the function, so in that case this line waits its full 20
        // seconds and then reports a second failure.
        EXPECT_TRUE(collector.Wait(out));
        return out;
    }
    ResultItemPtr Country()
    {
        six::RefCntPtr<IResultList> list;
        // An empty text lets all countries through, and the first is taken. When the list gives
        // none, the result is an empty pointer, which tests check before they build on it.
        CreateResultListC(list, L"", 4, -1);
        std::vector<ResultItemPtr> countries = Run(list);
        return countries.empty() ? ResultItemPtr() : countries[0];
    }
    // The town's state over its country.
    ResultItemPtr State()
    {
        six::RefCntPtr<FederalStateResultItem> state(new FederalStateResultItem);
        state->SetFilter(context_);
        // The record comes straight from the street index by the town's region number, so this
        // chain does not depend on the list of countries and states.
        state->SetRecord(raw_->engine->GetState(town_.RegionNumber(), 0));
        state->SetNext(Country());
        return MakeResultItemPtr(state);
    }
    // A street of the state with house numbers and its key, as the streets of a state give it.
    ResultItemPtr StateStreet(size_t& road)
    {
        ResultItemPtr state = State();
        // The caller's variable is the loop counter. On success it is the index of the road whose
        // street is returned; when nothing is found it equals the number of roads and must not be
        // used as an index.
        for (road = 0; road < town_.roads.size(); ++road) {
            // Leaves out roads without a street name and roads without house numbers on their left
            // side, as the callers go on to list the numbers of the street.
            if (town_.roads[road].street < 0 || town_.roads[road].left.first == 0)
                continue;
            const std::wstring name = Wide(town_.streets[size_t(town_.roads[road].street)].name);
            // The list may give further streets whose names match the text too, so the loop below
            // takes only the one with exactly this name. If there is none, the next road is tried.
            six::RefCntPtr<IResultList> list(new StateStreetResultList(state, name.c_str(), 1));
            for (const ResultItemPtr& street : Run(list))
                if (NameOf(street) == name)
                    return street;
        }
        return {};
    }

    // One search object serves all runs of a test, so a list is also seen after earlier runs and
    // counts on the same search.
    AddressSearchImpl search_;
};

TEST_F(ResultListTownTest, CountryListFindsTheMapsCountryOnceLoaded)
{
    six::RefCntPtr<IResultList> list;
    CreateResultListC(list, L"united", 4, -1);
    std::vector<ResultItemPtr> results = Run(list);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(NameOf(results[0]), Wide(town_.country));
    EXPECT_EQ(TypesOf(results[0]), (std::vector<int32_t>{kResultCountry}));
    int32_t number = 0;
    // Level 0 of the chain's area code is the country's number, which is compared with the number
    // the town was generated with.
    ASSERT_TRUE(GetChainAreaCode(results[0], 0, &number));
    EXPECT_EQ(number, town_.countryNumber);

    // The same list again: the same first result from the entries loaded before.
    ResultItemPtr first, again;
    list->GetFirst(first);
    list->GetFirst(again);
    ASSERT_TRUE(first && again);
    EXPECT_TRUE(first->IsSameAs(again));
    // Asked after the list has run, so the count has to come from the loaded entries and not from
    // the position the two GetFirst calls left.
    EXPECT_EQ(list->CountUpTo(1), 1u);

    CreateResultListC(list, L"nowhere", 4, -1);
    EXPECT_TRUE(Run(list).empty());
}

TEST_F(ResultListTownTest, CountryListWithoutTheInterfaceLanguageStaysEmpty)
{
    // The app is removed before the list's first run, because that is when the countries are
    // loaded.
    raw_->app.reset();
    six::RefCntPtr<IResultList> list;
    CreateResultListC(list, L"", 4, -1);
    EXPECT_TRUE(Run(list).empty());
    // The app is back, but the list object is the same. An empty second run therefore shows that
    // the list remembers its failed load, while the refined copy starts with a load of its own.
    raw_->app = std::make_shared<FakeApp>();
    EXPECT_TRUE(Run(list).empty()) << "a failed load stays failed";
    EXPECT_EQ(Run(list->CreateRefined(nullptr, -1)).size(), 1u) << "a refined copy loads again";
}

TEST_F(ResultListTownTest, CountriesAreFollowedByTheirStates)
{
    six::RefCntPtr<IResultList> list;
    CreateResultListD(list, L"", 4, -1);
    std::vector<ResultItemPtr> results = Run(list);
    // The states are read from the street index itself, giving a number to compare with that does
    // not come from the list. With two states the list must hold three entries: the country and
    // then both states.
    const auto states = raw_->engine->GetStates(town_.countryNumber, 0);
    ASSERT_EQ(results.size(), 1 + states.size());
    EXPECT_EQ(TypesOf(results[0]), (std::vector<int32_t>{kResultCountry}));
    for (size_t i = 1; i < results.size(); ++i)
        EXPECT_EQ(TypesOf(results[i]), (std::vector<int32_t>{kResultFederalState, kResultCountry}));
    EXPECT_EQ(list->CountUpTo(1), results.size()) << "counts all entries, not up to the limit";
}

TEST_F(ResultListTownTest, CountryCityAndHouseNumberLevelByLevel)
{
    // Country.
    ResultItemPtr country = Country();
    ASSERT_TRUE(country);

    // City: typed in part, picked from the results.
    const std::wstring cityName = Wide(town_.cities[0].name);
    six::RefCntPtr<IResultList> cities;
    // Three letters can fit several cities, so the loop below picks the one with the full name. It
    // has to be the town's first city, since the roads are later chosen by city index 0.
    CreateResultListB(cities, country, cityName.substr(0, 3).c_str(), 4, true);
    ResultItemPtr city;
    for (const ResultItemPtr& item : Run(cities))
        if (NameOf(item) == cityName)
            city = item;
    ASSERT_TRUE(city) << "the city is among the results";
    std::vector<int32_t> types = TypesOf(city);
    // Only the two ends and a minimum length are fixed here; the state in between is looked up by
    // its type further down.
    ASSERT_GE(types.size(), 2u);
    EXPECT_EQ(types.front(), kResultCity);
    EXPECT_EQ(types.back(), kResultCountry);
    EXPECT_TRUE(FindResultItemOfType(city, kResultFederalState)) << "the state of the city's area";
    // A city number of -1 means that the city has none. The POI lists find nothing for such a
    // city, so one that was picked from the list has to carry its number.
    EXPECT_NE(static_cast<ResultItemKind6*>(AsResultItemImpl(city))->GetCityNumber(), -1);
    EXPECT_TRUE(FindResultItemOfType(city, kResultCountry)->IsSameAs(country));
    // A town with streets is of a class other than 0: the address input asks for its street
    // rather than only for a look at the place on the map.
    int32_t cityClass = 0;
    EXPECT_TRUE(AsResultItemImpl(city)->Values().GetNumber(kValueCityClass, cityClass));
    EXPECT_NE(cityClass, 0);

    // Street (the lists of named streets are tested with them): a road of the city with numbers.
    size_t road = 0;
    StreetElementPtr element;
    // The counter still moves on once after a hit, so it then stands one past the road found. Only
    // the element is used from there on.
    for (; road < town_.roads.size() && !element; ++road) {
        // The road needs a name and house numbers, and it must lie in city 0, because that is the
        // city the street is put over below.
        if (town_.roads[road].street < 0 || town_.roads[road].left.first == 0 || town_.roads[road].city != 0)
            continue;
        element = raw_->engine->GetStreetOfObject(static_cast<uint32_t>(files_.roadIds[road]),
                                                  Wide(town_.streets[size_t(town_.roads[road].street)].name), -1, -1);
    }
    ASSERT_TRUE(element);
    // The street level is built by hand: the context, then the street's element, then the chain it
    // lies on. Without the city below it, the house number list would be given a different kind of
    // parent.
    six::RefCntPtr<ResultItemKind8> street(new ResultItemKind8);
    street->SetFilter(context_);
    street->SetStreetElement(element);
    street->SetNext(city);
    const ResultItemPtr streetChain = MakeResultItemPtr(street);

    // House number: all of them in number order, then one typed.
    six::RefCntPtr<IResultList> numbers;
    CreateResultListF(numbers, streetChain, L"", 4);
    std::vector<ResultItemPtr> all = Run(numbers);
    ASSERT_FALSE(all.empty());
    // The limit of 0 does not cut the count short: it has to equal the number of results that a
    // full run gave.
    EXPECT_EQ(search_.CountResults(Wrap(numbers), 0), int32_t(all.size()));
    std::vector<std::wstring> names;
    for (const ResultItemPtr& item : all) {
        EXPECT_EQ(TypesOf(item).front(), kResultHouseNumber);
        // A street made from a street element is of type kResultObject, unlike the streets of a
        // state, which are of type kResultStreet.
        EXPECT_EQ(item->GetNext()->GetType(), kResultObject);
        names.push_back(NameOf(item));
    }
    std::vector<std::wstring> sorted = names;
    // The list's order is measured against SortHouseNumbers, whose own order is pinned down with
    // fixed values in HouseNumbersInOrderOfTheirValue.
    SortHouseNumbers(sorted);
    EXPECT_EQ(names, sorted);
    const std::wstring wanted = names.back();
    // Kind 0 accepts names that begin with the text, so more than one number may come back: a
    // typed "1" would also accept "1b". The check below therefore compares only the beginning of
    // the names.
    six::RefCntPtr<IResultList> typed = numbers->CreateRefined(wanted.c_str(), 0);
    std::vector<ResultItemPtr> found = RunOnWorker(Wrap(typed));
    ASSERT_FALSE(found.empty());
    for (const ResultItemPtr& item : found)
        EXPECT_EQ(NameOf(item).compare(0, wanted.size(), wanted), 0);
    EXPECT_EQ(TypesOf(found[0]).back(), kResultCountry) << "the whole chain below the number";
}

TEST_F(ResultListTownTest, CitiesOfAStreetRunAgainAndOnTheWorkerAfterACount)
{
    size_t road = 0;
    ResultItemPtr street = StateStreet(road);
    ASSERT_TRUE(street);
    EXPECT_NE(StreetKeyOfChain(street).words[1], 0xFFFFFFFFu);

    six::RefCntPtr<IResultList> list;
    // The same function that lists the cities of a country gives another kind of list when the
    // parent is a street of a state: the cities this street lies in.
    CreateResultListB(list, street, L"", 4, false);
    ASSERT_TRUE(dynamic_cast<StreetCityResultList*>(list.Get()));
    const AddressSearchListPtr wrapped = Wrap(list);
    // The count comes from the search; the worker's copy of the counted list still searches.
    const int32_t count = search_.CountResults(wrapped, 0);
    ASSERT_GT(count, 0);
    // The same adapter is used for the count and for the worker, so the search gets a list that
    // has already been run through once.
    std::vector<ResultItemPtr> results = RunOnWorker(wrapped);
    ASSERT_EQ(int32_t(results.size()), count);
    // The city is inserted between the street and its state, so the street stays on top and the
    // state and country below are kept.
    for (const ResultItemPtr& item : results)
        EXPECT_EQ(TypesOf(item),
                  (std::vector<int32_t>{kResultStreet, kResultCity, kResultFederalState, kResultCountry}));
    // A second run of the same list gives the same first result.
    ResultItemPtr first, again;
    list->GetFirst(first);
    list->GetFirst(again);
    ASSERT_TRUE(first && again);
    // The names of the second level are compared. The top level is the same street in all results,
    // so its name would not show a different first city.
    EXPECT_EQ(NameOf(first->GetNext()), NameOf(again->GetNext()));
}

TEST_F(ResultListTownTest, HouseNumbersAndCrossingsOfAStreetOutsideACity)
{
    size_t road = 0;
    ResultItemPtr street = StateStreet(road);
    ASSERT_TRUE(street);
    six::RefCntPtr<IResultList> numbers;
    // Without a city in the chain the number list is a HouseNumberResultList and the crossing list
    // a CrossingResultList. For a street within a city, the crossing function gives a ResultListE
    // instead.
    CreateResultListF(numbers, street, L"", 4);
    ASSERT_TRUE(dynamic_cast<HouseNumberResultList*>(numbers.Get()));
    std::vector<ResultItemPtr> all = Run(numbers);
    ASSERT_FALSE(all.empty());
    for (const ResultItemPtr& item : all)
        EXPECT_EQ(TypesOf(item),
                  (std::vector<int32_t>{kResultHouseNumber, kResultStreet, kResultFederalState, kResultCountry}));

    six::RefCntPtr<IResultList> crossings;
    CreateResultListE(crossings, street, L"", 4);
    ASSERT_TRUE(dynamic_cast<CrossingResultList*>(crossings.Get()));
    for (const ResultItemPtr& item : Run(crossings))
        EXPECT_EQ(TypesOf(item).front(), kResultCrossing);
}

// Same-named streets of several towns look alike in the list: each street's text names the
// towns its roads lie in, each once.
TEST_F(ResultListTownTest, AStreetOfAStateNamesItsTownsInItsText)
{
    size_t road = 0;
    const ResultItemPtr street = StateStreet(road);
    ASSERT_TRUE(street);
    // The expected names are gathered from the town's own roads with the same street index. As a
    // set, a town with several roads of this street counts once.
    std::set<std::wstring> towns;
    for (const mapgen::Road& r : town_.roads)
        if (r.street == town_.roads[road].street)
            towns.insert(Wide(town_.cities[size_t(r.city)].name));
    ASSERT_FALSE(towns.empty());
    // Above this limit the text could not be expected to name all the towns, and the comparison
    // below would no longer hold.
    ASSERT_LE(towns.size(), StateStreetResultList::kMostTownsNamed);
    std::set<std::wstring> named;
    const std::wstring text = street->GetText() ? street->GetText() : L"";
    // Splits the text at ", ". For "Ulm, Aalen" the first cut ends at 3 and the next name starts
    // at 5; no further comma is found, so the end becomes the length 10, and the start moves to
    // 12, which ends the loop. An empty text gives one empty name, which matches no town.
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find(L", ", at), text.size());
        named.insert(text.substr(at, end - at));
        at = end + 2;
    }
    EXPECT_EQ(named, towns) << text;
}

TEST_F(ResultListTownTest, StreetsOfAStateNeedAStateAndTheAddressFiles)
{
    // The chain has a country but no state, and the search must refuse such a list at the start
    // instead of running it without a result.
    six::RefCntPtr<IResultList> list(new StateStreetResultList(Country(), L"", 1));
    EXPECT_FALSE(search_.StartSearch(Wrap(list), true)) << "a country without its state";
    six::RefCntPtr<IResultList> inState(new StateStreetResultList(State(), L"", 1));
    EXPECT_GT(search_.CountResults(Wrap(inState), 5), 0);
}

namespace {

// The town's POI types answered as the overmap types of a category (flag 0x800).
class OvermapTown : public MapDataset {
public:
    using MapDataset::MapDataset;
    void QueryObjects(ObjectIteratorPtr& out, const GeoRect& rect, int32_t first, int32_t end) override
    {
        // Clears the flag bit from both ends of the range, so 0x805 asks the real map for type 5.
        // A range without the flag passes unchanged, so it is not this override that turns it
        // away.
        MapDataset::QueryObjects(out, rect, first & 0x7FF, end & 0x7FF);
    }
};

} // namespace

class CategoryPoiListTest : public ResultListTownTest {
protected:
    void SetUp() override
    {
        ResultListTownTest::SetUp();
        // The street index is built over a plain pointer to the dataset. It is dropped before the
        // dataset is replaced and made anew from the new one, so it never points to a dataset that
        // is gone.
        raw_->engine.Reset();
        raw_->dataset = MapDatasetPtr(new OvermapTown(cache_));
        ASSERT_TRUE(raw_->dataset->Open(L"\\Maps\\Town\\Town.lvl", 0));
        raw_->engine = StreetIndexEngine::CreateStreetIndex(raw_->dataset.Get());
        ASSERT_TRUE(raw_->engine->Open(L"\\Maps\\Town\\Town.lvl"));
    }
    // A category of the types given over the country.
    ResultItemPtr Category(const std::set<int32_t>& types)
    {
        six::RefCntPtr<ResultItemKind13> category(new ResultItemKind13(kResultPoiCategory));
        category->SetFilter(context_);
        category->SetName(L"Category");
        MapObjectKey key;
        // The types in the key are what the category stands for: the list takes from them both the
        // range it queries and the types it lets through.
        key.types = types;
        key.SetIds(-1, 1, 3);
        category->SetObjectKey(key);
        category->SetNext(Country());
        return MakeResultItemPtr(category);
    }
    // Names are kept with their number of occurrences, so the tests can ask that a name belongs to
    // exactly one POI of the wanted types.
    std::multiset<std::wstring> TownPois(const std::set<int16_t>& types)
    {
        std::multiset<std::wstring> names;
        for (const mapgen::Poi& poi : town_.pois)
            if (types.count(poi.type))
                names.insert(Wide(poi.name));
        return names;
    }
};

TEST_F(CategoryPoiListTest, OnlyTheCategorysOwnTypesInNameOrder)
{
    // Fuel and parking: the query's range between them also spans restaurants, which stay out.
    ResultItemPtr parent = Category({0x800 | mapgen::kTypeFuel, 0x800 | mapgen::kTypeParking});
    six::RefCntPtr<IResultList> list(new CategoryPoiResultList(parent, L"", 4));
    std::vector<ResultItemPtr> results = Run(list);
    std::multiset<std::wstring> names;
    for (size_t i = 0; i < results.size(); ++i) {
        names.insert(NameOf(results[i]));
        EXPECT_EQ(results[i]->GetType(), kResultPoi);
        EXPECT_TRUE(FindResultItemOfType(results[i], kResultPoiCategory));
        if (i > 0) {
            // Neighbours may be equal but not falling, and the comparison is the one for names,
            // not the plain order of the characters.
            EXPECT_LE(CompareNames(NameOf(results[i - 1]).c_str(), NameOf(results[i]).c_str()), 0);
        }
    }
    ASSERT_FALSE(names.empty());
    const std::multiset<std::wstring> wanted = TownPois({mapgen::kTypeFuel, mapgen::kTypeParking});
    // A restaurant that slipped in from the middle of the range would have a count of 0 here.
    for (const std::wstring& name : names)
        EXPECT_EQ(wanted.count(name), 1u) << "not of the category: " << std::string(name.begin(), name.end());

    // A typed text: the names that begin with it come before those that only contain it.
    const std::wstring word = NameOf(results[0]).substr(0, 3);
    six::RefCntPtr<IResultList> typed = list->CreateRefined(word.c_str(), -1);
    std::vector<ResultItemPtr> found = Run(typed);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(NameOf(found[0]).compare(0, 3, word), 0);
}

TEST_F(CategoryPoiListTest, RangeWithoutTheOvermapFlagGivesNothing)
{
    // The same fuel type as before but without 0x800; since the town does have such POIs, the
    // emptiness comes from the missing flag.
    six::RefCntPtr<IResultList> list(new CategoryPoiResultList(Category({mapgen::kTypeFuel}), L"", 4));
    EXPECT_TRUE(Run(list).empty());
}

TEST_F(CategoryPoiListTest, StoppedCollectionEndsEmpty)
{
    // The plain pointer keeps the concrete type at hand for the cancel check, while the counted
    // pointer on the next line owns the list.
    auto* list = new CategoryPoiResultList(Category({0x800 | mapgen::kTypeFuel, 0x800 | mapgen::kTypeParking}), L"", 4);
    six::RefCntPtr<IResultList> held(list);
    // GetFirst is called directly and not through the search, so the test has to supply the
    // context itself.
    list->SetContext(context_);
    // The check asks for a stop from the very first call. The same category gives results when it
    // is not stopped, so an empty first item here is the effect of the stop.
    list->SetCancelCheck([] { return true; });
    ResultItemPtr first;
    list->GetFirst(first);
    EXPECT_FALSE(first);
}

TEST(ResultListFamily, PostalCodeSpellings)
{
    const auto spellings = [](const std::wstring& typed) {
        std::vector<std::wstring> out;
        std::wstring text;
        int32_t state = 0;
        // The state carries the position from one call to the next and has to start at 0 for each
        // typed text; the loop ends when there is no further spelling.
        while (NextPostalCodeVariant(text, typed, state))
            out.push_back(text);
        return out;
    };
    using List = std::vector<std::wstring>;
    // First the text as typed, then one blank at a time behind the second character up to the one
    // before the last. Seven characters give five such places and six spellings.
    EXPECT_EQ(spellings(L"SW1A1AA"),
              (List{L"SW1A1AA", L"SW 1A1AA", L"SW1 A1AA", L"SW1A 1AA", L"SW1A1 AA", L"SW1A1A A"}));
    // A text that already holds a blank is only tried with the blank taken out. "12" has no place
    // for one, as at least two characters must stand before it and one after it.
    EXPECT_EQ(spellings(L"1234 AB"), (List{L"1234 AB", L"1234AB"}));
    EXPECT_EQ(spellings(L"12"), (List{L"12"}));
    EXPECT_EQ(spellings(L"1234"), (List{L"1234", L"12 34", L"123 4"}));
}

TEST_F(ResultListTownTest, PostalCodeOfTheCountryWithItsChain)
{
    const std::wstring code = Wide(town_.cities[1].postalCode);
    six::RefCntPtr<IResultList> list;
    CreateResultListA(list, Country(), code.c_str());
    std::vector<ResultItemPtr> results = Run(list);
    ASSERT_FALSE(results.empty());
    for (const ResultItemPtr& item : results) {
        EXPECT_EQ(item->GetType(), kResultPlace);
        // The text may go on after the code, so only its beginning is compared.
        EXPECT_EQ(std::wstring(item->GetText()).compare(0, code.size(), code), 0);
        EXPECT_EQ(TypesOf(item).back(), kResultCountry);
    }
    // Without a country in the parent the list cannot search.
    CreateResultListA(list, ResultItemPtr(), code.c_str());
    // A count of -1 says that the list cannot search at all, which a count of 0 for a search
    // without results would not say.
    EXPECT_EQ(search_.CountResults(Wrap(list), 0), -1);
}

TEST(AddressTextTrimming, DelimitersAndLineBreaks)
{
    // The pair \r\n becomes a single blank, so the end of this text has two blanks: its own and
    // the one from the line break. The tab is no line break and stays until the trimming.
    std::wstring text = L" \tMain St\r\nEast \r\n";
    EXPECT_TRUE(ReplaceLineBreaks(text));
    EXPECT_EQ(text, L" \tMain St East  ");
    EXPECT_TRUE(TrimText(text));
    EXPECT_EQ(text, L"Main St East");
    text = L" \r\n";
    TrimText(text);
    EXPECT_EQ(text, L"");
    // One character off per pass; a delimiter left at the end goes at once.
    text = L"Ulm-Nord 12";
    // The first pass takes the 2. The second takes the 1, which leaves a blank at the end that
    // goes in the same pass. In "Ulm-N" the hyphen goes together with the N.
    ShortenText(text);
    EXPECT_EQ(text, L"Ulm-Nord 1");
    ShortenText(text);
    EXPECT_EQ(text, L"Ulm-Nord");
    text = L"Ulm-N";
    ShortenText(text);
    EXPECT_EQ(text, L"Ulm");
}

TEST_F(ResultListTownTest, DestinationFromAddressTexts)
{
    const std::wstring cityName = Wide(town_.cities[0].name);
    // Trailing garbage on the city: shortened until a city is found.
    AddressRecord address;
    // By the steps of ShortenText the ending shrinks from "-Nord 12" over "-Nord 1", "-Nord",
    // "-Nor", "-No" and "-N" to nothing, so six passes lead to the bare city name.
    address.city = cityName + L"-Nord 12";
    six::RefCntPtr<IResultList> list;
    CreateAddressTextResultList(list, address);
    std::vector<ResultItemPtr> cities = Run(list);
    ASSERT_EQ(cities.size(), 1u);
    EXPECT_EQ(NameOf(cities[0]), cityName);

    // The street of the city, found over its representative road, with the house number's
    // address point on top.
    address.city = cityName;
    address.street = Wide(town_.streets[0].name);
    address.houseNumber = L"1b";
    CreateAddressTextResultList(list, address);
    std::vector<ResultItemPtr> found = Run(list);
    ASSERT_EQ(found.size(), 1u);
    // The chain ends at the city: one built from address texts has no state or country below,
    // unlike a city picked from the list over a country.
    EXPECT_EQ(TypesOf(found[0]),
              (std::vector<int32_t>{kResultAddressPoint, kResultHouseNumber, kResultObject, kResultCity}));
    ASSERT_TRUE(FindResultItemOfType(found[0], kResultHouseNumber));
    // The address asks for "1b", and the level found carries the name "1".
    EXPECT_EQ(NameOf(FindResultItemOfType(found[0], kResultHouseNumber)), L"1");
    ASSERT_TRUE(FindResultItemOfType(found[0], kResultObject));
    EXPECT_EQ(NameOf(FindResultItemOfType(found[0], kResultObject)), address.street);
    ASSERT_TRUE(FindResultItemOfType(found[0], kResultCity));
    EXPECT_EQ(NameOf(FindResultItemOfType(found[0], kResultCity)), cityName);
}

TEST_F(ResultListTownTest, AddressTextsTooShortOrOnlyAPosition)
{
    AddressRecord address;
    // Two letters are too few for a city, and the list reports that before a search is tried.
    address.city = L"Ul";
    six::RefCntPtr<IResultList> list;
    CreateAddressTextResultList(list, address);
    EXPECT_FALSE(list->IsSearchable());

    // With the city gone and the street and house number never set, the position is all that is
    // left of the address.
    address.city.clear();
    const IntPoint at = town_.roads[0].points[0];
    // The town's points are in millionths of a degree, the address in degrees: 9990000 becomes
    // 9.99.
    address.longitude = static_cast<float>(at.x) / 1e6f;
    address.latitude = static_cast<float>(at.y) / 1e6f;
    CreateAddressTextResultList(list, address);
    list->SetContext(context_);
    ResultItemPtr first, next;
    list->GetFirst(first);
    ASSERT_TRUE(first);
    EXPECT_EQ(FindResultItemOfType(first, kResultPosition)->GetType(), kResultPosition);
    // A position gives exactly one result, so the second step has to leave the item empty.
    list->GetNext(next);
    EXPECT_FALSE(next);
}

TEST_F(ResultListTownTest, CrossingsOfAStreetLeaveTheStreetChainAlone)
{
    ResultItemPtr country = Country();
    six::RefCntPtr<IResultList> cities;
    CreateResultListB(cities, country, Wide(town_.cities[0].name).c_str(), 4, false);
    std::vector<ResultItemPtr> found = Run(cities);
    ASSERT_FALSE(found.empty());
    const ResultItemPtr city = found[0];
    // A named road of the city with at least two crossings.
    for (size_t road = 0; road < town_.roads.size(); ++road) {
        // Only roads of city 0 fit, since the chain built below puts the street over that city.
        if (town_.roads[road].street < 0 || town_.roads[road].city != 0)
            continue;
        StreetElementPtr element =
            raw_->engine->GetStreetOfObject(static_cast<uint32_t>(files_.roadIds[road]),
                                            Wide(town_.streets[size_t(town_.roads[road].street)].name), -1, -1);
        if (!element)
            continue;
        six::RefCntPtr<ResultItemKind8> street(new ResultItemKind8);
        street->SetFilter(context_);
        street->SetStreetElement(element);
        street->SetNext(city);
        const ResultItemPtr streetChain = MakeResultItemPtr(street);
        // Taken before the list runs, so that a list which links its levels into the parent's
        // chain would show at the end of the test.
        const std::vector<int32_t> before = TypesOf(streetChain);
        six::RefCntPtr<IResultList> list;
        CreateResultListE(list, streetChain, L"", 4);
        ASSERT_TRUE(dynamic_cast<ResultListE*>(list.Get()));
        std::vector<ResultItemPtr> crossings = Run(list);
        // Too few crossings is no failure, just a reason to try the next road. The first road with
        // two or more is checked in full and ends the test.
        if (crossings.size() < 2)
            continue;
        EXPECT_EQ(list->CountUpTo(1), crossings.size());
        for (const ResultItemPtr& crossing : crossings) {
            EXPECT_EQ(crossing->GetType(), kResultCrossing);
            EXPECT_EQ(NameOf(crossing->GetNext()), NameOf(streetChain));
            std::vector<int32_t> types = TypesOf(crossing);
            // The type numbers fall strictly from the top of a chain to its bottom. This also
            // rules out that a level appears twice, for example a crossing put over another
            // crossing.
            for (size_t i = 1; i < types.size(); ++i)
                EXPECT_LT(types[i], types[i - 1]) << "types keep falling";
        }
        EXPECT_EQ(TypesOf(streetChain), before) << "the parent chain is not changed";
        return;
    }
    GTEST_SKIP() << "no street with two crossings";
}

TEST_F(ResultListTownTest, PlaceFromItsPostalRecordNamesItsAreaAndFindsItsPosition)
{
    const std::wstring code = Wide(town_.cities[1].postalCode);
    six::RefCntPtr<IResultList> list;
    CreateResultListA(list, Country(), code.c_str());
    std::vector<ResultItemPtr> results = Run(list);
    ASSERT_FALSE(results.empty());
    const PostalCodeEntryPtr record = static_cast<PlaceResultItem*>(AsResultItemImpl(results[0]))->GetPostalRecord();
    ASSERT_TRUE(record);

    // A new element that gets only the record and has no chain below it, so its number, text and
    // position cannot come from the list's result.
    six::RefCntPtr<PlaceResultItem> place(new PlaceResultItem);
    place->SetFilter(context_);
    place->SetRecord(record);
    EXPECT_EQ(place->GetPlaceId(), static_cast<int32_t>(record->GetAreaId()));
    EXPECT_EQ(place->Text(), record->GetPostalCode());
    // Both start at 0, so a value other than 0 shows that the payload really filled them in.
    float longitude = 0, latitude = 0;
    place->GetPayload()->GetPoint(ResultAttributePosition, longitude, latitude);
    EXPECT_TRUE(longitude != 0.0f || latitude != 0.0f) << "the position comes from the place's map object";

    // Taking the record away must bring the element back to its empty state, with no number or
    // text left from the old record.
    place->SetRecord({});
    EXPECT_EQ(place->GetPlaceId(), -1);
    EXPECT_EQ(place->GetName(), nullptr);
    EXPECT_EQ(place->GetText(), nullptr);
}

TEST_F(ResultListTownTest, StreetAndCrossingKeysResolveWithinTheCitysSearchRecord)
{
    size_t road = 0;
    ResultItemPtr street = StateStreet(road);
    ASSERT_TRUE(street);
    six::RefCntPtr<IResultList> cities;
    CreateResultListB(cities, street, L"", 4, false);
    std::vector<ResultItemPtr> streetsInCities = Run(cities);
    ASSERT_FALSE(streetsInCities.empty());
    six::RefCntPtr<IResultList> crossingList;
    CreateResultListE(crossingList, street, L"", 4);
    const std::vector<ResultItemPtr> crossings = Run(crossingList);
    // The reader gives the expected objects and crossings directly from the address files, so the
    // elements are checked against the source and not against another list.
    six::RefCntPtr<AddressDetailReader> reader = raw_->engine->CreateAddressDetailReader();
    ASSERT_TRUE(reader);

    int resolved = 0;
    for (const ResultItemPtr& found : streetsInCities) {
        const ResultItemPtr cityChain = found->GetNext();
        auto* city = dynamic_cast<ResultItemKind6*>(AsResultItemImpl(cityChain));
        ASSERT_TRUE(city);
        // The hit tells the reader which city to look in. The elements built below can reach it
        // only through the city chain they are put over.
        six::RefCntPtr<CityHit> hit = city->GetSearchRecord();
        ASSERT_TRUE(hit) << "the city keeps the hit it was made from";
        EXPECT_TRUE(city->Values().Has(kValueCityClass));

        // The street by key only: its objects come from the address files within that city.
        six::RefCntPtr<ResultItemKind9> byKey(new ResultItemKind9);
        byKey->SetFilter(context_);
        byKey->SetName(NameOf(street).c_str());
        byKey->SetStreetKey(StreetKeyOfChain(street));
        byKey->SetNext(cityChain);
        std::vector<uint32_t> expected;
        uint8_t inCity = 0;
        ASSERT_TRUE(reader->GetStreetObjectsInArea(StreetKeyOfChain(street), *hit, expected, inCity));
        EXPECT_EQ(byKey->GetObjectIds(), expected);
        if (!expected.empty()) {
            EXPECT_TRUE(byKey->ResolveMapObjects());
        }
        const ResultItemPtr streetChain = MakeResultItemPtr(byKey);

        // A crossing by key resolves when exactly one crossing of the two lies in the city.
        for (const ResultItemPtr& crossing : crossings) {
            // The crossings were listed for the whole state, so they carry a key but do not say in
            // which city they lie.
            auto* keyed = dynamic_cast<ResultItemKind11*>(AsResultItemImpl(crossing));
            ASSERT_TRUE(keyed);
            std::vector<CrossingHitPtr> points;
            uint8_t any = 0;
            ASSERT_TRUE(reader->FindCrossingsInArea(StreetKeyOfChain(street), NameOf(street), keyed->GetCrossingKey(),
                                                    NameOf(crossing), *hit, points, any));
            six::RefCntPtr<ResultItemKind11> element(new ResultItemKind11);
            element->SetFilter(context_);
            element->SetName(NameOf(crossing).c_str());
            element->SetCrossingKey(keyed->GetCrossingKey());
            element->SetNext(streetChain);
            // Up to here the element has only its name, its key and its chain. The checks below
            // look at what it holds after its position was asked for.
            const GeoPoint at = element->GetPosition();
            SCOPED_TRACE(NameOf(crossing));
            // No point in the city and two points in the city both leave the element without a
            // record; only a single point is clear enough to be taken.
            EXPECT_EQ(static_cast<bool>(element->GetCrossingRecord()), points.size() == 1);
            if (points.size() == 1) {
                ++resolved;
                EXPECT_EQ(at.x, points[0]->GetPoint().x);
                int32_t flag = 0;
                EXPECT_TRUE(element->GetPayload()->GetNumber(kValueCrossingResolved, flag));
                EXPECT_EQ(flag, 1);
            } else {
                EXPECT_FALSE(element->Values().Has(kValueCrossingResolved)) << "tried again on the next call";
            }
        }
    }
    // Makes sure that at least one crossing took the branch with exactly one point; otherwise the
    // loops could pass without having tested it.
    EXPECT_GT(resolved, 0);
}

TEST_F(ResultListTownTest, HouseNumbersKeepTheirEntry)
{
    size_t road = 0;
    ResultItemPtr street = StateStreet(road);
    ASSERT_TRUE(street);
    six::RefCntPtr<IResultList> numbers;
    CreateResultListF(numbers, street, L"", 4);
    std::vector<ResultItemPtr> all = Run(numbers);
    ASSERT_FALSE(all.empty());
    for (const ResultItemPtr& item : all) {
        auto* number = dynamic_cast<ResultItemKind16*>(AsResultItemImpl(item));
        ASSERT_TRUE(number && number->GetHouseNumberRecord());
        EXPECT_NE(number->GetEntryId(), -1);
        EXPECT_EQ(NameOf(item), number->GetHouseNumberRecord()->GetName());
        // The collected results of a search on the worker are clones, so the entry has to survive
        // copying.
        auto copy = number->Clone();
        EXPECT_EQ(static_cast<ResultItemKind16*>(copy.Get())->GetEntryId(), number->GetEntryId());
    }
    // An element that was never filled answers with the same -1 the loop above rules out for
    // listed numbers.
    EXPECT_EQ(ResultItemKind16().GetEntryId(), -1);
}

// POIs of a place and of a country, streets of a place.

namespace {

class PlaceListTownTest : public ResultListTownTest {
protected:
    // The city's chain as the city list gives it.
    ResultItemPtr City(size_t index)
    {
        const std::wstring name = Wide(town_.cities[index].name);
        six::RefCntPtr<IResultList> cities;
        // The full name is typed, but other cities may contain it too, so the loop insists on
        // equality. The result is empty when the city is not listed.
        CreateResultListB(cities, Country(), name.c_str(), 4, false);
        for (const ResultItemPtr& item : Run(cities))
            if (NameOf(item) == name)
                return item;
        return {};
    }
    static ResultItemPtr CategoryElement(int32_t type, std::vector<int32_t> types, const wchar_t* name,
                                         const ResultItemPtr& below)
    {
        // Builds a category or a subcategory over any chain: over a city, over a country, or a
        // subcategory over its category. The types go in without the flag 0x800 that the category
        // list's tests use.
        six::RefCntPtr<ResultItemKind13> category(new ResultItemKind13(type));
        MapObjectKey key;
        key.types.insert(types.begin(), types.end());
        key.SetName(name);
        category->SetObjectKey(key);
        category->SetNext(below);
        return MakeResultItemPtr(category);
    }
    std::multiset<std::wstring> PoiNames(int32_t city, int32_t type) const
    {
        // A negative city or type switches that condition off, so PoiNames(-1, -1) gives all POIs
        // and PoiNames(c, -1) those of one city.
        std::multiset<std::wstring> out;
        for (const mapgen::Poi& poi : town_.pois)
            if ((city < 0 || poi.city == city) && (type < 0 || poi.type == type))
                out.insert(Wide(poi.name));
        return out;
    }
};

TEST_F(PlaceListTownTest, PoisOfACityUnderASubcategoryRepeatBothCategories)
{
    size_t p = 0;
    // POIs outside a city have a negative city index and are passed over, because the test needs
    // the chain of a real city.
    while (p < town_.pois.size() && town_.pois[p].city < 0)
        ++p;
    ASSERT_LT(p, town_.pois.size());
    const int32_t c = town_.pois[p].city;
    ResultItemPtr city = City(size_t(c));
    ASSERT_TRUE(city);
    ResultItemPtr category = CategoryElement(
        kResultPoiCategory, {mapgen::kTypeFuel, mapgen::kTypeRestaurant, mapgen::kTypeParking}, L"All", city);

    // Under the category: POIs of the city only (those the street index files in its area),
    // the category once.
    six::RefCntPtr<IResultList> list;
    CreateResultListG(list, category, L"", 4);
    ASSERT_TRUE(list->IsSearchable());
    const std::multiset<std::wstring> ofCity = PoiNames(c, -1);
    std::map<std::wstring, int32_t> found;
    for (const ResultItemPtr& item : Run(list)) {
        EXPECT_EQ(ofCity.count(NameOf(item)), 1u) << "a POI of the city";
        EXPECT_EQ(TypesOf(item)[1], kResultPoiCategory);
        // Remembers the type for each name. The second half of the test derives its expectation
        // from this map, so both runs have to agree with each other.
        found[NameOf(item)] = dynamic_cast<ResultItemKind15*>(AsResultItemImpl(item))->GetPoiType();
    }
    ASSERT_FALSE(found.empty());

    // Under a subcategory of one found POI's type: both categories, subcategory on top, as
    // copies over the city chain.
    const int32_t type = found.begin()->second;
    ResultItemPtr sub = CategoryElement(kResultPoiSubcategory, {type}, L"One", category);
    CreateResultListG(list, sub, L"", 4);
    std::set<std::wstring> names;
    for (const ResultItemPtr& item : Run(list)) {
        names.insert(NameOf(item));
        const std::vector<int32_t> types = TypesOf(item);
        ASSERT_GE(types.size(), 4u);
        EXPECT_EQ(std::vector<int32_t>(types.begin(), types.begin() + 4),
                  (std::vector<int32_t>{kResultPoi, kResultPoiSubcategory, kResultPoiCategory, kResultCity}));
        EXPECT_NE(item->GetNext().Get(), sub.Get()) << "the categories are copies";
    }
    // The first run's names of this type, no more and no fewer, have to come back under the
    // subcategory.
    std::set<std::wstring> wanted;
    for (const auto& [name, poiType] : found)
        if (poiType == type)
            wanted.insert(name);
    EXPECT_EQ(names, wanted);
}

TEST_F(PlaceListTownTest, PoiListsCanSearch)
{
    ResultItemPtr city = City(0);
    ASSERT_TRUE(city);
    // A city element that was never given a number. It counts as a city when the list is asked
    // whether it can search, but the search itself has nothing to look for.
    six::RefCntPtr<ResultItemKind6> bare(new ResultItemKind6);
    // A list for the POIs of a place needs a city somewhere in the chain; whether that city has a
    // number does not matter yet.
    const struct {
        const char* what;
        ResultItemPtr parent;
        bool g;
    } cases[] = {
        {"no parent", {}, false},
        {"a country only", Country(), false},
        {"a city", city, true},
        {"a city without number", MakeResultItemPtr(bare), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        six::RefCntPtr<IResultList> g;
        CreateResultListG(g, c.parent, L"", 4);
        EXPECT_EQ(g->IsSearchable(), c.g);
    }
    // A city without number finds nothing (the postal code is not consulted).
    six::RefCntPtr<IResultList> g;
    CreateResultListG(g, MakeResultItemPtr(bare), L"", 4);
    EXPECT_TRUE(Run(g).empty());
    // L: the map's global POIs, or no database info.
    six::RefCntPtr<IResultList> l;
    CreateResultListL(l, {}, L"", 4);
    EXPECT_TRUE(l->IsSearchable());
    six::IntfPtr<AddressDatabaseInfo> info;
    search_.GetDatabaseInfo(info);
    ASSERT_TRUE(info);
    // Until it has database info the list takes itself as able to search; from here on its answer
    // follows the info.
    dynamic_cast<AddressStepSettings*>(l.Get())->SetDatabaseInfo(info);
    EXPECT_EQ(l->IsSearchable(), info->HasGlobalPois());
    EXPECT_TRUE(info->HasGlobalPois());
}

TEST_F(PlaceListTownTest, PoisOfTheCountryNameTheirCountry)
{
    ResultItemPtr country = Country();
    ASSERT_TRUE(country);
    const std::multiset<std::wstring> all = PoiNames(-1, -1);
    // Under the country with a category: the country element shared, the category repeated.
    ResultItemPtr category = CategoryElement(
        kResultPoiCategory, {mapgen::kTypeFuel, mapgen::kTypeRestaurant, mapgen::kTypeParking}, L"All", country);
    six::RefCntPtr<IResultList> list;
    CreateResultListL(list, category, L"", 4);
    std::multiset<std::wstring> names;
    for (const ResultItemPtr& item : Run(list)) {
        names.insert(NameOf(item));
        const std::vector<int32_t> types = TypesOf(item);
        EXPECT_EQ(types[0], kResultPoi);
        EXPECT_EQ(types[1], kResultPoiCategory);
        EXPECT_EQ(types.back(), kResultCountry);
        // The pointers are compared, not the contents: all results share the one country element,
        // whereas the categories above it are repeated.
        EXPECT_EQ(FindResultItemOfType(item, kResultCountry).Get(), country.Get());
    }
    // Comparing with the number of occurrences also shows a POI that is missing or listed twice.
    EXPECT_EQ(names, all);

    // A typed name finds its POI only.
    const std::wstring one = Wide(town_.pois[0].name);
    // Kind 1 accepts names that begin with the text, so the checks below allow longer names but
    // ask for exactly one with this name.
    CreateResultListL(list, country, one.c_str(), 1);
    names.clear();
    for (const ResultItemPtr& item : Run(list))
        names.insert(NameOf(item));
    EXPECT_EQ(names.count(one), 1u);
    for (const std::wstring& name : names)
        EXPECT_EQ(name.compare(0, one.size(), one), 0);
}

TEST_F(PlaceListTownTest, AChosenCrossingStreetListsTheCrossingPointsInTheCity)
{
    size_t road = 0;
    ResultItemPtr street = StateStreet(road);
    ASSERT_TRUE(street);
    six::RefCntPtr<IResultList> cities;
    CreateResultListB(cities, street, L"", 4, false);
    six::RefCntPtr<IResultList> crossingList;
    CreateResultListE(crossingList, street, L"", 4);
    const std::vector<ResultItemPtr> crossings = Run(crossingList);
    six::RefCntPtr<AddressDetailReader> reader = raw_->engine->CreateAddressDetailReader();
    ASSERT_TRUE(reader);
    int checked = 0;
    for (const ResultItemPtr& found : Run(cities)) {
        const ResultItemPtr cityChain = found->GetNext();
        auto* city = dynamic_cast<ResultItemKind6*>(AsResultItemImpl(cityChain));
        ASSERT_TRUE(city && city->GetSearchRecord());
        // Rebuilds the street over this particular city from its key, so that the crossing chosen
        // below belongs to one city and not to the whole state.
        six::RefCntPtr<ResultItemKind9> byKey(new ResultItemKind9);
        byKey->SetFilter(context_);
        byKey->SetName(NameOf(street).c_str());
        byKey->SetStreetKey(StreetKeyOfChain(street));
        byKey->SetNext(cityChain);
        const ResultItemPtr streetChain = MakeResultItemPtr(byKey);
        for (const ResultItemPtr& crossing : crossings) {
            auto* keyed = dynamic_cast<ResultItemKind11*>(AsResultItemImpl(crossing));
            ASSERT_TRUE(keyed);
            std::vector<CrossingHitPtr> points;
            uint8_t any = 0;
            ASSERT_TRUE(reader->FindCrossingsInArea(StreetKeyOfChain(street), NameOf(street), keyed->GetCrossingKey(),
                                                    NameOf(crossing), *city->GetSearchRecord(), points, any));
            // The two streets do not meet in this city, so there is nothing to list and the pair
            // is passed over.
            if (points.empty())
                continue;
            six::RefCntPtr<ResultItemKind11> chosen(new ResultItemKind11);
            chosen->SetFilter(context_);
            chosen->SetName(NameOf(crossing).c_str());
            chosen->SetCrossingKey(keyed->GetCrossingKey());
            chosen->SetNext(streetChain);
            six::RefCntPtr<IResultList> list;
            // The parent now has a crossing on top, not a street. The same function then gives the
            // single points where the two streets meet.
            CreateResultListE(list, MakeResultItemPtr(chosen), L"", 4);
            const std::vector<ResultItemPtr> listed = Run(list);
            SCOPED_TRACE(NameOf(crossing));
            ASSERT_EQ(listed.size(), points.size());
            for (size_t i = 0; i < listed.size(); ++i) {
                auto* point = dynamic_cast<ResultItemKind11*>(AsResultItemImpl(listed[i]));
                ASSERT_TRUE(point && point->GetCrossingRecord());
                // Compared index by index, so the list also has to keep the order in which the
                // reader gives the points.
                EXPECT_EQ(point->GetCrossingRecord()->GetPoint().x, points[i]->GetPoint().x);
                EXPECT_EQ(point->GetCrossingRecord()->GetPoint().y, points[i]->GetPoint().y);
                EXPECT_TRUE(FindResultItemOfType(listed[i], kResultCity)) << "the crossing lies in the city";
            }
            ++checked;
        }
    }
    // At least one pair of streets must have met in one of the cities, or the loops above would
    // have proved nothing.
    EXPECT_GT(checked, 0);
}

TEST_F(PlaceListTownTest, StreetListsOfAPlaceByTheMapsGeoStreets)
{
    ResultItemPtr city = City(0);
    ResultItemPtr country = Country();
    ASSERT_TRUE(city && country);
    six::IntfPtr<AddressDatabaseInfo> info;
    search_.GetDatabaseInfo(info);
    ASSERT_TRUE(info && info->HasGeoStreets());
    six::RefCntPtr<IResultList> j, k;
    CreateResultListJ(j, city, L"", 4, false);
    CreateResultListK(k, city, L"", 4, false);
    EXPECT_TRUE(j->IsSearchable() && k->IsSearchable()) << "no database info: both";
    // The two lists divide the maps between them: with the info set, exactly one of them can
    // search, depending on whether the map has geo streets.
    dynamic_cast<AddressStepSettings*>(j.Get())->SetDatabaseInfo(info);
    dynamic_cast<AddressStepSettings*>(k.Get())->SetDatabaseInfo(info);
    EXPECT_FALSE(j->IsSearchable()) << "J is for maps without geo streets";
    EXPECT_TRUE(k->IsSearchable());
    CreateResultListK(k, {}, L"", 4, false);
    EXPECT_FALSE(k->IsSearchable()) << "no parent";

    // Without a city or postal code area: the streets of the state.
    CreateResultListK(k, country, L"", 4, false);
    EXPECT_TRUE(dynamic_cast<StateStreetResultList*>(k.Get()));
    CreateResultListK(k, city, L"", 4, true);
    EXPECT_TRUE(dynamic_cast<ResultListK*>(k.Get()));
}

class NoGeoStreetsTownTest : public PlaceListTownTest {
protected:
    mapgen::MapFileOptions TownOptions() override
    {
        // Starts from the options with street representatives and turns off only the geo streets,
        // so that J and not K is the list in charge.
        mapgen::MapFileOptions options = mapgen::WithStreetRepresentatives();
        options.geoStreets = false;
        return options;
    }
};

class TownPoiTypes : public IPoiTypeSource {
public:
    void GetAllTypes(std::set<uint32_t>& out) override
    {
        // With these types known, the list of a city's objects can give its POIs as POIs and its
        // roads as plain objects.
        out.insert({mapgen::kTypeFuel, mapgen::kTypeRestaurant, mapgen::kTypeParking});
    }
};

TEST_F(NoGeoStreetsTownTest, ObjectsOfACityWithItsPoisAsPois)
{
    ServiceSlot<IPoiTypeSource>::InstallObject(std::make_shared<TownPoiTypes>());
    // The slot outlives the test, so the entry is removed by a destructor. That also works when
    // one of the ASSERT lines leaves the test early.
    struct Clear {
        ~Clear() { ServiceSlot<IPoiTypeSource>::Clear(); }
    } clear;
    six::IntfPtr<AddressDatabaseInfo> info;
    search_.GetDatabaseInfo(info);
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->HasGeoStreets());
    size_t p = 0;
    while (p < town_.pois.size() && town_.pois[p].city < 0)
        ++p;
    ASSERT_LT(p, town_.pois.size());
    const int32_t c = town_.pois[p].city;
    ResultItemPtr city = City(size_t(c));
    ASSERT_TRUE(city);
    six::RefCntPtr<IResultList> k;
    CreateResultListK(k, city, L"", 4, false);
    dynamic_cast<AddressStepSettings*>(k.Get())->SetDatabaseInfo(info);
    EXPECT_FALSE(k->IsSearchable());

    six::RefCntPtr<IResultList> j;
    CreateResultListJ(j, city, L"", 4, false);
    dynamic_cast<AddressStepSettings*>(j.Get())->SetDatabaseInfo(info);
    ASSERT_TRUE(j->IsSearchable());
    std::multiset<std::wstring> pois;
    size_t objects = 0;
    for (const ResultItemPtr& item : Run(j)) {
        // The city element itself lies below each result and not a copy, which is why the pointers
        // are compared.
        EXPECT_EQ(item->GetNext().Get(), city.Get()) << "the city below";
        if (item->GetType() == kResultPoi)
            pois.insert(NameOf(item));
        else if (item->GetType() == kResultObject)
            ++objects;
        else
            ADD_FAILURE() << "type " << item->GetType();
    }
    EXPECT_FALSE(pois.empty());
    for (const std::wstring& name : pois)
        EXPECT_EQ(PoiNames(c, -1).count(name), 1u) << "a POI of the city";
    EXPECT_GT(objects, 0u) << "the city's named roads";

    // The range flag: only the general kind, over the types 1001 to 1091 (the town has none).
    CreateResultListJ(j, city, L"", 4, true);
    for (const ResultItemPtr& item : Run(j))
        EXPECT_EQ(item->GetType(), kResultObject);
}

// A stored destination keeps its town as text, which names no number in the street index: the
// town read back lists the named roads the chosen one lists (it listed none).
TEST_F(NoGeoStreetsTownTest, ATownReadBackFromItsTextListsItsStreets)
{
    ResultItemPtr city = City(0);
    ASSERT_TRUE(city);
    // Writes the whole chain as text and reads it back, as happens with a destination that is
    // stored and loaded.
    ResultItemPtr back = ParseResultChain(context_, AsResultItemImpl(city)->ChainToText(), 0);
    auto* read = dynamic_cast<ResultItemKind6*>(AsResultItemImpl(FindResultItemOfType(back, kResultCity)));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetCityNumber(), -1) << "the text form holds no number";
    // Sets no database info, so the list can search whatever the map holds. Both towns go through
    // the same steps, and the only difference is where the city came from.
    auto streets = [&](const ResultItemPtr& town) {
        six::RefCntPtr<IResultList> k;
        CreateResultListJ(k, town, L"", 4, false);
        std::multiset<std::wstring> names;
        for (const ResultItemPtr& item : Run(k))
            names.insert(NameOf(item));
        return names;
    };
    const std::multiset<std::wstring> chosen = streets(city);
    // Two empty lists would be equal too, so the chosen city must have streets before the
    // comparison below means anything.
    EXPECT_FALSE(chosen.empty());
    EXPECT_EQ(streets(back), chosen);
}

} // namespace
