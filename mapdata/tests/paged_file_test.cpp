/*
 * Checks a store that reads a file in pages of 64 bytes and keeps a limited number of them in
 * reusable buffers. A fake file under the store counts reads and fails on request, and a clock and
 * a message catcher record the waits and messages that follow. Pages are filled with a byte
 * derived from their number, so a stale or wrong buffer shows in the first byte. The last test
 * turns on expansion, where stored pages come back in a working form and a damaged one is refused.
 */
#include "mapdata/paged_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/component_error.h"
#include "mapdata/kwa_page.h"
#include "mapdata/routing_types.h"
#include "mapdata/tests/kwa_test_support.h"
#include "tools/kwa/kwa_writer.h"

namespace {

constexpr uint32_t kPage = 64;

// Page i filled with the byte i + 1.
std::vector<uint8_t> NumberedPages(uint32_t count)
{
    // The byte wraps at 256: page 257 holds 258 - 256 = 2, the same as page 1, so their contents
    // cannot tell the two apart and the test compares buffers instead.
    std::vector<uint8_t> bytes(count * kPage);
    for (uint32_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i / kPage + 1);
    return bytes;
}

struct Store {
    explicit Store(std::vector<uint8_t> bytes, uint32_t limit, bool expand = false) : paged(kPage, expand)
    {
        auto owned = std::make_unique<FakeKwaFile>(std::move(bytes));
        // The store takes ownership, so this raw pointer, fetched before the move, is the way to
        // inject failures and count reads. It is valid only while the store keeps the file.
        file = owned.get();
        EXPECT_TRUE(paged.Attach(std::move(owned)));
        paged.SetMaxPages(limit);
    }
    CPagedFile paged;
    FakeKwaFile* file;
};

TEST(PagedFile, HashAndRecencyFollowTheRequests)
{
    CountingClock clock;
    Store store(NumberedPages(300), 3);
    EXPECT_EQ(store.paged.GetFileSize(), 300 * kPage);

    // The same page twice: the same buffer, nothing read again.
    PagedFilePage* first = store.paged.GetPage(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*first->GetData(), 2);
    const int reads = store.file->reads;
    EXPECT_EQ(store.paged.GetPage(1), first);
    EXPECT_EQ(store.file->reads, reads);

    // n and n + 256 share a bucket and stay apart.
    PagedFilePage* high = store.paged.GetPage(257);
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(*high->GetData(), uint8_t(258));
    EXPECT_EQ(store.paged.GetPage(1), first);
    EXPECT_EQ(*store.paged.GetPage(1)->GetData(5), 2);

    // Limit 3: 1, 2, 3, 4 recycles page 1's buffer; touching 2 makes 5 recycle page 3.
    Store lru(NumberedPages(10), 3);
    PagedFilePage* p1 = lru.paged.GetPage(1);
    PagedFilePage* p2 = lru.paged.GetPage(2);
    PagedFilePage* p3 = lru.paged.GetPage(3);
    EXPECT_EQ(lru.paged.GetPage(4), p1);
    EXPECT_EQ(lru.paged.GetPageCount(), 3u);
    // This request makes page 2 the newest, which leaves 3, 4, 2 from oldest to newest, so page 3
    // is the next to go.
    EXPECT_EQ(lru.paged.GetPage(2), p2);
    EXPECT_EQ(lru.paged.GetPage(5), p3);
    EXPECT_EQ(*p3->GetData(), 6);
    EXPECT_EQ(p2->GetNumber(), 2);

    // Limit 0 keeps one page for every request.
    Store single(NumberedPages(4), 0);
    PagedFilePage* only = single.paged.GetPage(0);
    EXPECT_EQ(single.paged.GetPage(3), only);
    EXPECT_EQ(*only->GetData(), 4);
    EXPECT_EQ(single.paged.GetPageCount(), 1u);

    // A smaller limit lets the oldest pages go at once.
    lru.paged.SetMaxPages(1);
    EXPECT_EQ(lru.paged.GetPageCount(), 1u);
    EXPECT_EQ(*lru.paged.GetPage(5)->GetData(), 6);
    lru.paged.Clear();
    EXPECT_EQ(lru.paged.GetPageCount(), 0u);
    EXPECT_TRUE(clock.sleeps.empty());
}

TEST(PagedFile, PagePastTheEndGrowsTheFileAndHoldsNothing)
{
    Store store(NumberedPages(2), 1);
    PagedFilePage* page = store.paged.GetPage(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(*page->GetData(), 1);
    const int reads = store.file->reads;
    // The recycled buffer still holds page 0's bytes: they must not show through.
    page = store.paged.GetPage(4);
    ASSERT_NE(page, nullptr);
    // Page 4 starts at byte 256, beyond the 128 bytes of the file, so nothing is read and the file
    // grows to 5 * 64 = 320 bytes.
    EXPECT_EQ(store.file->reads, reads);
    EXPECT_EQ(store.paged.GetFileSize(), 5 * kPage);
    EXPECT_EQ(std::vector<uint8_t>(page->GetData(), page->GetData() + kPage), std::vector<uint8_t>(kPage, 0));
}

TEST(PagedFile, LastPageCutShortByTheFileEndIsReadAsFarAsItGoes)
{
    std::vector<uint8_t> bytes = NumberedPages(2);
    // The file now ends at byte 74: page 1 gets ten bytes of value 2 and zeros from offset 10 on.
    bytes.resize(kPage + 10);
    Store store(std::move(bytes), 2);
    PagedFilePage* page = store.paged.GetPage(1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetData()[9], 2);
    EXPECT_EQ(page->GetData()[10], 0);
    EXPECT_EQ(page->GetData()[kPage - 1], 0);
}

TEST(PagedFile, FailedReadIsRetriedThenReportedAndHoldsNoRecord)
{
    CountingClock clock;
    MessageCatcher messages;
    Store store(NumberedPages(3), 1);
    // Loading page 0 first fills the single buffer, so the failing request has to reuse it.
    ASSERT_NE(store.paged.GetPage(0), nullptr);

    // Three failures use up all three attempts. Each is followed by a sleep of 1000, the last one
    // too, and a single message is shown for the whole request.
    store.file->failReads = 3;
    const int reads = store.file->reads;
    EXPECT_EQ(store.paged.GetPage(2), nullptr);
    EXPECT_EQ(store.file->reads - reads, 3);
    EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{1000, 1000, 1000}));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].first, L"ERROR: Reading data failed");
    EXPECT_EQ(messages.shown[0].second, L"Routing");

    // Nothing of the failed page stays behind: the next request reads it again.
    EXPECT_EQ(store.paged.GetPage(0)->GetData()[0], 1);
    PagedFilePage* healed = store.paged.GetPage(2);
    ASSERT_NE(healed, nullptr);
    EXPECT_EQ(*healed->GetData(), 3);

    // Two failures are overcome by the third attempt without a message.
    store.file->failReads = 2;
    ASSERT_NE(store.paged.GetPage(1), nullptr);
    EXPECT_EQ(*store.paged.GetPage(1)->GetData(), 2);
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST(PagedFile, FileWhoseLengthCannotBeToldIsRefused)
{
    auto file = std::make_unique<FakeKwaFile>(NumberedPages(2));
    file->unknownPosition = true;
    CPagedFile paged(kPage, false);
    EXPECT_FALSE(paged.Attach(std::move(file)));
    EXPECT_EQ(paged.GetFileSize(), 0u);
}

TEST(PagedFile, DetachClosesOnlyAnOpenFile)
{
    auto file = std::make_unique<FakeKwaFile>(NumberedPages(1));
    FakeKwaFile* raw = file.get();
    // Attach is given a closed file here, which sets up the case where Detach leaves the file in
    // place.
    raw->Close();
    CPagedFile paged(kPage, false);
    paged.Attach(std::move(file));
    paged.Detach();
    EXPECT_EQ(paged.GetFile(), raw); // not open: stays until the store goes
    raw->Open(L"", 0);
    paged.Detach();
    EXPECT_EQ(paged.GetFile(), nullptr);
}

TEST(PagedFile, ExpandingStoreServesWorkingPagesAndRefusesDamagedOnes)
{
    kwawriter::Graph graph;
    graph.pageSize = kPage;
    // The nodes form a ring: node i links to node i + 1, and node 11 back to node 0.
    for (uint32_t i = 0; i < 12; ++i) {
        kwawriter::Node node;
        node.links.push_back({(i + 1) % 12, 10, kwawriter::LinkAttributes(2, 3), 100 + i});
        graph.nodes.push_back(node);
    }
    kwawriter::Level level;
    ASSERT_TRUE(kwawriter::Build(graph, level));
    ASSERT_GT(level.pageCount, 2u);

    std::vector<uint8_t> stored = level.stored;
    // Page 1's first record claims 15 links: they run past the page.
    stored[kPage + 3] = (stored[kPage + 3] & 0xF0) | 0x0F;
    Store store(stored, 4, true);
    for (uint32_t p = 0; p < level.pageCount; ++p) {
        PagedFilePage* page = store.paged.GetPage(uint16_t(p));
        if (p == 1) {
            EXPECT_EQ(page, nullptr);
            ASSERT_NE(GetLastComponentError(), nullptr);
            EXPECT_EQ(GetLastComponentError()->GetComponent(), kComponentRouteCalculator);
            EXPECT_EQ(GetLastComponentError()->GetCode(), kKwaErrorDamagedData);
            // The refusal is confined to page 1: the pages after it must still load from the same
            // store.
            continue;
        }
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(page->GetData(), page->GetData() + kPage),
                  std::vector<uint8_t>(level.working.begin() + p * kPage, level.working.begin() + (p + 1) * kPage))
            << "page " << p;
    }
}

} // namespace
