/*
 * Checks the address search models and the house number lists against a small town written to map
 * files. The fixture builds the town, its dataset, street index and context, and a helper finds
 * house numbers that each lie over a street within a city. The first test compares such a list
 * with what the address detail reader gives. The others drive models that take their search and
 * selected element from ServiceSlot, so these must be installed before a model is called. Results
 * form chains: GetNext leads from house number to street to city.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "addresssearch/address_detail_reader.h"
#include "base/service_slot.h"
#include "base/services/app_functionality.h"
#include "poi/address_search_list.h"
#include "poi/address_search_models.h"
#include "poi/area_result_items.h"
#include "poi/house_number_place_list.h"
#include "poi/iterator_result_lists.h"
#include "poi/place_result_items.h"
#include "poi/result_lists.h"
#include "search_model_fakes.h"
#include "town_context.h"

namespace {

// Copies one wide character per byte, so the text comes out right only for ASCII names.
std::wstring Wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

// A missing item and an item without a name both give an empty string, so callers can compare
// without a null check of their own.
std::wstring NameOf(const ResultItemPtr& item)
{
    const wchar_t* name = item ? item->GetName() : nullptr;
    return name ? name : L"";
}

} // namespace

namespace {

// The address search the models reach, recording the lists they hand it.
class RecordingAddressSearch : public IAddressSearch {
public:
    // Keeps a counted reference in keep_, so that inner_, a plain reference, stays valid as long
    // as this object lives.
    explicit RecordingAddressSearch(const six::RefCntPtr<AddressSearchImpl>& inner) : keep_(inner), inner_(*inner) {}
    void CreateResultIterator(std::unique_ptr<AddressResultIterator>& out, const AddressSearchListPtr& list) override
    {
        inner_.CreateResultIterator(out, list);
    }
    // The list is noted before the call goes on, so a start that is refused is recorded as well.
    bool StartSearch(const AddressSearchListPtr& list, bool synchronous) override
    {
        started.push_back(ListOf(list));
        return inner_.StartSearch(list, synchronous);
    }
    bool PauseSearch() override { return inner_.PauseSearch(); }
    bool ContinueSearch() override { return inner_.ContinueSearch(); }
    bool StopSearch(bool wait) override { return inner_.StopSearch(wait); }
    int32_t CountResults(const AddressSearchListPtr& list, uint32_t limit) override
    {
        counted.push_back(ListOf(list));
        return inner_.CountResults(list, limit);
    }
    void GetDatabaseInfo(six::IntfPtr<AddressDatabaseInfo>& out) override { inner_.GetDatabaseInfo(out); }
    void SetNextCharacterEvent(const NextCharacterOptions& options) override { inner_.SetNextCharacterEvent(options); }
    void* GetBaseObject() override { return inner_.GetBaseObject(); }

    // Raw pointers without a counted reference: they serve to compare the identity of lists, not
    // to reach a list later.
    std::vector<IResultList*> started;
    std::vector<IResultList*> counted;

private:
    // Unwraps the result list packed into the search list. A search list of another type is
    // recorded as null, so a call still leaves one entry.
    static IResultList* ListOf(const AddressSearchListPtr& list)
    {
        auto* wrapped = dynamic_cast<AddressSearchResultList*>(list.Get());
        return wrapped ? wrapped->List().Get() : nullptr;
    }
    six::RefCntPtr<AddressSearchImpl> keep_;
    AddressSearchImpl& inner_;
};

// One object fills three service slots, so a test can change the selection, or read the animation
// counters, on the very object it installed.
class Installed : public ICoreAddressSearchSource, public ISearchSelection, public ISearchWaitAnimation {
public:
    six::RefCntPtr<IAddressSearch> GetAddressSearch() override { return search; }
    ResultItemPtr GetSelectedResult() override { return selected; }
    bool StartAnimation() override
    {
        ++started;
        return true;
    }
    void StopAnimation() override { ++stopped; }

    six::RefCntPtr<IAddressSearch> search;
    ResultItemPtr selected;
    // Starts and stops are counted apart, so a test can tell an animation that was started but not
    // stopped.
    int started = 0;
    int stopped = 0;
};

} // namespace

// The town with its street names stored as base names: a street's objects within a city are
// found by its name, as on a map made for the address search.
class HouseNumberTownTest : public TownTest {
protected:
    // Calls MapFileTest::SetUp directly and makes town, cache and context here, because this town
    // needs its own file options. The order matters: the files must be written before the dataset
    // and the index open them, and the search needs its context before a list is run.
    void SetUp() override
    {
        MapFileTest::SetUp();
        town_ = mapgen::MakeTown(4, 400);
        mapgen::MapFileOptions options = mapgen::WithStreetRepresentatives();
        options.streetBaseNames = true;
        std::string error;
        ASSERT_TRUE(mapgen::WriteTownFolder(town_, options, Host(L"\\Maps\\Town"), files_, &error)) << error;
        cache_ = MapFileCache::Create(1024);
        raw_ = six::RefCntPtr<TownContext>(new TownContext);
        raw_->dataset = MapDataset::Create(cache_);
        ASSERT_TRUE(raw_->dataset->Open(L"\\Maps\\Town\\Town.lvl", 0));
        raw_->engine = StreetIndexEngine::CreateStreetIndex(raw_->dataset.Get());
        ASSERT_TRUE(raw_->engine->Open(L"\\Maps\\Town\\Town.lvl"));
        // Tests reach the engine and the dataset through raw_, while elements and lists are given
        // the context as context_.
        context_ = six::IntfPtr<IComponentContext>(raw_);
        raw_->app = std::make_shared<FakeApp>();
        search_.SetContext(context_);
    }
    // The search is stopped first, waiting for it, so that none is still running when the services
    // and the map go. The slots are static and would otherwise carry this test's objects into the
    // next one.
    void TearDown() override
    {
        search_.StopSearch(true);
        ServiceSlot<ICoreAddressSearchSource>::Clear();
        ServiceSlot<ISearchSelection>::Clear();
        ServiceSlot<ISearchWaitAnimation>::Clear();
        ServiceSlot<ISearchCommandQueue>::Clear();
        TownTest::TearDown();
    }
    // Walks the list through the search's iterator and collects the items in order. No iterator
    // gives an empty result, the same as a list without hits.
    std::vector<ResultItemPtr> Run(const six::RefCntPtr<IResultList>& list)
    {
        std::vector<ResultItemPtr> out;
        std::unique_ptr<AddressResultIterator> it;
        search_.CreateResultIterator(it, AddressSearchListPtr(new AddressSearchResultList(list)));
        for (; it && it->IsValid(); it->Next()) {
            ResultItemPtr item;
            it->Current(item);
            out.push_back(item);
        }
        return out;
    }
    // The house numbers of a street of the state (with their entries), each over the street
    // within the first city it runs through that has places of the number.
    std::vector<ResultItemPtr> HouseNumbersOfAStreetInACity(ResultItemPtr& streetOfState)
    {
        // Works down by stages: country, state, street by name, then that street's cities and
        // numbers. It ends at the first street with the exact name and returns what it found
        // there, even if that is nothing, so callers must check for an empty result.
        six::RefCntPtr<IResultList> countries;
        CreateResultListC(countries, L"", 4, -1);
        const std::vector<ResultItemPtr> country = Run(countries);
        // The first country is used below, so an empty list has to end here.
        if (country.empty())
            return {};
        // The state is put together by hand from the record of the town's region and laid over the
        // first country.
        six::RefCntPtr<FederalStateResultItem> state(new FederalStateResultItem);
        state->SetFilter(context_);
        state->SetRecord(raw_->engine->GetState(town_.RegionNumber(), 0));
        state->SetNext(country[0]);
        // Only a road with a street and with house numbers on its left side is of use; a first
        // number of 0 is skipped.
        for (const mapgen::Road& road : town_.roads) {
            if (road.street < 0 || road.left.first == 0)
                continue;
            const std::wstring name = Wide(town_.streets[size_t(road.street)].name);
            six::RefCntPtr<IResultList> streets(new StateStreetResultList(MakeResultItemPtr(state), name.c_str(), 1));
            for (const ResultItemPtr& street : Run(streets)) {
                // Only an exact match counts, whatever else the list returns for this name.
                if (NameOf(street) != name)
                    continue;
                // Set before the numbers are looked up, so the caller has the street over its
                // state even when no number is found.
                streetOfState = street;
                six::RefCntPtr<IResultList> cities;
                // Both lists start from the same street: the cities give the chains to try, the
                // numbers give the entries to place in them.
                CreateResultListB(cities, street, L"", 4, false);
                six::RefCntPtr<IResultList> numbers;
                CreateResultListF(numbers, street, L"", 4);
                const std::vector<ResultItemPtr> inCities = Run(cities);
                std::vector<ResultItemPtr> found;
                for (const ResultItemPtr& number : Run(numbers)) {
                    // Cities are tried in list order and the first with a place ends the loop, so
                    // a number enters the result at most once.
                    for (const ResultItemPtr& inCity : inCities) {
                        // The street by its key within the city, as the street lists of a city
                        // give it.
                        six::RefCntPtr<ResultItemKind9> byKey(new ResultItemKind9);
                        byKey->SetFilter(context_);
                        byKey->SetName(name.c_str());
                        byKey->SetStreetKey(StreetKeyOfChain(street));
                        // inCity is the street within a city, so its next element is the city,
                        // which now lies under the street found by key.
                        byKey->SetNext(inCity->GetNext());
                        // The clone takes the new next element. The number from the list keeps its
                        // own chain and can be tried again with the next city.
                        six::RefCntPtr<ResultItemImpl> copy = AsResultItemImpl(number)->Clone();
                        copy->SetNext(MakeResultItemPtr(byKey));
                        ResultItemPtr candidate = MakeResultItemPtr(copy);
                        six::RefCntPtr<IResultList> places;
                        CreateHouseNumberResultList(places, candidate);
                        places->SetContext(context_);
                        if (places->CountUpTo(1) > 0) {
                            found.push_back(candidate);
                            break;
                        }
                    }
                    // A few numbers tell; every one costs a lookup per city.
                    if (found.size() >= kWanted)
                        break;
                }
                return found;
            }
        }
        return {};
    }

    // An upper limit only: a street with fewer placed numbers gives a shorter result.
    static constexpr size_t kWanted = 6;
    // Must stay declared before search_, because members are initialised in order and search_
    // refers to the object made here.
    six::RefCntPtr<AddressSearchImpl> searchPtr_{new AddressSearchImpl};
    AddressSearchImpl& search_ = *searchPtr_;
};

// The address detail reader is the second source: what the list finds must agree with the
// positions read directly for the same street key, city record and entry id.
TEST_F(HouseNumberTownTest, AHouseNumberGivesItsAddressPointsInItsPlaces)
{
    ResultItemPtr streetOfState;
    const std::vector<ResultItemPtr> numbers = HouseNumbersOfAStreetInACity(streetOfState);
    ASSERT_FALSE(numbers.empty());
    six::RefCntPtr<AddressDetailReader> reader = raw_->engine->CreateAddressDetailReader();
    int withPlaces = 0;
    for (const ResultItemPtr& number : numbers) {
        SCOPED_TRACE(NameOf(number));
        six::RefCntPtr<IResultList> list;
        CreateHouseNumberResultList(list, number);
        ASSERT_TRUE(list && list->IsSearchable());
        const std::vector<ResultItemPtr> points = Run(list);

        // The places the address files give for the entry within the city.
        auto* entry = dynamic_cast<ResultItemKind16*>(AsResultItemImpl(number));
        auto* street = dynamic_cast<ResultItemKind9*>(AsResultItemImpl(FindResultItemOfType(number, kResultStreet)));
        auto* city = dynamic_cast<ResultItemKind6*>(AsResultItemImpl(FindResultItemOfType(number, kResultCity)));
        ASSERT_TRUE(entry && street && city && city->GetSearchRecord());
        std::vector<MapPlaceResultPtr> places;
        uint8_t found = 0;
        ASSERT_TRUE(reader->FindHouseNumberPositions(street->GetStreetKey(), street->Name(), *city->GetSearchRecord(),
                                                     static_cast<uint32_t>(entry->GetEntryId()), places, found));
        // The list may hold fewer points than the reader has places, but it must not lose all of
        // them: empty on one side means empty on the other.
        EXPECT_LE(points.size(), places.size());
        EXPECT_EQ(points.empty(), places.empty());
        EXPECT_EQ(list->CountUpTo(1), points.size()) << "the limit is not used";
        for (const ResultItemPtr& point : points) {
            ASSERT_EQ(point->GetType(), kResultAddressPoint);
            EXPECT_EQ(NameOf(point), NameOf(number));
            auto* address = dynamic_cast<ResultItemKind17*>(AsResultItemImpl(point));
            ASSERT_TRUE(address);
            EXPECT_TRUE(address->GetAddressPoint());
            const GeoPoint at = address->GetPosition();
            // Both coordinates at zero stand for no position; a single zero is a real place.
            EXPECT_TRUE(at.x != 0 || at.y != 0);
            // With several places, other elements may stand between the point and the house
            // number, so then only its presence in the chain is checked.
            if (points.size() == 1)
                EXPECT_EQ(point->GetNext().Get(), number.Get()) << "one place: directly over the house number";
            else
                EXPECT_TRUE(FindResultItemOfType(point, kResultHouseNumber));
        }
        // Adds 1 for a number that has points. The comparisons above would also hold if both sides
        // were empty for every number; the check after the loop rules that out.
        withPlaces += !points.empty();

        // A clone of the searched list hands out the same places without searching.
        six::RefCntPtr<IResultList> copy = list->Clone();
        EXPECT_EQ(Run(copy).size(), points.size());
    }
    EXPECT_GT(withPlaces, 0);

    // The street within its city, as the cities of a street give it, lists the number too.
    six::RefCntPtr<IResultList> inCity;
    // The element under the first number is the street the helper set over its city, not the
    // street of the state.
    CreateResultListF(inCity, numbers.front()->GetNext(), L"", 4);
    bool listed = false;
    for (const ResultItemPtr& number : Run(inCity))
        listed = listed || NameOf(number) == NameOf(numbers.front());
    EXPECT_TRUE(listed);

    // The same number over the street by its map objects (no entry): found by its number.
    const ResultItemPtr& number = numbers.front();
    six::RefCntPtr<ResultItemKind16> typed(new ResultItemKind16);
    typed->SetFilter(context_);
    typed->SetName(NameOf(number).c_str());
    typed->SetNext(number->GetNext());
    six::RefCntPtr<IResultList> byNumber;
    CreateHouseNumberResultList(byNumber, MakeResultItemPtr(typed));
    six::RefCntPtr<IResultList> byEntry;
    CreateHouseNumberResultList(byEntry, number);
    // Compares how many places the two ways give, not which ones.
    EXPECT_EQ(Run(byNumber).size(), Run(byEntry).size());
}

// Counts, asks for the first result and starts with one selection, then changes it. The recorded
// pointers show when the model kept its list and when it made a new one.
TEST_F(HouseNumberTownTest, TheHouseNumberModelCountsAtMostTwoAndReusesItsList)
{
    ResultItemPtr streetOfState;
    const std::vector<ResultItemPtr> numbers = HouseNumbersOfAStreetInACity(streetOfState);
    ASSERT_FALSE(numbers.empty());
    // The test holds its own reference, so recording stays usable whatever happens to the one in
    // the slot.
    six::RefCntPtr<RecordingAddressSearch> owned(new RecordingAddressSearch(searchPtr_));
    RecordingAddressSearch& recording = *owned;
    auto installed = std::make_shared<Installed>();
    installed->search = six::RefCntPtr<IAddressSearch>(owned);
    installed->selected = numbers.front();
    ServiceSlot<ICoreAddressSearchSource>::InstallObject(installed);
    ServiceSlot<ISearchSelection>::InstallObject(installed);

    AddressSearchResultModel model(L"", 0);
    EXPECT_EQ(model.GetKind(), 5);
    const int count = model.CountResults();
    // How many places the number has depends on the town, so a range is checked: at least 1, as
    // the helper keeps only numbers with a place, and at most 2.
    EXPECT_GE(count, 1);
    EXPECT_LE(count, 2);
    ResultItemPtr first = model.GetFirstResult();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetType(), kResultAddressPoint);

    ASSERT_TRUE(model.Start());
    // Ends the first search, so that the second start does not meet one still running.
    ASSERT_TRUE(search_.StopSearch(true));
    ASSERT_TRUE(model.Start());
    // Exactly two entries also show that CountResults and GetFirstResult did not go through
    // StartSearch.
    ASSERT_EQ(recording.started.size(), 2u);
    EXPECT_EQ(recording.started[0], recording.started[1]) << "the same selection: the same list";
    // Counting before the start already used the list that is searched later.
    EXPECT_EQ(recording.counted.front(), recording.started[0]);
    search_.StopSearch(true);

    // Another selected element: a new list. Nothing selected or no house number: nothing.
    installed->selected = numbers.back()->GetNext() ? numbers.back() : numbers.front();
    // With a single number, back and front are the same element and no new list can be expected.
    if (numbers.size() > 1) {
        ASSERT_TRUE(model.Start());
        search_.StopSearch(true);
        EXPECT_NE(recording.started.back(), recording.started.front());
    }
    // A street is selected, not a house number: the start is refused, the count is -1 rather than
    // 0, and there is no first result.
    installed->selected = streetOfState;
    EXPECT_FALSE(model.Start());
    EXPECT_EQ(model.CountResults(), -1);
    EXPECT_FALSE(model.GetFirstResult());
    installed->selected = ResultItemPtr();
    EXPECT_FALSE(model.Start());
}

// The refused starts come first, so the animation counters are still 0 before the one start that
// must raise them.
TEST_F(HouseNumberTownTest, NestedModelsNeedTheirElementsAndAddEveryPlaceBehindTheAnimation)
{
    ResultItemPtr streetOfState;
    const std::vector<ResultItemPtr> numbers = HouseNumbersOfAStreetInACity(streetOfState);
    ASSERT_FALSE(numbers.empty() || !streetOfState);
    auto installed = std::make_shared<Installed>();
    // The plain search is enough here, since no list pointers are compared.
    installed->search = six::RefCntPtr<IAddressSearch>(searchPtr_);
    ServiceSlot<ICoreAddressSearchSource>::InstallObject(installed);
    ServiceSlot<ISearchSelection>::InstallObject(installed);
    ServiceSlot<ISearchWaitAnimation>::InstallObject(installed);
    auto queue = std::make_shared<RecordingCommandQueue>();
    ServiceSlot<ISearchCommandQueue>::InstallObject(queue);

    // A crossing without its street, and a street without crossing: nothing, no animation.
    ResultItemPtr crossing = CreateResultItem(kResultCrossing, 0);
    AsResultItemImpl(crossing)->SetName(L"A");
    installed->selected = crossing;
    NestedListResultModel crossings(L"A");
    EXPECT_EQ(crossings.GetKind(), 8);
    EXPECT_FALSE(crossings.Start());
    installed->selected = streetOfState;
    EXPECT_FALSE(crossings.Start());
    EXPECT_EQ(installed->started, 0);

    // The house number over the street of the state: its places in every city of the street.
    six::RefCntPtr<ResultItemKind16> number(new ResultItemKind16);
    number->SetFilter(context_);
    number->SetName(NameOf(numbers.front()).c_str());
    number->SetNext(streetOfState);
    installed->selected = MakeResultItemPtr(number);
    NestedCriteriaResultModel places;
    EXPECT_EQ(places.GetKind(), 6);
    FakeFiller filler;
    // Added before Start, since the results are expected to be complete when Start returns.
    places.AddListener(&filler);
    ASSERT_TRUE(places.Start());
    // Both counters stand at 1 as soon as Start returns: the animation ran once and was ended
    // within the same call.
    EXPECT_EQ(installed->started, 1);
    EXPECT_EQ(installed->stopped, 1);
    EXPECT_GE(places.GetResultCount(), 1);
    const std::vector<FormatterCall> calls = filler.formatter.Calls();
    ASSERT_FALSE(calls.empty());
    // A last call with handle 0 marks the end of the results.
    EXPECT_EQ(calls.back().kind, FormatterCall::kHandle);
    EXPECT_EQ(calls.back().handle, 0u) << "the results end when Start returns";
    // filler is declared after places and so destroyed before it; the model has to let go of the
    // pointer first.
    places.RemoveListener(&filler);
}
