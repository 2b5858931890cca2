// A second start of the program, the running instance's answers and the USB-connect watcher.
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "app/command_line_handler.h"
#include "app/device_key_source.h"
#include "app/tests/my_gui_fixture.h"
#include "base/settings_manager.h"
#include "platform/clock.h"
#include "platform/instance.h"
#include "platform/process.h"
#include "platform/sync.h"

namespace {

// Counts each Quit and still runs the base one, so a test can tell how often the start asked to
// end while the ending itself stays as it is.
class QuitCountingGui : public CMyGUI {
public:
    using CMyGUI::CMyGUI;
    void Quit() override
    {
        ++quits;
        CMyGUI::Quit();
    }
    int quits = 0;
};

class SecondStartTest : public MyGuiTest {
protected:
    // The command line handler comes from a global accessor and outlives the test, so the bare -T
    // replaces any text a case left there before the next test runs.
    void TearDown() override
    {
        first_.reset();
        GetCommandLineHandler().ParseCommandLine(CTextString("-T"));
        MyGuiTest::TearDown();
    }
    // Another process as the platform sees it: the instance lock held, every record kept.
    void StartFirstInstance()
    {
        // The lock is claimed under the window class name that the GUI and the sends below use,
        // which is how the GUI under test finds an instance. A failed ASSERT leaves only this
        // helper, not the test that called it.
        first_ = plat::InstanceLock::Claim(CMyGUI::kWindowClass);
        ASSERT_NE(first_, nullptr);
        // The callback captures the fixture and takes lock_ because records can arrive while the
        // test thread reads them. The 0 it returns is the answer to the sender.
        ASSERT_TRUE(first_->Listen([this](const plat::InstanceRecord& record) {
            std::lock_guard<std::mutex> guard(lock_);
            records_.push_back(record);
            return 0;
        }));
    }
    // Hands out a copy made under the lock, so the caller can index it while the listener may
    // still append.
    std::vector<plat::InstanceRecord> Records()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return records_;
    }
    // Between cases: no other instance, no records, no start text.
    void TearDownCase()
    {
        // Released before lock_ is taken, because a callback that is still running needs lock_ to
        // finish.
        first_.reset();
        std::lock_guard<std::mutex> guard(lock_);
        records_.clear();
        GetGeneralHelper().SetStartText(CTextString());
        // The returned list is dropped on purpose. Calls left over from this case would otherwise
        // spoil the next comparison with an empty list.
        TakeTaskbarCalls();
    }
    QuitCountingGui* MakeCountingGui()
    {
        // Sizes are 16.16 fixed point: a width of 320 pixels is passed as 320 << 16, which is
        // 20971520.
        auto made = std::make_unique<QuitCountingGui>(1, 0, 0, kWidth << 16, kHeight << 16, 1);
        QuitCountingGui* raw = made.get();
        // gui owns the object and the raw pointer only gives access to quits, so it is valid until
        // gui is reset or replaced. The new object is built before an earlier one would be let go,
        // which is why the loop resets gui after each case.
        gui = std::move(made);
        return raw;
    }

private:
    // Null while no other instance is played. Members are destroyed in reverse order, so lock_ and
    // records_ would go before this one; TearDown releases it by hand while the callback can still
    // use both.
    std::unique_ptr<plat::InstanceLock> first_;
    std::mutex lock_;
    std::vector<plat::InstanceRecord> records_; // lock_
};

// One start of the program and what it must leave behind. recordKinds lists, in order, what the
// played instance received.
struct SecondStartCase {
    const char* name;
    const char* commandLine;
    bool instance;         // another start runs
    bool handedOver;       // ActivateRunningInstance's answer
    std::string startText; // kept for the start
    std::vector<uint32_t> recordKinds;
    std::string initMessage; // what Init throws ("" : Init not called)
};

TEST_F(SecondStartTest, ATextGoesToTheRunningInstanceElseItRaisesItOrTheStartGoesOn)
{
    const std::string raised = "ERROR: CMyGUI::Init: Bringing the QX|6 in foreground.\n";
    // A text goes over only when there is both a text and an instance. With an instance but no
    // text the answer is false, the instance gets a raise record and Init refuses to go on.
    // Without an instance nothing is sent, and -TMain keeps "Main" for this start.
    const SecondStartCase cases[] = {
        {"no -T", "", false, false, "", {}, ""},
        {"-T with an instance", "-T\"Main St\"", true, true, "", {plat::InstanceRecord::kCopyData}, ""},
        {"-T alone", "-TMain", false, false, "Main", {}, ""},
        {"no -T with an instance", "-Fx", true, false, "", {plat::InstanceRecord::kRaise}, raised},
        {"-T without text with an instance", "-T", true, false, "", {plat::InstanceRecord::kRaise}, raised},
    };
    for (const SecondStartCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.instance)
            StartFirstInstance();
        // Clears what the row before left in the handler: without it the -Fx row would still carry
        // "Main" from -TMain and hand over a text instead of raising.
        GetCommandLineHandler().ParseCommandLine(CTextString("-T"));
        ASSERT_TRUE(GetCommandLineHandler().ParseCommandLine(CTextString(c.commandLine)));
        QuitCountingGui* made = MakeCountingGui();
        EXPECT_EQ(made->ActivateRunningInstance(), c.handedOver);
        // A handover ends this start with exactly one Quit. In the raise rows Quit is not called
        // here; Init's error stops the start.
        EXPECT_EQ(made->quits, c.handedOver ? 1 : 0);
        // After a handover the start text is empty, since the text now belongs to the other
        // instance.
        EXPECT_STREQ(GetGeneralHelper().GetStartText().GetData(), c.startText.c_str());
        if (!c.initMessage.empty()) {
            EXPECT_EQ(InitFails(), c.initMessage);
            EXPECT_TRUE(made->IsSecondStart());
            EXPECT_FALSE(made->IsRestoreTaskbar()) << "the running instance's taskbar stays hidden";
            EXPECT_EQ(TakeTaskbarCalls(), std::vector<bool>{}) << "no window of its own";
        }
        const std::vector<plat::InstanceRecord> records = Records();
        // Asserted, not just expected, because the loop and the handover checks below index by
        // these sizes.
        ASSERT_EQ(records.size(), c.recordKinds.size());
        for (size_t i = 0; i < records.size(); ++i)
            EXPECT_EQ(records[i].kind, c.recordKinds[i]);
        if (c.handedOver) {
            // Data word 1, the UTF-16LE text with its terminator.
            EXPECT_EQ(records[0].word, 1u);
            // The quotes of the command line are gone. Seven characters and the terminator, two
            // bytes each with the low byte first, make 16 bytes.
            EXPECT_EQ(records[0].data,
                      (std::vector<uint8_t>{'M', 0, 'a', 0, 'i', 0, 'n', 0, ' ', 0, 'S', 0, 't', 0, 0, 0}));
        }
        // Destroyed before TearDownCase, so that taskbar calls made on the way out are discarded
        // with the others.
        gui.reset();
        TearDownCase();
    }
}

TEST_F(SecondStartTest, TheRunningInstanceAnswersZeroToATextAndComesToTheFrontOnRequest)
{
    WritePack({});
    MakeGui();
    ASSERT_EQ(InitFails(), "");
    auto* window = static_cast<plat::HeadlessWindow*>(gui->GetWindow());
    // A baseline, as Init may already have raised the window; the checks below compare against it.
    const uint32_t raises = window->RaiseCount();

    plat::InstanceRecord text;
    text.kind = plat::InstanceRecord::kCopyData;
    text.word = 1;
    text.data = {'x', 0, 0, 0};
    // Starts at -1 so that a 0 can only have come from the receiver.
    int32_t answer = -1;
    EXPECT_EQ(plat::SendToInstance(CMyGUI::kWindowClass, text, 2000, &answer), plat::SendResult::Answered);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(window->RaiseCount(), raises) << "the text is not used";

    plat::InstanceRecord raise;
    raise.kind = plat::InstanceRecord::kRaise;
    // Answered means that the listener took the record, not that the window has been raised yet.
    EXPECT_EQ(plat::SendToInstance(CMyGUI::kWindowClass, raise, 2000, &answer), plat::SendResult::Answered);
    // The listener hands the raise to the interface thread, which takes it with its input.
    for (int i = 0; i < 10; ++i)
        CDeviceKeySource::GetInstance()->GetEvent();
    EXPECT_EQ(window->RaiseCount(), raises + 1);

    // Shutdown comes in two steps that a sender can tell apart: after RemoveAllObjects the
    // instance still exists but takes no record (Failed), and once the object is destroyed there
    // is none (NoInstance).
    gui->RemoveAllObjects();
    EXPECT_EQ(plat::SendToInstance(CMyGUI::kWindowClass, raise, 200), plat::SendResult::Failed)
        << "the shutdown stopped listening";
    gui.reset();
    EXPECT_EQ(plat::SendToInstance(CMyGUI::kWindowClass, raise, 200), plat::SendResult::NoInstance);
}

// The watcher ends the whole process, so each case runs in a child.
void ReportStorage(bool restart)
{
    // Opened by name, so it shows the state of the same event the watcher signals. The result goes
    // to stderr because that is the stream a death test matches.
    const auto storage = plat::Event::CreateNamed(L"EVENT_NAME_STORAGE_ACCESS_TERMINATE", false, false);
    std::fprintf(stderr, "storage %s, restart %d\n", storage->IsSet() ? "signalled" : "untouched", restart ? 1 : 0);
}

// Writes the two settings files below root. A null behaviour leaves the whole element out, which
// differs from an empty one.
void WriteApplicationSettings(const std::filesystem::path& root, const char* behaviour)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Settings><Product>QX</Product>"
                             "<Version>6.0</Version>";
    std::filesystem::create_directories(root / "App" / "Settings");
    std::ofstream(root / "App" / "Settings" / "ApplicationSettingsPathes.xml") << head << "</Settings>";
    std::ofstream(root / "App" / "Settings" / "ApplicationSettings.xml")
        << head << (behaviour ? std::string("<USBModeExitBehaviour>") + behaviour + "</USBModeExitBehaviour>" : "")
        << "</Settings>";
}

struct WatcherCase {
    const char* behaviour; // none: the setting is missing
    int status;
    bool restart;
};

TEST(WatcherDeathTest, AUsbConnectSignalsTheStorageAndEndsAsTheSettingSays)
{
    // In this style the child runs the test binary anew instead of continuing from a fork, which
    // matters as the code under test uses threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Only the setting 2 asks for a restart. 0, 3 and a missing setting all end with status 1, so
    // an unlisted value behaves like a missing one.
    const WatcherCase cases[] = {
        {"2", plat::kExitStatusRestartRequested, true},
        {"0", 1, false},
        {"3", 1, false},
        {nullptr, 1, false},
    };
    for (const WatcherCase& c : cases) {
        SCOPED_TRACE(c.behaviour ? c.behaviour : "missing");
        // The block runs in the child and must end by the watcher. If the watcher stays idle, the
        // status 9 after the sleep matches no row, so the case fails instead of hanging.
        EXPECT_EXIT(
            {
                TemporaryDeviceRoot root("watcher");
                WriteApplicationSettings(root.Path(), c.behaviour);
                six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance();
                settings->SetBasePath(L"/App");
                settings->LoadPaths();
                settings->LoadSettings();
                CMyGUI::SetWatcherEndObserver(&ReportStorage);
                CMyGUI gui(1, 0, 0, 320 << 16, 240 << 16, 1);
                // Kept: a named event lives while a handle to it does.
                const auto usb = plat::Event::CreateNamed(L"EVENT_NAME_USB_CONNECT", false, false);
                usb->Set();
                plat::Sleep(10000);
                plat::EndProcess(9); // the watcher did not act
            },
            ::testing::ExitedWithCode(c.status), std::string("storage signalled, restart ") + (c.restart ? "1" : "0"));
    }
}

TEST(WatcherDeathTest, AConnectRightAfterTheStopFlagDoesNotEndTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child waits until the watcher is blocked on the event, so the stop flag reaches a
    // watcher already waiting. The pattern is anchored at both ends: a line from the observer in
    // addition to the direct report would fail the match.
    EXPECT_EXIT(
        {
            CMyGUI::SetWatcherEndObserver(&ReportStorage);
            CMyGUI gui(1, 0, 0, 320 << 16, 240 << 16, 1);
            const auto usb = plat::Event::CreateNamed(L"EVENT_NAME_USB_CONNECT", false, false);
            while (usb->WaiterCount() == 0)
                plat::Sleep(1);
            CMyGUI::RequestWatcherStop();
            usb->Set();
            CMyGUI::StopWatcher();
            ReportStorage(false);
            plat::EndProcess(0);
        },
        ::testing::ExitedWithCode(0), "^storage untouched, restart 0\n$");
}

} // namespace
