// The program in a child process: its exit status after a failed start and after a second start.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/instance.h"

// Starts the navi executable as a child process on a device root without files and checks the
// status it ends with. The fixture points XDG_RUNTIME_DIR at a private folder both in this process
// and in the child's environment, so an instance claimed here through plat::InstanceLock is the
// one the child meets. One test claims nothing and sees the start fail; the other claims the
// instance first, and the child hands its command line to the listener as records and ends.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// A device root without any program files and a private runtime folder of the test's own.
class NaviTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side apart; what an earlier process
        // with the same id left is removed first.
        base_ = fs::temp_directory_path() / ("navi-test-" + std::to_string(getpid()));
        fs::remove_all(base_);
        fs::create_directories(base_ / "root");
        fs::create_directories(base_ / "run");
        chmod((base_ / "run").c_str(), 0700);
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        // The value is copied because setenv below may invalidate the pointer. hadRuntime_ tells
        // an unset variable from an empty one, so TearDown can put back either.
        if (old)
            oldRuntime_ = old;
        hadRuntime_ = old != nullptr;
        setenv("XDG_RUNTIME_DIR", (base_ / "run").c_str(), 1);
    }
    void TearDown() override
    {
        if (hadRuntime_)
            setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(base_);
    }

    // The exit status of navi with the arguments; -1 when it did not exit normally.
    int Run(std::vector<std::string> arguments)
    {
        std::vector<std::string> environment = {
            "ORVANTA_HEADLESS=1", "ORVANTA_DEVICE_ROOT=" + (base_ / "root").string(),
            "XDG_RUNTIME_DIR=" + (base_ / "run").string(), "ORVANTA_SCREEN_SIZE=320x240"};
        // Inherited entries with these names are dropped, so no setting of the caller reaches the
        // child and none of the four above occurs twice.
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("ORVANTA_", 0) != 0 && entry.rfind("XDG_RUNTIME_DIR=", 0) != 0)
                environment.push_back(entry);
        }
        arguments.insert(arguments.begin(), NAVI_PATH);
        // The pointers lead into the strings' own buffers, so both vectors must be complete before
        // this and stay unchanged until the spawn.
        std::vector<char*> argv, envp;
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t child = 0;
        // -2 tells a child that was never started from one that ended abnormally.
        if (posix_spawn(&child, NAVI_PATH, nullptr, nullptr, argv.data(), envp.data()) != 0)
            return -2;
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    fs::path base_;
    std::string oldRuntime_;
    bool hadRuntime_ = false;
};

TEST_F(NaviTest, AStartWithoutItsResourcePackFailsWithStatusOne)
{
    EXPECT_EQ(Run({}), 1);
}

TEST_F(NaviTest, ASecondStartHandsOverAndEndsWithStatusZero)
{
    std::mutex lock;
    std::vector<plat::InstanceRecord> records; // lock
    auto first = plat::InstanceLock::Claim("Orvanta 6");
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->Listen([&](const plat::InstanceRecord& record) {
        std::lock_guard<std::mutex> guard(lock);
        records.push_back(record);
        return 0;
    }));

    EXPECT_EQ(Run({}), 0);
    EXPECT_EQ(Run({"-TMain Street"}), 0);
    first.reset();

    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, plat::InstanceRecord::kRaise);
    EXPECT_EQ(records[1].kind, plat::InstanceRecord::kCopyData);
    // The text after -T arrives as UTF-16, low byte first, with its terminator: 11 characters and
    // the zero make 24 bytes.
    EXPECT_EQ(records[1].word, 1u);
    const std::vector<uint8_t> text = {'M', 0, 'a', 0, 'i', 0, 'n', 0, ' ', 0, 'S', 0,
                                       't', 0, 'r', 0, 'e', 0, 'e', 0, 't', 0, 0,   0};
    EXPECT_EQ(records[1].data, text);
}

} // namespace
