/*
 * Exercises the picture store along its two paths. Loading registers a picture under a number from
 * the dynamic image table, while getting shares a picture object and takes no number. The
 * fixture's loader counts decoder calls and successful decodes, and the fake table shows which ids
 * are held or freed, so the tests can tell a cached answer from a new decode. The tests of the
 * global instance end by deleting it, because they also expect to start without one.
 */
#include <gtest/gtest.h>

#include <thread>

#include "base/csfs_file.h"
#include "base/service_slot.h"
#include "poi/tests/poi_overmap_fixture.h"

namespace {

class PoiOvermapDataTest : public PoiOvermapTest {
protected:
    void SetUp() override
    {
        PoiOvermapTest::SetUp();
        PutFile(L"\\Pictures\\a.png", TestPng(3, 2, 10));
        PutFile(L"\\Pictures\\b.png", TestPng(4, 4, 20));
        PutFile(L"\\Pictures\\c.png", TestPng(2, 5, 30));
        // This file exists but cannot be decoded, so it reaches the decoder, unlike a path with no
        // file.
        PutFile(L"\\Pictures\\broken.png", Bytes("not a picture"));
    }
    // Makes a fresh id table with room for the given number of ids, and a new store on it. A
    // second call destroys the earlier store, so references to that one must not be used
    // afterwards. The loader stays the same, and its counts run on.
    PoiOvermapData& Store(int32_t capacity = 1001)
    {
        images_ = std::make_shared<FakeDynamicImages>(capacity);
        store_.emplace(loader_, images_);
        return *store_;
    }
    void TearDown() override
    {
        // The store's destructor gives its ids back, so it runs before the base class takes down
        // its own set-up.
        store_.reset();
        PoiOvermapTest::TearDown();
    }

    std::shared_ptr<FakeDynamicImages> images_;
    std::optional<PoiOvermapData> store_;
};

} // namespace

TEST_F(PoiOvermapDataTest, SamePathGivesTheSameIdAndDecodesOnce)
{
    PoiOvermapData& store = Store();
    const int32_t id = store.LoadImage(L"\\Pictures\\a.png");
    EXPECT_EQ(id, kFirstDynamicImageId);
    EXPECT_EQ(store.LoadImage(L"\\Pictures\\a.png"), id);
    EXPECT_EQ(loader_->decoded, 1);
    EXPECT_EQ(store.LoadImage(L"\\Pictures\\b.png"), kFirstDynamicImageId + 1);
    EXPECT_EQ(images_->Held(), (std::set<int32_t>{880, 881}));
}

TEST_F(PoiOvermapDataTest, ReleasedPathDecodesAgainAndFreesItsId)
{
    PoiOvermapData& store = Store();
    store.LoadImage(L"\\Pictures\\a.png");
    store.LoadImage(L"\\Pictures\\b.png");
    EXPECT_TRUE(store.ReleaseImageByPath(L"\\Pictures\\a.png"));
    EXPECT_FALSE(store.ReleaseImageByPath(L"\\Pictures\\a.png"));
    EXPECT_EQ(images_->Freed(), std::vector<int32_t>{880});
    // c takes the freed id; a comes back decoded again under another one.
    EXPECT_EQ(store.LoadImage(L"\\Pictures\\c.png"), 880);
    // 880 now belongs to c and 881 still to b, so a gets 882.
    EXPECT_EQ(store.LoadImage(L"\\Pictures\\a.png"), 882);
    // Four decodes: a, b, c, and a once more after its release.
    EXPECT_EQ(loader_->decoded, 4);
}

TEST_F(PoiOvermapDataTest, MissingOrUndecodableFilesStoreNothingAndAreTriedAgain)
{
    PoiOvermapData& store = Store();
    EXPECT_EQ(store.LoadImage(L"\\Pictures\\missing.png"), 0);
    EXPECT_EQ(store.LoadImage(L"\\Pictures\\broken.png"), 0);
    EXPECT_EQ(store.LoadImage(L"\\Pictures\\broken.png"), 0);
    // Both calls are for broken.png: a failed decode is not remembered, so the second load tries
    // again.
    EXPECT_EQ(loader_->calls, 2); // the missing file never reaches the decoder
    EXPECT_TRUE(images_->Held().empty());
    EXPECT_FALSE(store.ReleaseImageByPath(L"\\Pictures\\broken.png"));
    PutFile(L"\\Pictures\\broken.png", TestPng());
    // The same path loads once its file holds a picture, and it gets the first id because the
    // failures used none up.
    EXPECT_EQ(store.LoadImage(L"\\Pictures\\broken.png"), 880);
}

TEST_F(PoiOvermapDataTest, ReleaseByIdTakesTheFirstPathWithThatIdAndReleaseAllEmptiesTheStore)
{
    PoiOvermapData& store = Store();
    const int32_t a = store.LoadImage(L"\\Pictures\\a.png");
    const int32_t b = store.LoadImage(L"\\Pictures\\b.png");
    store.LoadImage(L"\\Pictures\\c.png");
    EXPECT_TRUE(store.ReleaseImageById(b));
    EXPECT_FALSE(store.ReleaseImageById(b));
    EXPECT_FALSE(store.ReleaseImageById(4711));
    // Getting the old id back shows that releasing b left the entry for a in place.
    EXPECT_EQ(store.LoadImage(L"\\Pictures\\a.png"), a); // untouched
    store.ReleaseAllImages();
    EXPECT_TRUE(images_->Held().empty());
    EXPECT_FALSE(store.ReleaseImageById(a));
    // Leaves one picture registered, so that the destructor has something to give back. The
    // fixture still holds the id table and can look into it after the store is gone.
    store.LoadImage(L"\\Pictures\\a.png");
    store_.reset(); // the destructor gives back what is left
    EXPECT_TRUE(images_->Held().empty());
}

// Without a free id the picture is not kept under 0: the path is tried again once ids are
// free, and ReleaseImageById(0) never finds a picture.
TEST_F(PoiOvermapDataTest, NoFreeIdStoresNothingSoTheSamePathGetsAnIdLater)
{
    // Room for two ids only, 880 and 881, so the third picture finds none.
    PoiOvermapData& store = Store(2);
    EXPECT_EQ(store.LoadImage(L"\\Pictures\\a.png"), 880);
    EXPECT_EQ(store.LoadImage(L"\\Pictures\\b.png"), 881);
    EXPECT_EQ(store.LoadImage(L"\\Pictures\\c.png"), 0);
    EXPECT_FALSE(store.ReleaseImageById(0));
    EXPECT_FALSE(store.ReleaseImageByPath(L"\\Pictures\\c.png"));
    EXPECT_TRUE(store.ReleaseImageByPath(L"\\Pictures\\a.png"));
    // The release of a freed 880, and c gets it although its earlier load failed.
    EXPECT_EQ(store.LoadImage(L"\\Pictures\\c.png"), 880);
    EXPECT_EQ(images_->Held(), (std::set<int32_t>{880, 881}));
}

TEST_F(PoiOvermapDataTest, WithoutAnIdTableEveryLoadGivesZero)
{
    PoiOvermapData store(loader_, nullptr);
    EXPECT_EQ(store.LoadImage(L"\\Pictures\\a.png"), 0);
    EXPECT_FALSE(store.ReleaseImageById(0));
}

TEST_F(PoiOvermapDataTest, ArchiveMembersLoadAndEmptyOrMissingMembersGiveZero)
{
    PutArchive(L"\\Poi\\Pics.sfs", {{L"pics\\one.png", TestPng(5, 5, 1)}, {L"empty.png", {}}});
    SfsArchiveSet archives(L"\\Poi\\Pics.sfs");
    PoiOvermapData& store = Store();
    // A member is addressed by the archive's folder followed by the member's own path.
    EXPECT_EQ(store.LoadImageFromArchive(L"\\Poi\\pics\\one.png"), 880);
    EXPECT_EQ(store.LoadImageFromArchive(L"\\Poi\\pics\\one.png"), 880);
    EXPECT_EQ(store.LoadImageFromArchive(L"\\Poi\\empty.png"), 0);
    EXPECT_EQ(store.LoadImageFromArchive(L"\\Poi\\none.png"), 0);
    // One call for four loads: the repeated path is answered from the store, and the empty and the
    // absent member never get to the decoder.
    EXPECT_EQ(loader_->calls, 1);
    store.ReleaseAllImages();
}

// A member whose second block is damaged reads only its first block: the picture is decoded
// from the bytes read, so a bitmap whose rows run into the lost block is refused instead of
// being shown with rows of whatever the buffer held.
TEST_F(PoiOvermapDataTest, ArchiveMemberCutShortDecodesOnlyTheBytesRead)
{
    BmpSpec spec;
    spec.width = 120;
    spec.height = 100; // 36,000 bytes of rows: past the first 32 KB block
    // 360 bytes are 120 pixels of three bytes each. Every row is filled with its own number, so
    // the rows differ.
    for (int32_t y = 0; y < spec.height; ++y)
        spec.rows.push_back(std::vector<uint8_t>(360, static_cast<uint8_t>(y)));
    const std::vector<uint8_t> bitmap = WriteBmp(spec);
    sfswriter::Options options;
    options.kind = sfswriter::BlockKind::Deflate;
    options.blockKinds = {sfswriter::BlockKind::Stored, sfswriter::BlockKind::Deflate};
    // The intact round is the control: it shows that the same bitmap loads when nothing is lost,
    // so the 0 of the second round comes from the damage.
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "intact");
        sfswriter::Archive archive = sfswriter::Build({{L"big.bmp", bitmap}}, options);
        if (damaged) {
            ASSERT_TRUE(sfswriter::Apply(archive, sfswriter::Damage::CorruptBlock));
        }
        PutFile(L"\\Poi\\Big.sfs", archive.bytes);
        SfsArchiveSet archives(L"\\Poi\\Big.sfs");
        CSfsFile member;
        ASSERT_TRUE(member.Open(L"\\Poi\\big.bmp", 0, 1, 2, 0));
        std::vector<uint8_t> bytes(bitmap.size());
        // Reads the member directly first, to make sure that the damage gives a short read and
        // neither a complete one nor none at all. Otherwise the result below would test something
        // else.
        const uint32_t got = member.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
        member.Close();
        if (damaged) {
            ASSERT_GT(got, 0u);
            ASSERT_LT(got, bitmap.size());
        } else {
            ASSERT_EQ(got, bitmap.size());
        }
        PoiOvermapData& store = Store();
        // Each round has a new store and id table, so a successful load gives 880 again.
        EXPECT_EQ(store.LoadImageFromArchive(L"\\Poi\\big.bmp"), damaged ? 0 : 880);
        store_.reset();
    }
}

TEST_F(PoiOvermapDataTest, SharedPicturesAreDecodedOnceUntilReleased)
{
    PoiOvermapData& store = Store();
    const six::RefCntPtr<PoiPicture> first = store.GetImage(L"\\Pictures\\b.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetWidth(), 4u);
    // The pointers are compared, so this asks for the very same object and not for an equal
    // picture.
    EXPECT_EQ(store.GetImage(L"\\Pictures\\b.png").Get(), first.Get());
    EXPECT_EQ(loader_->decoded, 1);
    EXPECT_FALSE(store.GetImage(L"\\Pictures\\broken.png"));
    EXPECT_FALSE(store.ReleaseImage(L"\\Pictures\\broken.png"));
    EXPECT_TRUE(store.ReleaseImage(L"\\Pictures\\b.png"));
    EXPECT_FALSE(store.ReleaseImage(L"\\Pictures\\b.png"));
    EXPECT_EQ(first->GetWidth(), 4u); // a holder keeps its picture
    EXPECT_NE(store.GetImage(L"\\Pictures\\b.png").Get(), nullptr);
    // Only successful decodes count here: b twice, with the failed try of broken.png left out.
    EXPECT_EQ(loader_->decoded, 2);
    EXPECT_TRUE(images_->Held().empty()); // shared pictures take no id
}

// The demo player asks for the pictures of its mounted archive by their member paths.
TEST_F(PoiOvermapDataTest, SharedPicturesComeFromMountedArchivesWhenNoPlainFileExists)
{
    // a.png exists in the archive 7 wide and as a plain file 1 wide, so the width tells which one
    // was taken.
    PutArchive(L"\\Demo\\demo.sfs", {{L"frame1.png", TestPng(6, 2, 5)}, {L"a.png", TestPng(7, 7, 5)}});
    PutFile(L"\\Demo\\a.png", TestPng(1, 1, 9));
    SfsArchiveSet archives(L"\\Demo\\demo.sfs");
    PoiOvermapData& store = Store();
    const six::RefCntPtr<PoiPicture> frame = store.GetImage(L"\\Demo\\frame1.png");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetWidth(), 6u);
    EXPECT_FALSE(store.GetImage(L"\\Demo\\frame2.png"));
    // A plain file comes first.
    const six::RefCntPtr<PoiPicture> plain = store.GetImage(L"\\Demo\\a.png");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetWidth(), 1u);
}

TEST_F(PoiOvermapDataTest, TheInstanceServesTheDemoPlayersInterface)
{
    EXPECT_FALSE(PoiOvermapData::Instance());
    EXPECT_FALSE(ServiceSlot<IPoiOvermapData>::Get());
    auto images = std::make_shared<FakeDynamicImages>();
    PoiOvermapData::CreateInstance(loader_, images);
    ASSERT_TRUE(PoiOvermapData::Instance());
    std::shared_ptr<IPoiOvermapData> service = ServiceSlot<IPoiOvermapData>::Get();
    ASSERT_TRUE(service);
    const uintptr_t handle = service->GetImage(L"\\Pictures\\a.png");
    // The interface hands out the picture's address as a number, and it is the same shared object
    // that the instance returns.
    EXPECT_EQ(handle, reinterpret_cast<uintptr_t>(PoiOvermapData::Instance()->GetImage(L"\\Pictures\\a.png").Get()));
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(service->GetImage(L"\\Pictures\\missing.png"), 0u);
    EXPECT_TRUE(service->ReleaseImage(L"\\Pictures\\a.png"));
    // The first id is still free, because the pictures asked for through the interface took none.
    EXPECT_EQ(PoiOvermapData::Instance()->LoadImage(L"\\Pictures\\c.png"), 880);
    service.reset(); // the last holder's release gives the ids back
    PoiOvermapData::DeleteInstance();
    EXPECT_FALSE(PoiOvermapData::Instance());
    EXPECT_FALSE(ServiceSlot<IPoiOvermapData>::Get());
    EXPECT_TRUE(images->Held().empty());
}

TEST_F(PoiOvermapDataTest, ACreationAfterADeletionMakesANewStore)
{
    auto images = std::make_shared<FakeDynamicImages>();
    PoiOvermapData::CreateInstance(loader_, images);
    // This holder keeps the old store alive past its deletion. Without it, the new store could be
    // given the same address and the comparison of the two pointers would mean nothing.
    six::IntfPtr<IPoiImageStore> first = PoiOvermapData::Instance();
    ASSERT_TRUE(first);
    PoiOvermapData::DeleteInstance();
    EXPECT_FALSE(PoiOvermapData::Instance());

    PoiOvermapData::CreateInstance(loader_, images);
    six::IntfPtr<IPoiImageStore> second = PoiOvermapData::Instance();
    ASSERT_TRUE(second);
    EXPECT_NE(second.Get(), first.Get()) << "the old store lives on with its holder only";
    EXPECT_TRUE(ServiceSlot<IPoiOvermapData>::Get()) << "served again";
    EXPECT_EQ(PoiOvermapData::Instance().Get(), second.Get());
    // Both holders let go before the deletion, so that no store outlives the test.
    first.Reset();
    second.Reset();
    PoiOvermapData::DeleteInstance();
    EXPECT_FALSE(PoiOvermapData::Instance());
    EXPECT_FALSE(ServiceSlot<IPoiOvermapData>::Get());
}

TEST_F(PoiOvermapDataTest, ThreadsLoadingTheSamePathsShareOneDecodeEach)
{
    PoiOvermapData& store = Store();
    const std::wstring paths[] = {L"\\Pictures\\a.png", L"\\Pictures\\b.png", L"\\Pictures\\c.png"};
    std::vector<std::thread> threads;
    // One list per thread, all made before the threads start, so each thread appends to its own
    // list without a lock.
    std::vector<std::vector<int32_t>> ids(4);
    for (size_t t = 0; t < ids.size(); ++t) {
        // t is captured by value, since the loop changes it while the threads run.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                for (const std::wstring& path : paths)
                    ids[t].push_back(store.LoadImage(path));
                store.GetImage(paths[round % 3]);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (size_t t = 1; t < ids.size(); ++t)
        EXPECT_EQ(ids[t], ids[0]);
    EXPECT_EQ(images_->Held().size(), 3u);
    EXPECT_EQ(loader_->decoded, 6); // three registered, three shared
}
