/*
 * Packs small POI archives into a temporary device root and checks how their documents are loaded,
 * queried and dropped. A successful Load makes its archive the current one; GetDocument then gives
 * the template at index 0 and the POI data at index 1, and the general data and language check
 * follow the same archive. The tests therefore watch this current state after failed loads,
 * repeats and removals. The text store's mount and unmount counts show that archives are given
 * back.
 */
#include <gtest/gtest.h>

#include <tinyxml.h>

#include "poi/tests/poi_description_fixture.h"

namespace {

class PoiOvermapDocumentsTest : public PoiOvermapTest {
protected:
    FakePoiInfoTexts texts;
    // Declared after texts, through which it mounts and unmounts: members are destroyed in reverse
    // order, so the text store outlives the documents.
    PoiOvermapDocuments documents{texts};
};

} // namespace

TEST_F(PoiOvermapDocumentsTest, LoadSelectsTheArchiveAndReadsTheGeneralDataOfBothDocuments)
{
    PutArchive(L"\\Poi\\Hotel.sfs", PoiArchiveMembers());
    ASSERT_TRUE(documents.Load(L"\\Poi\\Hotel.sfs"));
    PoiOvermapArchive* archive = documents.Find(L"\\Poi\\Hotel.sfs");
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(documents.GetCurrentArchive(), archive);
    EXPECT_EQ(archive->folder, L"\\Poi");
    EXPECT_EQ(archive->path, L"\\Poi\\Hotel.sfs");
    EXPECT_EQ(documents.GetDataGeneralData().languages, (std::vector<int32_t>{1, 2, 5}));
    EXPECT_EQ(documents.GetTemplateGeneralData().languages, (std::vector<int32_t>{1, 2}));
    EXPECT_FLOAT_EQ(documents.GetTemplateGeneralData().version, 1.5f);
    EXPECT_EQ(documents.GetTemplateGeneralData().defaultLanguage, 1);
    EXPECT_EQ(documents.GetDataGeneralData().stringMode, L"Table");
    // Only the data document lists language 5, so the template's list alone does not decide; 3 is
    // in neither list.
    EXPECT_TRUE(documents.HasLanguage(5));
    EXPECT_FALSE(documents.HasLanguage(3));
    // The template names head text 7, while the data document yields -1, so a caller has to expect
    // -1.
    EXPECT_EQ(PoiOvermapDocuments::GetHeadTextId(documents.GetDocument(0)), 7);
    EXPECT_EQ(PoiOvermapDocuments::GetHeadTextId(documents.GetDocument(1)), -1);
    // The documents' bytes are code-page text.
    std::wstring name;
    // A path step can pick an element by attribute: here POI 42, its text 10, and of that the
    // entry for language 2.
    EXPECT_TRUE(PoiOvermapDocuments::GetString(documents.GetDocument(1),
                                               L"/PoiOvermap/POI@ID='42'/POIText@ID='10'/Language@ID='2'", name));
    EXPECT_EQ(name, L"Gro\u00DFes Hotel");
    // The list starts with one entry to show that matches are appended in document order and
    // nothing is cleared.
    std::vector<std::wstring> routes{L"kept.rte"};
    EXPECT_TRUE(
        PoiOvermapDocuments::GetStringList(documents.GetDocument(1), L"/PoiOvermap/POI@ID='42'/POIRoute/File", routes));
    EXPECT_EQ(routes, (std::vector<std::wstring>{L"kept.rte", L"arrival.rte", L"parking.rte"}));
    EXPECT_TRUE(documents.ReadGeneralData());
}

TEST_F(PoiOvermapDocumentsTest, QueriesOnNoDocumentOrNoMatchFailAndKeepTheirValues)
{
    PutArchive(L"\\Poi\\Hotel.sfs", PoiArchiveMembers());
    ASSERT_TRUE(documents.Load(L"\\Poi\\Hotel.sfs"));
    EXPECT_EQ(documents.GetDocument(2), nullptr);
    EXPECT_EQ(documents.GetDocument(-1), nullptr);
    // The null document is asked for the version path, so the failure comes from the missing
    // document; the real document is asked for an element it does not have.
    for (TiXmlDocument* document : {documents.GetDocument(2), documents.GetDocument(1)}) {
        const std::wstring path = document ? L"/PoiOvermap/Nothing" : L"/PoiOvermap/General/Version";
        float real = 9.5f;
        int32_t number = 9;
        std::wstring text = L"kept";
        std::vector<std::wstring> list{L"kept"};
        EXPECT_FALSE(PoiOvermapDocuments::GetFloat(document, path, real));
        EXPECT_FALSE(PoiOvermapDocuments::GetInt(document, path, number));
        EXPECT_FALSE(PoiOvermapDocuments::GetString(document, path, text));
        EXPECT_FALSE(PoiOvermapDocuments::GetStringList(document, path, list));
        EXPECT_EQ(real, 9.5f);
        EXPECT_EQ(number, 9);
        EXPECT_EQ(text, L"kept");
        EXPECT_EQ(list, std::vector<std::wstring>{L"kept"});
    }
}

TEST_F(PoiOvermapDocumentsTest, ArchivesWithoutBothCompleteDocumentsAreNotLoaded)
{
    // The flags passed to PoiGeneral after the languages switch string mode, version and default
    // language, in this order. Each of the first three cases turns one of them off and leaves the
    // rest complete.
    const std::string languages = "<Language>1</Language>";
    struct Case {
        const char* what;
        std::vector<sfswriter::Member> members;
    };
    const Case cases[] = {
        {"template without string mode", PoiArchiveMembers(PoiTemplateXml(PoiGeneral(languages, false)))},
        {"template without version", PoiArchiveMembers(PoiTemplateXml(PoiGeneral(languages, true, false)))},
        {"data without default language",
         PoiArchiveMembers(PoiTemplateXml(), PoiDataXml(PoiGeneral(languages, true, true, false)))},
        {"data not XML", PoiArchiveMembers(PoiTemplateXml(), "PoiOvermap General Version 1")},
        {"empty data", PoiArchiveMembers(PoiTemplateXml(), "")},
        {"no data", {{L"PoiInfo.xml", Bytes(PoiTemplateXml())}}},
        {"no template", {{L"PoiData.xml", Bytes(PoiDataXml())}}},
    };
    // Each round overwrites the archive at the same path. This works because a failed load leaves
    // nothing registered or mounted there that the next round could meet.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutArchive(L"\\Poi\\Bad.sfs", c.members);
        EXPECT_FALSE(documents.Load(L"\\Poi\\Bad.sfs"));
        EXPECT_EQ(documents.Find(L"\\Poi\\Bad.sfs"), nullptr);
        EXPECT_EQ(documents.GetCurrentArchive(), nullptr);
        EXPECT_EQ(documents.GetDocument(0), nullptr);
    }
    EXPECT_EQ(texts.unmounts, texts.mounts); // nothing stays mounted
    // Kept after the balance check, because the fake counts every unmount call but only those
    // mounts that succeed.
    EXPECT_FALSE(documents.Load(L"\\Poi\\Missing.sfs"));
    EXPECT_FALSE(documents.Load(L""));
}

TEST_F(PoiOvermapDocumentsTest, LoadingAPathTwiceRegistersItOnceAndKeepsItReadable)
{
    PutArchive(L"\\Poi\\Hotel.sfs", PoiArchiveMembers());
    ASSERT_TRUE(documents.Load(L"\\Poi\\Hotel.sfs"));
    // False here means that the path is already registered, not that the archive is unusable: the
    // first load stays in force.
    EXPECT_FALSE(documents.Load(L"\\Poi\\Hotel.sfs"));
    ASSERT_NE(documents.Find(L"\\Poi\\Hotel.sfs"), nullptr);
    // A second successful mount would make this 2, so the repeat is turned away without one.
    EXPECT_EQ(texts.mounts, 1);
    EXPECT_GT(texts.OpenMember(*documents.GetCurrentArchive(), L"PoiData.xml"), 0u); // still mounted
    texts.CloseMember(*documents.GetCurrentArchive());
}

// A failed load leaves the archive that was current, with its general data, current.
TEST_F(PoiOvermapDocumentsTest, FailedLoadKeepsThePreviousArchiveCurrent)
{
    PutArchive(L"\\Poi\\Hotel.sfs", PoiArchiveMembers());
    // Only the template is incomplete here. Language 7 occurs in this archive alone, so it would
    // show up below if the failed load had replaced the general data.
    PutArchive(L"\\Other\\Bad.sfs", PoiArchiveMembers(PoiTemplateXml(PoiGeneral("<Language>7</Language>", false)),
                                                      PoiDataXml(PoiGeneral("<Language>7</Language>"))));
    ASSERT_TRUE(documents.Load(L"\\Poi\\Hotel.sfs"));
    PoiOvermapArchive* hotel = documents.GetCurrentArchive();
    // Kept to compare by pointer: the same document object must still be there, not an equal one
    // parsed again.
    TiXmlDocument* hotelData = documents.GetDocument(1);
    EXPECT_FALSE(documents.Load(L"\\Other\\Bad.sfs"));
    EXPECT_EQ(documents.GetCurrentArchive(), hotel);
    EXPECT_EQ(documents.GetDocument(1), hotelData);
    EXPECT_TRUE(documents.HasLanguage(5));
    EXPECT_FALSE(documents.HasLanguage(7));
}

// Removing the current archive leaves no archive current rather than pointers into the
// deleted record.
TEST_F(PoiOvermapDocumentsTest, RemovingTheCurrentArchiveLeavesNoneCurrent)
{
    PutArchive(L"\\Poi\\Hotel.sfs", PoiArchiveMembers());
    PutArchive(L"\\Museum\\Museum.sfs", PoiArchiveMembers());
    ASSERT_TRUE(documents.Load(L"\\Poi\\Hotel.sfs"));
    ASSERT_TRUE(documents.Load(L"\\Museum\\Museum.sfs"));
    PoiOvermapArchive* museum = documents.GetCurrentArchive();
    // The removals run from an unknown path to a loaded but not current archive, then the same one
    // again, and last the current one, so each effect on the current archive shows separately.
    EXPECT_FALSE(documents.Remove(L"\\Poi\\Unknown.sfs"));
    EXPECT_TRUE(documents.Remove(L"\\Poi\\Hotel.sfs"));
    EXPECT_EQ(documents.GetCurrentArchive(), museum); // another archive's removal keeps it
    EXPECT_FALSE(documents.Remove(L"\\Poi\\Hotel.sfs"));
    EXPECT_TRUE(documents.Remove(L"\\Museum\\Museum.sfs"));
    EXPECT_EQ(documents.GetCurrentArchive(), nullptr);
    EXPECT_EQ(documents.GetDocument(0), nullptr);
    EXPECT_EQ(documents.GetDocument(1), nullptr);
    // Both archives listed language 1, so this answer shows that the general data went with the
    // record.
    EXPECT_FALSE(documents.HasLanguage(1));
    EXPECT_FALSE(documents.ReadGeneralData());
    // Two removals succeeded and two found nothing; only the successful ones unmount.
    EXPECT_EQ(texts.unmounts, 2);
}

TEST_F(PoiOvermapDocumentsTest, SelectAndRemoveAll)
{
    PutArchive(L"\\Poi\\Hotel.sfs", PoiArchiveMembers());
    PutArchive(L"\\Museum\\Museum.sfs", PoiArchiveMembers());
    ASSERT_TRUE(documents.Load(L"\\Poi\\Hotel.sfs"));
    ASSERT_TRUE(documents.Load(L"\\Museum\\Museum.sfs"));
    EXPECT_FALSE(documents.Select(nullptr));
    // Museum was loaded last and is current. Find only looks up the record; it takes Select to
    // make Hotel current again, without another Load.
    PoiOvermapArchive* hotel = documents.Find(L"\\Poi\\Hotel.sfs");
    ASSERT_TRUE(documents.Select(hotel));
    // Both archives have the same contents, so only the pointer tells whose template is current.
    EXPECT_EQ(documents.GetDocument(0), hotel->templateDocument.get());
    EXPECT_TRUE(documents.RemoveAll());
    EXPECT_EQ(documents.GetCurrentArchive(), nullptr);
    EXPECT_EQ(documents.Find(L"\\Poi\\Hotel.sfs"), nullptr);
    EXPECT_EQ(texts.unmounts, 2);
    // With nothing left to remove the call still succeeds.
    EXPECT_TRUE(documents.RemoveAll());
}

// The document holds only the bytes the reads delivered, even when a failing read put more
// of the member into the buffer: here the cut falls inside the string mode.
TEST_F(PoiOvermapDocumentsTest, MemberReadCutShortParsesOnlyTheBytesRead)
{
    const std::string data = PoiDataXml();
    PutArchive(L"\\Poi\\Hotel.sfs", PoiArchiveMembers(PoiTemplateXml(), data));
    // The find gives the offset of the T, so the delivered bytes end in "Ta": for an offset of 100
    // the limit is 102 and bytes 0 to 101 arrive. The limit applies to every member read, the
    // template too.
    texts.readLimit = static_cast<uint32_t>(data.find("Table</StringMode>") + 2);
    EXPECT_FALSE(documents.Load(L"\\Poi\\Hotel.sfs"));
    texts.readLimit = 0;
    // The same path loads once the limit is gone, so the cut read left no registration behind.
    EXPECT_TRUE(documents.Load(L"\\Poi\\Hotel.sfs"));
}
