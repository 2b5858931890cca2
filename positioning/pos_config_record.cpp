/*
 * Implements the parameter records of the positioning configuration. A constructor gives each
 * parameter its key, limits and default and then resets it. Merge and Assign first compare the
 * run-time classes, and a mismatch returns false before anything is touched; Merge then leaves it
 * to each parameter what to accept, while Assign overwrites the whole object. Reset, SetDefaults
 * and Merge name the members one by one, so a new parameter has to be added to them by hand;
 * Assign picks it up by itself.
 */
#include "positioning/pos_config_record.h"

#include <climits>
#include <typeinfo>

namespace {

// Upper limit of the text parameters that pass none of their own; demoFileName passes 250 and
// portPrefix 10.
constexpr int32_t kMaxText = 256;

// Keys count from one and the arrays from zero, so callers pass i + 1: element 0 gets the prefix
// followed by 1, element 9 the prefix followed by 10.
std::wstring NumberedKey(const wchar_t* prefix, int32_t n)
{
    return prefix + std::to_wstring(n);
}

template <class Params> void ResetAll(Params& params)
{
    for (auto& param : params)
        param.Reset();
}

template <class Params> void SetDefaultsAll(Params& params)
{
    for (auto& param : params)
        param.SetDefault();
}

// Pairs the arrays slot by slot. Both arguments have the same type, so two std::array have equal
// sizes and source[i] stays in range.
template <class Params> void MergeAll(Params& params, const Params& source)
{
    for (size_t i = 0; i < params.size(); ++i)
        params[i].Merge(source[i]);
}

// Copy of the source when it is of the record's own class.
template <class Record> bool AssignSame(Record& record, const PosConfigRecord& source)
{
    // typeid on a reference to a polymorphic object gives its run-time class, not Record. A serial
    // record given to a plain connection is refused here, although the cast below would accept it.
    if (typeid(record) != typeid(source))
        return false;
    // Copies as deep as Record goes. SerialConnectionConfig, MostConnectionConfig and
    // GalaConnectionConfig inherit Assign from ConnectionConfig and lose nothing, as they add no
    // members. A class that adds some needs its own Assign, or they would be skipped while true is
    // returned.
    record = static_cast<const Record&>(source);
    return true;
}

} // namespace

// An exact match: a derived record does not count as its base. The static_casts in the Merge
// overrides rely on this check.
bool PosConfigRecord::SameClass(const PosConfigRecord& other) const
{
    return typeid(*this) == typeid(other);
}

// The base holds no parameters, so there is nothing to merge and the result only tells whether the
// classes agree.
bool PosConfigRecord::Merge(const PosConfigRecord& source)
{
    return SameClass(source);
}

bool PosConfigRecord::Assign(const PosConfigRecord& source)
{
    if (!SameClass(source))
        return false;
    *this = source;
    return true;
}

PositionerConfig::PositionerConfig(std::wstring name)
    : PosConfigRecord(std::move(name), ConfigType::Positioner), sensorSelection(L"", 0, 6, 0, 1, false)
{
    // The elements start out without their keys, so they are replaced before the Reset below,
    // which then works on the final parameters.
    for (int32_t i = 0; i < kConfigTextCount; ++i)
        matchedPositionLogs[i] =
            TextParam(NumberedKey(PosNames::kMatchedPositionLogKeyPrefix, i + 1),
                      i == 0 ? PosNames::kDefaultMatchedPositionLog1 : PosNames::kEmpty, 0, kMaxText, true);
    Reset();
}

void PositionerConfig::Reset()
{
    sensorSelection.Reset();
    ResetAll(matchedPositionLogs);
}

// connectionSettings has no default and keeps what it refers to.
void PositionerConfig::SetDefaults()
{
    sensorSelection.SetDefault();
    SetDefaultsAll(matchedPositionLogs);
}

bool PositionerConfig::Merge(const PosConfigRecord& source)
{
    if (!SameClass(source))
        return false;
    const auto& other = static_cast<const PositionerConfig&>(source);
    sensorSelection.Merge(other.sensorSelection);
    // The reference is taken over whatever its flags: an empty one clears it.
    connectionSettings = other.connectionSettings;
    MergeAll(matchedPositionLogs, other.matchedPositionLogs);
    return true;
}

// Copies the section name too: a record assigned from one named A is named A afterwards, where
// Merge would have kept its own name.
bool PositionerConfig::Assign(const PosConfigRecord& source)
{
    return AssignSame(*this, source);
}

MapMatcherConfig::MapMatcherConfig(std::wstring name)
    : PosConfigRecord(std::move(name), ConfigType::MapMatcher), ignoreOneWay(PosNames::kIgnoreOneWay, false, true),
      gpsMode(PosNames::kGpsMode, 0, 5, 0, 1, true)
{
    // Reset is virtual, but a call made in a constructor binds to the class being built, so it
    // reaches MapMatcherConfig::Reset.
    Reset();
}

void MapMatcherConfig::Reset()
{
    ignoreOneWay.Reset();
    gpsMode.Reset();
}

void MapMatcherConfig::SetDefaults()
{
    ignoreOneWay.SetDefault();
    gpsMode.SetDefault();
}

bool MapMatcherConfig::Merge(const PosConfigRecord& source)
{
    if (!SameClass(source))
        return false;
    const auto& other = static_cast<const MapMatcherConfig&>(source);
    // The parameters are merged independently, so one may change while the other stays.
    ignoreOneWay.Merge(other.ignoreOneWay);
    gpsMode.Merge(other.gpsMode);
    return true;
}

bool MapMatcherConfig::Assign(const PosConfigRecord& source)
{
    return AssignSame(*this, source);
}

SimulationConfig::SimulationConfig(std::wstring name)
    : PosConfigRecord(std::move(name), ConfigType::Simulation),
      // The unset value is the float nearest to -1.0e-10, as the file reader gives it back.
      speed(PosNames::kSpeed, -1.0e-10f, 101.0f, 0.001f, 1.0f, true),
      filePosition(L"", INT32_MIN, INT32_MAX, -1, 1, false), demoFileName(L"", PosNames::kDemoFileName, 5, 250, false)
{
    Reset();
}

void SimulationConfig::Reset()
{
    speed.Reset();
    filePosition.Reset();
    demoFileName.Reset();
}

void SimulationConfig::SetDefaults()
{
    speed.SetDefault();
    filePosition.SetDefault();
    demoFileName.SetDefault();
}

bool SimulationConfig::Merge(const PosConfigRecord& source)
{
    if (!SameClass(source))
        return false;
    const auto& other = static_cast<const SimulationConfig&>(source);
    speed.Merge(other.speed);
    filePosition.Merge(other.filePosition);
    demoFileName.Merge(other.demoFileName);
    return true;
}

bool SimulationConfig::Assign(const PosConfigRecord& source)
{
    return AssignSame(*this, source);
}

// connection and parser are held as plain section names; nothing here checks that such sections
// exist.
SensorConfig::SensorConfig(std::wstring name)
    : PosConfigRecord(std::move(name), ConfigType::Sensor),
      dataType(PosNames::kDataType, PosNames::kDataTypeGps, 0, kMaxText, false),
      connection(PosNames::kConnection, PosNames::kDefaultConnection, 0, kMaxText, false),
      parser(PosNames::kParser, PosNames::kDefaultParser, 0, kMaxText, false)
{
    Reset();
}

void SensorConfig::Reset()
{
    dataType.Reset();
    connection.Reset();
    parser.Reset();
}

void SensorConfig::SetDefaults()
{
    dataType.SetDefault();
    connection.SetDefault();
    parser.SetDefault();
}

bool SensorConfig::Merge(const PosConfigRecord& source)
{
    if (!SameClass(source))
        return false;
    const auto& other = static_cast<const SensorConfig&>(source);
    dataType.Merge(other.dataType);
    connection.Merge(other.connection);
    parser.Merge(other.parser);
    return true;
}

bool SensorConfig::Assign(const PosConfigRecord& source)
{
    return AssignSame(*this, source);
}

ParserConfig::ParserConfig(std::wstring name)
    : PosConfigRecord(std::move(name), ConfigType::Parser), parserKind(L"", 0, 6, 0, 1, false),
      type(PosNames::kType, PosNames::kEmpty, 0, kMaxText, false),
      startDelimiter(PosNames::kStartDelimiter, PosNames::kDefaultStartDelimiter, 0, kMaxText, false),
      endDelimiter(PosNames::kEndDelimiter, PosNames::kDefaultEndDelimiter, 0, kMaxText, false),
      checksumDelimiter(PosNames::kChecksumDelimiter, PosNames::kDefaultChecksumDelimiter, 0, kMaxText, false),
      fieldDelimiter(PosNames::kFieldDelimiter, PosNames::kDefaultFieldDelimiter, 0, kMaxText, false),
      autoDetectEnabled(PosNames::kAutoDetectEnabled, true, false),
      autoDetectTimeout(PosNames::kAutoDetectTimeout, -3, 100000001, -2, 60, false)
{
    for (int32_t i = 0; i < kConfigTextCount; ++i) {
        // Inputs 1 and 2 have fallbacks of their own, inputs 3 to 10 share PosNames::kEmpty.
        const wchar_t* fallback = i == 0   ? PosNames::kDefaultInput1
                                  : i == 1 ? PosNames::kDefaultInput2
                                           : PosNames::kEmpty;
        inputs[i] = TextParam(NumberedKey(PosNames::kInputKeyPrefix, i + 1), fallback, 0, kMaxText, true);
    }
    Reset();
}

const TextParam& ParserConfig::Input(int32_t n) const
{
    // Built on the first call and shared by all records, so a reference to it stays good when the
    // record is gone. A reference to a real input ends with its record.
    static const TextParam kNone;
    // n = 1 gives inputs[0] and n = 10 gives inputs[9]; 0, 11 and negative numbers give kNone.
    // Both arms are const objects of one type, so the result refers to the parameter itself and
    // not to a temporary copy.
    return n >= 1 && n <= kConfigTextCount ? inputs[n - 1] : kNone;
}

void ParserConfig::Reset()
{
    parserKind.Reset();
    type.Reset();
    startDelimiter.Reset();
    endDelimiter.Reset();
    checksumDelimiter.Reset();
    fieldDelimiter.Reset();
    autoDetectEnabled.Reset();
    autoDetectTimeout.Reset();
    ResetAll(inputs);
}

void ParserConfig::SetDefaults()
{
    parserKind.SetDefault();
    type.SetDefault();
    startDelimiter.SetDefault();
    endDelimiter.SetDefault();
    checksumDelimiter.SetDefault();
    fieldDelimiter.SetDefault();
    autoDetectEnabled.SetDefault();
    autoDetectTimeout.SetDefault();
    SetDefaultsAll(inputs);
}

bool ParserConfig::Merge(const PosConfigRecord& source)
{
    if (!SameClass(source))
        return false;
    const auto& other = static_cast<const ParserConfig&>(source);
    parserKind.Merge(other.parserKind);
    type.Merge(other.type);
    startDelimiter.Merge(other.startDelimiter);
    endDelimiter.Merge(other.endDelimiter);
    checksumDelimiter.Merge(other.checksumDelimiter);
    fieldDelimiter.Merge(other.fieldDelimiter);
    autoDetectEnabled.Merge(other.autoDetectEnabled);
    autoDetectTimeout.Merge(other.autoDetectTimeout);
    // Merged by position: the source's third input can only reach the third input here.
    MergeAll(inputs, other.inputs);
    return true;
}

bool ParserConfig::Assign(const PosConfigRecord& source)
{
    return AssignSame(*this, source);
}

// kind_ is fixed here. Reset, SetDefaults and Merge leave it alone, and Assign copies it only from
// a record of the same class.
ConnectionConfig::ConnectionConfig(std::wstring name, int32_t kind)
    : PosConfigRecord(std::move(name), ConfigType::Connection), port(PosNames::kPort, -2, 101, 0, 1, true),
      baudRate(PosNames::kBaudRate, -2, 9216001, 1201, 4800, true), timeOut(PosNames::kTimeOut, -2, 10001, -1, 1, true),
      readMode(PosNames::kReadMode, 0, 3, 0, 1, true), portPrefix(L"", PosNames::kPortPrefix, 1, 10, false),
      parserName(L"", PosNames::kParserName, 1, kMaxText, false), kind_(kind)
{
    ResetConnection();
}

// Separate from the virtual Reset so that a derived Reset can include it, as
// CanConnectionConfig::Reset does.
void ConnectionConfig::ResetConnection()
{
    port.Reset();
    baudRate.Reset();
    timeOut.Reset();
    readMode.Reset();
    portPrefix.Reset();
    parserName.Reset();
}

void ConnectionConfig::SetConnectionDefaults()
{
    port.SetDefault();
    baudRate.SetDefault();
    timeOut.SetDefault();
    readMode.SetDefault();
    portPrefix.SetDefault();
    parserName.SetDefault();
}

void ConnectionConfig::Reset()
{
    ResetConnection();
}

void ConnectionConfig::SetDefaults()
{
    SetConnectionDefaults();
}

// Also serves the serial, Most and Gala records, which do not override it; the class check keeps
// them from mixing although the cast would fit them all.
bool ConnectionConfig::Merge(const PosConfigRecord& source)
{
    if (!SameClass(source))
        return false;
    const auto& other = static_cast<const ConnectionConfig&>(source);
    port.Merge(other.port);
    baudRate.Merge(other.baudRate);
    timeOut.Merge(other.timeOut);
    readMode.Merge(other.readMode);
    portPrefix.Merge(other.portPrefix);
    parserName.Merge(other.parserName);
    return true;
}

bool ConnectionConfig::Assign(const PosConfigRecord& source)
{
    return AssignSame(*this, source);
}

// The base constructor has already reset the connection members; the Reset below repeats that and
// adds type and channel, which the base cannot reach.
CanConnectionConfig::CanConnectionConfig(std::wstring name)
    : ConnectionConfig(std::move(name), ConnectionType::Can), type(PosNames::kType, -2, 1001, 0, 0, false),
      channel(PosNames::kChannel, -2, 1001, 0, 1, false)
{
    Reset();
}

void CanConnectionConfig::Reset()
{
    ResetConnection();
    type.Reset();
    channel.Reset();
}

// The inherited parameters stay as they are, so on a new record port and baudRate are still unset
// after this call.
void CanConnectionConfig::SetDefaults()
{
    type.SetDefault();
    channel.SetDefault();
}

bool CanConnectionConfig::Merge(const PosConfigRecord& source)
{
    if (!SameClass(source))
        return false;
    const auto& other = static_cast<const CanConnectionConfig&>(source);
    type.Merge(other.type);
    channel.Merge(other.channel);
    return true;
}

// The whole object is assigned, so here the inherited connection parameters are copied along with
// type and channel.
bool CanConnectionConfig::Assign(const PosConfigRecord& source)
{
    return AssignSame(*this, source);
}
