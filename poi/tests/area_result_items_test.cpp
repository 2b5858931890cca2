/*
 * Checks how result chains are completed with the areas their map object lies in, and how country,
 * state and place items store and compare their identity. The completion tests run on the town
 * data of TownTest: StreetOnTownObject builds a chain head on a real object, Complete runs the
 * completer of a given item type over it, and Walk flattens the chain into type and name pairs.
 * Expected names come from the same dataset through AreaName, so no place name is fixed in the
 * tests. The item tests need no map data.
 */
#include <gtest/gtest.h>

#include "poi/area_result_items.h"
#include "poi/country_codes.h"
#include "poi/result_list.h"
#include "town_context.h"

namespace {

using Walked = std::vector<std::pair<int32_t, std::wstring>>;

// Takes the pointer by value, so walking to the end does not move the caller's chain head. A
// missing name becomes an empty text and cannot be told from an empty name here.
Walked Walk(ResultItemPtr chain)
{
    Walked out;
    for (; chain; chain = chain->GetNext())
        out.emplace_back(chain->GetType(), chain->GetName() ? chain->GetName() : L"");
    return out;
}

// StreetOnTownObject has to come first in a test, because it sets object_, which AreaName
// dereferences.
class AreaCompletionTest : public TownTest {
protected:
    // A street element on the first object that lies in a city area of the town.
    ResultItemPtr StreetOnTownObject()
    {
        for (int32_t id = 0; id < 200; ++id) {
            MapObjectPtr object;
            raw_->dataset->GetObject(object, id);
            if (!object)
                continue;
            std::vector<int32_t> areas;
            object->GetAreasOfType(areas, 3);
            // An object without a city area is passed over, whether the list is empty or starts
            // with -1; the completion tests would have nothing to find for it.
            if (areas.empty() || areas[0] == -1)
                continue;
            object_ = object;
            ResultItemPtr street = CreateResultItem(kResultStreet, 0);
            AsResultItemImpl(street)->SetName(L"Street");
            AsResultItemImpl(street)->SetMapObject(object);
            // The item gets the fixture's context as its filter, as does the item in Complete that
            // makes the completer.
            AsResultItemImpl(street)->SetFilter(context_);
            return street;
        }
        // Reached when none of the ids 0 to 199 fits; the tests assert on the pointer before they
        // use it.
        return {};
    }
    // Uses the first area of the level and gives an empty text when there is none, so tests also
    // check that the expected name is not empty.
    std::wstring AreaName(int32_t level)
    {
        std::vector<int32_t> areas;
        object_->GetAreasOfType(areas, level);
        std::wstring name;
        if (!areas.empty())
            raw_->dataset->GetAreaName(name, areas[0]);
        return name;
    }
    // The item made here serves just to create the completer and does not join the chain. New
    // elements are linked behind the head, so the caller sees them through its own pointer.
    ResultItemPtr Complete(ResultItemPtr chain, int32_t completerType)
    {
        ResultItemPtr by = CreateResultItem(completerType, 0);
        AsResultItemImpl(by)->SetFilter(context_);
        std::unique_ptr<IResultCompleter> completer = AsResultItemImpl(by)->CreateCompleter();
        EXPECT_TRUE(completer);
        if (completer) {
            EXPECT_TRUE(completer->Complete(chain));
        }
        return chain;
    }

    MapObjectPtr object_;
};

} // namespace

// The town's objects lie in no level-20, 9 or 10 area (its country is the root of the area
// tree, which the area index does not answer): the federal state is added.
TEST_F(AreaCompletionTest, TypeFourCompletionAddsTheState)
{
    ResultItemPtr street = StreetOnTownObject();
    ASSERT_TRUE(street);
    Complete(street, kResultArea20);
    const Walked walked = Walk(street);
    ASSERT_EQ(walked.size(), 2u);
    // The numbers are element types: 9 is the street, 2 the federal state.
    EXPECT_EQ(walked[0], (std::pair<int32_t, std::wstring>{9, L"Street"}));
    EXPECT_EQ(walked[1].first, 2);
    EXPECT_EQ(walked[1].second, AreaName(8));
    EXPECT_FALSE(walked[1].second.empty());
    uint16_t state = 0;
    EXPECT_TRUE(GetChainAreaCode(street, 2, &state));
    // The state element carries the number from the map object as well as the area's name.
    EXPECT_EQ(state, object_->GetFederalStateNumber());
    std::wstring name;
    EXPECT_TRUE(FindResultItemOfType(street, 2)->GetPayload()->GetText(kValueStateName, name));
    EXPECT_EQ(name, AreaName(8));
}

TEST_F(AreaCompletionTest, TypeSevenCompletionAddsTheCityAreaBelow)
{
    ResultItemPtr street = StreetOnTownObject();
    ASSERT_TRUE(street);
    Complete(street, kResultArea1);
    const Walked walked = Walk(street);
    ASSERT_EQ(walked.size(), 3u);
    EXPECT_FALSE(AreaName(3).empty());
    // The city area, type 3, is placed between the street and the state, so the chain reads 9, 3,
    // 2.
    EXPECT_EQ(walked[1], (std::pair<int32_t, std::wstring>{3, AreaName(3)}));
    EXPECT_EQ(walked[2].first, 2);
}

TEST_F(AreaCompletionTest, NamedElementsAndChainsWithoutObjectsStay)
{
    ResultItemPtr street = StreetOnTownObject();
    ASSERT_TRUE(street);
    ResultItemPtr named = CreateResultItem(kResultArea20, 0);
    AsResultItemImpl(named)->SetName(L"Kept");
    AttachResultChain(street, named);
    ResultItemPtr country = CreateResultItem(kResultCountry, 0);
    AsResultItemImpl(country)->SetName(L"Own land");
    AttachResultChain(street, country);
    Complete(street, kResultArea20);
    const Walked walked = Walk(street);
    // The chain was 9, 4, 0 before. The state is inserted ahead of the country rather than
    // appended, giving 9, 4, 2, 0, and both named elements keep their texts.
    ASSERT_EQ(walked.size(), 4u);
    EXPECT_EQ(walked[1], (std::pair<int32_t, std::wstring>{4, L"Kept"}));
    EXPECT_EQ(walked[2].first, 2);
    EXPECT_EQ(walked[3], (std::pair<int32_t, std::wstring>{0, L"Own land"}));

    // Without a map object there are no areas to look up: completion still reports success but
    // adds nothing.
    ResultItemPtr bare = CreateResultItem(kResultStreet, 0);
    Complete(bare, kResultCountry);
    EXPECT_EQ(Walk(bare).size(), 1u);
    // An unnamed element of the type is filled in place.
    ResultItemPtr unnamed = StreetOnTownObject();
    // The chain has to stay at two elements; a third would mean that a second state was added
    // beside the unnamed one.
    ResultItemPtr unnamedState = CreateResultItem(kResultFederalState, 0);
    AttachResultChain(unnamed, unnamedState);
    Complete(unnamed, kResultFederalState);
    ASSERT_EQ(Walk(unnamed).size(), 2u);
    EXPECT_EQ(Walk(unnamed)[1].second, AreaName(8));
}

TEST(AreaResultItemTest, CountryAndStateNumbers)
{
    ResultItemPtr item = CreateResultItem(kResultCountry, 0);
    auto* country = dynamic_cast<CountryResultItem*>(item.Get());
    ASSERT_NE(country, nullptr);
    // Number 0 stands for no country: the payload has no country code and the item no name until a
    // number is set.
    EXPECT_EQ(country->GetCountryNumber(), 0);
    std::wstring code;
    EXPECT_FALSE(item->GetPayload()->GetText(kValueCountryCode, code));
    EXPECT_EQ(item->GetName(), nullptr);
    country->SetCountryNumber(17);
    EXPECT_TRUE(item->GetPayload()->GetText(kValueCountryCode, code));
    EXPECT_EQ(code, L"D");

    ResultItemPtr stateItem = CreateResultItem(kResultFederalState, 0);
    auto* state = dynamic_cast<FederalStateResultItem*>(stateItem.Get());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetStateId(), -1);
    state->SetStateId(0x12345);
    // The low 16 bits are kept, so 0x12345 comes back as 0x2345; the unset value above reads as
    // -1.
    EXPECT_EQ(state->GetStateId(), 0x2345);
    ResultItemPtr other = CreateResultItem(kResultFederalState, 0);
    dynamic_cast<FederalStateResultItem*>(other.Get())->SetStateId(0x2346);
    // Both states are unnamed, so the ids decide: 0x2345 differs from 0x2346 and matches once the
    // other is set to 0x2345.
    EXPECT_FALSE(stateItem->IsSameAs(other));
    dynamic_cast<FederalStateResultItem*>(other.Get())->SetStateId(0x2345);
    EXPECT_TRUE(stateItem->IsSameAs(other));
}

TEST(AreaResultItemTest, PlacesWithoutIdsCompareTheirTexts)
{
    auto make = [](int32_t id, const wchar_t* name, const wchar_t* text) {
        ResultItemPtr item = CreateResultItem(kResultPlace, 0);
        auto* place = dynamic_cast<PlaceResultItem*>(item.Get());
        place->SetPlaceId(id);
        place->SetName(name);
        place->SetText(text);
        return item;
    };
    // With id -1 on both sides name and text stand in for the id, so 10115 and 10117 are different
    // places. With real ids the text no longer matters: 3 equals 3 despite "x" and "y", and 3
    // differs from 4 despite equal texts.
    EXPECT_TRUE(make(-1, L"A", L"10115")->IsSameAs(make(-1, L"A", L"10115")));
    EXPECT_FALSE(make(-1, L"A", L"10115")->IsSameAs(make(-1, L"A", L"10117")));
    EXPECT_TRUE(make(3, L"A", L"x")->IsSameAs(make(3, L"A", L"y")));
    EXPECT_FALSE(make(3, L"A", L"x")->IsSameAs(make(4, L"A", L"x")));
    ResultItemPtr copy = CopyResultItem(make(7, L"P", L"t"), 5);
    ASSERT_TRUE(copy);
    EXPECT_EQ(dynamic_cast<PlaceResultItem*>(copy.Get())->GetPlaceId(), 7);
}
