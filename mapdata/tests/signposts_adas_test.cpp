/*
 * Writes signpost, description and ADAS records into a generated town map and reads them back
 * through the map's objects. Most tests go through Open, which builds the map files, lets the test
 * change them, writes the folder and opens the dataset. The records are either assembled here byte
 * by byte, to fix the layout exactly, or left to the map generator, to show that writer and reader
 * agree. Two further tests hand raw ADAS records straight to the reader, where Check has to refuse
 * damaged lengths before a record is used.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "base/component_error.h"
#include "mapdata/adas.h"
#include "mapdata/map_dataset.h"
#include "mapdata/map_object.h"
#include "mapdata/tests/town_fixture.h"
#include "tools/mapgen/map_writer.h"
#include "tools/tables/table_writer.h"

namespace {

using tablewriter::Bytes;
using tablewriter::RecordBuilder;

void Put16(Bytes& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v)
{
    Put16(b, uint16_t(v));
    Put16(b, uint16_t(v >> 16));
}

// An ADAS record without its key: flags, word, text items padded to their 96-byte block,
// sign items {A, B, 0}.
Bytes AdasTail(uint32_t flags, uint32_t word, const std::vector<std::pair<uint32_t, std::string>>& texts,
               const std::vector<std::pair<uint16_t, uint16_t>>& signs, int16_t badTextLength = 0)
{
    Bytes b;
    // Flags and word are both written whatever the flags say. Bit 0 tells the reader whether the
    // word counts, bit 1 announces the text block and bit 2 the sign block.
    Put32(b, flags);
    Put32(b, word);
    if (flags & 2) {
        Bytes items;
        for (const auto& [t, text] : texts) {
            Put32(items, t);
            // The length counts a terminator, so "Max" gives 4. A nonzero badTextLength replaces
            // it in every item to make a damaged record.
            Put16(items, badTextLength ? uint16_t(badTextLength) : uint16_t(text.size() + 1));
            items.insert(items.end(), text.begin(), text.end());
            // Four bytes of key, two of length, the text and these three zeros add up to 8 + L:
            // for "Max" 4 + 2 + 3 + 3 = 12.
            items.insert(items.end(), 3, 0); // the next item starts 8 + L bytes on
        }
        Put16(b, uint16_t(items.size()));
        b.insert(b.end(), items.begin(), items.end());
        // The 96 bytes include the two-byte size, so a sign block begins at byte 104 of the tail,
        // or 108 of a record with its key, however short the texts are.
        b.resize(4 + 4 + 96);
    }
    if (flags & 4) {
        // The size is in bytes, six for each sign, not a count of signs.
        Put16(b, uint16_t(signs.size() * 6));
        for (const auto& [a, sign] : signs) {
            Put16(b, a);
            Put16(b, sign);
            Put16(b, 0);
        }
    }
    return b;
}

class SignpostsAdasTest : public TownDatasetTest {
protected:
    // Builds the town with the extra files, opens it.
    void Open(int32_t signpostNumSegm, const std::function<void(mapgen::MapFiles&)>& extra)
    {
        mapgen::MapFileOptions options;
        options.signpostNumSegm = signpostNumSegm;
        std::string error;
        ASSERT_TRUE(mapgen::BuildMapFiles(town, options, files, &error)) << error;
        // The hook runs between building and writing, so it can replace or remove generated files
        // before the dataset sees them.
        extra(files);
        ASSERT_TRUE(mapgen::WriteMapFolder(files, Host(L"\\Maps\\Town"), &error)) << error;
        ASSERT_TRUE(dataset->Open(L"\\Maps\\Town\\Town.lvl", 0));
    }
    MapObjectPtr Road(size_t r)
    {
        MapObjectPtr object;
        dataset->GetObject(object, files.roadIds[r]);
        return object;
    }
    static Bytes Fsx(std::vector<Bytes> records)
    {
        Bytes bytes;
        EXPECT_TRUE(tablewriter::BuildFsx({kFieldInt32}, std::move(records), {}, bytes));
        return bytes;
    }
};

// Pads with zeros up to width; a text that fills it, such as "Exit 12345" in 10 bytes, gets no
// terminator.
Bytes Fixed(const std::string& text, size_t width)
{
    Bytes b(text.begin(), text.end());
    b.resize(width, 0);
    return b;
}

TEST_F(SignpostsAdasTest, SignpostsOfBothGenerations)
{
    for (const int32_t numSegm : {0, 1}) {
        SCOPED_TRACE(numSegm);
        const bool first = numSegm == 0;
        Open(numSegm, [&](mapgen::MapFiles& f) {
            auto record = [&](uint32_t number, const std::string& text, bool terminated) {
                Bytes tail;
                Put32(tail, number);
                // The layout chosen by a nonzero signpostNumSegm has a segment number here;
                // without it the reader reports segment 0.
                if (!first)
                    Put32(tail, 7);
                for (const Bytes& part : {Fixed("A 7", 10), Fixed("Exit 12345", 10)})
                    tail.insert(tail.end(), part.begin(), part.end());
                tail.insert(tail.end(), text.begin(), text.end());
                if (terminated)
                    tail.push_back(0);
                return RecordBuilder({kFieldInt32}).Int(f.roadIds[0]).Tail(tail).Build();
            };
            // Both records have the same key, so one lookup has to return both, in this order. The
            // second text has no terminator, and its byte 0xFC reads back as U+00FC.
            f.Set(L"SignpostInfo.fsx", Fsx({record(1, "Nord", true), record(2,
                                                                            "M\xfc"
                                                                            "nchen",
                                                                            false)}));
        });
        std::vector<SignpostInfo> signs;
        ASSERT_TRUE(Road(0)->GetSignposts(signs));
        ASSERT_EQ(signs.size(), 2u);
        EXPECT_EQ(signs[0].number, 1u);
        EXPECT_EQ(signs[0].segment, first ? 0u : 7u);
        EXPECT_EQ(signs[0].shortText1, L"A 7");
        EXPECT_EQ(signs[0].shortText2, L"Exit 12345"); // ten characters, no terminator
        EXPECT_EQ(signs[0].text, L"Nord");
        EXPECT_EQ(signs[1].text, L"M\u00fcnchen"); // ends with its record
        EXPECT_FALSE(Road(1)->GetSignposts(signs));
        EXPECT_TRUE(signs.empty());
        // The dataset is closed and the file set emptied before the next round builds the town in
        // the other layout.
        dataset->Close();
        files = {};
    }
}

TEST_F(SignpostsAdasTest, MissingTablesWarn)
{
    Open(0, [](mapgen::MapFiles& f) {
        f.Remove(L"SignpostInfo.fsx");
        f.Remove(L"POIDescription.fsx");
    });
    // Starts with one entry to show that a failed lookup also clears the list.
    std::vector<SignpostInfo> signs(1);
    ClearComponentError();
    EXPECT_FALSE(Road(0)->GetSignposts(signs));
    EXPECT_TRUE(signs.empty());
    ASSERT_NE(GetLastComponentError(), nullptr);
    EXPECT_EQ(GetLastComponentError()->GetCode(), 20);
    EXPECT_EQ(GetLastComponentError()->GetSeverity(), kSeverityWarning);
    PoiDescriptionPtr description;
    dataset->GetPoiDescription(description, files.poiIds[0]);
    EXPECT_FALSE(description);
    EXPECT_EQ(GetLastComponentError()->GetCode(), 21);
}

TEST_F(SignpostsAdasTest, PoiDescriptionsReadBack)
{
    Open(0, [](mapgen::MapFiles&) {});
    for (size_t p = 0; p < town.pois.size(); ++p) {
        MapObjectPtr poi;
        dataset->GetObject(poi, files.poiIds[p]);
        PoiDescriptionPtr description;
        poi->GetPoiDescription(description);
        if (town.pois[p].description.empty())
            continue;
        ASSERT_TRUE(description) << p;
        std::wstring text;
        description->GetText(text);
        EXPECT_EQ(text, std::wstring(town.pois[p].description.begin(), town.pois[p].description.end()));
    }
}

TEST_F(SignpostsAdasTest, AdasRecordWithSignsAndTexts)
{
    // Word: bits 0-9 = 513, 10-13 = 9, 14-15 = 2, 16-18 = 5, bit 19, 20-27 = 130, 28-29 = 2,
    // bit 31.
    const uint32_t word = 513u | 9u << 10 | 2u << 14 | 5u << 16 | 1u << 19 | 130u << 20 | 2u << 28 | 1u << 31;
    Open(0, [&](mapgen::MapFiles& f) {
        const int32_t key = f.roadIds[0];
        const int32_t other = f.roadIds[1];
        // The sign value 0x8000 | 15 carries a flag in its top bit and code 15 below it. The text
        // key 1 | 5 << 2 | 3 << 12 reads back as field1 = 1, field2 = 5 and field3 = 3. The second
        // road has flags 6: its word is written but not announced.
        f.Set(L"ADAS.fsx",
              Fsx({RecordBuilder({kFieldInt32})
                       .Int(key)
                       .Tail(AdasTail(7, word, {{1u | 5u << 2 | 3u << 12, "Max"}, {2u, ""}},
                                      {{40, 0x8000 | 15}, {41, 30}}))
                       .Build(),
                   RecordBuilder({kFieldInt32}).Int(other).Tail(AdasTail(6, word, {{3u, "Zone"}}, {{1, 5}})).Build()}));
        // The sign list is keyed by the road's object id and names codes 20 and 10 out of order;
        // the second file gives each code a value and a flag number.
        const std::string cookies = std::to_string(key) + "\t20|10\r\n";
        const std::string signs = "10\t100|1\r\n20\t200|2\r\n";
        f.Set(L"adas\\Cookie2Sign.txt", Bytes(cookies.begin(), cookies.end()));
        f.Set(L"adas\\Sign2Enum.txt", Bytes(signs.begin(), signs.end()));
    });
    AdasRecordPtr adas;
    Road(0)->GetAdasRecord(adas);
    ASSERT_TRUE(adas);
    EXPECT_EQ(adas->GetBits0To9(), 513);
    EXPECT_EQ(adas->GetBits10To13(), 9);
    EXPECT_EQ(adas->GetBits14To15(), 2);
    EXPECT_EQ(adas->GetBits16To18(), 5);
    EXPECT_TRUE(adas->HasBit19());
    // Bit 19 is set, so the field is its stored number less 100: 130 gives 30.
    EXPECT_EQ(adas->GetBits20To27(), 30);
    const auto use = adas->GetSignUse();
    ASSERT_EQ(use.size(), 1u);
    EXPECT_EQ(use[0].kind, 2);
    EXPECT_EQ(use[0].bit30, 0);
    EXPECT_EQ(use[0].signCode, 10); // the entries are sorted by code
    const auto items = adas->GetSignItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].flag, 1);
    EXPECT_EQ(items[0].a, 40);
    EXPECT_EQ(items[0].value, 200);  // first code not below 15: 20
    EXPECT_EQ(items[0].flagByte, 0); // flag number 2 is not 1
    EXPECT_EQ(items[1].value, -1);   // no code at or above 30
    TextItemCursorPtr texts;
    adas->GetTextItems(texts);
    AdasTextItem item;
    ASSERT_TRUE(texts->Get(item));
    EXPECT_EQ(item.field1, 1);
    EXPECT_EQ(item.field2, 5);
    EXPECT_EQ(item.field3, 3);
    EXPECT_EQ(item.text, L"Max");
    ASSERT_TRUE(texts->Next());
    ASSERT_TRUE(texts->Get(item));
    EXPECT_EQ(item.field1, 2);
    EXPECT_EQ(item.text, L"");
    EXPECT_FALSE(texts->Next());

    // Without the packed word: every word field reads 0; blocks follow their own flags.
    AdasRecordPtr plain;
    Road(1)->GetAdasRecord(plain);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetBits0To9(), 0);
    EXPECT_EQ(plain->GetBits20To27(), 0);
    EXPECT_TRUE(plain->GetSignUse().empty());
    EXPECT_EQ(plain->GetSignItems().size(), 1u);
    EXPECT_EQ(plain->GetSignItems()[0].value, -1); // no sign entries for this key
    plain->GetTextItems(texts);
    ASSERT_TRUE(texts->Get(item));
    EXPECT_EQ(item.text, L"Zone");

    AdasRecordPtr none;
    Road(2)->GetAdasRecord(none);
    EXPECT_FALSE(none);
}

TEST(AdasRecordTest, WordBitsAroundBit19)
{
    const std::vector<uint8_t> set = [] {
        Bytes b(4, 0);
        // Bit 19 decides whether bits 20 to 27 count: with it set and those bits at 0, the result
        // is 0 - 100 = -100.
        const Bytes tail = AdasTail(1, 1u << 19, {}, {});
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    }();
    ASSERT_TRUE(AdasRecord::Check(set.data(), uint32_t(set.size())));
    EXPECT_EQ(AdasRecord(set.data(), uint32_t(set.size()), {}).GetBits20To27(), -100);
    Bytes clear(4, 0);
    // The bits from 20 up are all set but bit 19 is clear, so the value is 0 rather than 255 - 100
    // = 155.
    const Bytes tail = AdasTail(1, 0xFFF00000u & ~(1u << 19), {}, {});
    clear.insert(clear.end(), tail.begin(), tail.end());
    EXPECT_EQ(AdasRecord(clear.data(), uint32_t(clear.size()), {}).GetBits20To27(), 0);
}

// Lengths that do not fit the record make it unusable with an error, never a walk outside it.
TEST(AdasRecordTest, DamagedLengthsAreRefused)
{
    auto record = [](const Bytes& tail) {
        Bytes b(4 + tail.size(), 0);
        std::copy(tail.begin(), tail.end(), b.begin() + 4);
        return b;
    };
    // In 16 bits -8 is stored as 65528, a length that is negative only when read as signed.
    Bytes negativeText = record(AdasTail(2, 0, {{1, "abc"}}, {}, -8));
    // The item block is 12 bytes long, so a text of 90 runs past it.
    Bytes longText = record(AdasTail(2, 0, {{1, "abc"}}, {}, 90));
    Bytes textBlockPastRecord = record(AdasTail(2, 0, {{1, "abc"}}, {}));
    // Twenty bytes end six bytes into the items, while the size field still says 12.
    textBlockPastRecord.resize(20);
    Bytes textBlockTooLong = record(AdasTail(2, 0, {}, {}));
    // Byte 12, after key, flags and word, is the low byte of the block's size; 200 does not fit
    // into the 96-byte block.
    textBlockTooLong[12] = 200;
    Bytes signsPastRecord = record(AdasTail(4, 0, {}, {{1, 2}}));
    // One sign takes 6 bytes; 60 would reach far beyond the 20-byte record.
    signsPastRecord[12] = 60;
    Bytes partialSign = record(AdasTail(4, 0, {}, {{1, 2}}));
    // 5 is not a multiple of the six-byte sign item.
    partialSign[12] = 5;
    // Flag bit 0 announces a word, but the record ends right after the flags.
    Bytes noWord = Bytes{0, 0, 0, 0, 1, 0, 0, 0};
    const Bytes* cases[] = {&negativeText, &longText, &textBlockPastRecord, &textBlockTooLong, &signsPastRecord,
                            &partialSign,  &noWord};
    for (const Bytes* c : cases) {
        ClearComponentError();
        EXPECT_FALSE(AdasRecord::Check(c->data(), uint32_t(c->size())));
        ASSERT_NE(GetLastComponentError(), nullptr);
        EXPECT_EQ(GetLastComponentError()->GetCode(), kMapErrorAdasRecord);
    }
}

} // namespace

namespace {

TEST_F(SignpostsAdasTest, GeneratedExitsAreSignposted)
{
    mapgen::AddExitSignposts(town);
    ASSERT_FALSE(town.signposts.empty());
    for (const int32_t numSegm : {0, 1}) {
        SCOPED_TRACE(numSegm);
        Open(numSegm, [](mapgen::MapFiles&) {});
        for (const mapgen::Signpost& sign : town.signposts) {
            std::vector<SignpostInfo> signs;
            ASSERT_TRUE(Road(sign.road)->GetSignposts(signs));
            ASSERT_EQ(signs.size(), 1u);
            // A sign that leads onto a road carries that road's object id as its number.
            EXPECT_EQ(signs[0].number, sign.toRoad >= 0 ? files.roadIds[size_t(sign.toRoad)] : sign.number);
            EXPECT_EQ(signs[0].segment, numSegm == 0 ? 0u : sign.segment);
            EXPECT_EQ(signs[0].text, std::wstring(sign.text.begin(), sign.text.end()));
        }
        dataset->Close();
        files = {};
    }
}

} // namespace

namespace {

TEST_F(SignpostsAdasTest, GeneratedAdasRecordsReadBack)
{
    // The spec goes into the town itself, so the map generator writes the record and its sign
    // tables, and the hook passed to Open has nothing to add.
    mapgen::AdasSpec spec;
    spec.road = 3;
    spec.word = 80u | 1u << 19 | 150u << 20 | 1u << 28 | 1u << 31;
    spec.texts = {{1u | 7u << 2, "Max 80"}};
    spec.signs = {{9, 102}, {10, 0x8000 | 101}};
    spec.signCodes = {102, 101};
    town.adas.push_back(spec);
    Open(0, [](mapgen::MapFiles&) {});
    AdasRecordPtr adas;
    Road(3)->GetAdasRecord(adas);
    ASSERT_TRUE(adas);
    EXPECT_EQ(adas->GetBits0To9(), 80);
    EXPECT_EQ(adas->GetBits20To27(), 50);
    ASSERT_EQ(adas->GetSignUse().size(), 1u);
    // The codes were given as 102, 101; the single use entry takes the lowest.
    EXPECT_EQ(adas->GetSignUse()[0].signCode, 101);
    const auto items = adas->GetSignItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].value, 2); // "Sign2Enum.txt": 102 -> 2|0
    EXPECT_EQ(items[0].flagByte, 0);
    EXPECT_EQ(items[1].flag, 1);
    EXPECT_EQ(items[1].value, 1); // 101 -> 1|1
    EXPECT_EQ(items[1].flagByte, 1);
    TextItemCursorPtr texts;
    adas->GetTextItems(texts);
    AdasTextItem item;
    ASSERT_TRUE(texts->Get(item));
    EXPECT_EQ(item.text, L"Max 80");
    EXPECT_EQ(item.field2, 7);
    EXPECT_FALSE(texts->Next());
}

} // namespace
