/*
 * Feeds GPS sensors with bytes, one from a serial port it owns, the other from a data connection
 * handed to it. The serial sensor copies its settings to and from configuration records and
 * applies them when it opens the port. Stop wakes a blocked read by interrupting the port, and Run
 * clears that interrupt before the next read loop. Both sensors share the check that a record is
 * the default serial connection section.
 */
#include "positioning/serial_sensor.h"

#include <algorithm>
#include <new>

namespace {

// The serial connection section of connection kind Serial; null for anything else.
const ConnectionConfig* AsSerial(const PosConfigRecord& record)
{
    if (record.GetType() != ConfigType::Connection || record.GetName() != PosNames::kDefaultConnection)
        return nullptr;
    const auto* connection = dynamic_cast<const ConnectionConfig*>(&record);
    return connection && connection->GetKind() == ConnectionType::Serial ? connection : nullptr;
}

ConnectionConfig* AsSerial(PosConfigRecord& record)
{
    // Casting const away is allowed here because the record came in as non-const.
    return const_cast<ConnectionConfig*>(AsSerial(static_cast<const PosConfigRecord&>(record)));
}

} // namespace

SerialSensorImpl::SerialSensorImpl(const std::wstring& configPath) : GpsSensorImpl(configPath) {}

SerialSensorImpl::~SerialSensorImpl()
{
    port_.Close();
}

void SerialSensorImpl::Run()
{
    // The order matters. Clearing first removes the interrupt of an earlier run; a stop asked
    // before the clear is then found by the check, and one that comes later leaves its own
    // interrupt standing.
    port_.ClearInterrupt();
    if (StopAskedSinceArmed())
        port_.Interrupt();
    RunReadLoop();
}

void SerialSensorImpl::Stop()
{
    // Read does not take this lock: if it did, Stop would wait for the very read it has to wake.
    MutexGuard guard(sensorLock_);
    StopReader();
    port_.Interrupt();
}

// The text is dropped: this sensor takes its data from the port.
bool SerialSensorImpl::AppendText(const std::wstring&)
{
    RaiseSensorError(kSensorNotSupported);
    return false;
}

SerialSettings SerialSensorImpl::GetSettings()
{
    MutexGuard guard(sensorLock_);
    return settings_;
}

bool SerialSensorImpl::Open()
{
    MutexGuard guard(sensorLock_);
    // An open port is kept as it is, so changed settings take effect after a Close and a new Open.
    if (!open_) {
        open_ = port_.Open(settings_);
        // A stop that came before the port was there must still wake its reads.
        if (open_ && IsStopSignalled())
            port_.Interrupt();
    }
    return open_;
}

// False when there was nothing to close, unlike the port's own Close, which reports true.
bool SerialSensorImpl::Close()
{
    MutexGuard guard(sensorLock_);
    if (!open_)
        return false;
    port_.Close();
    open_ = false;
    return true;
}

int32_t SerialSensorImpl::Read(uint8_t* buffer, int32_t size)
{
    if (!open_)
        return -1;
    // At most kChunkSize bytes a call, whatever the caller's buffer holds.
    const int32_t n = port_.Read(buffer, std::min(size, kChunkSize));
    return n >= 0 ? n : -1;
}

// Follows the port's last operation and not open_: after a read that timed out the state is
// kPortShort and this is false.
bool SerialSensorImpl::IsOpen()
{
    return port_.GetState() == kPortOk;
}

bool SerialSensorImpl::CanRead()
{
    // In plain mode this is true at once and the read itself waits. In event mode it blocks for up
    // to one wait slice of 200 ms, after which the caller can look for a stop.
    return port_.GetReadMode() != kReadModeWaitForEvent || port_.WaitForData();
}

std::vector<SensorConfigSection> SerialSensorImpl::Sections() const
{
    // The connection entry carries the name, type and kind that AsSerial demands of a record.
    return {{PosNames::kDefaultParser, ConfigType::Parser, 0},
            {PosNames::kDefaultConnection, ConfigType::Connection, ConnectionType::Serial}};
}

bool SerialSensorImpl::OnGetOther(PosConfigRecord& record)
{
    ConnectionConfig* config = AsSerial(record);
    if (!config) {
        RaiseSensorError(kSensorWrongSection);
        return false;
    }
    config->baudRate.Set(settings_.baudRate);
    config->port.Set(settings_.portNumber);
    config->timeOut.Set(settings_.timeOut);
    config->portPrefix.SetText(settings_.portPrefix);
    config->readMode.Set(port_.GetReadMode());
    return true;
}

bool SerialSensorImpl::OnSetOther(const PosConfigRecord& record)
{
    const ConnectionConfig* config = AsSerial(record);
    if (!config) {
        RaiseSensorError(kSensorWrongSection);
        return false;
    }
    // Fields that are not valid leave the present value, so a record may change a single setting.
    if (config->baudRate.IsValid())
        settings_.baudRate = config->baudRate.Value();
    if (config->port.IsValid())
        settings_.portNumber = config->port.Value();
    if (config->timeOut.IsValid())
        settings_.timeOut = config->timeOut.Value();
    if (config->portPrefix.IsValid())
        settings_.portPrefix = config->portPrefix.Value();
    // Goes straight to the port, not through settings_. The value is not checked here; OpenPort
    // refuses modes other than 1 and 2.
    if (config->readMode.IsValid())
        port_.SetReadMode(config->readMode.Value());
    return true;
}

ParserSerialSensorImpl::ParserSerialSensorImpl(const std::wstring& configPath,
                                               const six::IntfPtr<IDataConnection>& connection)
    : GpsSensorImpl(configPath), connection_(connection)
{}

int32_t ParserSerialSensorImpl::Read(uint8_t* buffer, int32_t size)
{
    // No connection reads as no data (0), whereas the serial sensor reports -1 when it is not
    // open.
    if (!connection_)
        return 0;
    return connection_->Read(buffer, std::min(size, SerialSensorImpl::kChunkSize));
}

std::vector<SensorConfigSection> ParserSerialSensorImpl::Sections() const
{
    return {{PosNames::kDefaultParser, ConfigType::Parser, 0},
            {PosNames::kDefaultConnection, ConfigType::Connection, ConnectionType::Serial}};
}

bool ParserSerialSensorImpl::OnGetOther(PosConfigRecord& record)
{
    ConnectionConfig* config = AsSerial(record);
    if (!config) {
        RaiseSensorError(kSensorWrongSection);
        return false;
    }
    // Just these two values are kept; the record's other fields are left alone. They are stored
    // for configuration and are not passed to the connection.
    config->baudRate.Set(baudRate_);
    config->port.Set(portNumber_);
    return true;
}

bool ParserSerialSensorImpl::OnSetOther(const PosConfigRecord& record)
{
    const ConnectionConfig* config = AsSerial(record);
    if (!config) {
        RaiseSensorError(kSensorWrongSection);
        return false;
    }
    if (config->baudRate.IsValid())
        baudRate_ = config->baudRate.Value();
    if (config->port.IsValid())
        portNumber_ = config->port.Value();
    return true;
}

six::RefCntPtr<ISerialSensor> CreateSerialSensor(const std::wstring& configPath)
{
    // A failed allocation gives a null pointer instead of an exception, so the caller has to test
    // the result.
    return six::RefCntPtr<ISerialSensor>(new (std::nothrow) SerialSensorImpl(configPath));
}

six::RefCntPtr<IParserSerialSensor> CreateParserSerialSensor(const std::wstring& configPath,
                                                             const six::IntfPtr<IDataConnection>& connection)
{
    return six::RefCntPtr<IParserSerialSensor>(new (std::nothrow) ParserSerialSensorImpl(configPath, connection));
}
