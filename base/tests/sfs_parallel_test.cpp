// Several threads reading, writing, listing and unmounting archives at once: every thread
// sees exactly what was packed, and one archive's slow or failing reads hold up no other.
#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <thread>

#include "base/tests/sfs_test_fixture.h"

namespace {

using sfswriter::BlockKind;
using namespace std::chrono_literals;

class SfsParallel : public SfsTest {
protected:
    // Mounts the members packed as given at \Card\Maps\<name> (archive Map.sfs in that folder).
    std::wstring Mount(const std::wstring& name, const std::vector<sfswriter::Member>& members, BlockKind kind,
                       uint32_t mode = kSfsModeDirect, uint32_t access = kSfsGenericRead)
    {
        // The archive lies in the same folder its members are mounted on, so a member's path is
        // this folder plus its name.
        const std::wstring folder = L"\\Card\\Maps\\" + name;
        std::filesystem::create_directories(Host(folder));
        sfswriter::Options options;
        options.kind = kind;
        archives[name] = sfswriter::Build(members, options);
        Put(folder + L"\\Map.sfs", archives[name].bytes);
        // ASSERT cannot be used in a function that returns a value, so a failed mount does not
        // stop the test here; a caller that must stop checks HasFailure afterwards.
        EXPECT_TRUE(SFS_Mount(folder + L"\\Map.sfs", folder, access, kSfsShareRead, mode)) << LastError();
        return folder;
    }
    // Filled by Mount before a test starts its threads and not touched by them, so it needs no
    // lock. It keeps the layouts, which tell a test where to cut an archive file.
    std::map<std::wstring, sfswriter::Archive> archives;
};

// Sizes grow by 7001 bytes and the seed by one per member: three members have 90000, 97001 and
// 104002 bytes, the last reaching into a fourth 32768-byte block. Different contents let a mix-up
// of members or archives show as wrong bytes.
std::vector<sfswriter::Member> Members(uint32_t seed, int count)
{
    std::vector<sfswriter::Member> members;
    for (int i = 0; i < count; ++i)
        members.push_back({L"M" + std::to_wstring(i) + L".dat", SfsTestPayload(90000 + 7001 * i, seed + i)});
    return members;
}

TEST_F(SfsParallel, ThreadsReadWriteAndListSeveralArchivesAtOnce)
{
    struct Source {
        const wchar_t* name;
        BlockKind kind;
        uint32_t mode;
    } sources[] = {
        {L"Deflate", BlockKind::Deflate, kSfsModeDirect},
        {L"Lzss", BlockKind::Lzss, kSfsModeReadAhead},
        {L"Stored", BlockKind::Stored, kSfsModeMapped},
        {L"Sectors", BlockKind::Deflate, kSfsModeSectorAligned},
    };
    ASSERT_TRUE(SFS_SetCacheSize(0, 65536));
    // The decoded cache keeps its default 8 blocks: the readers keep evicting each other.
    std::vector<std::pair<std::wstring, std::vector<sfswriter::Member>>> mounted;
    uint32_t seed = 1;
    for (const Source& s : sources) {
        auto members = Members(seed, 3);
        // Members uses the seeds from seed to seed + 2, so steps of 10 keep the contents of the
        // archives apart.
        seed += 10;
        mounted.emplace_back(Mount(s.name, members, s.kind, s.mode), members);
    }
    // Stored members mounted for writing: one thread rewrites its member while another reads.
    std::vector<sfswriter::Member> writable = {{L"Names.txt", SfsTestPayload(100, 9)},
                                               {L"Config.dat", SfsTestPayload(3 * 32768 - 1124, 4), false},
                                               {L"Other.dat", SfsTestPayload(50000, 5)}};
    const std::wstring writeFolder =
        Mount(L"Write", writable, BlockKind::Stored, kSfsModeDirect, kSfsGenericRead | kSfsGenericWrite);
    // Stops on a failed mount before a thread exists: leaving the test with a joinable thread
    // would end the whole process.
    ASSERT_FALSE(HasFailure());

    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // t is copied because the loop goes on changing it; the rest is shared by reference and
        // outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 6; ++round) {
                // Archive and member turn at different rates, 4 against 3. Threads 0 and 4 begin
                // in the same archive but on members 0 and 1, and six rounds take a thread through
                // all four archives.
                const auto& [folder, members] = mounted[(t + round) % mounted.size()];
                const size_t m = (t + round) % members.size();
                bool ok = false;
                // Pieces of 32773 bytes are 5 longer than a block, so their edges drift through
                // the blocks and single reads span two of them.
                EXPECT_EQ(ReadAll(folder + L"\\" + members[m].name, ok, t % 2 ? 10000 : 32773), members[m].data)
                    << t << " " << round;
                EXPECT_TRUE(ok);
            }
        });
    }
    threads.emplace_back([&] {
        const SfsHandle h = SFS_CreateFile(writeFolder + L"\\Config.dat", kSfsGenericRead | kSfsGenericWrite,
                                           kSfsShareRead, kSfsOpenExisting, 0);
        ASSERT_NE(h, kSfsInvalidHandle);
        // The local copy gets the same patches as the member, so the full comparison also finds
        // bytes changed outside the patch.
        std::vector<uint8_t> expected = writable[1].data;
        for (uint8_t value = 1; value <= 6; ++value) {
            // Patches of 20000 bytes start 9000 apart, so a later one overwrites 11000 bytes of
            // the one before. The second covers 18000 to 38000 and crosses the block edge at
            // 32768; the last ends at 74000, inside the 97180 bytes of the member, so its size
            // stays the same.
            const uint32_t at = value * 9000;
            std::vector<uint8_t> patch(20000, value);
            std::copy(patch.begin(), patch.end(), expected.begin() + at);
            uint32_t n = 0;
            ASSERT_EQ(SFS_SetFilePointer(h, static_cast<int32_t>(at), kSfsFileBegin), at);
            ASSERT_TRUE(SFS_Write(h, patch.data(), static_cast<uint32_t>(patch.size()), &n));
            std::vector<uint8_t> back(expected.size());
            ASSERT_EQ(SFS_SetFilePointer(h, 0, kSfsFileBegin), 0u);
            ASSERT_TRUE(SFS_Read(h, back.data(), static_cast<uint32_t>(back.size()), &n));
            EXPECT_EQ(back, expected) << int(value);
        }
        SFS_CloseHandle(h);
    });
    threads.emplace_back([&] {
        for (int round = 0; round < 20; ++round) {
            bool ok = false;
            // Another member of the archive being written must keep its packed bytes, while the
            // listing below goes to an archive that other threads are reading.
            EXPECT_EQ(ReadAll(writeFolder + L"\\Other.dat", ok), writable[2].data);
            std::vector<std::string> names;
            EXPECT_TRUE(SFS_ListFiles(L"\\Card\\Maps\\Lzss\\Map.sfs", names));
            EXPECT_EQ(names.size(), 3u);
        }
    });
    for (std::thread& thread : threads)
        thread.join();
}

TEST_F(SfsParallel, ReaderOfOneArchiveGoesOnWhileAnotherIsMountedAndUnmounted)
{
    const auto kept = Members(1, 2);
    const std::wstring keptFolder = Mount(L"Kept", kept, BlockKind::Deflate);
    const std::wstring churnFolder = Mount(L"Churn", Members(20, 2), BlockKind::Lzss);
    // Mount has put the archive file in place; unmounting once lets the loop below begin with its
    // own mount.
    ASSERT_TRUE(SFS_Unmount(churnFolder));
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        // At least five rounds run even if the mounting loop is done before this thread gets
        // going.
        for (int round = 0; !stop || round < 5; ++round) {
            bool ok = false;
            EXPECT_EQ(ReadAll(keptFolder + L"\\" + kept[round % 2].name, ok), kept[round % 2].data);
            EXPECT_TRUE(ok);
        }
    });
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(SFS_Mount(churnFolder + L"\\Map.sfs", churnFolder, kSfsGenericRead, kSfsShareRead, 0));
        bool ok = false;
        ReadAll(churnFolder + L"\\M1.dat", ok);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(SFS_Unmount(churnFolder)) << LastError();
    }
    stop = true;
    reader.join();
}

// A card that lost the end of one archive: its read sleeps between retries. Meanwhile a good
// archive reads to the end, the failing read's handle closes, and that archive's unmount
// waits for the read still in progress (the test clock's sleep returns only when told).
TEST_F(SfsParallel, RetryingReadHoldsUpNeitherOtherArchivesNorAnUnmountOfItsOwn)
{
    const auto good = Members(1, 1);
    const std::wstring goodFolder = Mount(L"Good", good, BlockKind::Deflate);
    const auto lostMembers = std::vector<sfswriter::Member>{{L"Big.dat", SfsTestPayload(100000, 8)}};
    const std::wstring lostFolder = Mount(L"Lost", lostMembers, BlockKind::Stored);
    const auto& layout = archives[L"Lost"].layout;
    // 100000 bytes make four blocks, the last starting at member offset 98304. The final entry of
    // the offsets marks the end of that block, so its start is the one before.
    const uint32_t lastBlock = layout.blockOffsets[layout.blockOffsets.size() - 2];
    // Cut only after the mount has succeeded. Ten bytes of the last block remain, while the read
    // at 99990 wants the bytes from 1686 on in that block.
    std::filesystem::resize_file(Host(lostFolder + L"\\Map.sfs"), lastBlock + 10);
    const SfsHandle lost =
        SFS_CreateFile(lostFolder + L"\\Big.dat", kSfsGenericRead, kSfsShareRead, kSfsOpenExisting, 0);
    ASSERT_NE(lost, kSfsInvalidHandle);
    ASSERT_EQ(SFS_SetFilePointer(lost, 99990, kSfsFileBegin), 99990u);

    std::promise<void> asleep;
    std::promise<void> wake;
    std::shared_future<void> woken = wake.get_future().share();
    // Runs on the sleeping thread after the sleep was recorded, so the size is 1 in the first
    // sleep only. A second set_value on the promise would throw. The wait has a limit so that a
    // failed check cannot hang the test.
    clock.onSleep = [&](uint32_t) {
        if (clock.sleeps.size() == 1) {
            asleep.set_value();
            woken.wait_for(10s);
        }
    };
    // Both start with the value the test does not expect, so a read that stored nothing would fail
    // the checks.
    std::atomic<bool> readResult{true};
    std::atomic<int32_t> readError{0};
    std::thread failing([&] {
        uint8_t buffer[10];
        readResult = SFS_Read(lost, buffer, 10, nullptr);
        readError = LastError();
    });
    ASSERT_EQ(asleep.get_future().wait_for(10s), std::future_status::ready);

    // Runs on a thread of its own so that a blocked read shows as a timeout here instead of
    // stopping the test before its wake-up.
    auto goodRead = std::async(std::launch::async, [&] {
        bool ok = false;
        return ReadAll(goodFolder + L"\\" + good[0].name, ok) == good[0].data && ok;
    });
    const bool goodFinished = goodRead.wait_for(10s) == std::future_status::ready;
    EXPECT_TRUE(goodFinished) << "the good archive waited for the sleeping read";
    EXPECT_TRUE(SFS_CloseHandle(lost));
    auto unmount = std::async(std::launch::async, [&] { return SFS_Unmount(lostFolder); });
    // A timeout is the wanted result: the unmount must still be waiting.
    EXPECT_EQ(unmount.wait_for(50ms), std::future_status::timeout) << "unmounted under a read";
    // Must come before the join, or the failing read would sit out its ten seconds. Later sleeps
    // return at once.
    wake.set_value();
    failing.join();
    if (goodFinished) {
        EXPECT_TRUE(goodRead.get());
    }
    EXPECT_TRUE(unmount.get());
    EXPECT_FALSE(readResult);
    EXPECT_EQ(readError, SFS_ERR_Read);
    // Four waits, each twice the one before. The clock is shared by all archives, so the exact
    // list also shows that the good archive's read did not sleep. The threads that use it have
    // finished by now.
    EXPECT_EQ(clock.sleeps, std::vector<uint32_t>({250, 500, 1000, 2000}));
}

} // namespace
