// The search result lists' formatters on chains built in code: each entry's texts, the end and
// more-results entries, a released handle, flag 5 of the address format.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "base/service_slot.h"
#include "navmgmt/frame/distance_text.h"
#include "navmgmt/search/result_list_formatters.h"
#include "navmgmt/tests/search_models_fixture.h"

namespace {

// Sets the value on the element itself and hands the same element back, so a call can wrap
// Named(...) in the middle of a chain expression.
ResultItemPtr WithNumber(ResultItemPtr item, int32_t key, int32_t value)
{
    AsResultItemImpl(item)->Values().SetNumber(key, value);
    return item;
}

// The number matters more than the name: in the POI and street cases below, 49 puts the place
// before the address, while 33, 1 or no country at all puts the address first.
ResultItemPtr Country(const wchar_t* name, int32_t code, const ResultItemPtr& next = {})
{
    return WithNumber(Named(kResultCountry, name, next), kValueCountryNumber, code);
}

// Gives each test a kit without a core and a result table with one group. Tests register a chain
// in that group and pass only its handle to the formatter, which has to find the chain again
// through the table.
class ListFormatters : public ::testing::Test {
protected:
    ListFormatters()
    {
        // The restart comes before Instance(), so the pointer kept here is the table the
        // formatters will look their handles up in.
        GeoResultProxy::RestartForTesting();
        table = GeoResultProxy::Instance();
        table->CreateGroup(group);
    }
    ~ListFormatters() override
    {
        // The fixture lets go of its own reference first, so it does not hold the old table across
        // the restart.
        table = {};
        GeoResultProxy::RestartForTesting();
    }
    uint32_t Register(const ResultItemPtr& chain)
    {
        uint32_t handle = 0;
        // EXPECT rather than ASSERT, because an ASSERT macro cannot be used in a function that
        // returns a value. After a failure the handle stays 0 unless Register wrote to it, and the
        // formatters treat 0 as the end entry.
        EXPECT_TRUE(table->Register(group, chain, handle));
        return handle;
    }
    // Queues the chain's handle and shows it.
    bool Show(BaseComplexListFormatter& formatter, const ResultItemPtr& chain, CListEntryData& entry)
    {
        // Queued as a first entry, which is why callers see entry.first set. GetData takes the
        // oldest entry, so the chain passed in is the one shown only if the formatter's queue was
        // empty before.
        formatter.OnResultAdded(true, nullptr, Register(chain));
        return formatter.GetData(&entry);
    }

    NavTestKit kit{Options()};
    six::RefCntPtr<GeoResultProxy> table;
    uint32_t group = 0;

    // Static because it runs in the initializer of kit, before the other members exist.
    static NavTestKitOptions Options()
    {
        NavTestKitOptions options;
        options.withCore = false;
        return options;
    }
};

// One row of the table below. Formatter and chain are given as functions, so they are created
// inside the loop, when the fixture's kit and table are ready, and no row inherits another's
// queue. The two texts count only when shown is true.
struct Case {
    const char* what;
    std::function<std::unique_ptr<BaseComplexListFormatter>()> make;
    std::function<ResultItemPtr()> chain;
    bool shown;
    const char* upper;
    const char* lower;
};

// Returns the base pointer, so that Make<T> can be stored directly in Case::make whatever the
// formatter's type.
template <class T> std::unique_ptr<BaseComplexListFormatter> Make()
{
    return std::make_unique<T>();
}

TEST_F(ListFormatters, EachFormatterShowsItsElementsOrRefusesWithoutThem)
{
    const Case cases[] = {
        {"country alone", Make<CSearchListFormatter>, [] { return Country(L"Austria", 43); }, true, "Austria", ""},
        {"state over its country", Make<CSearchListFormatter>,
         [] { return Named(kResultFederalState, L"Bavaria", Country(L"Germany", 49)); }, true, "Bavaria", "Germany"},
        {"state without country", Make<CSearchListFormatter>, [] { return Named(kResultFederalState, L"Bavaria"); },
         false, "", ""},
        {"crossing in its area", Make<CCrossingListFormatter>,
         [] {
             // Area and city both carry a text, and the element nearer the crossing wins: 10117
             // with Mitte, not 10115 with Berlin. The next row drops the area and falls back to
             // the city's pair.
             return Named(kResultCrossing, L"Elm St",
                          Named(kResultArea1, L"Mitte", Named(kResultCity, L"Berlin", {}, L"10115"), L"10117"));
         },
         true, "Elm St", "10117 Mitte"},
        {"crossing in its place", Make<CCrossingListFormatter>,
         [] { return Named(kResultCrossing, L"Elm St", Named(kResultCity, L"Berlin", {}, L"10115")); }, true, "Elm St",
         "10115 Berlin"},
        {"crossing without place", Make<CCrossingListFormatter>, [] { return Named(kResultCrossing, L"Elm St"); }, true,
         "Elm St", ""},
        {"no crossing", Make<CCrossingListFormatter>, [] { return Named(kResultStreet, L"Elm St"); }, false, "", ""},
        {"house number at its point", Make<CHouseNumberListFormatter>,
         [] {
             // The lower line joins the point's own text, Main St, with the place. The point's
             // name, Rear, appears nowhere, because no address search is installed here to set
             // flag 5. The upper line keeps the blank after the number even with nothing behind
             // it.
             return Named(kResultAddressPoint, L"Rear", Named(kResultHouseNumber, L"12", Named(kResultCity, L"Berlin")),
                          L"Main St");
         },
         true, "12 ", "Main St Berlin"},
        {"house number whose point has no text", Make<CHouseNumberListFormatter>,
         [] {
             // Same chain without the point's text: the lower line stays empty, so Berlin is not
             // shown on its own.
             return Named(kResultAddressPoint, L"Rear",
                          Named(kResultHouseNumber, L"12", Named(kResultCity, L"Berlin")));
         },
         true, "12 ", ""},
        {"house number without point", Make<CHouseNumberListFormatter>,
         [] { return Named(kResultHouseNumber, L"12", Named(kResultStreet, L"Main St")); }, true, "12 ", ""},
        {"point without house number", Make<CHouseNumberListFormatter>,
         [] { return Named(kResultAddressPoint, L"Rear", Named(kResultCity, L"Berlin"), L"Main St"); }, true, "", ""},
        {"neither number nor point", Make<CHouseNumberListFormatter>, [] { return Named(kResultStreet, L"Main St"); },
         false, "", ""},
        {"category", Make<CPoiCategoryListFormatter>, [] { return Named(kResultPoiCategory, L"Fuel"); }, true, "Fuel",
         ""},
        {"no category", Make<CPoiCategoryListFormatter>, [] { return Named(kResultPoi, L"Shell"); }, false, "", ""},
        {"subcategory", Make<CPoiSubcategoryListFormatter>,
         [] { return Named(kResultPoiSubcategory, L"Diesel", Named(kResultPoiCategory, L"Fuel")); }, true, "Diesel",
         ""},
        {"no subcategory", Make<CPoiSubcategoryListFormatter>, [] { return Named(kResultPoiCategory, L"Fuel"); }, false,
         "", ""},
        {"POI in Germany: place first", Make<CListEntriesFormatter>,
         [] {
             // Country 49 gives place, then address. The rows after it vary one thing at a time:
             // with 33 or no country the order turns round, and without a place the address-first
             // form keeps its separating blank ("Rue 1 ") while the place-first form has none
             // ("Main St 1"). With neither part, the country's name fills the line.
             return Named(kResultPoi, L"Shell", Named(kResultCity, L"Berlin", Country(L"Germany", 49)), L"Main St 1");
         },
         true, "Shell", "Berlin Main St 1"},
        {"POI elsewhere: address first", Make<CListEntriesFormatter>,
         [] { return Named(kResultPoi, L"Shell", Named(kResultCity, L"Paris", Country(L"France", 33)), L"Rue 1"); },
         true, "Shell", "Rue 1 Paris"},
        {"POI without country: address first", Make<CListEntriesFormatter>,
         [] { return Named(kResultPoi, L"Shell", Named(kResultCity, L"Paris"), L"Rue 1"); }, true, "Shell",
         "Rue 1 Paris"},
        {"POI in Germany without place", Make<CListEntriesFormatter>,
         [] { return Named(kResultPoi, L"Shell", Country(L"Germany", 49), L"Main St 1"); }, true, "Shell", "Main St 1"},
        {"POI elsewhere without place", Make<CListEntriesFormatter>,
         [] { return Named(kResultPoi, L"Shell", Country(L"France", 33), L"Rue 1"); }, true, "Shell", "Rue 1 "},
        {"POI with neither place nor address", Make<CListEntriesFormatter>,
         [] { return Named(kResultPoi, L"Shell", Country(L"France", 33)); }, true, "Shell", "France"},
        {"POI address text from below", Make<CListEntriesFormatter>,
         [] {
             // Neither the POI nor its category has an address text, so the one of the area two
             // elements further on is used. The same area also serves as the place, and with no
             // country the address comes first.
             return Named(kResultPoi, L"Shell",
                          Named(kResultPoiCategory, L"Fuel", Named(kResultArea1, L"Mitte", {}, L"Main St 1")));
         },
         true, "Shell", "Main St 1 Mitte"},
        {"no POI", Make<CListEntriesFormatter>, [] { return Named(kResultPoiCategory, L"Fuel"); }, false, "", ""},
        {"street in Germany", Make<CStreetListFormatter>,
         [] {
             // The area stands in for the place although the chain also holds the city: Mitte is
             // shown, Berlin is not. The upper line is the element's name and the lower one uses
             // its text, which the next row tells apart with Oak Ave and Oak.
             return Named(kResultObject, L"Main St",
                          Named(kResultArea1, L"Mitte", Named(kResultCity, L"Berlin", Country(L"Germany", 49))),
                          L"Main St");
         },
         true, "Main St", "Mitte Main St"},
        {"street of the street-first form", Make<CStreetListFormatter>,
         [] { return Named(kResultStreet, L"Oak Ave", Named(kResultCity, L"Dover", Country(L"USA", 1)), L"Oak"); },
         true, "Oak Ave", "Oak Dover"},
        {"POI of the street's name", Make<CStreetListFormatter>,
         [] { return Named(kResultPoi, L"Main Station", Named(kResultCity, L"Berlin", Country(L"Germany", 49))); },
         true, "Main Station", "Berlin"},
        {"no street", Make<CStreetListFormatter>, [] { return Named(kResultCity, L"Berlin"); }, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<BaseComplexListFormatter> formatter = c.make();
        CListEntryData entry;
        // Leftovers from an earlier use of the record. The row "point without house number" is
        // shown with an empty upper text, so it passes only if GetData clears this one.
        entry.upperText = CTextString("stale");
        entry.icon = 7;
        EXPECT_EQ(Show(*formatter, c.chain(), entry), c.shown);
        // Holds for refused chains too: the record still tells which handle was refused.
        EXPECT_NE(entry.handle, 0u);
        EXPECT_TRUE(entry.first);
        if (c.shown) {
            EXPECT_EQ(Narrow(entry.upperText), c.upper);
            EXPECT_EQ(Narrow(entry.lowerText), c.lower);
        }
        // Checked for refused entries as well, so the 7 set above must be gone even when GetData
        // returns false.
        EXPECT_EQ(entry.icon, 0);
        // The entry was consumed, shown or not.
        EXPECT_FALSE(formatter->GetData(&entry));
    }
}

TEST_F(ListFormatters, EntriesFollowOneAnotherWithoutCarryingTexts)
{
    CSearchListFormatter formatter;
    FormatterEntryData data;
    // A marker in the caller's data. It must come back with the first entry and be 0 in the
    // second, which is queued with a null data pointer.
    data.words[3] = 77;
    formatter.OnResultAdded(true, &data, Register(Named(kResultFederalState, L"Bavaria", Country(L"Germany", 49))));
    formatter.OnResultAdded(false, nullptr, Register(Country(L"Austria", 43)));
    formatter.OnResultAdded(false, nullptr, Register(Named(kResultFederalState, L"Tyrol", Country(L"Austria", 43))));
    // Handle 0 queues the end entry, which takes its turn behind the three results.
    formatter.OnResultHandle(false, 0);

    CListEntryData entry;
    ASSERT_TRUE(formatter.GetData(&entry));
    EXPECT_EQ(entry.data.words[3], 77u);
    EXPECT_EQ(Narrow(entry.lowerText), "Germany");
    ASSERT_TRUE(formatter.GetData(&entry));
    EXPECT_FALSE(entry.first);
    EXPECT_EQ(entry.data.words[3], 0u);
    EXPECT_EQ(Narrow(entry.upperText), "Austria");
    // A country alone has no lower text, so this would still read Germany if the previous entry's
    // text were carried over.
    EXPECT_EQ(Narrow(entry.lowerText), "");
    ASSERT_TRUE(formatter.GetData(&entry));
    EXPECT_EQ(Narrow(entry.lowerText), "Austria");
    // The end entry: no texts.
    ASSERT_TRUE(formatter.GetData(&entry));
    EXPECT_EQ(entry.handle, 0u);
    EXPECT_EQ(Narrow(entry.upperText), "");
    // Nothing queued: false and the record cleared.
    entry.upperText = CTextString("stale");
    EXPECT_FALSE(formatter.GetData(&entry));
    EXPECT_EQ(Narrow(entry.upperText), "");
}

TEST_F(ListFormatters, AReleasedHandleIsConsumedAndShowsNothing)
{
    CCrossingListFormatter formatter;
    const uint32_t handle = Register(Named(kResultCrossing, L"Elm St"));
    // Released after registering and before queueing: the formatter receives a handle that was
    // valid once but no longer leads to a chain.
    table->ReleaseGroup(group);
    formatter.OnResultAdded(true, nullptr, handle);
    formatter.OnResultHandle(false, 0);
    CListEntryData entry;
    // False here does not mean that the queue is empty. The dead handle is used up and reported,
    // and the next call goes on to the end entry.
    EXPECT_FALSE(formatter.GetData(&entry));
    EXPECT_EQ(entry.handle, handle);
    ASSERT_TRUE(formatter.GetData(&entry));
    EXPECT_EQ(entry.handle, 0u);
}

TEST_F(ListFormatters, PoiEntriesShowTheDistanceAndTheMoreResultsEntry)
{
    CListEntriesFormatter formatter;
    // Key 5 holds the distance, here 1500. When it is present the lower line is the distance
    // alone; without it this chain would give "Berlin Main St 1".
    const ResultItemPtr poi = WithNumber(
        Named(kResultPoi, L"Shell", Named(kResultCity, L"Berlin", Country(L"Germany", 49)), L"Main St 1"), 5, 1500);
    CListEntryData entry;
    ASSERT_TRUE(Show(formatter, poi, entry));
    const DistanceText distance(1500);
    EXPECT_EQ(entry.lowerText, CTextString((distance.GetValueText() + distance.GetUnitText()).c_str()));
    // The literal is checked besides DistanceText's own output, since the comparison above would
    // also hold if both sides were wrong in the same way.
    EXPECT_EQ(Narrow(entry.lowerText), "1.5km");

    // This handle is queued without being registered: the formatter recognises the value itself
    // and shows two fixed texts instead of looking for a chain.
    formatter.OnResultAdded(false, nullptr, kMoreResultsHandle);
    ASSERT_TRUE(formatter.GetData(&entry));
    EXPECT_EQ(entry.handle, kMoreResultsHandle);
    EXPECT_EQ(Narrow(entry.upperText), "T602");
    EXPECT_EQ(Narrow(entry.lowerText), "T603");
}

// The address search whose map's address format sets flag 5 (byte 5 of its record).
class NamedPointsInfo : public AddressDatabaseInfo {
public:
    NamedPointsInfo() : AddressDatabaseInfo(six::IntfPtr<IComponentContext>()) {}
    // The one answer this class changes; with it in place MapNamesAddressPoints() is expected to
    // be true.
    bool HasCrossingData() override { return true; }
};
class NamedPointsSearch : public ThreadedAddressSearch {
public:
    void GetDatabaseInfo(six::IntfPtr<AddressDatabaseInfo>& out) override
    {
        out = six::IntfPtr<AddressDatabaseInfo>(six::RefCntPtr<AddressDatabaseInfo>(new NamedPointsInfo));
    }
};
// Stands in the service slot and returns the same search on each call, which in turn hands out a
// new info object per request.
class NamedPointsSource : public ISearchModelAddressSearch {
public:
    six::RefCntPtr<IAddressSearch> Get() override { return six::RefCntPtr<IAddressSearch>(search); }
    six::RefCntPtr<NamedPointsSearch> search{new NamedPointsSearch};
};

TEST_F(ListFormatters, FlagFiveNamesTheAddressPointAndItsAreaAndPlace)
{
    ServiceSlot<ISearchModelAddressSearch>::InstallObject(std::make_shared<NamedPointsSource>());
    // Clears the slot from a destructor because a failing ASSERT returns from the test at once;
    // otherwise the installed search would stay and later tests would get the flag 5 texts.
    struct Uninstall {
        ~Uninstall() { ServiceSlot<ISearchModelAddressSearch>::Clear(); }
    } uninstall;
    // Checked first, so that a flag that is not seen is reported as such and not as a row of wrong
    // texts.
    ASSERT_TRUE(navmgmt::MapNamesAddressPoints());
    // With the flag set, the upper line is number and point name ("12 Rear", or just "Rear"
    // without a number), and the lower line is area/place. The area goes first wherever it stands
    // in the chain: Old Town comes before its city, North after it. Without a point the lower line
    // stays empty, even though the chain has a place.
    struct FlagCase {
        const char* what;
        ResultItemPtr chain;
        const char* upper;
        const char* lower;
    } cases[] = {
        {"point in an area of its place",
         Named(kResultAddressPoint, L"Rear",
               Named(kResultHouseNumber, L"12", Named(kResultArea1, L"Old Town", Named(kResultCity, L"Dover"))),
               L"Main St"),
         "12 Rear", "Old Town/Dover"},
        {"area of level 4",
         Named(kResultAddressPoint, L"Rear",
               Named(kResultHouseNumber, L"12", Named(kResultCity, L"Dover", Named(kResultArea20, L"North")))),
         "12 Rear", "North/Dover"},
        {"point without area",
         Named(kResultAddressPoint, L"Rear", Named(kResultHouseNumber, L"12", Named(kResultCity, L"Dover"))), "12 Rear",
         "Dover"},
        {"point without number", Named(kResultAddressPoint, L"Rear", Named(kResultCity, L"Dover")), "Rear", "Dover"},
        {"number without point", Named(kResultHouseNumber, L"12", Named(kResultCity, L"Dover")), "12 ", ""},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.what);
        CHouseNumberListFormatter formatter;
        CListEntryData entry;
        ASSERT_TRUE(Show(formatter, c.chain, entry));
        EXPECT_EQ(Narrow(entry.upperText), c.upper);
        EXPECT_EQ(Narrow(entry.lowerText), c.lower);
    }
}

// The chains of a town whose place texts repeat their names (a map of one language) and whose
// house numbers are found in a place: every text names the number, the street and the town once,
// whether or not the map names its address points.
TEST_F(ListFormatters, AddressTextsNameEachPartOnce)
{
    // Name and text of the town are equal, so joining them as in "10115 Berlin" would give
    // "Rostorford Rostorford".
    const auto town = [] { return Named(kResultCity, L"Rostorford", Country(L"Utopia", 33), L"Rostorford"); };
    const auto found = [&] {
        // Two repetitions in one chain: the point is named like its house number, and its text is
        // the town's name. Plain joining would give "42 42" above when points are named, and the
        // town twice below when they are not.
        return Named(kResultAddressPoint, L"42",
                     Named(kResultHouseNumber, L"42", Named(kResultStreet, L"Quinashton Street", town())),
                     L"Rostorford");
    };
    struct OnceCase {
        const char* what;
        bool namedPoints;
        std::function<std::unique_ptr<BaseComplexListFormatter>()> make;
        std::function<ResultItemPtr()> chain;
        const char* upper;
        const char* lower;
    } cases[] = {
        {"house number", false, Make<CHouseNumberListFormatter>, found, "42 ", "Rostorford"},
        {"house number, named points", true, Make<CHouseNumberListFormatter>, found, "42 ", "Rostorford"},
        {"crossing", false, Make<CCrossingListFormatter>,
         [&] { return Named(kResultCrossing, L"Elm Street", Named(kResultStreet, L"Quinashton Street", town())); },
         "Elm Street", "Rostorford"},
        {"street", false, Make<CStreetListFormatter>,
         [&] { return Named(kResultStreet, L"Quinashton Street", town()); }, "Quinashton Street", "Rostorford"},
    };
    // The rows' lambdas refer to town and found by reference, which works because they are called
    // only here, while both are still in scope.
    for (const OnceCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.namedPoints)
            ServiceSlot<ISearchModelAddressSearch>::InstallObject(std::make_shared<NamedPointsSource>());
        // Declared inside the loop so that the slot is cleared after every row, including rows
        // that installed nothing. The named-points row is followed by rows that need the flag off.
        struct Uninstall {
            ~Uninstall() { ServiceSlot<ISearchModelAddressSearch>::Clear(); }
        } uninstall;
        // Confirms that the row runs in the mode it states, and so also that the previous row's
        // search is gone.
        ASSERT_EQ(navmgmt::MapNamesAddressPoints(), c.namedPoints);
        std::unique_ptr<BaseComplexListFormatter> formatter = c.make();
        CListEntryData entry;
        ASSERT_TRUE(Show(*formatter, c.chain(), entry));
        EXPECT_EQ(Narrow(entry.upperText), c.upper);
        EXPECT_EQ(Narrow(entry.lowerText), c.lower);
    }
}

} // namespace
