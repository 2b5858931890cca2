/*
 * Runs SerialPort and SerialSensorImpl against a pseudo terminal in place of a GPS receiver. The
 * fixture maps one COM port number to the terminal's slave path, and each test writes bytes or
 * NMEA sentences into the other end through pty_. The first test calls the port directly. The
 * others run a sensor on a SensorThread and, where samples matter, check what a SensorRecorder
 * collected. Several tests time StopAndJoin, because a stop has to cut short a read or a retry
 * wait that would otherwise last for seconds.
 */
#include "positioning/serial_sensor.h"

#include <gtest/gtest.h>

#include "platform/serial_port.h"
#include "platform/tests/pty_pair.h"
#include "positioning/tests/nmea_stream.h"
#include "positioning/tests/sensor_fixtures.h"

using namespace std::chrono_literals;

namespace {

// Only this number is mapped to the terminal; kPort + 1, 89, serves as the port with no device
// behind it.
constexpr int32_t kPort = 88;

class SerialPtyTest : public SensorTest {
protected:
    void SetUp() override
    {
        SensorTest::SetUp();
        // A fatal failure here leaves SetUp before the mapping; GoogleTest then skips the test
        // body but still calls TearDown.
        ASSERT_TRUE(pty_.IsValid());
        plat::SetSerialPortHostPath(L"COM", kPort, pty_.SlavePath());
    }
    void TearDown() override
    {
        // pty_ is a member and outlives TearDown, so the mapping is replaced while the terminal
        // still exists.
        plat::SetSerialPortHostPath(L"COM", kPort, "");
        SensorTest::TearDown();
    }
    // Returns a configured sensor that is not running yet; a SensorThread starts it. The time-out
    // is in seconds.
    six::RefCntPtr<SerialSensorImpl> MakeSensor(int32_t timeOut, int32_t readMode = kReadModePlain,
                                                int32_t port = kPort)
    {
        six::RefCntPtr<SerialSensorImpl> sensor(new SerialSensorImpl(kIniPath));
        SerialConnectionConfig config;
        config.port.Set(port);
        config.baudRate.Set(9600);
        config.timeOut.Set(timeOut);
        config.readMode.Set(readMode);
        // EXPECT and not ASSERT: a fatal assertion needs a function that returns void.
        EXPECT_TRUE(sensor->OnSet(config));
        return sensor;
    }

    PtyPair pty_;
};

} // namespace

TEST_F(SerialPtyTest, PortStatesFollowTheLastOperation)
{
    SerialPort port;
    EXPECT_TRUE(port.Close()) << "closing a closed port";
    EXPECT_EQ(port.GetState(), kPortClosed);
    // A closed port answers -1, which sets it apart from an open port with nothing to read, which
    // answers 0 below.
    EXPECT_EQ(port.Read(nullptr, 0), -1);
    EXPECT_FALSE(port.OpenPort(kPort + 1, nullptr)) << "no device";
    EXPECT_EQ(port.GetState(), kPortClosed);

    // The device exists this time, so the refusal can only come from the read mode. The mode is
    // put back afterwards because the same object must open next.
    port.SetReadMode(3);
    EXPECT_FALSE(port.OpenPort(kPort, nullptr)) << "read modes other than 1 and 2 do not open";
    port.SetReadMode(kReadModePlain);

    SerialSettings settings;
    settings.portNumber = kPort;
    settings.timeOut = 0;
    settings.baudRate = 115200;
    ASSERT_TRUE(port.Open(settings));
    EXPECT_EQ(port.GetState(), kPortOk);
    EXPECT_EQ(port.GetBaudRate(), 115200u);
    settings.baudRate = 14400; // not one of the eight rates: kept
    EXPECT_TRUE(port.Configure(settings));
    EXPECT_EQ(port.GetBaudRate(), 115200u);
    EXPECT_FALSE(port.OpenPort(kPort, nullptr)) << "only from the closed state";

    uint8_t buffer[32];
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 0);
    // Short follows the read that got no bytes. Three bytes into the 32-byte buffer count as Ok
    // below, so a partly filled buffer is not short.
    EXPECT_EQ(port.GetState(), kPortShort);
    pty_.Write("$GP");
    EXPECT_TRUE(WaitUntil([&] { return port.Read(buffer, sizeof buffer) == 3; }, 2s));
    EXPECT_EQ(port.GetState(), kPortOk);
    EXPECT_TRUE(port.Write(reinterpret_cast<const uint8_t*>("ok"), 2));
    EXPECT_EQ(pty_.Read(1000), "ok");
    EXPECT_TRUE(port.Close());
    EXPECT_EQ(port.GetState(), kPortClosed);
}

TEST_F(SerialPtyTest, ASensorOnAPseudoTerminalReadsWholeSplitAndBurstSentences)
{
    auto sensor = MakeSensor(5);
    // Recorder before thread, so that it is in place for the first sample. Destruction runs the
    // other way: thread, recorder, sensor.
    SensorRecorder recorder(*sensor);
    SensorThread thread(*sensor);

    pty_.Write(Rmc(DriveFix(0)) + Gga(DriveFix(0)));
    ASSERT_TRUE(recorder.WaitForFixes(1));
    const std::string split = Rmc(DriveFix(1)) + Gga(DriveFix(1));
    // Pieces of 25 characters cut the sentences at arbitrary places, and the pause lets the sensor
    // read them separately; it has to join them again.
    for (size_t at = 0; at < split.size(); at += 25) {
        pty_.Write(split.substr(at, 25));
        std::this_thread::sleep_for(20ms);
    }
    // The counts are running totals: one fix, then the split one, then four from the burst (2 to
    // 5) make six.
    ASSERT_TRUE(recorder.WaitForFixes(2));
    std::string burst;
    for (int i = 2; i < 6; ++i)
        burst += Rmc(DriveFix(i)) + Gga(DriveFix(i));
    pty_.Write(burst);
    ASSERT_TRUE(recorder.WaitForFixes(6));

    const std::vector<GpsData> fixes = recorder.Fixes();
    // Fix i must match DriveFix(i), so a doubled or reordered fix shows up as a wrong latitude.
    for (size_t i = 0; i < fixes.size(); ++i)
        EXPECT_NEAR(fixes[i].latitude, DriveFix(static_cast<int>(i)).latitude, 1e-4) << i;
    EXPECT_TRUE(recorder.States().empty());
    // The read waits up to the five-second time-out.
    EXPECT_LT(thread.StopAndJoin(), 2000ms) << "a stop wakes the read that waits for the port";
}

TEST_F(SerialPtyTest, ASilentLineIsReopenedAfterItsTimeOut)
{
    auto sensor = MakeSensor(1);
    SensorRecorder recorder(*sensor);
    SensorThread thread(*sensor);
    // Generous waits: a loaded machine stretches the one-second time-out and the pause.
    ASSERT_TRUE(recorder.WaitForState(kSensorStateReopening, 10s));
    // The state comes just before the no-data sample, on the sensor's thread.
    EXPECT_TRUE(WaitUntil([&] { return recorder.NoDataCount() >= 1; }, 2s)) << "a reopening reports no data";

    // After the two-second pause the port is open again and reads.
    ASSERT_TRUE(WaitUntil(
        [&] {
            // Every try writes the same pair again, since one written before the reopening may not
            // be read. Whichever arrives first, the fix is number 7.
            pty_.Write(Rmc(DriveFix(7)) + Gga(DriveFix(7)));
            return recorder.WaitForFixes(1, 300ms);
        },
        15s));
    EXPECT_NEAR(recorder.Fixes()[0].latitude, DriveFix(7).latitude, 1e-4);
}

TEST_F(SerialPtyTest, StoppingASilentSensorDoesNotWaitForTheReceiver)
{
    // Waiting for a character used to have no time limit that a stop could cut short.
    for (int32_t mode : {kReadModePlain, kReadModeWaitForEvent}) {
        SCOPED_TRACE(mode);
        // Sixty seconds of time-out, so that the read cannot end by itself during the test.
        auto sensor = MakeSensor(60, mode);
        SensorRecorder recorder(*sensor);
        SensorThread thread(*sensor);
        // The stop has to meet a waiting read and not the opening; the pause after this gives the
        // thread time to get there.
        ASSERT_TRUE(WaitUntil([&] { return sensor->IsOpen(); }));
        std::this_thread::sleep_for(100ms);
        EXPECT_LT(thread.StopAndJoin(), kEndlessWaitStop);
        EXPECT_EQ(recorder.Samples().size(), 1u);
    }

    auto unopened = MakeSensor(5, kReadModePlain, kPort + 1);
    SensorThread thread(*unopened);
    std::this_thread::sleep_for(100ms);
    EXPECT_LT(thread.StopAndJoin(), 500ms) << "the one-second retry wait ends at the stop";
}

TEST_F(SerialPtyTest, ReadModeTwoWaitsForACharacterBeforeReading)
{
    auto sensor = MakeSensor(5, kReadModeWaitForEvent);
    SensorRecorder recorder(*sensor);
    SensorThread thread(*sensor);
    // Both fixes go out in one write, so the second must not depend on characters arriving later.
    pty_.Write(RecordedRmcGgaStream(2));
    ASSERT_TRUE(recorder.WaitForFixes(2));
    EXPECT_LT(thread.StopAndJoin(), 2000ms);
}
