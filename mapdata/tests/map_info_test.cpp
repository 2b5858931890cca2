/*
 * Checks what the readers of MapInfo.txt and jvInfo.txt make of versions, ids, coded values and
 * name separators. Each test fills a content structure, writes it as ini text into a map folder or
 * an archive, and passes the path to the function under test. Refused maps are recognised by the
 * return value together with the last component error, which is state shared between calls.
 */
#include <gtest/gtest.h>

#include "mapdata/map_info.h"
#include "mapdata/name_separators.h"
#include "mapdata/tests/map_meta_fixture.h"

namespace {

class MapInfoTest : public MapMetaTest {
protected:
    void PutMapInfo(const std::wstring& folder, const mapmeta::MapInfoContent& content) const
    {
        PutIni(folder + L"\\MapInfo.txt", mapmeta::MapInfoText(content));
    }
};

TEST_F(MapInfoTest, ImportRuleAcceptsTheProgramsMajorVersionsOnly)
{
    struct Case {
        const wchar_t* mapImport;
        const wchar_t* postImport;
        const wchar_t* poiImport;
        const wchar_t* project;
        int32_t error; // 0: accepted
    };
    // The columns are judged together. A map version of 6 is refused when the other two are empty,
    // while 6.0 passes along with a post version of 6.1. In the second row poi version 6 is enough
    // although map version 7.0 has a different major.
    const Case cases[] = {
        {L"6.2.12", L"5.0", L"", L"", 0},
        {L"7.0", L"", L"6", L"", 0},
        {L"6", L"", L"", L"", kMapErrorImportVersion},
        {L"6.0", L"6.1", L"", L"", 0},
        {L"5", L"4.9", L"5.1", L"", 0},
        {L"60.1", L"6", L"", L"", kMapErrorImportVersion}, // "60" is not "6"
        {L"", L"", L"", L"", kMapErrorImportVersion},
        {L"6.0", L"6.0", L"6.0", L"Other", kMapErrorProjectName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "map " << c.mapImport << " post " << c.postImport << " poi " << c.poiImport
                                        << " project " << c.project);
        mapmeta::MapInfoContent content;
        content.mapImportVersion = c.mapImport;
        content.postImportVersion = c.postImport;
        content.poiImportVersion = c.poiImport;
        content.postImportProjectName = c.project;
        PutMapInfo(L"\\Maps\\A", content);
        // The error outlives the call that set it, so an accepted row after a refused one would
        // otherwise still show the old code.
        ClearComponentError();
        // The path names the map's dataset, not the info file; MapInfo.txt is looked up in the
        // same folder. The empty project name is what the row with Other fails against.
        EXPECT_EQ(CheckMapImport(L"\\Maps\\A\\base", L"6.3.8", L"5", L""), c.error == 0);
        EXPECT_EQ(LastErrorCode(), c.error);
        if (c.error != 0) {
            EXPECT_EQ(LastErrorComponent(), kComponentMapDatabase);
            EXPECT_EQ(GetLastComponentError()->GetSeverity(), kSeverityError);
        }
    }
}

TEST_F(MapInfoTest, MissingFileCannotBeOpenedAsAMap)
{
    EXPECT_FALSE(CheckMapImport(L"\\Maps\\Nowhere\\base", L"6.3.8", L"5", L""));
    // A missing file gives the same error as the row whose three versions are all empty.
    EXPECT_EQ(LastErrorCode(), kMapErrorImportVersion);
    const MapInformation info = ReadMapInformation(L"\\Maps\\Nowhere\\MapInfo.txt");
    EXPECT_TRUE(info.name.empty());
    // Unknown has to be -1, since 0 already means E for the region and LittleEndian for the byte
    // order.
    EXPECT_EQ(info.coordRegion, -1);
    EXPECT_EQ(info.byteOrder, -1);
}

TEST_F(MapInfoTest, RecordCodesCoordAndByteOrderExactly)
{
    struct Case {
        const wchar_t* coord;
        int32_t region;
        const wchar_t* bytes;
        int32_t order;
    };
    // Case and spelling must match in full: NA gives 1, but e, bigendian and Little all give -1.
    const Case cases[] = {
        {L"E", 0, L"LittleEndian", 0}, {L"NA", 1, L"BigEndian", 1}, {L"EA", 2, L"bigendian", -1},
        {L"e", -1, L"Little", -1},     {L"", -1, L"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "coord " << c.coord << " bytes " << c.bytes);
        mapmeta::MapInfoContent content = mapmeta::AcceptedMapInfo();
        content.name = L"Europe";
        content.mapId = L"EU-7";
        content.produced = L"2009-04";
        content.provider = L"Provider X";
        content.coord = c.coord;
        content.bytes = c.bytes;
        PutMapInfo(L"\\Maps\\A", content);
        // GetMapInfoPath replaces the last part of the dataset path, so base becomes MapInfo.txt
        // in the folder written above.
        const MapInformation info = ReadMapInformation(GetMapInfoPath(L"\\Maps\\A\\base"));
        EXPECT_EQ(info.name, L"Europe");
        EXPECT_EQ(info.mapId, L"EU-7");
        EXPECT_EQ(info.produced, L"2009-04");
        EXPECT_EQ(info.provider, L"Provider X");
        EXPECT_EQ(info.coordRegion, c.region);
        EXPECT_EQ(info.byteOrder, c.order);
    }
}

TEST_F(MapInfoTest, FileVersionsAndOvermapType)
{
    mapmeta::MapInfoContent content = mapmeta::AcceptedMapInfo();
    content.fileVersions = {{L"MapAidVersion", 1}, {L"JunctionViewVersion", 2}};
    content.poiOvermapType = 7;
    PutMapInfo(L"\\Maps\\A", content);
    const std::wstring path = L"\\Maps\\A\\MapInfo.txt";
    EXPECT_EQ(ReadMapFileVersion(path, map_file_versions::kMapAid), 1);
    EXPECT_EQ(ReadMapFileVersion(path, map_file_versions::kJunctionView), 2);
    // This version was not written to the file, and an absent entry reads as 0.
    EXPECT_EQ(ReadMapFileVersion(path, map_file_versions::kPoiInfo), 0);
    EXPECT_EQ(ReadPoiOvermapType(path), 0); // outside 0 to 3
    EXPECT_EQ(ReadMapImportVersion(path), L"6.3.0");
    // The same path is written again with the highest valid value; reading 3 shows that the
    // earlier result was not kept.
    content.poiOvermapType = 3;
    PutMapInfo(L"\\Maps\\A", content);
    EXPECT_EQ(ReadPoiOvermapType(path), 3);
}

TEST_F(MapInfoTest, JunctionViewInfoNeedsTheSameMapIdAndVersionTwo)
{
    struct Case {
        const wchar_t* mapId;
        int32_t version;
        bool matches;
    };
    // Both conditions have to hold: the right id with version 1 fails, and so does version 2 with
    // eu-7, because the ids are compared with regard to case.
    const Case cases[] = {{L"EU-7", 2, true}, {L"eu-7", 2, false}, {L"EU-7", 1, false}, {L"", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.mapId << " version " << c.version);
        mapmeta::IniText jv;
        // An empty id leaves the key out altogether, so the last row tests a missing entry and not
        // an empty value.
        if (*c.mapId)
            jv.Set(L"General", L"MapId", c.mapId);
        jv.Set(L"FileVersions", L"JunctionViewVersion", c.version);
        PutIni(L"\\Maps\\A\\JunctionView\\jvInfo.txt", jv);
        // The first argument is the folder; the function adds the file name itself.
        EXPECT_EQ(JunctionViewInfoMatches(L"\\Maps\\A\\JunctionView", L"EU-7"), c.matches);
    }
}

// Two maps open at once keep their own separators; only the base map's are process-wide.
TEST_F(MapInfoTest, EachMapKeepsItsOwnSeparators)
{
    // The base map is a plain file with the default separators, the overmap an archive member with
    // four different ones, so a mix-up of the two would show.
    PutMapInfo(L"\\Maps\\Base", mapmeta::AcceptedMapInfo());
    mapmeta::MapInfoContent overmap = mapmeta::AcceptedMapInfo();
    overmap.separators = NameSeparators{35, 64, 61, 59};
    // The overmap lies in a mounted archive: its file is read through the archive layer.
    PutArchive(L"\\Maps\\over.ovm", L"\\Maps\\Over", {{L"MapInfo.txt", mapmeta::MapInfoText(overmap).Bytes()}});

    const NameSeparators base = ReadNameSeparators(L"\\Maps\\Base\\MapInfo.txt", false);
    SetBaseMapNameSeparators(base);
    // The last argument selects reading through the archive layer. With false the member is not
    // found and the defaults come back, as the end of the test shows.
    const NameSeparators over = ReadNameSeparators(L"\\Maps\\Over\\MapInfo.txt", true);

    EXPECT_EQ(base, NameSeparators{});
    EXPECT_EQ(base.routeName, 47);
    EXPECT_EQ(base.alternateName, 92);
    EXPECT_EQ(base.baseName, 126);
    EXPECT_EQ(base.end, 124);
    EXPECT_EQ(over, (NameSeparators{35, 64, 61, 59}));
    // Opening the overmap after the base map leaves the base map's separators in force.
    EXPECT_EQ(GetBaseMapNameSeparators(), base);
    // A plain read does not see the archive member.
    EXPECT_EQ(ReadNameSeparators(L"\\Maps\\Over\\MapInfo.txt", false), NameSeparators{});
    // The base map's separators are process-wide and would carry over into later tests, so the
    // defaults are put back.
    SetBaseMapNameSeparators(NameSeparators{});
}

} // namespace
