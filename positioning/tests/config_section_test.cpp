/*
 * Checks how the sections of the configuration file read their keys, refuse values and write them
 * back. The fixture tests share one path: WriteIni puts a section [S] into the program folder's
 * file, a section object named S reads it, and the test looks at Config() or lets Write fill a
 * second file whose keys it reads back. A parameter carries a value and a validity flag, and the
 * two are checked separately because a refused value leaves the old one in place. The last two
 * tests need no file: they check which class the factories make and when a record may pass between
 * section and caller.
 */
#include "positioning/config_section.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "positioning/tests/config_file_fixture.h"

namespace {

// Kept apart from the file that is read, so that a key found here comes from the section's Write
// and not from the test's own input.
constexpr const wchar_t* kOut = L"\\out.ini";

// Holds two templates over the section class, so that one check serves several kinds of section.
class ConfigSectionTest : public ConfigFileTest {
protected:
    // The value is widened to double so that integer, flag and float parameters fit one table. The
    // numbers expected there, such as 2.5 or 9600, are exact in float and double, so they can be
    // compared with EXPECT_EQ.
    struct Observed {
        double value;
        bool valid;
    };

    // One key line in section [S], read by a new section object of that name.
    template <class Section, class Record, class Param> Observed ReadOne(const std::string& line, Param Record::*member)
    {
        WriteIni({"[S]", line});
        // A new object for each line matters: a section remembers that it refused a value, and a
        // reused one would carry that into the next line.
        Section section(L"S");
        section.Read(kIniPath);
        // The pointer to member may belong to a base of the section's record type, as with
        // ConnectionConfig::port on a SerialSection.
        const Param& param = section.Config().*member;
        return {static_cast<double>(param.Value()), param.IsValid()};
    }

    // Expects the caller to have written Port=5 and a BaudRate to the file. In a new section the
    // port is invalid, so Read passes over it and Write gives just the kind; once a record has
    // made the port valid, the next Read takes it from the file.
    template <class Section, class Record> void CheckReadsOnlyWhatARecordMadeValid(const std::wstring& kind)
    {
        Section section(L"S");
        section.Read(kIniPath);
        EXPECT_FALSE(section.Config().port.IsValid());
        ASSERT_TRUE(section.Write(kOut));
        EXPECT_EQ(Key(L"S", L"ConnectionType", kOut), kind);
        EXPECT_EQ(Key(L"S", L"Port", kOut), L"<missing>");
        EXPECT_EQ(Key(L"S", L"BaudRate", kOut), L"<missing>");

        Record record(L"S");
        // 7 differs from the file's 5, so the 5 found below shows that Read replaced the applied
        // value and did not merely keep it.
        record.port.Set(7);
        ASSERT_TRUE(section.Apply(record));
        section.Read(kIniPath);
        EXPECT_EQ(section.Config().port.Value(), 5);
        // The record left baudRate unset, so the key is still passed over although the file holds
        // it.
        EXPECT_FALSE(section.Config().baudRate.IsValid());
    }
};

TEST_F(ConfigSectionTest, NumbersReadFromTheFile)
{
    using Reader = std::function<Observed(const std::string&)>;
    const Reader port = [&](const std::string& l) { return ReadOne<SerialSection>(l, &ConnectionConfig::port); };
    const Reader baud = [&](const std::string& l) { return ReadOne<SerialSection>(l, &ConnectionConfig::baudRate); };
    const Reader readMode = [&](const std::string& l) {
        return ReadOne<SerialSection>(l, &ConnectionConfig::readMode);
    };
    const Reader gpsMode = [&](const std::string& l) {
        return ReadOne<MapMatcherSection>(l, &MapMatcherConfig::gpsMode);
    };
    const Reader oneWay = [&](const std::string& l) {
        return ReadOne<MapMatcherSection>(l, &MapMatcherConfig::ignoreOneWay);
    };
    const Reader autoDetect = [&](const std::string& l) {
        return ReadOne<ParserSection>(l, &ParserConfig::autoDetectEnabled);
    };
    const Reader timeout = [&](const std::string& l) {
        return ReadOne<ParserSection>(l, &ParserConfig::autoDetectTimeout);
    };
    const Reader speed = [&](const std::string& l) { return ReadOne<SimulationSection>(l, &SimulationConfig::speed); };
    const Reader channel = [&](const std::string& l) { return ReadOne<CanSection>(l, &CanConnectionConfig::channel); };
    struct Case {
        const char* line;
        // Refers to one of the readers above, which outlive the table.
        const Reader& read;
        double value;
        bool valid;
    };
    // For the port -2 counts as a missing key, so Port=-2 gives the default 1 and stays valid; the
    // time-out takes -2 as a value of its own, while -3 gives its default 60. A refusal shows in
    // both columns: Port=102 leaves 1 and clears the flag. An empty value is 0 for the port but
    // leaves the speed at 1. 0x2580 is hexadecimal: 2*4096 + 5*256 + 8*16 = 9600.
    const Case cases[] = {
        {"Other=5", port, 1, true},
        {"Port=-2", port, 1, true}, // the unset value is a missing key
        {"Port=0", port, 0, true},
        {"Port=101", port, 101, true},
        {"Port=102", port, 1, false}, // refused: the old value stays
        {"Port=", port, 0, true},     // a present empty value reads as 0
        {"BaudRate=0x2580", baud, 9600, true},
        {"BaudRate=1200", baud, 4800, false},
        {"ReadMode=0", readMode, 1, true},
        {"ReadMode=4", readMode, 1, false},
        {"GpsMode=0", gpsMode, 1, true},
        {"GpsMode=5", gpsMode, 5, true},
        {"GpsMode=7", gpsMode, 1, false},
        {"IgnoreOneWay=-2", oneWay, 0, true},
        {"IgnoreOneWay=3", oneWay, 1, true}, // any value but 0 is 1
        {"AutoDetectEnabled=5", autoDetect, 1, true},
        {"AutoDetectEnabled=-2", autoDetect, 1, true},
        {"AutoDetectEnabled=0", autoDetect, 0, true},
        {"AutoDetectTimeout=-3", timeout, 60, true},
        {"AutoDetectTimeout=-2", timeout, -2, true},
        {"Speed=0.0005", speed, 1, false},
        {"Speed=101", speed, 101, true},
        {"Speed=2.5", speed, 2.5, true},
        {"Speed=", speed, 1, true},
        {"Speed=fast", speed, 1, true},
        {"Channel=3", channel, 3, true},
    };
    for (const Case& c : cases) {
        // The rows share the same two expectations, so the trace tells which line failed.
        SCOPED_TRACE(c.line);
        const Observed observed = c.read(c.line);
        EXPECT_EQ(observed.value, c.value);
        EXPECT_EQ(observed.valid, c.valid);
    }
}

TEST_F(ConfigSectionTest, AValueRefusedOnceIsNeitherReadAgainNorWritten)
{
    WriteIni({"[S]", "GpsMode=9", "IgnoreOneWay=1"});
    MapMatcherSection section(L"S");
    section.Read(kIniPath);
    // The key now holds 3 in place of the refused 9. The flag staying false shows that the second
    // Read passes over the parameter; IgnoreOneWay is the control that the section as a whole is
    // still read and written.
    WriteIni({"[S]", "GpsMode=3", "IgnoreOneWay=1"});
    section.Read(kIniPath);
    EXPECT_FALSE(section.Config().gpsMode.IsValid());
    ASSERT_TRUE(section.Write(kOut));
    EXPECT_EQ(Key(L"S", L"GpsMode", kOut), L"<missing>");
    EXPECT_EQ(Key(L"S", L"IgnoreOneWay", kOut), L"1");
}

TEST_F(ConfigSectionTest, SerialWritesEveryKeyWithItsKind)
{
    // Just the port is given. The other keys are still written, with their defaults, unlike in the
    // kinds of connection tested next.
    WriteIni({"[S]", "Port=4"});
    SerialSection section(L"S");
    section.Read(kIniPath);
    ASSERT_TRUE(section.Write(kOut));
    EXPECT_EQ(Key(L"S", L"ConnectionType", kOut), L"1");
    EXPECT_EQ(Key(L"S", L"Port", kOut), L"4");
    EXPECT_EQ(Key(L"S", L"BaudRate", kOut), L"4800");
    EXPECT_EQ(Key(L"S", L"TimeOut", kOut), L"1");
    EXPECT_EQ(Key(L"S", L"ReadMode", kOut), L"1");
}

TEST_F(ConfigSectionTest, MostAndGalaReadAndWriteOnlyWhatARecordMadeValid)
{
    // One file serves both calls, since the helper writes none itself. The second call finds
    // ConnectionType=3 in the output from the first and has to replace it with 4.
    WriteIni({"[S]", "Port=5", "BaudRate=9600", "TimeOut=3"});
    CheckReadsOnlyWhatARecordMadeValid<MostSection, MostConnectionConfig>(L"3");
    CheckReadsOnlyWhatARecordMadeValid<GalaSection, GalaConnectionConfig>(L"4");
}

TEST_F(ConfigSectionTest, CanReadsOnlyChannelAndTypeAndWritesWhatTheFileGave)
{
    // Port=5 is there to be ignored: the port stays invalid and is not written. Type is absent, so
    // it reads as 0 and stays out of the output, while the channel goes through with its 3.
    WriteIni({"[S]", "Port=5", "Channel=3"});
    CanSection section(L"S");
    section.Read(kIniPath);
    EXPECT_FALSE(section.Config().port.IsValid());
    EXPECT_EQ(section.Config().channel.Value(), 3);
    EXPECT_EQ(section.Config().type.Value(), 0);
    ASSERT_TRUE(section.Write(kOut));
    EXPECT_EQ(Key(L"S", L"ConnectionType", kOut), L"2");
    EXPECT_EQ(Key(L"S", L"Channel", kOut), L"3");
    EXPECT_EQ(Key(L"S", L"Type", kOut), L"<missing>");
    EXPECT_EQ(Key(L"S", L"Port", kOut), L"<missing>");

    // A CAN record never hands over its connection members.
    CanConnectionConfig record(L"S");
    // The port keeps its -2 and stays invalid, so the 9 did not arrive, although Apply returns
    // true.
    record.port.Set(9);
    ASSERT_TRUE(section.Apply(record));
    EXPECT_FALSE(section.Config().port.IsValid());
    EXPECT_EQ(section.Config().port.Value(), -2);
}

TEST_F(ConfigSectionTest, ParserReadsDelimitersAndInputsUnderTheirOwnKeys)
{
    // Input11 stands in the file while Input1 does not, so a lookup that matched the start of a
    // key name would give Input(1) the wrong text instead of its default.
    WriteIni({"[S]", "FieldDelimiter=;", "ChecksumDelimiter=*", "Input2=", "Input3=GPRMC,utctime,,latitude",
              "Input11=GPZDA,utctime"});
    ParserSection section(L"S");
    section.Read(kIniPath);
    const ParserConfig& parser = section.Config();
    EXPECT_EQ(parser.fieldDelimiter.Value(), L";");
    EXPECT_EQ(parser.checksumDelimiter.Value(), L"*");
    EXPECT_EQ(parser.startDelimiter.Value(), L"$");
    EXPECT_TRUE(parser.Input(1).IsValid()); // missing: its default
    EXPECT_EQ(parser.Input(1).Value(), L"GPGGA,utctime,latitude,ns,longitude,ew,quality,satellites,hdop,altitude,,,,,");
    EXPECT_FALSE(parser.Input(2).IsValid()); // present but empty
    EXPECT_EQ(parser.Input(3).Value(), L"GPRMC,utctime,,latitude");
    // Missing like Input1, but this one has no default to fall back on, so it is invalid.
    EXPECT_FALSE(parser.Input(4).IsValid());
}

TEST_F(ConfigSectionTest, ParserWritesBackOnlyTheAutoDetectionKeysTheFileHad)
{
    struct Case {
        const char* what;
        // The arrays behind these lists live as long as cases, because they are bound in the
        // braces that initialise it. A Case returned from a helper function would refer to an
        // array already gone.
        std::initializer_list<std::string> lines;
        std::wstring enabled;
        std::wstring timeout;
    };
    const Case cases[] = {
        {"none", {"[S]", "Input1=GPRMC,utctime"}, L"<missing>", L"<missing>"},
        {"both", {"[S]", "AutoDetectEnabled=0", "AutoDetectTimeout=30"}, L"0", L"30"},
        {"timeout only", {"[S]", "AutoDetectTimeout=-2"}, L"<missing>", L"-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteIni(c.lines);
        // Empties the output between rows. Otherwise the AutoDetectEnabled=0 written by the second
        // row would still be there when the third expects the key to be missing.
        WriteHost("out.ini", "");
        ParserSection section(L"S");
        section.Read(kIniPath);
        ASSERT_TRUE(section.Write(kOut));
        EXPECT_EQ(Key(L"S", L"AutoDetectEnabled", kOut), c.enabled);
        EXPECT_EQ(Key(L"S", L"AutoDetectTimeout", kOut), c.timeout);
        // Holds for the first row too, whose file does have an Input1.
        EXPECT_EQ(Key(L"S", L"Input1", kOut), L"<missing>");
    }
}

TEST_F(ConfigSectionTest, SensorTextsAreWrittenOnlyWhenGiven)
{
    // An empty DataType acts like the missing Parser: the default is in force, but it is not
    // written as if the file had given it.
    WriteIni({"[S]", "DataType=", "Connection=My Port"});
    SensorSection section(L"S");
    section.Read(kIniPath);
    EXPECT_EQ(section.Config().dataType.Value(), L"GPS");
    EXPECT_EQ(section.Config().connection.Value(), L"My Port");
    EXPECT_EQ(section.Config().parser.Value(), L"Default Sensor Gps Parser");
    ASSERT_TRUE(section.Write(kOut));
    EXPECT_EQ(Key(L"S", L"Connection", kOut), L"My Port");
    EXPECT_EQ(Key(L"S", L"DataType", kOut), L"<missing>");
    EXPECT_EQ(Key(L"S", L"Parser", kOut), L"<missing>");
}

TEST_F(ConfigSectionTest, PositionerReadsItsLogFormatsAndWritesNothing)
{
    WriteIni({"[S]", "MatchedPositionLog2=GPGGA,utctime", "MatchedPositionLog3="});
    PositionerSection section(L"S");
    section.Read(kIniPath);
    const PositionerConfig& positioner = section.Config();
    // The array counts from 0 and the keys from 1, so MatchedPositionLog2 is found at index 1. The
    // first log is missing and gets its default; the third is present but empty and so becomes
    // invalid.
    EXPECT_EQ(positioner.matchedPositionLogs[0].Value(), L"GPRMC,utctime,,latitude,ns,longitude,ew,speed,course,,,,,");
    EXPECT_EQ(positioner.matchedPositionLogs[1].Value(), L"GPGGA,utctime");
    EXPECT_FALSE(positioner.matchedPositionLogs[2].IsValid());
    EXPECT_TRUE(positioner.sensorSelection.IsValid());
    ASSERT_TRUE(section.Write(kOut));
    // Write reports success but does not even create the file.
    EXPECT_FALSE(HostExists("out.ini"));
}

TEST_F(ConfigSectionTest, SimulationWritesSpeedWithSixDecimals)
{
    WriteIni({"[S]", "Speed=2.5"});
    SimulationSection section(L"S");
    section.Read(kIniPath);
    ASSERT_TRUE(section.Write(kOut));
    // 2.5 is exact in binary, so the six decimals show no rounding.
    EXPECT_EQ(Key(L"S", L"Speed", kOut), L"2.500000");
}

TEST(ConfigSectionFactory, MakesTheSectionOfTheTypeAndKind)
{
    struct Case {
        const char* what;
        six::RefCntPtr<ConfigSection> section;
        // A plain function pointer gives the checks for different classes one type, so they fit in
        // one table.
        bool (*isExpected)(const ConfigSection*);
    };
    // The null pointer argument carries nothing but the class T. The unary plus turns the inner
    // lambda into a function pointer, which works because it captures nothing. dynamic_cast of a
    // null section gives null, so a section that was not made fails the check.
    const auto is = []<class T>(T*) {
        return +[](const ConfigSection* s) { return dynamic_cast<const T*>(s) != nullptr; };
    };
    const auto none = +[](const ConfigSection* s) { return s == nullptr; };
    // Connections need more than their type, because four kinds share it: the type alone or a
    // record without a kind gives null. The rows for connection types 0 and 5 lie just outside the
    // kinds 1 to 4.
    const Case cases[] = {
        {"positioner record", CreateConfigSection(PositionerConfig(L"P")), is((PositionerSection*)nullptr)},
        {"serial record", CreateConfigSection(SerialConnectionConfig(L"C")), is((SerialSection*)nullptr)},
        {"CAN record", CreateConfigSection(CanConnectionConfig(L"C")), is((CanSection*)nullptr)},
        {"MOST record", CreateConfigSection(MostConnectionConfig(L"C")), is((MostSection*)nullptr)},
        {"GALA record", CreateConfigSection(GalaConnectionConfig(L"C")), is((GalaSection*)nullptr)},
        {"kind-less connection record", CreateConfigSection(ConnectionConfig(L"C")), none},
        {"record of type 1", CreateConfigSection(PosConfigRecord(L"I", ConfigType::Ini)), none},
        {"bare record of type 7", CreateConfigSection(PosConfigRecord(L"C", ConfigType::Connection)), none},
        {"map matcher by type", CreateConfigSection(L"M", ConfigType::MapMatcher), is((MapMatcherSection*)nullptr)},
        {"simulation by type", CreateConfigSection(L"M", ConfigType::Simulation), is((SimulationSection*)nullptr)},
        {"sensor by type", CreateConfigSection(L"M", ConfigType::Sensor), is((SensorSection*)nullptr)},
        {"parser by type", CreateConfigSection(L"M", ConfigType::Parser), is((ParserSection*)nullptr)},
        {"type 1", CreateConfigSection(L"M", ConfigType::Ini), none},
        {"type 7 by type", CreateConfigSection(L"M", ConfigType::Connection), none},
        {"type 8", CreateConfigSection(L"M", 8), none},
        {"connection type 1", CreateConnectionSection(L"C", 1), is((SerialSection*)nullptr)},
        {"connection type 4", CreateConnectionSection(L"C", 4), is((GalaSection*)nullptr)},
        {"connection type 0", CreateConnectionSection(L"C", 0), none},
        {"connection type 5", CreateConnectionSection(L"C", 5), none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.isExpected(c.section.Get()));
    }
    // The section takes its name from the record.
    EXPECT_EQ(CreateConfigSection(SerialConnectionConfig(L"Named"))->Name(), L"Named");
}

TEST(ConfigSection, ApplyAndCopyToNeedTheSameNameTypeAndKind)
{
    SerialSection section(L"C");
    SerialConnectionConfig other(L"D");
    // Set to a value that is not the section's default 1, so that a refused CopyTo can be seen to
    // leave the record alone.
    other.port.Set(5);
    EXPECT_FALSE(section.Apply(other));
    EXPECT_FALSE(section.CopyTo(other));
    EXPECT_EQ(other.port.Value(), 5);

    // Same name and type, another kind: matches, but is never copied across.
    MostConnectionConfig most(L"C");
    // Matches compares less than CopyTo does: it accepts a MOST record for a serial section of the
    // same name.
    EXPECT_TRUE(section.Matches(most));
    EXPECT_FALSE(section.CopyTo(most));
    EXPECT_FALSE(most.port.IsValid());

    SerialConnectionConfig same(L"C");
    ASSERT_TRUE(section.CopyTo(same));
    // Nothing was read from a file, so this 1 is the section's default port.
    EXPECT_EQ(same.port.Value(), 1);
    EXPECT_TRUE(same.port.IsValid());
}

} // namespace
