// The program's options: the parser as a table, and the program's answers in a child process.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program/options.h"
#include "tools/guipack/guipack_writer.h"

// Checks the option parser by itself and then the navi executable's answers to whole command
// lines. The first two tests call ParseOptions in this process with one extra option, "script".
// The fixture after them writes a small resource pack, runs navi as a child with its output
// redirected to files, and returns the status and both texts. Its tests tell two failures apart:
// status 2 is a refused command line or window size, and status 1 is a start that got past those
// checks and failed later.
extern char** environ;

namespace {

namespace fs = std::filesystem;

TEST(ProgramOptions, ParsedAsATable)
{
    struct Case {
        std::vector<std::string> arguments;
        bool accepted;
        std::string errorPart; // of a refusal
    };
    // The refusals differ in form: "480x" lacks a height, "0x272" has a zero width, "--headless=1"
    // gives a flag a value and "--root=" has an empty one. "--help" does not excuse the missing
    // value of "--script"; it waives only a required option that is absent.
    const Case cases[] = {
        {{"--frobnicate"}, false, "unknown option --frobnicate"},
        {{"--size", "480x"}, false, "--size is not WxH"},
        {{"--size=0x272"}, false, "--size is not WxH"},
        {{"--size"}, false, "--size needs a value"},
        {{"--headless=1"}, false, "takes no value"},
        {{"--sound", "loud"}, false, "--sound is sdl, none"},
        {{"--root="}, false, "--root needs a folder"},
        {{"--size", "480x272", "--headless", "-TMain Street", "--sound=none"}, true, ""},
        {{"--help", "--script"}, false, "--script needs a value"},
        {{"--help"}, true, ""},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.arguments)
            joined += a + " ";
        SCOPED_TRACE(joined);
        // Fresh options for each case, so that nothing parsed for one row can carry over to the
        // next.
        program::Options options;
        std::string error;
        // The extra option is not required here, so the accepted rows can do without "--script".
        EXPECT_EQ(program::ParseOptions(c.arguments, {{"script", "FILE", "the script", false}}, options, error),
                  c.accepted);
        if (!c.accepted)
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
}

TEST(ProgramOptions, TheDevicesSwitchesPassOnInOrderAndValuesLandInTheirFields)
{
    program::Options options;
    std::string error;
    // Both spellings are mixed on purpose, "--root /tmp/r" beside "--program-folder=...". "plain"
    // has no dashes and passes on like a switch, and "out/run.wav" selects the WAV sink where the
    // table's "loud" is refused.
    ASSERT_TRUE(program::ParseOptions({"-TMain Street", "--root", "/tmp/r", "--program-folder=\\Orvanta", "plain",
                                       "--size", "480x272", "--headless", "--sound", "out/run.wav", "--transcript",
                                       "said.txt", "-Fx", "--script", "a.script"},
                                      {{"script", "FILE", "the script", true}}, options, error))
        << error;
    // The values of the program's own options must not turn up here: "/tmp/r" or "480x272" in this
    // list would reach the device's command line.
    EXPECT_EQ(options.passOn, (std::vector<std::string>{"-TMain Street", "plain", "-Fx"}));
    EXPECT_EQ(options.deviceRoot, fs::path("/tmp/r"));
    EXPECT_EQ(options.programFolder, std::wstring(L"\\Orvanta"));
    EXPECT_EQ(options.width, 480);
    EXPECT_EQ(options.height, 272);
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.sound, program::SoundSink::WavFile);
    EXPECT_EQ(options.wavFile, fs::path("out/run.wav"));
    EXPECT_EQ(options.transcript, fs::path("said.txt"));
    EXPECT_EQ(options.extra["script"], "a.script");

    // A required extra option missing is refused unless only the usage was asked for.
    EXPECT_FALSE(program::ParseOptions({}, {{"script", "FILE", "the script", true}}, options, error));
    EXPECT_TRUE(program::ParseOptions({"--help"}, {{"script", "FILE", "the script", true}}, options, error));
}

// A device root whose pack holds only "BinaryConfig.xml" with two blocks, a private runtime
// folder, and navi run in it with its output kept.
class NaviOptionsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id gives each test process a folder of its own, and leftovers under the same
        // name are removed before use.
        base_ = fs::temp_directory_path() / ("navi-options-" + std::to_string(getpid()));
        fs::remove_all(base_);
        fs::create_directories(base_ / "root");
        fs::create_directories(base_ / "run");
        // fs::permissions replaces the mode by default, so the group and others lose their access
        // to the runtime folder.
        fs::permissions(base_ / "run", fs::perms::owner_all);
        std::string config =
            "<BinaryConfig>\n<Version>1</Version>\n<DialogTableFile>DialogTable.xml</DialogTableFile>\n"
            "<ImageCacheSettingsFile>Cache.xml</ImageCacheSettingsFile>\n";
        // The block names are what a window size is compared with and what a refusal lists, in
        // this order. The other elements only fill the block with placeholder values.
        for (const char* block : {"480x272", "800x480"}) {
            config += std::string("<Resolution><Name>") + block + "</Name>";
            for (const char* tag :
                 {"ImageListFile", "DialogFolder", "GlobalPropertiesFile", "FontListFile", "SoundListFile"})
                config += std::string("<") + tag + ">x</" + tag + ">";
            for (const char* tag : {"ScaleX", "ScaleY", "ImageScaleX", "ImageScaleY"})
                config += std::string("<") + tag + ">1.0</" + tag + ">";
            config += "<StartDialogFolder>start/</StartDialogFolder></Resolution>\n";
        }
        config += "</BinaryConfig>\n";
        const guipack::Pack pack = guipack::Build({{"BinaryConfig.xml", {config.begin(), config.end()}}});
        // A failed ASSERT in SetUp keeps the test body from running, so no test judges navi on a
        // pack that was not written.
        ASSERT_TRUE(guipack::WriteHostFile(base_ / "root" / "QX6ResourcesBinary.res", pack.bytes)) << pack.error;
    }
    void TearDown() override { fs::remove_all(base_); }

    // The status stays -1 when the child could not be started or did not exit normally, a value no
    // exit status can equal.
    struct Result {
        int status = -1;
        std::string out, err;
    };

    Result Run(std::vector<std::string> arguments, std::vector<std::string> environment)
    {
        environment.push_back("ORVANTA_DEVICE_ROOT=" + (base_ / "root").string());
        environment.push_back("XDG_RUNTIME_DIR=" + (base_ / "run").string());
        environment.push_back("ORVANTA_HEADLESS=1");
        // The entries the test passed stand before the inherited ones. Only the names filtered
        // here are kept from the caller's environment; others, such as PATH, go through to the
        // child.
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("ORVANTA_", 0) != 0 && entry.rfind("XDG_RUNTIME_DIR=", 0) != 0)
                environment.push_back(entry);
        }
        arguments.insert(arguments.begin(), NAVI_PATH);
        // argv and envp borrow the strings' buffers, so arguments and environment may not change
        // between here and the spawn.
        std::vector<char*> argv, envp;
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const fs::path out = base_ / "out.txt", err = base_ / "err.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptors 1 and 2 of the child go to files, not pipes, so the parent can simply wait
        // without draining them. O_TRUNC makes each run's output start empty when a test runs navi
        // more than once.
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        Result result;
        pid_t child = 0;
        const int spawned = posix_spawn(&child, NAVI_PATH, &actions, nullptr, argv.data(), envp.data());
        // Destroyed before the result is looked at, so the actions are released on the failing
        // path too.
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return result;
        int status = 0;
        if (waitpid(child, &status, 0) == child && WIFEXITED(status))
            result.status = WEXITSTATUS(status);
        // Read only after waitpid, when the child has ended and its output is complete.
        std::ifstream o(out), e(err);
        result.out.assign(std::istreambuf_iterator<char>(o), {});
        result.err.assign(std::istreambuf_iterator<char>(e), {});
        return result;
    }

    fs::path base_;
};

TEST_F(NaviOptionsTest, RefusalsPrintTheUsageAndEndWithStatusTwoAndHelpWithZero)
{
    struct Case {
        std::vector<std::string> arguments;
        int status;
        // Texts that must occur in the output; an empty part is found in any output and so checks
        // nothing.
        std::string errPart, outPart;
    };
    // "480x" fails in the parser, while "320x240" is well formed and is refused only against the
    // blocks of the fixture's pack. Both end with the same status.
    const Case cases[] = {
        {{"--frobnicate"}, 2, "usage: navi", ""},
        {{"--size", "480x"}, 2, "usage: navi", ""},
        {{"--size", "320x240"}, 2, "no block for 320x240; its blocks: 480x272, 800x480", ""},
        {{"--help"}, 0, "", "usage: navi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        const Result result = Run(c.arguments, {});
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.err.find(c.errPart), std::string::npos) << result.err;
        EXPECT_NE(result.out.find(c.outPart), std::string::npos) << result.out;
    }
}

TEST_F(NaviOptionsTest, TheSizeOptionOverridesTheEnvironmentsSize)
{
    // The environment's size has no block; the option's has, so the start goes on (and fails
    // later on this pack without dialogs, with the start's own status).
    const Result refused = Run({}, {"ORVANTA_SCREEN_SIZE=320x240"});
    // A size from the environment is held to the same rule as one from the option: without a block
    // for it the program ends with 2.
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("no block for 320x240"), std::string::npos) << refused.err;
    const Result started = Run({"--size", "480x272", "--sound", "none"}, {"ORVANTA_SCREEN_SIZE=320x240"});
    // Status 1 instead of 2 shows that 480x272 passed the size check although the environment
    // still says 320x240.
    EXPECT_EQ(started.status, 1) << started.err;
    EXPECT_EQ(started.err.find("no block"), std::string::npos) << started.err;
}

TEST_F(NaviOptionsTest, WithoutASoundDeviceTheProgramSaysSoOnceAndGoesOn)
{
    // A driver SDL lacks, and ALSA's driver that starts without a card to open (ALSA's own
    // complaints about the card stay off the terminal).
    const std::vector<std::vector<std::string>> environments = {
        {"SDL_AUDIODRIVER=no-such-driver"}, {"SDL_AUDIODRIVER=alsa", "AUDIODEV=hw:99", "ORVANTA_DEBUG=0"}};
    for (const std::vector<std::string>& environment : environments) {
        // The size has a block in the pack, so the run is not refused before it comes to the
        // sound. No "--sound" is given, which leaves the SDL sink chosen.
        const Result result = Run({"--size", "480x272"}, environment);
        EXPECT_EQ(result.status, 1) << result.err; // the start itself fails later on this pack
        const std::string said = "no sound device";
        const size_t first = result.err.find(said);
        ASSERT_NE(first, std::string::npos) << environment[0] << "\n" << result.err;
        // The search goes on one character after the first hit, so a second message anywhere later
        // in the output would be found.
        EXPECT_EQ(result.err.find(said, first + 1), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("ALSA"), std::string::npos) << result.err;
    }
}

} // namespace
