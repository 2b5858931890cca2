/*
 * Checks how a result list counts, copies and refines itself, and tests the helpers for kind
 * masks, text matching, name comparison and area codes. CountingList supplies a fixed number of
 * elements through GetFirst and GetNext and records how many were fetched, which shows how far the
 * base class really iterates. Readiness gives a fixed answer in place of a real check.
 */
#include <gtest/gtest.h>

#include "base/tests/fake_component_context.h"
#include "poi/result_list.h"

namespace {

// Hands out `total` numbered city elements.
class CountingList : public ResultListImpl {
public:
    CountingList(const wchar_t* text, int32_t kind, int total) : ResultListImpl(text, kind), total(total) {}
    void GetFirst(ResultItemPtr& out) override
    {
        // Restarts the iteration but leaves fetched alone, so that counter adds up over several
        // passes.
        ResetCounters();
        position = 0;
        GetNext(out);
    }
    void GetNext(ResultItemPtr& out) override
    {
        // Cleared before the end check, so a caller sees an empty pointer once the list is
        // exhausted.
        out.Reset();
        if (position >= total)
            return;
        ++position;
        ++fetched;
        out = CreateResultItem(kResultCity, 0);
    }
    // Copies the iteration position and the fetch counter as well as the base state.
    six::RefCntPtr<IResultList> Clone() const override { return six::RefCntPtr<IResultList>(new CountingList(*this)); }
    int total;
    int position = 0;
    int fetched = 0;
};

class Readiness : public AddressSearchReadiness {
public:
    explicit Readiness(bool ready) : ready(ready) {}
    bool IsReady() override { return ready; }
    bool ready;
};

} // namespace

TEST(ResultListTest, CountUpToStopsAtTheLimit)
{
    struct Case {
        int total;
        uint32_t limit;
        uint32_t expected;
        int fetched;
    };
    // Limit 2 stops after two of three elements. Limit 0 behaves like 1: it fetches and counts one
    // element if there is one. The call that finds the end is not included in fetched.
    const Case cases[] = {{3, 5, 3, 3}, {3, 2, 2, 2}, {3, 0, 1, 1}, {3, 1, 1, 1}, {0, 0, 0, 0}, {0, 5, 0, 0}};
    for (const Case& c : cases) {
        CountingList list(L"a", 1, c.total);
        EXPECT_EQ(list.CountUpTo(c.limit), c.expected) << c.total << " " << c.limit;
        EXPECT_EQ(list.fetched, c.fetched) << c.total << " " << c.limit;
    }
}

TEST(ResultListTest, RefinedCopiesKeepTheOriginal)
{
    CountingList list(nullptr, 3, 1);
    EXPECT_STREQ(list.GetText(), L"");
    EXPECT_FALSE(list.TestAndSetPrepared());
    // Returns the previous state of the flag and sets it, so only the first call gives false.
    EXPECT_TRUE(list.TestAndSetPrepared());
    // A null text and kind -1 keep the current values, yet the refined list starts unprepared.
    six::RefCntPtr<IResultList> same = list.CreateRefined(nullptr, -1);
    EXPECT_STREQ(same->GetText(), L"");
    EXPECT_EQ(same->GetKind(), 3);
    EXPECT_FALSE(same->TestAndSetPrepared());
    six::RefCntPtr<IResultList> refined = list.CreateRefined(L"Ber", 2);
    EXPECT_STREQ(refined->GetText(), L"Ber");
    EXPECT_EQ(refined->GetKind(), 2);
    EXPECT_STREQ(list.GetText(), L"");
    EXPECT_EQ(list.GetKind(), 3);
    // Clone, unlike CreateRefined, carries the prepared flag over.
    EXPECT_TRUE(list.Clone()->TestAndSetPrepared());
}

TEST(ResultListTest, CopyKeepsContextAndReadinessButNotSearchData)
{
    CountingList list(L"x", 0, 0);
    list.SetContext(
        six::IntfPtr<IComponentContext>(six::RefCntPtr<FakeComponentContext>(new FakeComponentContext(true))));
    // A list without a readiness object passes.
    EXPECT_TRUE(list.ReadinessPasses());
    list.SetReadiness(six::IntfPtr<AddressSearchReadiness>(six::RefCntPtr<Readiness>(new Readiness(false))));
    list.CurrentEntryData().Set(3);
    list.SearchEntryData().Set(4);
    list.SetStatistics(true);
    CountingList copy(list);
    EXPECT_TRUE(IsNaviLibOpen(copy.Context()));
    EXPECT_FALSE(copy.ReadinessPasses());
    // The copy takes over the data of the current entry but starts with empty search data.
    // ResetCounters, further down, empties both.
    EXPECT_TRUE(copy.CurrentEntryData().Test(3));
    EXPECT_TRUE(copy.SearchEntryData().IsEmpty());
    EXPECT_TRUE(copy.Statistics());
    list.ResetCounters();
    EXPECT_TRUE(list.CurrentEntryData().IsEmpty());
    EXPECT_TRUE(list.SearchEntryData().IsEmpty());
}

TEST(ResultListTest, ListKindMasks)
{
    // From 1 to 4 each kind keeps the bits of the one before and adds a higher one: 7, 7+32=39,
    // 39+256=295, 295+2048=2343. Kinds outside 0 to 4 fall back to 1.
    const std::pair<int32_t, uint32_t> cases[] = {{0, 1}, {1, 7}, {2, 39}, {3, 295}, {4, 2343}, {5, 1}, {-1, 1}};
    for (auto [kind, mask] : cases)
        EXPECT_EQ(ResultTypeToListKind(kind), mask) << kind;
}

TEST(ResultListTest, TextMatcherHonoursTheMask)
{
    FormatterEntryData entry;
    // Mask 1 accepts a match only at the start of the name. Mask 9 adds the bit 8, which also
    // accepts the start of a later word, as in "Alt Berlin".
    ResultTextMatcher prefixOnly(L"Ber", 1);
    EXPECT_FALSE(prefixOnly.Matches(nullptr, entry));
    EXPECT_TRUE(prefixOnly.Matches(L"Berlin", entry));
    // A successful match leaves its mark in the entry data.
    EXPECT_TRUE(entry.Test(0));
    EXPECT_FALSE(prefixOnly.Matches(L"Alt Berlin", entry));
    ResultTextMatcher wordPrefix(L"Ber", 9);
    EXPECT_TRUE(wordPrefix.Matches(L"Alt Berlin", entry));
}

// Characters outside the code page are one byte each: no overrun, no match on them.
TEST(ResultListTest, TextMatcherTakesWideCharactersOutsideTheCodePage)
{
    FormatterEntryData entry;
    ResultTextMatcher matcher(L"\x141\xF3", 1);
    std::wstring longName(300, L'\x141');
    // Pattern and name both begin with the same unmappable character, and even so it does not
    // match itself.
    EXPECT_FALSE(matcher.Matches(longName.c_str(), entry));
    ResultTextMatcher plain(L"Lo", 1);
    // The literal is split because "d" is a hex digit and would otherwise be read as part of \xF3.
    // If the conversion replaced the accented letters by plain L and o, "Lo" would match here.
    EXPECT_FALSE(plain.Matches(L"\x141\xF3"
                               L"d\x17A",
                               entry));
}

TEST(ResultListTest, CompareNames)
{
    EXPECT_LT(CompareNames(L"", L"a"), 0);
    EXPECT_GT(CompareNames(L"a", L""), 0);
    EXPECT_EQ(CompareNames(L"", L"a"), -CompareNames(L"a", L""));
    // Null on either side gives 0, so a result of 0 does not prove that two names are equal.
    EXPECT_EQ(CompareNames(nullptr, L"a"), 0);
    EXPECT_EQ(CompareNamesNoCase(L"a", nullptr), 0);
    EXPECT_EQ(CompareNamesNoCase(L"Berlin", L"BERLIN"), 0);
    EXPECT_LT(CompareNamesNoCase(L"Bad", L"Berlin"), 0);
}

TEST(ResultListTest, ChainAreaCode)
{
    ResultItemPtr country = CreateResultItem(kResultCountry, 0);
    AsResultItemImpl(country)->Values().SetNumber(kValueCountryNumber, 7);
    ResultItemPtr state = CreateResultItem(kResultFederalState, 0);
    ResultItemPtr city = CreateResultItem(kResultCity, 0);
    AsResultItemImpl(city)->SetNext(country);

    int32_t number = -1;
    // The second argument selects the level and with it the width of the output: 0 writes a 32-bit
    // country number, 2 a 16-bit state number.
    EXPECT_TRUE(GetChainAreaCode(city, 0, &number));
    EXPECT_EQ(number, 7);
    uint16_t id = 1;
    // Without a state in the chain the call fails and sets the output to 0.
    EXPECT_FALSE(GetChainAreaCode(city, 2, &id));
    EXPECT_EQ(id, 0);

    AsResultItemImpl(state)->SetNext(country);
    // Replaces the direct link to the country, so the chain is now city, state, country.
    AsResultItemImpl(city)->SetNext(state);
    EXPECT_TRUE(GetChainAreaCode(city, 2, &id));
    // A state that has no number still counts as found and reports 0xFFFF.
    EXPECT_EQ(id, 0xFFFF);
    AsResultItemImpl(state)->Values().SetNumber(kValueStateNumber, 0x0703);
    EXPECT_TRUE(GetChainAreaCode(city, 2, &id));
    EXPECT_EQ(id, 0x0703);

    number = -1;
    EXPECT_FALSE(GetChainAreaCode(CreateResultItem(kResultCity, 0), 0, &number));
    EXPECT_EQ(number, 0);
    number = -1;
    // An unsupported level, a null chain and a null output all fail without writing, so the -1
    // survives, unlike the missing country above, which gives 0.
    EXPECT_FALSE(GetChainAreaCode(city, 1, &number));
    EXPECT_FALSE(GetChainAreaCode(ResultItemPtr(), 0, &number));
    EXPECT_FALSE(GetChainAreaCode(city, 0, nullptr));
    EXPECT_EQ(number, -1);
}
