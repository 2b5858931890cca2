/*
 * Brings the application up around one main window and takes it down again. Init claims the single
 * instance, opens the window, graphics, sound and input, reads the configuration, installs the
 * factories, loads the start animations and queues the first commands; an exception on the way
 * runs the whole clean-up and is passed on. Besides the interface thread there are two helpers: a
 * watcher that ends the process on a USB connect, and a listener for messages from a second start.
 * The watcher's state lives in file-level variables, so the code is laid out for one CMyGUI at a
 * time. Both helpers must be stopped before the objects they use are destroyed.
 */
#include "app/my_gui.h"

#include <cstdio>
#include <functional>

#include "app/builders.h"
#include "app/command_line_handler.h"
#include "app/config_reader.h"
#include "app/controls/picture_animator.h"
#include "app/device_key_source.h"
#include "app/dialog_table.h"
#include "app/general_helper.h"
#include "app/gui_scaled_factory.h"
#include "app/my_factory.h"
#include "appcore/screenshot_service.h"
#include "appcore/ui_names.h"
#include "base/settings_manager.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gfx_wrap_ergl_win.h"
#include "extcomp/gui/core/gui_binary_stream_reader.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image_cache.h"
#include "extcomp/gui/core/gui_input_source.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/gui_trace.h"
#include "extcomp/gui/core/snd_wrap.h"
#include "navmgmt/start/start_up.h"
#include "platform/debug.h"
#include "platform/device_services.h"
#include "platform/file.h"
#include "platform/instance.h"
#include "platform/process.h"
#include "platform/sync.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "platform/window.h"

namespace {

constexpr int32_t kOneScale = 0x10000;
// The watcher's end on a USB connect, as the device's program ended.
constexpr int kExitStatusUsbConnect = 1;

// The watcher: its stop flag is written by the interface thread and read by the watcher.
std::atomic<bool> g_watcherStop{false};
// The longest single wait of the watcher before it looks at the stop flag again. It is atomic
// because it can be changed while the watcher runs; the new value counts from the next wait.
std::atomic<uint32_t> g_watcherSliceMs{CMyGUI::kWatcherSliceMs};

// Wakes the watcher at a stop, so the shutdown does not wait out the rest of its slice.
plat::Event& WatcherWake()
{
    // Created on first use and kept to the end of the process, so it outlives each watcher that
    // waits on it.
    static const std::shared_ptr<plat::Event> wake = plat::Event::Create(false, false);
    return *wake;
}
std::mutex g_watcherLock; // guards g_watcher
std::shared_ptr<plat::Thread> g_watcher;

std::atomic<CMyGUI::WatcherEndObserver> g_watcherEndObserver{nullptr};

std::mutex g_taskbarLock; // guards g_taskbarCalls
// The taskbar requests in the order they were made, true for show. ShowTaskbar adds to it and
// TakeTaskbarCalls empties it.
std::vector<bool> g_taskbarCalls;

CGUIException Report(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

// A step whose own message replaces whatever it raised.
void Step(const char* message, const std::function<void()>& body)
{
    // Catches everything, including values that are no exceptions: Init throws a bare 0 inside a
    // step just to get here. The original error is dropped, and the caller sees the step's message
    // alone.
    try {
        body();
    } catch (...) {
        throw Report(message);
    }
}

// The UTF-16LE bytes of the text with its terminator, as the copy-data record carries them.
std::vector<uint8_t> Utf16WithTerminator(const CTextString& text)
{
    // The terminator is one UTF-16 unit and so takes two zero bytes: "Ab" becomes 41 00 62 00 00
    // 00.
    std::vector<uint8_t> bytes = plat::EncodeUtf16LE(ToWString(text));
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// The first line of "resourceprefix_ppc" in the program folder, Latin-1; none when the file
// cannot be opened.
bool ReadResourcePrefix(const std::wstring& programFolder, CTextString& folder)
{
    auto file =
        plat::File::Open(programFolder + L"resourceprefix_ppc", plat::Access::Read, plat::Disposition::OpenExisting);
    // The folder argument is left untouched, so the caller's default stays in force.
    if (!file)
        return false;
    char buffer[255] = {};
    // One byte less than the buffer is read, so at most 254 bytes of the file count. A negative
    // result is taken as an empty text.
    const int64_t got = file->Read(buffer, 254);
    std::string line(buffer, got > 0 ? static_cast<size_t>(got) : 0);
    const size_t end = line.find_first_of("\r\n");
    if (end != std::string::npos)
        line.resize(end);
    // An empty first line gives an empty folder, which is not the same as a missing file. No
    // separator is appended, so the line has to bring its own if the folder needs one.
    folder = CTextString(line.c_str());
    return true;
}

} // namespace

// Hiding raises the window, while showing only records the request. The lock is released before
// the raise, so it covers nothing but the list.
void ShowTaskbar(plat::Window* window, bool show)
{
    {
        std::lock_guard<std::mutex> guard(g_taskbarLock);
        g_taskbarCalls.push_back(show);
    }
    if (!show && window)
        window->Raise();
}

std::vector<bool> TakeTaskbarCalls()
{
    std::lock_guard<std::mutex> guard(g_taskbarLock);
    std::vector<bool> calls;
    // The swap hands over the recorded calls and leaves the shared list empty in one step, so a
    // call recorded meanwhile by another thread lands in the next result.
    calls.swap(g_taskbarCalls);
    return calls;
}

CMyGUI::CMyGUI(int32_t showCommand, int32_t x, int32_t y, int32_t width, int32_t height, int32_t id)
    : CGUI(x, y, width, height, id), m_showCommand(showCommand)
{
    std::lock_guard<std::mutex> guard(g_watcherLock);
    // Flag and wake event are reset before the thread starts. A stop left over from an earlier
    // object would otherwise end the new watcher at once.
    g_watcherStop = false;
    WatcherWake().Reset();
    g_watcher = plat::Thread::Start([this] { return USBConnectThread(); });
}

// Works after RemoveAllObjects as well as without it: stopping a watcher that is already gone and
// destroying a window that is already gone do nothing further. The listener stops before the
// instance is released, because its callback uses this object.
CMyGUI::~CMyGUI()
{
    StopWatcher();
    StopListening();
    m_instance.reset();
    // Start animations draw into the window from their threads: they go before it does.
    CGUICompositeObject::RemoveAllObjects(); // NOLINT(bugprone-parent-virtual-call): children only
    DestroyMainWindow();
}

void CMyGUI::RequestWatcherStop()
{
    // The flag is set before the event, so that a watcher woken by the event finds it set and
    // leaves its loop.
    g_watcherStop = true;
    WatcherWake().Set();
}

void CMyGUI::SetWatcherSliceForTest(uint32_t milliseconds)
{
    g_watcherSliceMs = milliseconds;
}

void CMyGUI::SetWatcherEndObserver(WatcherEndObserver observer)
{
    g_watcherEndObserver = observer;
}

void CMyGUI::StopWatcher()
{
    RequestWatcherStop();
    std::shared_ptr<plat::Thread> watcher;
    {
        std::lock_guard<std::mutex> guard(g_watcherLock);
        // The handle is taken out under the lock and joined outside it, so IsWatcherRunning does
        // not block for the length of the join. A second call finds no handle and returns.
        watcher.swap(g_watcher);
    }
    if (watcher)
        watcher->Join();
}

bool CMyGUI::IsWatcherRunning()
{
    std::lock_guard<std::mutex> guard(g_watcherLock);
    // Turns false as soon as StopWatcher has taken the handle, which can be shortly before the
    // thread has really ended.
    return g_watcher && !g_watcher->HasEnded();
}

// Runs on the watcher's thread and touches no member of the object, so it may start while the
// constructor is still running. The exchange on the stop flag decides between a connect and a
// shutdown: whichever sets it first wins. If the connect wins, the process ends here and the loop
// is not entered again.
uint32_t CMyGUI::USBConnectThread()
{
    const std::shared_ptr<plat::Event> storage =
        plat::Event::CreateNamed(L"EVENT_NAME_STORAGE_ACCESS_TERMINATE", false, false);
    const std::shared_ptr<plat::Event> usb = plat::Event::CreateNamed(L"EVENT_NAME_USB_CONNECT", false, false);
    plat::WaitObject* const objects[] = {usb.get(), &WatcherWake()};
    while (!g_watcherStop) {
        // Only the USB event, first in the array, leads on. A timeout or the wake event just goes
        // back to the test of the stop flag.
        if (plat::WaitForObjects(objects, g_watcherSliceMs) != plat::kWaitObject0)
            continue;
        // A connect while the shutdown runs is the shutdown's: the watcher only leaves.
        if (g_watcherStop.exchange(true))
            break;
        // Stays 0 when there is no settings manager, and 0 means ending without a restart.
        int32_t value = 0;
        if (six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance())
            settings->GetInt(kSettingsApplication, L"/Settings/USBModeExitBehaviour/", value);
        // Signalled before anything that ends the process, since nothing after that point would
        // run.
        storage->Set();
        // Other threads still run: the process ends without static destructors. Nothing
        // reboots the machine: 1 and 2 ask for the program's restart.
        const bool restart = value == 1 || value == 2;
        if (WatcherEndObserver observer = g_watcherEndObserver.load())
            observer(restart);
        if (restart)
            plat::ResetDevice();
        plat::EndProcess(kExitStatusUsbConnect);
    }
    return 0;
}

void CMyGUI::AddObject(CGUIObject* object)
{
    // Adding a child twice is ignored.
    if (m_children.Contains(object))
        return;
    const uint32_t count = GetNumberOfObjects();
    // Only the last child is looked at. If it is dialog 5, the new object is not added; if it is
    // dialog 24, or no dialog at all (-1), it is. The caller is not told of a refusal, and the
    // object is not deleted here.
    if (count > 0) {
        CGUIObject* last = GetObjectByIndex(count - 1);
        const int32_t dialog = last ? GetDialogIDByObjectHandle(last->GetID()) : -1;
        if (dialog >= 0 && dialog <= 23)
            return;
    }
    CGUICompositeObject::AddObject(object);
}

const CTextString& CMyGUI::GetDialogFilename(int32_t dialogNumber) const
{
    return GetDialogTable().GetDialogFilename(dialogNumber);
}

ui::ObjectId CMyGUI::GetDialogObjectHandle(int32_t dialogNumber) const
{
    return GetDialogTable().GetDialogObjectHandle(dialogNumber);
}

int32_t CMyGUI::GetDialogIDByObjectHandle(int32_t objectId) const
{
    return GetDialogTable().GetDialogIDByObjectHandle(objectId);
}

// Meant to run before Init: the claim is kept in m_instance, and Init skips its own claim when it
// finds one. Without a start text nothing is claimed here, and Init does it. True means that
// another instance holds the claim and this one is quitting, even if the text could not be
// delivered.
bool CMyGUI::ActivateRunningInstance()
{
    const CTextString text = GetCommandLineHandler().GetStartText();
    if (text.GetLength() == 0)
        return false;
    bool held = false;
    if (!m_instance)
        m_instance = plat::InstanceLock::Claim(kWindowClass, &held);
    if (held) {
        plat::InstanceRecord record;
        record.kind = plat::InstanceRecord::kCopyData;
        record.word = 1;
        record.data = Utf16WithTerminator(text);
        if (plat::SendToInstance(kWindowClass, record, kHandOverTimeoutMs) != plat::SendResult::Answered)
            plat::DebugOutputA("CMyGUI::ActivateRunningInstance: The running instance did not take the text.\n");
        Quit();
        return true;
    }
    GetGeneralHelper().SetStartText(text);
    return false;
}

bool CMyGUI::CreateMainWindow()
{
    std::unique_ptr<plat::Window> window =
        plat::CreateWindow(plat::ProgramWindowKind(), GetWidth() >> 16, GetHeight() >> 16, kWindowClass);
    if (!window)
        return false;
    {
        // The listener's thread reads m_window too, so the pointer changes only under this lock.
        // The slow creation happens before it is taken.
        std::lock_guard<std::mutex> guard(m_windowLock);
        m_window = std::move(window);
    }
    // The screenshot service and the input source keep the raw pointer, so DestroyMainWindow has
    // to clear both before the window goes.
    ScreenshotService::Instance().SetWindow(m_window.get());
    if (auto* source = dynamic_cast<CGUIWindowsInputSource*>(CGUIInputSource::GetCurrent()))
        source->SetWindow(m_window.get());
    ShowTaskbar(m_window.get(), false);
    StartListening();
    return true;
}

void CMyGUI::DestroyMainWindow()
{
    ScreenshotService::Instance().SetWindow(nullptr); // waits for a capture running
    if (auto* source = dynamic_cast<CGUIWindowsInputSource*>(CGUIInputSource::GetCurrent()))
        source->SetWindow(nullptr);
    std::lock_guard<std::mutex> guard(m_windowLock);
    m_window.reset();
}

void CMyGUI::StartListening()
{
    // Needs a claimed instance. A second call while it is listening changes nothing, so there is
    // one callback at a time.
    if (!m_instance || m_instance->IsListening())
        return;
    // The listener's thread: the text of a second start is not used (answered 0); a raise
    // goes to the interface thread as a window event.
    m_instance->Listen([this](const plat::InstanceRecord& record) -> int32_t {
        if (record.kind == plat::InstanceRecord::kRaise) {
            // Held until the event is posted, so that DestroyMainWindow cannot delete the window
            // between the test and the call.
            std::lock_guard<std::mutex> guard(m_windowLock);
            if (m_window) {
                plat::WindowEvent event;
                event.type = plat::WindowEvent::Raise;
                m_window->Post(event);
            }
        }
        return 0;
    });
}

void CMyGUI::StopListening()
{
    if (m_instance)
        m_instance->StopListening();
}

void CMyGUI::OnWindowEvent(const plat::WindowEvent& event)
{
    switch (event.type) {
    case plat::WindowEvent::FocusGained:
        ShowTaskbar(m_window.get(), false);
        break;
    case plat::WindowEvent::FocusLost:
        ShowTaskbar(m_window.get(), true);
        break;
    case plat::WindowEvent::Orientation:
        // A desktop window without the focus is still painted: shown counts as in front.
        if (m_window && m_window->IsShown())
            RestoreDisplayOrientation();
        break;
    case plat::WindowEvent::Raise:
        if (m_window)
            m_window->Raise();
        break;
    case plat::WindowEvent::Close:
    case plat::WindowEvent::Quit:
        Quit();
        break;
    default:
        break;
    }
}

// The first save fixes the initial orientation; later ones change only the current one. Saving 0
// and then 1 leaves 0 for ResetDisplayOrientation and 1 for RestoreDisplayOrientation. -1 stands
// for nothing saved.
void CMyGUI::SaveDisplayOrientation()
{
    m_currentOrientation = static_cast<int16_t>(plat::GetDisplayOrientation());
    if (m_initialOrientation == -1)
        m_initialOrientation = m_currentOrientation;
}

void CMyGUI::RestoreDisplayOrientation()
{
    if (m_currentOrientation != -1)
        plat::ChangeDisplayOrientation(m_currentOrientation);
}

bool CMyGUI::ResetDisplayOrientation()
{
    return plat::ChangeDisplayOrientation(m_initialOrientation); // -1 is refused
}

void CMyGUI::ClearCurrentDisplayOrientation()
{
    // The initial value is kept, so the shutdown can still put the display back.
    m_currentOrientation = -1;
}

CGUIObject* CMyGUI::LoadStartDialog(int32_t dialogNumber, bool start)
{
    CTextString name = GetDialogFilename(dialogNumber);
    const std::string text = name.GetData();
    // Only the part after the last slash is used, as the start dialogs have a folder of their own:
    // "a/b.bin" becomes "b.bin". A name without a slash stays whole.
    const size_t slash = text.rfind('/');
    if (slash != std::string::npos)
        name.AssignUtf8(text.substr(slash + 1).c_str());
    CGUIObject* dialog = CGUIFactory::GetInstance()->LoadDialogFromFile(StartDialogFolder + name);
    if (!dialog)
        return nullptr;
    dialog->SetParent(this);
    if (start)
        if (auto* animator = dynamic_cast<CNavPictureAnimator*>(dialog))
            animator->StartAnimation(true);
    return dialog;
}

void CMyGUI::Init()
{
    try {
        // 1: another instance runs: it comes to the front and this start ends.
        if (!m_instance) {
            bool held = false;
            // Reached only if ActivateRunningInstance has not claimed the instance already.
            m_instance = plat::InstanceLock::Claim(kWindowClass, &held);
            if (held) {
                plat::InstanceRecord raise;
                raise.kind = plat::InstanceRecord::kRaise;
                plat::SendToInstance(kWindowClass, raise, kHandOverTimeoutMs);
                // Has to be set before the throw: the clean-up in the catch block reads it and
                // would otherwise ask for the taskbar on behalf of a start that never hid it.
                m_restoreTaskbar = false;
                m_secondStart = true;
                throw Report("CMyGUI::Init: Bringing the QX|6 in foreground.\n");
            }
        }
        // 2, 3: the settings folders below the program folder.
        const std::wstring programFolder = plat::GetProgramFolder();
        if (six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance()) {
            settings->SetBasePath(programFolder);
            settings->LoadPaths();
        }
        // 4 to 6.
        if (!CreateMainWindow())
            throw Report("CMyGUI::Init: Could not initialize application.\n");
        Step("CMyGUI::Init: Could not allocate graphics wrapper.\n", [this] {
            if (!CGfxWrapeRGLwin::CreateInstance(*m_window))
                throw 0;
        });
        Step("CMyGUI::Init: Could not allocate sound wrapper. \n", [] { CSndWrapWin::CreateInstance(); });
        // 7: the resource folder; a loose file is found before the pack's member.
        CTextString resourceFolder(programFolder.c_str());
        resourceFolder += "\\";
        // The result can be ignored: without the file, the program folder with its backslash
        // remains the resource folder.
        ReadResourcePrefix(programFolder + L"\\", resourceFolder);
        CGUIResourceFileHandler* files = CGUIResourceFileHandler::GetInstance();
        files->prefix = resourceFolder;
        files->SetResourceData(CTextString("QX6ResourcesBinary.res"));
        files->searchOrder = CGUIResourceFileHandler::kDiskFirst;
        // 8 to 12.
        Step("CMyGUI::Init: StreamReader could not be created.\n", [] {
            CGUIBinaryStreamReader::CreateInstance();
            CGUIBinaryStreamReader::MakeCurrent();
        });
        CurrentSndWrap->Init();
        CurrentGfxWrap->Init();
        CurrentGfxWrap->CreateScreen(GetWidth() >> 16, GetHeight() >> 16);
        CGUI::Init();
        CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
        handler->SetWorkingLimit(1000);
        handler->SetCompletedLimit(0);
        Step("CMyGUI::Init: Could not create input media.\n", [this] {
            CDeviceKeySource* source = CDeviceKeySource::Create(*m_window);
            source->SetWindowHook([this](const plat::WindowEvent& event) { OnWindowEvent(event); });
        });
        // 13 to 16.
        char resolution[32];
        // The shift drops the 16 fraction bits: a width of 0x3200000 gives 800, and with a height
        // of 480 the text is "800x480". A shifted value has at most six characters, so 32 bytes
        // are enough.
        std::snprintf(resolution, sizeof resolution, "%dx%d", GetWidth() >> 16, GetHeight() >> 16);
        CConfigReader::ReadConfigForResolution(CTextString(resolution));
        CDialogManager::ReadDialogFilenames(DialogTableFile);
        Step("CMyGUI: Could not initialise user properties.\n",
             [] { CGUIProperties::GetInstance()->ReadGlobalPropertiesFromFile(GlobalPropertiesFile); });
        handler->AddCommand(new CStartUpCmd());
        // 17: the factories of the screen's scale.
        const bool plain = ScaleX == kOneScale && ScaleY == kOneScale;
        Step("CMyGUI::Init:  GUIFactory could not be created.\n", [plain] {
            if (plain)
                CGUIFactory::CreateInstance();
            else
                CGUIFactory::CreateInstance(new CGUIScaledFactory(ScaleX, ScaleY));
        });
        if (plain)
            InstallUserFactory(new CMyFactory());
        else
            InstallUserFactory(new CMyScaledFactory(ScaleX, ScaleY));
        // 18.
        CGUIImageCache* cache = CGUIResourceManager::GetInstance()->GetImageCache();
        cache->SetMemorySize(64);
        cache->ReadCacheSettingsFromFile(ImageCacheSettingsFile);
        // 19, 20: the start animations play before the lists are read.
        auto* first = dynamic_cast<CNavPictureAnimator*>(LoadStartDialog(73, true));
        // The second plays at once unless the first plays once to its end and starts it then.
        LoadStartDialog(75, !first || first->IsRepeatingOrStopped());
        // 21.
        CGUIResourceManager* resources = CGUIResourceManager::GetInstance();
        resources->SetPreloadResources(1);
        resources->RegisterImageResourcesFromFile(ImageListFile);
        resources->RegisterFontResourcesFromFile(FontListFile);
        resources->RegisterSoundResourcesFromFile(SoundListFile);
        // 22: the first switch, deleted once it ran.
        CGUICommand* toTargetSelection = GetAppBuilders().navSwitchDialogCommand(
            ui::kNoDialog, ui::DLG_TARGET_SELECTION, ui::ObjectId{}, false, true);
        handler->AddCommand(toTargetSelection);
        handler->RemoveCommand(toTargetSelection);
        // 23, 24.
        GetGeneralHelper().ExecuteCommand(GetAppBuilders().navShowTaskbarCommand(false));
        // This area is given in the object's own 16.16 units, whereas CreateScreen above took
        // whole pixels.
        CurrentGfxWrap->SetInvalidArea(0, 0, GetWidth(), GetHeight());
    } catch (...) {
        // This class's clean-up ends the threads and deletes the window and wrappers; the base's
        // follows. The rethrow passes the original error to the caller.
        RemoveAllObjects();
        CGUI::RemoveAllObjects();
        throw;
    }
}

// Also runs after a start that failed halfway, hence the null checks on the handler and the
// wrappers. The order goes from users to what they use: threads, children and commands, then
// factories and input, then the sound and graphics wrappers. The window comes last, because the
// graphics wrapper was created on it and the taskbar call still uses it.
void CMyGUI::RemoveAllObjects()
{
    // 1: the watcher and the instance listener end before anything they might meet goes.
    StopWatcher();
    StopListening();
    // 2 to 4: with a navigation core, the navigation shutdown ends the process.
    CGUICompositeObject::RemoveAllObjects(); // NOLINT(bugprone-parent-virtual-call): children only
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->DeleteAllCommands();
    navmgmt::ShutdownNavigation();
    // 5 to 11: after a failed start.
    if (m_restoreTaskbar)
        ShowTaskbar(m_window.get(), true);
    CGUICompositeObject::RemoveAllObjects(); // NOLINT(bugprone-parent-virtual-call): children only
    if (CurrentGfxWrap)
        CurrentGfxWrap->DeInit();
    if (CurrentSndWrap)
        CurrentSndWrap->DeInit();
    DeleteFactories();
    CGUIInputSource::DeleteInstance();
    CGUIBinaryStreamReader::DeleteInstance();
    CSndWrapWin::DeleteInstance();
    CGfxWrapeRGLwin::DeleteInstance();
    plat::FreeDLL();
    // If no orientation was ever saved, this passes -1 and changes nothing.
    ResetDisplayOrientation();
    DestroyMainWindow();
}
