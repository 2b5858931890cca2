/*
 * Checks the TMC text tables from both sides: what tmcwriter formats must parse back to the same
 * values, and damaged rows must be refused. The first tests hand text straight to the parsers. The
 * fixture tests write files below a temporary device root and open them through TmcTables, which
 * covers the choice of language and folder, the error codes and the check against a manifest. A
 * failed open must also drop the tables opened before it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "base/component_error.h"
#include "base/file_manifest.h"
#include "platform/tests/temporary_device_root.h"
#include "tmc/tmc_tables.h"
#include "tools/tmcwriter/tmc_writer.h"

namespace {

// Two neighbouring locations that refer to each other: 10 has 11 as its positive neighbour and 11
// has 10 as its negative one, with 0 for no neighbour. The same two roads appear in both rows, in
// opposite order and direction, since the way back is driven in reverse.
std::vector<tmcwriter::LocationRow> TwoLocations()
{
    return {{10, 'P', 48.1, 11.5, 0, 11, {{100, true}, {101, true}}, {}, "Nord"},
            {11, 'P', 48.2, 11.6, 10, 0, {}, {{101, false}, {100, false}}, "Süd"}};
}

TEST(TmcTableFormats, WrittenTablesReadBack)
{
    TmcLocationTable locations;
    std::string error;
    ASSERT_TRUE(ParseLocationTable(tmcwriter::FormatLocations(TwoLocations()), locations, &error)) << error;
    ASSERT_EQ(locations.size(), 2u);
    // A span has no comparison of its own, so the words are copied into a vector that can be
    // compared with the expected one.
    const auto links = [](std::span<const uint32_t> words) {
        return std::vector<uint32_t>(words.begin(), words.end());
    };
    EXPECT_EQ(locations.Find(10)->positive, 11);
    // A link marked true is read back with direction code 1 and one marked false with 3; the order
    // of the row is kept, as it is the driving order.
    EXPECT_EQ(links(locations.Find(10)->positiveLinks),
              (std::vector<uint32_t>{MakeLinkWord(1, 100), MakeLinkWord(1, 101)}));
    EXPECT_TRUE(locations.Find(10)->negativeLinks.empty());
    EXPECT_EQ(links(locations.Find(11)->negativeLinks),
              (std::vector<uint32_t>{MakeLinkWord(3, 101), MakeLinkWord(3, 100)}));
    EXPECT_EQ(locations.Find(11)->name, "S\u00fcd");
    EXPECT_DOUBLE_EQ(locations.Find(11)->lat, 48.2);
    EXPECT_FALSE(locations.Find(12));
    // Rows in any order are found by their code, each with its own links and texts.
    std::vector<tmcwriter::LocationRow> reversed = TwoLocations();
    std::reverse(reversed.begin(), reversed.end());
    // The same table object is filled again. That codes 10 and 11 are not refused as duplicates
    // shows that a parse replaces what the table held.
    ASSERT_TRUE(ParseLocationTable(tmcwriter::FormatLocations(reversed), locations, &error)) << error;
    EXPECT_EQ(locations.Find(10)->name, "Nord");
    EXPECT_EQ(links(locations.Find(11)->negativeLinks),
              (std::vector<uint32_t>{MakeLinkWord(3, 101), MakeLinkWord(3, 100)}));
    EXPECT_EQ(locations.Find(11)->negative, 10);

    std::map<uint16_t, TmcEvent> events;
    ASSERT_TRUE(ParseEventTable(tmcwriter::FormatEvents(tmcwriter::StandardEvents()), events, &error)) << error;
    // Picks one event for each property: 401 closes the road, 108 carries an avoidance value with
    // an upper bound of 30, 402 applies to both directions, 625 cancels and 1477 belongs to update
    // class 12.
    EXPECT_TRUE(events[401].detour);
    EXPECT_EQ(events[401].avoidance.value, 0);
    EXPECT_EQ(events[108].avoidance.value, 0x8000);
    EXPECT_EQ(events[108].avoidance.upper, 30);
    EXPECT_TRUE(events[402].bothDirections);
    EXPECT_TRUE(events[625].cancels);
    EXPECT_EQ(events[1477].updateClass, 12);

    TmcVersionInfo version;
    // The numbers after the version text are the table, the country and the default language, in
    // that order.
    ASSERT_TRUE(ParseTmcVersion(tmcwriter::FormatVersion({"2.1", 17, 13, 4}), version, &error)) << error;
    EXPECT_EQ(version.table, 17);
    EXPECT_EQ(version.language, 4);
}

TEST(TmcTableFormats, DamagedLinesAreRefusedWithTheirLine)
{
    TmcLocationTable locations;
    std::map<uint16_t, TmcEvent> events;
    TmcVersionInfo version;
    std::string error;
    // Each row breaks one rule: ten fields, code 0, an unknown type, a latitude above 90, a
    // latitude that is no number, a link without a direction mark, a link number of 2 to the power
    // of 28, a neighbour code beyond 16 bits, and a code used twice.
    const char* badLocations[] = {"1\tP\t48\t11\t0\t0\t\t\tname\textra",
                                  "0\tP\t48\t11\t0\t0\t\t\tx",
                                  "1\tX\t48\t11\t0\t0\t\t\tx",
                                  "1\tP\t91\t11\t0\t0\t\t\tx",
                                  "1\tP\tnan\t11\t0\t0\t\t\tx",
                                  "1\tP\t48\t11\t0\t0\t5\t\tx",
                                  "1\tP\t48\t11\t0\t0\t268435456+\t\tx",
                                  "1\tP\t48\t11\t0\t70000\t\t\tx",
                                  "1\tP\t48\t11\t0\t0\t\t\tx\n1\tP\t48\t11\t0\t0\t\t\ty"};
    for (const char* text : badLocations) {
        EXPECT_FALSE(ParseLocationTable(text, locations, &error)) << text;
        // The message has to mention a line, so that whoever edits a table can find the bad row.
        EXPECT_NE(error.find("line"), std::string::npos);
    }
    // Refused are the codes 0 and 2048 (event codes have 11 bits, so 2047 is the highest), class
    // 40, an unknown flag, a range that runs downwards, a value of 300 and a row without its text.
    for (const char* text : {"0\t1\t-\t-\tx", "2048\t1\t-\t-\tx", "1\t40\t-\t-\tx", "1\t1\tZ\t-\tx",
                             "1\t1\t-\t30-10\tx", "1\t1\t-\t300\tx", "1\t1\t-\t-"})
        EXPECT_FALSE(ParseEventTable(text, events, &error)) << text;
    // Refused are a text without a table number, table 64, which does not fit into six bits,
    // country 0 and a key without a value.
    for (const char* text : {"Version=1", "Table=64", "Table=1\nCountry=0", "Table"})
        EXPECT_FALSE(ParseTmcVersion(text, version, &error)) << text;
}

TEST(TmcTableFormats, RoadNumbersLocationTextsAndTheCountrysPrefixesReadBack)
{
    // Only location 10 gets a road number and texts, so the written text mixes a long row with a
    // short one and both forms must parse together. The third text is empty to show that gaps keep
    // their place.
    const std::map<uint16_t, tmcwriter::LocationRoad> roads{{10, {"A9", {"M\u00fcnchen", "Nord", "", "Ausfahrt 3"}}}};
    const std::string text = tmcwriter::FormatLocations(TwoLocations(), roads);
    TmcLocationTable locations;
    std::string error;
    ASSERT_TRUE(ParseLocationTable(text, locations, &error)) << error;
    EXPECT_EQ(locations.Find(10)->roadNumber, "A9");
    EXPECT_EQ(locations.Find(10)->texts, (std::array<std::string_view, 4>{"M\u00fcnchen", "Nord", "", "Ausfahrt 3"}));
    EXPECT_EQ(locations.Find(10)->name, "Nord");
    // A row without them keeps the older nine fields.
    EXPECT_EQ(locations.Find(11)->roadNumber, "");
    EXPECT_EQ(locations.Find(11)->texts, (std::array<std::string_view, 4>{}));
    // The name is the last field of a short row, so no tab may follow it.
    EXPECT_EQ(text.find("S\u00fcd\t"), std::string::npos);
    // This row has 13 fields, the nine old ones and only four of the later five.
    EXPECT_FALSE(ParseLocationTable("1\tP\t48\t11\t0\t0\t\t\tx\tA9\ta\tb\tc", locations, &error))
        << "the five later fields come together";

    TmcVersionInfo version;
    // The three added texts are the country code, the prefixes of motorways and the prefixes of
    // main roads; a comma separates several prefixes, so both A9 and E45 count as motorways.
    ASSERT_TRUE(ParseTmcVersion(tmcwriter::FormatVersion({"2.1", 17, 13, 4}, {"D", "A,E", "B"}), version, &error))
        << error;
    EXPECT_EQ(version.countryCode, L"D");
    const struct {
        const wchar_t* road;
        uint8_t roadClass;
    } cases[] = {{L"A9", kTmcRoadMotorway},
                 {L"E45", kTmcRoadMotorway},
                 {L"B2", kTmcRoadMain},
                 {L"St2031", kTmcRoadOther},
                 {L"", kTmcRoadOther}};
    for (const auto& c : cases)
        EXPECT_EQ(TmcRoadClass(version, c.road), c.roadClass) << c.road;
    // Without prefixes every road is another road.
    EXPECT_EQ(TmcRoadClass(TmcVersionInfo{}, L"A9"), kTmcRoadOther);
}

// Lays out a map folder with version and locations and a program folder with events for the
// languages 2 and 7. The version file names 2 as the default, and the map folder has no events of
// its own until a test adds them.
class TmcTablesOnDisk : public testing::Test {
protected:
    void SetUp() override
    {
        root_.emplace("tmctables");
        Write("Map/tmc/TmcVersion.txt", tmcwriter::FormatVersion({"1", 9, 13, 2}));
        Write("Map/tmc/Locations.txt", tmcwriter::FormatLocations(TwoLocations()));
        Write("Program/tmc/Events2.txt", tmcwriter::FormatEvents(tmcwriter::StandardEvents()));
        Write("Program/tmc/Events7.txt", tmcwriter::FormatEvents({{401, 5, "D", "0", "gesperrt"}}));
    }
    void Write(const std::string& path, const std::string& text)
    {
        ASSERT_TRUE(tmcwriter::WriteFile((root_->Path() / path).string(), text));
    }
    // Gives 0 both when no error was raised and when the last one came from another component, so
    // a foreign error is never taken for a TMC code.
    static int32_t LastCode()
    {
        const ComponentError* e = GetLastComponentError();
        return e && e->GetComponent() == kTmcComponent ? e->GetCode() : 0;
    }
    // Declared before the tables, so that the tables are destroyed first, while the device root
    // still exists.
    std::optional<TemporaryDeviceRoot> root_;
    TmcTables tables;
};

TEST_F(TmcTablesOnDisk, LanguageChoiceAndFolderPrecedence)
{
    ASSERT_TRUE(tables.Open(L"\\Map\\tmc", L"\\Program\\tmc", 7));
    EXPECT_EQ(tables.Language(), 7);
    EXPECT_EQ(tables.FindEvent(401)->text, L"gesperrt");
    EXPECT_EQ(tables.Version().table, 9);
    // Unknown language and -1: the version file's default.
    for (int32_t language : {-1, 3}) {
        ASSERT_TRUE(tables.Open(L"\\Map\\tmc", L"\\Program\\tmc", language));
        EXPECT_EQ(tables.Language(), 2);
        // The table for language 7 holds a single event, so the count tells which file was read.
        EXPECT_EQ(tables.EventCount(), tmcwriter::StandardEvents().size());
    }
    // The map's own event table comes before the program's.
    Write("Map/tmc/Events2.txt", tmcwriter::FormatEvents({{1, 1, "-", "-", "map's own"}}));
    ASSERT_TRUE(tables.Open(L"\\Map\\tmc", L"\\Program\\tmc", 2));
    EXPECT_EQ(tables.EventCount(), 1u);
}

TEST_F(TmcTablesOnDisk, MissingAndDamagedTablesRaiseErrorsAndKeepNothing)
{
    // Starts with a successful open, so that the checks after the failure show that the old tables
    // are gone and not merely that none were loaded.
    ASSERT_TRUE(tables.Open(L"\\Map\\tmc", L"\\Program\\tmc", 2));
    EXPECT_FALSE(tables.Open(L"\\Nowhere", L"\\Program\\tmc", 2));
    EXPECT_EQ(LastCode(), kTmcNoTables);
    EXPECT_FALSE(tables.IsOpen());
    EXPECT_FALSE(tables.FindLocation(10));
    Write("Map/tmc/Locations.txt", "1\tP\t48\n");
    EXPECT_FALSE(tables.Open(L"\\Map\\tmc", L"\\Program\\tmc", 2));
    EXPECT_EQ(LastCode(), kTmcDamagedLocations);
    // The locations are repaired before the events are broken; otherwise the open would fail on
    // the locations again and never show the code for damaged events.
    Write("Map/tmc/Locations.txt", tmcwriter::FormatLocations(TwoLocations()));
    Write("Program/tmc/Events2.txt", "broken");
    EXPECT_FALSE(tables.Open(L"\\Map\\tmc", L"\\Program\\tmc", 2));
    EXPECT_EQ(LastCode(), kTmcDamagedEvents);
    // The map folder supplies no event table either, which is told apart from a damaged one by its
    // own code.
    EXPECT_FALSE(tables.Open(L"\\Map\\tmc", L"", 2));
    EXPECT_EQ(LastCode(), kTmcNoEvents);
}

// A map archive's database path names the archive: its tables are checked by the archive's
// line in its folder's list, and a listed archive does not count as a map without a list.
TEST_F(TmcTablesOnDisk, AMapArchivePathIsCheckedByItsLineInTheFoldersList)
{
    const std::string archive = "an archive's bytes";
    Write("Maps/Town.map", archive);
    Write("Maps/MapFiles.sha1",
          BuildManifest({{L"Town.map", archive.size(),
                          Sha1Of(reinterpret_cast<const uint8_t*>(archive.data()), archive.size())}}));
    // The result is not looked at, since the bytes are no real archive; what counts is that the
    // archive is not noted as a data set without a list.
    tables.Open(L"\\Maps\\Town.map", L"\\Program\\tmc", 2);
    const std::vector<std::wstring> unlisted = DataSetsWithoutList();
    EXPECT_EQ(std::count(unlisted.begin(), unlisted.end(), L"\\Maps\\Town.map"), 0);
    // The new content has the same 18 bytes in length, so the size still matches the list and only
    // the hash can tell the difference.
    Write("Maps/Town.map", "an archive's byteZ");
    EXPECT_FALSE(tables.Open(L"\\Maps\\Town.map", L"\\Program\\tmc", 2));
    EXPECT_EQ(LastCode(), kTmcDamagedTables);
}

} // namespace
