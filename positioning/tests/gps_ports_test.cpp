/*
 * Checks how ports for a GPS receiver are classified, narrowed to candidates and probed. Fake
 * devices run on pseudo-terminals mapped to COM numbers, while registry values and an ini file in
 * a temporary device root steer the choice. A detection test starts its devices first, then passes
 * a listener that swaps the candidate list for the test's own, and finally checks both the
 * reported setting and the bytes each device received. Port mappings and the installed core
 * outlive a single object, so the fixture and the fake devices undo them when they finish.
 */
#include "positioning/gps_ports.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "base/tests/wait_until.h"
#include "platform/file.h"
#include "platform/registry.h"
#include "platform/serial_port.h"
#include "platform/tests/fake_serial_host.h"
#include "platform/tests/pty_pair.h"
#include "platform/tests/temporary_device_root.h"
#include "positioning/gps_manager.h"
#include "positioning/tests/gps_manager_fakes.h"
#include "positioning/tests/nmea_stream.h"

namespace {

using namespace std::chrono_literals;

const std::wstring kGpsDriver = L"\\System\\CurrentControlSet\\GPS Intermediate Driver";

// A port for the detection: the master side plays a device. Everything the port wrote is kept.
class PtyDevice {
public:
    // Talker sends fixes from the start, Waker only after it has received the wake-up bytes, and
    // Silent just records what arrives.
    enum Kind { Talker, Waker, Silent };

    PtyDevice(int32_t port, Kind kind) : port_(port), kind_(kind)
    {
        // The mapping must be in place before detection starts, because the port number leads to
        // this terminal only through it.
        EXPECT_TRUE(pty_.IsValid());
        plat::SetSerialPortHostPath(L"COM", port, pty_.SlavePath());
        thread_ = std::thread([this] { Play(); });
    }
    ~PtyDevice()
    {
        // The loop tests the flag between reads, so the flag has to be set before the join or the
        // join would never return. The mapping goes last, so a later test does not find a port
        // whose terminal is gone.
        stop_ = true;
        thread_.join();
        plat::SetSerialPortHostPath(L"COM", port_, "");
    }
    std::string Received() const
    {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    void Play()
    {
        bool awake = kind_ == Talker;
        while (!stop_) {
            const std::string bytes = pty_.Read(20);
            if (!bytes.empty()) {
                // The lock covers only the append and the search. It is released before the write
                // and the sleep below, so Received() is not held up by them.
                std::lock_guard lock(mutex_);
                received_ += bytes;
                // The search runs over everything received so far, not just the last read, so a
                // wake-up sequence split across two reads still counts.
                if (kind_ == Waker && received_.find("\xFF\x56\x56\x56\x56") != std::string::npos)
                    awake = true;
            }
            if (awake) {
                // A failed or short write is ignored, since the next round sends a whole fix
                // again. The negation before the void cast silences compilers that warn about an
                // unused result despite the cast.
                const std::string fix = Gga(TestFix());
                (void)!::write(pty_.Master(), fix.data(), fix.size());
                std::this_thread::sleep_for(50ms);
            }
        }
    }

    PtyPair pty_;
    int32_t port_;
    Kind kind_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::string received_;
    std::thread thread_;
};

// Stands in for the user who picks ports. An empty list in the constructor leaves the offered
// candidates as they are; otherwise they are replaced, which lets a test send in ports that the
// normal selection would not offer.
class ReviewingListener : public GpsDetectionListener {
public:
    explicit ReviewingListener(std::vector<int32_t> ports, bool cancel = false)
        : ports_(std::move(ports)), cancel_(cancel)
    {}
    bool IsCancelled() override
    {
        ++asked;
        return cancel_;
    }
    void SetProgress(int32_t percent) override { progress.push_back(percent); }
    void ReviewCandidates(std::vector<int32_t>& ports) override
    {
        // Copied before the replacement, so a test can still see what detection itself had found.
        offered = ports;
        if (!ports_.empty())
            ports = ports_;
    }
    std::vector<int32_t> offered;
    std::vector<int32_t> progress;
    std::atomic<int> asked{0};

private:
    std::vector<int32_t> ports_;
    bool cancel_;
};

// Each test gets a fresh device root, settings file, core and manager. Ports 90 to 93 are on the
// probe allow-list and 94 is deliberately left off it.
class GpsPortsTest : public testing::Test {
protected:
    void SetUp() override
    {
        root_.emplace("gpsports");
        std::filesystem::create_directories(root_->Path() / "Program");
        // Written before the manager is built, so that its settings can be read from it. The
        // trailing separator after Probe must not produce an empty extra kind.
        std::ofstream(root_->Path() / "Program" / "NaviLib.ini", std::ios::binary)
            << "[GPS]\r\nOptCFNames=Probe|\r\nProbePorts=90|91|92|93\r\n";
        // Port 92 leads to an existing file that is not a terminal, which gives the tests a port
        // that is allowed but cannot be used.
        std::ofstream(root_->Path() / "notatty", std::ios::binary) << "plain file";
        plat::SetSerialPortHostPath(L"COM", 92, (root_->Path() / "notatty").string());
        ServiceSlot<INaviLibCore>::InstallObject(core_);
        context_ = six::RefCntPtr<GpsTestContext>(new GpsTestContext);
        manager_ = GPSManagerPtr(new GPSManagerImpl(six::IntfPtr<IComponentContext>(context_)));
    }
    void TearDown() override
    {
        // Torn down in reverse: the manager goes before the context and core it was set up with,
        // and the directory goes after the mapping that points into it.
        manager_.Reset();
        context_.Reset();
        ServiceSlot<INaviLibCore>::Clear();
        plat::SetSerialPortHostPath(L"COM", 92, "");
        root_.reset();
    }
    // Registers a driver in two steps: the active entry of the port names the driver's key, and
    // that key holds the friendly name. A failed assertion leaves only this helper, not the
    // calling test.
    static void Describe(int32_t port, const std::wstring& keyPath, const std::wstring& friendly)
    {
        ASSERT_TRUE(plat::RegWriteString(L"\\Drivers\\Active\\COM" + std::to_wstring(port) + L":", L"Key", keyPath));
        ASSERT_TRUE(plat::RegWriteString(keyPath, L"FriendlyName", friendly));
    }

    const FakeSerialHost host_; // the machine's own ports stay out of every list
    std::optional<TemporaryDeviceRoot> root_;
    std::shared_ptr<GpsTestCore> core_ = std::make_shared<GpsTestCore>();
    six::RefCntPtr<GpsTestContext> context_;
    GPSManagerPtr manager_;
};

TEST_F(GpsPortsTest, TheSettingsAddGpsKindsAndTheProbeAllowList)
{
    const std::vector<std::wstring>& gps = manager_->GetPortKinds().gps;
    ASSERT_EQ(gps.size(), 6u);
    EXPECT_EQ(gps.back(), L"Probe");
    EXPECT_EQ(manager_->GetPortKinds().excluded.size(), 8u);
    EXPECT_EQ(manager_->GetProbePorts(), (std::vector<int32_t>{90, 91, 92, 93}));
}

TEST_F(GpsPortsTest, PortsAreClassifiedByTheirDriversNames)
{
    PtyPair a, b, c, d;
    const std::pair<int32_t, const PtyPair*> ports[] = {{82, &a}, {83, &b}, {84, &c}, {85, &d}};
    for (const auto& [port, pty] : ports)
        plat::SetSerialPortHostPath(L"COM", port, pty->SlavePath());
    Describe(82, L"\\Drivers\\BuiltIn\\BTSerial", L"Bluetooth GPS");
    Describe(83, L"\\Drivers\\USB\\SerialUSB", L"Serial cable");
    Describe(84, L"\\Drivers\\BuiltIn\\Serial2", L"Serial port");
    Describe(85, L"\\Drivers\\BuiltIn\\Serial_BT", L"Bluetooth link");

    SerialPortList list;
    // Stopping at -1 as well makes a missing port 82 fail the assertion below instead of looping
    // forever.
    while (list.GetPort() != -1 && list.GetPort() != 82)
        list.Next();
    ASSERT_EQ(list.GetPort(), 82);
    EXPECT_EQ(list.GetKeyName(), L"BTSerial");
    EXPECT_EQ(list.GetDisplayText(L"COM"), L"COM82: Bluetooth GPS");

    // Port 82 has a Bluetooth key name but a GPS friendly name, so it appears in both lists. Port
    // 85 is only a Bluetooth link and so appears only when Bluetooth ports are asked for.
    const GpsPortKinds kinds = GpsPortKinds::Defaults(L"");
    std::vector<int32_t> plain;
    ASSERT_TRUE(BuildCandidatePorts(plain, false, kinds));
    EXPECT_EQ(plain, (std::vector<int32_t>{82, 84, 1})) << "GPS names win; USB is excluded; port 1 joins";
    std::vector<int32_t> bluetooth;
    ASSERT_TRUE(BuildCandidatePorts(bluetooth, true, kinds));
    EXPECT_EQ(bluetooth, (std::vector<int32_t>{82, 85})) << "port 1 only when nothing else was found";

    for (const auto& [port, pty] : ports)
        plat::SetSerialPortHostPath(L"COM", port, "");
    // The list is refreshed after the mappings are cleared. Once it has run to its end, the
    // display text is empty.
    list.Refresh();
    for (; list.GetPort() != -1; list.Next())
        EXPECT_LT(list.GetPort(), 82);
    EXPECT_EQ(list.GetDisplayText(L"COM"), L"");
}

TEST_F(GpsPortsTest, TheGpsDriversPortIsTheOnlyCandidate)
{
    struct Case {
        // Each triple is a subkey below the GPS driver key, a value name and its data; an empty
        // subkey means the driver key itself.
        std::vector<std::array<std::wstring, 3>> values;
        std::vector<int32_t> expected;
    } cases[] = {
        {{}, {}},
        {{{L"\\Multiplexer", L"DriverInterface", L"COM4:"}}, {4}},
        {{{L"", L"IsEnabled", L"1"}, {L"\\Multiplexer", L"DriverInterface", L"GPD0:"}}, {}},
        {{{L"", L"IsEnabled", L"0"},
          {L"\\Drivers", L"CurrentDriver", L"Rx"},
          {L"\\Drivers\\Rx", L"CommPort", L"COM7:"}},
         {7}},
        {{{L"", L"IsEnabled", L"0"}, {L"\\Multiplexer", L"DriverInterface", L"COM4:"}}, {}},
    };
    for (const Case& c : cases) {
        // Without this, values from the previous case would leak into the next, such as an
        // IsEnabled of 0 that turns the multiplexer off.
        plat::DeleteFile(plat::RegistryFilePath());
        for (const auto& v : c.values)
            ASSERT_TRUE(plat::RegWriteString(kGpsDriver + v[0], v[1], v[2]));
        std::vector<int32_t> ports;
        EXPECT_EQ(GetGpsDriverPort(ports), !c.expected.empty());
        EXPECT_EQ(ports, c.expected);
        // With IsEnabled 0 and CurrentDriver Rx, the port comes from the CommPort of Rx, so COM7:
        // gives 7. Cases without a port are skipped here, because the candidates would then come
        // from the port list instead.
        if (!c.expected.empty()) {
            std::vector<int32_t> candidates;
            BuildCandidatePorts(candidates, false, GpsPortKinds::Defaults(L""));
            EXPECT_EQ(candidates, c.expected);
        }
    }
}

TEST_F(GpsPortsTest, AReceiverThatAnswersOnlyTheWakeUpBytesIsFoundAndAModemIsNeverTouched)
{
    PtyDevice waker(90, PtyDevice::Waker);
    PtyDevice silent(91, PtyDevice::Silent);
    PtyDevice modem(94, PtyDevice::Silent);
    // The working port stands last, behind one that is not allowed, one that stays silent and one
    // that cannot be opened, so none of these may end the search.
    ReviewingListener listener({94, 91, 92, 90});
    GpsPortSetting out;
    ASSERT_TRUE(manager_->DetectReceiver(out, kGpsConnectionSerial, &listener, false, 65535, nullptr));
    EXPECT_FALSE(listener.offered.empty());
    EXPECT_EQ(out.gpsPort, 90);
    EXPECT_EQ(out.baudRate, 38400);
    EXPECT_EQ(out.connectionType, kGpsConnectionSerial);
    ASSERT_FALSE(listener.progress.empty());
    EXPECT_EQ(listener.progress.back(), 100);
    // Mended: ports off the allow-list are never opened, so no wake-up bytes reach them.
    EXPECT_EQ(modem.Received(), "");
    // The silent port's reader takes the probe's bytes on a thread of its own.
    EXPECT_TRUE(WaitUntil([&] { return silent.Received().find("\xFF\x56\x56\x56\x56") != std::string::npos; }))
        << "the silent port on the allow-list was probed";
}

TEST_F(GpsPortsTest, AReceiverThatTalksAtOnceWinsOverASilentPort)
{
    PtyDevice silent(91, PtyDevice::Silent);
    PtyDevice talker(93, PtyDevice::Talker);
    ReviewingListener listener({91, 93});
    GpsPortSetting out;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(manager_->DetectReceiver(out, kGpsConnectionSerialTmc, &listener, false, 65535, nullptr));
    // Five seconds is less than a single six-second trial, so the silent port cannot have been
    // waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "the silent probe stops at once";
    EXPECT_EQ(out.gpsPort, 93);
    EXPECT_EQ(out.connectionType, kGpsConnectionSerialTmc);
    EXPECT_EQ(out.tmcPort, 1);
}

TEST_F(GpsPortsTest, ACancelEndsTheDetectionWithoutWaitingForTheBudget)
{
    PtyDevice silent(91, PtyDevice::Silent);
    ReviewingListener listener({91}, true);
    GpsPortSetting out;
    const auto start = std::chrono::steady_clock::now();
    // Mended: the listener's cancel reaches the detection loop.
    EXPECT_FALSE(manager_->DetectReceiver(out, kGpsConnectionSerial, &listener, false, 65535, nullptr));
    // Far below the budget of five six-second trials, with room for a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    // A silent port would also end in false, so this shows that the listener really was asked.
    EXPECT_GT(listener.asked.load(), 0);
}

TEST_F(GpsPortsTest, PortsThatCannotBeOpenedOrAreNotAllowedFindNothing)
{
    PtyDevice modem(94, PtyDevice::Silent);
    ReviewingListener unopenable({92});
    GpsPortSetting out;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(manager_->DetectReceiver(out, kGpsConnectionSerial, &unopenable, false, 65535, nullptr));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "no probe is left to wait for";
    ASSERT_FALSE(unopenable.progress.empty());
    // Progress reaches 100 even when nothing was found.
    EXPECT_EQ(unopenable.progress.back(), 100);

    ReviewingListener notAllowed({94});
    EXPECT_FALSE(manager_->DetectReceiver(out, kGpsConnectionSerial, &notAllowed, false, 65535, nullptr));
    // Here the port is given directly instead of through a listener, and the allow-list still
    // applies.
    EXPECT_FALSE(manager_->DetectReceiver(out, kGpsConnectionSerial, nullptr, false, 94, nullptr));
    EXPECT_EQ(modem.Received(), "");
}

TEST_F(GpsPortsTest, AGivenBluetoothPortIsTakenWithoutOpeningIt)
{
    PtyDevice modem(94, PtyDevice::Silent);
    GpsPortSetting out;
    ASSERT_TRUE(manager_->DetectReceiver(out, kGpsConnectionTuner, nullptr, true, 94, L"BSP"));
    EXPECT_EQ(out.gpsPort, 94);
    EXPECT_EQ(out.baudRate, 38400);
    EXPECT_EQ(out.connectionType, kGpsConnectionTuner);
    EXPECT_EQ(std::wstring(out.portPrefix), L"BSP");
    // Gives the device's thread time to pick up any bytes; checking at once could pass before they
    // were read.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(modem.Received(), "");
}

TEST(NmeaPortProbe, AnEmptyBaudListFindsNothing)
{
    // No baud rate is set, so there is nothing to try. The probe is called directly on the test's
    // own thread, with one event in all three places.
    auto event = plat::Event::Create(false, false);
    NmeaPortProbe probe(1, event.get(), event.get(), event.get(), 1);
    EXPECT_EQ(probe.DetectNmeaPort(), kProbeNothingFound);
}

} // namespace
