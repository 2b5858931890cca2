/*
 * Checks that an archive set mounts each archive into the folder the archive lies in, remembers
 * the paths it was given, and unmounts them as a group. The tests write one-member archives below
 * the test root, mount them through a set or a single mount handle, and then open member paths to
 * see whether the mounts are in effect. Registered paths and real mounts are separate states, and
 * several tests drive them apart on purpose.
 */
#include "base/tests/sfs_test_fixture.h"

namespace {

class SfsArchiveSets : public SfsTest {
protected:
    void PutArchive(const std::wstring& path, const std::wstring& member, std::vector<uint8_t> data)
    {
        Put(path, sfswriter::Build({{member, std::move(data)}}).bytes);
    }
    // Closes the handle again at once, because a member left open would make a later UnmountAll
    // fail.
    static bool Opens(const std::wstring& path)
    {
        const SfsHandle h = SFS_CreateFile(path, kSfsGenericRead, kSfsShareRead, kSfsOpenExisting, 0);
        if (h == kSfsInvalidHandle)
            return false;
        SFS_CloseHandle(h);
        return true;
    }
};

TEST_F(SfsArchiveSets, MountsInPlaceAndUnmountsTogether)
{
    std::filesystem::create_directories(root / "Card" / "Data");
    PutArchive(L"\\Card\\Data\\Sound.sfs", L"A.WAV", {1, 2, 3});
    PutArchive(L"\\Card\\Data\\Voice.sfs", L"B.WAV", {4});
    {
        // The constructor mounts at once. The block ends this set before the second half builds
        // another one for the same folder.
        SfsArchiveSet set(L"\\Card\\Data\\Sound.sfs");
        EXPECT_EQ(set.GetLastFolder(), L"\\Card\\Data");
        // An empty path asks whether the set holds any path at all.
        EXPECT_TRUE(set.Exists(L""));
        EXPECT_TRUE(set.Exists(L"\\Card\\Data\\Sound.sfs"));
        EXPECT_FALSE(set.Exists(L"\\card\\data\\sound.sfs")); // the registry keeps paths as given
        bool ok = false;
        // Member lookup ignores case, unlike the comparison of registered paths above.
        EXPECT_EQ(ReadAll(L"\\Card\\Data\\a.wav", ok), std::vector<uint8_t>({1, 2, 3}));
        ASSERT_TRUE(set.Mount(L"\\Card\\Data\\Voice.sfs"));
        EXPECT_TRUE(Opens(L"\\CARD\\DATA\\B.WAV"));

        EXPECT_TRUE(set.UnmountAll());
        EXPECT_FALSE(Opens(L"\\Card\\Data\\A.WAV"));
        EXPECT_FALSE(Opens(L"\\Card\\Data\\B.WAV"));
        EXPECT_FALSE(set.Exists(L""));
        EXPECT_FALSE(set.Exists(L"\\Card\\Data\\Voice.sfs"));
        EXPECT_TRUE(set.UnmountAll()); // empty set
    }
    // Open members keep the folder in the set until they are closed.
    SfsArchiveSet set(L"\\Card\\Data\\Sound.sfs");
    const SfsHandle h = SFS_CreateFile(L"\\Card\\Data\\A.WAV", kSfsGenericRead, kSfsShareRead, kSfsOpenExisting, 0);
    EXPECT_FALSE(set.UnmountAll());
    EXPECT_EQ(LastError(), SFS_ERR_ExistOpenFiles);
    EXPECT_TRUE(set.Exists(L""));
    SFS_CloseHandle(h);
    EXPECT_TRUE(set.UnmountAll());
}

TEST_F(SfsArchiveSets, PathWithoutSeparatorIsItsOwnFolder)
{
    PutArchive(L"\\Single.sfs", L"X.TXT", {9});
    // Relative device paths resolve under the root like absolute ones.
    SfsArchiveSet set(L"Single.sfs");
    // With no separator to cut at, the whole path serves as the folder, so the member is reached
    // as Single.sfs\X.TXT.
    EXPECT_EQ(set.GetLastFolder(), L"Single.sfs");
    EXPECT_TRUE(Opens(L"SINGLE.SFS\\x.txt"));
}

TEST_F(SfsArchiveSets, RefusedMountsAndMissingUsers)
{
    SfsArchiveSet set;
    // A null path is refused and leaves nothing registered, unlike a path whose archive is
    // missing.
    EXPECT_FALSE(set.Mount(static_cast<const wchar_t*>(nullptr)));
    EXPECT_FALSE(set.Exists(L""));
    // A failed mount stays registered; unmounting its folder then reports NotMounted.
    EXPECT_FALSE(set.Mount(L"\\Card\\Maps\\Missing.sfs"));
    EXPECT_EQ(LastError(), SFS_ERR_FileNotFound);
    EXPECT_TRUE(set.Exists(L"\\Card\\Maps\\Missing.sfs"));
    PutArchive(L"\\Card\\Maps\\Map.sfs", L"MapInfo.txt", {1});
    ASSERT_TRUE(set.Mount(L"\\Card\\Maps\\Map.sfs"));
    // Two paths are registered for the folder but one archive is mounted there. One unmount
    // therefore finds nothing and the call fails, although Map.sfs is gone afterwards and the set
    // still holds paths.
    EXPECT_FALSE(set.UnmountAll());
    EXPECT_EQ(LastError(), SFS_ERR_NotMounted);
    EXPECT_FALSE(Opens(L"\\Card\\Maps\\MapInfo.txt"));
    EXPECT_TRUE(set.Exists(L""));
    // Two archives in the folder again: both registered paths now unmount.
    ASSERT_TRUE(set.Mount(L"\\Card\\Maps\\Map.sfs"));
    // Map.sfs is already mounted by the set, so this call succeeds without adding a mount.
    // Other.sfs below supplies the second one.
    ASSERT_TRUE(SFS_Mount(L"\\Card\\Maps\\Map.sfs", L"\\Card\\Maps", kSfsGenericRead, kSfsShareRead, 0));
    PutArchive(L"\\Card\\Maps\\Other.sfs", L"Other.txt", {2});
    ASSERT_TRUE(SFS_Mount(L"\\Card\\Maps\\Other.sfs", L"\\Card\\Maps", kSfsGenericRead, kSfsShareRead, 0));
    EXPECT_TRUE(set.UnmountAll());
    EXPECT_FALSE(set.Exists(L"\\Card\\Maps\\Missing.sfs"));
}

TEST_F(SfsArchiveSets, MountHandleAndDefaultSet)
{
    PutArchive(L"\\Card\\Maps\\Map.sfs", L"MapInfo.txt", {1});
    SfsMountHandle handle;
    // A handle refuses to mount until Create has set it up.
    EXPECT_FALSE(handle.Mount(L"\\Card\\Maps\\Map.sfs"));
    ASSERT_TRUE(SfsMountHandle::Create(handle));
    ASSERT_TRUE(handle.Mount(L"\\Card\\Maps\\Map.sfs"));
    EXPECT_TRUE(Opens(L"\\Card\\Maps\\MapInfo.txt"));
    // The move carries the mount along: the source turns invalid, and destroying the target is
    // what unmounts the archive.
    SfsMountHandle moved = std::move(handle);
    EXPECT_FALSE(handle.IsValid());
    moved.Destroy();
    EXPECT_FALSE(moved.IsValid());
    EXPECT_FALSE(Opens(L"\\Card\\Maps\\MapInfo.txt"));

    auto shared = SfsArchiveSet::GetDefault();
    ASSERT_TRUE(shared);
    // While one reference is held, asking again yields the same set object.
    EXPECT_EQ(shared.Get(), SfsArchiveSet::GetDefault().Get());
    ASSERT_TRUE(shared->Mount(L"\\Card\\Maps\\Map.sfs"));
    std::vector<std::wstring> names;
    EXPECT_TRUE(ListArchiveFolder(shared.Get(), L"\\Card\\Maps\\Map.sfs", names));
    EXPECT_EQ(names, std::vector<std::wstring>({L"MapInfo.txt"}));
    EXPECT_TRUE(shared->UnmountAll());
}

} // namespace
