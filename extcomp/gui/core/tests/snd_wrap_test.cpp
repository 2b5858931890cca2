/*
 * Packs small wave files in memory, loads them through CSndWrapWin by name and checks what reaches
 * the device, what is reported and what is thrown. Sounds have the ids 0 and 1, and loading one
 * already opens its device on the current sink, so a test that wants another sink sets it before
 * LoadSnd. The usual sink writes wave files into a temporary folder. HeldSink instead leaves the
 * samples waiting until the test pulls them, which keeps a sound in the playing state for as long
 * as needed.
 */
#include "extcomp/gui/core/snd_wrap.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"
#include "tools/wavewriter/wave_image.h"
#include "platform/tests/temporary_host_folder.h"
#include "platform/wave_out.h"
#include "tools/guipack/guipack_writer.h"

namespace {

using namespace wavetest;

// A sink that takes samples only when the test pulls them, as a busy sound card would.
class HeldSink : public plat::WaveSink {
public:
    // Counts its own closing through the sink reference, so the sink has to outlive its streams.
    class Stream : public plat::WaveStream {
    public:
        explicit Stream(HeldSink& sink) : sink_(sink) {}
        ~Stream() override { ++sink_.closed; }

    private:
        HeldSink& sink_;
    };
    // Keeps the address of the source last opened, without owning it, so that the test can pull
    // from it. The format is ignored.
    std::unique_ptr<plat::WaveStream> Open(const plat::WaveFormat&, plat::WaveSource& src) override
    {
        source = &src;
        return std::make_unique<Stream>(*this);
    }
    plat::WaveSource* source = nullptr;
    int closed = 0;
};

// Sample i is (7i + 3) modulo 256: 3, 10, 17 and so on, with 191 at index 100. No value repeats
// within 256 samples, so one byte tells the tests whether playing went on or started again.
std::vector<uint8_t> Samples(size_t count)
{
    std::vector<uint8_t> out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<uint8_t>(i * 7 + 3);
    return out;
}

class SndWrapTest : public testing::Test {
protected:
    void SetUp() override
    {
        wavSink = std::make_shared<plat::WavFileSink>(folder);
        plat::SetWaveSink(wavSink);

        // Cut to 30 bytes, less than the 44 that precede the samples.
        std::vector<uint8_t> shortWave = MakeWave(8000, 1, 8, {});
        shortWave.resize(30);
        // A chunk before the samples: everything from byte 44 on is played.
        std::vector<uint8_t> chunks;
        // The RIFF head takes 12 bytes, the fmt chunk 24 and the LIST head 8, together 44. The
        // device therefore gets the 4 bytes of LIST, the 8 of the data head and the 10 samples, 22
        // in all.
        PutChunk(chunks, "fmt ", FormatBody(8000, 1, 8));
        PutChunk(chunks, "LIST", {1, 2, 3, 4});
        PutChunk(chunks, "data", Samples(10));
        std::vector<uint8_t> threeChannels = MakeWave(8000, 3, 8, Samples(30));
        pack = guipack::Build({
            {"beep.wav", MakeWave(8000, 1, 8, Samples(400))},
            {"click.wav", MakeWave(8000, 1, 16, Samples(100))},
            {"float.wav",
             [] {
                 // Format tag 3 with 32 bits, which LoadSnd has to refuse by its tag.
                 std::vector<uint8_t> c;
                 PutChunk(c, "fmt ", FormatBody(8000, 1, 32, 3));
                 PutChunk(c, "data", Samples(40));
                 return Riff(c);
             }()},
            {"short.wav", shortWave},
            {"list.wav", Riff(chunks)},
            {"three.wav", threeChannels},
        });
        ASSERT_FALSE(pack.bytes.empty()) << pack.error;
        CGUIResourceFileHandler::CreateInstance();
        // The bytes belong to the member pack, so they last until after TearDown has deleted the
        // handler.
        CGUIResourceFileHandler::GetInstance()->SetResourceData(pack.bytes.data(),
                                                                static_cast<uint32_t>(pack.bytes.size()));
        ASSERT_TRUE(snd.Init());
    }
    void TearDown() override
    {
        // The sounds go first, while the handler and the sink they were loaded with are still in
        // place. A test may have called DeInit already, so a second call must do no harm.
        snd.DeInit();
        CGUIResourceFileHandler::DeleteInstance();
        plat::SetWaveSink(nullptr);
    }

    // Declared before folder, which is initialised from it. The wrapper snd comes last and is
    // therefore destroyed before the pack and the sink pointer.
    const TemporaryHostFolder host{"sndwrap"};
    const std::filesystem::path folder = host.Path();
    std::shared_ptr<plat::WavFileSink> wavSink;
    guipack::Pack pack;
    CSndWrapWin snd;
};

TEST_F(SndWrapTest, PlaysTheSamplesAfterTheHeaderIntoTheDevice)
{
    snd.LoadSnd("beep.wav", 0, 0);
    snd.LoadSnd("list.wav", 1, 0);
    ASSERT_TRUE(snd.IsLoaded(0));
    ASSERT_TRUE(snd.IsLoaded(1));
    EXPECT_TRUE(snd.Play(0, CSndWrap::kWaitUntilDone));
    // The wait ends only when the header is marked done, so the flag can be read without a further
    // delay.
    EXPECT_TRUE(plat::WaveHeaderFlags(*snd.GetHeader(0)) & plat::kWaveHeaderDone);
    EXPECT_TRUE(snd.Play(1, 0));
    // Sound 1 was started without waiting, yet its file is expected whole below, so the files are
    // read only after this call.
    snd.DeInit();
    EXPECT_FALSE(snd.IsLoaded(0));
    EXPECT_STREQ(snd.GetSoundName(0), "beep.wav"); // the name stays registered

    const std::vector<std::filesystem::path> files = wavSink->Files();
    ASSERT_EQ(files.size(), 2u);
    const std::vector<uint8_t> beep = ReadHostFile(files[0]);
    // Also guards the step of 44 bytes past begin() in the next comparison.
    ASSERT_EQ(beep.size(), 44u + 400);
    EXPECT_EQ(std::vector<uint8_t>(beep.begin() + 44, beep.end()), Samples(400));
    // The file's bytes from 44 on: the rest of its LIST chunk, the data chunk's head and samples.
    const std::vector<uint8_t> listed = ReadHostFile(files[1]);
    std::vector<uint8_t> chunks;
    PutChunk(chunks, "fmt ", FormatBody(8000, 1, 8));
    PutChunk(chunks, "LIST", {1, 2, 3, 4});
    PutChunk(chunks, "data", Samples(10));
    const std::vector<uint8_t> source = Riff(chunks);
    EXPECT_EQ(std::vector<uint8_t>(listed.begin() + 44, listed.end()),
              std::vector<uint8_t>(source.begin() + 44, source.end()));
}

// A file shorter than its header is refused (mended: it used to give a negative length).
TEST_F(SndWrapTest, FilesThatCannotBePlayedStayUnloadedWithAReport)
{
    struct Case {
        const char* file;
        uint32_t device;
        const char* report; // none: nothing reported
    };
    const Case cases[] = {
        {"float.wav", 0, "ERROR: CSndWrapWin::LoadSnd: Invalid wave format 3.\n"},
        {"short.wav", 0, "ERROR: CSndWrapWin::LoadSnd: Wave file too short.\n"},
        {"three.wav", 0, "ERROR: CSndWrapWin::LoadSnd: Could not open device.\n"},
        {"beep.wav", 1, "ERROR: CSndWrapWin::LoadSnd: Invalid device ID 1.\n"},
        {"missing.wav", 0, nullptr},
    };
    // All cases use id 1: a refused load leaves the id free for the next one, but its name has
    // already been replaced by the new file's.
    for (const Case& c : cases) {
        TraceRecorder trace;
        snd.LoadSnd(c.file, 1, c.device);
        EXPECT_FALSE(snd.IsLoaded(1)) << c.file;
        EXPECT_STREQ(snd.GetSoundName(1), c.file);
        std::vector<std::string> own; // the handler reports a missing file itself
        for (const std::string& text : trace.texts)
            if (text.find("CSndWrap") != std::string::npos)
                own.push_back(text);
        EXPECT_EQ(own, c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{}) << c.file;
        // Comes after own has been gathered, so a report made by Play does not count. A registered
        // name alone is not enough to play.
        EXPECT_THROW(snd.Play(1, 0), CGUIException) << c.file;
    }
    // A refused file has to be closed as well, whatever the reason for the refusal.
    EXPECT_EQ(CGUIResourceFileHandler::GetInstance()->GetOpenFileCount(), 0u);
}

TEST_F(SndWrapTest, LoadingALoadedIdDoesNothing)
{
    snd.LoadSnd("beep.wav", 0, 0);
    const plat::WaveHeader* header = snd.GetHeader(0);
    // Neither the name nor the header changes, so an id has to be unloaded before it can take
    // another sound.
    snd.LoadSnd("click.wav", 0, 0);
    EXPECT_STREQ(snd.GetSoundName(0), "beep.wav");
    EXPECT_EQ(snd.GetHeader(0), header);
    snd.UnloadSnd(1, false); // never loaded
    EXPECT_TRUE(snd.IsLoaded(0));
}

TEST_F(SndWrapTest, VolumeLevelsMapToDeviceWords)
{
    {
        // The volume belongs to the device of a loaded sound; before the first load there is none
        // to ask. The block ends the recorder's life before the loads.
        TraceRecorder trace;
        EXPECT_THROW(snd.SetVolume(3), CGUIException);
        EXPECT_THROW(snd.GetVolume(), CGUIException);
        EXPECT_EQ(trace.texts, (std::vector<std::string>{"ERROR: CSndWrapWin::SetVolume: No sound loaded.\n",
                                                         "ERROR: CSndWrapWin::GetVolume: No sound loaded.\n"}));
    }
    snd.LoadSnd("click.wav", 1, 0);
    struct Case {
        int32_t level;
        uint32_t word;
        int32_t readBack;
    };
    // Level 16 is accepted but reads back as 15, so a level read need not be the level set.
    const Case cases[] = {{0, 0, 0}, {1, 0x1000, 1}, {15, 0xF000, 15}, {16, 0xFFFF, 15}};
    for (const Case& c : cases) {
        EXPECT_TRUE(snd.SetVolume(c.level));
        EXPECT_EQ(snd.GetVolume(), c.readBack) << c.level;
    }
    // The first loaded sound's device is the one written: id 0 once it is loaded.
    snd.LoadSnd("beep.wav", 0, 0);
    EXPECT_TRUE(snd.SetVolume(1));
    EXPECT_EQ(snd.GetVolume(), 1);
    // With id 0 gone, id 1 answers again. Its device still has the level from the end of the loop,
    // which shows that SetVolume(1) did not touch it.
    snd.UnloadSnd(0, false);
    EXPECT_EQ(snd.GetVolume(), 15);
}

TEST_F(SndWrapTest, IdsOtherThanZeroAndOneAreRefusedByEveryOperation)
{
    snd.LoadSnd("beep.wav", 0, 0);
    snd.LoadSnd("click.wav", 1, 0);
    // The direct neighbours of the two valid ids.
    for (int32_t id : {-1, 2}) {
        TraceRecorder trace;
        const std::string n = std::to_string(id);
        EXPECT_THROW(snd.Play(id, 0), CGUIException);
        EXPECT_THROW(snd.PauseSnd(id), CGUIException);
        EXPECT_THROW(snd.Resume(id), CGUIException);
        EXPECT_THROW(snd.Stop(id), CGUIException);
        EXPECT_THROW(snd.RegisterSound("x.wav", id), CGUIException);
        EXPECT_THROW(snd.LoadSnd("beep.wav", id, 0), CGUIException);
        // Unlike the six calls before it, this one neither throws nor reports, hence seven calls
        // and six texts.
        snd.UnloadSnd(id, false);
        // The last two texts are equal because LoadSnd registers the name first and fails there,
        // before it looks at the file.
        const std::vector<std::string> expected = {
            "ERROR: CSndWrapWin::Play: Invalid sound ID " + n + ".\n",
            "ERROR: CSndWrapWin::PauseSnd: Invalid sound ID " + n + ".\n",
            "ERROR: CSndWrapWin::Resume: Invalid sound ID " + n + ".\n",
            "ERROR: CSndWrapWin::Stop: Invalid sound ID " + n + ".\n",
            "ERROR: CSndWrap::RegisterSound: Could not register sound.\n",
            "ERROR: CSndWrap::RegisterSound: Could not register sound.\n",
        };
        EXPECT_EQ(trace.texts, expected);
    }
    EXPECT_TRUE(snd.IsLoaded(0));
    EXPECT_TRUE(snd.IsLoaded(1));
    EXPECT_STREQ(snd.GetSoundName(0), "beep.wav");
}

TEST_F(SndWrapTest, PlayFlagsOnASoundThatIsStillPlaying)
{
    // Set before the load: the source is checked before Play, since loading is what opens the
    // stream.
    auto held = std::make_shared<HeldSink>();
    plat::SetWaveSink(held);
    snd.LoadSnd("beep.wav", 0, 0);
    ASSERT_NE(held->source, nullptr);
    ASSERT_TRUE(snd.Play(0, 0));
    uint8_t out[100];
    // One byte is one sample in this file, so the next byte due is sample 100.
    ASSERT_EQ(held->source->Pull(out, 100), 100u);
    EXPECT_TRUE(plat::WaveHeaderFlags(*snd.GetHeader(0)) & plat::kWaveHeaderInQueue);

    // Keep playing: nothing restarts.
    EXPECT_TRUE(snd.Play(0, CSndWrap::kKeepPlaying));
    ASSERT_EQ(held->source->Pull(out, 1), 1u);
    EXPECT_EQ(out[0], Samples(400)[100]);
    // Otherwise the sound starts again from its beginning.
    EXPECT_TRUE(snd.Play(0, 0));
    ASSERT_EQ(held->source->Pull(out, 1), 1u);
    EXPECT_EQ(out[0], Samples(400)[0]);

    // Pause and resume.
    EXPECT_TRUE(snd.PauseSnd(0));
    EXPECT_TRUE(snd.IsPaused(0));
    // A paused sound yields nothing and keeps its place: after Resume the next byte is sample 1,
    // not sample 0.
    EXPECT_EQ(held->source->Pull(out, 10), 0u);
    EXPECT_TRUE(snd.Resume(0));
    EXPECT_FALSE(snd.IsPaused(0));
    ASSERT_EQ(held->source->Pull(out, 1), 1u);
    EXPECT_EQ(out[0], Samples(400)[1]);

    // Waiting for a paused sound stops it rather than waiting for ever.
    EXPECT_TRUE(snd.PauseSnd(0));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(snd.Play(0, CSndWrap::kWaitForPrevious));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_FALSE(snd.IsPaused(0));
    ASSERT_EQ(held->source->Pull(out, 1), 1u);
    EXPECT_EQ(out[0], Samples(400)[0]);

    // Mended: waiting for the end of a sound the device never plays ends after its duration
    // (50 ms) and a margin.
    const auto waitStart = std::chrono::steady_clock::now();
    // Nobody pulls during this call, so the header is never marked done and only the time limit
    // ends the wait. 400 samples at 8000 a second make the 50 ms; the upper bound adds 2 seconds
    // for a slow machine.
    EXPECT_TRUE(snd.Play(0, CSndWrap::kWaitUntilDone));
    const auto waited = std::chrono::steady_clock::now() - waitStart;
    EXPECT_GE(waited, std::chrono::milliseconds(CSndWrapWin::kWaitMarginMs));
    EXPECT_LT(waited, std::chrono::milliseconds(CSndWrapWin::kWaitMarginMs + 2000));
}

// Mended: the samples are freed only after the device gave the buffer back and closed.
TEST_F(SndWrapTest, UnloadAndDeletionStopTheDeviceBeforeFreeingTheSamples)
{
    auto held = std::make_shared<HeldSink>();
    plat::SetWaveSink(held);
    snd.LoadSnd("beep.wav", 0, 0);
    // No sample is pulled, so the buffer is still with the device when the unload begins.
    ASSERT_TRUE(snd.Play(0, 0));
    snd.UnloadSnd(0, false);
    EXPECT_EQ(held->closed, 1);
    EXPECT_FALSE(snd.IsLoaded(0));

    auto other = std::make_unique<CSndWrapWin>();
    ASSERT_TRUE(other->Init());
    other->LoadSnd("beep.wav", 1, 0);
    ASSERT_TRUE(other->Play(1, 0));
    // Destroyed without UnloadSnd or DeInit, so the destructor has to close the device by itself.
    // The count of 2 includes the close above.
    other.reset();
    EXPECT_EQ(held->closed, 2);
}

TEST(SndWrapWin, CreateInstanceMakesOneCurrentWrapper)
{
    ASSERT_EQ(CurrentSndWrap, nullptr);
    CSndWrapWin::CreateInstance();
    CSndWrap* first = CurrentSndWrap;
    ASSERT_NE(first, nullptr);
    // A second call keeps the existing wrapper and is not counted: one DeleteInstance is enough to
    // clear the pointer.
    CSndWrapWin::CreateInstance();
    EXPECT_EQ(CurrentSndWrap, first);
    CSndWrapWin::DeleteInstance();
    EXPECT_EQ(CurrentSndWrap, nullptr);
}

} // namespace
