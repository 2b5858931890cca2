/*
 * Checks how port numbers map to host devices and how an open port reads, writes, times out and is
 * interrupted. Pseudo-terminals take the place of hardware: the test holds the master end and the
 * port under test opens the slave by a path entered in the port mapping. Those entries belong to
 * the whole process, so the tests that add them also take them out again.
 */
#include "platform/serial_port.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>
#include <thread>

#include "platform/tests/fake_serial_host.h"
#include "platform/tests/pty_pair.h"

namespace {

// No host device maps to this number by itself, so what the tests find there comes from the entry
// they add.
constexpr int32_t kTestPort = 87;

class SerialDeviceTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty_.IsValid());
        plat::SetSerialPortHostPath(L"COM", kTestPort, pty_.SlavePath());
    }
    // The pseudo-terminal goes away with the fixture, and an entry left behind would point later
    // tests at a dead path.
    void TearDown() override { plat::SetSerialPortHostPath(L"COM", kTestPort, ""); }

    PtyPair pty_;
};

} // namespace

TEST(SerialPortMapping, PortNumbersMapToHostDevices)
{
    struct Case {
        const wchar_t* prefix;
        int32_t number;
        const char* path;
    };
    // The ranges count from different bases: COM9 is ttyS8, COM19 is ttyUSB9, COM25 is ttyACM5 and
    // COM30 is rfcomm0. Numbers 0 and 40 lie outside them. A null prefix counts as COM, and the
    // case of the prefix does not matter.
    const Case cases[] = {
        {L"COM", 1, "/dev/ttyS0"},
        {nullptr, 9, "/dev/ttyS8"},
        {L"com", 10, "/dev/ttyUSB0"},
        {L"COM", 19, "/dev/ttyUSB9"},
        {L"COM", 25, "/dev/ttyACM5"},
        {L"COM", 30, "/dev/rfcomm0"},
        {L"COM", 0, ""},
        {L"COM", 40, ""},
        {L"BSP", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(plat::SerialPortHostPath(c.prefix, c.number), c.path);
    }
    EXPECT_EQ(plat::SerialPortName(nullptr, 3), L"COM3:");
    EXPECT_EQ(plat::SerialPortName(L"BSP", 12), L"BSP12:");
}

TEST_F(SerialDeviceTest, AddedEntriesOverrideTheMappingAndAreListed)
{
    EXPECT_EQ(plat::SerialPortHostPath(L"com", kTestPort), pty_.SlavePath());
    bool listed = false;
    for (const plat::SerialPortEntry& entry : plat::ListSerialPorts())
        listed = listed || (entry.prefix == L"COM" && entry.number == kTestPort && entry.hostPath == pty_.SlavePath());
    EXPECT_TRUE(listed);

    plat::SetSerialPortHostPath(L"COM", kTestPort, "");
    EXPECT_EQ(plat::SerialPortHostPath(L"COM", kTestPort), "");
    EXPECT_EQ(plat::SerialDevice::Open(L"COM", kTestPort), nullptr);
}

TEST(SerialPortMapping, TheListHoldsTheInstalledHostDevicesAndEntriesOverrideThem)
{
    // Port 2 has an entry whose device is missing: the host's /dev/ttyS1 behind it stays unseen,
    // since the port would open the entry's device.
    PtyPair pty;
    plat::SetSerialPortHostPath(L"COM", 3, pty.SlavePath());
    plat::SetSerialPortHostPath(L"COM", 2, "/nonexistent/tty");
    struct Case {
        std::set<std::string> host;
        std::vector<int32_t> listed;
    } const cases[] = {
        {{}, {3}},
        {{"/dev/ttyS0"}, {1, 3}},
        {{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyUSB9", "/dev/rfcomm0"}, {1, 3, 19, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host.size());
        const FakeSerialHost host(c.host);
        std::vector<int32_t> listed;
        for (const plat::SerialPortEntry& entry : plat::ListSerialPorts())
            if (entry.prefix == L"COM")
                listed.push_back(entry.number);
        EXPECT_EQ(listed, c.listed);
        // A mapped port the host lacks has nothing to open, whatever the machine has there.
        EXPECT_EQ(plat::SerialDevice::Open(L"COM", 5), nullptr);
        // The device is closed again at the end of the statement; ports open exclusively, so the
        // next case could not open it otherwise.
        EXPECT_NE(plat::SerialDevice::Open(L"COM", 3), nullptr);
    }
    plat::SetSerialPortHostPath(L"COM", 2, "");
    plat::SetSerialPortHostPath(L"COM", 3, "");
}

TEST_F(SerialDeviceTest, OpensExclusivelyConfiguresAndReadsWhatArrived)
{
    auto device = plat::SerialDevice::Open(L"COM", kTestPort);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(plat::SerialDevice::Open(L"COM", kTestPort), nullptr) << "a second opener must fail";

    // A pseudo-terminal refuses the modem lines; the configuration still succeeds.
    EXPECT_TRUE(device->Configure(115200, true));
    EXPECT_EQ(device->BaudRate(), 115200u);
    // An unsupported rate is not an error: the call succeeds and the earlier rate stays in force.
    EXPECT_TRUE(device->Configure(14400, false)); // not a supported rate: kept
    EXPECT_EQ(device->BaudRate(), 115200u);

    pty_.Write("$GPGGA,1*00\r\n");
    device->SetReadTimeout(2000);
    char buffer[64] = {};
    const int32_t n = device->Read(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0), "$GPGGA,1*00\r\n");

    EXPECT_EQ(device->Write("ab", 2), 2);
    EXPECT_EQ(pty_.Read(1000), "ab");
}

TEST_F(SerialDeviceTest, SilenceTimesOutAndInterruptWakesAReader)
{
    auto device = plat::SerialDevice::Open(L"COM", kTestPort);
    ASSERT_NE(device, nullptr);
    char buffer[16];
    device->SetReadTimeout(100);
    // Read returns 0 when the time runs out, not an error value.
    EXPECT_EQ(device->Read(buffer, sizeof buffer), 0);
    EXPECT_FALSE(device->WaitForData(50));

    // Far longer than the five seconds allowed below. An interrupted read returns 0 just as a
    // timeout does, so the elapsed time is what tells them apart.
    device->SetReadTimeout(60000);
    const auto start = std::chrono::steady_clock::now();
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The interrupt stays in force until cleared, so it also ends a read that starts after it.
        device->Interrupt();
    });
    EXPECT_EQ(device->Read(buffer, sizeof buffer), 0);
    waker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(device->WaitForData(60000)) << "interrupted until cleared";

    // Without this the next wait would give up at once, even with data there.
    device->ClearInterrupt();
    pty_.Write("x");
    EXPECT_TRUE(device->WaitForData(20000));
}
