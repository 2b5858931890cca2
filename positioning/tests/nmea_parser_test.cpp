/*
 * Checks the way from receiver bytes to a position record and back. NmeaParser cuts the bytes into
 * sentences, tests their checksums and keeps the field texts under the names of a layout, which
 * comes from a built-in format, an ini section or a configuration record. NmeaProtocol shares such
 * a parser, builds GpsData from its fields and writes positions out as sentences;
 * NmeaFormatDetector tries several layouts on one stream until one completes. A fix completes when
 * the layout's inputs arrive in order. Field texts outlive ResetCounters(), so the order of the
 * feeds within a test matters, and times without a date depend on the DateClock.
 */
#include "positioning/nmea_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/text.h"
#include "positioning/nmea_protocol.h"
#include "positioning/pos_config_record.h"
#include "positioning/tests/config_file_fixture.h"
#include "positioning/tests/date_clock.h"
#include "positioning/tests/nmea_stream.h"

namespace {

// The size goes along with the pointer, so a chunk may end anywhere, also in the middle of a
// sentence.
void Feed(NmeaParser& parser, const std::string& bytes)
{
    parser.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Drops the result of GetText(), so an unset field and an empty one look the same here. Call
// GetText() itself where the difference counts.
std::wstring Text(const NmeaParser& parser, const std::wstring& name)
{
    std::wstring text;
    parser.GetText(name, text);
    return text;
}

// Candidate 0 is GGA then VTG, candidate 1 RMC then GGA.
struct BuiltIn : NmeaParser {
    // For tests that own the parser on the stack. Those that hand it to an NmeaProtocol use a
    // counted pointer instead, because the protocol keeps a reference.
    explicit BuiltIn(int32_t which) { ConfigureBuiltInFormat(*this, which); }
};

constexpr int64_t k2026Dec18 = 1797552000; // 2026-12-18 00:00:00 UTC

} // namespace

TEST(NmeaText, EscapesDecodeUntilADoubledOrTruncatedCaret)
{
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    };
    // A caret and two hexadecimal digits make one character. At a doubled caret decoding stops for
    // good: in ^41^^42^43 the first escape gives A and the rest is copied as it stands, even the
    // sound ^43. A caret with fewer than two digits behind it is kept too.
    const Case cases[] = {
        {L"^0D^0A", L"\r\n"}, {L"^2c", L","},   {L"a^^0D", L"a^^0D"}, {L"^41^^42^43", L"A^^42^43"},
        {L"x^4", L"x^4"},     {L"^41^", L"A^"}, {L"", L""},           {L"plain", L"plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeEscapes(c.in), c.out) << c.in;
}

TEST(NmeaText, ListsSplitAtEveryCommaWithoutATrailingEmptyPart)
{
    EXPECT_TRUE(SplitList(L"").empty());
    // Empty parts in the middle must stay, since a field's place in the list is its index in the
    // sentence.
    EXPECT_EQ(SplitList(L"GPRMC,utctime,,latitude"),
              (std::vector<std::wstring>{L"GPRMC", L"utctime", L"", L"latitude"}));
    // A comma closes a part and doesn't open a new one at the end: two commas after "course" close
    // it and one empty part, three parts in all.
    EXPECT_EQ(SplitList(L"GPVTG,course,,"), (std::vector<std::wstring>{L"GPVTG", L"course", L""}));
    EXPECT_EQ(SplitList(L","), (std::vector<std::wstring>{L""}));
}

TEST(NmeaParser, BuiltInFormatsHaveTheirFieldLayouts)
{
    struct Case {
        int32_t which;
        const wchar_t* sentence;
        int32_t input;
        int32_t fieldCount;
        std::map<int32_t, std::wstring> fields;
    };
    // GPGGA is in both formats with different fields. After RMC it leaves out time and
    // coordinates, because RMC already gives them and a field name can exist only once in a
    // parser.
    const Case cases[] = {
        {0,
         L"GPGGA",
         1,
         13,
         {{0, L"utctime"},
          {1, L"latitude"},
          {2, L"ns"},
          {3, L"longitude"},
          {4, L"ew"},
          {5, L"quality"},
          {6, L"satellites"},
          {7, L"hdop"},
          {8, L"altitude"}}},
        {0, L"GPVTG", 2, 7, {{0, L"course"}, {6, L"speed"}}},
        {1,
         L"GPRMC",
         1,
         12,
         {{0, L"utctime"},
          {2, L"latitude"},
          {3, L"ns"},
          {4, L"longitude"},
          {5, L"ew"},
          {6, L"speed"},
          {7, L"course"},
          {8, L"utcdate"}}},
        {1, L"GPGGA", 2, 13, {{5, L"quality"}, {6, L"satellites"}, {7, L"hdop"}, {8, L"altitude"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        BuiltIn parser(c.which);
        EXPECT_EQ(parser.FormatCount(), 2u);
        const NmeaFormat* format = parser.FindFormat(c.sentence);
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->inputNumber, c.input);
        EXPECT_EQ(format->fieldCount, c.fieldCount);
        // Comparing the whole map also catches a field too many, not just a missing or misplaced
        // one.
        std::map<int32_t, std::wstring> names;
        for (const auto& [index, field] : format->fields)
            names[index] = field->fieldName;
        EXPECT_EQ(names, c.fields);
    }
    // RMC gives the speed in knots, so it is scaled to km/h; the VTG field at index 6 is in km/h
    // already. The temporary parser lives until the end of the expression, long enough for the
    // pointer into it.
    EXPECT_FLOAT_EQ(BuiltIn(1).FindField(L"speed")->multiplier, 1.851998f);
    EXPECT_FLOAT_EQ(BuiltIn(0).FindField(L"speed")->multiplier, 1.0f);
}

TEST(NmeaParser, AddFormatAndAddFieldRefuseDuplicatesAndIndexesOutOfRange)
{
    NmeaParser parser;
    EXPECT_TRUE(parser.AddFormat(L"GPRMC", 3, 1));
    EXPECT_FALSE(parser.AddFormat(L"GPRMC", 5, 2));
    // Values are asked for by field name alone, without naming a sentence, so a name can stand for
    // one place only.
    EXPECT_TRUE(parser.AddField(L"GPRMC", 2, L"latitude", 1.0f, 0.0f));
    EXPECT_FALSE(parser.AddField(L"GPRMC", 1, L"latitude", 1.0f, 0.0f)) << "a field name exists once";
    EXPECT_FALSE(parser.AddField(L"GPRMC", 3, L"course", 1.0f, 0.0f)) << "index not below the field count";
    EXPECT_FALSE(parser.AddField(L"GPGGA", 0, L"course", 1.0f, 0.0f)) << "no such format";
}

TEST(NmeaParser, AFixCompletesWhenAllInputsArriveInOrder)
{
    BuiltIn parser(0);
    const TestFix fix;
    const std::string gga = Gga(fix), vtg = Vtg(54.7, 10.2);

    Feed(parser, gga + vtg); // two sentences in one chunk
    EXPECT_TRUE(parser.IsComplete());
    EXPECT_EQ(parser.SentenceCounter(), 2u);

    // Starts a new run, so the completed fix from above doesn't answer for the split one.
    parser.ResetCounters();
    Feed(parser, gga + vtg.substr(0, 10)); // the second sentence split over two chunks
    EXPECT_FALSE(parser.IsComplete());
    Feed(parser, vtg.substr(10));
    EXPECT_TRUE(parser.IsComplete());

    parser.ResetCounters();
    Feed(parser, vtg + gga); // out of order: input 2 first breaks the run
    EXPECT_FALSE(parser.IsComplete());
    // VTG is input 2 and can't begin a run; the GGA after it, input 1, does. That run of one is
    // what the next VTG completes.
    EXPECT_EQ(parser.SequenceNumber(), 1u);
    Feed(parser, Nmea("GPGSA,A,3,,,,,,,,,,,,,1.5,0.9,1.2") + vtg); // unknown sentences leave the run
    EXPECT_TRUE(parser.IsComplete());
}

TEST(NmeaParser, ChecksumsDecideWhetherASentenceIsParsed)
{
    BuiltIn parser(0);
    // The second argument makes Nmea() write the checksum in lower case.
    Feed(parser, Nmea("GPVTG,54.7,T,,M,5.5,N,10.2,K", true)); // lower-case hexadecimal digits
    EXPECT_EQ(Text(parser, L"course"), L"54.7");
    EXPECT_EQ(Text(parser, L"speed"), L"10.2");
    int32_t value = 0;
    EXPECT_TRUE(parser.GetInt(L"course", value));
    EXPECT_EQ(value, 54);
    EXPECT_TRUE(parser.GetInt(L"speed", value));
    EXPECT_EQ(value, 10);

    // Only the counters go back; the course 54.7 stays in the parser, and the check after the
    // damaged sentence needs it there.
    parser.ResetCounters();
    Feed(parser, Gga(TestFix{}));
    std::string damaged = Vtg(99.0, 50.0);
    // Index 8 is the second digit of the course: "$GPVTG," takes 0 to 6, the first 9 is at 7.
    damaged[8] = '8'; // "99.0" becomes "98.0": the checksum no longer fits
    Feed(parser, damaged);
    EXPECT_EQ(Text(parser, L"course"), L"54.7") << "a wrong checksum is not parsed";
    EXPECT_EQ(parser.SentenceCounter(), 2u) << "but it is counted";
    EXPECT_EQ(parser.SequenceNumber(), 1u) << "and leaves the sequence";
}

// Found by fuzzing: a run of checksum digits longer than 32 bits overflowed while it was summed.
TEST(NmeaParser, AnOverlongChecksumIsAWrongChecksum)
{
    BuiltIn parser(0);
    std::string sentence = Nmea("GPVTG,54.7,T,,M,5.5,N,10.2,K");
    // The right two digits still stand at the end, behind sixteen others. That makes 18
    // hexadecimal digits or 72 bits, more than a 32-bit sum can hold.
    sentence.insert(sentence.find('*') + 1, "7FFFFFFFFFFFFFFF");
    Feed(parser, sentence);
    EXPECT_EQ(Text(parser, L"course"), L"") << "not parsed";
    EXPECT_EQ(parser.SentenceCounter(), 1u) << "but counted";
}

TEST(NmeaParser, TheReceiveBufferStaysBounded)
{
    BuiltIn parser(0);
    Feed(parser, "garbage before the start $GPVTG,1,T,,M,2,N,3,K");
    EXPECT_EQ(parser.ReceiveBufferSize(), 21u) << "kept from the start delimiter on";
    // With the 21 characters already held this makes 241, and all of it goes, including the start
    // of the sentence.
    Feed(parser, std::string(220, 'x'));
    EXPECT_EQ(parser.ReceiveBufferSize(), 0u) << "more than 220 characters without an end";

    // Many sentences without a checksum in one chunk are all dropped at once, so the buffer
    // does not grow by one unchecked sentence per chunk.
    std::string unchecked;
    // Each of these has its line end but no checksum, 23 bytes apiece, so 1150 bytes arrive in a
    // single call.
    for (int i = 0; i < 50; ++i)
        unchecked += "$GPVTG,1,T,,M,2,N,3,K\r\n";
    Feed(parser, unchecked);
    EXPECT_EQ(parser.ReceiveBufferSize(), 0u);
    EXPECT_EQ(parser.SentenceCounter(), 0u) << "sentences without a checksum are not counted";

    // A checksum delimiter of the next sentence does not make this one checked.
    Feed(parser, "$GPVTG,7,T,,M,2,N,3,K\r\n" + Vtg(8.0, 9.0));
    EXPECT_EQ(Text(parser, L"course"), L"8.0");
    EXPECT_EQ(parser.SentenceCounter(), 1u);
}

TEST(NmeaParser, ConversionsOfFieldTexts)
{
    NmeaParser parser;
    parser.AddFormat(L"T", 6, 1);
    parser.AddField(L"T", 0, L"a", 1.0f, 0.0f);
    parser.AddField(L"T", 1, L"knots", 1.851998f, 0.0f);
    parser.AddField(L"T", 2, L"lat", 1.0f, 0.0f);
    // The multiplier comes first, then the offset: 3.25 * 2 + 1.5 = 8. The other way round it
    // would be 9.5.
    parser.AddField(L"T", 3, L"shifted", 2.0f, 1.5f);
    parser.AddField(L"T", 4, L"date", 1.0f, 0.0f);
    struct Case {
        const char* sentence;
        const wchar_t* field;
        bool intOk;
        int32_t intValue;
        bool floatOk;
        float floatValue;
    };
    // Blanks around a number are ignored, but any other character refuses the whole text, for
    // integers and floats alike, even the exponent in 1e5. Integers are cut towards zero, so -3.9
    // gives -3.
    const Case cases[] = {
        {"T,,,,,", L"a", true, 0, true, 0.0f}, // an empty field reads as 0
        {"T,  42,,,,", L"a", true, 42, true, 42.0f},
        {"T,42.5 ,,,,", L"a", true, 42, true, 42.5f},
        {"T,-3.9,,,,", L"a", true, -3, true, -3.9f},
        {"T,4x,,,,", L"a", false, 0, false, 0.0f},
        {"T,1e5,,,,", L"a", false, 0, false, 0.0f},
        // Scaled before the cut: 12.7 knots are 23 km/h (the integer part 12 scaled gave 22).
        {"T,,12.7,,,", L"knots", true, 23, true, 23.52037f},
        {"T,,,,3.25,", L"shifted", true, 8, true, 8.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        Feed(parser, Nmea(c.sentence));
        // Values no row expects, so a conversion that reports success without writing its result
        // is noticed.
        int32_t i = -99;
        float f = -99.0f;
        EXPECT_EQ(parser.GetInt(c.field, i), c.intOk);
        if (c.intOk) {
            EXPECT_EQ(i, c.intValue);
        }
        EXPECT_EQ(parser.GetFloat(c.field, f), c.floatOk);
        if (c.floatOk) {
            EXPECT_NEAR(f, c.floatValue, 1e-4);
        }
    }
    int32_t unused = 0;
    EXPECT_FALSE(parser.GetInt(L"missing", unused));

    Feed(parser, Nmea("T,,,4807.5000,,230394,"));
    float degrees = 0.0f;
    EXPECT_TRUE(parser.GetCoordinate(L"lat", degrees));
    // 48 degrees and 7.5 minutes: 48 + 7.5 / 60 = 48.125. The layout has no hemisphere field, so
    // the value stays positive.
    EXPECT_FLOAT_EQ(degrees, 48.125f);
    int16_t d = 0, m = 0, y = 0;
    // Takes the text two digits at a time; the year stays as its two digits, 94.
    EXPECT_TRUE(parser.GetTriple(L"date", d, m, y));
    EXPECT_EQ(d, 23);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(y, 94);
    Feed(parser, Nmea("T,,,,,23039,"));
    EXPECT_FALSE(parser.GetTriple(L"date", d, m, y)) << "fewer than six characters";
}

TEST(NmeaParser, FixTimeTakesTheSentenceDateOrTheDateNearestTheClock)
{
    // The clock has just passed midnight; the receiver still reports the last second of
    // the day before.
    DateClock clock(k2026Dec18 + 30);
    uint32_t fixTime = 0;

    BuiltIn withDate(1);
    TestFix f;
    f.time = 235959;
    f.date = 171226;
    // With the date 17-12-26 in the sentence this is the second before midnight, 31 seconds behind
    // the clock.
    Feed(withDate, Rmc(f));
    ASSERT_TRUE(withDate.GetTime(L"utctime", fixTime));
    EXPECT_EQ(fixTime, k2026Dec18 - 1);

    f.date = 10125; // 01-01-25: the sentence's own date wins over the clock
    Feed(withDate, Rmc(f));
    ASSERT_TRUE(withDate.GetTime(L"utctime", fixTime));
    EXPECT_EQ(fixTime, 1735689600u + 86399u);

    // GGA carries no date, so from here on the clock alone settles the day.
    BuiltIn withoutDate(0);
    Feed(withoutDate, Gga(f));
    ASSERT_TRUE(withoutDate.GetTime(L"utctime", fixTime));
    EXPECT_EQ(fixTime, k2026Dec18 - 1) << "the day before is nearest";

    DateClock beforeMidnight(k2026Dec18 - 10);
    // The integer 5 stands for 00:00:05, fifteen seconds ahead of the new clock.
    f.time = 5;
    Feed(withoutDate, Gga(f));
    ASSERT_TRUE(withoutDate.GetTime(L"utctime", fixTime));
    EXPECT_EQ(fixTime, k2026Dec18 + 5) << "the next day is nearest";

    f.time = 120000;
    Feed(withoutDate, Gga(f));
    ASSERT_TRUE(withoutDate.GetTime(L"utctime", fixTime));
    // The closest call of the three: from ten seconds before midnight the noon behind is 43190
    // seconds away and the noon ahead 43210.
    EXPECT_EQ(fixTime, k2026Dec18 - 43200);
}

TEST(NmeaProtocol, BuildsPositionsFromTheFields)
{
    DateClock clock(k2026Dec18 + 50000);
    struct Case {
        const char* name;
        TestFix fix;
        int16_t positionValid;
        float hdop;
        int16_t fixQuality;
    };
    TestFix south;
    // Negative values stand for south and west. They go out as hemisphere letters and must come
    // back with their sign.
    south.latitude = -48.125;
    south.longitude = -11.5;
    TestFix noFix;
    noFix.quality = 0;
    noFix.hdop = 1.5;
    const Case cases[] = {
        {"north east", TestFix{}, 0, 0.9f, 1},
        {"south west", south, 0, 0.9f, 1},
        {"quality 0 keeps the receiver's HDOP below -3", noFix, 0, -4.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NmeaProtocol protocol;
        six::RefCntPtr<NmeaParser> parser(new NmeaParser);
        ConfigureBuiltInFormat(*parser, 1);
        protocol.SetParser(parser);
        // RMC is input 1 and GGA input 2 of this format; the other way round the fix would not be
        // complete.
        const std::string text = Rmc(c.fix) + Gga(c.fix);
        protocol.Feed(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        ASSERT_TRUE(protocol.IsComplete());
        GpsData data;
        protocol.BuildPositionFromFields(data);
        // It is 0 in the no-fix row too: the flag says the coordinates were read, while quality
        // and HDOP say whether they are a fix.
        EXPECT_EQ(data.positionValid, c.positionValid);
        EXPECT_NEAR(data.latitude, c.fix.latitude, 1e-4);
        EXPECT_NEAR(data.longitude, c.fix.longitude, 1e-4);
        EXPECT_FLOAT_EQ(data.hdop, c.hdop);
        EXPECT_EQ(data.fixQuality, c.fixQuality);
        // 22.4 * 1.851998 = 41.48, cut to 41.
        EXPECT_EQ(data.speed, 41) << "22.4 knots";
        EXPECT_EQ(data.speedValid, 0);
        EXPECT_EQ(data.course, 84);
        EXPECT_EQ(data.courseValid, 0);
        EXPECT_EQ(data.satellites, 8);
        EXPECT_FLOAT_EQ(data.altitude, 545.4f);
        EXPECT_EQ(data.day, 23);
        EXPECT_EQ(data.month, 3);
        // The record keeps the two digits of the sentence; the century is settled only in fixTime,
        // which lands in 1994.
        EXPECT_EQ(data.year, 94);
        EXPECT_EQ(data.hour, 12);
        EXPECT_EQ(data.minute, 35);
        EXPECT_EQ(data.second, 19);
        EXPECT_EQ(data.fixTime, 764426119u) << "1994-03-23 12:35:19";
    }

    // A GGA/VTG fix has no date and quality 0 without HDOP gives -3 exactly.
    NmeaProtocol protocol;
    six::RefCntPtr<NmeaParser> parser(new NmeaParser);
    ConfigureBuiltInFormat(*parser, 0);
    protocol.SetParser(parser);
    const std::string text = Nmea("GPGGA,123519,4807.038,N,01131.000,E,0,,,,M,,M,,") + Vtg(10.0, 30.0);
    protocol.Feed(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    ASSERT_TRUE(protocol.IsComplete());
    GpsData data;
    protocol.BuildPositionFromFields(data);
    EXPECT_FLOAT_EQ(data.hdop, -3.0f);
    // ReceiverHdop() takes the shift by 3 back out: -3 gives 0 and -4.5 gives 1.5.
    EXPECT_FLOAT_EQ(ReceiverHdop(data.hdop), 0.0f);
    EXPECT_EQ(data.satellites, 0) << "an empty satellites field reads as 0";
    EXPECT_EQ(data.speed, 30);
    EXPECT_EQ(data.day, 0);
    // The record's day stays 0 because no sentence named one, yet the fix time is full: 12:35:19
    // on the day of the clock.
    EXPECT_EQ(data.fixTime, static_cast<uint32_t>(k2026Dec18 + 12 * 3600 + 35 * 60 + 19));
}

TEST(NmeaProtocol, FormattedSentencesParseBackToThePosition)
{
    for (int32_t which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        NmeaProtocol writer;
        six::RefCntPtr<NmeaParser> format(new NmeaParser);
        ConfigureBuiltInFormat(*format, which);
        // The writer's parser is never fed; it only supplies the layout, which decides which
        // sentences are written.
        writer.SetParser(format);
        GpsData p;
        // West of Greenwich by a fraction of a degree: the whole degrees are 0 and can't carry the
        // sign, so only the hemisphere letter can bring it back.
        p.longitude = -0.1275f;
        p.latitude = 51.5072f;
        p.altitude = 35.5f;
        p.course = 271;
        p.speed = 50;
        p.satellites = 7;
        p.hdop = -4.5f; // quality 0 with HDOP 1.5
        p.fixQuality = 0;
        p.fixTime = 1798156799; // 23:59:59
        std::wstring text;
        writer.FormatSentences(p, text);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.substr(0, 7), which == 0 ? L"$GPGGA," : L"$GPRMC,");

        NmeaProtocol reader;
        six::RefCntPtr<NmeaParser> readBack(new NmeaParser);
        ConfigureBuiltInFormat(*readBack, which);
        reader.SetParser(readBack);
        const std::string bytes = plat::WideToCodePage(text);
        reader.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ASSERT_TRUE(reader.IsComplete()) << plat::WideToUtf8(text);
        GpsData q;
        reader.BuildPositionFromFields(q);
        EXPECT_NEAR(q.longitude, p.longitude, 1e-4);
        EXPECT_NEAR(q.latitude, p.latitude, 1e-4);
        // Only parts of the time of day are compared. The GGA/VTG format writes no date, and no
        // clock is set here, so the full fix time could differ.
        EXPECT_EQ(q.hour, 23);
        EXPECT_EQ(q.second, 59);
        EXPECT_NEAR(ReceiverHdop(q.hdop), 1.5f, 1e-4);
        EXPECT_EQ(q.fixQuality, 0);
        EXPECT_EQ(q.satellites, 7);
        // The writer undoes the multiplier and writes whole units: 50 km/h go out as 26 knots.
        EXPECT_EQ(q.speed, which == 0 ? 50 : 48);
    }
}

using NmeaConfigTest = ConfigFileTest;

TEST_F(NmeaConfigTest, IniSectionsConfigureDelimitersInputsAndScales)
{
    // The line end is written as an escape, since an ini value can't hold a line break. The empty
    // name in Input1 keeps the place of a field nobody reads, so the speed is at index 2.
    WriteIni({"[Mine]", "StartDelimiter=#", "EndDelimiter=^0A", "FieldDelimiter=;", "ChecksumDelimiter=%",
              "Input1=PXYZ,utctime,,speed", "speedMultiplier=2.5", "speedOffset=1", "Input2=", "Input3=PABC,course"});
    NmeaParser parser;
    ASSERT_TRUE(parser.ConfigureFromIni(kIniPath, L"Mine"));
    EXPECT_EQ(parser.SectionName(), L"Mine");
    EXPECT_EQ(parser.FormatCount(), 1u) << "an empty input ends the list";
    const NmeaFormat* format = parser.FindFormat(L"PXYZ");
    ASSERT_NE(format, nullptr);
    // The unnamed field in the middle is counted as well.
    EXPECT_EQ(format->fieldCount, 3);

    const std::string body = "PXYZ;101010;;4";
    // Put together by hand because this section replaces all the delimiters that Nmea() writes.
    // The checksum covers the body between # and %.
    const std::string sentence = "#" + body + "%" + ChecksumHex(body) + "\n";
    parser.Feed(reinterpret_cast<const uint8_t*>(sentence.data()), sentence.size());
    EXPECT_TRUE(parser.IsComplete());
    int32_t speed = 0;
    EXPECT_TRUE(parser.GetInt(L"speed", speed));
    // 4 * 2.5 + 1 = 11, with the scale taken from the keys that begin with the field's name.
    EXPECT_EQ(speed, 11);

    NmeaParser none;
    none.ConfigureFromIni(kIniPath, L"Missing");
    EXPECT_EQ(none.FormatCount(), 0u);
    Feed(none, Gga(TestFix{}));
    EXPECT_FALSE(none.IsComplete()) << "without formats no fix completes";
}

TEST_F(NmeaConfigTest, TheIfosDialectReadsDecimalDegreesColonTimesAndQuality)
{
    DateClock clock(k2026Dec18 + 3600);
    WriteIni({"[Ifos]", "Type=IFOS", "Input1=POS,utctime,latitude,longitude,quality"});
    NmeaProtocol protocol;
    protocol.SetFormat(kIniPath, L"Ifos");
    // Degrees are decimal here and there are no hemisphere fields, so the minus sign alone says
    // west. The last field, named quality, ends up as the record's HDOP.
    const std::string text = Nmea("POS,12:34:56.6,48.125,-11.5,2.5");
    protocol.Feed(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    ASSERT_TRUE(protocol.IsComplete());
    GpsData data;
    protocol.BuildPositionFromFields(data);
    EXPECT_FLOAT_EQ(data.latitude, 48.125f);
    EXPECT_FLOAT_EQ(data.longitude, -11.5f);
    EXPECT_FLOAT_EQ(data.hdop, 2.5f);
    EXPECT_EQ(data.fixTime, static_cast<uint32_t>(k2026Dec18 + 12 * 3600 + 34 * 60 + 57)) << "56.6 rounds up";

    std::wstring sentences;
    protocol.FormatSentences(data, sentences);
    EXPECT_TRUE(sentences.empty()) << "the IFOS dialect is not written";
}

TEST(NmeaParser, ConfigurationRecordsReplaceFormatsOnlyWithAValidFirstInput)
{
    NmeaParser parser;
    ConfigureBuiltInFormat(parser, 0);
    ParserConfig config;
    config.fieldDelimiter.SetText(L";");
    parser.ConfigureFromObject(config);
    EXPECT_EQ(parser.FormatCount(), 2u) << "no valid first input: the formats stay";

    // A valid first input is what allows the old formats to be replaced; the name is followed by
    // its fields, with an empty one to skip an index.
    config.inputs[0].SetText(L"GPRMC,utctime,,latitude");
    config.inputs[2].SetText(L"GPGGA,a,b"); // input 2 missing: input 3 still counts as 3
    parser.ConfigureFromObject(config);
    EXPECT_EQ(parser.FormatCount(), 2u);
    ASSERT_NE(parser.FindFormat(L"GPGGA"), nullptr);
    // The count was 2 before as well, so the input number is the proof: the built-in GPGGA was
    // input 1.
    EXPECT_EQ(parser.FindFormat(L"GPGGA")->inputNumber, 3);
    Feed(parser, Nmea("GPRMC;1;;2") + Nmea("GPGGA;x;y"));
    EXPECT_FALSE(parser.IsComplete()) << "the numbering skips 2, so no ordered run completes";
    // Sentences are still parsed and their fields stored, with the semicolon of the record as
    // delimiter; only the completion of a fix is out of reach.
    EXPECT_EQ(Text(parser, L"b"), L"y");
}

TEST_F(NmeaConfigTest, DetectionPicksTheFirstCandidateThatCompletes)
{
    // A section that names no formats makes the detector fall back on the two built-in ones.
    WriteIni({"[Default Sensor Gps Parser]"});
    NmeaFormatDetector builtIn;
    ASSERT_TRUE(builtIn.Configure(kIniPath));
    EXPECT_EQ(builtIn.CandidateCount(), 2u);
    const std::string stream = RecordedRmcGgaStream(2);
    EXPECT_TRUE(builtIn.Feed(reinterpret_cast<const uint8_t*>(stream.data()), stream.size()));
    // Candidate 0 waits for a VTG after the GGA, so a stream of RMC and GGA can complete only
    // candidate 1.
    EXPECT_EQ(builtIn.SelectedIndex(), 1);
    six::RefCntPtr<NmeaParser> chosen;
    EXPECT_TRUE(builtIn.GetResult(chosen));
    ASSERT_TRUE(chosen);
    EXPECT_NE(chosen->FindFormat(L"GPRMC"), nullptr);
    // The chosen parser is handed over with its run set back, so its new owner doesn't start with
    // a fix already counted.
    EXPECT_EQ(chosen->SequenceNumber(), 0u);

    WriteIni({"[Default Sensor Gps Parser]", "ParserFormat1=Only"});
    NmeaFormatDetector single;
    EXPECT_FALSE(single.Configure(kIniPath)) << "a single named format is no detection";
}

TEST_F(NmeaConfigTest, APreferredCandidateLosesItsPreferenceWhenAnotherCompletesFirst)
{
    // Short needs one GGA, Long the GGA and a VTG, Other one RMC. The same GGA therefore completes
    // Short and brings the preferred Long only halfway.
    WriteIni({"[Default Sensor Gps Parser]", "ParserFormat1=Short", "ParserFormat2=Long", "ParserFormat3=Other",
              "[Short]", "Input1=GPGGA,utctime", "[Long]", "Prefer=1", "Input1=GPGGA,utctime", "Input2=GPVTG,course",
              "[Other]", "Input1=GPRMC,utctime"});
    NmeaFormatDetector detector;
    ASSERT_TRUE(detector.Configure(kIniPath));
    const std::string gga = Gga(TestFix{});
    EXPECT_FALSE(detector.Feed(reinterpret_cast<const uint8_t*>(gga.data()), gga.size()))
        << "the first candidate completes, but the second is preferred";
    EXPECT_EQ(detector.SelectedIndex(), -1);
    const std::string rmc = Rmc(TestFix{});
    EXPECT_TRUE(detector.Feed(reinterpret_cast<const uint8_t*>(rmc.data()), rmc.size()));
    // RMC completes Other, at index 2, and ends the wait for Long. Short doesn't know RMC, so its
    // finished run still stands, and being first in the list it is chosen over the one that has
    // just completed.
    EXPECT_EQ(detector.SelectedIndex(), 0) << "now the first candidate found complete wins";
}
