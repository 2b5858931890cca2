/*
 * Builds the pages of a POI in a given language from the current archive and checks their titles,
 * sounds, texts, pictures and route files. An archive has to be loaded through the documents
 * first; the reader then combines template and POI data, takes numbered texts from the string
 * table of the language and gets picture ids from the image store. The pages own what they show,
 * so the ids held and freed and the number of decodes tell when pictures are shared and given
 * back. Style tags and alignment words are tested on the elements alone.
 */
#include <gtest/gtest.h>

#include "poi/poi_page_reader.h"
#include "poi/tests/poi_description_fixture.h"

namespace {

class PoiPageReaderTest : public PoiOvermapTest {
protected:
    void SetUp() override
    {
        // Comes first because it starts the archive layer and creates the loader that the store is
        // given below.
        PoiOvermapTest::SetUp();
        images = std::make_shared<FakeDynamicImages>();
        // Built directly rather than through CreateInstance, so each test has a store and an id
        // table of its own.
        store = six::RefCntPtr<PoiOvermapData>(new PoiOvermapData(loader_, images));
        reader.emplace(documents, texts, six::IntfPtr<IPoiImageStore>(store));
        // Table numbers count from 1: number 3 is "Sea view" in language 1 and "Meerblick" in
        // language 2.
        texts.strings[1] = {L"Welcome", L"Rooms and prices", L"Sea view"};
        texts.strings[2] = {L"Willkommen", L"Zimmer und Preise", L"Meerblick"};
    }
    void TearDown() override
    {
        // Users go before what they use: the reader before the store and the documents, and all of
        // them before the base class releases the screen and the archive layer.
        reader.reset();
        store.Reset();
        documents.RemoveAll();
        PoiOvermapTest::TearDown();
    }
    // A failed ASSERT ends only this helper, not the test that called it. Loading again needs the
    // path removed from the documents first, since a registered path is refused.
    void Load(const std::vector<sfswriter::Member>& members = PoiArchiveMembers())
    {
        PutArchive(L"\\Poi\\Hotel.sfs", members);
        ASSERT_TRUE(documents.Load(L"\\Poi\\Hotel.sfs"));
    }

    // The result refers into the element itself, so it is valid only while a page or a copied
    // pointer keeps that element alive.
    static const PoiBitmapElement& Picture(const six::RefCntPtr<PoiOvermapElement>& element)
    {
        EXPECT_EQ(element->GetKind(), PoiOvermapElement::kBitmap);
        return static_cast<const PoiBitmapElement&>(*element);
    }
    static const PoiTextElement& Text(const six::RefCntPtr<PoiOvermapElement>& element)
    {
        EXPECT_EQ(element->GetKind(), PoiOvermapElement::kText);
        return static_cast<const PoiTextElement&>(*element);
    }
    // The index must be below the number of blocks, as the advance does not check it.
    static const PoiBlockElement& Block(const PoiPage& page, size_t index)
    {
        auto it = page.blocks.begin();
        std::advance(it, index);
        EXPECT_EQ((*it)->GetKind(), PoiOvermapElement::kBlock);
        return static_cast<const PoiBlockElement&>(**it);
    }
    // Copies the list for access by index. The copied pointers share ownership, so a vector that
    // is kept also keeps its elements alive after their page is gone.
    static std::vector<six::RefCntPtr<PoiOvermapElement>> Elements(const PoiBlockElement& block)
    {
        return {block.elements.begin(), block.elements.end()};
    }

    FakePoiInfoTexts texts;
    PoiOvermapDocuments documents{texts};
    std::shared_ptr<FakeDynamicImages> images;
    six::RefCntPtr<PoiOvermapData> store;
    std::optional<PoiPageReader> reader;
};

} // namespace

TEST(PoiTextStyle, TagsAtBothEndsSetOneStyle)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* shown;
        uint16_t style;
    };
    // A tag is three characters long and must be the same known one at both ends with at least one
    // character between. "[b]H[b]" with 7 characters is the shortest styled text; "[b][b]" with 6
    // stays as it is, and so does "abcHotelabc", whose ends match but are no tag.
    const Case cases[] = {
        {L"[b]Hotel[b]", L"Hotel", PoiTextElement::kBold},
        {L"[i]Hotel[i]", L"Hotel", PoiTextElement::kItalic},
        {L"[u]Hotel[u]", L"Hotel", PoiTextElement::kUnderlined},
        {L"[b]Hotel[i]", L"[b]Hotel[i]", PoiTextElement::kPlain},
        {L"[b]H[b]", L"H", PoiTextElement::kBold},
        {L"[b][b]", L"[b][b]", PoiTextElement::kPlain},
        {L"Hotel", L"Hotel", PoiTextElement::kPlain},
        {L"[x]Hotel[x]", L"[x]Hotel[x]", PoiTextElement::kPlain},
        {L"abcHotelabc", L"abcHotelabc", PoiTextElement::kPlain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text " << testing::PrintToString(std::wstring(c.text)));
        PoiTextElement element;
        element.text = c.text;
        element.ApplyStyleTags();
        EXPECT_EQ(element.text, c.shown);
        EXPECT_EQ(element.style, c.style);
    }
}

TEST(PoiBitmapAlignment, PositionTexts)
{
    EXPECT_EQ(PoiBitmapElement::ParseAlignment(L"Left"), PoiBitmapElement::kLeft);
    EXPECT_EQ(PoiBitmapElement::ParseAlignment(L"Right"), PoiBitmapElement::kRight);
    EXPECT_EQ(PoiBitmapElement::ParseAlignment(L"Top"), PoiBitmapElement::kTop);
    EXPECT_EQ(PoiBitmapElement::ParseAlignment(L"Bottom"), PoiBitmapElement::kBottom);
    // The words are matched with their case; anything unknown, the empty text included, falls back
    // to left.
    EXPECT_EQ(PoiBitmapElement::ParseAlignment(L"right"), PoiBitmapElement::kLeft);
    EXPECT_EQ(PoiBitmapElement::ParseAlignment(L""), PoiBitmapElement::kLeft);
}

TEST_F(PoiPageReaderTest, TemplatePagesAndThePoisOwnPage)
{
    Load();
    std::vector<six::RefCntPtr<PoiPage>> pages;
    ASSERT_TRUE(reader->GetPages(42, 1, pages));
    // Two pages come from the template and the third from the POI's own data.
    ASSERT_EQ(pages.size(), 3u);

    // Page 1: the template's title id names the POI's text; its sound is the template's.
    const PoiPage& first = *pages[0];
    EXPECT_EQ(first.title, L"Grand Hotel");
    EXPECT_EQ(first.soundFile, L"intro.wav");
    EXPECT_EQ(first.archivePath, L"\\Poi\\Hotel.sfs");
    ASSERT_EQ(first.blocks.size(), 2u);
    // Two pictures and a text: pictures first.
    const auto elements = Elements(Block(first, 0));
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(Picture(elements[0]).picturePath, L"\\Poi\\pics\\side.png");
    EXPECT_EQ(Picture(elements[0]).alignment, PoiBitmapElement::kTop);
    EXPECT_EQ(Picture(elements[1]).picturePath, L"\\Poi\\pics\\lobby.png");
    EXPECT_EQ(Picture(elements[1]).alignment, PoiBitmapElement::kLeft);
    EXPECT_NE(Picture(elements[0]).imageId, 0);
    EXPECT_NE(Picture(elements[1]).imageId, 0);
    // Different pictures must get different ids; 0 would mean that no picture was loaded.
    EXPECT_NE(Picture(elements[0]).imageId, Picture(elements[1]).imageId);
    EXPECT_EQ(Text(elements[2]).text, L"Sea view"); // the POI's text 11 is table entry 3
    EXPECT_EQ(Text(elements[2]).style, PoiTextElement::kPlain);
    const auto second = Elements(Block(first, 1));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(Text(second[0]).text, L"Rooms and prices");

    // Page 2: a picture named by the template, and the template's text (in the default
    // language), bold.
    const auto hours = Elements(Block(*pages[1], 0));
    ASSERT_EQ(hours.size(), 2u);
    EXPECT_EQ(Picture(hours[0]).picturePath, L"\\Poi\\pics\\front.png");
    EXPECT_EQ(Picture(hours[0]).alignment, PoiBitmapElement::kRight);
    EXPECT_NE(Picture(hours[0]).imageId, 0);
    // The style tags are gone from the text by the time the page is built; only the style records
    // them.
    EXPECT_EQ(Text(hours[1]).text, L"Opening hours");
    EXPECT_EQ(Text(hours[1]).style, PoiTextElement::kBold);
    EXPECT_EQ(pages[1]->soundFile, L"hours_en.wav");

    // Page 3 is not in the template: the POI's own page gives title, sound and blocks.
    const PoiPage& own = *pages[2];
    EXPECT_EQ(own.title, L"Rooms");
    EXPECT_EQ(own.soundFile, L"rooms.wav");
    ASSERT_EQ(own.blocks.size(), 1u);
    const auto room = Elements(Block(own, 0));
    ASSERT_EQ(room.size(), 2u);
    EXPECT_EQ(Picture(room[0]).picturePath, L"\\Poi\\pics\\room.png");
    EXPECT_EQ(Picture(room[0]).alignment, PoiBitmapElement::kBottom);
    EXPECT_NE(Picture(room[0]).imageId, 0);
    EXPECT_EQ(Text(room[1]).text, L"Quiet");
    EXPECT_EQ(Text(room[1]).style, PoiTextElement::kItalic);
    // Page 1 holds two pictures and pages 2 and 3 one each, so 2 + 1 + 1 = 4 ids are in use.
    EXPECT_EQ(images->Held().size(), 4u);
}

TEST_F(PoiPageReaderTest, LanguagesFallBackToTheTemplatesDefault)
{
    Load();
    EXPECT_EQ(reader->GetPageTitle(42, 1, 2), L"Gro\u00DFes Hotel");
    EXPECT_EQ(reader->GetPageTitle(42, 3, 2), L"Rooms"); // no German title: the default language's
    // Page 9 is in neither document, so no fallback finds a title and the result is empty.
    EXPECT_EQ(reader->GetPageTitle(42, 9, 1), L"");
    std::wstring sound;
    EXPECT_TRUE(reader->GetPageSoundFile(42, 2, 2, sound));
    EXPECT_EQ(sound, L"hours_de.wav");
    // Cleared before each call so that a leftover from the previous one cannot pass for a result.
    sound.clear();
    EXPECT_TRUE(reader->GetPageSoundFile(42, 2, 5, sound)); // no sound for language 5
    EXPECT_EQ(sound, L"hours_en.wav");
    sound.clear();
    EXPECT_FALSE(reader->GetPageSoundFile(43, 2, 1, sound)); // the POI has no sound 5
    EXPECT_TRUE(sound.empty());
    six::RefCntPtr<PoiPage> page;
    ASSERT_TRUE(reader->BuildPage(42, 1, 2, page));
    // The same text 11 gave "Sea view" in language 1; its table number is now looked up in the
    // table of language 2.
    EXPECT_EQ(Text(Elements(Block(*page, 0))[2]).text, L"Meerblick");
}

TEST_F(PoiPageReaderTest, PoiWithoutOwnPagesGetsTheTwoTemplatePages)
{
    Load();
    std::vector<six::RefCntPtr<PoiPage>> pages;
    ASSERT_TRUE(reader->GetPages(43, 1, pages));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0]->title, L"Museum");
    // A picture that cannot be loaded keeps id 0 and its place; a table number outside the
    // table is the empty text.
    const auto elements = Elements(Block(*pages[0], 0));
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(Picture(elements[0]).imageId, 0);
    EXPECT_EQ(Picture(elements[0]).picturePath, L"\\Poi\\pics\\missing.png");
    EXPECT_NE(Picture(elements[1]).imageId, 0);
    EXPECT_EQ(Text(elements[2]).text, L"");
    // An unknown POI finds neither picture nor text in the first template block: no pages.
    EXPECT_FALSE(reader->GetPages(44, 1, pages));
    EXPECT_TRUE(pages.empty());
}

TEST_F(PoiPageReaderTest, PicturesAreSharedThroughTheStoreAndGivenBackWithTheirPage)
{
    Load();
    std::vector<six::RefCntPtr<PoiPage>> pages;
    ASSERT_TRUE(reader->GetPages(42, 1, pages));
    // Only the number is kept. A named copy of the elements would hold the pictures and keep the
    // id table from emptying below.
    const int32_t side = Picture(Elements(Block(*pages[0], 0))[0]).imageId;
    // Asking for a picture already in use returns its id and, as the emptied table below shows,
    // adds no claim that has to be released.
    EXPECT_EQ(store->LoadImageFromArchive(L"\\Poi\\pics\\side.png"), side);
    const int decodes = loader_->decoded;
    pages.clear();
    EXPECT_TRUE(images->Held().empty());
    EXPECT_EQ(images->Freed().size(), 4u);
    ASSERT_TRUE(reader->GetPages(42, 1, pages));
    // The store kept nothing once the pages were gone, so all four pictures are decoded again.
    EXPECT_EQ(loader_->decoded, decodes + 4);
}

TEST_F(PoiPageReaderTest, RouteFiles)
{
    Load();
    std::vector<std::wstring> files;
    EXPECT_TRUE(reader->GetRouteFiles(42, files));
    EXPECT_EQ(files, (std::vector<std::wstring>{L"arrival.rte", L"parking.rte"}));
    // Unlike GetPages, a failed call leaves the caller's list alone: the two files of POI 42
    // remain.
    EXPECT_FALSE(reader->GetRouteFiles(43, files));
    EXPECT_EQ(files.size(), 2u);
}

TEST_F(PoiPageReaderTest, NoCurrentArchiveBuildsNoPage)
{
    std::vector<six::RefCntPtr<PoiPage>> pages;
    EXPECT_FALSE(reader->GetPages(42, 1, pages));
    EXPECT_TRUE(pages.empty());
    std::vector<std::wstring> files;
    EXPECT_FALSE(reader->GetRouteFiles(42, files));
    Load();
    // The second way to have no current archive: one was loaded, then removed. The reader must
    // notice this at the call and not rely on earlier documents.
    ASSERT_TRUE(documents.Remove(L"\\Poi\\Hotel.sfs"));
    EXPECT_FALSE(reader->GetPages(42, 1, pages));
}

// Picture names come from the archive's documents: one that climbs out of the archive's
// folder is not loaded; the element keeps id 0 and its place in the block.
TEST_F(PoiPageReaderTest, PictureNamesLeavingTheArchiveFolderAreRefused)
{
    // Real pictures lie at the places the climbing names lead to, so an id of 0 comes from the
    // refusal and not from a missing file.
    PutFile(L"\\Secret\\private.png", TestPng());
    PutFile(L"\\private.png", TestPng());
    // Seen from the folder \Poi, the first name leads to \Secret\private.png and the second, after
    // going down into pics and up twice, to \private.png. The others start at a root or a drive.
    for (const char* name :
         {"..\\Secret\\private.png", "pics\\..\\..\\private.png", "\\private.png", "/private.png", "C:\\private.png"}) {
        SCOPED_TRACE(name);
        std::string data = PoiDataXml();
        const std::string side = "pics\\side.png";
        // Swaps the name of the first picture only; the lobby picture beside it stays valid and
        // serves as the control.
        data.replace(data.find(side), side.size(), name);
        Load(PoiArchiveMembers(PoiTemplateXml(), data));
        six::RefCntPtr<PoiPage> page;
        ASSERT_TRUE(reader->BuildPage(42, 1, 1, page));
        const auto elements = Elements(Block(*page, 0));
        ASSERT_EQ(elements.size(), 3u);
        EXPECT_EQ(Picture(elements[0]).imageId, 0);
        // A refused name leaves no path at all, whereas a picture that is merely missing keeps its
        // path.
        EXPECT_TRUE(Picture(elements[0]).picturePath.empty());
        EXPECT_NE(Picture(elements[1]).imageId, 0);
        // The one call is for the lobby picture: the refused name never reaches the loader.
        EXPECT_EQ(loader_->calls, 1);
        // Gives the lobby picture back to the store. If it were still held, the next round would
        // reuse it and count no loader call instead of one.
        page.Reset();
        // Frees the path, which the next round's Load registers again.
        documents.RemoveAll();
        loader_->calls = 0;
    }
}
