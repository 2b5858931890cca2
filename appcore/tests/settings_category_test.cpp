/*
 * Drives settings items, their binders and whole categories through stored XML, value objects and
 * dialog pages, then compares the chosen entries or the stored text. The round trip under test
 * runs from the settings file through Load into an item, through ReadSettingsCategory into a page,
 * and from edited value objects through TakeOptions and Save back to the file. Small helpers
 * flatten an item or a page into one string, so a single comparison covers its whole state. Later
 * fixtures add a fake speech object, a real core that writes target texts, and the installed
 * category factory. Those fixtures install objects in static service slots, so their TearDown has
 * to clear the slots again.
 */
#include "appcore/settings_category.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appcore/settings_category_factory.h"
#include "appcore/tests/settings_model_fixture.h"
#include "base/service_slot.h"
#include "base/tests/settings_fakes.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/target.h"
#include "poi/result_item.h"

namespace {

using settings_model_test::SettingsStoreTest;
using settings_model_test::TestCategory;

// The path mirrors the XML the tests load: <Test><Value> lies below /Settings. The item helpers
// all bind to this one key, so a category whose items must store separate values needs keys of its
// own, as in MixedCategory.
constexpr const wchar_t* kKey = L"/Settings/Test/Value";

// The index of every entry the binder calls chosen, e.g. "1" or "0,2".
std::string Chosen(const SettingsOptionItemBase& item)
{
    std::string out;
    // Asks the binder and not the entry flags, because the two differ for a level bar: with cell 4
    // of 8 as its top this gives "4", while Flags gives "11111000".
    for (uint32_t i = 0; i < item.GetCount(); ++i)
        if (item.GetBinder().IsSelected(i))
            out += (out.empty() ? "" : ",") + std::to_string(i);
    return out;
}

// The entries' own flags, e.g. "11100".
std::string Flags(const SettingsOptionItemBase& item)
{
    std::string out;
    for (uint32_t i = 0; i < item.GetCount(); ++i)
        out += item.IsSelected(i) ? '1' : '0';
    return out;
}

// The labels are derived from the values, so value 20 shows as "n20". An empty vector gives an
// item without entries, which behaves differently on Load and Save from one whose entries merely
// fail to match.
std::unique_ptr<SettingsOptionItemBase> IntItem(std::vector<int32_t> values)
{
    auto item = std::make_unique<IntOptionItem>(1, kOptionTextList, kSettingsUser, kKey, 0);
    for (int32_t v : values)
        item->AddEntry(v, L"n" + std::to_wstring(v));
    return item;
}

// True comes first, so index and value run opposite ways: a stored "0" means false and chooses
// entry 1, while the fallback to entry 0 means true.
std::unique_ptr<SettingsOptionItemBase> BoolItem()
{
    auto item = std::make_unique<BoolOptionItem>(2, kOptionTextList, kSettingsUser, kKey, 0);
    item->AddEntry(true, L"on");
    item->AddEntry(false, L"off");
    return item;
}

// The labels are the values in upper case. A stored "B" therefore equals the label of entry 1 but
// no value, and the fallback to entry 0 shows that values are compared, with their case.
std::unique_ptr<SettingsOptionItemBase> PictureStringItem()
{
    auto item = std::make_unique<PictureStringOptionItem>(3, kOptionPictureTextList, kSettingsUser, kKey, 0);
    item->AddEntry(L"a", PictureText{L"A", 1});
    item->AddEntry(L"b", PictureText{L"B", 2});
    return item;
}

// The values 1, 3 and 5 never equal their own index, so mixing up the two shows at once. The gaps
// leave room for a stored 4 that matches nothing.
std::unique_ptr<SettingsOptionItemBase> PictureIntItem()
{
    auto item = std::make_unique<PictureIntOptionItem>(4, kOptionPictureTextList, kSettingsUser, kKey, 0);
    for (int32_t v : {1, 3, 5})
        item->AddEntry(v, PictureText{L"L" + std::to_wstring(v), 10 + v});
    return item;
}

// Returns the concrete type so that TestCategory::Add can hand back a LevelBarOptionItem
// reference. The entry values equal the cell indices, so a stored 4 means cell 4.
std::unique_ptr<LevelBarOptionItem> BarItem(int32_t cells)
{
    // Cell i shows 100 + i lit and 200 + i dark, so a test sees which cell an id came from.
    auto item = std::make_unique<LevelBarOptionItem>(5, kOptionSwitchTexts, kSettingsUser, kKey, 0);
    for (int32_t i = 0; i < cells; ++i)
        item->AddEntry(i, SwitchPictures{100 + i, 200 + i});
    return item;
}

std::unique_ptr<SettingsOptionItemBase> StringItem()
{
    auto item = std::make_unique<StringOptionItem>(6, kOptionTextList, kSettingsUser, kKey, 0);
    item->AddEntry(L"x", L"X");
    item->AddEntry(L"yy", L"Y");
    item->AddEntry(L"", L"none");
    return item;
}

struct FamilyCase {
    const char* name;
    // A function and not a finished item, so that the loop builds a new item for the case after
    // its settings are loaded.
    std::function<std::unique_ptr<SettingsOptionItemBase>()> make;
    const char* stored; // inner XML of <Test>; nullptr: the key is missing
    const char* loaded; // the entry Load chooses
    uint32_t saveIndex; // chosen through a value object, then saved
    const wchar_t* saved;
};

class SingleFamilies : public SettingsStoreTest {};

// Take "bool false": the stored "0" loads as entry 1, a value object then chooses entry 0, and
// Save writes true as "1". The row "int matching" goes from "20" at entry 1 to index 2, which
// saves "30".
TEST_F(SingleFamilies, LoadChoosesByTheStoredValueAndSaveWritesTheChoiceBack)
{
    const FamilyCase cases[] = {
        {"int matching",
         [] {
             return IntItem({10, 20, 30});
         },
         "20", "1", 2, L"30"},
        {"int missing",
         [] {
             return IntItem({10, 20, 30});
         },
         nullptr, "0", 1, L"20"},
        // Not among the entries: entry 0, and saving unchanged writes entry 0's value.
        {"int matching nothing",
         [] {
             return IntItem({10, 20, 30});
         },
         "25", "0", 0, L"10"},
        {"int empty text",
         [] {
             return IntItem({10, 20, 30});
         },
         "", "0", 0, L"10"},
        {"bool false", BoolItem, "0", "1", 0, L"1"},
        {"bool other text reads true", BoolItem, "yes", "0", 1, L"0"},
        {"bool missing", BoolItem, nullptr, "0", 1, L"0"},
        {"picture string matching", PictureStringItem, "b", "1", 0, L"a"},
        {"picture string compared exactly", PictureStringItem, "B", "0", 1, L"b"},
        {"picture int matching", PictureIntItem, "5", "2", 1, L"3"},
        {"picture int matching nothing", PictureIntItem, "4", "0", 2, L"5"},
        {"string matching", StringItem, "yy", "1", 0, L"x"},
        {"string missing", StringItem, nullptr, "0", 1, L"yy"},
        // A bar lights cells 0 to the stored one and answers for its top; it saves its top.
        {"level bar", [] { return std::unique_ptr<SettingsOptionItemBase>(BarItem(8)); }, "4", "4", 6, L"6"},
        {"level bar matching nothing", [] { return std::unique_ptr<SettingsOptionItemBase>(BarItem(8)); }, "9", "0", 7,
         L"7"},
    };
    for (const FamilyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A null pointer loads settings without the key, while an empty text loads an element that
        // is present but has no content. The int rows cover both, and both end at entry 0.
        LoadUserSettings(c.stored ? std::string("<Test><Value>") + c.stored + "</Value></Test>" : "");
        std::unique_ptr<SettingsOptionItemBase> item = c.make();
        OptionBinder& binder = item->GetBinder();
        EXPECT_EQ(binder.GetValuesKind(), kOptionSingleValue);
        // True even when the stored value matches nothing, as with 25 among 10, 20 and 30, because
        // entry 0 is then chosen. The result does not tell a match from the fallback; only the
        // chosen index does.
        EXPECT_TRUE(binder.Load());
        EXPECT_EQ(Chosen(*item), c.loaded);

        // GetCount() is the first index past the end. The flags are kept from before the refused
        // calls, because a call that answers false but has already cleared the old choice would
        // otherwise go unnoticed.
        const std::string flags = Flags(*item);
        EXPECT_FALSE(binder.Select(item->GetCount()));
        EXPECT_FALSE(item->SetSelected(item->GetCount(), true));
        EXPECT_FALSE(item->IsSelected(item->GetCount()));
        EXPECT_FALSE(binder.IsSelected(item->GetCount()));
        OptionText text;
        EXPECT_FALSE(item->GetText(item->GetCount(), text));
        EXPECT_EQ(Flags(*item), flags);

        // Choosing through a value object replaces what Load chose. For the bar, index 6 lights
        // cells 0 to 6, yet the binder names just 6 and Save writes "6".
        SingleOptionValue choice(c.saveIndex);
        EXPECT_TRUE(binder.SetFromValues(&choice));
        EXPECT_EQ(Chosen(*item), std::to_string(c.saveIndex));
        EXPECT_TRUE(binder.Save());
        EXPECT_EQ(Stored(kKey), c.saved);
    }
}

TEST_F(SingleFamilies, ValueObjectsOfTheWrongKindOrOutOfRangeAreRefused)
{
    std::unique_ptr<SettingsOptionItemBase> item = IntItem({10, 20, 30});
    OptionBinder& binder = item->GetBinder();
    // Starts from entry 1, not 0, so that a kept choice cannot be mistaken for the usual fallback
    // to entry 0.
    ASSERT_TRUE(binder.Select(1));
    MultiOptionValue multi;
    // Index 0 would fit this item, so the refusal below comes from the kind of the value object
    // alone.
    multi.GetIndices() = {0};
    EXPECT_FALSE(binder.SetFromValues(nullptr));
    EXPECT_FALSE(binder.SetFromValues(&multi));
    EXPECT_EQ(Chosen(*item), "1"); // refused before clearing

    // An index at the count is refused after clearing: nothing is chosen, and Save writes
    // nothing.
    SingleOptionValue beyond(3);
    EXPECT_FALSE(binder.SetFromValues(&beyond));
    EXPECT_EQ(Chosen(*item), "");
    EXPECT_FALSE(binder.Save());
    // "(none)" is what Stored gives here for a key without a value, so the refused Save has not
    // written a default such as 10 either.
    EXPECT_EQ(Stored(kKey), L"(none)");
}

// The fallback to entry 0 needs an entry 0. Without one Load fails instead of choosing, and Save
// must fail too, or the stored 20 would be lost merely because the list was empty.
TEST_F(SingleFamilies, AnItemWithoutEntriesChoosesNothingAndWritesNothing)
{
    LoadUserSettings("<Test><Value>20</Value></Test>");
    std::unique_ptr<SettingsOptionItemBase> item = IntItem({});
    EXPECT_FALSE(item->GetBinder().Load());
    EXPECT_FALSE(item->GetBinder().Save());
    EXPECT_EQ(Stored(kKey), L"20");
    OptionText text;
    EXPECT_FALSE(item->GetText(0, text));
}

TEST_F(SingleFamilies, TheItemKeepsItsIdentityAndEntries)
{
    IntOptionItem item(243, kOptionTextList, kSettingsUser, kKey, 678);
    // This form passes a whole entry: value, label and selected flag.
    item.AddEntry({7, L"seven", false});
    EXPECT_EQ(item.GetId(), 243);
    EXPECT_EQ(item.GetTitleTextId(), 678);
    EXPECT_EQ(item.GetDocument(), kSettingsUser);
    EXPECT_STREQ(item.GetKey(), kKey);
    item.SetId(244);
    EXPECT_EQ(item.GetId(), 244);
    IntOptionItem::Entry entry;
    // With one entry, index 1 is refused for reading and for writing alike, so SetEntry can
    // replace an entry but not append one.
    EXPECT_FALSE(item.GetEntry(1, entry));
    EXPECT_FALSE(item.SetEntry(1, {8, L"eight", true}));
    ASSERT_TRUE(item.SetEntry(0, {8, L"eight", true}));
    ASSERT_TRUE(item.GetEntry(0, entry));
    EXPECT_EQ(entry.value, 8);
    EXPECT_EQ(entry.label, L"eight");
    EXPECT_TRUE(entry.selected);
    // The lookup follows the replaced entry: 8 is found at index 0 and the former 7 gives -1, the
    // answer for a value that no entry has.
    EXPECT_EQ(item.IndexOfValue(8), 0);
    EXPECT_EQ(item.IndexOfValue(7), -1);
}

// --- level bar texts ---

TEST(LevelBar, OnAndOffIdsComeFromTheFirstLitAndFirstDarkCell)
{
    // With 8 cells and top 4, cells 0 to 4 are lit: the first lit cell gives 100 and the first
    // dark one, cell 5, gives 205. When one of the two states is absent, entry 0 supplies the
    // missing id. A bar without cells has nothing to lend and reports 0 for both.
    struct Case {
        int32_t cells;
        int32_t top; // -1: none lit
        int32_t on;
        int32_t off;
        const char* flagsAfter;
    } cases[] = {
        {8, 4, 100, 205, "11111000"},  {8, 7, 100, 200, "11111111"}, // all lit: entry 0 lends its dark id and stays lit
        {8, -1, 100, 200, "00000000"}, // none lit: entry 0 lends its lit id and stays dark
        {1, 0, 100, 200, "1"},         {0, -1, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cells << " cells, top " << c.top);
        TestCategory category;
        LevelBarOptionItem& bar = category.Add(BarItem(c.cells));
        if (c.top >= 0)
            ASSERT_TRUE(bar.GetBinder().Select(static_cast<uint32_t>(c.top)));
        CDialogPage page;
        ASSERT_TRUE(ReadSettingsCategory(category, page));
        ASSERT_EQ(page.options.size(), 1u);
        auto* texts = dynamic_cast<OptionSwitchTexts*>(page.options[0]->GetTexts());
        ASSERT_TRUE(texts);
        EXPECT_EQ(texts->GetOnId(), c.on);
        EXPECT_EQ(texts->GetOffId(), c.off);
        EXPECT_EQ(texts->GetCount(), static_cast<uint32_t>(c.cells));
        // Checked after the reading, because borrowing the missing id from entry 0 must not leave
        // that entry's flag changed.
        EXPECT_EQ(Flags(bar), c.flagsAfter);
        auto* value = dynamic_cast<SingleOptionValue*>(page.options[0]->GetValue());
        ASSERT_TRUE(value);
        // A bar with no lit cell also reports index 0, so the value object cannot tell "none lit"
        // from "top is cell 0".
        EXPECT_EQ(value->GetIndex(), static_cast<uint32_t>(c.top < 0 ? 0 : c.top));
    }
}

// --- reading and taking back ---

// A category of one item of each kind of record.
std::unique_ptr<TestCategory> MixedCategory()
{
    // Load the settings before calling this, because items A and B read their keys while the
    // category is being built. With nothing stored both choose entry 0. The item order is fixed,
    // and the tests cast options and items by position relying on it.
    auto category = std::make_unique<TestCategory>();
    category->Add(std::make_unique<IntOptionItem>(11, kOptionTextList, kSettingsUser, L"/Settings/Test/A", 611));
    auto& a = static_cast<IntOptionItem&>(*category->GetItem(0));
    a.AddEntry(1, L"one");
    a.AddEntry(2, L"two");
    a.GetBinder().Load();
    auto& pictures = category->Add(
        std::make_unique<PictureIntOptionItem>(12, kOptionPictureTextList, kSettingsUser, L"/Settings/Test/B", 0));
    pictures.AddEntry(5, PictureText{L"five", 55});
    pictures.AddEntry(6, PictureText{L"six", 66});
    pictures.GetBinder().Load();
    auto& hidden = category->Add(
        std::make_unique<HiddenListOptionItem>(13, kOptionPictureTextList, kSettingsUser, L"/Settings/Test/C", 0));
    for (const wchar_t* v : {L"p", L"q", L"r"})
        hidden.AddEntry(v, PictureText{std::wstring(v) + L"!", 7});
    // Choices add up in the hidden list: after these two calls entries 0 and 2 are both chosen,
    // which a page shows as "m0m2".
    hidden.GetBinder().Select(0);
    hidden.GetBinder().Select(2);
    // Top cell 1 of 3 leaves cell 2 as the first dark one, hence the "100-202x3" in the described
    // pages.
    category->Add(BarItem(3)).GetBinder().Select(1);
    return category;
}

// Writes one option as id/title:indices:texts. Indices of a multiple choice carry an "m", picture
// ids a "#", texts a leading quote, and a bar is on-off ids, "x" and its cell count. For example
// "12/0:0:#55#66'five'six; " is item 12 without a title, at entry 0, with two pictures and two
// texts. A value or text object of another kind adds nothing, since its cast gives null.
std::wstring Describe(const CDialogPage& page)
{
    std::wstring out;
    for (const auto& option : page.options) {
        out += std::to_wstring(option->GetId()) + L"/" + std::to_wstring(option->GetInfoTextId()) + L":";
        if (auto* single = dynamic_cast<SingleOptionValue*>(option->GetValue()))
            out += std::to_wstring(single->GetIndex());
        if (auto* multi = dynamic_cast<MultiOptionValue*>(option->GetValue()))
            for (uint32_t i : multi->GetIndices())
                out += L"m" + std::to_wstring(i);
        out += L":";
        const CGUIStringList* texts = nullptr;
        if (auto* list = dynamic_cast<OptionTextList*>(option->GetTexts()))
            texts = &list->GetTexts();
        if (auto* list = dynamic_cast<OptionPictureTextList*>(option->GetTexts())) {
            texts = &list->GetTexts();
            for (int32_t id : list->GetPictureIds())
                out += L"#" + std::to_wstring(id);
        }
        if (texts)
            for (auto it = texts->GetFirst(); it.IsValid(); ++it)
                out += L"'" + ToWString(*it);
        if (auto* bar = dynamic_cast<OptionSwitchTexts*>(option->GetTexts()))
            out += std::to_wstring(bar->GetOnId()) + L"-" + std::to_wstring(bar->GetOffId()) + L"x" +
                   std::to_wstring(bar->GetCount());
        out += L"; ";
    }
    return out;
}

class ReadingCategories : public SettingsStoreTest {};

TEST_F(ReadingCategories, OneRecordPerItemWithItsIndicesAndTexts)
{
    // The stored 2 is the second value of A and gives index 1, while the stored 5 is the first
    // value of B and gives index 0.
    LoadUserSettings("<Test><A>2</A><B>5</B></Test>");
    std::unique_ptr<TestCategory> category = MixedCategory();
    CDialogPage page;
    page.options.emplace_back(new CSettingsOption(99, 0)); // emptied first
    ASSERT_TRUE(ReadSettingsCategory(*category, page));
    EXPECT_EQ(Describe(page), L"11/611:1:'one'two; 12/0:0:#55#66'five'six; 13/0:m0m2:#7#7#7'p!'q!'r!; "
                              L"5/0:1:100-202x3; ");
    EXPECT_EQ(page.options[2]->GetValue()->GetKind(), kOptionMultiValue);

    // Read again without changes: the same indices and texts, in new objects.
    CDialogPage again;
    ASSERT_TRUE(ReadSettingsCategory(*category, again));
    EXPECT_EQ(Describe(again), Describe(page));
    // Two pages read from one category must not share value objects, or an edit on one page would
    // show up on the other.
    EXPECT_NE(again.options[0]->GetValue(), page.options[0]->GetValue());
}

TEST_F(ReadingCategories, AnUnknownTextKindStopsTheReadingAfterTheOptionsBeforeIt)
{
    TestCategory category;
    category.Add(IntItem({1}));
    // Text kind 7 is one that ReadSettingsCategory builds no texts for, although the item itself
    // takes entries as usual.
    auto odd = std::make_unique<IntOptionItem>(2, 7, kSettingsUser, kKey, 0);
    odd->AddEntry(1, L"x");
    category.Add(std::move(odd));
    category.Add(IntItem({2}));
    CDialogPage page;
    EXPECT_FALSE(ReadSettingsCategory(category, page));
    // A failed reading is not rolled back: the option before the odd item stays in the page and
    // the item after it is never reached. A caller that gets false holds a partial page.
    EXPECT_EQ(page.options.size(), 1u);
}

TEST_F(ReadingCategories, OptionsKeepTheirObjectsAfterTheCategoryIsDropped)
{
    // Declared outside the inner block so that it outlives the category. The description below
    // reads texts and ids after the items are gone, so the options must own what they show.
    CDialogPage page;
    {
        std::unique_ptr<TestCategory> category = MixedCategory();
        ASSERT_TRUE(ReadSettingsCategory(*category, page));
    }
    EXPECT_EQ(Describe(page), L"11/611:0:'one'two; 12/0:0:#55#66'five'six; 13/0:m0m2:#7#7#7'p!'q!'r!; "
                              L"5/0:1:100-202x3; ");
}

TEST_F(ReadingCategories, TakeOptionsWalksAsFarAsBothListsGo)
{
    std::unique_ptr<TestCategory> category = MixedCategory();
    CDialogPage page;
    ASSERT_TRUE(ReadSettingsCategory(*category, page));
    static_cast<SingleOptionValue*>(page.options[0]->GetValue())->SetIndex(1);
    static_cast<SingleOptionValue*>(page.options[1]->GetValue())->SetIndex(1);
    // This edit is cut off again by the resize below. Item 2 still answering "0,2" afterwards
    // therefore proves that TakeOptions stopped at the shorter list.
    static_cast<MultiOptionValue*>(page.options[2]->GetValue())->GetIndices() = {1};
    page.options.resize(2);
    // Building the items, choosing entries through their binders and reading them into a page do
    // not mark the category changed. TakeOptions does.
    EXPECT_FALSE(category->IsChanged());
    EXPECT_TRUE(category->TakeOptions(page));
    EXPECT_TRUE(category->IsChanged());
    EXPECT_EQ(Chosen(*category->GetItem(0)), "1");
    EXPECT_EQ(Chosen(*category->GetItem(1)), "1");
    EXPECT_EQ(Chosen(*category->GetItem(2)), "0,2"); // no option for it: unchanged

    // Nothing taken still marks the category changed.
    TestCategory other;
    other.Add(IntItem({1, 2}));
    EXPECT_FALSE(other.TakeOptions(CDialogPage()));
    EXPECT_TRUE(other.IsChanged());
}

TEST_F(ReadingCategories, MultipleChoicesAreTakenOnlyWhenEveryIndexFits)
{
    HiddenListOptionItem item(1, kOptionPictureTextList, kSettingsUser, kKey, 0);
    for (const wchar_t* v : {L"p", L"q", L"r"})
        item.AddEntry(v, PictureText{v, 0});
    struct Case {
        std::vector<uint32_t> indices;
        bool taken;
        const char* chosen;
    } cases[] = {
        {{0, 2}, true, "0,2"},
        {{2, 3}, false, "2"}, // 3 fits no entry; 2 is still chosen
        {{}, false, ""},
        {{1, 1}, true, "1"},
    };
    // One item serves all rows, so a row starts from the choice the row before it left. That is
    // how {2, 3} giving "2" shows the old "0,2" was cleared first, and the doubled index in {1, 1}
    // shows that choosing an entry twice does no harm.
    for (const Case& c : cases) {
        MultiOptionValue value;
        value.GetIndices() = c.indices;
        EXPECT_EQ(item.GetBinder().SetFromValues(&value), c.taken);
        EXPECT_EQ(Chosen(item), c.chosen);
    }
    SingleOptionValue single(0);
    // The kind is checked before anything is cleared, so the choice from the last row survives.
    EXPECT_FALSE(item.GetBinder().SetFromValues(&single));
    EXPECT_EQ(Chosen(item), "1");
    // A plain Load does nothing for the hidden list. Its choice is worked out from the stored
    // texts and the offered categories by LoadMatching.
    EXPECT_FALSE(item.GetBinder().Load());
    EXPECT_EQ(item.GetBinder().LoadCurrentVoice(), 0);
    EXPECT_EQ(item.GetValuesKind(), kOptionMultiValue);
}

TEST_F(ReadingCategories, SaveWritesOnlyAChangedCategory)
{
    LoadUserSettings("<Test><A>1</A></Test>");
    std::unique_ptr<TestCategory> category = MixedCategory();
    // The file text is kept because Save also answers true when there is nothing to write; only an
    // identical file shows that it was left alone.
    const std::string before = UserSettingsFile();
    EXPECT_TRUE(category->Save());
    EXPECT_EQ(UserSettingsFile(), before);

    CDialogPage page;
    ASSERT_TRUE(ReadSettingsCategory(*category, page));
    static_cast<SingleOptionValue*>(page.options[0]->GetValue())->SetIndex(1);
    category->TakeOptions(page);
    // One taken option makes the whole category write. B was not edited and had no stored value,
    // yet its fallback choice, value 5, now goes to the settings as well.
    EXPECT_TRUE(category->Save());
    EXPECT_EQ(Stored(L"/Settings/Test/A"), L"2");
    EXPECT_EQ(Stored(L"/Settings/Test/B"), L"5");
    std::vector<std::wstring> hidden;
    settings->GetStringList(kSettingsUser, L"/Settings/Test/C", hidden);
    // The hidden list stores what is not chosen. Entries 0 and 2 are chosen, so just "q" is
    // written.
    EXPECT_EQ(hidden, std::vector<std::wstring>{L"q"});
    EXPECT_NE(UserSettingsFile().find("<A>2</A>"), std::string::npos); // saved to the file

    TestCategory empty;
    // Sets the changed flag, without which Save would answer true and skip the items. Once it is
    // set, a category with no items to save answers false.
    empty.TakeOptions(CDialogPage());
    EXPECT_FALSE(empty.Save());
}

TEST(SettingsCategoryBase, DoesNothingOfItsOwn)
{
    TestCategory category(3);
    CDialogPage page;
    EXPECT_FALSE(category.ApplyLive(page));
    EXPECT_FALSE(category.FillPage(&page));
    EXPECT_FALSE(category.FillPage(nullptr));
    EXPECT_FALSE(category.HandleAction(1));
    EXPECT_EQ(category.GetKind(), 3);
    // Finish gives no result to compare, so this merely runs the base version once.
    category.Finish(true);
    EXPECT_EQ(SettingsCategory().GetType(), 0);
    EXPECT_EQ(EmptySettingsCategory().GetType(), 6);
    EXPECT_EQ(EmptySettingsCategory().GetItemCount(), 0u);
    EXPECT_EQ(category.GetItem(0), nullptr);
}

// --- the voice in use ---

struct VoiceSpeech : settings_test::FakeSpeech {
    // A test fills this in before the call under test. It is copied out on every request, so a
    // later change counts from the next request on.
    LanguageSettings voice;
    void GetLanguageSettings(LanguageSettings& out) override { out = voice; }
};

// Puts a fake core with a replaceable speech object into the service slot, where the code under
// test finds the voice and language in use. Tests change the speech object directly, and since the
// core shares that object, no second installation is needed.
class WithSpeech : public SettingsStoreTest {
protected:
    void SetUp() override
    {
        SettingsStoreTest::SetUp();
        core->speech = speech;
        ServiceSlot<INaviLibCore>::InstallObject(core);
    }
    void TearDown() override { ServiceSlot<INaviLibCore>::Clear(); }

    std::shared_ptr<settings_test::FakeCore> core = std::make_shared<settings_test::FakeCore>();
    std::shared_ptr<VoiceSpeech> speech = std::make_shared<VoiceSpeech>();
};

TEST_F(WithSpeech, LoadCurrentVoiceChoosesTheEntryNamingTheVoiceInUse)
{
    // The name looked for is the voice family, or "Standard" if that is empty, with " (TTS)" added
    // for output type 1. Family "Anna" with type 1 becomes "Anna (TTS)", which is the label of
    // entry 2.
    struct Case {
        const wchar_t* family;
        int32_t outputType;
        int32_t textKind;
        int32_t index;      // what LoadCurrentVoice answers
        const char* chosen; // afterwards; entry 3 was chosen before
    } cases[] = {
        {L"Anna", 0, kOptionTextList, 1, "1"},
        {L"Anna", 1, kOptionTextList, 2, "2"},        // text-to-speech: " (TTS)" added
        {L"", 0, kOptionTextList, 0, "0"},            // unnamed: "Standard"
        {L"", 1, kOptionTextList, 4, "4"},            // "Standard (TTS)"
        {L"Bert", 0, kOptionTextList, 0, "3"},        // no entry names it: unchanged
        {L"Anna", 0, kOptionPictureTextList, 0, "3"}, // only plain text lists are compared
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "family '" << std::string(c.family, c.family + wcslen(c.family)) << "' type "
                                        << c.outputType);
        speech->voice.voiceFamily = c.family;
        speech->voice.speechOutputType = c.outputType;
        IntOptionItem item(806, c.textKind, kSettingsLanguage, L"/Settings/SfsSound/Sound", 807);
        int32_t number = 1;
        for (const wchar_t* name : {L"Standard", L"Anna", L"Anna (TTS)", L"Carl", L"Standard (TTS)"})
            item.AddEntry(number++, name);
        // No row names "Carl" at entry 3, so finding it still chosen afterwards means that the
        // call changed nothing.
        item.GetBinder().Select(3);
        // The answer 0 is ambiguous: it is given both for a match at entry 0 and for no match at
        // all. That is why the chosen entry is checked too.
        EXPECT_EQ(item.GetBinder().LoadCurrentVoice(), c.index);
        EXPECT_EQ(Chosen(item), c.chosen);
    }
}

// Options of a category of type 2 before a language change, and the rebuilt category.
class Refreshing : public WithSpeech {
protected:
    // The count also selects the state: 5 builds the category as it was before the language
    // change, and other counts build it with new labels for option 700, voice entry 1 chosen, and
    // option 230 empty.
    static std::unique_ptr<TestCategory> Category(int32_t speedEntries)
    {
        auto category = std::make_unique<TestCategory>(2);
        auto& language = category->Add(std::make_unique<PictureIntOptionItem>(
            kLanguageOptionId, kOptionPictureTextList, kSettingsLanguage, L"/Settings/Language", 637));
        for (int32_t code : {1, 3, 5})
            language.AddEntry(code, PictureText{L"lang" + std::to_wstring(code), code});
        language.GetBinder().Select(0);
        auto& voice = category->Add(std::make_unique<IntOptionItem>(kVoiceOptionId, kOptionTextList, kSettingsLanguage,
                                                                    L"/Settings/SfsSound/Sound", 807));
        voice.AddEntry(1, L"Standard");
        voice.AddEntry(2, L"Anna");
        // The choice differs between the two states, so a test can see whether the refreshed voice
        // option took its index from the rebuilt item or kept the old one.
        voice.GetBinder().Select(speedEntries == 5 ? 0 : 1);
        for (int32_t id : {kSpeedAdviceInsideOptionId, kSpeedAdviceOutsideOptionId}) {
            auto& speed = category->Add(
                std::make_unique<StringOptionItem>(id, kOptionTextList, kSettingsUser, L"/Settings/Test/Speed", 653));
            // Option 230 loses all its entries with the new language.
            const int32_t entries = id == kSpeedAdviceOutsideOptionId && speedEntries != 5 ? 0 : speedEntries;
            for (int32_t i = 0; i < entries; ++i)
                speed.AddEntry(std::to_wstring(i), L"s" + std::to_wstring(i));
            // For option 230 without entries this is refused and leaves nothing chosen.
            speed.GetBinder().Select(0);
        }
        auto& other = category->Add(
            std::make_unique<BoolOptionItem>(700, kOptionTextList, kSettingsUser, L"/Settings/Test/Other", 0));
        other.AddEntry(true, speedEntries == 5 ? L"yes" : L"ja");
        other.AddEntry(false, speedEntries == 5 ? L"no" : L"nein");
        other.GetBinder().Select(0);
        return category;
    }
};

TEST_F(Refreshing, TheOptionsFitTheRebuiltCategory)
{
    std::unique_ptr<TestCategory> old = Category(5);
    CDialogPage page;
    ASSERT_TRUE(ReadSettingsCategory(*old, page));
    // Index 4 is the last of five entries and lies beyond the two that the rebuilt item has, so
    // the refresh has to pull it back to 1.
    static_cast<SingleOptionValue*>(page.options[2]->GetValue())->SetIndex(4);
    static_cast<SingleOptionValue*>(page.options[3]->GetValue())->SetIndex(3);
    static_cast<SingleOptionValue*>(page.options[4]->GetValue())->SetIndex(1);
    // These pointers are only compared after the refresh, never followed, because the objects
    // behind them may be gone by then.
    OptionValues* voiceValue = page.options[1]->GetValue();
    OptionTexts* otherTexts = page.options[4]->GetTexts();

    speech->language = 5;
    std::unique_ptr<TestCategory> rebuilt = Category(2);
    ASSERT_TRUE(RefreshSettingsOptions(*rebuilt, page));
    // The language option moves to the entry for code 5, which is index 2. The voice takes the
    // rebuilt item's index 1, and option 229 drops from 4 to 1, its last entry. Option 230 has no
    // entries to fit into and keeps 3, while option 700 keeps index 1 under new labels.
    EXPECT_EQ(Describe(page), L"635/637:2:#1#3#5'lang1'lang3'lang5; 806/807:1:'Standard'Anna; "
                              L"229/653:1:'s0's1; 230/653:3:; 700/0:1:'ja'nein; ");
    EXPECT_NE(page.options[1]->GetValue(), voiceValue); // a fresh value object
    EXPECT_NE(page.options[4]->GetTexts(), otherTexts); // fresh texts for every option
    EXPECT_TRUE(rebuilt->IsChanged());
    // The options were taken back into the new items (option 230 finds no entry 3).
    EXPECT_EQ(Chosen(*rebuilt->GetItem(0)), "2");
    EXPECT_EQ(Chosen(*rebuilt->GetItem(2)), "1");
    EXPECT_EQ(Chosen(*rebuilt->GetItem(3)), "");
    EXPECT_EQ(Chosen(*rebuilt->GetItem(4)), "1");
}

TEST_F(Refreshing, ALanguageNoEntryOffersKeepsTheOptionsIndex)
{
    std::unique_ptr<TestCategory> old = Category(5);
    CDialogPage page;
    ASSERT_TRUE(ReadSettingsCategory(*old, page));
    static_cast<SingleOptionValue*>(page.options[0]->GetValue())->SetIndex(1);
    // Code 4 lies between the offered 1, 3 and 5. Unlike Load, which falls back to entry 0, the
    // refresh leaves the index on the page at 1 and carries it into the rebuilt item.
    speech->language = 4;
    std::unique_ptr<TestCategory> rebuilt = Category(5);
    ASSERT_TRUE(RefreshSettingsOptions(*rebuilt, page));
    EXPECT_EQ(static_cast<SingleOptionValue*>(page.options[0]->GetValue())->GetIndex(), 1u);
    EXPECT_EQ(Chosen(*rebuilt->GetItem(0)), "1");
}

TEST_F(Refreshing, AListOfAnotherLengthChangesNothing)
{
    std::unique_ptr<TestCategory> old = Category(5);
    CDialogPage page;
    ASSERT_TRUE(ReadSettingsCategory(*old, page));
    // Four options now face five items. TakeOptions would walk the shorter list, but the refresh
    // pairs options with items by position and refuses before it touches any of them.
    page.options.pop_back();
    const std::wstring before = Describe(page);
    OptionTexts* texts = page.options[0]->GetTexts();
    speech->language = 5;
    std::unique_ptr<TestCategory> rebuilt = Category(2);
    EXPECT_FALSE(RefreshSettingsOptions(*rebuilt, page));
    EXPECT_EQ(Describe(page), before);
    // The description alone would not be enough here: the language labels are the same in both
    // categories, so replaced texts would read alike. The pointer shows that the object was kept.
    EXPECT_EQ(page.options[0]->GetTexts(), texts);
    EXPECT_FALSE(rebuilt->IsChanged());
    EXPECT_EQ(Chosen(*rebuilt->GetItem(0)), "0");
}

// --- stored targets ---

// POI categories as result chains built in code; their target texts are what the settings hold.
class MatchingTargets : public SettingsStoreTest {
protected:
    // Target texts are written by a real core, so one is installed here with a voice factory that
    // returns null. The tests need no voice. The fixture holds its own reference for CreateTarget.
    void SetUp() override
    {
        SettingsStoreTest::SetUp();
        NaviLibCoreSetup setup;
        setup.baseFolder = L"\\Nav\\";
        setup.factories.createVoice = [](int32_t) { return six::RefCntPtr<IVoice>(); };
        InstallNaviLibCore(setup);
        core = GetNaviLibCoreImpl();
        ASSERT_TRUE(core);
        for (const wchar_t* name : {L"Fuel", L"Hotel", L"Parking", L"Museum"})
            categories.push_back(Category(name));
    }
    void TearDown() override
    {
        // The fixture gives up its own reference first, so that it does not hold on to the core
        // while the library releases it.
        core.Reset();
        ReleaseNaviLibCore();
        ServiceSlot<INaviLibCore>::Clear();
    }
    // Builds a fresh chain from the category to its country on every call. A test can therefore
    // rename the country of one chain without touching those kept in the fixture.
    ResultItemPtr Category(const wchar_t* name) const
    {
        ResultItemPtr country = CreateResultItem(kResultCountry, 0);
        AsResultItemImpl(country)->SetName(L"Germany");
        ResultItemPtr category = CreateResultItem(kResultPoiCategory, 0);
        AsResultItemImpl(category)->SetName(name);
        AsResultItemImpl(category)->SetNext(country);
        return category;
    }
    // Asks a target for the text instead of spelling it out, so the tests do not depend on the
    // format.
    std::wstring TextOf(const ResultItemPtr& item) const
    {
        std::shared_ptr<ITarget> target = core->CreateTarget();
        target->SetResultChain(item);
        return target->ToText();
    }
    // Entry i holds the target text of categories[i] and shows its name. LoadMatching gets a list
    // in the same order, so an index means the same category in both.
    template <class Item> std::unique_ptr<Item> Filled(const wchar_t* key) const
    {
        auto item = std::make_unique<Item>(394, kOptionPictureTextList, kSettingsUser, key, 667);
        for (const ResultItemPtr& category : categories)
            item->AddEntry(TextOf(category), PictureText{category->GetName(), 1});
        return item;
    }

    six::RefCntPtr<NaviLibCoreImpl> core;
    std::vector<ResultItemPtr> categories;
};

TEST_F(MatchingTargets, TheHiddenListChoosesEveryCategoryItDoesNotName)
{
    constexpr const wchar_t* kHidden = L"/Settings/POI/HidePOI";
    // Stored names are hidden and the rest are chosen: with categories 3 and 1 stored, entries 0
    // and 2 are chosen. The order in the stored list does not matter.
    struct Case {
        const char* name;
        std::vector<int> stored; // categories named in the list; -1 an unreadable text
        const char* chosen;
    } cases[] = {
        {"every category stored", {0, 1, 2, 3}, ""},
        {"an empty list", {}, "0,1,2,3"},
        {"two stored", {3, 1}, "0,2"},
        {"an unreadable text names nothing", {-1, 2}, "0,1,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadUserSettings("");
        std::vector<std::wstring> texts;
        for (int i : c.stored)
            texts.push_back(i < 0 ? L"no target" : TextOf(categories[static_cast<size_t>(i)]));
        // With no texts the key is not written at all, so the row "an empty list" runs on a
        // missing list, which hides nothing.
        if (!texts.empty())
            ASSERT_TRUE(settings->SetStringList(kSettingsUser, kHidden, texts));
        auto item = Filled<HiddenListOptionItem>(kHidden);
        // The hidden list answers false here even when the choice has been worked out, so the
        // result must not be taken for failure.
        EXPECT_FALSE(item->GetBinder().LoadMatching(categories));
        EXPECT_EQ(Chosen(*item), c.chosen);
    }

    // Unchoosing one category and saving stores exactly that one.
    LoadUserSettings("");
    auto item = Filled<HiddenListOptionItem>(kHidden);
    item->GetBinder().LoadMatching(categories);
    // With nothing stored all four entries start out chosen. Dropping entry 2 leaves one unchosen
    // entry, and its text is what Save writes.
    ASSERT_TRUE(item->SetSelected(2, false));
    EXPECT_TRUE(item->GetBinder().Save());
    std::vector<std::wstring> stored;
    settings->GetStringList(kSettingsUser, kHidden, stored);
    EXPECT_EQ(stored, std::vector<std::wstring>{TextOf(categories[2])});
}

TEST_F(MatchingTargets, AFavouriteChoosesItsCategoryElseTheFirst)
{
    constexpr const wchar_t* kFavourite = L"/Settings/FavoritePOIs/POI[0]";
    // Three categories are offered while the item has four entries. The stored text of
    // categories[3] equals the value of entry 3 but still falls back to entry 0, so what counts is
    // the offered list, not the entries.
    const std::vector<ResultItemPtr> offered(categories.begin(), categories.begin() + 3);
    struct Case {
        const char* name;
        std::function<std::wstring()> stored; // empty text: missing
        const char* chosen;
    } cases[] = {
        {"stored category", [&] { return TextOf(categories[2]); }, "2"},
        {"missing", [] { return std::wstring(); }, "0"},
        {"unreadable", [] { return std::wstring(L"[x]"); }, "0"},
        {"no longer offered", [&] { return TextOf(categories[3]); }, "0"},
        {"another country",
         [&] {
             ResultItemPtr item = Category(L"Hotel");
             // The name "Hotel" still matches the offered category and just the country differs,
             // so a match needs the whole chain and not the name alone.
             AsResultItemImpl(item->GetNext())->SetName(L"France");
             return TextOf(item);
         },
         "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadUserSettings("");
        if (const std::wstring text = c.stored(); !text.empty())
            ASSERT_TRUE(settings->SetString(kSettingsUser, kFavourite, text));
        auto item = Filled<PictureStringOptionItem>(kFavourite);
        // Unlike the hidden list, a single choice answers true, and it does so for the fallback to
        // entry 0 as well.
        EXPECT_TRUE(item->GetBinder().LoadMatching(offered));
        EXPECT_EQ(Chosen(*item), c.chosen);
    }
}

// --- the store drives the categories through the installed factory ---

class StoreCategories : public SettingsStoreTest {
protected:
    // The factory has to be installed before a test selects a category, because the store asks it
    // to build one. TearDown goes the other way round: it drops the current category first and
    // clears the factory afterwards.
    void SetUp() override
    {
        SettingsStoreTest::SetUp();
        InstallSettingsCategoryFactory();
        settings->SelectCategory(0); // drops what an earlier test left
    }
    void TearDown() override
    {
        settings->SelectCategory(0);
        ServiceSlot<ISettingsCategoryFactory>::Clear();
    }
};

TEST_F(StoreCategories, TheEmptyCategoryIsMadeKeptAndRebuilt)
{
    ASSERT_TRUE(settings->SelectCategory(6));
    // Holding this reference keeps the first category alive. Its address cannot be reused, so a
    // different pointer after the rebuild really means a new object.
    six::RefCntPtr<ISettingsCategory> first = settings->GetCurrentCategory();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetKind(), 6);
    ASSERT_TRUE(dynamic_cast<EmptySettingsCategory*>(first.Get()));

    EXPECT_FALSE(settings->SelectCategory(6)); // the same type is kept
    EXPECT_EQ(settings->GetCurrentCategory().Get(), first.Get());

    CDialogPage page;
    ASSERT_TRUE(ReadSettingsCategory(*dynamic_cast<SettingsCategory*>(first.Get()), page));
    EXPECT_TRUE(page.options.empty());
    EXPECT_FALSE(settings->ApplyCategory(&page)); // nothing pending: the changed flag
    settings->SetValuesChanged();
    EXPECT_TRUE(settings->ApplyCategory(&page));

    // A language change: rebuilt at once, of the same type, and refreshed.
    settings->SetCategoryDirty();
    EXPECT_TRUE(settings->ApplyCategory(&page));
    six::RefCntPtr<ISettingsCategory> rebuilt = settings->GetCurrentCategory();
    ASSERT_TRUE(rebuilt);
    EXPECT_NE(rebuilt.Get(), first.Get());
    EXPECT_EQ(rebuilt->GetKind(), 6);
    EXPECT_TRUE(dynamic_cast<SettingsCategory*>(rebuilt.Get())->IsChanged()); // by the refresh

    // Leaving without confirming: the next selection builds anew.
    settings->OnCategoryChanged();
    EXPECT_TRUE(settings->SelectCategory(6));
    EXPECT_NE(settings->GetCurrentCategory().Get(), rebuilt.Get());

    // Types whose categories are not built here leave the store without one.
    EXPECT_TRUE(settings->SelectCategory(8));
    EXPECT_FALSE(settings->GetCurrentCategory());
}

TEST_F(StoreCategories, TheFactoryRefreshesOnlyItsOwnCategoriesWithAPage)
{
    SettingsCategoryFactory factory;
    for (int32_t kind : {0, 8})
        EXPECT_FALSE(factory.CreateCategory(kind)) << kind;
    six::RefCntPtr<ISettingsCategory> category = factory.CreateCategory(6);
    ASSERT_TRUE(category);
    // Without a page there are no options to fit, so the call returns and leaves the category
    // unmarked.
    factory.RefreshOptionItems(*category, nullptr);
    EXPECT_FALSE(dynamic_cast<SettingsCategory*>(category.Get())->IsChanged());
    // A category of type 6 that is not a SettingsCategory. The factory has to go by the object and
    // not by its type number, and pass over this one.
    settings_test::FakeCategory foreign(6);
    CDialogPage page;
    factory.RefreshOptionItems(foreign, &page);
    // An empty page fits a category without items, since both lists have length 0, so the refresh
    // goes through and sets the changed flag.
    factory.RefreshOptionItems(*category, &page);
    EXPECT_TRUE(dynamic_cast<SettingsCategory*>(category.Get())->IsChanged());
}

} // namespace
