// The application object's start, shutdown, window and orientation.
#include <string>
#include <thread>
#include <vector>

#include "app/controls/picture_animator.h"
#include "app/device_key_source.h"
#include "app/gui_scaled_factory.h"
#include "app/my_factory.h"
#include "app/tests/my_gui_fixture.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gfx_wrap_ergl_win.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_input_source.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/snd_wrap.h"
#include "extcomp/gui/core/tests/support/recording_gfx_wrap.h"
#include "platform/clock.h"
#include "platform/sync.h"
#include "platform/window.h"

namespace {

// Null covers both an id whose lookup gives nothing and an object of another class, so one
// ASSERT_NE on the result checks presence and type together.
CNavPictureAnimator* Animator(CMyGUI& gui, int32_t id)
{
    return dynamic_cast<CNavPictureAnimator*>(gui.GetObjectByID(id));
}

// What the shutdown leaves: no window, wrappers, factories, input source or watcher.
void ExpectTakenDown(CMyGUI& gui)
{
    EXPECT_EQ(gui.GetWindow(), nullptr);
    EXPECT_EQ(CurrentSndWrap, nullptr);
    EXPECT_EQ(CGUIFactory::GetInstance(), nullptr);
    EXPECT_EQ(CGUIFactory::GetUserFactory(), nullptr);
    EXPECT_EQ(CGUIInputSource::GetCurrent(), nullptr);
    EXPECT_EQ(CDeviceKeySource::GetInstance(), nullptr);
    EXPECT_FALSE(CMyGUI::IsWatcherRunning());
    EXPECT_EQ(gui.GetNumberOfObjects(), 0u);
}

// Follows one whole run, from the constructor through Init to the shutdown. TakeTaskbarCalls
// empties its record when read, so each check on it sees just the calls made since the last one:
// false for hiding the taskbar, true for showing it.
TEST_F(MyGuiTest, InitBringsTheInterfaceUpInOrderAndTheShutdownTakesItDown)
{
    WritePack({});
    MakeGui();
    EXPECT_TRUE(CMyGUI::IsWatcherRunning()) << "the constructor starts the watcher";
    // InitFails gives the message that Init threw, or an empty string when Init went through.
    ASSERT_EQ(InitFails(), "");
    // Files looked for on disk first are reported when missing there; nothing else is.
    for (const std::string& text : trace.texts)
        EXPECT_NE(text.find("from disk"), std::string::npos) << text;

    // An ASSERT, because the lines after it go through the pointer.
    ASSERT_NE(gui->GetWindow(), nullptr);
    EXPECT_EQ(gui->GetWindow()->Width(), kWidth);
    EXPECT_EQ(gui->GetWindow()->Height(), kHeight);
    EXPECT_EQ(gui->GetWindow()->Title(), "Orvanta 6") << "the window carries the class name as its title";
    EXPECT_EQ(TakeTaskbarCalls(), std::vector<bool>{false}) << "the new window hides the taskbar";
    ASSERT_NE(CurrentGfxWrap, nullptr);
    EXPECT_NE(CurrentSndWrap, nullptr);
    EXPECT_EQ(CGUIResourceFileHandler::GetInstance()->searchOrder, CGUIResourceFileHandler::kDiskFirst);
    EXPECT_STREQ(CGUIResourceFileHandler::GetInstance()->prefix.GetData(), "\\App\\");

    CGUICommandHandler& handler = *CGUICommandHandler::GetInstance();
    EXPECT_EQ(handler.GetWorkingLimit(), 1000u);
    EXPECT_EQ(handler.GetCompletedLimit(), 0u);
    ASSERT_NE(CDeviceKeySource::GetInstance(), nullptr);
    EXPECT_EQ(CGUIInputSource::GetCurrent(), CDeviceKeySource::GetInstance());
    // Dialog 73 maps to object 378, the first of the two start animations looked up further down.
    EXPECT_EQ(gui->GetDialogObjectHandle(73), 378) << "the dialog table of the configuration";

    // Plain factories at 1.0.
    EXPECT_EQ(dynamic_cast<CGUIScaledFactory*>(CGUIFactory::GetInstance()), nullptr);
    // This cast would also succeed for a class derived from CMyFactory, so the next line rules out
    // the scaled one by itself.
    EXPECT_NE(dynamic_cast<CMyFactory*>(CGUIFactory::GetUserFactory()), nullptr);
    EXPECT_EQ(dynamic_cast<CMyScaledFactory*>(CGUIFactory::GetUserFactory()), nullptr);

    // Both start animations shown and playing (73 loops, so 75 starts at once), then the lists.
    ASSERT_EQ(gui->GetNumberOfObjects(), 2u);
    // Asserted before use, since Animator gives null for a wrong type as well.
    ASSERT_NE(Animator(*gui, 378), nullptr);
    ASSERT_NE(Animator(*gui, 380), nullptr);
    EXPECT_TRUE(Animator(*gui, 378)->IsRunning());
    EXPECT_TRUE(Animator(*gui, 380)->IsRunning());
    EXPECT_EQ(CGUIResourceManager::GetInstance()->GetPreloadResources(), 1);

    // The start-up command, the first switch (flagged for removal) and the taskbar command are
    // posted, none run yet; the screen is invalid as a whole.
    EXPECT_EQ(log, (std::vector<std::string>{"switch -1 9 0 0 1", "taskbar 0"}));
    // Three commands wait although the log has two lines: the start-up command leaves no entry
    // there.
    EXPECT_EQ(handler.GetWaitingCount(), 3u);
    ASSERT_NE(switchCommand, nullptr);
    EXPECT_TRUE(switchCommand->IsRemovePending());
    // Areas are in 16.16 fixed point, hence the shifts: a width of 100 pixels would be 100 * 65536
    // = 6553600.
    EXPECT_EQ(CurrentGfxWrap->GetInvalidArea(), CNavRect(0, 0, kWidth << 16, kHeight << 16));

    // On the application object this call is the shutdown itself and not just the removal of its
    // children: the window, the wrappers, the factories and the watcher go with it.
    gui->RemoveAllObjects();
    EXPECT_EQ(TakeTaskbarCalls(), std::vector<bool>{true}) << "the shutdown shows the taskbar again";
    // Checked here and not in ExpectTakenDown, because the failure test calls that helper before
    // it clears the foreign wrapper it made current.
    EXPECT_EQ(CurrentGfxWrap, nullptr);
    EXPECT_EQ(handler.GetWaitingCount(), 0u);
    ExpectTakenDown(*gui);
}

TEST_F(MyGuiTest, TheFirstLineOfTheResourcePrefixFileNamesTheFolderOfThePack)
{
    PackSpec spec;
    spec.folder = "Res";
    WritePack(spec);
    WriteHost("App/resourceprefix_ppc", "\\Res\\\r\nnot this line\n");
    MakeGui();
    ASSERT_EQ(InitFails(), "");
    EXPECT_STREQ(CGUIResourceFileHandler::GetInstance()->prefix.GetData(), "\\Res\\");
    gui->RemoveAllObjects();
}

// One start that has to fail. A pack of {} is the complete default, so a case differs from a good
// start in a single point.
struct FailureCase {
    const char* name;
    PackSpec pack;
    bool foreignGraphics; // a wrapper is current already: ours cannot be made
    std::string message;  // what Init throws, or its start
};

// Breaks the start at five different steps and expects the same end each time: Init throws its
// message, and the shutdown has already run when it reaches the caller.
TEST_F(MyGuiTest, AFailingStepEndsTheStartThroughTheShutdown)
{
    PackSpec noPack;
    noPack.written = false;
    PackSpec noCache;
    noCache.cacheSettings = false;
    PackSpec no73;
    no73.tableHas73 = false;
    PackSpec no73File;
    no73File.file73 = false;
    const FailureCase cases[] = {
        {"missing pack", noPack, false, "ERROR: CGUIResourceFileHandler::SetResourceData: "},
        {"cache settings", noCache, false,
         "ERROR: CGUIImageCacheImpl::ReadCacheSettingsFromFile: Could not load file 'cache.xml'\n"},
        {"table without 73", no73, false, "ERROR: CMyGUI::GetDialogFilename: Invalid dialog ID 73.\n"},
        {"73's file missing", no73File, false,
         "ERROR: CGUIFactory::LoadDialogFromFile: Could not open file 'start/anim73.bin'"},
        {"graphics wrapper", {}, true, "ERROR: CMyGUI::Init: Could not allocate graphics wrapper.\n"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        WritePack(c.pack);
        // Lives for the whole round, so the pointer made current below stays valid until it is set
        // back to null, after the application object is gone.
        RecordingGfxWrap foreign(kWidth, kHeight);
        if (c.foreignGraphics)
            CGfxWrap::SetCurrent(&foreign);
        MakeGui();
        const std::string message = InitFails();
        // Compares the beginning only, since some expected texts stop where a variable part
        // follows. Taking substr from position 0 is valid for an empty message too, so a start
        // that wrongly succeeds fails the comparison and does not throw.
        EXPECT_EQ(message.substr(0, c.message.size()), c.message);
        // Both calls are expected in every case, so the window already exists when any of these
        // steps fails: false comes from its creation, true from the shutdown.
        EXPECT_EQ(TakeTaskbarCalls(), (std::vector<bool>{false, true})) << "shown again by the shutdown";
        ExpectTakenDown(*gui);
        // Unlike the shutdown after a good start, where the handler can still be asked for its
        // waiting count, a failed Init leaves no handler at all.
        EXPECT_EQ(CGUICommandHandler::GetInstance(), nullptr) << "the framework's services went too";
        gui.reset();
        if (c.foreignGraphics)
            CGfxWrap::SetCurrent(nullptr);
        EXPECT_EQ(CurrentGfxWrap, nullptr);
        // Reports gathered in this round must not be carried into the next one.
        trace.texts.clear();
    }
}

TEST_F(MyGuiTest, AScaledScreenGetsTheScaledFactories)
{
    PackSpec spec;
    spec.scaleY = "0.75";
    WritePack(spec);
    MakeGui();
    ASSERT_EQ(InitFails(), "");
    auto* framework = dynamic_cast<CGUIScaledFactory*>(CGUIFactory::GetInstance());
    auto* user = dynamic_cast<CMyScaledFactory*>(CGUIFactory::GetUserFactory());
    ASSERT_NE(framework, nullptr);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(framework->GetScaleX(), 0x10000);
    EXPECT_EQ(framework->GetScaleY(), 0xC000);
    EXPECT_EQ(user->GetScaleY(), 0xC000);
    gui->RemoveAllObjects();
}

TEST_F(MyGuiTest, ASecondAnimationAfterAOnceOnlyFirstStartsAtTheFirstsEnd)
{
    PackSpec spec;
    // Mode 0 plays once and ends. With a looping first animation both would start together, as the
    // first test shows, and there would be no end to wait for.
    spec.mode73 = 0;
    WritePack(spec);
    MakeGui();
    ASSERT_EQ(InitFails(), "");
    CNavPictureAnimator* second = Animator(*gui, 380);
    ASSERT_NE(second, nullptr);
    // The first plays its two frames of 40 ms and starts the second.
    const uint64_t deadline = plat::GetTickCount64() + 5000;
    // The first marks itself finished just after it starts the second: wait for both.
    CNavPictureAnimator* first = Animator(*gui, 378);
    // The animation runs on a real thread, so the test polls. Two frames of 40 ms need about 80
    // ms; the limit of 5000 ms only makes a broken run fail at the checks below and not hang.
    while (!(second->IsRunning() && first->IsFinished()) && plat::GetTickCount64() < deadline)
        plat::Sleep(5);
    EXPECT_TRUE(second->IsRunning());
    EXPECT_TRUE(first->IsFinished());
    gui->RemoveAllObjects();
}

// While an object of one of these dialogs is a child, AddObject turns a new object away without a
// message to the caller: the sign is that its parent stays null and the count stays the same.
TEST_F(MyGuiTest, NothingIsAddedOverDialogsZeroToTwentyThree)
{
    WritePack({});
    MakeGui();
    ASSERT_EQ(InitFails(), "");
    auto* dialog12 = new CGUICompositeObject(0, 0, 10 << 16, 10 << 16, nullptr, kDialog12Object);
    gui->AddObject(dialog12);
    ASSERT_EQ(dialog12->GetParent(), gui.get()) << "the start animations are no dialog of 0 to 23";
    const uint32_t count = gui->GetNumberOfObjects();

    auto* offered = new CGUICompositeObject(0, 0, 10 << 16, 10 << 16, nullptr, 900);
    gui->AddObject(offered);
    EXPECT_EQ(offered->GetParent(), nullptr);
    EXPECT_EQ(gui->GetNumberOfObjects(), count);
    // A refused object was not taken over and still belongs to the caller. The accepted dialog12
    // goes with the application object and must not be deleted here.
    delete offered;

    gui->AddObject(dialog12); // a child already: nothing changes
    EXPECT_EQ(gui->GetNumberOfObjects(), count);
    gui->RemoveAllObjects();
}

// The window is remade as the resolution change does it while the loop runs; a close request
// on the new window ends the loop, and the shutdown follows as at the program's end.
class RemakeWindowCommand : public CGUICommand {
public:
    RemakeWindowCommand(CMyGUI& gui, bool& remade) : CGUICommand(0), m_gui(gui), m_remade(remade) {}
    void Do() override
    {
        // The qualified call avoids virtual dispatch and removes the children only. CMyGUI's own
        // version is the shutdown and would take the program down in the middle of its loop.
        m_gui.CGUICompositeObject::RemoveAllObjects();
        // The wrapper is bound to the window, so it goes first and the window after it. The
        // rebuilding runs the other way round: CreateInstance needs the new window to exist.
        CurrentGfxWrap->DeInit();
        CGfxWrapeRGLwin::DeleteInstance();
        m_gui.DestroyMainWindow();
        // A failing ASSERT leaves only this function, not the test. The flag then stays false and
        // no close request is pushed, so the guard command has to end the loop.
        ASSERT_TRUE(m_gui.CreateMainWindow());
        ASSERT_TRUE(CGfxWrapeRGLwin::CreateInstance(*m_gui.GetWindow()));
        CurrentGfxWrap->Init();
        CurrentGfxWrap->CreateScreen(0, 0);
        plat::WindowEvent close;
        close.type = plat::WindowEvent::Close;
        // Pushed to the new window, so the loop ends only if its events are read from there and no
        // longer from the destroyed one.
        static_cast<plat::HeadlessWindow*>(m_gui.GetWindow())->Push(close);
        m_remade = true;
        // Comes last: no member is touched afterwards, so it does not matter whether the handler
        // deletes the command here.
        CGUICommandHandler::GetInstance()->RemoveCommand(this);
    }

private:
    CMyGUI& m_gui;
    // Refers to a local of the test, which has to outlive the run of the loop.
    bool& m_remade;
};

// Ends a loop that would not end by itself, so the test fails instead of hanging.
class GuardCommand : public CGUICommand {
public:
    explicit GuardCommand(bool& fired) : CGUICommand(9), m_fired(fired) {}
    void Do() override
    {
        // Calls 1 to 499 mark the command unfinished so that it gets another turn; the 500th sets
        // the flag and quits.
        if (++m_passes < 500) {
            SetFinished(false);
            return;
        }
        m_fired = true;
        CGUI::GetInstance()->Quit();
    }

private:
    bool& m_fired;
    int m_passes = 0;
};

TEST_F(MyGuiTest, TheWindowIsRemadeWithoutEndingTheLoopAndACloseRequestEndsIt)
{
    WritePack({});
    MakeGui();
    ASSERT_EQ(InitFails(), "");
    CGUICommandHandler& handler = *CGUICommandHandler::GetInstance();
    handler.DeleteAllCommands(); // the start-up would start the navigation core
    // Discards the call made during Init, so the check after the loop sees only what the remake
    // did.
    TakeTaskbarCalls();
    bool remade = false;
    handler.AddCommand(new RemakeWindowCommand(*gui, remade));
    bool guardFired = false;
    handler.AddCommand(new GuardCommand(guardFired));

    gui->Run();
    EXPECT_TRUE(remade);
    EXPECT_FALSE(guardFired) << "the close request to the new window ended the loop";
    // One hide and no show: replacing the window does not bring the taskbar back in between. Only
    // the shutdown below does.
    EXPECT_EQ(TakeTaskbarCalls(), std::vector<bool>{false}) << "the new window";
    gui->RemoveAllObjects();
    EXPECT_EQ(TakeTaskbarCalls(), std::vector<bool>{true});
    ExpectTakenDown(*gui);
}

// Needs the window alone, so it skips Init and feeds the events in directly.
TEST_F(MyGuiTest, FocusShowsAndHidesTheTaskbarAndARaiseBringsTheWindowToTheFront)
{
    MakeGui();
    ASSERT_TRUE(gui->CreateMainWindow());
    auto* window = static_cast<plat::HeadlessWindow*>(gui->GetWindow());
    ASSERT_EQ(TakeTaskbarCalls(), std::vector<bool>{false});
    // Taken as a base, because creating the window may raise it more than once; the checks below
    // count from here.
    const uint32_t raises = window->RaiseCount();
    EXPECT_GE(raises, 1u) << "hiding the taskbar raises the window";
    plat::WindowEvent event;
    for (auto type : {plat::WindowEvent::FocusLost, plat::WindowEvent::FocusGained}) {
        event.type = type;
        gui->OnWindowEvent(event);
    }
    EXPECT_EQ(TakeTaskbarCalls(), (std::vector<bool>{true, false}));
    // Two focus events but one more raise: it belongs to the gain, which hides the taskbar, and
    // not to the loss.
    EXPECT_EQ(window->RaiseCount(), raises + 1);
    event.type = plat::WindowEvent::Raise;
    gui->OnWindowEvent(event);
    EXPECT_EQ(window->RaiseCount(), raises + 2);
}

// Hands the window's pending events to the application, as its input source does.
void Pump(CMyGUI& gui)
{
    plat::WindowEvent event;
    // Runs until the queue is empty, so one call handles everything that a display change has
    // queued.
    while (gui.GetWindow()->PollEvent(event))
        gui.OnWindowEvent(event);
}

TEST_F(MyGuiTest, TheKeptOrientationIsRestoredOnlyWhileTheWindowIsShown)
{
    // Turned before the application object exists, so the two refusals below have a value to leave
    // unchanged.
    ASSERT_TRUE(plat::ChangeDisplayOrientation(2));
    MakeGui();
    gui->RestoreDisplayOrientation();
    EXPECT_EQ(plat::GetDisplayOrientation(), 2) << "a restore before any save changes nothing";
    gui->ResetDisplayOrientation();
    EXPECT_EQ(plat::GetDisplayOrientation(), 2) << "a reset to none is refused";

    // Two saves: the first is the initial one, the second the current one.
    ASSERT_TRUE(plat::ChangeDisplayOrientation(1));
    gui->SaveDisplayOrientation();
    ASSERT_TRUE(plat::ChangeDisplayOrientation(4));
    // The first save fills both values, a later one replaces just the current: after 1 and then 4
    // the initial value is still 1.
    gui->SaveDisplayOrientation();
    EXPECT_EQ(gui->GetInitialDisplayOrientation(), 1);
    EXPECT_EQ(gui->GetCurrentDisplayOrientation(), 4);

    // Another program turns the display: restored while shown, left while hidden.
    ASSERT_TRUE(gui->CreateMainWindow());
    auto* window = static_cast<plat::HeadlessWindow*>(gui->GetWindow());
    // Hidden before the display turns, so the event is handled in the hidden state and the kept 4
    // is not applied.
    window->SetShown(false);
    ASSERT_TRUE(plat::ChangeDisplayOrientation(2));
    Pump(*gui);
    EXPECT_EQ(plat::GetDisplayOrientation(), 2);
    window->SetShown(true);
    ASSERT_TRUE(plat::ChangeDisplayOrientation(0));
    Pump(*gui);
    EXPECT_EQ(plat::GetDisplayOrientation(), 4);

    // Drops the current value only, with -1 for none. The initial 1 survives, which is what the
    // reset further down goes back to.
    gui->ClearCurrentDisplayOrientation();
    EXPECT_EQ(gui->GetCurrentDisplayOrientation(), -1);
    EXPECT_EQ(gui->GetInitialDisplayOrientation(), 1);
    ASSERT_TRUE(plat::ChangeDisplayOrientation(2));
    Pump(*gui);
    EXPECT_EQ(plat::GetDisplayOrientation(), 2) << "nothing kept: nothing restored";
    gui->ResetDisplayOrientation();
    EXPECT_EQ(plat::GetDisplayOrientation(), 1);
    // The orientation belongs to the platform and outlasts the application object, so it is put
    // back for the tests that follow.
    plat::ChangeDisplayOrientation(0);
}

TEST_F(MyGuiTest, AStopWakesTheWatcherInsideItsSlice)
{
    // With a slice without end, only the wake lets the join return.
    CMyGUI::SetWatcherSliceForTest(plat::kInfinite);
    MakeGui();
    ASSERT_TRUE(CMyGUI::IsWatcherRunning());
    // Opens by name the event that the watcher waits on. Its waiter count shows when the thread is
    // really inside the wait; a stop sent earlier could succeed without waking anything.
    const auto usb = plat::Event::CreateNamed(L"EVENT_NAME_USB_CONNECT", false, false);
    while (usb->WaiterCount() == 0)
        plat::Sleep(1);
    CMyGUI::StopWatcher();
    // The slice is static and would otherwise stay endless for later tests.
    CMyGUI::SetWatcherSliceForTest(CMyGUI::kWatcherSliceMs);
    EXPECT_FALSE(CMyGUI::IsWatcherRunning());
}

} // namespace
