/*
 * Runs MapFileCache against real files in a temporary device root and compares what cursors read
 * with the bytes that were written. A test stores a file, opens it as a mapped view or through the
 * archive layer, and moves a PageCursor over its pages. The files opened from one MapFileCache
 * share its table of names and its block cache, so tests about the budget create a small cache of
 * their own. A cursor keeps its block held, and the tests of eviction, closing and clearing depend
 * on when cursors are created, moved and destroyed.
 */
#include "mapdata/map_file_cache.h"

#include <atomic>
#include <cstring>
#include <random>
#include <thread>

#include "mapdata/archive_map_file.h"
#include "mapdata/mapped_map_file.h"
#include "mapdata/page_cursor.h"
#include "mapdata/tests/map_file_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Every page of the file through a cursor; empty when a page cannot be read.
Bytes ReadPages(const MapFilePtr& file)
{
    Bytes out;
    PageCursor cursor(file);
    for (uint32_t page = 0; page < file->GetPageCount(); ++page) {
        cursor.SeekPage(page);
        // A file with no pages also returns an empty vector, so the page count has to be checked
        // apart from the bytes.
        if (cursor.IsEmpty())
            return {};
        // The whole page is appended even when the file ends inside it, so the result is a
        // multiple of the page size and is compared with padded bytes.
        out.insert(out.end(), cursor.GetPagePointer(), cursor.GetPagePointer() + file->GetPageSize());
    }
    return out;
}

Bytes Padded(Bytes bytes, size_t pages, size_t pageSize)
{
    // Extends to whole pages with zeros: 300 bytes in 2 pages of 256 become 512 bytes, the last
    // 212 of them 0. A product smaller than the input would cut it instead.
    bytes.resize(pages * pageSize, 0);
    return bytes;
}

// Adds 1 to every byte of a loaded block and counts loads and releases.
class AddOneHook : public PageHook {
public:
    void OnLoad(uint8_t* buffer, MapFile* file, uint32_t block) override
    {
        // The hook gets no length, so it has to derive one. Block 0 of a mapped file spans
        // GetBlockSize() bytes, for example 1024 for a file of 1100 bytes with pages of 256; other
        // blocks are one page. Too small a size would leave bytes undecoded, too large a one would
        // write past the block.
        const uint32_t size =
            dynamic_cast<MappedMapFile*>(file) && block == 0 ? file->GetBlockSize() : file->GetPageSize();
        for (uint32_t i = 0; i < size; ++i)
            ++buffer[i];
        ++loads;
    }
    void OnRelease(uint8_t*, MapFile*, uint32_t) override { ++releases; }
    // Loads and releases balance once no block of the file is cached, which the hook test checks
    // after a trim.
    std::atomic<int> loads{0};
    std::atomic<int> releases{0};
};

class MapFileCacheTest : public MapFileTest {
protected:
    // The argument counts units of 1024 bytes. The member is built with the fixture object, before
    // SetUp, and destroyed after TearDown; each test has its own fixture object and so starts with
    // an empty table.
    MapFileCachePtr cache = MapFileCache::Create(64);
};

} // namespace

TEST_F(MapFileCacheTest, SamePathInAnyCaseIsOneFile)
{
    Put(L"\\Maps\\Roads.fsr", MapTestBytes(1000));
    MapFilePtr mapped = cache->OpenMapped(L"\\Maps\\Roads.fsr", 2, 0, 1, 256);
    ASSERT_TRUE(mapped);
    // Comparing pointers shows that the table returned the existing object; equal bytes could also
    // come from a second open of the same file.
    EXPECT_EQ(cache->OpenMapped(L"\\MAPS\\roads.FSR", 2, 0, 1, 256).Get(), mapped.Get());
    // The table is shared by both paths: the name decides.
    EXPECT_EQ(cache->OpenArchived(L"\\maps\\ROADS.fsr", 2, 0, 1, 256).Get(), mapped.Get());
    EXPECT_EQ(cache->GetOpenFileCount(), 1u);

    EXPECT_FALSE(cache->OpenMapped(L"\\Maps\\Missing.fsr", 2, 0, 1, 256));
    EXPECT_EQ(GetLastComponentError(), nullptr); // a missing file is no mapping error
    EXPECT_FALSE(cache->OpenArchived(L"\\Maps\\Missing.fsr", 2, 0, 1, 256));
    EXPECT_FALSE(cache->OpenMapped(L"\\Maps\\Roads2.fsr", 2, 0, 1, 0)); // page size 0
    // The failed opens left no entries behind, so the one file from the start is still the only
    // one.
    EXPECT_EQ(cache->GetOpenFileCount(), 1u);
}

TEST_F(MapFileCacheTest, UnmappableFileIsReportedOnEveryOpenAndNotEntered)
{
    // The link names something that exists but cannot be mapped, which keeps this case apart from
    // a missing file, where no error is set.
    std::filesystem::create_symlink("/dev/null", Host(L"\\Maps") / "Device.fsr");
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Without this the second attempt could pass on the error left by the first.
        ClearComponentError();
        EXPECT_FALSE(cache->OpenMapped(L"\\Maps\\Device.fsr", 2, 0, 1, 256));
        const ComponentError* error = GetLastComponentError();
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->GetCode(), kMapFileErrorMapping);
        EXPECT_NE(error->GetText().find(L"File name: \\Maps\\Device.fsr, file size: 0 bytes"), std::wstring::npos)
            << plat::WideToUtf8(error->GetText());
        EXPECT_EQ(cache->GetOpenFileCount(), 0u);
    }
}

// Page counts take in a last partial page, which reads zero-filled; the mapped path, a plain
// file through the archive path and an archive member give the same bytes.
TEST_F(MapFileCacheTest, PagesOfEveryPathMatch)
{
    struct Case {
        uint32_t size;
        uint32_t pageSize;
        uint32_t pages;
        // The size rounded down to whole pages, but at least one page: 70001 bytes hold 17 whole
        // pages of 4096, so 17 * 4096 = 69632, and the 18th page takes the remaining 369 bytes.
        uint32_t mappedBlockSize;
    };
    const Case cases[] = {
        {0, 256, 0, 256},     {100, 256, 1, 256},   {256, 256, 1, 256},       {300, 256, 2, 256},
        {1024, 256, 4, 1024}, {1100, 256, 5, 1024}, {70001, 4096, 18, 69632}, // across the archive's 32 KB blocks
    };
    std::vector<sfswriter::Member> members;
    for (const Case& c : cases)
        members.push_back({L"M" + std::to_wstring(c.size) + L".fsr", MapTestBytes(c.size, c.size)});
    PutArchive(L"\\Maps\\Map.sfs", L"\\Maps\\Packed", members);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::wstring name = L"M" + std::to_wstring(c.size) + L".fsr";
        const Bytes bytes = MapTestBytes(c.size, c.size);
        Put(L"\\Maps\\" + name, bytes);
        MapFilePtr mapped = cache->OpenMapped(L"\\Maps\\" + name, 2, 0, 1, c.pageSize);
        ASSERT_TRUE(mapped);
        EXPECT_EQ(mapped->GetPageCount(), c.pages);
        EXPECT_EQ(mapped->GetBlockSize(), c.mappedBlockSize);
        EXPECT_EQ(ReadPages(mapped), Padded(bytes, c.pages, c.pageSize));

        // The archive path needs a name of its own. Under the mapped file's name the table would
        // return the mapped object, and the cast to ArchiveMapFile below would give null.
        const std::wstring copy = L"\\Maps\\Plain" + name;
        Put(copy, bytes);
        for (const std::wstring& path : {copy, L"\\Maps\\Packed\\" + name}) {
            MapFilePtr archived = cache->OpenArchived(path, 2, 0, 1, c.pageSize);
            ASSERT_TRUE(archived) << plat::WideToUtf8(path);
            auto* file = dynamic_cast<ArchiveMapFile*>(archived.Get());
            ASSERT_NE(file, nullptr);
            // Smaller than one page: reported as one page.
            EXPECT_EQ(file->GetSize(), std::max(c.size, c.pageSize));
            // The two paths differ for the empty file: mapped it has 0 pages, through the archive
            // layer it has 1 page of zeros.
            EXPECT_EQ(archived->GetPageCount(), std::max(c.pages, 1u));
            EXPECT_EQ(archived->GetBlockSize(), c.pageSize);
            EXPECT_EQ(ReadPages(archived), Padded(bytes, std::max(c.pages, 1u), c.pageSize));
        }
    }
    EXPECT_EQ(GetLastComponentError(), nullptr);
}

TEST_F(MapFileCacheTest, ArchiveFileGrowsWhenReadPastItsEnd)
{
    Put(L"\\Maps\\Small.fsr", MapTestBytes(100));
    MapFilePtr file = cache->OpenArchived(L"\\Maps\\Small.fsr", 2, 0, 1, 256);
    ASSERT_TRUE(file);
    auto* archived = dynamic_cast<ArchiveMapFile*>(file.Get());
    EXPECT_EQ(archived->GetSize(), 256u);
    EXPECT_EQ(file->GetPageCount(), 1u);
    // Block 3 lies beyond the single page. Asking for it extends the file to (3 + 1) * 256 = 1024
    // bytes, hence 4 pages afterwards.
    BlockPtr block = file->GetBlock(3);
    ASSERT_TRUE(block);
    EXPECT_EQ(archived->GetSize(), 1024u);
    EXPECT_EQ(file->GetPageCount(), 4u);
    EXPECT_EQ(Bytes(block->GetData(), block->GetData() + 256), Bytes(256, 0));
    EXPECT_EQ(ReadPages(file).size(), 1024u);

    // A mapped file never grows.
    Put(L"\\Maps\\Mapped.fsr", MapTestBytes(100));
    MapFilePtr mapped = cache->OpenMapped(L"\\Maps\\Mapped.fsr", 2, 0, 1, 256);
    mapped->SetPageCount(4);
    EXPECT_EQ(mapped->GetPageCount(), 1u);
    // The page count stayed at 1, so block 3 is out of range: the result is null and the load
    // error is set.
    EXPECT_FALSE(mapped->GetBlock(3));
    EXPECT_EQ(LastErrorCode(), kBlockCacheErrorLoad);
}

TEST_F(MapFileCacheTest, BudgetCountsArchivePagesAndSparesHeldOnes)
{
    MapFileCachePtr small = MapFileCache::Create(1); // four pages of 256 bytes
    Put(L"\\Maps\\A.fsr", MapTestBytes(4096));
    MapFilePtr mapped = small->OpenMapped(L"\\Maps\\A.fsr", 2, 0, 1, 256);
    MapFilePtr archived = small->OpenArchived(L"\\Maps\\A.fsr", 2, 0, 1, 256);
    ASSERT_TRUE(mapped && archived);
    // Case-insensitive names: one file object for both opens.
    ASSERT_EQ(mapped.Get(), archived.Get());

    // A second name is needed to get a file that really reads through the archive layer. The
    // variable is reused, while mapped keeps its reference to the first file.
    Put(L"\\Maps\\B.fsr", MapTestBytes(4096, 2));
    archived = small->OpenArchived(L"\\Maps\\B.fsr", 2, 0, 1, 256);
    BlockCache& blocks = small->GetBlockCache();
    PageCursor view(mapped, 5);
    // A view is charged a fixed cost, not the 4096 bytes it gives access to.
    EXPECT_EQ(blocks.GetBytesInUse(), MappedMapFile::kViewCost);

    std::vector<PageCursor> held;
    // Six pages take 1536 bytes, more than the whole budget of 1024. Held blocks cannot be
    // evicted, so the cache goes over its limit rather than fail the load.
    for (uint32_t page = 0; page < 6; ++page)
        held.emplace_back(archived, page);
    EXPECT_EQ(blocks.GetBytesInUse(), 6u * 256 + MappedMapFile::kViewCost); // all held: over budget
    const Bytes b = MapTestBytes(4096, 2);
    EXPECT_EQ(Bytes(held[5].GetPagePointer(), held[5].GetPagePointer() + 256),
              Bytes(b.begin() + 5 * 256, b.begin() + 6 * 256));
    held.clear();
    // With the holds gone, loading one more page gives the cache the occasion to evict. The view
    // and this page are still held, so the limit can only be met because kViewCost is at most 1024
    // - 256 = 768.
    PageCursor next(archived, 6);
    EXPECT_LE(blocks.GetBytesInUse(), 1024u);
    EXPECT_FALSE(next.IsEmpty());
    EXPECT_FALSE(view.IsEmpty()); // the held view was never evicted
}

TEST_F(MapFileCacheTest, CloseFileWhileACursorHoldsABlock)
{
    const Bytes bytes = MapTestBytes(2048);
    Put(L"\\Maps\\A.fsr", bytes);
    // Both passes use the same name, so a pass must leave the table without it; otherwise the
    // second pass would get the mapped object back instead of an archive file.
    for (bool archive : {false, true}) {
        SCOPED_TRACE(archive);
        MapFilePtr file = archive ? cache->OpenArchived(L"\\Maps\\A.fsr", 2, 0, 1, 256)
                                  : cache->OpenMapped(L"\\Maps\\A.fsr", 2, 0, 1, 256);
        ASSERT_TRUE(file);
        // Allocated separately so that the cursor can be destroyed in the middle of the test.
        auto cursor = std::make_unique<PageCursor>(file, 1);
        MapFile* raw = file.Get();
        file.Reset();
        // The result is false because the cursor still uses the file, yet the entry leaves the
        // table at once.
        EXPECT_FALSE(cache->CloseFile(cursor->GetFile()));
        EXPECT_EQ(cache->GetOpenFileCount(), 0u);
        EXPECT_TRUE(raw->IsOpen()); // still read by the cursor
        cursor->SeekPage(6);        // new blocks of a file no longer in the table
        ASSERT_FALSE(cursor->IsEmpty());
        EXPECT_EQ(cursor->GetPagePointer()[0], bytes[6 * 256]);

        // The next open makes a new object; the old one goes with its cursor, taking its
        // cached blocks out of the cache with it.
        MapFilePtr again = cache->OpenMapped(L"\\Maps\\A.fsr", 2, 0, 1, 256);
        // The old object is still alive through its cursor, so a new object cannot have the same
        // address by chance. After the cursor is reset, raw must not be dereferenced.
        EXPECT_NE(again.Get(), raw);
        cursor.reset();
        cache->GetBlockCache().TrimAll();
        PageCursor fresh(again, 6);
        EXPECT_EQ(fresh.GetPagePointer()[0], bytes[6 * 256]);
        // Gives up the block but keeps the cursor. With no block held, CloseFile can close the
        // file and return true, unlike the call made while a page was held.
        fresh.ReleasePage();

        EXPECT_TRUE(cache->CloseFile(again));
        EXPECT_FALSE(again->IsOpen());
        EXPECT_FALSE(cache->CloseFile(again)); // no longer in the table
    }
}

TEST_F(MapFileCacheTest, ClearAllClosesFilesButHeldPagesStayReadable)
{
    const Bytes bytes = MapTestBytes(2048);
    Put(L"\\Maps\\A.fsr", bytes);
    Put(L"\\Maps\\B.fsr", bytes);
    MapFilePtr mapped = cache->OpenMapped(L"\\Maps\\A.fsr", 2, 0, 1, 256);
    MapFilePtr archived = cache->OpenArchived(L"\\Maps\\B.fsr", 2, 0, 1, 256);
    // Page 7 is the last of the 8 pages, bytes 1792 to 2047, so the comparisons below run to the
    // end of the data.
    PageCursor onMapped(mapped, 7);
    PageCursor onArchived(archived, 7);
    // Unlike CloseFile, this closes files that are in use; the cursors go on reading because they
    // hold their blocks.
    cache->ClearAll();
    EXPECT_EQ(cache->GetOpenFileCount(), 0u);
    EXPECT_FALSE(mapped->IsOpen());
    EXPECT_FALSE(archived->IsOpen());
    EXPECT_EQ(Bytes(onMapped.GetPagePointer(), onMapped.GetPagePointer() + 256),
              Bytes(bytes.begin() + 7 * 256, bytes.end()));
    EXPECT_EQ(Bytes(onArchived.GetPagePointer(), onArchived.GetPagePointer() + 256),
              Bytes(bytes.begin() + 7 * 256, bytes.end()));
    // Another page of a closed archive file cannot be loaded: the cursor is empty.
    ClearComponentError();
    // Seek takes a byte offset, so 256 is the start of page 1. The failed move also costs the
    // cursor the page 7 it held.
    EXPECT_FALSE(onArchived.Seek(256));
    EXPECT_TRUE(onArchived.IsEmpty());
    EXPECT_EQ(LastErrorCode(), kBlockCacheErrorLoad);
}

TEST_F(MapFileCacheTest, HookDecodesEveryLoadedBlock)
{
    Bytes bytes = MapTestBytes(1100);
    // The test bytes run from 1 to 255, and 255 + 1 would wrap to 0 in a byte.
    for (auto& b : bytes)
        b = static_cast<uint8_t>(b == 255 ? 1 : b); // the hook's add stays nonzero
    Put(L"\\Maps\\A.fsr", bytes);
    Put(L"\\Maps\\B.fsr", bytes);
    // The hook works on the zero-filled end of the last page too: of 5 * 256 = 1280 bytes the last
    // 180 are padding and come out as 1.
    Bytes decoded = Padded(bytes, 5, 256);
    for (auto& b : decoded)
        ++b;
    six::RefCntPtr<AddOneHook> hook(new AddOneHook);
    for (const wchar_t* path : {L"\\Maps\\A.fsr", L"\\Maps\\B.fsr"}) {
        SCOPED_TRACE(plat::WideToUtf8(path));
        // Index 6 is the letter after the folder, so A is opened mapped and B through the archive
        // layer.
        MapFilePtr file =
            path[6] == L'A' ? cache->OpenMapped(path, 2, 0, 1, 256) : cache->OpenArchived(path, 2, 0, 1, 256);
        ASSERT_TRUE(file);
        // Set before the first read, so that the pages read below have passed through the hook.
        file->SetHook(hook);
        EXPECT_EQ(ReadPages(file), decoded);
        // The cursor in ReadPages is gone by now, so the trim can drop the file's blocks and each
        // load gets its release.
        cache->GetBlockCache().TrimAll();
        EXPECT_EQ(hook->loads, hook->releases);
        EXPECT_GT(hook->loads, 0);
        hook->loads = 0;
        hook->releases = 0;
    }
    // Without a hook the mapped file hands out its view again, at the view's cost.
    MapFilePtr mapped = cache->OpenMapped(L"\\Maps\\A.fsr", 2, 0, 1, 256);
    mapped->SetHook({});
    PageCursor cursor(mapped, 0);
    // The trim at the end of the loop emptied the cache, so this view is all that is counted.
    EXPECT_EQ(cache->GetBlockCache().GetBytesInUse(), MappedMapFile::kViewCost);
    EXPECT_EQ(cursor.GetPagePointer()[0], bytes[0]);
}

TEST_F(MapFileCacheTest, DamagedAndTruncatedFilesGiveEmptyPages)
{
    const Bytes bytes = MapTestBytes(3000);
    // A plain file read through the archive path that shrinks after it was opened.
    Put(L"\\Maps\\Cut.fsr", bytes);
    MapFilePtr cut = cache->OpenArchived(L"\\Maps\\Cut.fsr", 2, 0, 1, 1024);
    ASSERT_TRUE(cut);
    // The file keeps the 3 pages it had at opening. Page 0 is still complete, but page 1 starts at
    // 1024 and now finds only 476 bytes.
    std::filesystem::resize_file(Host(L"\\Maps\\Cut.fsr"), 1500);
    PageCursor cursor(cut);
    EXPECT_TRUE(cursor.Seek(100));
    EXPECT_FALSE(cursor.Seek(1100)); // page 1 lies inside the file as opened
    EXPECT_TRUE(cursor.IsEmpty());
    EXPECT_EQ(LastErrorCode(), kBlockCacheErrorLoad);
    // Page 0 stays cached after the cursor has left it, while the failed load of page 1 added no
    // block.
    EXPECT_EQ(cache->GetBlockCache().GetBlockCount(), 1u);

    // An archive member whose compressed block is damaged.
    {
        std::vector<sfswriter::Member> members = {{L"Roads.fsr", MapTestBytes(40000)}};
        sfswriter::Options options;
        auto archive = sfswriter::Build(members, options);
        ASSERT_TRUE(sfswriter::Apply(archive, sfswriter::Damage::CorruptBlock));
        Put(L"\\Maps\\Bad.sfs", archive.bytes);
        // The mount succeeds because the damage lies in the member's data; it shows only when a
        // page is read.
        ASSERT_TRUE(SFS_Mount(L"\\Maps\\Bad.sfs", L"\\Maps\\Bad", kSfsGenericRead, kSfsShareRead, 0));
        MapFilePtr member = cache->OpenArchived(L"\\Maps\\Bad\\Roads.fsr", 2, 0, 1, 1024);
        ASSERT_TRUE(member);
        // The shrunken file above left the same error code, which would otherwise satisfy the
        // check below.
        ClearComponentError();
        EXPECT_FALSE(PageCursor(member, 0).GetPagePointer());
        EXPECT_EQ(LastErrorCode(), kBlockCacheErrorLoad);
    }
    // A truncated archive does not mount: its members are not there.
    {
        auto archive = sfswriter::Build({{L"Roads.fsr", MapTestBytes(40000)}});
        ASSERT_TRUE(sfswriter::Apply(archive, sfswriter::Damage::Truncated));
        Put(L"\\Maps\\Cut.sfs", archive.bytes);
        EXPECT_FALSE(SFS_Mount(L"\\Maps\\Cut.sfs", L"\\Maps\\Cut", kSfsGenericRead, kSfsShareRead, 0));
        EXPECT_FALSE(cache->OpenArchived(L"\\Maps\\Cut\\Roads.fsr", 2, 0, 1, 1024));
    }
}

TEST_F(MapFileCacheTest, ReadersOnSeveralThreads)
{
    MapFileCachePtr small = MapFileCache::Create(4); // 16 of 64 archive pages
    const Bytes bytes = MapTestBytes(64 * 256 + 100);
    Put(L"\\Maps\\A.fsr", bytes);
    Put(L"\\Maps\\B.fsr", bytes);
    MapFilePtr files[] = {small->OpenMapped(L"\\Maps\\A.fsr", 2, 0, 1, 256),
                          small->OpenArchived(L"\\Maps\\B.fsr", 2, 0, 1, 256)};
    // 64 * 256 + 100 bytes need 65 pages; the last holds 100 bytes of data and 156 zeros.
    const Bytes expected = Padded(bytes, 65, 256);
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&, t] {
            // A fixed seed per thread repeats the same page sequence on each run, though not the
            // same interleaving.
            std::mt19937 random(t);
            // Cursors belong to one thread each; the files and the block cache behind them are
            // what the threads share.
            PageCursor cursors[] = {PageCursor(files[0]), PageCursor(files[1])};
            for (int i = 0; i < 3000; ++i) {
                PageCursor& cursor = cursors[random() % 2];
                const uint32_t page = random() % 65;
                cursor.SeekPage(page);
                // The empty check comes first so that memcmp does not run without a page.
                if (cursor.IsEmpty() || std::memcmp(cursor.GetPagePointer(), &expected[page * 256], 256) != 0)
                    ++wrong;
            }
        });
    }
    // The threads use locals by reference, so they must end before wrong is read and before the
    // test returns.
    for (auto& r : readers)
        r.join();
    EXPECT_EQ(wrong, 0);
    // The cursors ended with their threads, so no held block stands in the way of the trim.
    EXPECT_TRUE(small->GetBlockCache().Trim());
}
