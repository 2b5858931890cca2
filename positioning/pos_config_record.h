#pragma once
// Records of the positioning configuration: one class per section kind of "spgps.ini". A
// component builds a record with the section name, has the configuration manager fill it
// (Get) or take it over (Set), and reads or changes its parameters. A record starts with every
// parameter unset and not valid.
#include <array>
#include <cstdint>
#include <string>

#include "base/ref_cnt_ptr.h"
#include "positioning/config_param.h"
#include "positioning/data_connection.h"
#include "positioning/pos_config_names.h"

class PosConfigRecord {
public:
    PosConfigRecord(std::wstring name, int32_t type) : name_(std::move(name)), type_(type) {}
    virtual ~PosConfigRecord() = default;

    const std::wstring& GetName() const { return name_; }
    int32_t GetType() const { return type_; }

    // Every parameter unset and not valid.
    virtual void Reset() {}
    // Every parameter at its default and valid.
    virtual void SetDefaults() {}
    // Offers the source's valid and persistent values; name, type and kind stay. False, with
    // nothing changed, when the source is not of this very class (connection kinds differ in
    // their members, so they never mix).
    virtual bool Merge(const PosConfigRecord& source);
    // Copies everything, both flags of every parameter included; false as Merge.
    virtual bool Assign(const PosConfigRecord& source);

protected:
    PosConfigRecord(const PosConfigRecord&) = default;
    PosConfigRecord& operator=(const PosConfigRecord&) = default;
    bool SameClass(const PosConfigRecord& other) const;

private:
    std::wstring name_;
    int32_t type_;
};

inline constexpr int32_t kConfigTextCount = 10;

class PositionerConfig : public PosConfigRecord {
public:
    explicit PositionerConfig(std::wstring name = PosNames::kDefaultPositioner);
    PositionerConfig(const PositionerConfig&) = default;
    PositionerConfig& operator=(const PositionerConfig&) = default;

    void Reset() override;
    void SetDefaults() override;
    bool Merge(const PosConfigRecord& source) override;
    bool Assign(const PosConfigRecord& source) override;

    IntParam sensorSelection;                                    // no key
    six::IntfPtr<IDataConnection> connectionSettings;            // no key; kept by Reset
    std::array<TextParam, kConfigTextCount> matchedPositionLogs; // "MatchedPositionLog1" ...
};

class MapMatcherConfig : public PosConfigRecord {
public:
    explicit MapMatcherConfig(std::wstring name = PosNames::kDefaultMapMatcher);
    MapMatcherConfig(const MapMatcherConfig&) = default;
    MapMatcherConfig& operator=(const MapMatcherConfig&) = default;

    void Reset() override;
    void SetDefaults() override;
    bool Merge(const PosConfigRecord& source) override;
    bool Assign(const PosConfigRecord& source) override;

    BoolParam ignoreOneWay;
    IntParam gpsMode;
};

class SimulationConfig : public PosConfigRecord {
public:
    explicit SimulationConfig(std::wstring name = PosNames::kDefaultSimulation);
    SimulationConfig(const SimulationConfig&) = default;
    SimulationConfig& operator=(const SimulationConfig&) = default;

    void Reset() override;
    void SetDefaults() override;
    bool Merge(const PosConfigRecord& source) override;
    bool Assign(const PosConfigRecord& source) override;

    FloatParam speed;       // replay pace factor
    IntParam filePosition;  // no key: byte offset in the demo file
    TextParam demoFileName; // no key
};

class SensorConfig : public PosConfigRecord {
public:
    explicit SensorConfig(std::wstring name = PosNames::kDefaultSensor);
    SensorConfig(const SensorConfig&) = default;
    SensorConfig& operator=(const SensorConfig&) = default;

    void Reset() override;
    void SetDefaults() override;
    bool Merge(const PosConfigRecord& source) override;
    bool Assign(const PosConfigRecord& source) override;

    TextParam dataType;
    TextParam connection; // name of the connection section
    TextParam parser;     // name of the parser section
};

class ParserConfig : public PosConfigRecord {
public:
    explicit ParserConfig(std::wstring name = PosNames::kDefaultParser);
    ParserConfig(const ParserConfig&) = default;
    ParserConfig& operator=(const ParserConfig&) = default;

    void Reset() override;
    void SetDefaults() override;
    bool Merge(const PosConfigRecord& source) override;
    bool Assign(const PosConfigRecord& source) override;

    // Input n for 1 <= n <= 10, else a parameter whose texts are all empty.
    const TextParam& Input(int32_t n) const;

    IntParam parserKind; // no key
    TextParam type;
    TextParam startDelimiter;
    TextParam endDelimiter;
    TextParam checksumDelimiter;
    TextParam fieldDelimiter;
    BoolParam autoDetectEnabled;
    IntParam autoDetectTimeout;
    std::array<TextParam, kConfigTextCount> inputs; // "Input1" ...
};

// A connection of no kind; the manager keeps only the kinds below.
class ConnectionConfig : public PosConfigRecord {
public:
    explicit ConnectionConfig(std::wstring name = PosNames::kDefaultConnection)
        : ConnectionConfig(std::move(name), ConnectionType::Undef)
    {}
    ConnectionConfig(const ConnectionConfig&) = default;
    ConnectionConfig& operator=(const ConnectionConfig&) = default;

    int32_t GetKind() const { return kind_; }

    void Reset() override;
    void SetDefaults() override;
    bool Merge(const PosConfigRecord& source) override;
    bool Assign(const PosConfigRecord& source) override;

    IntParam port;
    IntParam baudRate;
    IntParam timeOut;
    IntParam readMode;
    TextParam portPrefix; // no key
    TextParam parserName; // no key

protected:
    ConnectionConfig(std::wstring name, int32_t kind);
    void ResetConnection();
    void SetConnectionDefaults();

private:
    int32_t kind_;
};

class SerialConnectionConfig : public ConnectionConfig {
public:
    explicit SerialConnectionConfig(std::wstring name = PosNames::kDefaultConnection)
        : ConnectionConfig(std::move(name), ConnectionType::Serial)
    {}
};

class MostConnectionConfig : public ConnectionConfig {
public:
    explicit MostConnectionConfig(std::wstring name = PosNames::kDefaultConnection)
        : ConnectionConfig(std::move(name), ConnectionType::Most)
    {}
};

class GalaConnectionConfig : public ConnectionConfig {
public:
    explicit GalaConnectionConfig(std::wstring name = PosNames::kDefaultConnection)
        : ConnectionConfig(std::move(name), ConnectionType::Gala)
    {}
};

// Defaults and merges cover only Type and Channel; the connection members are never taken
// over from another record.
class CanConnectionConfig : public ConnectionConfig {
public:
    explicit CanConnectionConfig(std::wstring name = PosNames::kDefaultConnection);
    CanConnectionConfig(const CanConnectionConfig&) = default;
    CanConnectionConfig& operator=(const CanConnectionConfig&) = default;

    void Reset() override;
    void SetDefaults() override;
    bool Merge(const PosConfigRecord& source) override;
    bool Assign(const PosConfigRecord& source) override;

    IntParam type;
    IntParam channel;
};
