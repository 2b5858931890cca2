#include "mapdata/kwa_page.h"

#include <gtest/gtest.h>

#include <vector>

#include "mapdata/routing_types.h"
#include "base/component_error.h"
#include "tools/kwa/kwa_writer.h"

namespace {

using kwawriter::LinkAttributes;

// Nodes of every shape: compact and full entries, turn bans, extensions, upper words.
kwawriter::Graph MixedGraph(uint32_t pageSize, uint32_t nodes)
{
    kwawriter::Graph graph;
    graph.pageSize = pageSize;
    graph.firstId = 5000;
    for (uint32_t i = 0; i < nodes; ++i) {
        kwawriter::Node node;
        const uint32_t links = 1 + i % 4;
        for (uint32_t l = 0; l < links; ++l)
            node.links.push_back({(i * 7 + l * 13) % nodes, uint16_t(i + l), LinkAttributes(2, i % 24, l), i * 10 + l});
        if (i % 3 == 0)
            node.turnBans = {{0, 1}, {1, 0}, {2, 3}, {3, 2}};
        if (i % 5 == 0) {
            kwawriter::Extension ext;
            ext.manoeuvres.push_back({0, {1, 0, 2, 3, 4, 5, 6, 7}});
            ext.vehicleAccess.push_back({0, 1, 3, 0, true});
            node.extension = ext;
        }
        if (i % 4 == 1)
            node.upperNode = kwawriter::Graph{}.pageSize + i;
        node.compact = i % 7 != 3;
        graph.nodes.push_back(node);
    }
    return graph;
}

TEST(KwaPage, StoredPagesExpandIntoTheWorkingPages)
{
    for (const uint32_t pageSize : {128u, 256u, 4096u}) {
        kwawriter::Level level;
        std::string error;
        ASSERT_TRUE(kwawriter::Build(MixedGraph(pageSize, 400), level, &error)) << error;
        for (uint32_t p = 0; p < level.pageCount; ++p) {
            std::vector<uint8_t> page(level.stored.begin() + p * pageSize, level.stored.begin() + (p + 1) * pageSize);
            uint32_t last = 0;
            ASSERT_TRUE(ExpandKwaPage(page.data(), p * pageSize, pageSize, &last)) << pageSize << "/" << p;
            EXPECT_EQ(page, std::vector<uint8_t>(level.working.begin() + p * pageSize,
                                                 level.working.begin() + (p + 1) * pageSize))
                << pageSize << "/" << p;
        }
    }
}

TEST(KwaPage, ExpansionEdgeCases)
{
    // A record at expanded offset 100 of page 3 whose relative target is -8.
    std::vector<uint8_t> page(4096, 0);
    KwaWrite32(page.data(), 77 | (1u << 24) | kKwaTurnBansBit); // 4 + 8 + 4 + 4 = 20 bytes
    KwaWrite32(page.data() + 4, KwaPackPosition(1, 2));
    KwaWrite32(page.data() + 16, 900);
    uint32_t at = 20;
    for (int i = 0; i < 6; ++i) { // compact one-link records: 11 bytes stored, 16 expanded
        page[at] = 0x11;
        KwaWrite16(page.data() + at + 1, uint16_t(int16_t(i == 5 ? -8 : 0)));
        at += 11;
    }
    uint32_t last = 0;
    ASSERT_TRUE(ExpandKwaPage(page.data(), 3 * 4096, 4096, &last));
    EXPECT_EQ(KwaRead32(page.data() + 100), 83u | 0x11000000u);
    EXPECT_EQ(KwaRead16(page.data() + 104), 3);
    EXPECT_EQ(KwaRead16(page.data() + 106), 92);
    EXPECT_EQ(KwaRead16(page.data() + 84 + 6), 84);               // relative 0: the record itself
    EXPECT_EQ(KwaRead32(page.data() + 4), KwaPackPosition(1, 2)); // full entries are copied
    EXPECT_EQ(last, 83u - 1);

    // Second record without links: one record, then 0xCD 0xCD 0xCD and that flags byte.
    std::vector<uint8_t> single(64, 0xEE);
    KwaWrite32(single.data(), 9 | (1u << 24) | kKwaCompactBit);
    KwaWrite16(single.data() + 4, 0);
    KwaWrite32(single.data() + 10, 0);
    single[14] = 0x20; // turn-ban flag, no links
    ASSERT_TRUE(ExpandKwaPage(single.data(), 0, 64, &last));
    EXPECT_EQ(last, 8u);
    const std::vector<uint8_t> tail(single.begin() + 16, single.begin() + 20);
    EXPECT_EQ(tail, (std::vector<uint8_t>{0xCD, 0xCD, 0xCD, 0x20}));
    EXPECT_EQ(std::vector<uint8_t>(single.begin() + 20, single.end()), std::vector<uint8_t>(44, 0));
}

TEST(KwaPage, DamagedStoredPagesAreRefusedUntouched)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes; // start of a 32-byte page, the rest zero
        uint32_t fileOffset;
    };
    const Case cases[] = {
        {"links past the page", {0, 0, 0, 0x0F}, 0},
        {"turn-ban table past the page", {0, 0, 0, 0x21, 0, 0, 0, 0, 0, 0, 0, 0, 200}, 0},
        {"extension block past the page", {0, 0, 0, 0x81, 0, 0, 0, 0, 0, 0, 0, 0, 9}, 0},
        {"relative target before the file", {0, 0, 0, 0x11, 0xF0, 0xFF}, 0},
        {"second record does not fit expanded", {0, 0, 0, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x13}, 0},
        {"page too small for a header", {}, 0},
    };
    for (const Case& c : cases) {
        const uint32_t size = c.bytes.empty() ? 3 : 32;
        std::vector<uint8_t> page(size, 0);
        std::copy(c.bytes.begin(), c.bytes.end(), page.begin());
        const std::vector<uint8_t> before = page;
        ClearComponentError();
        EXPECT_FALSE(ExpandKwaPage(page.data(), c.fileOffset, size)) << c.name;
        EXPECT_EQ(page, before) << c.name;
        ASSERT_NE(GetLastComponentError(), nullptr) << c.name;
        EXPECT_EQ(GetLastComponentError()->GetCode(), kKwaErrorDamagedData) << c.name;
    }
}

TEST(KwaPage, RecordSizeAndTheRecordThatFollows)
{
    struct SizeCase {
        std::vector<uint8_t> record;
        bool compact;
        uint32_t size; // 0: does not fit
    };
    const SizeCase sizes[] = {
        {{0, 0, 0, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, 4 + 16 + 8},
        {{0, 0, 0, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, 4 + 12 + 8},
        {{0, 0, 0, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, 0},
        // turn bans: 4 entries take 8 bytes; upper word 4; one link
        {std::vector<uint8_t>{0, 0, 0, 0x61, 0, 0, 0, 0, 0, 0, 0, 0, 4}, false, 0},
    };
    for (const SizeCase& c : sizes)
        EXPECT_EQ(KwaNodeRecordSize(c.record.data(), uint32_t(c.record.size()), c.compact), c.size);
    std::vector<uint8_t> full(4 + 8 + 8 + 4 + 4, 0);
    full[3] = 0x61;
    full[12] = 4;
    EXPECT_EQ(KwaNodeRecordSize(full.data(), uint32_t(full.size()), false), full.size());
    std::vector<uint8_t> extended(4 + 8 + 4 + 8 + 4, 0);
    extended[3] = 0x81;
    extended[12] = 2; // descriptor: two words
    EXPECT_EQ(KwaNodeRecordSize(extended.data(), uint32_t(extended.size()), false), extended.size());

    // One-link records of 16 bytes in a 64-byte page.
    std::vector<uint8_t> page(64, 0);
    for (uint32_t off : {0u, 16u, 32u})
        page[off + 3] = 0x01;
    const uint32_t pos = KwaPackPosition(7, 16);
    EXPECT_EQ(KwaNextRecordPosition(page.data() + 16, 48, pos), KwaPackPosition(7, 32));
    // Behind the record at 32 a header without links ends the page's records.
    EXPECT_EQ(KwaNextRecordPosition(page.data() + 32, 32, KwaPackPosition(7, 32)), KwaPackPosition(8, 0));
    // A record ending with fewer than 5 bytes left is followed by the next page.
    std::vector<uint8_t> tight(36, 0);
    tight[16 + 3] = 0x01;
    tight[32 + 3] = 0x01;
    EXPECT_EQ(KwaNextRecordPosition(tight.data() + 16, 20, KwaPackPosition(2, 16)), KwaPackPosition(3, 0));
    page[16 + 3] = 0x0F; // fifteen links cannot fit
    EXPECT_EQ(KwaNextRecordPosition(page.data() + 16, 48, pos), kKwaNoPosition);
}

} // namespace
