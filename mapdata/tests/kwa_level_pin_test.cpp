// Records stay valid while a paged level recycles its pages: the page limit is 1 here, so
// every other page read takes the only buffer a record could still point into.
#include "mapdata/kwa_level.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "mapdata/kwa_level_in_memory.h"
#include "mapdata/kwa_link_iterator.h"
#include "mapdata/kwa_node_accessor.h"
#include "mapdata/paged_file.h"
#include "mapdata/tests/kwa_level_fixture.h"
#include "mapdata/tests/kwa_test_support.h"

namespace {

// Serves a single level as number 0 and gives null for other numbers. It holds a plain pointer, so
// the level must outlive the graph and the nodes opened through it.
class OneLevelGraph final : public KwaGraph {
public:
    explicit OneLevelGraph(KwaLevel& level) : level_(&level) {}
    KwaGraphLevel* GetGraphLevel(uint16_t level) override { return level == 0 ? level_ : nullptr; }

private:
    KwaLevel* level_;
};

// With room for one page, reading page 1 while page 0 is pinned has to use a second buffer; once
// the pin is gone, the next read takes over the buffer in place.
TEST(KwaPagePins, PinnedBufferIsNeverReadInto)
{
    std::vector<uint8_t> bytes(4 * 64);
    // Every byte holds its page number plus one, so the contents tell which page a buffer was
    // filled from, and a zeroed buffer matches none.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i / 64 + 1);
    CPagedFile store(64, false);
    ASSERT_TRUE(store.Attach(std::make_unique<FakeKwaFile>(bytes)));
    store.SetMaxPages(1);

    PagedFilePage* page = store.GetPage(0);
    ASSERT_NE(page, nullptr);
    KwaPagePin pin = page->Pin();
    // From here on the pin alone keeps these bytes, since the next GetPage evicts the page they
    // belong to.
    const uint8_t* held = page->GetData();
    page = store.GetPage(1);
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->GetData(), held);
    // The pinned buffer still exists but no longer counts as a page of the store, so the limit
    // holds.
    EXPECT_EQ(store.GetPageCount(), 1u);
    EXPECT_EQ(held[0], 1);
    EXPECT_EQ(held[63], 1);
    EXPECT_EQ(page->GetData()[0], 2);

    // Without a pin the buffer is reused as before.
    pin.reset();
    const uint8_t* free = page->GetData();
    page = store.GetPage(2);
    EXPECT_EQ(page->GetData(), free);
    // The old pointer now shows page 2, which is what happens to a pointer kept without a pin.
    EXPECT_EQ(free[0], 3);
}

class KwaLevelPins : public KwaLevelDir {};

TEST_F(KwaLevelPins, NodeKeepsItsRecordWhileOthersAreOpened)
{
    const auto nodes = RandomNodes(400, 8);
    const kwawriter::LevelFiles files = BuildFiles(nodes, 256, 8);
    const KwaLevelParams params = Write(files, "pins", {true, true, true});
    for (bool inMemory : {false, true}) {
        SCOPED_TRACE(inMemory);
        std::unique_ptr<KwaLevel> level;
        if (inMemory)
            level = std::make_unique<KwaLevelInMemory>();
        else
            level = std::make_unique<KwaLevel>();
        ASSERT_TRUE(level->Open(params));
        // One kilobyte holds at most four pages of 256 bytes, far fewer than 400 nodes fill, so
        // the nodes opened below displace the first node's page.
        level->SetCacheSize(1);
        OneLevelGraph graph(*level);

        KwaNodeRef ref;
        ref.page = KwaPositionPage(files.level.positions[0]);
        ref.offset = KwaPositionOffset(files.level.positions[0]);
        auto first = KwaGetNode(graph, ref);
        ASSERT_TRUE(first && first->IsValid());
        const uint8_t* data = first->Record().GetData();
        // A copy of the bytes, not a view, so a later overwrite of the page shows up as a
        // difference.
        const std::vector<uint8_t> copy(data, data + first->Record().GetSize());

        // Nodes on other pages, and the targets of the first node's links.
        for (uint32_t k : {100u, 250u, 399u}) {
            ref.page = KwaPositionPage(files.level.positions[k]);
            ref.offset = KwaPositionOffset(files.level.positions[k]);
            auto other = KwaGetNode(graph, ref);
            ASSERT_TRUE(other && other->IsValid());
            // Ids follow the order of the records in the file, so the record at positions[k] has
            // id k.
            EXPECT_EQ(other->GetId(), int32_t(k));
        }
        auto links = KwaCreateSimpleLinkIterator(*first, 0, 0);
        ASSERT_TRUE(links);
        for (uint32_t i = 0; links->IsValid(); links->Next(), ++i)
            EXPECT_EQ(links->GetTargetId(), int32_t(files.graph.nodes[0].links[i].target));
        EXPECT_EQ(std::memcmp(first->Record().GetData(), copy.data(), copy.size()), 0);
        EXPECT_EQ(first->GetId(), 0);

        // Closing the level does not pull the bytes away either.
        level->Close();
        EXPECT_EQ(std::memcmp(first->Record().GetData(), copy.data(), copy.size()), 0);
    }
}

// Four threads walk the same level through a store limited to one page, so each keeps displacing
// the page another one is reading.
TEST_F(KwaLevelPins, ReadersOnSeveralThreadsShareOnePage)
{
    const auto nodes = RandomNodes(500, 12);
    const kwawriter::LevelFiles files = BuildFiles(nodes, 512, 12);
    KwaLevel level;
    ASSERT_TRUE(level.Open(Write(files, "threads", {true, true, true})));
    level.SetCacheSize(1);
    // One kilobyte is two pages of 512 bytes, and the companion store takes its share, which
    // leaves one page here.
    ASSERT_EQ(level.GetPageStore()->GetMaxPages(), 1u);
    OneLevelGraph graph(level);

    std::atomic<int> wrong{0};
    std::atomic<int> checked{0};
    auto reader = [&](uint32_t seed) {
        // Each thread has its own generator, because std::mt19937 changes its state on every draw
        // without locking.
        std::mt19937 random(seed);
        for (int round = 0; round < 300; ++round) {
            const uint32_t k = random() % nodes.size();
            KwaNodeRef ref;
            ref.page = KwaPositionPage(files.level.positions[k]);
            ref.offset = KwaPositionOffset(files.level.positions[k]);
            auto node = KwaGetNode(graph, ref);
            if (!node || node->GetId() != int32_t(k)) {
                ++wrong;
                continue;
            }
            // Walk on along the links, every step a page of its own.
            for (int step = 0; step < 8; ++step) {
                const uint32_t id = uint32_t(node->GetId());
                // The written graph is indexed by id, while the coordinates lie in the input list
                // and are reached through files.order.
                const kwawriter::Node& written = files.graph.nodes[id];
                float x = 0, y = 0;
                node->GetPosition(x, y);
                auto links = KwaCreateSimpleLinkIterator(*node, 0, 0);
                // The null test comes first and guards the comparisons behind it as well as the
                // loop, which runs only while same holds.
                bool same = links && x == nodes[files.order[id]].x && y == nodes[files.order[id]].y &&
                            node->GetLinkCount() == written.links.size();
                for (uint32_t i = 0; same && links->IsValid(); links->Next(), ++i)
                    same = links->GetLinkId() == written.links[i].id &&
                           links->GetTargetId() == int32_t(written.links[i].target);
                if (!same)
                    ++wrong;
                ++checked;
                // Picks link 0 or 1 at random, which relies on each node having at least two
                // links.
                links = KwaCreateSimpleLinkIterator(*node, random() % 2, 0);
                // MoveToTarget changes the node in place; after a failure the walk stops, as the
                // next step would read from that node.
                if (!links || !node->MoveToTarget(*links) || !node->IsValid()) {
                    ++wrong;
                    break;
                }
            }
        }
    };
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < 4; ++t)
        threads.emplace_back(reader, 17 + t);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    // This total of 9600 is reached only if no walk was cut short, so threads that stop early
    // cannot pass unnoticed.
    EXPECT_EQ(checked.load(), 4 * 300 * 8);
    EXPECT_LE(level.GetPageStore()->GetPageCount(), 1u);
}

} // namespace
