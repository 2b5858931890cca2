/*
 * Checks how a cursor splits a byte position of a paged map file into a page and an offset, and
 * when it reports a record there. The fixture writes one 1000-byte file with a few patched bytes,
 * read with 256-byte pages, so it has four pages and the last is partly filled. The first test
 * seeks through archived and mapped files and expects the same answers from both; the second
 * follows the page as cursors are copied, assigned and released.
 */
#include "mapdata/page_cursor.h"

#include "mapdata/map_file_cache.h"
#include "mapdata/tests/map_file_fixture.h"

namespace {

class PageCursorTest : public MapFileTest {
protected:
    void SetUp() override
    {
        MapFileTest::SetUp();
        bytes = MapTestBytes(1000);
        bytes[300] = bytes[301] = 0; // no record at 300
        bytes[511] = 0;              // the word at 510 keeps its low byte
        bytes[767] = 7;              // the last byte of page 2: its word is cut by the page end
        Put(L"\\Maps\\A.fsr", bytes);
    }
    MapFileCachePtr cache = MapFileCache::Create(64);
    std::vector<uint8_t> bytes;
};

} // namespace

TEST_F(PageCursorTest, SeekTellsWhetherARecordStartsThere)
{
    for (bool archive : {false, true}) {
        SCOPED_TRACE(archive);
        MapFilePtr file = archive ? cache->OpenArchived(L"\\Maps\\A.fsr", 2, 0, 1, 256)
                                  : cache->OpenMapped(L"\\Maps\\A.fsr", 2, 0, 1, 256);
        ASSERT_TRUE(file);
        struct Case {
            uint32_t position;
            bool result;
            bool empty;
            uint32_t page;
            uint32_t offset;
        };
        // Position 300 is 256 + 44, hence page 1 and offset 44. A false result does not mean an
        // empty cursor: the page stays loaded for 300 and 1000, and in these cases only positions
        // from page 4 on leave it empty.
        const Case cases[] = {
            {PageCursor::kNone, false, false, 0, 0}, // none: page 0, offset 0
            {10, true, false, 0, 10},
            {300, false, false, 1, 44}, // page loaded, word 0
            {510, true, false, 1, 254},
            {767, true, false, 2, 255},
            {999, true, false, 3, 231},   // in the last partial page
            {1000, false, false, 3, 232}, // its zero-filled end
            {1024, false, true, 4, 0},    // past the page count
            {0xFFFFFF00u, false, true, 0xFFFFFF00u / 256, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.position);
            PageCursor cursor(file, 2);
            EXPECT_EQ(cursor.Seek(c.position), c.result);
            EXPECT_EQ(cursor.IsEmpty(), c.empty);
            EXPECT_EQ(cursor.GetPage(), c.page);
            EXPECT_EQ(cursor.GetOffset(), c.offset);
            if (!c.empty) {
                EXPECT_EQ(cursor.GetRecord(), cursor.GetPagePointer() + c.offset);
            }
        }
    }
}

TEST_F(PageCursorTest, AtAndCopies)
{
    PageCursor none = PageCursor::At({}, 10);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.GetOffset(), PageCursor::kNone);
    EXPECT_FALSE(none.Seek(10));

    MapFilePtr file = cache->OpenArchived(L"\\Maps\\A.fsr", 2, 0, 1, 256);
    auto original = std::make_unique<PageCursor>(PageCursor::At(file, 600));
    EXPECT_EQ(original->GetPage(), 2u);
    EXPECT_EQ(original->GetOffset(), 88u);
    PageCursor copy(*original);
    // The original, the file pointer and the cache's hold on the file go first, so the reads below
    // rest on the copy alone.
    original.reset();
    file.Reset();
    cache->CloseFile(copy.GetFile());
    cache->ClearAll();
    // The copy's references keep its block and file.
    ASSERT_FALSE(copy.IsEmpty());
    EXPECT_EQ(*copy.GetRecord(), bytes[600]);
    EXPECT_EQ(copy.GetPageSize(), 256u);
    PageCursor assigned;
    assigned = copy;
    // Releasing one cursor's page must leave a cursor assigned from it readable.
    copy.ReleasePage();
    EXPECT_EQ(*assigned.GetRecord(), bytes[600]);
}
