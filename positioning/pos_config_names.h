#pragma once
// Names shared by the positioning components: the configuration file "spgps.ini", its
// sections, keys and default texts, and the numbers of the section and connection kinds.
#include <cstdint>

// Kind of a configuration section; also the type of its record.
namespace ConfigType {
enum Value : int32_t {
    Ini = 1,
    Positioner = 2,
    MapMatcher = 3,
    Simulation = 4,
    Sensor = 5,
    Parser = 6,
    Connection = 7,
};
} // namespace ConfigType

// Kind of a connection section; only Serial to Gala have records.
namespace ConnectionType {
enum Value : int32_t {
    Undef = 0,
    Serial = 1,
    Can = 2,
    Most = 3,
    Gala = 4,
    Api = 5,
    Ini = 6,
    Cnt = 7,
};
} // namespace ConnectionType

namespace PosNames {

inline constexpr const wchar_t* kIniFileName = L"spgps.ini";
inline constexpr const wchar_t* kRootSection = L"PosSys";

// Sections a component uses when it knows no other name.
inline constexpr const wchar_t* kDefaultPositioner = L"Default Positioner";
inline constexpr const wchar_t* kDefaultMapMatcher = L"Default MapMatcher";
inline constexpr const wchar_t* kDefaultSimulation = L"Default Simulation";
inline constexpr const wchar_t* kDefaultSensor = L"Default Sensor Gps";
inline constexpr const wchar_t* kDefaultParser = L"Default Sensor Gps Parser";
inline constexpr const wchar_t* kDefaultConnection = L"Default Sensor Gps Serial";

// Root section keys; the sensors are numbered keys "Sensor1", "Sensor2", ...
inline constexpr const wchar_t* kIni = L"Ini";
inline constexpr const wchar_t* kPositioner = L"Positioner";
inline constexpr const wchar_t* kMapMatcher = L"MapMatcher";
inline constexpr const wchar_t* kSimulation = L"Simulation";
inline constexpr const wchar_t* kSensorKeyPrefix = L"Sensor";

// Sensor section.
inline constexpr const wchar_t* kDataType = L"DataType";
inline constexpr const wchar_t* kConnection = L"Connection";
inline constexpr const wchar_t* kParser = L"Parser";

// Connection section.
inline constexpr const wchar_t* kConnectionType = L"ConnectionType";
inline constexpr const wchar_t* kPort = L"Port";
inline constexpr const wchar_t* kBaudRate = L"BaudRate";
inline constexpr const wchar_t* kTimeOut = L"TimeOut";
inline constexpr const wchar_t* kReadMode = L"ReadMode";
inline constexpr const wchar_t* kType = L"Type";
inline constexpr const wchar_t* kChannel = L"Channel";

// Parser section; inputs are numbered keys "Input1" to "Input10".
inline constexpr const wchar_t* kStartDelimiter = L"StartDelimiter";
inline constexpr const wchar_t* kEndDelimiter = L"EndDelimiter";
inline constexpr const wchar_t* kChecksumDelimiter = L"ChecksumDelimiter";
inline constexpr const wchar_t* kFieldDelimiter = L"FieldDelimiter";
inline constexpr const wchar_t* kAutoDetectEnabled = L"AutoDetectEnabled";
inline constexpr const wchar_t* kAutoDetectTimeout = L"AutoDetectTimeout";
inline constexpr const wchar_t* kInputKeyPrefix = L"Input";

// Positioner section: "MatchedPositionLog1" to "MatchedPositionLog10".
inline constexpr const wchar_t* kMatchedPositionLogKeyPrefix = L"MatchedPositionLog";

// Map matcher and simulation sections.
inline constexpr const wchar_t* kIgnoreOneWay = L"IgnoreOneWay";
inline constexpr const wchar_t* kGpsMode = L"GpsMode";
inline constexpr const wchar_t* kSpeed = L"Speed";

// Known to the file's readers but read and written by nobody.
inline constexpr const wchar_t* kLogDir = L"LogDir";
inline constexpr const wchar_t* kMmLogDir = L"MmLogDir";
inline constexpr const wchar_t* kSuspend = L"Suspend";

// Default values.
inline constexpr const wchar_t* kEmpty = L"";
inline constexpr const wchar_t* kPortPrefix = L"COM";
inline constexpr const wchar_t* kDataTypeGps = L"GPS";
inline constexpr const wchar_t* kParserName = L"Parser";
inline constexpr const wchar_t* kDefaultStartDelimiter = L"$";
inline constexpr const wchar_t* kDefaultEndDelimiter = L"^0D^0A"; // carriage return, line feed
inline constexpr const wchar_t* kDefaultChecksumDelimiter = L"*";
inline constexpr const wchar_t* kDefaultFieldDelimiter = L",";
inline constexpr const wchar_t* kDefaultInput1 =
    L"GPGGA,utctime,latitude,ns,longitude,ew,quality,satellites,hdop,altitude,,,,,";
inline constexpr const wchar_t* kDefaultInput2 = L"GPVTG,course,,,,,,speed,";
inline constexpr const wchar_t* kDefaultMatchedPositionLog1 =
    L"GPRMC,utctime,,latitude,ns,longitude,ew,speed,course,,,,,";
inline constexpr const wchar_t* kDemoFileName = L"GPSDemoFile.txt";

// Name prefixes of the matched-position and GPS log files.
inline constexpr const wchar_t* kMatchedLogPrefix = L"MM";
inline constexpr const wchar_t* kGpsLogPrefix = L"GPS";

// Indexed by ConnectionType.
inline constexpr const wchar_t* kConnectionTypeNames[] = {L"Undef", L"Serial", L"Can", L"Most",
                                                          L"Gala",  L"Api",    L"Ini", L"Cnt"};

} // namespace PosNames
