/*
 * Checks the positioning configuration records, whose parameters carry a value, a valid flag and a
 * persist flag. The tests go from the unset state through the accepted ranges and the defaults to
 * the copying between records. Set and SetText check a value before taking it, SetDefaults fills a
 * record, Merge takes over selected values and Assign takes over the whole record, name included.
 * Each test builds its own records, so the tests share no state and can run in any order.
 */
#include "positioning/pos_config_record.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Gives the connection reference a real object to point to, so that the merge test can compare
// addresses. No test here reads from it.
class FakeConnection : public IDataConnection {
public:
    int32_t Read(uint8_t*, int32_t) override { return 0; }
};

// An unset parameter still returns a number or text, so IsValid has to be asked before Value is
// used. The unset port, -2, lies outside the accepted 0 to 101 and cannot be mistaken for a real
// port.
TEST(PosConfigRecord, StartsWithEveryParameterUnsetAndNotValid)
{
    SerialConnectionConfig serial;
    EXPECT_EQ(serial.GetType(), ConfigType::Connection);
    EXPECT_EQ(serial.GetKind(), ConnectionType::Serial);
    EXPECT_EQ(serial.GetName(), L"Default Sensor Gps Serial");
    EXPECT_FALSE(serial.port.IsValid());
    EXPECT_EQ(serial.port.Value(), -2);
    EXPECT_FALSE(serial.portPrefix.IsValid());
    EXPECT_EQ(serial.portPrefix.Value(), L"");

    SimulationConfig simulation;
    EXPECT_FALSE(simulation.speed.IsValid());
    EXPECT_EQ(simulation.speed.Value(), -1.0e-10f);
    EXPECT_EQ(simulation.filePosition.Value(), INT32_MIN);

    ParserConfig parser(L"Other");
    EXPECT_EQ(parser.GetName(), L"Other");
    // Input counts from 1 to 10, while the inputs array behind it counts from 0.
    for (int32_t n = 1; n <= 10; ++n)
        EXPECT_FALSE(parser.Input(n).IsValid()) << n;
}

// Every numeric value with its bounds (both inclusive) and its unset value, which is refused.
TEST(PosConfigRecord, NumbersAreAcceptedWithinTheirBoundsOnly)
{
    SerialConnectionConfig serial;
    CanConnectionConfig can;
    MapMatcherConfig matcher;
    ParserConfig parser;
    PositionerConfig positioner;
    SimulationConfig simulation;
    // The rows point into the records declared above, so those records have to outlive the table.
    struct Case {
        const char* what;
        IntParam* param;
        int32_t value;
        bool accepted;
    };
    // Where a bound is tested from both sides the rows differ by one: baud rate 1200 is refused
    // and 1201 accepted, 9216001 accepted and 9216002 refused. A change to a limit in the record
    // needs both rows of its pair changed.
    const Case cases[] = {
        {"Port", &serial.port, 0, true},
        {"Port", &serial.port, 101, true},
        {"Port", &serial.port, 102, false},
        {"Port", &serial.port, -1, false},
        {"Port", &serial.port, -2, false},
        {"BaudRate", &serial.baudRate, 1201, true},
        {"BaudRate", &serial.baudRate, 1200, false},
        {"BaudRate", &serial.baudRate, 9216001, true},
        {"BaudRate", &serial.baudRate, 9216002, false},
        {"TimeOut", &serial.timeOut, -1, true},
        {"TimeOut", &serial.timeOut, -2, false},
        {"TimeOut", &serial.timeOut, 10001, true},
        {"TimeOut", &serial.timeOut, 10002, false},
        {"ReadMode", &serial.readMode, 0, false},
        {"ReadMode", &serial.readMode, 3, true},
        {"ReadMode", &serial.readMode, 4, false},
        {"Type", &can.type, 0, true},
        {"Type", &can.type, 1001, true},
        {"Type", &can.type, 1002, false},
        {"Channel", &can.channel, 1001, true},
        {"Channel", &can.channel, -1, false},
        {"GpsMode", &matcher.gpsMode, 0, false},
        {"GpsMode", &matcher.gpsMode, 5, true},
        {"GpsMode", &matcher.gpsMode, 6, false},
        {"IgnoreOneWay", &matcher.ignoreOneWay, 1, true},
        {"IgnoreOneWay", &matcher.ignoreOneWay, -2, false},
        {"AutoDetectTimeout", &parser.autoDetectTimeout, -2, true},
        {"AutoDetectTimeout", &parser.autoDetectTimeout, -3, false},
        {"AutoDetectTimeout", &parser.autoDetectTimeout, 100000001, true},
        {"AutoDetectTimeout", &parser.autoDetectTimeout, 100000002, false},
        {"parser kind", &parser.parserKind, 6, true},
        {"parser kind", &parser.parserKind, 0, false},
        {"sensor selection", &positioner.sensorSelection, 6, true},
        {"sensor selection", &positioner.sensorSelection, 7, false},
        {"file position", &simulation.filePosition, -1, true},
        {"file position", &simulation.filePosition, INT32_MAX, true},
        {"file position", &simulation.filePosition, -2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " = " << c.value);
        // Starts each row from the default, because several rows share one parameter and an
        // accepted value would otherwise carry over into the next row.
        c.param->SetDefault();
        const int32_t before = c.param->Value();
        EXPECT_EQ(c.param->Set(c.value), c.accepted);
        // A refused Set leaves the parameter not valid although the old number can still be read.
        // Value alone therefore does not reveal the refusal; the return value and IsValid do.
        EXPECT_EQ(c.param->IsValid(), c.accepted);
        EXPECT_EQ(c.param->Value(), c.accepted ? c.value : before); // a refused value keeps the old one
        // Persistence is checked after an acceptance only, since some parameters are persistent by
        // definition, whatever was set before.
        if (c.accepted) {
            EXPECT_TRUE(c.param->IsPersist());
        }
    }
}

TEST(PosConfigRecord, SpeedIsAcceptedFromAThousandthToOneHundredAndOne)
{
    SimulationConfig simulation;
    struct Case {
        float value;
        bool accepted;
    };
    // There is no reset between these rows. 101.5 comes after the accepted 101, so the refused
    // value itself has to clear the valid flag. The last row is the unset value, which is refused
    // like any other number below a thousandth.
    for (const Case& c :
         {Case{0.0005f, false}, Case{0.001f, true}, Case{101.0f, true}, Case{101.5f, false}, Case{-1.0e-10f, false}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(simulation.speed.Set(c.value), c.accepted);
        EXPECT_EQ(simulation.speed.IsValid(), c.accepted);
    }
}

TEST(PosConfigRecord, TextsAreAcceptedWithinTheirLengthsOnly)
{
    ParserConfig parser;
    SerialConnectionConfig serial;
    SimulationConfig simulation;
    struct Case {
        const char* what;
        TextParam* param;
        std::wstring text;
        bool accepted;
    };
    // Lengths count characters. An input needs at least one and takes up to 256. The demo file
    // name needs at least five, so a bare ".txt" is refused and "a.txt" is the shortest kind of
    // name that passes.
    const Case cases[] = {
        {"input of 256", &parser.inputs[0], std::wstring(256, L'a'), true},
        {"input of 257", &parser.inputs[0], std::wstring(257, L'a'), false},
        {"empty input", &parser.inputs[0], L"", false},
        {"prefix of 10", &serial.portPrefix, std::wstring(10, L'C'), true},
        {"prefix of 11", &serial.portPrefix, std::wstring(11, L'C'), false},
        {"demo file of 5", &simulation.demoFileName, L"a.txt", true},
        {"demo file of 4", &simulation.demoFileName, L".txt", false},
        {"demo file of 251", &simulation.demoFileName, std::wstring(251, L'f'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.param->SetDefault();
        const std::wstring before = c.param->Value();
        EXPECT_EQ(c.param->SetText(c.text), c.accepted);
        EXPECT_EQ(c.param->IsValid(), c.accepted);
        EXPECT_EQ(c.param->Value(), c.accepted ? c.text : before);
    }
}

TEST(PosConfigRecord, DefaultsAreTheFileDefaults)
{
    ParserConfig parser;
    parser.SetDefaults();
    EXPECT_EQ(parser.startDelimiter.Value(), L"$");
    // The line end is kept as six plain characters, a caret before each hexadecimal byte, not as a
    // real carriage return and line feed.
    EXPECT_EQ(parser.endDelimiter.Value(), L"^0D^0A");
    EXPECT_EQ(parser.checksumDelimiter.Value(), L"*");
    EXPECT_EQ(parser.fieldDelimiter.Value(), L",");
    EXPECT_EQ(parser.autoDetectEnabled.Value(), 1);
    EXPECT_EQ(parser.autoDetectTimeout.Value(), 60);
    EXPECT_EQ(parser.Input(1).Value(), L"GPGGA,utctime,latitude,ns,longitude,ew,quality,satellites,hdop,altitude,,,,,");
    // The empty places between commas hold the later names at their field position. Here speed is
    // the seventh field after the sentence name, where a VTG sentence carries the speed in km/h;
    // dropping a comma would shift it to another field.
    EXPECT_EQ(parser.Input(2).Value(), L"GPVTG,course,,,,,,speed,");
    // The default of this input is empty, although SetText refuses an empty text for the first
    // input.
    EXPECT_EQ(parser.Input(3).Value(), L"");
    EXPECT_EQ(parser.Input(10).Key(), L"Input10");
    EXPECT_FALSE(parser.autoDetectTimeout.IsPersist()); // written back only once set

    PositionerConfig positioner;
    positioner.SetDefaults();
    EXPECT_EQ(positioner.matchedPositionLogs[0].Value(), L"GPRMC,utctime,,latitude,ns,longitude,ew,speed,course,,,,,");
    // Keys count from one and the array from zero, so index 9 has the key ending in 10.
    EXPECT_EQ(positioner.matchedPositionLogs[9].Key(), L"MatchedPositionLog10");
    EXPECT_EQ(positioner.sensorSelection.Value(), 1);

    SensorConfig sensor;
    sensor.SetDefaults();
    EXPECT_EQ(sensor.dataType.Value(), L"GPS");
    // This is the name a SerialConnectionConfig gets by default, as the first test shows. The two
    // texts have to change together if the default sensor is to name the default connection.
    EXPECT_EQ(sensor.connection.Value(), L"Default Sensor Gps Serial");
    EXPECT_EQ(sensor.parser.Value(), L"Default Sensor Gps Parser");

    SimulationConfig simulation;
    simulation.SetDefaults();
    EXPECT_EQ(simulation.speed.Value(), 1.0f);
    EXPECT_EQ(simulation.demoFileName.Value(), L"GPSDemoFile.txt");

    SerialConnectionConfig serial;
    serial.SetDefaults();
    EXPECT_EQ(serial.port.Value(), 1);
    EXPECT_EQ(serial.baudRate.Value(), 4800);
    EXPECT_EQ(serial.timeOut.Value(), 1);
    EXPECT_EQ(serial.readMode.Value(), 1);
    EXPECT_EQ(serial.portPrefix.Value(), L"COM");
    EXPECT_EQ(serial.parserName.Value(), L"Parser");

    // A CAN record's defaults cover only its own two values.
    CanConnectionConfig can;
    can.SetDefaults();
    EXPECT_TRUE(can.type.IsValid());
    EXPECT_EQ(can.channel.Value(), 1);
    EXPECT_FALSE(can.port.IsValid());
}

TEST(PosConfigRecord, InputAccessorOutsideOneToTenGivesAnEmptyParameter)
{
    ParserConfig parser;
    parser.SetDefaults();
    // The numbers just below and just above the range, and a negative one, must not reach into the
    // array.
    for (int32_t n : {0, 11, -1}) {
        const TextParam& input = parser.Input(n);
        EXPECT_EQ(input.Value(), L"") << n;
        EXPECT_EQ(input.Key(), L"") << n;
        EXPECT_EQ(input.Default(), L"") << n;
        EXPECT_FALSE(input.IsValid()) << n;
    }
    // Comparing addresses shows that the accessor hands out the record's own element and not a
    // copy.
    EXPECT_EQ(&parser.Input(1), &parser.inputs[0]);
}

TEST(PosConfigRecord, MergeTakesOnlyValidPersistentValues)
{
    MapMatcherConfig target;
    target.SetDefaults();
    // The different name shows below that Merge leaves the target's name alone.
    MapMatcherConfig source(L"Another name");
    source.gpsMode.Set(4);            // valid and persistent
    source.ignoreOneWay.SetDefault(); // valid, persistent from its definition
    ASSERT_TRUE(target.Merge(source));
    EXPECT_EQ(target.gpsMode.Value(), 4);
    EXPECT_EQ(target.ignoreOneWay.Value(), 0);
    EXPECT_EQ(target.GetName(), L"Default MapMatcher");

    // Values that are valid but not persistent are never passed on.
    SensorConfig sensorTarget;
    SensorConfig sensorSource;
    sensorSource.SetDefaults();
    // Merge reports success even when it takes nothing over. Its result says that the records fit
    // together, not that a value changed.
    ASSERT_TRUE(sensorTarget.Merge(sensorSource));
    EXPECT_FALSE(sensorTarget.dataType.IsValid());
    EXPECT_FALSE(sensorTarget.connection.IsValid());
}

// The connection reference is copied whether or not it is set, unlike the parameters, which have
// to be valid and persistent.
TEST(PosConfigRecord, PositionerMergeAlwaysTakesTheConnectionReference)
{
    PositionerConfig source;
    source.connectionSettings = six::IntfPtr<IDataConnection>(six::RefCntPtr<FakeConnection>(new FakeConnection));
    PositionerConfig target;
    ASSERT_TRUE(target.Merge(source));
    EXPECT_EQ(target.connectionSettings.Get(), source.connectionSettings.Get());
    // Both records refer to the same connection object, but each through a holder of its own.
    EXPECT_NE(target.connectionSettings.GetHolder(), source.connectionSettings.GetHolder()); // a copy
    EXPECT_FALSE(target.sensorSelection.IsValid());

    // Merging a record without a connection clears the one already held. Code that merges a partly
    // filled positioner has to put the reference in first if it is to survive.
    ASSERT_TRUE(target.Merge(PositionerConfig()));
    EXPECT_TRUE(target.connectionSettings.IsEmpty());

    // Reset leaves it alone.
    target.connectionSettings = source.connectionSettings;
    target.Reset();
    EXPECT_FALSE(target.connectionSettings.IsEmpty());
}

TEST(PosConfigRecord, CanMergeTakesOnlyTypeAndChannel)
{
    CanConnectionConfig source;
    // The port is valid, so what keeps it out of the merge below is the CAN record's own choice of
    // values and not the valid flag.
    source.port.Set(5);
    source.channel.Set(7);
    CanConnectionConfig target;
    ASSERT_TRUE(target.Merge(source));
    EXPECT_FALSE(target.port.IsValid());
    EXPECT_EQ(target.port.Value(), -2);
    EXPECT_EQ(target.channel.Value(), 7);

    // Assign copies everything.
    ASSERT_TRUE(target.Assign(source));
    EXPECT_TRUE(target.port.IsValid());
    EXPECT_EQ(target.port.Value(), 5);
}

// Merge and Assign return false when the two records differ in class or in connection kind. This
// holds in both directions between serial and CAN, and also for a plain connection record given a
// serial one.
TEST(PosConfigRecord, RecordsOfAnotherClassOrKindAreNeverMixed)
{
    SerialConnectionConfig serial;
    serial.port.Set(9);
    MostConnectionConfig most;
    CanConnectionConfig can;
    ConnectionConfig plain;
    EXPECT_FALSE(most.Merge(serial));
    EXPECT_FALSE(most.Assign(serial));
    EXPECT_FALSE(can.Assign(serial));
    EXPECT_FALSE(serial.Assign(can));
    EXPECT_FALSE(plain.Assign(serial));
    // A refused call leaves the target as it was: the port 9 has not leaked into the other record.
    EXPECT_FALSE(most.port.IsValid());
    EXPECT_EQ(serial.port.Value(), 9);

    MapMatcherConfig matcher;
    EXPECT_FALSE(matcher.Assign(SimulationConfig()));

    SerialConnectionConfig copy(L"Other");
    ASSERT_TRUE(copy.Assign(serial));
    // Unlike Merge, Assign replaces the name too, so "Other" is gone.
    EXPECT_EQ(copy.GetName(), L"Default Sensor Gps Serial");
    EXPECT_EQ(copy.port.Value(), 9);
    EXPECT_TRUE(copy.port.IsPersist());
}

} // namespace
