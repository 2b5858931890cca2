/*
 * Checks a routing level from opening to reading records, for the paged kind and the one held in
 * memory, which are expected to behave alike except where the file ends too early. Write puts the
 * graph, companion and index files on disk and returns matching parameters; each test then bends
 * those parameters or the files. Records are addressed by packed positions of page and offset, and
 * files.level.positions gives the expected position of each id. Errors go through the last
 * component error, so it has to be cleared before a case that inspects it.
 */
#include "mapdata/kwa_level.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/component_error.h"
#include "mapdata/kwa_level_in_memory.h"
#include "mapdata/kwa_page.h"
#include "mapdata/routing_types.h"
#include "mapdata/tests/kwa_level_fixture.h"

namespace {

// Both kinds share one interface, so the tests differ only in this flag. An empty adapter means
// that the level has no engine to ask for geometry.
std::unique_ptr<KwaLevel> MakeLevel(bool inMemory, six::RefCntPtr<KwaLinkGeometrySource> adapter = {})
{
    if (inMemory)
        return std::make_unique<KwaLevelInMemory>(std::move(adapter));
    return std::make_unique<KwaLevel>(std::move(adapter));
}

class KwaLevelFiles : public KwaLevelDir {};

TEST_F(KwaLevelFiles, BothKindsReadEveryRecordAndItsPosition)
{
    const auto nodes = RandomNodes(600, 7);
    const kwawriter::LevelFiles files = BuildFiles(nodes, 1024, 40);
    struct Case {
        bool inMemory;
        bool stored;
    };
    // The two flags are independent, so the walk runs in all four combinations of level kind and
    // stored or separate positions.
    for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "in memory " << c.inMemory << ", stored " << c.stored);
        const KwaLevelParams params = Write(files, "level", {c.stored, true, true});
        auto level = MakeLevel(c.inMemory);
        ASSERT_TRUE(level->Open(params));
        // Three kilobytes are three pages of 1024 bytes, shared between the graph and companion
        // stores.
        level->SetCacheSize(3); // a few pages: the walk recycles them
        EXPECT_TRUE(level->IsOpened());
        ASSERT_NE(level->GetIndex(), nullptr);
        EXPECT_FALSE(level->GetIndex()->IsEmpty());

        // The walk from the first record visits every node in file order.
        uint32_t position = 0;
        uint32_t k = 0;
        // NextRecord moves position on and LoadRecord then reads there; an invalid record ends the
        // loop, and k counts the records seen.
        for (KwaNodeRecord record = level->LoadRecord(0); record.IsValid(); ++k) {
            // Stops before the expected arrays are read past their end, should the walk deliver
            // too many records.
            ASSERT_LT(k, nodes.size());
            EXPECT_EQ(position, files.level.positions[k]);
            EXPECT_EQ(record.GetId(), k);
            const kwawriter::Node& written = files.graph.nodes[k];
            ASSERT_EQ(record.GetLinkCount(), written.links.size());
            // The written graph names targets by node number while the record holds a packed
            // position, so the number is translated first.
            EXPECT_EQ(record.GetTargetPosition(0), files.level.positions[written.links[0].target]);
            EXPECT_EQ(record.GetLinkId(1), written.links[1].id);
            float x = 0, y = 0;
            level->NodePosition(record.GetData(), position, x, y);
            EXPECT_EQ(x, nodes[files.order[k]].x);
            EXPECT_EQ(y, nodes[files.order[k]].y);
            const KwaRecordSpan next = level->NextRecord(position);
            record = level->LoadRecord(position);
            if (record.IsValid()) {
                // Both calls must point to the same bytes, which for the paged level means that
                // the page was not moved in between.
                EXPECT_EQ(next.data, record.GetData());
            }
        }
        EXPECT_EQ(k, nodes.size());
        // After the last record the position is at or behind the end position, not left on the
        // last record.
        EXPECT_FALSE(KwaPositionBefore(position, files.level.endPosition));
        EXPECT_FALSE(level->NodeAt(KwaPackPosition(0, 1024))); // offset outside the page
        EXPECT_FALSE(level->NodeAt(kKwaNoPosition));

        // Reopening closes first.
        ASSERT_TRUE(level->Open(params));
        EXPECT_EQ(level->LoadRecord(files.level.positions[5]).GetId(), 5u);
        level->Close();
        EXPECT_FALSE(level->IsOpened());
        EXPECT_FALSE(level->NodeAt(0));
    }
}

// Separates what a level cannot do without from what it can. A missing or damaged index costs only
// the index, while a missing graph file, a page size of 0 or the lack of any source for positions
// makes Open fail.
TEST_F(KwaLevelFiles, OpenFailsOnlyWithoutGraphPagesOrPositions)
{
    const kwawriter::LevelFiles files = BuildFiles(RandomNodes(200, 3), 512, 30);
    const KwaLevelParams good = Write(files, "good", {});
    Write(files, "nosep", {false, false, true});
    Write(files, "noindex", {false, true, false});
    kwawriter::WriteBytes(Host("damaged.kwa"), files.level.working);
    kwawriter::WriteBytes(Host("damaged.sep"), files.companion);
    // The root's first child is an inner node with a single leaf, and then the values stop, so the
    // index is refused.
    kwawriter::WriteBytes(Host("damaged.idx"), kwawriter::EncodeIndex({0xFFFF, 0xFFFF, 3}));

    enum Engine { kNone, kClosed, kOpen };
    struct Case {
        const char* what;
        std::wstring graph;
        std::wstring index;
        uint32_t pageSize;
        uint32_t endPosition;
        Engine engine;
        bool skipIndex;
        bool paged;    // opens as a paged level
        bool inMemory; // opens in memory
        bool hasIndex;
        bool fromEngine;
        int32_t error;
    };
    const uint32_t end = files.level.endPosition;
    // Three pages behind the real end, so the file is too short for the range it is said to cover.
    const uint32_t pastFile = KwaPackPosition(uint16_t(KwaPositionPage(end) + 3), KwaPositionOffset(end));
    // The last case is the one where the kinds differ: the paged level opens without touching the
    // absent pages, while the level in memory does not open. A damaged index is reported as damage
    // although the level opens, so the error code and the result of Open are separate
    // expectations.
    const Case cases[] = {
        {"all files", good.graphPath, good.indexPath, 512, end, kNone, false, true, true, true, false, 0},
        {"no graph file", L"\\Kwa\\missing.kwa", good.indexPath, 512, end, kNone, false, false, false, false, false, 0},
        {"page size 0", good.graphPath, good.indexPath, 0, end, kNone, false, false, false, false, false,
         kKwaErrorDamagedData},
        {"no companion, no engine", L"\\Kwa\\nosep.kwa", good.indexPath, 512, end, kNone, false, false, false, false,
         false, 0},
        {"no companion, engine closed", L"\\Kwa\\nosep.kwa", good.indexPath, 512, end, kClosed, false, false, false,
         false, false, 0},
        {"no companion, engine open", L"\\Kwa\\nosep.kwa", good.indexPath, 512, end, kOpen, false, true, true, true,
         true, 0},
        {"no index file", L"\\Kwa\\noindex.kwa", L"\\Kwa\\noindex.idx", 512, end, kNone, false, true, true, false,
         false, 0},
        {"index skipped", good.graphPath, good.indexPath, 512, end, kNone, true, true, true, false, false, 0},
        {"damaged index", L"\\Kwa\\damaged.kwa", L"\\Kwa\\damaged.idx", 512, end, kNone, false, true, true, false,
         false, kKwaErrorDamagedData},
        {"end past the file", good.graphPath, good.indexPath, 512, pastFile, kNone, false, true, false, true, false, 0},
    };
    for (const Case& c : cases) {
        for (bool inMemory : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (inMemory ? ", in memory" : ", paged"));
            six::RefCntPtr<FakeGeometry> engine;
            if (c.engine != kNone) {
                engine = six::RefCntPtr<FakeGeometry>(new FakeGeometry);
                engine->open = c.engine == kOpen;
            }
            auto level = MakeLevel(inMemory, engine);
            // Each case starts from the good parameters, so whatever the table leaves out, such as
            // the separated flag, stays valid.
            KwaLevelParams params = good;
            params.graphPath = c.graph;
            params.indexPath = c.index;
            params.pageSize = c.pageSize;
            params.endPosition = c.endPosition;
            params.skipIndex = c.skipIndex;
            // A damage code left over from an earlier case would otherwise be taken for this
            // one's.
            ClearComponentError();
            const bool opens = inMemory ? c.inMemory : c.paged;
            EXPECT_EQ(level->Open(params), opens);
            EXPECT_EQ(level->IsOpened(), opens);
            // A file that does not open is reported by the file layer; only damage is ours.
            const ComponentError* error = GetLastComponentError();
            EXPECT_EQ(error && error->GetCode() == kKwaErrorDamagedData, c.error == kKwaErrorDamagedData);
            // The remaining checks read from the level and make sense only once it is open.
            if (!opens)
                continue;
            EXPECT_EQ(level->GetIndex() != nullptr, c.hasIndex);
            EXPECT_EQ(level->PositionsFromEngine(), c.fromEngine);
            EXPECT_EQ(level->LoadRecord(files.level.positions[7]).GetId(), 7u);
        }
    }
}

TEST_F(KwaLevelFiles, CacheSizeIsSplitBetweenThePageStores)
{
    const kwawriter::LevelFiles files = BuildFiles(RandomNodes(50, 1), 4096, 0);
    KwaLevelParams params = Write(files, "cache", {false, true, false});
    struct Case {
        uint32_t kilobytes;
        bool separated;
        uint32_t pages;
        uint32_t companionPages; // 0: no companion store
    };
    // With 4096-byte pages, 300 KB are 75 pages: two thirds, 50, go to the graph store and one
    // third, 25, to the companion. Without a companion the graph store gets all 75. Shares are
    // rounded down, so 1024 pages give 682 and 341, and a store keeps at least one page even for 0
    // KB.
    const Case cases[] = {
        {300, true, 50, 25}, {1, true, 1, 1}, {300, false, 75, 0}, {0, false, 1, 0}, {4096, true, 682, 341},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kilobytes);
        // The companion file exists in each case; this flag alone decides whether a store is
        // opened for it.
        params.separated = c.separated;
        KwaLevel level;
        ASSERT_TRUE(level.Open(params));
        level.SetCacheSize(c.kilobytes);
        EXPECT_EQ(level.GetPageStore()->GetMaxPages(), c.pages);
        if (c.companionPages) {
            ASSERT_NE(level.GetCompanionStore(), nullptr);
            EXPECT_EQ(level.GetCompanionStore()->GetMaxPages(), c.companionPages);
        } else {
            EXPECT_EQ(level.GetCompanionStore(), nullptr);
        }
    }
}

TEST_F(KwaLevelFiles, NextRecordEndsAPageByRoomOrByAnEmptyHeader)
{
    // Records of 28 bytes: two per page, then 4 bytes left (page 60) or an empty header (page 64).
    for (uint32_t pageSize : {60u, 64u}) {
        SCOPED_TRACE(pageSize);
        const kwawriter::LevelFiles files = BuildFiles(RandomNodes(5, 2), pageSize, 0);
        // Confirms the layout the test rests on: the third record starts page 1.
        ASSERT_EQ(files.level.positions[2], KwaPackPosition(1, 0));
        if (pageSize == 64) {
            // Two records of 28 bytes end at 56, where the empty header starts; its fourth byte
            // must have the low four bits clear.
            EXPECT_EQ(files.level.working[56 + 3] & 0x0F, 0);
        }
        KwaLevel level;
        ASSERT_TRUE(level.Open(Write(files, "small" + std::to_string(pageSize), {false, true, false})));
        // The steps go from offset 0 to 28 and then, with no room or no record left, to offset 0
        // of page 1.
        uint32_t position = files.level.positions[0];
        ASSERT_TRUE(level.NextRecord(position));
        EXPECT_EQ(position, KwaPackPosition(0, 28));
        ASSERT_TRUE(level.NextRecord(position));
        EXPECT_EQ(position, KwaPackPosition(1, 0));
    }
}

TEST_F(KwaLevelFiles, CoordinateRecordsComeFromTheCompanionByNodeId)
{
    const kwawriter::LevelFiles files = BuildFiles(RandomNodes(120, 4), 256, 0);
    KwaLevelParams params = Write(files, "coord", {false, false, false});
    // 21 records of 12 bytes per 256-byte page, each (id, 2 id, 1000 + id).
    std::vector<uint8_t> sep(files.companion.size(), 0);
    for (uint32_t id = 0; id < 120; ++id) {
        // 21 records take 252 bytes and the last 4 of a page stay unused, so records do not cross
        // pages. Id 77 lies on page 3 in slot 14, at 3 * 256 + 168 = 936.
        const size_t at = size_t(id / 21) * 256 + (id % 21) * 12;
        // Ids rise, so once one lies past the end the later ones do too.
        if (at + 12 > sep.size())
            break;
        KwaWrite32(sep.data() + at, id);
        KwaWrite32(sep.data() + at + 4, 2 * id);
        KwaWrite32(sep.data() + at + 8, 1000 + id);
    }
    kwawriter::WriteBytes(Host("coord.sep"), sep);
    for (bool inMemory : {false, true}) {
        SCOPED_TRACE(inMemory);
        auto level = MakeLevel(inMemory);
        ASSERT_TRUE(level->Open(params));
        // 20 is the last slot of page 0 and 21 the first of page 1, the place where a wrong count
        // per page would show.
        for (uint32_t id : {0u, 20u, 21u, 77u}) {
            const KwaNodeRecord record = level->LoadRecord(files.level.positions[id]);
            KwaCoordRecord coord;
            ASSERT_TRUE(level->NodeCoordRecord(record.GetData(), coord));
            EXPECT_EQ(coord.Word(0), id);
            EXPECT_EQ(coord.Word(1), 2 * id);
            // The single word returned is the third of the record.
            EXPECT_EQ(level->NodeCoordWord(record.GetData()), 1000 + id);
        }

        // Not separated: no coordinate record; positions then need the engine.
        KwaLevelParams plain = params;
        plain.separated = false;
        ASSERT_TRUE(level->Open(plain));
        const KwaNodeRecord record = level->LoadRecord(files.level.positions[3]);
        // All bits set stands for no coordinate record.
        EXPECT_EQ(level->NodeCoordWord(record.GetData()), 0xFFFFFFFFu);
        float x = 0, y = 0;
        level->NodePosition(record.GetData(), files.level.positions[3], x, y);
        EXPECT_EQ(x, kKwaNoCoordinate);
        EXPECT_EQ(y, kKwaNoCoordinate);
    }
}

} // namespace
