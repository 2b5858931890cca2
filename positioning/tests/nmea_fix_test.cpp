// What a fix says when the receiver has none, when fields are empty or missing, when times
// and dates are impossible, and when the stream is cut into chunks anywhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "positioning/gps_manager.h"
#include "positioning/gps_position.h"
#include "positioning/nmea_parser.h"
#include "positioning/nmea_protocol.h"
#include "positioning/tests/config_file_fixture.h"
#include "positioning/tests/date_clock.h"
#include "positioning/tests/nmea_stream.h"

namespace {

// A whole multiple of 86400, so adding seconds of the day gives a time on that day: + 45319 is
// 12:35:19.
constexpr int64_t k2026Dec18 = 1797552000; // 2026-12-18 00:00:00 UTC

void Feed(NmeaParser& parser, const std::string& bytes)
{
    parser.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// A protocol over one of the built-in formats: 0 GGA then VTG, 1 RMC then GGA.
struct Receiver {
    // The protocol and the test hold the same parser, so what Fix() feeds through the protocol can
    // also be asked of the parser directly, field by field.
    explicit Receiver(int32_t which) : parser(new NmeaParser)
    {
        ConfigureBuiltInFormat(*parser, which);
        protocol.SetParser(parser);
    }
    // Feeds the text and builds a fresh record as the sensors do, complete or not.
    GpsData Fix(const std::string& text)
    {
        // Nothing is reset first: the parser keeps what earlier calls left in it, and a test that
        // feeds one receiver twice relies on that to catch stale values.
        protocol.Feed(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        // A new record for each call, so a value from an earlier sentence could only come out of
        // the parser, not out of the record.
        GpsData fix;
        protocol.BuildPositionFromFields(fix);
        return fix;
    }
    NmeaProtocol protocol;
    six::RefCntPtr<NmeaParser> parser;
};

// The manager classifies a whole PositionInfo; only its GPS part is filled in here, the rest keeps
// its defaults.
int32_t Classify(const GpsData& fix)
{
    PositionInfo position;
    position.gps = fix;
    return GPSManagerImpl::ClassifyFix(position);
}

// The body with its field at index (0 = the first after the name) replaced.
std::string WithField(const std::string& body, size_t index, const std::string& text)
{
    // The index must exist in the body. After the last comma find() gives npos, and npos + 1 wraps
    // to 0, so the count would start over at the sentence name.
    size_t from = body.find(',') + 1;
    for (size_t i = 0; i < index; ++i)
        from = body.find(',', from) + 1;
    // The last field has no comma behind it; then nothing is appended. The result is still a bare
    // body: wrap it in Nmea() after the edit, so that the checksum fits the changed text.
    const size_t to = body.find(',', from);
    return body.substr(0, from) + text + (to == std::string::npos ? "" : body.substr(to));
}

// The tests replace fields by index: 1 to 4 are the coordinates with their hemispheres, 5 the
// quality, 7 the HDOP, 8 the altitude. 4807.038 is 48 degrees and 7.038 minutes, so 48 + 7.038 /
// 60 = 48.1173.
const std::string kGga = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
// The layout reads the course at index 0 and the speed in km/h at index 6; the record holds both
// cut to whole numbers, 54 and 10.
const std::string kVtg = "GPVTG,054.7,T,034.4,M,005.5,N,010.2,K";
// Index 0 is the time, 1 the status (A or V), 8 the date as day, month and two-digit year.
const std::string kRmc = "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W";

} // namespace

TEST(NmeaFix, AReceiverWithoutAFixGivesNoPosition)
{
    // GGA has no date, so its fix time takes one from the clock. At 13:53:20 the nearest 12:35:19
    // is the one of the same day.
    DateClock clock(k2026Dec18 + 50000);
    struct Case {
        const char* name;
        int32_t format;
        std::string text;
        int16_t positionValid;
        float hdop;
    };
    // Two kinds of "no fix" are told apart. Without coordinates positionValid is -1 and the HDOP
    // is -3. With coordinates positionValid is 0, and the receiver's HDOP is kept below -3: -3 -
    // 0.9 = -3.9.
    const Case cases[] = {
        // As a receiver sends them before its first fix.
        {"GGA quality 0, empty VTG", 0, "$GPGGA,123519,,,,,0,00,,,M,,M,,*6B\r\n$GPVTG,,,,,,,,*52\r\n", -1, -3.0f},
        {"GGA quality 0, VTG with units only", 0, "$GPGGA,123519,,,,,0,00,,,M,,M,,*6B\r\n$GPVTG,,T,,M,,N,,K*4E\r\n", -1,
         -3.0f},
        {"RMC status V, GGA quality 0", 1,
         "$GPRMC,123519,V,,,,,,,230394,,*33\r\n$GPGGA,123519,,,,,0,00,,,M,,M,,*6B\r\n", -1, -3.0f},
        // The coordinates are read, but the receiver says they are no fix.
        {"RMC status V with coordinates", 1, Nmea(WithField(kRmc, 1, "V")) + Nmea(kGga), 0, -3.9f},
        {"GGA quality 0 with coordinates", 0, Nmea(WithField(kGga, 5, "0")) + Nmea(kVtg), 0, -3.9f},
        {"GGA quality empty", 0, Nmea(WithField(kGga, 5, "")) + Nmea(kVtg), 0, -3.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Receiver receiver(c.format);
        const GpsData fix = receiver.Fix(c.text);
        // Completeness is about the sentences and their fields having arrived, not about what they
        // say, so a receiver without a fix still completes.
        ASSERT_TRUE(receiver.protocol.IsComplete());
        EXPECT_EQ(fix.positionValid, c.positionValid);
        // Only the rows without coordinates leave the numbers at their unset values; the others
        // carry the coordinates of kGga.
        if (c.positionValid != 0) {
            EXPECT_FALSE(fix.HasPosition()) << "not a position at 0 degrees, 0 degrees";
            EXPECT_EQ(fix.longitude, 0.0f);
            EXPECT_EQ(fix.latitude, 0.0f);
            EXPECT_EQ(fix.speedValid, -1);
            EXPECT_EQ(fix.courseValid, -1);
            // The altitude has no validity flag of its own; -5000 is what marks it as unset.
            EXPECT_EQ(fix.altitude, -5000.0f);
        }
        EXPECT_FLOAT_EQ(fix.hdop, c.hdop);
        EXPECT_EQ(fix.fixQuality, 0);
        EXPECT_EQ(Classify(fix), kGpsNoFix);
        EXPECT_EQ(fix.hour, 12);
        EXPECT_NE(fix.fixTime, 0u) << "the time of a fix without a position still counts";
    }

    // A layout without the quality field still hears the receiver's GGA quality 0.
    NmeaProtocol protocol;
    six::RefCntPtr<NmeaParser> parser(new NmeaParser);
    // Five fields mean indexes 0 to 4, so the quality at index 5 lies beyond what this layout
    // could name.
    parser->AddFormat(L"GPGGA", 5, 1);
    parser->AddField(L"GPGGA", 1, L"latitude", 1.0f, 0.0f);
    parser->AddField(L"GPGGA", 3, L"longitude", 1.0f, 0.0f);
    protocol.SetParser(parser);
    const std::string gga = Nmea(WithField(kGga, 5, "0"));
    protocol.Feed(reinterpret_cast<const uint8_t*>(gga.data()), gga.size());
    GpsData fix;
    protocol.BuildPositionFromFields(fix);
    // The sentence carries an HDOP of 0.9, but the layout doesn't read it, so the plain marker is
    // expected, with nothing subtracted.
    EXPECT_FLOAT_EQ(fix.hdop, GpsData::kHdopNoFix);
    EXPECT_EQ(Classify(fix), kGpsNoFix);
}

// Each row after the first spoils one field of a sound pair. A position needs all four of its
// fields, so losing any one drops latitude and longitude together, while altitude, course and
// speed each fall away alone.
TEST(NmeaFix, AnEmptyFieldIsNoValue)
{
    DateClock clock(k2026Dec18 + 50000);
    struct Case {
        const char* name;
        std::string gga;
        std::string vtg;
        bool position;
        bool course;
        bool speed;
        float altitude;
        float hdop;
        int32_t fixClass; // of the GPS manager
    };
    const Case cases[] = {
        {"sound", kGga, kVtg, true, true, true, 545.4f, 0.9f, kGpsValidFix},
        {"latitude", WithField(kGga, 1, ""), kVtg, false, true, true, 545.4f, 0.9f, kGpsNoFix},
        {"north or south", WithField(kGga, 2, ""), kVtg, false, true, true, 545.4f, 0.9f, kGpsNoFix},
        {"longitude", WithField(kGga, 3, ""), kVtg, false, true, true, 545.4f, 0.9f, kGpsNoFix},
        {"east or west", WithField(kGga, 4, ""), kVtg, false, true, true, 545.4f, 0.9f, kGpsNoFix},
        {"blank longitude", WithField(kGga, 3, "  "), kVtg, false, true, true, 545.4f, 0.9f, kGpsNoFix},
        {"hemisphere naming no side", WithField(kGga, 4, "X"), kVtg, false, true, true, 545.4f, 0.9f, kGpsNoFix},
        {"altitude", WithField(kGga, 8, ""), kVtg, true, true, true, -5000.0f, 0.9f, kGpsValidFix},
        // Without an HDOP the manager has no measure of the fix, as with a layout without one.
        {"HDOP", WithField(kGga, 7, ""), kVtg, true, true, true, 545.4f, GpsData::kHdopMissing, kGpsNoFix},
        // Read as -2 it passed for the sensors' no-data sample.
        {"negative HDOP", WithField(kGga, 7, "-2"), kVtg, true, true, true, 545.4f, GpsData::kHdopMissing, kGpsNoFix},
        {"course", kGga, WithField(kVtg, 0, ""), true, false, true, 545.4f, 0.9f, kGpsValidFix},
        {"speed", kGga, WithField(kVtg, 6, ""), true, true, false, 545.4f, 0.9f, kGpsValidFix},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Receiver receiver(0);
        const GpsData fix = receiver.Fix(Nmea(c.gga) + Nmea(c.vtg));
        ASSERT_TRUE(receiver.protocol.IsComplete()) << "an empty field is still a field";
        EXPECT_EQ(fix.HasPosition(), c.position);
        EXPECT_EQ(Classify(fix), c.fixClass);
        // 01131.000 is 11 degrees and 31 minutes: 11 + 31 / 60 = 11.5167.
        if (c.position) {
            EXPECT_NEAR(fix.latitude, 48.1173, 1e-4);
            EXPECT_NEAR(fix.longitude, 11.5167, 1e-4);
        }
        EXPECT_EQ(fix.courseValid, c.course ? 0 : -1);
        // Without a value the course stays 0, which alone would read as due north; the flag
        // checked above tells the two apart.
        EXPECT_EQ(fix.course, c.course ? 54 : 0);
        EXPECT_EQ(fix.speedValid, c.speed ? 0 : -1);
        EXPECT_EQ(fix.speed, c.speed ? 10 : 0);
        EXPECT_FLOAT_EQ(fix.altitude, c.altitude);
        // In the two HDOP rows the quality below is still 1 and the position is good, yet the
        // manager's class is no fix: the HDOP alone decides those rows.
        EXPECT_FLOAT_EQ(fix.hdop, c.hdop);
        EXPECT_EQ(fix.satellites, 8);
        EXPECT_EQ(fix.fixQuality, 1);
    }
}

// One receiver takes all the feeds, so values left over from an earlier sentence would show up in
// a later fix. No clock is set because only minute and second are checked, never the fix time.
TEST(NmeaFix, AShortSentenceLeavesWhatItLacksUnsetAndTheFixIncomplete)
{
    Receiver receiver(0);
    // Fills every field of the layout first; otherwise the checks for stale longitude and
    // satellites below would pass on an empty parser.
    GpsData fix = receiver.Fix(Nmea(kGga) + Nmea(kVtg));
    ASSERT_TRUE(receiver.protocol.IsComplete());
    EXPECT_EQ(fix.positionValid, 0);
    receiver.protocol.Reset();

    // The checksum is right; the sentence ends after the latitude's hemisphere.
    fix = receiver.Fix("$GPGGA,123520,4807.100,N*27\r\n" + Nmea(kVtg));
    EXPECT_FALSE(receiver.protocol.IsComplete()) << "the layout's longitude, quality and more are missing";
    EXPECT_EQ(fix.positionValid, -1) << "not the previous sentence's longitude";
    EXPECT_EQ(fix.satellites, -1) << "not the previous sentence's satellites";
    EXPECT_FLOAT_EQ(fix.hdop, GpsData::kHdopNoFix) << "a GGA without its quality is no fix";
    EXPECT_EQ(fix.altitude, -5000.0f);
    EXPECT_EQ(fix.minute, 35) << "the fields it has are read";
    EXPECT_EQ(fix.second, 20);
    const NmeaParser& parser = *receiver.parser;
    std::wstring text;
    EXPECT_TRUE(parser.GetText(L"ns", text));
    EXPECT_FALSE(parser.GetText(L"longitude", text));
    int32_t number = 0;
    // The distinction matters because a field that is present but empty does read as 0 with
    // GetInt(), and 0 is a real quality.
    EXPECT_FALSE(parser.GetInt(L"quality", number)) << "unset, not an empty text read as 0";

    // A VTG that stops before the speed, after a whole GGA.
    receiver.Fix(Nmea(kGga) + Nmea("GPVTG,054.7,T,034.4,M"));
    EXPECT_FALSE(receiver.protocol.IsComplete());
    EXPECT_FALSE(receiver.parser->GetInt(L"speed", number));

    // The next whole pair completes a fix again.
    fix = receiver.Fix(Nmea(kGga) + Nmea(kVtg));
    EXPECT_TRUE(receiver.protocol.IsComplete());
    EXPECT_EQ(fix.positionValid, 0);
    EXPECT_EQ(fix.satellites, 8);
    EXPECT_EQ(fix.speed, 10);
}

// Time and date are judged separately: a bad time leaves the date set and a bad date leaves the
// hour. The fix time needs both. Only an empty date is replaced by the clock's; an impossible one
// gives 0.
TEST(NmeaTime, ImpossibleTimesAndDatesAreNoTime)
{
    DateClock clock(k2026Dec18 + 50000);
    struct Case {
        const char* time;
        const char* date;
        int16_t hour;     // 0: no time of day
        bool dateOk;      // day, month and year set
        uint32_t fixTime; // 0: no time
    };
    // The second 60 is let through and 61 is not: 23:59:60 on 31 December 1998 gives 915148800,
    // the first second of 1999, while the hour stays 23. Fractions are cut, so 19.75 counts as 19.
    const Case cases[] = {
        {"123519", "230394", 12, true, 764426119u},
        {"126599", "310294", 0, false, 0}, // 12:65:99 on 31 February
        {"126519", "230394", 0, true, 0},
        {"123599", "230394", 0, true, 0},
        {"243519", "230394", 0, true, 0},
        {"235960", "311298", 23, true, 915148800u}, // the leap second that ended 1998
        {"235961", "311298", 0, true, 0},
        {"123519.75", "230394", 12, true, 764426119u},
        {"", "230394", 0, true, 0},                                           // not midnight
        {"123519", "", 12, false, static_cast<uint32_t>(k2026Dec18 + 45319)}, // on the clock's date
        {"120000", "290200", 12, true, 951825600u},                           // 2000 is a leap year
        {"120000", "290296", 12, true, 825595200u},
        {"120000", "290299", 12, false, 0},
        {"120000", "310494", 12, false, 0},
        {"120000", "300494", 12, true, 767707200u},
        {"120000", "000194", 12, false, 0},
        {"120000", "231394", 12, false, 0},
        {"120000", "2303940", 12, false, 0},
        {"120000", "23-394", 12, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.time) + " " + c.date);
        Receiver receiver(1);
        // Neither replacement contains a comma, so the first one doesn't shift the index of the
        // second.
        const std::string rmc = WithField(WithField(kRmc, 0, c.time), 8, c.date);
        const GpsData fix = receiver.Fix(Nmea(rmc) + Nmea(kGga));
        ASSERT_TRUE(receiver.protocol.IsComplete());
        EXPECT_EQ(fix.fixTime, c.fixTime);
        EXPECT_EQ(fix.hour, c.hour);
        // Day and month count from 1, so 0 can mean "not set".
        EXPECT_EQ(fix.day != 0 && fix.month != 0, c.dateOk);
        EXPECT_EQ(fix.positionValid, 0) << "a damaged time leaves the position";
    }
}

using NmeaIfosTimeTest = ConfigFileTest;

TEST_F(NmeaIfosTimeTest, SecondsOutsideTheirRangeAreRefusedBeforeTheConversion)
{
    DateClock clock(k2026Dec18 + 3600);
    WriteIni({"[Ifos]", "Type=IFOS", "Input1=POS,utctime,latitude,longitude,quality"});
    struct Case {
        const char* time;
        bool ok;
        int64_t seconds; // of the day
    };
    // Seconds are rounded here, and the limit applies to the result: 60.4 gives 60 and passes,
    // 60.5 would give 61. 99999999999 doesn't fit 32 bits, so it has to be refused while it is
    // still a wider value. Missing seconds count as 0: 12:34 is 45240.
    const Case cases[] = {
        {"12:34:56.6", true, 45297},     {"12:34:60.4", true, 45300}, {"12:34:60.5", false, 0},
        {"12:34:99999999999", false, 0}, {"12:34:-1", false, 0},      {"12:65:00", false, 0},
        {"24:00:00", false, 0},          {"12:34", true, 45240},      {"12:34:1.2.3", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        NmeaParser parser;
        parser.ConfigureFromIni(kIniPath, L"Ifos");
        Feed(parser, Nmea(std::string("POS,") + c.time + ",48.125,-11.5,2.5"));
        ASSERT_TRUE(parser.IsComplete());
        uint32_t seconds = 0;
        EXPECT_EQ(parser.GetTime(L"utctime", seconds), c.ok);
        if (c.ok) {
            // The clock stands at 01:00. 12:34:57 of that day is about 11 h 35 min ahead, the one
            // of the day before about 12 h 25 min back, so the clock's own day is nearest.
            EXPECT_EQ(seconds, static_cast<uint32_t>(k2026Dec18 + c.seconds));
        }
    }
}

TEST(NmeaParser, WhereTheChunksEndDoesNotChangeTheResult)
{
    // 21 characters and 220 more come before the checksum, which is over the limit. Fed in one go,
    // the sentence's end is already there, and it must be dropped just as when it trickles in.
    std::string overlong = "$GPVTG,1,T,,M,2,N,3,K" + std::string(220, 'x') + "*00\r\n";
    std::string cut = Nmea(kVtg);
    // Position 12 is right behind "$GPVTG,054.7". Feed() gets pointer and size, so the zero byte
    // doesn't end the stream.
    cut.insert(12, 1, '\0'); // a zero byte inside a sentence
    // Each stream ends with a sentence that changes a value, so the compared state shows whether
    // the parser got back in step after what came before.
    const std::vector<std::string> streams = {
        Nmea(kGga) + Nmea(kVtg) + Nmea(WithField(kGga, 1, "4900.000")),
        overlong + Nmea(WithField(kVtg, 0, "8.0")),
        cut + Nmea(WithField(kVtg, 0, "9.0")),
        "$$$" + Nmea(kGga) + "garbage\r\n$" + Nmea(WithField(kVtg, 6, "77.0")),
    };
    auto state = [](const NmeaParser& parser) {
        std::wstring all = std::to_wstring(parser.SentenceCounter()) + L"/" + std::to_wstring(parser.SequenceNumber());
        for (const wchar_t* name : {L"latitude", L"longitude", L"satellites", L"course", L"speed"}) {
            // Declared inside the loop, so a field that was never set adds an empty text and not
            // the one of the field before it.
            std::wstring text;
            parser.GetText(name, text);
            all += L"|" + text;
        }
        return all;
    };
    for (size_t s = 0; s < streams.size(); ++s) {
        SCOPED_TRACE(s);
        const std::string& stream = streams[s];
        NmeaParser whole;
        ConfigureBuiltInFormat(whole, 0);
        Feed(whole, stream);
        // A piece size of n puts the first cut behind byte n, so over all sizes every place in the
        // stream is cut at least once.
        for (size_t piece = 1; piece < stream.size(); ++piece) {
            NmeaParser pieces;
            ConfigureBuiltInFormat(pieces, 0);
            for (size_t at = 0; at < stream.size(); at += piece)
                Feed(pieces, stream.substr(at, piece));
            ASSERT_EQ(state(pieces), state(whole)) << "pieces of " << piece;
            EXPECT_LE(pieces.ReceiveBufferSize(), NmeaParser::kMaxPendingWithoutEnd + 2);
        }
    }

    // What the streams give: the sentence over the limit is dropped uncounted, a zero byte
    // drops the sentence it cuts and nothing after it.
    NmeaParser parser;
    ConfigureBuiltInFormat(parser, 0);
    Feed(parser, streams[1]);
    EXPECT_EQ(parser.SentenceCounter(), 1u);
    std::wstring text;
    EXPECT_TRUE(parser.GetText(L"course", text));
    EXPECT_EQ(text, L"8.0");
    // The counters start again but the field texts stay. The streams therefore use different
    // courses, 8.0 and 9.0, so a leftover can't pass for the new value.
    parser.ResetCounters();
    Feed(parser, streams[2]);
    EXPECT_EQ(parser.SentenceCounter(), 1u);
    EXPECT_TRUE(parser.GetText(L"course", text));
    EXPECT_EQ(text, L"9.0");
}
