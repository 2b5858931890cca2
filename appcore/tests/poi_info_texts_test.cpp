/*
 * Checks the texts and pictures shown for a POI: language tables, description pages, tour files
 * and the picture found through a result chain. The fixture packs a small data set at run time and
 * writes the language table beside it, and CPoiInfoTexts resolves the numbers in the documents
 * through that table. Pictures go through the PoiOvermapData singleton, which has to exist before
 * the text store and outlive it. Many cases feed damaged tables or paths that leave their folder,
 * where the result must be an empty string or picture id 0.
 */
#include "appcore/poi_info_texts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appcore/poi_picture.h"
#include "base/settings_manager.h"
#include "poi/tests/poi_overmap_fixture.h"
#include "tools/langwriter/lang_writer.h"

namespace {

const wchar_t kDataSet[] = L"\\Poi\\Museums\\Museums.ovm";
// The table of language 1 lies in the folder of the data set; the number in its name is the
// language.
const wchar_t kLangFile[] = L"\\Poi\\Museums\\Lang_1.dat";

// In Table mode a bare number in a text element is an entry of the language table, while a
// Language element carries its text directly.
const char kGeneral[] = "<General><Version>1.0</Version><Languages><Default>1</Default>"
                        "<Language>1</Language></Languages><StringMode>Table</StringMode></General>";

// The description documents: the head with string 1 and a picture, page 1 titled by the
// POI's text 10, page 2 by its text 11. POI 1 has both and two tour files; POI 2 has none.
std::string Template(const std::string& headPicture)
{
    // The picture name goes in unchanged, which lets a test name a path outside the data set. It
    // is not escaped, so it must hold no XML markup.
    return std::string("<PoiOvermap>") + kGeneral + "<Head><Text>1</Text><Bitmap>" + headPicture +
           "</Bitmap></Head><Page ID=\"1\"><Title>10</Title></Page><Page ID=\"2\"><Title>11</Title>"
           "<Block><Text><Language ID=\"1\">Open daily</Language></Text></Block></Page>"
           "</PoiOvermap>";
}
// A page title is found in two steps. The title of page 1 names text 10, which for POI 1 holds the
// number 2, and entry 2 of the language table is the text shown. Text 11, the title of page 2,
// carries Prices directly and needs no table.
const std::string kData = std::string("<PoiOvermap>") + kGeneral +
                          "<POI ID=\"1\"><POIText ID=\"10\">2</POIText>"
                          "<POIText ID=\"11\"><Language ID=\"1\">Prices</Language></POIText>"
                          "<POIRoute><File>a.rte</File><File>b.rte</File></POIRoute></POI>"
                          "<POI ID=\"2\"/></PoiOvermap>";

std::vector<uint8_t> Lang(const std::vector<std::string>& strings)
{
    return langwriter::Build(strings);
}

// The store over archives packed at run time, with the image store it loads pictures into.
class PoiInfoTextsTest : public PoiOvermapTest {
protected:
    // The base class comes first because it provides loader_, which the image store needs; the
    // text store is made last, on top of that image store.
    void SetUp() override
    {
        PoiOvermapTest::SetUp();
        ids_ = std::make_shared<FakeDynamicImages>();
        PoiOvermapData::CreateInstance(loader_, ids_);
        store_ = std::make_unique<CPoiInfoTexts>();
    }
    void TearDown() override
    {
        // The text store gives its head pictures back when it is destroyed, so it has to go while
        // the image store still exists.
        store_.reset();
        PoiOvermapData::DeleteInstance();
        PoiOvermapTest::TearDown();
    }
    void PutDataSet(const std::wstring& path = kDataSet, const std::string& headPicture = "head.png")
    {
        // The archive holds a secret.png too, so a refused name that was merely cut down to its
        // file name would still find a picture and be noticed.
        PutArchive(path, {{L"PoiInfo.xml", Bytes(Template(headPicture))},
                          {L"PoiData.xml", Bytes(kData)},
                          {L"head.png", TestPng()},
                          {L"secret.png", TestPng(3, 2, 90)}});
    }
    static std::vector<std::wstring> Lines(const CPoiPageList& list)
    {
        std::vector<std::wstring> lines;
        for (const PoiPageEntry& entry : list.GetEntries())
            lines.push_back(ToWString(entry.lineText));
        return lines;
    }

    std::shared_ptr<FakeDynamicImages> ids_;
    std::unique_ptr<CPoiInfoTexts> store_;
};

// Takes the bytes by value and returns the changed copy, so the intact table can serve every case.
std::vector<uint8_t> With(std::vector<uint8_t> bytes, size_t offset, uint32_t value)
{
    langwriter::PutU32(bytes, offset, value);
    return bytes;
}

TEST_F(PoiInfoTextsTest, LanguageStringsOfIntactAndDamagedTables)
{
    PutDataSet();
    ASSERT_TRUE(store_->SelectDataSet(kDataSet));
    const std::vector<uint8_t> three = Lang({"Museum", "Zimmer \xC3\xBC", "c"});
    // An index entry is a 4-byte offset followed by a 4-byte length, so this is where the length
    // of string 1 lies. The count of strings is at byte 0.
    const size_t length1 = langwriter::EntryOffset(1) + 4;
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        int32_t number;
        const wchar_t* expected;
    } cases[] = {
        {"first", three, 1, L"Museum"},
        {"UTF-8", three, 2, L"Zimmer \u00FC"},
        {"last", three, 3, L"c"},
        {"number 0", three, 0, L""},
        {"number N + 1", three, 4, L""},
        {"negative number", three, -1, L""},
        {"count beyond the index", With(three, 0, 0xFFFFFFFF), 3, L"c"},
        {"entry beyond the file", With(three, 0, 0xFFFFFFFF), 100000, L""},
        {"offset beyond the file", With(three, langwriter::EntryOffset(1), 0x7FFFFF00), 1, L""},
        {"offset past the end of the file", With(three, langwriter::EntryOffset(1), 0xFFFFFFF0), 1, L""},
        {"length that would wrap", With(three, length1, 0xFFFFFFFF), 1, L""},
        {"length past the end", With(three, length1, 1000), 1, L""},
        {"length 0", With(three, length1, 0), 1, L""},
        {"damage leaves the others", With(three, length1, 0xFFFFFFFF), 3, L"c"},
        {"invalid UTF-8", Lang({"ab\xC3\x28"}), 1, L""},
        {"truncated sequence", Lang({"ab\xE2\x82"}), 1, L""},
        {"text ends at its NUL", Lang({std::string("ab\0cd", 5)}), 1, L"ab"},
        {"only a NUL", Lang({std::string("\0", 1)}), 1, L""},
        {"count cut short", {3, 0}, 1, L""},
        {"index cut short", std::vector<uint8_t>(three.begin(), three.begin() + 10), 1, L""},
        {"empty file", {}, 1, L""},
    };
    // The file is written anew for each case, so the store must not answer from the table of the
    // case before. A false count alone does no harm: with 0xFFFFFFFF entry 3 is still found, while
    // entry 100000 would lie beyond the file and gives an empty string.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutFile(kLangFile, c.file);
        EXPECT_EQ(store_->GetLanguageString(1, c.number), c.expected);
        // The two methods take their arguments in opposite order: language and number above,
        // number and language here.
        EXPECT_EQ(store_->GetString(c.number, 1), c.expected);
    }
    std::filesystem::remove(Host(kLangFile));
    // A file that is gone gives an empty string, not the text read earlier.
    EXPECT_EQ(store_->GetLanguageString(1, 1), L"");
    PutFile(kLangFile, three);
    EXPECT_EQ(store_->GetLanguageString(2, 1), L""); // no table of language 2
}

TEST_F(PoiInfoTextsTest, PagesOfAPoiWithTitleAndReusedHeadPicture)
{
    PutDataSet();
    PutFile(kLangFile, Lang({"Museum", "Rooms"}));
    CPoiPageList list;
    ASSERT_TRUE(store_->FillPage(kDataSet, 1, list));
    // Page 1 goes from text 10 over number 2 to Rooms; page 2 shows Prices from the POI's own
    // text.
    EXPECT_EQ(Lines(list), (std::vector<std::wstring>{L"Rooms", L"Prices"}));
    const uint32_t picture = list.GetEntries().front().headPictureId;
    EXPECT_NE(picture, 0u);
    for (const PoiPageEntry& entry : list.GetEntries()) {
        EXPECT_EQ(ToWString(entry.title), L"Museum");
        EXPECT_EQ(entry.headPictureId, picture);
    }

    // The same head picture again comes from the image store's cache.
    ASSERT_TRUE(store_->FillPage(kDataSet, 1, list));
    EXPECT_EQ(list.GetEntries().size(), 2u);
    EXPECT_EQ(list.GetEntries().front().headPictureId, picture);
    // Two fills and one decoded picture: the second fill took the id from the cache.
    EXPECT_EQ(loader_->decoded.load(), 1);

    // A POI whose first page has no title adds nothing, but the header is set.
    ASSERT_TRUE(store_->FillPage(kDataSet, 2, list));
    EXPECT_TRUE(list.GetEntries().empty());
    EXPECT_EQ(ToWString(store_->GetCurrentEntry().title), L"Museum");
    EXPECT_EQ(store_->GetCurrentEntry().headPictureId, picture);

    EXPECT_FALSE(store_->FillPage(L"\\Poi\\Missing\\Missing.ovm", 1, list));

    // The store gives its head pictures back when it goes.
    store_.reset();
    // Every image id handed out has to be released by now; one left over would be a leak in the
    // store.
    EXPECT_TRUE(ids_->Held().empty());
}

TEST_F(PoiInfoTextsTest, HeadPictureNamesOutsideTheDataSetAreRefused)
{
    PutFile(L"\\Poi\\secret.png", TestPng());
    PutFile(L"\\secret.png", TestPng());
    // Each would reach a picture were it joined to the folder unchecked.
    for (const char* name : {"..\\secret.png", "\\secret.png", "/secret.png", "x\\..\\secret.png"}) {
        SCOPED_TRACE(name);
        const std::wstring path = L"\\Poi\\Bad" + std::to_wstring(std::string(name).size()) + L"\\Bad.ovm";
        PutDataSet(path, name);
        // The table is present, so only the picture can fail: the page must still appear with its
        // title, and with picture id 0.
        PutFile(DirectoryOfPath(path) + L"\\Lang_1.dat", Lang({"Title", "Rooms"}));
        CPoiPageList list;
        ASSERT_TRUE(store_->FillPage(path, 1, list));
        ASSERT_FALSE(list.GetEntries().empty());
        EXPECT_EQ(list.GetEntries().front().headPictureId, 0u);
        EXPECT_EQ(ToWString(list.GetEntries().front().title), L"Title");
    }
    // The names are refused before the loader is asked. An id of 0 alone could also come from a
    // picture that failed to load.
    EXPECT_EQ(loader_->calls.load(), 0);
}

TEST_F(PoiInfoTextsTest, BlocksAndTourEntriesOfAPoi)
{
    PutDataSet();
    std::vector<std::wstring> tours;
    ASSERT_TRUE(store_->GetPoiTexts(kDataSet, 1, tours));
    EXPECT_EQ(tours, (std::vector<std::wstring>{L"a.rte", L"b.rte"}));
    six::RefCntPtr<PoiPage> page;
    // POI 1, page 2: the title comes from the POI's text 11 and the single block from the
    // template.
    EXPECT_TRUE(store_->GetPageBlock(kDataSet, 1, 2, page));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title, L"Prices");
    EXPECT_EQ(page->blocks.size(), 1u);
    EXPECT_FALSE(store_->GetPoiTexts(L"\\Poi\\Missing\\Missing.ovm", 1, tours));
    // Without a core there is no registered package to store tours for.
    EXPECT_FALSE(store_->GetTourStorage());
}

TEST_F(PoiInfoTextsTest, InstanceIsMadeOnceAndReleased)
{
    CPoiInfoTexts* first = CPoiInfoTexts::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CPoiInfoTexts::Instance(), first);
    CPoiInfoTexts::Release();
    // The second release finds no instance and must do nothing.
    CPoiInfoTexts::Release();
}

// Only dots behind the last separator count, so the one in Data.v2 is passed over. For
// hotel.tar.bmp the suffix goes before .tar, and a name without a dot gets it at the end.
TEST(PoiPictureSuffix, GoesBeforeTheFirstDotOfTheFileName)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* expected;
    } cases[] = {
        {L"hotel.bmp", L"hotel_s.bmp"},
        {L"\\POI\\hotel.bmp", L"\\POI\\hotel_s.bmp"},
        {L"\\Data.v2\\POI\\hotel.bmp", L"\\Data.v2\\POI\\hotel_s.bmp"},
        {L"./Settings/Data.x/POI/hotel.tar.bmp", L"./Settings/Data.x/POI/hotel_s.tar.bmp"},
        {L"\\Data.v2\\POI\\hotel", L"\\Data.v2\\POI\\hotel_s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InsertPictureSuffix(c.path, L"_s"), c.expected) << c.path;
}

// POI elements of a chain 15 -> 14 -> 13 naming pictures (payload text 8); empty: none.
ResultItemPtr PoiChain(const std::wstring& poi, const std::wstring& subcategory, const std::wstring& category)
{
    ResultItemPtr below;
    const std::pair<int32_t, std::wstring> elements[] = {
        {kResultPoiCategory, category}, {kResultPoiSubcategory, subcategory}, {kResultPoi, poi}};
    // Goes from the category up, so each element can link to the less specific one below it. An
    // element without a picture stays in the chain, which lets the fallback step over it.
    for (const auto& [type, picture] : elements) {
        ResultItemPtr item = CreateResultItem(type, 0);
        ResultItemImpl* impl = AsResultItemImpl(item);
        if (!picture.empty())
            impl->Values().SetText(8, picture);
        if (below)
            impl->SetNext(below);
        below = item;
    }
    return below;
}

TEST_F(PoiInfoTextsTest, PoiPicturesOfTheScreenFolder)
{
    six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance();
    ASSERT_TRUE(settings);
    const std::wstring folder = settings->GetPictureDataPath() + L"POI/";
    PutFile(folder + L"hotel.png", TestPng(3, 2, 10));
    PutFile(folder + L"hotel_s.png", TestPng(3, 2, 20));
    PutFile(folder + L"sub.png", TestPng(3, 2, 30));
    PutFile(folder + L"cat.png", TestPng(3, 2, 40));
    PutFile(L"\\secret.png", TestPng(3, 2, 50));
    // A second secret.png inside the folder: the name that leaves through x\.. and comes back
    // would resolve to it, so a 0 there shows that the name itself was refused.
    PutFile(folder + L"secret.png", TestPng(3, 2, 60));
    // The expected ids: the store hands out the cached id of a path again.
    const auto id = [](const std::wstring& path) {
        return static_cast<uint32_t>(PoiOvermapData::Instance()->LoadImage(path));
    };
    struct Case {
        const char* what;
        ResultItemPtr chain;
        const wchar_t* suffix;
        std::wstring expected; // empty: no picture
    } cases[] = {
        {"the POI's own", PoiChain(L"hotel.png", L"sub.png", L"cat.png"), L"", folder + L"hotel.png"},
        {"with its suffix", PoiChain(L"hotel.png", L"", L""), L"_s", folder + L"hotel_s.png"},
        {"suffixed one missing", PoiChain(L"sub.png", L"", L""), L"_s", folder + L"sub.png"},
        {"falls back to the subcategory", PoiChain(L"", L"sub.png", L"cat.png"), L"", folder + L"sub.png"},
        {"then to the category", PoiChain(L"", L"", L"cat.png"), L"", folder + L"cat.png"},
        {"named picture missing", PoiChain(L"none.png", L"sub.png", L""), L"", L""},
        {"nothing named", PoiChain(L"", L"", L""), L"", L""},
        {"parent folder", PoiChain(L"..\\..\\..\\..\\secret.png", L"sub.png", L""), L"", L""},
        {"absolute", PoiChain(L"\\secret.png", L"sub.png", L""), L"", L""},
        {"climbing back in", PoiChain(L"x\\..\\secret.png", L"sub.png", L""), L"", L""},
        {"drive", PoiChain(L"C:\\secret.png", L"sub.png", L""), L"", L""},
        {"no chain", ResultItemPtr(), L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fallback depends on whether an element names a picture, not on whether that picture
        // loads. An empty name goes on to sub.png, but none.png ends the search with 0. A missing
        // suffixed file is different: sub_s.png does not exist, so sub.png is taken.
        const uint32_t got = GetPoiPicture(kResultPoi, c.chain, c.suffix);
        EXPECT_EQ(got, c.expected.empty() ? 0u : id(c.expected));
    }
    // The category level asked directly does not climb further.
    EXPECT_EQ(GetPoiPicture(kResultPoiSubcategory, PoiChain(L"hotel.png", L"", L""), L""), 0u);
}

} // namespace
