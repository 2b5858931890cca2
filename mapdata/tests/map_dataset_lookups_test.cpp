/*
 * Checks the lookups of an open MapDataset against tables whose contents are written by hand. Each
 * test takes the files of a generated town, replaces or removes some of them, and only then has
 * the fixture write the folder and open it, since the lookups answer from what was on disk at that
 * time. The first test compares found, missing and faulty records; the second expects a lookup in
 * an absent table to fail with that table's own warning.
 */
#include <algorithm>
#include <cstring>
#include <functional>

#include "mapdata/map_data_error.h"
#include "mapdata/map_dataset.h"
#include "mapdata/tests/map_file_fixture.h"
#include "tools/mapgen/map_writer.h"
#include "tools/tables/table_writer.h"

namespace {

using tablewriter::Bytes;
using tablewriter::RecordBuilder;

Bytes Fsr(const std::vector<uint32_t>& types, std::vector<Bytes> records, tablewriter::FsrOptions options = {})
{
    Bytes out;
    std::string error;
    // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that returns
    // void.
    EXPECT_TRUE(tablewriter::BuildFsr(types, std::move(records), options, out, &error)) << error;
    return out;
}

Bytes Lane(int32_t from, int32_t to, const std::string& text)
{
    // The key is written apart, so an offset here is the record's less 4: the count at tail byte 6
    // lies at record byte 10, and the text at 22 starts at 26.
    Bytes tail(22 + text.size() + 1, 0); // sized whole: the text and its terminator behind 22 bytes
    for (int i = 0; i < 4; ++i)
        tail[i] = static_cast<uint8_t>(to >> (8 * i));
    tail[6] = 2; // lanes from
    tail[8] = 3; // lanes to
    std::copy(text.begin(), text.end(), tail.begin() + 22);
    // The builder writes the 4-byte key, and the tail follows it as raw bytes.
    return RecordBuilder({kFieldInt32}).Int(from).Tail(tail).Build();
}

class MapDatasetLookupsTest : public MapFileTest {
protected:
    void Open(mapgen::MapFiles& files)
    {
        std::string error;
        ASSERT_TRUE(mapgen::WriteMapFolder(files, Host(L"\\Maps\\Town"), &error)) << error;
        ASSERT_TRUE(dataset.Open(L"\\Maps\\Town\\Town.lvl", 0));
    }
    mapgen::MapFiles Town()
    {
        mapgen::MapFiles files;
        EXPECT_TRUE(mapgen::BuildMapFiles(mapgen::MakeTown(3, 30), {}, files));
        return files;
    }
    // Declared before the data set because members are initialized in that order and the data set
    // is built from the cache.
    MapFileCachePtr cache = MapFileCache::Create(1024);
    MapDataset dataset{cache};
};

TEST_F(MapDatasetLookupsTest, TableRecordCases)
{
    mapgen::MapFiles files = Town();
    // Postal codes: records keyed 1000 and 2000 and a sentinel; slot 63 at bytes 1012 to 1027.
    std::vector<uint32_t> plz = {kFieldInt32};
    // One 4-byte key and 64 texts of 16 bytes make a record of 1028 bytes; slot k starts at 4 + 16
    // * k.
    plz.insert(plz.end(), 64, kFieldText16);
    RecordBuilder first(plz), second(plz);
    first.Int(1000).Text("10115");
    second.Int(2000).Text("20095");
    for (int k = 1; k < 64; ++k) {
        first.Text(k == 63 ? "LAST" : "");
        second.Text("");
    }
    tablewriter::FsrOptions withSentinel;
    withSentinel.pageSize = 8192;
    // Its key closes the range of the last real record: ids from 2000 up to it belong to that
    // record, and 5000 lies beyond and is not found.
    withSentinel.sentinel = RecordBuilder(plz).Int(3000).Build();
    files.Set(L"Cookie2Plz.fsr", Fsr(plz, {first.Build(), second.Build()}, withSentinel));
    // Entry points: three records of one object, in table order.
    const std::vector<uint32_t> entry = {kFieldInt32, kFieldFloat, kFieldFloat};
    files.Set(L"EntryPoints.fsr", Fsr(entry, {RecordBuilder(entry).Int(500).Real(1).Real(2).Build(),
                                              RecordBuilder(entry).Int(500).Real(3).Real(4).Build(),
                                              RecordBuilder(entry).Int(500).Real(5).Real(6).Build()}));
    // Junction views: slots 0 and 2 present.
    Bytes junction(MapDatasetTables::kJunctionRecordSize, 0);
    const auto put = [&junction](size_t at, int32_t v) { std::memcpy(&junction[at], &v, 4); };
    put(0, 77);
    put(4, 11);
    put(8, 12);
    put(12, 13);
    put(16, 5);
    for (int k = 0; k < 4; ++k)
        put(20 + 136 * k, k % 2 ? -1 : 100 + k);
    // The last 4 bytes of slot 2, at 20 + 272 + 132 = 424, come back as the view's value.
    put(20 + 136 * 2 + 132, 9);
    // The builder writes the key 77 itself, so the prepared bytes are passed on from byte 4.
    files.Set(L"JunctionView.fsr",
              Fsr({kFieldInt32},
                  {RecordBuilder({kFieldInt32}).Int(77).Tail(Bytes(junction.begin() + 4, junction.end())).Build()}, [] {
                      tablewriter::FsrOptions o;
                      // 20 bytes shared by the views and four slots of 136 make 564. The size has
                      // to be given because the field list names only the key.
                      o.recordSize = 564;
                      o.pageSize = 2048;
                      return o;
                  }()));
    // Lane connectivity: two valid connections, then one whose text does not parse.
    Bytes lanes;
    tablewriter::FsxOptions fsx;
    // Keeps the records as listed, so the faulty one of link 900 comes after its two valid ones.
    fsx.sort = false;
    ASSERT_TRUE(tablewriter::BuildFsx({kFieldInt32},
                                      {Lane(900, 901, "|LAC|1/1"), Lane(900, 902, "|LAC|2/3"),
                                       Lane(900, 903, "|LAC|3/1"), Lane(950, 951, "|LAC|1/2")},
                                      fsx, lanes));
    files.Set(L"LaneConnectivity.fsx", lanes);
    Open(files);

    // An id is answered by the record with the greatest key not above it: 1500 falls to 1000,
    // while 999 lies before the first. Bits 8 to 13 of the flags pick the slot, and 0x3F00 gives
    // 63.
    struct PostalCase {
        int32_t id;
        uint32_t flags;
        bool found;
        const wchar_t* code;
    } postal[] = {{1500, 0, true, L"10115"},
                  {1500, 0x3F00, true, L"LAST"},
                  {2000, 0, true, L"20095"},
                  {999, 0, false, L""},
                  {5000, 0, false, L""}};
    for (const PostalCase& c : postal) {
        // Starts with a text so that a failed lookup is seen to clear it.
        std::wstring code = L"x";
        EXPECT_EQ(dataset.GetPostalCode(c.id, c.flags, code), c.found) << c.id;
        EXPECT_EQ(code, c.code) << c.id;
    }

    std::vector<EntryPoint> points;
    EXPECT_TRUE(dataset.GetEntryPoints(500, points));
    EXPECT_EQ(points, (std::vector<EntryPoint>{{1, 2}, {3, 4}, {5, 6}}));

    std::vector<JunctionViewEntry> views;
    ASSERT_TRUE(dataset.GetJunctionViews(77, views));
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].viewId, 100);
    EXPECT_EQ(views[1].viewId, 102);
    EXPECT_EQ(views[1].viewValue, 9);
    EXPECT_EQ(views[1].common3, 13);
    EXPECT_EQ(views[1].flag, 1);
    EXPECT_FALSE(dataset.GetJunctionViews(78, views));
    EXPECT_TRUE(views.empty());

    std::vector<LaneConnectivityPtr> list;
    ClearComponentError();
    // Text 3/1 names lane 3 where the record has two lanes to leave by. The call fails, yet the
    // two connections read before it stay in the list.
    EXPECT_FALSE(dataset.GetLaneConnectivity(900, list));
    EXPECT_EQ(list.size(), 2u);
    ASSERT_NE(GetLastComponentError(), nullptr);
    EXPECT_EQ(GetLastComponentError()->GetCode(), kMapErrorLaneRecord);
    EXPECT_EQ(GetLastComponentError()->GetText(), L", fromId=900, toId=903");
    // The list still holds two entries from the call before; one entry afterwards shows that a
    // lookup replaces them.
    EXPECT_TRUE(dataset.GetLaneConnectivity(950, list));
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(MapDatasetLookupsTest, MissingTablesWarn)
{
    mapgen::MapFiles files = Town();
    files.Remove(L"EntryPoints.fsr");
    files.Remove(L"TimeZone.fsx");
    files.Remove(L"LaneConnectivity.fsx");
    files.Remove(L"Hn1Byte.dcr");
    // The open itself must succeed without these four files; their absence shows only when a
    // lookup needs them.
    Open(files);
    struct Case {
        std::function<bool()> call;
        int32_t warning;
    } cases[] = {
        {[this] {
             std::vector<EntryPoint> p;
             return dataset.GetEntryPoints(1, p);
         },
         kMapErrorEntryPointsMissing},
        {[this] {
             TimeZoneInfoPtr z;
             return dataset.GetTimeZone(1, z);
         },
         kMapErrorTimeZonesMissing},
        {[this] {
             std::vector<LaneConnectivityPtr> l;
             return dataset.GetLaneConnectivity(1, l);
         },
         kMapErrorLaneTableMissing},
        {[this] {
             HouseNumberQuery q;
             return dataset.FindHouseNumbers(129, q, 100);
         },
         kMapErrorHouseNumbersMissing},
    };
    for (const Case& c : cases) {
        // Without this the warning of the previous row could be taken for this one's.
        ClearComponentError();
        EXPECT_FALSE(c.call());
        EXPECT_EQ(LastErrorCode(), c.warning);
        EXPECT_EQ(GetLastComponentError()->GetSeverity(), kSeverityWarning);
    }
}

} // namespace
