#pragma once
// Sensors that read a byte stream from outside: the serial sensor opens a serial port itself;
// the parser-and-serial sensor reads through a connection object that another component owns.
#include <cstdint>
#include <string>

#include "base/ref_cnt_ptr.h"
#include "positioning/data_connection.h"
#include "positioning/gps_sensor.h"
#include "positioning/serial_port.h"

class SerialSensorImpl : public GpsSensorImpl<ISerialSensor> {
public:
    static constexpr int32_t kChunkSize = 32; // bytes per read

    explicit SerialSensorImpl(const std::wstring& configPath);
    ~SerialSensorImpl() override;

    // A stop also wakes a read that waits for the port.
    void Run() override;
    void Stop() override;
    // Not supported by this kind: error 3.
    bool AppendText(const std::wstring& text) override;

    bool Open() override;
    bool Close() override;
    int32_t Read(uint8_t* buffer, int32_t size) override;
    bool IsOpen() override;
    void OnStart() override {}
    void AfterRead() override {}
    void OnFix() override {}
    bool CanRead() override;

    SerialSettings GetSettings();
    SerialPort& Port() { return port_; }

protected:
    std::vector<SensorConfigSection> Sections() const override;
    bool OnGetOther(PosConfigRecord& record) override;
    bool OnSetOther(const PosConfigRecord& record) override;

private:
    SerialPort port_;
    SerialSettings settings_; // guarded by sensorLock_: OnSet writes it from other threads
    bool open_ = false;
};

class ParserSerialSensorImpl : public GpsSensorImpl<IParserSerialSensor> {
public:
    ParserSerialSensorImpl(const std::wstring& configPath, const six::IntfPtr<IDataConnection>& connection);

    bool Open() override { return static_cast<bool>(connection_); }
    bool Close() override { return true; }
    int32_t Read(uint8_t* buffer, int32_t size) override;
    bool IsOpen() override { return true; }
    void OnStart() override {}
    void AfterRead() override {}
    void OnFix() override {}
    bool CanRead() override { return true; }

protected:
    std::vector<SensorConfigSection> Sections() const override;
    bool OnGetOther(PosConfigRecord& record) override;
    bool OnSetOther(const PosConfigRecord& record) override;

private:
    six::IntfPtr<IDataConnection> connection_;
    int32_t portNumber_ = 1;  // guarded by sensorLock_; only exchanged with the configuration
    int32_t baudRate_ = 4800; // guarded by sensorLock_
};

six::RefCntPtr<ISerialSensor> CreateSerialSensor(const std::wstring& configPath);
six::RefCntPtr<IParserSerialSensor> CreateParserSerialSensor(const std::wstring& configPath,
                                                             const six::IntfPtr<IDataConnection>& connection);
