#pragma once
// Section objects: the configuration manager keeps one per section of "spgps.ini". Each holds
// one record (the section's name is the record's name) and reads and writes its keys. Only
// values that are valid are read, and only values that are valid and persistent are written.
#include <cstdint>
#include <string>

#include "base/ref_cnt_ptr.h"
#include "positioning/pos_config_record.h"

class ConfigSection {
public:
    virtual ~ConfigSection() = default;
    ConfigSection(const ConfigSection&) = delete;
    ConfigSection& operator=(const ConfigSection&) = delete;

    bool GetName(std::wstring& name) const;
    const std::wstring& Name() const { return GetRecord().GetName(); }
    int32_t GetType() const { return GetRecord().GetType(); }
    // Same name and type; a connection's kind is not compared.
    bool Matches(const PosConfigRecord& record) const;
    // Merges the record into the section's own. False when it does not match or is of
    // another class (another connection kind).
    bool Apply(const PosConfigRecord& record);
    // Copies the section's record into the given one; false as Apply.
    bool CopyTo(PosConfigRecord& record) const;

    // A missing file or key gives the default.
    virtual void Read(const std::wstring& path) = 0;
    // False when a key could not be written.
    virtual bool Write(const std::wstring& path) const = 0;

    virtual const PosConfigRecord& GetRecord() const = 0;

protected:
    ConfigSection() = default;
    virtual PosConfigRecord& MutableRecord() = 0;
};

template <class Record> class RecordSection : public ConfigSection {
public:
    const PosConfigRecord& GetRecord() const override { return record_; }
    const Record& Config() const { return record_; }

protected:
    explicit RecordSection(const std::wstring& name) : record_(name) {}
    PosConfigRecord& MutableRecord() override { return record_; }

    Record record_;
};

class PositionerSection : public RecordSection<PositionerConfig> {
public:
    explicit PositionerSection(const std::wstring& name);
    void Read(const std::wstring& path) override;
    // The positioner's texts are never written.
    bool Write(const std::wstring&) const override { return true; }
};

class MapMatcherSection : public RecordSection<MapMatcherConfig> {
public:
    explicit MapMatcherSection(const std::wstring& name);
    void Read(const std::wstring& path) override;
    bool Write(const std::wstring& path) const override;
};

class SimulationSection : public RecordSection<SimulationConfig> {
public:
    explicit SimulationSection(const std::wstring& name);
    void Read(const std::wstring& path) override;
    bool Write(const std::wstring& path) const override;
};

class SensorSection : public RecordSection<SensorConfig> {
public:
    explicit SensorSection(const std::wstring& name);
    void Read(const std::wstring& path) override;
    bool Write(const std::wstring& path) const override;
};

class ParserSection : public RecordSection<ParserConfig> {
public:
    explicit ParserSection(const std::wstring& name);
    void Read(const std::wstring& path) override;
    // Only the auto-detection keys are written.
    bool Write(const std::wstring& path) const override;
};

template <class Record> class BasicConnectionSection : public RecordSection<Record> {
public:
    void Read(const std::wstring& path) override { ReadKeys(this->record_.GetName(), path); }
    bool Write(const std::wstring& path) const override { return WriteKeys(this->record_.GetName(), path); }
    virtual void ReadKeys(const std::wstring& section, const std::wstring& path) = 0;
    virtual bool WriteKeys(const std::wstring& section, const std::wstring& path) const = 0;

protected:
    using RecordSection<Record>::RecordSection;
};

// Port, BaudRate, TimeOut and ReadMode, all starting at their defaults.
class SerialSection : public BasicConnectionSection<SerialConnectionConfig> {
public:
    explicit SerialSection(const std::wstring& name);
    void ReadKeys(const std::wstring& section, const std::wstring& path) override;
    bool WriteKeys(const std::wstring& section, const std::wstring& path) const override;
};

// Starts with only Type and Channel valid, so the other keys take effect only once a record
// made them valid.
class CanSection : public BasicConnectionSection<CanConnectionConfig> {
public:
    explicit CanSection(const std::wstring& name);
    void ReadKeys(const std::wstring& section, const std::wstring& path) override;
    bool WriteKeys(const std::wstring& section, const std::wstring& path) const override;
};

// Starts with nothing valid: reads and writes only what a record made valid.
class MostSection : public BasicConnectionSection<MostConnectionConfig> {
public:
    explicit MostSection(const std::wstring& name);
    void ReadKeys(const std::wstring& section, const std::wstring& path) override;
    bool WriteKeys(const std::wstring& section, const std::wstring& path) const override;
};

class GalaSection : public BasicConnectionSection<GalaConnectionConfig> {
public:
    explicit GalaSection(const std::wstring& name);
    void ReadKeys(const std::wstring& section, const std::wstring& path) override;
    bool WriteKeys(const std::wstring& section, const std::wstring& path) const override;
};

// A connection without kind; writes no ConnectionType. The manager never keeps one.
class ConnectionSection : public BasicConnectionSection<ConnectionConfig> {
public:
    explicit ConnectionSection(const std::wstring& name);
    void ReadKeys(const std::wstring& section, const std::wstring& path) override;
    bool WriteKeys(const std::wstring& section, const std::wstring& path) const override;
};

// The section for a record: its type picks the class, for a connection its kind. Empty for
// any other type or kind, and when out of memory.
six::RefCntPtr<ConfigSection> CreateConfigSection(const PosConfigRecord& record);
// Types Positioner to Parser; empty for any other (Ini and Connection included).
six::RefCntPtr<ConfigSection> CreateConfigSection(const std::wstring& name, int32_t type);
// Connection kinds Serial to Gala; empty for any other.
six::RefCntPtr<ConfigSection> CreateConnectionSection(const std::wstring& name, int32_t connectionType);
