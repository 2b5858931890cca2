/*
 * Builds small chains of result items and checks how they are linked, compared, searched, spliced
 * and copied, then how their value map and the record text stored in it are read. Make and Chain
 * assemble the input, and Walk flattens a chain into type and name pairs that can be compared with
 * a literal. Type numbers fall from the top of a chain to its end, and the expected results rest
 * on that order. Chains can share their lower elements, so some tests compare pointers as well as
 * contents.
 */
#include <gtest/gtest.h>

#include "poi/result_item.h"

namespace {

// The type has to be one that CreateResultItem accepts, because the new item is used without a
// check.
ResultItemPtr Make(int32_t type, const wchar_t* name, const wchar_t* text = nullptr)
{
    ResultItemPtr item = CreateResultItem(type, 0);
    AsResultItemImpl(item)->SetName(name);
    AsResultItemImpl(item)->SetText(text);
    return item;
}

// Links the elements top first.
ResultItemPtr Chain(std::initializer_list<ResultItemPtr> items)
{
    std::vector<ResultItemPtr> v(items);
    // Needs at least one element, since the unsigned size minus one would wrap for an empty list.
    // The last element keeps whatever chain already hangs below it, so a ready chain can be passed
    // as the final element. Types must fall from left to right or SetNext leaves the link out.
    for (size_t i = v.size() - 1; i > 0; --i)
        AsResultItemImpl(v[i - 1])->SetNext(v[i]);
    return v.front();
}

std::vector<std::pair<int32_t, std::wstring>> Walk(ResultItemPtr chain)
{
    std::vector<std::pair<int32_t, std::wstring>> out;
    // Moves only the local pointer. A null name is recorded as an empty string, because
    // std::wstring cannot be built from null.
    for (; chain; chain = chain->GetNext())
        out.emplace_back(chain->GetType(), chain->GetName() ? chain->GetName() : L"");
    return out;
}

using Walked = std::vector<std::pair<int32_t, std::wstring>>;

} // namespace

TEST(ResultItemTest, CreateRefusesBadTypesAndReserved)
{
    // Types 18 and -1 are refused, and so is a reserved argument other than 0; each gives an empty
    // pointer.
    EXPECT_FALSE(CreateResultItem(18, 0));
    EXPECT_FALSE(CreateResultItem(-1, 0));
    EXPECT_FALSE(CreateResultItem(3, 1));
    ResultItemPtr item = CreateResultItem(14, 0);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetType(), 14);
    EXPECT_EQ(item->GetName(), nullptr);
    EXPECT_EQ(item->GetText(), nullptr);
}

TEST(ResultItemTest, SetNextKeepsTypesFalling)
{
    ResultItemPtr city = Make(6, L"Town");
    // An equal type (6 below 6) and a higher type (9 below 6) are both ignored, so the link stays
    // empty. Only a lower type is taken, and a null pointer clears the link again.
    AsResultItemImpl(city)->SetNext(Make(6, L"Other"));
    EXPECT_FALSE(city->GetNext());
    AsResultItemImpl(city)->SetNext(Make(9, L"Street"));
    EXPECT_FALSE(city->GetNext());
    AsResultItemImpl(city)->SetNext(Make(0, L"Land"));
    ASSERT_TRUE(city->GetNext());
    AsResultItemImpl(city)->SetNext(ResultItemPtr());
    EXPECT_FALSE(city->GetNext());
}

TEST(ResultItemTest, SameAsComparesNamesAlongTheChain)
{
    // The text takes no part in the comparison, while the type and the exact case of the name do.
    EXPECT_TRUE(Make(6, L"Town", L"a")->IsSameAs(Make(6, L"Town", L"b")));
    EXPECT_FALSE(Make(6, L"Town")->IsSameAs(Make(6, L"town")));
    EXPECT_FALSE(Make(6, L"Town")->IsSameAs(Make(7, L"Town")));
    ResultItemPtr a = Chain({Make(9, L"Main"), Make(6, L"Town"), Make(0, L"Land")});
    ResultItemPtr b = Chain({Make(9, L"Main"), Make(6, L"Town"), Make(0, L"Other")});
    ResultItemPtr c = Chain({Make(9, L"Main"), Make(6, L"Town"), Make(0, L"Land")});
    // The chains differ only in their last element, so the comparison has to go all the way down.
    EXPECT_FALSE(a->IsSameAs(b));
    EXPECT_TRUE(a->IsNotSameAs(b));
    EXPECT_TRUE(a->IsSameAs(c));
    // A chain is not the same as its top element alone, even though type and name agree there.
    EXPECT_FALSE(a->IsSameAs(Make(9, L"Main")));
    EXPECT_FALSE(a->IsSameAs(ResultItemPtr()));
}

TEST(ResultItemTest, FindOfType)
{
    ResultItemPtr chain = Chain({Make(9, L"Main"), Make(6, L"Town"), Make(0, L"Land")});
    ASSERT_TRUE(FindResultItemOfType(chain, 6));
    EXPECT_STREQ(FindResultItemOfType(chain, 6)->GetName(), L"Town");
    EXPECT_FALSE(FindResultItemOfType(chain, 2));
    EXPECT_FALSE(FindResultItemOfType(ResultItemPtr(), 0));
}

TEST(ResultItemTest, AttachPutsTheElementWhereItsTypeBelongs)
{
    struct Case {
        const char* what;
        int32_t type;
        Walked expected;
    };
    // Every case starts from the chain 9, 6, 2, 0. Type 2 takes the place of the old 2, type 3
    // fits between 6 and 2, and type 9 equals the top and changes nothing.
    const Case cases[] = {
        {"state replaces the old state, keeps its country", 2, {{9, L"Main"}, {6, L"Town"}, {2, L"New"}, {0, L"Land"}}},
        {"area between city and state", 3, {{9, L"Main"}, {6, L"Town"}, {3, L"New"}, {2, L"State"}, {0, L"Land"}}},
        {"same type as the top does nothing", 9, {{9, L"Main"}, {6, L"Town"}, {2, L"State"}, {0, L"Land"}}},
    };
    for (const Case& c : cases) {
        ResultItemPtr chain = Chain({Make(9, L"Main"), Make(6, L"Town"), Make(2, L"State"), Make(0, L"Land")});
        // Only the top of the attached chain is used: its follower "Dropped" never shows up, and
        // the country stays "Land".
        AttachResultChain(chain, Chain({Make(c.type, L"New"), Make(0, L"Dropped")}));
        EXPECT_EQ(Walk(chain), c.expected) << c.what;
    }
    // With nothing lower to stop at, the element goes to the end of the chain.
    ResultItemPtr noCountry = Chain({Make(9, L"Main"), Make(6, L"Town")});
    AttachResultChain(noCountry, Make(0, L"Land"));
    EXPECT_EQ(Walk(noCountry), (Walked{{9, L"Main"}, {6, L"Town"}, {0, L"Land"}}));
}

// Splicing a chain must not change another chain that shares its lower elements.
TEST(ResultItemTest, AttachLeavesChainsSharingLowerElementsAlone)
{
    ResultItemPtr city = Chain({Make(6, L"Town"), Make(0, L"Land")});
    // Both chains end in the same city object. Linking the state directly below it would change
    // the second chain too, so the first one has to get a city of its own.
    ResultItemPtr first = Chain({Make(9, L"Main"), city});
    ResultItemPtr second = Chain({Make(9, L"High"), city});
    ResultItemPtr state = Make(2, L"State");
    AttachResultChain(first, state);
    EXPECT_EQ(Walk(first), (Walked{{9, L"Main"}, {6, L"Town"}, {2, L"State"}, {0, L"Land"}}));
    EXPECT_EQ(Walk(second), (Walked{{9, L"High"}, {6, L"Town"}, {0, L"Land"}}));
    // The passed element gains no follower, although the state in the first chain is followed by
    // "Land". The chain therefore holds a copy of it.
    EXPECT_FALSE(state->GetNext());
}

TEST(ResultItemTest, CopyCopiesDownToTheLowestTypeAndSharesTheRest)
{
    ResultItemPtr country = Make(0, L"Land");
    ResultItemPtr state = Chain({Make(2, L"State"), country});
    ResultItemPtr street = Chain({Make(9, L"Main"), Make(6, L"Town"), state});
    AsResultItemImpl(street)->Values().SetNumber(11, 42);
    // With 4 as the lowest type, 9 and 6 are copied and the state of type 2 is shared, together
    // with everything below it.
    ResultItemPtr copy = CopyResultItem(street, 4);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.Get(), street.Get());
    EXPECT_NE(copy->GetNext().Get(), street->GetNext().Get());
    EXPECT_EQ(copy->GetNext()->GetNext().Get(), state.Get());
    int32_t n = 0;
    EXPECT_TRUE(copy->GetPayload()->GetNumber(11, n));
    EXPECT_EQ(n, 42);
    // Values are copied along with the element: the original changes to 7 while the copy still
    // reads 42.
    AsResultItemImpl(street)->Values().SetNumber(11, 7);
    EXPECT_TRUE(copy->GetPayload()->GetNumber(11, n));
    EXPECT_EQ(n, 42);
    // A street with lowest type 0, a type 13 element with 4 and a null element all yield an empty
    // pointer.
    EXPECT_FALSE(CopyResultItem(street, 0));
    EXPECT_FALSE(CopyResultItem(Make(13, L"Cat"), 4));
    EXPECT_FALSE(CopyResultItem(ResultItemPtr(), 0));
}

TEST(ResultItemTest, ValuesOutliveTheirElement)
{
    // Declared outside the block so that it is the only thing still holding the values once the
    // item is gone.
    six::IntfPtr<IResultValues> values;
    {
        ResultItemPtr item = Make(10, L"Here");
        AsResultItemImpl(item)->Values().SetPoint(ResultAttributePosition, 8.5f, 50.25f);
        values = item->GetPayload();
    }
    float lon = 0, lat = 0;
    EXPECT_TRUE(values->GetPoint(ResultAttributePosition, lon, lat));
    EXPECT_EQ(lon, 8.5f);
    EXPECT_EQ(lat, 50.25f);
}

TEST(ResultItemTest, ValueKeysOutsideTheRangeDoNothing)
{
    ResultValueMap map;
    // Keys -1 and 14 lie outside the range, so both writes are dropped and the map stays empty, as
    // GetKeys confirms below.
    map.SetNumber(-1, 5);
    map.SetNumber(14, 5);
    int32_t n = 9;
    EXPECT_FALSE(map.GetNumber(14, n));
    // A failed read still writes its output: the 9 becomes 0.
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(map.GetNumber(3, n));
    std::vector<int32_t> keys;
    EXPECT_FALSE(map.GetKeys(keys));
    map.SetText(3, L"Bayern");
    int32_t a = 1, b = 1;
    // The key exists but holds text, so reading it as a pair or a point succeeds and delivers
    // zeros. The result tells only that the key is present.
    EXPECT_TRUE(map.GetNumberPair(3, a, b));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    float lon = 1, lat = 1;
    EXPECT_TRUE(map.GetPoint(3, lon, lat));
    EXPECT_EQ(lon, 0.0f);
    EXPECT_EQ(map.Remove(3), 1);
    EXPECT_EQ(map.Remove(3), 0);
}

namespace {
// Fills key 3 on demand and counts how often it is asked.
class LoadingItem : public ResultItemImpl {
public:
    LoadingItem() : ResultItemImpl(2) {}
    void LoadValue(int32_t key) override
    {
        ++loads;
        // Has looks straight into the map without calling LoadValue; otherwise this check would
        // recurse.
        if (key == 3 && !Values().Has(3))
            Values().SetText(3, L"Loaded");
    }
    int loads = 0;
};
} // namespace

TEST(ResultItemTest, ReadsAskTheElementFirst)
{
    six::RefCntPtr<LoadingItem> item(new LoadingItem);
    six::IntfPtr<IResultValues> values = MakeResultItemPtr(item)->GetPayload();
    std::wstring text;
    EXPECT_TRUE(values->GetText(3, text));
    EXPECT_EQ(text, L"Loaded");
    std::vector<int32_t> keys;
    EXPECT_TRUE(values->GetKeys(keys));
    // GetText asked the element once before reading, and GetKeys did not ask at all.
    EXPECT_EQ(item->loads, 1);
    EXPECT_TRUE(item->Values().Has(3));
    EXPECT_EQ(item->loads, 1);
}

TEST(ResultItemTest, SectionValues)
{
    // Spaces and line breaks around keys and values are dropped, and case is ignored in keys and
    // section names. A section runs up to the next section record, so "Type" is not found in
    // ExtPoi. An empty section name searches the whole text: "id" gives the first hit, 12, and
    // "Speed" is found inside PoiWarner. A record without an equals sign counts as missing.
    const std::wstring text = L"id = 12 ~Section=ExtPoi~ ID=7\r\n~section=PoiWarner~Type=1~Speed=50~noequals";
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"", L"id", L"12"},        {L"extpoi", L"id", L"7"},  {L"PoiWarner", L"speed", L"50"},
        {L"ExtPoi", L"Type", L"-"}, {L"Missing", L"id", L"-"}, {L"", L"Speed", L"50"},
        {L"", L"noequals", L"-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindSectionValue(text, c.section, c.key, L"-", L'~'), c.expected) << c.section << L"/" << c.key;
    ResultItemPtr poi = Make(15, L"Fuel");
    AsResultItemImpl(poi)->Values().SetText(ResultAttributeExtended, text);
    EXPECT_EQ(GetResultAttribute(poi, L"PoiWarner", L"Type", L"0", L'~'), L"1");
    // An item without the extended text gives the default value.
    EXPECT_EQ(GetResultAttribute(Make(15, L"Bare"), L"ExtPoi", L"id", L"0", L'~'), L"0");
}

TEST(ResultItemTest, CompleteRecordsOnlyLeaveTheUnclosedLastRecord)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* anyRecord;
        const wchar_t* completeOnly;
    };
    // A record is complete only when a separator follows it. In "section=ExtPoi~ID=17" the ID is
    // found normally but skipped in the strict mode; in the third case "~Name=x" closes it, and
    // only Name is left open.
    const Case cases[] = {
        {L"section=ExtPoi~ID=17~", L"ExtPoi", L"ID", L"17", L"17"},
        {L"section=ExtPoi~ID=17", L"ExtPoi", L"ID", L"17", L"-"},
        {L"section=ExtPoi~ID=17~Name=x", L"ExtPoi", L"ID", L"17", L"17"},
        {L"ID=4", L"", L"ID", L"4", L"-"},
        {L"", L"", L"ID", L"-", L"-"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindSectionValue(c.text, c.section, c.key, L"-", L'~'), c.anyRecord) << c.text;
        EXPECT_EQ(FindSectionValue(c.text, c.section, c.key, L"-", L'~', true), c.completeOnly) << c.text;
    }
    ResultItemPtr poi = Make(15, L"Museum");
    AsResultItemImpl(poi)->Values().SetText(ResultAttributeExtended, L"section=ExtPoi~ID=17");
    EXPECT_EQ(GetResultAttribute(poi, L"ExtPoi", L"ID", L"0", L'~'), L"17");
    // The flag is passed on to the section search, so the unclosed ID falls back to the default
    // "0".
    EXPECT_EQ(GetResultAttribute(poi, L"ExtPoi", L"ID", L"0", L'~', true), L"0");
}
