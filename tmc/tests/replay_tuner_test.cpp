/*
 * The tuner is tested from both of its sources: a recording replayed through port 0 and a receiver
 * on a serial port, played by a pseudo terminal. The fixture writes the recording below a
 * temporary device root and collects what the listeners report in lists guarded by a lock. Tests
 * then open the tuner, wait for the replay or send commands, and compare the lists and the
 * getters. The replay carries out tuner commands itself, whereas a receiver is sent text lines and
 * its answer sets the frequency.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>

#include "platform/clock.h"
#include "platform/serial_port.h"
#include "platform/tests/pty_pair.h"
#include "platform/tests/temporary_device_root.h"
#include "platform/tmc_tuner.h"
#include "tools/tmcwriter/tmc_writer.h"

namespace {

class ReplayTuner : public testing::Test {
protected:
    void SetUp() override
    {
        // The root must exist before the first Write, which puts its files below it.
        root_.emplace("tmctuner");
        std::vector<plat::TunerRecord> records = tmcwriter::NameGroups(0xD3C2, "RADIO 1");
        records.push_back(tmcwriter::SystemInfoGroup(0xD3C2, 5));
        plat::TunerRecord sentence;
        sentence.kind = plat::TunerRecord::Kind::Sentence;
        sentence.sentence = "$GPGGA,1";
        records.push_back(sentence);
        plat::TunerRecord frequency;
        frequency.kind = plat::TunerRecord::Kind::Frequency;
        frequency.value = 1047;
        records.push_back(frequency);
        plat::TunerRecord quality;
        quality.kind = plat::TunerRecord::Kind::Quality;
        quality.value = 7;
        records.push_back(quality);
        // The eight records get the times 0 to 70 ms in steps of 10.
        for (size_t i = 0; i < records.size(); ++i)
            records[i].time = uint32_t(i * 10);
        text_ = tmcwriter::FormatRecording(records);
        // The two added lines cannot be parsed: one has no time, the other a single block instead
        // of four. The replay has to pass over them and still reach its end.
        Write("My Documents/SIMULATE.RDS", text_ + "damaged line\r\n12 R 12\r\n");
        tuner.SetListeners({[this](int32_t s) { Add(statuses, s); }, [this](uint16_t f) { Add(frequencies, f); },
                            [this](const plat::TunerRecord& r) { Add(received, r); }, nullptr});
    }
    // The tests take the same lock before they read a list, so a listener cannot change it
    // meanwhile.
    template <class T, class V> void Add(T& list, const V& v)
    {
        std::lock_guard<std::mutex> guard(lock);
        list.push_back(v);
    }
    void Write(const std::string& path, const std::string& text)
    {
        ASSERT_TRUE(tmcwriter::WriteFile((root_->Path() / path).string(), text));
    }
    // Polls for up to 2000 times 10 ms, about 20 seconds. A failed assertion here leaves only this
    // helper; the test itself goes on.
    void WaitForEnd()
    {
        for (int i = 0; i < 2000 && !tuner.ReplayEnded(); ++i)
            plat::Sleep(10);
        ASSERT_TRUE(tuner.ReplayEnded());
    }
    std::optional<TemporaryDeviceRoot> root_;
    std::string text_;
    std::mutex lock;
    std::vector<int32_t> statuses;
    std::vector<uint16_t> frequencies;
    std::vector<plat::TunerRecord> received;
    // Declared last and so destroyed first, while the lists and the lock that its listeners use
    // still exist.
    plat::TmcTuner tuner;
};

TEST_F(ReplayTuner, PortZeroReplaysTheSimulationFileAndLogsWhatItReceives)
{
    tuner.SetReplayPacing(false);
    // Logging starts before the tuner opens, so that the first record is in the log too.
    ASSERT_TRUE(tuner.StartLogging(L"\\My Documents\\LOG.RDS"));
    ASSERT_TRUE(tuner.Open(0, 38400, L"COM"));
    WaitForEnd();
    // Closing comes before the checks because the closed status is one of those expected; logging
    // is stopped before the log is read back.
    tuner.Close();
    tuner.StopLogging();
    std::lock_guard<std::mutex> guard(lock);
    // The frequency and quality records do not reach this listener; they show in the frequency
    // list and the getters.
    ASSERT_EQ(received.size(), 6u); // five groups and the sentence; the damaged lines are skipped
    EXPECT_EQ(received[5].sentence, "$GPGGA,1");
    EXPECT_EQ(frequencies, (std::vector<uint16_t>{1047}));
    // Five groups arrive but receiving is reported once: only a change of status is notified.
    EXPECT_EQ(statuses, (std::vector<int32_t>{plat::kTunerNoRds, plat::kTunerReceiving, plat::kTunerClosed}));
    EXPECT_EQ(tuner.GetTunerFrequency(), 1047);
    EXPECT_EQ(tuner.GetRdsHealth(), 10);
    EXPECT_EQ(tuner.GetQuality(), 7);

    // The log replays as the same records.
    std::ifstream log(root_->Path() / "My Documents" / "LOG.RDS", std::ios::binary);
    std::string line;
    size_t lines = 0;
    while (std::getline(log, line)) {
        plat::TunerRecord r;
        if (plat::ParseRecordedLine(line, r))
            ++lines;
    }
    // Four name groups, the system information, the sentence, the frequency and the quality.
    EXPECT_EQ(lines, 8u);
}

TEST_F(ReplayTuner, CloseEndsAPacedReplayWithinItsBoundedWait)
{
    Write("My Documents/SIMULATE.RDS", "0 R D3C2 0400 E0CD 5241\r\n600000 R D3C2 0401 E0CD 4449\r\n");
    ASSERT_TRUE(tuner.Open(0, 38400, nullptr));
    // Once the first record has been received, the replay has only the wait for the second one
    // ahead of it, and Close has to break into that wait.
    for (int i = 0; i < 2000 && tuner.GetStatus() != plat::kTunerReceiving; ++i)
        plat::Sleep(5);
    const uint64_t start = plat::GetTickCount64();
    tuner.Close();
    EXPECT_LT(plat::GetTickCount64() - start, 5000u) << "the ten-minute wait for the next record ends";
    // A replay that was broken off does not count as ended; only running through the recording
    // does.
    EXPECT_FALSE(tuner.ReplayEnded());
    EXPECT_EQ(tuner.GetStatus(), plat::kTunerClosed);
}

TEST_F(ReplayTuner, MissingFileAndCommandsOnAClosedTuner)
{
    tuner.SetSimulationFile(L"\\My Documents\\none.rds");
    EXPECT_FALSE(tuner.Open(0, 38400, nullptr));
    EXPECT_FALSE(tuner.IsOpen());
    // With no open tuner even a valid command is refused.
    EXPECT_EQ(tuner.ControlTuner(plat::kTunerCommandTune, 0, 1047), -1);
    EXPECT_FALSE(tuner.Reopen());
    tuner.SetSimulationFile(L"\\My Documents\\SIMULATE.RDS");
    tuner.SetReplayPacing(false);
    ASSERT_TRUE(tuner.Open(0, 38400, nullptr));
    EXPECT_EQ(tuner.ControlTuner(plat::kTunerCommandTune, 0, 1002), 0);
    EXPECT_EQ(tuner.ControlTuner(plat::kTunerCommandSetPi, 0, 0xD3C2), 0);
    EXPECT_EQ(tuner.GetPiCode(), 0xD3C2);
    // An unknown command is refused on an open tuner as well.
    EXPECT_EQ(tuner.ControlTuner(99, 0, 0), -1);
    ASSERT_TRUE(tuner.Reopen());
    WaitForEnd();
    tuner.Close();
}

TEST_F(ReplayTuner, TheReplayAnswersTheTunerCommandsItself)
{
    // The recording holds no frequency line, so each reported frequency stems from a command.
    Write("My Documents/SIMULATE.RDS", "0 R D3C2 0400 E0CD 5241\r\n");
    ASSERT_TRUE(tuner.Open(0, 38400, nullptr));
    struct Case {
        int32_t command, a, b;
        uint16_t frequency; // afterwards
    };
    // The cases run in order on one tuner, and each starts from the frequency the one before left.
    // Reordering them changes the expected values.
    const Case cases[] = {
        {plat::kTunerCommandStepUp, 0, -1, 875},    // from no frequency: the band's low end
        {plat::kTunerCommandStepDown, 0, -1, 1080}, // past the low end: the high end
        {plat::kTunerCommandStepUp, 0, -1, 875},    // past the high end: the low end
        {plat::kTunerCommandStepUp, 0, -1, 876},
        {plat::kTunerCommandTune, 0, 1017, 1017},
        {plat::kTunerCommandStepDown, 0, -1, 1016},
        {plat::kTunerCommandSeekUp, 1, -1, 1016}, // one station: the recording again
        {plat::kTunerCommandSeekDown, 1, -1, 1016},
        {plat::kTunerCommandScan, 1, -1, 1016},
    };
    // Tuning and stepping are reported; seeking and scanning leave the frequency as it is and add
    // nothing.
    std::vector<uint16_t> reported;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(tuner.ControlTuner(c.command, c.a, c.b), 0);
        EXPECT_EQ(tuner.GetTunerFrequency(), c.frequency);
        if (c.command == plat::kTunerCommandTune || c.command == plat::kTunerCommandStepUp ||
            c.command == plat::kTunerCommandStepDown)
            reported.push_back(c.frequency);
    }
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(frequencies, reported) << "a new frequency is reported as the receiver's would be";
}

TEST(TunerCommands, EachCommandIsOneLineForTheReceiver)
{
    struct Case {
        int32_t command, a, b;
        const char* line; // empty: refused
    };
    // The commands are plain numbers here, which fixes their values as well as their lines. Tuning
    // is refused with a first argument of 1 or with frequency 0. A frequency is written in
    // decimal, a station code in hexadecimal.
    const Case cases[] = {
        {1, 0, 1017, "T 1017"},    {1, 1, 1017, ""},    {1, 0, 0, ""},       {16, 0, -1, "U"},
        {17, 0, -1, "D"},          {48, 1, -1, "SU 1"}, {49, 1, -1, "SD 1"}, {48, 0, -1, "SU 0"},
        {80, 1, 0xD3C2, "P D3C2"}, {81, 1, -1, "S 1"},  {81, 0, -1, "S 0"},  {99, 0, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::FormatTunerCommand(c.command, c.a, c.b), c.line) << c.command << " " << c.a << " " << c.b;
}

TEST(TunerCommands, AReceiverOnASerialPortIsSentTheCommandLines)
{
    TemporaryDeviceRoot root("tmcreceiver");
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    // Any port but 0 would do here, as 0 selects the replay.
    constexpr int32_t kPort = 88;
    plat::SetSerialPortHostPath(L"COM", kPort, pty.SlavePath());
    plat::TmcTuner tuner;
    ASSERT_TRUE(tuner.Open(kPort, 38400, L"COM"));
    EXPECT_EQ(tuner.ControlTuner(plat::kTunerCommandSeekDown, 1, -1), 0);
    EXPECT_EQ(tuner.ControlTuner(plat::kTunerCommandStepUp, 0, -1), 0);
    EXPECT_EQ(tuner.ControlTuner(99, 0, 0), -1);
    std::string sent;
    // The two lines have 6 + 3 = 9 characters and may arrive in pieces, so reading goes on until
    // all are there or 20 tries are used up. The refused command must add nothing.
    for (int i = 0; i < 20 && sent.size() < 9; ++i)
        sent += pty.Read(100);
    EXPECT_EQ(sent, "SD 1\r\nU\r\n");
    EXPECT_EQ(tuner.GetTunerFrequency(), 0) << "the receiver reports its new frequency itself";
    // The receiver's answer.
    pty.Write("F 1018\n");
    // The answer is taken in outside this call, so the test polls for up to about 2 seconds.
    for (int i = 0; i < 200 && tuner.GetTunerFrequency() != 1018; ++i)
        plat::Sleep(10);
    EXPECT_EQ(tuner.GetTunerFrequency(), 1018);
    tuner.Close();
    plat::SetSerialPortHostPath(L"COM", kPort, "");
}

} // namespace
