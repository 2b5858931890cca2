#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "platform/gps_driver.h"
#include "positioning/buffer_sensors.h"
#include "positioning/gps_driver_sensor.h"
#include "positioning/pos_config_record.h"
#include "positioning/serial_sensor.h"
#include "positioning/tests/nmea_stream.h"
#include "positioning/tests/sensor_fixtures.h"

using namespace std::chrono_literals;

namespace {

// Widens character by character with no code page conversion, which is enough for the plain ASCII
// of NMEA sentences.
std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// Gives -1 both when no error is set and when the last one belongs to another component, so a
// foreign error with the same code number can't satisfy a check.
int32_t LastError()
{
    const ComponentError* error = GetLastComponentError();
    return error && error->GetComponent() == kComponentPositioningSensors ? error->GetCode() : -1;
}

// Works for sensors whose constructor takes the ini path alone. ParserSerialSensorImpl also needs
// a connection, so its test builds it by hand.
template <class Sensor> six::RefCntPtr<Sensor> Make(const std::wstring& path)
{
    return six::RefCntPtr<Sensor>(new Sensor(path));
}

} // namespace

using TextBufferSensorTest = SensorTest;

TEST_F(TextBufferSensorTest, AppendedSentencesBecomeFixes)
{
    auto sensor = Make<TextBufferSensorImpl>(kIniPath);
    SensorRecorder recorder(*sensor);
    SensorThread thread(*sensor);

    // One fix per append, as a receiver delivers them; fix 2 has a damaged checksum and is
    // lost, fix 3 comes split over two appends.
    std::string damaged = Rmc(DriveFix(2));
    // Flips the lowest bit of the last character before the '*'. The NMEA checksum is the XOR of
    // the characters between '$' and '*', so changing one bit is sure to make it differ from the
    // transmitted one.
    damaged[damaged.find('*') - 1] ^= 1;
    const std::string fix3 = Rmc(DriveFix(3)) + Gga(DriveFix(3));
    struct Append {
        std::string text;
        size_t fixesAfter;
    };
    // The count is the total after each append. The damaged RMC leaves its GGA without a partner,
    // so the total stays at 2; the first 50 characters of fix 3 complete nothing, and only the
    // remainder raises it to 3.
    const Append appends[] = {{Rmc(DriveFix(0)) + Gga(DriveFix(0)), 1},
                              {Rmc(DriveFix(1)) + Gga(DriveFix(1)), 2},
                              {damaged + Gga(DriveFix(2)), 2},
                              {fix3.substr(0, 50), 2},
                              {fix3.substr(50), 3}};
    for (const Append& append : appends) {
        // Counted before the append, since the read loop may deliver the fix before the next line
        // of the test runs.
        const size_t before = recorder.Fixes().size();
        sensor->AppendText(Wide(append.text));
        // Wait until the text was taken, and for the fix where one completes: the sensor
        // notifies it a little after taking the text.
        ASSERT_TRUE(WaitUntil([&] { return sensor->PendingCount() == 0; }));
        // Where no fix is due, the result of the wait is ignored on purpose: it only gives a
        // surplus fix 300 ms to show up, and the count of 3 after the loop would then fail.
        if (append.fixesAfter > before)
            ASSERT_TRUE(WaitUntil([&] { return recorder.Fixes().size() >= append.fixesAfter; }));
        else
            WaitUntil([&] { return recorder.Fixes().size() > before; }, 300ms);
    }
    const std::vector<GpsData> fixes = recorder.Fixes();
    ASSERT_EQ(fixes.size(), 3u);
    // Maps the position in the recorder to the number of the drive fix; number 2 is the damaged
    // one.
    const int expected[] = {0, 1, 3};
    for (size_t i = 0; i < fixes.size(); ++i) {
        // A usable position is marked by 0 here, so the field can't be read as a yes/no flag.
        EXPECT_EQ(fixes[i].positionValid, 0);
        EXPECT_NEAR(fixes[i].latitude, DriveFix(expected[i]).latitude, 1e-4);
        EXPECT_EQ(fixes[i].speed, 41);
    }
    const auto stopping = thread.StopAndJoin();
    EXPECT_LT(stopping, kEndlessWaitStop);
    // Looked at after the join, when no more samples can arrive, so the last one recorded really
    // is the last one sent.
    EXPECT_TRUE(recorder.Samples().back().IsNoDataSample()) << "a stop tells the listeners that data ends";
}

TEST_F(TextBufferSensorTest, MoreTextThanOneBufferIsReadInParts)
{
    // 3000 characters at once used to stay pending for good: now they are read in parts.
    auto sensor = Make<TextBufferSensorImpl>(kIniPath);
    SensorRecorder recorder(*sensor);
    const std::string stream = RecordedRmcGgaStream(25);
    ASSERT_GT(stream.size(), 3000u);
    sensor->AppendText(Wide(stream));

    // This direct read comes before the thread starts, as two readers would share out the text
    // unpredictably. It takes 2047 characters and puts a terminating zero at index 2047; the
    // remainder must stay pending for the next read.
    uint8_t buffer[GpsSensorReader::kReadBufferSize];
    EXPECT_EQ(sensor->Read(buffer, sizeof buffer), 2047);
    EXPECT_EQ(buffer[2047], 0);
    EXPECT_EQ(sensor->PendingCount(), stream.size() - 2047);
    EXPECT_TRUE(sensor->CanRead());

    SensorThread thread(*sensor);
    // Looks for fix 24 instead of counting 25 fixes: the direct read above has already taken the
    // first 2047 characters away from the loop, and several fixes within one read are reported as
    // the last one only.
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<GpsData> fixes = recorder.Fixes();
        return !fixes.empty() && std::fabs(fixes.back().latitude - DriveFix(24).latitude) < 1e-4;
    })) << "the last fix of the text arrives";
    EXPECT_EQ(sensor->PendingCount(), 0u);
    EXPECT_TRUE(recorder.States().empty()) << "no failed reads";
}

TEST_F(TextBufferSensorTest, EmptyTextLeavesTheSensorIdle)
{
    auto sensor = Make<TextBufferSensorImpl>(kIniPath);
    sensor->AppendText(L"");
    EXPECT_FALSE(sensor->CanRead());
    SensorRecorder recorder(*sensor);
    SensorThread thread(*sensor);
    std::this_thread::sleep_for(150ms);
    EXPECT_LT(thread.StopAndJoin(), kEndlessWaitStop);
    EXPECT_EQ(recorder.Fixes().size(), 0u);
    // The single no-data sample comes from the stop. An idle loop must not send any while it
    // merely waits for text.
    EXPECT_EQ(recorder.NoDataCount(), 1u);
}

TEST_F(TextBufferSensorTest, ASuspendedSensorReadsNothingUntilResumed)
{
    auto sensor = Make<TextBufferSensorImpl>(kIniPath);
    SensorRecorder recorder(*sensor);
    // Suspended before the thread starts, so the loop has no moment in which it could take the
    // text.
    sensor->Suspend(true);
    SensorThread thread(*sensor);
    sensor->AppendText(Wide(RecordedRmcGgaStream(2)));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(recorder.Fixes().size(), 0u);
    // The full length is still pending, which shows that the text was neither read nor dropped
    // during the suspension.
    EXPECT_EQ(sensor->PendingCount(), RecordedRmcGgaStream(2).size());
    sensor->Suspend(false);
    ASSERT_TRUE(recorder.WaitForFixes(1));
    // Fixes 0 and 1 are both in the pending text and are taken in one read, so the first fix
    // recorded is number 1.
    EXPECT_NEAR(recorder.Fixes()[0].latitude, DriveFix(1).latitude, 1e-4) << "the text's last fix";

    sensor->Suspend(true);
    EXPECT_LT(thread.StopAndJoin(), kEndlessWaitStop) << "a stop also ends a suspended read loop";
}

TEST_F(TextBufferSensorTest, AttachedConfigurationSwitchesDetectionOn)
{
    auto sensor = Make<TextBufferSensorImpl>(kIniPath);
    SensorRecorder recorder(*sensor);
    auto manager = CreatePosConfigManager();
    ASSERT_TRUE(sensor->AttachConfig(manager)); // publishes the defaults: detection on, 60 s

    ParserConfig config;
    ASSERT_TRUE(manager->Get(config));
    EXPECT_EQ(config.autoDetectEnabled.Value(), 1);
    EXPECT_EQ(config.autoDetectTimeout.Value(), 60);

    // Without "ParserFormat1" detection tries the built-in formats: GGA/VTG wins here, so
    // the speed comes from the VTG field in km/h.
    SensorThread thread(*sensor);
    sensor->AppendText(Wide(Gga(DriveFix(0)) + Vtg(90.0, 55.0)));
    ASSERT_TRUE(recorder.WaitForFixes(1));
    // The field's 55 arrives unscaled. With the ini's speedMultiplier of 1.851998 it would be
    // about 102, so this also shows that the "NMEA" format from the ini was not the one used.
    EXPECT_EQ(recorder.Fixes()[0].speed, 55);
    sensor->AppendText(Wide(Gga(DriveFix(1)) + Vtg(90.0, 56.0)));
    ASSERT_TRUE(recorder.WaitForFixes(2));
    EXPECT_EQ(recorder.Fixes()[1].speed, 56);
    EXPECT_TRUE(sensor->DetachConfig());
}

TEST_F(TextBufferSensorTest, DetectionRunsUntilItsTimeOutOrAStop)
{
    struct Case {
        int32_t timeOut;
        bool endsByItself;
    };
    // A time-out of 0 lets Run return without a stop, while -1 means no limit, so that only the
    // stop ends it.
    for (const Case c : {Case{0, true}, Case{-1, false}}) {
        SCOPED_TRACE(c.timeOut);
        auto sensor = Make<TextBufferSensorImpl>(kIniPath);
        SensorRecorder recorder(*sensor);
        ParserConfig config;
        config.autoDetectEnabled.Set(1);
        config.autoDetectTimeout.Set(c.timeOut);
        ASSERT_TRUE(sensor->OnSet(config));
        SensorThread thread(*sensor);
        // One well-formed sentence that carries no position, then plain noise: the detection has
        // input to work on but nothing that could give a fix.
        sensor->AppendText(Wide(Nmea("GPGSV,3,1,11,03,03,111,00") + "no sentences at all\r\n"));
        // A time-out of 0 ends at once; waiting for no end needs only a short look.
        EXPECT_EQ(thread.WaitForEnd(c.endsByItself ? 10000ms : 1500ms), c.endsByItself);
        if (!c.endsByItself) {
            EXPECT_LT(thread.StopAndJoin(), kEndlessWaitStop);
        }
        // The whole list is compared, so the state must be reported exactly once, however long the
        // detection went on.
        EXPECT_EQ(recorder.States(), std::vector<uint32_t>{kSensorStateNoFirstFix});
        EXPECT_EQ(recorder.Fixes().size(), 0u);
    }
}

TEST_F(TextBufferSensorTest, TheRawLogKeepsEveryChunkAsRead)
{
    auto sensor = Make<TextBufferSensorImpl>(kIniPath);
    SensorRecorder recorder(*sensor);
    // The folder is made first so that the test doesn't depend on StartRawLog creating it.
    std::filesystem::create_directories(root_ / "Temp");
    ASSERT_TRUE(sensor->StartRawLog(L"\\Temp\\raw.nmea"));
    SensorThread thread(*sensor);
    // The second text gives no fix. It must be in the log all the same, because the log holds what
    // was read and not what could be parsed.
    const std::string first = Rmc(DriveFix(0)) + Gga(DriveFix(0)), second = "$GPGSV,damaged\r\n";
    sensor->AppendText(Wide(first));
    ASSERT_TRUE(recorder.WaitForFixes(1));
    sensor->AppendText(Wide(second));
    // No fix announces the second text, so the test polls the file's size. This needs the log to
    // reach the file while it is still open.
    ASSERT_TRUE(WaitUntil([&] { return ReadHost("Temp/raw.nmea").size() == first.size() + second.size(); }));
    sensor->StopRawLog();
    EXPECT_EQ(ReadHost("Temp/raw.nmea"), first + second);
}

TEST_F(SensorTest, ConfigurationErrors)
{
    auto text = Make<TextBufferSensorImpl>(kIniPath);
    // Clears what earlier code may have left, so that the code checked below comes from the
    // refused OnSet.
    ClearComponentError();
    SimulationConfig other;
    EXPECT_FALSE(text->OnSet(other));
    EXPECT_EQ(LastError(), kSensorWrongSection);
    EXPECT_FALSE(text->OnGet(other));

    // The right type under a different section name: the type alone must not be enough for a
    // match.
    ParserConfig renamed(L"Another Parser");
    EXPECT_FALSE(text->OnGet(renamed)) << "the parser section goes by its name too";

    EXPECT_FALSE(text->AttachConfig({}));
    EXPECT_EQ(LastError(), kSensorNoConfigManager);
    EXPECT_FALSE(text->DetachConfig());

    auto serial = Make<SerialSensorImpl>(kIniPath);
    EXPECT_FALSE(serial->AppendText(L"$GPGGA"));
    EXPECT_EQ(LastError(), kSensorNotSupported);
    CanConnectionConfig can;
    EXPECT_FALSE(serial->OnSet(can)) << "a connection of another kind";
    EXPECT_EQ(LastError(), kSensorWrongSection);

    // A constructor has no result to return, so the component error is the only sign of failure.
    // It has to outlast the temporary sensor, which is gone at the end of this statement.
    Make<TextBufferSensorImpl>(L"");
    EXPECT_EQ(LastError(), kSensorNoConfigPath);
    EXPECT_EQ(std::wstring(text->GetVersion()), L"6.2.9");
}

TEST_F(SensorTest, SerialSettingsGoThroughTheConnectionSection)
{
    auto sensor = Make<SerialSensorImpl>(kIniPath);
    SerialConnectionConfig config;
    config.port.Set(12);
    config.baudRate.Set(115200);
    config.timeOut.Set(2);
    config.readMode.Set(2);
    config.portPrefix.SetText(L"BSP");
    ASSERT_TRUE(sensor->OnSet(config));
    const SerialSettings settings = sensor->GetSettings();
    EXPECT_EQ(settings.portNumber, 12);
    EXPECT_EQ(settings.baudRate, 115200);
    EXPECT_EQ(settings.timeOut, 2);
    EXPECT_EQ(settings.portPrefix, L"BSP");
    // The read mode is kept by the port object and not in the settings, so a change to OnSet has
    // to serve both places.
    EXPECT_EQ(sensor->Port().GetReadMode(), 2);

    // A fresh record, so that the values below come from OnGet and not from the record that was
    // passed in.
    SerialConnectionConfig read;
    ASSERT_TRUE(sensor->OnGet(read));
    EXPECT_EQ(read.port.Value(), 12);
    EXPECT_EQ(read.baudRate.Value(), 115200);
    EXPECT_EQ(read.timeOut.Value(), 2);
    EXPECT_EQ(read.readMode.Value(), 2);
    EXPECT_EQ(read.portPrefix.Value(), L"BSP");
    EXPECT_TRUE(read.port.IsPersist());
}

TEST(SimulationPace, DelayPerFixFollowsTheSpeed)
{
    struct Case {
        float speed;
        uint32_t elapsed;
        uint32_t delay;
    };
    const Case cases[] = {
        {1.0f, 0, 1000},
        {2.0f, 0, 500},
        {2.5f, 0, 500},
        {0.0f, 0, 1000},
        {-3.0f, 0, 1000},
        {1.0f, 300, 700},
        {2.0f, 900, 0},
        // Below 1 the integer part used to be a zero divisor; such speeds now slow the replay.
        {0.5f, 0, 2000},
        {0.25f, 100, 3900},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SimulationSensorImpl::PaceDelay(c.speed, c.elapsed), c.delay) << c.speed << " " << c.elapsed;
}

class SimulationSensorTest : public SensorTest {
protected:
    // The path as the sensor sees it; WriteReplay names the same file relative to the test's host
    // folder. The two must be changed together.
    static constexpr const wchar_t* kFile = L"\\My Documents\\SimTemp.gps";
    void WriteReplay(const std::string& text) { WriteHost("My Documents/SimTemp.gps", text); }
};

TEST_F(SimulationSensorTest, ReplaysTheFileAndStartsOverAfterABreak)
{
    WriteReplay(RecordedRmcGgaStream(3));
    auto sensor = Make<SimulationSensorImpl>(kIniPath);
    SensorRecorder recorder(*sensor);
    SimulationConfig config;
    config.demoFileName.SetText(kFile);
    // At 50 the pace is 1000 / 50 = 20 ms per fix, which leaves most of the 8 s limit for the
    // break at the end of the file.
    config.speed.Set(50.0f);
    ASSERT_TRUE(sensor->OnSet(config));
    EXPECT_FLOAT_EQ(sensor->GetSpeed(), 50.0f);

    SensorThread thread(*sensor);
    // The file holds three fixes, so a fourth can only come from a second pass.
    ASSERT_TRUE(recorder.WaitForFixes(4, 8s));
    const std::vector<GpsData> samples = recorder.Samples();
    // Three fixes, the end of the file (state 9 and an empty sample), then the first again.
    ASSERT_GE(samples.size(), 5u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(samples[static_cast<size_t>(i)].latitude, DriveFix(i).latitude, 1e-4);
    EXPECT_TRUE(samples[3].IsNoDataSample());
    EXPECT_NEAR(samples[4].latitude, DriveFix(0).latitude, 1e-4);
    // The quick replay may have reached the file's end once more since: every state is a
    // reopening.
    const std::vector<uint32_t> states = recorder.States();
    // Without this check an empty list would pass the loop below unnoticed.
    ASSERT_FALSE(states.empty());
    for (uint32_t state : states)
        EXPECT_EQ(state, kSensorStateReopening);
    EXPECT_LT(thread.StopAndJoin(), 500ms);
}

TEST_F(SimulationSensorTest, PendingPositionAndPaceWaitsEndAtAStop)
{
    const std::string first = Rmc(DriveFix(0)) + Gga(DriveFix(0));
    // The offset used below is the length of the first fix's sentences, so it must fall exactly
    // where the second fix begins. Putting those very sentences at the front relies on the
    // stream's own first fix being equally long.
    WriteReplay(first + RecordedRmcGgaStream(3).substr(first.size()));
    auto sensor = Make<SimulationSensorImpl>(kIniPath);
    SensorRecorder recorder(*sensor);
    sensor->SetFileName(kFile);
    sensor->SetFilePosition(static_cast<int32_t>(first.size()));
    // The loop has not started, so this is the pending position, handed back before any reading.
    EXPECT_EQ(sensor->GetFilePosition(), static_cast<int32_t>(first.size()));
    // Speed 1 gives a wait of up to 1000 ms between fixes, so a stop within 500 ms shows that the
    // wait was interrupted.
    sensor->SetSpeed(1.0f);

    SensorThread thread(*sensor);
    ASSERT_TRUE(recorder.WaitForFixes(1));
    EXPECT_NEAR(recorder.Fixes()[0].latitude, DriveFix(1).latitude, 1e-4) << "started at the pending position";
    EXPECT_GT(sensor->GetFilePosition(), static_cast<int32_t>(first.size()));
    EXPECT_LT(thread.StopAndJoin(), 500ms) << "the stop cuts the wait for the next fix short";
}

TEST_F(SimulationSensorTest, AMissingFileIsReportedUntilStopped)
{
    auto sensor = Make<SimulationSensorImpl>(kIniPath);
    SensorRecorder recorder(*sensor);
    sensor->SetFileName(L"\\My Documents\\missing.gps");
    SensorThread thread(*sensor);
    ASSERT_TRUE(recorder.WaitForState(kSensorStateFileNotOpened));
    EXPECT_LT(thread.StopAndJoin(), 500ms);
    EXPECT_EQ(recorder.Fixes().size(), 0u);
}

namespace {

// A connection whose reads hand out a recorded stream in pieces, then nothing.
class StreamConnection : public IDataConnection {
public:
    explicit StreamConnection(std::string data) : data_(std::move(data)) {}
    int32_t Read(uint8_t* buffer, int32_t size) override
    {
        // Keeps a loop that meets the end of the data from spinning. The sleep comes before the
        // lock so that MaxRequest isn't held up by it.
        std::this_thread::sleep_for(1ms);
        std::lock_guard lock(mutex_);
        // The offset never passes the end, so the subtraction can't wrap. With 70 bytes and
        // requests of 32, the reads give 32, 32, 6 and then 0 each time.
        const size_t n = std::min(static_cast<size_t>(size), data_.size() - offset_);
        std::memcpy(buffer, data_.data() + offset_, n);
        offset_ += n;
        maxRequest_ = std::max(maxRequest_, size);
        return static_cast<int32_t>(n);
    }
    int32_t MaxRequest()
    {
        std::lock_guard lock(mutex_);
        return maxRequest_;
    }

private:
    std::mutex mutex_;
    std::string data_;
    size_t offset_ = 0;
    int32_t maxRequest_ = 0;
};

} // namespace

TEST_F(SensorTest, ParserSerialSensorReadsThroughItsConnection)
{
    // The test keeps its own reference beside the sensor's, to ask for the largest request later.
    auto connection = six::RefCntPtr<StreamConnection>(new StreamConnection(RecordedRmcGgaStream(3)));
    auto sensor = six::RefCntPtr<ParserSerialSensorImpl>(
        new ParserSerialSensorImpl(kIniPath, six::IntfPtr<IDataConnection>(connection)));
    SensorRecorder recorder(*sensor);
    SensorThread thread(*sensor);
    ASSERT_TRUE(recorder.WaitForFixes(3));
    // Pieces of 32 bytes are shorter than one fix's sentences, so the three fixes complete in
    // different reads and are reported one by one.
    EXPECT_EQ(connection->MaxRequest(), 32);
    ASSERT_TRUE(recorder.WaitForState(kSensorStateReopening)) << "a read of 0 bytes counts as failed";
    EXPECT_LT(thread.StopAndJoin(), 500ms);

    auto unconnected = six::RefCntPtr<ParserSerialSensorImpl>(new ParserSerialSensorImpl(kIniPath, {}));
    EXPECT_FALSE(unconnected->Open());
    SensorRecorder silent(*unconnected);
    SensorThread idle(*unconnected);
    std::this_thread::sleep_for(100ms);
    EXPECT_LT(idle.StopAndJoin(), 500ms);
    EXPECT_EQ(silent.Samples().size(), 1u) << "only the empty sample of the stop";
}

namespace {

// The GPS driver's four requests over a queue of text blocks.
class FakeGpsDriver : public plat::IGpsDriverDevice {
public:
    // Lives outside the device because each opening makes a new FakeGpsDriver: queued blocks and
    // counters survive a reopening, and the test can reach them without holding the device.
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::string> blocks;
        bool released = false;
        uint32_t blockSize = plat::kGpsDriverBlockSize;
        int waits = 0;
        uint32_t largestRead = 0;
    };
    explicit FakeGpsDriver(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

    // Counts the wait and announces it before blocking, for WaitUntilBlocked. A release that came
    // earlier is remembered by the flag and ends the next wait at once; clearing the flag makes
    // one release good for one wait. The result is true after a release too, so the caller may
    // then find the queue empty.
    bool WaitForData() override
    {
        std::unique_lock lock(shared_->mutex);
        ++shared_->waits;
        shared_->changed.notify_all();
        shared_->changed.wait(lock, [&] { return shared_->released || !shared_->blocks.empty(); });
        shared_->released = false;
        return true;
    }
    bool GetBlockSize(uint32_t& size) override
    {
        size = shared_->blockSize;
        return true;
    }
    // Hands out one block per call, or an empty text if the queue is empty. Whatever exceeds size
    // - 1 characters is dropped, not kept for the next call: a size of 2048 keeps 2047 of 5000
    // characters plus the terminating zero. The size must be at least 1, or size - 1 would wrap.
    bool ReadText(char* buffer, uint32_t size) override
    {
        std::lock_guard lock(shared_->mutex);
        shared_->largestRead = std::max(shared_->largestRead, size);
        std::string text = shared_->blocks.empty() ? std::string() : shared_->blocks.front();
        if (!shared_->blocks.empty())
            shared_->blocks.pop_front();
        text.resize(std::min<size_t>(text.size(), size - 1));
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        return true;
    }
    void Release() override
    {
        // Setting the flag under the mutex means that a waiter can't miss it between testing its
        // condition and going to sleep.
        std::lock_guard lock(shared_->mutex);
        shared_->released = true;
        shared_->changed.notify_all();
    }

private:
    std::shared_ptr<Shared> shared_;
};

class GpsDriverSensorTest : public SensorTest {
protected:
    void SetUp() override
    {
        SensorTest::SetUp();
        // Runs on whichever thread opens the device, usually the read loop's, which is why opens_
        // and present_ are atomic. Failed attempts are counted as well, since the retry test
        // relies on them.
        plat::SetGpsDriverOpener([this](const std::wstring& name) -> std::unique_ptr<plat::IGpsDriverDevice> {
            ++opens_;
            if (!present_ || name != L"GPS1:")
                return nullptr;
            return std::make_unique<FakeGpsDriver>(driver_);
        });
    }
    void TearDown() override
    {
        // The opener captures this fixture, so it is removed before the fixture goes away.
        plat::SetGpsDriverOpener({});
        SensorTest::TearDown();
    }
    void Push(const std::string& block)
    {
        std::lock_guard lock(driver_->mutex);
        driver_->blocks.push_back(block);
        driver_->changed.notify_all();
    }
    // The count goes up under the mutex, which the device gives up only on going to sleep or
    // returning. Once the number is seen, that wait has therefore been entered; it is asleep if
    // the queue was empty and no release was pending.
    bool WaitUntilBlocked(int waits)
    {
        std::unique_lock lock(driver_->mutex);
        return driver_->changed.wait_for(lock, 5s, [&] { return driver_->waits >= waits; });
    }

    std::shared_ptr<FakeGpsDriver::Shared> driver_ = std::make_shared<FakeGpsDriver::Shared>();
    std::atomic<bool> present_{true};
    std::atomic<int> opens_{0};
};

} // namespace

TEST_F(GpsDriverSensorTest, BlocksOfTextBecomeFixesAndAStopReleasesTheWait)
{
    auto sensor = Make<GpsDriverSensorImpl>(kIniPath);
    SensorRecorder recorder(*sensor);
    SensorThread thread(*sensor);
    Push(Rmc(DriveFix(0)) + Gga(DriveFix(0)));
    ASSERT_TRUE(recorder.WaitForFixes(1));
    Push(Rmc(DriveFix(1)) + Gga(DriveFix(1)));
    ASSERT_TRUE(recorder.WaitForFixes(2));
    EXPECT_NEAR(recorder.Fixes()[1].latitude, DriveFix(1).latitude, 1e-4);
    EXPECT_TRUE(sensor->IsDataAvailable());

    ASSERT_TRUE(WaitUntilBlocked(2)); // waiting for the next block
    EXPECT_LT(thread.StopAndJoin(), kEndlessWaitStop);
    EXPECT_EQ(driver_->largestRead, plat::kGpsDriverBlockSize);
}

TEST_F(GpsDriverSensorTest, AFullSizeBlockFitsTheReadBuffer)
{
    // The block's text and its terminating zero used to take one byte more than the buffer.
    auto sensor = Make<GpsDriverSensorImpl>(kIniPath);
    ASSERT_TRUE(sensor->Open());
    // Queued before the read: WaitForData blocks on an empty queue, and no other thread here would
    // feed it.
    Push(std::string(5000, 'x'));
    std::vector<uint8_t> buffer(GpsSensorReader::kReadBufferSize);
    EXPECT_EQ(sensor->Read(buffer.data(), GpsSensorReader::kReadBufferSize), GpsSensorReader::kReadBufferSize - 1);
    EXPECT_EQ(buffer.back(), 0);
}

TEST_F(GpsDriverSensorTest, AnOversizedBlockFailsEveryRead)
{
    // Set before the thread starts, because GetBlockSize reads it without the lock. 4096 is more
    // than the read buffer holds.
    driver_->blockSize = 4096;
    auto sensor = Make<GpsDriverSensorImpl>(kIniPath);
    SensorRecorder recorder(*sensor);
    Push(RecordedRmcGgaStream(1));
    SensorThread thread(*sensor);
    ASSERT_TRUE(recorder.WaitForState(kSensorStateReopening));
    EXPECT_FALSE(sensor->IsDataAvailable());
    EXPECT_LT(thread.StopAndJoin(), 500ms) << "the reopening pause ends at the stop";
    EXPECT_EQ(recorder.Fixes().size(), 0u);
}

TEST_F(GpsDriverSensorTest, AMissingDeviceIsRetriedUntilStopped)
{
    present_ = false;
    auto sensor = Make<GpsDriverSensorImpl>(kIniPath);
    SensorThread thread(*sensor);
    // The first opening fails at once, so a second one proves that the loop tried again. The stop
    // below then has to cut the pause of a second between attempts.
    ASSERT_TRUE(WaitUntil([&] { return opens_ >= 2; }, 10s)) << "retried every second";
    EXPECT_LT(thread.StopAndJoin(), 500ms);

    // A later run is not ended by the earlier stop.
    present_ = true;
    SensorRecorder recorder(*sensor);
    // The first thread has been joined, so only one loop runs on the sensor. This run starts
    // without ArmStop and must still not be ended by the old stop.
    SensorThread again(*sensor);
    Push(RecordedRmcGgaStream(1));
    EXPECT_TRUE(recorder.WaitForFixes(1));
}

// The positioning system arms a sensor before it starts the thread of the sensor's run, and a
// stop from then on ends that run even when it comes before the run began: a receiver replaced
// at once by a replay used to run on until the stop's next round, a second later. A stop of an
// earlier run, given before the arming, does not end the next one.
TEST_F(GpsDriverSensorTest, AStopAfterTheArmingEndsTheRunBeforeItBeganAndAnEarlierOneDoesNot)
{
    const std::string fix = Rmc(DriveFix(0)) + Gga(DriveFix(0));
    WriteHost("My Documents/SimTemp.gps", RecordedRmcGgaStream(3));
    // Holds a factory and not a sensor, because each of the two orders needs a fresh one that
    // carries no stop from the other.
    struct Kind {
        const char* name;
        std::function<six::RefCntPtr<GpsSensor>()> make;
    };
    // All three have a fix ready before the run starts. Otherwise the check for no fixes after an
    // early stop would pass even if the loop had gone on reading.
    const Kind kinds[] = {
        {"text buffer",
         [&] {
             auto sensor = Make<TextBufferSensorImpl>(kIniPath);
             sensor->AppendText(Wide(fix));
             return six::RefCntPtr<GpsSensor>(sensor);
         }},
        {"replay",
         [&] {
             auto sensor = Make<SimulationSensorImpl>(kIniPath);
             sensor->SetFileName(L"\\My Documents\\SimTemp.gps");
             return six::RefCntPtr<GpsSensor>(sensor);
         }},
        {"GPS driver",
         [&] {
             // The queue belongs to the fixture, so a block left unread by the first case is still
             // there in the second. That case therefore waits for at least one fix and not for an
             // exact number.
             Push(fix);
             return six::RefCntPtr<GpsSensor>(Make<GpsDriverSensorImpl>(kIniPath));
         }},
    };
    for (const Kind& kind : kinds) {
        for (const bool stopAfterArming : {true, false}) {
            SCOPED_TRACE(std::string(kind.name) +
                         (stopAfterArming ? ", stopped after the arming" : ", stopped before"));
            const six::RefCntPtr<GpsSensor> sensor = kind.make();
            SensorRecorder recorder(*sensor);
            if (stopAfterArming) {
                sensor->ArmStop();
                sensor->Stop();
            } else {
                sensor->Stop();
                sensor->ArmStop();
            }
            SensorThread thread(*sensor);
            if (stopAfterArming) {
                // Only waits and gives no further stop: StopAndJoin would stop the sensor again
                // and hide the loss of the early one.
                EXPECT_TRUE(thread.WaitForEnd(kEndlessWaitStop));
                EXPECT_EQ(recorder.Fixes().size(), 0u);
            } else {
                EXPECT_TRUE(recorder.WaitForFixes(1));
            }
        }
    }
}
