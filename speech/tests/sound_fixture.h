#pragma once
// Sound tests: a device root with the archive layer started, sounds recorded by a WAV-file
// sink, Ogg members made by oggenc from WAV images written here, and a whole-file decode of
// each Ogg member to compare the players' output with.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <tremor/ivorbisfile.h>
#include <vector>

#include "base/listener_list.h"
#include "base/tests/sfs_test_fixture.h"
#include "platform/sound.h"
#include "platform/tests/temporary_host_folder.h"
#include "tools/wavewriter/wave_image.h"
#include "platform/wave_out.h"
#include "tools/sfs/sfs_writer.h"

namespace soundtest {

// A tone with some noise, so the encoder has something to spend bits on.
inline std::vector<uint8_t> NoisyTone(uint32_t rate, uint16_t channels, double seconds, double pitch, uint32_t seed = 7)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-6000, 6000);
    const auto count = static_cast<uint32_t>(rate * seconds);
    const auto tone = wavetest::Tone(rate, count, pitch, 0.4);
    std::vector<int16_t> samples;
    for (uint32_t i = 0; i < count; ++i)
        for (uint16_t c = 0; c < channels; ++c)
            samples.push_back(static_cast<int16_t>(tone[i] + noise(random)));
    return wavetest::MakeWave(rate, channels, 16, wavetest::Bytes16(samples));
}

// oggenc's output for the WAV image; empty when it fails.
inline std::vector<uint8_t> EncodeOgg(const std::vector<uint8_t>& wave, const std::string& options)
{
    static std::mutex mutex;
    static std::map<std::pair<std::vector<uint8_t>, std::string>, std::vector<uint8_t>> cache;
    std::lock_guard<std::mutex> lock(mutex);
    auto found = cache.find({wave, options});
    if (found != cache.end())
        return found->second;
    const TemporaryHostFolder folder("oggenc");
    const auto in = folder.Path() / "in.wav";
    const auto out = folder.Path() / "out.ogg";
    std::vector<uint8_t> ogg;
    if (wavetest::WriteHostFile(in, wave)) {
        const std::string command = "oggenc -Q " + options + " -o '" + out.string() + "' '" + in.string() + "'";
        if (std::system(command.c_str()) == 0)
            ogg = wavetest::ReadHostFile(out);
    }
    cache[{wave, options}] = ogg;
    return ogg;
}

// The whole stream decoded at once from a seekable file: what the players must produce.
inline std::vector<uint8_t> DecodeWhole(const std::vector<uint8_t>& ogg, long* nominalBitRate = nullptr)
{
    std::vector<uint8_t> pcm;
    FILE* file = fmemopen(const_cast<uint8_t*>(ogg.data()), ogg.size(), "rb");
    if (!file)
        return pcm;
    OggVorbis_File vf;
    if (ov_open(file, &vf, nullptr, 0) != 0) {
        fclose(file);
        return pcm;
    }
    if (nominalBitRate)
        *nominalBitRate = ov_info(&vf, -1)->bitrate_nominal;
    char chunk[4096];
    int section = 0;
    for (long got; (got = ov_read(&vf, chunk, sizeof chunk, &section)) > 0;)
        pcm.insert(pcm.end(), chunk, chunk + got);
    ov_clear(&vf); // closes the file
    return pcm;
}

// Scales 16-bit samples as the wave output does for a volume word of `gain` on one channel.
inline std::vector<uint8_t> Scaled16(const std::vector<uint8_t>& pcm, uint32_t gain)
{
    auto samples = wavetest::Samples16(pcm.data(), pcm.size());
    for (int16_t& s : samples)
        s = static_cast<int16_t>(int64_t{s} * gain / 0xFFFF);
    return wavetest::Bytes16(samples);
}

struct Played {
    plat::WaveFormat format;
    std::vector<uint8_t> samples;
};

// Records each stream like the WAV-file sink, but takes the samples at `speed` times the
// format's real pace on a thread of its own, as a sound card does.
class PacedSink : public plat::WaveSink {
public:
    explicit PacedSink(uint32_t speed) : speed_(speed) {}

    class Stream : public plat::WaveStream {
    public:
        Stream(PacedSink& sink, const plat::WaveFormat& format, plat::WaveSource& source)
            : sink_(sink), format_(format), source_(source)
        {
            thread_ = std::thread([this] {
                // 10 ms of sound per step, whole frames.
                size_t step = format_.avgBytesPerSec * sink_.speed_ / 100;
                step -= step % format_.blockAlign;
                std::vector<uint8_t> chunk(std::max<size_t>(step, format_.blockAlign));
                while (!stop_) {
                    const size_t got = source_.Pull(chunk.data(), chunk.size());
                    samples_.insert(samples_.end(), chunk.begin(), chunk.begin() + got);
                    sink_.pulled_ += got;
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            });
        }
        ~Stream() override
        {
            stop_ = true;
            thread_.join();
            std::lock_guard<std::mutex> lock(sink_.mutex_);
            sink_.played_.push_back(Played{format_, samples_});
        }

    private:
        PacedSink& sink_;
        const plat::WaveFormat format_;
        plat::WaveSource& source_;
        std::vector<uint8_t> samples_;
        std::atomic<bool> stop_{false};
        std::thread thread_;
    };

    std::unique_ptr<plat::WaveStream> Open(const plat::WaveFormat& format, plat::WaveSource& source) override
    {
        return std::make_unique<Stream>(*this, format, source);
    }
    std::vector<Played> Streams() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return played_;
    }
    // Bytes taken so far by every stream, the open ones too.
    size_t Pulled() const { return pulled_; }

private:
    const uint32_t speed_;
    std::atomic<size_t> pulled_{0};
    mutable std::mutex mutex_; // guards played_
    std::vector<Played> played_;
};

// Records the speaking notifications of a voice.
class SpeakingLog : public ListenerTarget {
public:
    ~SpeakingLog() { DisconnectAll(); }
    void OnSpeaking(bool speaking)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            log_.push_back(speaking);
        }
        (speaking ? started_ : ended_)->Set();
    }
    std::vector<bool> Log() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return log_;
    }
    bool WaitEnded(uint32_t ms = 20000) { return plat::WaitForObject(ended_.get(), ms) == plat::kWaitObject0; }
    bool WaitStarted(uint32_t ms = 20000) { return plat::WaitForObject(started_.get(), ms) == plat::kWaitObject0; }

private:
    mutable std::mutex mutex_; // guards log_
    std::vector<bool> log_;
    std::shared_ptr<plat::Event> started_ = plat::Event::Create(false, false);
    std::shared_ptr<plat::Event> ended_ = plat::Event::Create(false, false);
};

// Device root and archive layer per test, sounds recorded into files.
class SoundTest : public SfsTest {
protected:
    void SetUp() override
    {
        SfsTest::SetUp();
        played = root / "played";
        std::filesystem::create_directories(played);
        sink = std::make_shared<plat::WavFileSink>(played);
        plat::SetWaveSink(sink);
        plat::WaveOutSetVolume(0, 0xFFFFFFFFu);
    }
    void TearDown() override
    {
        plat::SetWaveSink(nullptr);
        plat::WaveOutSetVolume(0, 0xFFFFFFFFu);
        SfsTest::TearDown();
    }

    // The streams recorded so far, in the order their devices closed.
    std::vector<Played> Recorded() const
    {
        std::vector<Played> out;
        for (const auto& file : sink->Files()) {
            const auto image = wavetest::ReadHostFile(file);
            plat::WaveImage wave;
            if (plat::ParseWaveImage(image.data(), image.size(), wave))
                out.push_back(Played{wave.format, std::vector<uint8_t>(wave.samples, wave.samples + wave.size)});
            else
                out.push_back(Played{});
        }
        return out;
    }

    void PutArchive(const std::wstring& devicePath,
                    const std::vector<std::pair<std::wstring, std::vector<uint8_t>>>& members)
    {
        std::vector<sfswriter::Member> list;
        for (const auto& [name, bytes] : members) {
            sfswriter::Member member;
            member.name = name;
            member.data = bytes;
            list.push_back(std::move(member));
        }
        const auto archive = sfswriter::Build(list);
        ASSERT_FALSE(archive.bytes.empty());
        const auto host = Host(devicePath);
        std::filesystem::create_directories(host.parent_path());
        ASSERT_TRUE(sfswriter::WriteHostFile(host, archive.bytes));
    }

    std::filesystem::path played;
    std::shared_ptr<plat::WavFileSink> sink;
};

} // namespace soundtest
