// The GPS driver sensor against a real gpsd that the test starts on a pseudo-terminal it
// writes, as a receiver would.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/gps_driver.h"
#include "platform/tests/gpsd_process.h"
#include "platform/tests/pty_pair.h"
#include "positioning/gps_driver_sensor.h"
#include "positioning/tests/nmea_stream.h"
#include "positioning/tests/sensor_fixtures.h"

using namespace std::chrono_literals;

namespace {

// The gpsd address is global to the process, so it is reset after each test to keep the next one
// from using a port that is no longer served.
class GpsdSensorTest : public SensorTest {
protected:
    void TearDown() override
    {
        plat::SetGpsdAddress({});
        SensorTest::TearDown();
    }
};

} // namespace

TEST_F(GpsdSensorTest, FixesFromTheReceiverArriveThroughGpsd)
{
    // Declared before gpsd so that it is destroyed after it; gpsd reads from the slave side for as
    // long as it runs.
    PtyPair receiver;
    ASSERT_TRUE(receiver.IsValid());
    GpsdProcess gpsd(receiver.SlavePath(), (root_ / "gpsd.sock").string());
    ASSERT_TRUE(gpsd.Started()) << "gpsd could not be started";
    ASSERT_TRUE(gpsd.WaitUntilListening());
    plat::SetGpsdAddress({"127.0.0.1", gpsd.Port()});

    // The receiver sends one fix a fifth of a second, as long as the test runs.
    std::atomic<bool> sending{true};
    std::thread sender([&] {
        for (int i = 0; sending; ++i) {
            // The drive starts over after fifty fixes, about ten seconds, which keeps the latitude
            // within the range checked below however long the wait takes.
            TestFix fix = DriveFix(i % 50);
            fix.date = 171226;
            receiver.Write(Rmc(fix) + Gga(fix));
            std::this_thread::sleep_for(200ms);
        }
    });

    six::RefCntPtr<GpsDriverSensorImpl> sensor(new GpsDriverSensorImpl(kIniPath));
    // Attached before the sensor's thread starts, so no early fix is missed.
    SensorRecorder recorder(*sensor);
    {
        SensorThread thread(*sensor);
        // The checks up to the join do not leave the test on failure, since destroying a sender
        // thread that was not joined would end the process.
        EXPECT_TRUE(recorder.WaitForFixes(3, 30s));
        EXPECT_LT(thread.StopAndJoin(), 1000ms) << "a stop releases the wait for gpsd's next sentences";
    }
    sending = false;
    sender.join();

    const std::vector<GpsData> fixes = recorder.Fixes();
    ASSERT_GE(fixes.size(), 3u);
    for (const GpsData& fix : fixes) {
        // A usable position is reported as 0 here, despite the field's name.
        EXPECT_EQ(fix.positionValid, 0);
        EXPECT_NEAR(fix.longitude, 11.5167, 1e-3);
        EXPECT_GE(fix.latitude, 48.0f);
        EXPECT_LT(fix.latitude, 48.06f);
        EXPECT_EQ(fix.day, 17);
        EXPECT_EQ(fix.speed, 41);
    }
}

TEST_F(GpsdSensorTest, WithoutGpsdTheDeviceDoesNotOpen)
{
    plat::SetGpsdAddress({"127.0.0.1", FreeLoopbackPort()});
    EXPECT_EQ(plat::OpenGpsDriverDevice(L"GPS1:"), nullptr);
    EXPECT_EQ(plat::OpenGpsDriverDevice(L"GPS2:"), nullptr);
}
