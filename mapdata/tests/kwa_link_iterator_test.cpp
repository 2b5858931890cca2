/*
 * Checks which links of a node an iterator visits for a travel mode, a direction and an entry
 * link, and which values it reads from a link. Star builds a centre, node 0, whose links lead to
 * outer nodes, and VisitFiltered returns the visited link indexes in order. Each test adds one
 * kind of rule to that centre: access codes and road classes, turn bans, access items, exit lists,
 * manoeuvres and restrictions carried over from earlier driving. An expected list therefore shows
 * both which links pass and in which order.
 */
#include "mapdata/kwa_link_iterator.h"

#include <gtest/gtest.h>

#include <vector>

#include "mapdata/tests/kwa_test_graph.h"
#include "mapdata/tests/kwa_test_support.h"

namespace {

using kwawriter::LinkAttributes;
constexpr auto kLeave = KwaDirection::Leaving;
constexpr auto kArrive = KwaDirection::Arriving;

TEST(KwaLinkIterator, AccessCodesAndRoadClassesDecideTheLinksVisited)
{
    struct Case {
        const char* name;
        std::vector<uint16_t> links;
        uint32_t mode;
        KwaDirection direction;
        std::vector<int> visited;
    };
    const uint16_t closed = LinkAttributes(0, 5), out = LinkAttributes(1, 5), both = LinkAttributes(2, 5),
                   in = LinkAttributes(3, 5);
    // Leaving lists indexes upwards and arriving downwards. A rejected link does not end the walk:
    // with arrival-only link 1 skipped, links 2 and 3 are still reached. Mode 1 takes class 24
    // links with code 0 or 2 but not with code 1, so its result lacks index 2.
    const Case cases[] = {
        {"mode 0 leaving: every link but arrival-only, also behind one", {closed, in, out, both}, 0, kLeave, {0, 2, 3}},
        {"mode 0 arriving", {closed, out, both, in, LinkAttributes(0, 24)}, 0, kArrive, {4, 3, 2}},
        {"mode 1 leaving",
         {closed, LinkAttributes(0, 24), LinkAttributes(1, 24), LinkAttributes(2, 24), out, both},
         1,
         kLeave,
         {1, 3, 4, 5}},
        {"mode 2 arriving takes arrival and both-way links", {closed, out, both, in}, 2, kArrive, {3, 2}},
        {"class 26 reads as 24: mode 2", {LinkAttributes(1, 26), LinkAttributes(1, 24)}, 2, kLeave, {}},
        {"class 26 reads as 24: mode 3", {LinkAttributes(1, 26), LinkAttributes(1, 24)}, 3, kLeave, {0, 1}},
        {"class 26 reads as 24: modes 9", {LinkAttributes(1, 26)}, 9, kLeave, {0}},
        {"class 26 reads as 24: modes 12", {LinkAttributes(1, 26)}, 12, kLeave, {0}},
        {"classes 0 and 8 only for road modes",
         {LinkAttributes(2, 0), LinkAttributes(2, 8), both},
         2,
         kLeave,
         {0, 1, 2}},
        {"classes 0 and 8 not for mode 9", {LinkAttributes(2, 0), LinkAttributes(2, 8), both}, 9, kLeave, {2}},
        {"classes 25 and 28 for modes 9 and 12",
         {LinkAttributes(2, 25), LinkAttributes(2, 28), both},
         12,
         kLeave,
         {0, 1, 2}},
        {"classes 25 and 28 not for mode 3", {LinkAttributes(2, 25), LinkAttributes(2, 28), both}, 3, kLeave, {2}},
        {"mode 12 drives closed links", {closed, in}, 12, kLeave, {0, 1}},
    };
    for (const Case& c : cases) {
        TestGraph t;
        ASSERT_TRUE(t.Add(Star(c.links)));
        // Without an entry link neither U-turn nor turn ban can apply, which leaves code and class
        // to decide.
        EXPECT_EQ(VisitFiltered(*t.Node(0), c.direction, kKwaNoEntryLink, c.mode), c.visited) << c.name;
    }
}

TEST(KwaLinkIterator, TurnBansAndUTurns)
{
    std::vector<uint16_t> links(4, LinkAttributes(2, 5));
    kwawriter::Graph g = Star(links);
    // A ban is a pair of entry and exit link: nobody who came by link 0 may leave by 2, nor from 3
    // by 1.
    g.nodes[0].turnBans = {{0, 2}, {3, 1}};
    TestGraph t;
    ASSERT_TRUE(t.Add(g));
    auto node = t.Node(0);
    struct Case {
        uint32_t mode;
        KwaDirection direction;
        uint32_t entry;
        std::vector<int> visited;
    };
    // Leaving after entry 0 loses link 0 as a U-turn and link 2 to the ban. When arriving, the
    // entry column holds the link taken afterwards: for 2, link 2 itself and link 0 drop out,
    // leaving 3 and 1. Modes 9 and 12 heed neither rule.
    const Case cases[] = {
        {2, kLeave, 1, {0, 2, 3}},    {0, kLeave, 1, {0, 2, 3}},
        {9, kLeave, 1, {0, 1, 2, 3}}, {12, kLeave, 0, {0, 1, 2, 3}},
        {2, kLeave, 0, {1, 3}},       {2, kArrive, 2, {3, 1}},
        {2, kArrive, 1, {2, 0}},      {2, kLeave, kKwaNoEntryLink, {0, 1, 2, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VisitFiltered(*node, c.direction, c.entry, c.mode), c.visited)
            << "mode " << c.mode << " entry " << c.entry;
}

TEST(KwaLinkIterator, AccessForTheVehicleMode)
{
    struct Case {
        const char* name;
        uint16_t link;
        std::vector<kwawriter::AccessItem> vehicleAccess;
        uint32_t mode;
        uint32_t access;
    };
    const uint16_t both = LinkAttributes(2, 5), out = LinkAttributes(1, 5);
    // An item holds link index, access code, two classes and a flag. An item for the mode itself
    // needs the flag, but the fallback through class 2 does not: in "later fallback replaces", {0,
    // 1, 6, 2, false} overrides the 3 of the item before it and gives 1. In the last case the item
    // belongs to link 1, yet the mere presence of a list makes the ferry link 0 report its own
    // code 1 instead of 2.
    const Case cases[] = {
        {"mode 12 always both ways", LinkAttributes(0, 5), {}, 12, 2},
        {"mode 9 on a ferry", LinkAttributes(0, 24), {}, 9, 2},
        {"mode 3 on a ferry", LinkAttributes(1, 24), {}, 3, 2},
        {"own code otherwise", out, {}, 2, 1},
        {"an item for the mode decides", both, {{0, 3, 7, 0, true}}, 7, 3},
        {"by its second class too", both, {{0, 1, 4, 7, true}}, 7, 1},
        {"unconditional items do not decide", both, {{0, 1, 7, 0, false}}, 7, 2},
        {"items of other links do not count", both, {{1, 0, 7, 0, true}}, 7, 2},
        {"class 2 item is the fallback of mode 4", both, {{0, 3, 2, 0, true}}, 4, 3},
        {"but not of mode 5", both, {{0, 3, 2, 0, true}}, 5, 2},
        {"fallback 0 counts as none", out, {{0, 0, 0, 2, false}}, 4, 1},
        {"later fallback replaces", both, {{0, 3, 2, 0, true}, {0, 1, 6, 2, false}}, 9, 1},
        {"modes 0 and 1 keep their code", out, {{0, 3, 1, 0, true}}, 1, 1},
        {"with a list a mode 3 ferry keeps its code", LinkAttributes(1, 24), {{1, 2, 3, 0, true}}, 3, 1},
    };
    for (const Case& c : cases) {
        // The second link is there so that an item can name a link other than the one examined.
        kwawriter::Graph g = Star({c.link, both});
        // The extension is added only when there are items, because a node with a list is treated
        // differently from one without.
        if (!c.vehicleAccess.empty()) {
            kwawriter::Extension ext;
            ext.vehicleAccess = c.vehicleAccess;
            g.nodes[0].extension = ext;
        }
        TestGraph t;
        ASSERT_TRUE(t.Add(g));
        KwaLinkIterator it;
        it.ResetSimple(*t.Node(0), 0, c.mode);
        EXPECT_EQ(it.GetAccess(), c.access) << c.name;
    }
}

TEST(KwaLinkIterator, ExitListAndStartAccess)
{
    std::vector<uint16_t> links(4, LinkAttributes(2, 5));
    kwawriter::Graph g = Star(links);
    kwawriter::Extension ext;
    // An item is a class followed by exit and entry link, so the first two allow exits 2 and 3 to
    // traffic from link 0. The class 5 item would limit entry 2 to exit 1, but modes 2 to 4 pass
    // it over.
    ext.exits = {{0, {2, 0}}, {0, {3, 0}}, {5, {1, 1 + 1}}, {4, {0, 3}}};
    // Start access items have the same layout as vehicle access items. The one for link 3 has
    // class 0 and keeps that link out of each result below except that of mode 9.
    ext.startAccess = {{1, 1, 4, 0, true}, {3, 3, 0, 0, true}, {2, 1, 6, 0, false}};
    g.nodes[0].extension = ext;
    TestGraph t;
    ASSERT_TRUE(t.Add(g));
    auto node = t.Node(0);
    struct Case {
        const char* name;
        uint32_t mode;
        KwaDirection direction;
        uint32_t entry;
        std::vector<int> visited;
    };
    const Case cases[] = {
        // From entry 0 only exits 2 and 3 are named; 3 is barred by start access (class 0).
        {"leaving from entry 0", 2, kLeave, 0, {2}},
        {"an item for another class is not looked at", 3, kLeave, 2, {0, 1}},
        {"mode 4 also meets its own item and the start ban of link 1", 4, kLeave, 2, {0}},
        {"modes 9 and 12 ignore the lists", 9, kLeave, 0, {0, 1, 2, 3}},
        {"no entry link: no exit rule", 2, kLeave, kKwaNoEntryLink, {0, 1, 2}},
        // Arriving: link 0 may be entered only to leave by 2 or 3.
        {"arriving, exit 2", 2, kArrive, 2, {1, 0}},
        {"arriving, exit 1", 2, kArrive, 1, {2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VisitFiltered(*node, c.direction, c.entry, c.mode), c.visited) << c.name;

    KwaLinkIterator it;
    it.ResetSimple(*node, 1, 4);
    EXPECT_EQ(it.GetStartAccess(), 1u);
    it.ResetSimple(*node, 2, 6);
    EXPECT_EQ(it.GetStartAccess(), 0u); // unconditional items give nothing
    it.ResetSimple(*node, 3, 0);
    EXPECT_EQ(it.GetStartAccess(), 0u); // not for mode 0
}

TEST(KwaLinkIterator, ManoeuvreRestrictionsOverOneOrMoreLinks)
{
    std::vector<uint16_t> links(8, LinkAttributes(2, 5));
    kwawriter::Graph g = Star(links);
    kwawriter::Extension ext;
    // An item is a class and then exit, entry and the links driven before the entry, latest first.
    // {4, 0, 5, 6} thus bars exit 4 after 0 when the history reads 0, 5, 6.
    ext.manoeuvres = {{0, {2, 0}}, {15, {3, 0}}, {0, {4, 0, 5, 6}}, {0, {5, 0, 9, 14, 8}}};
    g.nodes[0].extension = ext;
    TestGraph t;
    ASSERT_TRUE(t.Add(g));
    auto node = t.Node(0);

    struct Case {
        const char* name;
        uint32_t mode;
        std::vector<uint32_t> history;
        bool withHistory;
        std::vector<int> visited;
    };
    // Link 0 is missing for modes 2 and 4 as the U-turn, and link 2 through its pair. A longer
    // item has to match from the first history entry to its own end: {5, 6} lacks the entry link
    // 0, and {0, 9, 14} stops before the 8. Surplus history, such as the final 1, does no harm.
    const Case cases[] = {
        {"pairs always, longer items need a history", 2, {}, false, {1, 3, 4, 5, 6, 7}},
        {"class 15 item bars mode 4", 4, {}, false, {1, 4, 5, 6, 7}},
        {"history matching the item bars its exit", 2, {0, 5, 6}, true, {1, 3, 5, 6, 7}},
        {"history read from its start", 2, {5, 6}, true, {1, 3, 4, 5, 6, 7}},
        {"links 8 to 14 match", 2, {0, 9, 14, 8, 1}, true, {1, 3, 4, 6, 7}},
        {"a history that stops early matches nothing", 2, {0, 9, 14}, true, {1, 3, 4, 5, 6, 7}},
        {"mode 9 ignores them and the U-turn", 9, {0, 5, 6}, true, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        FakeHistory history(c.history);
        EXPECT_EQ(VisitFiltered(*node, kLeave, 0, c.mode, c.withHistory ? &history : nullptr), c.visited) << c.name;
        // The history is shared with the caller, so a comparison must leave its reading position
        // at the start.
        EXPECT_EQ(history.Position(), 0u) << c.name; // rewound
    }
}

TEST(KwaLinkIterator, ArrivingRecordsPendingRestrictionsAndHonoursThem)
{
    // Node 0 -> (link 1) node 2 -> (its link 0) node 0 again; the restriction from arriving
    // via link 1 at node 0 runs over node 2's link 0.
    std::vector<uint16_t> links = {LinkAttributes(2, 5), LinkAttributes(2, 5, 6), LinkAttributes(2, 5)};
    kwawriter::Graph g = Star(links);
    kwawriter::Extension ext;
    // Read backwards along the drive: leaving by 2 is forbidden after arriving by link 1, if node
    // 2's link 0 was driven before that.
    ext.manoeuvres = {{0, {2, 1, 0}}};
    g.nodes[0].extension = ext;
    TestGraph t;
    ASSERT_TRUE(t.Add(g));
    auto node = t.Node(0);

    FakeHistory history({7});
    VisitFiltered(*node, kArrive, 2, 2, &history);
    const KwaPendingRestrictions& pending = history.GetMap();
    // Whether the restriction applies depends on a link not yet known in this direction, so it is
    // stored under the node where that link starts to matter instead of barring link 1 at once.
    ASSERT_EQ(pending.size(), 1u);
    const KwaNodeRef target = t.Ref(0); // node 2's link 0 leads back to node 0
    EXPECT_EQ(pending.begin()->first, (KwaNodeKey{target.page, target.offset}));
    // Entry link, reverse index of link 1, node 2's link 0.
    EXPECT_EQ(pending.begin()->second, (std::vector<uint16_t>{2, 6, 0}));
    VisitFiltered(*node, kArrive, 2, 2, &history);
    EXPECT_EQ(history.GetMap().size(), 1u); // the same restriction again adds nothing

    // A link that may depend on the history is barred when a pending sequence for its target
    // starts with its index and the history gives the rest.
    std::vector<uint16_t> second = {LinkAttributes(2, 5), LinkAttributes(2, 5, 0, true), LinkAttributes(2, 5)};
    // The fourth attribute marks link 1 as dependent on the history, the one link here for which
    // pending sequences matter.
    TestGraph u;
    ASSERT_TRUE(u.Add(Star(second)));
    auto center = u.Node(0);
    const KwaNodeRef outer = u.Ref(2);
    struct Case {
        const char* name;
        std::vector<uint16_t> sequence;
        std::vector<uint32_t> driven;
        std::vector<int> visited;
    };
    // The first number is the index of the link and the rest is compared with the history. {1, 4,
    // 5} against 4, 5, 9 matches to its end and bars link 1; against 4, 6 it fails at the second
    // step.
    const Case cases[] = {
        {"matched to its end", {1, 4, 5}, {4, 5, 9}, {2, 0}},
        {"history differs", {1, 4, 5}, {4, 6}, {2, 1, 0}},
        {"another link's sequence", {0, 4, 5}, {4, 5}, {2, 1, 0}},
    };
    for (const Case& c : cases) {
        FakeHistory h(c.driven);
        h.GetMap().emplace(KwaNodeKey{outer.page, outer.offset}, c.sequence);
        EXPECT_EQ(VisitFiltered(*center, kArrive, kKwaNoEntryLink, 2, &h), c.visited) << c.name;
        EXPECT_EQ(h.Position(), 0u) << c.name;
    }
}

TEST(KwaLinkIterator, LinkFieldsAndFlags)
{
    std::vector<uint16_t> links = {LinkAttributes(2, 12, 3, true, true, 5), LinkAttributes(1, 26, 0, false, false, 7),
                                   LinkAttributes(2, 18)};
    kwawriter::Graph g = Star(links);
    // The changes to ids and lengths have to be made before Add, which takes the graph into the
    // level.
    g.nodes[0].links[1].id = 0xFFFFFFFFu;
    g.nodes[0].links[2].length = 0x7FFF;
    TestGraph t;
    ASSERT_TRUE(t.Add(g));
    // Link 0 with id 100 lies below this start and is not optimized, while link 2 is. The id of
    // all ones on link 1 does not count as optimized, however large it is as a number.
    t.level->SetOptimizationStart(101);
    auto node = t.Node(0);

    KwaLinkIterator it;
    it.ResetSimple(*node, 0, 2);
    EXPECT_EQ(it.GetLength(), 5u);
    EXPECT_EQ(it.GetLinkId(), 100u);
    EXPECT_FALSE(it.IsOptimized());
    EXPECT_EQ(it.GetReverseIndex(), 3u);
    EXPECT_TRUE(it.MayDependOnHistory());
    EXPECT_EQ(it.GetClassFlags(), 12u); // street attributes off for the level
    EXPECT_EQ(it.GetRouteFlags(), 1u);  // class 12 has bit 3 set: attribute bit 10
    EXPECT_EQ(it.GetTargetRef(), t.Ref(1));
    EXPECT_EQ(it.GetTargetId(), 1);

    t.level->SetStreetAttributes(true);
    // The iterator is set up again after the switch on the level, so the check does not depend on
    // a running iterator noticing the change.
    it.ResetSimple(*node, 0, 2);
    // The road class fills the low five bits, and the street attributes are added above it.
    EXPECT_EQ(it.GetClassFlags(), 12u | 1u << 5 | 1u << 10);
    EXPECT_EQ(it.GetRouteFlags(), 1u | 1u << 2 | 1u << 8);
    it.Next();
    EXPECT_EQ(it.GetIndex(), 1);
    EXPECT_EQ(it.GetRoadClass(), 24u);
    EXPECT_EQ(it.GetClassFlags(), 24u | 1u << 12);
    EXPECT_EQ(it.GetRouteFlags(), 1u << 29 | 1u); // class 24 has bit 3 set; no bit 1 at class 24
    EXPECT_FALSE(it.IsOptimized());               // id -1
    it.Next();
    // Stored lengths are multiplied by 5: 32767 becomes 163835, which no longer fits into 16 bits.
    EXPECT_EQ(it.GetLength(), 0x7FFFu * 5);
    EXPECT_TRUE(it.IsOptimized());
    EXPECT_EQ(it.GetRouteFlags(), 2u); // attribute bit 11 below class 24
    it.Next();
    EXPECT_FALSE(it.IsValid());

    // Creation through the factories.
    auto filtered = KwaCreateLinkIterator(*node, kLeave, 2, 2, nullptr);
    ASSERT_TRUE(filtered);
    EXPECT_EQ(Visit(*filtered), (std::vector<int>{0})); // link 1 is a ferry, link 2 the U-turn
    auto simple = KwaCreateSimpleLinkIterator(*node, 1, 12);
    ASSERT_TRUE(simple);
    // The simple iterator takes a start index instead of an entry link and direction, and runs
    // from there to the last link.
    EXPECT_EQ(Visit(*simple), (std::vector<int>{1, 2}));
}

} // namespace
