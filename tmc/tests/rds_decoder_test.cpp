/*
 * The decoder is fed with groups that tmcwriter encodes, and the tests check which items come out.
 * Most begin with Station, because a message passes only after system information has named the
 * wanted table. Feed returns the items of one call while the decoder keeps its state, so later
 * steps of a test build on earlier ones. The last test covers the text lines in which tuner
 * records are stored, without a decoder.
 */
#include <gtest/gtest.h>

#include "tmc/rds_decoder.h"
#include "tools/tmcwriter/tmc_writer.h"

namespace {

using Onboard::TmcDecodedData;
constexpr uint16_t kPi = 0xD3C2;

tmcwriter::MessageFields Msg(uint16_t event, uint16_t location, uint8_t extent)
{
    tmcwriter::MessageFields m;
    m.event = event;
    m.location = location;
    m.extent = extent;
    return m;
}

// The list starts empty on each call but the decoder is the caller's, so a repetition is
// recognised across two calls.
std::vector<TmcDecodedData> Feed(RdsDecoder& d, const std::vector<plat::TunerRecord>& groups)
{
    std::vector<TmcDecodedData> out;
    for (const plat::TunerRecord& g : groups)
        d.Decode(g, out);
    return out;
}

// Four name groups and one system information group; a new decoder answers them with a single
// Station item, once the fourth segment is in.
std::vector<plat::TunerRecord> Station(int32_t table)
{
    std::vector<plat::TunerRecord> g = tmcwriter::NameGroups(kPi, "RADIO 1");
    g.push_back(tmcwriter::SystemInfoGroup(kPi, table));
    return g;
}

TEST(RdsDecoder, StationNameAndTableThenSingleGroupMessage)
{
    RdsDecoder d;
    d.SetTableNumber(12);
    std::vector<plat::TunerRecord> groups = Station(12);
    tmcwriter::MessageFields m;
    m.event = 401;
    m.location = 1234;
    m.extent = 3;
    m.negative = true;
    m.diversion = true;
    m.duration = 2;
    for (const auto& g : tmcwriter::MessageGroups(kPi, m))
        groups.push_back(g);
    const std::vector<TmcDecodedData> out = Feed(d, groups);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].kind, TmcDecodedData::Kind::Station);
    // The name has eight characters, so the seven given are padded with a space.
    EXPECT_EQ(out[0].stationName, "RADIO 1 ");
    EXPECT_EQ(out[0].pi, kPi);
    EXPECT_EQ(out[1].kind, TmcDecodedData::Kind::Message);
    EXPECT_EQ(out[1].event, 401);
    EXPECT_EQ(out[1].location, 1234);
    EXPECT_EQ(out[1].extent, 3);
    EXPECT_TRUE(out[1].negative);
    EXPECT_TRUE(out[1].diversion);
    EXPECT_EQ(out[1].duration, 2);
    EXPECT_EQ(out[1].tableNumber, 12);
    EXPECT_EQ(d.GetStationTable(), 12);
}

TEST(RdsDecoder, MessagesPassOnlyForTheEnginesTable)
{
    const tmcwriter::MessageFields m = Msg(101, 7, 1);
    struct Case {
        int32_t engineTable, stationTable;
        bool systemInfo;
        size_t messages;
    };
    // Table 0 is an encrypted service; no system information: the table is unknown.
    const Case cases[] = {{12, 12, true, 1}, {12, 13, true, 0}, {12, 12, false, 0}, {-1, 12, true, 0}, {0, 0, true, 0}};
    // In the last case both numbers are 0 and equal, yet nothing may pass. In the third the
    // station's table stays at -1.
    for (const Case& c : cases) {
        RdsDecoder d;
        d.SetTableNumber(c.engineTable);
        std::vector<plat::TunerRecord> groups;
        if (c.systemInfo)
            groups.push_back(tmcwriter::SystemInfoGroup(kPi, c.stationTable));
        for (const auto& g : tmcwriter::MessageGroups(kPi, m))
            groups.push_back(g);
        EXPECT_EQ(Feed(d, groups).size(), c.messages) << c.engineTable << " " << c.stationTable;
        // Without system information the station does not count as encrypted, although its
        // messages are held back.
        EXPECT_EQ(d.IsEncrypted(), c.systemInfo && c.stationTable == 0);
    }
}

TEST(RdsDecoder, MultiGroupMessageWithAdditionalEventsAndDuration)
{
    RdsDecoder d;
    d.SetTableNumber(5);
    tmcwriter::MessageFields m;
    m.event = 701;
    m.location = 300;
    m.extent = 2;
    m.duration = 5;
    m.additionalEvents = {401, 108, 1};
    m.continuity = 3;
    std::vector<plat::TunerRecord> groups = Station(5);
    const std::vector<plat::TunerRecord> message = tmcwriter::MessageGroups(kPi, m);
    // The duration takes 4 + 3 bits and each of the three events 4 + 11, together 52; one group
    // carries 28 bits, so two are needed.
    ASSERT_EQ(message.size(), 3u); // the first group and two with the free format data
    groups.insert(groups.end(), message.begin(), message.end());
    std::vector<TmcDecodedData> out = Feed(d, groups);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(out[1].multiGroup);
    EXPECT_EQ(out[1].event, 701);
    EXPECT_EQ(out[1].location, 300);
    EXPECT_EQ(out[1].duration, 5);
    EXPECT_EQ(out[1].additionalEvents, (std::vector<uint16_t>{401, 108, 1}));

    // A lost middle group leaves the message incomplete: nothing comes out.
    std::vector<plat::TunerRecord> gap = {message[0], message[2]};
    // The last group arrives without the second-group flag while the decoder still waits for that
    // flag, so it gives the message up.
    EXPECT_TRUE(Feed(d, gap).empty());
    // A group of another continuity index does not complete it either.
    plat::TunerRecord other = message[1];
    // The continuity index is the low three bits of block B; here 4 replaces the message's 3.
    other.blocks[1] = uint16_t((other.blocks[1] & ~7u) | 4u);
    EXPECT_TRUE(Feed(d, {message[0], other, message[2]}).empty());
}

TEST(RdsDecoder, DamagedGroupsAndRepetitions)
{
    RdsDecoder d;
    d.SetTableNumber(5);
    Feed(d, Station(5));
    std::vector<plat::TunerRecord> message = tmcwriter::MessageGroups(kPi, Msg(108, 44, 0));
    plat::TunerRecord damaged = message[0];
    damaged.damaged = 0x4; // block C
    // The damaged group is dropped before it is remembered as the last one, so the intact copy
    // below is not taken for its repetition.
    EXPECT_TRUE(Feed(d, {damaged}).empty());
    EXPECT_EQ(d.GetDamagedCount(), 1u);
    // A damaged block A: the station is taken as the one before.
    plat::TunerRecord noPi = message[0];
    noPi.damaged = 0x1;
    // If this block were read, 0 would count as a new station and its unknown table would hold the
    // message back.
    noPi.blocks[0] = 0;
    EXPECT_EQ(Feed(d, {noPi}).size(), 1u);
    // The immediate repetition of a group is dropped; a later one is not.
    EXPECT_EQ(Feed(d, {noPi}).size(), 0u);
    // The name groups in between end the repetition check, so the same message passes once more.
    Feed(d, tmcwriter::NameGroups(kPi, "RADIO 1"));
    EXPECT_EQ(Feed(d, {message[0]}).size(), 1u);
    // Another station: its table is unknown until its system information arrives.
    std::vector<plat::TunerRecord> other = tmcwriter::MessageGroups(0x1111, Msg(108, 44, 0));
    EXPECT_TRUE(Feed(d, other).empty());
    EXPECT_EQ(d.GetPi(), 0x1111);
    // The table learned from the first station is forgotten, while the wanted table 5 stays set in
    // the decoder.
    EXPECT_EQ(d.GetStationTable(), -1);
}

TEST(TunerLines, RoundTripAndDamagedLines)
{
    plat::TunerRecord r;
    r.kind = plat::TunerRecord::Kind::Group;
    r.time = 1500;
    r.blocks[0] = 0xD3C2;
    r.blocks[1] = 0x8408;
    r.blocks[3] = 0x04D2;
    r.damaged = 0x4;
    const std::string line = plat::FormatRecordedLine(r);
    // The time and the block values are written in decimal and hexadecimal respectively; a damaged
    // block becomes four dashes, whatever it held.
    EXPECT_EQ(line, "1500 R D3C2 8408 ---- 04D2");
    plat::TunerRecord back;
    // The carriage return is what remains of a CR LF line end after reading up to the line feed.
    ASSERT_TRUE(plat::ParseRecordedLine(line + "\r", back));
    EXPECT_EQ(back.time, 1500u);
    EXPECT_EQ(back.damaged, 0x4);
    EXPECT_EQ(back.blocks[3], 0x04D2);
    ASSERT_TRUE(plat::ParseRecordedLine("20 $GPRMC,1,2*33", back));
    EXPECT_EQ(back.kind, plat::TunerRecord::Kind::Sentence);
    ASSERT_TRUE(plat::ParseRecordedLine("30 F 1047", back));
    EXPECT_EQ(back.value, 1047);
    // Among these are a missing time, only three blocks, a digit that is not hexadecimal, a
    // frequency above 65535 and a time that does not fit 32 bits.
    for (const char* bad : {"", "# comment", "R D3C2 8408 0000 04D2", "10 R D3C2 8408 0000", "10 R D3C2 8408 00G0 04D2",
                            "10 Q 11", "10 F 70000", "x R D3C2 8408 0000 04D2", "10 X 1", "99999999999 F 1"})
        EXPECT_FALSE(plat::ParseRecordedLine(bad, back)) << bad;
}

} // namespace
