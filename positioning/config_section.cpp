#include "positioning/config_section.h"

#include <initializer_list>
#include <new>
#include <type_traits>

#include "base/ini_file.h"

namespace {

// Only a valid value is read. The unset value stands for a missing key and gives the default;
// a value out of range leaves the old one and makes the parameter not valid.
template <class Param> void ReadNumber(Param& param, const std::wstring& section, const std::wstring& path)
{
    if (!param.IsValid())
        return;
    auto value = param.Unset();
    if constexpr (std::is_same_v<decltype(value), float>)
        value = IniGetFloat(section, param.Key(), path, param.Unset());
    else
        value = IniGetInt(section, param.Key(), path, param.Unset());
    if (value == param.Unset()) {
        param.SetDefault();
        return;
    }
    if constexpr (std::is_base_of_v<IntParam, Param>) {
        if (param.IsBoolean() && value != 0)
            value = 1;
    }
    param.Set(value);
}

template <class Param> bool WriteNumber(const Param& param, const std::wstring& section, const std::wstring& path)
{
    if (!param.IsValid() || !param.IsPersist())
        return true;
    if constexpr (std::is_same_v<decltype(param.Value()), float>)
        return IniSetFloat(section, param.Key(), param.Value(), path);
    else
        return IniSetInt(section, param.Key(), param.Value(), path);
}

// A missing key gives the parameter's default, which is then offered like a read text.
void ReadText(TextParam& param, const std::wstring& section, const std::wstring& path)
{
    std::wstring text;
    IniGetString(text, section, param.Key(), path, param.Default().c_str());
    param.SetText(text);
}

// A sensor's text: a missing or empty key gives the default without making it persistent.
void ReadSensorText(TextParam& param, const std::wstring& section, const std::wstring& path)
{
    if (!param.IsValid())
        return;
    std::wstring text;
    IniGetString(text, section, param.Key(), path, PosNames::kEmpty);
    if (text.empty())
        param.SetDefault();
    else
        param.SetText(text);
}

bool WriteText(const TextParam& param, const std::wstring& section, const std::wstring& path)
{
    if (!param.IsValid() || !param.IsPersist())
        return true;
    return IniSetString(section, param.Key(), param.Value(), path);
}

bool WriteConnectionType(const ConnectionConfig& record, const std::wstring& section, const std::wstring& path)
{
    return IniSetInt(section, PosNames::kConnectionType, record.GetKind(), path);
}

// Port, BaudRate and TimeOut, which every connection kind has.
void ReadCommonKeys(ConnectionConfig& record, const std::wstring& section, const std::wstring& path)
{
    ReadNumber(record.port, section, path);
    ReadNumber(record.baudRate, section, path);
    ReadNumber(record.timeOut, section, path);
}

bool WriteCommonKeys(const ConnectionConfig& record, const std::wstring& section, const std::wstring& path)
{
    bool written = WriteNumber(record.port, section, path);
    written &= WriteNumber(record.baudRate, section, path);
    written &= WriteNumber(record.timeOut, section, path);
    return written;
}

template <class Section> six::RefCntPtr<ConfigSection> MakeSection(const std::wstring& name)
{
    try {
        return six::RefCntPtr<ConfigSection>(new Section(name));
    } catch (const std::bad_alloc&) {
        return {};
    }
}

} // namespace

bool ConfigSection::GetName(std::wstring& name) const
{
    name = Name();
    return true;
}

bool ConfigSection::Matches(const PosConfigRecord& record) const
{
    return record.GetType() == GetType() && record.GetName() == Name();
}

bool ConfigSection::Apply(const PosConfigRecord& record)
{
    return Matches(record) && MutableRecord().Merge(record);
}

bool ConfigSection::CopyTo(PosConfigRecord& record) const
{
    return Matches(record) && record.Assign(GetRecord());
}

PositionerSection::PositionerSection(const std::wstring& name) : RecordSection(name)
{
    record_.SetDefaults();
}

void PositionerSection::Read(const std::wstring& path)
{
    for (TextParam& format : record_.matchedPositionLogs)
        ReadText(format, Name(), path);
}

MapMatcherSection::MapMatcherSection(const std::wstring& name) : RecordSection(name)
{
    record_.SetDefaults();
}

void MapMatcherSection::Read(const std::wstring& path)
{
    ReadNumber(record_.ignoreOneWay, Name(), path);
    ReadNumber(record_.gpsMode, Name(), path);
}

bool MapMatcherSection::Write(const std::wstring& path) const
{
    bool written = WriteNumber(record_.ignoreOneWay, Name(), path);
    written &= WriteNumber(record_.gpsMode, Name(), path);
    return written;
}

SimulationSection::SimulationSection(const std::wstring& name) : RecordSection(name)
{
    record_.SetDefaults();
}

void SimulationSection::Read(const std::wstring& path)
{
    ReadNumber(record_.speed, Name(), path);
}

bool SimulationSection::Write(const std::wstring& path) const
{
    return WriteNumber(record_.speed, Name(), path);
}

SensorSection::SensorSection(const std::wstring& name) : RecordSection(name)
{
    record_.SetDefaults();
}

void SensorSection::Read(const std::wstring& path)
{
    ReadSensorText(record_.dataType, Name(), path);
    ReadSensorText(record_.connection, Name(), path);
    ReadSensorText(record_.parser, Name(), path);
}

bool SensorSection::Write(const std::wstring& path) const
{
    bool written = WriteText(record_.dataType, Name(), path);
    written &= WriteText(record_.connection, Name(), path);
    written &= WriteText(record_.parser, Name(), path);
    return written;
}

ParserSection::ParserSection(const std::wstring& name) : RecordSection(name)
{
    record_.SetDefaults();
}

void ParserSection::Read(const std::wstring& path)
{
    ReadNumber(record_.autoDetectEnabled, Name(), path);
    ReadNumber(record_.autoDetectTimeout, Name(), path);
    for (TextParam* delimiter :
         {&record_.startDelimiter, &record_.endDelimiter, &record_.checksumDelimiter, &record_.fieldDelimiter}) {
        if (delimiter->IsValid())
            ReadText(*delimiter, Name(), path);
    }
    for (TextParam& input : record_.inputs)
        ReadText(input, Name(), path);
}

bool ParserSection::Write(const std::wstring& path) const
{
    bool written = WriteNumber(record_.autoDetectEnabled, Name(), path);
    written &= WriteNumber(record_.autoDetectTimeout, Name(), path);
    return written;
}

SerialSection::SerialSection(const std::wstring& name) : BasicConnectionSection(name)
{
    record_.SetDefaults();
}

void SerialSection::ReadKeys(const std::wstring& section, const std::wstring& path)
{
    ReadCommonKeys(record_, section, path);
    ReadNumber(record_.readMode, section, path);
}

bool SerialSection::WriteKeys(const std::wstring& section, const std::wstring& path) const
{
    bool written = WriteConnectionType(record_, section, path);
    written &= WriteCommonKeys(record_, section, path);
    written &= WriteNumber(record_.readMode, section, path);
    return written;
}

CanSection::CanSection(const std::wstring& name) : BasicConnectionSection(name)
{
    record_.SetDefaults();
}

void CanSection::ReadKeys(const std::wstring& section, const std::wstring& path)
{
    ReadCommonKeys(record_, section, path);
    ReadNumber(record_.channel, section, path);
    ReadNumber(record_.type, section, path);
}

bool CanSection::WriteKeys(const std::wstring& section, const std::wstring& path) const
{
    bool written = WriteConnectionType(record_, section, path);
    written &= WriteCommonKeys(record_, section, path);
    written &= WriteNumber(record_.channel, section, path);
    written &= WriteNumber(record_.type, section, path);
    return written;
}

MostSection::MostSection(const std::wstring& name) : BasicConnectionSection(name) {}

void MostSection::ReadKeys(const std::wstring& section, const std::wstring& path)
{
    ReadCommonKeys(record_, section, path);
}

bool MostSection::WriteKeys(const std::wstring& section, const std::wstring& path) const
{
    bool written = WriteConnectionType(record_, section, path);
    written &= WriteCommonKeys(record_, section, path);
    return written;
}

GalaSection::GalaSection(const std::wstring& name) : BasicConnectionSection(name) {}

void GalaSection::ReadKeys(const std::wstring& section, const std::wstring& path)
{
    ReadCommonKeys(record_, section, path);
}

bool GalaSection::WriteKeys(const std::wstring& section, const std::wstring& path) const
{
    bool written = WriteConnectionType(record_, section, path);
    written &= WriteCommonKeys(record_, section, path);
    return written;
}

ConnectionSection::ConnectionSection(const std::wstring& name) : BasicConnectionSection(name)
{
    record_.SetDefaults();
}

void ConnectionSection::ReadKeys(const std::wstring& section, const std::wstring& path)
{
    ReadCommonKeys(record_, section, path);
    ReadNumber(record_.readMode, section, path);
}

bool ConnectionSection::WriteKeys(const std::wstring& section, const std::wstring& path) const
{
    bool written = WriteCommonKeys(record_, section, path);
    written &= WriteNumber(record_.readMode, section, path);
    return written;
}

six::RefCntPtr<ConfigSection> CreateConfigSection(const PosConfigRecord& record)
{
    if (record.GetType() != ConfigType::Connection)
        return CreateConfigSection(record.GetName(), record.GetType());
    const auto* connection = dynamic_cast<const ConnectionConfig*>(&record);
    if (!connection)
        return {};
    return CreateConnectionSection(record.GetName(), connection->GetKind());
}

six::RefCntPtr<ConfigSection> CreateConfigSection(const std::wstring& name, int32_t type)
{
    switch (type) {
    case ConfigType::Positioner:
        return MakeSection<PositionerSection>(name);
    case ConfigType::MapMatcher:
        return MakeSection<MapMatcherSection>(name);
    case ConfigType::Simulation:
        return MakeSection<SimulationSection>(name);
    case ConfigType::Sensor:
        return MakeSection<SensorSection>(name);
    case ConfigType::Parser:
        return MakeSection<ParserSection>(name);
    default:
        return {};
    }
}

six::RefCntPtr<ConfigSection> CreateConnectionSection(const std::wstring& name, int32_t connectionType)
{
    switch (connectionType) {
    case ConnectionType::Serial:
        return MakeSection<SerialSection>(name);
    case ConnectionType::Can:
        return MakeSection<CanSection>(name);
    case ConnectionType::Most:
        return MakeSection<MostSection>(name);
    case ConnectionType::Gala:
        return MakeSection<GalaSection>(name);
    default:
        return {};
    }
}
