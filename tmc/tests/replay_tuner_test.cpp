#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>

#include "platform/clock.h"
#include "platform/tests/temporary_device_root.h"
#include "platform/tmc_tuner.h"
#include "tools/tmcwriter/tmc_writer.h"

namespace {

class ReplayTuner : public testing::Test {
protected:
    void SetUp() override {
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
        for (size_t i = 0; i < records.size(); ++i)
            records[i].time = uint32_t(i * 10);
        text_ = tmcwriter::FormatRecording(records);
        Write("My Documents/SIMULATE.RDS", text_ + "damaged line\r\n12 R 12\r\n");
        tuner.SetListeners({[this](int32_t s) { Add(statuses, s); }, [this](uint16_t f) { Add(frequencies, f); },
                            [this](const plat::TunerRecord& r) { Add(received, r); }, nullptr});
    }
    template <class T, class V>
    void Add(T& list, const V& v) {
        std::lock_guard<std::mutex> guard(lock);
        list.push_back(v);
    }
    void Write(const std::string& path, const std::string& text) {
        ASSERT_TRUE(tmcwriter::WriteFile((root_->Path() / path).string(), text));
    }
    void WaitForEnd() {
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
    plat::TmcTuner tuner;
};

TEST_F(ReplayTuner, PortZeroReplaysTheSimulationFileAndLogsWhatItReceives) {
    tuner.SetReplayPacing(false);
    ASSERT_TRUE(tuner.StartLogging(L"\\My Documents\\LOG.RDS"));
    ASSERT_TRUE(tuner.Open(0, 38400, L"COM"));
    WaitForEnd();
    tuner.Close();
    tuner.StopLogging();
    std::lock_guard<std::mutex> guard(lock);
    ASSERT_EQ(received.size(), 6u); // five groups and the sentence; the damaged lines are skipped
    EXPECT_EQ(received[5].sentence, "$GPGGA,1");
    EXPECT_EQ(frequencies, (std::vector<uint16_t>{1047}));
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
    EXPECT_EQ(lines, 8u);
}

TEST_F(ReplayTuner, CloseEndsAPacedReplayWithinItsBoundedWait) {
    Write("My Documents/SIMULATE.RDS", "0 R D3C2 0400 E0CD 5241\r\n600000 R D3C2 0401 E0CD 4449\r\n");
    ASSERT_TRUE(tuner.Open(0, 38400, nullptr));
    for (int i = 0; i < 2000 && tuner.GetStatus() != plat::kTunerReceiving; ++i)
        plat::Sleep(5);
    const uint64_t start = plat::GetTickCount64();
    tuner.Close();
    EXPECT_LT(plat::GetTickCount64() - start, 5000u) << "the ten-minute wait for the next record ends";
    EXPECT_FALSE(tuner.ReplayEnded());
    EXPECT_EQ(tuner.GetStatus(), plat::kTunerClosed);
}

TEST_F(ReplayTuner, MissingFileAndCommandsOnAClosedTuner) {
    tuner.SetSimulationFile(L"\\My Documents\\none.rds");
    EXPECT_FALSE(tuner.Open(0, 38400, nullptr));
    EXPECT_FALSE(tuner.IsOpen());
    EXPECT_EQ(tuner.ControlTuner(plat::kTunerCommandTune, 0, 1047), -1);
    EXPECT_FALSE(tuner.Reopen());
    tuner.SetSimulationFile(L"\\My Documents\\SIMULATE.RDS");
    tuner.SetReplayPacing(false);
    ASSERT_TRUE(tuner.Open(0, 38400, nullptr));
    EXPECT_EQ(tuner.ControlTuner(plat::kTunerCommandTune, 0, 1002), 0);
    EXPECT_EQ(tuner.ControlTuner(plat::kTunerCommandSetPi, 0, 0xD3C2), 0);
    EXPECT_EQ(tuner.GetPiCode(), 0xD3C2);
    EXPECT_EQ(tuner.ControlTuner(99, 0, 0), -1);
    ASSERT_TRUE(tuner.Reopen());
    WaitForEnd();
    tuner.Close();
}

} // namespace
