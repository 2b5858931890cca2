/*
 * Checks how a candidate list is filled, kept across edits of the query text, classified, ordered
 * and merged. Refresh takes entries from the map through the engine; a CandidateClassifier then
 * matches each name against the query text and leaves its result in the entry's order word, which
 * a later Refresh shifts, restores or zeroes. The tests along that path therefore refresh first,
 * classify next and only then read the orders. Name pool, comparison, refusal flags and merging
 * are tested apart from it, on names and entries built by hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "addresssearch/candidate_list.h"
#include "addresssearch/tests/fake_street_engine.h"

namespace {

// Class 0: the name begins with the text; class 1: a word of it does.
constexpr uint32_t kTwoClasses = 0x9;

// Coordinates are millionths of a degree, as FakeMap::Add makes them, so the rectangle reaches one
// degree to each side of 0 and takes in objects added without a position.
StreetQuery RectQuery(const std::wstring& text, uint32_t mask = kTwoClasses)
{
    StreetQuery q;
    q.kind = 1;
    q.rect = {-1000000, -1000000, 1000000, 1000000};
    q.text = text;
    q.filter.mask = mask;
    return q;
}

// A distance of -1 stands for none, so by default entries compare by name. Type 1010 is the type
// FakeMap::Add gives its objects too. Callers pass string literals, whose text outlives the entry.
CandidateEntry Entry(const char* name, float distance = -1.0f, uint16_t flags = 0, uint16_t type = 1010,
                     uint32_t id = 1)
{
    CandidateEntry e;
    e.name = name;
    e.SetDistance(distance);
    e.flags = flags;
    e.typeCode = type;
    e.id = id;
    return e;
}

class CandidateListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // For the text "BA" the three names cover the three outcomes: class 0, class 1 and no
        // match.
        engine_.map.Add(1, L"BAHNHOFSTR");
        engine_.map.Add(2, L"ALTE BAHN");
        engine_.map.Add(3, L"XYZ");
    }
    // Classifies every entry against the list's current text; the classes by name.
    std::map<std::string, int32_t> ClassifyAll()
    {
        // The classifier points at the list's own criteria, so it is built anew after each
        // Refresh. Entries are taken by reference because Classify also writes their order word.
        CandidateClassifier classifier(&engine_.list.Criteria(), nullptr);
        std::map<std::string, int32_t> classes;
        for (CandidateEntry& e : engine_.list.Entries())
            classes[e.name] = classifier.Classify(e, nullptr);
        return classes;
    }
    // The raw order words by name. The low three bits hold a class, or a lower bound for it, and
    // bit 3 says that the entry has been classified; the next four bits keep the same for the text
    // before.
    std::map<std::string, uint32_t> Orders()
    {
        std::map<std::string, uint32_t> orders;
        for (const CandidateEntry& e : engine_.list.Entries())
            orders[e.name] = e.order;
        return orders;
    }
    FakeEngine engine_;
};

TEST(NamePoolTest, BlocksTakeWholeNamesOnly)
{
    NamePool pool;
    const std::string longest(4095, 'A');
    // 4095 characters and the terminating zero make 4096 bytes, exactly one block.
    const char* a = pool.Append(longest.c_str());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(std::strlen(a), 4095u);
    EXPECT_EQ(pool.BlockCount(), 1u);
    // The block is full: the next name, however short, opens a new one.
    ASSERT_NE(pool.Append("B"), nullptr);
    EXPECT_EQ(pool.BlockCount(), 2u);
    // Names handed out earlier must not move when a block is added, since entries keep pointing at
    // them.
    EXPECT_STREQ(a, longest.c_str());
    // A name of 4096 bytes cannot fit a block and is refused instead of overrunning it.
    const std::string tooLong(4096, 'C');
    EXPECT_EQ(pool.Append(tooLong.c_str()), nullptr);
    const std::wstring wide(5000, L'D');
    // Both refusals leave the block count at 2: a name that cannot fit opens no block.
    EXPECT_EQ(pool.AppendWide(wide.data(), wide.size()), nullptr);
    EXPECT_EQ(pool.BlockCount(), 2u);
    const wchar_t mixed[] = {0x0141, L'x'};
    // Only the low byte of a wide character is kept: 0x0141 becomes 0x41. The escape ends before
    // the x, which is no hex digit, so two characters are expected.
    EXPECT_STREQ(pool.AppendWide(mixed, 2), "\x41x");
    pool.Clear();
    EXPECT_EQ(pool.BlockCount(), 0u);
}

// Two distances decide before the name does. Otherwise an entry with flag 0x80 goes behind one
// without it, whatever the names; then name, type and id decide in turn. Equal entries give false
// both ways, which sorting needs from a strict order.
TEST(CandidateLessTest, DistanceThenRouteNameThenNameTypeAndId)
{
    struct Case {
        CandidateEntry a, b;
        bool less;
    } cases[] = {
        {Entry("B", 5.0f), Entry("A", 7.0f), true},
        {Entry("A", 7.0f), Entry("B", 5.0f), false},
        {Entry("B", 5.0f), Entry("A"), false}, // one without a distance: by name
        {Entry("A", -1.0f, 0x80), Entry("B"), false},
        {Entry("B"), Entry("A", -1.0f, 0x80), true},
        {Entry("A"), Entry("B"), true},
        {Entry("A", -1.0f, 0, 1000), Entry("A", -1.0f, 0, 1001), true},
        {Entry("A", -1.0f, 0, 1000, 9), Entry("A", -1.0f, 0, 1000, 8), false},
        {Entry("A", -1.0f, 0, 1000, 8), Entry("A", -1.0f, 0, 1000, 8), false},
    };
    // The index is printed because the cases carry no label.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(CandidateLess(cases[i].a, cases[i].b), cases[i].less) << i;
}

TEST_F(CandidateListTest, TypingAndDeletingReuseTheClasses)
{
    engine_.list.Refresh(engine_, RectQuery(L"BA"));
    ASSERT_EQ(engine_.list.Entries().size(), 3u);
    // The first Refresh clears as well, so later counts are compared with 1 and not with 0.
    EXPECT_EQ(engine_.clears, 1);
    auto classes = ClassifyAll();
    EXPECT_EQ(classes["BAHNHOFSTR"], 0);
    EXPECT_EQ(classes["ALTE BAHN"], 1);
    EXPECT_EQ(classes["XYZ"], -1);
    // Taken after ClassifyAll, as the class bits are written there and not by Refresh.
    const auto afterBa = Orders();
    // Two classes exist, so 2 is one past the last and marks "none"; with bit 3 the word is 10, or
    // 0xA.
    EXPECT_EQ(afterBa.at("XYZ"), 2u | 8u); // no class: the class count

    // One more letter: the list stays, each entry starts from its last class.
    engine_.list.Refresh(engine_, RectQuery(L"BAH"));
    EXPECT_EQ(engine_.clears, 1);
    // For XYZ, 0xA becomes 2 | 0xA0 = 0xA2. The old word moves up four bits, and its class stays
    // below as a starting point without bit 3: a longer text can only match in the same class or a
    // later one.
    for (auto& [name, order] : Orders())
        EXPECT_EQ(order, (afterBa.at(name) & 7) | afterBa.at(name) << 4) << name;
    classes = ClassifyAll();
    EXPECT_EQ(classes["BAHNHOFSTR"], 0);
    EXPECT_EQ(classes["ALTE BAHN"], 1);

    // Deleting it restores the classes of "BA" without matching again.
    engine_.list.Refresh(engine_, RectQuery(L"ba"));
    // The word moves back down four bits, so XYZ has 0xA again. Lower case "ba" counts as the text
    // "BA", otherwise the list would not see a deletion here.
    EXPECT_EQ(Orders(), afterBa);

    // Two letters back from "BAH": only one older class survives, so all start from class 0.
    engine_.list.Refresh(engine_, RectQuery(L"BAH"));
    ClassifyAll();
    engine_.list.Refresh(engine_, RectQuery(L"B"));
    for (auto& [name, order] : Orders())
        EXPECT_EQ(order, 0u) << name;
    EXPECT_EQ(engine_.clears, 1);
}

// Class numbers count the classes of one mask, so those stored under 0x9 mean nothing under 0x1
// and every order word returns to 0. The entries themselves do not depend on the mask, hence no
// clear and no new map query.
TEST_F(CandidateListTest, ANewMaskKeepsTheEntriesButForgetsTheClasses)
{
    engine_.list.Refresh(engine_, RectQuery(L"BA"));
    ClassifyAll();
    const int32_t queries = engine_.map.queries;
    engine_.list.Refresh(engine_, RectQuery(L"BA", 0x1));
    EXPECT_EQ(engine_.clears, 1);
    EXPECT_EQ(engine_.map.queries, queries);
    for (auto& [name, order] : Orders())
        EXPECT_EQ(order, 0u) << name;
}

// SameCriteria decides whether Refresh may keep the entries. Each pair differs in one respect, so
// a wrong answer points at the field that was compared or passed over.
TEST_F(CandidateListTest, WhichCriteriaKeepTheList)
{
    StreetQuery corridor = RectQuery(L"");
    corridor.kind = 3;
    corridor.corridor = 100;
    corridor.route = {{0.0f, 0.0f}, {0.001f, 0.0f}};
    StreetQuery otherRoute = corridor;
    // Only the second route point moves; the number of points and the rectangle stay equal, so the
    // points themselves have to be compared.
    otherRoute.route[1].y = 0.001f;
    StreetQuery wider = corridor;
    wider.corridor = 200;
    StreetQuery circle = RectQuery(L"");
    circle.kind = 2;
    circle.radius = 100;
    StreetQuery bigger = circle;
    bigger.radius = 500;
    StreetQuery typed = circle;
    typed.text = L"X";
    StreetQuery area = RectQuery(L"");
    area.kind = 4;
    area.areaCode = 7;
    StreetQuery otherRect = area;
    otherRect.rect.left = 5;
    StreetQuery code = RectQuery(L"");
    code.kind = 7;
    code.code = 10;
    StreetQuery otherSub = code;
    otherSub.subCode = 5;
    StreetQuery typeRange = RectQuery(L"");
    typeRange.filter.typeFrom = 1000;
    typeRange.filter.typeTo = 2000;
    StreetQuery ordered = circle;
    ordered.filter.distanceOrder = 1;
    StreetQuery none = RectQuery(L"");
    // This query is compared with itself and still gives false: the list is not reused for a kind
    // that SameCriteria does not know.
    none.kind = 8;
    struct Case {
        const char* what;
        StreetQuery a, b;
        bool same;
    } cases[] = {
        // A different route or corridor width with an equal rectangle makes new candidates
        // (they were not compared, and the old route's candidates were reused).
        {"route", corridor, otherRoute, false},
        {"corridor", corridor, wider, false},
        {"radius with an equal rectangle", circle, bigger, true},
        {"typed text", circle, typed, true},
        {"area kinds ignore the rectangle", area, otherRect, true},
        {"sub code", code, otherSub, false},
        {"type range", RectQuery(L""), typeRange, false},
        {"distance order", circle, ordered, false},
        {"unknown kind", none, none, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CandidateList::SameCriteria(c.a, c.b), c.same) << c.what;

    // The same decision seen through Refresh: one clear for the first query and one for the
    // changed route.
    engine_.list.Refresh(engine_, corridor);
    engine_.list.Refresh(engine_, otherRoute);
    EXPECT_EQ(engine_.clears, 2);
}

// The text "A" begins the name "AB", so an entry that is not refused gets class 0, and a -1 comes
// from the flags alone. Flag 0x20 marks a base part only without 0x10 and only on a street type,
// as the rows with 0x30 and type 900 show.
TEST(CandidateClassifierTest, FlagsThatRefuseAnEntry)
{
    StreetQuery q = RectQuery(L"A");
    StreetQuery base = q;
    base.basePartsOnly = 1;
    StreetQuery noAlt = q;
    noAlt.filter.noAlternates = 1;
    struct Case {
        const char* what;
        const StreetQuery* query;
        uint16_t flags;
        // Bit 0x800 marks an entry of a neighbouring area, which the ban on alternates lets
        // through.
        uint16_t type;
        int32_t result;
    } cases[] = {
        {"plain", &q, 0, 1010, 0},
        {"hidden", &q, CandidateEntry::kHidden, 1010, -1},
        {"base part of a street", &q, 0x20, 1010, -1},
        {"both base flags", &q, 0x30, 1010, 0},
        {"base part of a non-street", &q, 0x20, 900, 0},
        {"base parts only, plain", &base, 0, 1010, -1},
        {"base parts only, base part", &base, 0x20, 1010, 0},
        {"alternate refused", &noAlt, 0x40, 1010, -1},
        {"alternate of a neighbouring area", &noAlt, 0x40, 0x800 | 1010, 0},
    };
    for (const Case& c : cases) {
        CandidateClassifier classifier(c.query, nullptr);
        CandidateEntry e = Entry("AB", -1.0f, c.flags, c.type);
        // No class and no bit 3, so Classify has to work the result out and cannot return a stored
        // one.
        e.order = 0;
        EXPECT_EQ(classifier.Classify(e, nullptr), c.result) << c.what;
    }
}

TEST(CandidateClassifierTest, ClassesBeyondTheHistoryAreMatchedAgain)
{
    StreetQuery q = RectQuery(L"BA", 0xFFF);
    CandidateClassifier classifier(&q, nullptr);
    // Three bits hold classes 0 to 7, so the case needs a mask with more classes than that.
    ASSERT_GT(classifier.ClassCount(), 8);
    // Matches the name without a classifier, to get the expected class independently of the order
    // word.
    NameMatcherSet set(q.text, q.filter.mask, true);
    CharSet256 highlight;
    const int32_t r = set.Match("XXBAYY", highlight, nullptr);
    ASSERT_GE(r, 7);
    CandidateEntry e = Entry("XXBAYY");
    e.order = 0;
    EXPECT_EQ(classifier.Classify(e, nullptr), r);
    EXPECT_EQ(e.order, 7u); // a lower bound, not classified
    // The range is half open: 0 to 6 are selected and r, at least 7, is not. The order word says
    // only "7 or later", so the class is matched again each time.
    classifier.SelectClasses(0, 7);
    EXPECT_EQ(classifier.Classify(e, nullptr), -1);
    classifier.SelectClasses(r, r + 1);
    EXPECT_EQ(classifier.Classify(e, nullptr), r);
}

TEST(CandidateClassifierTest, ClassifyAllCollectsTheNextCharacters)
{
    FakeEngine engine;
    engine.map.Add(1, L"BAHN");
    engine.map.Add(2, L"BERG");
    StreetQuery q = RectQuery(L"B");
    engine.list.Refresh(engine, q);
    CharSet256 next;
    // Set beforehand to show that constructing a classifier empties the set it is given.
    next.Set('Q');
    CandidateClassifier classifier(&q, &next);
    EXPECT_FALSE(next.Test('Q'));
    classifier.ClassifyAll(engine.list);
    // A and E follow the typed "B" in BAHN and BERG.
    EXPECT_TRUE(next.Test('A'));
    EXPECT_TRUE(next.Test('E'));
    // Classified entries still add their letters.
    CharSet256 again;
    CandidateClassifier second(&q, &again);
    second.ClassifyAll(engine.list);
    EXPECT_TRUE(again.Test('A'));
}

// Both arrays must already be sorted. On a tie the entry from the other array comes first and the
// list's own entry behind it.
TEST(CandidateListMergeTest, MergesFromTheBackListEntriesLastOnTies)
{
    CandidateList list;
    list.Entries() = {Entry("A", -1, 0, 1000, 1), Entry("C", -1, 0, 1000, 1), Entry("E", -1, 0, 1000, 1)};
    std::vector<CandidateEntry> others = {Entry("B"), Entry("C", -1, 0, 1000, 1), Entry("F")};
    others[1].flags = 0; // equal to the list's "C"
    // Tells the two otherwise equal "C" entries apart after the merge.
    others[1].order = 0xFFFF;
    list.MergeSorted(others);
    std::string names;
    for (const CandidateEntry& e : list.Entries())
        names += e.name;
    EXPECT_EQ(names, "ABCCEF");
    EXPECT_EQ(list.Entries()[2].order, 0xFFFFu);
    // The longer array is kept and the shorter merged into it.
    CandidateList small;
    small.Entries() = {Entry("M")};
    std::vector<CandidateEntry> many = {Entry("A"), Entry("Z")};
    small.MergeSorted(many);
    // The result is in the list whichever of the two arrays was the longer one.
    ASSERT_EQ(small.Entries().size(), 3u);
    EXPECT_STREQ(small.Entries()[1].name, "M");
}

} // namespace
