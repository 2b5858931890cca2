/*
 * Checks how a target, made of a chain of result items plus a kind, a name and a second text,
 * becomes the text lines shown for it, and how coordinates are written in degrees, minutes and
 * seconds. The fixture writes a language file whose texts carry their own id, so an expected line
 * such as T356 tells which text was looked up. Chain builds the result items and Lines runs the
 * formatter over a finished target. The last two tests cover the refusal of a filled list and the
 * two text providers. The handlers are singletons that the fixture creates and deletes around each
 * of its tests.
 */
#include "appcore/target_formatter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/tests/fake_component_context.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "platform/tests/temporary_device_root.h"
#include "poi/area_result_items.h"

namespace {

std::wstring W(const CTextString& text)
{
    return ToWString(text);
}

TEST(CoordinateText, DegreesMinutesSecondsWithHemisphereLetters)
{
    // The fraction is multiplied by 60 twice and cut, not rounded: 1.5125 leaves 0.5125 x 60 =
    // 30.75, so 30 minutes, then 0.75 x 60 = 45 seconds. Longitude degrees are padded to two
    // digits, not three. Zero and the outer limits of 180 and 90 get no hemisphere letter.
    struct Case {
        float longitude;
        float latitude;
        const wchar_t* longitudeText;
        const wchar_t* latitudeText;
    } cases[] = {
        {8.5f, 48.25f, L"08\u00B030'00\"E", L"48\u00B015'00\"N"},
        {-0.5f, -45.5f, L"00\u00B030'00\"W", L"45\u00B030'00\"S"},
        {0.0f, 0.0f, L"00\u00B000'00\"", L"00\u00B000'00\""},
        {180.0f, 90.0f, L"180\u00B000'00\"", L"90\u00B000'00\""},
        {-180.0f, -90.0f, L"180\u00B000'00\"", L"90\u00B000'00\""},
        {123.0f, 1.5125f, L"123\u00B000'00\"E", L"01\u00B030'45\"N"},
        // Single precision truncates: -9.9 is a little nearer 0, 52.52 a little farther.
        {-9.9f, 52.52f, L"09\u00B053'59\"W", L"52\u00B031'12\"N"},
    };
    for (const Case& c : cases) {
        CTextString x;
        CTextString y;
        FormatCoordinateText(c.longitude, c.latitude, x, y);
        EXPECT_EQ(W(x), c.longitudeText) << c.longitude;
        EXPECT_EQ(W(y), c.latitudeText) << c.latitude;
    }
}

// Language texts "T<id>" for every id, loaded into the interface's handler.
class TargetTexts : public ::testing::Test {
protected:
    // The order counts: the file has to be on disk, and the resource handler in place with its
    // prefix, before the localisation handler loads the texts.
    void SetUp() override
    {
        root_.emplace("targettexts");
        std::filesystem::create_directories(root_->Path() / "res" / "language_files");
        std::ofstream file(root_->Path() / "res" / "language_files" / "English.lng", std::ios::binary);
        // A UTF-8 byte order mark opens the file. The stream is binary so that the line ends below
        // reach the disk exactly as written.
        file << "\xEF\xBB\xBF";
        for (int id = 1; id < CGUILocalisationHandler::kTextCount; ++id)
            file << "T" << id << "\r\n";
        // Closing flushes what the stream still buffers; without it the load below could find the
        // last texts missing.
        file.close();
        CGUIResourceFileHandler::CreateInstance();
        CGUIResourceFileHandler::GetInstance()->prefix = "res\\";
        CGUILocalisationHandler::CreateInstance();
        CGUILocalisationHandler::GetInstance()->LoadLocalisationFile("language_files/English.lng");
    }
    // Undoes SetUp in reverse: both handlers go before the directory they were loaded from is
    // removed, and the next test starts with fresh ones.
    void TearDown() override
    {
        CGUILocalisationHandler::DeleteInstance();
        CGUIResourceFileHandler::DeleteInstance();
        root_.reset();
    }

    // One link of a chain. The pointers are not owned, so they must outlive the call to Chain;
    // string literals do. A null text means the item has a name only, as with a city without a
    // postcode.
    struct Element {
        int32_t type;
        const wchar_t* name;
        const wchar_t* text = nullptr;
    };
    // A chain of the elements, given from the most specific down; country number 0: none.
    static ResultItemPtr Chain(const std::vector<Element>& elements, int32_t country = 0)
    {
        // Stays null for an empty vector, so Chain then returns a null pointer.
        ResultItemPtr below;
        // Runs from the last element to the first, because SetNext needs the less specific item to
        // exist already. For street, city, country it makes the country, links the city to it,
        // then the street to the city, and returns the street.
        for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
            ResultItemPtr item = CreateResultItem(it->type, 0);
            ResultItemImpl* impl = AsResultItemImpl(item);
            // Only a country item can carry the number, so a chain without one ignores the
            // argument.
            if (auto* countryItem = dynamic_cast<CountryResultItem*>(impl); countryItem && country != 0)
                countryItem->SetCountryNumber(country);
            impl->SetName(it->name);
            impl->SetText(it->text);
            if (below)
                impl->SetNext(below);
            below = item;
        }
        // The item made last, which is the first element given and the head of the chain.
        return below;
    }
    TargetPtr NewTarget() const { return ::CreateTarget(context_); }
    // Takes the target by value and hands it on to the formatter. The list is new on each call
    // because GetEntries throws when it is given one with entries.
    static std::vector<std::wstring> Lines(TargetPtr target, uint32_t max)
    {
        CTargetFormatter formatter(std::move(target));
        CGUIStringList list;
        formatter.GetEntries(list, max);
        std::vector<std::wstring> lines;
        for (auto it = list.GetFirst(); it.IsValid(); ++it)
            lines.push_back(W(*it));
        return lines;
    }

    // Optional, so that the directory can be made in SetUp and removed at a chosen point in
    // TearDown instead of with the fixture object.
    std::optional<TemporaryDeviceRoot> root_;
    six::IntfPtr<IComponentContext> context_{six::RefCntPtr<FakeComponentContext>(new FakeComponentContext(true))};
};

TEST_F(TargetTexts, EntriesOfTargetsBuiltInCode)
{
    using Texts = std::vector<std::wstring>;
    // Used with country 49, where the number precedes the street and the postcode follows the
    // city: "12 Main St", "Berlin 10115".
    const std::vector<Element> berlinStreet = {{kResultHouseNumber, L"12"},
                                               {kResultStreet, L"Main St"},
                                               {kResultCity, L"Berlin", L"10115"},
                                               {kResultCountry, L"Germany"}};
    // The same shape for country 44, where both orders turn round: "Main St 12", "SW1 London".
    const std::vector<Element> londonStreet = {{kResultHouseNumber, L"12"},
                                               {kResultStreet, L"Main St"},
                                               {kResultCity, L"London", L"SW1"},
                                               {kResultCountry, L"England"}};
    const GeoPoint position{8.5f, 48.25f};
    // A row states only what differs from a plain target in country 49 with room for three lines.
    // Designated initialisers must keep the order of these members. The limit counts every line,
    // the name included: "home" yields T356, street and city, and the country no longer fits.
    struct Case {
        const char* what;
        int32_t kind = 0;
        const GeoPoint* position = nullptr;
        const wchar_t* name;
        const wchar_t* second = nullptr;
        std::vector<Element> chain;
        int32_t country = 49;
        uint32_t max = 3;
        Texts expected;
    } cases[] = {
        {.what = "home, one line", .kind = 1, .name = L"Home", .chain = berlinStreet, .max = 1, .expected = {L"T356"}},
        {.what = "home",
         .kind = 1,
         .name = L"Home",
         .chain = berlinStreet,
         .expected = {L"T356", L"12 Main St", L"Berlin 10115"}},
        {.what = "map position, one line",
         .kind = 2,
         .position = &position,
         .name = nullptr,
         .chain = {},
         .country = 0,
         .max = 1,
         .expected = {L"T354"}},
        {.what = "map position",
         .kind = 2,
         .position = &position,
         .name = nullptr,
         .chain = {},
         .country = 0,
         .expected = {L"T354", L"Long: 8.500000, Lat: 48.250000"}},
        {.what = "map position without position",
         .kind = 2,
         .name = nullptr,
         .chain = {},
         .country = 0,
         .expected = {L"T354", L"T355"}},
        {.what = "name with second text",
         .name = L"Anna",
         .second = L"d",
         .chain = {{kResultCountry, L"Germany"}},
         .expected = {L"*Anna", L"Germany"}},
        {.what = "name without second text",
         .name = L"Anna",
         .chain = {{kResultCountry, L"Germany"}},
         .expected = {L"Anna", L"Germany"}},
        {.what = "name fills the list", .name = L"Anna", .chain = berlinStreet, .max = 1, .expected = {L"Anna"}},
        {.what = "house number first in country 49",
         .name = nullptr,
         .chain = berlinStreet,
         .expected = {L"12 Main St", L"Berlin 10115", L"Germany"}},
        {.what = "house number after the street elsewhere",
         .name = nullptr,
         .chain = londonStreet,
         .country = 44,
         .expected = {L"Main St 12", L"SW1 London", L"England"}},
        {.what = "street without house number, with crossing",
         .name = nullptr,
         .chain = {{kResultCrossing, L"Side St"}, {kResultStreet, L"Main St"}, {kResultCity, L"Berlin"}},
         .country = 0,
         .expected = {L"Main St - Side St", L"Berlin"}},
        {.what = "address point names the street",
         .name = nullptr,
         .chain = {{kResultAddressPoint, L"Main Street"}, {kResultHouseNumber, L"4"}, {kResultStreet, L"Main St"}},
         .country = 0,
         .expected = {L"Main Street 4"}},
        // A house number found in a place: named by the number, the place's name as its text; the
        // town's text repeats its name. Each part is named once.
        {.what = "house number found in a place",
         .name = nullptr,
         .chain = {{kResultAddressPoint, L"42", L"Rostorford"},
                   {kResultHouseNumber, L"42"},
                   {kResultStreet, L"Quinashton Street"},
                   {kResultCity, L"Rostorford", L"Rostorford"},
                   {kResultCountry, L"Utopia"}},
         .country = 44,
         .expected = {L"Quinashton Street 42", L"Rostorford", L"Utopia"}},
        {.what = "house number found in a place, number first",
         .name = nullptr,
         .chain = {{kResultAddressPoint, L"42", L"Rostorford"},
                   {kResultHouseNumber, L"42"},
                   {kResultStreet, L"Quinashton Street"},
                   {kResultCity, L"Rostorford", L"Rostorford"},
                   {kResultCountry, L"Germany"}},
         .expected = {L"42 Quinashton Street", L"Rostorford", L"Germany"}},
        {.what = "street without a name gives no line",
         .name = nullptr,
         .chain = {{kResultStreet, nullptr}, {kResultCity, L"Berlin"}},
         .country = 0,
         .expected = {L"Berlin"}},
        {.what = "POI",
         .name = nullptr,
         .chain = {{kResultPoi, L"Museum"}, {kResultCity, L"Berlin", L"10115"}},
         .country = 0,
         .expected = {L"Museum", L"10115 Berlin"}},
        {.what = "POI stored under its own name",
         .name = L"Street Fuel 1",
         .chain = {{kResultPoi, L"Street Fuel 1"}, {kResultCity, L"Rostorford", L"Rostorford"}},
         .country = 0,
         .expected = {L"Street Fuel 1", L"Rostorford"}},
        {.what = "position without a name",
         .name = nullptr,
         .chain = {{kResultPosition, nullptr}, {kResultCity, L"Berlin"}},
         .country = 0,
         .expected = {L"", L"Berlin"}},
        {.what = "only a country", .name = nullptr, .chain = {{kResultCountry, L"Germany"}}, .expected = {L"Germany"}},
        {.what = "only a country, with its name",
         .name = L"Germany",
         .chain = {{kResultCountry, L"Germany"}},
         .expected = {L"Germany", L"Germany"}},
        {.what = "no line asked for", .name = L"Anna", .chain = berlinStreet, .max = 0, .expected = {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TargetPtr target = NewTarget();
        ASSERT_TRUE(target);
        // An empty chain is not set at all, so the map position rows run on a target that never
        // received one.
        if (!c.chain.empty())
            target->SetResultChain(Chain(c.chain, c.country));
        // The position is passed by address; it is a local of this test and so outlives each
        // target made in the loop.
        target->SetKind(c.kind, c.position);
        target->SetName(c.name);
        target->SetDescription(c.second);
        // The target is given up here, so nothing may use it afterwards in this pass.
        EXPECT_EQ(Lines(std::move(target), c.max), c.expected);
    }
    // A null target is accepted and gives no lines.
    EXPECT_EQ(Lines(TargetPtr(), 3), Texts());
}

// The check has two halves: the exception carries the exact message, including its closing line
// break, and the caller's list is left as it was.
TEST_F(TargetTexts, NonEmptyListIsRefused)
{
    CTargetFormatter formatter(NewTarget());
    CGUIStringList list;
    list.PushBack(CTextString("old"));
    try {
        formatter.GetEntries(list, 3);
        // Reached only if nothing was thrown; FAIL also returns from the test, so the count below
        // is not checked in that case.
        FAIL() << "no exception";
    } catch (const CGUIException& error) {
        EXPECT_EQ(W(error.GetMessage()), L"ERROR: CTargetFormatter::GetEntries: Got a non-empty list to be filled.\n");
    }
    // Still the one old entry: the refusal comes before any line is added.
    EXPECT_EQ(list.GetCount(), 1u);
}

// One string and one target serve all the steps, so each step builds on the state left by the one
// before and their order cannot be changed freely.
TEST_F(TargetTexts, ProvidersJoinTheLinesAndNameTheTarget)
{
    TargetPtr street = NewTarget();
    street->SetResultChain(Chain({{kResultHouseNumber, L"12"},
                                  {kResultStreet, L"Main St"},
                                  {kResultCity, L"Berlin", L"10115"},
                                  {kResultCountry, L"Germany"}},
                                 49));
    std::wstring text;
    CTargetTextProvider lines;
    lines.GetText(text, street);
    // Lines are joined by a line break with none after the last.
    EXPECT_EQ(text, L"12 Main St\nBerlin 10115\nGermany");
    street->SetName(L"Office");
    lines.GetText(text, street);
    // The earlier text is replaced, not extended. The name takes the first of three lines, which
    // pushes out Germany.
    EXPECT_EQ(text, L"Office\n12 Main St\nBerlin 10115");

    CTargetNameProvider names;
    names.GetText(text, street);
    EXPECT_EQ(text, L"Office");
    // From here the kind decides: a target of kind 1 that has a name is shown as text 50, not as
    // "Office".
    street->SetKind(1, nullptr);
    names.GetText(text, street);
    EXPECT_EQ(text, L"T50");
    // Kind 1 alone is not enough; once the name is gone the result is empty and not T50.
    street->SetName(nullptr);
    names.GetText(text, street);
    EXPECT_EQ(text, L"");
    names.GetText(text, TargetPtr());
    EXPECT_EQ(text, L"");
}

} // namespace
