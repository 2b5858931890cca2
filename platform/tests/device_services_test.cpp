/*
 * Checks the device calls, which here leave their values in a record, the device information text,
 * and the reset. The record is shared by the process, so the first test clears it before it starts
 * and after it ends. The reset ends its process and therefore runs in a forked child, which the
 * parent judges by its piped output and exit status.
 */
#include "platform/device_services.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/process.h"

namespace {

TEST(DeviceServices, CallsAreRecordedAndChangeNothingElse)
{
    plat::ClearDeviceRecord();
    plat::GetDeviceServices().SetBrightness(37, 100); // the settings store's way
    // This form answers false and must leave the recorded 37 of 100 as it was.
    EXPECT_FALSE(plat::SetBrightness(5, 0));
    plat::ActivatePowerKey(true);
    plat::StartResetIdleTimer();
    plat::SetMemorySplit(5);
    plat::SuspendDevice();
    plat::SuspendDevice();
    plat::CalibrateTouchscreen();
    plat::FreeDLL();
    plat::DeviceRecord r = plat::GetDeviceRecord();
    EXPECT_EQ(r.brightness, 37u);
    EXPECT_EQ(r.brightnessMaximum, 100u);
    EXPECT_TRUE(r.powerKeyActive);
    EXPECT_TRUE(r.resetIdleTimerRunning);
    EXPECT_EQ(r.memorySplit, 5u);
    EXPECT_EQ(r.suspendCount, 2u);
    EXPECT_EQ(r.calibrationCount, 1u);
    EXPECT_EQ(r.freeCount, 1u);
    plat::StopResetIdleTimer();
    plat::ActivatePowerKey(false);
    // r is a copy from the time of the call, so the record has to be fetched again to see the two
    // stops.
    r = plat::GetDeviceRecord();
    EXPECT_FALSE(r.resetIdleTimerRunning);
    EXPECT_FALSE(r.powerKeyActive);
    plat::ClearDeviceRecord();
}

// Item 0 is the build text, cut to the buffer; other items are empty.
TEST(DeviceServices, DeviceInfoAnswersOnlyTheBuildText)
{
    struct Case {
        uint32_t item, length;
        bool answer;
        const wchar_t* text;
    };
    // The length counts the terminator: 8 holds the seven letters of "Orvanta" and the zero, and 1
    // holds only the zero, which still counts as an answer.
    for (const Case& c : {Case{0, 20, true, L"Orvanta desktop"}, Case{0, 8, true, L"Orvanta"}, Case{0, 1, true, L""},
                          Case{15, 20, false, L""}}) {
        // Filled beforehand, so an item without an answer is seen to clear the buffer.
        wchar_t buffer[20] = L"stale";
        EXPECT_EQ(plat::GetDeviceInfo(c.item, buffer, c.length), c.answer) << c.item << " " << c.length;
        EXPECT_EQ(std::wstring(buffer), c.text) << c.item << " " << c.length;
    }
    // No room even for the terminator, so item 0 is refused as well.
    EXPECT_FALSE(plat::GetDeviceInfo(0, nullptr, 0));
}

// The reset in a child process: what it wrote arrives, the status asks for a restart, and
// neither static destructors nor exit handlers run although a worker thread is still busy.
TEST(DeviceServices, ResetEndsTheProcessWithTheRestartStatus)
{
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(out[0]);
        dup2(out[1], STDOUT_FILENO);
        // Static, so that the handler without captures and the local type's destructor can both
        // reach it.
        static const int fd = out[1];
        // This handler and the destructor below are tripwires: if either ran, its text would join
        // the pipe and spoil the final comparison. They call write directly, so the text could not
        // be lost in a buffer.
        std::atexit([] { (void)!write(fd, "|atexit", 7); });
        static struct Noisy {
            ~Noisy() { (void)!write(fd, "|destructor", 11); }
        } noisy;
        // Has no end, so a reset that waited for other threads would hang the test.
        std::thread([] {
            for (;;)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }).detach();
        std::fputs("buffered before the reset", stdout); // a pipe: held in stdio's buffer
        plat::ResetDevice();
    }
    // The parent must give up its own write end, because the read loop sees the end of the pipe
    // only when no writer is left.
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    // Collected after the pipe is drained, so the child cannot block on a full pipe while the
    // parent waits for it.
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), plat::kExitStatusRestartRequested);
    EXPECT_EQ(text, "buffered before the reset");
}

} // namespace
