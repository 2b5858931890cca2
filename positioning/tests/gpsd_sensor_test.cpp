// The GPS driver sensor against a real gpsd that the test starts on a pseudo-terminal it
// writes, as a receiver would.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/gps_driver.h"
#include "platform/tests/pty_pair.h"
#include "positioning/gps_driver_sensor.h"
#include "positioning/tests/nmea_stream.h"
#include "positioning/tests/sensor_fixtures.h"

extern char** environ;

using namespace std::chrono_literals;

namespace {

uint16_t FreeLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    uint16_t port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

bool AcceptsConnections(uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// gpsd in the foreground on one device, ended by its process id.
class GpsdProcess {
public:
    GpsdProcess(const std::string& device, const std::string& controlSocket) : port_(FreeLoopbackPort())
    {
        const std::string port = std::to_string(port_);
        const char* argv[] = {"gpsd", "-N", "-n", "-b", "-S", port.c_str(), "-F", controlSocket.c_str(),
                              device.c_str(), nullptr};
        for (const char* program : {"/usr/sbin/gpsd", "/usr/bin/gpsd"}) {
            if (access(program, X_OK) == 0 &&
                posix_spawn(&pid_, program, nullptr, nullptr, const_cast<char* const*>(argv), environ) == 0)
                break;
            pid_ = -1;
        }
    }
    ~GpsdProcess()
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 50; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_)
                return;
            std::this_thread::sleep_for(100ms);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    bool Started() const { return pid_ > 0 && port_ != 0; }
    bool WaitUntilListening()
    {
        return SensorRecorder::WaitUntil([&] { return AcceptsConnections(port_); }, 10s);
    }
    uint16_t Port() const { return port_; }

private:
    uint16_t port_;
    pid_t pid_ = -1;
};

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
            TestFix fix = DriveFix(i % 50);
            fix.date = 171226;
            receiver.Write(Rmc(fix) + Gga(fix));
            std::this_thread::sleep_for(200ms);
        }
    });

    six::RefCntPtr<GpsDriverSensorImpl> sensor(new GpsDriverSensorImpl(kIniPath));
    SensorRecorder recorder(*sensor);
    {
        SensorThread thread(*sensor);
        EXPECT_TRUE(recorder.WaitForFixes(3, 30s));
        EXPECT_LT(thread.StopAndJoin(), 1000ms) << "a stop releases the wait for gpsd's next sentences";
    }
    sending = false;
    sender.join();

    const std::vector<GpsData> fixes = recorder.Fixes();
    ASSERT_GE(fixes.size(), 3u);
    for (const GpsData& fix : fixes) {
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
