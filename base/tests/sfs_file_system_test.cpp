/*
 * Runs the archive file system through its public calls against archives built on the host:
 * mounting, opening, seeking, reading, writing, listing and error reporting. Most tests build an
 * archive, put it at one fixed path, mount it in its own folder and compare what comes back with
 * the source data. Members lie in one stream cut into 32768-byte blocks, led by a 512-byte name
 * record for each member, and many offsets below follow from that. Mounts are shared state, so a
 * test that replaces the archive unmounts the folder first. The fixture's clock records the waits
 * between read attempts.
 */
#include <atomic>
#include <thread>

#include "base/tests/sfs_test_fixture.h"
#include "platform/text.h"

namespace {

using sfswriter::BlockKind;

const std::wstring kArchive = L"\\Card\\Maps\\Map.sfs";
// The mount folder is also the archive's real folder, so member paths and plain files share one
// set of names.
const std::wstring kFolder = L"\\Card\\Maps";

// The set covers a member smaller than a block, one of 70000 bytes that must touch at least three
// blocks, an empty one, and a name outside ASCII inside a subfolder.
std::vector<sfswriter::Member> SampleMembers()
{
    return {
        {L"MapInfo.txt", SfsTestPayload(1000, 1)},
        {L"Data\\Roads.fsr", SfsTestPayload(70000, 2)},
        {L"Empty.dat", {}},
        {L"Stra\u00dfe\\K\u00f6ln.txt", SfsTestPayload(40000, 3)},
    };
}

class SfsFileSystem : public SfsTest {
protected:
    // ASSERT_TRUE needs a function returning void. When the mount fails, the assertion ends this
    // helper and marks the test as failed, with the component's error code in the message.
    void PutAndMount(const sfswriter::Archive& archive, uint32_t access = kSfsGenericRead,
                     uint32_t mode = kSfsModeDirect)
    {
        Put(kArchive, archive.bytes);
        ASSERT_TRUE(SFS_Mount(kArchive, kFolder, access, kSfsShareRead, mode)) << LastError();
    }
    SfsHandle Open(const std::wstring& name, uint32_t access = kSfsGenericRead, uint32_t share = kSfsShareRead)
    {
        return SFS_CreateFile(kFolder + L"\\" + name, access, share, kSfsOpenExisting, 0);
    }
};

TEST_F(SfsFileSystem, RoundTripEveryBlockKindVersionAndMode)
{
    const auto members = SampleMembers();
    // Same order as SampleMembers, since the loop pairs them by index, but in different case to
    // show that lookup ignores it.
    const std::wstring paths[] = {L"mapinfo.TXT", L"DATA\\roads.fsr", L"Empty.dat", L"stra\u00dfe\\k\u00f6ln.TXT"};
    struct Case {
        uint32_t version;
        BlockKind kind;
        uint32_t mode;
    } cases[] = {
        {400, BlockKind::Stored, kSfsModeDirect},         {400, BlockKind::Lzss, kSfsModeDirect},
        {400, BlockKind::Deflate, kSfsModeDirect},        {400, BlockKind::DeflateCopy, kSfsModeDirect},
        {300, BlockKind::Stored, kSfsModeDirect},         {300, BlockKind::Lzss, kSfsModeDirect},
        {300, BlockKind::Deflate, kSfsModeDirect},        {300, BlockKind::DeflateCopy, kSfsModeDirect},
        {400, BlockKind::Deflate, kSfsModeSectorAligned}, {300, BlockKind::Lzss, kSfsModeReadAhead},
        {400, BlockKind::Stored, kSfsModeReadAhead},      {400, BlockKind::Lzss, kSfsModeMapped},
    };
    ASSERT_TRUE(SFS_SetCacheSize(0, 65536));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " kind " << int(c.kind) << " mode " << c.mode);
        sfswriter::Options options;
        options.version = c.version;
        options.kind = c.kind;
        options.gap = 30000; // members start near the end of block 0
        PutAndMount(sfswriter::Build(members, options), kSfsGenericRead, c.mode);
        for (size_t i = 0; i < members.size(); ++i) {
            // 10000 bytes is less than a block, while 32773 is five more than one, so a full chunk
            // of that size always crosses a block edge.
            for (uint32_t chunk : {10000u, 32773u}) {
                bool ok = false;
                EXPECT_EQ(ReadAll(kFolder + L"\\" + paths[i], ok, chunk), members[i].data) << i;
                EXPECT_TRUE(ok) << i;
            }
        }
        // The next case writes another archive to the same path, and a path still mounted would
        // not be mounted anew.
        ASSERT_TRUE(SFS_Unmount(kFolder));
    }
}

TEST_F(SfsFileSystem, SeekAndReadEdges)
{
    PutAndMount(sfswriter::Build(SampleMembers()));
    const SfsHandle h = Open(L"MapInfo.txt");
    ASSERT_NE(h, kSfsInvalidHandle);
    // The end itself is a valid position, and one past it is not.
    EXPECT_EQ(SFS_SetFilePointer(h, 1000, kSfsFileBegin), 1000u);
    EXPECT_EQ(SFS_SetFilePointer(h, 1001, kSfsFileBegin), kSfsInvalidPosition);
    EXPECT_EQ(LastError(), SFS_ERR_Seek);
    EXPECT_EQ(SFS_SetFilePointer(h, 0, 3), kSfsInvalidPosition);
    // 1000 - 1001 is below zero and is refused, while -10 gives 990.
    EXPECT_EQ(SFS_SetFilePointer(h, -1001, kSfsFileEnd), kSfsInvalidPosition);
    EXPECT_EQ(SFS_SetFilePointer(h, -10, kSfsFileEnd), 990u);
    uint8_t buffer[100];
    uint32_t got = 0;
    // From 990 only 10 of the 100 bytes asked for are left, so the last one received is member
    // byte 999.
    ASSERT_TRUE(SFS_Read(h, buffer, 100, &got));
    EXPECT_EQ(got, 10u);
    EXPECT_EQ(buffer[9], SampleMembers()[0].data[999]);
    // Reading at the end succeeds with a count of zero; it is not an error.
    ASSERT_TRUE(SFS_Read(h, buffer, 100, &got));
    EXPECT_EQ(got, 0u);
    // The position stayed at 1000 after the empty read, hence 995.
    EXPECT_EQ(SFS_SetFilePointer(h, -5, kSfsFileCurrent), 995u);
    EXPECT_TRUE(SFS_CloseHandle(h));
    // A closed handle reaches nothing, not even a later file.
    const SfsHandle other = Open(L"Empty.dat");
    EXPECT_FALSE(SFS_Read(h, buffer, 1, &got));
    EXPECT_EQ(LastError(), SFS_ERR_BadHandle);
    EXPECT_FALSE(SFS_CloseHandle(h));
    EXPECT_FALSE(SFS_Read(kSfsInvalidHandle, buffer, 1, nullptr));
    ASSERT_TRUE(SFS_Read(other, buffer, 100, &got));
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(SFS_CloseHandle(other));
}

// A positioned read gives what a seek and a read give, across block edges and at the end, and
// leaves the handle's own position where it was.
TEST_F(SfsFileSystem, ReadAtEqualsSeekThenRead)
{
    PutAndMount(sfswriter::Build(SampleMembers()));
    const std::vector<uint8_t> plainBytes = SfsTestPayload(20000, 9);
    // Put into the mounted folder beside the members, so the loop below runs the same checks on a
    // plain file.
    Put(kFolder + L"\\Plain.dat", plainBytes);
    struct Case {
        const wchar_t* name;
        uint32_t size;
    };
    for (const Case& c : {Case{L"Data\\Roads.fsr", 70000}, Case{L"Plain.dat", 20000}}) {
        SCOPED_TRACE(testing::Message() << plat::WideToUtf8(c.name));
        // Handle a seeks and reads, while b is read by position only, so b's own position can be
        // checked afterwards.
        const SfsHandle a = Open(c.name), b = Open(c.name);
        ASSERT_NE(a, kSfsInvalidHandle);
        ASSERT_NE(b, kSfsInvalidHandle);
        ASSERT_EQ(SFS_SetFilePointer(b, 7, kSfsFileBegin), 7u);
        // At 19990 the 9000 bytes run past the end of the 20000-byte file, size - 3 leaves three
        // bytes, and size itself leaves none.
        for (uint32_t offset : {0u, 1u, 4095u, 4096u, 16383u, 19990u, c.size - 3, c.size}) {
            // Both buffers get the same filler, so comparing them whole also shows that neither
            // call touched bytes beyond the count it returned.
            std::vector<uint8_t> seekRead(9000, 0xAA), readAt(9000, 0xAA);
            uint32_t gotSeek = 0, gotAt = 0;
            ASSERT_EQ(SFS_SetFilePointer(a, static_cast<int32_t>(offset), kSfsFileBegin), offset);
            ASSERT_TRUE(SFS_Read(a, seekRead.data(), 9000, &gotSeek));
            ASSERT_TRUE(SFS_ReadAt(b, offset, readAt.data(), 9000, &gotAt)) << offset;
            EXPECT_EQ(gotAt, gotSeek) << offset;
            EXPECT_EQ(readAt, seekRead) << offset;
        }
        uint8_t byte = 0;
        uint32_t got = 0;
        // The position set to 7 must have survived the positioned reads: one plain read moves it
        // to 8.
        ASSERT_TRUE(SFS_Read(b, &byte, 1, &got));
        EXPECT_EQ(got, 1u);
        EXPECT_EQ(SFS_SetFilePointer(b, 0, kSfsFileCurrent), 8u);
        EXPECT_TRUE(SFS_CloseHandle(a));
        EXPECT_TRUE(SFS_CloseHandle(b));
    }
    // Past a member's end fails as the seek does.
    const SfsHandle h = Open(L"MapInfo.txt");
    uint8_t buffer[4];
    EXPECT_FALSE(SFS_ReadAt(h, 1001, buffer, 4, nullptr));
    EXPECT_EQ(LastError(), SFS_ERR_Seek);
    EXPECT_TRUE(SFS_CloseHandle(h));
    EXPECT_FALSE(SFS_ReadAt(h, 0, buffer, 4, nullptr));
    EXPECT_EQ(LastError(), SFS_ERR_BadHandle);
}

TEST_F(SfsFileSystem, OpenRules)
{
    auto members = SampleMembers();
    // The directory attribute makes this a folder entry, which can be found but not opened as a
    // file.
    members.push_back({L"Folder", {}, true, kSfsAttrDirectory});
    PutAndMount(sfswriter::Build(members));
    // Creating is refused for a name that exists as a member, though it works for plain files in
    // the same folder.
    EXPECT_EQ(SFS_CreateFile(kFolder + L"\\MapInfo.txt", kSfsGenericRead, kSfsShareRead, kSfsCreateAlways, 0),
              kSfsInvalidHandle);
    EXPECT_EQ(LastError(), SFS_ERR_FileNotCreate);
    EXPECT_EQ(Open(L"Folder"), kSfsInvalidHandle);
    EXPECT_EQ(LastError(), SFS_ERR_FileIsDir);
    EXPECT_EQ(Open(L"MapInfo.txt", kSfsGenericWrite), kSfsInvalidHandle);
    EXPECT_EQ(LastError(), SFS_ERR_BadAccess);
    EXPECT_EQ(SFS_CreateFile(kFolder + L"\\MapInfo.txt", kSfsGenericRead, kSfsShareRead, kSfsOpenExisting,
                             kSfsFlagOverlapped),
              kSfsInvalidHandle);

    // Sharing: later opens need the first opener's share bits, and those must allow it.
    struct Share {
        uint32_t firstShare, access, share;
        bool opens;
    } shares[] = {
        {kSfsShareRead, kSfsGenericRead, kSfsShareRead, true},
        {kSfsShareRead, kSfsGenericRead, kSfsShareRead | kSfsShareWrite, false},
        {0, kSfsGenericRead, 0, false},
        {kSfsShareRead | kSfsShareWrite, kSfsGenericRead, kSfsShareRead | kSfsShareWrite, true},
    };
    for (const Share& s : shares) {
        const SfsHandle first = Open(L"MapInfo.txt", kSfsGenericRead, s.firstShare);
        ASSERT_NE(first, kSfsInvalidHandle);
        const SfsHandle second = Open(L"MapInfo.txt", s.access, s.share);
        EXPECT_EQ(second != kSfsInvalidHandle, s.opens) << s.firstShare << " " << s.share;
        // Both handles are closed before the next row, since an opener left over would take part
        // in its sharing check.
        if (second != kSfsInvalidHandle)
            SFS_CloseHandle(second);
        SFS_CloseHandle(first);
    }
}

TEST_F(SfsFileSystem, MountRules)
{
    const auto archive = sfswriter::Build(SampleMembers());
    PutAndMount(archive);
    // The same archive in other case counts as already mounted: the call reports success but keeps
    // the first mount path, which is why \Elsewhere cannot be unmounted.
    EXPECT_TRUE(SFS_Mount(L"\\CARD\\maps\\map.SFS", L"\\Elsewhere", kSfsGenericRead, kSfsShareRead, 0));
    EXPECT_FALSE(SFS_Unmount(L"\\Elsewhere"));
    EXPECT_EQ(LastError(), SFS_ERR_NotMounted);

    // A second archive at the same mount path wins for a member both hold.
    Put(L"\\Card\\Maps\\Second.sfs", sfswriter::Build({{L"MapInfo.txt", {'n', 'e', 'w'}}}).bytes);
    // Case and a trailing separator make no difference to the mount path, so this joins the first
    // archive there.
    ASSERT_TRUE(SFS_Mount(L"\\Card\\Maps\\Second.sfs", L"\\CARD\\MAPS\\", kSfsGenericRead, kSfsShareRead, 0));
    bool ok = false;
    EXPECT_EQ(ReadAll(kFolder + L"\\MapInfo.txt", ok), std::vector<uint8_t>({'n', 'e', 'w'}));
    // Held by the first archive only, so the search goes on past the newer one. The ok flag tells
    // an empty member from a failed read.
    EXPECT_EQ(ReadAll(kFolder + L"\\Empty.dat", ok).size(), 0u);
    EXPECT_TRUE(ok);

    // Open members keep their archive mounted.
    const SfsHandle h = Open(L"MapInfo.txt");
    EXPECT_FALSE(SFS_Unmount(L"\\card\\maps"));
    EXPECT_EQ(LastError(), SFS_ERR_ExistOpenFiles);
    SFS_CloseHandle(h);
    // One call removes one archive, the latest first: afterwards MapInfo.txt shows the first
    // archive's data again. The second call removes that one, and the third finds nothing.
    EXPECT_TRUE(SFS_Unmount(L"\\card\\maps"));
    EXPECT_EQ(ReadAll(kFolder + L"\\MapInfo.txt", ok), SampleMembers()[0].data);
    EXPECT_TRUE(SFS_Unmount(L"\\Card\\Maps\\"));
    EXPECT_FALSE(SFS_Unmount(kFolder));

    // Mount path plus the longest member path may not pass 260 characters.
    auto longName = SampleMembers();
    // The 10 characters of \Card\Maps, a separator and 250 make 261, one too many. Under \C the
    // same name comes to 253.
    longName.push_back({std::wstring(250, L'n'), {1}});
    Put(kArchive, sfswriter::Build(longName).bytes);
    EXPECT_FALSE(SFS_Mount(kArchive, kFolder, kSfsGenericRead, kSfsShareRead, 0));
    EXPECT_EQ(LastError(), SFS_ERR_BigSizePath);
    EXPECT_TRUE(SFS_Mount(kArchive, L"\\C", kSfsGenericRead, kSfsShareRead, 0));
}

TEST_F(SfsFileSystem, PlainFilesThroughTheSameCalls)
{
    PutAndMount(sfswriter::Build(SampleMembers()));
    const std::wstring plain = kFolder + L"\\Plain.txt";
    // Plain.txt is not a member, so the call goes to the real folder although an archive is
    // mounted over it.
    SfsHandle h = SFS_CreateFile(plain, kSfsGenericWrite, 0, kSfsCreateAlways, 0);
    ASSERT_NE(h, kSfsInvalidHandle);
    uint32_t n = 0;
    ASSERT_TRUE(SFS_Write(h, "hello", 5, &n));
    EXPECT_EQ(n, 5u);
    EXPECT_TRUE(SFS_CloseHandle(h));
    h = SFS_CreateFile(plain, kSfsGenericRead, kSfsShareRead, kSfsOpenExisting, 0);
    ASSERT_NE(h, kSfsInvalidHandle);
    EXPECT_EQ(SFS_SetFilePointer(h, 1, kSfsFileBegin), 1u);
    char text[8] = {};
    // Starting at position 1, a request for 8 bytes yields the 4 that are left.
    ASSERT_TRUE(SFS_Read(h, text, 8, &n));
    EXPECT_EQ(std::string(text, n), "ello");
    EXPECT_EQ(SFS_SetFilePointer(h, -10, kSfsFileBegin), kSfsInvalidPosition);
    EXPECT_EQ(LastError(), SFS_ERR_Seek);
    EXPECT_TRUE(SFS_CloseHandle(h));
    // The mount path itself is no member; the folder is no plain file either.
    EXPECT_EQ(SFS_CreateFile(kFolder + L"\\", kSfsGenericRead, kSfsShareRead, kSfsOpenExisting, 0), kSfsInvalidHandle);
    EXPECT_EQ(LastError(), SFS_ERR_Open);
    EXPECT_EQ(SFS_CreateFile(kFolder + L"\\Missing.txt", kSfsGenericRead, 0, kSfsOpenExisting, 0), kSfsInvalidHandle);
}

TEST_F(SfsFileSystem, WritesStoredMembersInPlace)
{
    // Two name records and 100 bytes, then the member up to the end of block 2: all stored.
    std::vector<sfswriter::Member> members = {{L"Names.txt", SfsTestPayload(100, 9)},
                                              {L"Config.dat", SfsTestPayload(3 * 32768 - 1124, 4), false}};
    // Stored blocks have the same size on the card as in the stream, which is what allows a block
    // to be written back in its place.
    sfswriter::Options options;
    options.kind = BlockKind::Stored;
    PutAndMount(sfswriter::Build(members, options), kSfsGenericRead | kSfsGenericWrite);
    const SfsHandle h = Open(L"Config.dat", kSfsGenericRead | kSfsGenericWrite, kSfsShareRead);
    ASSERT_NE(h, kSfsInvalidHandle);
    // Across a block boundary, and one whole block that is not read first.
    std::vector<uint8_t> patch(40000, 0xAB);
    // Config.dat starts at stream byte 1124, so position 30000 is stream byte 31124. The 40000
    // bytes split into 1644 at the end of block 0, the whole of block 1 and 5588 at the start of
    // block 2.
    ASSERT_EQ(SFS_SetFilePointer(h, 30000, kSfsFileBegin), 30000u);
    uint32_t n = 0;
    ASSERT_TRUE(SFS_Write(h, patch.data(), 40000, &n));
    EXPECT_EQ(n, 40000u);
    // Never past the member's end.
    ASSERT_EQ(SFS_SetFilePointer(h, -10, kSfsFileEnd), members[1].data.size() - 10);
    // Only 10 bytes remain, so the call succeeds with a count of 10 rather than failing or making
    // the member longer.
    ASSERT_TRUE(SFS_Write(h, patch.data(), 100, &n));
    EXPECT_EQ(n, 10u);
    SFS_CloseHandle(h);
    // Mounting afresh makes the checks below read what reached the file instead of blocks still
    // held in memory.
    ASSERT_TRUE(SFS_Unmount(kFolder));

    std::vector<uint8_t> expected = members[1].data;
    std::fill(expected.begin() + 30000, expected.begin() + 70000, 0xAB);
    std::fill(expected.end() - 10, expected.end(), 0xAB);
    ASSERT_TRUE(SFS_Mount(kArchive, kFolder, kSfsGenericRead, kSfsShareRead, 0));
    bool ok = false;
    EXPECT_EQ(ReadAll(kFolder + L"\\Config.dat", ok), expected);
    // Names.txt lies in block 0, which was partly overwritten, so its bytes must have been kept
    // when that block was written.
    EXPECT_EQ(ReadAll(kFolder + L"\\Names.txt", ok), members[0].data);
}

TEST_F(SfsFileSystem, RefusesWriteBackOverCompressedBlocks)
{
    // Read-only flag 0 on a member whose blocks are compressed: writing whole blocks back
    // as stored data would overwrite the blocks that follow.
    std::vector<sfswriter::Member> members = {{L"Config.dat", SfsTestPayload(80000, 4), false}};
    for (BlockKind kind : {BlockKind::Deflate, BlockKind::Lzss}) {
        sfswriter::Options options;
        options.kind = kind;
        PutAndMount(sfswriter::Build(members, options), kSfsGenericRead | kSfsGenericWrite);
        const std::vector<uint8_t> before = HostBytes(kArchive);
        const SfsHandle h = Open(L"Config.dat", kSfsGenericRead | kSfsGenericWrite, kSfsShareRead);
        ASSERT_NE(h, kSfsInvalidHandle);
        std::vector<uint8_t> patch(100, 0xAB);
        // A start value of 7 shows that the failing call sets the count to zero itself.
        uint32_t n = 7;
        EXPECT_FALSE(SFS_Write(h, patch.data(), 100, &n));
        EXPECT_EQ(n, 0u);
        EXPECT_EQ(LastError(), SFS_ERR_Write);
        SFS_CloseHandle(h);
        // The refusal must come before anything reaches the file, so the archive is compared byte
        // for byte.
        EXPECT_EQ(HostBytes(kArchive), before);
        bool ok = false;
        // Reading the old data back shows that the refused patch did not stay behind in a cached
        // block either.
        EXPECT_EQ(ReadAll(kFolder + L"\\Config.dat", ok), members[0].data);
        ASSERT_TRUE(SFS_Unmount(kFolder));
    }
}

TEST_F(SfsFileSystem, WritesMembersBeyondFourGigabytesWhereTheyLie)
{
    // The member lies past 4 GB of stream; the blocks before it are not in the file. Its
    // 64-bit stream position picks block 131072 + k, not block k.
    sfswriter::Options options;
    options.kind = BlockKind::Stored;
    // 131072 blocks of 32768 bytes are exactly 4 GB, which puts the member beyond what 32 bits can
    // address.
    options.holeBlocks = 131072;
    const std::vector<uint8_t> data = SfsTestPayload(65536, 6);
    const auto archive = sfswriter::Build({{L"Far.dat", data, false}}, options);
    ASSERT_GT(archive.layout.memberOffset[0], 0xFFFFFFFFull);
    PutAndMount(archive, kSfsGenericRead | kSfsGenericWrite);
    const SfsHandle h = Open(L"Far.dat", kSfsGenericRead | kSfsGenericWrite, kSfsShareRead);
    ASSERT_NE(h, kSfsInvalidHandle);
    const std::vector<uint8_t> patch(1000, 0x5A);
    ASSERT_TRUE(SFS_Write(h, patch.data(), 1000, nullptr));
    SFS_CloseHandle(h);
    const std::vector<uint8_t> file = HostBytes(kArchive);
    // The index has one entry more than there are blocks, marking the end. Counting back three
    // entries therefore gives the first of the two blocks that hold the 65536 bytes.
    const size_t blockOffset = archive.layout.blockOffsets[archive.layout.blockOffsets.size() - 3];
    EXPECT_TRUE(std::equal(patch.begin(), patch.end(), file.begin() + blockOffset));
    // Bytes in front of the member must be unchanged, where a write with a shortened position
    // would have landed.
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + blockOffset, archive.bytes.begin()));
    ASSERT_TRUE(SFS_Unmount(kFolder));
    ASSERT_TRUE(SFS_Mount(kArchive, kFolder, kSfsGenericRead, kSfsShareRead, 0));
    std::vector<uint8_t> expected = data;
    std::copy(patch.begin(), patch.end(), expected.begin());
    bool ok = false;
    EXPECT_EQ(ReadAll(kFolder + L"\\Far.dat", ok), expected);
}

TEST_F(SfsFileSystem, ListsNamesInDirectoryOrder)
{
    std::vector<sfswriter::Member> members;
    // Enough members to push the name records past the first 32768 bytes, which hold 64 of them.
    for (int i = 0; i < 70; ++i)
        members.push_back({L"Tile" + std::to_wstring(i) + L".dat", {static_cast<uint8_t>(i)}});
    // Names that climb out of the folder or start at the root are stored in the archive but must
    // not appear in a listing.
    members.push_back({L"..\\Escape.txt", {1}});
    members.push_back({L"\\Rooted.txt", {2}});
    members.push_back({L"K\u00f6ln.txt", {3}});
    const auto archive = sfswriter::Build(members);
    PutAndMount(archive);
    std::vector<std::string> names;
    ASSERT_TRUE(SFS_ListFiles(L"\\card\\maps\\MAP.sfs", names));
    // Name record 64 lies at stream offset 32768, in block 1.
    std::vector<std::string> expected(archive.layout.entryCount);
    // The directory has its own order, so each name goes to the slot the writer gave it, in the
    // code page the listing returns.
    for (size_t i = 0; i < members.size(); ++i)
        expected[archive.layout.entryIndex[i]] = plat::WideToCodePage(members[i].name);
    std::erase_if(expected, [](const std::string& n) { return n == "..\\Escape.txt" || n == "\\Rooted.txt"; });
    EXPECT_EQ(names, expected);
    // ListArchiveFolder appends to the vector, so the entry already there counts as one more.
    // SFS_ListFiles replaces the contents instead.
    std::vector<std::wstring> wide = {L"kept"};
    ASSERT_TRUE(ListArchiveFolder(kArchive, wide));
    ASSERT_EQ(wide.size(), expected.size() + 1);
    EXPECT_NE(std::find(wide.begin(), wide.end(), L"K\u00f6ln.txt"), wide.end());
    EXPECT_FALSE(ListArchiveFolder(L"\\Card\\Maps\\Other.sfs", wide));
    // A listing is asked for by archive path; the mount folder is not accepted.
    EXPECT_FALSE(SFS_ListFiles(kFolder, names));
}

// One thread mounts and unmounts while the other lists. The 200 name records fill 102400 bytes,
// more than three blocks, so a listing takes several block reads between which an unmount could
// slip in without the lock.
TEST_F(SfsFileSystem, ListingHoldsTheLockAgainstUnmounting)
{
    std::vector<sfswriter::Member> members;
    for (int i = 0; i < 200; ++i)
        members.push_back({L"N" + std::to_wstring(i), {1}});
    Put(kArchive, sfswriter::Build(members).bytes);
    std::atomic<bool> stop{false};
    // Results are ignored here, since a mount or unmount may fail while the other thread is at
    // work. The loop is bounded, and the flag ends it early.
    std::thread churn([&] {
        for (int i = 0; i < 300 && !stop; ++i) {
            SFS_Mount(kArchive, kFolder, kSfsGenericRead, kSfsShareRead, 0);
            SFS_Unmount(kFolder);
        }
    });
    int complete = 0;
    for (int i = 0; i < 300; ++i) {
        std::vector<std::string> names;
        // A listing may fail because nothing is mounted at that moment, but one that succeeds must
        // hold all 200 names.
        if (SFS_ListFiles(kArchive, names)) {
            EXPECT_EQ(names.size(), members.size());
            ++complete;
        }
    }
    stop = true;
    // Joined before the function returns, because the thread uses the stop flag by reference.
    churn.join();
    // The number of complete listings depends on timing, so it is reported and not checked.
    SUCCEED() << complete << " complete listings";
}

TEST_F(SfsFileSystem, RetriesShortReadsWithSleepsThenReports)
{
    struct Report {
        int calls = 0;
        int32_t code = 0;
    } report;
    // The callback is a plain function pointer, so the lambda captures nothing and gets the report
    // through the context pointer.
    SFS_SetReadErrorCallback(
        [](void* context, int32_t code) {
            auto* r = static_cast<Report*>(context);
            ++r->calls;
            r->code = code;
        },
        &report);
    sfswriter::Options options;
    options.kind = BlockKind::Stored;
    const auto archive = sfswriter::Build({{L"Big.dat", SfsTestPayload(100000, 8)}}, options);
    PutAndMount(archive);
    // The card loses the end of the file after mounting.
    const uint32_t lastBlock = archive.layout.blockOffsets[archive.layout.blockOffsets.size() - 2];
    std::filesystem::resize_file(Host(kArchive), lastBlock + 10);
    const SfsHandle h = Open(L"Big.dat");
    // Member byte 99990 is stream byte 100502. Block 3 starts at 98304, so the read needs the
    // block that is cut short below.
    ASSERT_EQ(SFS_SetFilePointer(h, 99990, kSfsFileBegin), 99990u);
    uint8_t buffer[10];
    uint32_t n = 0;
    EXPECT_FALSE(SFS_Read(h, buffer, 10, &n));
    // Four waits, each twice the one before, and then the read gives up with a single report.
    EXPECT_EQ(clock.sleeps, std::vector<uint32_t>({250, 500, 1000, 2000}));
    EXPECT_EQ(report.calls, 1);
    // The reported code carries the file offset of the failing block, shifted left by two, with 2
    // in the low bits.
    EXPECT_EQ(report.code, static_cast<int32_t>((lastBlock << 2) | 2));
    EXPECT_EQ(LastError(), SFS_ERR_Read);

    // Back after the first wait: one sleep, no error, no report.
    clock.sleeps.clear();
    report = {};
    // The file is restored during the first wait, so the attempt after it finds the whole block
    // again.
    clock.onSleep = [&](uint32_t) { sfswriter::WriteHostFile(Host(kArchive), archive.bytes); };
    std::filesystem::resize_file(Host(kArchive), lastBlock + 10);
    // Clears the error left by the first read, so the null check below shows that a read that
    // recovers records none.
    ClearComponentError();
    // There is no seek in between: the failed read left the position at 99990, and exactly 10
    // bytes remain from there.
    ASSERT_TRUE(SFS_Read(h, buffer, 10, &n));
    EXPECT_EQ(n, 10u);
    EXPECT_EQ(clock.sleeps, std::vector<uint32_t>({250}));
    EXPECT_EQ(report.calls, 0);
    EXPECT_EQ(GetLastComponentError(), nullptr);
    SFS_CloseHandle(h);
    // The report is a local variable, so the callback must be removed before it goes out of scope.
    SFS_SetReadErrorCallback(nullptr, nullptr);
}

TEST_F(SfsFileSystem, DecodedBlocksAreCachedLeastRecentlyUsed)
{
    sfswriter::Options options;
    options.kind = BlockKind::Stored;
    const std::vector<uint8_t> data = SfsTestPayload(9 * 32768, 3);
    const auto archive = sfswriter::Build({{L"Nine.dat", data}}, options);
    PutAndMount(archive);
    const SfsHandle h = Open(L"Nine.dat");
    const uint64_t start = archive.layout.memberOffset[0]; // 512: member byte k is stream byte k + 512
    auto readByteOfBlock = [&](uint32_t b) {
        uint8_t c = 0;
        // Byte 600 of each block is used because the first 512 bytes of block 0 hold the name
        // record and belong to no member. For block 0 this is member position 88.
        SFS_SetFilePointer(h, static_cast<int32_t>(b * 32768 + 600 - start), kSfsFileBegin);
        SFS_Read(h, &c, 1, nullptr);
        return c;
    };
    // Change block 0 on the card behind the cache's back: a cached block still shows the old byte.
    auto changeBlock0 = [&](uint8_t value) {
        std::vector<uint8_t> bytes = HostBytes(kArchive);
        // The blocks are stored unpacked, so byte 600 of the block is also 600 bytes past its
        // offset in the file.
        bytes[archive.layout.blockOffsets[0] + 600] = value;
        sfswriter::WriteHostFile(Host(kArchive), bytes);
    };
    const uint8_t original = readByteOfBlock(0);
    changeBlock0(0xEE);
    // Block 0 is read again after each new block, which keeps it the most recently used one, so
    // another block has to make room.
    for (uint32_t b = 1; b < 8; ++b) {
        readByteOfBlock(b);
        EXPECT_EQ(readByteOfBlock(0), original) << "block 0 used between the others stays cached";
    }
    readByteOfBlock(8);
    // Reading blocks 1 to 8 without touching block 0 leaves it the least recently used. It is
    // dropped, and the next read takes the changed byte from the file.
    for (uint32_t b = 1; b <= 8; ++b)
        readByteOfBlock(b);
    EXPECT_EQ(readByteOfBlock(0), 0xEE) << "nine other blocks pushed block 0 out";
    SFS_CloseHandle(h);
}

TEST_F(SfsFileSystem, DamagedArchivesFailCleanly)
{
    using sfswriter::Damage;
    struct Case {
        const char* what;
        Damage damage;
        BlockKind kind;
        int32_t mountError; // 0: mounts, then reading fails with readError
        int32_t readError;
    } cases[] = {
        {"kind tag", Damage::BadKindTag, BlockKind::Deflate, SFS_ERR_BadHeader, 0},
        {"version", Damage::BadVersion, BlockKind::Deflate, SFS_ERR_UnknownVersion, 0},
        {"checksum", Damage::BadChecksum, BlockKind::Deflate, SFS_ERR_BadHeader, 0},
        {"checksum upper word", Damage::ChecksumHighWord, BlockKind::Deflate, SFS_ERR_BadHeader, 0},
        {"entry count", Damage::EntryCountHuge, BlockKind::Deflate, SFS_ERR_IO, 0},
        {"directory offset", Damage::DirectoryOffsetOut, BlockKind::Deflate, SFS_ERR_IO, 0},
        {"block index offset", Damage::BlockIndexOffsetOut, BlockKind::Deflate, SFS_ERR_IO, 0},
        {"stream size", Damage::StreamSizeHuge, BlockKind::Deflate, SFS_ERR_IO, 0},
        {"block offset", Damage::BlockOffsetOut, BlockKind::Deflate, SFS_ERR_CorruptedHeader, 0},
        {"spans backwards", Damage::SpansBackwards, BlockKind::Deflate, SFS_ERR_CorruptedHeader, 0},
        {"member outside stream", Damage::MemberOutOfStream, BlockKind::Deflate, SFS_ERR_CorruptedHeader, 0},
        {"longest name", Damage::LongestNameHuge, BlockKind::Deflate, SFS_ERR_BigSizePath, 0},
        {"truncated", Damage::Truncated, BlockKind::Deflate, SFS_ERR_CorruptedHeader, 0},
        {"stored span too long", Damage::StoredSpanTooLong, BlockKind::Stored, 0, SFS_ERR_Read},
        {"zero span", Damage::ZeroSpan, BlockKind::Deflate, 0, SFS_ERR_Read},
        {"corrupt deflate", Damage::CorruptBlock, BlockKind::Deflate, 0, SFS_ERR_Read},
        {"method word 9", Damage::BadMethodWord, BlockKind::Deflate, 0, SFS_ERR_Read},
        {"LZSS past the block", Damage::LzssOverflow, BlockKind::Lzss, 0, SFS_ERR_Read},
    };
    // After two name records Block0.dat runs from stream byte 1024 to 41024, so reading it needs
    // the damaged block 0 and also part of block 1. Zeros pack into very little space.
    std::vector<sfswriter::Member> members = {{L"Block0.dat", std::vector<uint8_t>(40000, 0)},
                                              {L"Rest.dat", SfsTestPayload(50000, 5)}};
    for (uint32_t version : {400u, 300u}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " version " << version);
            sfswriter::Options options;
            options.version = version;
            options.kind = c.kind;
            auto archive = sfswriter::Build(members, options);
            // Apply returns false when an archive version has nothing for that damage to change.
            // Only the checksum's upper word may be skipped this way, so no other case can drop
            // out unnoticed.
            if (!sfswriter::Apply(archive, c.damage)) {
                EXPECT_EQ(c.damage, Damage::ChecksumHighWord);
                continue;
            }
            Put(kArchive, archive.bytes);
            ClearComponentError();
            const bool mounted = SFS_Mount(kArchive, kFolder, kSfsGenericRead, kSfsShareRead, 0);
            if (c.mountError) {
                EXPECT_FALSE(mounted);
                EXPECT_EQ(LastError(), c.mountError);
                // SFS_CheckArchive must refuse just the bad header and unknown version cases. A
                // truncated archive, for example, passes it and fails later in the mount.
                EXPECT_EQ(c.mountError == SFS_ERR_UnknownVersion || c.mountError == SFS_ERR_BadHeader,
                          !SFS_CheckArchive(kArchive));
                continue;
            }
            ASSERT_TRUE(mounted);
            // Starts as true, so a false afterwards must come from the failed read.
            bool ok = true;
            ReadAll(kFolder + L"\\Block0.dat", ok);
            EXPECT_FALSE(ok);
            EXPECT_EQ(LastError(), c.readError);
            // The failed block stays free: a second read fails again.
            ReadAll(kFolder + L"\\Block0.dat", ok);
            EXPECT_FALSE(ok);
            // Unmounting fails while a member is open, so this also shows that the failed reads
            // left no handle behind.
            ASSERT_TRUE(SFS_Unmount(kFolder));
        }
    }
}

TEST_F(SfsFileSystem, DamagedNameRecordFailsTheListing)
{
    auto archive = sfswriter::Build(SampleMembers());
    // The damage sits in the name data, which the mount does not check. The listing has to fail as
    // a whole, while opening a member by path still works.
    ASSERT_TRUE(sfswriter::Apply(archive, sfswriter::Damage::NameIndexOut));
    PutAndMount(archive);
    std::vector<std::string> names;
    EXPECT_FALSE(SFS_ListFiles(kArchive, names));
    bool ok = false;
    EXPECT_EQ(ReadAll(kFolder + L"\\MapInfo.txt", ok), SampleMembers()[0].data);
}

// The 512-byte name record counts towards the stream: 65024 bytes of payload fill exactly two
// blocks, and one byte more needs a third.
TEST_F(SfsFileSystem, BlockCountEdges)
{
    struct Case {
        size_t payload;
        size_t blocks;
    } cases[] = {{65536 - 512, 2}, {65537 - 512, 3}};
    for (const Case& c : cases) {
        sfswriter::Options options;
        options.kind = BlockKind::Deflate;
        const auto archive = sfswriter::Build({{L"X", SfsTestPayload(c.payload)}}, options);
        // One entry for each block and one for the end of the last.
        EXPECT_EQ(archive.layout.blockOffsets.size(), c.blocks + 1);
        PutAndMount(archive);
        bool ok = false;
        EXPECT_EQ(ReadAll(kFolder + L"\\X", ok).size(), c.payload);
        EXPECT_TRUE(ok);
        ASSERT_TRUE(SFS_Unmount(kFolder));
    }
    // An archive without members has an empty stream: no block and one index entry.
    const auto empty = sfswriter::Build({});
    EXPECT_EQ(empty.layout.blockOffsets.size(), 1u);
    PutAndMount(empty);
    // The entry put in beforehand must be gone afterwards: an empty archive lists successfully and
    // clears the vector.
    std::vector<std::string> names = {"x"};
    EXPECT_TRUE(SFS_ListFiles(kArchive, names));
    EXPECT_TRUE(names.empty());
}

} // namespace
