/*
 * Exercises the stored target lists through files that the tests also write, read, block or delete
 * on the host side. Targets are built with a name and a result chain, inserted into a storage and
 * saved; a second storage on the same path then loads them, so that the checks see what the file
 * holds and not what the first object remembers. A failed save, an archive as the source and
 * pinned entries get tests of their own. The component context must exist before a target or
 * storage is made.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/tests/fake_component_context.h"
#include "mapdata/tests/map_file_fixture.h"
#include "navilib/navilib_factories.h"
#include "platform/text.h"
#include "poi/place_result_items.h"

namespace {

ResultItemPtr Poi(const std::wstring& name, float lon, float lat)
{
    six::RefCntPtr<ResultItemKind15> poi(new ResultItemKind15(1));
    poi->SetName(name.c_str());
    poi->SetPoiType(0x3805);
    poi->SetPosition(lon, lat);
    return MakeResultItemPtr(poi);
}

class TargetStorageTest : public MapFileTest {
protected:
    void SetUp() override
    {
        MapFileTest::SetUp();
        six::RefCntPtr<FakeComponentContext> context(new FakeComponentContext(true));
        context_ = six::IntfPtr<IComponentContext>(context);
    }
    void TearDown() override
    {
        // The context is released before the base fixture takes down what it set up, the reverse
        // of the order in SetUp.
        context_.Reset();
        MapFileTest::TearDown();
    }
    // The chain's name gets the prefix "poi " so that a check can tell it from the target's own
    // name. The chain goes in before the name because setting a chain can drop texts the target
    // already has. With a different lon two targets also differ in their chain's position.
    TargetPtr Named(const std::wstring& name, float lon = 8.5f)
    {
        TargetPtr target = CreateTarget(context_);
        target->SetResultChain(Poi(L"poi " + name, lon, 49.0f));
        target->SetName(name.c_str());
        return target;
    }
    std::string ReadHostFile(const std::wstring& device)
    {
        std::ifstream in(Host(device), std::ios::binary);
        // A file that cannot be opened gives "<missing>", which a comparison can tell from an
        // empty file.
        return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<missing>";
    }
    void WriteHostFile(const std::wstring& device, const std::string& bytes)
    {
        std::ofstream(Host(device), std::ios::binary) << bytes;
    }
    static std::vector<std::wstring> Names(ITargetStorage& storage)
    {
        std::vector<std::wstring> names;
        for (int32_t i = 0; i < storage.GetCount(); ++i) {
            const wchar_t* name = storage.GetAt(i)->GetName();
            names.push_back(name ? name : L"");
        }
        return names;
    }

    six::IntfPtr<IComponentContext> context_;
};

using NameList = std::vector<std::wstring>;

} // namespace

TEST_F(TargetStorageTest, FavouritesAndRecentTargetsSavedReloadedAndFiltered)
{
    auto favourites = CreateTargetStorage(context_, L"/Favorites.storage", L"");
    std::wstring side;
    EXPECT_FALSE(favourites->Load(side)) << "no file yet";
    for (const wchar_t* name : {L"Bakery", L"Cinema", L"Bank"})
        ASSERT_TRUE(favourites->Insert(Named(name), kInsertAtEnd, kDuplicateRefuse));
    ASSERT_TRUE(favourites->Save(false));
    // UTF-16 LE with a byte-order mark, one line per entry.
    const std::string bytes = ReadHostFile(L"/Favorites.storage");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    const std::wstring text =
        plat::DecodeUtf16LE(reinterpret_cast<const uint8_t*>(bytes.data()) + 2, (bytes.size() - 2) / 2);
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 3);
    // Name, description and extra text stand between the first brackets, separated by bars; with
    // just the name set both bars remain. The 11 characters are "[", the 6 of Bakery, "||", "]"
    // and the "[" that opens the kind.
    EXPECT_EQ(text.substr(0, 11), L"[Bakery||][");

    auto recent = CreateTargetStorage(context_, L"/Recent.storage", L"");
    ASSERT_TRUE(recent->Insert(Named(L"Station"), kInsertAtFront, kDuplicateRefuse));
    ASSERT_TRUE(recent->Insert(Named(L"Airport"), kInsertAtFront, kDuplicateRefuse));
    ASSERT_TRUE(recent->Save(false));

    // The side text comes from a file with the storage's base name and the extension .ext; its
    // UTF-8 mark is not part of the text that Load returns.
    WriteHostFile(L"/Favorites.ext", "\xEF\xBB\xBFMy places");
    auto again = CreateTargetStorage(context_, L"/Favorites.storage", L"");
    ASSERT_TRUE(again->Load(side));
    EXPECT_EQ(side, L"My places");
    EXPECT_EQ(Names(*again), (NameList{L"Bakery", L"Cinema", L"Bank"}));
    EXPECT_EQ(std::wstring(again->GetAt(2)->GetResultChain(false)->GetName()), L"poi Bank");
    auto recentAgain = CreateTargetStorage(context_, L"/Recent.storage", L"");
    ASSERT_TRUE(recentAgain->Load(side));
    EXPECT_EQ(side, L"");
    EXPECT_EQ(Names(*recentAgain), (NameList{L"Airport", L"Station"}));

    // The filter keeps the matching names; the index is the storage's position.
    StoredTargetListPtr list = again->CreateList(L"Ba", false, 0, nullptr);
    std::vector<int32_t> indexes;
    for (; list->IsValid(); list->Next())
        indexes.push_back(list->GetIndex());
    EXPECT_EQ(indexes, (std::vector<int32_t>{0, 2}));
    // After the loop the list stands past its end, where the index is -1 and the current target is
    // empty.
    EXPECT_EQ(list->GetIndex(), -1);
    EXPECT_FALSE(list->GetCurrent());
    StoredTargetListPtr sorted = again->CreateList(L"", true, 0, nullptr);
    std::vector<std::wstring> order;
    for (; sorted->IsValid(); sorted->Next())
        order.push_back(sorted->GetCurrent()->GetName());
    EXPECT_EQ(order, (NameList{L"Bakery", L"Bank", L"Cinema"}));
    // A text provider's text is what the filter sees.
    class Descriptions : public ITargetTextProvider {
    public:
        std::wstring GetTargetText(const TargetPtr& target) override { return L"x " + std::wstring(target->GetName()); }
    };
    // No stored name contains an x, so a match here shows that the provider's text was searched.
    StoredTargetListPtr provided = again->CreateList(L"x", false, 0, std::make_shared<Descriptions>());
    ASSERT_TRUE(provided->IsValid());
    EXPECT_EQ(provided->GetText({provided->GetCurrent(), 0}), L"x Bakery");
    // The list is a copy: later changes do not reach it.
    again->Clear();
    // The loop above left this list at its end; Reset takes it back to the first entry, which it
    // still has although the storage is empty.
    sorted->Reset();
    EXPECT_TRUE(sorted->IsValid());
}

TEST_F(TargetStorageTest, InsertPositionsAndDuplicatePolicies)
{
    TargetStorage storage(context_, L"/s.storage", L"");
    EXPECT_FALSE(storage.Insert(TargetPtr(), kInsertAtEnd, kDuplicateRefuse));
    ASSERT_TRUE(storage.Insert(Named(L"b"), kInsertAtEnd, kDuplicateRefuse));
    EXPECT_FALSE(storage.Insert(Named(L"x"), 1, kDuplicateRefuse)) << "position equal to the count";
    ASSERT_TRUE(storage.Insert(Named(L"c"), kInsertAtEnd, kDuplicateRefuse));
    ASSERT_TRUE(storage.Insert(Named(L"a"), kInsertAtFront, kDuplicateRefuse));
    EXPECT_EQ(Names(storage), (NameList{L"a", L"b", L"c"}));
    EXPECT_FALSE(storage.Insert(Named(L"b"), kInsertAtEnd, kDuplicateRefuse));
    // Replace takes out the old b and puts the new one at the requested place, so a, b, c becomes
    // a, c, b rather than keeping b in the middle.
    ASSERT_TRUE(storage.Insert(Named(L"b"), kInsertAtEnd, kDuplicateReplace));
    EXPECT_EQ(Names(storage), (NameList{L"a", L"c", L"b"}));
    ASSERT_TRUE(storage.Insert(Named(L"c"), 0, kDuplicateKeepBoth));
    EXPECT_EQ(Names(storage), (NameList{L"c", L"a", L"c", L"b"}));
    TargetPtr second = storage.GetAt(1);
    EXPECT_TRUE(storage.Remove(second));
    EXPECT_FALSE(storage.Remove(second));
    EXPECT_EQ(Names(storage), (NameList{L"c", L"c", L"b"}));
    EXPECT_FALSE(storage.RemoveAt(3));
    EXPECT_TRUE(storage.RemoveAt(0));
    EXPECT_FALSE(storage.GetAt(2));
}

// Mended: lines were read in pieces of 1,023 characters, so a long one was lost; a file is now
// read whole by its byte-order mark.
TEST_F(TargetStorageTest, OldAndLongLinesLoad)
{
    const std::string chain = "[10]|8.50000,49.25000||8.50000|49.25000";
    const std::string longName(3000, 'n');
    // No mark: the device's code page (an "é" is one byte); CR LF ends lines too.
    WriteHostFile(L"/old.storage", "[Caf\xE9|d|][0]" + chain + "\r\nnot a target\n[" + longName + "][1]" + chain +
                                       "\n\n[A|B][0]" + chain);
    TargetStorage old(context_, L"/old.storage", L"");
    ASSERT_TRUE(old.LoadEntries());
    EXPECT_EQ(Names(old), (NameList{L"Caf\u00e9", std::wstring(longName.begin(), longName.end()), L"A"}));

    std::vector<uint8_t> utf16{0xFF, 0xFE};
    plat::AppendUtf16LE(utf16, L"[\u6771\u4eac][0]" + std::wstring(chain.begin(), chain.end()) + L"\n");
    WriteHostFile(L"/wide.storage", std::string(utf16.begin(), utf16.end()));
    TargetStorage wide(context_, L"/wide.storage", L"");
    ASSERT_TRUE(wide.LoadEntries());
    EXPECT_EQ(Names(wide), (NameList{L"\u6771\u4eac"}));

    WriteHostFile(L"/utf8.storage", "\xEF\xBB\xBF[\xC3\xA9][0]" + chain + "\n");
    TargetStorage utf8(context_, L"/utf8.storage", L"");
    ASSERT_TRUE(utf8.LoadEntries());
    EXPECT_EQ(Names(utf8), (NameList{L"\u00e9"}));

    WriteHostFile(L"/empty.storage", "");
    TargetStorage empty(context_, L"/empty.storage", L"");
    // A file without bytes is a valid list of no entries, whereas a file that does not exist made
    // Load return false in the first test.
    EXPECT_TRUE(empty.LoadEntries());
    EXPECT_EQ(empty.GetCount(), 0);
}

// Mended: the file was rewritten in place and "unchanged" set even after a failed write.
TEST_F(TargetStorageTest, AnInterruptedSaveLosesNothing)
{
    TargetStorage storage(context_, L"/Favorites.storage", L"");
    ASSERT_TRUE(storage.Insert(Named(L"Home"), kInsertAtEnd, kDuplicateRefuse));
    ASSERT_TRUE(storage.Save(false));
    const std::string saved = ReadHostFile(L"/Favorites.storage");
    ASSERT_TRUE(storage.Insert(Named(L"Work"), kInsertAtEnd, kDuplicateRefuse));
    // The new file cannot be made: the write stops before the old file is touched.
    std::filesystem::create_directories(Host(L"/") / "Favorites.storage.tmp");
    // A directory now has the name of the temporary file, so that file cannot be opened for
    // writing. The save must report this and leave the earlier list byte for byte as it was.
    EXPECT_FALSE(storage.Save(false));
    EXPECT_EQ(ReadHostFile(L"/Favorites.storage"), saved);
    EXPECT_FALSE(storage.IsUnchanged()) << "still to be saved";
    std::filesystem::remove(Host(L"/") / "Favorites.storage.tmp");
    EXPECT_TRUE(storage.Save(false));
    TargetStorage again(context_, L"/Favorites.storage", L"");
    ASSERT_TRUE(again.LoadEntries());
    EXPECT_EQ(Names(again), (NameList{L"Home", L"Work"}));

    // Unchanged: nothing is written unless forced.
    std::filesystem::remove(Host(L"/Favorites.storage"));
    // Loading leaves the storage unchanged, so the unforced save succeeds although the file is
    // gone; the forced one makes it again.
    EXPECT_TRUE(again.Save(false));
    EXPECT_FALSE(std::filesystem::exists(Host(L"/Favorites.storage")));
    EXPECT_TRUE(again.Save(true));
    EXPECT_TRUE(std::filesystem::exists(Host(L"/Favorites.storage")));
    TargetStorage unnamed(context_, L"", L"");
    unnamed.Insert(Named(L"x"), kInsertAtEnd, kDuplicateRefuse);
    EXPECT_FALSE(unnamed.Save(false));
}

TEST_F(TargetStorageTest, ArchiveStoragesReadButNeverWrite)
{
    TargetStorage source(context_, L"/plain.storage", L"");
    // The bar, the bracket and the line break would each cut the entry if written as they are, and
    // the last character takes two UTF-16 units in the file.
    ASSERT_TRUE(source.Insert(Named(L"a|b]\nc \U0001F600"), kInsertAtEnd, kDuplicateRefuse));
    ASSERT_TRUE(source.Save(false));
    const std::string bytes = ReadHostFile(L"/plain.storage");
    sfswriter::Member member;
    member.name = L"Fav.storage";
    member.data.assign(bytes.begin(), bytes.end());
    sfswriter::Member side;
    side.name = L"Fav.ext";
    side.data = {'L', 'i', 's', 't'};
    std::filesystem::create_directories(Host(L"/") / "Data");
    Put(L"/Data/Fav.sfs", sfswriter::Build({member, side}).bytes);
    // Either separator, as everywhere on the device.
    TargetStorage archived(context_, L"/Data/Fav.storage", L"/Data/Fav.sfs");
    std::wstring text;
    ASSERT_TRUE(archived.Load(text));
    EXPECT_EQ(text, L"List");
    EXPECT_EQ(Names(archived), (NameList{L"a|b]\nc \U0001F600"}));
    archived.Insert(Named(L"c"), kInsertAtEnd, kDuplicateRefuse);
    // A storage read from an archive refuses to save even when forced, so an insert stays out of
    // the file.
    EXPECT_FALSE(archived.Save(true));
    TargetStorage missing(context_, L"/Data/Fav.storage", L"/Data/None.sfs");
    EXPECT_FALSE(missing.Load(text));
}

TEST_F(TargetStorageTest, PinnedEntriesKeepTheirPositions)
{
    ExtendedTargetStorage storage(context_, L"/Favorites.storage", L"");
    // Entry i gets longitude 1 + i, so d, the fourth, lies at 4.0. The later chain comparison uses
    // that value.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(
            storage.Insert(Named(std::wstring(1, wchar_t(L'a' + i)), 1.0f + float(i)), kInsertAtEnd, kDuplicateRefuse));
    EXPECT_EQ(Names(storage), (NameList{L"a", L"b", L"c", L"d", L"e", L"f"}));
    TargetPtr pinned = storage.GetAt(3);
    ASSERT_TRUE(storage.PinAt(3));
    EXPECT_TRUE(storage.IsPinned(pinned));
    // The position is kept as a number in the target's extra text, which is how it gets into the
    // saved line.
    EXPECT_EQ(std::wstring(pinned->GetExtraText()), L"3");
    EXPECT_FALSE(storage.PinAt(3)) << "already pinned";
    // d stays at 3 while the others close up around it: without a the order is b, c, e, d, f, and
    // without b it is c, e, f, d.
    ASSERT_TRUE(storage.Remove(storage.GetAt(0)));
    ASSERT_TRUE(storage.Remove(storage.GetAt(0)));
    EXPECT_EQ(storage.GetAt(3).Get(), pinned.Get());
    EXPECT_EQ(Names(storage), (NameList{L"c", L"e", L"f", L"d"}));
    // A duplicate by chain is refused or kept with the new name.
    TargetPtr same = CreateTarget(context_);
    same->SetResultChain(Poi(L"poi d", 4.0f, 49.0f));
    same->SetName(L"renamed");
    EXPECT_FALSE(storage.Insert(same, kInsertAtEnd, kDuplicateRefuse));
    EXPECT_TRUE(storage.Insert(same, kInsertAtEnd, kDuplicateReplace));
    // The stored object itself takes the new name; it is not exchanged, so a pointer to it stays
    // usable and the entry keeps its place.
    EXPECT_EQ(std::wstring(pinned->GetName()), L"renamed");
    // Saved and loaded, the number comes back with the entry.
    ASSERT_TRUE(storage.Save(false));
    ExtendedTargetStorage again(context_, L"/Favorites.storage", L"");
    ASSERT_TRUE(again.LoadEntries());
    EXPECT_EQ(Names(again), (NameList{L"c", L"e", L"f", L"renamed"}));
    ASSERT_TRUE(again.MoveUpNumber(3));
    EXPECT_EQ(Names(again), (NameList{L"c", L"e", L"renamed", L"f"}));
    EXPECT_FALSE(again.MoveDownNumber(3)) << "no entry beyond the last";
    ASSERT_TRUE(again.UnpinAt(2));
    EXPECT_FALSE(again.IsPinned(again.GetAt(2)));
    // An insert at a given position also takes that number for the new entry, which is why the
    // next insert at 1 is refused. The longitudes 20 and 21 keep the chains apart from the stored
    // ones.
    EXPECT_TRUE(again.Insert(Named(L"p", 20.0f), 1, kDuplicateRefuse));
    EXPECT_EQ(std::wstring(again.GetAt(1)->GetName()), L"p");
    EXPECT_FALSE(again.Insert(Named(L"q", 21.0f), 1, kDuplicateRefuse)) << "number 1 is taken";
    EXPECT_FALSE(again.Insert(Named(L"q", 21.0f), 9, kDuplicateRefuse)) << "beyond the list";
}
